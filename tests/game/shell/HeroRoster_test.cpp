// The roster of heroes: scanning "GH3 Heroes", sorting, creating, selecting
// and deleting heroes.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/QN_GameWindow.h"
#include "engine/core/QN_Prefs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_MixerSetup.h"
#include "engine/sound/QN_Sounds.h"
#include "game/shell/GH3_MainScreen.h"
#include "tests/game/HeroFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ReadOnlyBindMount.h"
#include "tests/support/RenameWatch.h"
#include "tests/support/SaveCallsOverride.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> RosterNames() {
    std::vector<std::string> names;
    for (int16_t p = 0; p < heroLIST.Size(); ++p)
        names.push_back(PascalText(heroLIST.entryStr[heroLIST.sort[p]]));
    return names;
}

const std::string kComplete = Plist("<key>Skill</key>\r<integer>3</integer>\r"
                                    "<key>Advanced</key>\r<dict>\r<key>100%</key>\r<true/>\r"
                                    "<key>Treasure</key>\r<dict>\r<key>Vault</key>\r<true/>\r"
                                    "</dict>\r</dict>\r");

} // namespace

TEST_F(HeroProfileTest, AMissingFolderIsMadeAndTheRosterIsEmpty) {
    BuildHeroList();
    EXPECT_TRUE(fs::is_directory(HeroFolder()));
    EXPECT_EQ(heroLIST.Size(), 0);
    EXPECT_EQ(heroLIST.selection, -1);
    EXPECT_EQ(PascalText(heroLIST.title), "Heroes of Merit");
    EXPECT_TRUE(errors.Reports().empty());
}

TEST_F(HeroProfileTest, TheScanListsHeroesByScore) {
    WriteProfile("Beginner"_p, nullptr, nullptr);
    WriteProfile("Complete"_p, kComplete.c_str(), nullptr);
    WriteProfile("Not A Hero"_p, Plist("").c_str(), nullptr, FourCC("TEXT"));
    WriteProfile("Garbage"_p, "garbage", nullptr);
    std::ofstream(HeroFolder() + "/plain.txt") << "not a resource file";
    const std::string garbage = HeroFolder() + "/Garbage";
    const auto garbageTime = fs::last_write_time(garbage);

    BuildHeroList();
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Complete", "Beginner"}));
    EXPECT_EQ(heroLIST.score[heroLIST.sort[0]], 1);
    EXPECT_EQ(heroLIST.skill[heroLIST.sort[0]], 3);
    EXPECT_EQ(heroLIST.skill[heroLIST.sort[1]], 1);
    EXPECT_NE(heroLIST.table[0], nullptr);
    EXPECT_EQ(PREFS.option[Preferences::kBlackWhiteUnlock], 1);
    EXPECT_EQ(PREFS.option[Preferences::kSepiaUnlock], 0);

    // The unreadable profile and the file of bytes without a type are
    // named once, each with the reason, and never written.
    ASSERT_EQ(errors.Reports().size(), 1u);
    EXPECT_EQ(errors.Reports()[0].text, "An error occured while trying to open the hero file.");
    EXPECT_EQ(errors.Reports()[0].context,
              "\"Garbage\": it is damaged, \"plain.txt\": it is not a hero profile");
    EXPECT_EQ(fs::last_write_time(garbage), garbageTime);
}

// A profile larger than any is named in the roster's one alert with the
// other files it leaves out, in words, and never opened or written.
TEST_F(HeroProfileTest, AProfileLargerThanAnyIsNamedOnceInWords) {
    WriteProfile("Beginner"_p, nullptr, nullptr);
    WriteProfile("Big"_p, nullptr, nullptr);
    WriteProfile("Garbage"_p, "garbage", nullptr);
    const std::string big = HeroFolder() + "/Big";
    fs::resize_file(big, kMaxHeroFileSize + 1);
    const auto bigTime = fs::last_write_time(big);
    BuildHeroList();
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Beginner"}));
    ASSERT_EQ(errors.Reports().size(), 1u) << errors.OnlyText();
    EXPECT_EQ(errors.Reports()[0].text, "An error occured while trying to open the hero file.");
    EXPECT_EQ(errors.Reports()[0].context,
              "\"Big\": it is larger than 16 MB, far more than a hero profile takes, "
              "\"Garbage\": it is damaged");
    EXPECT_EQ(fs::file_size(big), kMaxHeroFileSize + 1);
    EXPECT_EQ(fs::last_write_time(big), bigTime);
}

