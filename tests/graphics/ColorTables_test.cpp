/*
 * Checks the 8- and 16-bit lookup tables, conversion between RGB, HSV and HSL, colour tables, and
 * the loading of both kinds of table from resources. NewLookupTable takes its shape from the
 * global APPL.gameDepth, so tests that call it set the depth through a scoped guard first and
 * dispose of the table while the guard still holds. The resource tests build big-endian bytes, add
 * them to one of two files and load them back with the newer file current. Fatal errors arrive as
 * a FatalReportRaised exception, while ErrorCapture keeps the text and context for checking.
 */
#include "engine/graphics/QN_ColorTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/Bytes.h"
#include "tests/support/DataFiles.h"
#include "tests/support/ErrorCapture.h"

namespace {

constexpr OSType kTabl = FourCC("tabl");
constexpr OSType kClut = FourCC("clut");

// Runs the body at an application depth and puts the depth back.
class AtDepth {
public:
    // The initialiser reads the old depth before the body overwrites it, so the destructor can put
    // it back even when an ASSERT leaves the test early.
    explicit AtDepth(int depth) : saved_(APPL.gameDepth) { APPL.gameDepth = int8_t(depth); }
    ~AtDepth() { APPL.gameDepth = saved_; }

private:
    int8_t saved_;
};

// A 'tabl' of count big-endian entries, entry i = value(i).
std::vector<uint8_t> TableBytes(size_t count, const std::function<uint16_t(size_t)>& value) {
    Bytes b;
    for (size_t i = 0; i < count; ++i)
        b.U16(value(i));
    return b.b;
}

uint16_t Scrambled(size_t i) {
    // The mask keeps values to 15 bits, the range of a 16-bit table's index. Entry 0 is 0x0102 and
    // entry 1 is 0x0109, whose two bytes differ, so a load that skipped the byte swap would show.
    // Entry 32767 is 229627 & 0x7FFF = 251.
    return uint16_t((i * 7 + 0x0102) & 0x7FFF);
}

// Two resource files in a temporary folder: "Older", then "Tables", which
// is current.
class ColorTablesTest : public TwoDataFilesTest {
protected:
    ColorTablesTest() : TwoDataFilesTest("qn-colortables", "Older", "Tables") {}

