// The room list exported to a temporary desktop, from the sample levels
// file of the game started in the test process.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/platform/QN_ResourceStore.h"
#include "game/model/GH3_DataFiles.h"
#include "game/shell/GH3_Extras.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TempFolder.h"

namespace {

class LevelListExportTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_FALSE(home.Root().empty());
        std::filesystem::create_directories(Desktop());
        savedDesktop = desktopFOLD;
        ASSERT_EQ(FindDesktopFolder(&desktopFOLD), noErr);
    }
    void TearDown() override { desktopFOLD = savedDesktop; }

    std::string Desktop() const { return home.Root() + "/home/Desktop"; }
    std::string ListPath() const { return Desktop() + "/GH3 Level List"; }
    std::string ReadList() const {
        std::ifstream in(ListPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The messages the export showed, fatal ones marked.
    std::vector<std::string> Export() {
        ErrorCapture capture;
        ExportLevelList();
        std::vector<std::string> shown;
        for (const ErrorReport& r : capture.Reports())
            shown.push_back((r.fatal ? "fatal " : "") + r.text);
        return shown;
    }

    TempHome home{"gh3-export"};
    FileClass savedDesktop;
};

const std::vector<std::string> kExported = {"Level list exported."};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    EXPECT_EQ(from, text.size()) << "every name ends with a CR";
    return lines;
}

TEST_F(LevelListExportTest, WritesTheRoomsSortedByNameEachEndedByACarriageReturn) {
    EXPECT_EQ(Export(), kExported);
    const std::vector<std::string> lines = Lines(ReadList());

    PushFile();
    SwitchFile(&gh3LevelsFILE);
    const int16_t rooms = ResCount(FourCC("levl"));
    PopFile();
    ASSERT_GT(rooms, 10);
    EXPECT_EQ(lines.size(), size_t(rooms));
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(strcasecmp(lines[i - 1].c_str(), lines[i].c_str()), 0) << lines[i];
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Great Hall"), lines.end());

    // A plain text file, with no AppleDouble companion beside it.
    EXPECT_FALSE(std::filesystem::exists(Desktop() + "/._GH3 Level List"));
    FileClass list;
    ASSERT_EQ(FindFile(&list, "GH3 Level List"_p, &desktopFOLD, FourCC("????"), FourCC("????"), 1),
              noErr);
    EXPECT_EQ(list.finderInfo.fdType, 0u);
}

TEST_F(LevelListExportTest, ASecondExportReplacesTheList) {
    EXPECT_EQ(Export(), kExported);
    const std::string first = ReadList();
    std::ofstream(ListPath(), std::ios::app) << "an old line\r";
    EXPECT_EQ(Export(), kExported);
    EXPECT_EQ(ReadList(), first);
}

TEST_F(LevelListExportTest, AnOldListTypedTextIsReplacedWithItsCompanionAndOtherFilesAreKept) {
    struct Case {
        OSType type;
        bool replaced;
    } const cases[] = {{FourCC("TEXT"), true}, {FourCC("rsrc"), false}};
    for (const Case& c : cases) {
        std::filesystem::remove(ListPath());
        std::filesystem::remove(Desktop() + "/._GH3 Level List");
        FileClass old;
        ASSERT_EQ(CreateFile(&old, "GH3 Level List"_p, &desktopFOLD, FourCC("????"), c.type, 0),
                  noErr);
        std::ofstream(ListPath(), std::ios::binary) << "an old list\r";
        ASSERT_TRUE(std::filesystem::exists(Desktop() + "/._GH3 Level List"));
        const std::vector<std::string> shown = Export();
        if (c.replaced) {
            EXPECT_EQ(shown, kExported);
            EXPECT_NE(ReadList(), "an old list\r");
            EXPECT_FALSE(std::filesystem::exists(Desktop() + "/._GH3 Level List"));
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{"Error:  Unable to create an output file."});
            EXPECT_EQ(ReadList(), "an old list\r");
        }
    }
}

TEST_F(LevelListExportTest, ALevelsFileWithoutRoomsGivesAnEmptyList) {
    const FileClass levels = gh3LevelsFILE;
    gh3LevelsFILE = homeFILE; // the game's own resources hold no rooms
    EXPECT_EQ(Export(), kExported);
    gh3LevelsFILE = levels;
    EXPECT_TRUE(std::filesystem::exists(ListPath()));
    EXPECT_EQ(ReadList(), "");
}

TEST_F(LevelListExportTest, ADesktopThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
    std::filesystem::remove_all(Desktop());
    EXPECT_EQ(Export(), std::vector<std::string>{"Error:  Unable to create an output file."});
}

} // namespace
