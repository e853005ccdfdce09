// Seeded random blits of every depth and mode, compared with the model of
// BlitReference.h and, at 16 bits, with the reference test blit. Rectangles
// fall partly or wholly outside their maps; the maps own exactly their
// bytes, so the sanitizers see any access past them.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_ScaleTable.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "tests/blit/BlitMaps.h"
#include "tests/blit/BlitReference.h"

using namespace blittest;

namespace {

constexpr int kBlitsPerDepthAndMode = 10000;
// Modes from 16 up make RunOne attach a stencil far more often. The one-to-one test picks an entry
// with Range(0, 7), so a change in the number of entries must be made there too.
constexpr int32_t kModes[] = {0, 1, 2, 3, 16, 17, 18, 19};

// Every random choice comes from the one generator, so the order of the calls is part of the test:
// one more draw changes the blits that follow it.
class RandomBlits {
public:
    explicit RandomBlits(uint32_t seed) : rng_(seed) {}

    int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Range(0, 99) < percent; }

    // A quarter of the pixels are the key colour outright, so that the key tests of the modes are
    // met often; a plain random 16-bit pixel would be the key once in 32768.
    uint32_t Pixel(int depth) {
        const uint32_t key = KeyOf(depth);
        if (Chance(25))
            return key;
        switch (depth) {
        case 8:
            return uint32_t(Range(0, 255));
        // Now and then bit 15 is set: lookups must still stay in their table.
        case 16:
            return uint32_t(Range(0, 0x7FFF)) | (Chance(5) ? 0x8000u : 0u);
        default:
            // 0xFFFFFFFF shares its low 24 bits with the key 0x00FFFFFF but is not the key, so a
            // blit that ignores the top byte shows up here.
            return Chance(5) ? 0xFFFFFFFFu : uint32_t(Range(0, 0xFFFFFF));
        }
    }

    // The origin varies and a row has up to 3 pixels of padding, so code that takes the bounds to
    // start at zero or a row to end at the width gives a different picture.
    std::unique_ptr<TestMap> Map(int depth, int width, int height) {
        auto map = std::make_unique<TestMap>(depth, width, height, Range(-4, 4), Range(-4, 4),
                                             Range(0, 3));
        for (int y = 0; y < map->Height(); ++y)
            for (int x = 0; x < map->RowPixels(); ++x)
                map->Set(x, y, Pixel(depth));
        return map;
    }

    // A stencil is mostly the key colour, in blocks, so both tests matter.
    void Stencil(TestMap& mask, int depth) {
        for (int y = 0; y < mask.Height(); ++y)
            for (int x = 0; x < mask.RowPixels(); ++x)
                mask.Set(x, y, Chance(60) ? KeyOf(depth) : Pixel(depth));
    }

    // A rectangle larger than the bounds can't fit: std::max then leaves one choice, the bounds'
    // own left or top. With bounds 0 to 5 and width 8 the range is 0 to 0, and the rectangle
    // sticks out by 3 on the right.
    Rect Within(const Rect& bounds, int width, int height) {
        const int left = Range(bounds.left, std::max<int>(bounds.left, bounds.right - width));
        const int top = Range(bounds.top, std::max<int>(bounds.top, bounds.bottom - height));
        return MakeRect(left, top, width, height);
    }

    // At either end of the range the rectangle only touches the bounds. With bounds 0 to 10 and
    // width 4, left runs from -4 to 10, and both of these leave nothing to draw.
    Rect Around(const Rect& bounds, int width, int height) {
        return MakeRect(Range(bounds.left - width, bounds.right),
                        Range(bounds.top - height, bounds.bottom), width, height);
    }

private:
    std::mt19937 rng_;
};

// lookup8 has an entry for each 8-bit pixel and lookup16 one for each 15-bit value. trans8 is 256
// rows of 256, the row chosen by the source or colour and the column by the destination pixel.
struct Tables {
    std::vector<uint8_t> lookup8;
    std::vector<uint16_t> lookup16;
    std::vector<uint8_t> trans8;

    explicit Tables(RandomBlits& r) : lookup8(256), lookup16(32768), trans8(65536) {
        for (auto& v : lookup8)
            v = uint8_t(r.Pixel(8));
        // Pixel may set bit 15, which the mask takes off again. The key 0x7FFF survives it, so
        // about a quarter of the entries turn a pixel into the key, which mode 3 tests after the
        // lookup.
        for (auto& v : lookup16)
            v = uint16_t(r.Pixel(16) & 0x7FFF);
        for (auto& v : trans8)
            v = uint8_t(r.Range(0, 255));
    }
};

