// The colour-effect blits' shared preparation and the loop tables' layout.
#include <gtest/gtest.h>

#include <vector>

#include "engine/blit/QN_BlitArgs.h"
#include "tests/blit/BlitMaps.h"
#include "tests/support/ErrorCapture.h"

using blittest::MakeRect;
using blittest::TestMap;

namespace {

// The names tested below give the flag bits: mask 1, trans 2, color 4, lookup 8, alpha 16, mapping
// 32, bright 64. A slot is a stub when color meets lookup, mapping or bright, or when mapping
// meets bright. The test gathers the stubs in rising order and compares them with a list built by
// hand.
TEST(RGBLoopTables, StubsSitWhereTheFlagsCannotMeet) {
    std::vector<int> stubs;
    for (int slot = 0; slot < 128; ++slot)
        if (IsRGBStubSlot(slot))
            stubs.push_back(slot);
    std::vector<int> expected;
    // Each base holds color and at least one of 8, 32 and 64, as in 12 = 8 + 4 or 84 = 64 + 16 +
    // 4; the inner loop adds the four settings of trans and mask. Bases 4 and 20 are absent
    // because a colour alone or with an alpha map has a real loop.
    for (int base : {12, 28, 36, 44, 52, 60, 68, 76, 84, 92})
        for (int i = 0; i < 4; ++i)
            expected.push_back(base + i);
    // From 96 up, mapping and bright are both set, so the other bits no longer matter. These 32
    // slots and the 40 above make 72.
    for (int slot = 96; slot < 128; ++slot)
        expected.push_back(slot);
    EXPECT_EQ(stubs, expected);
    EXPECT_EQ(stubs.size(), 72u);
    EXPECT_FALSE(IsRGBStubSlot(0));
    EXPECT_FALSE(IsRGBStubSlot(91));

    for (int slot = 0; slot < 128; ++slot) {
        // Stubs are callable entries too, so a slot can be called in either table without a null
        // check.
        EXPECT_NE(CopySpriteRGB16Jump[slot], nullptr) << slot;
        EXPECT_NE(ScaleSpriteRGB16Jump[slot], nullptr) << slot;
    }
    // The test table holds one and the same loop in its 128 slots, so the slot chosen by the
    // preparation does not matter there.
    for (int slot = 0; slot < 128; ++slot)
        EXPECT_EQ(TestSpriteRGB16Jump[slot], TestSpriteRGB16Jump[0]) << slot;
}

TEST(RGBLoopTables, LoopsAreNamedByTheirFlags) {
    // 33 is 32 + 1. The name runs from the highest flag down, with _X_ before a set flag and three
    // underscores before a clear one. A stub such as 68 = 64 + 4 also ends in _UNUSED.
    EXPECT_EQ(RGBLoopName("COPY16", 33),
              "COPY16___bright_X_mapping___alpha___lookup___color___trans_X_mask");
    EXPECT_EQ(RGBLoopName("COPY16", 18),
              "COPY16___bright___mapping_X_alpha___lookup___color_X_trans___mask");
    EXPECT_EQ(RGBLoopName("SCALE16", 68),
              "SCALE16_X_bright___mapping___alpha___lookup_X_color___trans___mask_UNUSED");
    EXPECT_EQ(RGBLoopName("TEST16", 0),
              "TEST16___bright___mapping___alpha___lookup___color___trans___mask");
}

// Once per slot: a stub reached every frame would otherwise alert every
// frame.
TEST(RGBLoopTables, AStubAlertsOnceWithItsNameAndLeavesTheDestination) {
    ErrorCapture capture;
    std::vector<uint16_t> dst(4, 9);
    RGBBlitArgs a;
    a.dst = dst.data();
    a.dstEnd = dst.data() + 4;
    a.width = 4;
    a.dstRowPixels = 4;
    for (int call = 0; call < 3; ++call) {
        // 12 is lookup with color, and 100 is bright, mapping and color (64 + 32 + 4), so both
        // calls reach stubs. Three rounds must leave two reports, one for each table's slot.
        CopySpriteRGB16Jump[12](a);
        ScaleSpriteRGB16Jump[100](a);
    }
    ASSERT_EQ(capture.Reports().size(), 2u);
    EXPECT_EQ(capture.Reports()[0].text,
              "COPY16___bright___mapping___alpha_X_lookup_X_color___trans___mask_UNUSED");
    EXPECT_EQ(capture.Reports()[0].context, "");
    EXPECT_EQ(capture.Reports()[0].button, "OK");
    EXPECT_EQ(capture.Reports()[1].text,
              "SCALE16_X_bright_X_mapping___alpha___lookup_X_color___trans___mask_UNUSED");
    EXPECT_EQ(dst, std::vector<uint16_t>(4, 9));
}

// Prepares an unoriented 4 x 3 blit between 16 x 16 maps.
struct Prepared {
    RGBBlitArgs args;
    // Starts at -1, which is no table index, so a slot that was never filled in cannot pass for
    // slot 0.
    int32_t slot = -1;
    bool drawn = false;
};

Prepared Prepare(const RGBAColor* tint, int32_t color = -1, void* lookup = nullptr,
                 int32_t mode = 1) {
    // Static because the returned args point into the pixels of these maps, which must outlive the
    // call.
    static TestMap src(16, 16, 16), dst(16, 16, 16);
    const Rect srcR = MakeRect(2, 3, 4, 3);
    const Rect dstR = MakeRect(5, 6, 4, 3);
    Prepared p;
    p.drawn =
        PrepareRGBBlit(src.Handle(), dst.Handle(), nullptr, &srcR, &dstR, nullptr, mode, color,
                       lookup, tint, 0, 0, 0, nullptr, nullptr, nullptr, false, &p.args, &p.slot);
    return p;
}

// A component c up to 32 becomes the multiplier c with no add term. Above 32 the multiplier is 64
// - c and the add term (c - 32) x 32: 48 gives 16 and 512, 40 gives 24 and 256. At 64 the add term
// is 992 = 31 x 32 rather than 1024, so the value shifted down by 5 still fits a five-bit channel.
TEST(RGBPrepare, TintsBecomeMultipliersAddTermsAndBrightness) {
    const struct {
        uint16_t r, g, b, a;
        int32_t slot;
        // Equal factors other than 32 set bright (64) and fill the bright fields as well; unequal
        // ones set mapping (32) and leave those at 32 and 0. brightAdd holds each add term divided
        // by 32 at bits 0, 10 and 21, so 992 gives 31 three times, 0x3E07C1F. Opacity 16 adds
        // trans (2), as in 34 = 32 + 2.
        uint32_t mult[3], add[3], brightMult, brightAdd, opacity;
    } cases[] = {
        {32, 32, 32, 16, 2, {32, 32, 32}, {0, 0, 0}, 32, 0, 16},
        {16, 16, 16, 32, 64, {16, 16, 16}, {0, 0, 0}, 16, 0, 32},
        {48, 48, 48, 32, 64, {16, 16, 16}, {512, 512, 512}, 16, 16 | 16 << 10 | 16 << 21, 32},
        {64, 64, 64, 32, 64, {0, 0, 0}, {992, 992, 992}, 0, 0x3E07C1F, 32},
        {0, 0, 0, 32, 64, {0, 0, 0}, {0, 0, 0}, 0, 0, 32},
        {40, 20, 64, 16, 34, {24, 20, 0}, {256, 0, 992}, 32, 0, 16},
        {31, 24, 12, 32, 32, {31, 24, 12}, {0, 0, 0}, 32, 0, 32},
        // Equal factors from opposite directions are a mapping, not brightness.
        {16, 48, 16, 32, 32, {16, 16, 16}, {0, 512, 0}, 32, 0, 32},
    };
    for (const auto& c : cases) {
        RGBAColor tint;
        tint.r = c.r, tint.g = c.g, tint.b = c.b, tint.a = c.a;
        const Prepared p = Prepare(&tint);
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b << "," << c.a);
        ASSERT_TRUE(p.drawn);
        EXPECT_EQ(p.slot, c.slot);
        EXPECT_EQ(p.args.redMult, c.mult[0]);
        EXPECT_EQ(p.args.greenMult, c.mult[1]);
        EXPECT_EQ(p.args.blueMult, c.mult[2]);
        EXPECT_EQ(p.args.redAdd, c.add[0]);
        EXPECT_EQ(p.args.greenAdd, c.add[1]);
        EXPECT_EQ(p.args.blueAdd, c.add[2]);
        EXPECT_EQ(p.args.brightMult, c.brightMult);
        EXPECT_EQ(p.args.brightAdd, c.brightAdd);
        EXPECT_EQ(p.args.opacity, c.opacity);
    }
    const Prepared none = Prepare(nullptr);
    EXPECT_EQ(none.slot, 0);
    EXPECT_EQ(none.args.opacity, 32u);
    EXPECT_EQ(none.args.alpha, nullptr);
}

