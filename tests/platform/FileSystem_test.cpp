/*
 * Runs the platform file layer against real files in a temporary home and checks the outcome both
 * through its own calls and through std::filesystem. Items are addressed as on the classic Mac OS,
 * by a directory ID and a Pascal name in an FSSpec, so the fixture first makes a work folder and
 * fetches its ID. The helpers write plain files, AppleDouble companions and specs, and the tests
 * then follow names, types, permissions, forks, links, pipes and trashed items from the call to
 * the disk. Many steps within a test build on the files that earlier steps left, so their order
 * matters.
 */
#include "engine/platform/QN_FileSystem.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/QN_AppleSingle.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/Pascal.h"
#include "tests/support/Socket.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UmaskOverride.h"
#include "tests/support/WaitingPipe.h"

namespace fs = std::filesystem;

namespace {

// A work folder in a temporary home with its own XDG folders.
class FileSystemTest : public ::testing::Test {
protected:
    // An empty root would turn the work path into "/work" on the real disk, so the check comes
    // before anything is made. A fatal failure here makes gtest skip the test body.
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        fs::create_directories(work);
        workID = FSDirIDForPath(work);
    }

    // The members are initialised in the order of declaration: root reads home, and work reads
    // root, so home has to stay first.
    TempHome home{"qn-fs"};
    const std::string root = home.Root();
    const std::string work = root + "/work";
    int32_t workID = 0;
};

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// line of a test can already read the file. An existing file is replaced, and a failed write is
// not reported.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file reads as an empty string, so a test that expects "" has to establish separately
// that the file exists.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives a file a type and creator by placing an AppleDouble file named "._" plus its name beside
// it. Only the Finder information is filled in. A failed assertion leaves just this helper: the
// calling test is marked as failed but runs on.
void WriteCompanion(const std::string& folder, const std::string& name, OSType type,
                    OSType creator) {
    AppleFileParts parts;
    parts.hasFinderInfo = true;
    parts.type = type;
    parts.creator = creator;
    const auto bytes = WriteAppleContainer(AppleContainer::AppleDouble, parts);
    ASSERT_EQ(WriteFileAtomically(folder + "/._" + name, bytes.data(), bytes.size()), noErr);
}

// The error is dropped on purpose: for an item that does not exist FSMakeSpec answers fnfErr and
// still fills in the folder and name, which is what the tests need for items they are about to
// create.
FSSpec Spec(int32_t dirID, ConstStringPtr name) {
    FSSpec spec{};
    FSMakeSpec(dirID, name, &spec);
    return spec;
}

std::string Name(const FSSpec& spec) {
    return PascalText(spec.name);
}

TEST_F(FileSystemTest, DirectoryIDsAreStableAndFollowLinks) {
    EXPECT_EQ(FSDirIDForPath("/"), kRootDirID);
    std::string path;
    // The root's parent is an ID that only serves as a parID; there is no path behind it.
    EXPECT_FALSE(FSPathForDirID(kRootParentDirID, &path));
    EXPECT_EQ(FSDirIDForPath(work), workID);
    // Spellings of one folder have to share an ID, or specs made from them would differ in parID
    // for the same item.
    EXPECT_EQ(FSDirIDForPath(work + "/./"), workID);
    ASSERT_TRUE(FSPathForDirID(workID, &path));
    EXPECT_EQ(path, work);

    // A link and its target give one ID, so items reached either way compare as being in the same
    // folder.
    fs::create_directory(work + "/real");
    fs::create_directory_symlink(work + "/real", work + "/link");
    EXPECT_EQ(FSDirIDForPath(work + "/link"), FSDirIDForPath(work + "/real"));
    // Not yet existing folders get an ID too, and keep it once made.
    const int32_t later = FSDirIDForPath(work + "/later");
    fs::create_directory(work + "/later");
    EXPECT_EQ(FSDirIDForPath(work + "/later"), later);
    // Zero is the answer for a path that is not absolute, so it cannot be the ID of a folder.
    EXPECT_EQ(FSDirIDForPath("relative/path"), 0);

    // A null name means the folder of the ID itself. For the root that gives a spec under the
    // root's parent, and turning it back into a path has to end at "/" again.
    FSSpec rootSpec;
    ASSERT_EQ(FSMakeSpec(kRootDirID, nullptr, &rootSpec), noErr);
    EXPECT_EQ(rootSpec.parID, kRootParentDirID);
    EXPECT_EQ(Name(rootSpec), kRootFolderName);
    ASSERT_EQ(FSSpecToPath(rootSpec, &path), noErr);
    EXPECT_EQ(path, "/");
}

