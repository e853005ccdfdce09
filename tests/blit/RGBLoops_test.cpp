// The colour-effect copy, scale and test loops called through their tables
// with arguments built by hand.
#include <gtest/gtest.h>

#include <vector>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_ScaleTable.h"

namespace {

constexpr uint16_t K = 0x7FFF;

uint16_t Pixel(int r, int g, int b) {
    return uint16_t(r << 10 | g << 5 | b);
}

// w x h destination pixels over a source of the same size, unoriented.
struct Walk {
    Walk(int w, int h, uint16_t srcFill, uint16_t dstFill)
        : width(w), height(h), src(size_t(w) * h, srcFill), dst(size_t(w) * h, dstFill),
          mask(size_t(w) * h, K), alpha(size_t(w) * h, 32) {}

    RGBBlitArgs Args(int32_t mode) {
        RGBBlitArgs a;
        a.mode = mode;
        a.src = src.data();
        a.dst = dst.data();
        a.srcStep = 1;
        a.srcRowPixels = width;
        a.dstRowPixels = width;
        a.maskRowPixels = width;
        a.dstEnd = dst.data() + dst.size();
        a.width = width;
        a.alphaStep = 1;
        a.alphaRowPixels = width;
        a.rowAccStep = height;
        a.rowAccLimit = height;
        a.rowAccStart = height / 2;
        return a;
    }
    // The arguments a slot's loop reads, from its flags.
    RGBBlitArgs Slot(int slot, int32_t mode) {
        RGBBlitArgs a = Args(mode);
        if (slot & kRGBMask)
            a.mask = mask.data();
        if (slot & kRGBAlpha)
            a.alpha = alpha.data();
        return a;
    }

