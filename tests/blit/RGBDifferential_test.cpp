// Seeded random colour-effect blits compared with the per-channel model of
// RGBReference.h: every working slot of the specialised copy and scale
// tables, the generic test loop, and the plain 16-bit blits where no effect
// (or a neutral tint) is asked for.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "tests/blit/BlitMaps.h"
#include "tests/blit/RGBReference.h"

using namespace blittest;

namespace {

// Builds random 16-bit blits and draws each one with several implementations, expecting the same
// destination bytes. MakeBlit fills a Scene from a seeded generator, CopyOf gives each drawer its
// own copy of the untouched destination, and Draw goes through PrepareRGBBlit and a jump table.
// ReferenceRGBBlit, or the plain blits where no effect is asked for, supplies the bytes to compare
// with. The first two tests also collect the slots drawn and fail if a working one was never
// reached. Scenes in a test share one generator, so the scene at a given index depends on those
// before it.
constexpr int kBlitsPerMode = 10000;
constexpr int32_t kModes[] = {0, 1, 2, 3, 16, 17, 18, 19};

// Every draw advances rng, so adding, dropping or reordering a call changes the later scenes of
// that test; a failure seen at one index may then move or vanish.
struct Random {
    explicit Random(uint32_t seed) : rng(seed) {}
    // Both ends are included, so Range(0, 3) can give 3.
    int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // Range yields 0 to 99, so 0 is never and 100 always true.
    bool Chance(int percent) { return Range(0, 99) < percent; }
    // Bit 15 clear: it reaches the blends only through documented quirks,
    // which the loop tests cover.
    uint16_t Pixel() { return Chance(25) ? 0x7FFF : uint16_t(Range(0, 0x7FFF)); }
    std::mt19937 rng;
};

// Owns its maps, but the blit's lookup points into a table owned by the test, which must outlive
// the scene. The bounds are copied out for the model to use.
struct Scene {
    RGBBlit blit;
    std::unique_ptr<TestMap> src, dst, mask, alpha;
    Rect srcBounds{}, dstBounds{};
};

// A random blit whose every rectangle lies inside its map (the map cuts are
// the plain blits' tests), with any of the effects.
Scene MakeBlit(Random& r, int32_t mode, bool scaled, bool effects,
               const std::vector<uint16_t>& lookup) {
    Scene s;
    PlainBlit& b = s.blit.plain;
    b.depth = 16;
    b.scaled = scaled;
    b.mode = mode;
    b.rotation = r.Range(0, 3);
    b.flipH = r.Range(0, 1);
    b.flipV = r.Range(0, 1);
    const int sw = r.Range(1, 10), sh = r.Range(1, 10);
    // The last argument adds up to two slack pixels to a row. They are filled with random pixels
    // too, so reading them by mistake gives wrong colours.
    s.src = std::make_unique<TestMap>(16, 12, 12, r.Range(-3, 3), r.Range(-3, 3), r.Range(0, 2));
    s.dst = std::make_unique<TestMap>(16, 14, 14, r.Range(-3, 3), r.Range(-3, 3), r.Range(0, 2));
    s.srcBounds = (*s.src->Handle())->bounds;
    s.dstBounds = (*s.dst->Handle())->bounds;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < s.src->RowPixels(); ++x)
            s.src->Set(x, y, r.Pixel());
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < s.dst->RowPixels(); ++x)
            s.dst->Set(x, y, r.Pixel());
    // sw and sh reach at most 10 in a map of 12, so the offsets are never negative and the source
    // stays within its bounds.
    b.srcRect = MakeRect(s.srcBounds.left + r.Range(0, 12 - sw),
                         s.srcBounds.top + r.Range(0, 12 - sh), sw, sh);
    // An odd rotation swaps the sides: a 3 x 5 source covers 5 x 3. An unscaled copy needs the
    // destination in that size, while a scaled one may take any from 1 to 18.
    const bool turned = b.rotation & 1;
    const int dw = scaled ? r.Range(1, 18) : turned ? sh : sw;
    const int dh = scaled ? r.Range(1, 18) : turned ? sw : sh;
    // The corner may lie 4 pixels before the bounds and the far side beyond them, so drawing has
    // to be cut at the destination's edges.
    b.dstRect =
        MakeRect(s.dstBounds.left + r.Range(-4, 12), s.dstBounds.top + r.Range(-4, 12), dw, dh);
    b.hasClip = r.Chance(40);
    // A side of 0 is possible, so some clips are empty and let nothing be drawn.
    if (b.hasClip)
        b.clipRect = MakeRect(s.dstBounds.left + r.Range(-2, 12), s.dstBounds.top + r.Range(-2, 12),
                              r.Range(0, 14), r.Range(0, 14));
    // The stencil modes draw only with a stencil.
    if (r.Chance(mode >= 16 ? 80 : 35)) {
        // Pixel itself gives 0x7FFF a quarter of the time, so about 60 + 40 / 4 = 70 percent of
        // the stencil is the key.
        s.mask = std::make_unique<TestMap>(16, 14, 14);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 14; ++x)
                s.mask->Set(x, y, r.Chance(60) ? 0x7FFF : r.Pixel());
    }
    if (r.Chance(40)) {
        b.lookup = lookup.data();
        // Through a table bit 15 of the source is only an index bit.
        for (int i = 0; i < 6; ++i)
            s.src->Set(r.Range(0, 11), r.Range(0, 11), 0x8000u | r.Pixel());
    }
    if (r.Chance(25))
        b.color = r.Pixel();
    if (r.Chance(35)) {
        s.alpha = std::make_unique<TestMap>(8, 12, 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                s.alpha->Set(x, y, uint32_t(r.Range(0, 32)));
    }
    if (r.Chance(50)) {
        s.blit.hasTint = true;
        RGBAColor& t = s.blit.tint;
        t.a = uint16_t(r.Chance(50) ? 32 : r.Range(0, 32));
        // Copying red to green and green to blue makes equal channels common. Equal ones other
        // than 32 select the brightness slots and unequal ones the mapping slots, so both groups
        // get drawn.
        if (effects && r.Chance(70)) {
            t.r = uint16_t(r.Range(0, 64));
            t.g = r.Chance(40) ? t.r : uint16_t(r.Range(0, 64));
            t.b = r.Chance(40) ? t.g : uint16_t(r.Range(0, 64));
        }
    }
    return s;
}

