// The copy walks built for newer processors (AVX2, AVX-512BW) against the
// baseline build of the same walk, on rows of every length around their
// vector widths, forwards and flipped, with key pixels scattered and in
// runs, and rows narrower than their maps; the builds this processor cannot
// run are skipped. Through the dispatchers, the key copy at sprite sizes,
// the colour-effect copies and the grouped lookup of long rows are compared
// with the reference models, whichever build the processor picks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/blit/QN_BlitLoops.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "tests/blit/BlitMaps.h"
#include "tests/blit/BlitReference.h"
#include "tests/blit/RGBReference.h"

using namespace blittest;

namespace {

constexpr int kWidths[] = {1, 2, 7, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 100, 128, 131};
constexpr uint16_t kKey = kKeyColor16;

// A source of width x height pixels (a quarter of them the key, some in
// runs, some with bit 15 set) and a destination with slack at the end of
// each row, both holding exactly their pixels.
struct Rows {
    Rows(int width, int height, int slack, uint32_t seed)
        : width(width), height(height), dstRow(width + slack), src(size_t(width) * height),
          dst(size_t(dstRow) * height) {
        std::mt19937 rng(seed);
        for (size_t i = 0; i < src.size(); ++i) {
            const uint32_t r = rng();
            src[i] = r % 4 == 0 ? kKey : uint16_t(r >> 8);
            if (r % 97 == 1)
                for (size_t j = i; j < std::min(src.size(), i + 40); ++j)
                    src[j] = kKey;
        }
        for (auto& p : dst)
            p = uint16_t(rng() >> 16);
    }

    // A walk over every row: forwards from the first source pixel, or
    // backwards from each row's last.
    BlitArgs<uint16_t> Walk(int step) {
        BlitArgs<uint16_t> a;
        a.mode = 1;
        a.src = step == 1 ? src.data() : src.data() + width - 1;
        a.dst = dst.data();
        a.srcStep = step;
        a.srcRowPixels = width;
        a.dstRowPixels = dstRow;
        a.srcRowSkip = step == 1 ? 0 : 2 * width;
        a.dstEnd = a.dst + dst.size();
        a.width = width;
        return a;
    }

    int width, height, dstRow;
    std::vector<uint16_t> src, dst;
};

using KeyRule = blitloops::PlainRule<uint16_t, 0, 1, false>;

// The baseline walk's picture of a key copy in the given direction.
std::vector<uint16_t> Baseline(int width, int height, int slack, uint32_t seed, int step) {
    Rows rows(width, height, slack, seed);
    const KeyRule rule{nullptr, nullptr, 0};
    if (step == 1)
        blitloops::CopyWalk<KeyRule, true>(rows.Walk(step), rule);
    else
        blitloops::CopyWalk<KeyRule, false>(rows.Walk(step), rule);
    return rows.dst;
}

template <class Draw> void ExpectSameAsBaseline(int step, const Draw& draw) {
    for (const int width : kWidths)
        for (const int slack : {0, 3}) {
            const uint32_t seed = uint32_t(width * 7 + slack);
            Rows rows(width, 5, slack, seed);
            draw(rows.Walk(step));
            EXPECT_EQ(rows.dst, Baseline(width, 5, slack, seed, step))
                << "width " << width << " slack " << slack << " step " << step;
        }
}

} // namespace

TEST(WideCopies, TheAvx2KeyCopyDrawsWhatTheBaselineDraws) {
    if (!blitloops::WideCopiesRun())
        GTEST_SKIP() << "no AVX2";
    const KeyRule rule{nullptr, nullptr, 0};
    ExpectSameAsBaseline(1, [&](const BlitArgs<uint16_t>& a) {
        blitloops::WideCopyWalk<KeyRule, uint16_t>(a, rule);
    });
}

TEST(WideCopies, TheMaskedKeyCopyDrawsWhatTheBaselineDrawsBothWays) {
    if (!blitloops::MaskedKeyCopyRuns())
        GTEST_SKIP() << "no AVX-512BW";
    ExpectSameAsBaseline(1,
                         [](const BlitArgs<uint16_t>& a) { blitloops::MaskedKeyCopyWalk<1>(a); });
    ExpectSameAsBaseline(-1,
                         [](const BlitArgs<uint16_t>& a) { blitloops::MaskedKeyCopyWalk<-1>(a); });
}

