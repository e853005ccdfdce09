// The ripple: the wave's velocity sequences, and rippled copies of a
// source whose pixels name their own column, so each destination row tells
// the shift it was read with.
#include "engine/graphics/QN_Ripple.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/QN_PixMaps.h"

namespace {

std::vector<int> Velocities(int16_t limit, int steps) {
    RippleInfo ripple;
    ripple.Init();
    ripple.limit = limit;
    std::vector<int> seen;
    for (int i = 0; i < steps; ++i) {
        AdvanceRipple(&ripple);
        seen.push_back(ripple.velocity);
    }
    return seen;
}

class RippleCopy : public ::testing::Test {
protected:
    void SetUp() override {
        src = Make(16, 64, 20);
        dst = Make(16, 64, 20);
        // Column x holds x + 1, on every row.
        for (int v = 0; v < 20; ++v)
            for (int h = 0; h < 64; ++h)
                SetPixelValue(*src, h, v, uint32_t(h + 1));
        ripple.Init();
        ripple.limit = 2;
        ripple.scale = 256;
    }
    void TearDown() override {
        DestroyPixMap(&src);
        DestroyPixMap(&dst);
        if (mask)
            DestroyPixMap(&mask);
    }

    static PixMapHandle Make(int8_t depth, int16_t width, int16_t height) {
        Rect bounds = {0, 0, height, width};
        PixMapHandle map = nullptr;
        CreatePixMap(depth, &map, &bounds, 0, 0, 1);
        return map;
    }

    // The shift each destination row was read with (the source rect starts
    // at column 16), or 99 where the row was not drawn.
    std::vector<int> Shifts(int top, int bottom, int column = 16) const {
        std::vector<int> shifts;
        for (int v = top; v < bottom; ++v) {
            const uint32_t pixel = GetPixelValue(*dst, column, v);
            shifts.push_back(pixel == 0x7FFF ? 99 : int(pixel) - 1 - column);
        }
        return shifts;
    }

    void Erase() {
        for (int v = 0; v < 20; ++v)
            for (int h = 0; h < 64; ++h)
                SetPixelValue(*dst, h, v, 0x7FFF);
    }

    void Copy(const Rect& from, const Rect& to, const Rect& clip, signed char mode = 0) {
        RippleBits(src, dst, mask, &from, &to, &clip, &ripple, nullptr, mode);
    }

    PixMapHandle src = nullptr;
    PixMapHandle dst = nullptr;
    PixMapHandle mask = nullptr;
    RippleInfo ripple;
    const Rect all = {0, 0, 20, 64};
};

} // namespace

TEST(AdvanceRipple, SwingsTheVelocityBetweenTheLimits) {
    EXPECT_EQ(Velocities(3, 12), (std::vector<int>{1, 2, 3, 2, 1, 0, -1, -2, -3, -2, -1, 0}));
    EXPECT_EQ(Velocities(1, 6), (std::vector<int>{1, 0, -1, 0, 1, 0}));
    EXPECT_EQ(Velocities(0, 3), (std::vector<int>{0, 0, 0}));

    RippleInfo ripple;
    ripple.Init();
    ripple.limit = 2;
    ripple.phase = 32766;
    AdvanceRipple(&ripple);
    AdvanceRipple(&ripple);
    EXPECT_EQ(ripple.phase, -32767); // 32766 + 1 + 2, wrapped
}

TEST(BuildVelocity, SumsDownToOne) {
    const struct {
        int16_t n, sum;
    } cases[] = {{0, 0}, {1, 1}, {3, 6}, {-3, -6}, {255, 32640}, {256, -32640}, {-32768, -16384}};
    for (const auto& c : cases)
        EXPECT_EQ(BuildVelocity(c.n), c.sum) << c.n;
}

