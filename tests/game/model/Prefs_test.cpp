#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_PrefsDialogs.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Prefs.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "game/model/GH3_Prefs.h"
#include "game/shell/GH3_MainNib.h"
#include "game/shell/GH3_PrefsDialog.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/HomeFile.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The game's keys in a preferences file of a temporary home.
class GamePrefsTest : public ::testing::Test {
protected:
    // A game started earlier in this process (the play tests start one)
    // keeps its preferences file, hooks and settings: the test sets its own
    // aside and puts the game's back at the end.
    void SetUp() override {
        ASSERT_FALSE(home.Root().empty());
        gameHooks_ = APPL.hooks;
        gamePrefs_ = PREFS;
        gamePrefsFile_ = prefsFILE;
        gamePrefsFolder_ = prefsFOLD;
        gamePrefsLoaded_ = _prefsLoaded;
        std::memcpy(gamePrevHero_, prevHERO, sizeof gamePrevHero_);
        std::memcpy(gamePrevLevel_, prevLEVEL, sizeof gamePrevLevel_);
        prefsFILE.Init();
        prefsFOLD.Init();
        _prefsLoaded = 0;
        APPL.SetName("Gravenhold 3"_p, "GH3"_p);
        APPL.hooks = ApplHooks{};
        APPL.hooks.NewCustomPrefs = NewCustomPrefs;
        APPL.hooks.LoadCustomPrefs = LoadCustomPrefs;
        APPL.hooks.SaveCustomPrefs = SaveCustomPrefs;
        prevHERO[0] = 0;
        prevLEVEL[0] = 0;
    }
    void TearDown() override {
        Close();
        APPL.hooks = gameHooks_;
        PREFS = gamePrefs_;
        prefsFILE = gamePrefsFile_;
        prefsFOLD = gamePrefsFolder_;
        _prefsLoaded = gamePrefsLoaded_;
        std::memcpy(prevHERO, gamePrevHero_, sizeof gamePrevHero_);
        std::memcpy(prevLEVEL, gamePrevLevel_, sizeof gamePrevLevel_);
        keptDEMO[0] = 0;
    }
    static void Close() {
        if (prefsFILE.isOpen)
            CloseFile(&prefsFILE);
        prefsFILE.Init();
        prefsFOLD.Init();
        _prefsLoaded = 0;
    }

