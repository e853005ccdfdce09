#include "engine/platform/QN_FileIO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/SaveCallsOverride.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UmaskOverride.h"

namespace fs = std::filesystem;

namespace {

class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.Path().empty()); }

    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }

    OSErr Write(const std::string& name, const std::string& text) const {
        return WriteFileAtomically(Path(name), reinterpret_cast<const uint8_t*>(text.data()),
                                   text.size());
    }

    std::string ReadBytesOf(const std::string& name) const {
        std::vector<uint8_t> bytes;
        ReadWholeFile(Path(name), bytes);
        return std::string(bytes.begin(), bytes.end());
    }

    TempFolder folder{"qn-fileio"};
};

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

size_t EntriesOf(const std::string& folder) {
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A clean-up by another copy of the program at work in the moment between
// a temporary's making and its lock: the first temporary is removed, the
// second held (the clean-up removes it once it lets go); the third is left
// alone.
int gTemporariesMade = 0;
int gCleanupHold = -1;
std::string gCleanupHeld;

int MakeTemporaryUnderACleanup(char* pathTemplate) {
    const int fd = SystemSaveCalls().makeTemporary(pathTemplate);
    if (fd < 0)
        return fd;
    ++gTemporariesMade;
    if (gTemporariesMade == 1) {
        unlink(pathTemplate);
    } else if (gTemporariesMade == 2) {
        gCleanupHeld = pathTemplate;
        gCleanupHold = open(pathTemplate, O_RDONLY | O_CLOEXEC);
        flock(gCleanupHold, LOCK_EX);
    }
    return fd;
}

TEST_F(FileIOTest, OnlyRegularFilesAreReadAndPipesNeverWait) {
    ASSERT_EQ(Write("file", "contents"), noErr);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(Path("file"), bytes), noErr);
    EXPECT_EQ(Text(bytes), "contents");

    fs::create_directory(Path("folder"));
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    // A pipe without a writer would block a plain open forever.
    EXPECT_EQ(ReadWholeFile(Path("folder"), bytes), notAFileErr);
    EXPECT_EQ(ReadWholeFile(Path("pipe"), bytes), notRegularFileErr);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadWholeFile(Path("missing"), bytes), fnfErr);
    EXPECT_EQ(ReadWholeFile("/dev/null", bytes), notRegularFileErr);
}

// Only what a killed save of this file left is removed: hidden files of the
// temporaries' exact form, last written before the program started. A
// user's files of any other form stay, those named as the saver once named
// its temporaries among them, and so does a temporary written since the
// start or one a save holds (another copy of the program saving).
TEST_F(FileIOTest, ASaveRemovesTheTemporariesOfKilledSavesOfThatFileOnly) {
    const std::string leftovers[] = {".Prefs.qn-save~a1B2c3", ".Prefs.qn-save~ZZZZZZ"};
    const std::string kept[] = {"Prefs.backup",          "Prefs.saving-abc",
                                "Prefs.saving-a1B2c3",   "Prefs.qn-save~a1B2c3",
                                ".Prefs.qn-save~abc",    ".Prefs.qn-save~abcdefg",
                                ".Other.qn-save~a1B2c3", ".Prefs.qn-save~ab.c12"};
    const std::string fresh = ".Prefs.qn-save~n0w0n1";
    const auto before = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& name : leftovers) {
        std::ofstream(Path(name)) << "half";
        fs::last_write_time(Path(name), before);
    }
    for (const std::string& name : kept) {
        std::ofstream(Path(name)) << "mine";
        fs::last_write_time(Path(name), before);
    }
    std::ofstream(Path(fresh)) << "in progress";
    fs::create_directory(Path(".Prefs.qn-save~folder"));
    const std::string held = ".Prefs.qn-save~h0Ld3r";
    std::ofstream(Path(held)) << "a slow save";
    fs::last_write_time(Path(held), before);
    const int holder = open(Path(held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    const OSErr saved = Write("Prefs", "new");
    close(holder);
    ASSERT_EQ(saved, noErr);
    EXPECT_TRUE(fs::exists(Path(held)));
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(Path(name))) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(ReadBytesOf(name), "mine") << name;
    EXPECT_TRUE(fs::exists(Path(fresh)));
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(Path("Prefs"), bytes), noErr);
    EXPECT_EQ(Text(bytes), "new");
    // The save leaves no temporary of its own.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, std::size(kept) + 4);
}