    // ResAdd writes to the current file, so f is made current for the call and "Tables" again
    // afterwards; the tests rely on that when they load. It returns void because ASSERT_EQ needs a
    // void function to return from.
    void Add(FileClass* f, OSType type, int16_t id, ConstStringPtr name,
             const std::vector<uint8_t>& bytes) {
        SwitchFile(f);
        ASSERT_EQ(ResAdd(type, id, name, bytes.data(), bytes.size(), nullptr), noErr);
        SwitchFile(&file);
    }
};

TEST(LookupTables, NewLookupTableFollowsTheApplicationsDepth) {
    const struct {
        int depth;
        // Expected size in bytes: 256 one-byte entries at depth 8, 32768 two-byte entries at depth
        // 16, and nothing at other depths.
        size_t bytes;
    } cases[] = {{8, 256}, {16, 65536}, {32, 0}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        AtDepth depth(c.depth);
        unsigned short* table = nullptr;
        NewLookupTable(&table);
        NewLookupTable(&table); // frees the first
        ASSERT_EQ(GetPtrSize(table), c.bytes);
        if (c.depth == 8) {
            // At depth 8 the same pointer holds one-byte entries, so it has to be indexed as
            // bytes; as shorts, index 200 would lie past the 256-byte block.
            auto* bytes = reinterpret_cast<unsigned char*>(table);
            bytes[200] = 3;
            ResetLookupTable(&table);
            EXPECT_EQ(bytes[200], 200);
            EXPECT_EQ(bytes[255], 255);
        } else if (c.depth == 16) {
            table[30000] = 3;
            ResetLookupTable(&table);
            EXPECT_EQ(table[30000], 30000);
            EXPECT_EQ(table[32767], 32767);
        }
        DisposeLookupTable(&table);
        EXPECT_EQ(table, nullptr);
        // The pointer is null by now: disposing of it again and resetting it must both simply
        // return.
        DisposeLookupTable(&table);
        ResetLookupTable(&table);
    }
}

TEST(LookupTables, CopyLookupTableCopiesTheDepthsShape) {
    AtDepth depth(16);
    unsigned short *a = nullptr, *b = nullptr;
    NewLookupTable(&a);
    NewLookupTable(&b);
    a[0] = 9;
    // The last entry shows that the full 65536 bytes are copied; a copy of the 8-bit shape would
    // stop after entry 127.
    a[32767] = 11;
    CopyLookupTable(a, b);
    EXPECT_EQ(b[0], 9);
    EXPECT_EQ(b[32767], 11);
    // A null source only has to return without a crash; b is not looked at again.
    CopyLookupTable(nullptr, b);
    DisposeLookupTable(&a);
    DisposeLookupTable(&b);
}

TEST(LookupTables, EveryBuilderKeepsTheFirstAndLastEntries) {
    const struct {
        const char* name;
        int depth;
        std::function<void(void*)> build;
    } cases[] = {
        {"MakeHueTable 16", 16, [](void* t) { MakeHueTable(t, 20000, 30000, 70000); }},
        {"MakeHueTable3 16", 16, [](void* t) { MakeHueTable3(t, 43690, 25000, 65535, 100); }},
        {"MakeHueTable 8", 8, [](void* t) { MakeHueTable(t, 20000, 30000, 70000); }},
        {"MakeHueTable2", 8, [](void* t) { MakeHueTable2(static_cast<unsigned char*>(t), 9000); }},
        {"MakeHueTable3 8", 8, [](void* t) { MakeHueTable3(t, 60000, 45000, 65535, 50); }},
        {"MakeSatTable", 8, [](void* t) { MakeSatTable(static_cast<unsigned char*>(t), 3000); }},
        {"BrightenTable", 8, [](void* t) { BrightenTable(static_cast<unsigned char*>(t), 9000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AtDepth depth(c.depth);
        void* table = nullptr;
        NewLookupTable(&table);
        ASSERT_NE(table, nullptr);
        if (c.depth == 16) {
            auto* e = static_cast<unsigned short*>(table);
            // Both ends start out wrong, so the check passes only if the builder itself writes 0
            // and 32767 there. Black and white therefore stay fixed whatever the hue.
            e[0] = e[32767] = 0x1234;
            c.build(table);
            EXPECT_EQ(e[0], 0);
            EXPECT_EQ(e[32767], 32767);
            // Mid grey has to move, which shows that the builder did more than write an identity
            // table.
            EXPECT_NE(e[0x4210], 0x4210);
        } else {
            auto* e = static_cast<unsigned char*>(table);
            e[0] = e[255] = 77;
            c.build(table);
            EXPECT_EQ(e[0], 0);
            EXPECT_EQ(e[255], 255);
        }
        DisposeLookupTable(&table);
    }
}

TEST(LookupTables, SetTableBrightnessOfZeroBlackensAllButTheEnds) {
    // A negative brightness is expected to act like zero.
    for (float brightness : {0.0f, -1.0f}) {
        unsigned char table[256];
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<unsigned char>(i);
        // Unlike the builders above, SetTableBrightness must leave the ends as it finds them; 77
        // and 88 would be lost if it wrote 0 and 255.
        table[0] = 77;
        table[255] = 88;
        SetTableBrightness(table, brightness);
        EXPECT_EQ(table[0], 77);
        EXPECT_EQ(table[255], 88);
        for (int i = 1; i < 255; ++i)
            EXPECT_EQ(table[i], 255) << i; // black in the standard palette
    }
    unsigned char same[256];
    for (int i = 0; i < 256; ++i)
        same[i] = static_cast<unsigned char>(i);
    // Full brightness must map each palette index back to itself, with no drift to another entry
    // of similar colour.
    SetTableBrightness(same, 1.0f);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(same[i], i);
}

TEST(LookupTables, AHueTableAtZeroPercentLeavesEveryColourAlone) {
    AtDepth depth(16);
    unsigned short* table = nullptr;
    NewLookupTable(&table);
    MakeHueTable3(table, 30000, 65535, 30000, 0);
    int changed = 0;
    for (int i = 0; i < 32768; ++i)
        changed += table[i] != i;
    EXPECT_EQ(changed, 0);

    // All the way to red at full saturation: a mid grey keeps its value.
    MakeHueTable3(table, 0, 65535, 65536, 100);
    // 0x4210 holds 16 in each five-bit channel. Pure red of the same value keeps 16 in red and 0
    // in the others: 16 << 10 = 0x4000.
    EXPECT_EQ(table[0x4210], 0x4000);
    DisposeLookupTable(&table);
}

TEST(LookupTables, AnEightBitHueTableIgnoresPercent) {
    AtDepth depth(8);
    // 256 bytes are enough only because the depth is 8; at depth 16 the builder writes 32768
    // two-byte entries and would overrun these arrays.
    unsigned char a[256], b[256];
    MakeHueTable3(a, 12000, 35000, 40000, 0);
    MakeHueTable3(b, 12000, 35000, 40000, 100);
    EXPECT_EQ(std::vector<unsigned char>(a, a + 256), std::vector<unsigned char>(b, b + 256));
}

TEST(LookupTables, ComponentArithmeticWrapsAndTruncatesAsTheTablesExpect) {
    // The expected 40000 depends on signed 32-bit wrapping: 40000 * 65535 = 2621400000 wraps to
    // -1673567296, dividing by 65536 truncates to -25536, and that is 40000 in 16 unsigned bits.
    // Exact arithmetic would give 39999, just as the unwrapped 20000 below loses one.
    EXPECT_EQ(ScaleColorComponent(40000, 65535), 40000);
    EXPECT_EQ(ScaleColorComponent(20000, 65535), 19999);
    // A scale of 65536 is exactly one, so it has to be passed in a type wider than 16 bits.
    EXPECT_EQ(ScaleColorComponent(20000, 65536), 20000);
    EXPECT_EQ(ScaleColorComponent(20000, 32768), 10000);
    EXPECT_EQ(ApproachComponent(10000, 30000, 50), 20000);
    EXPECT_EQ(ApproachComponent(10000, 0, 50), 5000);
    EXPECT_EQ(ApproachComponent(10000, 30000, 100), 30000);
    EXPECT_EQ(ApproachComponent(1, 4, 50), 2); // 1.5 truncates
    EXPECT_EQ(ApproachComponent(4, 1, 50), 3); // -1.5 truncates toward zero
    // The difference, -64000, is outside the int16_t range, yet the result must still land on the
    // target.
    EXPECT_EQ(ApproachComponent(65000, 1000, 100), 1000);
}

TEST(ColorSpaces, PrimariesAndGreysConvertBothWays) {
    // Hue is a fraction of a turn, rounded to nearest: green at 65536 / 3 = 21845.33 gives 21845,
    // and blue at 43690.67 gives 43691. Greys have no hue, so hue and saturation are expected to
    // be 0, also for black, where the usual division by the largest channel is impossible.
    const struct {
        RGBColor rgb;
        HSVColor hsv;
    } cases[] = {
        {{65535, 0, 0}, {0, 65535, 65535}},
        {{0, 65535, 0}, {21845, 65535, 65535}},
        {{0, 0, 65535}, {43691, 65535, 65535}},
        {{32768, 32768, 32768}, {0, 0, 32768}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        HSVColor hsv;
        RGB2HSV(&c.rgb, &hsv);
        EXPECT_EQ(hsv.hue, c.hsv.hue);
        EXPECT_EQ(hsv.saturation, c.hsv.saturation);
        EXPECT_EQ(hsv.value, c.hsv.value);
        // The hue is kept to 1/65536 of a turn, so a channel may come back
        // a step or two off.
        RGBColor back;
        HSV2RGB(&hsv, &back);
        EXPECT_NEAR(back.red, c.rgb.red, 3);
        EXPECT_NEAR(back.green, c.rgb.green, 3);
        EXPECT_NEAR(back.blue, c.rgb.blue, 3);
    }
    const RGBColor red{65535, 0, 0};
    HSLColor hsl;
    RGB2HSL(&red, &hsl);
    EXPECT_EQ(hsl.hue, 0);
    EXPECT_EQ(hsl.saturation, 65535);
    // Lightness is the mean of the largest and smallest channels, 65535 / 2 = 32767.5, rounded up.
    EXPECT_EQ(hsl.lightness, 32768);
    const RGBColor white{65535, 65535, 65535};
    RGB2HSL(&white, &hsl);
    EXPECT_EQ(hsl.saturation, 0);
    EXPECT_EQ(hsl.lightness, 65535);
    hsl = HSLColor{21845, 65535, 32768};
    RGBColor back;
    HSL2RGB(&hsl, &back);
    EXPECT_NEAR(back.red, 0, 3);
    EXPECT_EQ(back.green, 65535);
    EXPECT_NEAR(back.blue, 0, 3);
}

TEST_F(ColorTablesTest, LoadLookupTable16ReadsBigEndianEntriesAtEveryDepth) {
    // The ten entries beyond 32768 must be ignored: a longer resource is accepted, and the loaded
    // table still takes 65536 bytes.
    Add(&file, kTabl, 128, "Fire"_p, TableBytes(32768 + 10, Scrambled));
    // Unlike NewLookupTable, this loader gives the 16-bit shape at each of these depths.
    for (int d : {16, 8, 32}) {
        SCOPED_TRACE(d);
        AtDepth depth(d);
        unsigned short* table = nullptr;
        LoadLookupTable16(&table, "Fire"_p);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(GetPtrSize(table), 65536u);
        EXPECT_EQ(table[0], 0x0102);
        EXPECT_EQ(table[1], 0x0109);
        EXPECT_EQ(table[32767], Scrambled(32767));
        DisposeLookupTable(&table);
    }
}

TEST_F(ColorTablesTest, LoadLookupTable16SearchesOlderFilesOnlyWhenAsked) {
    Add(&older, kTabl, 128, "Sepia"_p, TableBytes(32768, [](size_t i) { return uint16_t(i / 2); }));
    unsigned short* table = nullptr;
    {
        ErrorCapture capture;
        // With searchAllFiles clear, only the current file is searched, so a table in "Older"
        // counts as missing.
        EXPECT_THROW(LoadLookupTable16(&table, "Sepia"_p), FatalReportRaised);
    }
    dataPARAMS.searchAllFiles = 1;
    LoadLookupTable16(&table, "Sepia"_p);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[1001], 500);
    // The flag serves a single load, which clears it; a caller must set it again before the next
    // one. homeResFile then tells which file held the table.
    EXPECT_EQ(dataPARAMS.searchAllFiles, 0);
    EXPECT_EQ(dataPARAMS.homeResFile, older.refNum);
    DisposeLookupTable(&table);
}

TEST_F(ColorTablesTest, AMissingTableIsFatalWhateverReportErrorsSays) {
    for (uint8_t report : {1, 0}) {
        ErrorCapture capture;
        dataPARAMS.reportErrors = report;
        unsigned short* table = nullptr;
        EXPECT_THROW(LoadLookupTable16(&table, "Nowhere"_p), FatalReportRaised);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text, "Error:  (-192)  A necessary resource was not able "
                                             "to load, because it could not be found.");
        EXPECT_EQ(capture.Reports()[0].context, "LoadLookupTable16() - Tables");
        EXPECT_EQ(table, nullptr);
        // The flag is back at 1 after the failure, even when the caller had set it to 0, so
        // silencing does not carry over to later loads.
        EXPECT_EQ(dataPARAMS.reportErrors, 1);
    }
}

TEST_F(ColorTablesTest, AShortTableIsRefusedWithoutReadingPastIt) {
    // One entry short of the 32768 required, the closest size that must be refused.
    Add(&file, kTabl, 128, "Short"_p, TableBytes(32767, Scrambled));
    AtDepth depth(16);
    unsigned short* table = nullptr;
    NewLookupTable(&table);
    unsigned short* before = table;
    ErrorCapture capture;
    EXPECT_THROW(LoadLookupTable16(&table, "Short"_p), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(),
              "Error:  The lookup table \"Short\" is damaged: it holds fewer than 32768 entries.");
    EXPECT_EQ(capture.Reports()[0].context, "LoadLookupTable16()");
    // A refused load leaves the caller's table in place, so it is still the caller's to dispose
    // of.
    EXPECT_EQ(table, before);
    DisposeLookupTable(&table);
}

TEST_F(ColorTablesTest, GetCTableReadsClutResourcesAndRefusesDamagedOnes) {
    Bytes good;
    // The header is a seed, flags and the last index, so 1 means two entries. Each entry is an
    // index followed by red, green and blue, 8 bytes in all.
    good.U32(99).U16(0x8000).U16(1);
    good.U16(0).U16(65535).U16(65535).U16(65535);
    good.U16(1).U16(0x1234).U16(0x5678).U16(0x9ABC);
    Add(&file, kClut, 200, ""_p, good.b);
    Bytes shortOne;
    // A last index of 3 promises four entries, 8 + 4 * 8 = 40 bytes, but only 16 are present.
    shortOne.U32(0).U16(0).U16(3).U16(0).U16(1).U16(2).U16(3);
    Add(&file, kClut, 201, ""_p, shortOne.b);
    Add(&older, kClut, 202, ""_p, good.b);

    CTabHandle table = GetCTable(200);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ((**table).ctSize, 1);
    EXPECT_EQ((**table).ctFlags, 0x8000);
    EXPECT_EQ((**table).ctTable[1].rgb.red, 0x1234);
    EXPECT_EQ((**table).ctTable[1].rgb.blue, 0x9ABC);
    // The loaded table gets a seed of its own instead of the 99 stored in the resource.
    EXPECT_NE((**table).ctSeed, 99);
    EXPECT_EQ(GetCTable(201), nullptr);
    EXPECT_EQ(GetCTable(203), nullptr);

    // LoadCTable replaces the table; a table in an older file is found too.
    LoadCTable(&table, 202);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ((**table).ctTable[1].rgb.green, 0x5678);
    // No resource 8 was added here: this ID yields the standard 256-colour table, with white at 0
    // and black at 255.
    LoadCTable(&table, 8);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ((**table).ctSize, 255);
    EXPECT_EQ((**table).ctTable[0].rgb.red, 65535);
    EXPECT_EQ((**table).ctTable[255].rgb.red, 0);
    EXPECT_EQ((**table).ctTable[215].rgb.red, 0xEEEE);
    EXPECT_EQ((**table).ctTable[215].rgb.green, 0);
    DisposeCTable(table);
}

TEST(ColorTableCopies, CopyCTableTakesEntriesSeedSizeAndFlags) {
    CTabHandle src = nullptr;
    NewCTable(&src);
    ASSERT_NE(src, nullptr);
    (**src).ctTable[255].rgb = RGBColor{1, 2, 3};
    (**src).ctFlags = 0x8000;
    // The destination starts smaller than the source, so the copy must enlarge it before entries
    // 100 and 255 can be read.
    CTabHandle dst = NewColorTable(15);
    CopyCTable(src, dst);
    EXPECT_EQ((**dst).ctSize, 255);
    EXPECT_EQ((**dst).ctSeed, (**src).ctSeed);
    EXPECT_EQ((**dst).ctFlags, 0x8000);
    EXPECT_EQ((**dst).ctTable[255].rgb.blue, 3);
    EXPECT_EQ((**dst).ctTable[100].rgb.red, (**src).ctTable[100].rgb.red);

    {
        ErrorCapture capture;
        EXPECT_THROW(CopyCTable(nullptr, dst), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  srceClut is nil.");
    }
    {
        ErrorCapture capture;
        EXPECT_THROW(CopyCTable(src, nullptr), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  destClut is nil.");
        EXPECT_EQ(capture.Reports()[0].context, "CopyCTable();");
    }
    DisposeCTable(src);
    DisposeCTable(dst);
}

TEST(ColorTableCopies, IndexesAndColoursUseTheMainTableOnceLoaded) {
    RGBColor c;
    Index2Color(0, &c);
    EXPECT_EQ(c.red, 65535);
    // An index past the end of the table comes back with red 0, as the final black entry does.
    Index2Color(300, &c);
    EXPECT_EQ(c.red, 0);
    const RGBColor nearWhite{65000, 65000, 65000};
    EXPECT_EQ(Color2Index(&nearWhite), 0);

    // mainCLUT is global, so the old value is put back at the end, once the table made here has
    // been disposed of.
    CTabHandle saved = mainCLUT;
    mainCLUT = StandardColorTable(8);
    (**mainCLUT).ctTable[7].rgb = RGBColor{65000, 65000, 65000};
    // Entry 7 now matches exactly, while white at entry 0 is 535 off in each channel, so the
    // nearest match moves from 0 to 7.
    EXPECT_EQ(Color2Index(&nearWhite), 7);
    Index2Color(7, &c);
    EXPECT_EQ(c.green, 65000);
    DisposeCTable(mainCLUT);
    mainCLUT = saved;
}

} // namespace
