/*
 * Checks the tile fill, copy, keyed, translucent and alpha blits against a slow per-pixel model at
 * 8, 16 and 32 bits. Random pixels go into guarded buffers; a blit runs on a copy of the
 * destination while a rule computes what each drawn pixel should become, and ExpectModel then
 * compares the two buffers byte by byte, guards included. The fixture puts the tested depth into
 * the global APPL.gameDepth before the blits run and restores it afterwards. Separate tests pin
 * down the pixel arithmetic, empty clips, odd widths, factor limits and line skipping.
 */
#include "engine/levels/QN_TileBlit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/QN_ApplInfo.h"

namespace {

// A pixel buffer with a guard row and guard columns around the area the
// blits address, so a write outside the rectangle shows.
struct Buffer {
    // The initialisers depend on the declaration order of the members: row needs size, and bytes
    // needs row. A 40-pixel row at 16 bits takes 40 * 2 + 12 = 92 bytes, the last 12 being guard
    // columns, which is a whole number of pixels at each tested depth. The 0xA5 filling is what
    // untouched bytes still hold later.
    Buffer(int depth, int width, int height)
        : size(depth / 8), w(width), h(height), row(width * size + 12),
          bytes(size_t(row) * (height + 2), 0xA5) {}
    // (0, 0) is one row in, so rows -1 and h are guards.
    uint8_t* Base() { return bytes.data() + row; }
    // The blits take the row length as a short; the widest buffer used here, 40 pixels at 32 bits,
    // needs 172 bytes.
    short Row() const { return short(row); }
    // Copies only size bytes into a zeroed value, which gives the pixel on a little-endian host.
    // Nothing is range checked: y may run from -1 to h, and x may reach into the guard columns,
    // which ExpectModel relies on when it reports a stray write.
    uint32_t Get(int x, int y) const {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + size_t(row) * (y + 1) + size_t(x) * size, size);
        return v;
    }
    void Set(int x, int y, uint32_t v) {
        std::memcpy(bytes.data() + size_t(row) * (y + 1) + size_t(x) * size, &v, size);
    }
    int size;
    int w;
    int h;
    int row;
    std::vector<uint8_t> bytes;
};

uint32_t Key(int depth) {
    return KeyColorForDepth(depth);
}

// A random pixel of the depth, the key colour one time in four.
uint32_t RandomPixel(std::mt19937& rng, int depth) {
    // The frequent key colour makes the keyed and masked branches run in nearly every rectangle.
    if (rng() % 4 == 0)
        return Key(depth);
    if (depth == 8)
        return rng() & 0xFF;
    // Bit 15 stays clear because 16-bit pixels index a shade table of 32768 entries.
    if (depth == 16)
        return rng() & 0x7FFF;
    // The top byte stays zero, as BlendReference also leaves it zero when it joins three 8-bit
    // channels.
    return rng() & 0x00FFFFFF;
}

void Fill(Buffer& b, std::mt19937& rng, int depth) {
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            b.Set(x, y, RandomPixel(rng, depth));
}