using Blit = void (*)(PixMapHandle, PixMapHandle, PixMapHandle, const Rect*, const Rect*,
                      const Rect*, int32_t, int32_t, void*, void*, unsigned char, unsigned char,
                      signed char, const Rect*);

// One random blit of the depth and mode: drawn by the dispatcher and by the
// model into copies of one destination; at 16 bits (copies) also by the
// reference test blit. Answers kDiffered after reporting a difference.
enum Outcome { kDiffered, kUnchanged, kDrew };

Outcome RunOne(RandomBlits& r, Tables& t, int depth, int32_t mode, bool scaled, int index) {
    const int sw = r.Range(1, 12), sh = r.Range(1, 12);
    auto src = r.Map(depth, r.Range(1, 16), r.Range(1, 16));
    auto dst = r.Map(depth, r.Range(1, 16), r.Range(1, 16));
    const Rect srcBounds = (*src->Handle())->bounds;
    const Rect dstBounds = (*dst->Handle())->bounds;

    PlainBlit b;
    b.depth = depth;
    b.scaled = scaled;
    // Three in a hundred blits get a mode from -2 to 40, so dispatcher and model must also agree
    // on modes outside kModes.
    b.mode = r.Chance(3) ? r.Range(-2, 40) : mode;
    b.rotation = r.Chance(2) ? r.Range(-3, 6) : r.Range(0, 3);
    b.flipH = r.Range(0, 1);
    b.flipV = r.Range(0, 1);
    // An odd rotation swaps the sides. The low bit answers this for the stray values as well: -3 &
    // 1 is 1 and 6 & 1 is 0.
    const bool turned = b.rotation & 1;
    if (scaled) {
        // Scaled sources stay inside their map: a cut source would move the
        // sampling phase, which the model leaves to the dedicated tests.
        if (sw > src->Width() || sh > src->Height())
            b.srcRect = srcBounds;
        else
            b.srcRect = r.Within(srcBounds, sw, sh);
        b.dstRect = r.Around(dstBounds, r.Range(1, 20), r.Range(1, 20));
    } else {
        b.srcRect = r.Chance(70) ? r.Within(srcBounds, sw, sh) : r.Around(srcBounds, sw, sh);
        // A copy normally gets the size of its turned source: 5 by 3 with rotation 1 is drawn 3 by
        // 5. The rare other sizes check that dispatcher and model treat a mismatch alike.
        const int dw = r.Chance(3) ? r.Range(1, 12) : turned ? sh : sw;
        const int dh = r.Chance(3) ? r.Range(1, 12) : turned ? sw : sh;
        b.dstRect = r.Around(dstBounds, dw, dh);
    }
    b.hasClip = r.Chance(40);
    if (b.hasClip)
        b.clipRect = r.Around(dstBounds, r.Range(0, 20), r.Range(0, 20));

    std::unique_ptr<TestMap> mask;
    // The stencil modes draw only with a stencil.
    if (r.Chance(mode >= 16 ? 80 : 35)) {
        b.hasMaskRect = r.Chance(40);
        // For a copy the stencil has a size of its own and the mask rectangle may reach past its
        // edges, where the sanitizers would report a read.
        if (b.hasMaskRect && !scaled) {
            mask = r.Map(depth, r.Range(1, 16), r.Range(1, 16));
            b.maskRect = r.Around(dstBounds, 4, 4);
        } else if (b.hasMaskRect) {
            // The whole destination rectangle lands inside the stencil.
            mask = std::make_unique<TestMap>(depth, 24, 24);
            // Scaled destinations are at most 20 on a side, so 24 - w and 24 - h are at least 4
            // and the ranges below are never reversed. A larger destination needs a larger
            // stencil.
            const int w = b.dstRect.right - b.dstRect.left, h = b.dstRect.bottom - b.dstRect.top;
            b.maskRect = MakeRect(dstBounds.left + r.Range(0, 24 - w),
                                  dstBounds.top + r.Range(0, 24 - h), 1, 1);
        } else {
            mask = std::make_unique<TestMap>(depth, dst->Width(), dst->Height());
        }
        r.Stencil(*mask, depth);
    }

    // A 32-bit table would need an entry for every 32-bit value: the loop
    // tests cover it with small pixels.
    if (depth != 32 && r.Chance(40))
        b.lookup = depth == 8 ? static_cast<const void*>(t.lookup8.data()) : t.lookup16.data();
    if (r.Chance(25))
        b.color = int32_t(r.Pixel(depth));
    // The table is attached at every depth. At 16 bits it must not change the picture, because
    // TestSprite16 below gets null in its place and is still expected to match.
    if (r.Chance(30))
        b.trans = t.trans8.data();

    auto model = std::make_unique<TestMap>(depth, dst->Width(), dst->Height(), dstBounds.left,
                                           dstBounds.top, dst->RowPixels() - dst->Width());
    model->CopyFrom(*dst);
    auto reference = std::make_unique<TestMap>(depth, dst->Width(), dst->Height(), dstBounds.left,
                                               dstBounds.top, dst->RowPixels() - dst->Width());
    reference->CopyFrom(*dst);
    const std::vector<uint8_t> before = dst->Bytes();

    static constexpr Blit kCopies[] = {CopySprite8, CopySprite16, CopySprite32};
    static constexpr Blit kScales[] = {ScaleSprite8, ScaleSprite16, ScaleSprite32};
    const int depthIndex = depth == 8 ? 0 : depth == 16 ? 1 : 2;
    const Blit blit = scaled ? kScales[depthIndex] : kCopies[depthIndex];
    blit(src->Handle(), dst->Handle(), mask ? mask->Handle() : nullptr, &b.srcRect, &b.dstRect,
         b.hasClip ? &b.clipRect : nullptr, b.mode, b.color, const_cast<void*>(b.lookup),
         const_cast<uint8_t*>(b.trans), b.flipH, b.flipV, static_cast<signed char>(b.rotation),
         b.hasMaskRect ? &b.maskRect : nullptr);
    ReferenceBlit(b, *src, *model, mask.get(), srcBounds, dstBounds);

    auto describe = [&] {
        return testing::Message() << "blit " << index << (scaled ? " scale" : " copy") << depth
                                  << " mode " << b.mode << " rot " << b.rotation << " flips "
                                  << b.flipH << b.flipV << " src " << b.srcRect << " in "
                                  << srcBounds << " dst " << b.dstRect << " in " << dstBounds
                                  << " clip " << (b.hasClip ? b.clipRect : Rect{}) << " mask "
                                  << (mask ? 1 : 0) << (b.hasMaskRect ? b.maskRect : Rect{})
                                  << " lookup " << (b.lookup ? 1 : 0) << " color " << b.color
                                  << " trans " << (b.trans ? 1 : 0);
    };
    // Comparing whole maps instead of the rectangle also finds pixels written outside of it.
    if (dst->Bytes() != model->Bytes()) {
        ADD_FAILURE() << describe();
        return kDiffered;
    }
    if (depth == 16 && !scaled) {
        TestSprite16(src->Handle(), reference->Handle(), mask ? mask->Handle() : nullptr,
                     &b.srcRect, &b.dstRect, b.hasClip ? &b.clipRect : nullptr, b.mode, b.color,
                     const_cast<void*>(b.lookup), nullptr, b.flipH, b.flipV,
                     static_cast<signed char>(b.rotation), b.hasMaskRect ? &b.maskRect : nullptr);
        // Where they differ by design (modes 16 to 18 without a stencil), the
        // reference blit draws what the model's generic form draws.
        auto generic = std::make_unique<TestMap>(depth, dst->Width(), dst->Height(), dstBounds.left,
                                                 dstBounds.top, dst->RowPixels() - dst->Width());
        // The copy is taken after the model has drawn, so it is the expected picture as it stands.
        // When the generic form is drawn over it below, it must still equal the destination before
        // the blit; it does because the model leaves the destination alone in those modes without
        // a stencil.
        generic->CopyFrom(*model);
        const int32_t folded = FoldedMode(b);
        const bool differsByDesign = !mask && folded >= 16 && folded <= 19;
        if (differsByDesign) {
            PlainBlit g = b;
            g.generic = true;
            ReferenceBlit(g, *src, *generic, nullptr, srcBounds, dstBounds);
        }
        if (reference->Bytes() != generic->Bytes()) {
            ADD_FAILURE() << "TestSprite16: " << describe();
            return kDiffered;
        }
    }
    // A blit that writes the values already there counts as unchanged, so the callers' counts are
    // a lower bound.
    return dst->Bytes() == before ? kUnchanged : kDrew;
}

