/*
 * Runs the animated logo screen: lines of text in buildPMAP, a sound, and two orbiting discs
 * worked up in backPMAP and copied at half size into a box among the lines. QuillfireScreen builds
 * the emblem stencil and sets the two angles, then loops over input, fading, DrawQFLogo and a
 * flush until the fade-out reaches zero or a quit is asked. The discs' marks accumulate in
 * backPMAP from pass to pass, so nothing else may draw there while the loop runs. Both ways out of
 * the loop go through the one clean-up at the end.
 */
#include <algorithm>
#include <mutex>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Startup.h"
#include "engine/app/QN_StyledText.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Text.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_SoundHeaders.h"
#include "engine/sound/QN_Sounds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/render/GH3_GameView.h"
#include "game/shell/GH3_Extras.h"

QFLogoState qfLOGO;

namespace {

constexpr int16_t kArea = 264;           // the drawing area, at (0, 0) of backPMAP
constexpr int16_t kBox = 132;            // the display box, half the area
constexpr Point kBoxCentre = {272, 320}; // v, h
constexpr int32_t kOrbit = 64;
constexpr int16_t kErasedDisc = 128;
constexpr int16_t kPaintedDisc = 130;
constexpr int16_t kDegrees = 360;
constexpr int16_t kTextSize = 48;
constexpr RGBColor kTextGrey = {0x8000, 0x8000, 0x8000};
constexpr uint8_t kFadeStep = 8;
constexpr int16_t kAmplitudeStep = 10;
constexpr uint8_t kOwnPitch = 60;
constexpr uint16_t kKey16 = 0x7FFF;

QuillfirePassProc passProc = nullptr;
void* passUser = nullptr;

// The emblem: a ring with a quill across its lower right, as a stencil of
// the drawing area (1 inside).
struct Emblem {
    uint8_t inside[kArea][kArea];

