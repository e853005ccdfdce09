// The 8-bit pixel-effect toolbox: traced outlines on grids and maps, noise
// and dissolves from the seeded generator, copies through a backdrop or two
// tables with the shared clipping rule, and the average colour.
#include "engine/graphics/QN_PixelEffects.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

#include "engine/graphics/QN_ColorTables.h"
#include "engine/platform/QN_Clock.h"

namespace {

// An 8-bit world over bounds, freed with the test.
class Map8 {
public:
    explicit Map8(Rect bounds, uint8_t fill = 0) {
        EXPECT_EQ(NewGWorld(&world_, 8, &bounds, nullptr, nullptr, 0), noErr);
        map = GetGWorldPixMap(world_);
        Fill(fill);
    }
    ~Map8() { DisposeGWorld(world_); }
    Map8(const Map8&) = delete;
    Map8& operator=(const Map8&) = delete;

    void Fill(uint8_t value) {
        const Rect& b = (**map).bounds;
        for (int v = b.top; v < b.bottom; ++v)
            for (int h = b.left; h < b.right; ++h)
                Set(h, v, value);
    }
    // By bounds coordinates.
    uint8_t At(int h, int v) const { return uint8_t(GetPixelValue(*map, h, v)); }
    void Set(int h, int v, uint8_t value) { SetPixelValue(*map, h, v, value); }

    PixMapHandle map = nullptr;

private:
    GWorldPtr world_ = nullptr;
};

Rect R(int left, int top, int right, int bottom) {
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

// ---- Edge tracing -----------------------------------------------------------------------

using Grid = std::vector<uint16_t>;

// One tracer over each kind of grid, all fed the same 16-bit values.
enum class GridKind { Chars, Shorts, ArrayClass };

Grid Trace(GridKind kind, const Grid& src, Grid dst, int16_t w, int16_t h, uint16_t match,
           uint16_t edge, uint8_t diagonals) {
    switch (kind) {
    case GridKind::Chars: {
        std::vector<uint8_t> s(src.begin(), src.end());
        std::vector<uint8_t> d(dst.begin(), dst.end());
        TraceEdges_Chars(s.data(), d.data(), w, h, uint8_t(match), uint8_t(edge), diagonals);
        return Grid(d.begin(), d.end());
    }
    case GridKind::Shorts:
        TraceEdges_Shorts(src.data(), dst.data(), w, h, match, edge, diagonals);
        return dst;
    case GridKind::ArrayClass: {
        Array<unsigned short> s(uint32_t(src.size()));
        Array<unsigned short> d(uint32_t(dst.size()));
        for (uint32_t i = 0; i < src.size(); ++i) {
            s[i] = src[i];
            d[i] = dst[i];
        }
        TraceEdges_ArrayClass_Shorts(&s, &d, w, h, match, edge, diagonals);
        for (uint32_t i = 0; i < dst.size(); ++i)
            dst[i] = d[i];
        return dst;
    }
    }
    return dst;
}

// The indexes of a 5 x 5 grid set to edge, everything else 0.
Grid Marked(std::initializer_list<int> indexes, uint16_t edge = 9) {
    Grid g(25, 0);
    for (int i : indexes)
        g[size_t(i)] = edge;
    return g;
}

Grid WithMatch(std::initializer_list<int> indexes) {
    Grid g(25, 0);
    for (int i : indexes)
        g[size_t(i)] = 1;
    return g;
}

} // namespace

TEST(EdgeTracing, GridsOutlineTheirMatchingElements) {
    const struct {
        const char* what;
        Grid src;
        uint8_t diagonals;
        Grid expected;
    } cases[] = {
        {"centre, eight neighbours", WithMatch({12}), 1, Marked({6, 7, 8, 11, 13, 16, 17, 18})},
        {"centre, four neighbours", WithMatch({7 + 5}), 0, Marked({7, 11, 13, 17})},
        {"top row is not walked", WithMatch({2}), 1, Marked({})},
        {"bottom row is not walked", WithMatch({22}), 1, Marked({})},
        {"first column of the second row is not walked", WithMatch({5}), 1, Marked({})},
        {"last column of the second-to-last row is not walked", WithMatch({19}), 1, Marked({})},
        // Row 1's last element: its right-hand neighbours are the first
        // elements of its own row, the next and the one after.
        {"last column wraps into the next rows", WithMatch({9}), 1,
         Marked({3, 4, 5, 8, 10, 13, 14, 15})},
        {"first column of a middle row wraps back", WithMatch({10}), 0, Marked({5, 9, 11, 15})},
    };
    for (GridKind kind : {GridKind::Chars, GridKind::Shorts, GridKind::ArrayClass})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << int(kind) << ": " << c.what);
            EXPECT_EQ(Trace(kind, c.src, Grid(25, 0), 5, 5, 1, 9, c.diagonals), c.expected);
        }
}

