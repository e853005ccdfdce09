/*
 * Exercises finding, opening, making, switching and closing files through FileClass objects, on
 * real files in a temporary home. The engine keeps a current file of its own beside the resource
 * store's, a list of open files and a stack of current files, and the tests check that these stay
 * in step. The fixture sets the application's name, creator and data folder before it sets up the
 * home file, which is found through them. While an ErrorCapture lives, a fatal report arrives as a
 * FatalReportRaised exception, so a test can go on and check the state it left. Tests of failed
 * saves compare the words given to the user.
 */
#include "engine/core/QN_Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/HomeFile.h"
#include "tests/support/Pascal.h"
#include "tests/support/SaveCallsOverride.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// OpenGameFile goes by type and creator as well as by name, so the fixture's files carry these
// codes; a file made with another creator is not found.
constexpr OSType kCreator = FourCC("GH3E");
constexpr OSType kData = FourCC("DATA");

// A data folder holding the home file and the levels file, in a temporary
// home with its own XDG folders.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        fs::create_directories(data);
        ASSERT_EQ(ResCreateFile(data + "/" + kHomeFileName, FourCC("APPL"), kCreator), noErr);
        ASSERT_EQ(ResCreateFile(data + "/GH3 Levels", kData, kCreator), noErr);
        // The names come before the home file's set-up, which looks for "Gravenhold 3.rsrc". The
        // short name goes in front of game files: "Levels" stands for "GH3 Levels".
        APPL.SetName("Gravenhold 3"_p, "GH3"_p);
        APPL.SetCreatorCode(kCreator);
        PlatformSetDataFolder(data);
        // Set-up does nothing once a home file is there, so one left from an earlier test has to
        // be forgotten first.
        ForgetHomeFile();
        SetUpHomeFile();
        ASSERT_TRUE(homeFileSetup);
    }

    void TearDown() override {
        // Copies of the home file or of a folder are not closed.
        for (FileClass* file : {&a, &b}) {
            // Closing the home file is a fatal report, and a test can leave a copy of it in one of
            // these objects, as DefaultFile does.
            if (file->isOpen && !file->isFolder && !HomeFile(file) && !SystemFile(file))
                CloseFile(file);
        }
        // Closes what the engine opened by name and no test object holds. Each close takes its
        // file off the list, so the first item is a new one every time.
        while (fileLIST.Count() > 0)
            CloseFile(fileLIST.FirstItem());
        ForgetHomeFile();
        PlatformSetDataFolder("");
    }

    // Points a file object at a name in the data folder.
    void Locate(FileClass* file, ConstStringPtr name) {
        // Init drops what an earlier use left in the object. The result of FSMakeSpec is not
        // looked at, because some tests locate a name that does not exist.
        file->Init();
        FSMakeSpec(FSDirIDForPath(data), name, &file->spec);
    }

    // The order matters: members are initialised as declared, and root and data are each built
    // from the one before.
    TempHome home{"qn-files"};
    const std::string root = home.Root();
    const std::string data = root + "/data";
    FileClass a;
    FileClass b;
};

TEST_F(FilesTest, TheHomeFileComesFromTheDataFolder) {
    EXPECT_TRUE(homeFILE.isOpen);
    EXPECT_FALSE(homeFILE.isDataFork);
    EXPECT_EQ(PascalText(homeFILE.spec.name), kHomeFileName);
    EXPECT_EQ(GetCurFile(), &homeFILE);
    EXPECT_EQ(ResCurrentFile(), homeFILE.refNum);
    EXPECT_TRUE(ResFileIsReadOnly(homeFILE.refNum));
    // A second object shares the home file's reference number, and HomeFile accepts it although it
    // is not homeFILE itself.
    EXPECT_EQ(qnelFILE.refNum, homeFILE.refNum);
    EXPECT_TRUE(HomeFile(&qnelFILE));
    EXPECT_EQ(homeFOLD.dirID, FSDirIDForPath(data));
    EXPECT_EQ(PascalText(homeFOLD.spec.name), "data");
    // The home file is open but not in the list, so counts in the other tests start from 0.
    EXPECT_EQ(FileListCount(), 0);

    // A second set-up changes nothing, not even the current file.
    ASSERT_EQ(OpenGameFile(&a, "Levels"_p, kData), noErr);
    const int16_t homeRef = homeFILE.refNum;
    SetUpHomeFile();
    EXPECT_EQ(homeFILE.refNum, homeRef);
    EXPECT_EQ(GetCurFile(), &a);
    EXPECT_EQ(ResCurrentFile(), a.refNum);
}

