#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/app/QN_PrefsDialogs.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_SoundLink.h"
#include "engine/platform/QN_Platform.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ReadOnlyBindMount.h"
#include "tests/support/RenameWatch.h"
#include "tests/support/SaveCallsOverride.h"
#include "tests/support/Socket.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitingPipe.h"

namespace fs = std::filesystem;

namespace {

// The file a first run writes when the application uses the online section
// and its hooks add "Show FPS" and "Previous Hero".
const std::string kFirstRun = "<dict>\r"
                              "\t<key>Online Prefs</key>\r"
                              "\t<dict>\r"
                              "\t</dict>\r"
                              "\t<key>Audio Prefs</key>\r"
                              "\t<dict>\r"
                              "\t\t<key>Sound On</key>\r"
                              "\t\t<true/>\r"
                              "\t\t<key>Music On</key>\r"
                              "\t\t<true/>\r"
                              "\t\t<key>Sound Volume</key>\r"
                              "\t\t<integer>192</integer>\r"
                              "\t\t<key>Music Volume</key>\r"
                              "\t\t<integer>192</integer>\r"
                              "\t\t<key>Sample Size</key>\r"
                              "\t\t<integer>16</integer>\r"
                              "\t\t<key>Sample Rate</key>\r"
                              "\t\t<integer>-1404829696</integer>\r"
                              "\t\t<key>Stereo</key>\r"
                              "\t\t<true/>\r"
                              "\t\t<key>Num Channels</key>\r"
                              "\t\t<integer>8</integer>\r"
                              "\t\t<key>Interpolation</key>\r"
                              "\t\t<true/>\r"
                              "\t\t<key>Smoothing</key>\r"
                              "\t\t<false/>\r"
                              "\t\t<key>Sound Echos</key>\r"
                              "\t\t<true/>\r"
                              "\t\t<key>Music Echos</key>\r"
                              "\t\t<true/>\r"
                              "\t\t<key>Fake Stereo</key>\r"
                              "\t\t<false/>\r"
                              "\t\t<key>Preset</key>\r"
                              "\t\t<integer>4</integer>\r"
                              "\t</dict>\r"
                              "\t<key>Show FPS</key>\r"
                              "\t<false/>\r"
                              "\t<key>Previous Hero</key>\r"
                              "\t<string>Ada</string>\r"
                              "\t<key>Monitor Mode</key>\r"
                              "\t<integer>1</integer>\r"
                              "\t<key>Full Screen</key>\r"
                              "\t<true/>\r"
                              "\t<key>Graphics Mode</key>\r"
                              "\t<false/>\r"
                              "</dict>";

// The game's keys, kept in a small record as a game keeps its own.
struct GameKeys {
    unsigned char showFPS = 0;
    Str255 hero = {0};
};
GameKeys gameKeys;

void SaveGameKeys() {
    PrefsTree root;
    if (!PrefsTreeWritable(LoadPrefsTree(root)))
        return;
    SetPrefsBoolean(&root, "Show FPS", gameKeys.showFPS);
    char hero[256];
    PToCStr(gameKeys.hero, hero);
    SetPrefsString(&root, "Previous Hero", hero);
    SavePrefsTree(root);
}

void NewGameKeys() {
    gameKeys = GameKeys{};
    CopyString("Ada"_p, gameKeys.hero);
    SaveGameKeys();
}

void LoadGameKeys() {
    PrefsTree root;
    LoadPrefsTree(root);
    root.GetBoolean("Show FPS", &gameKeys.showFPS, 0);
    root.GetString("Previous Hero", gameKeys.hero, 0);
}

// An output device as the sound engine would describe it.
int16_t deviceChannels;
int16_t deviceBits;
uint32_t deviceRate;

OSErr FakeSoundQuality(int16_t* channels, int16_t* bits, uint32_t* rate) {
    *channels = deviceChannels;
    *bits = deviceBits;
    *rate = deviceRate;
    return noErr;
}

void ResetPrefs() {
    if (prefsFILE.isOpen)
        CloseFile(&prefsFILE);
    prefsFILE.Init();
    prefsFOLD.Init();
    prefsNEW = 0;
    prefsWARNING = 0;
    _prefsLoaded = 0;
    _audioPrefsLoaded = 0;
    mainPREFS = MainPrefs{};
    monitorMODE = 0;
    audioPREFS = AudioPrefs{};
}

// A temporary home with its own configuration folder; the environment and
// the preferences globals are put back afterwards.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        ResetPrefs();
        APPL.SetName("Gravenhold 3"_p, "GH3"_p);
        APPL.onlinePane = 0;
        APPL.hooks = ApplHooks{};
        soundLINK = SoundLink{};
    }

    void TearDown() override {
        ResetPrefs();
        APPL.hooks = ApplHooks{};
        APPL.onlinePane = 0;
        soundLINK = SoundLink{};
    }

    std::string Folder() const { return root + "/config/gravenhold3"; }
    std::string PrefsPath() const { return Folder() + "/GH3 Prefs.plist"; }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string FileText() const { return ReadText(PrefsPath()); }

    void WriteFileText(const std::string& text) const {
        fs::create_directories(Folder());
        std::ofstream(PrefsPath(), std::ios::binary) << text;
    }

    // A file holding one "Audio Prefs" dictionary with the given lines.
    void WriteAudioKeys(const std::string& keys) const {
        WriteFileText("<dict>\r\t<key>Audio Prefs</key>\r\t<dict>\r" + keys + "\t</dict>\r</dict>");
    }

    // Ends the run: the next LoadPrefs starts as the program does.
    void NewRun() const { ResetPrefs(); }

    void UseGameHooks() const {
        APPL.onlinePane = 1;
        APPL.hooks.NewCustomPrefs = NewGameKeys;
        APPL.hooks.LoadCustomPrefs = LoadGameKeys;
        APPL.hooks.SaveCustomPrefs = SaveGameKeys;
    }

    TempHome home{"qn-prefs"};
    const std::string root = home.Root();
};

