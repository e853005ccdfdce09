// The brightness and colour-mapping stages of the colour-effect loops,
// called through both tables with arguments built by hand, and the
// colour-effect dispatchers and front-ends drawing the tints' examples.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_ScaleTable.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "tests/blit/BlitMaps.h"

using blittest::MakeRect;
using blittest::TestMap;

namespace {

// Feeds the colour-effect loops pixels whose results were worked out by hand or by a short model.
// Row builds the loop arguments itself and calls one slot of the copy or scale table on a single
// row, so mode, slot and terms can be combined freely. The later tests go through CopySpriteRGB,
// ScaleSpriteRGB and PrepareRGBBlit, where a tint has to become those terms and a slot. K is the
// key colour: a source or destination pixel that some modes leave alone, and a stencil pixel that
// lets drawing through. Scaled rows share the global scaleTABLE, which Row fills anew before each
// call.
constexpr uint16_t K = 0x7FFF;

// Channels must be 0 to 31; nothing masks them, so 32 in blue would set green's lowest bit.
uint16_t Pixel(int r, int g, int b) {
    return uint16_t(r << 10 | g << 5 | b);
}

// The loops' effect arguments; neutral unless set.
struct Effect {
    // Mapping terms are in 32nds of a step: a channel becomes (channel x mult + add) >> 5. A
    // multiplier of 32 keeps the channel, and an add term below 32 is then lost in the shift.
    uint32_t mult[3] = {32, 32, 32};
    uint32_t add[3] = {0, 0, 0};
    // Brightness multiplies the spread pixel, shifts by 5 and adds brightAdd afterwards, so that
    // term counts whole steps, unlike add.
    uint32_t brightMult = 32;
    // Holds all three channels at once in spread form, blue at bit 0, red at 10 and green at 21.
    uint32_t brightAdd = 0;
    uint32_t opacity = 32;
};

Effect Mapping(uint32_t r, uint32_t g, uint32_t b, uint32_t addR = 0, uint32_t addG = 0,
               uint32_t addB = 0, uint32_t opacity = 32) {
    Effect e;
    e.mult[0] = r, e.mult[1] = g, e.mult[2] = b;
    e.add[0] = addR, e.add[1] = addG, e.add[2] = addB;
    e.opacity = opacity;
    return e;
}

Effect Bright(uint32_t mult, uint32_t add = 0, uint32_t opacity = 32) {
    Effect e;
    e.brightMult = mult;
    e.brightAdd = add;
    e.opacity = opacity;
    return e;
}

// Puts k in the three channels of the spread form, so Each(31) is 0x3E07C1F, white.
constexpr uint32_t Each(uint32_t k) {
    return k | k << 10 | k << 21;
}

// One destination row drawn from one source row through a slot: copies need
// rows of one length; scaled loops walk the given scale table entries.
struct Row {
    std::vector<uint16_t> src;
    std::vector<uint16_t> dst;
    std::vector<uint16_t> mask; // empty: all key (drawn in modes 0 to 3)
    std::vector<uint8_t> alpha; // empty: all 32
    std::vector<int32_t> table; // scaled only
    const uint16_t* lookup = nullptr;
    const std::array<RGBBlitLoop, 128>* scales = &ScaleSpriteRGB16Jump;