// The data folder is named, and what it is when it is no folder.
TEST_F(FilesTest, AMissingHomeFileIsFatalAndNamesTheFolder) {
    fs::create_directory(root + "/empty");
    std::ofstream(root + "/notes.txt") << "notes";
    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
    const struct {
        std::string folder;
        std::string context;
    } cases[] = {
        {root + "/empty", root + "/empty"},
        {root + "/notes.txt", "\"" + root + "/notes.txt\": it is a file, not a folder"},
        {root + "/pipe", "\"" + root + "/pipe\": it is not a folder"},
        {root + "/missing", "the folder \"" + root + "/missing\": it does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // Each round needs an unset home file, or SetUpHomeFile would return without looking at
        // the folder.
        ForgetHomeFile();
        PlatformSetDataFolder(c.folder);
        // A fatal report silences the ones after it, so every round takes a capture of its own.
        ErrorCapture capture;
        EXPECT_THROW(SetUpHomeFile(), FatalReportRaised);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text,
                  "Error:  The file \"Gravenhold 3.rsrc\" could not be found.");
        EXPECT_EQ(capture.Reports()[0].context, c.context);
        // The flag stays clear after a failure, so set-up can be tried again with another folder.
        EXPECT_FALSE(homeFileSetup);
    }
}

TEST_F(FilesTest, OpenGameFileFindsTheFileByTypeAndCreator) {
    // Right name and type but a foreign creator: the first case below must still call it missing.
    ASSERT_EQ(ResCreateFile(data + "/GH3 Graphics", kData, FourCC("XXXX")), noErr);
    ASSERT_EQ(OpenGameFile(&a, "Levels"_p, kData), noErr);
    EXPECT_TRUE(a.isOpen);
    EXPECT_EQ(PascalText(a.spec.name), "GH3 Levels");
    EXPECT_EQ(GetCurFile(), &a);
    EXPECT_EQ(ResCurrentFile(), a.refNum);
    EXPECT_FALSE(ResFileIsReadOnly(a.refNum));
    EXPECT_EQ(FileListCount(), 1);

    struct Case {
        ConstStringPtr suffix;
        OSType type;
        const char* text;
    } missing[] = {
        {"Graphics"_p, kData, "Error:  The file \"GH3 Graphics\" could not be found."},
        {"Levels"_p, FourCC("TEXT"), "Error:  The file \"GH3 Levels\" could not be found."},
        {"Nothing"_p, kData, "Error:  The file \"GH3 Nothing\" could not be found."},
    };
    for (const Case& c : missing) {
        ErrorCapture capture;
        EXPECT_THROW(OpenGameFile(&b, c.suffix, c.type), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), c.text);
    }
    // The failed searches left the current file alone.
    EXPECT_EQ(GetCurFile(), &a);

    // A file that cannot be opened as a resource file.
    std::ofstream(data + "/GH3 Plain") << "plain";
    // With any type and creator accepted, FindFile succeeds on the plain file; only the opening
    // fails, with -1, and no entry is left in the list.
    ErrorCapture capture;
    EXPECT_EQ(
        FindFile(&b, "GH3 Plain"_p, kAnyTypeCreator, kAnyTypeCreator, 0, FSDirIDForPath(data), 1),
        noErr);
    EXPECT_EQ(OpenFile(&b, 0, 1, 0), -1);
    EXPECT_EQ(b.refNum, -1);
    EXPECT_FALSE(b.isOpen);
    EXPECT_EQ(FileListCount(), 1);
}

