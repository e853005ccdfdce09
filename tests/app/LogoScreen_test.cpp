// The engine logo screen played headless from the sample data on the fake
// clock, with the sound link recording what would play: the leaf lands on
// the 98th pass at (257, 214) with the chime and keeps its frame, input
// during the screen ends it early (input from before does not), and the
// settings it changes are put back.
#include "engine/app/QN_LogoScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_LogoSounds.h"
#include "engine/blit/QN_ScaleTable.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Prefs.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_PlatformDisplays.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/graphics/PresentWindow.h"
#include "tests/support/HomeFile.h"

namespace {

// The leaf's colour in 16 bits, as the sample data draws it.
constexpr uint32_t kLeafPixel = 31 << 10 | 16 << 5;
// The set-up presents two frames before the first pass.
constexpr uint32_t kSetUpFrames = 2;

using PixelSet = std::set<std::pair<int, int>>;

PixelSet LeafPixels() {
    PixelSet pixels;
    for (int v = 0; v < 480; ++v)
        for (int h = 0; h < 640; ++h)
            if (GetPixelValue(*buildPMAP, h, v) == kLeafPixel)
                pixels.insert({h, v});
    return pixels;
}

uint32_t Pass() {
    return PlatformPresentedFrames() - kSetUpFrames;
}

// What the screen asked of the sound engine.
struct SoundLog {
    std::map<const SndCommand2*, std::string> loaded;
    std::vector<std::pair<std::string, uint32_t>> played; // name, pass
    std::vector<int16_t> amplitudes;
    int quieted = 0;
    int quietAll = 0;
    int released = 0;
    uint32_t chimePass = 0;
    PixelSet leafAtChime;
};

SoundLog gLog;
char gSounds[2];
int gNextSound = 0;
char gChannels[2];
int gNextChannel = 0;

void FakeSounds() {
    gLog = SoundLog();
    gNextSound = 0;
    gNextChannel = 0;
    logoSoundLINK.NewSound = [] { return reinterpret_cast<SndCommand2*>(&gSounds[gNextSound++]); };
    logoSoundLINK.DeleteSound = [](SndCommand2*) { ++gLog.released; };
    logoSoundLINK.LoadSound = [](SndCommand2* sound, OSType type, ConstStringPtr name,
                                 uint8_t instrument, int8_t rateDivisor) {
        EXPECT_EQ(type, FourCC("snd "));
        EXPECT_EQ(instrument, 0);
        EXPECT_EQ(rateDivisor, 1);
        gLog.loaded[sound] = std::string(reinterpret_cast<const char*>(name + 1), name[0]);
    };
    logoSoundLINK.DisposeSound = [](SndCommand2*) {};
    logoSoundLINK.NextChan = [] {
        return reinterpret_cast<MixerChannel*>(&gChannels[gNextChannel++ % 2]);
    };
    logoSoundLINK.PlaySound = [](SndCommand2* sound, MixerChannel*, uint8_t note) {
        EXPECT_EQ(note, 60);
        const std::string name = gLog.loaded[sound];
        gLog.played.push_back({name, Pass()});
        if (name == "QN Chime") {
            gLog.chimePass = Pass();
            gLog.leafAtChime = LeafPixels();
        }
    };
    logoSoundLINK.SetChanAmplitude = [](MixerChannel*, int16_t amplitude) {
        gLog.amplitudes.push_back(amplitude);
    };
    logoSoundLINK.QuietChannel = [](MixerChannel*) { ++gLog.quieted; };
    logoSoundLINK.QuietAllChans = [] { ++gLog.quietAll; };
}

std::atomic<uint8_t> gEcho{1};

// The pass at which a test acts, and what it does then (run at the event
// fetch that starts the pass, so the build map holds the previous frame).
uint32_t gActAtPass = 0;
void (*gAction)() = nullptr;

void ActAtPass(void*) {
    if (gAction && Pass() + 1 == gActAtPass) {
        auto action = gAction;
        gAction = nullptr;
        action();
    }
}

class LogoScreen : public SampleHomeFileTest {
protected:
    void SetUp() override {
        SampleHomeFileTest::SetUp();
        SetClock(&clock);
        HeadlessResetEvents();
        HeadlessResetDisplays();
        InitScaleTable();
        ASSERT_TRUE(window.Open(640, 480));
        APPL.gameWindow = 1;
        Rect area = mainRECT;
        for (PixMapHandle* map : {&back, &hero, &fore})
            ASSERT_EQ(CreatePixMap(16, map, &area, 0, 1, 1), noErr);
        APPL.backPixMap = &back;
        APPL.heroPixMap = &hero;
        APPL.forePixMap = &fore;
        FakeSounds();
        gEcho = 1;
        logoSoundLINK.soundEcho = &gEcho;
        audioPREFS.smoothFilter = 1;
        gActAtPass = 0;
        gAction = nullptr;
        HeadlessSetPumpHook(ActAtPass, nullptr);
    }
    void TearDown() override {
        HeadlessSetPumpHook(nullptr, nullptr);
        logoSoundLINK = LogoSoundLink();
        EnableAllEvents();
        ispREADY = 0;
        for (PixMapHandle* map : {&back, &hero, &fore})
            if (*map)
                DestroyPixMap(map);
        window.Close();
        DisposeScaleTable();
        HeadlessResetEvents();
        SetClock(nullptr);
        SampleHomeFileTest::TearDown();
    }

    void ExpectSettingsRestoredAndScreenDark() {
        EXPECT_EQ(audioPREFS.smoothFilter, 1);
        EXPECT_EQ(gEcho.load(), 1);
        EXPECT_EQ(Brightness_GL(), 0);
        EXPECT_EQ(GetPixelValue(*buildPMAP, 320, 240), 0u);
        EXPECT_EQ(gLog.quietAll, 1);
        EXPECT_EQ(gLog.released, 2);
    }

