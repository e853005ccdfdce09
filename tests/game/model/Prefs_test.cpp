#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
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

TEST(GamePrefsPane, CancelLeavesTheOptionsAndOKStoresThem) {
    PlatformSelectBackend(PlatformBackend::Headless);
    RegisterNib(&kMainNib);
    ASSERT_EQ(CreateNibReference("Main", &mainNIB), noErr);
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