size_t EntriesOf(const std::string& folder) {
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

void ExpectAudioDefaults(const AudioPrefs& p) {
    EXPECT_EQ(p.soundOn, 1);
    EXPECT_EQ(p.musicOn, 1);
    EXPECT_EQ(p.soundVol, 192);
    EXPECT_EQ(p.musicVol, 192);
    EXPECT_EQ(p.sampSize, 16);
    EXPECT_EQ(p.sampRate, kRate44100);
    EXPECT_EQ(p.stereo, 1);
    EXPECT_EQ(p.numChans, 8);
    EXPECT_EQ(p.interpFilter, 1);
    EXPECT_EQ(p.smoothFilter, 0);
    EXPECT_EQ(p.soundEchos, 1);
    EXPECT_EQ(p.musicEchos, 1);
    EXPECT_EQ(p.fakeStereo, 0);
    EXPECT_EQ(p.preset, 4);
}

TEST_F(PrefsTest, FirstRunCreatesTheFolderAndWritesTheDefaultsInOrder) {
    ErrorCapture capture;
    UseGameHooks();
    ASSERT_FALSE(fs::exists(root + "/config"));

    LoadPrefs();

    struct stat info;
    ASSERT_EQ(stat(Folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(FileText(), kFirstRun);
    EXPECT_EQ(prefsNEW, 1);
    EXPECT_EQ(_prefsLoaded, 1);
    EXPECT_EQ(monitorMODE, 1);
    EXPECT_EQ(mainPREFS.FullScreen(), 1);
    EXPECT_EQ(mainPREFS.GraphicsMode(), 0);
    ExpectAudioDefaults(audioPREFS);
    EXPECT_EQ(audioPREFS.mixerFormat, 3);
    EXPECT_EQ(audioPREFS.initialized, 1);
    EXPECT_EQ(_backup_soundVol, 192);
    EXPECT_EQ(_backup_sampRate, kRate44100);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(PrefsTest, SavesAreAtomicRepeatableAndKeepTheKeyOrder) {
    ErrorCapture capture;
    UseGameHooks();
    LoadPrefs();
    const std::string first = FileText();

    SavePrefs();
    EXPECT_EQ(FileText(), first);
    SavePrefs();
    EXPECT_EQ(FileText(), first);

    // A changed value is overwritten in place. The file is replaced by a new
    // one (the old one, held open here, is left as it was), once for all
    // the writers' keys, and no temporary file is left beside it.
    std::ifstream old(PrefsPath(), std::ios::binary);
    struct stat before;
    ASSERT_EQ(stat(PrefsPath().c_str(), &before), 0);
    mainPREFS.fullScreen = 0;
    audioPREFS.musicVol = 100;
    RenameWatch watch(Folder());
    SavePrefs();
    EXPECT_EQ(watch.Arrivals(), std::vector<std::string>{"rename GH3 Prefs.plist"});
    struct stat after;
    ASSERT_EQ(stat(PrefsPath().c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    std::stringstream oldText;
    oldText << old.rdbuf();
    EXPECT_EQ(oldText.str(), first);
    std::string expected = first;
    const std::string musicVolume = "<key>Music Volume</key>\r\t\t<integer>";
    expected.replace(expected.find(musicVolume) + musicVolume.size(), 3, "100");
    const std::string fullScreen = "<key>Full Screen</key>\r\t<";
    expected.replace(expected.find(fullScreen) + fullScreen.size(), 5, "false/");
    EXPECT_EQ(FileText(), expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(PrefsTest, EveryWriterRereadsTheFile) {
    ErrorCapture capture;
    LoadPrefs();
    // Another writer adds a key after the load; the next save keeps it.
    PrefsTree tree;
    ASSERT_EQ(LoadPrefsTree(tree), noErr);
    tree.NewBoolean("Sky Objects", 1);
    ASSERT_EQ(SavePrefsTree(tree), noErr);

    SavePrefs();
    EXPECT_NE(FileText().find("\t<key>Sky Objects</key>\r\t<true/>\r"), std::string::npos);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(PrefsTest, ASecondRunReadsTheFileAndALaterLoadChangesNothing) {
    ErrorCapture capture;
    UseGameHooks();
    LoadPrefs();
    monitorMODE = 2;
    mainPREFS.graphicsMode = 1;
    audioPREFS.soundOn = 0;
    audioPREFS.soundVol = 256;
    audioPREFS.sampRate = kRate22050;
    audioPREFS.numChans = 4;
    audioPREFS.preset = 0;
    gameKeys.showFPS = 1;
    CopyString("Bo"_p, gameKeys.hero);
    SavePrefs();

    NewRun();
    gameKeys = GameKeys{};
    LoadPrefs();
    EXPECT_EQ(prefsNEW, 0);
    EXPECT_EQ(monitorMODE, 2);
    EXPECT_EQ(mainPREFS.GraphicsMode(), 1);
    EXPECT_EQ(audioPREFS.soundOn, 0);
    EXPECT_EQ(audioPREFS.soundVol, 256);
    EXPECT_EQ(audioPREFS.sampRate, kRate22050);
    EXPECT_EQ(audioPREFS.numChans, 4);
    EXPECT_EQ(audioPREFS.preset, 0);
    EXPECT_EQ(gameKeys.showFPS, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(gameKeys.hero + 1), gameKeys.hero[0]), "Bo");

    WriteFileText("<dict>\r\t<key>Monitor Mode</key>\r\t<integer>0</integer>\r</dict>");
    LoadPrefs();
    audioPREFS.Load();
    EXPECT_EQ(monitorMODE, 2);
    EXPECT_EQ(audioPREFS.soundVol, 256);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(PrefsTest, AKeyMissingFromTheFileKeepsTheValueInMemory) {
    ErrorCapture capture;
    LoadPrefs();
    NewRun();
    // Values already in memory stay when the file lacks their keys.
    audioPREFS.preset = 2;
    audioPREFS.musicVol = 77;
    monitorMODE = 2;
    WriteAudioKeys("\t\t<key>Sound Volume</key>\r\t\t<integer>10</integer>\r");
    LoadPrefs();
    EXPECT_EQ(audioPREFS.preset, 2);
    EXPECT_EQ(audioPREFS.musicVol, 77);
    EXPECT_EQ(audioPREFS.soundVol, 10);
    EXPECT_EQ(monitorMODE, 2);
    // Settings that never had a value take their defaults, so the mixers
    // never see a rate or sample size of 0.
    EXPECT_EQ(audioPREFS.sampRate, kRate44100);
    EXPECT_EQ(audioPREFS.sampSize, 16);
    EXPECT_EQ(audioPREFS.numChans, 8);

    NewRun();
    WriteAudioKeys("\t\t<key>Sound Volume</key>\r\t\t<integer>10</integer>\r");
    LoadPrefs();
    EXPECT_EQ(audioPREFS.soundVol, 10);
    EXPECT_EQ(audioPREFS.preset, 4);
    EXPECT_EQ(audioPREFS.musicVol, 192);
    EXPECT_EQ(monitorMODE, 1);
    EXPECT_EQ(mainPREFS.FullScreen(), 1);
    // Reading alone writes nothing.
    EXPECT_EQ(FileText().find("Preset"), std::string::npos);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(PrefsTest, ValuesOutOfRangeTakeTheirDefaults) {
    const std::string keys = "\t\t<key>Sound Volume</key>\r\t\t<integer>300</integer>\r"
                             "\t\t<key>Music Volume</key>\r\t\t<integer>65792</integer>\r"
                             "\t\t<key>Sample Size</key>\r\t\t<integer>12</integer>\r"
                             "\t\t<key>Sample Rate</key>\r\t\t<integer>0</integer>\r"
                             "\t\t<key>Num Channels</key>\r\t\t<integer>3</integer>\r"
                             "\t\t<key>Preset</key>\r\t\t<integer>-1</integer>\r";
    WriteFileText("<dict>\r\t<key>Monitor Mode</key>\r\t<integer>258</integer>\r"
                  "\t<key>Audio Prefs</key>\r\t<dict>\r" +
                  keys + "\t</dict>\r</dict>");
    ErrorCapture capture;
    LoadPrefs();
    EXPECT_EQ(monitorMODE, 1);
    ExpectAudioDefaults(audioPREFS);

    // The one other rate is kept.
    NewRun();
    WriteAudioKeys("\t\t<key>Sample Rate</key>\r\t\t<integer>1445068800</integer>\r");
    LoadPrefs();
    EXPECT_EQ(audioPREFS.sampRate, kRate22050);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(PrefsTest, CheckSupportLowersTheSettingsInMemoryOnly) {
    ErrorCapture capture;
    soundLINK.GetSoundQuality = FakeSoundQuality;
    deviceChannels = 1;
    deviceBits = 8;
    deviceRate = 0x5DC00000; // 24000 Hz: anything but 44100 Hz counts as 22050 Hz
    LoadPrefs();
    EXPECT_EQ(audioPREFS.sampSize, 8);
    EXPECT_EQ(audioPREFS.stereo, 0);
    EXPECT_EQ(audioPREFS.sampRate, kRate22050);
    EXPECT_EQ(audioPREFS.maxSampRate, kRate22050);
    EXPECT_EQ(audioPREFS.stereoSupported, 0);
    EXPECT_EQ(audioPREFS.sixteenBitSupported, 0);
    EXPECT_EQ(audioPREFS.mixerFormat, 0);
    // The new file holds the defaults: they were written before the test.
    const std::string text = FileText();
    EXPECT_NE(text.find("<key>Sample Size</key>\r\t\t<integer>16<"), std::string::npos);
    EXPECT_NE(text.find("<key>Sample Rate</key>\r\t\t<integer>-1404829696<"), std::string::npos);
    EXPECT_NE(text.find("<key>Stereo</key>\r\t\t<true/>"), std::string::npos);

    // A later run on the same device reads 44100 Hz and lowers it again;
    // saving keeps what the file asks for.
    NewRun();
    LoadPrefs();
    EXPECT_EQ(audioPREFS.sampRate, kRate22050);
    audioPREFS.musicVol = 100;
    SavePrefs();
    EXPECT_EQ(audioPREFS.sampSize, 8);
    EXPECT_NE(FileText().find("<key>Music Volume</key>\r\t\t<integer>100<"), std::string::npos);
    audioPREFS.musicVol = 192;
    SavePrefs();
    EXPECT_EQ(FileText(), text);

    // A device that takes everything leaves the settings as stored.
    NewRun();
    deviceChannels = 2;
    deviceBits = 16;
    deviceRate = kRate44100;
    LoadPrefs();
    ExpectAudioDefaults(audioPREFS);
    EXPECT_EQ(audioPREFS.mixerFormat, 3);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(PrefsTest, RevertRestoresTheLastBackup) {
    ErrorCapture capture;
    LoadPrefs();
    audioPREFS.soundVol = 17;
    audioPREFS.numChans = 2;
    audioPREFS.stereo = 0;
    audioPREFS.Init();
    EXPECT_EQ(audioPREFS.mixerFormat, 2);
    audioPREFS.Revert();
    ExpectAudioDefaults(audioPREFS);
    EXPECT_EQ(audioPREFS.mixerFormat, 3);

    // Save takes a new backup.
    audioPREFS.musicVol = 5;
    audioPREFS.Save();
    audioPREFS.musicVol = 99;
    audioPREFS.Revert();
    EXPECT_EQ(audioPREFS.musicVol, 5);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(PrefsTest, InitDerivesTheMixerFormat) {
    const struct {
        uint8_t size;
        uint8_t stereo;
        uint8_t format;
    } cases[] = {{8, 0, 0}, {8, 1, 1}, {16, 0, 2}, {16, 1, 3}, {12, 1, 7}};
    for (const auto& c : cases) {
        AudioPrefs p{};
        p.mixerFormat = 7;
        p.sampSize = c.size;
        p.stereo = c.stereo;
        p.Init();
        EXPECT_EQ(p.mixerFormat, c.format) << int(c.size) << "/" << int(c.stereo);
        EXPECT_EQ(p.initialized, 1);
    }
}

TEST_F(PrefsTest, ADamagedFileGivesTheValuesItHoldsAndIsKeptBesideTheNextSave) {
    // Cut inside the audio settings, just after the music volume.
    const std::string damaged = "<dict>\r\t<key>Monitor Mode</key>\r\t<integer>2</integer>\r"
                                "\t<key>Audio Prefs</key>\r\t<dict>\r"
                                "\t\t<key>Sound Volume</key>\r\t\t<integer>64</integer>\r"
                                "\t\t<key>Music Volume</key>\r\t\t<integer>100</integer>\r"
                                "\t\t<key>Sample Size</key>\r\t\t<integer>1";
    WriteFileText(damaged);
    ErrorCapture capture;
    LoadPrefs();
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_FALSE(capture.Reports()[0].fatal);
    EXPECT_EQ(capture.Reports()[0].text,
              "Error:  The file \"GH3 Prefs\" is damaged.  The settings it still holds are used, "
              "and the damaged file is kept as \"GH3 Prefs.plist.damaged\".");
    EXPECT_EQ(prefsNEW, 0);
    EXPECT_EQ(monitorMODE, 2);
    EXPECT_EQ(audioPREFS.soundVol, 64);
    EXPECT_EQ(audioPREFS.musicVol, 100);
    // The value cut short is not read as 1: the setting takes its default.
    EXPECT_EQ(audioPREFS.sampSize, 16);
    // The damaged file is copied as it is read, before any save replaces it.
    const std::string copy = PrefsPath() + ".damaged";
    EXPECT_EQ(ReadText(copy), damaged);
    SavePrefs();
    EXPECT_EQ(ReadText(copy), damaged);
    NewRun();
    LoadPrefs();
    EXPECT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(monitorMODE, 2);
    EXPECT_EQ(audioPREFS.soundVol, 64);
    EXPECT_EQ(audioPREFS.musicVol, 100);

    // One copy, the newest.
    NewRun();
    WriteFileText("garbage");
    LoadPrefs();
    SavePrefs();
    EXPECT_EQ(ReadText(copy), "garbage");
    EXPECT_EQ(monitorMODE, 1);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Folder()))
        ++entries;
    EXPECT_EQ(entries, 2u);
}

// Damage the reader once passed over: each in the file the game wrote is
// told, named with the reason, and the file kept aside byte for byte.
TEST_F(PrefsTest, EveryRepairOfTheGamesOwnFileIsToldAndTheFileKeptAside) {
    LoadPrefs();
    SavePrefs();
    const std::string written = ReadText(PrefsPath());
    ASSERT_NE(written.find("</key>"), std::string::npos);
    ASSERT_NE(written.find("<true/>"), std::string::npos);
    const size_t rootEnd = written.rfind("</dict>");
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = written;
        return text.replace(text.find(from), from.size(), to);
    };
    const struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"misspelt closing key", replaced("</key>", "</5ey>")},
        {"misspelt boolean", replaced("<true/>", "<fal\"e/>")},
        {"second root", written + "\r<dict>\r</dict>"},
        {"unclosed trailing elements", written + "\r<dict>\r\t<key>X</key>"},
        {"unknown entity in a key", replaced("</key>", "&bogus;</key>")},
        {"value longer than the reader keeps", written.substr(0, rootEnd) +
                                                   "\t<key>User</key>\r\t<string>" +
                                                   std::string(300, 'v') + "</string>\r</dict>"},
    };
    const std::string copy = PrefsPath() + ".damaged";
    for (const Case& c : cases) {
        NewRun();
        fs::remove(copy);
        WriteFileText(c.text);
        ErrorCapture capture;
        LoadPrefs();
        ASSERT_EQ(capture.Reports().size(), 1u) << c.what;
        EXPECT_NE(capture.Reports()[0].text.find("is damaged"), std::string::npos) << c.what;
        EXPECT_EQ(capture.Reports()[0].context, "\"GH3 Prefs.plist\": it is damaged") << c.what;
        SavePrefs();
        EXPECT_EQ(ReadText(copy), c.text) << c.what;
    }
}

// On a full disk a save fails, the old file stays whole and the player is
// told once; a save that succeeds again makes the next failure told too.
TEST_F(PrefsTest, ASaveOnAFullDiskIsToldOnceAndLeavesTheOldFile) {
    LoadPrefs();
    SavePrefs();
    const std::string before = FileText();
    ErrorCapture capture;
    monitorMODE = 2;
    {
        FullDisk full;
        SavePrefs();
        SavePrefs();
    }
    EXPECT_EQ(FileText(), before);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Folder()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary or empty file is left";
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_FALSE(capture.Reports()[0].fatal);
    EXPECT_EQ(capture.Reports()[0].text, "Error:  The file \"GH3 Prefs\" could not be saved.");
    EXPECT_EQ(capture.Reports()[0].context, "\"GH3 Prefs.plist\": the disk is full");
    SavePrefs();
    EXPECT_NE(FileText(), before);
    {
        FullDisk full;
        SavePrefs();
    }
    EXPECT_EQ(capture.Reports().size(), 2u);
}

// A save refused by the disk or the folder names the cause: a read-only
// disk is called so, and a folder the user may not write is named.
TEST_F(PrefsTest, ASaveRefusedByTheDiskOrTheFolderNamesTheCause) {
    LoadPrefs();
    SavePrefs();
    const struct {
        int error;
        const char* line;
    } cases[] = {
        {EROFS, "\"GH3 Prefs.plist\": the disk is read-only"},
        {EACCES, "the folder \"gravenhold3\": permission denied"},
    };
    for (const auto& c : cases) {
        ErrorCapture capture;
        monitorMODE = monitorMODE == 2 ? 1 : 2;
        {
            const FailingSaveCalls failing;
            FailingSaveCalls::makeTemporary = FailingSaveCalls::access = c.error;
            SavePrefs();
        }
        ASSERT_EQ(capture.Reports().size(), 1u) << c.line;
        EXPECT_EQ(capture.Reports()[0].context, c.line);
        SavePrefs();
    }
}

// A preferences folder bind-mounted read-only (as containers mount a
// folder) gets the words a read-only disk gets: in the failed save's line
// and in the warning that the settings cannot be saved. The file stays.
TEST_F(PrefsTest, AFolderBindMountedReadOnlyIsCalledSoAsAReadOnlyDiskIs) {
    LoadPrefs();
    SavePrefs();
    const std::string saved = FileText();
    NewRun();
    const BindMountRun run = RunOverReadOnlyBindMount(Folder(), [] {
        ErrorCapture capture;
        LoadPrefs();
        monitorMODE = monitorMODE == 2 ? 1 : 2;
        SavePrefs();
        CheckPrefsLockedVolume();
        std::string told;
        for (const ErrorReport& r : capture.Reports())
            told += r.context + "\n";
        return told + (prefsWARNING ? "warned" : "not warned");
    });
    if (!run.refusal.empty())
        GTEST_SKIP() << run.refusal;
    ASSERT_TRUE(run.ran) << run.answer;
    EXPECT_EQ(run.answer, "\"GH3 Prefs.plist\": the disk is read-only\n\nwarned");
    EXPECT_EQ(FileText(), saved);
}

// The first start makes the file whole under its name or not at all: on a
// full disk nothing is left, and the next start is a first one. A first
// start cut short after the file was made (its defaults not yet saved, as
// a kill or a disk filling up leaves it) leaves a file of no settings, which
// the next start takes as new, not as the user's damaged file.
TEST_F(PrefsTest, AFirstStartCutShortLeavesNothingTheNextStartCallsDamaged) {
    UseGameHooks();
    {
        ErrorCapture capture;
        {
            FullDisk full;
            LoadPrefs();
        }
        EXPECT_FALSE(prefsFILE.isOpen);
        ASSERT_TRUE(fs::is_directory(Folder()));
        EXPECT_TRUE(fs::is_empty(Folder())) << "no empty or temporary file is left";
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text, "Error:  Unable to create a new \"GH3 Prefs\" file.");
        EXPECT_EQ(capture.Reports()[0].context, "\"GH3 Prefs.plist\": the disk is full");
    }
    NewRun();
    {
        ErrorCapture capture;
        {
            // Room for the new file, none for its defaults.
            FullDisk full(32);
            LoadPrefs();
        }
        ASSERT_TRUE(fs::exists(PrefsPath()));
        EXPECT_EQ(FileText().find("<key>"), std::string::npos) << FileText();
        EXPECT_EQ(capture.Reports().size(), 1u) << "the failed save";
    }
    NewRun();
    ErrorCapture capture;
    LoadPrefs();
    EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
    EXPECT_EQ(prefsNEW, 1);
    EXPECT_EQ(FileText(), kFirstRun);
    EXPECT_FALSE(fs::exists(PrefsPath() + ".damaged"));
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(PrefsTest, AValueOfTheWrongTypeIsReplacedWhereItStands) {
    // "Music Volume" twice, as earlier saves left a string beside the value.
    WriteFileText("<dict>\r\t<key>Full Screen</key>\r\t<string>yes</string>\r"
                  "\t<key>Online Prefs</key>\r\t<string>none</string>\r"
                  "\t<key>Audio Prefs</key>\r\t<dict>\r"
                  "\t\t<key>Sound Volume</key>\r\t\t<string>loud</string>\r"
                  "\t\t<key>Music Volume</key>\r\t\t<string>soft</string>\r"
                  "\t\t<key>Music Volume</key>\r\t\t<integer>100</integer>\r"
                  "\t</dict>\r\t<key>Show FPS</key>\r\t<integer>1</integer>\r</dict>");
    ErrorCapture capture;
    UseGameHooks();
    LoadPrefs();
    EXPECT_EQ(audioPREFS.soundVol, 192);
    EXPECT_EQ(audioPREFS.musicVol, 100);
    SavePrefs();
    const std::string saved = FileText();
    SavePrefs();
    EXPECT_EQ(FileText(), saved);
    for (const char* key :
         {"Full Screen", "Online Prefs", "Audio Prefs", "Sound Volume", "Music Volume", "Show FPS"})
        EXPECT_EQ(Occurrences(saved, std::string("<key>") + key + "</key>"), 1u) << key;
    EXPECT_EQ(saved.find("<dict>\r\t<key>Full Screen</key>\r\t<true/>\r"
                         "\t<key>Online Prefs</key>\r\t<dict>\r\t</dict>\r"
                         "\t<key>Audio Prefs</key>\r\t<dict>\r"
                         "\t\t<key>Sound Volume</key>\r\t\t<integer>192</integer>\r"
                         "\t\t<key>Music Volume</key>\r\t\t<integer>100</integer>\r"
                         "\t\t<key>Sound On</key>\r"),
              0u)
        << saved;
    EXPECT_EQ(saved.find("<key>Show FPS</key>\r\t<integer>"), std::string::npos);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(PrefsTest, ContainersDeeperThanTheGameWritesAreDroppedFromADamagedFile) {
    std::string damaged = "<dict>\r<key>Monitor Mode</key><integer>2</integer>\r"
                          "<key>Audio Prefs</key><dict><key>Sound Volume</key><integer>64</integer>"
                          "<key>Loose</key><array><string>x</string></array></dict>";
    for (int i = 0; i < kMaxPlistDepth + 1; ++i)
        damaged += "<key>Deep</key><dict>";
    WriteFileText(damaged);
    ErrorCapture capture;
    LoadPrefs();
    EXPECT_EQ(monitorMODE, 2);
    EXPECT_EQ(audioPREFS.soundVol, 64);
    SavePrefs();
    const std::string saved = FileText();
    EXPECT_EQ(saved.find("\t\t<dict>"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\t\t<array>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\t<key>Deep</key>\r\t<dict>\r\t</dict>\r"), std::string::npos);
    PrefsTree back;
    EXPECT_EQ(LoadPrefsTree(back), noErr);
    SavePrefs();
    EXPECT_EQ(FileText(), saved);
    EXPECT_EQ(ReadText(PrefsPath() + ".damaged"), damaged);
    EXPECT_EQ(capture.Reports().size(), 1u);
}

TEST_F(PrefsTest, AnEmptyFileIsReportedWithoutPromisingACopy) {
    WriteFileText("");
    ErrorCapture capture;
    LoadPrefs();
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].text,
              "Error:  The file \"GH3 Prefs\" is damaged.  The settings it still holds are used.");
    SavePrefs();
    EXPECT_FALSE(fs::exists(PrefsPath() + ".damaged"));
    EXPECT_EQ(monitorMODE, 1);
    EXPECT_NE(FileText().find("<key>Monitor Mode</key>"), std::string::npos);
}

TEST_F(PrefsTest, TheCopyOfAFileCutAtTheChildrenCapOutlivesTheGamesOwnSaves) {
    std::string original = "<dict>\r";
    for (uint32_t i = 0; i < kMaxPlistChildren + 4000; ++i)
        original += "\t<key>Extra " + std::to_string(i) + "</key>\r\t<true/>\r";
    original += "\t<key>Monitor Mode</key>\r\t<integer>2</integer>\r</dict>";
    ASSERT_LT(original.size(), kMaxPrefsFileSize);
    WriteFileText(original);
    const std::string copy = PrefsPath() + ".damaged";
    ErrorCapture capture;
    LoadPrefs();
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_NE(capture.Reports()[0].text.find("kept as \"GH3 Prefs.plist.damaged\""),
              std::string::npos);
    // Quitting loads and saves the tree once per writer; each later read
    // meets the game's own file, which reads back whole, so neither this run
    // nor the next writes its copy over the damaged file's.
    SavePrefs();
    EXPECT_EQ(ReadText(copy), original);
    PrefsTree back;
    EXPECT_EQ(LoadPrefsTree(back), noErr);
    EXPECT_EQ(capture.Reports().size(), 1u);
}

TEST_F(PrefsTest, AFileLargerThanTheCapIsRefusedAndNeverWrittenOver) {
    const std::string huge = "<dict>" + std::string(kMaxPrefsFileSize, ' ') + "</dict>";
    WriteFileText(huge);
    ErrorCapture capture;
    LoadPrefs();
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_FALSE(capture.Reports()[0].fatal);
    EXPECT_EQ(capture.Reports()[0].text,
              "Error:  The file \"GH3 Prefs\" is larger than 4 MB, far more than settings take, "
              "so it is not read and settings cannot be saved to it.");
    ExpectAudioDefaults(audioPREFS);
    SavePrefs();
    EXPECT_EQ(FileText(), huge);
    EXPECT_FALSE(fs::exists(PrefsPath() + ".damaged"));
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    // A link to itself cannot be opened: the run goes on without a file.
    fs::create_directories(Folder());
    fs::create_symlink("GH3 Prefs.plist", PrefsPath());
    {
        ErrorCapture capture;
        LoadPrefs();
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_FALSE(capture.Reports()[0].fatal);
        EXPECT_EQ(capture.Reports()[0].text, "Error:  The file \"GH3 Prefs\" could not be opened.");
        EXPECT_FALSE(prefsFILE.isOpen);
        ExpectAudioDefaults(audioPREFS);
        EXPECT_EQ(audioPREFS.initialized, 1);
        SavePrefs();
        EXPECT_TRUE(fs::is_symlink(PrefsPath()));
    }

    // A file that fails to read during the start-up load stops every save of
    // the run, even once it can be read again.
    NewRun();
    fs::remove(PrefsPath());
    const std::string user = "<dict>\r\t<key>Full Screen</key>\r\t<false/>\r</dict>";
    WriteFileText(user);
    OpenPrefsFile();
    ASSERT_TRUE(prefsFILE.isOpen);
    fs::remove(PrefsPath());
    fs::create_symlink("GH3 Prefs.plist", PrefsPath());
    {
        ErrorCapture capture;
        LoadPrefs();
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_FALSE(capture.Reports()[0].fatal);
        EXPECT_EQ(capture.Reports()[0].text,
                  "Error:  The file \"GH3 Prefs\" could not be read, so settings cannot be saved "
                  "to it.");
        EXPECT_EQ(mainPREFS.FullScreen(), 1);
        fs::remove(PrefsPath());
        WriteFileText(user);
        SavePrefs();
        audioPREFS.Save();
        EXPECT_EQ(FileText(), user);
    }

    // After a good load, a writer whose read fails leaves the file alone.
    NewRun();
    {
        ErrorCapture capture;
        LoadPrefs();
        EXPECT_TRUE(capture.Reports().empty());
        fs::remove(PrefsPath());
        fs::create_symlink("GH3 Prefs.plist", PrefsPath());
        SavePrefs();
        EXPECT_TRUE(fs::is_symlink(PrefsPath()));
        EXPECT_EQ(capture.Reports().size(), 1u);
    }
}

// A link to nothing (a dotfiles layout on a fresh machine) stands for a
// missing file: the file it names is made with the defaults and takes the
// saves, and the link stays. Where that file's folder is missing nothing is
// made, and the line says what a save says.
TEST_F(PrefsTest, ALinkToNothingMakesTheFileItNamesAndTheLinkStays) {
    const std::string dotfile = root + "/dotfiles/gh3.plist";
    const struct {
        const char* form;
        std::string target;
        const char* chain; // a second link in the folder, between the name and the file
    } cases[] = {
        {"relative", "../../dotfiles/gh3.plist", nullptr},
        {"absolute", dotfile, nullptr},
        {"a chain", "chain", "../../dotfiles/gh3.plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        NewRun();
        fs::remove_all(Folder());
        fs::remove_all(root + "/dotfiles");
        fs::create_directories(Folder());
        fs::create_directories(root + "/dotfiles");
        fs::create_symlink(c.target, PrefsPath());
        if (c.chain)
            fs::create_symlink(c.chain, Folder() + "/chain");
        ErrorCapture capture;
        LoadPrefs();
        EXPECT_TRUE(capture.Reports().empty());
        EXPECT_EQ(prefsNEW, 1);
        ExpectAudioDefaults(audioPREFS);
        EXPECT_NE(ReadText(dotfile).find("<key>Monitor Mode</key>"), std::string::npos);
        monitorMODE = 2;
        SavePrefs();
        NewRun();
        LoadPrefs();
        EXPECT_TRUE(capture.Reports().empty());
        EXPECT_EQ(prefsNEW, 0);
        EXPECT_EQ(monitorMODE, 2);
        EXPECT_TRUE(fs::is_symlink(PrefsPath()));
        EXPECT_EQ(fs::read_symlink(PrefsPath()), c.target);
        EXPECT_EQ(EntriesOf(root + "/dotfiles"), 1u);
        EXPECT_EQ(EntriesOf(Folder()), c.chain ? 2u : 1u);
    }

    NewRun();
    fs::remove_all(Folder());
    fs::remove_all(root + "/dotfiles");
    fs::create_directories(Folder());
    fs::create_symlink("../../dotfiles/gh3.plist", PrefsPath());
    ErrorCapture capture;
    LoadPrefs();
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_FALSE(capture.Reports()[0].fatal);
    EXPECT_EQ(capture.Reports()[0].text, "Error:  Unable to create a new \"GH3 Prefs\" file.");
    EXPECT_EQ(capture.Reports()[0].context,
              "\"GH3 Prefs.plist\": it is a link to an item that does not exist");
    EXPECT_FALSE(prefsFILE.isOpen);
    ExpectAudioDefaults(audioPREFS);
    SavePrefs();
    EXPECT_FALSE(fs::exists(root + "/dotfiles"));
    EXPECT_TRUE(fs::is_symlink(PrefsPath()));
    EXPECT_EQ(EntriesOf(Folder()), 1u);
}

// What is not a regular file, at the name or at the end of a link, is said
// to be so; the run goes on with the defaults and it stays as it was.
TEST_F(PrefsTest, WhatIsNotARegularFileIsSaidSoAndStays) {
    const struct {
        const char* what;
        void (*make)(const std::string& path);
        fs::file_type kind;
    } cases[] = {
        {"a socket", [](const std::string& path) { ASSERT_TRUE(MakeSocket(path)); },
         fs::file_type::socket},
        {"a link to a socket",
         [](const std::string& path) {
             ASSERT_TRUE(MakeSocket(path + ".socket"));
             fs::create_symlink(path + ".socket", path);
         },
         fs::file_type::symlink},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         fs::file_type::fifo},
        {"a link to a device",
         [](const std::string& path) { fs::create_symlink("/dev/null", path); },
         fs::file_type::symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewRun();
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        c.make(PrefsPath());
        ErrorCapture capture;
        LoadPrefs();
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text, "Error:  The file \"GH3 Prefs\" could not be opened.");
        EXPECT_EQ(capture.Reports()[0].context,
                  "\"GH3 Prefs.plist\": it is not a regular file (a pipe, device or socket)");
        ExpectAudioDefaults(audioPREFS);
        SavePrefs();
        EXPECT_EQ(fs::symlink_status(PrefsPath()).type(), c.kind);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A pipe in the preferences' place is refused without being opened: a
// program waiting at its other end, to read what the game writes or to
// write what it reads, goes on waiting through the run and its save.
TEST_F(PrefsTest, APipeInThePreferencesPlaceIsNeverOpened) {
    for (const WaitingPipe::Side side : {WaitingPipe::Side::reader, WaitingPipe::Side::writer}) {
        SCOPED_TRACE(side == WaitingPipe::Side::reader ? "a reader waits" : "a writer waits");
        NewRun();
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        WaitingPipe pipe(PrefsPath(), side);
        ASSERT_TRUE(pipe.Waiting());
        ErrorCapture capture;
        LoadPrefs();
        SavePrefs();
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].context,
                  "\"GH3 Prefs.plist\": it is not a regular file (a pipe, device or socket)");
        ExpectAudioDefaults(audioPREFS);
        EXPECT_EQ(PipesLetGo({&pipe}, 300), std::vector<std::string>{});
    }
}

// The damaged file's copy is a save: a link to nothing makes the file it
// names; what a save refuses leaves the damaged file unsaved, and the line
// names the copy and why.
TEST_F(PrefsTest, TheDamagedFilesCopyIsSavedAsASaveIsAndARefusalNamesIt) {
    const std::string copy = PrefsPath() + ".damaged";
    const struct {
        const char* what;
        void (*make)(const std::string& copy, const std::string& root);
        const char* line; // empty when the copy is made
    } cases[] = {
        {"a link to nothing",
         [](const std::string& copy, const std::string& root) {
             fs::create_directories(root + "/kept");
             fs::create_symlink(root + "/kept/gh3.damaged", copy);
         },
         ""},
        {"a socket",
         [](const std::string& copy, const std::string&) { ASSERT_TRUE(MakeSocket(copy)); },
         "\"GH3 Prefs.plist.damaged\": it is not a regular file (a pipe, device or socket)"},
        {"a pipe",
         [](const std::string& copy, const std::string&) {
             ASSERT_EQ(mkfifo(copy.c_str(), 0600), 0);
         },
         "\"GH3 Prefs.plist.damaged\": it is not a regular file (a pipe, device or socket)"},
        {"a link to nothing in a missing folder",
         [](const std::string& copy, const std::string& root) {
             fs::create_symlink(root + "/gone/gh3.damaged", copy);
         },
         "\"GH3 Prefs.plist.damaged\": it is a link to an item that does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewRun();
        fs::remove_all(Folder());
        fs::remove_all(root + "/kept");
        WriteFileText("garbage");
        c.make(copy, root);
        ErrorCapture capture;
        LoadPrefs();
        SavePrefs();
        ASSERT_EQ(capture.Reports().size(), 1u);
        const std::string line = c.line;
        if (line.empty()) {
            EXPECT_EQ(ReadText(root + "/kept/gh3.damaged"), "garbage");
            EXPECT_TRUE(fs::is_symlink(copy));
            EXPECT_NE(FileText(), "garbage");
            continue;
        }
        EXPECT_NE(capture.Reports()[0].text.find("could not be kept aside"), std::string::npos);
        EXPECT_EQ(capture.Reports()[0].context, line);
        EXPECT_EQ(FileText(), "garbage");
    }
}

TEST_F(PrefsTest, AFolderThatCannotBeUsedIsNamedWithTheReason) {
    // What stands where a folder of the path should be.
    struct Case {
        const char* what;
        std::string config;
        std::string inTheWay;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"the game's folder a file", root + "/c1", root + "/c1/gravenhold3",
         "it is a file, not a folder"},
        {"the game's folder a pipe", root + "/c2", root + "/c2/gravenhold3",
         "it is a pipe, not a folder"},
        {"the configuration folder a pipe", root + "/c3", root + "/c3",
         "it is a pipe, not a folder"},
    };
    fs::create_directories(root + "/c1");
    std::ofstream(root + "/c1/gravenhold3") << "x";
    fs::create_directories(root + "/c2");
    ASSERT_EQ(mkfifo((root + "/c2/gravenhold3").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((root + "/c3").c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home.Environment().Set("XDG_CONFIG_HOME", c.config);
        NewRun();
        ErrorCapture capture;
        LoadPrefs();
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text, "Error:  Unable to locate the Preferences folder.");
        EXPECT_EQ(capture.Reports()[0].context, "\"" + c.inTheWay + "\": " + c.why);
    }
}

// The windowed game reads its preferences before its window opens: a folder
// in the way is told once the window is there, not only on stderr.
TEST_F(PrefsTest, AFolderInTheWayIsToldInTheWindowOnceItOpens) {
    std::ofstream(root + "/plain") << "x";
    home.Environment().Set("XDG_CONFIG_HOME", root + "/plain/config");
    const PlatformBackend before = PlatformCurrentBackend();
    PlatformSelectBackend(PlatformBackend::SDL);
    ErrorCapture capture;
    LoadPrefs();
    const size_t beforeWindow = capture.Reports().size();
    ShowHeldReports();
    PlatformSelectBackend(before);
    EXPECT_EQ(beforeWindow, 0u);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].text, "Error:  Unable to locate the Preferences folder.");
    EXPECT_EQ(capture.Reports()[0].context, "\"" + root + "/plain\": it is a file, not a folder");
    ShowHeldReports();
    EXPECT_EQ(capture.Reports().size(), 1u);
}

TEST_F(PrefsTest, WithoutAFolderTheRunGoesOnWithDefaults) {
    // The configuration folder cannot be made under a plain file.
    std::ofstream(root + "/plain") << "x";
    home.Environment().Set("XDG_CONFIG_HOME", root + "/plain/config");
    ErrorCapture capture;
    LoadPrefs();
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_FALSE(capture.Reports()[0].fatal);
    EXPECT_EQ(capture.Reports()[0].text, "Error:  Unable to locate the Preferences folder.");
    EXPECT_EQ(capture.Reports()[0].context, "\"" + root + "/plain\": it is a file, not a folder");
    EXPECT_FALSE(prefsFILE.isOpen);
    EXPECT_EQ(monitorMODE, 1);
    EXPECT_EQ(mainPREFS.FullScreen(), 1);
    ExpectAudioDefaults(audioPREFS);
    EXPECT_EQ(audioPREFS.initialized, 1);
    SavePrefs();
    EXPECT_EQ(capture.Reports().size(), 1u);
}

TEST_F(PrefsTest, TheLockedVolumeWarningIsShownOnce) {
    ErrorCapture capture;
    LoadPrefs();
    CheckPrefsLockedVolume();
    EXPECT_EQ(prefsWARNING, 0);

    // Without a file nothing can be saved: the warning is shown, once.
    NewRun();
    CheckPrefsLockedVolume();
    EXPECT_EQ(prefsWARNING, 1);
    CheckPrefsLockedVolume();
    EXPECT_EQ(prefsWARNING, 1);
    // The engine's alert, once, naming the application.
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_NE(capture.Reports()[0].text.find("copy Gravenhold 3 to your hard drive"),
              std::string::npos);
    EXPECT_FALSE(capture.Reports()[0].fatal);
}

} // namespace