class BlitDifferential : public testing::TestWithParam<int> {};

TEST_P(BlitDifferential, CopiesMatchTheModelAndTheReferenceBlit) {
    const int depth = GetParam();
    // Generator and tables serve all modes in turn. To repeat blit i of a later mode, the blits
    // before it have to run as well, as they move the generator on.
    RandomBlits r(0xB117u + depth);
    Tables t(r);
    for (int32_t mode : kModes) {
        int drew = 0;
        for (int i = 0; i < kBlitsPerDepthAndMode; ++i) {
            const Outcome outcome = RunOne(r, t, depth, mode, false, i);
            if (outcome == kDiffered)
                return;
            drew += outcome == kDrew;
        }
        // The random rectangles must draw often enough to mean something.
        EXPECT_GT(drew, kBlitsPerDepthAndMode / 10) << "mode " << mode;
    }
}

TEST_P(BlitDifferential, ScalesMatchTheModel) {
    const int depth = GetParam();
    RandomBlits r(0x5CA1Eu + depth);
    Tables t(r);
    for (int32_t mode : kModes) {
        int drew = 0;
        for (int i = 0; i < kBlitsPerDepthAndMode; ++i) {
            const Outcome outcome = RunOne(r, t, depth, mode, true, i);
            if (outcome == kDiffered)
                return;
            drew += outcome == kDrew;
        }
        // The random rectangles must draw often enough to mean something.
        EXPECT_GT(drew, kBlitsPerDepthAndMode / 10) << "mode " << mode;
    }
}

