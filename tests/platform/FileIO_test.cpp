#include "engine/platform/QN_FileIO.h"

#include <gtest/gtest.h>
#include <thread>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/QN_GivenDescriptors.h"
#include "tests/support/QuitSignals.h"
#include "tests/support/SaveCallsOverride.h"
#include "tests/support/Socket.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UmaskOverride.h"
#include "tests/support/WaitingPipe.h"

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
    ASSERT_TRUE(MakeSocket(Path("socket")));
    fs::create_symlink("socket", Path("to socket"));
    // A pipe without a writer would block a plain open forever; a socket
    // cannot be opened at all, which is not a failing disk.
    EXPECT_EQ(ReadWholeFile(Path("folder"), bytes), notAFileErr);
    EXPECT_EQ(ReadWholeFile(Path("pipe"), bytes), notRegularFileErr);
    EXPECT_EQ(ReadWholeFile(Path("socket"), bytes), notRegularFileErr);
    EXPECT_EQ(ReadWholeFile(Path("to socket"), bytes), notRegularFileErr);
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

// A save begun in a child process that is then killed (it ends without a
// word): the temporary it leaves, aged past this process's start as a
// killed save's is; empty when it left none.
std::string KilledSaveTemporary(const std::string& folder, const std::string& path) {
    std::vector<std::string> before;
    for (const auto& entry : fs::directory_iterator(folder))
        before.push_back(entry.path().filename().string());
    const pid_t child = fork();
    if (child == 0) {
        FileSave save;
        _exit(save.Begin(path, true) == noErr &&
                      save.Write(reinterpret_cast<const uint8_t*>("half"), 4) == noErr
                  ? 0
                  : 1);
    }
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(before.begin(), before.end(), name) == before.end()) {
            fs::last_write_time(entry.path(),
                                fs::file_time_type::clock::now() - std::chrono::hours(1));
            return name;
        }
    }
    return {};
}

// A file's name may be as long as the file system takes (255 bytes; 80 CJK
// characters are 240): its temporary is cut to fit, still of the hidden
// form, and still told apart from the temporary of another long name that
// begins alike, so that a save removes what killed saves of that file left
// and no other's. A longer name is refused as too long.
TEST_F(FileIOTest, AFileOfTheLongestNameIsSavedThroughATemporaryThatFits) {
    std::string cjk;
    for (int i = 0; i < 80; ++i)
        cjk += "\xE7\x95\x8C";                                                // U+754C
    const std::string alike = cjk.substr(0, cjk.size() - 3) + "\xE4\xBA\xAC"; // U+4EAC
    const std::string names[] = {std::string(239, 'n'), std::string(240, 'n'),
                                 std::string(255, 'n'), cjk};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const std::string stale = KilledSaveTemporary(folder.Path(), Path(name));
        EXPECT_LE(stale.size(), 255u);
        EXPECT_TRUE(IsSaveTemporaryName(stale)) << stale;
        ASSERT_EQ(Write(name, "whole"), noErr);
        EXPECT_EQ(ReadBytesOf(name), "whole");
        EXPECT_FALSE(fs::exists(Path(stale))) << stale;
    }
    const std::string other = KilledSaveTemporary(folder.Path(), Path(alike));
    ASSERT_FALSE(other.empty());
    ASSERT_EQ(Write(cjk, "again"), noErr);
    EXPECT_TRUE(fs::exists(Path(other))) << "the temporary of another name was removed";
    ASSERT_EQ(Write(alike, "its own"), noErr);
    EXPECT_FALSE(fs::exists(Path(other)));
    EXPECT_EQ(EntriesOf(folder.Path()), std::size(names) + 1);
    EXPECT_EQ(Write(std::string(256, 'n'), "too long"), bdNamErr);
    EXPECT_EQ(EntriesOf(folder.Path()), std::size(names) + 1);
}

