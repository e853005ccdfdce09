/*
 * Plays the animated logo screen: a leaf drifts down to a rippling reflection, lands with a chime
 * and sends out a ring while the name appears. Set-up puts the still scene in the back map, the
 * leaf frames and name in the hero map, and the logo with its reflection source in the fore map.
 * Each pass then restores the moved areas of buildPMAP from the back map, draws the moving parts
 * over them and flushes to the screen. Input or the pass limit starts a fade of picture and sound;
 * a quit skips the fade, but every exit from the loop runs the same clean-up.
 */
#include "engine/app/QN_LogoScreen.h"

#include <algorithm>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Startup.h"
#include "engine/app/QN_StyledText.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"
#include "engine/graphics/QN_Ripple.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Text.h"

LogoSoundLink logoSoundLINK;

namespace {

constexpr OSType kPict = FourCC("PICT");
constexpr OSType kSnd = FourCC("snd ");
constexpr RGBColor kBlack = {0, 0, 0};
// White is the key colour at every depth.
constexpr RGBColor kKey = {65535, 65535, 65535};
constexpr RGBColor kCaptionColor = {0x9999, 0x8B8B, 0x6666};
// Mouse down and up, key down and up, auto-key.
constexpr uint16_t kInputEvents = 0x3E;
// Event kinds, not mask bits: kind n is bit 1 << n of kInputEvents, so a mouse down is 0x02 there
// and a key down 0x08.
constexpr uint16_t kMouseDownKind = 1;
constexpr uint16_t kKeyDownKind = 3;

constexpr int16_t kCaptionSize = 64;
constexpr int16_t kCaptionBaseline = 48;
// Where the halved caption's centre lies across the screen.
constexpr int16_t kCaptionCentreH = 320;
constexpr int kRunningPasses = 175;
constexpr int kNamePasses = 24;
constexpr int kRingPasses = 15;
constexpr int16_t kFadeStep = 8;
// From 256 the volume reaches 0 in 26 passes, sooner than the roughly 32 that a full brightness
// fade takes at 8 a pass, so the sound is gone before the picture.
constexpr int16_t kVolumeStep = 10;
constexpr int kFrames = 8;

// Pixels moved in one pass, positive to the right and downward.
struct Velocity {
    int8_t h;
    int8_t v;
};

// The velocities the leaf steers toward, one after the other; it lands on
// reaching the last.
constexpr Velocity kWaypoints[] = {{0, -4}, {0, 0}, {-10, 2}, {10, 2}, {-10, 2}, {5, 2}, {1, 0}};
// The index of the last entry in kWaypoints; it has to change with the table.
constexpr int kLastWaypoint = 6;

Rect MakeRect(int32_t left, int32_t top, int32_t width, int32_t height) {
    return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

void MoveRect(Rect& r, int32_t dh, int32_t dv) {
    r.left = int16_t(r.left + dh);
    r.right = int16_t(r.right + dh);
    r.top = int16_t(r.top + dv);
    r.bottom = int16_t(r.bottom + dv);
}

// The smallest rectangle around both, so one copy erases a thing's old place and prepares its new
// one.
Rect Union(const Rect& a, const Rect& b) {
    return Rect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                std::max(a.right, b.right)};
}

void Paint(PixMapHandle map, const Rect& r, const RGBColor& color) {
    PushPort();
    SetPort_(map, nullptr);
    RGBForeColor(&color);
    PaintRect(&r);
    PopPort();
}

// The scene's rectangles, placed around the game area's centre.
struct Scene {
    // For an area 640 by 480 the centre is (320, 240): the logo spans 176 to 464 across and 144 to
    // 224 down, the reflection starts at 210 and its source at 246. The leaf starts at (32, 112).
    // The other rectangles hang on the logo, so moving it moves the whole scene.
    explicit Scene(const Rect& area) {
        const int32_t cx = (int32_t(area.left) + area.right) / 2;
        const int32_t cy = (int32_t(area.top) + area.bottom) / 2;
        logo = MakeRect(cx - 144, cy - 40 - 56, 288, 80);
        const int32_t logoH = (int32_t(logo.left) + logo.right) / 2;
        const int32_t logoV = (int32_t(logo.top) + logo.bottom) / 2;
        // The reflection begins 14 rows above the logo's bottom edge, so the two overlap and the
        // logo has to cover it.
        reflection = MakeRect(logoH - 142, logo.bottom - 14, 280, 36);
        // Directly below the on-screen reflection, which keeps the source clear of the logo that
        // shares the fore map.
        source = MakeRect(reflection.left, reflection.bottom, 280, 36);
        name = MakeRect(logoH - 152, reflection.bottom + 4, 304, 32);
        leaf = MakeRect(logoH - 288, logoV - 72, 32, 32);
        leafReflection = MakeRect(logoH - 288, logoV + 90, 32, 16);
        ring = MakeRect(logoH - 276, logoV + 96, 8, 4);
    }