// QN_PROCESSOR=baseline (how CI runs these tests a second time) leaves the
// wide builds out, whatever the processor: the dispatchers then run the
// baseline's loops.
TEST(WideCopies, TheBaselineSettingPicksTheBaselineBuilds) {
    const char* setting = std::getenv("QN_PROCESSOR");
    if (!setting || std::string(setting) != "baseline")
        GTEST_SKIP() << "QN_PROCESSOR is not \"baseline\"";
    EXPECT_FALSE(blitloops::WideCopiesRun());
    EXPECT_FALSE(blitloops::MaskedKeyCopyRuns());
}

// Sprite-sized key copies through CopySprite16, flipped either way and cut
// by the picture's edges or a clip, against the reference model: whichever
// build the processor picks draws the model's picture.
TEST(WideCopies, SpriteSizedKeyCopiesMatchTheModel) {
    struct Case {
        int size;
        int left, top;
        int flipH, flipV;
        bool clip;
    };
    const Case cases[] = {
        {64, 10, 10, 0, 0, false},  {64, 11, 3, 1, 0, false},   {65, -20, 5, 1, 1, false},
        {97, 150, 40, 0, 1, false}, {97, 170, -9, 1, 0, false}, {128, 3, 7, 1, 0, true},
        {33, 1, 1, 0, 0, true},     {131, -1, 0, 1, 1, true},
    };
    std::mt19937 rng(39);
    for (const Case& c : cases) {
        TestMap src(16, c.size, c.size);
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                src.Set(x, y, rng() % 5 == 0 ? kKey : uint16_t(rng() >> 17));
        TestMap dst(16, 200, 120, 0, 0, 5);
        for (int y = 0; y < dst.Height(); ++y)
            for (int x = 0; x < dst.RowPixels(); ++x)
                dst.Set(x, y, uint16_t(rng() >> 17));
        TestMap model(16, 200, 120, 0, 0, 5);
        model.CopyFrom(dst);

        PlainBlit b;
        b.mode = 1;
        b.srcRect = MakeRect(0, 0, c.size, c.size);
        b.dstRect = MakeRect(c.left, c.top, c.size, c.size);
        b.flipH = c.flipH;
        b.flipV = c.flipV;
        b.hasClip = c.clip;
        b.clipRect = MakeRect(c.left + 9, c.top + 2, c.size - 20, c.size - 5);
        CopySprite16(src.Handle(), dst.Handle(), nullptr, &b.srcRect, &b.dstRect,
                     c.clip ? &b.clipRect : nullptr, 1, -1, nullptr, nullptr,
                     static_cast<unsigned char>(c.flipH), static_cast<unsigned char>(c.flipV), 0,
                     nullptr);
        ReferenceBlit(b, src, model, nullptr, (*src.Handle())->bounds, (*dst.Handle())->bounds);
        EXPECT_EQ(dst.Bytes(), model.Bytes())
            << "size " << c.size << " at " << c.left << "," << c.top << " flips " << c.flipH
            << c.flipV << " clip " << c.clip;
    }
}

namespace {

// A colour-effect copy of width x 4 pixels with one effect and a drawing
// mode: a tint (brightness, channel mapping, with or without the add terms),
// an opacity, an alpha map, a fill colour, a stencil.
struct EffectCase {
    const char* name;
    RGBAColor tint;
    bool alpha;
    int32_t color;
    bool mask;
};

RGBAColor Tint(int r, int g, int b, int a) {
    RGBAColor t;
    t.r = uint16_t(r), t.g = uint16_t(g), t.b = uint16_t(b), t.a = uint16_t(a);
    return t;
}

// Draws the case through CopySpriteRGB16 and through the model into copies
// of one destination; the picture must be the same.
void ExpectEffectCopyMatchesTheModel(const EffectCase& c, int32_t mode, int width, int flipH) {
    std::mt19937 rng(uint32_t(width * 31 + mode));
    const auto pixel = [&] { return rng() % 4 == 0 ? kKey : uint16_t(rng() >> 17); };
    constexpr int kHeight = 4;
    TestMap src(16, width, kHeight), dst(16, width, kHeight, 0, 0, 3),
        model(16, width, kHeight, 0, 0, 3);
    TestMap mask(16, width, kHeight), alpha(8, width, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < width; ++x) {
            src.Set(x, y, pixel());
            mask.Set(x, y, rng() % 2 ? kKey : pixel());
            alpha.Set(x, y, rng() % 33);
        }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < dst.RowPixels(); ++x)
            dst.Set(x, y, pixel());
    model.CopyFrom(dst);