// Equal sizes: every run one pixel long, one source row a destination row.
TEST_P(BlitDifferential, ScalesAtOneToOneDrawWhatCopiesDraw) {
    const int depth = GetParam();
    RandomBlits r(0x1701u + depth);
    Tables t(r);
    static constexpr Blit kCopies[] = {CopySprite8, CopySprite16, CopySprite32};
    static constexpr Blit kScales[] = {ScaleSprite8, ScaleSprite16, ScaleSprite32};
    const int d = depth == 8 ? 0 : depth == 16 ? 1 : 2;
    for (int i = 0; i < kBlitsPerDepthAndMode; ++i) {
        const int sw = r.Range(1, 12), sh = r.Range(1, 12);
        const int rotation = r.Range(0, 3), flipH = r.Range(0, 1), flipV = r.Range(0, 1);
        const int32_t mode = kModes[r.Range(0, 7)];
        // Maps of 16 by 16 hold every source of up to 12 by 12, so no source is cut and the
        // sampling phase can't shift.
        auto src = r.Map(depth, 16, 16);
        auto copied = r.Map(depth, 16, 16);
        TestMap scaled(depth, 16, 16, (*copied->Handle())->bounds.left,
                       (*copied->Handle())->bounds.top, copied->RowPixels() - 16);
        scaled.CopyFrom(*copied);
        auto mask = r.Chance(40) ? r.Map(depth, 16, 16) : nullptr;
        if (mask)
            r.Stencil(*mask, depth);
        const Rect srcR = r.Within((*src->Handle())->bounds, sw, sh);
        const Rect dstR = r.Around((*copied->Handle())->bounds, (rotation & 1) ? sh : sw,
                                   (rotation & 1) ? sw : sh);
        const Rect clip = r.Around((*copied->Handle())->bounds, r.Range(0, 16), r.Range(0, 16));
        const Rect* clipArg = r.Chance(50) ? &clip : nullptr;
        void* lookup = depth != 32 && r.Chance(40)
                           ? (depth == 8 ? static_cast<void*>(t.lookup8.data())
                                         : static_cast<void*>(t.lookup16.data()))
                           : nullptr;
        // -1 stands for no colour. At 32 bits the random pixel 0xFFFFFFFF converts to the same -1.
        const int32_t color = r.Chance(25) ? int32_t(r.Pixel(depth)) : -1;
        void* trans = r.Chance(30) ? t.trans8.data() : nullptr;
        kCopies[d](src->Handle(), copied->Handle(), mask ? mask->Handle() : nullptr, &srcR, &dstR,
                   clipArg, mode, color, lookup, trans, flipH, flipV, rotation, nullptr);
        kScales[d](src->Handle(), scaled.Handle(), mask ? mask->Handle() : nullptr, &srcR, &dstR,
                   clipArg, mode, color, lookup, trans, flipH, flipV, rotation, nullptr);
        // This shows that the two agree and not that either is right; the tests against the model
        // cover that.
        if (copied->Bytes() != scaled.Bytes()) {
            ADD_FAILURE() << "blit " << i << " depth " << depth << " mode " << mode << " rot "
                          << rotation << " flips " << flipH << flipV << " src " << srcR << " dst "
                          << dstR;
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BlitDifferential, testing::Values(8, 16, 32));

} // namespace
