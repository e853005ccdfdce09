// The layouts of the sample data set, loaded as the game loads them at
// start-up: every registered frame gets its rectangle on its sheet picture,
// no two frames of a sheet overlap, and none covers a fixed rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/levels/SampleSheets.h"
#include "tests/support/Pascal.h"

namespace {

std::string FrameName(int set, int i) {
    return std::string(GameFrameArrays()[size_t(set)].name) + "[" + std::to_string(i) + "]";
}

// Frame sets 281 to 284 are shown on "Brewery Henchman" too, at the
// rectangles "Rock Henchman" gives them.
bool SharedWithBrewery(int set) {
    return set >= FrameSetNumber("henchstandFRAME") && set <= FrameSetNumber("henchthrowFRAME");
}

} // namespace

TEST(SampleLayoutFiles, OneFilePerLayoutAndNoSheetInside) {
    std::set<std::string> expected;
    for (const GameLayout& layout : GameLayouts())
        expected.insert(layout.name);
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(SampleDataFolder() + "/Layouts"))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected);
    // The sheets are drawn once, into the graphics file.
    for (const GameLayout& layout : GameLayouts()) {
        ResFileRef ref = -1;
        ASSERT_EQ(ResOpenFile(SampleDataFolder() + "/Layouts/" + layout.name, true, &ref), noErr);
        EXPECT_EQ(ResCount(FourCC("PICT")), 0) << layout.name;
        ResCloseFile(ref);
    }
}

TEST_F(SampleFrameTable, EveryLayoutLoadsWithoutAnAlert) {
    for (size_t i = 0; i < results_.size(); ++i)
        EXPECT_EQ(results_[i], noErr) << GameLayouts()[i].name;
    EXPECT_TRUE(reports_.empty());
}

TEST_F(SampleFrameTable, EveryFrameLiesOnItsSheetPicture) {
    for (int set = 1; set < int(GameFrameArrays().size()); ++set) {
        const GameLayout* layout = LayoutOfSet(set);
        ASSERT_NE(layout, nullptr) << GameFrameArrays()[size_t(set)].name;
        const DecodedPicture* sheet = GraphicsPicture(layout->name);
        ASSERT_NE(sheet, nullptr) << layout->name;
        for (int i = 0; i < GameFrameArrays()[size_t(set)].count; ++i) {
            const Frame& frame = FrameOf(set, i);
            const std::string name = FrameName(set, i);
            EXPECT_EQ(PascalText(frame.name), name);
            EXPECT_TRUE(InsideSize(frame.frameRect, int(sheet->width), int(sheet->height))) << name;
            // Where a layout binds a sheet, its frames take it; "Morgrath" and
            // "Tavrin" bind sheets that do not exist yet, so theirs stay empty.
            EXPECT_EQ(frame.pixMap, MapOf(layout->map)) << name;
        }
    }
    // noactionFRAME belongs to no layout.
    EXPECT_EQ(FrameOf(0, 0).name[0], 0);
    EXPECT_EQ(FrameOf(0, 0).pixMap, nullptr);
}

TEST_F(SampleFrameTable, TwoDimensionalArraysKeepTheirShape) {
    for (const GameArray& array : GameFrameArrays()) {
        if (!array.rows)
            continue;
        const Frame& head = FrameOf(FrameSetNumber(array.name), 0);
        EXPECT_EQ(head.arraySize, array.columns) << array.name;
        EXPECT_EQ(head.arrayDims[0], array.rows) << array.name;
    }
}

TEST(SampleLayoutFiles, TheEmptyLayoutsFillNothing) {
    ForgetHomeFile();
    layoutsFOLD = FileClass();
    ASSERT_EQ(FSSpecFromPath(SampleDataFolder() + "/Layouts", &layoutsFOLD.spec), noErr);
    ScopedFrameTable table(1);
    Frame only[1];
    RegisterFrameArray(only, "noactionFRAME"_p);
    ErrorCapture capture;
    for (const GameLayout& layout : GameLayouts()) {
        if (layout.first)
            continue;
        std::vector<uint8_t> bytes;
        const std::string mac = Utf8ToMacRoman(layout.name);
        Str31 name;
        name[0] = uint8_t(mac.size());
        std::memcpy(name + 1, mac.data(), mac.size());
        ASSERT_EQ(LoadLayoutData(name, &bytes), noErr) << layout.name;
        ASSERT_EQ(bytes.size(), 44u) << layout.name; // the header, no records
        EXPECT_EQ(LoadLayout(name, nullptr), noErr) << layout.name;
    }
    EXPECT_TRUE(capture.Reports().empty());
    EXPECT_EQ(only[0].name[0], 0);
    layoutsFOLD = FileClass();
}

TEST_F(SampleFrameTable, NoFrameOverlapsAnotherOrAFixedRectangle) {
    std::map<std::string, std::vector<std::pair<std::string, Rect>>> bySheet;
    for (int set = 1; set < int(GameFrameArrays().size()); ++set)
        for (int i = 0; i < GameFrameArrays()[size_t(set)].count; ++i) {
            const std::pair<std::string, Rect> entry{FrameName(set, i), FrameOf(set, i).frameRect};
            bySheet[LayoutOfSet(set)->name].push_back(entry);
            if (SharedWithBrewery(set))
                bySheet["Brewery Henchman"].push_back(entry);
        }
    for (const auto& [sheet, frames] : bySheet) {
        for (size_t a = 0; a < frames.size(); ++a) {
            for (size_t b = 0; b < a; ++b)
                EXPECT_FALSE(Overlap(frames[a].second, frames[b].second))
                    << sheet << ": " << frames[a].first << " and " << frames[b].first;
            for (const FixedTable& fixed : FixedTables())
                for (size_t r = 0; fixed.picture == sheet && r < fixed.rects.size(); ++r)
                    EXPECT_FALSE(Overlap(frames[a].second, fixed.rects[r]))
                        << sheet << ": " << frames[a].first << " and " << fixed.table << "[" << r
                        << "]";
        }
    }
}
