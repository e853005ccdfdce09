/*
 * Drives the settings windows through scripted input. A test queues its steps with Answer before
 * it calls a dialog function, because that call returns only when the window has ended. It then
 * checks the result at three places: the recorded dialog frames, the globals mainPREFS and
 * audioPREFS, and the text of the saved preferences file. Preferences, mixers, menus and
 * application details are all global state, so the fixture sets them to known values before each
 * test and clears them afterwards.
 */
#include "engine/app/QN_PrefsDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_Launch.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Prefs.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_MixerSetup.h"
#include "engine/sound/QN_Music.h"
#include "tests/app/DialogFixture.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/HomeFile.h"
#include "tests/support/TempFolder.h"

namespace {

// A key code for DialogStep::Press, not a character; text goes in through DialogStep::Type.
constexpr uint8_t kTab = 0x30;

// Gives the first item with this command, as a pointer into the frame, so the frame must outlive
// it. Null means the window has no such item at all, which differs from an item that is present
// but hidden or disabled.
const DialogItem* ItemWith(const DialogFrame& frame, OSType command) {
    for (const DialogItem& item : frame.items)
        if (item.command == command)
            return &item;
    return nullptr;
}

// Counts calls of the SaveCustomPrefs hook. The hook takes no arguments, so the count has to live
// in a global, and SetUp zeroes it once the preferences file is open.
int gCustomSaves = 0;
void CountCustomSave() {
    ++gCustomSaves;
}

// The settings windows on the headless back end, with the sample data's
// resources and music, a preferences file in a home of its own, and both
// mixers running on the headless device.
class PrefsDialogsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        PlatformSetDataFolder(SampleDataFolder());
        ForgetHomeFile();
        SetUpHomeFile();
        // A fatal assertion here makes GoogleTest skip the test body but still run TearDown, which
        // therefore has to cope with a half-finished setup.
        ASSERT_TRUE(homeFileSetup);
        LoadQNEngineNib();
        // Replacing APPL drops every earlier setting and hook, so the names and the hook below are
        // assigned after it. The names must be in place before OpenPrefsFile: PrefsText looks for
        // the folder "gravenhold3" and the file "GH3 Prefs.plist".
        APPL = ApplInfo();
        APPL.SetName("Gravenhold 3"_p, "GH3"_p);
        prefsWARNING = 0;
        soundtest::ResetSoundGlobals();
        soundtest::SetAudioPrefs(16, soundtest::kRate44, 1);
        // 192 of 256 is 75 percent, the "75" that the audio tests expect in the volume fields.
        audioPREFS.soundVol = 192;
        audioPREFS.musicVol = 192;
        OpenPrefsFile();
        ASSERT_TRUE(prefsFILE.isOpen);
        APPL.hooks.SaveCustomPrefs = CountCustomSave;
        gCustomSaves = 0;
        // Both the full-screen and graphics settings start at 0, so a single click on the "full"
        // box means switching it on.
        mainPREFS = MainPrefs{};
        InitSoundMixer();
        InitMusicMixer();
    }

    void TearDown() override {
        soundtest::ResetSoundGlobals();
        // The file may never have been opened if SetUp stopped early.
        if (prefsFILE.isOpen)
            CloseFile(&prefsFILE);
        prefsFILE.Init();
        prefsFOLD.Init();
        APPL = ApplInfo();
        // OkStoresTheChoicesAndWritesTheFileEvenUnchanged ends with the window still minimised, so
        // the flag is cleared here for the next test.
        HeadlessSetMinimised(false);
        ForgetHomeFile();
        PlatformSetDataFolder("");
        DialogTest::TearDown();
    }

    // Reads the file afresh on each call, so it shows what the last save wrote. A missing file
    // gives an empty string, and a search in it then fails the expectation.
    std::string PrefsText() const {
        std::ifstream in(home.Root() + "/config/gravenhold3/GH3 Prefs.plist");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Counts the slots of sndCHAN in use; an unused slot is null, and each comparison adds 0 or 1.
    static int PoolChannels() {
        int n = 0;
        for (MixerChannel* channel : sndCHAN)
            n += channel != nullptr;
        return n;
    }

    // As a member it exists before SetUp runs and is destroyed after TearDown, so the file is
    // opened and closed while the temporary home is there.
    TempHome home{"qn-prefs-dialogs"};
};