// A new file is put in place only where nothing has its name: an item that
// took it (a file, a folder, a link to nothing) stays as it was, and the
// save leaves no temporary.
// The clean-up opens no item of a temporary's form that is not a file: a
// pipe of that name stays, and a program waiting at it waits on.
TEST_F(FileIOTest, ASavesCleanUpNeverOpensAPipeOfATemporarysName) {
    WaitingPipe pipe(Path(".Prefs.qn-save~a1B2c3"), WaitingPipe::Side::writer);
    ASSERT_TRUE(pipe.Waiting());
    EXPECT_EQ(Write("Prefs", "saved"), noErr);
    EXPECT_EQ(ReadBytesOf("Prefs"), "saved");
    EXPECT_EQ(PipesLetGo({&pipe}, 300), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_fifo(Path(".Prefs.qn-save~a1B2c3")));
}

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

// A save over what is not a regular file is refused before anything is
// made or opened, whether the thing stands at the path or at the end of
// the links that lead from it: a pipe (a reader waiting on it must not be
// left waiting for ever, nor find a file in its place), a socket, a device,
// a folder. The item and every link stay as they were, and no temporary is
// left anywhere.
TEST_F(FileIOTest, ASaveOverWhatIsNotARegularFileIsRefusedAndChangesNothing) {
    fs::create_directory(Path("folder"));
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    ASSERT_TRUE(MakeSocket(Path("socket")));
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    fs::create_symlink("pipe", Path("to pipe"));
    fs::create_symlink("to pipe", Path("to link to pipe"));
    fs::create_symlink(Path("folder"), Path("to folder"));
    fs::create_symlink("/dev/null", Path("to device"));
    fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), Path("to open pipe"));
    fs::create_symlink("loop", Path("loop"));
    const struct {
        const char* name;
        OSErr expected;
    } cases[] = {
        {"pipe", notRegularFileErr},
        {"socket", notRegularFileErr},
        {"folder", notAFileErr},
        {"to pipe", notRegularFileErr},
        {"to link to pipe", notRegularFileErr},
        {"to folder", notAFileErr},
        {"to device", notRegularFileErr},
        {"to open pipe", notRegularFileErr},
        {"loop", linkLoopErr},
    };
    const auto kinds = [this] {
        std::string listing;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            listing += entry.path().filename().string() + ":" +
                       std::to_string(int(entry.symlink_status().type())) + " ";
        return listing;
    };
    const std::string before = kinds();
    const uint8_t text[] = "new";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckFileSave(Path(c.name)), c.expected);
        EXPECT_EQ(WriteFileAtomically(Path(c.name), text, sizeof text), c.expected);
        FileSave save;
        EXPECT_EQ(save.Begin(Path(c.name), true), c.expected);
        EXPECT_EQ(save.Finish(), paramErr);
        EXPECT_EQ(kinds(), before);
    }
    // What a save may write is let through: a new file, a file, a link to
    // one; a missing folder is named as the save names it.
    fs::create_symlink("elsewhere", Path("to nothing"));
    EXPECT_EQ(Write("file", "old"), noErr);
    fs::create_symlink("file", Path("to file"));
    for (const char* name : {"new", "file", "to file", "to nothing"})
        EXPECT_EQ(CheckFileSave(Path(name)), noErr) << name;
    EXPECT_EQ(CheckFileSave(Path("missing/new")), dirNFErr);
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
    EXPECT_TRUE(fs::is_socket(Path("socket")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    close(ends[0]);
    close(ends[1]);
}

// A socket cannot be opened at all; it is told as what it is, not as a
// disk that failed, whether read or opened for writing. An empty path
// names no file: a save of it is refused before a temporary is made.
TEST_F(FileIOTest, ASocketIsNoRegularFileAndAnEmptyPathNoName) {
    ASSERT_TRUE(MakeSocket(Path("socket")));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile(Path("socket"), bytes), notRegularFileErr);
    int fd = -1;
    EXPECT_EQ(OpenRegularFile(Path("socket"), O_WRONLY, &fd), notRegularFileErr);
    EXPECT_EQ(fd, -1);

    const uint8_t text[] = "new";
    EXPECT_EQ(CheckFileSave(""), bdNamErr);
    EXPECT_EQ(WriteFileAtomically("", text, sizeof text), bdNamErr);
    EXPECT_EQ(WriteNewFileAtomically("", text, sizeof text), bdNamErr);
    FileSave save;
    EXPECT_EQ(save.Begin("", true), bdNamErr);
}

