/*
 * Tests the process-wide registry of offscreen pixmaps. A test gets a handle from CreatePixMap()
 * or CreatePixMap2(), queries or changes the map's record through that handle, and gives it back
 * to DestroyPixMap(), which clears it. The fixture compares the registry's count before and after,
 * so a map left behind fails its test. Tests that replace shared globals such as mainCLUT or
 * APPL.hooks save them first and restore them at the end.
 */
#include "engine/graphics/QN_PixMaps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/Bytes.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Pascal.h"
#include "tests/support/TempFolder.h"

namespace {

// A 33-entry grey ramp as a 'clut' resource: entry i is grey i / 32.
std::vector<uint8_t> GreyRamp() {
    // The resource starts with an 8-byte header whose last field is 32, the highest index and not
    // the number of entries. The 33 entries that follow take 8 bytes each, so the whole is 272
    // bytes.
    Bytes b;
    b.U32(0).U16(0).U16(32);
    for (uint16_t i = 0; i <= 32; ++i) {
        // Integer division rounds down: entry 16 gets 16 * 65535 / 32 = 32767, and entry 32 gets
        // the full 65535. The product is computed as int, so it does not wrap at 16 bits.
        const uint16_t grey = uint16_t(i * 65535 / 32);
        b.U16(i).U16(grey).U16(grey).U16(grey);
    }
    return b.b;
}

// A scratch resource file stands as the home file; the grey ramp is added
// on request. The registry is process-wide, so every test destroys what it
// made.
class PixMapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        const std::string path = folder.Path() + "/Home";
        ASSERT_EQ(ResCreateFile(path, FourCC("rsrc"), FourCC("GH3E")), noErr);
        ASSERT_EQ(ResOpenFile(path, false, &homeRef), noErr);
        homeFILE.refNum = homeRef;
        homeFILE.isOpen = 1;
        curFile = &homeFILE;
        // Maps may already be registered when a test starts, so counts are checked against this
        // baseline and not against zero.
        startCount = pixmapLIST.Count();
    }

    void TearDown() override {
        ResCloseFile(homeRef);
        homeFILE = FileClass();
        curFile = &homeFILE;
        EXPECT_EQ(pixmapLIST.Count(), startCount);
    }

    void AddGreyRamp() {
        ResUseFile(homeRef);
        const std::vector<uint8_t> ramp = GreyRamp();
        ASSERT_EQ(ResAdd(FourCC("clut"), 129, ""_p, ramp.data(), ramp.size(), nullptr), noErr);
    }

    TempFolder folder{"qn-pixmaps"};
    ResFileRef homeRef = kNoResFile;
    uint32_t startCount = 0;
};

TEST_F(PixMapsTest, RowBytesFollowDepthWidthAndAlignment) {
    // ownBuffer: the first world's rows were not whole 32-byte groups, so
    // the pixels were re-laid in a block of the registry's own.
    const struct {
        int depth, width, align;
        // With align 1 the width is rounded up to a multiple of 32 pixels first: 100 pixels become
        // 128, which is 256 bytes at 16 bits and 16 bytes at 1 bit. With align 0 rows are padded
        // to a multiple of 4 bytes: 33 pixels at 8 bits need 33 bytes and get 36, and at 1 bit
        // need 5 and get 8.
        int rowBytes;
        uint8_t ownBuffer;
    } cases[] = {
        {16, 640, 1, 1280, 0}, {16, 100, 1, 256, 1},  {8, 100, 1, 128, 1},  {32, 10, 1, 128, 1},
        {1, 100, 1, 16, 1},    {2, 620, 1, 160, 1},   {16, 100, 0, 200, 0}, {8, 33, 0, 36, 0},
        {1, 33, 0, 8, 0},      {32, 640, 0, 2560, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.depth << " bits, " << c.width << " wide, align " << c.align);
        PixMapHandle map = nullptr;
        // Rect lists top, left, bottom, right, so the map is 3 rows high; its nonzero origin shows
        // that bounds are kept as given.
        Rect bounds{10, 20, 13, int16_t(20 + c.width)};
        ASSERT_EQ(CreatePixMap(int8_t(c.depth), &map, &bounds, 1, uint8_t(c.align), 1), noErr);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(PixMapRowBytes(*map), c.rowBytes);
        EXPECT_EQ((**map).rowBytes & kPixMapFlag, kPixMapFlag);
        EXPECT_EQ((**map).pixelSize, c.depth);
        EXPECT_EQ((**map).bounds.left, 20);
        EXPECT_EQ((**map).bounds.bottom, 13);
        if (c.align) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>((**map).baseAddr) % 32, 0u);
        }
        ASSERT_NE(FindPixMapInfo(map), nullptr);
        EXPECT_EQ(FindPixMapInfo(map)->ownBuffer, c.ownBuffer);
        EXPECT_EQ(GetPixMapGWorld(map)->portPixMap, map);
        DestroyPixMap(&map);
        EXPECT_EQ(map, nullptr);
    }
}