TEST_F(HeroProfileTest, AProfileWithADamagedHeaderIsNamedAndKept) {
    WriteProfile("Beginner"_p, nullptr, nullptr);
    WriteProfile("Torn"_p, nullptr, nullptr);
    const std::string torn = HeroFolder() + "/Torn";
    // The container's header, cut inside its list of entries.
    fs::resize_file(torn, 30);
    const auto tornTime = fs::last_write_time(torn);
    BuildHeroList();
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Beginner"}));
    ASSERT_EQ(errors.Reports().size(), 1u);
    EXPECT_EQ(errors.Reports()[0].context, "\"Torn\": it is damaged");
    EXPECT_EQ(fs::file_size(torn), 30u);
    EXPECT_EQ(fs::last_write_time(torn), tornTime);
}

// Files whose names the game cannot show or hold are named too, with the
// reason; the alert's line counts the files past what it holds.
TEST_F(HeroProfileTest, FilesTheRosterCannotNameAreToldWithTheReason) {
    WriteProfile("Beginner"_p, nullptr, nullptr);
    const std::string folder = HeroFolder();
    std::ofstream(folder + "/Snow\xE2\x98\x83") << "x";
    std::ofstream(folder + "/Byte\xFF") << "x";
    std::ofstream(folder + "/" + std::string(64, 'L')) << "x";
    std::ofstream(folder + "/.hidden\xE2\x98\x83") << "x";
    fs::create_directory(folder + "/Folder\xE2\x98\x83");
    BuildHeroList();
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Beginner"}));
    ASSERT_EQ(errors.Reports().size(), 1u);
    EXPECT_EQ(errors.Reports()[0].context,
              "\"Byte?\": its name has letters the game cannot show, \"" + std::string(39, 'L') +
                  "\xC9\": its name is longer than 63 letters, \"Snow?\": its name has letters "
                  "the game cannot show");

    for (char c = 'a'; c <= 'l'; ++c) {
        Str255 name;
        CToPStr(std::string(20, c).c_str(), name);
        WriteProfile(name, "garbage", nullptr);
    }
    BuildHeroList();
    ASSERT_EQ(errors.Reports().size(), 2u);
    const std::string& line = errors.Reports()[1].context;
    EXPECT_LE(line.size(), 255u);
    EXPECT_EQ(line.rfind("\"" + std::string(20, 'a') + "\": it is damaged, ", 0), 0u) << line;
    // 15 files in all: those shown and the count of the rest.
    const size_t shown = size_t(std::count(line.begin(), line.end(), ':'));
    EXPECT_NE(line.find(", and " + std::to_string(15 - shown) + " more"), std::string::npos)
        << line;
}

TEST_F(HeroProfileTest, SortFallsByScoreThenName) {
    heroLIST.Init(4);
    const char* names[] = {"Bea", "al", "Al", "Al"};
    const short scores[] = {40, 75, 75, 75};
    for (int i = 0; i < 4; ++i) {
        CToPStr(names[i], heroLIST.entryStr[i]);
        heroLIST.score[i] = scores[i];
    }
    heroLIST.Sort(1);
    const std::vector<short> order(&heroLIST.sort[0], &heroLIST.sort[0] + 4);
    EXPECT_EQ(order, (std::vector<short>{2, 3, 1, 0}));
    heroLIST.SelectEntryString("al"_p, 0);
    EXPECT_EQ(heroLIST.selection, 2);
    heroLIST.SelectEntryString("Nobody"_p, 0);
    EXPECT_EQ(heroLIST.selection, -1);
}

TEST_F(HeroProfileTest, NewHeroesGetUniqueNames) {
    Str255 used;
    HeroFile first;
    first.New(1);
    ASSERT_EQ(NewHeroFile(&first, "Holvik"_p, 1, used), noErr);
    EXPECT_EQ(PascalText(used), "Holvik");
    const auto firstTime = fs::last_write_time(HeroFolder() + "/Holvik");

    HeroFile second;
    second.New(2);
    ASSERT_EQ(NewHeroFile(&second, "Holvik"_p, 1, used), noErr);
    EXPECT_EQ(PascalText(used), "Holvik copy");
    EXPECT_EQ(fs::last_write_time(HeroFolder() + "/Holvik"), firstTime);
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Holvik", "Holvik copy"}));

    // A '/' of a name is a ':' on disk, and comes back as it was.
    HeroFile third;
    third.New(1);
    ASSERT_EQ(NewHeroFile(&third, "AC/DC"_p, 1, used), noErr);
    EXPECT_TRUE(fs::exists(HeroFolder() + "/AC:DC"));
    EXPECT_EQ(RosterNames().front(), "AC/DC");
    EXPECT_TRUE(errors.Reports().empty());
}