TEST(EdgeTracing, AllMatchingLeavesTheDestinationAndOneBufferServesAsBoth) {
    const Grid all(25, 1);
    Grid dst(25, 0);
    std::iota(dst.begin(), dst.end(), 100);
    for (GridKind kind : {GridKind::Shorts, GridKind::ArrayClass})
        EXPECT_EQ(Trace(kind, all, dst, 5, 5, 1, 9, 1), dst);

    // A region of two elements in a 6 x 5 grid, traced in place.
    Grid src(30, 0);
    src[8] = src[15] = 1;
    const Grid twoBuffers = Trace(GridKind::Shorts, src, src, 6, 5, 1, 9, 1);
    Grid same = src;
    TraceEdges_Shorts(same.data(), same.data(), 6, 5, 1, 9, 1);
    EXPECT_EQ(same, twoBuffers);
    EXPECT_EQ(twoBuffers[8], 1);
    EXPECT_EQ(twoBuffers[9], 9);
}

TEST(EdgeTracing, PixMapsTraceOnlyWhereEveryNeighbourIsInsideTheClip) {
    // A 6 x 4 block of match at (12, 12) of a map whose bounds start at
    // (10, 10): its outline is the ring around it.
    Map8 src(R(10, 10, 30, 30));
    Map8 dst(R(10, 10, 30, 30));
    for (int v = 12; v < 16; ++v)
        for (int h = 12; h < 18; ++h)
            src.Set(h, v, 1);
    Rect area = R(11, 11, 19, 17);

    Rect wide = R(10, 10, 20, 18); // one pixel beyond the area on every side
    TraceEdges_PixMap(src.map, dst.map, &area, &area, &wide, 1, 9, 1);
    for (int v = 11; v < 17; ++v)
        for (int h = 11; h < 19; ++h) {
            const bool ring = v == 11 || v == 16 || h == 11 || h == 18;
            EXPECT_EQ(dst.At(h, v), ring ? 9 : 0) << h << ", " << v;
        }

    // A clip ending at the rectangle's right edge: its last column is not
    // traced, since its right-hand neighbours would fall outside the clip.
    dst.Fill(0);
    Rect inner = R(12, 12, 18, 16);
    Rect toRight = R(10, 10, 18, 18);
    src.Set(17, 13, 0);
    src.Set(17, 14, 0); // column 17 now holds match at rows 12 and 15 only
    TraceEdges_PixMap(src.map, dst.map, &inner, &inner, &toRight, 1, 9, 0);
    // Column 16 is traced and marks its unmatched right neighbours.
    EXPECT_EQ(dst.At(17, 13), 9);
    EXPECT_EQ(dst.At(17, 14), 9);
    // Column 17 (the last) is not traced: nothing is written beyond it.
    for (int v = 10; v < 20; ++v)
        EXPECT_EQ(dst.At(18, v), 0) << v;
    // The top row (12) is traced: above it lies row 11, inside the clip.
    EXPECT_EQ(dst.At(13, 11), 9);
}

TEST(EdgeTracing, PixMapsOfDifferentSizesOrOutsideTheClipDrawNothing) {
    Map8 src(R(0, 0, 16, 16), 1);
    Map8 dst(R(0, 0, 16, 16));
    src.Set(5, 5, 0);
    Rect a = R(2, 2, 10, 10);
    Rect b = R(2, 2, 11, 10);
    Rect clip = R(0, 0, 16, 16);
    TraceEdges_PixMap(src.map, dst.map, &a, &b, &clip, 1, 9, 1);
    Rect away = R(12, 12, 16, 16);
    TraceEdges_PixMap(src.map, dst.map, &a, &a, &away, 1, 9, 1);
    // A source whose neighbours reach past its map.
    Rect edge = R(0, 0, 8, 8);
    Rect dstRect = R(4, 4, 12, 12);
    TraceEdges_PixMap(src.map, dst.map, &edge, &dstRect, &clip, 1, 9, 1);
    for (int v = 0; v < 16; ++v)
        for (int h = 0; h < 16; ++h)
            ASSERT_EQ(dst.At(h, v), 0) << h << ", " << v;
}

