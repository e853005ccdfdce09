/*
 * These tests drive a resource store through real files: a test makes a file in a temporary
 * folder, opens it, changes its resources in memory, and then checks what an update, close,
 * release or discard did to the bytes on disk. Results are read back either by opening the file
 * again or by parsing its bytes directly, past the store. Calls such as ResAdd and ResGet name no
 * file but work on the current one, which opening, closing and ResUseFile change, so the order of
 * calls decides which file a line is about. The open files, the current file and the last error
 * belong to the process, and the fixture therefore closes files after a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/platform/QN_AppleSingle.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_ResourceDiscard.h"
#include "engine/platform/QN_ResourceFork.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/Bytes.h"
#include "tests/support/RenameWatch.h"
#include "tests/support/SaveCallsOverride.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr OSType kText = FourCC("TEXT");
constexpr OSType kData = FourCC("data");

// Uses EXPECT because ASSERT needs a function that returns void. After a failed read the test goes
// on with whatever the vector holds.
std::vector<uint8_t> Read(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile(path, bytes), noErr) << path;
    return bytes;
}

// A failed ASSERT here leaves only this helper; the calling test is marked failed but runs on.
void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(WriteFileAtomically(path, bytes.data(), bytes.size()), noErr) << path;
}

// Copies the bytes out, so the result can be compared after the resource is changed or its file
// closed.
std::vector<uint8_t> Data(const StoredResource* res) {
    return std::vector<uint8_t>(ResData(res), ResData(res) + ResSize(res));
}

// A fork holding 'TEXT' 128 "Greeting" = text.
std::vector<uint8_t> ForkWith(const std::string& text) {
    // Built with the fork calls alone, without opening anything in the store, so a test can put
    // known bytes on disk in a form of its choice.
    ResourceFork fork;
    AddForkResource(fork, kText, 128, "Greeting", V(text));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(WriteResourceFork(fork, &bytes), noErr);
    return bytes;
}

// A new fixture object, and with it a new folder, is made for each test, while the store behind it
// is shared by the whole process.
class ResourceStoreTest : public ::testing::Test {
protected:
    // With an empty dir, Path("Levels") would give "/Levels", at the root of the disk. A fatal
    // failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_FALSE(dir.empty()); }
    // A close that cannot write leaves its file open and current, so looping until no file is left
    // might never end; 64 rounds bound it.
    void TearDown() override {
        // The store is process-wide: leave nothing open for the next test.
        for (int i = 0; i < 64 && ResCurrentFile() != kNoResFile; ++i)
            ResCloseFile(ResCurrentFile());
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    // Opening makes the file current, which is why several tests ignore the result and go straight
    // on to ResAdd or ResGet. On failure it records the error and answers kNoResFile.
    ResFileRef Open(const std::string& name, bool readOnly = false) {
        ResFileRef ref = kNoResFile;
        EXPECT_EQ(ResOpenFile(Path(name), readOnly, &ref), noErr) << name;
        return ref;
    }
    // A new AppleSingle file holding 'TEXT' 128 = text; closed again.
    void MakeFile(const std::string& name, const std::string& text) {
        // The name must be unused, since ResCreateFile refuses an existing one with dupFNErr.
        // ResAdd then lands in this file because Open has just made it current, and the close is
        // what writes it.
        ASSERT_EQ(ResCreateFile(Path(name), FourCC("rsrc"), FourCC("GH3!")), noErr);
        const ResFileRef ref = Open(name);
        ASSERT_EQ(ResAdd(kText, 128, "Greeting"_p, text.data(), text.size(), nullptr), noErr);
        ASSERT_EQ(ResCloseFile(ref), noErr);
    }

    // Must stay declared before dir: members are initialised in the order of declaration, and dir
    // takes its value from folder.
    TempFolder folder{"qn-store"};
    const std::string dir = folder.Path();
};

} // namespace

TEST_F(ResourceStoreTest, CreatedFileTakesResourcesAndKeepsThem) {
    const std::string path = Path("Levels");
    ASSERT_EQ(ResCreateFile(path, FourCC("levl"), FourCC("GH3!")), noErr);
    EXPECT_EQ(ResCreateFile(path, FourCC("levl"), FourCC("GH3!")), dupFNErr);
    OSType type, creator;
    ASSERT_EQ(GetFileTypeCreator(path, &type, &creator), noErr);
    EXPECT_EQ(type, FourCC("levl"));
    EXPECT_EQ(creator, FourCC("GH3!"));

    const ResFileRef ref = Open("Levels");
    EXPECT_GE(ref, 1);
    EXPECT_EQ(ResCurrentFile(), ref);
    EXPECT_EQ(ResCountTypes(), 0);
    // The file without resources as it is on disk, to compare with after the additions below.
    const std::vector<uint8_t> empty = Read(path);

    StoredResource* room = nullptr;
    ASSERT_EQ(ResAdd(FourCC("levl"), 200, "Entry"_p, "room", 4, &room), noErr);
    // The smallest case the file must hold: no name and no bytes. It comes back below with a size
    // of 0.
    ASSERT_EQ(ResAdd(FourCC("levl"), 129, nullptr, "", 0, nullptr), noErr);
    ASSERT_EQ(ResAdd(kText, 128, "Hi"_p, "hello", 5, nullptr), noErr);
    EXPECT_EQ(ResHomeFile(room), ref);
    EXPECT_EQ(Read(path), empty) << "changes stay in memory until the file is updated";
    ASSERT_EQ(ResUpdateFile(ref), noErr);
    EXPECT_NE(Read(path), empty);
    // Changed after the update and never updated again, so "ROOM!" can reach the disk only through
    // the close. It is also a byte longer than "room", so the size must follow.
    ASSERT_EQ(ResSetData(room, "ROOM!", 5), noErr);
    ASSERT_EQ(ResCloseFile(ref), noErr);
    EXPECT_FALSE(ResFileIsOpen(ref));
    EXPECT_EQ(ResCurrentFile(), kNoResFile);

    const ResFileRef again = Open("Levels");
    ASSERT_EQ(ResCountTypes(), 2);
    EXPECT_EQ(ResGetIndexedType(1), FourCC("levl"));
    EXPECT_EQ(ResGetIndexedType(2), kText);
    ASSERT_EQ(ResCount(FourCC("levl")), 2);
    // Indexes start at 1 and follow the order of adding, not the IDs: 200 was added before 129, so
    // index 1 gives 200 and index 2 gives the empty 129.
    StoredResource* first = ResGetIndexed(FourCC("levl"), 1);
    int16_t id;
    OSType resType;
    Str255 name;
    ResGetInfo(first, &id, &resType, name);
    EXPECT_EQ(id, 200);
    EXPECT_EQ(resType, FourCC("levl"));
    // A Str255 holds its length in the first byte and has no terminating zero: here name[0] is 5
    // and the letters follow from name + 1.
    EXPECT_EQ(std::string((char*)name + 1, name[0]), "Entry");
    EXPECT_EQ(Data(first), V("ROOM!"));
    EXPECT_EQ(ResSize(ResGetIndexed(FourCC("levl"), 2)), 0u);
    // "hi" finds the resource named "Hi", so case does not count in names. Both lookups answer the
    // same pointer, not two copies.
    EXPECT_EQ(ResGetNamed(kText, "hi"_p, false), ResGet(kText, 128, false));
    EXPECT_EQ(ResHomeFile(first), again);
    EXPECT_EQ(GetFileTypeCreator(path, &type, &creator), noErr);
    EXPECT_EQ(type, FourCC("levl")) << "the Finder info survives the rewrite";
}

// A file made anew over an old one (a build's output made again) replaces
// the file a link leads to, the link staying, and never a pipe.
TEST_F(ResourceStoreTest, AnEmptyFileIsWrittenOverAFileThroughALinkButNeverOverAPipe) {
    MakeFile("Target", "old");
    // The link's text is relative, so it is resolved from the folder the link lies in.
    std::filesystem::create_symlink("Target", Path("Link"));
    ASSERT_EQ(ResWriteEmptyFile(Path("Link"), FourCC("levl"), FourCC("GH3!")), noErr);
    EXPECT_TRUE(std::filesystem::is_symlink(Path("Link")));
    // Opened by its own name rather than through the link, to show that the target itself was
    // emptied: 'TEXT' 128 from MakeFile is gone.
    Open("Target");
    EXPECT_EQ(ResCountTypes(), 0);
    OSType type, creator;
    ASSERT_EQ(GetFileTypeCreator(Path("Target"), &type, &creator), noErr);
    EXPECT_EQ(type, FourCC("levl"));
    ASSERT_EQ(mkfifo(Path("Pipe").c_str(), 0600), 0);
    EXPECT_EQ(ResWriteEmptyFile(Path("Pipe"), FourCC("levl"), FourCC("GH3!")), notRegularFileErr);
    EXPECT_TRUE(std::filesystem::is_fifo(Path("Pipe")));
}

// A file built anew in memory over an old one (a build of many
// resources): the old file stays whole until the close replaces it, in one
// rename, through a link; dropped, it leaves the old file as it was; what
// the save would refuse is refused at the opening, nothing opened.
TEST_F(ResourceStoreTest, AReplacingFileLeavesTheOldOneWholeUntilItsClose) {
    MakeFile("Target", "old");
    const std::vector<uint8_t> before = Read(Path("Target"));
    std::filesystem::create_symlink("Target", Path("Link"));
    // Made after the setup, so that the renames MakeFile may cause are not counted.
    RenameWatch watch(dir);
    ResFileRef ref = kNoResFile;
    ASSERT_EQ(ResOpenReplacingFile(Path("Link"), FourCC("levl"), FourCC("GH3!"), &ref), noErr);
    EXPECT_EQ(ResCurrentFile(), ref);
    // Each update answers noErr although nothing is written; the comparison with the old bytes
    // below shows it.
    for (int16_t id = 128; id < 131; ++id) {
        ASSERT_EQ(ResAdd(kData, id, nullptr, "room", 4, nullptr), noErr);
        ASSERT_EQ(ResUpdateFile(ref), noErr);
    }
    EXPECT_EQ(Read(Path("Target")), before);
    EXPECT_FALSE(ResFileIsOnDisk(ref));
    ResFileRef again = kNoResFile;
    // The first opening went through the link and this one names the target, yet it is refused as
    // busy: the two paths count as the same file.
    EXPECT_EQ(ResOpenReplacingFile(Path("Target"), FourCC("levl"), FourCC("GH3!"), &again),
              fBsyErr);
    // Only a file opened as new can be given another name; one that replaces an existing file is
    // bound to it.
    EXPECT_EQ(ResRenameNewFile(ref, Path("Other")), paramErr);
    ASSERT_EQ(ResCloseFile(ref), noErr);
    // One arrival for three updates and a close, and under the target's name, not the link's.
    EXPECT_EQ(watch.Arrivals(), std::vector<std::string>{"rename Target"});
    EXPECT_TRUE(std::filesystem::is_symlink(Path("Link")));
    Open("Target");
    // IDs 128, 129 and 130 from the loop.
    EXPECT_EQ(ResCount(kData), 3);
    EXPECT_EQ(ResGet(kText, 128, false), nullptr) << "the old file's resources stay behind";
    OSType type, creator;
    ASSERT_EQ(GetFileTypeCreator(Path("Target"), &type, &creator), noErr);
    EXPECT_EQ(type, FourCC("levl"));
    ResCloseFile(ResCurrentFile());

    const std::vector<uint8_t> built = Read(Path("Target"));
    ASSERT_EQ(ResOpenReplacingFile(Path("Target"), FourCC("levl"), FourCC("GH3!"), &ref), noErr);
    ASSERT_EQ(ResAdd(kData, 128, nullptr, "x", 1, nullptr), noErr);
    // Discarding closes the file without writing, so the added resource is lost and the bytes stay
    // those of the build before.
    ASSERT_EQ(ResDiscardFile(ref), noErr);
    EXPECT_EQ(Read(Path("Target")), built);

    ASSERT_EQ(mkfifo(Path("Pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("Folder"));
    // A pipe, a folder, and a path whose parent folder does not exist, each with its own error.
    const struct {
        const char* name;
        OSErr err;
    } refused[] = {{"Pipe", notRegularFileErr}, {"Folder", notAFileErr}, {"none/File", dirNFErr}};
    for (const auto& c : refused) {
        EXPECT_EQ(ResOpenReplacingFile(Path(c.name), FourCC("levl"), FourCC("GH3!"), &ref), c.err)
            << c.name;
        // For the first row ref still holds the discarded file's reference, so the failing call
        // itself must have reset it.
        EXPECT_EQ(ref, kNoResFile);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(Path("Pipe")));
}

TEST_F(ResourceStoreTest, FileWrittenByTheStoreReadsBackByteIdentical) {
    MakeFile("A", "alpha");
    const std::vector<uint8_t> onDisk = Read(Path("A"));

    // Takes the file apart from the outside in, container first and then the fork within it, and
    // puts it together in the opposite order. Equal bytes at the end mean that neither layer loses
    // anything or lays it out differently the second time.
    AppleContainer kind;
    AppleFileParts parts;
    ASSERT_EQ(ParseAppleContainer(onDisk.data(), onDisk.size(), &kind, &parts), noErr);
    ResourceFork fork;
    ASSERT_EQ(ParseResourceFork(parts.resourceFork.data(), parts.resourceFork.size(), &fork),
              noErr);
    // The fork goes back into the same parts, so the container below is built around the newly
    // written fork and not the bytes it was parsed from.
    ASSERT_EQ(WriteResourceFork(fork, &parts.resourceFork), noErr);
    EXPECT_EQ(WriteAppleContainer(kind, parts), onDisk);

    // A change that changes nothing writes the same bytes.
    const ResFileRef ref = Open("A");
    StoredResource* res = ResGet(kText, 128, false);
    ASSERT_EQ(ResSetData(res, "alpha", 5), noErr);
    ASSERT_EQ(ResCloseFile(ref), noErr);
    EXPECT_EQ(Read(Path("A")), onDisk);
}

TEST_F(ResourceStoreTest, SearchGoesFromTheCurrentFileToOlderOnes) {
    MakeFile("A", "in A");
    MakeFile("B", "in B");
    MakeFile("C", "in C");
    const ResFileRef a = Open("A");
    const ResFileRef b = Open("B");
    // B is the current file at this point, so the resource goes there and not into A. C is opened
    // only afterwards.
    ASSERT_EQ(ResAdd(kData, 300, nullptr, "only B", 6, nullptr), noErr);
    const ResFileRef c = Open("C");
    EXPECT_TRUE(a != b && b != c && a != c);

    EXPECT_EQ(ResCurrentFile(), c);
    EXPECT_EQ(Data(ResGet(kText, 128, true)), V("in C"));
    // The last argument chooses the search: false looks in the current file alone, true goes on to
    // files opened earlier. C has no 'data' 300, so the first call fails and the second finds the
    // one in B.
    EXPECT_EQ(ResGet(kData, 300, false), nullptr);
    EXPECT_EQ(ResLastError(), resNotFound);
    StoredResource* inB = ResGet(kData, 300, true);
    // A lookup that succeeds also clears the error the failed one left.
    EXPECT_EQ(ResLastError(), noErr);
    EXPECT_EQ(ResHomeFile(inB), b);
    EXPECT_EQ(ResGetNamed(kData, "?"_p, true), nullptr);

    // Making A current does not change the order of opening: B and C are still newer than A, so a
    // search from A passes them by.
    ResUseFile(a);
    EXPECT_EQ(ResGet(kData, 300, true), nullptr) << "newer files are not searched";
    // A reference that is not open is refused, and A stays current.
    ResUseFile(99);
    EXPECT_EQ(ResLastError(), resFNotFound);
    EXPECT_EQ(ResCurrentFile(), a);

    // Opening a file already open answers its reference and makes it current.
    ResFileRef same = kNoResFile;
    // The path is spelled differently and asks for read only, but B is already open: the call
    // answers the old reference, and the file stays writable as it was first opened.
    ASSERT_EQ(ResOpenFile(dir + "/./B", true, &same), noErr);
    EXPECT_EQ(same, b);
    EXPECT_EQ(ResCurrentFile(), b);
    EXPECT_FALSE(ResFileIsReadOnly(b));

    // Closing the current file makes the newest remaining one current.
    ASSERT_EQ(ResCloseFile(b), noErr);
    EXPECT_EQ(ResCurrentFile(), c);
    // Closing a file that is not current leaves the current one alone.
    ASSERT_EQ(ResCloseFile(a), noErr);
    EXPECT_EQ(ResCurrentFile(), c);
    EXPECT_EQ(ResCloseFile(a), resFNotFound);
    Str255 name;
    ResFileName(c, name);
    EXPECT_EQ(std::string((char*)name + 1, name[0]), "C");
    EXPECT_EQ(ResFilePath(c), Path("C"));
}

TEST_F(ResourceStoreTest, ReadOnlyFilesRefuseChanges) {
    MakeFile("A", "alpha");
    const std::vector<uint8_t> before = Read(Path("A"));
    const ResFileRef ref = Open("A", true);
    EXPECT_TRUE(ResFileIsReadOnly(ref));
    StoredResource* res = ResGet(kText, 128, false);
    ASSERT_NE(res, nullptr);

    // Every kind of change is tried: adding, new data, a new ID, removal, and the type and
    // creator. The count and the data below show that a refusal leaves the copy in memory
    // untouched too.
    EXPECT_EQ(ResAdd(kText, 129, nullptr, "x", 1, nullptr), wrPermErr);
    EXPECT_EQ(ResLastError(), wrPermErr);
    EXPECT_EQ(ResSetData(res, "x", 1), wrPermErr);
    EXPECT_EQ(ResSetInfo(res, 130, nullptr), wrPermErr);
    EXPECT_EQ(ResRemove(res), wrPermErr);
    // The type and creator are asked for by path, not by reference, but the file open under that
    // path is read only and this refuses them as well.
    EXPECT_EQ(SetFileTypeCreator(Path("A"), kText, kText), wrPermErr);
    EXPECT_EQ(ResCount(kText), 1);
    EXPECT_EQ(Data(res), V("alpha"));
    // With nothing changed, update and close succeed even on a read-only file.
    EXPECT_EQ(ResUpdateFile(ref), noErr);
    EXPECT_EQ(ResCloseFile(ref), noErr);
    EXPECT_EQ(Read(Path("A")), before);
}

TEST_F(ResourceStoreTest, ChangesAreCheckedAgainstTheFile) {
    MakeFile("A", "alpha");
    Open("A");
    StoredResource* res = nullptr;
    ASSERT_EQ(ResAdd(kText, 129, "Other"_p, "b", 1, &res), noErr);
    // An ID may be used once per type in a file. Adding a second 128 is refused, and so is
    // renumbering 129 to 128 on the next line.
    EXPECT_EQ(ResAdd(kText, 128, nullptr, "dup", 3, nullptr), paramErr);
    EXPECT_EQ(ResSetInfo(res, 128, nullptr), paramErr);
    // An empty name takes the name "Other" away; the length byte read back is 0.
    ASSERT_EQ(ResSetInfo(res, 129, ""_p), noErr);
    Str255 name;
    ResGetInfo(res, nullptr, nullptr, name);
    EXPECT_EQ(name[0], 0);
    ASSERT_EQ(ResSetInfo(res, 140, nullptr), noErr);
    // The pointer stays the same when the ID changes, so a caller may keep it.
    EXPECT_EQ(ResGet(kText, 140, false), res);
    // Two 'TEXT' resources are present, 128 and 140, so the valid indexes are 1 and 2; 0 and 3 lie
    // just outside. With a single type in the file, type index 2 is past the end as well.
    EXPECT_EQ(ResGetIndexed(kText, 0), nullptr);
    EXPECT_EQ(ResGetIndexed(kText, 3), nullptr);
    EXPECT_EQ(ResGetIndexedType(2), 0u);
    EXPECT_EQ(ResLastError(), resNotFound);
    ASSERT_EQ(ResRemove(res), noErr);
    EXPECT_EQ(ResGet(kText, 140, false), nullptr);
    EXPECT_EQ(ResSetData(nullptr, "x", 1), resNotFound);

    // What the layout cannot hold is refused and leaves the file as it was.
    const std::string longName = std::string(1, char(255)) + std::string(255, 'n');
    // Name offsets are 16 bits; "Greeting" takes the first 9 bytes.
    const ConstStringPtr longPName = reinterpret_cast<ConstStringPtr>(longName.data());
    // With 9 bytes taken by "Greeting", name n starts at 9 + (n - 1) * 256. The 256th starts at
    // 65289, which 16 bits can hold; a 257th would start at 65545, past 65535, and is refused
    // below.
    for (int16_t id = 1; id <= 256; ++id)
        ASSERT_EQ(ResAdd(kData, id, longPName, "", 0, nullptr), noErr);
    EXPECT_EQ(ResAdd(kData, 257, longPName, "", 0, nullptr), addResFailed);
    EXPECT_EQ(ResCount(kData), 256);
    StoredResource* last = ResGet(kData, 256, false);
    // Without a name the same ID fits, so the names were the limit and not the number of
    // resources. Giving it the long name afterwards meets the same limit and leaves it unnamed.
    ASSERT_EQ(ResAdd(kData, 257, nullptr, "", 0, &res), noErr);
    EXPECT_EQ(ResSetInfo(res, 257, longPName), addResFailed);
    ResGetInfo(res, nullptr, nullptr, name);
    EXPECT_EQ(name[0], 0);
    // The new name takes the place of an equally long one, so the names do not grow and the change
    // is accepted.
    EXPECT_EQ(ResSetInfo(last, 256, longPName), noErr);
}

TEST_F(ResourceStoreTest, FilesAreWrittenBackInTheFormTheyCameIn) {
    // An AppleSingle file with a data fork and an entry of another program.
    AppleFileParts single;
    single.hasFinderInfo = true;
    single.type = FourCC("PICT");
    single.creator = FourCC("ttxt");
    single.hasDataFork = true;
    single.dataFork = V("picture data");
    single.hasResourceFork = true;
    single.resourceFork = ForkWith("single");
    // An entry the store does not use itself, but has to carry over when it writes the file.
    single.otherEntries.push_back({4, V("a comment")});
    Write(Path("Single"), WriteAppleContainer(AppleContainer::AppleSingle, single));
    // A data file with an AppleDouble companion.
    Write(Path("Plain"), V("the data fork"));
    // The companion has no data fork of its own: that data is the file "Plain". The two forks hold
    // different texts, so a mix-up would show.
    AppleFileParts companion = single;
    companion.hasDataFork = false;
    companion.resourceFork = ForkWith("companion");
    Write(Path("._Plain"), WriteAppleContainer(AppleContainer::AppleDouble, companion));
    // A bare fork.
    Write(Path("Bare"), ForkWith("bare"));

    // The companion is never opened by its own name: opening "Plain" must find "._Plain" beside
    // it. The added resource gives each close something to write.
    for (const char* name : {"Single", "Plain", "Bare"}) {
        const ResFileRef ref = Open(name);
        ASSERT_NE(ResGet(kText, 128, false), nullptr) << name;
        ASSERT_EQ(ResAdd(kData, 128, nullptr, "added", 5, nullptr), noErr) << name;
        ASSERT_EQ(ResCloseFile(ref), noErr) << name;
    }

    // Checks the old resource as well as the added one, since a rewrite could keep one and lose
    // the other. The parse comes first in the condition because the lookups need its result.
    const auto forkHolds = [](const std::vector<uint8_t>& forkBytes, const std::string& text) {
        ResourceFork fork;
        return ParseResourceFork(forkBytes.data(), forkBytes.size(), &fork) == noErr &&
               FindResourceByID(fork, kText, 128)->data == V(text) &&
               FindResourceByID(fork, kData, 128)->data == V("added");
    };
    AppleContainer kind;
    AppleFileParts parts;
    std::vector<uint8_t> bytes = Read(Path("Single"));
    ASSERT_EQ(ParseAppleContainer(bytes.data(), bytes.size(), &kind, &parts), noErr);
    EXPECT_EQ(kind, AppleContainer::AppleSingle);
    EXPECT_EQ(parts.dataFork, V("picture data"));
    EXPECT_EQ(parts.type, FourCC("PICT"));
    ASSERT_EQ(parts.otherEntries.size(), 1u);
    EXPECT_EQ(parts.otherEntries[0].bytes, V("a comment"));
    EXPECT_TRUE(forkHolds(parts.resourceFork, "single"));

    // The fork belongs to the companion, so the data file must be byte for byte the same.
    EXPECT_EQ(Read(Path("Plain")), V("the data fork"));
    bytes = Read(Path("._Plain"));
    ASSERT_EQ(ParseAppleContainer(bytes.data(), bytes.size(), &kind, &parts), noErr);
    EXPECT_EQ(kind, AppleContainer::AppleDouble);
    EXPECT_EQ(parts.creator, FourCC("ttxt"));
    EXPECT_TRUE(forkHolds(parts.resourceFork, "companion"));

    // Parsed as a fork from its first byte, so a container put around it would fail here.
    EXPECT_TRUE(forkHolds(Read(Path("Bare")), "bare"));
}

TEST_F(ResourceStoreTest, ADataForkWrittenWhileTheFileIsOpenSurvivesTheWriteBack) {
    MakeFile("Doc", "greeting");
    const ResFileRef ref = Open("Doc");
    const std::vector<uint8_t> first = V("first data");
    // Changes the file on disk behind the open reference. The store's write must then carry over
    // the data fork as it is now, not as it was at the opening.
    ASSERT_EQ(FSWriteDataFork(Path("Doc"), first.data(), first.size()), noErr);
    ASSERT_EQ(ResAdd(kData, 128, nullptr, "added", 5, nullptr), noErr);
    ASSERT_EQ(ResUpdateFile(ref), noErr);

    // Returns nothing and fills its argument, because the ASSERTs inside need a function returning
    // void.
    const auto onDisk = [&](AppleFileParts* parts) {
        AppleContainer kind;
        const std::vector<uint8_t> bytes = Read(Path("Doc"));
        ASSERT_EQ(ParseAppleContainer(bytes.data(), bytes.size(), &kind, parts), noErr);
        ASSERT_EQ(kind, AppleContainer::AppleSingle);
    };
    AppleFileParts parts;
    onDisk(&parts);
    EXPECT_TRUE(parts.hasDataFork);
    EXPECT_EQ(parts.dataFork, first);

    // Again, written back when the file closes.
    const std::vector<uint8_t> second = V("second");
    // The store has already written the file once with "first data", so a data fork kept from that
    // write would show up here as the wrong text.
    ASSERT_EQ(FSWriteDataFork(Path("Doc"), second.data(), second.size()), noErr);
    ASSERT_NE(ResGet(kData, 128, false), nullptr);
    // Gives the close a change to write, this time a removal instead of an addition.
    ASSERT_EQ(ResRemove(ResGet(kData, 128, false)), noErr);
    ASSERT_EQ(ResCloseFile(ref), noErr);
    onDisk(&parts);
    EXPECT_EQ(parts.dataFork, second);
    ResourceFork fork;
    ASSERT_EQ(ParseResourceFork(parts.resourceFork.data(), parts.resourceFork.size(), &fork),
              noErr);
    EXPECT_NE(FindResourceByID(fork, kText, 128), nullptr);
    EXPECT_EQ(FindResourceByID(fork, kData, 128), nullptr);
}

TEST_F(ResourceStoreTest, AFileOpenedThroughALinkIsWrittenWhereTheLinkPoints) {
    MakeFile("Target", "target");
    std::filesystem::create_symlink("Target", Path("Link"));
    const ResFileRef ref = Open("Link");
    // Link and target lead to one open file, not to two copies that could overwrite each other.
    EXPECT_EQ(Open("Target"), ref);
    ASSERT_EQ(ResAdd(kData, 128, nullptr, "via link", 8, nullptr), noErr);
    ASSERT_EQ(SetFileTypeCreator(Path("Link"), FourCC("levl"), FourCC("GH3!")), noErr);
    ASSERT_EQ(ResCloseFile(ref), noErr);
    EXPECT_TRUE(std::filesystem::is_symlink(Path("Link")));
    // The same call again with the file closed: it now rewrites the file itself, and must also go
    // through the link instead of replacing it. The 'demo' read at the end comes from this call,
    // after the 'levl' set while the file was open.
    ASSERT_EQ(SetFileTypeCreator(Path("Link"), FourCC("demo"), FourCC("GH3!")), noErr);
    EXPECT_TRUE(std::filesystem::is_symlink(Path("Link")));
    Open("Target");
    EXPECT_NE(ResGet(kData, 128, false), nullptr);
    OSType type, creator;
    ASSERT_EQ(GetFileTypeCreator(Path("Target"), &type, &creator), noErr);
    EXPECT_EQ(type, FourCC("demo"));
}

TEST_F(ResourceStoreTest, FilesWithoutAReadableForkAreRefused) {
    AppleFileParts noFork;
    noFork.hasFinderInfo = true;
    noFork.hasDataFork = true;
    noFork.dataFork = V("data only");
    AppleFileParts damagedFork = noFork;
    damagedFork.hasResourceFork = true;
    damagedFork.resourceFork = ForkWith("x");
    // The low byte of the 32-bit big-endian number a resource fork begins with.
    damagedFork.resourceFork[3] = 0xFF; // data offset past the end
    std::vector<uint8_t> damagedContainer =
        WriteAppleContainer(AppleContainer::AppleSingle, damagedFork);
    // An AppleSingle header is 26 bytes and each entry's descriptor 12, so 40 bytes keep the
    // header, one descriptor and 2 bytes of the next: the file is recognisable but cut off inside
    // its table.
    damagedContainer.resize(40);

    Write(Path("text.txt"), V("just some text, no fork here"));
    Write(Path("empty"), {});
    Write(Path("noFork"), WriteAppleContainer(AppleContainer::AppleSingle, noFork));
    Write(Path("badFork"), WriteAppleContainer(AppleContainer::AppleSingle, damagedFork));
    Write(Path("badContainer"), damagedContainer);
    Write(Path("withBadCompanion"), V("data"));
    // The data file beside it is sound; the damaged companion alone makes the opening fail.
    Write(Path("._withBadCompanion"), damagedContainer);
    std::filesystem::create_directory(Path("folder"));
    // A named pipe without a writer: refused at once, never waited on.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        OSErr expected;
    } cases[] = {
        {"missing", fnfErr},      {"folder", notAFileErr},      {"pipe", notRegularFileErr},
        {"text.txt", mapReadErr}, {"empty", mapReadErr},        {"noFork", mapReadErr},
        {"badFork", mapReadErr},  {"badContainer", mapReadErr}, {"withBadCompanion", mapReadErr},
    };
    // Stays open through the loop, so each failed opening can be seen to leave the current file as
    // it was.
    MakeFile("Current", "current");
    const ResFileRef current = Open("Current");
    for (const auto& c : cases) {
        const bool exists = std::filesystem::exists(Path(c.name));
        // Only regular files are read for comparison; reading the pipe would wait for a writer.
        // The others get an empty vector, and the check at the end of the loop skips them.
        const std::vector<uint8_t> before = exists && std::filesystem::is_regular_file(Path(c.name))
                                                ? Read(Path(c.name))
                                                : std::vector<uint8_t>();
        // Any value other than kNoResFile would do: it shows that the failing call sets the
        // reference itself.
        ResFileRef ref = 5;
        EXPECT_EQ(ResOpenFile(Path(c.name), false, &ref), c.expected) << c.name;
        EXPECT_EQ(ResLastError(), c.expected) << c.name;
        EXPECT_EQ(ref, kNoResFile) << c.name;
        EXPECT_EQ(ResCurrentFile(), current) << c.name;
        if (!before.empty()) {
            EXPECT_EQ(Read(Path(c.name)), before) << c.name;
        }
    }
}

TEST_F(ResourceStoreTest, AFailedWriteKeepsTheFileOpenWithItsChanges) {
    std::filesystem::create_directory(Path("sub"));
    MakeFile("sub/A", "alpha");
    const ResFileRef ref = Open("sub/A");
    ASSERT_EQ(ResAdd(kData, 128, nullptr, "new", 3, nullptr), noErr);
    // Takes away the file and its folder, so the close has nowhere to write.
    std::filesystem::remove_all(Path("sub"));

    EXPECT_EQ(ResCloseFile(ref), fnfErr);
    EXPECT_TRUE(ResFileIsOpen(ref));
    EXPECT_EQ(ResCurrentFile(), ref);
    // The folder comes back empty. The second close therefore has to write the whole file from
    // memory, with the addition that the first could not save.
    std::filesystem::create_directory(Path("sub"));
    ASSERT_EQ(ResCloseFile(ref), noErr);
    Open("sub/A");
    EXPECT_NE(ResGet(kData, 128, false), nullptr);
}

// A new file for a save is held in memory: updates write nothing, and the
// close puts it in place whole, in one rename. Dropped, it leaves nothing;
// its close never writes over an item that took its name meanwhile, and
// the file, still open, can be given another name to be written under.
TEST_F(ResourceStoreTest, ANewFileReachesTheDiskWholeAtItsCloseAlone) {
    RenameWatch watch(dir);
    ResFileRef ref = kNoResFile;
    ASSERT_EQ(ResOpenNewFile(Path("Demo"), FourCC("DEMO"), FourCC("GH3!"), &ref), noErr);
    EXPECT_EQ(ResCurrentFile(), ref);
    ASSERT_EQ(ResAdd(kData, 128, nullptr, "stream", 6, nullptr), noErr);
    ASSERT_EQ(ResUpdateFile(ref), noErr);
    ASSERT_EQ(ResAdd(kData, 129, "Hero Data"_p, "hero", 4, nullptr), noErr);
    ASSERT_EQ(ResUpdateFile(ref), noErr);
    // Two updates have answered noErr by now, and still no file has the name.
    EXPECT_FALSE(std::filesystem::exists(Path("Demo")));
    EXPECT_FALSE(ResFileIsOnDisk(ref));
    ASSERT_EQ(ResCloseFile(ref), noErr);
    EXPECT_EQ(watch.Arrivals(), std::vector<std::string>{"rename Demo"});
    OSType type, creator;
    ASSERT_EQ(GetFileTypeCreator(Path("Demo"), &type, &creator), noErr);
    EXPECT_EQ(type, FourCC("DEMO"));
    Open("Demo");
    EXPECT_TRUE(ResFileIsOnDisk(ResCurrentFile()));
    ASSERT_NE(ResGetNamed(kData, "Hero Data"_p, false), nullptr);
    EXPECT_EQ(Data(ResGet(kData, 128, false)), V("stream"));
    ResCloseFile(ResCurrentFile());

    // The name must be free and its folder present at the opening already, so these errors come
    // before any work is put into the file.
    EXPECT_EQ(ResOpenNewFile(Path("Demo"), FourCC("DEMO"), FourCC("GH3!"), &ref), dupFNErr);
    EXPECT_EQ(ResOpenNewFile(Path("none/Demo"), FourCC("DEMO"), FourCC("GH3!"), &ref), dirNFErr);

    ASSERT_EQ(ResOpenNewFile(Path("Dropped"), FourCC("DEMO"), FourCC("GH3!"), &ref), noErr);
    ASSERT_EQ(ResAdd(kData, 128, nullptr, "x", 1, nullptr), noErr);
    ASSERT_EQ(ResDiscardFile(ref), noErr);
    EXPECT_FALSE(std::filesystem::exists(Path("Dropped")));

    ASSERT_EQ(ResOpenNewFile(Path("Taken"), FourCC("DEMO"), FourCC("GH3!"), &ref), noErr);
    ASSERT_EQ(ResAdd(kData, 128, nullptr, "x", 1, nullptr), noErr);
    // The name was free at the opening and is taken only now, so the close has to look again. It
    // refuses, and both the other file and the open one keep their contents.
    Write(Path("Taken"), V("mine"));
    EXPECT_EQ(ResCloseFile(ref), dupFNErr);
    EXPECT_TRUE(ResFileIsOpen(ref));
    EXPECT_EQ(Read(Path("Taken")), V("mine"));
    // A new name is checked like the first: "Demo" was written above, so it is refused, and the
    // file can still be given another.
    EXPECT_EQ(ResRenameNewFile(ref, Path("Demo")), dupFNErr);
    ASSERT_EQ(ResRenameNewFile(ref, Path("Taken 2")), noErr);
    ASSERT_EQ(ResCloseFile(ref), noErr);
    EXPECT_EQ(Read(Path("Taken")), V("mine"));
    Open("Taken 2");
    EXPECT_EQ(Data(ResGet(kData, 128, false)), V("x"));
    // Once written and opened again it is an ordinary file, and this call no longer applies to it.
    EXPECT_EQ(ResRenameNewFile(ResCurrentFile(), Path("Taken 3")), paramErr);
    ResCloseFile(ResCurrentFile());

    // Another program's file with a data fork takes the name before the
    // close: the file, renamed, holds nothing of it.
    ASSERT_EQ(ResOpenNewFile(Path("Rec"), FourCC("DEMO"), FourCC("GH3!"), &ref), noErr);
    ASSERT_EQ(ResAdd(kData, 128, nullptr, "x", 1, nullptr), noErr);
    AppleFileParts theirs;
    theirs.hasDataFork = true;
    theirs.dataFork = V("their data");
    Write(Path("Rec"), WriteAppleContainer(AppleContainer::AppleSingle, theirs));
    EXPECT_EQ(ResCloseFile(ref), dupFNErr);
    ASSERT_EQ(ResRenameNewFile(ref, Path("Rec 2")), noErr);
    ASSERT_EQ(ResCloseFile(ref), noErr);
    std::vector<uint8_t> dataFork;
    ASSERT_EQ(FSReadDataFork(Path("Rec 2"), &dataFork), noErr);
    // Carrying over the data fork found on disk, right for a file that was opened from there,
    // would be wrong here: the data at the old name belongs to someone else.
    EXPECT_TRUE(dataFork.empty());
    ASSERT_EQ(FSReadDataFork(Path("Rec"), &dataFork), noErr);
    EXPECT_EQ(dataFork, V("their data"));
}

// Held writes: a save of several resources replaces the file once, at the
// release, and the file on disk is the old one until then.
TEST_F(ResourceStoreTest, HeldWritesReplaceTheFileOnceAtTheRelease) {
    MakeFile("Hero", "old");
    const std::vector<uint8_t> before = Read(Path("Hero"));
    const ResFileRef ref = Open("Hero");
    RenameWatch watch(dir);
    // From here to the release, updates answer noErr but leave the file on disk alone.
    ResHoldWrites(ref);
    ASSERT_EQ(ResAdd(kData, 128, "Hero Prefs"_p, "prefs", 5, nullptr), noErr);
    ASSERT_EQ(ResUpdateFile(ref), noErr);
    ASSERT_EQ(ResAdd(kData, 129, "Hero Data"_p, "data", 4, nullptr), noErr);
    ASSERT_EQ(ResUpdateFile(ref), noErr);
    EXPECT_EQ(Read(Path("Hero")), before);
    ASSERT_EQ(ResReleaseWrites(ref), noErr);
    EXPECT_EQ(watch.Arrivals(), std::vector<std::string>{"rename Hero"});
    // Released, an update writes again.
    ASSERT_EQ(ResAdd(kData, 130, nullptr, "more", 4, nullptr), noErr);
    ASSERT_EQ(ResUpdateFile(ref), noErr);
    // Again a single entry although the file has now been replaced twice: Arrivals gives only what
    // came since it was last asked.
    EXPECT_EQ(watch.Arrivals(), std::vector<std::string>{"rename Hero"});
    ASSERT_EQ(ResCloseFile(ref), noErr);
    Open("Hero");
    EXPECT_EQ(ResCount(kData), 3);
}

// A file another program makes at a new file's name between the look for
// the name and the new file's arrival is kept: the new file is not made.
TEST_F(ResourceStoreTest, ACreatedFileNeverReplacesOneThatTookItsNameMeanwhile) {
    {
        // Lives only for this block, so the reads below run with the usual file calls again.
        const RivalTakesNames rival(1);
        EXPECT_EQ(ResCreateFile(Path("Levels"), FourCC("levl"), FourCC("GH3!")), dupFNErr);
    }
    EXPECT_EQ(Read(Path("Levels")), V("theirs"));
    // The rival's file is the only thing in the folder: the failed creation leaves no temporary
    // file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(ResourceStoreTest, TypeAndCreatorOfClosedAndOpenFiles) {
    MakeFile("A", "alpha");
    Write(Path("Plain"), V("plain data"));
    // Starts at 1 so that the zeros below must come from the call. A file without Finder info is
    // no error, it has type and creator 0; a missing file is one.
    OSType type = 1, creator = 1;
    ASSERT_EQ(GetFileTypeCreator(Path("Plain"), &type, &creator), noErr);
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(creator, 0u);
    EXPECT_EQ(GetFileTypeCreator(Path("missing"), &type, &creator), fnfErr);

    // A plain file keeps them in a new companion; its data is not touched.
    ASSERT_EQ(SetFileTypeCreator(Path("Plain"), FourCC("PNGf"), FourCC("GH3!")), noErr);
    EXPECT_EQ(Read(Path("Plain")), V("plain data"));
    ASSERT_EQ(GetFileTypeCreator(Path("Plain"), &type, &creator), noErr);
    EXPECT_EQ(type, FourCC("PNGf"));
    EXPECT_EQ(creator, FourCC("GH3!"));
    ResFileRef ref;
    EXPECT_EQ(ResOpenFile(Path("Plain"), false, &ref), mapReadErr)
        << "a companion with Finder info only gives no fork";

    // A closed AppleSingle file is rewritten; an open one takes them with its
    // other changes.
    ASSERT_EQ(SetFileTypeCreator(Path("A"), FourCC("levl"), FourCC("QNEd")), noErr);
    ASSERT_EQ(GetFileTypeCreator(Path("A"), &type, &creator), noErr);
    EXPECT_EQ(type, FourCC("levl"));
    ref = Open("A");
    EXPECT_NE(ResGet(kText, 128, false), nullptr);
    // The file is open here, and the new type is answered at once, before the close, and again
    // after it.
    ASSERT_EQ(SetFileTypeCreator(Path("A"), FourCC("demo"), FourCC("QNEd")), noErr);
    ASSERT_EQ(GetFileTypeCreator(Path("A"), &type, &creator), noErr);
    EXPECT_EQ(type, FourCC("demo"));
    ASSERT_EQ(ResCloseFile(ref), noErr);
    ASSERT_EQ(GetFileTypeCreator(Path("A"), &type, &creator), noErr);
    EXPECT_EQ(type, FourCC("demo"));
    EXPECT_EQ(creator, FourCC("QNEd"));
}

TEST_F(ResourceStoreTest, FileNamesAreGivenInMacRoman) {
    MakeFile("Caf\xC3\xA9 Levels", "x");
    const ResFileRef ref = Open("Caf\xC3\xA9 Levels");
    Str255 name;
    ResFileName(ref, name);
    // The accented letter is two bytes in the UTF-8 path and one, 8E, in MacRoman, so the length
    // byte is 11 where the path's name has 12 bytes. The space after each escape also ends it; a
    // hex digit there would be read as part of the number.
    EXPECT_EQ(std::string((char*)name + 1, name[0]), "Caf\x8E Levels");
    ResFileName(99, name);
    // The buffer held a name from the call before, so the call itself must empty it for an unknown
    // reference.
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(ResLastError(), resFNotFound);
}