std::unique_ptr<TestMap> CopyOf(const Scene& s) {
    // The same slack keeps the row length, without which the byte vectors could not be compared.
    auto copy = std::make_unique<TestMap>(16, 14, 14, s.dstBounds.left, s.dstBounds.top,
                                          s.dst->RowPixels() - 14);
    copy->CopyFrom(*s.dst);
    return copy;
}

// Draws through the table; answers the slot, or -1 when nothing is drawn.
int32_t Draw(const Scene& s, TestMap& dst, bool scaled, const std::array<RGBBlitLoop, 128>& jump) {
    const PlainBlit& b = s.blit.plain;
    RGBBlitArgs args;
    int32_t slot = 0;
    // PrepareRGBBlit works out the arguments and picks the slot; when it answers false, neither is
    // used.
    if (!PrepareRGBBlit(s.src->Handle(), dst.Handle(), s.mask ? s.mask->Handle() : nullptr,
                        &b.srcRect, &b.dstRect, b.hasClip ? &b.clipRect : nullptr, b.mode, b.color,
                        const_cast<void*>(b.lookup), s.blit.hasTint ? &s.blit.tint : nullptr,
                        b.flipH, b.flipV, b.rotation, nullptr,
                        s.alpha ? s.alpha->Handle() : nullptr, nullptr, scaled, &args, &slot))
        return -1;
    jump[slot](args);
    return slot;
}

// Every slot that holds a working loop must have drawn.
void ExpectEveryWorkingSlot(const std::set<int32_t>& drawn, const char* table) {
    // The set may also hold the -1 that Draw gives for an empty blit, which is never asked for
    // here.
    for (int32_t slot = 0; slot < 128; ++slot)
        if (!IsRGBStubSlot(slot)) {
            EXPECT_TRUE(drawn.count(slot)) << table << " slot " << slot << " never drawn";
        }
}