    std::vector<uint16_t> Draw(bool scaled, int slot, int32_t mode, const Effect& e) {
        // Draws on a copy, so dst stays as set and one Row can be drawn again with another slot or
        // mode.
        std::vector<uint16_t> out = dst;
        std::vector<uint16_t> stencil = mask.empty() ? std::vector<uint16_t>(dst.size(), K) : mask;
        std::vector<uint8_t> opacities =
            alpha.empty() ? std::vector<uint8_t>(src.size(), 32) : alpha;
        RGBBlitArgs a;
        a.mode = mode;
        a.src = src.data();
        a.dst = out.data();
        // The end of the row is the end of the drawing, so a loop stops after one row.
        a.dstEnd = out.data() + out.size();
        a.width = int32_t(out.size());
        a.dstRowPixels = int32_t(out.size());
        a.srcStep = 1;
        a.srcRowPixels = int32_t(src.size());
        // The stencil and the alpha map are handed over only when the slot's bit asks for them, so
        // a test can fill both for all slots.
        a.mask = (slot & kRGBMask) ? stencil.data() : nullptr;
        a.maskRowPixels = int32_t(out.size());
        a.alpha = (slot & kRGBAlpha) ? opacities.data() : nullptr;
        a.alphaStep = 1;
        a.alphaRowPixels = int32_t(src.size());
        // Set even when the slot has no lookup bit: it is the slot that decides, as the case of
        // mode 3 without a table shows.
        a.lookup = lookup;
        a.redMult = e.mult[0], a.greenMult = e.mult[1], a.blueMult = e.mult[2];
        a.redAdd = e.add[0], a.greenAdd = e.add[1], a.blueAdd = e.add[2];
        a.brightMult = e.brightMult;
        a.brightAdd = e.brightAdd;
        a.opacity = e.opacity;
        if (scaled) {
            // An entry is a run of destination pixels when enlarging and a step over source pixels
            // when shrinking. Ones throughout give one to one.
            const std::vector<int32_t> entries =
                table.empty() ? std::vector<int32_t>(out.size(), 1) : table;
            // The table needs room before the entries are written, so it is grown first and
            // scaleTABLE is read only after that.
            EXPECT_TRUE(GrowScaleTable(int32_t(entries.size()) + 1));
            std::copy(entries.begin(), entries.end(), scaleTABLE);
            a.shrink = src.size() > out.size();
            a.rowAccStep = 1;
            a.rowAccLimit = 1;
            (*scales)[slot](a);
        } else {
            EXPECT_EQ(src.size(), out.size());
            CopySpriteRGB16Jump[slot](a);
        }
        return out;
    }
};

// The identity, except that 0x1234 looks up the key and the key looks up
// 0x0421.
const std::vector<uint16_t>& Lookup() {
    // Built once, on the first call; the pointers handed to the rows stay valid for the rest of
    // the run.
    static const std::vector<uint16_t> table = [] {
        std::vector<uint16_t> t(32768);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = uint16_t(i);
        // The two entries tell a key test on the source from one on the looked-up pixel: mode 1
        // draws 0x1234 as the key, mode 3 leaves it out.
        t[0x1234] = K;
        t[K] = 0x0421;
        return t;
    }();
    return table;
}

// Each example is one pixel, drawn by the copy loop and by the scaled loop
// of the same slot at one to one.
TEST(RGBEffectLoops, EveryPixelExampleInBothTables) {
    // 0x1234 is red 4, green 17, blue 20. Multipliers 20, 30 and 10 give 80 >> 5 = 2, 510 >> 5 =
    // 15 and 200 >> 5 = 6, which is 0x09E6. A blue sum of 31 x 32 + 288 = 1280 shifts to 40;
    // stored, it keeps 40 - 32 = 8, but at opacity 16 the whole 40 is halved to 20, 0x0014.
    const struct {
        const char* what;
        int slot;
        int32_t mode;
        // With 0x041F and brightness multiplier 31 the product shifts to 0x3FE: blue 30 with
        // remainder bits of red above it. Adding 2 gives 0x400, so the carry runs through those
        // bits into red. Masking before the addition would lose it.
        Effect e;
        // Bit 15 takes part in red: 0xA800 counts as red 42, and 42 x 16 / 32 = 21 gives 0x5400.
        // In a destination, 0x8000 counts as red 32, so blending red 20 over it at factor 16 ends
        // at 32 - 6 = 26.
        uint16_t s, d, expected;
        uint16_t m = K;
        // With an opacity as well, the factor is (opacity x alpha) >> 5, so alpha 1 at opacity 16
        // is 0 and leaves the destination as it was, except for its bit 15.
        uint8_t a = 32;
    } cases[] = {
        // Colour mapping.
        {"multipliers 32 clear bit 15", 32, 0, Mapping(32, 32, 32), 0x8123, 0, 0x0123},
        {"add terms below a step", 32, 0, Mapping(32, 32, 32, 1, 1, 1), 0x1234, 0, 0x1234},
        {"a multiplier per channel", 32, 0, Mapping(20, 30, 10), 0x1234, 0, 0x09E6},
        {"32, 16 and 0 of white", 32, 0, Mapping(32, 16, 0), K, 0, 0x7DE0},
        {"green add term alone", 32, 0, Mapping(32, 32, 32, 0, 160, 0), 0, 0x1111, 0x00A0},
        {"red 31 x 33 stays 31", 32, 0, Mapping(33, 32, 32), 0x7C00, 0, 0x7C00},
        {"a red term of 1024 wraps", 32, 0, Mapping(32, 32, 32, 32, 0, 0), 0x7C00, 0, 0},
        {"a blue term of 1280 keeps five bits", 32, 0, Mapping(32, 32, 32, 0, 0, 288), 0x001F, 0,
         0x0008},
        {"...but blends with all of them", 34, 0, Mapping(32, 32, 32, 0, 0, 288, 16), 0x001F, 0,
         0x0014},
        {"mode 0 maps the key", 32, 0, Mapping(16, 16, 16), K, 0, 0x3DEF},
        {"mode 1 leaves the key out", 32, 1, Mapping(16, 16, 16), K, 0x1111, 0x1111},
        {"a mapped pixel may become the key", 32, 1, Mapping(32, 32, 32, 32, 32, 32),
         Pixel(30, 30, 30), 0, K},
        {"opacity 0 clears bit 15", 34, 0, Mapping(16, 16, 16, 0, 0, 0, 0), 0x1234, 0xC321, 0x4321},
        {"alpha 1 at opacity 16 is factor 0", 50, 0, Mapping(16, 16, 16, 0, 0, 0, 16), 0x1234,
         0xC321, 0x4321, K, 1},
        {"mode 3 leaves out a looked-up key", 40, 3, Mapping(32, 32, 32), 0x1234, 0x1111, 0x1111},
        {"mode 1 draws a looked-up key", 40, 1, Mapping(32, 32, 32), 0x1234, 0x1111, K},
        {"mode 1 leaves out a key source", 40, 1, Mapping(32, 32, 32), K, 0x1111, 0x1111},
        {"mode 3 draws a key source", 40, 3, Mapping(32, 32, 32), K, 0x1111, 0x0421},
        {"a stencil pixel 0x7FFE in mode 0", 33, 0, Mapping(16, 16, 16), K, 0x1111, 0x1111, 0x7FFE},
        {"...and in mode 16", 33, 16, Mapping(16, 16, 16), K, 0x1111, 0x3DEF, 0x7FFE},
        {"mode 3 without a table", 32, 3, Mapping(16, 16, 16), 0x1234, 0x1111, 0x1111},
        {"mode 16 without a stencil", 32, 16, Mapping(16, 16, 16), 0x1234, 0x1111, 0x1111},
        // Brightness.
        {"32 clears bit 15", 64, 0, Bright(32), 0x8123, 0, 0x0123},
        {"16 halves white", 64, 0, Bright(16), K, 0, 0x3DEF},
        {"mode 1 leaves the key out", 64, 1, Bright(16), K, 0x1111, 0x1111},
        {"brightening black", 64, 0, Bright(16, Each(16)), 0, 0x1111, 0x4210},
        {"brightening 10s", 64, 0, Bright(16, Each(16)), Pixel(10, 10, 10), 0, Pixel(21, 21, 21)},
        {"brightening white", 64, 0, Bright(16, Each(16)), K, 0, K},
        {"the white pair", 64, 0, Bright(0, 0x3E07C1F), 0x1234, 0, K},
        {"the black pair", 64, 0, Bright(0), 0x1234, 0x1111, 0},
        {"31 without an add term", 64, 0, Bright(31), 0x041F, 0, 0x001E},
        {"a blue sum of 32 carries into red", 64, 0, Bright(31, 2), 0x041F, 0, 0x0400},
        {"bit 15 adds to red", 64, 0, Bright(16), 0xA800, 0, 0x5400},
        {"blended at opacity 16", 66, 0, Bright(16, 0, 16), K, 0, 0x1CE7},
        {"alpha 32 is exact", 80, 0, Bright(16), K, 0x1111, 0x3DEF},
        {"alpha 0 clears bit 15", 80, 0, Bright(16), K, 0xC321, 0x4321, K, 0},
        {"alpha 1 at opacity 16", 82, 0, Bright(16, 0, 16), K, 0xC321, 0x4321, K, 1},
        {"mode 3 leaves out a looked-up key", 72, 3, Bright(0, 0x3E07C1F), 0x1234, 0x1111, 0x1111},
        {"mode 3 whitens the rest", 72, 3, Bright(0, 0x3E07C1F), 0x2222, 0, K},
        {"alpha 16 darkens", 80, 0, Bright(16), Pixel(20, 10, 31), 0, Pixel(5, 2, 7), K, 16},
        {"brightened by 8", 80, 0, Bright(24, Each(8)), Pixel(20, 10, 31), 0x1111,
         Pixel(23, 15, 31)},
        {"...at opacity 16", 82, 0, Bright(24, Each(8), 16), Pixel(20, 10, 31), 0,
         Pixel(11, 7, 15)},
        {"alpha 0 over bit 15", 80, 0, Bright(16), 0x1234, uint16_t(0x8000 | Pixel(4, 17, 20)),
         Pixel(4, 17, 20), K, 0},
        {"bit 15 below lowers red by the factor", 80, 0, Bright(32), Pixel(20, 10, 31), 0x8000,
         Pixel(26, 5, 15), K, 16},
    };
    for (const auto& c : cases) {
        for (bool scaled : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << " slot " << c.slot << " mode " << c.mode
                                            << (scaled ? " scaled" : " copy"));
            Row row;
            row.src = {c.s};
            row.dst = {c.d};
            row.mask = {c.m};
            row.alpha = {c.a};
            row.lookup = Lookup().data();
            EXPECT_EQ(row.Draw(scaled, c.slot, c.mode, c.e)[0], c.expected);
        }
    }
}