    std::string Path() const { return home.Root() + "/config/gravenhold3/GH3 Prefs.plist"; }
    void Write(const std::string& body) const {
        fs::create_directories(home.Root() + "/config/gravenhold3");
        std::ofstream(Path(), std::ios::binary) << "<dict>\r" << body << "</dict>";
    }
    std::string Text() const {
        std::ifstream in(Path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempHome home{"gh3-prefs"};

private:
    ApplHooks gameHooks_;
    Preferences gamePrefs_;
    FileClass gamePrefsFile_;
    FileClass gamePrefsFolder_;
    uint8_t gamePrefsLoaded_ = 0;
    Str255 gamePrevHero_;
    Str255 gamePrevLevel_;
};

TEST_F(GamePrefsTest, AFileWithoutGameKeysGivesTheDefaults) {
    Write("");
    OpenPrefsFile();
    for (uint8_t& o : PREFS.option)
        o = 7;
    LoadCustomPrefs();
    const uint8_t defaults[] = {1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < Preferences::kOptionCount; ++i)
        EXPECT_EQ(PREFS.option[i], defaults[i]) << i;
}

TEST_F(GamePrefsTest, AKeyOfAnotherTypeIsIgnored) {
    Write("\t<key>Show Intros</key>\r\t<integer>0</integer>\r"
          "\t<key>Show FPS</key>\r\t<true/>\r");
    OpenPrefsFile();
    LoadCustomPrefs();
    EXPECT_EQ(PREFS.option[Preferences::kShowIntros], 1);
    EXPECT_EQ(PREFS.option[Preferences::kShowFPS], 1);
    // The save replaces it where it stands, so the key is written once.
    SaveCustomPrefs();
    const std::string text = Text();
    EXPECT_EQ(text.find("\t<key>Show Intros</key>\r\t<true/>\r\t<key>Show FPS</key>\r"),
              text.find("\t<key>Show Intros</key>"));
    EXPECT_EQ(text.find("Show Intros", text.find("Show Intros") + 1), std::string::npos);
}

TEST_F(GamePrefsTest, SavedKeysComeBackInOrderWithAnEmptyHero) {
    Write("");
    OpenPrefsFile();
    PREFS.Reset();
    PREFS.option[Preferences::kSepiaUnlock] = 1;
    SaveCustomPrefs();
    const std::string text = Text();
    EXPECT_LT(text.find("Grayscale Unlock"), text.find("Sepia Unlock"));
    EXPECT_LT(text.find("Sepia Unlock"), text.find("BlackWhite Unlock"));
    EXPECT_LT(text.find("Mirror Unlock"), text.find("Previous Hero"));
    PREFS.Reset();
    prevHERO[0] = 3;
    LoadCustomPrefs();
    EXPECT_EQ(PREFS.option[Preferences::kSepiaUnlock], 1);
    EXPECT_EQ(prevHERO[0], 0);
}

// The name of a demo a quit signal kept stands in the file until the next
// start has told it, and then leaves it.
TEST_F(GamePrefsTest, AKeptDemoStaysInTheFileUntilItIsTold) {
    Write("");
    OpenPrefsFile();
    CopyString("New Demo 2"_p, keptDEMO);
    SaveCustomPrefs();
    EXPECT_NE(Text().find("<key>Kept Demo</key>"), std::string::npos);
    keptDEMO[0] = 0;
    LoadCustomPrefs();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(keptDEMO + 1), keptDEMO[0]), "New Demo 2");
    keptDEMO[0] = 0;
    SaveCustomPrefs();
    EXPECT_EQ(Text().find("Kept Demo"), std::string::npos);
    CopyString("stale"_p, keptDEMO);
    LoadCustomPrefs();
    EXPECT_EQ(keptDEMO[0], 0);
}

TEST(GamePrefsPane, CancelLeavesTheOptionsAndOKStoresThem) {
    PlatformSelectBackend(PlatformBackend::Headless);
    RegisterNib(&kMainNib);
    ASSERT_EQ(CreateNibReference("Main", &mainNIB), noErr);
    // Put back at the end: a frame counter left on would draw over the
    // pictures of later tests' games.
    const Preferences saved = PREFS;
    PREFS.Reset();
    PlatformQueueDialogAnswer(
        {DialogStep::SetCommandValue(FourCC("sfps"), 1), DialogStep::ClickCommand(FourCC("not!"))});
    EXPECT_EQ(PrefsDialog(nullptr), 33);
    EXPECT_EQ(PREFS.option[Preferences::kShowFPS], 0);
    PlatformQueueDialogAnswer({DialogStep::SetCommandValue(FourCC("sfps"), 1),
                               DialogStep::SetCommandValue(FourCC("intr"), 0),
                               DialogStep::ClickCommand(FourCC("ok  "))});
    EXPECT_EQ(PrefsDialog(nullptr), 32);
    EXPECT_EQ(PREFS.option[Preferences::kShowFPS], 1);
    EXPECT_EQ(PREFS.option[Preferences::kShowIntros], 0);
    PREFS = saved;
    PlatformResetDialogScript();
}