TEST(RGBPrepare, AFillColourIsTintedOnceAndConsumesTheLookupTable) {
    RGBAColor half;
    half.r = half.g = half.b = 16;
    Prepared p = Prepare(&half, 0x1234);
    // 0x1234 has the channels 4, 17 and 20. Halved and rounded down they are 2, 8 and 10, which
    // pack to 0x090A.
    EXPECT_EQ(p.args.color, 0x090A);
    // The tint is already in the colour, so the factors go back to the neutral 32. Left in place
    // they would tint it twice and lead to a stub slot.
    EXPECT_EQ(p.args.brightMult, 32u);
    EXPECT_EQ(p.args.redMult, 32u);
    EXPECT_EQ(p.slot, kRGBColor);

    RGBAColor lighter;
    lighter.r = lighter.g = lighter.b = 48;
    p = Prepare(&lighter, 0);
    // Black moves halfway to white: (0 x 16 + 512) >> 5 = 16 in each channel.
    EXPECT_EQ(p.args.color, 0x4210);
    EXPECT_EQ(p.slot, kRGBColor);

    std::vector<uint16_t> table(32768);
    table[0x1234] = 0x0321;
    // The colour is replaced by its table entry and the table dropped, since color with lookup is
    // a stub. Mode 3 then folds to 1, and 19 to 17 with its stencil bit 16 kept.
    for (int32_t mode : {3, 19, 1}) {
        p = Prepare(nullptr, 0x1234, table.data(), mode);
        EXPECT_EQ(p.args.color, 0x0321);
        EXPECT_EQ(p.args.lookup, nullptr);
        EXPECT_EQ(p.slot, kRGBColor);
        EXPECT_EQ(p.args.mode, mode == 19 ? 17 : 1);
    }
    EXPECT_EQ(Prepare(nullptr, -1, nullptr, 7).args.mode, 1);
    // With no colour to consume it, the table stays and mode 3 keeps its meaning.
    p = Prepare(nullptr, -1, table.data(), 3);
    EXPECT_EQ(p.args.mode, 3);
    EXPECT_EQ(p.slot, kRGBLookup);
}