std::vector<int> EffectSlots() {
    std::vector<int> slots;
    // Slots below 32 have neither the mapping bit (32) nor the brightness bit (64).
    for (int slot = 32; slot < 128; ++slot)
        if (!IsRGBStubSlot(slot))
            slots.push_back(slot);
    return slots;
}

TEST(RGBEffectLoops, ModeTwoNeverOverwritesAKeyDestinationAndUnhandledModesDrawNothing) {
    for (int slot : EffectSlots()) {
        for (bool scaled : {false, true}) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << (scaled ? " scaled" : " copy"));
            const Effect e =
                (slot & kRGBBright) ? Bright(8, Each(3), 20) : Mapping(8, 20, 30, 5, 6, 7, 20);
            Row row;
            row.src = {0x1111, 0x2222, 0x0421};
            // Key pixels on both sides of one that may be drawn: deciding the whole row by its
            // first pixel would leave out the middle.
            row.dst = {K, 0x1111, K};
            row.lookup = Lookup().data();
            const std::vector<uint16_t> out = row.Draw(scaled, slot, 2, e);
            EXPECT_EQ(out[0], K);
            // Where the destination is not the key, mode 2 must draw what mode 0 does, so no value
            // needs working out for each slot.
            EXPECT_EQ(out[1], row.Draw(scaled, slot, 0, e)[1]);
            EXPECT_EQ(out[2], K);
            // Mode 3 only with a table, 16 and up only with a stencil.
            std::vector<int32_t> unhandled = {-1, 4, 8, 15, 20, 32};
            if (!(slot & kRGBLookup))
                unhandled.insert(unhandled.end(), {3, 19});
            if (!(slot & kRGBMask))
                unhandled.insert(unhandled.end(), {16, 17, 18, 19});
            for (int32_t mode : unhandled)
                EXPECT_EQ(row.Draw(scaled, slot, mode, e), row.dst) << "mode " << mode;
        }
    }
}

