// The plain copy and scale loops called through their jump tables, with
// arguments built by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_ScaleTable.h"
#include "tests/support/ErrorCapture.h"

namespace {

// A row-major block of w x h pixels and the arguments of a plain,
// unoriented walk over all of it.
template <typename Pixel> struct Block {
    Block(int w, int h, Pixel fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    int width, height;
    std::vector<Pixel> pixels;
    Pixel& At(int x, int y) { return pixels[size_t(y) * width + x]; }
};

template <typename Pixel>
BlitArgs<Pixel> Walk(int32_t mode, const Block<Pixel>* src, Block<Pixel>& dst,
                     const Block<Pixel>* mask = nullptr) {
    BlitArgs<Pixel> a;
    a.mode = mode;
    a.src = src ? src->pixels.data() : nullptr;
    a.dst = dst.pixels.data();
    a.mask = mask ? mask->pixels.data() : nullptr;
    a.srcStep = 1;
    a.srcRowPixels = dst.width;
    a.dstRowPixels = dst.width;
    a.maskRowPixels = dst.width;
    a.srcRowSkip = 0;
    a.dstEnd = a.dst + dst.pixels.size();
    a.width = dst.width;
    a.srcSpanY = dst.height;
    a.dstSpanY = dst.height;
    a.yError = dst.height / 2;
    return a;
}

// Fills the scale table for an unclipped row of n source pixels onto d.
void Table(int n, int d, int32_t step, int32_t* yError, int ny, int dy) {
    ASSERT_TRUE(GrowScaleTable(d + 1));
    const Rect src{0, 0, int16_t(ny), int16_t(n)};
    const Rect dst{0, 0, int16_t(dy), int16_t(d)};
    BuildScaleTable(&src, &dst, nullptr, 0, step, scaleTABLE, yError);
}

TEST(PlainLoops, JumpTablesHoldSixteenLoopsAndNothingBeyond) {
    for (int slot = 0; slot < 128; ++slot) {
        const bool filled = slot < 16;
        EXPECT_EQ(CopySprite8Jump[slot] != nullptr, filled) << slot;
        EXPECT_EQ(CopySprite16Jump[slot] != nullptr, filled) << slot;
        EXPECT_EQ(CopySprite32Jump[slot] != nullptr, filled) << slot;
        EXPECT_EQ(ScaleSprite8Jump[slot] != nullptr, filled) << slot;
        EXPECT_EQ(ScaleSprite16Jump[slot] != nullptr, filled) << slot;
        EXPECT_EQ(ScaleSprite32Jump[slot] != nullptr, filled) << slot;
        EXPECT_EQ(TestSprite16Jump[slot] != nullptr, filled) << slot;
    }
    EXPECT_EQ(PlainLoopName("COPY16", 5), "COPY16___lookup_X_color___trans_X_mask");
    EXPECT_EQ(PlainLoopName("COPY16", 9), "COPY16_X_lookup___color___trans_X_mask");
}

// Each stub alerts the first time it is reached and never again.
TEST(PlainLoops, StubsAlertOnceWithTheirOwnNameAndDrawNothing) {
    ErrorCapture capture;
    Block<uint16_t> src(2, 2, 1), dst(2, 2, 9);
    const auto args = Walk<uint16_t>(0, &src, dst);
    for (int call = 0; call < 2; ++call) {
        for (int slot = 12; slot < 16; ++slot) {
            CopySprite16Jump[slot](args);
            ScaleSprite16Jump[slot](args);
        }
    }
    Block<uint8_t> dst8(1, 1, 0);
    CopySprite8Jump[13](Walk<uint8_t>(0, nullptr, dst8));
    CopySprite8Jump[13](Walk<uint8_t>(0, nullptr, dst8));
    ASSERT_EQ(capture.Reports().size(), 9u);
    EXPECT_EQ(capture.Reports()[0].text, "COPY16_X_lookup_X_color___trans___mask_UNUSED");
    EXPECT_EQ(capture.Reports()[1].text, "SCALE16_X_lookup_X_color___trans___mask_UNUSED");
    EXPECT_EQ(capture.Reports()[7].text, "SCALE16_X_lookup_X_color_X_trans_X_mask_UNUSED");
    EXPECT_EQ(capture.Reports()[8].text, "COPY8_X_lookup_X_color___trans_X_mask_UNUSED");
    for (const auto& report : capture.Reports()) {
        EXPECT_TRUE(report.alert);
        EXPECT_EQ(report.context, "");
        EXPECT_EQ(report.button, "OK");
        EXPECT_FALSE(report.fatal);
    }
    EXPECT_EQ(dst.pixels, std::vector<uint16_t>(4, 9));
}

TEST(PlainLoops, EmptyWalksAndUnhandledModesDrawNothing) {
    Block<uint16_t> src(4, 2, 1), dst(4, 2, 9), mask(4, 2, 0x7FFF);
    // dst at dstEnd: no pixel read (the source is null) and none written.
    for (int slot = 0; slot < 12; ++slot) {
        auto a = Walk<uint16_t>(0, nullptr, dst, (slot & 1) ? &mask : nullptr);
        a.dstEnd = a.dst;
        CopySprite16Jump[slot](a);
        ScaleSprite16Jump[slot](a);
    }
    // Width 0 still walks the rows but draws nothing.
    auto a = Walk<uint16_t>(0, &src, dst);
    a.width = 0;
    CopySprite16Jump[0](a);
    EXPECT_EQ(dst.pixels, std::vector<uint16_t>(8, 9));

    std::vector<uint16_t> lookup(32768, 5);
    for (int slot = 0; slot < 12; ++slot) {
        const bool masked = slot & 1;
        std::vector<int32_t> modes = {4, 8, 20, 32, -1, 35};
        if (!masked)
            modes.insert(modes.end(), {16, 17, 18, 19});
        if (!(slot & kBlitLookup))
            modes.push_back(3);
        for (int32_t mode : modes) {
            auto b = Walk<uint16_t>(mode, &src, dst, masked ? &mask : nullptr);
            b.lookup = lookup.data();
            b.color = (slot & kBlitColor) ? 3 : -1;
            CopySprite16Jump[slot](b);
            Table(4, 4, 1, &b.yError, 2, 2);
            ScaleSprite16Jump[slot](b);
            EXPECT_EQ(dst.pixels, std::vector<uint16_t>(8, 9)) << slot << " mode " << mode;
        }
    }
}

TEST(PlainLoops, KeyColoursAndModesFollowThePixelRule) {
    // 8 bits: index 0 is the key in the source; the destination's 0 is drawn over.
    Block<uint8_t> s8(2, 1, 0), d8(2, 1, 0);
    s8.At(1, 0) = 7;
    d8.At(0, 0) = 3;
    CopySprite8Jump[0](Walk<uint8_t>(1, &s8, d8));
    EXPECT_EQ(d8.pixels, std::vector<uint8_t>({3, 7}));
    // Mode 2 keeps key destination pixels.
    Block<uint8_t> s8b(2, 1, 4), d8b(2, 1, 0);
    d8b.At(1, 0) = 6;
    CopySprite8Jump[0](Walk<uint8_t>(2, &s8b, d8b));
    EXPECT_EQ(d8b.pixels, std::vector<uint8_t>({0, 4}));
    // 32 bits: only 0x00FFFFFF is the key, whatever the top byte holds.
    Block<uint32_t> s32(2, 1, 0x00FFFFFF), d32(2, 1, 1);
    s32.At(1, 0) = 0xFFFFFFFF;
    CopySprite32Jump[0](Walk<uint32_t>(1, &s32, d32));
    EXPECT_EQ(d32.pixels, std::vector<uint32_t>({1, 0xFFFFFFFF}));
    // A 32-bit table is indexed by the whole pixel.
    Block<uint32_t> small(2, 1, 1), d32b(2, 1, 0);
    small.At(1, 0) = 2;
    const std::vector<uint32_t> lookup32 = {10, 11, 0x00FFFFFF};
    auto a32 = Walk<uint32_t>(3, &small, d32b);
    a32.lookup = lookup32.data();
    CopySprite32Jump[kBlitLookup](a32);
    EXPECT_EQ(d32b.pixels, std::vector<uint32_t>({11, 0}));
}

TEST(PlainLoops, StencilModesDrawComplementaryPixels) {
    Block<uint16_t> src(4, 1, 5), mask(4, 1, 0x7FFF);
    mask.At(1, 0) = 0x7FFE;
    mask.At(3, 0) = 0;
    Block<uint16_t> plain(4, 1, 9), inverted(4, 1, 9);
    CopySprite16Jump[kBlitMask](Walk<uint16_t>(0, &src, plain, &mask));
    CopySprite16Jump[kBlitMask](Walk<uint16_t>(16, &src, inverted, &mask));
    EXPECT_EQ(plain.pixels, std::vector<uint16_t>({5, 9, 5, 9}));
    EXPECT_EQ(inverted.pixels, std::vector<uint16_t>({9, 5, 9, 5}));
}

TEST(PlainLoops, LookupLoopsTestTheRawSourceExceptInModeThree) {
    std::vector<uint16_t> lookup(32768);
    for (size_t i = 0; i < lookup.size(); ++i)
        lookup[i] = uint16_t(i + 1);
    lookup[4] = 0x7FFF;
    Block<uint16_t> src(3, 1, 0x7FFF);
    src.At(1, 0) = 4;
    src.At(2, 0) = 6;
    Block<uint16_t> mode1(3, 1, 9), mode3(3, 1, 9);
    auto a = Walk<uint16_t>(1, &src, mode1);
    a.lookup = lookup.data();
    CopySprite16Jump[kBlitLookup](a);
    auto b = Walk<uint16_t>(3, &src, mode3);
    b.lookup = lookup.data();
    CopySprite16Jump[kBlitLookup](b);
    EXPECT_EQ(mode1.pixels, std::vector<uint16_t>({9, 0x7FFF, 7}));
    EXPECT_EQ(mode3.pixels, std::vector<uint16_t>({0x8000, 9, 7}));
}

TEST(PlainLoops, EightBitTranslucencyAndItsStenciledModeThree) {
    std::vector<uint8_t> lookup(256), trans(65536);
    for (int i = 0; i < 256; ++i)
        lookup[i] = uint8_t(i + 1);
    for (size_t i = 0; i < trans.size(); ++i)
        trans[i] = uint8_t((i >> 8) + (i & 0xFF) * 2);
    Block<uint8_t> src(2, 1, 3), mask(2, 1, 0);
    for (int slot : {kBlitLookup | kBlitTrans, kBlitLookup | kBlitTrans | kBlitMask}) {
        Block<uint8_t> dst(2, 1, 0);
        dst.At(1, 0) = 2;
        auto a = Walk<uint8_t>(3, &src, dst, (slot & kBlitMask) ? &mask : nullptr);
        a.lookup = lookup.data();
        a.trans = trans.data();
        CopySprite8Jump[slot](a);
        // T[L[3] * 256 + d] = 4 + 2d; the stenciled loop leaves the key alone.
        const std::vector<uint8_t> expected =
            (slot & kBlitMask) ? std::vector<uint8_t>{0, 8} : std::vector<uint8_t>{4, 8};
        EXPECT_EQ(dst.pixels, expected) << slot;
    }
    // The colour is a row of the table, whatever its upper bits hold.
    Block<uint8_t> dst(2, 1, 1);
    auto c = Walk<uint8_t>(0, &src, dst);
    c.color = 0x105;
    c.trans = trans.data();
    CopySprite8Jump[kBlitColor | kBlitTrans](c);
    EXPECT_EQ(dst.pixels, std::vector<uint8_t>({7, 7}));
}

TEST(PlainLoops, ColourLoopsInModeZeroNeverReadTheSource) {
    // One source pixel, of the key colour: any read past it is a sanitizer
    // report, and a read of it would leave pixels out in mode 1.
    Block<uint16_t> nowhere(1, 1, 0x7FFF);
    Block<uint16_t> dst(3, 3, 9);
    auto a = Walk<uint16_t>(0, &nowhere, dst);
    a.color = 0x0123;
    CopySprite16Jump[kBlitColor](a);
    EXPECT_EQ(dst.pixels, std::vector<uint16_t>(9, 0x0123));
    Block<uint16_t> big(6, 5, 9);
    auto b = Walk<uint16_t>(0, &nowhere, big);
    b.color = 0x0456;
    b.srcSpanY = 2;
    Table(2, 6, 1, &b.yError, 2, 5);
    ScaleSprite16Jump[kBlitColor](b);
    EXPECT_EQ(big.pixels, std::vector<uint16_t>(30, 0x0456));
}

TEST(PlainLoops, CopiesWalkTheSourceByItsStepsAndIgnoreTheScaleArguments) {
    // Mirrored: start at the right end, step back, skip to the next row's end.
    Block<uint16_t> src(3, 2, 0), dst(3, 2, 0);
    for (int i = 0; i < 6; ++i)
        src.pixels[i] = uint16_t(i + 1);
    auto a = Walk<uint16_t>(0, &src, dst);
    a.src = src.pixels.data() + 2;
    a.srcStep = -1;
    a.srcRowSkip = 3 + 3;
    a.srcSpanY = 1000;
    a.rowCode = 3;
    a.shrinkX = 1;
    a.yError = 77;
    CopySprite16Jump[0](a);
    EXPECT_EQ(dst.pixels, std::vector<uint16_t>({3, 2, 1, 6, 5, 4}));
}

TEST(PlainLoops, ScaledLoopsIgnoreTheRowSkipAndKeepTheStencilUnscaled) {
    // 2 x 2 drawn at 4 x 4 through a 4 x 4 stencil that allows the first row
    // and the diagonal.
    Block<uint16_t> src(2, 2, 0), dst(4, 4, 9), mask(4, 4, 0);
    src.At(0, 0) = 1, src.At(1, 0) = 0x7FFF, src.At(0, 1) = 3, src.At(1, 1) = 4;
    for (int i = 0; i < 4; ++i)
        mask.At(i, i) = mask.At(i, 0) = 0x7FFF;
    auto a = Walk<uint16_t>(1, &src, dst, &mask);
    a.srcRowPixels = 2;
    a.srcRowSkip = 12345;
    a.srcSpanY = 2;
    a.dstSpanY = 4;
    Table(2, 4, 1, &a.yError, 2, 4);
    ScaleSprite16Jump[kBlitMask](a);
    // The first row and the diagonal; the key source pixel's run stays.
    EXPECT_EQ(dst.pixels, std::vector<uint16_t>({1, 1, 9, 9, //
                                                 9, 1, 9, 9, //
                                                 9, 9, 4, 9, //
                                                 9, 9, 9, 4}));
}

} // namespace