TEST_F(FilesTest, ClosingAResourceFileReturnsToTheHomeFile) {
    ASSERT_EQ(ResCreateFile(data + "/Other", kData, kCreator), noErr);
    ASSERT_EQ(OpenGameFile(&a, "Levels"_p, kData), noErr);
    Locate(&b, "Other"_p);
    ASSERT_EQ(OpenFile(&b, 0, 1, 0), noErr);
    EXPECT_EQ(GetCurFile(), &b);
    EXPECT_EQ(FileListCount(), 2);

    // b is current and stays open, yet closing a makes the home file current, not b. Code that
    // goes on with another file has to switch to it after a close.
    ASSERT_EQ(CloseFile(&a), noErr);
    EXPECT_EQ(GetCurFile(), &homeFILE);
    EXPECT_EQ(ResCurrentFile(), homeFILE.refNum);
    EXPECT_FALSE(a.isOpen);
    EXPECT_FALSE(a.isValid);
    EXPECT_EQ(FileListCount(), 1);
    // Closing a closed file is harmless and answers noErr, while a null pointer answers 1.
    EXPECT_EQ(CloseFile(&a), noErr);
    EXPECT_EQ(CloseFile(nullptr), 1);

    ErrorCapture capture;
    EXPECT_THROW(CloseFile(&homeFILE), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Tried to close the home or system file!");
    EXPECT_TRUE(homeFILE.isOpen);
}

// A file made for a save is open and current at once but reaches its
// folder only at its close; a failed save lets go of it without touching
// an item that took its name meanwhile.
TEST_F(FilesTest, AFileMadeForASaveIsWrittenAtItsCloseAndDiscardedWithoutADelete) {
    const int32_t folder = FSDirIDForPath(data);
    ASSERT_EQ(CreateFileForSave(&a, "Saved"_p, kCreator, kData, 0, folder), noErr);
    EXPECT_EQ(GetCurFile(), &a);
    // Nothing of that name is in the folder yet, although the file is already open and current.
    EXPECT_FALSE(fs::exists(data + "/Saved"));
    // A name already taken or not usable is refused at the start, before anything is written.
    EXPECT_EQ(CreateFileForSave(&b, "GH3 Levels"_p, kCreator, kData, 0, folder), dupFNErr);
    EXPECT_EQ(CreateFileForSave(&b, ".."_p, kCreator, kData, 0, folder), bdNamErr);
    ASSERT_EQ(CloseFile(&a), noErr);
    EXPECT_EQ(GetCurFile(), &homeFILE);
    ASSERT_TRUE(fs::exists(data + "/Saved"));
    // The object keeps its place and name after the close, so the catalog can still be asked about
    // it.
    ASSERT_EQ(a.GetInfo(), noErr);
    EXPECT_EQ(a.finderInfo.fdType, kData);

    ASSERT_EQ(CreateFileForSave(&b, "Taken"_p, kCreator, kData, 0, folder), noErr);
    // Another file takes the name between the making and the close. The close then answers
    // dupFNErr and leaves both that file and the open one as they are.
    std::ofstream(data + "/Taken") << "mine";
    EXPECT_EQ(CloseFile(&b), dupFNErr);
    // Still open, it can take another name for its close.
    EXPECT_EQ(RenameFileForSave(&b, "Saved"_p), dupFNErr);
    ASSERT_EQ(RenameFileForSave(&b, "Taken 2"_p), noErr);
    EXPECT_EQ(PascalText(b.spec.name), "Taken 2");
    ASSERT_EQ(CloseFile(&b), noErr);
    EXPECT_TRUE(fs::exists(data + "/Taken 2"));
    // a was closed above, so there is no pending save left to rename.
    EXPECT_EQ(RenameFileForSave(&a, "Other"_p), paramErr);

    ASSERT_EQ(CreateFileForSave(&b, "Dropped"_p, kCreator, kData, 0, folder), noErr);
    std::ofstream(data + "/Dropped") << "mine";
    EXPECT_EQ(CloseFile(&b), dupFNErr);
    // The failed close left b open, so it is let go of here; otherwise it would stay in the list
    // of open files.
    EXPECT_EQ(DiscardNewFile(&b), noErr);
    EXPECT_FALSE(b.isOpen);
    for (const char* name : {"/Taken", "/Dropped"}) {
        std::ifstream in(data + name);
        std::string kept;
        in >> kept;
        // The files that came in between still hold their own text, so neither the failed closes
        // nor the discard wrote to them or removed them.
        EXPECT_EQ(kept, "mine");
    }
}

// Why a save failed, from the system's error, in words: a read-only disk is
// called so, and a refusal its folder explains (missing, or one the user
// may not write) names the folder, not a file that was never made.
TEST_F(FilesTest, ASavesFailureIsToldInWordsNamingARefusingFolder) {
    const std::string folder = "the folder \"" + data + "\": ";
    // folderError is what the check of the folder answers, 0 meaning that it may be written. It
    // counts only when the save's own error could come from the folder: EACCES with EROFS blames
    // the folder's read-only disk, but ENOSPC with EACCES is still a full disk.
    const struct {
        int saveError;
        int folderError;
        std::string reason;
    } cases[] = {
        {EROFS, 0, "the disk is read-only"},
        {EACCES, 0, "permission denied"},
        {EACCES, EACCES, folder + "permission denied"},
        {EPERM, EPERM, folder + "permission denied"},
        {EACCES, EROFS, folder + "the disk is read-only"},
        {ENOENT, ENOENT, folder + "it does not exist"},
        {ENOSPC, EACCES, "the disk is full"},
        {EDQUOT, 0, "the disk is full"},
        {EFBIG, 0, "the disk is full"},
        {EIO, 0, "the disk could not write it"},
        {EEXIST, EACCES, "a file or folder of that name already exists"},
        {ENAMETOOLONG, 0, "its name cannot be used for a file"},
        {ENOMEM, 0, "there is not enough memory"},
    };
    // Replaces the system calls for the life of this object, so that errors such as EROFS or
    // EDQUOT need no special disk.
    const FailingSaveCalls failing;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        FailingSaveCalls::access = c.folderError;
        // The errno passes through ErrnoToOSErr first, so the words must survive that conversion;
        // ENOSPC, EDQUOT and EFBIG all end as a full disk.
        EXPECT_EQ(SaveFailureReason(data + "/Rec", ErrnoToOSErr(c.saveError)), c.reason);
    }
    // Through a link (/dev/stdout sent to a file), the save was made in the
    // folder of the file the link leads to, and that folder is named.
    fs::create_directory(data + "/elsewhere");
    std::ofstream(data + "/elsewhere/Rec") << "old";
    fs::create_symlink(data + "/elsewhere/Rec", data + "/Link");
    FailingSaveCalls::access = EACCES;
    EXPECT_EQ(SaveFailureReason(data + "/Link", permErr),
              "the folder \"" + data + "/elsewhere\": permission denied");
    // The game's line names the folder by its name.
    FSSpec spec;
    FSMakeSpec(FSDirIDForPath(data), "Rec"_p, &spec);
    Str255 line;
    FailingSaveCalls::access = EACCES;
    SaveFailureLine(spec, permErr, line);
    EXPECT_EQ(PascalText(line), "the folder \"data\": permission denied");
    // The error itself says that the disk is read-only, so the line names the file and not its
    // folder.
    SaveFailureLine(spec, wPrErr, line);
    EXPECT_EQ(PascalText(line), "\"Rec\": the disk is read-only");
    FailingSaveCalls::access = 0;
    SaveFailureLine(spec, permErr, line);
    EXPECT_EQ(PascalText(line), "\"Rec\": permission denied");
}