// A new hero whose file cannot be written (the disk has room for an empty
// profile only) is told once, naming the file and why, and leaves no file
// behind.
TEST_F(HeroProfileTest, ANewHeroThatCannotBeSavedIsToldOnce) {
    BuildHeroList();
    const std::string empty = home.Root() + "/empty";
    ASSERT_EQ(ResCreateFile(empty, kHeroFileType, kHeroCreator), noErr);
    HeroFile hero;
    hero.New(1);
    OSErr err = noErr;
    {
        FullDisk full(fs::file_size(empty));
        err = NewHeroFile(&hero, "Holvik"_p, 1, nullptr);
    }
    EXPECT_EQ(err, dskFulErr);
    ASSERT_EQ(errors.Reports().size(), 1u);
    EXPECT_EQ(errors.Reports()[0].text, "An error occured while trying to save the new hero file.");
    EXPECT_EQ(errors.Reports()[0].context, "\"Holvik\": the disk is full");
    EXPECT_TRUE(fs::is_empty(HeroFolder()));
}

// Another program that makes a file under a new hero's name in the moment
// before his file is put in place keeps it: the player is told the name is
// taken, as when it was taken before, and the hero, kept as he was, can be
// saved under another name.
TEST_F(HeroProfileTest, ANewHeroWhoseNameIsTakenAtItsRenameIsToldTheNameIsTaken) {
    BuildHeroList();
    HeroFile hero;
    hero.New(2);
    Str255 used = {0};
    {
        const RivalTakesNames rival(1);
        EXPECT_EQ(NewHeroFile(&hero, "Holvik"_p, 1, used), dupFNErr);
    }
    EXPECT_EQ(AlertTexts(),
              (std::vector<std::string>{
                  "A hero file named \"Holvik\" already exists.  Please use a different name."}));
    EXPECT_EQ(used[0], 0);
    std::ifstream theirs(HeroFolder() + "/Holvik");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(theirs), {}), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(HeroFolder()), fs::directory_iterator()), 1);

    ASSERT_EQ(NewHeroFile(&hero, "Holvik 2"_p, 1, used), noErr);
    EXPECT_EQ(PascalText(used), "Holvik 2");
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Holvik 2"}));
    heroLIST.SelectEntryString(used, 1);
    SelectHero(heroLIST.selection);
    EXPECT_EQ(heroFILE.SkillLevel(), 2);
}

// A hero refused by his disk or folder names the cause: a read-only disk is
// called so, and a heroes folder the user may not write is named, not the
// profile that was never made. On a file system without the no-replace
// rename and hard links a new hero is made all the same.
TEST_F(HeroProfileTest, ARefusedHeroNamesTheCauseAndOneIsMadeWithoutHardLinks) {
    BuildHeroList();
    HeroFile saved;
    saved.New(1);
    ASSERT_EQ(NewHeroFile(&saved, "Saved"_p, 1, nullptr), noErr);
    ASSERT_EQ(OpenProfile(&saved, "Saved"_p), noErr);
    const struct {
        int error;
        std::string made;
        std::string resaved;
    } cases[] = {
        {EROFS, "\"Holvik\": the disk is read-only", "\"Saved\": the disk is read-only"},
        {EACCES, "the folder \"GH3 Heroes\": permission denied",
         "the folder \"GH3 Heroes\": permission denied"},
    };
    const FailingSaveCalls failing;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        FailingSaveCalls::makeTemporary = FailingSaveCalls::access = c.error;
        const size_t before = errors.Reports().size();
        HeroFile hero;
        hero.New(1);
        EXPECT_NE(NewHeroFile(&hero, "Holvik"_p, 1, nullptr), noErr);
        EXPECT_NE(saved.SavePrefs(), noErr);
        ASSERT_EQ(errors.Reports().size(), before + 2);
        const ErrorReport& made = errors.Reports()[before];
        EXPECT_EQ(made.text, "An error occured while trying to create the new hero file.");
        EXPECT_EQ(made.context, c.made);
        const ErrorReport& resaved = errors.Reports()[before + 1];
        EXPECT_EQ(resaved.text, "Couldn't save hero file.");
        EXPECT_EQ(resaved.context, c.resaved);
    }
    FailingSaveCalls::makeTemporary = FailingSaveCalls::access = 0;
    FailingSaveCalls::renameNoReplace = EINVAL;
    FailingSaveCalls::link = EPERM;
    HeroFile hero;
    hero.New(1);
    ASSERT_EQ(NewHeroFile(&hero, "Holvik"_p, 1, nullptr), noErr);
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Holvik", "Saved"}));
    CloseFile(&saved);
}

