// The steps of start-up, the main program and the shut-down as a spy sees
// them, for each combination of the intro gate and the quit path. The whole
// program runs in a child process (the shut-down ends the process),
// headless on the fake clock and the sample data, with the user's folders in
// a temporary place. With intros on, the engine logo and the title run to
// their ends without input before the main screen opens.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "engine/sound/QN_SoundHeaders.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/shell/GH3_Main.h"
#include "game/shell/GH3_TitleScreen.h"
#include "tests/game/GamePaths.h"

extern Level mainLEVEL;

namespace {

struct Setting {
    bool showIntros;
    bool testRun;
    bool front;
    bool fullScreen;
};

Setting setting;
std::string steps;
std::string spyHome;

void RemoveSpyHome() {
    std::error_code ignored;
    std::filesystem::remove_all(spyHome, ignored);
}

// The main level as MainProgram's steps 3 to 6 leave it, and the henchman
// slot index after its countdown.
std::string MainLevelState() {
    const SkyMap& sky = mainLEVEL.skyMap;
    int skies = 0;
    for (int i = 0; i < 4; ++i)
        skies += sky.skyPmap[i] && sky.skyAlphaPmap[i];
    char text[160];
    std::snprintf(text, sizeof text,
                  "[henchNum %d, tempLayer %d, clear slots %d, shadows %d, action %dx%d, "
                  "assembly %d, pixmaps %d, skies %d, scene alpha %d]",
                  henchNum, mainLEVEL.tempLayer, mainLEVEL.layerZeroByProp,
                  mainLEVEL.maskTransTable == reinterpret_cast<unsigned char*>(shadTABLE),
                  mainLEVEL.actionH, mainLEVEL.actionV, mainLEVEL.numAssembly,
                  int(mainLEVEL.levelPixMaps.Size()), skies, sky.sceneAlpha != nullptr);
    return text;
}

uint32_t soundsBefore = 0;

std::string PixMapText(const char* name, PixMapHandle map) {
    if (!map)
        return std::string(" ") + name + " none";
    const Rect& r = (**map).bounds;
    char text[96];
    std::snprintf(text, sizeof text, " %s %d %dx%d%s", name, (**map).pixelSize, r.right - r.left,
                  r.bottom - r.top, GetPixMapAlpha(map) ? " alpha" : "");
    return text;
}

// What LoadResources leaves: the translucency table, the sounds it added,
// the blade's swoop, and the pixel maps.
std::string LoadedResources() {
    std::string text = "[trans is other " + std::to_string(transTABLE && transTABLE == otherTABLE);
    text += ", sounds " + std::to_string(soundLIST.Size() - soundsBefore);
    text += ", blade loaded " + std::to_string(bladeSND.data != nullptr) + ",";
    const struct {
        const char* name;
        PixMapHandle map;
    } maps[] = {
        {"backPMAP", backPMAP},         {"scenePMAP", scenePMAP},
        {"heroPMAP", heroPMAP},         {"heroPMAP2", heroPMAP2},
        {"overlayPMAP", overlayPMAP},   {"forePMAP", forePMAP},
        {"guiPMAP", guiPMAP},           {"savePMAP", savePMAP},
        {"fxStuffPMAP", fxStuffPMAP},   {"fxBuildPMAP", fxBuildPMAP},
        {"build32PMAP", build32PMAP},   {"enemyPMAP", enemyPMAP},
        {"otherPMAP", otherPMAP},       {"specPMAP", specPMAP},
        {"masksPMAP", masksPMAP},       {"blackBMAP", blackBMAP},
        {"bossPMAP[0]", bossPMAP[0]},   {"bossPMAP[1]", bossPMAP[1]},
        {"scrollPMAP", scrollPMAP},     {"backStripPMAP", backStripPMAP},
        {"skyTempPMAP", skyTempPMAP},   {"alphaPMAP", alphaPMAP},
        {"alpha2PMAP", alpha2PMAP},     {"shieldPMAP", shieldPMAP},
        {"skyStuffPMAP", skyStuffPMAP}, {"torchPMAP", torchPMAP},
        {"chopperPMAP", chopperPMAP},   {"chopOverlayPMAP", chopOverlayPMAP},
        {"morgrathPMAP", morgrathPMAP}, {"tavrinPMAP", tavrinPMAP},
    };
    for (const auto& m : maps)
        text += PixMapText(m.name, m.map);
    return text + "]";
}

bool introRan = false;
double introStart = 0;

// What the intro left: the title ran to its end with its logo shown, and
// the engine logo and the title took their time.
std::string IntroState() {
    const double seconds = (LocalMicroseconds() - introStart) / 1e6;
    char text[96];
    std::snprintf(text, sizeof text, "[title done %d, logo %d, over 75 s %d]", titleDone, titleOn,
                  seconds > 75);
    return text;
}

void Spy(const char* step) {
    // The preferences are read by now; the intro and the quit come later.
    if (std::strcmp(step, "InitGameWindow") == 0) {
        PREFS.option[Preferences::kShowIntros] = setting.showIntros;
        testRunMODE = setting.testRun;
        mainPREFS.fullScreen = setting.fullScreen;
    }
    if (std::strcmp(step, "SavePrefs") == 0)
        HeadlessSetFrontmost(setting.front);
    if (std::strcmp(step, "LoadResources") == 0)
        soundsBefore = soundLIST.Size();
    if (std::strcmp(step, "Intro") == 0) {
        introRan = true;
        introStart = LocalMicroseconds();
    }
    if (std::strcmp(step, "PrepareMainLevel") == 0 && introRan)
        steps += IntroState();
    steps += std::string(steps.empty() ? "" : " ") + step;
    if (std::strcmp(step, "SetupPieceHash") == 0)
        steps += LoadedResources();
    if (std::strcmp(step, "MainScreen") == 0)
        steps += MainLevelState();
    // The last step: the shut-down ends the process.
    if (std::strcmp(step, "Shutdown") == 0)
        std::fprintf(stderr, "steps: %s\n", steps.c_str());
}

void RunWholeProgram(const Setting& s) {
    setting = s;
    char folder[] = "/tmp/gh3-spy-XXXXXX";
    if (!mkdtemp(folder))
        std::exit(3);
    spyHome = folder;
    std::atexit(RemoveSpyHome);
    setenv("XDG_CONFIG_HOME", (spyHome + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (spyHome + "/share").c_str(), 1);
    PlatformSelectBackend(PlatformBackend::Headless);
    // The intro's screens wait out their passes on it.
    static FakeClock clock;
    SetClock(&clock);
    PlatformSetDataFolder(kGameDataDir);
    SetGameStepProc(Spy);
    GameStartup();
    MainProgram();
    GameShutdown();
}

// The text as a regular expression that matches it alone.
std::string Quoted(const std::string& text) {
    std::string pattern;
    for (char c : text) {
        if (std::strchr("[](){}.*+?|^$\\", c))
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

const char* kLoading = "ToolBoxInit Startup OpenDataFiles LoadPrefs InitGameWindow "
                       "InitSoundMixer SetupFrames SetRectsRgns LoadResources SetupPieceHash[";
const char* kMainLevel =
    " PrepareMainLevel MainScreen[henchNum -1, tempLayer 4, clear slots 1, shadows 1, "
    "action 64x64, assembly 1, pixmaps 10, skies 4, scene alpha 1] SavePrefs";

TEST(StartupOrder, StepsInOrderWithTheIntroGateAndTheQuitPath) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        Setting setting;
        const char* intro;
        const char* quit;
    } cases[] = {
        {{true, false, true, false}, " Intro[title done 1, logo 1, over 75 s 1]", " FadeOut_GH"},
        {{false, false, true, false}, "", " FadeOut_GH"},
        {{true, true, true, false}, "", " FadeOut_GH"},
        {{false, true, true, false}, "", " FadeOut_GH"},
        // Behind another application there is no fade; full screen, the
        // gamma goes black before the shut-down.
        {{false, false, false, true}, "", " SetGammaColor"},
    };
    for (const auto& c : cases) {
        // The resources loaded are another test's.
        const std::string expected =
            "steps: " + Quoted(kLoading) + ".*\\]" +
            Quoted(c.intro + std::string(kMainLevel) + c.quit + " Shutdown\n");
        SCOPED_TRACE(expected);
        EXPECT_EXIT(RunWholeProgram(c.setting), testing::ExitedWithCode(0), expected);
    }
}

TEST(StartupOrder, LoadsTheTablesSoundsAndPixelMaps) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string expected =
        "[trans is other 1, sounds 187, blade loaded 1, backPMAP 16 640x480 "
        "scenePMAP 16 "
        "640x480 alpha heroPMAP 16 640x480 heroPMAP2 16 320x240 overlayPMAP 16 320x240 forePMAP "
        "16 640x480 alpha guiPMAP 16 640x480 alpha savePMAP 16 640x480 fxStuffPMAP 16 640x480 "
        "fxBuildPMAP 16 640x480 build32PMAP 32 640x480 enemyPMAP 16 680x480 alpha otherPMAP 16 "
        "680x480 alpha specPMAP 16 640x480 alpha masksPMAP 8 640x480 blackBMAP 1 640x440 "
        "bossPMAP[0] 16 320x240 alpha bossPMAP[1] 16 320x240 alpha scrollPMAP 16 640x64 "
        "backStripPMAP 16 640x320 alpha skyTempPMAP 16 640x480 alphaPMAP 8 640x480 alpha2PMAP 8 "
        "640x480 shieldPMAP 16 192x56 alpha skyStuffPMAP 16 640x480 alpha torchPMAP 16 128x72 "
        "alpha chopperPMAP 16 320x240 chopOverlayPMAP 16 320x240 morgrathPMAP none tavrinPMAP "
        "none]";
    EXPECT_EXIT(RunWholeProgram({false, false, true, false}), testing::ExitedWithCode(0),
                Quoted(expected));
}

} // namespace