// A new file is put in place only where nothing has its name: an item that
// took it (a file, a folder, a link to nothing) stays as it was, and the
// save leaves no temporary.
TEST_F(FileIOTest, ANewFileNeverReplacesAnItemOfItsName) {
    const std::string bytes = "new";
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    ASSERT_EQ(WriteNewFileAtomically(Path("Demo"), data, bytes.size()), noErr);
    EXPECT_EQ(ReadBytesOf("Demo"), "new");

    std::ofstream(Path("Taken")) << "mine";
    fs::create_directory(Path("Folder"));
    fs::create_symlink(Path("nowhere"), Path("Link"));
    for (const char* name : {"Demo", "Taken", "Folder", "Link"})
        EXPECT_EQ(WriteNewFileAtomically(Path(name), data, bytes.size()), dupFNErr) << name;
    EXPECT_EQ(ReadBytesOf("Demo"), "new");
    EXPECT_EQ(ReadBytesOf("Taken"), "mine");
    EXPECT_TRUE(fs::is_directory(Path("Folder")));
    EXPECT_TRUE(fs::is_symlink(Path("Link")));
    EXPECT_FALSE(fs::exists(Path("nowhere")));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 4);
}

TEST_F(FileIOTest, ASaveWithoutTheFlushIsStillATemporaryRenamedOverTheOldFile) {
    ASSERT_EQ(Write("Hero", "old"), noErr);
    ASSERT_EQ(chmod(Path("Hero").c_str(), 0600), 0);
    struct stat before;
    ASSERT_EQ(stat(Path("Hero").c_str(), &before), 0);
    SetSaveFlushing(false);
    const OSErr err = Write("Hero", "new");
    SetSaveFlushing(true);
    ASSERT_EQ(err, noErr);
    struct stat after;
    ASSERT_EQ(stat(Path("Hero").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file, not the old one rewritten
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(Path("Hero"), bytes), noErr);
    EXPECT_EQ(Text(bytes), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

// A new file is readable and writable by all but what the umask withholds,
// whichever save makes it; a file saved over keeps its own permissions.
TEST_F(FileIOTest, ANewFileTakesWhatTheUmaskLeavesAndOneSavedOverKeepsItsOwn) {
    const auto modeOf = [this](const std::string& name) {
        struct stat info;
        return stat(Path(name).c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    const struct {
        mode_t umask;
        mode_t made;
    } cases[] = {{077, 0600}, {002, 0664}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        fs::remove_all(folder.Path());
        fs::create_directory(folder.Path());
        ASSERT_EQ(Write("Kept", "old"), noErr);
        ASSERT_EQ(chmod(Path("Kept").c_str(), 0640), 0);
        const UmaskOverride mask(c.umask);
        const uint8_t text[] = "new";
        ASSERT_EQ(WriteFileAtomically(Path("Prefs"), text, sizeof text), noErr);
        ASSERT_EQ(WriteNewFileAtomically(Path("Demo"), text, sizeof text), noErr);
        FileSave render;
        ASSERT_EQ(render.Begin(Path("Render"), false), noErr);
        ASSERT_EQ(render.Finish(), noErr);
        ASSERT_EQ(Write("Kept", "new"), noErr);
        EXPECT_EQ(modeOf("Prefs"), c.made);
        EXPECT_EQ(modeOf("Demo"), c.made);
        EXPECT_EQ(modeOf("Render"), c.made);
        EXPECT_EQ(modeOf("Kept"), 0640u);
    }
}

// Where the file system offers neither the rename that keeps an item of
// the new name nor hard links, a new file is still made: its name is
// checked, then the temporary renamed to it. Other failures of the two
// calls are the save's, and each case leaves no temporary.
TEST_F(FileIOTest, ANewFileIsMadeWhereTheNoReplaceRenameOrHardLinksAreMissing) {
    const struct {
        int renameError;
        int linkError;
        OSErr expected;
    } cases[] = {
        {EINVAL, 0, noErr},          {ENOSYS, 0, noErr},          {EINVAL, EPERM, noErr},
        {ENOSYS, EOPNOTSUPP, noErr}, {EOPNOTSUPP, ENOSYS, noErr}, {EACCES, 0, permErr},
        {EINVAL, EACCES, permErr},   {EINVAL, ENOSPC, dskFulErr}, {EROFS, 0, wPrErr},
    };
    const FailingSaveCalls failing;
    const std::string bytes = "new";
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::ofstream(Path("Taken")) << "mine";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.renameError << " " << c.linkError);
        FailingSaveCalls::renameNoReplace = c.renameError;
        FailingSaveCalls::link = c.linkError;
        EXPECT_EQ(WriteNewFileAtomically(Path("Demo"), data, bytes.size()), c.expected);
        EXPECT_EQ(fs::exists(Path("Demo")), c.expected == noErr);
        if (c.expected == noErr) {
            EXPECT_EQ(ReadBytesOf("Demo"), "new");
        }
        EXPECT_EQ(WriteNewFileAtomically(Path("Taken"), data, bytes.size()),
                  c.expected == noErr ? dupFNErr : c.expected);
        EXPECT_EQ(ReadBytesOf("Taken"), "mine");
        EXPECT_EQ(EntriesOf(folder.Path()), c.expected == noErr ? 2u : 1u);
        fs::remove(Path("Demo"));
    }
}

// Two saves race for one name: the one that loses it at the rename leaves
// the other's file as it is, and no temporary.
TEST_F(FileIOTest, ANameTakenJustBeforeTheRenameIsRefused) {
    const RivalTakesNames rival(1);
    const std::string bytes = "ours";
    EXPECT_EQ(WriteNewFileAtomically(Path("Rec"), reinterpret_cast<const uint8_t*>(bytes.data()),
                                     bytes.size()),
              dupFNErr);
    EXPECT_EQ(ReadBytesOf("Rec"), "theirs");
    EXPECT_EQ(EntriesOf(folder.Path()), 1u);
}

// A temporary that another program's clean-up takes before the save locks
// it is made again: the save does not fail for it.
TEST_F(FileIOTest, ATemporaryTakenBeforeItsLockIsMadeAgain) {
    SaveCalls calls = SystemSaveCalls();
    calls.makeTemporary = MakeTemporaryUnderACleanup;
    gTemporariesMade = 0;
    {
        const SaveCallsOverride standIns(calls);
        EXPECT_EQ(Write("Saver", "saved"), noErr);
    }
    EXPECT_EQ(gTemporariesMade, 3);
    EXPECT_EQ(ReadBytesOf("Saver"), "saved");
    // The clean-up finishes with the one it held.
    ASSERT_GE(gCleanupHold, 0);
    unlink(gCleanupHeld.c_str());
    close(gCleanupHold);
    gCleanupHold = -1;
    EXPECT_EQ(EntriesOf(folder.Path()), 1u);
}

// A save written in parts reaches the file only when finished; abandoned,
// failed or dropped, it leaves the old file and no temporary.
TEST_F(FileIOTest, ASaveInPartsReplacesTheFileOnlyWhenFinished) {
    ASSERT_EQ(Write("Mix", "old"), noErr);
    const auto part = [](const char* text) { return reinterpret_cast<const uint8_t*>(text); };
    {
        FileSave save;
        ASSERT_EQ(save.Begin(Path("Mix"), true), noErr);
        ASSERT_EQ(save.Write(part("ne"), 2), noErr);
        EXPECT_EQ(EntriesOf(folder.Path()), 2u);
        save.Abandon();
        EXPECT_EQ(save.Finish(), paramErr);
        ASSERT_EQ(save.Begin(Path("Mix"), true), noErr);
        ASSERT_EQ(save.Write(part("ne"), 2), noErr);
    }
    EXPECT_EQ(ReadBytesOf("Mix"), "old");
    EXPECT_EQ(EntriesOf(folder.Path()), 1u);
    FileSave save;
    ASSERT_EQ(save.Begin(Path("Mix"), true), noErr);
    ASSERT_EQ(save.Write(part("ne"), 2), noErr);
    ASSERT_EQ(save.Write(part("w"), 1), noErr);
    ASSERT_EQ(save.Finish(), noErr);
    EXPECT_EQ(ReadBytesOf("Mix"), "new");
    EXPECT_EQ(EntriesOf(folder.Path()), 1u);
    EXPECT_EQ(save.Begin(Path("missing/Mix"), true), fnfErr);
}

} // namespace
