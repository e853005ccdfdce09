// The FX lookup blits and the shadow blit: their tables, what they draw next
// to the plain scaled lookup blits, the shade of a shadow entry, and the
// blits without a table that reaches the loop.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_ScaleTable.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "tests/blit/BlitMaps.h"

using blittest::MakeRect;
using blittest::TestMap;

namespace {

constexpr uint16_t K = 0x7FFF;

uint16_t Pixel(int r, int g, int b) {
    return uint16_t(r << 10 | g << 5 | b);
}

using Blit = void (*)(PixMapHandle, PixMapHandle, PixMapHandle, const Rect*, const Rect*,
                      const Rect*, int32_t, int32_t, void*, void*, unsigned char, unsigned char,
                      signed char, const Rect*);

TEST(FXBlit, TablesHoldTheLoopsWithAndWithoutAStencilAndNothingElse) {
    auto check = [](const auto& jump, const char* name) {
        EXPECT_NE(jump[0], nullptr) << name;
        EXPECT_NE(jump[1], nullptr) << name;
        EXPECT_NE(jump[0], jump[1]) << name;
        for (int slot = 2; slot < 128; ++slot)
            EXPECT_EQ(jump[slot], nullptr) << name << " " << slot;
    };
    check(CopySpriteFX8Jump, "copy 8");
    check(CopySpriteFX16Jump, "copy 16");
    check(CopySpriteFX32Jump, "copy 32");
    check(ScaleSpriteFX8Jump, "scale 8");
    check(ScaleSpriteFX16Jump, "scale 16");
    check(ScaleSpriteFX32Jump, "scale 32");
    // One shadow loop, which tests the stencil itself.
    EXPECT_NE(TestSpriteFX16Jump[0], nullptr);
    EXPECT_EQ(TestSpriteFX16Jump[1], TestSpriteFX16Jump[0]);
    for (int slot = 2; slot < 128; ++slot)
        EXPECT_EQ(TestSpriteFX16Jump[slot], nullptr) << slot;
}

// Copy and scale entries alike draw what the plain scaled blit draws with
// the same table, in every mode, turn and flip, with and without a stencil.
TEST(FXBlit, EveryEntryDrawsThePlainScaledLookupBlit) {
    std::mt19937 rng(0xF0F0);
    auto range = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const struct {
        int depth;
        Blit copy, scale, plain;
    } depths[] = {{8, CopySpriteFX8, ScaleSpriteFX8, ScaleSprite8},
                  {16, CopySpriteFX16, ScaleSpriteFX16, ScaleSprite16},
                  {32, CopySpriteFX32, ScaleSpriteFX32, ScaleSprite32}};
    for (const auto& d : depths) {
        const uint32_t key = d.depth == 8 ? 0 : d.depth == 16 ? K : 0x00FFFFFF;
        const int entries = d.depth == 8 ? 256 : 32768;
        const int pixelMax = d.depth == 8 ? 255 : 0x7FFF;
        // A 32-bit table is indexed by the whole pixel: the sources stay
        // within its 32768 entries there, the key only in the table.
        const bool keyedSource = d.depth != 32;
        TestMap table(d.depth, entries, 1);
        for (int i = 0; i < entries; ++i)
            table.Set(i, 0, range(0, 5) == 0 ? key : uint32_t(range(0, pixelMax)));
        void* lookup = const_cast<uint8_t*>(table.Bytes().data());
        int drew = 0;
        for (int i = 0; i < 600; ++i) {
            TestMap src(d.depth, 10, 10), mask(d.depth, 12, 12);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    src.Set(x, y,
                            keyedSource && range(0, 3) == 0 ? key : uint32_t(range(0, pixelMax)));
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x)
                    mask.Set(x, y, range(0, 1) ? key : 1);
            const Rect from = MakeRect(range(0, 4), range(0, 4), range(1, 6), range(1, 6));
            const Rect to = MakeRect(range(-2, 8), range(-2, 8), range(1, 9), range(1, 9));
            const int32_t modes[] = {0, 1, 2, 3, 16, 17, 18, 19, 5};
            const int32_t mode = modes[range(0, 8)];
            PixMapHandle stencil = range(0, 1) ? mask.Handle() : nullptr;
            const unsigned char flipH = range(0, 1), flipV = range(0, 1);
            const auto rotation = static_cast<signed char>(range(0, 3));
            TestMap before(d.depth, 12, 12), expected(d.depth, 12, 12), viaCopy(d.depth, 12, 12),
                viaScale(d.depth, 12, 12);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x)
                    before.Set(x, y, (x * 7 + y) % 3 == 0 ? key : uint32_t(x + y));
            for (TestMap* m : {&expected, &viaCopy, &viaScale})
                m->CopyFrom(before);
            d.plain(src.Handle(), expected.Handle(), stencil, &from, &to, nullptr, mode, -1, lookup,
                    nullptr, flipH, flipV, rotation, nullptr);
            d.copy(src.Handle(), viaCopy.Handle(), stencil, &from, &to, nullptr, mode, -1, lookup,
                   nullptr, flipH, flipV, rotation, nullptr);
            d.scale(src.Handle(), viaScale.Handle(), stencil, &from, &to, nullptr, mode, -1, lookup,
                    nullptr, flipH, flipV, rotation, nullptr);
            ASSERT_EQ(viaCopy.Bytes(), expected.Bytes()) << d.depth << " blit " << i;
            ASSERT_EQ(viaScale.Bytes(), expected.Bytes()) << d.depth << " blit " << i;
            drew += expected.Bytes() != before.Bytes();
        }
        // The random rectangles must draw often enough to mean something.
        EXPECT_GT(drew, 100) << d.depth;
    }
}