// ---- The main preferences window --------------------------------------------------------------

TEST_F(PrefsDialogsTest, GamePaneWidensTheWindowAndShowsGameRightOfAudio) {
    APPL.gamePane = 1;
    Answer({DialogStep::ClickCommand(kCommandCancel)});
    EXPECT_EQ(MainPrefsDialog(0), kCommandCancel);

    const DialogFrame& frame = LastShown();
    EXPECT_EQ(Width(frame.bounds), 442 + 64);
    EXPECT_EQ(frame.title, "Gravenhold 3 Preferences");
    const DialogItem* audio = ItemWith(frame, FourCC("audi"));
    const DialogItem* game = ItemWith(frame, FourCC("game"));
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->text, "Game");
    EXPECT_EQ(game->bounds.left, audio->bounds.right + 8);
    EXPECT_EQ(game->bounds.top, audio->bounds.top);
    // Three different states: "keys" is missing from the window, "quit" is there but hidden, and
    // "rumb" is there but disabled.
    EXPECT_EQ(ItemWith(frame, FourCC("keys")), nullptr);
    EXPECT_FALSE(ItemWith(frame, FourCC("quit"))->visible);
    EXPECT_FALSE(ItemWith(frame, FourCC("rumb"))->enabled);
}

TEST_F(PrefsDialogsTest, CancelChangesNothingEvenAfterTheBoxesChanged) {
    Answer({DialogStep::ClickCommand(FourCC("full")),
            DialogStep::ClickTitle("Uploading it as a texture"),
            DialogStep::ClickCommand(kCommandCancel)});
    EXPECT_EQ(MainPrefsDialog(0), kCommandCancel);
    EXPECT_EQ(mainPREFS.fullScreen, 0);
    EXPECT_EQ(mainPREFS.graphicsMode, 0);
    // Only the save on opening.
    EXPECT_EQ(gCustomSaves, 1);
}

TEST_F(PrefsDialogsTest, OkStoresTheChoicesAndWritesTheFileEvenUnchanged) {
    Answer({DialogStep::ClickCommand(kCommandOK)});
    EXPECT_EQ(MainPrefsDialog(0), kCommandOK);
    EXPECT_EQ(gCustomSaves, 2);

    // Minimised: the setting is stored, the presentation is not switched.
    HeadlessSetMinimised(true);
    Answer({DialogStep::ClickCommand(FourCC("full")),
            DialogStep::ClickTitle("Uploading it as a texture"),
            DialogStep::ClickCommand(kCommandOK)});
    EXPECT_EQ(MainPrefsDialog(0), kCommandOK);
    EXPECT_EQ(mainPREFS.fullScreen, 1);
    EXPECT_EQ(mainPREFS.graphicsMode, 1);
    EXPECT_EQ(IsFullScreen(), 1); // the preference, since no switch ran
    // The setting is a number in memory but a boolean in the file, so 1 is written as true. Lines
    // end in a carriage return, and a single tab marks a key at the top level.
    EXPECT_NE(PrefsText().find("<key>Graphics Mode</key>\r\t<true/>"), std::string::npos);
}

