/*
 * Runs the title screen as one blocking loop: TitleScreen sets up pictures, sounds and a clock,
 * then repeats passes until titleDone is set, and EndTitle fades and releases the sounds. A pass
 * reads the clock and the input, moves the brightness and the story, rolls for random events,
 * composes the scene in buildPMAP and shows it. The animation counters step after the drawing, so
 * a frame set by an event is seen before it is stepped. The sprites and state variables carry the
 * animation from pass to pass. The random draws come from one seeded sequence, so their number and
 * order are part of the animation.
 */
#include "game/shell/GH3_TitleScreen.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Startup.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Text.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_MixerSetup.h"
#include "engine/sound/QN_Music.h"
#include "engine/sound/QN_Sounds.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SkyColors.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/render/GH3_GameView.h"
#include "game/render/GH3_ScrollLayer.h"
#include "game/world/GH3_LevelMusic.h"

Rect headPict[kTitleFrames];
Rect feetPict[kTitleFrames];
Rect starPict[kTitleFrames];
Rect vultRect;
Rect textRect;
TitleSprite head;
TitleSprite feet;
TitleSprite star[kTitleStars];

uint8_t titleOn = 0;
uint8_t titleDone = 0;
// This -1 and the -1 in fadeDir belong together: the first active call of ProcessTitleText raises
// the page to 0 and flips the direction to 1, so page 0 fades in. ResetTitleScreenState repeats
// these start values and must change with them.
int16_t curText = -1;
int16_t fadeDir = -1;
int16_t textBright = 0;
int32_t textDelay = 0;
uint8_t textOn = 0;
int16_t shuffle = 0;
Str255 textStr[kStoryLines];