TEST_F(FileSystemTest, NamesThatCouldLeaveTheFolderAreRefused) {
    // Str63 holds 63 characters, so 64 is the shortest name that is too long. The first byte of
    // longName is its length and the text starts at index 1.
    const std::string tooLong(64, 'x');
    Str255 longName = {64};
    std::copy(tooLong.begin(), tooLong.end(), longName + 1);
    // A Pascal string counts its characters, so the zero in the middle does not end it: the length
    // is 3 and 'b' is still part of the name.
    const unsigned char withZero[] = {3, 'a', 0, 'b'};
    struct Case {
        ConstStringPtr name;
        OSErr expected;
    } cases[] = {
        {""_p, bdNamErr},
        {"."_p, bdNamErr},
        {".."_p, bdNamErr},
        {"a:b"_p, noErr},
        {":"_p, noErr},
        {"../x"_p, noErr},
        {withZero, bdNamErr},
        {longName, bdNamErr},
        {"ok"_p, noErr},
        {". hidden"_p, noErr},
        {"..x"_p, noErr},
        {"a/b"_p, noErr},
        {"._x"_p, bdNamErr},
        {"._"_p, bdNamErr},
        {"x._"_p, noErr},
        {"_.x"_p, noErr},
        // The form of a save's temporary file is kept for those.
        {".Rec.qn-save~a1B2c3"_p, bdNamErr},
        {"Rec.qn-save~a1B2c3"_p, noErr},
        {".Rec.qn-save~a1B2c"_p, noErr},
        {".Rec.qn-save~a1B2c3d"_p, noErr},
    };
    // Each name goes through both checks, which have to agree: FSNameRefusal gives null exactly
    // when FSChildPath succeeds. A refused name must leave the output path untouched, hence the
    // "unchanged" it starts with. The message prints the length byte, as the name itself may be
    // unprintable.
    for (const Case& c : cases) {
        std::string path = "unchanged";
        EXPECT_EQ(FSChildPath(work, c.name, &path), c.expected) << int(c.name[0]);
        EXPECT_EQ(FSNameRefusal(c.name) == nullptr, c.expected == noErr);
        if (c.expected != noErr) {
            EXPECT_EQ(path, "unchanged");
            // Its safe spelling is a name a file can have.
            Str63 safe;
            FSSafeName(c.name, safe);
            EXPECT_EQ(FSCheckName(safe), noErr) << PascalText(safe);
        }
    }
    // Only what makes a name unacceptable is replaced. For ".." one underscore is enough and the
    // second dot stays, while "._x" becomes "__x", which no longer has a companion's prefix. An
    // empty name has nothing to replace and becomes a single underscore.
    const struct {
        ConstStringPtr name;
        const char* safe;
    } spellings[] = {{"."_p, "_"},
                     {".."_p, "_."},
                     {"._x"_p, "__x"},
                     {""_p, "_"},
                     {withZero, "a_b"},
                     {"fine"_p, "fine"},
                     {".Rec.qn-save~a1B2c3"_p, "_Rec.qn-save~a1B2c3"}};
    for (const auto& spelling : spellings) {
        Str63 safe;
        FSSafeName(spelling.name, safe);
        EXPECT_EQ(PascalText(safe), spelling.safe);
    }
    std::string path;
    // Names are Mac Roman in memory and UTF-8 on disk: the single byte 8E, an e with an acute
    // accent, becomes the two bytes C3 A9.
    ASSERT_EQ(FSChildPath(work, "Caf\x8E"_p, &path), noErr);
    EXPECT_EQ(path, work + "/Caf\xC3\xA9");
    // A '/' of a name is a ':' on disk, and a listed ':' is a '/' again.
    ASSERT_EQ(FSChildPath(work, "../x"_p, &path), noErr);
    // The slash is gone from the disk name, so "../x" is one odd file name in the work folder and
    // not a step up to its parent.
    EXPECT_EQ(path, work + "/..:x");
    // The file is made under its disk name, then looked up and listed under its Mac name, so both
    // directions of the exchange are covered.
    WriteText(work + "/AC:DC", "x");
    FSSpec named;
    ASSERT_EQ(FSMakeSpec(workID, "AC/DC"_p, &named), noErr);
    std::vector<FSSpec> listed;
    ASSERT_EQ(FSListFolder(workID, &listed), noErr);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(Name(listed[0]), "AC/DC");
    // The next listing expects exactly one item, so this one has to go first.
    fs::remove(work + "/AC:DC");
    // A ':' of a name is U+F022 on disk, which lists as ':' again: a name
    // keeps both characters.
    ASSERT_EQ(FSChildPath(work, "Run 1: a/b"_p, &path), noErr);
    EXPECT_EQ(path, work + "/Run 1\xEF\x80\xA2 a:b");
    WriteText(path, "x");
    ASSERT_EQ(FSListFolder(workID, &listed), noErr);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(Name(listed[0]), "Run 1: a/b");
    // The listed name leads back to the same file, which shows that the two replacements undo each
    // other without mixing up ':' and '/'.
    ASSERT_EQ(FSMakeSpec(workID, "Run 1: a/b"_p, &named), noErr);
    ASSERT_EQ(FSSpecToPath(named, &path), noErr);
    EXPECT_EQ(ReadText(path), "x");
    fs::remove(path);

    FSSpec spec;
    // The errors tell the cases apart: a name that is refused, a directory ID that was not given
    // out, and an item that is simply missing. In the last case the spec is filled in all the
    // same, which Spec relies on.
    EXPECT_EQ(FSMakeSpec(workID, ".."_p, &spec), bdNamErr);
    EXPECT_EQ(FSMakeSpec(123456789, "x"_p, &spec), dirNFErr);
    EXPECT_EQ(FSMakeSpec(workID, "missing"_p, &spec), fnfErr);
    EXPECT_EQ(spec.parID, workID);
    EXPECT_EQ(Name(spec), "missing");
}