// The Window menu's "Full Screen" item shows the presentation in force,
// whichever way it changed; chosen, it switches to the other one, also
// when the preferences stored a setting they could not apply.
TEST_F(PrefsDialogsTest, TheFullScreenItemShowsThePresentationThePreferencesSwitchTo) {
    constexpr MenuID kWindowMenu = 131;
    APPL.gameWindow = 1;
    APPL.gameDepth = 16;
    InitWindowGL(640, 480);
    ASSERT_NE(mainWIND, nullptr);
    InsertWindowMenu(kWindowMenu);
    const auto checked = [&] { return IsMenuItemChecked(GetMenuHandle(kWindowMenu), 2); };
    // The same click serves both passes because the box opens with the stored setting: the first
    // pass turns 0 into 1, the second 1 into 0.
    for (uint8_t full : {1, 0}) {
        Answer({DialogStep::ClickCommand(FourCC("full")), DialogStep::ClickCommand(kCommandOK)});
        EXPECT_EQ(MainPrefsDialog(0), kCommandOK);
        EXPECT_EQ(PlatformIsFullScreen(), full != 0);
        EXPECT_EQ(checked(), full != 0);
    }

    // Minimised, the setting is stored and the window stays as it was.
    HeadlessSetMinimised(true);
    Answer({DialogStep::ClickCommand(FourCC("full")), DialogStep::ClickCommand(kCommandOK)});
    MainPrefsDialog(0);
    HeadlessSetMinimised(false);
    EXPECT_EQ(mainPREFS.fullScreen, 1);
    EXPECT_FALSE(PlatformIsFullScreen());
    EXPECT_FALSE(checked());
    // The preference is already 1 while the window is not full screen. The item must flip the
    // presentation in force; flipping the stored preference instead would give 0 and leave the
    // window as it is.
    HandleMenu(kWindowMenu, 2);
    EXPECT_TRUE(PlatformIsFullScreen());
    EXPECT_TRUE(checked());
    EXPECT_EQ(mainPREFS.fullScreen, 1);

    Shutdown(1);
    // This global outlives the test and TearDown does not touch it.
    fullScreenTried = 0;
}

// Takes the place of the real opener, so following the link starts no browser.
int16_t IgnoreAddress(const char*) {
    return 0;
}

