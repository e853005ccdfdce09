// The colour-effect scales built for processors with AVX2 against the
// baseline's build and the per-channel model of RGBReference.h, on sprite
// sizes the game draws and on the odd ones: enlarged and reduced rows, odd
// widths, rows shorter than a shuffle's window, clipped edges, flips,
// rotations, keys and stencils. Sources fill their maps exactly, so a
// gather that read past a row's drawn part would read outside the map.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_ScaleTable.h"
#include "tests/blit/BlitMaps.h"
#include "tests/blit/RGBReference.h"

using namespace blittest;

namespace {

constexpr uint16_t K = 0x7FFF;
constexpr int kDstSide = 150;

// Both conditions matter: the wide table must have an entry for slot 0, and the selector must
// choose that entry on this processor. Without the second check the tests could run AVX2 code
// where it is not supported.
bool WideScalesRun() {
    return ScaleSpriteRGB16WideJump[0] && ScaleSpriteRGB16Loop(0) == ScaleSpriteRGB16WideJump[0];
}

struct Geometry {
    const char* what;
    int srcWidth, srcHeight;
    Rect dstRect; // in the destination map's coordinates
    // Tells BlitOf to apply its clip rectangle.
    bool clipped;
};

struct Tint {
    const char* what;
    uint16_t r, g, b, a;
    // Draws through the scene's alpha map as well as the tint's own opacity.
    bool alpha;
};

// A linear congruential generator with wrapping 32-bit arithmetic. The low eight bits are dropped
// because they repeat after short periods, and callers take small remainders of the result.
uint32_t Next(uint32_t& seed) {
    seed = seed * 1103515245 + 12345;
    return seed >> 8;
}

// One blit of a sprite filling its own map onto a random destination.
struct Scene {
    Scene(const Geometry& g, uint32_t& seed, bool anyPixels, int alphaLimit)
        : src(16, g.srcWidth, g.srcHeight), alpha(8, g.srcWidth, g.srcHeight),
          mask(16, kDstSide, kDstSide), dst(16, kDstSide, kDstSide) {
        // About a quarter of the pixels are the key, so the keyed modes have something to skip.
        // Bit 15 appears only when anyPixels is set.
        const auto pixel = [&] {
            const uint32_t v = Next(seed);
            if (v % 4 == 0)
                return uint32_t(K);
            return anyPixels ? v & 0xFFFF : v & 0x7FFF;
        };
        for (int y = 0; y < g.srcHeight; ++y)
            for (int x = 0; x < g.srcWidth; ++x) {
                src.Set(x, y, pixel());
                alpha.Set(x, y, Next(seed) % uint32_t(alphaLimit + 1));
            }
        for (int y = 0; y < kDstSide; ++y)
            for (int x = 0; x < kDstSide; ++x) {
                dst.Set(x, y, pixel());
                // Two thirds of the stencil is the key outright, and a quarter of the rest by way
                // of pixel(). Mode 17 therefore finds about one position in four open.
                mask.Set(x, y, Next(seed) % 3 ? K : pixel());
            }
    }
    TestMap src, alpha, mask, dst;
};

// Prepares the blit and runs the prepared slot's loop from the given table, returning the finished
// bytes. If the preparation refuses the blit, the result is the untouched background.
std::vector<uint8_t> Draw(Scene& s, TestMap& onto, const RGBBlit& b, bool withAlpha,
                          const std::array<RGBBlitLoop, 128>& scales) {
    // Drawing goes onto a copy, so both builds and the model start from the same background.
    onto.CopyFrom(s.dst);
    const PlainBlit& p = b.plain;
    RGBBlitArgs args;
    int32_t slot = 0;
    if (PrepareRGBBlit(s.src.Handle(), onto.Handle(), p.mode >= 16 ? s.mask.Handle() : nullptr,
                       &p.srcRect, &p.dstRect, p.hasClip ? &p.clipRect : nullptr, p.mode, p.color,
                       nullptr, b.hasTint ? &b.tint : nullptr, uint8_t(p.flipH), uint8_t(p.flipV),
                       int8_t(p.rotation), nullptr, withAlpha ? s.alpha.Handle() : nullptr, nullptr,
                       true, &args, &slot)) {
        // The wide table may have empty slots; those fall back to the baseline loop.
        const RGBBlitLoop loop =
            scales[size_t(slot)] ? scales[size_t(slot)] : ScaleSpriteRGB16Jump[size_t(slot)];
        loop(args);
    }
    return onto.Bytes();
}

// The rectangles list top, left, bottom and right. The slightly reduced one maps 128 source pixels
// onto 102 - 2 = 100, and the fifth maps 140 onto 29 - 1 = 28. The last one reaches past the map
// and past the clip on all four sides.
const Geometry kGeometries[] = {
    {"twice as large", 64, 64, {4, 6, 132, 134}, false},
    {"1.5 times", 85, 85, {3, 1, 131, 129}, false},
    {"odd sizes", 17, 9, {5, 7, 36, 60}, false},
    {"slightly reduced", 128, 40, {0, 2, 37, 102}, false},
    {"a fifth", 140, 16, {1, 1, 17, 29}, false},
    {"rows shorter than a window", 3, 2, {9, 4, 16, 44}, false},
    {"one window and a pixel", 9, 9, {0, 0, 20, 149}, false},
    {"cut on every side", 40, 30, {-7, -11, 143, 161}, true},
};

const Tint kTints[] = {
    {"darker", 16, 16, 16, 32, false},
    {"brighter", 48, 48, 48, 32, false},
    {"white", 64, 64, 64, 32, false},
    {"a colour mapping", 31, 24, 12, 32, false},
    {"a mapping with add terms", 40, 20, 50, 32, false},
    {"half opacity", 32, 32, 32, 16, false},
    {"darker through the alpha map", 16, 16, 16, 32, true},
    {"plain through the alpha map", 32, 32, 32, 32, true},
    {"mapped at opacity 20 through the alpha map", 31, 24, 12, 20, true},
    {"brighter at opacity 8", 48, 48, 48, 8, false},
};

// Mode 3 is left out because Draw passes no lookup table, without which it folds to 1.
constexpr int32_t kModes[] = {0, 1, 2, 17};

// Spreads one number over mode, flips and turn. Variant 3 is mode 17 with both flips and no turn;
// variant 5 is mode 1 with a horizontal flip and a quarter turn. Variants 4 and 5 are the turned
// ones.
RGBBlit BlitOf(const Geometry& g, const Tint& t, int variant) {
    RGBBlit b;
    PlainBlit& p = b.plain;
    p.depth = 16;
    p.scaled = true;
    p.srcRect = MakeRect(0, 0, g.srcWidth, g.srcHeight);
    p.dstRect = g.dstRect;
    p.hasClip = g.clipped;
    p.clipRect = MakeRect(3, 2, 120, 131);
    p.mode = kModes[variant % 4];
    p.flipH = variant & 1;
    p.flipV = (variant >> 1) & 1;
    p.rotation = variant >= 4 ? 1 : 0;
    b.hasTint = true;
    b.tint.r = t.r, b.tint.g = t.g, b.tint.b = t.b, b.tint.a = t.a;
    return b;
}

TEST(RGBWideScales, SpriteScalesMatchTheBaselineAndTheModel) {
    if (!WideScalesRun())
        GTEST_SKIP() << "the processor runs the baseline's scales only";
    InitScaleTable();
    // The seed is fixed and carried from scene to scene, so scenes differ from each other but
    // repeat from run to run.
    uint32_t seed = 2024;
    for (const Geometry& g : kGeometries) {
        for (const Tint& t : kTints) {
            for (int variant = 0; variant < 6; ++variant) {
                SCOPED_TRACE(testing::Message()
                             << g.what << ", " << t.what << ", variant " << variant);
                // No bit 15 and alpha values up to 32 keep the scene within what the model
                // describes.
                Scene s(g, seed, false, 32);
                const RGBBlit b = BlitOf(g, t, variant);
                TestMap baseline(16, kDstSide, kDstSide), wide(16, kDstSide, kDstSide),
                    model(16, kDstSide, kDstSide);
                const std::vector<uint8_t> drawn =
                    Draw(s, wide, b, t.alpha, ScaleSpriteRGB16WideJump);
                ASSERT_EQ(drawn, Draw(s, baseline, b, t.alpha, ScaleSpriteRGB16Jump));
                model.CopyFrom(s.dst);
                ReferenceRGBBlit(b, s.src, model, b.plain.mode >= 16 ? &s.mask : nullptr,
                                 t.alpha ? &s.alpha : nullptr, (*s.src.Handle())->bounds,
                                 (*model.Handle())->bounds);
                ASSERT_EQ(drawn, model.Bytes());
                // Three maps left untouched would also agree, so the blit must have changed
                // something.
                EXPECT_NE(drawn, s.dst.Bytes());
            }
        }
    }
}

// Pixels with bit 15 set and alpha values beyond 32 take the spread form's
// quirks, which the model leaves out: the two builds keep them alike.
TEST(RGBWideScales, OddPixelsAndFactorsDrawAsTheBaselineDoes) {
    if (!WideScalesRun())
        GTEST_SKIP() << "the processor runs the baseline's scales only";
    InitScaleTable();
    uint32_t seed = 77;
    for (const Geometry& g : kGeometries) {
        for (const Tint& t : kTints) {
            SCOPED_TRACE(testing::Message() << g.what << ", " << t.what);
            // Here the pixels may have bit 15 set and alpha values run up to 60.
            Scene s(g, seed, true, 60);
            const RGBBlit b = BlitOf(g, t, int(Next(seed) % 6));
            TestMap baseline(16, kDstSide, kDstSide), wide(16, kDstSide, kDstSide);
            ASSERT_EQ(Draw(s, wide, b, t.alpha, ScaleSpriteRGB16WideJump),
                      Draw(s, baseline, b, t.alpha, ScaleSpriteRGB16Jump));
        }
    }
}

} // namespace