// Blends over whole rows of arbitrary pixels (bit 15 included) agree with
// the spread-form arithmetic pixel for pixel, whether every factor of the
// row stays within 32 or an odd alpha map or opacity goes beyond it.
TEST(RGBEffectLoops, BlendedRowsFollowTheSpreadFormForEveryFactor) {
    // Moves green up to bits 21 to 25 and leaves blue, red and bit 15 in place, so the channels
    // have free bits between them for the products.
    const auto spread = [](uint32_t p) { return (p & 0xFC1F) | ((p & 0x3E0) << 16); };
    // Drops the bits between the channels, then brings green down by ORing in the upper half: bit
    // 21 returns to bit 5.
    const auto fold = [](uint32_t x) {
        x &= kSpreadChannels;
        return uint16_t(x | (x >> 16));
    };
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245 + 12345;
        // The low bits of such a generator repeat after short periods, so they are dropped.
        return seed >> 8;
    };
    const struct {
        const char* what;
        int slot;
        Effect e;
        int alphaLimit; // alpha values drawn from 0 to this
    } cases[] = {
        {"opacity 16", kRGBTrans, Bright(32, 0, 16), 0},
        {"opacity 40", kRGBTrans, Bright(32, 0, 40), 0},
        {"alpha map within 32", kRGBAlpha, Bright(32), 32},
        {"alpha map beyond 32", kRGBAlpha, Bright(32), 60},
        {"darker through the alpha map", kRGBAlpha | kRGBBright, Bright(16), 32},
        {"darker at opacity 24 through the alpha map", kRGBAlpha | kRGBBright | kRGBTrans,
         Bright(20, 0, 24), 32},
        {"brighter at opacity 8", kRGBBright | kRGBTrans, Bright(48, Each(16), 8), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool scaled : {false, true}) {
            Row row;
            for (int i = 0; i < 40; ++i) {
                row.src.push_back(uint16_t(next()));
                row.dst.push_back(uint16_t(next()));
                row.alpha.push_back(uint8_t(c.alphaLimit ? next() % (c.alphaLimit + 1) : 32));
            }
            const std::vector<uint16_t> drawn = row.Draw(scaled, c.slot, 0, c.e);
            for (size_t i = 0; i < drawn.size(); ++i) {
                // Opacity alone is the factor without an alpha map. With one it is the alpha
                // value, or opacity x alpha >> 5 when the slot blends too: opacity 24 with alpha
                // 16 gives 12.
                uint32_t factor = c.e.opacity;
                if (c.slot & kRGBAlpha)
                    factor =
                        (c.slot & kRGBTrans) ? (c.e.opacity * row.alpha[i]) >> 5 : row.alpha[i];
                uint32_t w = spread(row.src[i]);
                if (c.slot & kRGBBright)
                    w = (((w * c.e.brightMult) >> 5) + c.e.brightAdd) & kSpreadChannels;
                const uint32_t d = spread(row.dst[i]);
                // w - d may wrap below zero. The unsigned shift then differs from a signed one in
                // bits 27 to 31 only, which lie above green's top bit 25 and are masked off by
                // fold.
                ASSERT_EQ(drawn[i], fold(d + (((w - d) * factor) >> 5)))
                    << (scaled ? "scaled" : "copied") << " pixel " << i;
            }
        }
    }
}