TEST_F(FileSystemTest, CatalogInfoReadsTypeAndCreatorFromContainersOnly) {
    // One file for each place a type can come from: inside an AppleSingle container, in a
    // companion beside plain data, or nowhere. The folder and the dangling link cover items that
    // are not files.
    ASSERT_EQ(ResCreateFile(work + "/Single", FourCC("DATA"), FourCC("GH3E")), noErr);
    WriteText(work + "/Double", "plain data");
    WriteCompanion(work, "Double", FourCC("TEXT"), FourCC("ttxt"));
    WriteText(work + "/Plain", "plain data");
    fs::create_directory(work + "/Folder");
    fs::create_symlink(work + "/gone", work + "/Dangling");

    FSCatalogInfo info;
    ASSERT_EQ(FSGetCatalogInfo(Spec(workID, "Single"_p), &info), noErr);
    EXPECT_EQ(info.type, FourCC("DATA"));
    EXPECT_EQ(info.creator, FourCC("GH3E"));
    EXPECT_FALSE(info.isFolder);
    // Classic dates count seconds from 1904 and Unix time from 1970; the constant is the distance
    // between the two. The tolerance of two days is 172800 seconds, wide enough for a shift to
    // local time in any time zone.
    const uint32_t now = uint32_t(time(nullptr) + 2082844800);
    EXPECT_NEAR(double(info.creationDate), double(now), 2 * 86400.0);

    ASSERT_EQ(FSGetCatalogInfo(Spec(workID, "Double"_p), &info), noErr);
    EXPECT_EQ(info.type, FourCC("TEXT"));
    EXPECT_EQ(info.creator, FourCC("ttxt"));

    // Having no type is no error: type and creator are then zero, which callers must be ready for.
    ASSERT_EQ(FSGetCatalogInfo(Spec(workID, "Plain"_p), &info), noErr);
    EXPECT_EQ(info.type, 0u);
    EXPECT_EQ(info.creator, 0u);

    ASSERT_EQ(FSGetCatalogInfo(Spec(workID, "Folder"_p), &info), noErr);
    EXPECT_TRUE(info.isFolder);
    EXPECT_EQ(info.type, kFolderTypeCreator);
    EXPECT_EQ(info.dirID, FSDirIDForPath(work + "/Folder"));

    // The catalog describes the link itself, so a link to nothing still succeeds and is flagged as
    // an alias. Only resolving it reports the missing target.
    ASSERT_EQ(FSGetCatalogInfo(Spec(workID, "Dangling"_p), &info), noErr);
    EXPECT_TRUE(info.isAlias);
    EXPECT_FALSE(info.isFolder);
    FSSpec target;
    EXPECT_EQ(FSResolveAlias(Spec(workID, "Dangling"_p), &target), fnfErr);

    EXPECT_EQ(FSGetCatalogInfo(Spec(workID, "Nothing"_p), &info), fnfErr);
}

TEST_F(FileSystemTest, AGarbledContainerHeaderIsNoTypeNotACrash) {
    // An AppleSingle magic with an entry table pointing past the end.
    const uint8_t bytes[] = {0, 5, 22, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             0, 0, 0,  0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 1, 0, 0, 0, 0, 32};
    ASSERT_EQ(WriteFileAtomically(work + "/Broken", bytes, sizeof bytes), noErr);
    FSCatalogInfo info;
    // The file is there, so the call succeeds, and the damaged container has type zero just like a
    // plain file. Telling the two apart is the work of FSCheckContainer.
    ASSERT_EQ(FSGetCatalogInfo(Spec(workID, "Broken"_p), &info), noErr);
    EXPECT_EQ(info.type, 0u);
}

