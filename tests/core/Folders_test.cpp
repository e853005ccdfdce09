/*
 * Checks finding, creating, naming, trashing and deleting of files and folders by running the
 * engine's calls on a real directory tree and comparing the outcome with what std::filesystem
 * sees. Each test gets its own fixture: SetUp makes the work folder and turns its path into the
 * volume and folder ID that the calls take. Tests then put items there, through MakeFile or
 * directly, and read results back from the shared items file and other, which later calls
 * overwrite. Order therefore matters inside a test, since many checks rely on the item left by the
 * call before.
 */
#include "engine/core/QN_Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/platform/QN_AppleSingle.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Pascal.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr OSType kCreator = FourCC("GH3E");
// Matches whatever creator or type a file has, and may fill either argument of FindFile.
// FindInFolderByCreator takes 0 for an open type instead.
constexpr OSType kAny = kAnyTypeCreator;

// A work folder in a temporary home with its own XDG folders.
class FoldersTest : public ::testing::Test {
protected:
    // An empty root would make work "/work" at the top of the disk, so the assertion comes before
    // anything is created. A fatal failure here also keeps the test body from running. The ID and
    // volume are taken last, once the folder exists.
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        fs::create_directories(work);
        workID = FSDirIDForPath(work);
        volume = FSVolumeForPath(work);
    }

    void TearDown() override {
        for (FileClass* item : {&file, &other}) {
            // Folder items can have isOpen set as well, as the preferences folder does below, so
            // isOpen alone would send folders to CloseFile.
            if (item->isOpen && !item->isFolder)
                CloseFile(item);
        }
    }

    // Takes type before creator, while FindFile, CreateFile and FindNewFile take creator before
    // type. Both are OSType, so swapped arguments still compile. A failed assertion leaves only
    // this helper, and the calling test goes on.
    void MakeFile(const std::string& name, OSType type, OSType creator) {
        ASSERT_EQ(ResCreateFile(work + "/" + name, type, creator), noErr);
    }

    // Must stay first: members are initialised in the order declared, and root and work are built
    // from it. They are destroyed in reverse, so the temporary home outlasts both file items.
    TempHome home{"qn-folders"};
    const std::string root = home.Root();
    const std::string work = root + "/work";
    int32_t workID = 0;
    int16_t volume = 0;
    FileClass file;
    FileClass other;
};

TEST_F(FoldersTest, FindFileComparesExactlyWhileFileNameExistsIgnoresCase) {
    MakeFile("levels", FourCC("DATA"), kCreator);
    EXPECT_EQ(FindFile(&file, "Levels"_p, kAny, kAny, volume, workID, 0), kNotFoundErr);
    EXPECT_EQ(FileNameExists("Levels"_p, volume, workID), 1);
    // Ignoring case does not stretch to other letters: 0x82 does not stand in for the second "e"
    // of "levels". The escape ends at "L" because that is no hex digit; a following A to F would
    // be read into it.
    EXPECT_EQ(FileNameExists("LEV\x82LS"_p, volume, workID), 0); // 0x82 is a cedilla
    ASSERT_EQ(FindFile(&file, "levels"_p, kCreator, FourCC("DATA"), volume, workID, 1), noErr);
    EXPECT_TRUE(file.isValid);
    EXPECT_EQ(file.spec.parID, workID);
    // The name and the open type fit, but the creator does not, and one mismatch is enough to make
    // the file not found.
    EXPECT_EQ(FindFile(&file, "levels"_p, FourCC("XXXX"), kAny, volume, workID, 1), kNotFoundErr);
}

TEST_F(FoldersTest, FindFileWithoutANameTakesTheFirstMatchingFileInOrder) {
    MakeFile("b", FourCC("HERO"), kCreator);
    MakeFile("A", FourCC("TEXT"), kCreator);
    MakeFile("c", FourCC("HERO"), kCreator);
    fs::create_directory(work + "/0 folder");
    // "A" sorts first but is TEXT, so the search goes on to "b"; "c" would match too but comes
    // later.
    ASSERT_EQ(FindFile(&file, ""_p, kCreator, FourCC("HERO"), volume, workID, 1), noErr);
    EXPECT_EQ(PascalText(file.spec.name), "b");
    // "0 folder" sorts ahead of "A", yet "A" is the answer: a search without a name passes over
    // folders even when the last argument is 0.
    ASSERT_EQ(FindFile(&file, ""_p, kAny, kAny, volume, workID, 0), noErr);
    EXPECT_EQ(PascalText(file.spec.name), "A");
}