// A hero chosen from a heroes folder bind-mounted read-only (as containers
// mount a folder) and saved is refused in the words a read-only disk gets,
// and his file stays as it was.
TEST_F(HeroProfileTest, AHeroInAFolderBindMountedReadOnlyIsRefusedAsOnAReadOnlyDisk) {
    WriteProfile("Saved"_p, nullptr, nullptr);
    const auto before = fs::last_write_time(HeroFolder() + "/Saved");
    const BindMountRun run = RunOverReadOnlyBindMount(HeroFolder(), [this] {
        BuildHeroList();
        SelectHero(0);
        heroFILE.skill = 2;
        heroFILE.Save();
        std::string told;
        for (const ErrorReport& r : errors.Reports())
            told += r.text + " " + r.context + "\n";
        return told;
    });
    if (!run.refusal.empty())
        GTEST_SKIP() << run.refusal;
    ASSERT_TRUE(run.ran) << run.answer;
    EXPECT_EQ(run.answer, "Couldn't save hero file. \"Saved\": the disk is read-only\n");
    EXPECT_EQ(fs::last_write_time(HeroFolder() + "/Saved"), before);
}

// NewHero's panel is HeroConfig_test.cpp's; here the hero it makes.
TEST_F(HeroProfileTest, ANewHeroIsSelectedAndGivesTheNewSkill) {
    HeroFile made;
    made.New(1);
    Str255 used = {0};
    ASSERT_EQ(NewHeroFile(&made, "Holvik"_p, 1, used), noErr);
    CloseFile(&made);
    heroLIST.SelectEntryString(used, 1);
    SelectHero(heroLIST.selection);
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Holvik"}));
    EXPECT_EQ(heroLIST.selection, 0);
    EXPECT_EQ(PascalText(prevHERO), "Holvik");
    EXPECT_TRUE(heroFILE.isOpen);
    EXPECT_EQ(heroFILE.SkillLevel(), 1);
    EXPECT_EQ(GetNewSkill(), 1);

    heroFILE.skill = 3;
    EXPECT_EQ(GetNewSkill(), 3);
    SelectHero(-1);
    mainSkill = 0;
    EXPECT_EQ(GetNewSkill(), 0);
    mainSkill = 1;
    EXPECT_FALSE(heroFILE.isOpen);
    EXPECT_EQ(prevHERO[0], 0);
}

TEST_F(HeroProfileTest, DeletingAsksFirst) {
    WriteProfile("Doomed"_p, nullptr, nullptr);
    BuildHeroList();
    SelectHero(0);
    ASSERT_EQ(PascalText(prevHERO), "Doomed");
    heroLIST.selection = 0;

    PlatformQueueDialogAnswer({DialogStep::Press(kKeyCodeEscape)});
    DeleteHero();
    EXPECT_TRUE(fs::exists(HeroFolder() + "/Doomed"));
    EXPECT_EQ(heroLIST.selection, 0);

    // The channels and trash sound of a game started earlier in this
    // process serve; else the test makes its own and disposes of them.
    const Rect gameRect = mainRECT;
    const AudioPrefs gameAudio = audioPREFS;
    const bool ownChannels = !sndCHAN[0];
    const bool ownSound = !trashSnd.data;
    mainRECT = Rect{0, 0, 480, 640};
    audioPREFS.soundOn = 1;
    if (ownChannels) {
        audioPREFS.sampSize = 16;
        audioPREFS.sampRate = 44100u << 16;
        audioPREFS.numChans = 8;
        audioPREFS.Init();
        InitSoundChans();
    }
    Handle sound = nullptr;
    if (ownSound) {
        const int16_t samples[8] = {};
        ASSERT_EQ(BuildSoundHandle(&sound, 1, 44100u << 16, 16, 60, samples, sizeof samples),
                  noErr);
        LoadSoundData(&trashSnd, sound, "Trash"_p, 0, 1);
    }
    PlatformQueueDialogAnswer({DialogStep::Press(kKeyCodeReturn)});
    DeleteHero();
    EXPECT_FALSE(fs::exists(HeroFolder() + "/Doomed"));
    EXPECT_TRUE(fs::exists(home.Root() + "/share/Trash/files/Doomed"));
    EXPECT_EQ(heroLIST.Size(), 0);
    EXPECT_EQ(heroLIST.selection, -1);
    int playing = 0;
    for (MixerChannel* channel : sndCHAN)
        playing += channel && channel->sound == &trashSnd;
    EXPECT_EQ(playing, 1);
    QuietAllChans();
    if (ownSound) {
        DisposeSound(&trashSnd);
        DisposeHandle(sound);
    }
    if (ownChannels)
        DisposeSoundChans();
    audioPREFS = gameAudio;
    mainRECT = gameRect;
}