// Why a file without a type cannot be read: what cannot be opened (a link
// to nothing or in a loop is there, not missing), what began as a
// container and lost its Finder information, and the plain files that are
// simply not containers. A pipe is never waited on; a socket, which no
// open can open, is what it is, not a disk that failed.
TEST_F(FileSystemTest, CheckingAContainerSaysWhyItCannotBeRead) {
    ASSERT_EQ(ResCreateFile(work + "/Single", FourCC("DATA"), FourCC("GH3E")), noErr);
    // The damaged files are derived from a good container, so each differs from it in one known
    // way.
    const std::string single = ReadText(work + "/Single");
    // Twenty bytes go past the four-byte magic but stop short of the 26 bytes of a full
    // AppleSingle header.
    WriteText(work + "/Cut", single.substr(0, 20));
    // Half of the magic is already enough to count as a container that was cut off, rather than as
    // a plain file.
    WriteText(work + "/Magic", single.substr(0, 2));
    // Byte 5 lies in the version field, right after the four bytes of the magic. Flipping a bit
    // guarantees a changed value while the magic stays intact.
    std::string version = single;
    version[5] = char(version[5] ^ 0x40);
    WriteText(work + "/Version", version);
    WriteText(work + "/Empty", "");
    WriteText(work + "/Plain", "plain data");
    fs::create_directory(work + "/Folder");
    ASSERT_EQ(mkfifo((work + "/Pipe").c_str(), 0600), 0);
    ASSERT_TRUE(MakeSocket(work + "/Socket"));
    fs::create_symlink(work + "/Socket", work + "/To Socket");
    fs::create_symlink(work + "/Single", work + "/Link");
    fs::create_symlink(work + "/gone", work + "/Dangling");
    // A link that names itself: following it never reaches a file, and it has an error of its own,
    // apart from the one for a link to nothing.
    fs::create_symlink(work + "/Loop", work + "/Loop");
    const struct {
        ConstStringPtr name;
        OSErr expected;
    } cases[] = {
        {"Single"_p, noErr},
        {"Plain"_p, noErr},
        {"Cut"_p, mapReadErr},
        {"Magic"_p, mapReadErr},
        {"Version"_p, mapReadErr},
        {"Empty"_p, mapReadErr},
        {"Folder"_p, notAFileErr},
        {"Pipe"_p, notRegularFileErr},
        {"Nothing"_p, fnfErr},
        {"Link"_p, noErr},
        {"Dangling"_p, brokenLinkErr},
        {"Loop"_p, linkLoopErr},
        {"Socket"_p, notRegularFileErr},
        {"To Socket"_p, notRegularFileErr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PascalText(c.name));
        // The last check ties code and text together: there is a text for each failure in the
        // table and none for success.
        const OSErr err = FSCheckContainer(Spec(workID, c.name));
        EXPECT_EQ(err, c.expected);
        EXPECT_EQ(FSReadFailureText(err) == nullptr, err == noErr);
    }
    // This case stands outside the table because whether it fails depends on who runs the test.
    WriteText(work + "/Locked", single);
    chmod((work + "/Locked").c_str(), 0);
    // The superuser reads any file: the case means something only for others.
    if (access((work + "/Locked").c_str(), R_OK) != 0) {
        EXPECT_EQ(FSCheckContainer(Spec(workID, "Locked"_p)), permErr);
    }
}

// No reader of a file opens a pipe at its path, not even for an instant: a
// program waiting at the pipe's other end (a writer for a reader, a reader
// for one that would write) goes on waiting, and the pipe is refused as
// what it is. A device is refused unopened too.
TEST_F(FileSystemTest, NoReaderOpensAPipeSoWhatWaitsAtItWaitsOn) {
    using Side = WaitingPipe::Side;
    // EXPECT is used because a lambda that returns a value cannot use ASSERT, which returns
    // without one.
    const auto spec = [](const std::string& path) {
        FSSpec spec{};
        EXPECT_EQ(FSSpecFromPath(path, &spec), noErr);
        return spec;
    };
    // Tries one open with the given flags. A descriptor that does come back is closed at once, so
    // an unexpected success does not leave it open for the later cases.
    const auto held = [](const std::string& path, int flags) {
        int fd = -1;
        const OSErr err = OpenRegularFile(path, flags, &fd);
        if (fd >= 0)
            close(fd);
        return err;
    };
    // Each row is one way to get at a file. Its name is also the name of its pipe, so a failure
    // can be traced to the reader, and the waiter is the side that an open by that reader would
    // release.
    const struct {
        const char* name;
        Side waiter;
        // The path the reader is given, where it is not the pipe's.
        const char* link;
        std::function<OSErr(const std::string&)> read;
        OSErr expected;
    } cases[] = {
        {"whole", Side::writer, nullptr,
         [](const std::string& path) {
             std::vector<uint8_t> bytes;
             return ReadWholeFile(path, bytes);
         },
         notRegularFileErr},
        {"linked", Side::writer, "to linked",
         [](const std::string& path) {
             std::vector<uint8_t> bytes;
             return ReadWholeFile(path, bytes);
         },
         notRegularFileErr},
        {"for reading", Side::writer, nullptr,
         [&](const std::string& path) { return held(path, O_RDONLY); }, notRegularFileErr},
        {"for both", Side::reader, nullptr,
         [&](const std::string& path) { return held(path, O_RDWR); }, notRegularFileErr},
        {"data fork", Side::reader, nullptr,
         [&](const std::string& path) {
             // Opened for writing, which would release a waiting reader. This call answers
             // paramErr where the others name the pipe as not a regular file.
             int16_t ref = 0;
             const OSErr err = FSOpenDataFork(spec(path), true, &ref);
             if (err == noErr)
                 FSCloseDataFork(ref);
             return err;
         },
         paramErr},
        {"container", Side::writer, nullptr,
         [&](const std::string& path) { return FSCheckContainer(spec(path)); }, notRegularFileErr},
        {"catalog", Side::writer, nullptr,
         [&](const std::string& path) {
             // The catalog describes an item without needing its contents, so here a pipe is a
             // success, but the waiting writer must be left alone all the same.
             FSCatalogInfo info;
             return FSGetCatalogInfo(spec(path), &info);
         },
         noErr},
        {"resources", Side::writer, nullptr,
         [](const std::string& path) {
             // A reference that does open is closed again, so a wrong success does not keep the
             // file busy for the rest of the run.
             ResFileRef ref = kNoResFile;
             const OSErr err = ResOpenFile(path, false, &ref);
             if (err == noErr)
                 ResCloseFile(ref);
             return err;
         },
         notRegularFileErr},
    };
    // The first list owns the pipes and the second only points at them. The pointers stay good
    // while the first list grows, because the pipes themselves live on the heap.
    std::vector<std::unique_ptr<WaitingPipe>> pipes;
    std::vector<const WaitingPipe*> waiting;
    // Every pipe is set up, and seen to have its waiter, before the first reader runs. Otherwise a
    // waiter that had not arrived yet could pass for one that was left alone.
    for (const auto& c : cases) {
        pipes.push_back(std::make_unique<WaitingPipe>(work + "/" + c.name, c.waiter));
        ASSERT_TRUE(pipes.back()->Waiting()) << c.name;
        waiting.push_back(pipes.back().get());
        if (c.link)
            fs::create_symlink(c.name, work + "/" + c.link);
    }
    for (const auto& c : cases)
        EXPECT_EQ(c.read(work + "/" + (c.link ? c.link : c.name)), c.expected) << c.name;
    // An empty list means that no waiter was released by any of the readers above. Checking once
    // after all of them also catches a release that comes late.
    EXPECT_EQ(PipesLetGo(waiting, 300), std::vector<std::string>{});

    // Reading "/dev/zero" has no end, so a reader that opened it and read until the end of the
    // file would not come back.
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile("/dev/zero", bytes), notRegularFileErr);
    EXPECT_EQ(held("/dev/null", O_RDWR), notRegularFileErr);
}