TEST_F(PrefsDialogsTest, AFollowedInputDeviceLinkEndsTheProgram) {
    // This style starts the test program again for the child process instead of carrying on from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, so its opener and queued answers never reach this process. Each
    // Answer serves one window, in the order they open. The child leaves through exit, which skips
    // the destructor of home, hence RemoveAtExit. The empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            home.RemoveAtExit();
            SetURLOpener(IgnoreAddress);
            // The window, then the input-device notice inside it.
            Answer({DialogStep::ClickCommand(kCommandInput)});
            Answer({DialogStep::ClickCommand(kCommandCancel)});
            MainPrefsDialog(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PrefsDialogsTest, TheOnlineWindowHidesItsControlsAndOkStoresItsSection) {
    Answer({DialogStep::ClickCommand(kCommandOK)});
    // The window reports how it ended as a character: a space for OK, an exclamation mark for
    // Cancel. AudioPrefsDialog does the same.
    EXPECT_EQ(OnlinePrefsDialog(nullptr), uint8_t(' '));
    const DialogFrame& frame = LastShown();
    EXPECT_FALSE(ItemWith(frame, FourCC("port"))->visible);
    // A label goes with the field it labels.
    const auto portLabel =
        std::find_if(frame.items.begin(), frame.items.end(),
                     [](const DialogItem& item) { return item.text == "Port:"; });
    ASSERT_NE(portLabel, frame.items.end());
    EXPECT_FALSE(portLabel->visible);
    EXPECT_FALSE(ItemWith(frame, FourCC("camr"))->visible);
    EXPECT_EQ(ItemWith(frame, FourCC("tabs"))->value, 1);
    EXPECT_NE(PrefsText().find("<key>Online Prefs</key>"), std::string::npos);

    Answer({DialogStep::Press(0x35)}); // Escape
    EXPECT_EQ(OnlinePrefsDialog(nullptr), uint8_t('!'));
}

// ---- The audio settings sheet -----------------------------------------------------------------

TEST(AudioVolumes, PercentagesAndSettingsConvertBothWays) {
    EXPECT_EQ(PercentFromVolume(192), 75);
    EXPECT_EQ(VolumeFromPercent(75), 192);
    // 33 percent of 256 is 84.48, stored as 85. Anything above 100 percent is held to 256.
    EXPECT_EQ(VolumeFromPercent(33), 85);
    EXPECT_EQ(VolumeFromPercent(100), 256);
    EXPECT_EQ(VolumeFromPercent(150), 256);
    // Every percentage must survive the round trip, or a volume would show a different number when
    // the sheet is next opened. The reverse cannot hold, as 257 volumes share 101 percentages.
    for (int percent = 0; percent <= 100; ++percent)
        EXPECT_EQ(PercentFromVolume(VolumeFromPercent(percent)), percent) << percent;
}

TEST_F(PrefsDialogsTest, TheSheetShowsPercentagesAndStoresTheChosenOnes) {
    Answer({DialogStep::SetCommandValue(FourCC("mvol"), 33), DialogStep::ClickCommand(kCommandOK)});
    EXPECT_EQ(AudioPrefsDialog(nullptr), uint8_t(' '));
    const DialogFrame& shown = LastShown();
    EXPECT_EQ(ItemWith(shown, FourCC("sprc"))->text, "75");
    EXPECT_EQ(ItemWith(shown, FourCC("svol"))->value, 75);
    // The control's value is half the channel count: 4 stands for 8 channels, and 3 for 6.
    EXPECT_EQ(ItemWith(shown, FourCC("chan"))->value, 4);
    EXPECT_EQ(audioPREFS.musicVol, 85);
    // Only the slider was set, so the 33 in the text field shows that the field follows it.
    EXPECT_EQ(ItemWith(PlatformShownDialogs().back().last, FourCC("mprc"))->text, "33");
}

// The letter is refused, so the field still reads "75" when Tab leaves it and the volume stays
// 192.
TEST_F(PrefsDialogsTest, VolumeFieldsTakeDigitsOnlyAndHoldThemInRange) {
    Answer({DialogStep::ClickCommand(FourCC("sprc")), DialogStep::Type("x"),
            DialogStep::Press(kTab), DialogStep::ClickCommand(kCommandOK)});
    AudioPrefsDialog(nullptr);
    EXPECT_EQ(ItemWith(PlatformShownDialogs().back().last, FourCC("sprc"))->text, "75");
    EXPECT_EQ(audioPREFS.soundVol, 192);

    // Typed after the "75": "75150", held to 100 on leaving the field.
    Answer({DialogStep::ClickCommand(FourCC("sprc")), DialogStep::Type("150"),
            DialogStep::Press(kTab), DialogStep::ClickCommand(kCommandOK)});
    AudioPrefsDialog(nullptr);
    const DialogFrame& last = PlatformShownDialogs().back().last;
    EXPECT_EQ(ItemWith(last, FourCC("sprc"))->text, "100");
    EXPECT_EQ(ItemWith(last, FourCC("svol"))->value, 100);
    EXPECT_EQ(audioPREFS.soundVol, 256);
}

// With the music off the sound's field is the only one: Tab and Shift+Tab
// leave it and enter it again, as they move between fields elsewhere, so
// the typed volume reaches the slider at once and the next digit typed
// replaces the field's text.
TEST_F(PrefsDialogsTest, TabLeavesTheOnlyVolumeFieldAndItsValueReachesTheSlider) {
    audioPREFS.musicOn = 0;
    // The first Tab turns "75150" into 100 and enters the field again, where the 3 replaces the
    // text. Had the 3 been appended instead, the result would be held to 100 rather than end as 3.
    Answer({DialogStep::ClickCommand(FourCC("sprc")), DialogStep::Type("150"),
            DialogStep::Press(kTab), DialogStep::Type("3"), DialogStep::Press(kTab, shiftKey),
            DialogStep::ClickCommand(kCommandOK)});
    EXPECT_EQ(AudioPrefsDialog(nullptr), uint8_t(' '));
    const DialogFrame& last = PlatformShownDialogs().back().last;
    EXPECT_EQ(ItemWith(last, FourCC("sprc"))->text, "3");
    EXPECT_EQ(ItemWith(last, FourCC("svol"))->value, 3);
    EXPECT_EQ(audioPREFS.soundVol, VolumeFromPercent(3));
}

// Return and Escape end the sheet as OK and Cancel, also from a volume
// field, whose value is applied as the sheet ends.
TEST_F(PrefsDialogsTest, ReturnAndEscapeEndTheSheetFromAVolumeField) {
    Answer({DialogStep::ClickCommand(FourCC("sprc")), DialogStep::Type("0"),
            DialogStep::Press(kKeyCodeReturn)});
    EXPECT_EQ(AudioPrefsDialog(nullptr), uint8_t(' '));
    EXPECT_FALSE(PlatformShownDialogs().back().tookDefault);
    // "75" and a 0 typed after it, held to 100.
    EXPECT_EQ(audioPREFS.soundVol, 256);

    // The sheet now opens with the 256 stored by the first half, so that is the value Cancel has
    // to give back, not the 192 from SetUp.
    Answer({DialogStep::ClickCommand(FourCC("sprc")), DialogStep::Type("1"),
            DialogStep::Press(kKeyCodeEscape)});
    EXPECT_EQ(AudioPrefsDialog(nullptr), uint8_t('!'));
    EXPECT_FALSE(PlatformShownDialogs().back().tookDefault);
    EXPECT_EQ(audioPREFS.soundVol, 256);
}

TEST_F(PrefsDialogsTest, SixChannelsRebuildThePoolAndOkWritesTheCount) {
    Answer({DialogStep::SetCommandValue(FourCC("chan"), 3), DialogStep::ClickCommand(kCommandOK)});
    AudioPrefsDialog(nullptr);
    EXPECT_EQ(audioPREFS.numChans, 6);
    EXPECT_EQ(PoolChannels(), 6);
    // Two tabs, because the key lies inside the audio dictionary.
    EXPECT_NE(PrefsText().find("<key>Num Channels</key>\r\t\t<integer>6</integer>"),
              std::string::npos);
}

TEST_F(PrefsDialogsTest, CancelRestoresTheSettingsAndTheMixersFollowThem) {
    Answer({DialogStep::SetCommandValue(FourCC("svol"), 10),
            DialogStep::ClickCommand(FourCC("schk")), DialogStep::ClickCommand(FourCC("mchk")),
            DialogStep::SetCommandValue(FourCC("chan"), 1),
            DialogStep::ClickCommand(kCommandCancel)});
    EXPECT_EQ(AudioPrefsDialog(nullptr), uint8_t('!'));
    const DialogFrame& last = PlatformShownDialogs().back().last;
    // The last frame shows the sheet before Cancel took effect. The disabled slider proves that
    // the switch-off reached the sheet, so the restored values below are not just steps that
    // missed.
    EXPECT_FALSE(ItemWith(last, FourCC("svol"))->enabled);
    EXPECT_EQ(audioPREFS.soundVol, 192);
    EXPECT_EQ(audioPREFS.soundOn, 1);
    EXPECT_EQ(audioPREFS.musicOn, 1);
    EXPECT_EQ(audioPREFS.numChans, 8);
    EXPECT_EQ(s_mixerInited, 1);
    EXPECT_EQ(m_mixerInited, 1);
    EXPECT_EQ(PoolChannels(), 8);

    // Switched off before the sheet: Cancel stops the mixers the sheet started.
    audioPREFS.soundOn = 0;
    audioPREFS.musicOn = 0;
    // Clearing the two settings does not stop mixers that already run, so they are stopped by hand
    // to match.
    DisposeSoundMixer();
    DisposeMusicMixer();
    Answer({DialogStep::ClickCommand(kCommandCancel)});
    AudioPrefsDialog(nullptr);
    EXPECT_EQ(s_mixerInited, 0);
    EXPECT_EQ(m_mixerInited, 0);
}

TEST_F(PrefsDialogsTest, TheMusicSwitchRestartsExactlyTheMusicThatPlayed) {
    const std::string saved = musicFoldURL;
    musicFoldURL = SampleDataFolder() + "/GH3 Audio.gh3data/Music";
    {
        // Both records load the same file but only one plays, so the restart has to go by the
        // record and not by the file name.
        Music playing;
        Music idle;
        ASSERT_EQ(LoadMusicFile(&playing, "Main.ogg"), 0);
        ASSERT_EQ(LoadMusicFile(&idle, "Main.ogg"), 0);
        PlayMusic(&playing, 1);
        ASSERT_TRUE(playing.Playing());
        // Starts from an empty list, so that StopActiveMusic alone decides what StartActiveMusic
        // resumes.
        audioVars.musicWasPlaying.Dispose();

        StopActiveMusic();
        EXPECT_FALSE(playing.Playing());
        EXPECT_FALSE(idle.Playing());
        StartActiveMusic();
        EXPECT_TRUE(playing.Playing());
        EXPECT_FALSE(idle.Playing());
        // Emptied while both records still exist; they are destroyed at the end of this block.
        audioVars.musicWasPlaying.Dispose();
    }
    musicFoldURL = saved;
}

} // namespace