    RGBBlit b;
    b.plain.mode = mode;
    b.plain.srcRect = MakeRect(0, 0, width, kHeight);
    b.plain.dstRect = b.plain.srcRect;
    b.plain.flipH = flipH;
    b.plain.color = c.color;
    b.hasTint = true;
    b.tint = c.tint;
    CopySpriteRGB16(src.Handle(), dst.Handle(), c.mask ? mask.Handle() : nullptr, &b.plain.srcRect,
                    &b.plain.dstRect, nullptr, mode, c.color, nullptr, &b.tint,
                    static_cast<unsigned char>(flipH), 0, 0, nullptr,
                    c.alpha ? alpha.Handle() : nullptr, nullptr);
    ReferenceRGBBlit(b, src, model, c.mask ? &mask : nullptr, c.alpha ? &alpha : nullptr,
                     (*src.Handle())->bounds, (*dst.Handle())->bounds);
    EXPECT_EQ(dst.Bytes(), model.Bytes())
        << c.name << " mode " << mode << " width " << width << " flip " << flipH;
}

} // namespace

// The colour-effect copies at rows long enough for the vector bodies of
// every build (the random blits elsewhere keep to a few pixels a row).
TEST(WideCopies, ColourEffectCopiesOfLongRowsMatchTheModel) {
    const EffectCase cases[] = {
        {"darker", Tint(16, 16, 16, 32), false, -1, false},
        {"brighter, adding", Tint(48, 48, 48, 32), false, -1, false},
        {"mapped", Tint(31, 24, 12, 32), false, -1, false},
        {"mapped, adding", Tint(40, 20, 60, 32), false, -1, false},
        {"half opacity", Tint(32, 32, 32, 16), false, -1, false},
        {"alpha map", Tint(32, 32, 32, 32), true, -1, false},
        {"darker through an alpha map at an opacity", Tint(20, 20, 20, 24), true, -1, false},
        {"fill colour at an opacity", Tint(32, 32, 32, 10), false, 0x1234, false},
        {"mapped, stencilled", Tint(31, 24, 12, 32), false, -1, true},
        {"darker, stencilled, half opacity", Tint(16, 16, 16, 16), false, -1, true},
    };
    for (const EffectCase& c : cases)
        for (const int32_t mode : {0, 1, 2, 16, 17, 18})
            for (const int width : kWidths)
                for (const int flipH : {0, 1}) {
                    if (mode >= 16 && !c.mask)
                        continue;
                    ExpectEffectCopyMatchesTheModel(c, mode, width, flipH);
                }
}

// The lookup alone in mode 0 (the video table's pass) reads its entries in
// groups: every pixel of rows of every length, bit 15 set or not, forwards
// or flipped, takes its own entry.
TEST(WideCopies, LookupCopiesOfLongRowsTakeEachPixelsEntry) {
    std::vector<uint16_t> table(32768);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t((i * 7919 + 13) & 0x7FFF);
    std::mt19937 rng(7);
    for (const int width : kWidths)
        for (const int flipH : {0, 1}) {
            TestMap src(16, width, 3), dst(16, width, 3, 0, 0, 2);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x)
                    src.Set(x, y, uint16_t(rng()));
            dst.Fill(0x1111);
            const Rect all = MakeRect(0, 0, width, 3);
            CopySpriteRGB16(src.Handle(), dst.Handle(), nullptr, &all, &all, nullptr, 0, -1,
                            table.data(), nullptr, static_cast<unsigned char>(flipH), 0, 0, nullptr,
                            nullptr, nullptr);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < width; ++x) {
                    const uint32_t s = src.Get(flipH ? width - 1 - x : x, y);
                    ASSERT_EQ(dst.Get(x, y), table[s & 0x7FFF])
                        << "width " << width << " flip " << flipH << " at " << x << "," << y;
                }
                EXPECT_EQ(dst.Get(width, y), 0x1111u) << "the row's slack is left alone";
            }
        }
}