    void Build() {
        constexpr int32_t kCentre = kArea / 2;
        constexpr int32_t kOuter = 120;
        constexpr int32_t kInner = 96;
        for (int32_t v = 0; v < kArea; ++v)
            for (int32_t h = 0; h < kArea; ++h) {
                const int32_t dh = h - kCentre;
                const int32_t dv = v - kCentre;
                const int32_t square = dh * dh + dv * dv;
                // Comparing squares avoids a root: a pixel 100 from the centre gives 10000,
                // between 96 squared (9216) and 120 squared (14400), so it is on the ring.
                const bool ring = square <= kOuter * kOuter && square >= kInner * kInner;
                // The quill: a band along the diagonal from the centre out.
                const bool quill = h > kCentre + 8 && v > kCentre + 8 && std::abs(dh - dv) < 10 &&
                                   h < kArea - 6 && v < kArea - 6;
                inside[v][h] = ring || quill;
            }
    }
};

Emblem* emblem = nullptr;

// The row stride is in bytes, so the offset is added before the cast to 16-bit pixels. Nothing is
// checked here: the map must be 16 bits deep and hold the whole drawing area.
uint16_t* PixelRow(PixMapHandle map, int32_t v) {
    return reinterpret_cast<uint16_t*>(PixMapBaseOf(map) + size_t(v) * PixMapRowOf(map));
}

// Every pixel of the emblem's shape turned to its opposite colour.
void InvertEmblem(PixMapHandle map) {
    for (int32_t v = 0; v < kArea; ++v) {
        uint16_t* row = PixelRow(map, v);
        for (int32_t h = 0; h < kArea; ++h)
            if (emblem->inside[v][h])
                row[h] = uint16_t(row[h] ^ kKey16);
    }
}

// A filled disc of the diameter centred on (h, v) in 1/256 pixel, cut to
// the drawing area.
void FillDisc(PixMapHandle map, int32_t h, int32_t v, int32_t diameter, uint16_t value) {
    // Half the diameter times 256: a diameter of 130 gives 16640, which is 65 pixels. The squares
    // below need 64 bits, since 264 * 256 squared is already about 4.5 billion.
    const int64_t radius = int64_t(diameter) * 128; // in 1/256 pixel
    for (int32_t y = 0; y < kArea; ++y) {
        uint16_t* row = PixelRow(map, y);
        // The added 128 is half a pixel, so distances are taken from pixel centres.
        const int64_t dy = int64_t(y) * 256 + 128 - v;
        for (int32_t x = 0; x < kArea; ++x) {
            const int64_t dx = int64_t(x) * 256 + 128 - h;
            if (dx * dx + dy * dy <= radius * radius)
                row[x] = value;
        }
    }
}

// With the centre at (272, 320) and a side of 132 this is top 206, left 254, bottom 338, right
// 386.
Rect DisplayBox() {
    return Rect{int16_t(kBoxCentre.v - kBox / 2), int16_t(kBoxCentre.h - kBox / 2),
                int16_t(kBoxCentre.v + kBox / 2), int16_t(kBoxCentre.h + kBox / 2)};
}

void PaintBlack(PixMapHandle map) {
    PushPort();
    SetPort_(map, nullptr);
    RGBForeColor(&blackRGB);
    PaintRect(&(**map).bounds);
    PopPort();
}

// Called once per showing: the logo's copy rewrites only the box, and these baselines (142, 190
// and 370) lie outside it, so the text lasts through the loop.
void DrawLines(const Rect& box) {
    PushPort();
    PushTextParams();
    SetPort_(buildPMAP, nullptr);
    // The font registry stands a face of its own in for "Times".
    TextFont(GetFontNum("Times"_p));
    TextSize(kTextSize);
    RGBForeColor(&kTextGrey);
    const struct {
        const unsigned char* text;
        int16_t baseline;
    } lines[] = {{"2008"_p, int16_t(box.top - 64)},
                 {"Quillfire"_p, int16_t(box.top - 16)},
                 {"Presents"_p, int16_t(box.bottom + 32)}};
    for (const auto& line : lines) {
        MoveTo(int16_t(kBoxCentre.h - StringWidth(line.text) / 2), line.baseline);
        DrawString(line.text);
    }
    PopTextParams();
    PopPort();
}

// A loaded sound's length in seconds, from the header its data begins
// with: a standard header counts bytes of 8-bit mono frames, an extended
// one its frames.
double SoundSeconds(const SndCommand2& sound) {
    if (!sound.data || !*sound.data || GetHandleSize(sound.data) < kStdHeaderSize)
        return 0;
    const uint8_t* h = reinterpret_cast<const uint8_t*>(*sound.data);
    // The rate is 16.16 fixed point, and the shift keeps the whole hertz: 0x56220000 becomes
    // 22050, so 44100 frames last 2 seconds. A rate of zero yields a length of 0.
    const uint32_t rate = GetU32(h + kHeaderRate) >> 16;
    const bool extended = h[kHeaderEncode] == extSH && GetHandleSize(sound.data) >= kExtHeaderSize;
    const uint32_t frames = GetU32(h + (extended ? kHeaderFrames : kHeaderLength));
    return rate ? double(frames) / rate : 0;
}

// Whether the logo's sound still plays on the channel. An empty slot is
// silent. Headless no device takes the sound, so it counts as playing for
// its length on the engine clock.
struct LogoSound {
    SndCommand2 sound;
    MixerChannel* channel = nullptr;
    double started = 0;

    void Play() {
        channel = sndCHAN[0];
        started = LocalMicroseconds() / 1e6;
        PlaySound(&sound, channel, kOwnPitch);
    }
    bool Playing() const {
        if (!channel || !sound.data)
            return false;
        if (PlatformIsHeadless())
            return LocalMicroseconds() / 1e6 - started < SoundSeconds(sound);
        // The lock is held while the channel's current sound is read. The test is by address, so
        // this record must stay where it is while it plays.
        std::lock_guard lock(s_channelLOCK);
        return channel->CurrentSound() == &sound;
    }
};

void LowerChannels(int16_t (&amplitude)[kPoolChannels]) {
    for (int i = 0; i < kPoolChannels; ++i) {
        if (!sndCHAN[i])
            continue;
        // From 255 in steps of 10 a channel reaches 5 after 25 passes and is clamped to 0 on the
        // 26th, when it is also silenced.
        amplitude[i] = int16_t(std::max(0, amplitude[i] - kAmplitudeStep));
        SetChanAmplitude(sndCHAN[i], amplitude[i]);
        if (amplitude[i] == 0)
            QuietChannel(sndCHAN[i]);
    }
}

// Wraps 359 to 0, so the angle stays a valid index into the sine and cosine tables.
void Advance(int16_t& angle) {
    angle = int16_t((angle + 1) % kDegrees);
}

} // namespace