// A hero that is a link to a profile kept elsewhere goes to the trash as
// the player chose it, as a file manager or rm takes an item: the link
// itself, never the file it leads to, and it leaves the roster.
TEST_F(HeroProfileTest, DeletingALinkedHeroTrashesTheLink) {
    WriteProfile("Robert"_p, nullptr, nullptr);
    const std::string kept = home.Root() + "/kept";
    fs::create_directory(kept);
    fs::rename(HeroFolder() + "/Robert", kept + "/Robert");
    fs::create_symlink("../../../kept/Robert", HeroFolder() + "/Bob");
    BuildHeroList();
    ASSERT_EQ(RosterNames(), (std::vector<std::string>{"Bob"}));
    SelectHero(0);
    heroLIST.selection = 0;
    PlatformQueueDialogAnswer({DialogStep::Press(kKeyCodeReturn)});
    DeleteHero();
    EXPECT_FALSE(fs::exists(fs::symlink_status(HeroFolder() + "/Bob")));
    EXPECT_TRUE(fs::is_symlink(home.Root() + "/share/Trash/files/Bob"));
    EXPECT_TRUE(fs::is_regular_file(kept + "/Robert"));
    EXPECT_EQ(heroLIST.Size(), 0);
    EXPECT_TRUE(errors.Reports().empty());
}

// A hero whose file cannot go to the trash (his folder mounted read-only,
// as a container mounts a user's folder) stays in the roster, and the
// alert says why, where the trash sound played as if he had gone.
TEST_F(HeroProfileTest, AHeroThatCannotGoToTheTrashStaysAndTheAlertSaysWhy) {
    WriteProfile("Doomed"_p, nullptr, nullptr);
    const BindMountRun run = RunOverReadOnlyBindMount(HeroFolder(), [this] {
        BuildHeroList();
        SelectHero(0);
        heroLIST.selection = 0;
        PlatformQueueDialogAnswer({DialogStep::Press(kKeyCodeReturn)});
        DeleteHero();
        std::string told;
        for (const ErrorReport& r : errors.Reports())
            told += r.text + " " + r.context + "\n";
        return told + RosterNames().front();
    });
    if (!run.refusal.empty())
        GTEST_SKIP() << run.refusal;
    ASSERT_TRUE(run.ran) << run.answer;
    EXPECT_EQ(run.answer,
              "The hero \"Doomed\" could not be moved to the trash. \"Doomed\": it is on "
              "another disk than the folder it would be moved to\nDoomed");
    EXPECT_TRUE(fs::is_regular_file(HeroFolder() + "/Doomed"));
}

TEST_F(HeroProfileTest, AnEntryWhoseFileHasGoneIsDropped) {
    WriteProfile("Ghost"_p, nullptr, nullptr);
    WriteProfile("Solid"_p, nullptr, nullptr);
    BuildHeroList();
    SelectHero(1);
    ASSERT_EQ(PascalText(prevHERO), "Solid");
    fs::remove(HeroFolder() + "/Ghost");
    SelectHero(0);
    ASSERT_EQ(errors.Reports().size(), 1u);
    EXPECT_EQ(errors.Reports()[0].text, "Unable to locate the file \"Ghost.\"");
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Solid"}));
    EXPECT_FALSE(heroFILE.isOpen);
    EXPECT_EQ(prevHERO[0], 0);
    EXPECT_NE(heroFILE.Save(), noErr); // nothing to write into
}