// Rect stores top, left, bottom, right, so the arguments are reordered here. Bottom and right are
// exclusive: R(7, 3, 13, 9) covers columns 7 to 19 and rows 3 to 11.
Rect R(int left, int top, int width, int height) {
    return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

// The per-channel rules, computed the slow way.
uint32_t ShadeReference(uint32_t d, uint32_t f) {
    uint32_t out = 0;
    // Multiplying before dividing keeps the precision, and the division drops the fraction:
    // channel 31 at factor 16 gives 496 / 32 = 15.
    for (int shift : {0, 5, 10})
        out |= (((d >> shift) & 31) * f / 32) << shift;
    return out;
}

uint32_t BlendReference(uint32_t d, uint32_t s, uint32_t a, int bits) {
    uint32_t out = 0;
    const uint32_t mask = (1u << bits) - 1;
    // The shifts are 0, 5, 10 for 5-bit channels and 0, 8, 16 for 8-bit ones.
    for (int shift = 0; shift < 3 * bits; shift += bits) {
        const int dc = int((d >> shift) & mask);
        const int sc = int((s >> shift) & mask);
        const int diff = (sc - dc) * int(a);
        // C++ division truncates toward zero, so negative differences are rounded down by hand.
        // For d 31, s 0, a 16 the difference is -496, (496 + 31) / 32 is 16, and the channel
        // becomes 31 - 16 = 15; plain division would give 16.
        const int c = dc + (diff >= 0 ? diff / 32 : -((-diff + 31) / 32));
        out |= uint32_t(c) << shift;
    }
    return out;
}

// One tile operation at one depth, as the reference model sees it: for each
// destination pixel inside the drawn area, the new value (or no change).
using Rule = std::function<bool(int x, int y, uint32_t* out)>;

// The destination area drawn, the rectangle clipped when a clip is given.
Rect Drawn(const Rect& d, const Rect* clip) {
    if (!clip)
        return d;
    // When the rectangles do not meet, the result has right <= left or bottom <= top, and the
    // loops of ExpectModel then change nothing.
    return Rect{std::max(d.top, clip->top), std::max(d.left, clip->left),
                std::min(d.bottom, clip->bottom), std::min(d.right, clip->right)};
}

// Applies rule to a copy of dst over the drawn area and compares every pixel
// (guards included) with what the blit left.
void ExpectModel(const Buffer& before, const Buffer& after, const Rect& drawn, const Rule& rule,
                 const char* what) {
    Buffer expect = before;
    for (int y = drawn.top; y < drawn.bottom; ++y)
        for (int x = drawn.left; x < drawn.right; ++x) {
            uint32_t v = 0;
            // A rule that returns false may still have written v; the value is ignored and the
            // pixel keeps its old contents.
            if (rule(x, y, &v))
                expect.Set(x, y, v);
        }
    for (size_t i = 0; i < expect.bytes.size(); ++i) {
        if (expect.bytes[i] == after.bytes[i])
            continue;
        // Turns the byte index back into a pixel. The first row of the storage is the guard row,
        // hence the minus one, and an x of w or more means a guard column was hit.
        const int x = int(i % size_t(expect.row)) / expect.size;
        const int y = int(i / size_t(expect.row)) - 1;
        // FAIL returns from this function, which must therefore be void, so only the first
        // differing pixel is reported. The caller carries on with its next blit.
        FAIL() << what << ": pixel (" << x << ", " << y << ") expected " << expect.Get(x, y)
               << ", got " << after.Get(x, y) << ", was " << before.Get(x, y);
    }
}

class TileBlits : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        depth = GetParam();
        // The depth is global state shared with other tests, so the old value is kept for
        // TearDown.
        savedDepth = APPL.gameDepth;
        APPL.gameDepth = int8_t(depth);
    }
    void TearDown() override { APPL.gameDepth = savedDepth; }
    int depth = 16;
    int8_t savedDepth = 0;
};

} // namespace

TEST(TileBlitArithmetic, ShadeAndBlendMatchTheChannelRules) {
    // Exhaustive: 33 factors times 32768 pixels, with both end factors 0 and 32 included.
    for (uint32_t f = 0; f <= 32; ++f)
        for (uint32_t d = 0; d < 0x8000; ++d)
            ASSERT_EQ(ShadePixel16(uint16_t(d), f), ShadeReference(d, f)) << d << " " << f;
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t d = rng() & 0x7FFF;
        const uint32_t s = rng() & 0x7FFF;
        // Alpha runs from 0 to 32 inclusive, 32 meaning the source alone.
        const uint32_t a = rng() % 33;
        ASSERT_EQ(BlendPixel16(uint16_t(d), uint16_t(s), a), BlendReference(d, s, a, 5));
    }
    // S 0, D 31, A 16 gives 15 (rounded toward minus infinity).
    EXPECT_EQ(BlendPixel16(31, 0, 16), 15u);
}