// The loops read the table for every drawn pixel: a blit whose table does
// not reach them draws nothing.
TEST(FXBlit, WithoutATableThatReachesTheLoopNothingIsDrawn) {
    std::vector<uint16_t> table(32768, 0x0421);
    TestMap src(16, 4, 4), dst(16, 4, 4);
    src.Fill(0x1234);
    dst.Fill(0x5555);
    const Rect r = MakeRect(0, 0, 4, 4);
    for (Blit blit : {CopySpriteFX16, ScaleSpriteFX16, TestSpriteFX16}) {
        blit(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, 0, -1, nullptr, nullptr, 0, 0, 0,
             nullptr);
        blit(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, 0, 0x0101, table.data(), nullptr,
             0, 0, 0, nullptr);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(dst.Get(x, y), 0x5555u);
    }
    TestMap src8(8, 4, 4), dst8(8, 4, 4), src32(32, 4, 4), dst32(32, 4, 4);
    src8.Fill(3), dst8.Fill(9), src32.Fill(3), dst32.Fill(9);
    for (Blit blit : {CopySpriteFX8, ScaleSpriteFX8})
        blit(src8.Handle(), dst8.Handle(), nullptr, &r, &r, nullptr, 0, -1, nullptr, nullptr, 0, 0,
             0, nullptr);
    for (Blit blit : {CopySpriteFX32, ScaleSpriteFX32})
        blit(src32.Handle(), dst32.Handle(), nullptr, &r, &r, nullptr, 0, -1, nullptr, nullptr, 0,
             0, 0, nullptr);
    EXPECT_EQ(dst8.Get(2, 2), 9u);
    EXPECT_EQ(dst32.Get(2, 2), 9u);
}

