// Demo files: what a saved demo holds, the name dialog, the checks that
// refuse a demo (its version, its input layout, its room, an unreadable
// stream or hero), a room found only in a custom levels file, and what
// playback puts back.
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/QN_Demo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_AppleSingle.h"
#include "engine/platform/QN_DialogMeasure.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/ObjectModel.h"
#include "game/shell/GH3_DemoFiles.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_LogicTick.h"
#include "game/world/GH3_RoomEntry.h"
#include "tests/game/PlayFixture.h"
#include "tests/game/SampleRooms.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/QuitSignals.h"
#include "tests/support/RenameWatch.h"
#include "tests/support/SaveCallsOverride.h"
#include "tests/support/TempFolder.h"

extern Level mainLEVEL;

namespace {

namespace fs = std::filesystem;

std::string Text(ConstStringPtr s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DemoFilesTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_FALSE(demos.Path().empty());
        FSSpec spec;
        ASSERT_EQ(FSSpecFromPath(demos.Path(), &spec), noErr);
        ASSERT_EQ(UseDemoFolder(spec), noErr);
        // The recorded hero: a copy of the kit's test hero "Beginner".
        const std::string hero = heroes.Path() + "/Beginner";
        fs::copy_file(std::string(kGameDataDir) + "/../Test Heroes/Beginner", hero);
        CloseFile(&heroFILE);
        ASSERT_EQ(FSSpecFromPath(hero, &heroFILE.spec), noErr);
        ASSERT_EQ(OpenFile(&heroFILE, 0, 1, 0), noErr);
        ASSERT_EQ(heroFILE.Load(nullptr, -1, 0), noErr);
    }
    void TearDown() override {
        mainDEMO.Stop();
        mainDEMO.Reset();
        CloseFile(&demoFILE);
        demoFILE.Init();
        CloseFile(&heroFILE);
        heroFILE.Init();
        heroFILE.New(1);
        heroFILE.temporary = 1;
    }

    // Records ticks ticks of the room and saves them, the name dialog
    // answered by answers (one per dialog run).
    uint8_t Record(const char* room, uint32_t ticks,
                   const std::vector<std::vector<DialogStep>>& answers) {
        mainDEMO.Record();
        Play(room, ticks);
        for (const auto& steps : answers)
            PlatformQueueDialogAnswer(steps);
        const uint8_t saved = SaveDemo();
        mainDEMO.Stop();
        mainDEMO.Reset();
        return saved;
    }
    static std::vector<DialogStep> Named(const char* name) {
        return {DialogStep::Type(name), DialogStep::ClickTitle("OK")};
    }

    // Rewrites the demo's 'demx' with change applied to its tree.
    void ChangeInfo(const char* demo, const std::function<void(PlistTag*)>& change) {
        FileClass file;
        ASSERT_EQ(FSSpecFromPath(demos.Path() + "/" + demo, &file.spec), noErr);
        ASSERT_EQ(OpenFile(&file, 0, 1, 0), noErr);
        PushFile();
        SwitchFile(&file);
        TextBuffer text;
        ASSERT_EQ(text.LoadData_ID(kDemoInfoType, 128), noErr);
        text.CryptData(optionsCryptKEY);
        PlistTag tree;
        tree.LoadBuffer(&text);
        change(&tree);
        TextBuffer out;
        tree.SaveBuffer(&out);
        tree.DeleteChildren();
        out.CryptData(optionsCryptKEY);
        void* block = NewPtr(out.DataSize());
        std::memcpy(block, out.Start(), size_t(out.DataSize()));
        ASSERT_EQ(SaveData_ID(&block, kDemoInfoType, 128, ""_p), noErr);
        DisposePtr(static_cast<Ptr>(block));
        PopFile();
        CloseFile(&file);
    }

    // Plays the demo (opened by name) for a few ticks: the ticks played.
    uint32_t PlayBack(const char* demo) {
        Str255 name;
        CopyString(PStr(demo), name);
        if (!OpenDemoFile(name))
            return 0;
        played = 0;
        SetLogicTickProc(
            [](void* self) {
                auto* t = static_cast<DemoFilesTest*>(self);
                if (++t->played >= 3)
                    CloseScreen();
            },
            this);
        PlayDemo();
        SetLogicTickProc(nullptr, nullptr);
        return played;
    }

    // Every static text of the last dialog shown: its message, then the
    // line under it.
    static std::vector<std::string> LastDialogLines() {
        std::vector<std::string> lines;
        if (PlatformShownDialogs().empty())
            return lines;
        for (const DialogItem& item : PlatformShownDialogs().back().first.items)
            if (item.kind == DialogItemKind::StaticText && !item.text.empty())
                lines.push_back(item.text);
        return lines;
    }

    std::vector<std::string> DialogTexts() const {
        std::vector<std::string> texts;
        for (const DialogRecord& r : PlatformShownDialogs())
            for (const DialogItem& item : r.first.items)
                if (item.kind == DialogItemKind::StaticText && !item.text.empty()) {
                    texts.push_back(item.text);
                    break;
                }
        return texts;
    }

    TempFolder demos{"gh3-demos"};
    TempFolder heroes{"gh3-demo-heroes"};
    uint32_t played = 0;
};