TEST(RGBPrepare, StepsFollowTheOrientation) {
    TestMap src(16, 16, 16), dst(16, 16, 16), alpha(8, 16, 16);
    const Rect srcR = MakeRect(0, 0, 4, 3);
    const Rect dstR = MakeRect(0, 0, 4, 3);
    const uint16_t* base = reinterpret_cast<const uint16_t*>(src.Bytes().data());
    const uint8_t* alphaBase = alpha.Bytes().data();
    const struct {
        int flipH, flipV;
        // rowStep is added after the four steps of a row. Unflipped, 16 - 4 = 12 reaches the next
        // row. Flipped horizontally, the walk starts at 3 and ends at -1, so the next start, 19,
        // is 20 away. Flipped vertically, it starts at 32, ends at 36 and goes back 20 to 16.
        int32_t step, rowStep;
        ptrdiff_t start;
    } cases[] = {{0, 0, 1, 12, 0}, {1, 0, -1, 20, 3}, {0, 1, 1, -20, 2 * 16}};
    for (const auto& c : cases) {
        RGBBlitArgs a;
        int32_t slot;
        ASSERT_TRUE(PrepareRGBBlit(src.Handle(), dst.Handle(), nullptr, &srcR, &dstR, nullptr, 1,
                                   -1, nullptr, nullptr, c.flipH, c.flipV, 0, nullptr,
                                   alpha.Handle(), nullptr, false, &a, &slot));
        EXPECT_EQ(a.srcStep, c.step);
        EXPECT_EQ(a.srcRowStep, c.rowStep);
        EXPECT_EQ(a.src - base, c.start);
        EXPECT_EQ(a.alphaStep, c.step) << "the alpha map follows the source";
        EXPECT_EQ(a.alphaRowStep, c.rowStep);
        EXPECT_EQ(a.alpha - alphaBase, c.start);
        EXPECT_EQ(slot, kRGBAlpha);
    }
}