TEST(FXBlit, InvertedRectanglesDrawNothing) {
    std::vector<uint16_t> table(32768, 0x0421);
    TestMap src(16, 8, 8), dst(16, 8, 8);
    src.Fill(0x1234);
    dst.Fill(0);
    const Rect good = MakeRect(1, 1, 4, 4);
    const Rect inverted = {6, 6, 2, 2};
    for (Blit blit : {CopySpriteFX16, ScaleSpriteFX16, TestSpriteFX16}) {
        blit(src.Handle(), dst.Handle(), nullptr, &inverted, &good, nullptr, 0, -1, table.data(),
             nullptr, 0, 0, 0, nullptr);
        blit(src.Handle(), dst.Handle(), nullptr, &good, &inverted, nullptr, 0, -1, table.data(),
             nullptr, 0, 0, 0, nullptr);
        blit(src.Handle(), dst.Handle(), nullptr, &good, &good, &inverted, 0, -1, table.data(),
             nullptr, 0, 0, 0, nullptr);
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(dst.Get(x, y), 0u);
}

// ---- Shadows ----------------------------------------------------------------------------------

// A table of copy entries, with the shade factors given for a few colours.
std::vector<uint16_t> ShadowTable(std::initializer_list<std::pair<uint16_t, uint16_t>> shades) {
    std::vector<uint16_t> table(32768);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t(i);
    for (const auto& [colour, factor] : shades)
        table[colour] = uint16_t(0x8000 | factor);
    return table;
}

uint16_t ShadowOne(uint16_t s, uint16_t d, std::vector<uint16_t>& table, int32_t mode,
                   uint16_t m = 0, bool masked = false) {
    TestMap src(16, 1, 1), dst(16, 1, 1), mask(16, 1, 1);
    src.Set(0, 0, s);
    dst.Set(0, 0, d);
    mask.Set(0, 0, m);
    const Rect r = MakeRect(0, 0, 1, 1);
    TestSpriteFX16(src.Handle(), dst.Handle(), masked ? mask.Handle() : nullptr, &r, &r, nullptr,
                   mode, -1, table.data(), nullptr, 0, 0, 0, nullptr);
    return uint16_t(dst.Get(0, 0));
}

TEST(ShadowBlit, ShadeEntriesScaleEveryChannelOfTheDestination) {
    constexpr uint16_t kShadow = 0x0C63;
    const struct {
        uint16_t factor, d, expected;
    } cases[] = {
        {32, 0x1234, 0x1234},
        {16, 0x7C1F, 0x3C0F},
        {0, 0x6B5A, 0x0000},
        {16, 0x7FFE, 0x3DEF},
        {8, Pixel(31, 16, 9), Pixel(7, 4, 2)},
        {31, 0x7FFE, Pixel(30, 30, 29)},
    };
    for (const auto& c : cases) {
        std::vector<uint16_t> table = ShadowTable({{kShadow, c.factor}});
        EXPECT_EQ(ShadowOne(kShadow, c.d, table, 1), c.expected) << c.factor << " " << c.d;
    }
}

TEST(ShadowBlit, ModesKeysAndStencils) {
    constexpr uint16_t kShadow = 0x0C63;
    std::vector<uint16_t> table = ShadowTable({{kShadow, 16}, {K, 16}});
    // The key destination: mode 2 neither shades nor overwrites it, mode 1
    // shades it.
    EXPECT_EQ(ShadowOne(kShadow, K, table, 2), K);
    EXPECT_EQ(ShadowOne(0x0421, K, table, 2), K);
    EXPECT_EQ(ShadowOne(kShadow, K, table, 1), 0x3DEF);
    // A key source is left out in modes 1, 2, 17 and 18, looked up in 0 and
    // 16 (its entry here shades).
    for (int32_t mode : {1, 2, 17, 18})
        EXPECT_EQ(ShadowOne(K, 0x7C1F, table, mode), 0x7C1F) << mode;
    for (int32_t mode : {0, 16})
        EXPECT_EQ(ShadowOne(K, 0x7C1F, table, mode), 0x3C0F) << mode;
    // A copy entry writes the source pixel itself.
    EXPECT_EQ(ShadowOne(0x0421, 0x7C1F, table, 0), 0x0421);
    // Modes 3, 19 and the others draw nothing.
    for (int32_t mode : {3, 19, 4, 15, 20, -1})
        EXPECT_EQ(ShadowOne(0x0421, 0x7C1F, table, mode), 0x7C1F) << mode;
    // Without a stencil 16 draws as 0; with one, only where it is not the key.
    EXPECT_EQ(ShadowOne(0x0421, 0, table, 16, K, true), 0);
    EXPECT_EQ(ShadowOne(0x0421, 0, table, 16, 0x1111, true), 0x0421);
    EXPECT_EQ(ShadowOne(0x0421, 0, table, 0, K, true), 0x0421);
    EXPECT_EQ(ShadowOne(0x0421, 0, table, 0, 0x1111, true), 0);
    // Bit 15 of the source does not reach past the table.
    EXPECT_EQ(ShadowOne(uint16_t(0x8000 | kShadow), 0x7C1F, table, 0), 0x3C0F);
}

// Copy entries only: a keyed, scaled copy. Flipped, the shade pixels follow.
TEST(ShadowBlit, CopyEntriesScaleAndShadesFollowTheFlip) {
    std::vector<uint16_t> identity = ShadowTable({});
    TestMap src(16, 2, 2), viaShadow(16, 4, 4), viaScale(16, 4, 4);
    src.Set(0, 0, 0x0001), src.Set(1, 0, K), src.Set(0, 1, 0x0003), src.Set(1, 1, 0x0004);
    viaShadow.Fill(0x2222), viaScale.Fill(0x2222);
    const Rect from = MakeRect(0, 0, 2, 2), to = MakeRect(0, 0, 4, 4);
    TestSpriteFX16(src.Handle(), viaShadow.Handle(), nullptr, &from, &to, nullptr, 1, -1,
                   identity.data(), nullptr, 0, 0, 0, nullptr);
    ScaleSprite16(src.Handle(), viaScale.Handle(), nullptr, &from, &to, nullptr, 1, -1, nullptr,
                  nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(viaShadow.Bytes(), viaScale.Bytes());

    std::vector<uint16_t> table = ShadowTable({{0x0003, 16}});
    TestMap dst(16, 2, 2);
    dst.Fill(0x7C1E);
    const Rect same = MakeRect(0, 0, 2, 2);
    TestSpriteFX16(src.Handle(), dst.Handle(), nullptr, &same, &same, nullptr, 2, -1, table.data(),
                   nullptr, 1, 0, 0, nullptr);
    EXPECT_EQ(dst.Get(0, 0), 0x7C1Eu); // the key, mirrored
    EXPECT_EQ(dst.Get(1, 0), 0x0001u);
    EXPECT_EQ(dst.Get(0, 1), 0x0004u);
    EXPECT_EQ(dst.Get(1, 1), 0x3C0Fu); // the shade, mirrored
}

} // namespace