TEST_F(DemoFilesTest, ASavedDemoHoldsItsStreamInfoAndTheHeroAsTheRecordingStarted) {
    RenameWatch watch(demos.Path());
    ASSERT_EQ(Record("Trouble 3", 5, {Named("First")}), 1);
    // The whole file reaches the folder in one step.
    EXPECT_EQ(watch.Arrivals(), std::vector<std::string>{"rename First"});
    FileClass file;
    ASSERT_EQ(FSSpecFromPath(demos.Path() + "/First", &file.spec), noErr);
    ASSERT_EQ(OpenFile(&file, 0, 0, 0), noErr);
    PushFile();
    SwitchFile(&file);
    for (auto [type, id, name] :
         {std::tuple{FourCC("demo"), 128, ""}, std::tuple{FourCC("demx"), 128, ""},
          std::tuple{FourCC("data"), 128, "Hero Data"},
          std::tuple{FourCC("data"), 129, "Hero Prefs"}}) {
        void* block = nullptr;
        Str255 stored = {0};
        dataPARAMS.reportErrors = 0;
        EXPECT_EQ(LoadData_ID(&block, type, short(id), stored), noErr) << id;
        EXPECT_EQ(Text(stored), name);
        DisposeData(&block);
    }
    void* extra = nullptr;
    dataPARAMS.reportErrors = 0;
    EXPECT_NE(LoadData_ID(&extra, FourCC("data"), 130, nullptr), noErr);
    demoINFO = DemoInfo();
    LoadDemoInfo();
    PopFile();
    CloseFile(&file);
    EXPECT_EQ(Text(demoINFO.levelName), "Trouble 3");
    EXPECT_EQ(demoINFO.version.majorRev, 1);
    EXPECT_EQ(demoINFO.version.minorAndBugRev, 16);
    EXPECT_EQ(demoINFO.version.stage, 128);
    EXPECT_EQ(demoINFO.version.nonRelRev, 0);
    EXPECT_EQ(demoINFO.inputVersion, kDemoInputVersion);
    // It plays.
    EXPECT_EQ(PlayBack("First"), 3u);
}

// A hero without a file (a temporary one) is kept in the demo as his file
// would hold him: no alert, and the playback's hero has his skill.
TEST_F(DemoFilesTest, AHeroWithoutAFileIsKeptAndSaysNothing) {
    CloseFile(&heroFILE);
    heroFILE.Init();
    heroFILE.New(3);
    heroFILE.temporary = 1;
    ASSERT_EQ(Record("Trouble 3", 3, {Named("Nameless Hero")}), 1);
    for (const std::string& text : DialogTexts())
        EXPECT_EQ(text.find("SaveDemo"), std::string::npos) << text;
    FileClass file;
    ASSERT_EQ(FSSpecFromPath(demos.Path() + "/Nameless Hero", &file.spec), noErr);
    ASSERT_EQ(OpenFile(&file, 0, 0, 0), noErr);
    HeroFile probe;
    EXPECT_EQ(probe.Load(&file, -1, 1), noErr);
    CloseFile(&file);
    EXPECT_EQ(probe.SkillLevel(), 3);
    EXPECT_EQ(probe.showExitMarker, 1);
}

// A demo that cannot be written whole (a full disk) is told, naming the
// file and why, leaves no file to be refused later, and the hook answers
// that nothing was saved.
TEST_F(DemoFilesTest, ADemoThatCannotBeSavedWholeLeavesNoFile) {
    ErrorCapture capture;
    {
        FullDisk full(2048);
        EXPECT_EQ(Record("Trouble 3", 30, {Named("Crowded")}), 0);
    }
    ASSERT_FALSE(capture.Reports().empty());
    EXPECT_EQ(capture.Reports().back().text, "The demo could not be saved.");
    EXPECT_EQ(capture.Reports().back().context, "\"Crowded\": the disk is full");
    EXPECT_FALSE(fs::exists(demos.Path() + "/Crowded"));
}

// Two recordings saved under one name at once: the one that finds the name
// taken at its rename takes the first free numbered one and says which; the
// other's file stays as it is. Kept without a dialog (a quit signal), the
// name it takes is the one the next start tells.
TEST_F(DemoFilesTest, ARecordingWhoseNameIsTakenAtItsRenameTakesTheNextFreeOne) {
    // Another copy of the game saving its recordings under the same names.
    ASSERT_EQ(Record("Trouble 3", 5, {Named("Theirs")}), 1);
    const std::string theirs = ReadBytes(demos.Path() + "/Theirs");
    fs::remove(demos.Path() + "/Theirs");
    const RivalTakesNames rival(2, theirs);
    ASSERT_EQ(Record("Trouble 3", 5, {Named("Rec")}), 1);
    EXPECT_EQ(ReadBytes(demos.Path() + "/Rec"), theirs);
    EXPECT_EQ(ReadBytes(demos.Path() + "/Rec 2"), theirs);
    ASSERT_FALSE(LastDialogLines().empty());
    EXPECT_EQ(LastDialogLines()[0],
              "The demo was saved as \"Rec 3\": another demo took the name \"Rec\" meanwhile.");
    EXPECT_EQ(PlayBack("Rec 3"), 3u);

    RivalTakesNames::names = 1;
    mainDEMO.Record();
    Play("Trouble 3", 5);
    Str255 name;
    CopyString("New Demo"_p, name);
    ASSERT_EQ(SaveDemoAs(name), 1);
    EXPECT_EQ(Text(name), "New Demo 2");
    EXPECT_EQ(ReadBytes(demos.Path() + "/New Demo"), theirs);
    EXPECT_EQ(PlayBack("New Demo 2"), 3u);
    EXPECT_EQ(std::distance(fs::directory_iterator(demos.Path()), fs::directory_iterator()), 5);
}