// The tables a scaled row is drawn through: the baseline's, and the AVX2
// build where the processor runs it.
std::vector<const std::array<RGBBlitLoop, 128>*> ScaleTables() {
    std::vector<const std::array<RGBBlitLoop, 128>*> tables = {&ScaleSpriteRGB16Jump};
    // The wide table is tried only if it is filled and the loop picker chooses it on this
    // processor; calling it elsewhere could hit instructions the processor lacks.
    if (ScaleSpriteRGB16WideJump[0] && ScaleSpriteRGB16Loop(0) == ScaleSpriteRGB16WideJump[0])
        tables.push_back(&ScaleSpriteRGB16WideJump);
    return tables;
}

// Every 16-bit pixel (bit 15 included) under every uniform tint, a range
// of channel mappings and brightness terms built by hand (among them a red
// sum that carries into green), scaled in one row: the values the scales
// work out per channel agree with the spread-form arithmetic.
TEST(RGBEffectLoops, ScaledValuesOfEveryPixelFollowTheSpreadForm) {
    const auto spread = [](uint32_t p) { return (p & 0xFC1F) | ((p & 0x3E0) << 16); };
    const auto fold = [](uint32_t x) {
        x &= kSpreadChannels;
        return uint16_t(x | (x >> 16));
    };
    struct Case {
        int slot;
        Effect e;
    };
    // In the last of these, red 31 gives 31 x 40 + 1100 = 2340, which shifts to 73, of which five
    // bits keep 9.
    std::vector<Case> cases = {{kRGBBright, Bright(31, 1 | 31 << 10 | 2 << 21)},
                               {kRGBBright, Bright(17, 31 << 10)},
                               {kRGBBright, Bright(20, 5 | 31 << 10 | 7 << 21)},
                               {kRGBBright, Bright(33)},
                               {kRGBMapping, Mapping(40, 32, 32, 1100, 0, 0)}};
    // The levels run from 0 to 64, 32 being neutral. The second form of a level spreads the
    // channels: level 10 gives 10, 57 and 54.
    for (int c = 0; c <= 64; ++c) {
        for (bool uniform : {true, false}) {
            RGBAColor tint;
            tint.r = uint16_t(c);
            tint.g = uniform ? tint.r : uint16_t((c * 5 + 7) % 65);
            tint.b = uniform ? tint.r : uint16_t(64 - c);
            tint.a = 32;
            if (!uniform && tint.r == tint.g && tint.g == tint.b)
                continue;
            RGBBlitArgs a;
            int32_t color = -1;
            // The terms come from PrepareTint itself, so the loops meet the values that real tints
            // lead to; -1 asks for no fill colour.
            PrepareTint(&tint, &color, &a);
            Effect e;
            e.mult[0] = a.redMult, e.mult[1] = a.greenMult, e.mult[2] = a.blueMult;
            e.add[0] = a.redAdd, e.add[1] = a.greenAdd, e.add[2] = a.blueAdd;
            e.brightMult = a.brightMult, e.brightAdd = a.brightAdd;
            cases.push_back({uniform ? kRGBBright : kRGBMapping, e});
        }
    }
    Row row;
    // The index of a pixel in the row is its value, which is why v indexes drawn below. v must be
    // wider than 16 bits or the loop would not end.
    for (uint32_t v = 0; v <= 0xFFFF; ++v)
        row.src.push_back(uint16_t(v));
    row.dst.assign(row.src.size(), 0);
    for (const auto* scales : ScaleTables()) {
        row.scales = scales;
        for (const Case& c : cases) {
            const Effect& e = c.e;
            const std::vector<uint16_t> drawn = row.Draw(true, c.slot, 0, e);
            for (uint32_t v = 0; v <= 0xFFFF; ++v) {
                uint16_t expected;
                if (c.slot == kRGBBright) {
                    expected = fold(((spread(v) * e.brightMult) >> 5) + e.brightAdd);
                } else {
                    const uint32_t r = ((v >> 10) & 31) * e.mult[0] + e.add[0];
                    const uint32_t g = ((v >> 5) & 31) * e.mult[1] + e.add[1];
                    const uint32_t b = (v & 31) * e.mult[2] + e.add[2];
                    expected = uint16_t(((b >> 5) & 0x801F) | ((r >> 5) & 31) << 10 |
                                        ((g >> 5) & 31) << 5);
                }
                ASSERT_EQ(drawn[v], expected)
                    << "slot " << c.slot << " mult " << e.brightMult << "," << e.mult[0] << ","
                    << e.mult[1] << "," << e.mult[2] << " add " << e.brightAdd << "," << e.add[0]
                    << "," << e.add[1] << "," << e.add[2] << " pixel " << v
                    << (scales == &ScaleSpriteRGB16Jump ? " baseline" : " wide");
            }
        }
    }
}

