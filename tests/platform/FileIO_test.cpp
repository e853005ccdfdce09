#include "engine/platform/QN_FileIO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TempFolder.h"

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

} // namespace