TEST_F(FoldersTest, KindsAndAliases) {
    fs::create_directory(work + "/Target");
    MakeFile("Original", FourCC("DATA"), kCreator);
    fs::create_directory_symlink(work + "/Target", work + "/Folder Alias");
    fs::create_symlink(work + "/Original", work + "/Alias 1");
    fs::create_symlink(work + "/Alias 1", work + "/Alias 2");
    // A symlink may be made before its target exists, which is what lets the two links point at
    // each other.
    fs::create_symlink(work + "/Loop B", work + "/Loop A");
    fs::create_symlink(work + "/Loop A", work + "/Loop B");
    const int32_t targetID = FSDirIDForPath(work + "/Target");

    // The last argument picks the kind: 1 does not find a folder, 2 does, and 0 finds one through
    // its alias below.
    EXPECT_EQ(FindFile(&file, "Target"_p, kAny, kAny, volume, workID, 1), kNotFoundErr);
    ASSERT_EQ(FindFile(&file, "Target"_p, kAny, kAny, volume, workID, 2), noErr);
    EXPECT_TRUE(file.isFolder);
    EXPECT_EQ(file.dirID, targetID);

    ASSERT_EQ(FindFile(&file, "Folder Alias"_p, kAny, kAny, volume, workID, 0), noErr);
    EXPECT_TRUE(file.isFolder);
    EXPECT_EQ(file.dirID, targetID);
    EXPECT_EQ(PascalText(file.spec.name), "Target");

    // A chain of aliases ends at the original, whose type and creator count.
    ASSERT_EQ(FindFile(&file, "Alias 2"_p, kCreator, FourCC("DATA"), volume, workID, 1), noErr);
    EXPECT_EQ(PascalText(file.spec.name), "Original");
    EXPECT_FALSE(file.isFolder);
    // A chain that never reaches an original gives fnfErr, which callers can tell from the
    // kNotFoundErr of a name or filter that matched nothing.
    EXPECT_EQ(FindFile(&file, "Loop A"_p, kAny, kAny, volume, workID, 1), fnfErr);

    // The item form finds the alias the same way.
    other.Init();
    ASSERT_EQ(FindFile(&other, "Target"_p, kAny, kAny, volume, workID, 2), noErr);
    fs::create_symlink(work + "/Original", work + "/Target/Inner Alias");
    ASSERT_EQ(FindFile(&file, "Inner Alias"_p, &other, kCreator, kAny, 1), noErr);
    EXPECT_EQ(PascalText(file.spec.name), "Original");
    // The alias lies in Target but the original lies in work, so the item must carry the parent of
    // the original, not the folder that was searched.
    EXPECT_EQ(file.spec.parID, workID);
    EXPECT_EQ(FindFile(&file, "Inner Alias"_p, &other, FourCC("XXXX"), kAny, 1), kNotFoundErr);
}

TEST_F(FoldersTest, LongAndUnsafeNamesAreErrorsNotFatal) {
    // Forty characters are too many for the form that takes a volume and folder ID, but within the
    // 63 of the form that takes a folder item, so one name shows both limits.
    const std::string longName(40, 'L');
    Str255 name = {0};
    CToPStr(longName.c_str(), name);
    std::ofstream(work + "/" + longName) << "x";
    fs::create_directory(work + "/Sub");

    ErrorCapture capture;
    EXPECT_EQ(FindFile(&file, name, kAny, kAny, volume, workID, 0), bdNamErr);
    // The folder-item form takes names up to 63 characters.
    other.Init();
    ASSERT_EQ(FindFile(&other, "Sub"_p, kAny, kAny, volume, workID, 2), noErr);
    FileClass folder;
    // Names the work folder by hand, as its parent's ID plus "work". FindFile must resolve such an
    // item itself, without an earlier lookup having filled in dirID.
    folder.spec = FSSpec{volume, FSDirIDForPath(root), {0}};
    CToPStr("work", folder.spec.name);
    ASSERT_EQ(FindFile(&file, name, &folder, kAny, kAny, 0), noErr);
    EXPECT_EQ(PascalText(file.spec.name), longName);

    for (ConstStringPtr bad : {"._x"_p, "."_p, ".."_p, "._"_p}) {
        EXPECT_EQ(FindFile(&file, bad, kAny, kAny, volume, workID, 0), bdNamErr);
        EXPECT_EQ(FindFile(&file, bad, &other, kAny, kAny, 0), bdNamErr);
        EXPECT_EQ(CreateFile(&file, bad, kCreator, kAny, volume, workID, 0), bdNamErr);
        EXPECT_EQ(CreateFile(&file, bad, &other, kCreator, kAny, 0), bdNamErr);
        EXPECT_EQ(CreateFolder(&file, bad, volume, workID), bdNamErr);
        EXPECT_EQ(FindNewFolder(&file, bad, volume, workID), bdNamErr);
    }
    // Bad names come back as result codes only; a report to the user here would mean that a mere
    // name could interrupt the game.
    EXPECT_TRUE(capture.Reports().empty());
    // Nothing was made, here or above.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2);
    // The two entries are the long-named file and Sub, both made by the test itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 2);
}