TEST_P(TileBlits, EveryKindMatchesItsPixelRule) {
    // A fixed seed per depth makes a failure repeatable.
    std::mt19937 rng(uint32_t(depth) * 31);
    // One byte for each pair of source and destination pixel, found at source * 256 + destination.
    std::vector<uint8_t> trans8(65536);
    for (uint8_t& e : trans8)
        e = uint8_t(rng());
    std::vector<uint16_t> shade16(32768);
    // About half the entries have the high bit set and carry a shade factor of 0 to 32, such as
    // 0x8010 for factor 16. The others have it clear, which makes the source pixel opaque.
    for (uint16_t& e : shade16)
        e = rng() % 2 ? uint16_t(0x8000 | (rng() % 33)) : uint16_t(rng() & 0x7FFF);
    unsigned char* table = depth == 8 ? trans8.data() : reinterpret_cast<uint8_t*>(shade16.data());
    const uint32_t K = Key(depth);

    // The clips are the whole buffer, an inner area that can cut a tile on several sides, and the
    // ten rightmost columns, which many tiles miss altogether.
    const Rect clips[] = {R(0, 0, 40, 20), R(7, 3, 13, 9), R(30, 0, 10, 20)};
    for (int round = 0; round < 12; ++round) {
        Buffer src(depth, 40, 20), dst(depth, 40, 20), back(depth, 40, 20), back2(depth, 40, 20);
        Buffer alpha(8, 40, 20);
        Fill(src, rng, depth);
        Fill(dst, rng, depth);
        Fill(back, rng, depth);
        Fill(back2, rng, depth);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                alpha.Set(x, y, rng() % 33);
        // Rectangles of equal size at different places of each buffer.
        const int w = 5 + int(rng() % 12);
        // Widths are 5 to 16 and heights 3 to 10, so many rows are not a whole number of wider
        // units.
        const int h = 3 + int(rng() % 8);
        // The remainder keeps left at most 39 - w and top at most 19 - h, so the rectangles stay
        // inside the 40 by 20 buffers.
        const Rect d = R(int(rng() % (40 - w)), int(rng() % (20 - h)), w, h);
        const Rect s = R(int(rng() % (40 - w)), int(rng() % (20 - h)), w, h);
        const Rect b = R(int(rng() % (40 - w)), int(rng() % (20 - h)), w, h);
        const Rect b2 = R(int(rng() % (40 - w)), int(rng() % (20 - h)), w, h);
        // Even rounds are unclipped. Odd rounds walk through the clips: rounds 1, 3, 5 use entries
        // 0, 1, 2, and rounds 7, 9, 11 use them again.
        const Rect* clip = round % 2 ? &clips[round / 2 % 3] : nullptr;
        const Rect drawn = Drawn(d, clip);
        // Rules are given destination coordinates, so these readers shift them into each buffer's
        // own rectangle. With d.left 10 and s.left 4, destination column 12 reads source column 6.
        auto S = [&](int x, int y) { return src.Get(x - d.left + s.left, y - d.top + s.top); };
        auto B = [&](const Buffer& buf, const Rect& r, int x, int y) {
            return buf.Get(x - d.left + r.left, y - d.top + r.top);
        };
        auto A = [&](int x, int y) { return alpha.Get(x - d.left + s.left, y - d.top + s.top); };
        // Every blit starts from a fresh copy of dst, so operations do not build on each other and
        // the rules can read the old destination from dst.
        auto run = [&](const char* what, const Rule& rule,
                       const std::function<void(Buffer&)>& blit) {
            Buffer out = dst;
            blit(out);
            ExpectModel(dst, out, drawn, rule, what);
        };
        // The shared translucency rule; false means the destination pixel stays. The masked form
        // takes its key test from the background pixel mv instead of the destination.
        auto trans = [&](uint32_t sv, uint32_t dv, bool masked, uint32_t mv, uint32_t* out) {
            // At 32 bits the translucent blits are expected to leave the destination alone.
            if (depth == 32)
                return false;
            // At 8 bits the table decides the result, even over a key-coloured destination; only
            // the masked form skips pixels.
            if (depth == 8) {
                if (masked && mv == K)
                    return false;
                *out = trans8[sv * 256 + dv];
                return true;
            }
            const uint16_t e = shade16[sv];
            // An entry without the high bit writes the source pixel itself, not the entry's value,
            // and does so before any key test.
            if (!(e & 0x8000)) {
                *out = sv;
                return true;
            }
            // Shading skips key-coloured pixels: the background's when masked, the destination's
            // otherwise.
            if (masked ? mv == K : dv == K)
                return false;
            *out = ShadeReference(dv, e & 0x7FFF);
            return true;
        };
        uint8_t* sb = src.Base();
        uint8_t* bb = back.Base();
        uint8_t* b2b = back2.Base();
        uint8_t* ab = alpha.Base();
        const short sr = src.Row(), br = back.Row(), b2r = back2.Row(), ar = alpha.Row();
        // In unclipped rounds this is an empty placeholder; the NoClip2 calls chosen then do not
        // take it.
        const Rect c = clip ? *clip : Rect{};

        run(
            "fill",
            [&](int, int, uint32_t* o) {
                *o = 0x123456u & (depth == 8 ? 0xFF : depth == 16 ? 0x7FFF : 0xFFFFFF);
                return true;
            },
            [&](Buffer& o) {
                // Must be cut to the depth exactly as in the rule: 0x123456 becomes 0x56 at 8 bits
                // and 0x3456 at 16.
                const uint32_t colour = 0x123456u & (depth == 8    ? 0xFF
                                                     : depth == 16 ? 0x7FFF
                                                                   : 0xFFFFFF);
                // The clipped fill is called through its per-depth functions, the unclipped one
                // through a single entry point without a depth argument.
                clip ? (depth == 8    ? SetTile_8_Doubles_Clip(&d, o.Base(), o.Row(), c, colour)
                        : depth == 16 ? SetTile_16_Chars_Clip(&d, o.Base(), o.Row(), c, colour)
                                      : SetTile_32_Doubles_Clip(&d, o.Base(), o.Row(), c, colour))
                     : SetTile_Chars_NoClip2(&d, o.Base(), o.Row(), colour);
            });
        run(
            "copy",
            [&](int x, int y, uint32_t* o) {
                *o = S(x, y);
                return true;
            },
            [&](Buffer& o) {
                clip ? BlitTile_Doubles_Clip(&s, &d, sb, o.Base(), sr, o.Row(), c)
                     : BlitTile_Chars_NoClip2(&s, &d, sb, o.Base(), sr, o.Row());
            });
        run(
            "keyed copy",
            [&](int x, int y, uint32_t* o) {
                *o = S(x, y);
                return *o != K;
            },
            [&](Buffer& o) {
                clip ? BlitTilePartial_Chars_Clip(&s, &d, sb, o.Base(), sr, o.Row(), c)
                     : BlitTilePartial_Chars_NoClip2(&s, &d, sb, o.Base(), sr, o.Row());
            });
        // Every pixel is written: a key-coloured background pixel is copied as it is where the
        // source is key too.
        run(
            "copy over background",
            [&](int x, int y, uint32_t* o) {
                *o = S(x, y) != K ? S(x, y) : B(back, b, x, y);
                return true;
            },
            [&](Buffer& o) {
                clip ? BlitTileMask_Chars_Clip(&s, &d, &b, sb, o.Base(), bb, sr, o.Row(), br, c)
                     : BlitTileMask_Chars_NoClip2(&s, &d, &b, sb, o.Base(), bb, sr, o.Row(), br);
            });
        // The first non-key pixel wins in the order source, back, back2; back2 is taken even if it
        // is key.
        run(
            "copy over two backgrounds",
            [&](int x, int y, uint32_t* o) {
                *o = S(x, y) != K            ? S(x, y)
                     : B(back, b, x, y) != K ? B(back, b, x, y)
                                             : B(back2, b2, x, y);
                return true;
            },
            [&](Buffer& o) {
                clip ? BlitTileTwiceMask_Chars_Clip(&s, &d, &b, &b2, sb, o.Base(), bb, b2b, sr,
                                                    o.Row(), br, b2r, c)
                     : BlitTileTwiceMask_Chars_NoClip2(&s, &d, &b, &b2, sb, o.Base(), bb, b2b, sr,
                                                       o.Row(), br, b2r);
            });
        run(
            "translucent",
            [&](int x, int y, uint32_t* o) { return trans(S(x, y), dst.Get(x, y), false, 0, o); },
            [&](Buffer& o) {
                clip ? BlitTile_TransSolid_Clip(&s, &d, sb, o.Base(), sr, o.Row(), c, table)
                     : BlitTile_TransSolid_NoClip2(&s, &d, sb, o.Base(), sr, o.Row(), table);
            });
        run(
            "translucent, keyed",
            [&](int x, int y, uint32_t* o) {
                return S(x, y) != K && trans(S(x, y), dst.Get(x, y), false, 0, o);
            },
            [&](Buffer& o) {
                clip ? BlitTile_TransPartial_Clip(&s, &d, sb, o.Base(), sr, o.Row(), c, table)
                     : BlitTile_TransPartial_NoClip2(&s, &d, sb, o.Base(), sr, o.Row(), table);
            });
        run(
            "masked translucent",
            [&](int x, int y, uint32_t* o) {
                return trans(S(x, y), dst.Get(x, y), true, B(back, b, x, y), o);
            },
            [&](Buffer& o) {
                clip ? BlitTileMask_TransSolid_Clip(&s, &d, &b, sb, o.Base(), bb, sr, o.Row(), br,
                                                    c, table)
                     : BlitTileMask_TransSolid_NoClip2(&s, &d, &b, sb, o.Base(), bb, sr, o.Row(),
                                                       br, table);
            });
        run(
            "masked translucent, keyed",
            [&](int x, int y, uint32_t* o) {
                // Two separate key tests apply here: the source's decides whether the pixel takes
                // part at all, the background's whether shading or lookup may happen.
                return S(x, y) != K && trans(S(x, y), dst.Get(x, y), true, B(back, b, x, y), o);
            },
            [&](Buffer& o) {
                clip ? BlitTileMask_TransPartial_Clip(&s, &d, &b, sb, o.Base(), bb, sr, o.Row(), br,
                                                      c, table)
                     : BlitTileMask_TransPartial_NoClip2(&s, &d, &b, sb, o.Base(), bb, sr, o.Row(),
                                                         br, table);
            });
        run(
            "alpha blend",
            [&](int x, int y, uint32_t* o) {
                const uint32_t dv = dst.Get(x, y);
                // A key-coloured destination resists partial alpha but is replaced at 32, where d
                // + (s - d) * 32 / 32 is the source. The 8-bit blit is expected to change nothing.
                if (depth == 8 || (dv == K && A(x, y) < 32))
                    return false;
                *o = BlendReference(dv, S(x, y), A(x, y), depth == 16 ? 5 : 8);
                return true;
            },
            [&](Buffer& o) {
                clip ? BlitTile_AlphaSolid_Clip(&s, &d, sb, o.Base(), ab, sr, o.Row(), ar, c)
                     : BlitTile_AlphaSolid_NoClip2(&s, &d, sb, o.Base(), ab, sr, o.Row(), ar);
            });
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, TileBlits, ::testing::Values(8, 16, 32));

TEST(TileBlitEdges, ClippedTilesOutsideTheClipDrawNothing) {
    const Rect clip = R(10, 10, 10, 10);
    // Each tile touches the clip on one side: left, right, top, then bottom. The first ends at
    // column 10, where the clip begins, and since right edges are exclusive they share no pixel.
    for (const Rect& d : {R(0, 12, 10, 4), R(20, 12, 5, 4), R(12, 0, 4, 10), R(12, 20, 4, 5)}) {
        Buffer src(16, 40, 30), dst(16, 40, 30);
        const std::vector<uint8_t> before = dst.bytes;
        BlitTile_16_Chars_Clip(&d, &d, src.Base(), dst.Base(), src.Row(), dst.Row(), clip);
        SetTile_16_Chars_Clip(&d, dst.Base(), dst.Row(), clip, 0);
        EXPECT_EQ(dst.bytes, before);
    }
}

TEST(TileBlitEdges, OddWidthsAreDrawnWholeInEveryUnitSize) {
    // 13 pixels: not a whole number of 4- or 8-byte units at 8 or 16 bits.
    for (int depth : {8, 16, 32}) {
        Buffer src(depth, 20, 4), dst(depth, 20, 4);
        for (int x = 0; x < 20; ++x)
            src.Set(x, 1, uint32_t(x + 1));
        // The 13 columns from 2 to 14 take 13, 26 or 52 bytes, each leaving a remainder after
        // 8-byte units.
        const Rect r = R(2, 1, 13, 1);
        using Copy = void (*)(const Rect*, const Rect*, TileBase, TileBase, short, short);
        Copy copies[3][2] = {{BlitTile_8_Chars_NoClip2, BlitTile_8_Doubles_NoClip2},
                             {BlitTile_16_Chars_NoClip2, BlitTile_16_Doubles_NoClip2},
                             {BlitTile_32_Chars_NoClip2, BlitTile_32_Doubles_NoClip2}};
        // depth / 16 maps 8, 16 and 32 to the table rows 0, 1 and 2.
        for (Copy copy : copies[depth / 16]) {
            Buffer out = dst;
            copy(&r, &r, src.Base(), out.Base(), src.Row(), out.Row());
            for (int x = 2; x < 15; ++x)
                EXPECT_EQ(out.Get(x, 1), uint32_t(x + 1)) << depth << " " << x;
            // Column 15 is the first past the right edge, where a copy rounded up to a whole unit
            // would spill.
            EXPECT_EQ(out.Get(15, 1), dst.Get(15, 1));
        }
    }
}

TEST(TileBlitEdges, ShadingAndAlphaLimits) {
    const uint32_t grey = (10 << 10) | (20 << 5) | 30;
    // 0x8020 is the high bit plus factor 32, and v * 32 / 32 gives back each channel.
    std::vector<uint16_t> table(32768, 0x8020);
    Buffer src(16, 4, 1), dst(16, 4, 1), alpha(8, 4, 1);
    const Rect r = R(0, 0, 4, 1);
    dst.Set(0, 0, grey);
    dst.Set(1, 0, 0x7FFF);
    BlitTile_16_TransSolid_NoClip2(&r, &r, src.Base(), dst.Base(), src.Row(), dst.Row(),
                                   reinterpret_cast<uint8_t*>(table.data()));
    EXPECT_EQ(dst.Get(0, 0), grey); // factor 32 leaves it
    std::fill(table.begin(), table.end(), 0x8000);
    BlitTile_16_TransSolid_NoClip2(&r, &r, src.Base(), dst.Base(), src.Row(), dst.Row(),
                                   reinterpret_cast<uint8_t*>(table.data()));
    EXPECT_EQ(dst.Get(0, 0), 0u);      // factor 0 makes it black
    EXPECT_EQ(dst.Get(1, 0), 0x7FFFu); // the key colour is never shaded

    // Alpha 0 keeps the destination, 32 takes the source; over the key
    // colour a partial alpha leaves the key in place.
    src.Set(0, 0, 0x1234);
    src.Set(1, 0, 0x1234);
    src.Set(2, 0, 0x1234);
    dst.Set(0, 0, grey);
    dst.Set(1, 0, grey);
    dst.Set(2, 0, 0x7FFF);
    alpha.Set(0, 0, 0);
    alpha.Set(1, 0, 32);
    alpha.Set(2, 0, 16);
    // Only the three pixels prepared above take part; the fourth is left out.
    const Rect three = R(0, 0, 3, 1);
    BlitTile_16_AlphaSolid_NoClip2(&three, &three, src.Base(), dst.Base(), alpha.Base(), src.Row(),
                                   dst.Row(), alpha.Row());
    EXPECT_EQ(dst.Get(0, 0), grey);
    EXPECT_EQ(dst.Get(1, 0), 0x1234u);
    EXPECT_EQ(dst.Get(2, 0), 0x7FFFu);
}

TEST(TileBlitEdges, LineSkippingDrawsRowsOfOneParity) {
    const uint8_t savedSkip = APPL.lineSkipping;
    APPL.lineSkipping = 1;
    // Two settings are involved: APPL.lineSkipping stays on for the whole test, while lineSKIPPING
    // alone is cleared before the second fill and is enough to bring back every row.
    lineSKIPPING = 1;
    lineINTERLACE = 0;
    Buffer dst(16, 4, 20);
    const Rect r = R(0, 5, 4, 10);
    SetTile_16_Chars_NoClip2(&r, dst.Base(), dst.Row(), 0x1111);
    // Parity follows the buffer's row number, not the distance from the tile's top: the tile
    // starts at row 5, yet the first row drawn is 6.
    for (int y = 5; y < 15; ++y)
        EXPECT_EQ(dst.Get(1, y) == 0x1111, y % 2 == 0) << y;
    lineSKIPPING = 0;
    SetTile_16_Chars_NoClip2(&r, dst.Base(), dst.Row(), 0x2222);
    for (int y = 5; y < 15; ++y)
        EXPECT_EQ(dst.Get(1, y), 0x2222u);
    // The checks above are EXPECTs, which do not return, so this restore is reached even when one
    // fails.
    APPL.lineSkipping = savedSkip;
}