// Another program's file, with a data fork, made at the name while the
// recording is saved: the demo, saved under the next free name, holds none
// of that file, and the player is told it was not a demo that took it.
TEST_F(DemoFilesTest, ANameTakenByAFileNotADemoIsSaidSoAndLendsTheDemoNothing) {
    AppleFileParts notes;
    notes.hasFinderInfo = true;
    notes.type = FourCC("TEXT");
    notes.creator = FourCC("ttxt");
    notes.hasDataFork = true;
    notes.dataFork = {'n', 'o', 't', 'e', 's'};
    const std::vector<uint8_t> theirs = WriteAppleContainer(AppleContainer::AppleSingle, notes);
    {
        const RivalTakesFreeName rival(demos.Path() + "/Rec",
                                       std::string(theirs.begin(), theirs.end()));
        ASSERT_EQ(Record("Trouble 3", 5, {Named("Rec")}), 1);
    }
    ASSERT_FALSE(LastDialogLines().empty());
    EXPECT_EQ(LastDialogLines()[0],
              "The demo was saved as \"Rec 2\": another program took the name \"Rec\" meanwhile.");
    EXPECT_EQ(ReadBytes(demos.Path() + "/Rec"), std::string(theirs.begin(), theirs.end()));
    std::vector<uint8_t> dataFork;
    ASSERT_EQ(FSReadDataFork(demos.Path() + "/Rec 2", &dataFork), noErr);
    EXPECT_TRUE(dataFork.empty());
    EXPECT_EQ(PlayBack("Rec 2"), 3u);
}

// A disk or folder that refuses the demo is named as the cause: a read-only
// disk is called so, and a folder the user may not write is named, not the
// demo it never held; the hook answers that nothing was saved, whether the
// file could not be made or not written. On a file system without the
// no-replace rename and hard links the demo is saved all the same.
TEST_F(DemoFilesTest, ARefusedDemoNamesTheCauseAndOneIsSavedWithoutHardLinks) {
    const std::string folder = fs::path(demos.Path()).filename().string();
    const struct {
        int makeError;
        int folderError;
        std::string message;
        std::string line;
    } cases[] = {
        {EROFS, EROFS, "An error occured while trying to create the new demo file.",
         "\"Rec\": the disk is read-only"},
        {EACCES, EACCES, "An error occured while trying to create the new demo file.",
         "the folder \"" + folder + "\": permission denied"},
        {EROFS, 0, "The demo could not be saved.", "\"Rec\": the disk is read-only"},
    };
    const FailingSaveCalls failing;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FailingSaveCalls::makeTemporary = c.makeError;
        FailingSaveCalls::access = c.folderError;
        EXPECT_EQ(Record("Trouble 3", 2, {Named("Rec")}), 0);
        EXPECT_EQ(LastDialogLines(), (std::vector<std::string>{c.message, c.line}));
        EXPECT_TRUE(fs::is_empty(demos.Path()));
    }
    FailingSaveCalls::makeTemporary = FailingSaveCalls::access = 0;
    FailingSaveCalls::renameNoReplace = EINVAL;
    FailingSaveCalls::link = EPERM;
    ASSERT_EQ(Record("Trouble 3", 5, {Named("Rec")}), 1);
    EXPECT_EQ(PlayBack("Rec"), 3u);
}

TEST_F(DemoFilesTest, ATakenNameIsAskedAgainAndCancelDiscardsTheRecording) {
    ASSERT_EQ(Record("Trouble 3", 2, {Named("Twice")}), 1);
    PlatformResetDialogScript();
    ASSERT_EQ(
        Record("Trouble 3", 2, {Named("Twice"), {DialogStep::ClickTitle("OK")}, Named("Again")}),
        1);
    const std::vector<std::string> texts = DialogTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1],
              "A demo file named \"Twice\" already exists.  Please use a different name.");
    EXPECT_TRUE(fs::exists(demos.Path() + "/Again"));

    ASSERT_EQ(Record("Trouble 3", 2, {{DialogStep::ClickTitle("Cancel")}}), 0);
    EXPECT_NE(mainDEMO.GetState(), kDemoRecording);
    EXPECT_EQ(std::distance(fs::directory_iterator(demos.Path()), fs::directory_iterator()), 2);
}

// A name with a ':' is a demo like any other (the disk spells the ':' its
// own way, and the folder lists the name as typed); the names no file can
// have are refused with the reason, and the dialog proposes the nearest
// one that can, which OK then saves.
TEST_F(DemoFilesTest, AnyNameAFileCanHaveIsSavedAndTheOthersAreRefusedWithAProposal) {
    ASSERT_EQ(Record("Trouble 3", 3, {Named("Run 1: castle")}), 1);
    EXPECT_TRUE(fs::exists(demos.Path() + "/Run 1\xEF\x80\xA2 castle"));
    FolderIterator folder;
    ASSERT_EQ(folder.Init(&demoFOLD), noErr);
    FileClass item;
    ASSERT_EQ(folder.Next(&item), noErr);
    EXPECT_EQ(Text(item.spec.name), "Run 1: castle");
    EXPECT_EQ(PlayBack("Run 1: castle"), 3u);

    const struct {
        const char* typed;
        const char* saved;
        const char* why;
    } refused[] = {
        {"..", "_.", "\".\" and \"..\" name folders, not files."},
        {"._castle", "__castle",
         "A name that starts with \"._\" is hidden: such files hold the type of another file."},
        {".Run.qn-save~a1B2c3", "_Run.qn-save~a1B2c3",
         "A name of the form \".NAME.qn-save~XXXXXX\" is hidden: such files are saves not yet "
         "finished."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        PlatformResetDialogScript();
        const std::vector<DialogStep> ok = {DialogStep::ClickTitle("OK")};
        ASSERT_EQ(Record("Trouble 3", 2, {Named(r.typed), ok, ok}), 1);
        const std::vector<std::string> texts = DialogTexts();
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[1],
                  std::string("The name \"") + r.typed + "\" cannot be used for a demo file.");
        bool told = false;
        for (const DialogItem& item : PlatformShownDialogs()[1].first.items)
            told = told || item.text == r.why;
        EXPECT_TRUE(told);
        EXPECT_TRUE(fs::exists(demos.Path() + "/" + r.saved));
        EXPECT_EQ(PlayBack(r.saved), 3u);
    }
}