namespace {

constexpr OSType kPict = FourCC("PICT");
constexpr uint32_t kTitleSeed = 2989525065u;
constexpr int kChannels = kPoolChannels;
constexpr int16_t kFullAmplitude = 255;
constexpr int16_t kLeaveAmplitudeStep = 5;
constexpr int16_t kEndAmplitudeStep = 10;
constexpr uint8_t kOpenStep = 8;
constexpr uint8_t kLeaveStep = 3;
constexpr uint8_t kFlashStep = 8;
// The logo comes at 48 s of the music; the screen leaves 650 passes later.
constexpr int32_t kLogoTime = 192;
// The countdown is in passes, so 650 passes of two ticks make 1300 ticks.
constexpr int16_t kExitPasses = 650;
constexpr int16_t kPassTicks = 2;
constexpr int kSkyScrollPasses = 3;
constexpr int16_t kSoundVolume = 128;
constexpr uint8_t kOwnPitch = 60;
constexpr Point kLogoAt = {27, 79}; // v, h
constexpr int16_t kTextSize = 20;
constexpr int16_t kTextColor = 135;
constexpr int16_t kNoticeSize = 9;
constexpr const unsigned char* kNotice = "\xA9 2008 Quillfire. All rights reserved."_p;

// The music time (quarter seconds) each page ends at.
constexpr int32_t kPageEnds[kStoryPages] = {22, 50, 76, 103, 131, 160, 188, 218};

// An empty string keeps its line's place, so the page that starts with one shows its two lines in
// the lower positions.
constexpr const char* kStory[kStoryPages][kStoryLines] = {
    {"In a time of magic and mythical beasts,", "the ominous Gravenhold glows eerily",
     "under the full moon."},
    {"For centuries, the evil Morgrath", "has dwelled within these walls, spreading",
     "fear over the once peaceful countryside."},
    {"All seemed hopeless until one day, a", "traveler from a faraway land wandered",
     "into the peasant village."},
    {"He called himself Prince Tavrin, and", "told the townspeople he had come on a",
     "quest to vanquish the Morgrath,"},
    {"Overjoyed that peace might finally be", "restored to their land, they cheered as",
     "Tavrin set off toward the castle."},
    {"", "But alas, their hero never returned", "from his valiant quest."},
    {"Tales of his bravery were all that were", "spoken of Gravenhold for many years...",
     "Until now."},
    {"A new hero has arrived, ready to face", "the perils of the castle and destroy the",
     "cruel Morgrath once and for all."},
};

// The index also picks a star's first frame and delay in TitleSpriteDefaults, so reordering the
// centres changes how the stars twinkle.
constexpr Point kStarCentres[kTitleStars] = {
    {25, 26}, {125, 462}, {65, 373}, {16, 498}, {16, 227}}; // v, h

TitleEventProc eventProc = nullptr;
void* eventUser = nullptr;
// Input or the countdown has started the fade to black; it is never undone.
bool leaving = false;

void Event(const char* name) {
    if (eventProc)
        eventProc(name, eventUser);
}

// Takes the centre, horizontal first, while Rect stores top and left first. The head's start (443,
// 203, 56, 32) gives left 415, top 187, right 471 and bottom 219.
Rect CentredRect(int32_t h, int32_t v, int32_t width, int32_t height) {
    const int32_t left = h - width / 2;
    const int32_t top = v - height / 2;
    return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

Rect FrameRect(int32_t left, int32_t top, int32_t width, int32_t height) {
    return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

// A draw from the engine's generator: 1 in `chance`.
bool OneIn(uint32_t chance) {
    // Each call uses up a draw whatever the result, so adding, removing or reordering calls
    // changes every later event of the run.
    return SubRandom() % chance == 0;
}

// The channels of the pool as the screen fades them: slots that hold no
// channel (sound off, or fewer channels configured) count as silent.
struct ChannelFade {
    int16_t amplitude[kChannels];

    void Start() {
        for (int i = 0; i < kChannels; ++i) {
            amplitude[i] = kFullAmplitude;
            SetChanAmplitude(sndCHAN[i], kFullAmplitude);
        }
    }
    void Lower(int16_t step) {
        for (int i = 0; i < kChannels; ++i) {
            MixerChannel* channel = sndCHAN[i];
            if (!channel)
                continue;
            // Clamping lets a step that does not divide 255 still end at exactly 0, the value that
            // quiets the channel: in steps of 10 the amplitude goes from 5 to 0.
            amplitude[i] = int16_t(std::max(0, amplitude[i] - step));
            SetChanAmplitude(channel, amplitude[i]);
            // A channel at 0 is quieted again on each later call, so a sound that starts on it
            // during the fade is cut too.
            if (amplitude[i] == 0)
                QuietChannel(channel);
        }
    }
    static bool AnyOfFirstFourSounding() {
        // The lock is held across the whole scan, so the channel pointers and their current sounds
        // are read as one state.
        std::lock_guard lock(s_channelLOCK);
        for (int i = 0; i < 4; ++i)
            if (sndCHAN[i] && sndCHAN[i]->CurrentSound())
                return true;
        return false;
    }
    // The channels are shared with the rest of the game and outlast this screen, so the lowered
    // amplitudes must not stay on them.
    static void Restore() {
        for (MixerChannel* channel : sndCHAN) {
            SetChanAmplitude(channel, kFullAmplitude);
            SetChanVolume(channel, kFullAmplitude, kFullAmplitude);
        }
    }
};

// The screen's clock: the music's position when a device plays it, else
// the engine clock (no stream plays headless, and a music that did not
// load would never reach the logo).
struct MusicClock {
    bool streamed = false;
    bool started = false;
    // The reading of Seconds that counts as zero. TitleScreen sets it once before the loop and
    // Begin sets it again when the music starts.
    double start = 0;

    double Seconds() const {
        return streamed ? mainMUSIC.player.GetTime() : LocalMicroseconds() / 1e6;
    }
    // The cast drops the fraction, so a quarter counts once it is complete: 48.0 s gives 192 and
    // 47.9 s gives 191.
    int32_t QuarterSeconds() const { return int32_t((Seconds() - start) * 4); }
    bool Running() const { return streamed ? mainMUSIC.Playing() != 0 : started; }
    void Begin() {
        start = Seconds();
        started = true;
        PlayMusic(&mainMUSIC, 0);
    }
};

struct TitleSounds {
    SndCommand2 feathers;
    SndCommand2 vulture;
    SndCommand2 creak;

    void Load() {
        LoadGHSound(&feathers, "Screens/Feather Shuffle");
        LoadGHSound(&vulture, "Screens/Big Vulture");
        LoadGHSound(&creak, "Screens/Branch Creak");
    }
    void Dispose() {
        DisposeSound(&feathers);
        DisposeSound(&vulture);
        DisposeSound(&creak);
    }
};

// PushPort and PopPort bracket the drawing, so the caller's port is current again afterwards.
void PaintBlack(PixMapHandle map, const Rect& r) {
    PushPort();
    SetPort_(map, nullptr);
    RGBForeColor(&blackRGB);
    PaintRect(&r);
    PopPort();
}

void Erase(PixMapHandle map) {
    PushPort();
    SetPort_(map, nullptr);
    RGBBackColor(&whiteRGB);
    EraseRect(&(**map).bounds);
    PopPort();
}

// The first two rectangles are places in the work maps and the third is a place on screen. All
// three stay valid only while heroPMAP and alpha2PMAP keep the pictures.
struct LogoPictures {
    Rect titlePict{}; // the logo in heroPMAP
    Rect alphaPict{}; // its alpha in alpha2PMAP
    Rect logoDest{};  // where it shows on screen
};

LogoPictures PlaceTitlePictures() {
    LogoPictures logo;
    // The pictures are looked up in grafxFILE; the push and pop give the caller back the file that
    // was current.
    PushFile();
    SwitchFile(&grafxFILE);
    PlacePicture_Point(kPict, "Title Sky"_p, scenePMAP, 0, 0, nullptr, nullptr);
    ForgetSkySteps();
    PlacePicture_Point(kPict, "Title Screen (alpha)"_p, alphaPMAP, 0, 0, nullptr, nullptr);
    PlacePicture_Point(kPict, "Title Animations"_p, specPMAP, 0, 0, nullptr, nullptr);
    PlacePicture_Point(kPict, "Title Screen"_p, backPMAP, 0, 0, nullptr, nullptr);
    logo.titlePict = PlacePicture_Point(kPict, "Title"_p, heroPMAP, 0, 0, nullptr, nullptr);
    // The alpha picture starts at the logo's right edge, so its rectangle differs from titlePict
    // and ShowLogo needs both.
    logo.alphaPict = PlacePicture_Point(kPict, "Title (alpha)"_p, alpha2PMAP, logo.titlePict.right,
                                        0, nullptr, nullptr);
    PopFile();
    const int16_t width = int16_t(logo.titlePict.right - logo.titlePict.left);
    const int16_t height = int16_t(logo.titlePict.bottom - logo.titlePict.top);
    // The size comes from the loaded picture and only the top left corner, 79 across and 27 down,
    // is fixed.
    logo.logoDest = FrameRect(kLogoAt.h, kLogoAt.v, width, height);
    return logo;
}

// Writes the logo into backPMAP and its alpha into alphaPMAP at the same place, so DrawScene shows
// it from then on as part of the castle layer, with no drawing step of its own. The fader turns
// white at minimum brightness first, and the loop's brightening then clears the flash.
void ShowLogo(const LogoPictures& logo) {
    glFADER.r = glFADER.g = glFADER.b = 255;
    MinBright_GL();
    CopySprite(heroPMAP, backPMAP, nullptr, &logo.titlePict, &logo.logoDest, nullptr, 0, -1,
               nullptr, nullptr, 0, 0, 0, nullptr);
    CopySprite(alpha2PMAP, alphaPMAP, nullptr, &logo.alphaPict, &logo.logoDest, nullptr, 0, -1,
               nullptr, nullptr, 0, 0, 0, nullptr);
    // Besides stopping a second ShowLogo, this keeps the story advancing while the flash holds the
    // brightness below 255.
    titleOn = 1;
    PushPort();
    PushTextParams();
    SetPort_(backPMAP, nullptr);
    TextSize(kNoticeSize);
    DrawString2(kNotice, 336, 464, 0, -1, grayINDEX[15], 0, grayINDEX[8]);
    PopTextParams();
    PopPort();
}

void Crickets() {
    for (int i = 0; i < 2; ++i) {
        if (!OneIn(50))
            continue;
        // Both volumes are drawn before the check for sound data, so a cricket that did not load
        // leaves the random sequence as it is.
        const int16_t left = int16_t(RandomRange(0, 128));
        const int16_t right = int16_t(RandomRange(0, 128));
        Event(i == 0 ? "cricket 1" : "cricket 2");
        if (cricketSND[i].data)
            PlaySound_StereoLR(&cricketSND[i], left, right, NextChan());
    }
}

// Compares exact 1/256 pixel positions, not pixels, so a dip or a turn waits until the head has
// come back completely.
bool HeadAtHome() {
    return head.x == head.homeX && head.y == head.homeY;
}

// The targets are speeds in 1/256 pixel a pass, not places: 256 means one pixel a pass. Setting
// moving makes SteerHead build up to them before it heads home.
void StartMove(int32_t targetX, int32_t targetY) {
    head.targetX = targetX;
    head.targetY = targetY;
    head.moving = 1;
}

void HeadEvents(TitleSounds& sounds) {
    // The draw comes first in this test and the next three, so it is used up even when the state
    // rules the event out. Frame 1 is the resting head and frame 0 the blink.
    if (OneIn(50) && head.frame == 1) {
        Event("blink");
        head.frame = 0;
        head.delay = 2;
    }
    if (OneIn(50) && HeadAtHome()) {
        Event("dip");
        StartMove(0, 256);
    }
    // Being at home is tested again, but position changes only in SteerHead, so a dip and a turn
    // can both fire in one pass. The turn's targets then replace the dip's.
    if (OneIn(100) && HeadAtHome()) {
        Event("turn");
        StartMove(-512, 256);
        head.direction = 1;
        head.animating = 1;
        head.frame = 1;
    }
    if (OneIn(300) && !feet.animating) {
        Event("feet");
        PlaySound_GH3(&sounds.creak, NextChan(), &feet.rect, kSoundVolume, kOwnPitch, 0, 0);
        feet.delay = 3;
        feet.direction = 1;
        feet.frame = 1;
        feet.animating = 1;
        feet.done = 0;
    }
    // Here the state is tested first, so no draw is taken while the feathers are still ruffling.
    if (shuffle == 0 && OneIn(200)) {
        Event("feathers");
        PlaySound_GH3(&sounds.feathers, NextChan(), &vultRect, kSoundVolume, kOwnPitch, 0, 0);
        shuffle = 15;
        StartMove(-256, -256);
        head.frame = 0;
        // The delay holds frame 0 in StepHeadFrames, so the head keeps it while the feathers
        // ruffle.
        head.delay = 15;
    }
}

// Home, at least one unit a pass toward it while not there.
int32_t HomeTarget(int32_t position, int32_t home) {
    const int32_t target = (home - position) / 8;
    // The division gives 0 within 7 units of home. Without the single unit the head would stop
    // short, HeadAtHome would stay false and no further dip or turn could start.
    if (target == 0 && position != home)
        return home > position ? 1 : -1;
    return target;
}

// A step that passes the target returns 0, and from 0 the steps of 128 land exactly on StartMove's
// targets. From -80 toward -256 the speed goes -208, then 0 because -336 is past, then -128 and
// -256. SteerHead ends a move only on exact equality.
int32_t Accelerate(int32_t speed, int32_t target) {
    constexpr int32_t kStep = 128;
    if (speed < target) {
        speed += kStep;
        return speed > target ? 0 : speed;
    }
    if (speed > target) {
        speed -= kStep;
        return speed < target ? 0 : speed;
    }
    return speed;
}

// A dip runs at 128, 256 and 256 units, 640 in all or 2.5 pixels. The third pass finds the target
// speed reached and clears moving, but keeps the old target for that pass. From the next pass the
// head returns by an eighth of the distance: 80 units, then 70, and so on.
void SteerHead() {
    if (!head.moving) {
        head.targetX = HomeTarget(head.x, head.homeX);
        head.targetY = HomeTarget(head.y, head.homeY);
    } else if (head.speedX == head.targetX && head.speedY == head.targetY) {
        head.moving = 0;
    }
    head.speedX = Accelerate(head.speedX, head.targetX);
    head.speedY = Accelerate(head.speedY, head.targetY);
    // On the way home the speed is set directly, replacing what Accelerate returned, so the return
    // slows smoothly instead of moving in steps of 128.
    if (!head.moving) {
        head.speedX = head.targetX;
        head.speedY = head.targetY;
    }
    head.x += head.speedX;
    head.y += head.speedY;
    head.prevRect = head.rect;
    head.rect = CentredRect(head.x / 256, head.y / 256, 56, 32);
}

void DrawSky(const ScrollLayer& sky) {
    CopySprite(scenePMAP, buildPMAP, nullptr, &sky.sourceA, &sky.destA, &mainRECT, 0, -1, nullptr,
               nullptr, 0, 0, 0, nullptr);
    // The scrolled sky can wrap into two pieces; the second is skipped when it has no width.
    if (sky.sourceB.right > sky.sourceB.left)
        CopySprite(scenePMAP, buildPMAP, nullptr, &sky.sourceB, &sky.destB, &mainRECT, 0, -1,
                   nullptr, nullptr, 0, 0, 0, nullptr);
}

void DrawStory() {
    // Saves the background under the text before any letter is drawn. The fade below needs this
    // copy without text, so it must come first.
    CopySprite(buildPMAP, enemyPMAP, nullptr, &textRect, &textRect, nullptr, 0, -1, nullptr,
               nullptr, 0, 0, 0, nullptr);
    if (textOn && textBright > 0) {
        // The page is converted again on every pass that shows it, so textStr matches curText
        // without being tracked separately.
        BuildStoryText(curText);
        PushPort();
        PushTextParams();
        SetPort_(buildPMAP, nullptr);
        TextFont(chanceryFONT);
        TextSize(kTextSize);
        // ctSize holds the last index of a colour table, not the number of entries, so this
        // comparison is enough for entry 135.
        if (mainCLUT && *mainCLUT && (**mainCLUT).ctSize >= kTextColor)
            RGBForeColor(&(**mainCLUT).ctTable[kTextColor].rgb);
        // For textRect the middle is 296, each line is centred on it by its own width, and the
        // baselines fall at 376, 400 and 424.
        const int16_t middle = int16_t((textRect.left + textRect.right) / 2);
        for (int line = 0; line < kStoryLines; ++line) {
            MoveTo(int16_t(middle - StringWidth(textStr[line]) / 2),
                   int16_t(textRect.top + 16 + 24 * line));
            DrawString(textStr[line]);
        }
        PopTextParams();
        PopPort();
    }
    // The text is drawn at full strength and the saved background is laid back over it with this
    // weight out of 32. Brightness 24 gives 0, 12 gives 16, and 0 gives 32.
    const uint16_t alpha = uint16_t((kTextFullBright - textBright) * 32 / kTextFullBright);
    CopySpriteRGB(enemyPMAP, buildPMAP, nullptr, &textRect, &textRect, &mainRECT, 0, -1, nullptr,
                  TempRGBA(32, 32, 32, alpha), 0, 0, 0, nullptr, nullptr, nullptr);
}

// Draws from back to front. The head goes in before the castle layer, so that layer can cover it,
// while the feet, the loose feathers and the stars go over the finished picture.
void DrawScene(const ScrollLayer& sky) {
    DrawSky(sky);
    CopySprite(specPMAP, buildPMAP, heroPMAP, &headPict[head.frame], &head.rect, &mainRECT, 1, -1,
               nullptr, nullptr, 0, 0, 0, nullptr);
    CopySpriteRGB(backPMAP, buildPMAP, nullptr, &mainRECT, &mainRECT, &mainRECT, 0, -1, nullptr,
                  nullptr, 0, 0, 0, nullptr, alphaPMAP, nullptr);
    DrawStory();
    PushPort();
    SetPort_(buildPMAP, nullptr);
    // In transparent mode, pixels of the background colour are not copied, so white must be set
    // for the white around the feet to drop out.
    RGBBackColor(&whiteRGB);
    const int feetFrame = feet.animating ? feet.frame : 0;
    CopyBits(*specPMAP, *buildPMAP, &feetPict[feetFrame], &feet.rect, transparent, nullptr);
    if (shuffle > 0)
        ShuffleBirdfeathers();
    for (int i = kTitleStars - 1; i >= 0; --i)
        CopyBits(*specPMAP, *buildPMAP, &starPict[star[i].frame], &star[i].rect, srcCopy, nullptr);
    PopPort();
}

// Each star runs its frames from 0 to 4 and back. A delay of 2 is counted down over two passes, so
// a frame changes on every third one.
void StepStars() {
    for (TitleSprite& s : star) {
        if (s.delay != 0) {
            --s.delay;
            continue;
        }
        if (s.direction == -1) {
            if (s.frame > 0)
                --s.frame;
            if (s.frame == 0)
                s.direction = 1;
        } else {
            if (s.frame < kTitleFrames - 1)
                ++s.frame;
            if (s.frame == kTitleFrames - 1)
                s.direction = -1;
        }
        s.delay = 2;
    }
}

// A turn runs from frame 1 up to 4, screeches, waits, and runs back to 1, where animating ends.
// The frame is left alone while delay counts, which is also how a blink or a ruffle holds frame 0.
void StepHeadFrames(TitleSounds& sounds) {
    if (head.delay != 0) {
        --head.delay;
        return;
    }
    if (head.animating && head.direction == -1) {
        if (head.frame > 1)
            --head.frame;
        if (head.frame <= 1)
            head.animating = 0;
    } else if (head.animating && head.direction == 1) {
        if (head.frame < kTitleFrames - 1)
            ++head.frame;
        if (head.frame == kTitleFrames - 1) {
            PlaySound_GH3(&sounds.vulture, NextChan(), &head.rect, kSoundVolume, kOwnPitch, 0, 0);
            head.direction = -1;
            head.delay = 2;
            // Set after the loop has already lowered shuffle for this pass, so the next pass draws
            // with the full 7.
            shuffle = 7;
        }
    }
    // Ends a blink: with the delay used up, frame 0 gives way to the resting frame.
    if (head.frame == 0)
        head.frame = 1;
}

// One event plays frames 1, 2, 1, 0, 3, 4, 3, 0, each held for four passes. At the first 0, done
// is still clear, so the second half starts at frame 3; coming back to 3 sets done, and the
// animation ends at 0.
void StepFeetFrames() {
    if (feet.delay != 0) {
        --feet.delay;
        return;
    }
    if (!feet.animating)
        return;
    if (feet.direction == -1) {
        if (feet.frame == 3) {
            feet.frame = 0;
            feet.done = 1;
        }
        if (feet.frame == 0) {
            if (feet.done) {
                feet.animating = 0;
            } else {
                feet.direction = 1;
                feet.frame = 3;
            }
        } else {
            --feet.frame;
        }
    } else {
        if (feet.frame < kTitleFrames - 1)
            ++feet.frame;
        if (feet.frame == 2 || feet.frame == 4)
            feet.direction = -1;
    }
    feet.delay = 3;
}

// The pass with titleDone set: black, the sounds faded and released.
void EndTitle(ChannelFade& fade, TitleSounds& sounds, bool switchedMusicOn) {
    PaintBlack(buildPMAP, mainRECT);
    FlushToScreen_GH();
    // Each step takes 10 from every channel, so after these many every one
    // is silenced, whether or not the mixer ever ends its sounds.
    constexpr int kMaxSteps = kFullAmplitude / kEndAmplitudeStep + 1;
    // 255 / 10 is 25, which would leave an amplitude of 5, so the limit is 26 steps. The loop ends
    // sooner when the first four channels are quiet.
    for (int i = 0; i < kMaxSteps && ChannelFade::AnyOfFirstFourSounding(); ++i)
        fade.Lower(kEndAmplitudeStep);
    DisposeMusic(&mainMUSIC);
    // The sounds are released after the fade has silenced the channels that may still be playing
    // them.
    sounds.Dispose();
    ChannelFade::Restore();
    // Undoes TitleScreen's temporary switch, so the player's music setting is off again. The mixer
    // goes after the music that used it.
    if (switchedMusicOn) {
        audioPREFS.musicOn = 0;
        DisposeMusicMixer();
    }
}

} // namespace

void SetupTitleRects() {
    // Head and feet frames are stacked downward in the picture at left 0 and left 56, while the
    // star frames run to the right from 132.
    for (int i = 0; i < kTitleFrames; ++i) {
        headPict[i] = FrameRect(0, 32 * i, 56, 32);
        feetPict[i] = FrameRect(56, 28 * i, 36, 28);
        starPict[i] = FrameRect(132 + 12 * i, 12, 12, 12);
    }
    vultRect = Rect{152, 464, 316, 552};
    textRect = Rect{360, 136, 432, 456};
}

void TitleSpriteDefaults() {
    head = TitleSprite{};
    head.rect = CentredRect(443, 203, 56, 32);
    head.prevRect = head.homeRect = head.rect;
    // The position must agree with the rectangle above, because SteerHead rebuilds the rectangle
    // from x and y on every pass.
    head.x = head.homeX = 443 * 256;
    head.y = head.homeY = 203 * 256;
    head.frame = 1;
    head.direction = 1;

    feet = TitleSprite{};
    feet.rect = feet.prevRect = feet.homeRect = CentredRect(490, 322, 36, 28);
    feet.frame = 0;
    feet.direction = -1;

    for (int i = 0; i < kTitleStars; ++i) {
        TitleSprite& s = star[i];
        s = TitleSprite{};
        s.rect = s.prevRect = s.homeRect =
            CentredRect(kStarCentres[i].h, kStarCentres[i].v, 12, 12);
        // Different first frames and alternating delays keep the five stars from changing in step.
        s.frame = int8_t(i);
        s.direction = 1;
        s.delay = int16_t(i % 2 == 0 ? 1 : 0);
    }
}

void BuildStoryText(int16_t page) {
    if (page < 0 || page >= kStoryPages)
        return;
    for (int line = 0; line < kStoryLines; ++line)
        CToPStr(kStory[page][line], textStr[line]);
}

void ProcessTitleText(int32_t t) {
    // The story waits for the opening fade to finish, but goes on through the logo's flash and the
    // fade to black.
    const bool showing = Brightness_GL() >= 255 || titleOn || leaving;
    if (!showing || curText >= kStoryPages)
        return;
    // Brightness 0 means that the last page has faded out, or that none has been shown. The
    // direction is -1 at that point, so negating it starts the next fade in. After page 7 the page
    // number becomes 8 and later calls return at once.
    if (textBright == 0) {
        ++curText;
        if (curText < kStoryPages) {
            fadeDir = int16_t(-fadeDir);
            textOn = 1;
            textDelay = kPageEnds[curText];
        } else {
            textOn = 0;
        }
    }
    // A page starts to fade out only once it is fully bright, so one whose end time has already
    // passed is still shown for a moment. Page 0 ends at 22, so its fade starts when t reaches 23.
    if (textBright == kTextFullBright && t > textDelay)
        fadeDir = -1;
    textBright = int16_t(std::clamp(textBright + fadeDir, 0, int(kTextFullBright)));
}

void ShuffleBirdfeathers() {
    // The last count draws nothing, so the plain picture already in buildPMAP shows.
    if (shuffle == 1)
        return;
    // The 88 by 164 pixel body gives 11 columns and 20 whole rows; the bottom four pixel rows stay
    // still.
    const int cols = (vultRect.right - vultRect.left) / 8;
    const int rows = (vultRect.bottom - vultRect.top) / 8;
    // Leaves out the cells at the edge of the rectangle, row by row. Row 0 uses columns 0 to 5,
    // rows 2 to 9 use all 11, and row 19 uses columns 3 to 7.
    auto skipped = [cols, rows](int c, int r) {
        if (r == 0)
            return c >= cols - 5;
        if (r == 1)
            return c >= cols - 3;
        if (r == rows - 10 || r == rows - 9)
            return c < 1 || c >= cols - 1;
        if (r >= rows - 8 && r <= rows - 6)
            return c < 2 || c >= cols - 1;
        if (r >= rows - 5 && r <= rows - 3)
            return c < 2 || c >= cols - 2;
        if (r == rows - 2)
            return c < 3 || c >= cols - 2;
        if (r == rows - 1)
            return c < 3 || c >= cols - 3;
        return false;
    };
    PushPort();
    SetPort_(buildPMAP, nullptr);
    RGBBackColor(&whiteRGB);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (skipped(c, r))
                continue;
            int32_t dx;
            int32_t dy;
            // The ruffling dies down: up to 3 pixels for counts 15 to 11, up to 2 for 10 to 6, and
            // up to 1 below that. Each cell takes four draws in every case, two distances and two
            // signs.
            if (shuffle > 10) {
                dx = int32_t(SubRandom() & 3);
                dy = int32_t(SubRandom() & 3);
            } else if (shuffle > 5) {
                dx = int32_t(SubRandom() % 3);
                dy = int32_t(SubRandom() % 3);
            } else {
                dx = int32_t(SubRandom() & 1);
                dy = int32_t(SubRandom() & 1);
            }
            if (SubRandom() % 2 == 0)
                dx = -dx;
            if (SubRandom() % 2 == 0)
                dy = -dy;
            Rect cell = FrameRect(vultRect.left + 8 * c, vultRect.top + 8 * r, 8, 8);
            cell.right = std::min(cell.right, vultRect.right);
            cell.bottom = std::min(cell.bottom, vultRect.bottom);
            const Rect moved = {int16_t(cell.top + dy), int16_t(cell.left + dx),
                                int16_t(cell.bottom + dy), int16_t(cell.right + dx)};
            CopyBits(*backPMAP, *buildPMAP, &cell, &moved, transparent, nullptr);
        }
    }
    PopPort();
}