testing::Message Describe(const Scene& s, int index) {
    const PlainBlit& b = s.blit.plain;
    // The tint is packed in decimal pairs: 16, 16, 16 at opacity 32 prints as 16161632, and no
    // tint as -1.
    return testing::Message() << "blit " << index << (b.scaled ? " scale" : " copy") << " mode "
                              << b.mode << " rot " << b.rotation << " flips " << b.flipH << b.flipV
                              << " src " << b.srcRect << " dst " << b.dstRect << " clip "
                              << (b.hasClip ? b.clipRect : Rect{}) << " mask "
                              << (s.mask != nullptr) << " lookup " << (b.lookup != nullptr)
                              << " color " << b.color << " alpha " << (s.alpha != nullptr)
                              << " tint "
                              << (s.blit.hasTint ? s.blit.tint.r * 1000000 + s.blit.tint.g * 10000 +
                                                       s.blit.tint.b * 100 + s.blit.tint.a
                                                 : -1);
}

std::vector<uint16_t> Lookup() {
    // One entry for each 15-bit pixel.
    std::vector<uint16_t> table(32768);
    // A generator of its own keeps the table the same in all tests and leaves their scene
    // sequences alone.
    Random r(77);
    for (auto& v : table)
        v = r.Pixel();
    return table;
}

TEST(RGBDifferential, CopiesMatchTheModelAndTheGenericLoop) {
    const std::vector<uint16_t> lookup = Lookup();
    Random r(0xC0FFEE);
    std::set<int32_t> slots;
    for (int32_t mode : kModes) {
        int drew = 0;
        for (int i = 0; i < kBlitsPerMode; ++i) {
            Scene s = MakeBlit(r, mode, false, true, lookup);
            // Four equal starts: one for each loop and one for each loop's model.
            auto special = CopyOf(s), generic = CopyOf(s), model = CopyOf(s),
                 genericModel = CopyOf(s);
            slots.insert(Draw(s, *special, false, CopySpriteRGB16Jump));
            TestSpriteRGB16(s.src->Handle(), generic->Handle(), s.mask ? s.mask->Handle() : nullptr,
                            &s.blit.plain.srcRect, &s.blit.plain.dstRect,
                            s.blit.plain.hasClip ? &s.blit.plain.clipRect : nullptr, mode,
                            s.blit.plain.color, const_cast<void*>(s.blit.plain.lookup),
                            s.blit.hasTint ? &s.blit.tint : nullptr, s.blit.plain.flipH,
                            s.blit.plain.flipV, s.blit.plain.rotation, nullptr,
                            s.alpha ? s.alpha->Handle() : nullptr, nullptr);
            ReferenceRGBBlit(s.blit, *s.src, *model, s.mask.get(), s.alpha.get(), s.srcBounds,
                             s.dstBounds);
            // The generic loop is held to a model of its own, because it may differ from the
            // table's loops in a few cases; sharing one model would fail there.
            RGBBlit g = s.blit;
            g.generic = true;
            ReferenceRGBBlit(g, *s.src, *genericModel, s.mask.get(), s.alpha.get(), s.srcBounds,
                             s.dstBounds);
            ASSERT_EQ(special->Bytes(), model->Bytes()) << Describe(s, i);
            ASSERT_EQ(generic->Bytes(), genericModel->Bytes()) << "generic: " << Describe(s, i);
            // Where the loops may not differ (bit 15 is clear here, and the
            // stencil modes have a stencil), the two draw the same.
            const int32_t folded = FoldedMode(s.blit.plain);
            if (s.mask || folded < 16) {
                ASSERT_EQ(special->Bytes(), generic->Bytes()) << "both: " << Describe(s, i);
            }
            // Counts blits that changed at least one byte; a skipped or fully masked blit matches
            // the model without proving much.
            drew += special->Bytes() != s.dst->Bytes();
        }
        // The random rectangles must draw often enough to mean something.
        EXPECT_GT(drew, kBlitsPerMode / 10) << "mode " << mode;
    }
    // Checked after all modes, as the slots gather over the whole test.
    ExpectEveryWorkingSlot(slots, "copy");
}