TEST(RGBPrepare, AClipThatCutsARowAndAColumnMovesEveryPointer) {
    TestMap src(16, 16, 16), dst(16, 16, 16), mask(16, 16, 16), alpha(8, 16, 16);
    const Rect srcR = MakeRect(0, 0, 4, 3);
    const Rect dstR = MakeRect(5, 5, 4, 3);
    const Rect clip = MakeRect(6, 6, 100, 100);
    const Rect maskR = MakeRect(2, 2, 4, 3);
    RGBBlitArgs whole, cut, cutMaskRect;
    int32_t slot;
    ASSERT_TRUE(PrepareRGBBlit(src.Handle(), dst.Handle(), mask.Handle(), &srcR, &dstR, nullptr, 1,
                               -1, nullptr, nullptr, 0, 0, 0, nullptr, alpha.Handle(), nullptr,
                               false, &whole, &slot));
    ASSERT_TRUE(PrepareRGBBlit(src.Handle(), dst.Handle(), mask.Handle(), &srcR, &dstR, &clip, 1,
                               -1, nullptr, nullptr, 0, 0, 0, nullptr, alpha.Handle(), nullptr,
                               false, &cut, &slot));
    ASSERT_TRUE(PrepareRGBBlit(src.Handle(), dst.Handle(), mask.Handle(), &srcR, &dstR, &clip, 1,
                               -1, nullptr, nullptr, 0, 0, 0, &maskR, alpha.Handle(), nullptr,
                               false, &cutMaskRect, &slot));
    // The clip starts one pixel right of and one below the destination rectangle, so each pointer
    // skips a row of 16 and one column, 17 in its own element size.
    EXPECT_EQ(cut.dst - whole.dst, 17);
    EXPECT_EQ(cut.src - whole.src, 17);
    EXPECT_EQ(cut.mask - whole.mask, 17);
    EXPECT_EQ(cut.alpha - whole.alpha, 17);
    EXPECT_EQ(cut.width, whole.width - 1);
    EXPECT_EQ((cut.dstEnd - cut.dst) / 16, 2);
    // The mask rectangle's corner (2, 2) moves by the same cut to (3, 3).
    EXPECT_EQ(cutMaskRect.mask - reinterpret_cast<const uint16_t*>(mask.Bytes().data()),
              3 * 16 + 3);
    EXPECT_EQ(slot, kRGBAlpha | kRGBMask);
}

TEST(RGBPrepare, TurnedCopiesNeedExchangedSizes) {
    TestMap src(16, 4, 3), dst(16, 4, 4);
    uint16_t n = 1;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            src.Set(x, y, n++);
    const Rect srcR = MakeRect(0, 0, 4, 3);
    const Rect tall = MakeRect(0, 0, 3, 4);
    // After a quarter turn the 4 x 3 image is 3 wide and 4 high, which the tall rectangle matches.
    // The source rows start with 1, 5 and 9.
    TestSpriteRGB16(src.Handle(), dst.Handle(), nullptr, &srcR, &tall, nullptr, 0, -1, nullptr,
                    nullptr, 0, 0, 1, nullptr, nullptr, nullptr);
    // The first row is the first column read upward.
    EXPECT_EQ(dst.Get(0, 0), 9u);
    EXPECT_EQ(dst.Get(1, 0), 5u);
    EXPECT_EQ(dst.Get(2, 0), 1u);
    dst.Fill(0);
    // This is the source's own size, which no longer agrees after the turn, so the copy must leave
    // the map blank.
    const Rect wide = MakeRect(0, 0, 4, 3);
    TestSpriteRGB16(src.Handle(), dst.Handle(), nullptr, &srcR, &wide, nullptr, 0, -1, nullptr,
                    nullptr, 0, 0, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(dst.Bytes(), std::vector<uint8_t>(dst.Bytes().size(), 0));
}

TEST(RGBPrepare, AlphaMapsAreCutToTheirBoundsLikeSources) {
    // An alpha map smaller than the source limits the drawn area.
    TestMap src(16, 8, 8), dst(16, 8, 8), alpha(8, 3, 2);
    src.Fill(0x1F);
    // 32 is the full weight, so a drawn pixel equals the source exactly and can be counted.
    alpha.Fill(32);
    const Rect r = MakeRect(0, 0, 8, 8);
    for (int rotation = 0; rotation < 4; ++rotation) {
        dst.Fill(0);
        TestSpriteRGB16(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, 0, -1, nullptr,
                        nullptr, 0, 0, rotation, nullptr, alpha.Handle(), nullptr);
        int drawn = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                drawn += dst.Get(x, y) == 0x1F;
        // The 3 x 2 alpha map leaves six pixels; a turn changes the shape of that area but not its
        // size.
        EXPECT_EQ(drawn, 6) << rotation;
    }
}

} // namespace