    static Rect LeafFrame(int i) { return MakeRect(32 * i, 0, 32, 32); }
    static Rect ReflectionFrame(int i) { return MakeRect(32 * i, 32, 32, 16); }

    Rect logo;           // L
    Rect reflection;     // R, on screen
    Rect source;         // S, the reflection's source in the fore map
    Rect name;           // N
    Rect leaf;           // P
    Rect leafReflection; // Q
    Rect ring;           // O
};

// The sound link's calls; each does nothing while its slot is empty.
struct LogoSounds {
    SndCommand2* New() const { return logoSoundLINK.NewSound ? logoSoundLINK.NewSound() : nullptr; }
    void Load(SndCommand2* sound, ConstStringPtr name) const {
        if (sound && logoSoundLINK.LoadSound)
            logoSoundLINK.LoadSound(sound, kSnd, name, 0, 1);
    }
    // DisposeSound runs first, while the sound object still exists; DeleteSound then ends it.
    void Release(SndCommand2* sound) const {
        if (!sound)
            return;
        if (logoSoundLINK.DisposeSound)
            logoSoundLINK.DisposeSound(sound);
        if (logoSoundLINK.DeleteSound)
            logoSoundLINK.DeleteSound(sound);
    }
    MixerChannel* NextChan() const {
        return logoSoundLINK.NextChan ? logoSoundLINK.NextChan() : nullptr;
    }
    void Play(SndCommand2* sound, MixerChannel* channel) const {
        if (sound && channel && logoSoundLINK.PlaySound)
            logoSoundLINK.PlaySound(sound, channel, 60);
    }
    void Amplitude(MixerChannel* channel, int16_t amplitude) const {
        if (channel && logoSoundLINK.SetChanAmplitude)
            logoSoundLINK.SetChanAmplitude(channel, amplitude);
    }
    void Quiet(MixerChannel* channel) const {
        if (channel && logoSoundLINK.QuietChannel)
            logoSoundLINK.QuietChannel(channel);
    }
    void QuietAll() const {
        if (logoSoundLINK.QuietAllChans)
            logoSoundLINK.QuietAllChans();
    }
};

// "A Production By", drawn at full size at the build map's top-left and
// copied halved onto the back map above the logo.
void DrawCaption(PixMapHandle back, const Scene& scene) {
    // The build map is only scratch space here and keeps the large caption afterwards. The caller
    // must therefore copy the back map over it before showing it.
    PushPort();
    PushTextParams();
    SetPort_(buildPMAP, nullptr);
    RGBForeColor(&kBlack);
    PaintRect(&mainRECT);
    // A script face for the caption; the font registry draws it with one of
    // the fonts shipped.
    TextFont(GetFontNum("\xA5Park Avenue"_p));
    TextSize(kCaptionSize);
    constexpr const unsigned char* kCaption = "A Production By"_p;
    // Measured after the face and size are set, since the width depends on both. The box adds 4,
    // which leaves 2 pixels on each side of the text.
    const int16_t textWidth = StringWidth(kCaption);
    const Rect box = {0, 0, kCaptionSize, int16_t(textWidth + 4)};
    PaintRect(&box);
    RGBForeColor(&kCaptionColor);
    MoveTo(int16_t((box.right - textWidth) / 2), kCaptionBaseline);
    DrawString(kCaption);
    // A text 400 wide gives a box of 404 by 64, halved to 202 by 32. Its left edge is then 219 and
    // its centre lies 48 above the logo's top.
    const int32_t width = box.right / 2;
    const int32_t height = box.bottom / 2;
    const Rect halved =
        MakeRect(kCaptionCentreH - width / 2, scene.logo.top - 48 - height / 2, width, height);
    CopyBits(buildPMAP, back, &box, &halved, ditherCopy, nullptr);
    PopTextParams();
    PopPort();
}

// Draws the picture named into r of the map; a missing one is reported.
void PlaceNamed(ConstStringPtr name, PixMapHandle map, Rect r) {
    PlacePicture_Rect(kPict, name, map, &r, nullptr, nullptr);
}

} // namespace

