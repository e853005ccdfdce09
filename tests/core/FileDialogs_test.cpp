/*
 * Checks the type lists made for file choosers, and the choosers that open a file or make a new
 * one. A test queues its answer with PlatformQueueFileChoice and then calls GetOpenFile or
 * GetNewFile, so no user is needed. The result tells the cases apart: 1 for a chosen file, 2 for a
 * cancel, 0 for a file that was reported as unopenable, or an error code such as
 * notRegularFileErr. Fixture tests work in a temporary folder and share one file object, which is
 * closed before it is opened on another choice.
 */
#include "engine/core/QN_FileDialogs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the bytes out, so the result does not depend on the handle afterwards. The handle is
// dereferenced without a check, which is why callers assert that it is not null first.
Bytes HandleBytes(Handle h) {
    const auto* p = reinterpret_cast<const unsigned char*>(*h);
    return Bytes(p, p + GetHandleSize(h));
}

} // namespace

TEST(FileDialogs, TypeListHoldsCreatorCountAndTypes) {
    // NewTypeList takes the creator from the global APPL, so a known one is set here and the old
    // one put back at the end for later tests.
    const OSType savedCreator = APPL.creator;
    APPL.creator = FourCC("GH3!");

    const OSType types[] = {FourCC("TEXT"), FourCC("PICT")};
    Handle list = NewTypeList(types, 2);
    ASSERT_NE(list, nullptr);
    // The creator's 4 bytes, 4 bytes ending in the count (0 0 0 2), 4 bytes for each type, then 4
    // zero bytes: 4 + 4 + 8 + 4 = 20.
    EXPECT_EQ(HandleBytes(list), (Bytes{'G', 'H', '3', '!', 0,   0,   0, 2, 'T', 'E',
                                        'X', 'T', 'P', 'I', 'C', 'T', 0, 0, 0,   0}));
    DisposeHandle(list);

    list = NewTypeList(FourCC("levl"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(HandleBytes(list),
              (Bytes{'G', 'H', '3', '!', 0, 0, 0, 1, 'l', 'e', 'v', 'l', 0, 0, 0, 0}));
    DisposeHandle(list);

    // Without an array the count of 3 is not believed: the list says 0 types and is 12 bytes long.
    list = NewTypeList(nullptr, 3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(HandleBytes(list), (Bytes{'G', 'H', '3', '!', 0, 0, 0, 0, 0, 0, 0, 0}));
    DisposeHandle(list);

    APPL.creator = savedCreator;
}

namespace {

// The chooser answers from the queue: a path, or empty to cancel.
class FileChooserTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test's body, so In() is not used with an empty folder path,
    // which would name files in the root.
    void SetUp() override { ASSERT_FALSE(folder.Path().empty()); }
    void TearDown() override {
        CloseFile(&file);
        // A choice left in the queue would otherwise answer a chooser in the next test.
        PlatformResetDialogScript();
    }
    std::string In(const char* name) const { return folder.Path() + "/" + name; }

    TempFolder folder{"qn-chooser"};
    FileClass file;
};

TEST_F(FileChooserTest, ACancelledChooserLeavesTheFileAndAChosenOneIsOpened) {
    ASSERT_EQ(ResCreateFile(In("Levels"), FourCC("levl"), APPL.creator), noErr);
    const OSType types[] = {FourCC("levl")};
    PlatformQueueFileChoice("");
    EXPECT_EQ(GetOpenFile(types, 1, &file, 0, 0, 0), 2);
    EXPECT_FALSE(file.isOpen);

    PlatformQueueFileChoice(In("Levels"));
    EXPECT_EQ(GetOpenFile(types, 1, &file, 0, 0, 0), 1);
    EXPECT_TRUE(file.isOpen);
    // The name is a Pascal string: its length is in byte 0 (6 for "Levels") and its characters
    // start at byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(file.spec.name + 1), file.spec.name[0]),
              "Levels");
}

TEST_F(FileChooserTest, AFileThatCannotBeOpenedIsReportedAndAnswersZero) {
    ErrorCapture capture;
    // One byte of data is no resource file, so the chosen file exists but its opening as one
    // fails.
    ASSERT_EQ(FSWriteDataFork(In("plain"), reinterpret_cast<const uint8_t*>("x"), 1), noErr);
    PlatformQueueFileChoice(In("plain"));
    EXPECT_EQ(GetOpenFile(nullptr, 0, &file, 0, 0, 0), 0);
    EXPECT_EQ(capture.OnlyText(), "The file \"plain\" cannot be opened.  It may be locked, have "
                                  "the wrong permissions, or have no resource fork.");
}

TEST_F(FileChooserTest, ANewFileIsMadeAndAnExistingNameIsKeptUnlessReplaced) {
    PlatformQueueFileChoice("");
    EXPECT_EQ(GetNewFile(FourCC("DEMO"), APPL.creator, &file, "Save demo as:"_p, "Demo"_p, 0, 0),
              2);

    PlatformQueueFileChoice(In("Demo"));
    EXPECT_EQ(GetNewFile(FourCC("DEMO"), APPL.creator, &file, ""_p, ""_p, 0, 0), 1);
    EXPECT_TRUE(file.isOpen);
    OSType type = 0, creator = 0;
    EXPECT_EQ(GetFileTypeCreator(In("Demo"), &type, &creator), noErr);
    EXPECT_EQ(type, FourCC("DEMO"));
    CloseFile(&file);
    // Made behind the chooser's back, so that the next choice meets a name already in use.
    ASSERT_EQ(FSWriteDataFork(In("Demo.txt"), reinterpret_cast<const uint8_t*>("old"), 3), noErr);

    PlatformQueueFileChoice(In("Demo.txt"));
    // The answer is 1 although nothing was opened, so a caller has to look at isOpen to know
    // whether it got a new file.
    EXPECT_EQ(GetNewFile(FourCC("TEXT"), APPL.creator, &file, ""_p, ""_p, 1, 0), 1);
    EXPECT_FALSE(file.isOpen) << "the existing file is named, not opened";
    std::vector<uint8_t> bytes;
    EXPECT_EQ(FSReadDataFork(In("Demo.txt"), &bytes), noErr);
    EXPECT_EQ(bytes.size(), 3u);

    PlatformQueueFileChoice(In("Demo.txt"));
    EXPECT_EQ(GetNewFile(FourCC("TEXT"), APPL.creator, &file, ""_p, ""_p, 1, 1), 1);
    EXPECT_TRUE(file.isOpen);
    // Read while the file is still open: the old three bytes are gone by the time GetNewFile
    // returns.
    EXPECT_EQ(FSReadDataFork(In("Demo.txt"), &bytes), noErr);
    EXPECT_TRUE(bytes.empty()) << "replaced by a new, empty file";
}

// Replacing saves the new, empty file over the old one, never deleting it
// first: a link has the file it leads to replaced and stays, and a pipe is
// refused and left as it is, for either kind of file.
TEST_F(FileChooserTest, AReplacedFileIsSavedOverThroughLinksAndAPipeIsRefused) {
    for (const uint8_t dataFork : {0, 1}) {
        SCOPED_TRACE(dataFork ? "a plain file" : "a resource file");
        // The second round needs the names free again, since neither a link nor a pipe can be made
        // over an existing name; in the first round there is nothing to remove.
        std::filesystem::remove(In("old"));
        std::filesystem::remove(In("link"));
        std::filesystem::remove(In("pipe"));
        std::ofstream(In("old")) << "old";
        std::filesystem::create_symlink("old", In("link"));
        PlatformQueueFileChoice(In("link"));
        EXPECT_EQ(GetNewFile(FourCC("TEXT"), APPL.creator, &file, ""_p, ""_p, dataFork, 1), 1);
        EXPECT_TRUE(file.isOpen);
        CloseFile(&file);
        EXPECT_TRUE(std::filesystem::is_symlink(In("link")));
        OSType type = 0, creator = 0;
        // The type is read from the file the link leads to, which shows that the new file landed
        // there.
        EXPECT_EQ(GetFileTypeCreator(In("old"), &type, &creator), noErr);
        EXPECT_EQ(type, FourCC("TEXT"));
        std::vector<uint8_t> bytes;
        EXPECT_EQ(FSReadDataFork(In("old"), &bytes), noErr);
        EXPECT_TRUE(bytes.empty());

        ASSERT_EQ(mkfifo(In("pipe").c_str(), 0600), 0);
        PlatformQueueFileChoice(In("pipe"));
        EXPECT_EQ(GetNewFile(FourCC("TEXT"), APPL.creator, &file, ""_p, ""_p, dataFork, 1),
                  notRegularFileErr);
        EXPECT_FALSE(file.isOpen);
        EXPECT_TRUE(std::filesystem::is_fifo(In("pipe")));
    }
}

} // namespace
