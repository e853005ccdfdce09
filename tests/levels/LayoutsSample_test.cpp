// The layouts of the sample data set, loaded into frame tables registered
// as the game registers those arrays (names, counts and order from the
// frame-set catalogue).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Layouts.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/levels/FramesTable.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/HomeFile.h"
#include "tests/support/Pascal.h"

namespace {

struct ArrayEntry {
    const char* name;
    int count;
};

struct SampleLayout {
    const char* name;
    std::vector<ArrayEntry> arrays;
};

const std::vector<SampleLayout>& SampleLayoutTable() {
    static const std::vector<SampleLayout> layouts = {
        {"Chopper Pack",
         {{"chopgetFRAME", 4},
          {"chopstrapFRAME", 12},
          {"choplandFRAME", 1},
          {"chopflyFRAME", 1},
          {"chopturnFRAME", 2},
          {"chopfallFRAME", 1},
          {"chopleanFRAME", 3},
          {"chopdieFRAME", 1},
          {"armleverFRAME", 2},
          {"armleanFRAME", 3},
          {"armbombFRAME", 6},
          {"choplostFRAME", 1},
          {"chopcrashFRAME", 1}}},
        {"Drawbridge", {{"drawbridgeFRAME", 11}}},
        {"End Ship",
         {{"endshipFRAME", 1}, {"sailsFRAME", 1}, {"hullsplashFRAME", 1}, {"shipropesFRAME", 1}}},
        {"Hero Animations Main", {{"stanceFRAME", 10}, {"runenterFRAME", 5}}},
        {"Hero Shield", {{"shielduseFRAME", 4}}},
        {"Space", {{"planetFRAME", 1}, {"shipFRAME", 2}}},
        {"Tentacle", {{"tentacleFRAME", 4}}},
        {"Torches", {{"torchFRAME", 4}, {"flameFRAME", 4}}},
        {"Witch", {{"witchstirFRAME", 5}, {"witchcastFRAME", 4}, {"witchspoonFRAME", 5}}},
    };
    return layouts;
}

std::string LayoutsFolder() {
    return SampleDataFolder() + "/Layouts";
}

// The width and height of the sheet the layout file carries.
bool SheetSize(const std::string& name, uint32_t* width, uint32_t* height) {
    ResFileRef ref = -1;
    if (ResOpenFile(LayoutsFolder() + "/" + name, true, &ref) != noErr)
        return false;
    const std::string mac = Utf8ToMacRoman(name);
    Str255 pascal;
    pascal[0] = uint8_t(mac.size());
    std::copy(mac.begin(), mac.end(), pascal + 1);
    const StoredResource* pict = ResGetNamed(FourCC("PICT"), pascal, false);
    const bool ok = pict && ReadPictureSize(ResData(pict), ResSize(pict), width, height) == noErr;
    ResCloseFile(ref);
    return ok;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.left < inner.right && inner.top < inner.bottom;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class SampleLayouts : public SampleHomeFileTest {
protected:
    void SetUp() override {
        SampleHomeFileTest::SetUp();
        layoutsFOLD = FileClass();
        ASSERT_EQ(FSSpecFromPath(LayoutsFolder(), &layoutsFOLD.spec), noErr);
    }
    void TearDown() override {
        layoutsFOLD = FileClass();
        SampleHomeFileTest::TearDown();
    }
};

} // namespace

TEST_F(SampleLayouts, EveryFileIsListed) {
    std::set<std::string> listed;
    for (const SampleLayout& layout : SampleLayoutTable())
        listed.insert(layout.name);
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(LayoutsFolder()))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, listed);
}

TEST_F(SampleLayouts, EachFillsItsArraysOnItsSheet) {
    for (const SampleLayout& layout : SampleLayoutTable()) {
        SCOPED_TRACE(layout.name);
        uint32_t width = 0;
        uint32_t height = 0;
        ASSERT_TRUE(SheetSize(layout.name, &width, &height));
        const Rect bounds{0, 0, int16_t(height), int16_t(width)};
        PixMapHandle sheet = nullptr;
        Rect pixMapBounds = bounds;
        ASSERT_EQ(CreatePixMap2(16, &sheet, &pixMapBounds, 0, 0, 1), noErr);

        // An array before the run, as the game's table has, stays as it was.
        ScopedFrameTable table(1 + int(layout.arrays.size()));
        Frame before[1];
        RegisterFrameArray(before, "noactionFRAME"_p);
        std::vector<std::unique_ptr<Frame[]>> storage;
        for (const ArrayEntry& array : layout.arrays) {
            storage.emplace_back(new Frame[size_t(array.count)]);
            Str31 name;
            name[0] = uint8_t(std::strlen(array.name));
            std::memcpy(name + 1, array.name, name[0]);
            RegisterFrameArray(storage.back().get(), int16_t(array.count), name);
        }

        ErrorCapture capture;
        const std::string mac = Utf8ToMacRoman(layout.name);
        Str31 name;
        name[0] = uint8_t(mac.size());
        std::copy(mac.begin(), mac.end(), name + 1);
        ASSERT_EQ(LoadLayout(name, sheet), noErr);
        EXPECT_TRUE(capture.Reports().empty());
        EXPECT_EQ(before[0].name[0], 0);
        EXPECT_EQ(before[0].pixMap, nullptr);

        std::vector<Rect> placed;
        for (size_t a = 0; a < layout.arrays.size(); ++a)
            for (int i = 0; i < layout.arrays[a].count; ++i) {
                const Frame& frame = storage[a][size_t(i)];
                const std::string expected =
                    std::string(layout.arrays[a].name) + "[" + std::to_string(i) + "]";
                ASSERT_EQ(PascalText(frame.name), expected);
                EXPECT_TRUE(Inside(frame.frameRect, bounds)) << expected;
                ASSERT_EQ(frame.HotRectCount(), 1);
                EXPECT_TRUE(Inside(frame.HotRect(0), frame.frameRect)) << expected;
                for (int8_t k = 0; k < 5; ++k)
                    EXPECT_FALSE(frame.AlignPoint(k).h == 0 && frame.AlignPoint(k).v == 0);
                EXPECT_EQ(frame.pixMap, sheet);
                EXPECT_EQ(frame.alphaMap, GetPixMapAlpha(sheet));
                for (const Rect& other : placed)
                    EXPECT_FALSE(Overlap(frame.frameRect, other)) << expected;
                placed.push_back(frame.frameRect);
            }
        DestroyPixMap(&sheet);
    }
}