// A save cut short before its rename leaves its temporary, whole or not:
// it is never listed or played.
TEST_F(DemoFilesTest, AKilledSavesTemporaryIsNeverListedOrPlayed) {
    ASSERT_EQ(Record("Trouble 3", 5, {Named("Rec")}), 1);
    fs::copy_file(demos.Path() + "/Rec", demos.Path() + "/.Rec.qn-save~d2BSLf");
    FolderIterator folder;
    ASSERT_EQ(folder.Init(&demoFOLD), noErr);
    FileClass item;
    ASSERT_EQ(folder.Next(&item), noErr);
    EXPECT_EQ(Text(item.spec.name), "Rec");
    EXPECT_NE(folder.Next(&item), noErr);
    EXPECT_EQ(OpenDemoFile(".Rec.qn-save~d2BSLf"_p), 0);
}

// A quit signal (a hang-up too) ends a recording within a pass and keeps
// it: no one can answer the name dialog, so it takes the first free "New
// Demo", which the next start tells of, and it plays back.
TEST_F(DemoFilesTest, AQuitSignalEndsARecordingAndKeepsItUnderAFreeName) {
    struct Case {
        const char* kept;
        int signal;
    };
    const QuitSignalsInstalled quitSignals;
    for (const Case& c : {Case{"New Demo", SIGTERM}, Case{"New Demo 2", SIGHUP}}) {
        SCOPED_TRACE(c.kept);
        keptDEMO[0] = 0;
        mainDEMO.Record();
        Play("Trouble 3", 200, [this, &c] {
            if (passes == 6)
                std::raise(c.signal);
        });
        EXPECT_LE(ticks.size(), 7u);
        EXPECT_NE(mainDEMO.GetState(), kDemoRecording);
        mainDEMO.Stop();
        mainDEMO.Reset();
        PlatformForgetQuitSignal();
        quitAfterGAME = 0;
        EXPECT_EQ(Text(keptDEMO), c.kept);
        EXPECT_TRUE(fs::exists(demos.Path() + "/" + c.kept));
        EXPECT_EQ(PlayBack(c.kept), 3u);
    }
    keptDEMO[0] = 0;
}

// A taken name gives the first free numbered one, however many are taken,
// cut to stay within 31 characters; a free name stays as it is.
TEST_F(DemoFilesTest, AFreeNameIsFoundHoweverManyAreTaken) {
    std::ofstream(demos.Path() + "/Run") << "x";
    for (int n = 2; n <= 40; ++n)
        std::ofstream(demos.Path() + "/Run " + std::to_string(n)) << "x";
    const std::string longName(31, 'L');
    std::ofstream(demos.Path() + "/" + longName) << "x";
    std::ofstream(demos.Path() + "/Run 1\xEF\x80\xA2 castle") << "x"; // "Run 1: castle"
    const struct {
        std::string name, free;
    } cases[] = {
        {"Run", "Run 41"},
        {"Walk", "Walk"},
        {longName, std::string(29, 'L') + " 2"},
        {longName + "LL", std::string(29, 'L') + " 2"},
        {"Run 1: castle", "Run 1: castle 2"},
    };
    for (const auto& c : cases) {
        Str255 name;
        CopyString(PStr(c.name.c_str()), name);
        FreeDemoName(name);
        EXPECT_EQ(Text(name), c.free) << c.name;
    }
}

TEST_F(DemoFilesTest, TheVersionAndTheInputLayoutDecideWhetherADemoPlays) {
    ASSERT_EQ(Record("Trouble 3", 4, {Named("Versions")}), 1);
    struct Case {
        const char* name;
        int minor, stage, nonRelease;
        int inputVersion;    // -1: the key is left out
        std::string refusal; // the alert's second line; empty: it plays
    };
    // This build's input layout, and the refusal of any other.
    const int now = kDemoInputVersion;
    const auto other = [](int version) {
        return "Input version " + std::to_string(version) + "; this build plays " +
               std::to_string(now) + ".";
    };
    const Case cases[] = {
        {"1.1", 16, 128, 0, now, ""},
        {"1.1 beta", 16, 0x60, 3, now, ""},
        {"1.0", 0, 128, 0, now, "1.0"},
        {"1.0 of another layout", 0, 128, 0, now + 1, "1.0"},
        {"no input version", 16, 128, 0, -1, other(0)},
        {"an earlier input version", 16, 128, 0, now - 1, other(now - 1)},
        {"a later input version", 16, 128, 0, now + 1, other(now + 1)},
    };
    for (const Case& c : cases) {
        ChangeInfo("Versions", [&](PlistTag* tree) {
            PlistTag* version = tree->FindDictionary("Version", 1);
            version->SetNumber("Minor Rev", c.minor);
            version->SetNumber("Stage", c.stage);
            version->SetNumber("Non Release", c.nonRelease);
            tree->DeleteTag("Input Version");
            if (c.inputVersion >= 0)
                tree->SetNumber("Input Version", c.inputVersion);
        });
        PlatformResetDialogScript();
        const uint32_t ticks = PlayBack("Versions");
        if (c.refusal.empty()) {
            EXPECT_EQ(ticks, 3u) << c.name;
            continue;
        }
        EXPECT_EQ(ticks, 0u) << c.name;
        ASSERT_EQ(PlatformShownDialogs().size(), 1u) << c.name;
        const DialogFrame& alert = PlatformShownDialogs()[0].first;
        std::string all;
        for (const DialogItem& item : alert.items)
            all += item.text + "|";
        EXPECT_NE(all.find("The demo file \"Versions\" is not compatible with this build of GH3."),
                  std::string::npos)
            << all;
        EXPECT_NE(all.find(c.refusal), std::string::npos) << c.name << ": " << all;
    }
}