// Runs of the enlarge path and steps of the shrink path, each destination
// pixel tested and blended on its own.
TEST(RGBEffectLoops, ScaledRunsAndStepsTreatEveryDestinationPixelAlone) {
    // With steps 3, 2 the first pixel is drawn from source 0 and the second from source 3, since
    // an entry is the distance to the next one. With runs 2, 2 each source pixel fills two
    // destination pixels.
    const struct {
        const char* what;
        int slot;
        int32_t mode;
        Effect e;
        // Mode 2 shows why the test is made for each destination pixel: in the run over K and 0, K
        // stays and 0 becomes 31 x 16 >> 5 = 15.
        std::vector<uint16_t> src, dst, expected;
        std::vector<int32_t> table;
        // Alpha belongs to the source and steps with it: steps of 2 over 32, 0, 16, 0 use 32 and
        // 16. Left empty, it is 32 throughout.
        std::vector<uint8_t> alpha;
    } cases[] = {
        {"bright run",
         66,
         0,
         Bright(16, 0, 16),
         {K, 0},
         {0, 0, 0, 0},
         {0x1CE7, 0x1CE7, 0, 0},
         {2, 2},
         {}},
        {"bright steps",
         64,
         0,
         Bright(16),
         {K, 0x1234, 0x0421, 0x7C00},
         {0, 0},
         {0x3DEF, 0x3C00},
         {3, 2},
         {}},
        {"bright keyed run",
         64,
         1,
         Bright(16),
         {K, 0x4210},
         {0x1111, 0x1111, 0x1111, 0x1111},
         {0x1111, 0x1111, 0x2108, 0x2108},
         {2, 2},
         {}},
        {"mapped blended run",
         34,
         0,
         Mapping(32, 32, 32, 0, 0, 0, 16),
         {0x001F},
         {0, 0x7C00},
         {0x000F, 0x3C0F},
         {2},
         {}},
        {"mapped run in mode 2",
         34,
         2,
         Mapping(32, 32, 32, 0, 0, 0, 16),
         {0x001F},
         {K, 0},
         {K, 0x000F},
         {2},
         {}},
        {"mapped run of three",
         32,
         2,
         Mapping(16, 16, 16),
         {0x7FFE},
         {0, K, 0x1111},
         {0x3DEF, K, 0x3DEF},
         {3},
         {}},
        {"mapped steps", 32, 0, Mapping(32, 32, 32), {1, 2, 3, 4}, {0, 0}, {1, 3}, {2, 2}, {}},
        {"mapped alpha run",
         48,
         0,
         Mapping(32, 32, 32),
         {0x001F},
         {0, 0x7C00},
         {0x000F, 0x3C0F},
         {2},
         {16}},
        {"mapped alpha steps",
         48,
         0,
         Mapping(32, 32, 32),
         {0x001F, 0x001F, 0x001F, 0x001F},
         {0, 0},
         {0x001F, 0x000F},
         {2, 2},
         {32, 0, 16, 0}},
        {"bright alpha steps",
         80,
         0,
         Bright(16),
         {K, K, K, K},
         {0, 0},
         {0x3DEF, 0x1CE7},
         {2, 2},
         {32, 0, 16, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Row row;
        row.src = c.src;
        row.dst = c.dst;
        row.table = c.table;
        row.alpha = c.alpha;
        EXPECT_EQ(row.Draw(true, c.slot, c.mode, c.e), c.expected);
    }
}

// ---- Dispatchers and front-ends ---------------------------------------------------------------

RGBAColor Tint(uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
    RGBAColor t;
    t.r = r, t.g = g, t.b = b, t.a = a;
    return t;
}

// One source pixel copied onto one destination pixel through the front-end.
uint16_t CopyOne(uint16_t s, uint16_t d, const RGBAColor* tint, int32_t mode = 0,
                 int32_t color = -1) {
    TestMap src(16, 1, 1), dst(16, 1, 1);
    src.Set(0, 0, s);
    dst.Set(0, 0, d);
    const Rect r = MakeRect(0, 0, 1, 1);
    CopySpriteRGB(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, mode, color, nullptr, tint,
                  0, 0, 0, nullptr, nullptr, nullptr);
    return uint16_t(dst.Get(0, 0));
}

TEST(RGBEffectBlits, TintsDrawTheirExamples) {
    // Tints above 32 lighten: 48 turns black into 16 per channel, and 64 gives white. Tints 31, 24
    // and 12 on white give 961 >> 5 = 30, 744 >> 5 = 23 and 372 >> 5 = 11. A fill colour tinted a
    // second time would come out lighter than expected.
    const struct {
        RGBAColor tint;
        uint16_t s, d, expected;
        int32_t color = -1;
    } cases[] = {
        {Tint(32, 32, 32, 16), Pixel(31, 0, 0), Pixel(0, 0, 31), Pixel(15, 0, 15)},
        {Tint(16, 16, 16, 32), K, 0, Pixel(15, 15, 15)},
        {Tint(48, 48, 48, 32), 0, 0x1111, Pixel(16, 16, 16)},
        {Tint(64, 64, 64, 32), 0x1234, 0, K},
        {Tint(31, 24, 12, 32), K, 0, Pixel(30, 23, 11)},
        // A fill colour is tinted once: 0 becomes 16 in each channel.
        {Tint(48, 48, 48, 32), 0x1234, 0, 0x4210, 0},
        {Tint(0, 64, 32, 32), Pixel(9, 9, 9), 0, Pixel(0, 31, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.tint.r << "," << c.tint.g << "," << c.tint.b << "," << c.tint.a);
        EXPECT_EQ(CopyOne(c.s, c.d, &c.tint, 0, c.color), c.expected);
    }
}

TEST(RGBEffectBlits, TintsFormTheirSlot) {
    std::vector<uint16_t> table(32768, 0x0421);
    TestMap src(16, 4, 4), dst(16, 4, 4), mask(16, 4, 4), alpha(8, 4, 4);
    const Rect r = MakeRect(0, 0, 4, 4);
    // The slot adds 1 for a stencil, 2 for an opacity below 32, 4 for a fill colour, 8 for a
    // table, 16 for an alpha map, 32 for unequal channels and 64 for equal ones that are not 32. A
    // fill colour takes in both the table and the brightness beforehand, so tint 48 with colour 0
    // leaves just 4.
    const struct {
        RGBAColor tint;
        bool alpha, lookup, mask;
        int32_t color, slot;
    } cases[] = {
        {Tint(16, 16, 16, 32), true, true, true, -1, 64 | 16 | 8 | 1},
        {Tint(31, 24, 12, 20), true, false, false, -1, 32 | 16 | 2},
        {Tint(32, 32, 32, 32), false, true, false, 5, 4}, // the colour consumes the table
        {Tint(48, 48, 48, 32), false, false, false, 0, 4},
        {Tint(48, 48, 48, 31), false, true, true, -1, 64 | 8 | 2 | 1},
    };
    for (const auto& c : cases) {
        RGBBlitArgs args;
        int32_t slot = -1;
        ASSERT_TRUE(PrepareRGBBlit(src.Handle(), dst.Handle(), c.mask ? mask.Handle() : nullptr, &r,
                                   &r, nullptr, 1, c.color, c.lookup ? table.data() : nullptr,
                                   &c.tint, 0, 0, 0, nullptr, c.alpha ? alpha.Handle() : nullptr,
                                   nullptr, false, &args, &slot));
        EXPECT_EQ(slot, c.slot);
    }
}

TEST(RGBEffectBlits, OnlySixteenBitDestinationsAreDrawn) {
    const RGBAColor half = Tint(16, 16, 16, 32);
    const Rect r = MakeRect(0, 0, 2, 2);
    for (int depth : {8, 32}) {
        TestMap src(depth, 2, 2), dst(depth, 2, 2);
        src.Fill(3);
        dst.Fill(7);
        CopySpriteRGB(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, 0, -1, nullptr, &half,
                      0, 0, 0, nullptr, nullptr, nullptr);
        ScaleSpriteRGB(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, 0, -1, nullptr, &half,
                       0, 0, 0, nullptr, nullptr, nullptr);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(dst.Get(x, y), 7u) << depth;
    }
    // Passes by returning: null maps must not be read.
    CopySpriteRGB(nullptr, nullptr, nullptr, &r, &r, nullptr, 0, -1, nullptr, &half, 0, 0, 0,
                  nullptr, nullptr, nullptr);
}

TEST(RGBEffectBlits, CopiesNeedAgreeingSizesAndScalesScale) {
    const RGBAColor half = Tint(16, 16, 16, 32);
    TestMap src(16, 2, 2), dst(16, 4, 4);
    src.Fill(K);
    const Rect from = MakeRect(0, 0, 2, 2);
    const Rect to = MakeRect(0, 0, 4, 4);
    CopySpriteRGB(src.Handle(), dst.Handle(), nullptr, &from, &to, nullptr, 0, -1, nullptr, &half,
                  0, 0, 0, nullptr, nullptr, nullptr);
    // The sizes differ, 2 x 2 against 4 x 4, so the copy must leave the new map at 0.
    EXPECT_EQ(dst.Get(3, 3), 0u);
    ScaleSpriteRGB(src.Handle(), dst.Handle(), nullptr, &from, &to, nullptr, 0, -1, nullptr, &half,
                   0, 0, 0, nullptr, nullptr, nullptr);
    // All 16 pixels are checked, as the four source pixels have to fill the larger square; 31
    // halves to 15, hence 0x3DEF.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst.Get(x, y), 0x3DEFu) << x << "," << y;
}

// Right before left or bottom above top, in any rectangle: nothing is drawn.
TEST(RGBEffectBlits, InvertedRectanglesDrawNothing) {
    TestMap src(16, 8, 8), dst(16, 8, 8), mask(16, 8, 8), alpha(8, 8, 8);
    src.Fill(0x1234);
    mask.Fill(K);
    alpha.Fill(32);
    const Rect good = MakeRect(2, 2, 4, 4);
    // In the order top, left, bottom, right this one is reversed in both directions, and flat only
    // from left to right.
    const Rect inverted = {6, 6, 2, 2};
    const Rect flat = {2, 6, 6, 2};
    // The stencil, alpha map and tint would all let pixels through, so a bad rectangle is the one
    // reason for an empty destination.
    const RGBAColor tint = Tint(40, 20, 10, 24);
    for (const Rect* bad : {&inverted, &flat}) {
        for (int which = 0; which < 3; ++which) {
            const Rect* s = which == 0 ? bad : &good;
            const Rect* d = which == 1 ? bad : &good;
            const Rect* c = which == 2 ? bad : nullptr;
            for (auto blit : {CopySpriteRGB, ScaleSpriteRGB}) {
                dst.Fill(0);
                blit(src.Handle(), dst.Handle(), mask.Handle(), s, d, c, 0, -1, nullptr, &tint, 0,
                     0, 0, nullptr, alpha.Handle(), nullptr);
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        ASSERT_EQ(dst.Get(x, y), 0u) << which << " " << x << "," << y;
            }
        }
    }
}

} // namespace