TEST_F(RippleCopy, RowsFollowTheWaveCentredOnThePhase) {
    const Rect from = {0, 16, 9, 48};
    Copy(from, from, all);
    // p starts at 0 + 1 - 3 = -2.
    EXPECT_EQ(Shifts(0, 9), (std::vector<int>{-2, -1, 1, 2, 2, 1, -1, -2, -2}));
    EXPECT_EQ(Shifts(9, 10), (std::vector<int>{99}));
    // The whole row moves with its first pixel.
    EXPECT_EQ(GetPixelValue(*dst, 47, 0), uint32_t(47 - 2 + 1));

    // Half the scale, half the shift (rounded down); no scale, no shift.
    ripple.scale = 128;
    Copy(from, from, all);
    EXPECT_EQ(Shifts(0, 4), (std::vector<int>{-1, -1, 0, 1}));
    ripple.scale = 0;
    ripple.phase = 1000;
    Copy(from, from, all);
    EXPECT_EQ(Shifts(0, 4), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(RippleCopy, ClippingKeepsTheShiftsOfTheRowsLeft) {
    const Rect from = {0, 16, 9, 48};
    const Rect to = {5, 16, 14, 48};
    // Five rows cut away above.
    Copy(from, to, Rect{10, 0, 20, 64});
    EXPECT_EQ(Shifts(5, 14), (std::vector<int>{99, 99, 99, 99, 99, 1, -1, -2, -2}));
    // Cut at the bottom as well: the shifts still follow the full copy.
    Erase();
    Copy(from, to, Rect{10, 0, 12, 64});
    EXPECT_EQ(Shifts(10, 14), (std::vector<int>{1, -1, 99, 99}));

    // Cut on both sides: the source follows the cut on each side.
    ripple.limit = 0;
    Copy(from, from, Rect{0, 20, 20, 40});
    EXPECT_EQ(GetPixelValue(*dst, 20, 0), 21u);
    EXPECT_EQ(GetPixelValue(*dst, 39, 0), 40u);
    EXPECT_EQ(GetPixelValue(*dst, 40, 0), 0x7FFFu);
}

TEST_F(RippleCopy, ModesAndTheMaskChooseThePixelsWritten) {
    const Rect from = {0, 16, 4, 48};
    ripple.limit = 0;
    // Source and destination of different sizes, and unknown modes, draw
    // nothing.
    Copy(from, Rect{0, 16, 4, 47}, all);
    Copy(from, from, all, 2);
    EXPECT_EQ(Shifts(0, 4), (std::vector<int>{99, 99, 99, 99}));

    // Mode 1 leaves out the source's key colour.
    SetPixelValue(*src, 20, 0, 0x7FFF);
    for (int v = 0; v < 4; ++v)
        SetPixelValue(*dst, 20, v, 0x1234);
    Copy(from, from, all, 1);
    EXPECT_EQ(GetPixelValue(*dst, 20, 0), 0x1234u);
    EXPECT_EQ(GetPixelValue(*dst, 21, 0), 22u);
    Copy(from, from, all, 0);
    EXPECT_EQ(GetPixelValue(*dst, 20, 0), 0x7FFFu);

    // A mask lets pixels through where it holds the key colour (white).
    mask = Make(16, 64, 20);
    SetPixelValue(*mask, 30, 1, 0);
    for (int v = 0; v < 4; ++v)
        SetPixelValue(*dst, 30, v, 0x1234);
    Copy(from, from, all);
    EXPECT_EQ(GetPixelValue(*dst, 30, 1), 0x1234u);
    EXPECT_EQ(GetPixelValue(*dst, 30, 2), 31u);
}

TEST_F(RippleCopy, ShiftsBeyondTheSourceReadItsEdgePixels) {
    // A wave far larger than any margin: reads stay within the map.
    ripple.limit = 30;
    ripple.phase = 20000;
    ripple.scale = 32767;
    const Rect from = {0, 16, 20, 48};
    Copy(from, from, all);
    for (int v = 0; v < 20; ++v) {
        const uint32_t pixel = GetPixelValue(*dst, 16, v);
        EXPECT_TRUE(pixel == 1 || pixel == 64) << v << ": " << pixel;
    }
    // A source rect partly below the map draws only the rows it has.
    ripple.Init();
    Copy(Rect{15, 0, 25, 64}, Rect{0, 0, 10, 64}, all);
    EXPECT_EQ(GetPixelValue(*dst, 0, 4), 1u);
    EXPECT_EQ(GetPixelValue(*dst, 0, 5), 0x7FFFu);
    EXPECT_EQ(GetPixelValue(*dst, 5, 9), 0x7FFFu);
}

TEST(RippleDepths, EightAndThirtyTwoBitsUseTheirOwnKeys) {
    for (int8_t depth : {8, 32}) {
        SCOPED_TRACE(testing::Message() << int(depth) << " bits");
        Rect bounds = {0, 0, 4, 16};
        PixMapHandle src = nullptr;
        PixMapHandle dst = nullptr;
        CreatePixMap(depth, &src, &bounds, 0, 0, 0);
        CreatePixMap(depth, &dst, &bounds, 0, 0, 0);
        const uint32_t key = depth == 8 ? 0 : 0x00FFFFFF;
        for (int h = 0; h < 16; ++h)
            SetPixelValue(*src, h, 0, h == 3 ? key : uint32_t(h + 1));
        SetPixelValue(*dst, 3, 0, 77);
        RippleInfo ripple;
        ripple.Init();
        const Rect row = {0, 0, 1, 16};
        RippleBits(src, dst, nullptr, &row, &row, &bounds, &ripple, nullptr, 1);
        EXPECT_EQ(GetPixelValue(*dst, 3, 0), 77u);
        EXPECT_EQ(GetPixelValue(*dst, 4, 0), 5u);
        // A source of another depth is not read.
        PixMapHandle other = nullptr;
        CreatePixMap(16, &other, &bounds, 0, 0, 0);
        RippleBits(other, dst, nullptr, &row, &row, &bounds, &ripple, nullptr, 0);
        EXPECT_EQ(GetPixelValue(*dst, 4, 0), 5u);
        DestroyPixMap(&other);
        DestroyPixMap(&src);
        DestroyPixMap(&dst);
    }
}