TEST_F(DemoFilesTest, AMissingRoomIsNamedAndARoomOfACustomFilePlaysFromIt) {
    ASSERT_EQ(Record("Trouble 3", 3, {Named("Elsewhere")}), 1);
    TempFolder custom{"gh3-demo-custom"};
    const FileClass keptFolder = levelsFOLD;
    levelsFOLD.Init();
    ASSERT_EQ(FSSpecFromPath(custom.Path(), &levelsFOLD.spec), noErr);
    ASSERT_EQ(levelsFOLD.GetInfo(), noErr);

    ChangeInfo("Elsewhere", [](PlistTag* tree) { tree->SetString("Level Name", "Nowhere"); });
    PlatformResetDialogScript();
    EXPECT_EQ(PlayBack("Elsewhere"), 0u);
    ASSERT_EQ(DialogTexts().size(), 1u);
    EXPECT_EQ(DialogTexts()[0],
              "The demo \"Elsewhere\" can't be played because the level \"Nowhere\" is missing.");

    // The same room under a name of its own, in a custom levels file only.
    WriteCustomRooms("My Levels"_p, "Trouble 3"_p, {"Only Custom"});

    ChangeInfo("Elsewhere", [](PlistTag* tree) { tree->SetString("Level Name", "Only Custom"); });
    PlatformResetDialogScript();
    uint8_t wasCustom = 0;
    SetFirstRoomProc([](void* out) { *static_cast<uint8_t*>(out) = demoCUSTOM; }, &wasCustom);
    EXPECT_EQ(PlayBack("Elsewhere"), 3u);
    SetFirstRoomProc(nullptr, nullptr);
    EXPECT_EQ(wasCustom, 1);
    EXPECT_EQ(Text(levelNAME), "Only Custom");
    EXPECT_TRUE(PlatformShownDialogs().empty());
    CloseFile(&levelsFILE);
    levelsFILE.Init();
    levelsFOLD = keptFolder;
}