// ---- Static noise and dissolves -----------------------------------------------------------

namespace {

// The tick count on a fake clock, which seeds the noise generator.
class NoiseClock {
public:
    explicit NoiseClock(uint32_t tick) {
        clock_.Advance(uint64_t(tick) * 1000000 / 60 + 1);
        SetClock(&clock_);
        EXPECT_EQ(PlatformTickCount(), tick);
    }
    ~NoiseClock() { SetClock(nullptr); }

private:
    FakeClock clock_;
};

} // namespace

TEST(StaticNoise, StepsAsTheFormulaSays) {
    StaticNoise noise(1);
    EXPECT_EQ(noise.Next(), 396780u); // 1 x 331691 + 65089
    EXPECT_EQ(396780u & 0xFF, 236u);
    // The product wraps at 32 bits before the remainder.
    const uint32_t expected = (396780u * 331691u) % 199604759u + 65089u;
    EXPECT_EQ(noise.Next(), expected);
}

TEST(StaticNoise, DensityDecidesOnTheFirstRandomByte) {
    NoiseClock tick(1); // the first step's low byte is 236
    Map8 map(R(0, 0, 4, 1), 7);
    Rect first = R(0, 0, 1, 1);
    Rect clip = R(0, 0, 4, 1);
    PaintRectStatic(map.map, &first, &clip, 1, nullptr, 235);
    EXPECT_EQ(map.At(0, 0), 7);
    PaintRectStatic(map.map, &first, &clip, 1, nullptr, 236);
    StaticNoise noise(1);
    noise.Next();
    EXPECT_EQ(map.At(0, 0), noise.NextByte());
    // Mode 0 writes 255 (or table[255]) where the pixel is not drawn.
    PaintRectStatic(map.map, &first, &clip, 0, nullptr, 235);
    EXPECT_EQ(map.At(0, 0), 255);
    std::array<uint8_t, 256> table{};
    table[255] = 42;
    PaintRectStatic(map.map, &first, &clip, 0, table.data(), 235);
    EXPECT_EQ(map.At(0, 0), 42);
}

TEST(StaticNoise, FullDensityWritesEveryPixelWhateverTheMode) {
    NoiseClock tick(77);
    Map8 a(R(0, 0, 8, 3));
    Map8 b(R(0, 0, 8, 3));
    Rect rect = R(0, 0, 8, 3);
    PaintRectStatic(a.map, &rect, &rect, 0, nullptr, 255);
    PaintRectStatic(b.map, &rect, &rect, 5, nullptr, 255); // same tick: same pattern
    StaticNoise noise(77);
    for (int v = 0; v < 3; ++v)
        for (int h = 0; h < 8; ++h) {
            const uint8_t expected = noise.NextByte();
            ASSERT_EQ(a.At(h, v), expected);
            ASSERT_EQ(b.At(h, v), expected);
        }
}

TEST(StaticNoise, DensityZeroFillsUnclippedInModeZeroOnly) {
    NoiseClock tick(3);
    Map8 map(R(0, 0, 10, 10), 7);
    Rect rect = R(2, 2, 12, 6); // reaches past the map's right edge
    Rect clip = R(0, 0, 3, 3);
    PaintRectStatic(map.map, &rect, &clip, 1, nullptr, 0);
    EXPECT_EQ(map.At(4, 4), 7);
    PaintRectStatic(map.map, &rect, &clip, 2, nullptr, 0);
    EXPECT_EQ(map.At(4, 4), 7);
    PaintRectStatic(map.map, &rect, &clip, 0, nullptr, 0);
    for (int v = 0; v < 10; ++v)
        for (int h = 0; h < 10; ++h) {
            const bool inside = h >= 2 && v >= 2 && v < 6;
            ASSERT_EQ(map.At(h, v), inside ? 255 : 7) << h << ", " << v;
        }
}