TEST_F(FileSystemTest, ListingIsSortedIgnoringCaseAndSkipsCompanionsTemporariesAndForeignNames) {
    // The last name is two Chinese characters in UTF-8. Mac Roman has no bytes for them, so no
    // spec could name the file and the listing leaves it out.
    for (const char* name : {"beta", "Alpha", "alpha2", "Gamma", "\xE6\x97\xA5\xE6\x9C\xAC"})
        WriteText(work + "/" + name, "x");
    WriteCompanion(work, "beta", FourCC("TEXT"), FourCC("ttxt"));
    fs::create_directory(work + "/Delta");
    // A save's temporary, which a killed save may leave, is never listed.
    WriteText(work + "/.beta.qn-save~d2BSLf", "the save in progress");

    std::vector<FSSpec> items;
    ASSERT_EQ(FSListFolder(workID, &items), noErr);
    std::vector<std::string> names;
    for (const FSSpec& item : items) {
        names.push_back(Name(item));
        EXPECT_EQ(item.parID, workID);
    }
    // Plain byte order would put the capitals first: Alpha, Delta, Gamma, alpha2, beta. Ignoring
    // case, "Alpha" comes before "alpha2" because it is its beginning, and the folder Delta sorts
    // among the files.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha2", "beta", "Delta", "Gamma"}));
    // A folder that has an ID but does not exist is a missing item; a number that was not given
    // out as an ID is a missing directory.
    EXPECT_EQ(FSListFolder(FSDirIDForPath(work + "/none"), &items), fnfErr);
    EXPECT_EQ(FSListFolder(987654321, &items), dirNFErr);
}

// A new data file, its companion and the data later written into it have
// the permissions of every new file a save makes: what the umask leaves of
// read and write for all.
TEST_F(FileSystemTest, ANewDataFileTakesWhatTheUmaskLeaves) {
    // Read and write for all is 0666, and without the 002 of the mask that leaves 0664. A mask of
    // 002 shows more than the common 022 would, as a file made with a fixed 0644 would pass under
    // that one.
    const UmaskOverride mask(002);
    ASSERT_EQ(FSCreateDataFile(Spec(workID, "List"_p), FourCC("TEXT"), FourCC("ttxt")), noErr);
    // The size includes the zero that ends the literal, so six bytes are written.
    const uint8_t text[] = "rooms";
    ASSERT_EQ(FSWriteDataFork(work + "/List", text, sizeof text), noErr);
    for (const char* name : {"List", "._List"}) {
        struct stat info;
        ASSERT_EQ(stat((work + "/" + name).c_str(), &info), 0) << name;
        // The mask 07777 drops the file type from st_mode and keeps the permission bits together
        // with the set-ID and sticky bits.
        EXPECT_EQ(info.st_mode & 07777, 0664u) << name;
    }
}