// A demo says whether its room is a custom levels file's ("Custom Level"),
// and playback looks for a custom one in the custom levels files alone: a
// custom room named as a built-in one plays as recorded. Any other demo,
// one without the key among them, plays as before: the built-in room
// first, then the custom ones.
TEST_F(DemoFilesTest, TheDemoSaysWhetherItsRoomIsACustomOneAndPlaysThere) {
    ASSERT_EQ(Record("Trouble 3", 3, {Named("Kind")}), 1);
    // Read, and written back as it stands.
    ChangeInfo("Kind", [](PlistTag* tree) {
        unsigned char custom = 2;
        EXPECT_NE(tree->GetBoolean("Custom Level", &custom, 0), nullptr);
        EXPECT_EQ(custom, 0) << "recorded in a built-in room";
    });
    // "Trouble 3" of a custom levels file: the room of "Zoo Small".
    TempFolder custom{"gh3-demo-kind"};
    const FileClass keptFolder = levelsFOLD;
    levelsFOLD.Init();
    ASSERT_EQ(FSSpecFromPath(custom.Path(), &levelsFOLD.spec), noErr);
    ASSERT_EQ(levelsFOLD.GetInfo(), noErr);
    // A room of a long name beside one named by its first 31 characters.
    const std::string n40 = "The Great Hall of the Eastern Tower Keep";
    const std::string n31 = n40.substr(0, 31);
    const std::string n64 = n40 + " and its Seven Old Doors";
    WriteCustomRooms("My Levels"_p, "Zoo Small"_p,
                     {"Trouble 3", "Only Custom", n31.c_str(), n40.c_str(), n64.c_str()});
    const std::string missing = "The demo \"Kind\" can't be played because the ";

    const struct Case {
        const char* what;
        std::string room;
        int custom; // -1: the key is left out
        int id;     // the room entered; 0: refused, the alert's lines
        uint8_t builtIn;
        std::vector<std::string> alert;
    } cases[] = {
        {"no key", "Trouble 3", -1, 130, 1, {}},
        {"built-in", "Trouble 3", 0, 130, 1, {}},
        {"custom", "Trouble 3", 1, 300, 0, {}},
        {"no key, a custom room only", "Only Custom", -1, 301, 0, {}},
        {"custom, no custom file holds it",
         "Zoo Small",
         1,
         0,
         0,
         {missing + "custom level \"Zoo Small\" is missing."}},
        {"built-in, no file holds it",
         "Nowhere",
         0,
         0,
         0,
         {missing + "level \"Nowhere\" is missing."}},
        {"built-in, a custom room only", "Only Custom", 0, 301, 0, {}},
        {"a whole name of 40", n40, 1, 303, 0, {}},
        {"a name longer than a room's",
         n64,
         1,
         0,
         0,
         {missing + "level \"" + n64.substr(0, 63) + "\xC9\" cannot be entered.",
          "Its name is longer than 63 characters, the most a room\xD5s name can have."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeInfo("Kind", [&c](PlistTag* tree) {
            tree->SetString("Level Name", c.room.c_str());
            tree->DeleteTag("Custom Level");
            if (c.custom >= 0)
                tree->SetBoolean("Custom Level", uint8_t(c.custom));
        });
        PlatformResetDialogScript();
        static uint16_t entered;
        static uint8_t builtIn;
        entered = 0;
        builtIn = 2;
        SetGamePassProc(
            [](void*) {
                if (entered == 0) {
                    entered = levelNUM;
                    builtIn = mainLEVEL.builtIn;
                }
            },
            nullptr);
        const uint32_t ticks = PlayBack("Kind");
        SetGamePassProc(nullptr, nullptr);
        if (c.id == 0) {
            EXPECT_EQ(ticks, 0u);
            ASSERT_EQ(DialogTexts().size(), 1u);
            EXPECT_EQ(LastDialogLines(), c.alert);
            continue;
        }
        EXPECT_EQ(ticks, 3u);
        EXPECT_EQ(entered, c.id);
        EXPECT_EQ(builtIn, c.builtIn);
        EXPECT_TRUE(PlatformShownDialogs().empty());
    }
    CloseFile(&levelsFILE);
    levelsFILE.Init();
    levelsFOLD = keptFolder;
}

// The room a recording starts in is found where it is: one chosen among
// the custom rooms in the custom levels files alone; one chosen among the
// visited rooms in the built-in file first, then in the custom ones (a
// custom room the hero reached through a tube is visited too), the demo
// saying which. A room no levels file holds now, or whose name is longer
// than a room's, is refused with an alert saying why, never a fatal report.
TEST_F(DemoFilesTest, TheRecordingsRoomIsFoundWhereItIsOrRefusedSayingWhy) {
    TempFolder custom{"gh3-demo-record"};
    const FileClass keptFolder = levelsFOLD;
    levelsFOLD.Init();
    ASSERT_EQ(FSSpecFromPath(custom.Path(), &levelsFOLD.spec), noErr);
    ASSERT_EQ(levelsFOLD.GetInfo(), noErr);
    levelsFOLD.isValid = 1;
    const std::string n64 = "The Great Hall of the Eastern Tower Keep and its Seven Old Doors";
    WriteCustomRooms("My Levels"_p, "Zoo Small"_p, {"Trouble 3", "Only Custom", n64.c_str()});
    const std::string refused = "The demo cannot be recorded: the room \xD2";
    const std::string notHeld = ": no custom levels file in it that can be read holds that room.";
    const std::string tooLong =
        "Its name is longer than 63 characters, the most a room\xD5s name can have.";
    const struct Case {
        const char* what;
        std::string room;
        uint8_t custom; // chosen among the custom rooms
        int found;      // 0 built-in, 1 custom; -1 refused with the alert
        std::string text, context;
    } cases[] = {
        {"visited, built-in", "Trouble 3", 0, 0, "", ""},
        {"visited, custom", "Only Custom", 0, 1, "", ""},
        {"custom, named as a built-in room", "Trouble 3", 1, 1, "", ""},
        {"custom", "Only Custom", 1, 1, "", ""},
        {"visited, nowhere", "Nowhere", 0, -1, refused + "Nowhere\xD3 is in no levels file now.",
         notHeld},
        {"custom, nowhere", "Nowhere", 1, -1,
         refused + "Nowhere\xD3 is in no custom levels file now.", notHeld},
        {"custom, too long", n64, 1, -1,
         refused + n64.substr(0, 63) + "\xC9\xD3 cannot be entered.", tooLong},
        {"visited, too long", n64, 0, -1,
         refused + n64.substr(0, 63) + "\xC9\xD3 cannot be entered.", tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloseFile(&levelsFILE);
        levelsFILE.Init();
        CToPStr(c.room.c_str(), demoINFO.levelName);
        demoCUSTOM = 1 - c.custom;
        ErrorCapture capture;
        const uint8_t ready = FindRecordingRoom(c.custom);
        if (c.found >= 0) {
            EXPECT_EQ(ready, 1);
            EXPECT_EQ(demoCUSTOM, c.found);
            EXPECT_EQ(levelsFILE.isOpen != 0, c.found == 1) << "the room's file left open";
            EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
            continue;
        }
        EXPECT_EQ(ready, 0);
        EXPECT_EQ(demoCUSTOM, 0);
        ASSERT_EQ(capture.Reports().size(), 1u);
        const ErrorReport& report = capture.Reports()[0];
        EXPECT_TRUE(report.alert) << "an alert of the game, not an error report";
        EXPECT_FALSE(report.fatal);
        EXPECT_EQ(report.text, c.text);
        EXPECT_TRUE(report.context.size() >= c.context.size() &&
                    report.context.compare(report.context.size() - c.context.size(),
                                           c.context.size(), c.context) == 0)
            << report.context;
    }
    // Shown, the reason stands right under the message: the alert is only
    // as tall as its texts need.
    PlatformResetDialogScript();
    CToPStr("Nowhere", demoINFO.levelName);
    EXPECT_EQ(FindRecordingRoom(1), 0);
    ASSERT_EQ(PlatformShownDialogs().size(), 1u);
    std::vector<const DialogItem*> texts;
    for (const DialogItem& item : PlatformShownDialogs().back().first.items)
        if (item.kind == DialogItemKind::StaticText)
            texts.push_back(&item);
    ASSERT_EQ(texts.size(), 2u);
    const Rect& message = texts[0]->bounds;
    const int16_t used =
        PlatformDialogTextHeight(texts[0]->text, int16_t(message.right - message.left));
    // Less than a line (15 pixels) above the reason: no blank line.
    EXPECT_LT(texts[1]->bounds.top - (message.top + used), 15) << "the gap above the reason";
    CloseFile(&levelsFILE);
    levelsFILE.Init();
    demoCUSTOM = 0;
    levelsFOLD = keptFolder;
}

// A demo whose information gives no usable room name, or that cannot be
// read, is refused with an alert naming the file and saying why; nothing
// ends the program and the file is kept as it was.
TEST_F(DemoFilesTest, ADemoWithoutAUsableLevelNameOrTooLargeIsRefusedSayingWhy) {
    ASSERT_EQ(Record("Trouble 3", 3, {Named("Nameless")}), 1);
    const struct Case {
        const char* what;
        std::function<void(PlistTag*)> change;
    } cases[] = {
        {"missing", [](PlistTag* tree) { tree->DeleteTag("Level Name"); }},
        {"empty", [](PlistTag* tree) { tree->SetString("Level Name", ""); }},
        {"an integer",
         [](PlistTag* tree) {
             tree->DeleteTag("Level Name");
             tree->SetNumber("Level Name", 7);
         }},
    };
    for (const Case& c : cases) {
        ChangeInfo("Nameless", c.change);
        const std::string before = ReadBytes(demos.Path() + "/Nameless");
        ErrorCapture capture;
        EXPECT_EQ(PlayBack("Nameless"), 0u) << c.what;
        ASSERT_EQ(capture.Reports().size(), 1u) << c.what;
        const auto& report = capture.Reports()[0];
        EXPECT_FALSE(report.fatal) << c.what;
        EXPECT_EQ(report.text, "The demo file \"Nameless\" could not be read.") << c.what;
        EXPECT_EQ(report.context, "Its information names no level to start in.") << c.what;
        EXPECT_EQ(mainDEMO.GetState(), kDemoIdle) << c.what;
        EXPECT_EQ(ReadBytes(demos.Path() + "/Nameless"), before) << c.what;
    }
    // Past 16 MB a demo is refused as a demo, before anything reads it.
    ChangeInfo("Nameless", [](PlistTag* tree) { tree->SetString("Level Name", "Trouble 3"); });
    fs::resize_file(demos.Path() + "/Nameless", (16u << 20) + 1);
    ErrorCapture capture;
    EXPECT_EQ(PlayBack("Nameless"), 0u);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].text, "The demo file \"Nameless\" could not be read.");
    EXPECT_EQ(capture.Reports()[0].context,
              "\"Nameless\": it is far larger than such a file can be");
}

TEST_F(DemoFilesTest, PlaybackPutsTheClockSkyAndDateModesBack) {
    gameTIME = Time();
    gameTIME.hour = 6;
    ASSERT_EQ(Record("Trouble 3", 3, {Named("Clock")}), 1);
    ChangeInfo("Clock", [](PlistTag* tree) {
        tree->SetNumber("Hour", 21);
        tree->SetBoolean("Christmas", 1);
    });
    gameTIME.hour = 9;
    gameTIME.minute = 30;
    christmasMODE = 0;
    static uint8_t inGame;
    static int8_t hourInGame;
    inGame = 0;
    hourInGame = 0;
    SetFirstRoomProc(
        [](void*) {
            inGame = christmasMODE;
            hourInGame = gameTIME.hour;
        },
        nullptr);
    EXPECT_EQ(PlayBack("Clock"), 3u);
    SetFirstRoomProc(nullptr, nullptr);
    EXPECT_EQ(inGame, 1);
    EXPECT_EQ(hourInGame, 21);
    EXPECT_EQ(gameTIME.hour, 9);
    EXPECT_EQ(gameTIME.minute, 30);
    EXPECT_EQ(christmasMODE, 0);
}

TEST_F(DemoFilesTest, ADemoThatCannotBeReadIsRefusedAndTheInfoIsKeptInRange) {
    ASSERT_EQ(Record("Trouble 3", 3, {Named("Broken")}), 1);
    // A clock out of range and a long room name, from any file.
    ChangeInfo("Broken", [](PlistTag* tree) {
        tree->SetNumber("Hour", 300);
        tree->SetNumber("Minute", -5);
        tree->SetString("Level Name", std::string(100, 'x').c_str());
    });
    FileClass file;
    ASSERT_EQ(FSSpecFromPath(demos.Path() + "/Broken", &file.spec), noErr);
    ASSERT_EQ(OpenFile(&file, 0, 1, 0), noErr);
    PushFile();
    SwitchFile(&file);
    LoadDemoInfo();
    EXPECT_LE(demoINFO.hour, 23);
    EXPECT_GE(demoINFO.minute, 0);
    // Whole: a name longer than a room's is refused when it is played, not
    // cut to what may be another room's.
    EXPECT_EQ(demoINFO.levelName[0], 100);
    PopFile();
    CloseFile(&file);
    // Without its stream, or with its hero's data damaged, it is refused.
    fs::copy_file(demos.Path() + "/Broken", demos.Path() + "/Bad Hero");
    struct Damage {
        const char* demo;
        OSType type;
        short id;
    };
    for (const Damage& d :
         {Damage{"Broken", FourCC("demo"), 128}, Damage{"Bad Hero", FourCC("data"), 128}}) {
        ASSERT_EQ(FSSpecFromPath(demos.Path() + "/" + d.demo, &file.spec), noErr);
        ASSERT_EQ(OpenFile(&file, 0, 1, 0), noErr);
        PushFile();
        SwitchFile(&file);
        if (d.type == FourCC("data")) {
            void* junk = NewPtr(8);
            std::memcpy(junk, "garbage!", 8);
            ASSERT_EQ(SaveData_ID(&junk, d.type, d.id, "Hero Data"_p), noErr);
            DisposePtr(static_cast<Ptr>(junk));
        } else {
            ASSERT_EQ(DeleteData_ID(d.type, d.id), noErr);
        }
        PopFile();
        CloseFile(&file);
        PlatformResetDialogScript();
        EXPECT_EQ(PlayBack(d.demo), 0u) << d.demo;
        ASSERT_EQ(DialogTexts().size(), 1u) << d.demo;
        EXPECT_EQ(LastDialogLines(),
                  (std::vector<std::string>{std::string("The demo file \"") + d.demo +
                                                "\" could not be read.",
                                            std::string("\"") + d.demo + "\": it is damaged"}));
        EXPECT_EQ(mainDEMO.GetState(), kDemoIdle);
    }
}

} // namespace