// Leaves out the sprites and rectangles, which TitleScreen sets up again itself, and keeps the
// event procedure.
void ResetTitleScreenState() {
    titleOn = 0;
    titleDone = 0;
    curText = -1;
    fadeDir = -1;
    textBright = 0;
    textDelay = 0;
    textOn = 0;
    shuffle = 0;
    leaving = false;
}

void SetTitleEventProc(TitleEventProc proc, void* user) {
    eventProc = proc;
    eventUser = user;
}

void TitleScreen() {
    // ---- Set-up ----
    TitleSounds sounds;
    ChannelFade fade;
    fade.Start();
    ScrollLayer sky;
    sky.source = Rect{0, 0, 480, 640};
    sky.dest = sky.source;
    sky.Init(0);

    // The music is switched on even when the player has it off, because its position drives the
    // story and the logo. It then plays at minimum volume, and EndTitle switches it off again.
    const bool musicWasOn = audioPREFS.musicOn != 0;
    if (!musicWasOn) {
        audioPREFS.musicOn = 1;
        InitMusicMixer();
    }
    mainSEED = kTitleSeed;
    SetupTitleRects();
    TitleSpriteDefaults();

    MusicClock clock;
    clock.streamed = LoadMusicFile(&mainMUSIC, "Title.ogg") == 0 && !PlatformIsHeadless();
    mainMUSIC.loop = 0;
    if (musicWasOn)
        mainMUSIC.MaxVolume();
    else
        mainMUSIC.MinVolume();
    sounds.Load();
    // The loop reads the clock before Begin has run. Without this start the engine clock could
    // already be past the logo's time on the first pass.
    clock.start = clock.Seconds();

    PaintBlack(buildPMAP, mainRECT);
    NormBright_GL();
    Erase(backPMAP);
    Erase(heroPMAP);
    const LogoPictures logo = PlaceTitlePictures();

    NormBright_GL();
    StartTicks();
    // Brightness goes to its minimum before the first flush, so the loop opens by fading in from
    // dark.
    MinBright_GL();
    FlushToScreen_GH();

    // ---- The passes ----
    bool flashing = false;
    bool flashPass = false;
    int16_t exitCountdown = 0;
    int skyPasses = 0;
    for (;;) {
        // A quit (a signal, the window's close) ends the screen at once: its
        // fade-out would hold the quit for seconds.
        if (PlatformQuitAsked())
            titleDone = 1;
        if (titleDone) {
            EndTitle(fade, sounds, !musicWasOn);
            return;
        }
        StartTicks();
        GetEvent(everyEvent);
        const int32_t t = clock.QuarterSeconds();
        HandleInputs();
        if (theEVENT.what == mouseDown || theEVENT.what == keyDown || AnySprocketInput(0) ||
            exitCountdown == 1)
            leaving = true;
        // The flash adds its step on every second pass. The fader is reset once the brightness is
        // full, which ends the white set by ShowLogo.
        if (flashing) {
            flashPass = !flashPass;
            if (!flashPass) {
                Brighter_GL(kFlashStep);
                if (Brightness_GL() >= 255) {
                    flashing = false;
                    glFADER.Reset();
                }
            }
        }
        // The countdown stops at 1, which the input test reads as the signal to leave; 0 means
        // that the logo has not come yet.
        if (exitCountdown > 1)
            --exitCountdown;
        if (t >= kLogoTime && !titleOn) {
            ShowLogo(logo);
            flashing = true;
            flashPass = false;
            exitCountdown = kExitPasses;
        }
        Crickets();
        ProcessTitleText(t);

        if (leaving) {
            if (Brightness_GL() < 1) {
                // This pass is still drawn; the check at the top of the next one ends the screen.
                titleDone = 1;
            } else {
                // In steps of 5 the channels reach silence after 51 passes.
                fade.Lower(kLeaveAmplitudeStep);
                Darker_GL(kLeaveStep);
                // The volume follows the brightness only when the player had music on; otherwise
                // this would make the muted music audible.
                if (musicWasOn)
                    SetMusicVolume(&mainMUSIC, Brightness_GL());
            }
        } else if (Brightness_GL() < 255) {
            // During the flash too: it clears by this and its own steps.
            Brighter_GL(kOpenStep);
            // Starts the music during the opening fade and resets the clock's zero, so the page
            // times count from here.
            if (Brightness_GL() < 255 && !clock.Running())
                clock.Begin();
        }

        HeadEvents(sounds);
        SteerHead();
        DrawScene(sky);
        FlushToScreen_GH();
        // Lowered after drawing, so a ruffle that has just begun is drawn at its full count of 15.
        if (shuffle > 0)
            --shuffle;
        StepStars();
        StepHeadFrames(sounds);
        StepFeetFrames();
        // The sky moves by one step every three passes, which is six ticks.
        if (++skyPasses == kSkyScrollPasses) {
            skyPasses = 0;
            sky.Scroll(-1, 0);
        }
        Event("pass");
        WaitTicks(kPassTicks);
    }
}