void DrawQFLogo(const Rect* src, const Rect* dst) {
    if (!emblem || !cos360 || !sin360)
        return;
    // Centres are in 1/256 pixel, as FillDisc expects: for the full area, 264 / 2 * 256 = 33792.
    const int32_t centreH = (src->left + src->right) / 2 * 256;
    const int32_t centreV = (src->top + src->bottom) / 2 * 256;
    int32_t discH[2];
    int32_t discV[2];
    for (int i = 0; i < 2; ++i) {
        discH[i] = centreH + kOrbit * cos360[qfLOGO.angle[i]];
        discV[i] = centreV + kOrbit * sin360[qfLOGO.angle[i]];
    }
    // The emblem is inverted before and after the discs are drawn. Pixels no disc touches come
    // back unchanged, while a disc leaves its own value outside the emblem and the opposite one
    // inside. That contrast is what makes the emblem visible; dropping either call would flip it
    // on every pass.
    InvertEmblem(backPMAP);
    FillDisc(backPMAP, discH[0], discV[0], kErasedDisc, kKey16);
    // Drawn second, so it wins where the two discs overlap.
    FillDisc(backPMAP, discH[1], discV[1], kPaintedDisc, 0);
    InvertEmblem(backPMAP);
    CopyBits(*backPMAP, *buildPMAP, src, dst, ditherCopy, nullptr);
}

void SetQuillfirePassProc(QuillfirePassProc proc, void* user) {
    passProc = proc;
    passUser = user;
}

void QuillfireScreen() {
    // PixelRow writes 16-bit pixels, so any other depth skips the whole screen, before anything is
    // allocated or pushed.
    if (!backPMAP || (**backPMAP).pixelSize != 16 || !buildPMAP)
        return;
    const Rect area = {0, 0, kArea, kArea};
    const Rect box = DisplayBox();
    PushPort();
    PaintBlack(buildPMAP);
    FlushToScreen_GH();
    DrawLines(box);

    emblem = new Emblem;
    emblem->Build();
    qfLOGO.angle[0] = 0;
    // Half a turn apart; both angles advance by one each pass, so the discs stay opposite each
    // other.
    qfLOGO.angle[1] = kDegrees / 2;
    PushPort();
    SetPort_(backPMAP, nullptr);
    RGBForeColor(&blackRGB);
    // The discs draw over what is already there, so the area has to start out black.
    PaintRect(&area);
    PopPort();
    DrawQFLogo(&area, &box);
    // Brightness goes to its minimum before the first flush, so the picture fades in rather than
    // appearing at full strength.
    MinBright_GL();
    FlushToScreen_GH();
    LogoSound logo;
    LoadGHSound(&logo.sound, "Screens/QF Logo");
    logo.Play();
    Brighter_GL(kFadeStep);

    int16_t amplitude[kPoolChannels];
    std::fill(std::begin(amplitude), std::end(amplitude), int16_t(255));
    bool exiting = false;
    for (;;) {
        StartTicks();
        GetEvent(everyEvent);
        HandleInputs();
        // A quit (a signal, the window's close) ends the screen at once,
        // without its fade-out.
        if (PlatformQuitAsked())
            break;
        // A click, a key, pad input or the end of the sound starts the fade-out. The flag is never
        // cleared, so later passes go on darkening without further input.
        if (theEVENT.what == mouseDown || theEVENT.what == keyDown || AnySprocketInput(0) ||
            !logo.Playing())
            exiting = true;
        if (exiting) {
            LowerChannels(amplitude);
            Darker_GL(kFadeStep);
            if (Brightness_GL() == 0)
                break;
        } else {
            Brighter_GL(kFadeStep);
        }
        Advance(qfLOGO.angle[0]);
        Advance(qfLOGO.angle[1]);
        DrawQFLogo(&area, &box);
        FlushToScreen_GH();
        // Called after the flush, once the pass's picture has been handed to the screen.
        if (passProc)
            passProc(passUser);
        WaitTicks(1);
    }

    MinBright_GL();
    // The channels are quieted before the sound is disposed, so none is still playing its data.
    QuietAllChans();
    DisposeSound(&logo.sound);
    PopPort();
    PaintBlack(buildPMAP);
    delete emblem;
    // DrawQFLogo tests this pointer and does nothing once the screen has ended.
    emblem = nullptr;
}