namespace {

TEST(DemoState, TheRecorderSaysWhetherADemoRunsOrPlays) {
    struct Case {
        int16_t state;
        uint8_t running, playing;
    };
    const Case cases[] = {
        {kDemoIdle, 0, 0}, {kDemoRecording, 1, 0}, {kDemoPlaying, 1, 1}, {kDemoStopped, 0, 0}};
    for (const Case& c : cases) {
        mainDEMO.state = c.state;
        EXPECT_EQ(DemoRunning(), c.running) << c.state;
        EXPECT_EQ(DemoPlaying(), c.playing) << c.state;
    }
    mainDEMO.state = kDemoIdle;
}

} // namespace

namespace {

// Each test is a start of its own: the sample demos are copied at its
// first opening of the folder.
class DemoFolderTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        samplesCOPIED = 0;
    }
    void TearDown() override {
        samplesCOPIED = keptCopied;
        demoFOLD.Init();
    }

private:
    const uint8_t keptCopied = samplesCOPIED;
};

// Every start copies a sample demo the folder lacks, into a folder made
// now or by an earlier start that could not copy it; an item of the
// sample's name is the user's and stays as it is. The later openings of a
// start copy nothing.
TEST_F(DemoFolderTest, EveryStartCopiesTheSampleDemosTheFolderLacksAndKeepsTheUsers) {
    TempFolder home("gh3-demo-home");
    EnvironmentOverride env;
    env.Set("XDG_DATA_HOME", home.Path());
    const std::string folder = home.Path() + "/gravenhold3/GH3 Demos";
    OpenDemoFolder();
    EXPECT_TRUE(OpenDemoFile("Classic Demo"_p));
    CloseFile(&demoFILE);
    demoFILE.Init();
    const std::string sample = ReadBytes(folder + "/Classic Demo");
    fs::remove(folder + "/Classic Demo");
    OpenDemoFolder();
    EXPECT_FALSE(fs::exists(folder + "/Classic Demo"));
    samplesCOPIED = 0;
    OpenDemoFolder();
    EXPECT_EQ(ReadBytes(folder + "/Classic Demo"), sample);

    fs::remove(folder + "/Classic Demo");
    std::ofstream(folder + "/Classic Demo") << "mine";
    samplesCOPIED = 0;
    OpenDemoFolder();
    EXPECT_EQ(ReadBytes(folder + "/Classic Demo"), "mine");
    fs::remove(folder + "/Classic Demo");
    fs::create_symlink(folder + "/nowhere", folder + "/Classic Demo");
    samplesCOPIED = 0;
    OpenDemoFolder();
    EXPECT_TRUE(fs::is_symlink(folder + "/Classic Demo"));
    EXPECT_FALSE(fs::exists(folder + "/nowhere"));

    // Made by another program while the sample is copied, it stays too.
    fs::remove(folder + "/Classic Demo");
    const RivalTakesNames rival(1);
    ErrorCapture capture;
    samplesCOPIED = 0;
    OpenDemoFolder();
    EXPECT_EQ(ReadBytes(folder + "/Classic Demo"), "theirs");
    EXPECT_TRUE(capture.Reports().empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// On a full disk the first start makes the folders but no copy: no empty
// or half-written file is left, and the player is told which and why,
// once however often the main screen opens; the next start copies it.
TEST_F(DemoFolderTest, OnAFullDiskNoSampleDemoIsLeftEmptyAndThePlayerIsToldOnce) {
    TempFolder home("gh3-demo-home");
    EnvironmentOverride env;
    env.Set("XDG_DATA_HOME", home.Path());
    const std::string folder = home.Path() + "/gravenhold3/GH3 Demos";
    ErrorCapture capture;
    {
        FullDisk full;
        for (int opening = 0; opening < 3; ++opening)
            OpenDemoFolder();
    }
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].text,
              "The sample demo could not be copied to the \"GH3 Demos\" folder.");
    EXPECT_EQ(capture.Reports()[0].context, "\"Classic Demo\": the disk is full");
    samplesCOPIED = 0;
    OpenDemoFolder();
    EXPECT_TRUE(fs::exists(folder + "/Classic Demo"));
    EXPECT_EQ(capture.Reports().size(), 1u);
}