// A player's clicks: each box of the game's pane, opened from the main
// preferences window, changes when clicked, and OK writes the file.
TEST_F(GamePrefsTest, EachBoxOfTheGamePaneTogglesWhenClickedAndOkWritesIt) {
    PlatformSelectBackend(PlatformBackend::Headless);
    // The home file a game started earlier in this process set up serves;
    // else the sample data's is set up for the test alone.
    const bool ownHomeFile = !homeFileSetup;
    if (ownHomeFile) {
        PlatformSetDataFolder(SampleDataFolder());
        SetUpHomeFile();
    }
    ASSERT_TRUE(homeFileSetup);
    LoadQNEngineNib();
    RegisterNib(&kMainNib);
    ASSERT_EQ(CreateNibReference("Main", &mainNIB), noErr);
    const uint8_t gamePane = APPL.gamePane;
    APPL.gamePane = 1;
    APPL.hooks.PrefsDialog = PrefsDialog;
    Write("");
    OpenPrefsFile();
    PREFS.Reset();

    const OSType boxes[] = {FourCC("30fp"), FourCC("skip"), FourCC("sfps"), FourCC("smot"),
                            FourCC("shad"), FourCC("sobj"), FourCC("intr")};
    std::vector<DialogStep> pane;
    for (OSType box : boxes)
        pane.push_back(DialogStep::ClickCommand(box));
    pane.push_back(DialogStep::ClickCommand(FourCC("ok  ")));
    PlatformQueueDialogAnswer(
        {DialogStep::ClickCommand(FourCC("game")), DialogStep::ClickCommand(FourCC("ok  "))});
    PlatformQueueDialogAnswer(pane);
    EXPECT_EQ(MainPrefsDialog(0), FourCC("ok  "));
    PlatformResetDialogScript();

    const std::string text = Text();
    const struct {
        const char* key;
        const char* value;
    } expected[] = {{"Enhanced FPS", "false"},   {"Skip Frames", "true"},
                    {"Show FPS", "true"},        {"Smooth Scaling", "false"},
                    {"Sprite Shadows", "false"}, {"Sky Objects", "false"},
                    {"Show Intros", "false"}};
    for (const auto& row : expected) {
        const size_t key = text.find(std::string("<key>") + row.key + "</key>");
        ASSERT_NE(key, std::string::npos) << row.key << "\n" << text;
        const size_t value = text.find_first_of("<", text.find("</key>", key) + 6);
        EXPECT_EQ(text.compare(value + 1, std::strlen(row.value), row.value), 0) << row.key << "\n"
                                                                                 << text;
    }
    APPL.gamePane = gamePane;
    if (ownHomeFile) {
        ForgetHomeFile();
        PlatformSetDataFolder("");
    }
}

// A whole run's preferences, the engine's and the game's: the engine's
// globals are set aside as well and put back at the end.
class GamePrefsRunTest : public GamePrefsTest {
protected:
    void SetUp() override {
        GamePrefsTest::SetUp();
        audio_ = audioPREFS;
        audioLoaded_ = _audioPrefsLoaded;
        main_ = mainPREFS;
        monitor_ = monitorMODE;
        new_ = prefsNEW;
        PlatformSelectBackend(PlatformBackend::Headless);
        NewRun();
    }
    void TearDown() override {
        GamePrefsTest::TearDown();
        audioPREFS = audio_;
        _audioPrefsLoaded = audioLoaded_;
        mainPREFS = main_;
        monitorMODE = monitor_;
        prefsNEW = new_;
    }
    // The start of a run: nothing read yet.
    static void NewRun() {
        Close();
        _audioPrefsLoaded = 0;
        audioPREFS = AudioPrefs{};
        mainPREFS = MainPrefs{};
        monitorMODE = 0;
        prefsNEW = 0;
        PREFS.Reset();
    }