TEST_F(PixMapsTest, ANewMapIsUnnamedUnusedAndErasedToWhiteOnRequest) {
    const struct {
        int depth;
        // White is index 0 at 8 bits, and a map that is not erased is expected to read 0 as well,
        // so the 16-bit and 32-bit cases are the ones that tell the two apart.
        uint32_t white;
    } cases[] = {{8, 0}, {16, 0x7FFF}, {32, 0x00FFFFFF}};
    for (const auto& c : cases) {
        for (uint8_t erase : {0, 1}) {
            PixMapHandle map = nullptr;
            Rect bounds{0, 0, 4, 40};
            ASSERT_EQ(CreatePixMap(int8_t(c.depth), &map, &bounds, 1, 1, erase), noErr);
            const uint32_t expected = erase ? c.white : 0;
            EXPECT_EQ(GetPixelValue(*map, 0, 0), expected);
            EXPECT_EQ(GetPixelValue(*map, 39, 3), expected);
            Str255 name;
            GetPixMapName(map, name);
            EXPECT_EQ(PascalText(name), "(unnamed pixmap)");
            GetPixMapPictName(map, name);
            EXPECT_EQ(PascalText(name), "");
            EXPECT_EQ(GetPixMapInUse(map), 0);
            EXPECT_EQ(GetClutUpdate(map), 0);
            EXPECT_EQ(GetPixMapAlpha(map), nullptr);
            DestroyPixMap(&map);
        }
    }
}

TEST_F(PixMapsTest, NamesAndFlagsReadBackWhatWasSet) {
    PixMapHandle map = nullptr;
    Rect bounds{0, 0, 8, 8};
    ASSERT_EQ(CreatePixMap(16, &map, &bounds, 1, 0, 1), noErr);
    SetPixMapName(map, "Sprites"_p);
    SetPixMapPictName(map, "Hero Sheet"_p);
    SetPixMapInUse(map, 1);
    SetClutUpdate(map, 1);
    Str255 text;
    GetPixMapName(map, text);
    EXPECT_EQ(PascalText(text), "Sprites");
    GetPixMapPictName(map, text);
    EXPECT_EQ(PascalText(text), "Hero Sheet");
    EXPECT_EQ(GetPixMapInUse(map), 1);
    EXPECT_EQ(GetClutUpdate(map), 1);
    DestroyPixMap(&map);
}

TEST_F(PixMapsTest, AnAlphaMapIsRegisteredWithItsMapAndGoesWithIt) {
    AddGreyRamp();
    const int16_t fileStack = FileStackSize();
    PixMapHandle map = nullptr;
    Rect bounds{0, 0, 48, 64};
    ASSERT_EQ(CreatePixMap2(16, &map, &bounds, 1, 1, 1), noErr);
    // One call adds two records, and the file stack has to come out as deep as before although the
    // ramp is read from a resource file.
    EXPECT_EQ(pixmapLIST.Count(), startCount + 2);
    EXPECT_EQ(FileStackSize(), fileStack);

    PixMapHandle alpha = GetPixMapAlpha(map);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(GetPixMapAlpha(alpha), nullptr);
    EXPECT_EQ((**alpha).pixelSize, 8);
    EXPECT_EQ(PixMapRowBytes(*alpha), 64);
    const ColorTable& ramp = **(**alpha).pmTable;
    EXPECT_EQ(ramp.ctSize, 32);
    EXPECT_EQ(ramp.ctTable[16].rgb.green, 16 * 65535 / 32);
    // A grey drawn into the alpha map becomes its ramp index.
    EXPECT_EQ(ColorToPixel(*alpha, RGBColor{32767, 32767, 32767}), 16u);

    DestroyPixMap(&map);
    EXPECT_EQ(map, nullptr);
    EXPECT_EQ(pixmapLIST.Count(), startCount);
    // The alpha handle is stale once its map is destroyed; it serves here as a search key and must
    // not be dereferenced.
    EXPECT_EQ(FindPixMapInfo(alpha), nullptr);
}