// A user data folder that cannot be made is said once at the start, and
// the heroes and demos go without it: nothing ends the program.
TEST_F(DemoFolderTest, WithoutAUserDataFolderThePlayerIsToldAndThePlayGoesOn) {
    TempFolder home("gh3-demo-home");
    std::ofstream(home.Path() + "/plain") << "x";
    EnvironmentOverride env;
    env.Set("XDG_DATA_HOME", home.Path() + "/plain/data");
    const FileClass keptLevels = levelsFOLD;
    ErrorCapture capture;
    EXPECT_NE(SetupCustomLevelsFolder(), noErr);
    OpenDemoFolder();
    BuildHeroList();
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_FALSE(capture.Reports()[0].fatal);
    EXPECT_EQ(capture.Reports()[0].text, "Error:  Unable to locate the user data folder.");
    EXPECT_EQ(capture.Reports()[0].context,
              "\"" + home.Path() +
                  "/plain\": it is a file, not a folder, so heroes, demos and custom levels "
                  "are not saved.");
    EXPECT_EQ(demoFOLD.isFolder, 0);
    EXPECT_EQ(heroLIST.Size(), 0);
    demoFOLD.Init();
    levelsFOLD = keptLevels;
}

// The windowed game looks for its folders before its window opens: the
// report waits for the window, where the player sees it, and is shown once.
TEST(DataFolderReport, WithoutAUserDataFolderTheWindowedGameTellsItInItsWindow) {
    TempFolder home("gh3-demo-home");
    std::ofstream(home.Path() + "/plain") << "x";
    EnvironmentOverride env;
    env.Set("XDG_DATA_HOME", home.Path() + "/plain/data");
    const FileClass keptLevels = levelsFOLD;
    // The windowed back end without its window, put back at the end.
    struct Windowed {
        PlatformBackend before = PlatformCurrentBackend();
        Windowed() { PlatformSelectBackend(PlatformBackend::SDL); }
        ~Windowed() { PlatformSelectBackend(before); }
    } windowed;
    // A game played earlier in this process may have left its window open;
    // the test then has nothing to show (each test also runs alone).
    if (PlatformWindowIsOpen())
        GTEST_SKIP() << "a game window of an earlier test is open";
    ErrorCapture capture;
    EXPECT_NE(SetupCustomLevelsFolder(), noErr);
    levelsFOLD = keptLevels;
    const size_t beforeWindow = capture.Reports().size();
    ShowHeldReports();
    EXPECT_EQ(beforeWindow, 0u);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].text, "Error:  Unable to locate the user data folder.");
    ShowHeldReports();
    EXPECT_EQ(capture.Reports().size(), 1u);
}

} // namespace