    FakeClock clock;
    PresentWindow window;
    PixMapHandle back = nullptr;
    PixMapHandle hero = nullptr;
    PixMapHandle fore = nullptr;
};

} // namespace

TEST_F(LogoScreen, TheLeafLandsOnThe98thPassWithTheChime) {
    static PixelSet later;
    gActAtPass = 130;
    gAction = [] { later = LeafPixels(); };
    QNLogoScreen();

    // The chorus from the start, the chime once as the leaf lands.
    ASSERT_EQ(gLog.played.size(), 2u);
    EXPECT_EQ(gLog.played[0], (std::pair<std::string, uint32_t>{"QN Chorus", 0}));
    EXPECT_EQ(gLog.chimePass, 98u);
    ASSERT_FALSE(gLog.leafAtChime.empty());
    // Its pixels lie in P = (257, 214) to (289, 246).
    for (const auto& [h, v] : gLog.leafAtChime) {
        ASSERT_GE(h, 257);
        ASSERT_LT(h, 289);
        ASSERT_GE(v, 214);
        ASSERT_LT(v, 246);
    }
    // It keeps its place and frame.
    EXPECT_EQ(later, gLog.leafAtChime);

    // 176 running passes, 32 darkening and one dark, then the black frame.
    EXPECT_EQ(Pass(), 176u + 33u + 1u);
    // The volumes fall by 10 a pass to 0, where each channel is silenced.
    ASSERT_EQ(gLog.amplitudes.size(), 2u * 33u);
    EXPECT_EQ(gLog.amplitudes[0], 246);
    EXPECT_EQ(gLog.amplitudes.back(), 0);
    EXPECT_EQ(gLog.quieted, 2 * 8);
    ExpectSettingsRestoredAndScreenDark();
}

TEST_F(LogoScreen, TheLeafFramesBelowTheLeavesAreSeeThrough) {
    // Whatever start-up left in the hero map under the 24 rows of leaves.
    for (int v = 24; v < 32; ++v)
        for (int h = 0; h < 256; ++h)
            SetPixelValue(*hero, h, v, 0x001F);
    gActAtPass = 2;
    gAction = [] { HeadlessKeyDown(kKeyCodeSpace); }; // no need to watch it all
    QNLogoScreen();
    for (int v = 24; v < 32; ++v)
        for (int h = 0; h < 256; ++h)
            ASSERT_EQ(GetPixelValue(*hero, h, v), 0x7FFFu) << h << ", " << v;
}

TEST_F(LogoScreen, InputDuringTheScreenEndsItEarly) {
    const struct {
        const char* what;
        void (*act)();
    } cases[] = {
        {"key", [] { HeadlessKeyDown(kKeyCodeSpace); }},
        {"click", [] { HeadlessMouseDown(); }},
        {"device",
         [] {
             ispREADY = 1;
             APPL.hooks.AnyISInput = [](uint32_t) -> int32_t { return 1; };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSounds();
        logoSoundLINK.soundEcho = &gEcho;
        HeadlessResetEvents();
        HeadlessSetPumpHook(ActAtPass, nullptr);
        gActAtPass = 41;
        gAction = c.act;
        window.Close();
        ASSERT_TRUE(window.Open(640, 480));
        APPL.gameWindow = 1;
        APPL.backPixMap = &back;
        APPL.heroPixMap = &hero;
        APPL.forePixMap = &fore;
        QNLogoScreen();
        // Ending from pass 41 at full brightness: 32 passes to dark, one
        // more, and the black frame.
        EXPECT_EQ(Pass(), 40u + 33u + 1u);
        EXPECT_EQ(gLog.chimePass, 0u);
        ExpectSettingsRestoredAndScreenDark();
        ispREADY = 0;
        APPL.hooks.AnyISInput = nullptr;
        EnableAllEvents();
    }
}

// The window's close, where it quits the program, ends the screen at the
// pass it comes in, without the fade-out (the program's quit fades the
// picture).
TEST_F(LogoScreen, AWindowCloseThatQuitsTheProgramEndsItAtOnce) {
    PlatformSetWindowCloseGate([] { return WindowCloseUse::Quit; });
    gActAtPass = 41;
    gAction = [] { PlatformPostWindowClose(); };
    QNLogoScreen();
    EXPECT_LE(Pass(), 40u + 2u);
    EXPECT_EQ(gLog.chimePass, 0u);
    ExpectSettingsRestoredAndScreenDark();
    PlatformSetWindowCloseGate(nullptr);
    PlatformForgetQuitSignal();
    PlatformClearAppleRequests();
}

TEST_F(LogoScreen, InputFromBeforeTheScreenIsDiscarded) {
    HeadlessKeyDown(kKeyCodeSpace);
    HeadlessMouseDown();
    QNLogoScreen();
    EXPECT_EQ(gLog.chimePass, 98u);
    EXPECT_EQ(Pass(), 176u + 33u + 1u);
    ExpectSettingsRestoredAndScreenDark();
}

TEST_F(LogoScreen, WithoutSoundsItPlaysSilently) {
    logoSoundLINK = LogoSoundLink();
    gActAtPass = 3;
    gAction = [] { HeadlessKeyDown(kKeyCodeSpace); };
    QNLogoScreen();
    EXPECT_EQ(audioPREFS.smoothFilter, 1);
    EXPECT_EQ(Brightness_GL(), 0);
    EXPECT_TRUE(gLog.played.empty());
}