void QNLogoScreen() {
    PixMapHandle back = APPL.backPixMap ? *APPL.backPixMap : nullptr;
    PixMapHandle hero = APPL.heroPixMap ? *APPL.heroPixMap : nullptr;
    PixMapHandle fore = APPL.forePixMap ? *APPL.forePixMap : nullptr;
    // All four maps are needed. Leaving here is harmless to the caller's state, as no port,
    // preference or event setting has changed yet.
    if (!buildPMAP || !back || !hero || !fore)
        return;
    const bool deepHero = (**hero).pixelSize != 8;
    const Scene scene(mainRECT);
    const LogoSounds sounds;

    // ---- Set-up ----
    if (APPL.gameWindow)
        DisableAllEvents();
    // Smoothing and echo are switched off for this screen's sounds and restored at the end, so no
    // path may return between here and there.
    const uint8_t savedSmoothing = audioPREFS.smoothFilter;
    audioPREFS.smoothFilter = 0;
    const uint8_t savedEcho = logoSoundLINK.soundEcho ? logoSoundLINK.soundEcho->load() : 0;
    if (logoSoundLINK.soundEcho)
        *logoSoundLINK.soundEcho = 0;

    PushPort();
    Paint(buildPMAP, mainRECT, kBlack);
    FlushToScreen();

    SndCommand2* chorus = sounds.New();
    SndCommand2* chime = sounds.New();
    sounds.Load(chorus, "QN Chorus"_p);
    sounds.Load(chime, "QN Chime"_p);

    // The leaves fill the top 24 rows of frames 32 high; the rows below are
    // see-through, whatever start-up left in the hero map there.
    Paint(hero, MakeRect(0, 24, 32 * kFrames, 8), kKey);
    PlaceNamed("QN Leaves"_p, hero, MakeRect(0, 0, 256, 24));
    Paint(back, mainRECT, kBlack);
    // The ripple's margin on either side of the reflection's source.
    Rect margin = scene.source;
    margin.left = int16_t(margin.left - 8);
    margin.right = int16_t(margin.right + 8);
    Paint(fore, margin, kBlack);
    // The logo sits at its screen position in the fore map, where it serves both as the picture to
    // copy and as the mask for the ripple.
    PlaceNamed("QN Logo"_p, fore, scene.logo);
    PlaceNamed("QN Reflection"_p, fore, scene.source);
    CopyBits(fore, back, &scene.source, &scene.reflection, srcCopy, nullptr);
    // The logo goes on after the reflection so that it covers the rows where they overlap.
    CopySprite(fore, back, nullptr, &scene.logo, &scene.logo, &mainRECT, 1, -1, nullptr, nullptr, 0,
               0, 0, nullptr);
    // Stored at its screen position, so the same rectangle is source and destination when it is
    // drawn later.
    PlaceNamed("QN Entertainment"_p, hero, scene.name);
    if (deepHero) {
        // Darkened, half-height, upside-down copies of the leaf's frames.
        for (int i = 0; i < kFrames; ++i) {
            // Frame 3, for example, is read at x 96 in rows 0 to 31 and written at x 96 in rows 32
            // to 47, where ReflectionFrame finds it.
            const Rect from = Scene::LeafFrame(i);
            const Rect to = Scene::ReflectionFrame(i);
            ScaleSpriteRGB(hero, hero, nullptr, &from, &to, nullptr, 1, -1, nullptr,
                           TempRGBA(11, 11, 11, 32), 0, 1, 0, nullptr, nullptr, nullptr);
        }
    }
    DrawCaption(back, scene);

    RippleInfo ripple;
    ripple.Init();
    ripple.limit = 2;
    ripple.scale = 256;
    // Brightness drops before the finished scene is flushed, so the scene does not flash up and
    // the loop can fade it in.
    MinBright_GL();
    // The build map must equal the back map before the first pass, because passes restore only the
    // areas that moved.
    CopyBits(back, buildPMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    RippleBits(fore, buildPMAP, fore, &scene.source, &scene.reflection, &mainRECT, &ripple, nullptr,
               0);
    FlushToScreen();

    // Whatever input came before the screen does not end it.
    for (int i = 0; i < 20; ++i)
        GetEvent(kInputEvents);
    MixerChannel* chorusChannel = sounds.NextChan();
    sounds.Play(chorus, chorusChannel);
    MixerChannel* chimeChannel = sounds.NextChan();
    PlatformFlushEvents(kInputEvents);
    // The loop's ring is drawn into the current port, so this has to be the build map.
    SetPort_(buildPMAP, nullptr);

    // ---- The passes ----
    Rect leaf = scene.leaf;
    Rect leafReflection = scene.leafReflection;
    Rect ring = scene.ring;
    // Starting at (24, 8) and changing by at most 1 a pass, the leaf meets the first waypoint in
    // pass 25 and the last in pass 98, where it lands.
    Velocity velocity = {24, 8};
    int waypoint = 0;
    int frame = 0;
    int frameStep = 1;
    int frameCountdown = 0;
    int rippleCountdown = 0;
    int ringCount = 0;
    int nameCount = 0;
    bool landed = false;
    bool chimed = false;
    bool ending = false;
    bool done = false;
    int passesLeft = kRunningPasses;
    int16_t volumes[2] = {256, 256};
    MixerChannel* channels[2] = {chorusChannel, chimeChannel};

    while (!done) {
        StartTicks();
        GetEvent(kInputEvents);
        HandleInputs();
        // A quit (a signal, the window's close) ends the screen at once: its
        // fade-out would hold the quit for a second.
        if (PlatformQuitAsked())
            break;
        // Once set, ending is not cleared, so the fade cannot be turned back. Input during the
        // fade-in darkens from the brightness reached so far.
        if (theEVENT.what == kMouseDownKind || theEVENT.what == kKeyDownKind || AnySprocketInput(0))
            ending = true;

        if (!ending) {
            if (Brightness_GL() < 255)
                Brighter_GL(kFadeStep);
        } else {
            for (int c = 0; c < 2; ++c) {
                volumes[c] = int16_t(volumes[c] - kVolumeStep);
                if (volumes[c] <= 0) {
                    volumes[c] = 0;
                    sounds.Quiet(channels[c]);
                }
                sounds.Amplitude(channels[c], volumes[c]);
            }
            // The loop ends on the pass that finds the brightness already at 0, so the darkest
            // picture has been flushed by then.
            if (Brightness_GL() > 0)
                Darker_GL(kFadeStep);
            else
                done = true;
        }

        // The old places are kept before the move, because the restore below has to cover them
        // too.
        const Rect oldLeaf = leaf;
        const Rect oldLeafReflection = leafReflection;
        const Rect oldRing = ring;
        if (!landed) {
            MoveRect(leaf, velocity.h, velocity.v);
            // The reflection and ring mirror the leaf at half its vertical speed: a fall of 2
            // raises them by 1. Halves are dropped, so a fall of 1 leaves them where they are.
            MoveRect(leafReflection, velocity.h, -velocity.v / 2);
            MoveRect(ring, velocity.h, -velocity.v / 2);
        } else if (nameCount < kNamePasses && deepHero) {
            ++nameCount;
            // The weight climbs from 1 through 16 at pass 12 to 32 at pass 24. The name is not
            // erased between these passes, as the restored rectangles end above it.
            const uint16_t c = uint16_t(nameCount * 32 / kNamePasses);
            CopySpriteRGB(hero, buildPMAP, nullptr, &scene.name, &scene.name, &mainRECT, 0, -1,
                          nullptr, TempRGBA(c, c, c, 32), 0, 0, 0, nullptr, nullptr, nullptr);
        }
        // All three areas are restored before anything is drawn; restoring one later could wipe
        // out a part already drawn over it.
        for (const Rect& moved :
             {Union(oldLeaf, leaf), Union(oldLeafReflection, leafReflection), Union(oldRing, ring)})
            CopyBits(back, buildPMAP, &moved, &moved, srcCopy, nullptr);

        // The mask keeps the reflection behind the logo's lower edge.
        RippleBits(fore, buildPMAP, fore, &scene.source, &scene.reflection, &mainRECT, &ripple,
                   nullptr, 0);
        // The ripple advances on every third pass, though it is redrawn on each.
        if (rippleCountdown == 0) {
            AdvanceRipple(&ripple);
            rippleCountdown = 2;
        } else {
            --rippleCountdown;
        }
        const Rect reflectionFrame = Scene::ReflectionFrame(frame);
        RippleBits(hero, buildPMAP, nullptr, &reflectionFrame, &leafReflection, &mainRECT, &ripple,
                   nullptr, 1);
        if (landed && ringCount != kRingPasses) {
            // The ring dims as it grows: the value is 65535 at count 0 and 8192 at count 14, the
            // last one drawn. Dividing by 16 instead of 15 keeps it above black.
            const HSVColor hsv = {0x1C71, 0x1FFF,
                                  uint16_t(65535 - ringCount * 65535 / (kRingPasses + 1))};
            RGBColor color;
            HSV2RGB(&hsv, &color);
            RGBForeColor(&color);
            FrameOval(&ring);
            RGBForeColor(&kBlack);
        }
        const Rect leafFrame = Scene::LeafFrame(frame);
        // The leaf is drawn last, over its reflection and the ring.
        CopySprite(hero, buildPMAP, nullptr, &leafFrame, &leaf, &mainRECT, 1, -1, nullptr, nullptr,
                   0, 0, 0, nullptr);
        FlushToScreen();

        if (frameCountdown == 0) {
            // The frame changes on every fourth pass and stops at 0 or 7 until a waypoint reverses
            // the direction.
            frame = std::clamp(frame + frameStep, 0, kFrames - 1);
            frameCountdown = 3;
        } else {
            --frameCountdown;
        }
        if (landed && ringCount < kRingPasses) {
            // The ring grows after it is drawn, so the next pass's restore uses the larger
            // rectangle and erases the smaller ring. After 15 steps it has gone from 8 by 4 to 68
            // by 34.
            ++ringCount;
            ring.left = int16_t(ring.left - 2);
            ring.right = int16_t(ring.right + 2);
            ring.top = int16_t(ring.top - 1);
            ring.bottom = int16_t(ring.bottom + 1);
        }
        const Velocity target = kWaypoints[waypoint];
        // Both parts must match; the part that arrives first waits at its target while the other
        // catches up.
        if (velocity.h == target.h && velocity.v == target.v) {
            if (waypoint < kLastWaypoint) {
                ++waypoint;
                frameStep = -frameStep;
            } else {
                // This branch runs again on every pass after the landing, so the flag keeps the
                // chime to one playing.
                if (!chimed) {
                    sounds.Play(chime, chimeChannel);
                    chimed = true;
                }
                // Its frame stays: the countdown never reaches 0 again.
                frameCountdown = 1;
                landed = true;
            }
        }
        // Read again because the waypoint may just have advanced; the leaf then turns in the same
        // pass.
        const Velocity steer = kWaypoints[waypoint];
        // Each comparison gives 0 or 1, so a part moves one step toward its target and never past
        // it: from 24 toward 0 it becomes 23.
        velocity.h = int8_t(velocity.h + (steer.h > velocity.h) - (steer.h < velocity.h));
        velocity.v = int8_t(velocity.v + (steer.v > velocity.v) - (steer.v < velocity.v));
        // The count reaches 0 in pass 175, ending is set at the close of pass 176, and the fade
        // begins in pass 177 unless input started it earlier.
        if (passesLeft == 0)
            ending = true;
        else
            --passesLeft;
        WaitTicks(2);
    }

    // ---- The end ----
    MinBright_GL();
    // Channels are silenced before the sounds are released, so none is still playing a sound that
    // is gone.
    sounds.QuietAll();
    sounds.Release(chorus);
    sounds.Release(chime);
    Paint(buildPMAP, mainRECT, kBlack);
    FlushToScreen();
    // Matches the PushPort made during set-up and gives the caller its port back.
    PopPort();
    audioPREFS.smoothFilter = savedSmoothing;
    if (logoSoundLINK.soundEcho)
        *logoSoundLINK.soundEcho = savedEcho;
}