// A save through a link, or a chain of links, replaces the regular file it
// leads to, wherever that is, and the link stays: a link of /proc/self/fd
// to an open file (as /dev/stdout is when the output is sent to a file)
// among them. The file keeps its permissions, and its temporary, made
// beside it, is gone. A link to nothing makes the file its chain names, as
// the shell's ">" does, unless that file's folder is missing; a descriptor
// whose file was deleted (replaced) leads to no name, and is refused.
TEST_F(FileIOTest, ASaveThroughALinkReplacesTheFileItLeadsToAndTheLinkStays) {
    const std::string elsewhere = Path("elsewhere");
    fs::create_directory(elsewhere);
    std::ofstream(elsewhere + "/file") << "old";
    ASSERT_EQ(chmod((elsewhere + "/file").c_str(), 0640), 0);
    std::ofstream(elsewhere + "/open") << "old";
    // The descriptor is opened afresh on the same number for each save, as
    // each save replaces its file.
    const auto openOutput = [&] {
        return ::open((elsewhere + "/open").c_str(), O_WRONLY | O_CLOEXEC);
    };
    const int open = openOutput();
    ASSERT_GE(open, 0);
    fs::create_symlink(elsewhere + "/file", Path("absolute"));
    fs::create_symlink("elsewhere/file", Path("relative"));
    fs::create_symlink("relative", Path("chain"));
    fs::create_symlink("/proc/self/fd/" + std::to_string(open), Path("descriptor"));
    fs::create_symlink("elsewhere/made", Path("dangling"));
    fs::create_symlink("dangling", Path("to dangling"));
    fs::create_symlink("missing/made", Path("nowhere"));
    const struct {
        const char* link;
        const char* file; // in elsewhere; none when the save is refused
        OSErr expected;
    } cases[] = {
        {"absolute", "file", noErr},    {"relative", "file", noErr}, {"chain", "file", noErr},
        {"descriptor", "open", noErr},  {"dangling", "made", noErr}, {"to dangling", "made", noErr},
        {"nowhere", "", brokenLinkErr},
    };
    for (bool inParts : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.link << (inParts ? " in parts" : ""));
            fs::remove(elsewhere + "/made");
            const int fresh = openOutput();
            ASSERT_GE(fresh, 0);
            ASSERT_EQ(dup3(fresh, open, O_CLOEXEC), open);
            close(fresh);
            const std::string text = std::string(c.link) + (inParts ? " in parts" : "");
            const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
            OSErr err = noErr;
            if (inParts) {
                FileSave save;
                err = save.Begin(Path(c.link), true);
                if (err == noErr)
                    err = save.Write(bytes, text.size());
                if (err == noErr)
                    err = save.Finish();
            } else {
                err = WriteFileAtomically(Path(c.link), bytes, text.size());
            }
            EXPECT_EQ(err, c.expected);
            EXPECT_TRUE(fs::is_symlink(Path(c.link)));
            if (c.expected == noErr) {
                std::vector<uint8_t> saved;
                ASSERT_EQ(ReadWholeFile(elsewhere + "/" + c.file, saved), noErr);
                EXPECT_EQ(Text(saved), text);
            }
            EXPECT_EQ(EntriesOf(folder.Path()), 8u);
            EXPECT_EQ(EntriesOf(elsewhere),
                      c.expected == noErr && c.file == std::string("made") ? 3u : 2u);
        }
    }
    struct stat info;
    ASSERT_EQ(stat((elsewhere + "/file").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_FALSE(fs::exists(Path("missing")));
    const uint8_t text[] = "lost";
    ASSERT_EQ(WriteFileAtomically(Path("descriptor"), text, sizeof text), noErr);
    EXPECT_EQ(WriteFileAtomically(Path("descriptor"), text, sizeof text), brokenLinkErr);
    EXPECT_EQ(EntriesOf(elsewhere), 2u);
    close(open);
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

// The bytes the read end of a pipe holds now, its write end closed.
std::string Drain(int readEnd) {
    std::string bytes;
    char chunk[4096];
    for (ssize_t n; (n = read(readEnd, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, size_t(n));
    return bytes;
}

// Writes the text as a tool's output: whole or in two parts.
OSErr WriteOutput(const std::string& path, const std::string& text, bool inParts) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (!inParts)
        return WriteOutputFile(path, bytes, text.size());
    FileSave save;
    OSErr err = save.BeginOutput(path);
    const size_t half = text.size() / 2;
    if (err == noErr)
        err = save.Write(bytes, half);
    if (err == noErr)
        err = save.Write(bytes + half, text.size() - half);
    return err == noErr ? save.Finish() : err;
}

// Notes the descriptors open now as those a program is started with.
void NoteGiven() {
    PlatformNoteGivenDescriptors(StandardStreamsClosed{});
}

// A tool's output whose path names a descriptor the program was given, by
// any spelling of it or through links, is written into that descriptor as
// it stands, never replacing the file behind it: appended where it was
// opened to append, at its offset otherwise, so that two outputs follow
// each other, and into a pipe. The descriptor stays open.
TEST_F(FileIOTest, AnOutputNamingAGivenDescriptorIsWrittenIntoIt) {
    std::ofstream(Path("log")) << "kept\n";
    const int log = ::open(Path("log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(log, 0);
    NoteGiven();
    const std::string n = std::to_string(log);
    fs::create_symlink("/dev/fd/" + n, Path("to fd"));
    fs::create_symlink("to fd", Path("chain"));
    const std::string spellings[] = {
        "/proc/self/fd/" + n,
        "/dev/fd/" + n,
        "/proc/" + std::to_string(getpid()) + "/fd/" + n,
        "/proc/thread-self/fd/" + n,
        "/proc/self/fd/../fd/" + n,
        Path("to fd"),
        Path("chain"),
    };
    std::string expected = "kept\n";
    for (bool inParts : {false, true})
        for (const std::string& path : spellings) {
            SCOPED_TRACE(testing::Message() << path << (inParts ? " in parts" : ""));
            EXPECT_EQ(GivenDescriptor(path), log);
            EXPECT_EQ(CheckOutputFile(path), noErr);
            const std::string text = path + (inParts ? " in parts\n" : "\n");
            EXPECT_EQ(WriteOutput(path, text, inParts), noErr);
            expected += text;
            EXPECT_EQ(ReadBytesOf("log"), expected);
        }
    EXPECT_TRUE(fs::is_symlink(Path("to fd")));
    EXPECT_EQ(EntriesOf(folder.Path()), 3u);
    close(log);

    // Opened without O_APPEND, as "> file" leaves it: one output after the
    // other, from where the descriptor stands; nothing is cut off.
    std::ofstream(Path("plain")) << "0123456789";
    const int plain = ::open(Path("plain").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(plain, 0);
    NoteGiven();
    const std::string plainPath = "/dev/fd/" + std::to_string(plain);
    EXPECT_EQ(WriteOutput(plainPath, "ab", false), noErr);
    EXPECT_EQ(WriteOutput(plainPath, "cd", true), noErr);
    EXPECT_EQ(ReadBytesOf("plain"), "abcd456789");
    close(plain);

    // A pipe, which a save at a path refuses, is written into.
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    NoteGiven();
    const std::string pipePath = "/proc/self/fd/" + std::to_string(ends[1]);
    EXPECT_EQ(CheckFileSave(pipePath), notRegularFileErr);
    EXPECT_EQ(CheckOutputFile(pipePath), noErr);
    EXPECT_EQ(WriteOutput(pipePath, "one ", false), noErr);
    EXPECT_EQ(WriteOutput(pipePath, "two", true), noErr);
    EXPECT_EQ(fcntl(ends[1], F_GETFD), FD_CLOEXEC) << "the descriptor was closed";
    close(ends[1]);
    EXPECT_EQ(Drain(ends[0]), "one two");
    close(ends[0]);
}

// Other paths keep the save's rule: a pipe at a path, a descriptor of
// another process, one the program opened for itself (whatever number it
// took), a number that is no open descriptor. A descriptor that
// cannot take the output is refused before anything is written (a folder,
// one open only for reading); a write that fails says why (a full device,
// a pipe whose reader is gone).
TEST_F(FileIOTest, AnOutputIntoADescriptorThatCannotTakeItIsRefusedSayingWhy) {
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(GivenDescriptor(Path("pipe")), -1);
    EXPECT_EQ(CheckOutputFile(Path("pipe")), notRegularFileErr);
    EXPECT_EQ(GivenDescriptor("/proc/" + std::to_string(getppid()) + "/fd/0"), -1);
    EXPECT_EQ(GivenDescriptor("/proc/self/fd/999999"), -1);
    EXPECT_EQ(GivenDescriptor(Path("new")), -1);
    EXPECT_EQ(WriteOutput(Path("new"), "saved", true), noErr);
    EXPECT_EQ(ReadBytesOf("new"), "saved");
    NoteGiven();
    int own[2];
    ASSERT_EQ(pipe2(own, O_CLOEXEC), 0);
    const std::string ownPath = "/dev/fd/" + std::to_string(own[1]);
    EXPECT_EQ(GivenDescriptor(ownPath), -1);
    EXPECT_EQ(CheckOutputFile(ownPath), notRegularFileErr);
    EXPECT_EQ(WriteOutput(ownPath, "output", false), notRegularFileErr);
    close(own[1]);
    EXPECT_EQ(Drain(own[0]), "");
    close(own[0]);

    std::ofstream(Path("input")) << "input";
    const int input = ::open(Path("input").c_str(), O_RDONLY | O_CLOEXEC);
    const int here = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    close(ends[0]);
    ASSERT_GE(input, 0);
    ASSERT_GE(here, 0);
    NoteGiven();
    const struct {
        int fd;
        OSErr checked; // by CheckOutputFile, before any work
        OSErr written;
    } cases[] = {
        {input, readOnlyOutputErr, readOnlyOutputErr},
        {here, notAFileErr, notAFileErr},
        {full, noErr, dskFulErr},
        {ends[1], noErr, readerGoneErr},
    };
    // A reader gone is told by EPIPE where SIGPIPE is ignored, as the
    // tools that print find it.
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    for (const auto& c : cases) {
        if (c.fd < 0)
            continue; // no /dev/full here
        const std::string path = "/dev/fd/" + std::to_string(c.fd);
        SCOPED_TRACE(path);
        EXPECT_EQ(CheckOutputFile(path), c.checked);
        for (bool inParts : {false, true})
            EXPECT_EQ(WriteOutput(path, "output", inParts), c.written);
        close(c.fd);
    }
    sigaction(SIGPIPE, &before, nullptr);
    EXPECT_EQ(ReadBytesOf("input"), "input");
    EXPECT_EQ(EntriesOf(folder.Path()), 3u);
}

// A descriptor left non-blocking by whoever passed it, with a slow reader:
// the output is waited into it whole, not cut off at the first full pipe.
TEST_F(FileIOTest, AnOutputIntoANonBlockingPipeIsWrittenWhole) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    NoteGiven();
    const std::string text(1 << 20, 'x');
    std::string got;
    std::thread reader([&] {
        const int flags = fcntl(ends[0], F_GETFL);
        fcntl(ends[0], F_SETFL, flags & ~O_NONBLOCK);
        got = Drain(ends[0]);
    });
    const OSErr err = WriteOutput("/dev/fd/" + std::to_string(ends[1]), text, true);
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_EQ(err, noErr);
    EXPECT_EQ(got.size(), text.size());
}

// A reader that stops reading holds an output only until a quit signal:
// the wait for room ends with quitSignalledErr, what went in staying.
TEST_F(FileIOTest, AQuitSignalEndsAnOutputsWaitForAReader) {
    const QuitSignalsInstalled quitSignals;
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    NoteGiven();
    const int room = fcntl(ends[1], F_GETPIPE_SZ);
    ASSERT_GT(room, 0);
    const std::string text(size_t(room) * 2, 'x');
    std::thread quit([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        raise(SIGTERM);
    });
    const OSErr err = WriteOutput("/dev/fd/" + std::to_string(ends[1]), text, false);
    quit.join();
    EXPECT_EQ(err, quitSignalledErr);
    close(ends[1]);
    const size_t written = Drain(ends[0]).size();
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, text.size());
    close(ends[0]);
}

} // namespace