    // Sixteen settings a player changed from their defaults.
    static void ChangeSettings() {
        audioPREFS.soundOn = 0;
        audioPREFS.musicOn = 0;
        audioPREFS.soundVol = 64;
        audioPREFS.musicVol = 100;
        audioPREFS.numChans = 4;
        audioPREFS.interpFilter = 0;
        audioPREFS.soundEchos = 0;
        audioPREFS.musicEchos = 0;
        mainPREFS.fullScreen = 0;
        PREFS.option[Preferences::kEnhancedFPS] = 0;
        PREFS.option[Preferences::kSkipFrames] = 1;
        PREFS.option[Preferences::kShowFPS] = 1;
        PREFS.option[Preferences::kSmoothScaling] = 0;
        PREFS.option[Preferences::kSpriteShadows] = 0;
        PREFS.option[Preferences::kSkyObjects] = 0;
        PREFS.option[Preferences::kShowIntros] = 0;
    }
    // The changed settings the run does not hold.
    static std::vector<std::string> Lost() {
        std::vector<std::string> lost;
        auto check = [&](bool kept, const char* name) {
            if (!kept)
                lost.push_back(name);
        };
        check(audioPREFS.soundOn == 0, "Sound On");
        check(audioPREFS.musicOn == 0, "Music On");
        check(audioPREFS.soundVol == 64, "Sound Volume");
        check(audioPREFS.musicVol == 100, "Music Volume");
        check(audioPREFS.numChans == 4, "Num Channels");
        check(audioPREFS.interpFilter == 0, "Interpolation");
        check(audioPREFS.soundEchos == 0, "Sound Echos");
        check(audioPREFS.musicEchos == 0, "Music Echos");
        check(mainPREFS.fullScreen == 0, "Full Screen");
        check(PREFS.option[Preferences::kEnhancedFPS] == 0, "Enhanced FPS");
        check(PREFS.option[Preferences::kSkipFrames] == 1, "Skip Frames");
        check(PREFS.option[Preferences::kShowFPS] == 1, "Show FPS");
        check(PREFS.option[Preferences::kSmoothScaling] == 0, "Smooth Scaling");
        check(PREFS.option[Preferences::kSpriteShadows] == 0, "Sprite Shadows");
        check(PREFS.option[Preferences::kSkyObjects] == 0, "Sky Objects");
        check(PREFS.option[Preferences::kShowIntros] == 0, "Show Intros");
        return lost;
    }

    // The file a run with the changed settings leaves.
    std::string ChangedFile() {
        LoadPrefs();
        ChangeSettings();
        SavePrefs();
        NewRun();
        return Text();
    }
    // Starts a run on the text: the settings lost, and whether the damage
    // was told once with the damaged file's copy kept beside it.
    std::vector<std::string> RunOn(const std::string& text, bool* told) {
        NewRun();
        fs::remove(Path() + ".damaged");
        std::ofstream(Path(), std::ios::binary) << text;
        ErrorCapture capture;
        LoadPrefs();
        *told = capture.Reports().size() == 1 &&
                capture.Reports()[0].text.find("is damaged") != std::string::npos &&
                Text(Path() + ".damaged") == text;
        if (capture.Reports().size() > 1)
            *told = false;
        return Lost();
    }
    static std::string Text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    using GamePrefsTest::Text;

private:
    AudioPrefs audio_;
    uint8_t audioLoaded_ = 0;
    MainPrefs main_;
    int8_t monitor_ = 0;
    uint8_t new_ = 0;
};

// One broken tag anywhere in the game's own file costs the setting it
// stands in, never the settings after it; each is told once and the
// original kept. A broken line of a container costs what the container
// holds at most.
TEST_F(GamePrefsRunTest, ABrokenTagCostsOnlyTheSettingItStandsIn) {
    const std::string file = ChangedFile();
    bool told = false;
    ASSERT_TRUE(RunOn(file, &told).empty());
    EXPECT_FALSE(told);

    // The file holds one element a line; each key line stands just before
    // its value's line.
    std::vector<std::string> lines;
    for (size_t start = 0; start <= file.size();) {
        const size_t end = std::min(file.find('\r', start), file.size());
        lines.push_back(file.substr(start, end - start));
        start = end + 1;
    }
    size_t lineStart = 0;
    for (size_t i = 0; i < lines.size(); lineStart += lines[i].size() + 1, ++i) {
        const std::string& line = lines[i];
        const size_t open = lineStart + line.find('<');
        // A container's own lines, and its key's, cost what it holds at most.
        const bool containerLine =
            line.find("dict>") != std::string::npos ||
            (i + 1 < lines.size() && lines[i + 1].find("<dict>") != std::string::npos);
        std::string breaks[3] = {file, file, file};
        breaks[0][open + (file[open + 1] == '/' ? 2 : 1)] = 'X'; // the name misspelt
        breaks[1].erase(file.find('>', open), 1);                // the '>' lost
        breaks[2][open] = 'X';                                   // the '<' lost
        for (const std::string& text : breaks) {
            const std::vector<std::string> lost = RunOn(text, &told);
            EXPECT_TRUE(told) << line;
            if (containerLine) {
                EXPECT_LE(lost.size(), 8u) << line;
                continue;
            }
            EXPECT_LE(lost.size(), 1u) << line;
            if (lost.size() != 1)
                continue;
            const std::string key = "<key>" + lost[0] + "</key>";
            EXPECT_TRUE(line.find(key) != std::string::npos ||
                        lines[i - 1].find(key) != std::string::npos)
                << line << " cost " << lost[0];
        }
    }
}