// A path whose folder part is no folder is told by what is in its way: a
// file where a folder was meant, or the first folder along it that does
// not exist; the folder is shown as named, without the '/' that ends it.
// An empty path names no file; one with a part longer than the file system
// takes, or longer as a whole than the system takes, is told so.
TEST_F(FilesTest, ASaveIsToldWhatIsInItsPathsWay) {
    std::ofstream(data + "/notes.txt") << "notes";
    const std::string file = "\"" + data + "/notes.txt\": it is a file, not a folder";
    // The two names of 256 characters are one over the limit of 255, once as the file's own name
    // and once as a folder's, which are worded differently.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {data + "/notes.txt/view.png", file},
        {data + "/notes.txt/", file},
        {data + "/notes.txt/deeper/view.png", file},
        {data + "/gone/deeper/view.png", "the folder \"" + data + "/gone\": it does not exist"},
        {data + "/gone//view.png", "the folder \"" + data + "/gone\": it does not exist"},
        {"", "its name cannot be used for a file"},
        {data + "/" + std::string(256, 'n'),
         "its name is longer than the 255 bytes a file's name can have"},
        {data + "/" + std::string(256, 'f') + "/view.png",
         "a folder's name in its path is longer than the 255 bytes a name can have"},
        {data +
             [] {
                 std::string deep;
                 // 20 parts of 251 characters, the slash included, make 5020, over the 4095 of a
                 // whole path, while each part's 250 stays within the 255 of a name. Only the
                 // total length is at fault.
                 for (int i = 0; i < 20; ++i)
                     deep += "/" + std::string(250, 'd');
                 return deep;
             }(),
         "its path is longer than the 4095 bytes a path can have"},
    };
    const uint8_t bytes[] = "png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SaveFailureReason(c.path, WriteFileAtomically(c.path, bytes, sizeof bytes)),
                  c.reason);
        // The check made ahead of a save has to give the same words as the save itself, so each
        // path goes through both.
        EXPECT_EQ(SaveFailureReason(c.path, CheckFileSave(c.path)), c.reason);
    }
    // Made only after the loop, which needs the system's real answers for its paths.
    const FailingSaveCalls failing;
    FailingSaveCalls::access = EACCES;
    EXPECT_EQ(SaveFailureReason(data + "//Rec", permErr),
              "the folder \"" + data + "\": permission denied");
}