    int width, height;
    std::vector<uint16_t> src, dst, mask;
    std::vector<uint8_t> alpha;
};

// Fills the scale table for an unclipped, unoriented n onto d.
void Table(int n, int d, int ny, int dy, int32_t step, RGBBlitArgs* a) {
    ASSERT_TRUE(GrowScaleTable(d + 1));
    const Rect src{0, 0, int16_t(ny), int16_t(n)};
    const Rect dst{0, 0, int16_t(dy), int16_t(d)};
    BuildScaleTable(&src, &dst, nullptr, 0, step, scaleTABLE, &a->rowAccStart);
    a->shrink = n > d;
    a->rowAccStep = ny;
    a->rowAccLimit = dy;
}

std::vector<int> WorkingSlots() {
    std::vector<int> slots;
    for (int slot = 0; slot < 32; ++slot)
        if (!IsRGBStubSlot(slot))
            slots.push_back(slot);
    return slots;
}

TEST(RGBCopyLoops, TheBlendIsExactPerChannelAndFloored) {
    const struct {
        uint16_t src, dst;
        uint32_t opacity;
        uint16_t out;
    } cases[] = {
        {Pixel(3, 17, 30), Pixel(20, 5, 9), 32, Pixel(3, 17, 30)},
        {Pixel(3, 17, 30), uint16_t(0x8000 | Pixel(20, 5, 9)), 0, Pixel(20, 5, 9)},
        {Pixel(0, 0, 0), Pixel(0, 0, 31), 1, Pixel(0, 0, 30)},
        {Pixel(0, 0, 31), Pixel(0, 0, 0), 1, Pixel(0, 0, 0)},
        {Pixel(31, 31, 31), Pixel(0, 0, 0), 16, Pixel(15, 15, 15)},
        // Bit 15 of the source lifts the red result by the factor, modulo 32.
        {uint16_t(0x8000 | Pixel(4, 8, 12)), Pixel(4, 8, 12), 20, Pixel(24, 8, 12)},
        {uint16_t(0x8000 | Pixel(30, 8, 12)), Pixel(30, 8, 12), 20, Pixel(18, 8, 12)},
    };
    for (const auto& c : cases) {
        Walk w(1, 1, c.src, c.dst);
        RGBBlitArgs a = w.Args(0);
        a.opacity = c.opacity;
        CopySpriteRGB16Jump[kRGBTrans](a);
        EXPECT_EQ(w.dst[0], c.out) << std::hex << c.src << " over " << c.dst << " at " << c.opacity;
    }
}

TEST(RGBCopyLoops, AlphaAndOpacityMultiply) {
    Walk w(2, 1, Pixel(31, 31, 31), Pixel(0, 0, 0));
    w.alpha = {31, 0};
    RGBBlitArgs a = w.Slot(kRGBAlpha | kRGBTrans, 0);
    a.opacity = 16;
    CopySpriteRGB16Jump[kRGBAlpha | kRGBTrans](a);
    EXPECT_EQ(w.dst[0], Pixel(14, 14, 14)) << "factor (16 x 31) >> 5 = 15: 31 x 15 / 32";
    EXPECT_EQ(w.dst[1], 0);

    Walk full(2, 1, Pixel(1, 2, 3), Pixel(9, 9, 9));
    full.alpha = {32, 0};
    RGBBlitArgs b = full.Slot(kRGBAlpha, 0);
    CopySpriteRGB16Jump[kRGBAlpha](b);
    EXPECT_EQ(full.dst, std::vector<uint16_t>({Pixel(1, 2, 3), Pixel(9, 9, 9)}));
    Walk same(2, 1, Pixel(1, 2, 3), Pixel(9, 9, 9));
    same.alpha = {32, 0};
    RGBBlitArgs c = same.Slot(kRGBAlpha | kRGBTrans, 0);
    c.opacity = 32;
    CopySpriteRGB16Jump[kRGBAlpha | kRGBTrans](c);
    EXPECT_EQ(same.dst, full.dst);
}

TEST(RGBCopyLoops, ColourAndLookupSlotsInTheirModes) {
    Walk w(3, 1, K, 9);
    w.src[1] = 4;
    w.src[2] = 5;
    std::vector<uint16_t> lookup(32768, 7);
    lookup[4] = K;
    lookup[K] = 6;
    // Colour: mode 0 fills everything, mode 1 only over non-key pixels.
    RGBBlitArgs a = w.Args(0);
    a.color = 0x123;
    CopySpriteRGB16Jump[kRGBColor](a);
    EXPECT_EQ(w.dst, std::vector<uint16_t>({0x123, 0x123, 0x123}));
    w.dst.assign(3, 9);
    a.mode = 1;
    CopySpriteRGB16Jump[kRGBColor](a);
    EXPECT_EQ(w.dst, std::vector<uint16_t>({9, 0x123, 0x123}));
    // Mode 3 tests lookup[s]; a colour loop without a table draws nothing.
    w.dst.assign(3, 9);
    a.mode = 3;
    CopySpriteRGB16Jump[kRGBColor](a);
    EXPECT_EQ(w.dst, std::vector<uint16_t>(3, 9));
    a.lookup = lookup.data();
    CopySpriteRGB16Jump[kRGBColor](a);
    EXPECT_EQ(w.dst, std::vector<uint16_t>({0x123, 9, 0x123}));
    // Lookup: mode 3 draws lookup[s] wherever it is not the key, the key
    // source included; mode 1 leaves the key source out.
    w.dst.assign(3, 9);
    RGBBlitArgs b = w.Args(3);
    b.lookup = lookup.data();
    CopySpriteRGB16Jump[kRGBLookup](b);
    EXPECT_EQ(w.dst, std::vector<uint16_t>({6, 9, 7}));
    w.dst.assign(3, 9);
    b.mode = 1;
    CopySpriteRGB16Jump[kRGBLookup](b);
    EXPECT_EQ(w.dst, std::vector<uint16_t>({9, K, 7}));
}

TEST(RGBCopyLoops, ModesKeysAndStencilsInEveryWorkingSlot) {
    std::vector<uint16_t> lookup(32768);
    for (size_t i = 0; i < lookup.size(); ++i)
        lookup[i] = uint16_t(i & 0x3DEF);
    for (int slot : WorkingSlots()) {
        SCOPED_TRACE(slot);
        // Mode 2 never draws over a key destination pixel.
        Walk w(2, 2, Pixel(1, 2, 3), K);
        w.dst[3] = 0;
        RGBBlitArgs a = w.Slot(slot, 2);
        a.lookup = lookup.data();
        a.color = (slot & kRGBColor) ? 0x111 : -1;
        a.opacity = 20;
        CopySpriteRGB16Jump[slot](a);
        EXPECT_EQ(w.dst[0], K);
        EXPECT_NE(w.dst[3], 0);
        // Modes no loop has a branch for, and the stencil's modes without one.
        std::vector<int32_t> modes = {4, 20, 32, -1};
        if (!(slot & kRGBMask))
            modes.insert(modes.end(), {16, 17, 18, 19});
        for (int32_t mode : modes) {
            Walk v(2, 2, Pixel(1, 2, 3), 5);
            RGBBlitArgs b = v.Slot(slot, mode);
            b.lookup = lookup.data();
            b.color = a.color;
            CopySpriteRGB16Jump[slot](b);
            Table(2, 2, 2, 2, 1, &b);
            ScaleSpriteRGB16Jump[slot](b);
            EXPECT_EQ(v.dst, std::vector<uint16_t>(4, 5)) << mode;
        }
        // 0xFFFF is not the key.
        Walk f(1, 1, 0xFFFF, 5);
        RGBBlitArgs c = f.Slot(slot, 1);
        c.lookup = lookup.data();
        c.color = a.color;
        CopySpriteRGB16Jump[slot](c);
        EXPECT_NE(f.dst[0], 5);
    }
    // The stencil draws where it holds the key; mode 16 where it does not.
    Walk m(2, 1, Pixel(1, 1, 1), 9);
    m.mask = {K, 0x7FFE};
    CopySpriteRGB16Jump[kRGBMask](m.Slot(kRGBMask, 0));
    EXPECT_EQ(m.dst, std::vector<uint16_t>({Pixel(1, 1, 1), 9}));
    m.dst.assign(2, 9);
    CopySpriteRGB16Jump[kRGBMask](m.Slot(kRGBMask, 16));
    EXPECT_EQ(m.dst, std::vector<uint16_t>({9, Pixel(1, 1, 1)}));
}

TEST(RGBCopyLoops, TheWalkFollowsItsStepsAndStopsAtTheRowAtDstEnd) {
    // Mirrored: start on the row's right end, step back, skip width + row.
    Walk w(3, 3, 0, 0);
    for (int i = 0; i < 9; ++i)
        w.src[i] = uint16_t(i + 1);
    RGBBlitArgs a = w.Args(0);
    a.src = w.src.data() + 2;
    a.srcStep = -1;
    a.srcRowStep = 3 + 3;
    a.dstEnd = w.dst.data() + 2 * 3 + 1; // one pixel into the third row
    CopySpriteRGB16Jump[0](a);
    EXPECT_EQ(w.dst, std::vector<uint16_t>({3, 2, 1, 6, 5, 4, 9, 8, 7}));
}

TEST(RGBCopyLoops, AlphaLoopsLeaveTheirLastRowStartInAlphStart) {
    Walk w(2, 3, 1, 0);
    RGBBlitArgs a = w.Slot(kRGBAlpha, 0);
    CopySpriteRGB16Jump[kRGBAlpha](a);
    EXPECT_EQ(alphStart, w.alpha.data() + 4);
    // Nothing drawn, nothing kept.
    alphStart = nullptr;
    a.dstEnd = a.dst;
    CopySpriteRGB16Jump[kRGBAlpha](a);
    ScaleSpriteRGB16Jump[kRGBAlpha](a);
    EXPECT_EQ(alphStart, nullptr);
}

TEST(RGBTestLoop, DrawsStencilModesWithoutAStencilAndClearsBitFifteen) {
    Walk w(2, 1, uint16_t(0x8000 | Pixel(1, 2, 3)), 9);
    w.src[1] = K;
    RGBBlitArgs a = w.Args(17);
    TestSpriteRGB16Jump[0](a);
    EXPECT_EQ(w.dst, std::vector<uint16_t>({Pixel(1, 2, 3), 9}));
    w.dst.assign(2, 9);
    CopySpriteRGB16Jump[0](a);
    EXPECT_EQ(w.dst, std::vector<uint16_t>(2, 9)) << "no stencil flag, no mode 17";
    // The plain copy loop moves every bit; the test loop maps and blends.
    a.mode = 0;
    CopySpriteRGB16Jump[0](a);
    EXPECT_EQ(w.dst[0], 0x8000 | Pixel(1, 2, 3));
    for (int32_t mode : {4, 20, 32, -1}) {
        w.dst.assign(2, 9);
        a.mode = mode;
        TestSpriteRGB16Jump[0](a);
        EXPECT_EQ(w.dst, std::vector<uint16_t>(2, 9)) << mode;
    }
}

// ---- The scale walk --------------------------------------------------------------------------

TEST(RGBScaleLoops, WorkedExamplesInEveryMember) {
    // Source pixels numbered by position, with one key pixel at (1, 0); every
    // member draws in mode 1, so each destination pixel shows which source
    // pixel it sampled: its number, or its colour when it is not the key.
    const struct {
        int n, d;
        std::vector<int> samples;
    } cases[] = {{2, 4, {0, 0, 1, 1}}, {4, 2, {0, 3}}, {3, 3, {0, 1, 2}}};
    std::vector<uint16_t> identity(32768);
    for (size_t i = 0; i < identity.size(); ++i)
        identity[i] = uint16_t(i);
    for (const auto& c : cases) {
        for (int slot : WorkingSlots()) {
            SCOPED_TRACE(testing::Message() << c.n << " onto " << c.d << " slot " << slot);
            std::vector<uint16_t> src(size_t(c.n) * c.n);
            for (int y = 0; y < c.n; ++y)
                for (int x = 0; x < c.n; ++x)
                    src[y * c.n + x] = Pixel(y + 1, 0, x + 1);
            src[1] = K;
            Walk w(c.d, c.d, 0, 0);
            std::vector<uint8_t> alpha(src.size(), 32);
            RGBBlitArgs a = w.Slot(slot, 1);
            a.src = src.data();
            a.srcRowPixels = c.n;
            a.alpha = (slot & kRGBAlpha) ? alpha.data() : nullptr;
            a.alphaRowPixels = c.n;
            a.lookup = identity.data();
            a.color = (slot & kRGBColor) ? 0x0421 : -1;
            Table(c.n, c.d, c.n, c.d, (slot & kRGBAlpha) ? 1 : a.srcStep, &a);
            ScaleSpriteRGB16Jump[slot](a);
            for (int y = 0; y < c.d; ++y) {
                for (int x = 0; x < c.d; ++x) {
                    const uint16_t s = src[c.samples[y] * c.n + c.samples[x]];
                    const uint16_t expected = s == K ? 0 : (slot & kRGBColor) ? 0x0421 : s;
                    ASSERT_EQ(w.dst[y * c.d + x], expected) << x << "," << y;
                }
            }
            if (slot & kRGBAlpha) {
                EXPECT_EQ(alphStart, alpha.data() + c.samples[c.d - 1] * c.n);
            }
        }
    }
}

TEST(RGBScaleLoops, RowAdvancesFollowTheAccumulatorAndTheRowCode) {
    std::vector<uint16_t> src = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint8_t> alpha = {32, 32, 32, 16, 16, 16, 0, 0, 0};
    // Reaching the limit exactly advances one row: 3 onto 3 with start 0.
    {
        Walk w(3, 3, 0, 0);
        RGBBlitArgs a = w.Args(0);
        a.src = src.data();
        a.srcRowPixels = 3;
        Table(3, 3, 3, 3, 1, &a);
        a.rowAccStart = 0;
        ScaleSpriteRGB16Jump[0](a);
        EXPECT_EQ(w.dst, src);
    }
    // A row code outside 0 to 3 samples the first row every time; the alpha
    // map stays on its first row too.
    {
        Walk w(3, 3, 0, Pixel(0, 0, 0));
        std::vector<uint16_t> white(9, Pixel(31, 31, 31));
        RGBBlitArgs a = w.Slot(kRGBAlpha, 0);
        a.src = white.data();
        a.srcRowPixels = 3;
        a.alpha = alpha.data();
        a.alphaRowPixels = 3;
        Table(3, 3, 3, 3, 1, &a);
        a.srcRowDir = 4;
        ScaleSpriteRGB16Jump[kRGBAlpha](a);
        EXPECT_EQ(w.dst, white);
        EXPECT_EQ(alphStart, alpha.data());
    }
    // A quarter turn: rows run down source columns, the row code steps right.
    {
        Walk w(3, 3, 0, 0);
        RGBBlitArgs a = w.Args(0);
        a.src = src.data() + 6; // bottom-left
        a.srcRowPixels = 3;
        a.srcStep = -3;
        a.srcRowDir = 1;
        Table(3, 3, 3, 3, -3, &a);
        ScaleSpriteRGB16Jump[0](a);
        EXPECT_EQ(w.dst, std::vector<uint16_t>({7, 4, 1, 8, 5, 2, 9, 6, 3}));
    }
    // Mirrored and shrinking: negative table entries walk leftward.
    {
        std::vector<uint16_t> row = {1, 2, 3, 4, 5, 6};
        Walk w(3, 1, 0, 0);
        RGBBlitArgs a = w.Args(0);
        a.src = row.data() + 5;
        a.srcRowPixels = 6;
        a.srcStep = -1;
        Table(6, 3, 1, 1, -1, &a);
        ScaleSpriteRGB16Jump[0](a);
        // Oriented samples 0, 3 and 5 of the mirrored row.
        EXPECT_EQ(w.dst, std::vector<uint16_t>({6, 3, 1}));
    }
}

TEST(RGBScaleLoops, AlphaBytesFollowTheSampledSourcePixel) {
    // 4 x 1 shrunk to 2 x 1 and 1 x 1 grown to 3 x 1: both pointers move alike.
    std::vector<uint16_t> src = {Pixel(31, 0, 0), Pixel(0, 31, 0), Pixel(0, 0, 31), K};
    std::vector<uint8_t> alpha = {32, 0, 0, 16};
    for (int slot : {kRGBAlpha, kRGBAlpha | kRGBMask, kRGBAlpha | kRGBTrans}) {
        Walk w(2, 1, 0, 0);
        RGBBlitArgs a = w.Slot(slot, 0);
        a.src = src.data();
        a.srcRowPixels = 4;
        a.alpha = alpha.data();
        a.alphaRowPixels = 4;
        a.opacity = 32;
        Table(4, 2, 1, 1, 1, &a);
        ScaleSpriteRGB16Jump[slot](a);
        EXPECT_EQ(w.dst, std::vector<uint16_t>({Pixel(31, 0, 0), Pixel(15, 15, 15)})) << slot;
    }
    // The stencil is consumed one pixel per destination pixel, never stretched.
    Walk m(4, 1, 0, 9);
    m.mask = {K, 0, K, 0};
    RGBBlitArgs a = m.Slot(kRGBMask, 0);
    std::vector<uint16_t> two = {1, 2};
    a.src = two.data();
    a.srcRowPixels = 2;
    Table(2, 4, 1, 1, 1, &a);
    ScaleSpriteRGB16Jump[kRGBMask](a);
    EXPECT_EQ(m.dst, std::vector<uint16_t>({1, 9, 2, 9}));
}

} // namespace