TEST(RGBDifferential, ScalesMatchTheModelAndDrawCopiesAtOneToOne) {
    const std::vector<uint16_t> lookup = Lookup();
    Random r(0x5CA1ED);
    std::set<int32_t> slots;
    for (int32_t mode : kModes) {
        int drew = 0;
        for (int i = 0; i < kBlitsPerMode; ++i) {
            Scene s = MakeBlit(r, mode, true, true, lookup);
            auto scaled = CopyOf(s), model = CopyOf(s);
            slots.insert(Draw(s, *scaled, true, ScaleSpriteRGB16Jump));
            ReferenceRGBBlit(s.blit, *s.src, *model, s.mask.get(), s.alpha.get(), s.srcBounds,
                             s.dstBounds);
            ASSERT_EQ(scaled->Bytes(), model->Bytes()) << Describe(s, i);

            // The second scene is unscaled, so its sizes agree and the scale table must draw
            // exactly what the copy table draws.
            Scene c = MakeBlit(r, mode, false, true, lookup);
            auto copied = CopyOf(c), oneToOne = CopyOf(c);
            Draw(c, *copied, false, CopySpriteRGB16Jump);
            Draw(c, *oneToOne, true, ScaleSpriteRGB16Jump);
            ASSERT_EQ(copied->Bytes(), oneToOne->Bytes()) << "1:1 " << Describe(c, i);
            drew += scaled->Bytes() != s.dst->Bytes();
        }
        EXPECT_GT(drew, kBlitsPerMode / 10) << "mode " << mode;
    }
    ExpectEveryWorkingSlot(slots, "scale");
}

// No tint and the neutral tint (32, 32, 32, 32) alike.
TEST(RGBDifferential, WithoutEffectsTheColourLoopsDrawThePlainBlits) {
    const std::vector<uint16_t> lookup = Lookup();
    Random r(0xB1A5);
    for (int32_t mode : kModes) {
        for (int i = 0; i < kBlitsPerMode / 4; ++i) {
            Scene s = MakeBlit(r, mode, r.Chance(50), false, lookup);
            // An alpha map or a tint other than neutral would be an effect, so both are taken
            // away; the reset also drops the opacity MakeBlit may have set.
            s.alpha.reset();
            s.blit.hasTint = r.Chance(50);
            s.blit.tint = RGBAColor();
            const PlainBlit& b = s.blit.plain;
            auto effect = CopyOf(s), plain = CopyOf(s);
            (b.scaled ? ScaleSpriteRGB : CopySpriteRGB)(
                s.src->Handle(), effect->Handle(), s.mask ? s.mask->Handle() : nullptr, &b.srcRect,
                &b.dstRect, b.hasClip ? &b.clipRect : nullptr, b.mode, b.color,
                const_cast<void*>(b.lookup), s.blit.hasTint ? &s.blit.tint : nullptr, b.flipH,
                b.flipV, b.rotation, nullptr, nullptr, nullptr);
            (b.scaled ? ScaleSprite16 : CopySprite16)(
                s.src->Handle(), plain->Handle(), s.mask ? s.mask->Handle() : nullptr, &b.srcRect,
                &b.dstRect, b.hasClip ? &b.clipRect : nullptr, b.mode, b.color,
                const_cast<void*>(b.lookup), nullptr, b.flipH, b.flipV, b.rotation, nullptr);
            ASSERT_EQ(effect->Bytes(), plain->Bytes()) << Describe(s, i);
        }
    }
}

// Brightness and mapping tints reach the generic loop here.
TEST(RGBDifferential, TheGenericLoopMapsEveryTint) {
    const std::vector<uint16_t> lookup = Lookup();
    // A seed of its own brings other scenes than the copy test, so the generic loop is tried on
    // new rectangles and tints.
    Random r(0x7EA);
    for (int32_t mode : kModes) {
        for (int i = 0; i < kBlitsPerMode / 4; ++i) {
            Scene s = MakeBlit(r, mode, false, true, lookup);
            auto generic = CopyOf(s), model = CopyOf(s);
            const PlainBlit& b = s.blit.plain;
            TestSpriteRGB16(s.src->Handle(), generic->Handle(), s.mask ? s.mask->Handle() : nullptr,
                            &b.srcRect, &b.dstRect, b.hasClip ? &b.clipRect : nullptr, mode,
                            b.color, const_cast<void*>(b.lookup),
                            s.blit.hasTint ? &s.blit.tint : nullptr, b.flipH, b.flipV, b.rotation,
                            nullptr, s.alpha ? s.alpha->Handle() : nullptr, nullptr);
            RGBBlit g = s.blit;
            g.generic = true;
            ReferenceRGBBlit(g, *s.src, *model, s.mask.get(), s.alpha.get(), s.srcBounds,
                             s.dstBounds);
            ASSERT_EQ(generic->Bytes(), model->Bytes()) << Describe(s, i);
        }
    }
}

} // namespace