TEST_F(FilesTest, TheFileStackHolds128Entries) {
    // Fills the stack exactly; the next push is the first that has no room.
    for (int i = 0; i < kFileStackDepth; ++i)
        PushFile();
    EXPECT_EQ(FileStackSize(), 128);
    {
        ErrorCapture capture;
        EXPECT_THROW(PushFile(), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  File class stack is full!");
        EXPECT_EQ(capture.Reports()[0].context, "PushFile()");
    }
    // The refused push added no entry: 128 pops succeed and the 129th finds the stack empty.
    for (int i = 0; i < kFileStackDepth; ++i)
        PopFile();
    ErrorCapture capture;
    EXPECT_THROW(PopFile(), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  File class stack is empty!");
    EXPECT_EQ(capture.Reports()[0].context, "PopFile()");
}

TEST_F(FilesTest, PopFileRestoresBothCurrentFiles) {
    ASSERT_EQ(OpenGameFile(&a, "Levels"_p, kData), noErr);
    ASSERT_EQ(SwitchFile(&homeFILE), noErr);
    PushFile();
    // The store's current file and curFile changed apart from each other.
    ResUseFile(a.refNum);
    // b was never opened, so the pop cannot work out either current file from the other; it has to
    // restore both from what was pushed.
    curFile = &b;
    PopFile();
    EXPECT_EQ(GetCurFile(), &homeFILE);
    EXPECT_EQ(ResCurrentFile(), homeFILE.refNum);

    PushFile();
    ASSERT_EQ(SwitchFile(&a), noErr);
    EXPECT_EQ(ResCurrentFile(), a.refNum);
    PopFile();
    EXPECT_EQ(GetCurFile(), &homeFILE);
    EXPECT_EQ(ResCurrentFile(), homeFILE.refNum);
}

TEST_F(FilesTest, SwitchAndOpenAnswers) {
    // Neither a null pointer nor a file that is not open is a fatal report here; both answer 1,
    // and the caller has to check for it.
    EXPECT_EQ(SwitchFile(nullptr), 1);
    EXPECT_EQ(SwitchFile(&a), 1);
    EXPECT_EQ(OpenFile(nullptr, 0, 1, 0), 1);

    std::ofstream(data + "/Notes.txt") << "text";
    Locate(&a, "Notes.txt"_p);
    ASSERT_EQ(OpenFile(&a, 1, 1, 0), noErr);
    EXPECT_TRUE(a.isDataFork);
    EXPECT_EQ(GetCurFile(), &homeFILE); // a data fork never becomes current
    // An open data fork holds no resources to make current, so it gets an error of its own, apart
    // from the 1 of a file that is not open.
    EXPECT_EQ(SwitchFile(&a), kDataForkFileErr);
    EXPECT_EQ(GetCurFile(), &homeFILE);
    EXPECT_FALSE(HomeFile(&a));

    // Opening an open file again only makes it current.
    ASSERT_EQ(OpenGameFile(&b, "Levels"_p, kData), noErr);
    ASSERT_EQ(SwitchFile(&homeFILE), noErr);
    // The count is kept because b is already in the list, and opening it again must not add a
    // second entry.
    const int16_t count = FileListCount();
    EXPECT_EQ(OpenFile(&b, 0, 1, 0), noErr);
    EXPECT_EQ(FileListCount(), count);
    EXPECT_EQ(GetCurFile(), &b);
    EXPECT_EQ(ResCurrentFile(), b.refNum);

    FileClass missing;
    Locate(&missing, "Missing"_p);
    // The same missing file answers differently by kind: fnfErr when opened as a data fork, but -1
    // when opened as a resource file.
    EXPECT_EQ(OpenFile(&missing, 1, 0, 0), fnfErr);
    EXPECT_EQ(OpenFile(&missing, 0, 0, 0), -1);
    EXPECT_FALSE(missing.isOpen);
}

TEST_F(FilesTest, DataForksAreReadAndWrittenWhole) {
    std::ofstream(data + "/Notes.txt") << "old text";
    Locate(&a, "Notes.txt"_p);
    std::vector<uint8_t> bytes;
    // Locating a file is not enough: reading needs it open.
    EXPECT_EQ(a.ReadDataFork(&bytes), fnOpnErr);
    ASSERT_EQ(OpenFile(&a, 1, 1, 0), noErr);
    ASSERT_EQ(a.ReadDataFork(&bytes), noErr);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old text");
    const std::string text = "new";
    // The 3 bytes take the place of all 8 of "old text"; a write that only covered the start would
    // read back as "new text".
    ASSERT_EQ(a.WriteDataFork(reinterpret_cast<const uint8_t*>(text.data()), text.size()), noErr);
    ASSERT_EQ(a.ReadDataFork(&bytes), noErr);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");

    Locate(&b, "Notes.txt"_p);
    // The second number asks for write access. With 0 the fork opens, but writing through it
    // answers wrPermErr.
    ASSERT_EQ(OpenFile(&b, 1, 0, 0), noErr);
    EXPECT_EQ(b.WriteDataFork(bytes.data(), bytes.size()), wrPermErr);
    std::string path;
    ASSERT_EQ(b.GetPath(&path), noErr);
    EXPECT_EQ(path, data + "/Notes.txt");
}

// Makes a file unwritable for this process: by its mode, or for the
// superuser, whom modes do not bind, by the immutable flag.
bool SetWritable(const std::string& path, bool writable) {
    if (geteuid() != 0)
        return chmod(path.c_str(), writable ? 0644 : 0444) == 0;
    // Opened for reading, which is enough to change flags and still works once the immutable flag
    // forbids opening for writing.
    const int fd = open(path.c_str(), O_RDONLY);
    int flags = 0;
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Starts from the flags just read, so that the file's other flags are kept.
    flags = writable ? (flags & ~FS_IMMUTABLE_FL) : (flags | FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        close(fd);
    // False when the file cannot be opened or its file system does not take the flag; the caller
    // then skips its test.
    return done;
}

TEST_F(FilesTest, AFileThatCannotBeWrittenOpensReadOnly) {
    const std::string path = data + "/GH3 Levels";
    if (!SetWritable(path, false))
        GTEST_SKIP() << "cannot make a file unwritable here";
    Locate(&a, "GH3 Levels"_p);
    // The last number insists on write access, so the opening fails with -1. With 0 the same file
    // opens read-only instead, and the caller learns of it from ResFileIsReadOnly.
    EXPECT_EQ(OpenFile(&a, 0, 1, 1), -1);
    EXPECT_EQ(OpenFile(&a, 0, 1, 0), noErr);
    EXPECT_TRUE(ResFileIsReadOnly(a.refNum));
    EXPECT_TRUE(IsFileLocked(&a));
    CloseFile(&a);
    // An immutable file cannot be deleted even by the superuser, so the temporary home could not
    // be cleared away without this.
    SetWritable(path, true);
}

TEST_F(FilesTest, NamedFilesStayWithTheEngine) {
    // No FileClass is handed in: the engine keeps its own for the name, and GetCurFile is the way
    // to reach it.
    const int16_t ref = OpenResFileName("GH3 Levels"_p);
    EXPECT_GT(ref, 0);
    EXPECT_EQ(ResCurrentFile(), ref);
    EXPECT_EQ(GetCurFile()->refNum, ref);
    EXPECT_EQ(FileListCount(), 1);
    ASSERT_EQ(SwitchFile(&homeFILE), noErr);
    // The name is already open, so the same reference comes back and becomes current again, with
    // no second entry in the list.
    EXPECT_EQ(OpenResFileName("GH3 Levels"_p), ref);
    EXPECT_EQ(FileListCount(), 1);
    EXPECT_EQ(ResCurrentFile(), ref);
    ASSERT_EQ(CloseFile(GetCurFile()), noErr);

    ErrorCapture capture;
    EXPECT_THROW(OpenResFileName("Nope"_p), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  The file \"Nope\" could not be found.");
}

TEST_F(FilesTest, SwitchFileNameLooksInAFolderOfTheDataFolder) {
    fs::create_directory(data + "/Sub");
    ASSERT_EQ(ResCreateFile(data + "/Sub/Inner", kData, kCreator), noErr);
    ASSERT_EQ(SwitchFileName("Inner"_p, "Sub"_p, 1), noErr);
    EXPECT_EQ(PascalText(GetCurFile()->spec.name), "Inner");
    // The file's parent is the inner folder, so a file of that name elsewhere would not pass.
    EXPECT_EQ(GetCurFile()->spec.parID, FSDirIDForPath(data + "/Sub"));
    ASSERT_EQ(CloseFile(GetCurFile()), noErr);

    // With 0 as the last number a file that is not found gives kNotFoundErr; with 1, as in the
    // cases below, it is a fatal report.
    EXPECT_EQ(SwitchFileName("Inner"_p, ""_p, 0), kNotFoundErr);
    struct Case {
        ConstStringPtr file;
        ConstStringPtr folder;
        const char* text;
        const char* context;
    } cases[] = {
        {"Inner"_p, "NoSub"_p, "Error:  The folder \"NoSub\" could not be found.", "-1"},
        {"Gone"_p, "Sub"_p, "Error:  The file \"Gone\" could not be found.", "SwitchFileName()"},
    };
    for (const Case& c : cases) {
        ErrorCapture capture;
        EXPECT_THROW(SwitchFileName(c.file, c.folder, 1), FatalReportRaised);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text, c.text);
        EXPECT_EQ(capture.Reports()[0].context, c.context);
    }
}

TEST_F(FilesTest, GetInfoReadsTheCatalog) {
    FInfo info{};
    Locate(&a, "GH3 Levels"_p);
    ASSERT_EQ(a.GetInfo(&info), noErr);
    EXPECT_EQ(info.fdType, kData);
    EXPECT_EQ(info.fdCreator, kCreator);
    EXPECT_EQ(a.finderInfo.fdType, 0u); // the record given took them
    ASSERT_EQ(a.GetInfo(), noErr);
    EXPECT_EQ(a.finderInfo.fdCreator, kCreator);
    EXPECT_FALSE(a.isFolder);

    fs::create_directory(data + "/Folder");
    Locate(&b, "Folder"_p);
    ASSERT_EQ(b.GetInfo(), noErr);
    EXPECT_TRUE(b.isFolder);
    EXPECT_EQ(b.dirID, FSDirIDForPath(data + "/Folder"));
    EXPECT_EQ(b.finderInfo.fdType, kFolderTypeCreator);
    // Turns the object itself into its parent: b pointed at "Folder" and now names "data". Keep a
    // copy if the first folder is still needed.
    ASSERT_EQ(b.GetParentFolderName(), noErr);
    EXPECT_EQ(PascalText(b.spec.name), "data");

    {
        ErrorCapture capture;
        FileClass missing;
        Locate(&missing, "Missing"_p);
        // Unlike OpenFile, GetInfo does not return a missing file's error to its caller but
        // reports it as fatal, with the number -43 in the text.
        EXPECT_THROW(missing.GetInfo(), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  FSGetCatalogInfo() failed with the error -43");
    }
    ErrorCapture capture;
    // a names a resource file, and asking it for a folder's name is treated as a mistake in the
    // program, not as an answer to handle.
    EXPECT_THROW(a.GetFolderName(), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  FileClass \"GH3 Levels\" is not a folder.");
}

TEST_F(FilesTest, DefaultFileAndBundles) {
    ASSERT_EQ(OpenGameFile(&a, "Levels"_p, kData), noErr);
    // Closes the levels file, which empties the list, and makes a stand for the home file. From
    // here a must not be passed to CloseFile.
    DefaultFile(&a);
    EXPECT_EQ(a.refNum, homeFILE.refNum);
    EXPECT_EQ(GetCurFile(), &homeFILE);
    EXPECT_EQ(FileListCount(), 0);

    // The bundle is the data folder; its resource file is the home file.
    b = homeFOLD;
    // b is a copy because the call overwrites its argument: it goes in as the folder and comes out
    // as the resource file inside it.
    ASSERT_EQ(GetBundleResourceFile(&b), noErr);
    EXPECT_EQ(PascalText(b.spec.name), kHomeFileName);
    EXPECT_EQ(b.spec.parID, homeFOLD.dirID);
    FileClass location;
    ASSERT_EQ(GetApplicationBundleLocation(&homeFOLD, &location), noErr);
    EXPECT_EQ(PascalText(location.spec.name), "data");
}

TEST_F(FilesTest, OpenFileCountCountsTheProcesssFiles) {
    // Taken first and compared by difference, since the test program may hold other files open.
    // The three standard streams alone make it more than 2.
    const int32_t before = OpenFileCount();
    EXPECT_GT(before, 2);
    // A duplicate descriptor counts as one more open file, though it leads to the same output as
    // descriptor 1.
    const int fd = dup(1);
    EXPECT_EQ(OpenFileCount(), before + 1);
    close(fd);
}

} // namespace