// Another program (another copy of the game starting) may make the folder
// between the look for it and its making: a folder of the name is what was
// asked for, a file of the name is not.
TEST_F(FoldersTest, CreateFolderTakesAFolderMadeMeanwhile) {
    // Making the folder before the call leaves the same state as losing that race, so no second
    // process is needed.
    fs::create_directory(work + "/Heroes");
    ASSERT_EQ(CreateFolder(&file, "Heroes"_p, volume, workID), noErr);
    EXPECT_TRUE(file.isFolder);
    EXPECT_EQ(file.dirID, FSDirIDForPath(work + "/Heroes"));
    std::ofstream(work + "/Plain") << "x";
    EXPECT_EQ(CreateFolder(&other, "Plain"_p, volume, workID), dupFNErr);
}

TEST_F(FoldersTest, FindNewFileCreatesOnlyWhenMissing) {
    // Starts at neither 0 nor 1, so the check below fails if the call leaves the flag unwritten.
    uint8_t created = 9;
    ASSERT_EQ(FindNewFile(&file, "Hero"_p, kCreator, FourCC("HERO"), volume, workID, 0, &created),
              noErr);
    EXPECT_EQ(created, 1);
    FInfo info{};
    ASSERT_EQ(file.GetInfo(&info), noErr);
    EXPECT_EQ(info.fdType, FourCC("HERO"));
    // A new file has an empty resource fork to open.
    ASSERT_EQ(OpenFile(&file, 0, 1, 0), noErr);
    ASSERT_EQ(CloseFile(&file), noErr);

    ASSERT_EQ(FindNewFile(&file, "Hero"_p, kCreator, FourCC("HERO"), volume, workID, 0, &created),
              noErr);
    EXPECT_EQ(created, 0);
    // The file there is HERO, so it cannot answer a request for TEXT, and its name is taken, so
    // none can be made: the result is dupFNErr and created stays 0.
    EXPECT_EQ(FindNewFile(&file, "Hero"_p, kCreator, FourCC("TEXT"), volume, workID, 0, &created),
              dupFNErr);
    EXPECT_EQ(created, 0);

    // The item form makes a plain data file.
    other.Init();
    ASSERT_EQ(FindNewFolder(&other, "Pictures"_p, volume, workID), noErr);
    EXPECT_TRUE(other.isFolder);
    const int32_t picturesID = other.dirID;
    ASSERT_EQ(FindNewFolder(&other, "Pictures"_p, volume, workID), noErr);
    EXPECT_EQ(other.dirID, picturesID);
    ASSERT_EQ(FindNewFile(&file, "Shot.pct"_p, &other, FourCC("ogle"), FourCC("PICT"), 0, &created),
              noErr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(fs::file_size(work + "/Pictures/Shot.pct"), 0u);
    ASSERT_EQ(file.GetInfo(&info), noErr);
    EXPECT_EQ(info.fdCreator, FourCC("ogle"));
    ASSERT_EQ(FindNewFile(&file, "Shot.pct"_p, &other, FourCC("ogle"), FourCC("PICT"), 0, &created),
              noErr);
    EXPECT_EQ(created, 0);
}

TEST_F(FoldersTest, StripCopyCountTable) {
    // The result is the number after "copy", -1 for a bare "copy" and 0 when there is nothing to
    // strip. Digits are cut but the space before them stays, and "copy" is put in lower case:
    // "Hero COPY 3" gives 3 and "Hero copy ". With numbered set, a plain number can count too:
    // "Level 12" gives 12 and "Level ". A number too large for 32 bits is held at INT32_MAX.
    struct Case {
        const char* name;
        uint8_t numbered;
        int32_t count;
        const char* after;
    } cases[] = {
        {"Hero copy 12", 0, 12, "Hero copy "},
        {"Hero COPY 3", 0, 3, "Hero copy "},
        {"Hero copy", 0, -1, "Hero copy"},
        {"Hero Copy", 1, -1, "Hero copy"},
        {"Hero 2", 1, 0, "Hero 2"},
        {"Level 12", 1, 12, "Level "},
        {"Hero 12", 0, 0, "Hero 12"},
        {"Hero copy", 0, -1, "Hero copy"},
        {"Hero copy x", 0, 0, "Hero copy x"},
        {"My copy ", 0, 0, "My copy "},
        {"copy", 0, 0, "copy"},
        {"Big copy 99999999999", 0, INT32_MAX, "Big copy "},
    };
    for (const Case& c : cases) {
        Str255 name = {0};
        CToPStr(c.name, name);
        EXPECT_EQ(StripCopyCount(name, c.numbered), c.count) << c.name;
        EXPECT_EQ(PascalText(name), c.after) << c.name;
    }
    EXPECT_EQ(StripCopyCount(nullptr, 0), 0);
}

TEST_F(FoldersTest, UniqueFileNameTable) {
    // A free name is kept. Otherwise " copy" is tried, then " copy 1", " copy 2" and so on,
    // ignoring case: "hero" and "HERO COPY" block "Hero" and "Hero copy". With numbered set the
    // number itself rises, so "Level 7" becomes "Level 8", and "Level" with "Level 2" taken
    // becomes "Level 3".
    struct Case {
        std::vector<const char*> existing;
        const char* name;
        uint8_t numbered;
        const char* unique;
    } cases[] = {
        {{}, "Hero", 0, "Hero"},
        {{"Hero"}, "Hero", 0, "Hero copy"},
        {{"Hero", "Hero copy"}, "Hero", 0, "Hero copy 1"},
        {{"hero", "HERO COPY", "Hero copy 1"}, "Hero", 0, "Hero copy 2"},
        {{"Level", "Level 2"}, "Level", 1, "Level 3"},
        {{"Level 7"}, "Level 7", 1, "Level 8"},
    };
    for (const Case& c : cases) {
        // Each case needs an empty folder, or names from the last one would block its answers.
        // workID is not taken again, so it has to go on naming this path after the folder is
        // deleted and remade.
        fs::remove_all(work);
        fs::create_directory(work);
        for (const char* existing : c.existing)
            std::ofstream(work + "/" + existing) << "x";
        Str255 name = {0};
        CToPStr(c.name, name);
        ASSERT_EQ(UniqueFileName(name, volume, workID, c.numbered), noErr) << c.name;
        EXPECT_EQ(PascalText(name), c.unique) << c.name;
    }

    // A name that fills its buffer is shortened before its suffix.
    fs::remove_all(work);
    fs::create_directory(work);
    const std::string full(31, 'N');
    std::ofstream(work + "/" + full) << "x";
    // A Str31 holds 31 characters. " copy" takes 5 and leaves 26 N's; that name is taken, so "
    // copy 1" takes 7 and leaves 24.
    std::ofstream(work + "/" + full.substr(0, 26) + " copy") << "x";
    Str31 name = {0};
    CToPStr(full.c_str(), name);
    ASSERT_EQ(UniqueFileName(name, volume, workID, 0), noErr);
    EXPECT_EQ(PascalText(name), full.substr(0, 24) + " copy 1");

    ErrorCapture capture;
    // A nil name is fatal here, whereas StripCopyCount answers it with 0.
    EXPECT_THROW(UniqueFileName(nullptr, volume, workID, 0), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  The file name is nil.");
}

TEST_F(FoldersTest, MoveToTrashRenamesTheItemAlreadyThere) {
    const std::string trash = root + "/share/Trash";
    fs::create_directories(trash + "/files");
    fs::create_directories(trash + "/info");
    // The different contents tell the files apart after the move. "Notes copy" is taken, so the
    // older "Notes" must become "Notes copy 1", its info file along with it, and the newcomer gets
    // the plain name.
    std::ofstream(trash + "/files/Notes") << "older";
    std::ofstream(trash + "/info/Notes.trashinfo") << "[Trash Info]\n";
    std::ofstream(trash + "/files/Notes copy") << "oldest";
    MakeFile("Notes", FourCC("HERO"), kCreator);
    ASSERT_EQ(FindFile(&file, "Notes"_p, kAny, kAny, volume, workID, 1), noErr);
    ASSERT_EQ(OpenFile(&file, 0, 1, 0), noErr);

    ASSERT_EQ(MoveToTrash(&file), noErr);
    EXPECT_FALSE(file.isOpen); // closed before it moved
    EXPECT_FALSE(fs::exists(work + "/Notes"));
    std::string older;
    std::getline(std::ifstream(trash + "/files/Notes copy 1"), older);
    EXPECT_EQ(older, "older");
    std::getline(std::ifstream(trash + "/files/Notes copy"), older);
    EXPECT_EQ(older, "oldest");
    EXPECT_TRUE(fs::exists(trash + "/info/Notes copy 1.trashinfo"));
    EXPECT_TRUE(fs::exists(trash + "/files/Notes"));
    std::string info;
    std::ifstream in(trash + "/info/Notes.trashinfo");
    std::getline(in, info);
    // The first read took the "[Trash Info]" heading; this one replaces it with the Path line,
    // which must give the place the file came from.
    std::getline(in, info);
    EXPECT_EQ(info, "Path=" + work + "/Notes");

    // A folder goes to the trash too.
    fs::create_directory(work + "/Old Folder");
    ASSERT_EQ(FindFile(&other, "Old Folder"_p, kAny, kAny, volume, workID, 2), noErr);
    ASSERT_EQ(MoveToTrash(&other), noErr);
    EXPECT_TRUE(fs::is_directory(trash + "/files/Old Folder"));
}

TEST_F(FoldersTest, DeleteFileClosesAndDeletes) {
    MakeFile("Doomed", FourCC("DATA"), kCreator);
    ASSERT_EQ(FindFile(&file, "Doomed"_p, kAny, kAny, volume, workID, 1), noErr);
    ASSERT_EQ(OpenFile(&file, 0, 1, 0), noErr);
    // Counted while the file is open, so the drop by one below shows that deleting also closed it
    // and took it off the list.
    const int16_t listed = FileListCount();
    ASSERT_EQ(DeleteFile(&file), noErr);
    EXPECT_EQ(FileListCount(), listed - 1);
    EXPECT_FALSE(fs::exists(work + "/Doomed"));
    EXPECT_EQ(DeleteFile(&file), fnfErr);
}

TEST_F(FoldersTest, IteratorWalksInNameOrder) {
    for (const char* name : {"c", "B", "a"})
        std::ofstream(work + "/" + name) << "x";
    std::ofstream(work + "/._a") << "companion";
    FileClass folder;
    folder.spec = FSSpec{volume, FSDirIDForPath(root), {0}};
    CToPStr("work", folder.spec.name);
    FolderIterator iterator(&folder);
    std::string names;
    while (iterator.Next(&file) == noErr) {
        ASSERT_EQ(file.GetInfo(), noErr);
        names += PascalText(file.spec.name);
    }
    // Order ignores case: by byte value "B" would come before "a". The "._a" companion is never
    // handed out.
    EXPECT_EQ(names, "aBc");
    EXPECT_EQ(iterator.Next(&file), errFSNoMoreItems);
    FolderIterator closed;
    EXPECT_NE(closed.Next(&file), noErr);
    EXPECT_EQ(closed.Init(&file), dirNFErr); // the last item is a file
}

TEST_F(FoldersTest, PathsAndFolderIDs) {
    fs::create_directory(work + "/Folder");
    std::ofstream(work + "/Folder/File") << "x";
    const int32_t folderID = FSDirIDForPath(work + "/Folder");

    Str255 path = {0};
    ASSERT_EQ(GetPathFromDirID(folderID, volume, path), noErr);
    // The slash that starts work becomes the colon after "Root", and the last one marks a folder:
    // a work folder of /t/work would give "Root:t:work:Folder:".
    std::string colon = "Root" + work + "/Folder/";
    std::replace(colon.begin(), colon.end(), '/', ':');
    EXPECT_EQ(PascalText(path), colon);
    EXPECT_EQ(GetDirIDFromPath(colon.c_str()), folderID);
    ASSERT_EQ(GetPathFromDirID(kRootParentDirID, volume, path), noErr);
    EXPECT_EQ(path[0], 0);

    // A missing last part still fills the spec, so that a caller can create the file; a missing
    // folder on the way does not count as that and gives dirNFErr. Where name is null, only the
    // result code is checked.
    struct Case {
        std::string path;
        OSErr result;
        const char* name;
    } cases[] = {
        {colon + "File", noErr, "File"},
        {colon + "New File", fnfErr, "New File"},
        {colon + "Missing:Deeper", dirNFErr, nullptr},
        {colon + std::string(33, 'x'), paramErr, nullptr},
        {"Disk:Folder:New File", nsvErr, nullptr},
        {colon + "..:x", bdNamErr, nullptr},
        {":::", paramErr, nullptr},
    };
    for (const Case& c : cases) {
        FSSpec spec;
        EXPECT_EQ(PathToFSp(c.path.c_str(), &spec), c.result) << c.path;
        if (c.name) {
            EXPECT_EQ(spec.parID, folderID);
            EXPECT_EQ(PascalText(spec.name), c.name);
        }
    }

    FSSpec spec;
    ASSERT_EQ(PathToFSp((colon + "File").c_str(), &spec), noErr);
    FSSpec parent;
    ASSERT_EQ(GetFolderParent(&spec, &parent), noErr);
    EXPECT_EQ(PascalText(parent.name), "Folder");
    EXPECT_EQ(parent.parID, workID);
    // Changes the spec from "Folder inside work" to the folder itself: parID becomes its own ID
    // and the name becomes empty. A file cannot be promoted.
    ASSERT_EQ(FSpPromoteDir(&parent), noErr);
    EXPECT_EQ(parent.parID, folderID);
    EXPECT_EQ(parent.name[0], 0);
    EXPECT_EQ(FSpPromoteDir(&spec), dirNFErr);
    Str63 name;
    ASSERT_EQ(GetFolderNameFromDirID(name, volume, folderID), noErr);
    EXPECT_EQ(PascalText(name), "Folder");

    ErrorCapture capture;
    EXPECT_EQ(GetDirIDFromPath("Root:no:such:folder"), 0);
    EXPECT_EQ(capture.OnlyText(), "Error:  GetDirIDFromPath() failed.");
    // Relies on parent having been promoted above: with its name empty it names no item whose
    // folder could be looked up, and that is fatal.
    EXPECT_THROW(GetFolderParent(&parent, &spec), FatalReportRaised);
}

// A folder whose name holds a ':' on disk ("a:b", a name the user gave) is
// one part of a colon path, where it goes by "a/b", and the path leads back
// to it. A folder whose name holds a ':' (U+F022 on disk) has no colon path.
TEST_F(FoldersTest, AColonInAFolderNameOnDiskStaysOnePartOfThePath) {
    const std::string folder = work + "/a:b";
    fs::create_directories(folder + "/GH3 Demos");
    std::ofstream(folder + "/GH3 Demos/File") << "x";
    const int32_t folderID = FSDirIDForPath(folder + "/GH3 Demos");
    Str255 path = {0};
    ASSERT_EQ(GetPathFromDirID(folderID, volume, path), noErr);
    std::string colon = "Root" + work + "/";
    // Only the leading part is converted. "a/b" is added afterwards, because its slash is part of
    // the name and has to survive.
    std::replace(colon.begin(), colon.end(), '/', ':');
    EXPECT_EQ(PascalText(path), colon + "a/b:GH3 Demos:");
    EXPECT_EQ(GetDirIDFromPath(PascalText(path).c_str()), folderID);
    FSSpec spec;
    ASSERT_EQ(PathToFSp((PascalText(path) + "File").c_str(), &spec), noErr);
    EXPECT_EQ(spec.parID, folderID);
    std::string found;
    ASSERT_EQ(FSSpecToPath(spec, &found), noErr);
    EXPECT_EQ(found, folder + "/GH3 Demos/File");
    // "a/b" must never be taken as folder "b" inside "a", so no "a" may have appeared.
    EXPECT_FALSE(fs::exists(work + "/a"));

    // The three bytes are U+F022 in UTF-8. The space after them must stay, since the "ca" of
    // "castle" would otherwise be read as more hex digits.
    fs::create_directories(work + "/Run 1\xEF\x80\xA2 castle");
    EXPECT_EQ(GetPathFromDirID(FSDirIDForPath(work + "/Run 1\xEF\x80\xA2 castle"), volume, path),
              bdNamErr);
}

TEST_F(FoldersTest, SpecialFoldersAndLocks) {
    ASSERT_EQ(FindPreferencesFolder(&file, 0), noErr);
    const int32_t prefsID = FSDirIDForPath(root + "/config/gravenhold3");
    EXPECT_EQ(file.dirID, prefsID);
    // Here parID is the folder's own ID although the name is filled in too. GetPath below must
    // therefore not add the name a second time.
    EXPECT_EQ(file.spec.parID, prefsID); // kept in the location form
    EXPECT_EQ(PascalText(file.spec.name), "gravenhold3");
    EXPECT_TRUE(file.isOpen && file.isFolder && file.isValid);
    std::string path;
    ASSERT_EQ(file.GetPath(&path), noErr);
    EXPECT_EQ(path, root + "/config/gravenhold3");
    ASSERT_EQ(FindNewFile(&other, "GH3 Prefs.plist"_p, &file, kAny, kAny, 0), noErr);
    EXPECT_TRUE(fs::exists(root + "/config/gravenhold3/GH3 Prefs.plist"));

    ASSERT_EQ(FindDesktopFolder(&file), noErr);
    EXPECT_EQ(file.dirID, FSDirIDForPath(root + "/home"));
    ASSERT_EQ(FindUserDataFolder(&file), noErr);
    EXPECT_EQ(file.dirID, FSDirIDForPath(root + "/share/gravenhold3"));
    // Answers 1 for success, unlike its neighbours, whose success is noErr.
    EXPECT_EQ(FindApplicationSupportFolder(&file), 1);
    EXPECT_TRUE(file.isValid);
    ASSERT_EQ(FindTemporaryFolder(&file), noErr);

    EXPECT_EQ(IsVolumeLocked(volume), 0);
    // A volume number that is not known counts as locked, so callers will not try to write there.
    EXPECT_EQ(IsVolumeLocked(12345), 1);
    EXPECT_EQ(IsFileLocked(&other), 0);
    EXPECT_EQ(CheckFileLockedVolume(&other), 0);
    // Mac dates count seconds from 1904, and 3,000,000,000 of them, about 95 years, reach January
    // 1999. The value is beyond a signed 32-bit integer, hence the unsigned literal.
    EXPECT_GT(GetFileCreationDate(&other), 3000000000u); // after 1999
    FSSpec missing;
    FSMakeSpec(workID, "Missing"_p, &missing);
    EXPECT_EQ(FSCheckLock(missing), fnfErr);
    EXPECT_EQ(FindOnDiskByCreator(volume, kCreator, 0, &missing), fnfErr);
    EXPECT_EQ(LockFileName(&other, 1), noErr);
}

TEST_F(FoldersTest, FindInFolderByCreator) {
    MakeFile("App Data", FourCC("DATA"), FourCC("ABCD"));
    MakeFile("Tool", FourCC("APPL"), FourCC("ABCD"));
    FSSpec spec;
    ASSERT_EQ(FindInFolderByCreator(volume, workID, FourCC("ABCD"), FourCC("APPL"), &spec), noErr);
    EXPECT_EQ(PascalText(spec.name), "Tool");
    // Both files have this creator. Type 0 leaves the choice open and yields "App Data", while
    // APPL above had to pass over it to reach "Tool".
    ASSERT_EQ(FindInFolderByCreator(volume, workID, FourCC("ABCD"), 0, &spec), noErr);
    EXPECT_EQ(PascalText(spec.name), "App Data");
    EXPECT_EQ(FindInFolderByCreator(volume, workID, FourCC("WXYZ"), 0, &spec), fnfErr);
}

} // namespace