TEST_F(PixMapsTest, AMissingGreyRampIsFatalAndLeavesTheFileStackAlone) {
    ErrorCapture capture;
    const int16_t fileStack = FileStackSize();
    PixMapHandle map = nullptr;
    Rect bounds{0, 0, 8, 8};
    EXPECT_THROW(CreatePixMap2(16, &map, &bounds, 1, 0, 1), FatalReportRaised);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].text, "Error:  Unable to load the alpha gray ramp colors!");
    EXPECT_EQ(capture.Reports()[0].context, "CreatePixMap2()");
    EXPECT_EQ(FileStackSize(), fileStack);
    // DestroyPixMap() accepts a null handle, so this clears up whether or not map was filled in
    // before the throw, and TearDown() then finds the count unchanged.
    DestroyPixMap(&map);
}

TEST_F(PixMapsTest, FailedCreationsAreFatalOrAnswerAnErrorWithANullHandle) {
    const struct {
        const char* what;
        int depth;
        // At 4 bytes a pixel, 9000 pixels need 36000 bytes. 8170 pixels need 32680, which fits,
        // but rounded up to 8192 pixels they need 32768, one more than the limit.
        int width;
        uint8_t align;
    } cases[] = {
        {"an unknown depth", 3, 10, 0},
        {"rows past 32767 bytes", 32, 9000, 0},
        // The first world fits; its rows re-laid to whole 32-pixel groups do not.
        {"re-laid rows past 32767 bytes", 32, 8170, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rect bounds{0, 0, 1, int16_t(c.width)};
        // A non-null starting value proves that the failing call itself clears the handle.
        PixMapHandle map = reinterpret_cast<PixMapHandle>(&bounds);
        // The fourth argument chooses how failure is told: 0 returns the error code, 1 raises a
        // fatal report.
        EXPECT_NE(CreatePixMap(int8_t(c.depth), &map, &bounds, 0, c.align, 0), noErr);
        EXPECT_EQ(map, nullptr);

        ErrorCapture capture;
        EXPECT_THROW(CreatePixMap(int8_t(c.depth), &map, &bounds, 1, c.align, 0),
                     FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(),
                  "Error:  Oops.  An error has resulted from a call to NewPixMap().");
        EXPECT_EQ(capture.Reports()[0].context, "CreatePixMap()");
    }
}

TEST_F(PixMapsTest, AnUnregisteredHandleIsFatalForEveryLookup) {
    PixMap stray{};
    PixMap* strayPtr = &stray;
    PixMapHandle handle = &strayPtr;
    Str255 text;
    const struct {
        const char* message;
        // This is the context the report carries, not always the function's name: GetPixMapInUse()
        // reports GetInUse(), and GetPixMapGWorld() reports an empty string.
        const char* line;
        std::function<void()> call;
    } cases[] = {
        {"Pixmap was not located in the list!", "DestroyPixMap()", [&] { DestroyPixMap(&handle); }},
        {"Pixmap was not located in the list!", "GetPixMapAlpha()",
         [&] { GetPixMapAlpha(handle); }},
        {"GetPixMapGWorld() failed.", "", [&] { GetPixMapGWorld(handle); }},
        {"Pixmap was not located in the list!", "SetPixMapPictName()",
         [&] { SetPixMapPictName(handle, "x"_p); }},
        {"Pixmap was not located in the list!", "SetPixMapName()",
         [&] { SetPixMapName(handle, "x"_p); }},
        {"Pixmap was not located in the list!", "SetPixMapInUse()",
         [&] { SetPixMapInUse(handle, 1); }},
        {"Pixmap was not located in the list!", "SetClutUpdate()",
         [&] { SetClutUpdate(handle, 1); }},
        {"Pixmap was not located in the list!", "GetClutUpdate()", [&] { GetClutUpdate(handle); }},
        {"That pixmap was not in the list.", "GetPixMapPictName()",
         [&] { GetPixMapPictName(handle, text); }},
        {"That pixmap was not in the list.", "GetPixMapName()",
         [&] { GetPixMapName(handle, text); }},
        {"That pixmap was not in the list.", "GetInUse()", [&] { GetPixMapInUse(handle); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ErrorCapture capture;
        EXPECT_THROW(c.call(), FatalReportRaised);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text, std::string("Error:  ") + c.message);
        EXPECT_EQ(capture.Reports()[0].context, c.line);
    }
    PixMapHandle none = nullptr;
    // Having nothing to destroy is not an error: a null handle and a null pointer to the handle
    // are both accepted.
    DestroyPixMap(&none);
    DestroyPixMap(nullptr);
}

TEST_F(PixMapsTest, TheTableRefusesASecondRecordForOneHandle) {
    PixMapHandle map = nullptr;
    Rect bounds{0, 0, 8, 8};
    ASSERT_EQ(CreatePixMap(8, &map, &bounds, 1, 0, 1), noErr);
    PixMapInfo twin{};
    twin.pixMap = map;
    // Records are keyed by their pixMap handle. Add() answers 0 for the duplicate, the count stays
    // at one new record, and the lookup still finds the original.
    EXPECT_EQ(pixmapLIST.Add(&twin), 0);
    EXPECT_EQ(pixmapLIST.Count(), startCount + 1);
    EXPECT_NE(FindPixMapInfo(map), &twin);
    DestroyPixMap(&map);
}

TEST_F(PixMapsTest, UpdatePixMapsRefreshesOnlyMarkedIndexedMapsFromTheMainTable) {
    CTabHandle saved = mainCLUT;
    mainCLUT = StandardColorTable(8);
    (**mainCLUT).ctTable[5].rgb = RGBColor{1, 2, 3};
    (**mainCLUT).ctSeed = GetCTSeed();

    PixMapHandle marked = nullptr, unmarked = nullptr, deep = nullptr;
    Rect bounds{0, 0, 4, 4};
    ASSERT_EQ(CreatePixMap(8, &marked, &bounds, 1, 0, 0), noErr);
    ASSERT_EQ(CreatePixMap(8, &unmarked, &bounds, 1, 0, 0), noErr);
    ASSERT_EQ(CreatePixMap(16, &deep, &bounds, 1, 0, 0), noErr);
    // Both indexed maps start with a copy of the table as it was.
    (**mainCLUT).ctTable[6].rgb = RGBColor{4, 5, 6};
    SetClutUpdate(marked, 1);
    // The 16-bit map is marked too, though it has no colour table: UpdatePixMaps() has to pass
    // over it and leave pmTable null.
    SetClutUpdate(deep, 1);
    UpdatePixMaps();

    const ColorTable& refreshed = **(**marked).pmTable;
    EXPECT_EQ(refreshed.ctTable[6].rgb.blue, 6);
    EXPECT_EQ(refreshed.ctSeed, (**mainCLUT).ctSeed);
    EXPECT_EQ(refreshed.ctFlags & kDeviceTableFlag, kDeviceTableFlag);
    EXPECT_NE((**(**unmarked).pmTable).ctTable[6].rgb.blue, 6);
    // Entry 5 was changed before the maps were made and entry 6 after, so the unmarked map shows
    // the first change and lacks the second.
    EXPECT_EQ((**(**unmarked).pmTable).ctTable[5].rgb.blue, 3);
    EXPECT_EQ((**deep).pmTable, nullptr);

    DestroyPixMap(&marked);
    DestroyPixMap(&unmarked);
    DestroyPixMap(&deep);
    // mainCLUT holds the test's own table until the saved handle is put back, so the table is
    // disposed of first.
    DisposeCTable(mainCLUT);
    mainCLUT = saved;
}

int gLocks = 0;
int gUnlocks = 0;

TEST_F(PixMapsTest, LockingCallsTheApplicationsHooks) {
    gLocks = gUnlocks = 0;
    const ApplHooks saved = APPL.hooks;
    APPL.hooks.LockLocalPixMaps = [] { ++gLocks; };
    APPL.hooks.UnlockLocalPixMaps = [] { ++gUnlocks; };
    LockPixMaps();
    UnlockPixMaps();
    // The second unlock has no matching lock and still reaches its hook: the calls are passed on
    // one for one, with no nesting count.
    UnlockPixMaps();
    EXPECT_EQ(gLocks, 1);
    EXPECT_EQ(gUnlocks, 2);
    APPL.hooks = saved;
}

} // namespace