// A new folder takes what the umask leaves of read, write and search for
// all, as mkdir(1) gives: the game's own folders are shared as the user's
// others are.
TEST_F(FileSystemTest, ANewFolderTakesWhatTheUmaskLeaves) {
    // Each mode is 0777 without the bits of its umask: 0777 without 022 is 0755. Three masks rule
    // out a mode that is fixed in the code.
    const struct {
        ConstStringPtr name;
        mode_t umask;
        mode_t mode;
    } cases[] = {{"Group"_p, 002, 0775}, {"Others"_p, 022, 0755}, {"Private"_p, 077, 0700}};
    for (const auto& c : cases) {
        const std::string name = PascalText(c.name);
        const UmaskOverride mask(c.umask);
        // Null is passed for the new folder's ID, which this test has no use for.
        ASSERT_EQ(FSCreateFolder(Spec(workID, c.name), nullptr), noErr) << name;
        struct stat info;
        ASSERT_EQ(stat((work + "/" + name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 07777, c.mode) << name;
    }
}

TEST_F(FileSystemTest, CreateRenameMoveDeleteNeverReplace) {
    const FSSpec file = Spec(workID, "File"_p);
    ASSERT_EQ(FSCreateDataFile(file, FourCC("TEXT"), FourCC("ttxt")), noErr);
    EXPECT_EQ(FSCreateDataFile(file, 0, 0), dupFNErr);
    EXPECT_EQ(FSCreateResourceFile(file, 0, 0), dupFNErr);
    EXPECT_TRUE(fs::exists(work + "/._File")); // the type lives in the companion

    // With type and creator both zero there is nothing to record, so no companion is made.
    const FSSpec other = Spec(workID, "Other"_p);
    ASSERT_EQ(FSCreateDataFile(other, 0, 0), noErr);
    EXPECT_FALSE(fs::exists(work + "/._Other"));
    EXPECT_EQ(FSRenameItem(file, "Other"_p), dupFNErr);
    EXPECT_EQ(FSRenameItem(file, "._x"_p), bdNamErr);
    EXPECT_EQ(FSRenameItem(file, ".."_p), bdNamErr);
    // The companion has to move along with its file, or the type would be lost and a stray
    // "._File" would stay behind. Reading the type back under the new name proves that it arrived.
    ASSERT_EQ(FSRenameItem(file, "Renamed"_p), noErr);
    EXPECT_TRUE(fs::exists(work + "/._Renamed"));
    FSCatalogInfo info;
    ASSERT_EQ(FSGetCatalogInfo(Spec(workID, "Renamed"_p), &info), noErr);
    EXPECT_EQ(info.type, FourCC("TEXT"));

    int32_t subID = 0;
    ASSERT_EQ(FSCreateFolder(Spec(workID, "Sub"_p), &subID), noErr);
    EXPECT_EQ(subID, FSDirIDForPath(work + "/Sub"));
    EXPECT_EQ(FSCreateFolder(Spec(workID, "Sub"_p), &subID), dupFNErr);
    ASSERT_EQ(FSMoveItem(Spec(workID, "Renamed"_p), subID), noErr);
    EXPECT_TRUE(fs::exists(work + "/Sub/Renamed"));
    EXPECT_TRUE(fs::exists(work + "/Sub/._Renamed"));
    // A second file takes the old name, so the next move meets an item of that name in the target
    // folder. The first file was created empty, so reading "" there shows that it was not
    // overwritten.
    WriteText(work + "/Renamed", "another");
    EXPECT_EQ(FSMoveItem(Spec(workID, "Renamed"_p), subID), dupFNErr);
    EXPECT_EQ(ReadText(work + "/Sub/Renamed"), "");

    // A folder that still holds items is refused. Deleting the file takes its companion with it,
    // which is what leaves the folder empty enough for the same call to succeed afterwards.
    EXPECT_EQ(FSDeleteItem(Spec(workID, "Sub"_p)), fBsyErr);
    ASSERT_EQ(FSDeleteItem(Spec(subID, "Renamed"_p)), noErr);
    EXPECT_FALSE(fs::exists(work + "/Sub/._Renamed"));
    EXPECT_EQ(FSDeleteItem(Spec(workID, "Sub"_p)), noErr);
    EXPECT_EQ(FSDeleteItem(Spec(workID, "Sub"_p)), fnfErr);

    // Deleting a link leaves its original.
    fs::create_symlink(work + "/Other", work + "/Link");
    ASSERT_EQ(FSDeleteItem(Spec(workID, "Link"_p)), noErr);
    EXPECT_TRUE(fs::exists(work + "/Other"));
}

TEST_F(FileSystemTest, DataForksOfContainersAndPlainFiles) {
    ASSERT_EQ(ResCreateFile(work + "/Single", FourCC("DATA"), FourCC("GH3E")), noErr);
    const std::string text = "hello fork";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // The same call serves containers and plain files: here the text goes into the data fork
    // inside the AppleSingle file and not over the whole file.
    ASSERT_EQ(FSWriteDataFork(work + "/Single", bytes, text.size()), noErr);
    std::vector<uint8_t> read;
    ASSERT_EQ(FSReadDataFork(work + "/Single", &read), noErr);
    EXPECT_EQ(std::string(read.begin(), read.end()), text);
    // The container keeps its type and its resource fork.
    FSCatalogInfo info;
    ASSERT_EQ(FSGetCatalogInfo(Spec(workID, "Single"_p), &info), noErr);
    EXPECT_EQ(info.creator, FourCC("GH3E"));
    // Opening the file for resources after the write shows that its resource fork survived.
    ResFileRef ref;
    ASSERT_EQ(ResOpenFile(work + "/Single", true, &ref), noErr);
    ResCloseFile(ref);

    WriteText(work + "/Plain", "old");
    // Writing through the link must change the file it points to. A save that put a new file at
    // the given path would replace the link itself and leave the original old.
    fs::create_symlink(work + "/Plain", work + "/Alias");
    ASSERT_EQ(FSWriteDataFork(work + "/Alias", bytes, text.size()), noErr);
    EXPECT_TRUE(fs::is_symlink(work + "/Alias"));
    EXPECT_EQ(ReadText(work + "/Plain"), text);

    // Both references are to one file, so what is written through one can be read through the
    // other.
    int16_t readOnly = 0;
    int16_t writable = 0;
    ASSERT_EQ(FSOpenDataFork(Spec(workID, "Plain"_p), false, &readOnly), noErr);
    ASSERT_EQ(FSOpenDataFork(Spec(workID, "Plain"_p), true, &writable), noErr);
    EXPECT_NE(readOnly, writable);
    // The numbers of open forks lie in the upper half of the positive int16_t range, from 16384 to
    // 32767.
    EXPECT_GE(readOnly, 16384);
    EXPECT_EQ(FSWriteOpenFork(readOnly, bytes, 2), wrPermErr);
    // The file held the ten characters of "hello fork". Reading just "hello" afterwards shows that
    // a write replaces the whole contents, not only the first five bytes.
    ASSERT_EQ(FSWriteOpenFork(writable, bytes, 5), noErr);
    ASSERT_EQ(FSReadOpenFork(readOnly, &read), noErr);
    EXPECT_EQ(std::string(read.begin(), read.end()), "hello");
    EXPECT_EQ(FSCloseDataFork(readOnly), noErr);
    EXPECT_EQ(FSCloseDataFork(writable), noErr);
    // A closed reference must be refused rather than reach some other open file.
    EXPECT_EQ(FSReadOpenFork(readOnly, &read), fnOpnErr);
    EXPECT_EQ(FSOpenDataFork(Spec(workID, "Missing"_p), false, &readOnly), fnfErr);
}

TEST_F(FileSystemTest, VolumesAndOpenFiles) {
    // Volume numbers are negative, and a path that does not exist yet belongs to the volume of its
    // nearest existing folder.
    const int16_t volume = FSVolumeForPath(work);
    EXPECT_LT(volume, 0);
    EXPECT_EQ(FSVolumeForPath(work + "/not/yet"), volume);
    // Starting from true makes sure that the false below was written by the call.
    bool locked = true;
    ASSERT_EQ(FSGetVolumeLock(volume, &locked), noErr);
    EXPECT_FALSE(locked);
    EXPECT_EQ(FSGetVolumeLock(12345, &locked), nsvErr);
    // A path not made yet is on its nearest existing folder's mount.
    locked = true;
    ASSERT_EQ(FSGetPathLock(work + "/not/yet", &locked), noErr);
    EXPECT_FALSE(locked);
    WriteText(work + "/file", "x");
    // The nearest existing part of this path is a file, and nothing can be made below a file, so
    // there is no mount to answer for.
    EXPECT_EQ(FSGetPathLock(work + "/file/below", &locked), fnfErr);

    // The count includes descriptors that were not opened through this layer: a bare dup adds one
    // and close takes it away again.
    const int32_t before = FSOpenFileCount();
    EXPECT_GT(before, 0);
    const int fd = dup(0);
    EXPECT_EQ(FSOpenFileCount(), before + 1);
    close(fd);
    EXPECT_EQ(FSOpenFileCount(), before);
}

TEST_F(FileSystemTest, SpecialFoldersFollowXdgAndAreCreated) {
    EXPECT_EQ(PlatformPreferencesFolder(), root + "/config/gravenhold3");
    EXPECT_TRUE(fs::is_directory(root + "/config/gravenhold3"));
    EXPECT_EQ(PlatformUserDataFolder(), root + "/share/gravenhold3");
    EXPECT_EQ(PlatformTrashFolder(), root + "/share/Trash/files");
    // The trash is a pair of folders, one for the items and one for the notes on where they came
    // from, and asking for the first makes the second too.
    EXPECT_TRUE(fs::is_directory(root + "/share/Trash/info"));

    // Without the variables (or with relative ones) the defaults under home apply.
    home.Environment().Unset("XDG_CONFIG_HOME");
    home.Environment().Set("XDG_DATA_HOME", "relative/share");
    EXPECT_EQ(PlatformPreferencesFolder(), root + "/home/.config/gravenhold3");
    // The path alone is answered without making the folder.
    EXPECT_EQ(PlatformUserDataFolderPath(), root + "/home/.local/share/gravenhold3");
    // This has to be checked before the next call, which does create the folder.
    EXPECT_FALSE(fs::exists(root + "/home/.local"));
    EXPECT_EQ(PlatformUserDataFolder(), root + "/home/.local/share/gravenhold3");

    // No desktop folder: home. A user-dirs entry is followed.
    EXPECT_EQ(PlatformDesktopFolder(), root + "/home");
    fs::create_directory(root + "/home/Desktop");
    EXPECT_EQ(PlatformDesktopFolder(), root + "/home/Desktop");
    fs::create_directory(root + "/home/Schreibtisch");
    // With XDG_CONFIG_HOME unset, the settings are looked for under the home's ".config". That
    // folder exists by now because asking for the preferences folder made it; WriteText makes no
    // folders.
    WriteText(root + "/home/.config/user-dirs.dirs",
              "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(PlatformDesktopFolder(), root + "/home/Schreibtisch");
    EXPECT_EQ(PlatformDesktopFolderProblem(), "");
    // Settings that cannot be read leave the desktop unknown, and say why:
    // a pipe is refused at once, never waited on.
    const std::string settings = root + "/home/.config/user-dirs.dirs";
    const struct {
        const char* name;
        void (*make)(const std::string& path);
        const char* why;
    } unreadable[] = {
        {"pipe", [](const std::string& path) { mkfifo(path.c_str(), 0600); },
         "it is not a regular file (a pipe, device or socket)"},
        {"folder", [](const std::string& path) { fs::create_directory(path); }, "it is a folder"},
    };
    for (const auto& row : unreadable) {
        SCOPED_TRACE(row.name);
        // What lies there differs from row to row, a text file, a pipe or a folder, and remove_all
        // takes any of them.
        fs::remove_all(settings);
        row.make(settings);
        EXPECT_EQ(PlatformDesktopFolder(), "");
        EXPECT_EQ(PlatformDesktopFolderProblem(), "\"" + settings + "\": " + row.why);
    }
    // With the settings gone, the missing home is the only problem left to report.
    fs::remove_all(settings);
    // A home that names no folder gives no desktop, and says why.
    home.Environment().Set("HOME", root + "/nobody");
    EXPECT_EQ(PlatformDesktopFolder(), "");
    EXPECT_EQ(PlatformDesktopFolderProblem(), "\"" + root + "/nobody\": it does not exist");

    // A trailing slash is dropped from the answer, and a folder that does not exist is passed over
    // in favour of "/tmp".
    home.Environment().Set("TMPDIR", work + "/");
    EXPECT_EQ(PlatformTemporaryFolder(), work);
    home.Environment().Set("TMPDIR", work + "/missing");
    EXPECT_EQ(PlatformTemporaryFolder(), "/tmp");
}

TEST_F(FileSystemTest, TrashKeepsWhereItemsCameFrom) {
    // The space and the percent sign are there to test the escaping: the recorded path must hold
    // "%20" and "%25", while the names of the files themselves stay as they are.
    WriteText(work + "/My Notes%", "notes");
    WriteCompanion(work, "My Notes%", FourCC("TEXT"), FourCC("ttxt"));
    ASSERT_EQ(FSMoveToTrash(Spec(workID, "My Notes%"_p)), noErr);
    const std::string trash = root + "/share/Trash";
    EXPECT_EQ(ReadText(trash + "/files/My Notes%"), "notes");
    EXPECT_TRUE(fs::exists(trash + "/files/._My Notes%"));
    const std::string info = ReadText(trash + "/info/My Notes%.trashinfo");
    // Searching backwards from position 0 can only match at the start, so this compares the
    // beginning and leaves the date, which differs with each run, open.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + work + "/My%20Notes%25\nDeletionDate=", 0), 0u)
        << info;
    // The companion is an item of its own in the trash, with its own note.
    EXPECT_TRUE(fs::exists(trash + "/info/._My Notes%.trashinfo"));

    // A name that is already taken in the trash is refused, and the item trashed earlier stays
    // whole.
    WriteText(work + "/My Notes%", "newer");
    EXPECT_EQ(FSMoveToTrash(Spec(workID, "My Notes%"_p)), dupFNErr);
    EXPECT_EQ(ReadText(trash + "/files/My Notes%"), "notes");

    const int32_t trashID = FSDirIDForPath(trash + "/files");
    // Renaming the trashed item takes its note along. That frees the old name for both, so the
    // move refused above now succeeds.
    ASSERT_EQ(FSRenameTrashItem(Spec(trashID, "My Notes%"_p), "Old Notes"_p), noErr);
    EXPECT_TRUE(fs::exists(trash + "/info/Old Notes.trashinfo"));
    EXPECT_FALSE(fs::exists(trash + "/info/My Notes%.trashinfo"));
    ASSERT_EQ(FSMoveToTrash(Spec(workID, "My Notes%"_p)), noErr);
    EXPECT_EQ(ReadText(trash + "/files/My Notes%"), "newer");
}

TEST_F(FileSystemTest, DataFolderChoice) {
    // A trailing slash is dropped, and a relative folder is answered as an absolute path based on
    // the current one.
    PlatformSetDataFolder(work + "/data/");
    EXPECT_EQ(PlatformDataFolder(), work + "/data");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    PlatformSetDataFolder("some/where");
    EXPECT_EQ(PlatformDataFolder(), std::string(cwd) + "/some/where");
    // Without a choice: beside the executable only when it holds the home
    // file, else the installed share folder.
    PlatformSetDataFolder("");
    const std::string automatic = PlatformDataFolder();
    // On Linux this link names the running test program. Which branch applies depends on whether a
    // data folder lies next to it, so the test accepts either and checks the answer that fits.
    const std::string beside = fs::read_symlink("/proc/self/exe").parent_path().string() + "/data";
    if (fs::exists(beside + "/" + kHomeFileName)) {
        EXPECT_EQ(automatic, beside);
    } else {
        EXPECT_TRUE(automatic.ends_with("/share/gravenhold3")) << automatic;
    }
}

} // namespace