TEST(StaticNoise, DissolvesFollowTheirModes) {
    NoiseClock tick(9);
    Map8 src(R(0, 0, 6, 2));
    for (int h = 0; h < 6; ++h) {
        src.Set(h, 0, uint8_t(h)); // 0 is the key
        src.Set(h, 1, uint8_t(h + 10));
    }
    Rect rect = R(0, 0, 6, 2);
    // A key copy at full density without a table.
    Map8 dst(R(0, 0, 6, 2), 200);
    CopySpriteStatic(src.map, dst.map, &rect, &rect, &rect, 1, nullptr, 255);
    EXPECT_EQ(dst.At(0, 0), 200);
    for (int h = 1; h < 6; ++h)
        EXPECT_EQ(dst.At(h, 0), h);
    EXPECT_EQ(dst.At(0, 1), 10);

    // Mode 2 without a table draws nothing at any density.
    for (uint8_t density : {1, 128, 255}) {
        dst.Fill(200);
        CopySpriteStatic(src.map, dst.map, &rect, &rect, &rect, 2, nullptr, density);
        for (int h = 0; h < 6; ++h)
            ASSERT_EQ(dst.At(h, 1), 200);
    }
    // Mode 2 with a table: candidates are non-zero table values.
    std::array<uint8_t, 256> table{};
    table[3] = 33;
    dst.Fill(200);
    CopySpriteStatic(src.map, dst.map, &rect, &rect, &rect, 2, table.data(), 255);
    EXPECT_EQ(dst.At(3, 0), 33);
    EXPECT_EQ(dst.At(2, 0), 200);

    // One random number per candidate at partial density: two calls in one
    // tick give the same pattern, and it matches the generator.
    Map8 a(R(0, 0, 6, 2), 200);
    Map8 b(R(0, 0, 6, 2), 200);
    CopySpriteStatic(src.map, a.map, &rect, &rect, &rect, 1, nullptr, 100);
    CopySpriteStatic(src.map, b.map, &rect, &rect, &rect, 1, nullptr, 100);
    StaticNoise noise(9);
    for (int v = 0; v < 2; ++v)
        for (int h = 0; h < 6; ++h) {
            ASSERT_EQ(a.At(h, v), b.At(h, v));
            if (src.At(h, v) == 0)
                continue;
            const bool drawn = noise.NextByte() <= 100;
            EXPECT_EQ(a.At(h, v), drawn ? src.At(h, v) : 200) << h << ", " << v;
        }
}

// ---- Masked and translated copies, rectangle colour ----------------------------------------

namespace {

// A 10 x 100 source whose pixel (h, v) holds column h at row 0 and v + 1 in
// column 0, so that rows and columns can be told apart.
class CopyFixture : public ::testing::Test {
protected:
    CopyFixture() : src(R(0, 0, 10, 100)), dst(R(0, 0, 10, 100), 250) {
        for (int v = 0; v < 100; ++v)
            for (int h = 0; h < 10; ++h)
                src.Set(h, v, uint8_t(v == 0 ? h + 1 : (h == 0 ? v + 1 : 1)));
        for (int i = 0; i < 256; ++i)
            identity[size_t(i)] = uint8_t(i);
    }
    Map8 src;
    Map8 dst;
    std::array<uint8_t, 256> identity{};
};

} // namespace

TEST_F(CopyFixture, DifferentSizesDrawNothing) {
    Rect s = R(0, 0, 10, 10);
    Rect d = R(0, 0, 9, 10);
    Rect clip = R(0, 0, 10, 100);
    CopyRectTranslateTwice(src.map, dst.map, &s, &d, &clip, identity.data(), identity.data());
    CopyRectMask(src.map, dst.map, src.map, &s, &d, &s, &clip);
    EXPECT_EQ(dst.At(0, 0), 250);
}

