/*
 * Checks lookup tables built at run time: the hash that joins two pieces into one, the colour
 * remapping tables and the shadow table. The remapping tests share one build made by their
 * fixture, which fills the greys first because expected values are read from them. The shadow test
 * builds its own colours and pixel map and compares the table with both.
 */
#include <gtest/gtest.h>

#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/platform/QN_Offscreen.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_ShadowTable.h"

namespace {

TEST(PieceHash, FindsEachPairInEitherOrder) {
    // The table is global, so it is filled only if nothing has filled it yet.
    if (pieceHASH.Count() == 0)
        SetupPieceHash();
    const uint16_t pairs[][3] = {
        {124, 635, 126},   {123, 636, 121},   {125, 379, 127},   {122, 380, 120},
        {125, 635, 634},   {122, 636, 637},   {1044, 123, 1912}, {276, 379, 1400},
        {20, 635, 1656},   {1044, 124, 1913}, {276, 380, 1401},  {20, 636, 1657},
        {379, 2936, 2944}, {380, 2936, 2945},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(CombinedPiece(p[0], p[1]), p[2]);
        EXPECT_EQ(CombinedPiece(p[1], p[0]), p[2]);
    }
    // Each number occurs in a pair above, but not together, and an unknown pair gives 0.
    EXPECT_EQ(CombinedPiece(124, 636), 0);
    HashLink a{}, b{};
    a.a = 124, a.b = 635;
    b.a = 635, b.b = 124;
    // The hash multiplies the sum of the pair, 124 + 635 = 759, so swapped pairs get equal hashes
    // and the comparison must then accept them as equal.
    EXPECT_EQ(HashProc(&a, nullptr), 759u * 1234577u);
    EXPECT_EQ(CompProc(&a, &b, nullptr), 1);
}

class ComputedTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        APPL.gameDepth = 16;
        // Sixteen distinct greys, white to black, as start-up sets them.
        for (int i = 0; i < 16; ++i)
            grayRGBINDEX[i] = uint16_t(0x7FFF - i * 0x0842);
        // The loop leaves 0x7FFF - 15 * 0x0842 = 0x0421 here, which is not yet pure black.
        grayRGBINDEX[15] = 0;
        BuildComputedTables();
    }
};

TEST_F(ComputedTablesTest, ChangedEntriesAndIdentityElsewhere) {
    const struct {
        uint16_t* table;
        uint16_t index;
        uint16_t value;
    } cases[] = {
        {alertTABLE, 103, 99},
        {alertTABLE, 102, 102},
        {wineTABLE, 1, 245},
        {wineTABLE, 2, 213},
        {wineTABLE, 4, 215},
        {wineTABLE, 3, 3},
        {shockTABLE[0], 32, 32},
        {shockTABLE[1], 32, 255},
        {shockTABLE[1], 255, 32},
        {shockTABLE[1], 31, 107},
        {henchTABLE[0], 0x0006, 0x1800},
        {henchTABLE[0], 0x18CC, 0x30C6},
        {henchTABLE[0], 0x3193, 0x4D8C},
        {henchTABLE[1], 0x0006, 0x0842},
        {henchTABLE[2], 0x18CC, grayRGBINDEX[8]},
        {henchTABLE[3], 0x3193, 0x426C},
        {henchTABLE[3], 0x0007, 0x0007},
        {noheroTABLE, 0x1234, grayRGBINDEX[14]},
        {noheroTABLE, 0x7FFF, grayRGBINDEX[14]},
        {noheroTABLE, grayRGBINDEX[15], grayRGBINDEX[15]},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.table[c.index], c.value) << c.index;
}

TEST_F(ComputedTablesTest, MaskTableDrawsSevenValuesBlack) {
    int black = 0;
    for (int i = 0; i < 256; ++i) {
        const bool drawn =
            i == 255 || i == 140 || i == 141 || i == 142 || i == 1 || i == 2 || i == 32;
        EXPECT_EQ(maskTABLE[i], drawn ? 0 : 0x7FFF) << i;
        black += maskTABLE[i] == 0;
    }
    EXPECT_EQ(black, 7);
    // Only bits 2, 3, 4 and 6 are required; others may be set too.
    EXPECT_EQ(maskLAYERS & 0x5C, 0x5Cu);
}

TEST(ShadowTable, MapsTheShadowColoursToTheirShade) {
    CTabHandle colors = NewColorTable(30);
    for (int i = 0; i < 31; ++i) {
        // Five-bit levels sit in the top bits of each channel. Blue is one step higher, at most
        // 0xF800, so nothing overflows and all 31 colours stay distinct at 16 bits.
        const uint16_t level = uint16_t((30 - i) << 11);
        (**colors).ctTable[i].rgb = RGBColor{level, level, uint16_t(level + 0x0800)};
    }
    GWorldPtr world = nullptr;
    const Rect bounds = {0, 0, 4, 64};
    ASSERT_EQ(NewGWorld(&world, 16, &bounds, nullptr, nullptr, 0), noErr);
    PixMapHandle map = GetGWorldPixMap(world);
    uint16_t* table = nullptr;
    BuildShadowTable(&table, map, colors);
    ASSERT_NE(table, nullptr);
    int shadows = 0;
    for (uint32_t i = 0; i < 32768; ++i) {
        // Bit 15 marks a shadow colour, and the low bits hold its column in the map's top row plus
        // one: 0x8001 means column 0. Indexes stay below 0x8000, so an unchanged entry cannot look
        // marked.
        if (table[i] & 0x8000) {
            ++shadows;
            const int entry = (table[i] & 0x7FFF) - 1;
            EXPECT_EQ(GetPixelValue(*map, entry, 0) & 0x7FFF, i);
        } else {
            EXPECT_EQ(table[i], i);
        }
    }
    EXPECT_EQ(shadows, 31);
    delete[] table;
    DisposeGWorld(world);
    DisposeCTable(colors);
}

} // namespace