// An unknown element, a damaged number, and well-formed XML the game does
// not write, in the game's own file.
TEST_F(GamePrefsRunTest, DamageIsToldAndSkippedAndXmlIsRead) {
    const std::string file = ChangedFile();
    auto inserted = [&](const std::string& text) {
        std::string changed = file;
        return changed.insert(changed.find("<dict>") + 7, text);
    };
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = file;
        return changed.replace(changed.find(from), from.size(), to);
    };
    const struct Case {
        const char* what;
        std::string text;
        bool damage;
        std::vector<std::string> lost;
    } cases[] = {
        {"unknown element at the top", inserted("<key>x</key><foo/>"), true, {}},
        {"unknown element with content", inserted("<key>x</key><foo>1</foo>\r"), true, {}},
        {"a bit flipped in a number",
         replaced("<integer>64</integer>", "<integer>6\xB4</integer>"),
         true,
         {"Sound Volume"}},
        {"a number with blanks",
         replaced("<integer>100</integer>", "<integer> 100 </integer>"),
         true,
         {"Music Volume"}},
        {"a hexadecimal number",
         replaced("<integer>100</integer>", "<integer>0x10</integer>"),
         true,
         {"Music Volume"}},
        {"an empty number",
         replaced("<integer>4</integer>", "<integer></integer>"),
         true,
         {"Num Channels"}},
        {"upper-case tags",
         replaced("<key>Show FPS</key>", "<KEY>Show FPS</KEY>"),
         true,
         {"Show FPS"}},
        {"a comment", inserted("<!-- kept by hand -->\r"), false, {}},
        {"a processing instruction", inserted("<?editor folded?>\r"), false, {}},
        {"an XML declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + file, false, {}},
        {"an empty element written whole", replaced("<false/>", "<false></false>"), false, {}},
    };
    for (const Case& c : cases) {
        bool told = false;
        EXPECT_EQ(RunOn(c.text, &told), c.lost) << c.what;
        EXPECT_EQ(told, c.damage) << c.what;
        EXPECT_EQ(fs::exists(Path() + ".damaged"), c.damage) << c.what;
    }
    // A number that cannot be read takes its default, never 0.
    bool told = false;
    RunOn(replaced("<integer>100</integer>", "<integer> 100 </integer>"), &told);
    EXPECT_EQ(audioPREFS.musicVol, 192);
    RunOn(replaced("<integer>4</integer>", "<integer></integer>"), &told);
    EXPECT_EQ(audioPREFS.numChans, 8);
}

TEST(VideoModesWindow, TheMirrorBoxTogglesWhenClicked) {
    PlatformSelectBackend(PlatformBackend::Headless);
    RegisterNib(&kMainNib);
    ASSERT_EQ(CreateNibReference("Main", &mainNIB), noErr);
    WindowRef window = GetNibWindow(mainNIB, "Video Modes");
    ASSERT_NE(window, nullptr);
    PlatformQueueDialogAnswer(
        {DialogStep::ClickCommand(FourCC("mirr")), DialogStep::ClickCommand(FourCC("ok  "))});
    EXPECT_EQ(RunStandardDialog(window, nullptr, 0), FourCC("ok  "));
    EXPECT_EQ(GetControlValueByCommand(window, FourCC("mirr")), 1);
    DisposeWindow(window);
    PlatformResetDialogScript();
}

} // namespace