// Without a hero folder ("GH3 Heroes" is a file in the way) a new hero is
// held in memory for the run: listed under the roster's title, selected,
// saved and read back there, told once with the folder in the way, and
// forgotten when deleted; nothing is written on disk.
TEST_F(HeroProfileTest, WithoutAHeroFolderNewHeroesAreHeldInMemory) {
    fs::create_directories(home.Root() + "/share/gravenhold3");
    std::ofstream(HeroFolder()) << "in the way";
    BuildHeroList();
    EXPECT_EQ(heroLIST.Size(), 0);
    EXPECT_EQ(PascalText(heroLIST.title), "Heroes of Merit");
    HeroFile first;
    first.New(2);
    Str255 used = {0};
    ASSERT_EQ(NewHeroFile(&first, "Holvik"_p, 1, used), noErr);
    EXPECT_EQ(PascalText(used), "Holvik");
    // A second hero's name is made unique among those held, as the folder
    // would make it.
    Str255 name;
    CopyString("holvik"_p, name);
    EXPECT_EQ(UniqueHeroName(name), noErr);
    EXPECT_EQ(PascalText(name), "holvik copy");
    HeroFile second;
    second.New(1);
    ASSERT_EQ(NewHeroFile(&second, name, 1, used), noErr);
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Holvik", "holvik copy"}));
    // The folder's alert when the roster was first built; the heroes' once.
    EXPECT_EQ(AlertTexts(),
              (std::vector<std::string>{
                  "\"GH3 Heroes\" is not a folder.",
                  "Heroes cannot be saved, so \"Holvik\" will be lost when Gravenhold 3 quits."}));
    ASSERT_EQ(errors.Reports().size(), 2u);
    EXPECT_EQ(errors.Reports()[1].context, "\"GH3 Heroes\": it is a file, not a folder");

    heroLIST.SelectEntryString("Holvik"_p, 1);
    SelectHero(heroLIST.selection);
    EXPECT_TRUE(heroFILE.inMemory);
    EXPECT_FALSE(heroFILE.isOpen);
    EXPECT_EQ(heroFILE.SkillLevel(), 2);
    EXPECT_TRUE(SelectedHeroPresent());
    heroFILE.info.rocks = 12;
    EXPECT_EQ(heroFILE.Save(), noErr);
    heroFILE.info.rocks = 0;
    EXPECT_EQ(heroFILE.Restore(), noErr);
    EXPECT_EQ(heroFILE.info.rocks, 12);
    EXPECT_TRUE(fs::is_regular_file(HeroFolder()));

    PlatformQueueDialogAnswer({DialogStep::Press(kKeyCodeReturn)});
    DeleteHero();
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"holvik copy"}));
    EXPECT_EQ(heroLIST.selection, -1);
    EXPECT_FALSE(heroFILE.inMemory);
    EXPECT_EQ(errors.Reports().size(), 2u) << "the folder's alert again, at the rebuild";
}

TEST_F(HeroProfileTest, ARescanLeavesTheCurrentHeroOpen) {
    WriteProfile("Current"_p, nullptr, nullptr);
    BuildHeroList();
    SelectHero(0);
    ASSERT_TRUE(heroFILE.isOpen);
    BuildHeroList();
    heroFILE.info.rocks = 12;
    EXPECT_EQ(heroFILE.Save(), noErr);
    EXPECT_TRUE(errors.Reports().empty());
}

// A save cut short before its rename leaves its temporary file, which holds
// the new save: no roster lists it, so no one plays and saves into it. A
// hero's save and a new hero's file are each one rename of the whole file,
// and the save clears away the stale temporary of its own file.
TEST_F(HeroProfileTest, AKilledSavesTemporaryIsNeverListedAndASaveIsOneRename) {
    WriteProfile("Saver"_p, nullptr, nullptr);
    const std::string left = HeroFolder() + "/.Saver.qn-save~d2BSLf";
    fs::copy_file(HeroFolder() + "/Saver", left);
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::hours(1));
    BuildHeroList();
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"Saver"}));
    EXPECT_TRUE(errors.Reports().empty());

    SelectHero(0);
    ASSERT_TRUE(heroFILE.isOpen);
    RenameWatch watch(HeroFolder());
    heroFILE.info.rocks = 12;
    ASSERT_EQ(heroFILE.Save(), noErr);
    EXPECT_EQ(watch.Arrivals(), (std::vector<std::string>{"rename Saver"}));
    EXPECT_FALSE(fs::exists(left));

    HeroFile made;
    made.New(1);
    ASSERT_EQ(NewHeroFile(&made, "Holvik"_p, 1, nullptr), noErr);
    EXPECT_EQ(watch.Arrivals(), (std::vector<std::string>{"rename Holvik"}));
}