TEST_F(CopyFixture, ALeftCutKeepsTheSourcesRightPart) {
    Rect s = R(0, 0, 10, 1);
    Rect d = R(-4, 0, 6, 1);
    Rect clip = R(0, 0, 10, 100);
    const Rect kept = d;
    CopyRectTranslateTwice(src.map, dst.map, &s, &d, &clip, identity.data(), identity.data());
    for (int h = 0; h < 6; ++h)
        EXPECT_EQ(dst.At(h, 0), h + 4 + 1) << h; // source column h + 4
    EXPECT_EQ(dst.At(6, 0), 250);
    EXPECT_EQ(d.left, kept.left); // the caller's rectangles stay
}

TEST_F(CopyFixture, ATopOnTheClipWithABottomCutTakesTheLastSourceRows) {
    Rect s = R(0, 0, 10, 100);
    Rect d = R(0, 0, 10, 100);
    Rect clip = R(0, 0, 10, 80);
    CopyRectTranslateTwice(src.map, dst.map, &s, &d, &clip, identity.data(), identity.data());
    for (int v = 0; v < 80; ++v)
        ASSERT_EQ(dst.At(0, v), v + 20 + 1) << v; // source row v + 20
    EXPECT_EQ(dst.At(0, 80), 250);
}

TEST_F(CopyFixture, TablesAndBackdropsFillTheCopy) {
    Rect s = R(0, 0, 10, 3);
    Rect clip = R(0, 0, 10, 100);
    // Two tables in turn: +1 then x2.
    std::array<uint8_t, 256> plus{};
    std::array<uint8_t, 256> twice{};
    for (int i = 0; i < 256; ++i) {
        plus[size_t(i)] = uint8_t(i + 1);
        twice[size_t(i)] = uint8_t(i * 2);
    }
    CopyRectTranslateTwice(src.map, dst.map, &s, &s, &clip, plus.data(), twice.data());
    EXPECT_EQ(dst.At(3, 0), (4 + 1) * 2);
    CopyRectTranslateTwice(src.map, dst.map, &s, &s, &clip, identity.data(), identity.data());
    for (int v = 0; v < 3; ++v)
        for (int h = 0; h < 10; ++h)
            ASSERT_EQ(dst.At(h, v), src.At(h, v));

    // An all-key source copies the backdrop; keyed pixels only elsewhere.
    Map8 keys(R(0, 0, 10, 3), 0);
    Map8 back(R(20, 20, 30, 23));
    for (int h = 0; h < 10; ++h)
        back.Set(20 + h, 21, uint8_t(50 + h));
    Rect b = R(20, 20, 30, 23);
    CopyRectMask(keys.map, dst.map, back.map, &s, &s, &b, &clip);
    for (int h = 0; h < 10; ++h)
        EXPECT_EQ(dst.At(h, 1), 50 + h);
    keys.Set(4, 1, 7);
    CopyRectMask(keys.map, dst.map, back.map, &s, &s, &b, &clip);
    EXPECT_EQ(dst.At(4, 1), 7);
    EXPECT_EQ(dst.At(5, 1), 55);
}

TEST(RectColor, AveragesThroughTheDevicesTable) {
    Map8 map(R(0, 0, 4, 4), 35);
    Rect all = R(0, 0, 4, 4);
    RGBColor expected;
    Index2Color(35, &expected);
    RGBColor color{1, 1, 1};
    GetRectColor(map.map, &all, &color, 0);
    EXPECT_EQ(color.red, expected.red);
    EXPECT_EQ(color.green, expected.green);
    EXPECT_EQ(color.blue, expected.blue);

    // Index 0 (white) dilutes the average unless skipKey leaves it out.
    for (int h = 0; h < 4; ++h)
        map.Set(h, 0, 0);
    GetRectColor(map.map, &all, &color, 1);
    EXPECT_EQ(color.red, expected.red);
    GetRectColor(map.map, &all, &color, 0);
    EXPECT_EQ(color.red, uint16_t((uint32_t(expected.red) * 12 + 65535u * 4) / 16));

    // Nothing counted: an empty rectangle, or only keys with skipKey, is black.
    map.Fill(0);
    GetRectColor(map.map, &all, &color, 1);
    EXPECT_EQ(color.red, 0);
    EXPECT_EQ(color.blue, 0);
    Rect empty = R(2, 2, 2, 4);
    color = RGBColor{1, 1, 1};
    GetRectColor(map.map, &empty, &color, 0);
    EXPECT_EQ(color.green, 0);
}
