// The rule that generates the 16-bit colour-effect loops: the spread-form
// arithmetic, the per-pixel stages of each slot, and the copy and scale walks
// with their alpha pointer. One function per slot, drawing mode and (for
// the brightness and mapping stages) add-term path, chosen once per call.
// Included only by the files that build the loop tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_BlitLoops.h"
#include "engine/blit/QN_LookupRows.h"
#include "engine/blit/QN_RowShuffle.h"
#include "engine/blit/QN_ScaleTable.h"

namespace rgbloops {

// Green moves to bits 21-25; bit 15 stays where it is.
inline uint32_t Spread(uint32_t pixel) {
    return (pixel & 0xFC1F) | ((pixel & 0x3E0) << 16);
}

inline uint16_t Fold(uint32_t spread) {
    spread &= kSpreadChannels;
    return static_cast<uint16_t>(spread | (spread >> 16));
}

// d + (v - d) x f / 32 per channel, floored, on spread forms: the
// subtraction and the product wrap and the shift is logical, which leaves
// every channel exact because each has five clear bits above it.
inline uint16_t Blend(uint32_t d, uint32_t v, uint32_t factor) {
    return Fold(d + (((v - d) * factor) >> 5));
}

// The same blend worked per channel in 16-bit lanes, which the compiler
// runs eight pixels at a time. For every pair of pixels (bit 15 included,
// read as a sixth red bit as the spread form does) and every factor from 0
// to 32 it gives the spread form's result; a larger factor, which only an
// odd alpha map or opacity gives, must take the spread form.
inline uint16_t NarrowBlend(uint16_t d, uint16_t v, uint32_t factor) {
    const auto f = static_cast<int16_t>(factor);
    const auto mix = [f](int16_t from, int16_t to) {
        return static_cast<int16_t>(from + (static_cast<int16_t>((to - from) * f) >> 5));
    };
    const int16_t r =
        mix(static_cast<int16_t>((d >> 10) & 63), static_cast<int16_t>((v >> 10) & 63));
    const int16_t g = mix(static_cast<int16_t>((d >> 5) & 31), static_cast<int16_t>((v >> 5) & 31));
    const int16_t b = mix(static_cast<int16_t>(d & 31), static_cast<int16_t>(v & 31));
    return static_cast<uint16_t>((r & 31) << 10 | (g & 31) << 5 | (b & 31));
}

constexpr uint32_t kNarrowFactorLimit = 32;

// The stages of one slot in one mode (0 to 3; Invert for 16 to 19). Add
// says whether the brightness or colour-mapping stage adds its terms; the
// slots without either stage are built with Add false.
template <int Slot, int Mode, bool Invert, bool Add> struct RGBRule {
    static constexpr bool kBright = Slot & kRGBBright;
    static constexpr bool kMapping = Slot & kRGBMapping;
    static constexpr bool kAlpha = Slot & kRGBAlpha;
    static constexpr bool kLookup = Slot & kRGBLookup;
    static constexpr bool kColor = Slot & kRGBColor;
    static constexpr bool kTrans = Slot & kRGBTrans;
    static constexpr bool kMask = Slot & kRGBMask;
    static constexpr bool kBlend = kTrans || kAlpha;
    static constexpr uint16_t K = kKeyColor16;
    static constexpr bool kReadsSource = !(kColor && Mode == 0);
    // Blends of a plain or darkened pixel can take the narrow form (the
    // channel mapping and the added brightness terms leave bits outside the
    // channels that the spread form carries along).
    static constexpr bool kNarrowBlend = kBlend && !kMapping && !Add;
    static_assert(!IsRGBStubSlot(Slot), "stub slots have no stages");
    static_assert(Add ? kBright || kMapping : true, "only the effect stages add terms");

    explicit RGBRule(const RGBBlitArgs& a)
        : lookup(a.lookup), colorPixel(static_cast<uint16_t>(a.color)),
          colorSpread(Spread(static_cast<uint32_t>(a.color))), opacity(a.opacity),
          redMult(a.redMult), greenMult(a.greenMult), blueMult(a.blueMult), redAdd(a.redAdd),
          greenAdd(a.greenAdd), blueAdd(a.blueAdd), brightMult(a.brightMult),
          brightAdd(a.brightAdd) {}

    const uint16_t* lookup;
    uint16_t colorPixel;
    uint32_t colorSpread;
    uint32_t opacity;
    uint32_t redMult, greenMult, blueMult;
    uint32_t redAdd, greenAdd, blueAdd;
    uint32_t brightMult, brightAdd;

    // The three channels of the spread pixel scaled by one multiplication;
    // bit 15 of v stays in place and so adds brightMult to the red field.
    // Only the channel fields are kept.
    uint32_t Bright(uint16_t v) const {
        uint32_t q = (Spread(v) * brightMult) >> 5;
        if constexpr (Add)
            q += brightAdd;
        return q & kSpreadChannels;
    }

    // Each channel x becomes (add + x * mult) >> 5. In the 16-bit form red
    // and green keep five bits and bit 15 is bit 20 of the blue term; in the
    // spread form (for a blend) red and green keep five bits and the blue
    // term keeps all of its bits outside their fields.
    template <bool SpreadForm> uint32_t Map(uint16_t v) const {
        uint32_t r = ((v >> 10) & 31) * redMult;
        uint32_t g = ((v >> 5) & 31) * greenMult;
        uint32_t b = (v & 31) * blueMult;
        if constexpr (Add) {
            r += redAdd;
            g += greenAdd;
            b += blueAdd;
        }
        const uint32_t low = b >> 5;
        if constexpr (SpreadForm)
            return (low & ~0x03E07C00u) | ((r >> 5) & 31) << 10 | ((g >> 5) & 31) << 21;
        else
            return (low & 0x801F) | ((r >> 5) & 31) << 10 | ((g >> 5) & 31) << 5;
    }

    // Rules whose drawn value depends on the source pixel alone: a scaled
    // blit works it out once per source row and then only selects, for
    // every destination row drawn from it, where the pixels are drawn.
    static constexpr bool kSourceOnly = !kBlend && !kLookup && Mode != 3 && kReadsSource;

    uint16_t SourceValue(uint16_t s) const {
        const uint16_t v = kColor ? colorPixel : s;
        if constexpr (kBright)
            return Fold(Bright(v));
        else if constexpr (kMapping)
            return static_cast<uint16_t>(Map<false>(v));
        else
            return v;
    }

    // Whether a pixel is drawn: the stencil's test, then the key colour in
    // the source (mode 1) or in source and destination (mode 2).
    bool Draws(uint16_t s, uint16_t d, uint16_t m) const {
        bool draw = true;
        if constexpr (kMask)
            draw = Invert ? m != K : m == K;
        if constexpr (Mode == 1)
            draw = draw && s != K;
        if constexpr (Mode == 2)
            draw = draw && s != K && d != K;
        return draw;
    }

    // Apply for a source-only rule, given the source pixel s and its value w.
    uint16_t ApplyPrepared(uint16_t w, uint16_t s, uint16_t d, uint16_t m) const {
        return Draws(s, d, m) ? w : d;
    }

    // The brightness stage per channel in 16-bit lanes, for a multiplier of
    // at most 32 and added terms (if any) that NarrowBrightHolds accepts:
    // the spread form's result exactly. Its red field reads bit 15 as a
    // sixth bit and its fractions fall outside the channels; with added
    // terms a red sum past six bits carries into green's fraction and so
    // adds one to the green product, which the narrow form adds itself.
    // Channels of at most 63 by a multiplier of at most 32 stay within 16
    // bits, so the products are kept in 16-bit lanes.
    uint16_t NarrowBright(uint16_t v) const {
        const auto m = static_cast<uint16_t>(brightMult);
        const auto red = static_cast<uint16_t>(((v >> 10) & 63) * m);
        const auto green = static_cast<uint16_t>(((v >> 5) & 31) * m);
        const auto blue = static_cast<uint16_t>((v & 31) * m);
        if constexpr (Add) {
            const auto redAddTerm = static_cast<uint16_t>((brightAdd >> 10) & 0x7FF);
            const auto carry = static_cast<uint16_t>((red + (redAddTerm << 5)) >> 11);
            return static_cast<uint16_t>((((red >> 5) + redAddTerm) & 31) << 10 |
                                         ((((green + carry) >> 5) + (brightAdd >> 21)) & 31) << 5 |
                                         (((blue >> 5) + (brightAdd & 0x3FF)) & 31));
        } else {
            return static_cast<uint16_t>(((red >> 5) & 31) << 10 | ((green >> 5) & 31) << 5 |
                                         ((blue >> 5) & 31));
        }
    }

    // Whether NarrowBright gives the spread form's result: a multiplier of
    // at most 32 and added terms of at most 31 a channel (as tints make
    // them) that leave blue below 32, so that nothing carries out of blue.
    bool NarrowBrightHolds() const {
        if (brightMult > 32)
            return false;
        if constexpr (Add) {
            const uint32_t blue = brightAdd & 0x3FF, red = (brightAdd >> 10) & 0x7FF,
                           green = brightAdd >> 21;
            if (blue > 31 || red > 31 || green > 31)
                return false;
            if ((blue | red << 10 | green << 21) != brightAdd)
                return false;
            return (31 * brightMult) / 32 + blue <= 31;
        }
        return true;
    }

    // The mapping stage per channel in 16-bit lanes; with multipliers of at
    // most 32 and add terms of at most 1024 the sums stay within 16 bits and
    // blue's term never reaches bit 15, so this is Map<false> exactly.
    uint16_t NarrowMap(uint16_t v) const {
        const auto channel = [](uint32_t x, uint32_t mult, uint32_t add) {
            auto sum = static_cast<uint16_t>(x * mult);
            if constexpr (Add)
                sum = static_cast<uint16_t>(sum + add);
            return static_cast<uint16_t>((sum >> 5) & 31);
        };
        return static_cast<uint16_t>(channel((v >> 10) & 31, redMult, redAdd) << 10 |
                                     channel((v >> 5) & 31, greenMult, greenAdd) << 5 |
                                     channel(v & 31, blueMult, blueAdd));
    }

    bool NarrowMapHolds() const {
        const bool multsHold = redMult <= 32 && greenMult <= 32 && blueMult <= 32;
        return multsHold && (!Add || (redAdd <= 1024 && greenAdd <= 1024 && blueAdd <= 1024));
    }

    // Whether the values of a source-only rule may be worked out in 16-bit
    // lanes (NarrowSourceOnlyValue), asked once per blit.
    bool NarrowValuesHold() const {
        if constexpr (kBright)
            return NarrowBrightHolds();
        else if constexpr (kMapping)
            return NarrowMapHolds();
        else
            return true;
    }

    uint16_t NarrowSourceOnlyValue(uint16_t s) const {
        const uint16_t v = kColor ? colorPixel : s;
        if constexpr (kBright)
            return NarrowBright(v);
        else if constexpr (kMapping)
            return NarrowMap(v);
        else
            return v;
    }

    // Blends whose drawn value depends on the source pixel alone (a plain or
    // darkened pixel, or the fill colour): a scaled blit works the value
    // out once per source row and blends it into every destination row
    // drawn from it, while the narrow form holds.
    static constexpr bool kPreparedBlend = kNarrowBlend && !kLookup && Mode != 3 && kReadsSource;

    // The value a prepared blend draws, in the narrow form.
    uint16_t NarrowSourceValue(uint16_t s) const {
        const uint16_t v = kColor ? colorPixel : s;
        return kBright ? NarrowBright(v) : v;
    }

    // The blend factor of a pixel, given its alpha byte where there is a map.
    uint32_t Factor(const uint8_t* alpha) const {
        if constexpr (kAlpha)
            return kTrans ? (opacity * *alpha) >> 5 : *alpha;
        else
            return opacity;
    }

    // Apply for a prepared blend in the narrow form, given the source pixel
    // s and its value w.
    uint16_t BlendPrepared(uint16_t w, uint16_t s, uint16_t d, uint16_t m,
                           const uint8_t* alpha) const {
        // Read outside the choice, so that the row runs without branches.
        const uint32_t factor = Factor(alpha);
        return Draws(s, d, m) ? NarrowBlend(d, w, factor) : d;
    }

    // Narrow: every blend factor of the pixels given lies within
    // kNarrowFactorLimit (see NarrowBlend).
    template <bool Narrow = false>
    uint16_t Apply(const uint16_t* source, uint16_t d, uint16_t m, const uint8_t* alpha) const {
        uint16_t s = 0;
        if constexpr (kReadsSource)
            s = *source;
        const bool draw = Draws(s, d, m);
        // Table reads cost more than a select: skip them for the pixels
        // left out. The others compute every pixel and keep the drawn ones,
        // which the compiler runs on several pixels at once.
        if constexpr (kLookup || Mode == 3) {
            if (!draw)
                return d;
        }
        uint16_t v = s;
        if constexpr (kLookup)
            v = lookup[s & 0x7FFF];
        if constexpr (Mode == 3) {
            if ((kLookup ? v : lookup[s & 0x7FFF]) == K)
                return d;
        }
        if constexpr (kColor)
            v = colorPixel;
        if constexpr (!kBlend) {
            uint16_t w = v;
            if constexpr (kBright)
                w = Fold(Bright(v));
            else if constexpr (kMapping)
                w = static_cast<uint16_t>(Map<false>(v));
            return draw ? w : d;
        } else {
            const uint32_t factor = Factor(alpha);
            if constexpr (Narrow && kNarrowBlend) {
                const uint16_t w = kBright ? NarrowBright(v) : v;
                return draw ? NarrowBlend(d, w, factor) : d;
            } else {
                uint32_t w;
                if constexpr (kBright)
                    w = Bright(v);
                else if constexpr (kMapping)
                    w = Map<true>(v);
                else
                    w = kColor ? colorSpread : Spread(v);
                const uint16_t blended = Blend(Spread(d), w, factor);
                return draw ? blended : d;
            }
        }
    }
};

// Whether the blends of a row may take the narrow form: the opacity and
// (with an alpha map) every alpha value of the row within the limit.
template <class Rule>
[[gnu::always_inline]] inline bool NarrowRow(const Rule& rule, const uint8_t* alphaRow,
                                             int32_t width) {
    if constexpr (!Rule::kNarrowBlend) {
        return false;
    } else {
        if (rule.opacity > kNarrowFactorLimit)
            return false;
        if (Rule::kBright && rule.brightMult > 32)
            return false;
        if constexpr (Rule::kAlpha) {
            uint8_t most = 0;
            for (int32_t i = 0; i < width; ++i)
                most = alphaRow[i] > most ? alphaRow[i] : most;
            return most <= kNarrowFactorLimit;
        }
        return true;
    }
}

// One row of pixels read side by side, in the narrow or the spread form.
template <class Rule>
[[gnu::always_inline]] inline void ApplyRow(const Rule& rule, bool narrow, const uint16_t* src,
                                            uint16_t* dst, const uint16_t* mask,
                                            const uint8_t* alpha, int32_t width) {
    if (narrow) {
        for (int32_t i = 0; i < width; ++i)
            dst[i] = rule.template Apply<true>(src + i, dst[i], Rule::kMask ? mask[i] : 0,
                                               Rule::kAlpha ? alpha + i : nullptr);
    } else {
        for (int32_t i = 0; i < width; ++i)
            dst[i] = rule.Apply(src + i, dst[i], Rule::kMask ? mask[i] : 0,
                                Rule::kAlpha ? alpha + i : nullptr);
    }
}

// The copy walk: width pixels a row; the source and the alpha map follow
// their pixel steps along a row and their row steps at its end.
template <class Rule, bool Contiguous>
[[gnu::always_inline]] inline void CopyWalk(const RGBBlitArgs& a, const Rule& rule) {
    const uint16_t* src = a.src;
    uint16_t* dst = a.dst;
    const uint16_t* mask = a.mask;
    const uint8_t* alpha = a.alpha;
    const int32_t width = a.width;
    do {
        if constexpr (Rule::kAlpha)
            alphStart = alpha;
        if constexpr (Contiguous) {
            ApplyRow(rule, NarrowRow(rule, alpha, width), src, dst, mask, alpha, width);
            src += width;
            if constexpr (Rule::kAlpha)
                alpha += width;
        } else {
            for (int32_t i = 0; i < width; ++i) {
                dst[i] = rule.Apply(src, dst[i], Rule::kMask ? mask[i] : 0, alpha);
                src += a.srcStep;
                if constexpr (Rule::kAlpha)
                    alpha += a.alphaStep;
            }
        }
        src += a.srcRowStep;
        dst += a.dstRowPixels;
        if constexpr (Rule::kMask)
            mask += a.maskRowPixels;
        if constexpr (Rule::kAlpha)
            alpha += a.alphaRowStep;
    } while (dst < a.dstEnd);
}

// One destination row of a prepared blend in the narrow form.
template <class Rule>
[[gnu::always_inline]] inline void
BlendPreparedRow(const Rule& rule, const uint16_t* values, const uint16_t* src, uint16_t* dst,
                 const uint16_t* mask, const uint8_t* alpha, int32_t width) {
    for (int32_t i = 0; i < width; ++i)
        dst[i] = rule.BlendPrepared(values[i], src[i], dst[i], Rule::kMask ? mask[i] : 0,
                                    Rule::kAlpha ? alpha + i : nullptr);
}

// Gathers rows through a column map: pixel by pixel, or (in the wide build,
// where a shuffle plan was made) sixteen bytes at a time.
template <bool Wide, typename T>
[[gnu::always_inline]] inline void GatherRow(const T* source, const ptrdiff_t* column,
                                             int32_t width, const rowshuffle::Plan* plan, T* row) {
#if defined(__x86_64__) && defined(__GNUC__)
    if constexpr (Wide) {
        if (plan)
            return rowshuffle::Gather(source, column, width, *plan, row);
    }
#endif
    blitloops::ExpandRow(source, column, width, row);
}

// The shuffle plan of a row read along its own pixels (a step of one
// either way), made once per blit in the wide build; null otherwise. One
// plan per use, kept between blits like the column maps (main thread only).
template <bool Wide, typename T, int Which>
const rowshuffle::Plan* ShufflePlan(const ptrdiff_t* column, int32_t width, int32_t step) {
    if constexpr (!Wide) {
        return nullptr;
    } else {
        static rowshuffle::Plan plan;
        if (step != 1 && step != -1)
            return nullptr;
        rowshuffle::MakePlan<T>(column, width, plan);
        return &plan;
    }
}

// The values of a source row for the rules that work them out once per
// source row: source-only values in 16-bit lanes where they hold (asked
// once per blit), else in the spread form; prepared blends only where the
// narrow form holds.
template <class Rule>
[[gnu::always_inline]] inline void SourceRowValues(const Rule& rule, bool narrowValues,
                                                   bool narrowRule, const uint16_t* row,
                                                   uint16_t* values, int32_t width) {
    if constexpr (Rule::kSourceOnly) {
        if (narrowValues) {
            for (int32_t i = 0; i < width; ++i)
                values[i] = rule.NarrowSourceOnlyValue(row[i]);
        } else {
            for (int32_t i = 0; i < width; ++i)
                values[i] = rule.SourceValue(row[i]);
        }
    } else if constexpr (Rule::kPreparedBlend) {
        if (narrowRule) {
            for (int32_t i = 0; i < width; ++i)
                values[i] = rule.NarrowSourceValue(row[i]);
        }
    }
}

// The scale walk: each source row (and its alpha row) is gathered once
// through the column maps into rows of destination width, which every
// destination row drawn from it then reads like an unscaled row (with the
// values of source-only rules and prepared blends worked out once per
// source row); down the rows by the row accumulator. Loops with an alpha
// map read bare counts from the table, scaled here by each map's own step,
// and take their row's alpha pointer back from alphStart at each row end.
// Wide: the build for processors with AVX2, whose gathers shuffle.
template <class Rule, bool Wide>
[[gnu::always_inline]] inline void ScaleWalk(const RGBBlitArgs& a, const Rule& rule) {
    const uint16_t* rowSrc = a.src;
    const uint8_t* rowAlpha = a.alpha;
    uint16_t* dst = a.dst;
    const uint16_t* mask = a.mask;
    const int32_t width = a.width;
    const bool shrink = a.shrink != 0;
    const ptrdiff_t* column = blitloops::MakeColumnMap(scaleTABLE, width, shrink,
                                                       Rule::kAlpha ? a.srcStep : 1, a.srcStep);
    const ptrdiff_t* alphaColumn =
        Rule::kAlpha
            ? blitloops::MakeColumnMap(scaleTABLE, width, shrink, a.alphaStep, a.alphaStep, 1)
            : nullptr;
    const rowshuffle::Plan* plan =
        Rule::kReadsSource ? ShufflePlan<Wide, uint16_t, 0>(column, width, a.srcStep) : nullptr;
    const rowshuffle::Plan* alphaPlan =
        Rule::kAlpha ? ShufflePlan<Wide, uint8_t, 1>(alphaColumn, width, a.alphaStep) : nullptr;
    // Whether the opacity and brightness allow the narrow form; with an
    // alpha map each row's alpha values must also allow it.
    const bool narrowRule = NarrowRow(rule, nullptr, 0);
    const bool narrowValues = rule.NarrowValuesHold();
    constexpr bool kPrepared = Rule::kSourceOnly || Rule::kPreparedBlend;
    uint16_t* row = blitloops::ScratchRow<uint16_t, 1>(width);
    uint8_t* alphaRow = Rule::kAlpha ? blitloops::ScratchRow<uint8_t, 2>(width) : nullptr;
    uint16_t* values = kPrepared ? blitloops::ScratchRow<uint16_t, 3>(width) : nullptr;
    const uint16_t* expanded = nullptr;
    const uint8_t* expandedAlpha = nullptr;
    bool narrow = !Rule::kAlpha && narrowRule;
    const ptrdiff_t rowStep = blitloops::RowAdvance(a.srcRowDir, a.srcRowPixels);
    const ptrdiff_t alphaRowStep = blitloops::RowAdvance(a.srcRowDir, a.alphaRowPixels);
    int32_t acc = a.rowAccStart;
    do {
        if (Rule::kReadsSource && rowSrc != expanded) {
            GatherRow<Wide>(rowSrc, column, width, plan, row);
            expanded = rowSrc;
            SourceRowValues(rule, narrowValues, narrowRule, row, values, width);
        }
        if constexpr (Rule::kAlpha) {
            alphStart = rowAlpha;
            if (rowAlpha != expandedAlpha) {
                GatherRow<Wide>(rowAlpha, alphaColumn, width, alphaPlan, alphaRow);
                expandedAlpha = rowAlpha;
                narrow = narrowRule && NarrowRow(rule, alphaRow, width);
            }
        }
        if constexpr (Rule::kSourceOnly) {
            for (int32_t i = 0; i < width; ++i)
                dst[i] = rule.ApplyPrepared(values[i], row[i], dst[i], Rule::kMask ? mask[i] : 0);
        } else if constexpr (Rule::kPreparedBlend) {
            if (narrow)
                BlendPreparedRow(rule, values, row, dst, mask, alphaRow, width);
            else
                ApplyRow(rule, false, row, dst, mask, alphaRow, width);
        } else {
            ApplyRow(rule, narrow, row, dst, mask, alphaRow, width);
        }
        dst += a.dstRowPixels;
        if constexpr (Rule::kMask)
            mask += a.maskRowPixels;
        if constexpr (Rule::kAlpha)
            rowAlpha = alphStart;
        acc += a.rowAccStep;
        while (acc >= a.rowAccLimit) {
            acc -= a.rowAccLimit;
            rowSrc += rowStep;
            if constexpr (Rule::kAlpha)
                rowAlpha += alphaRowStep;
        }
    } while (dst < a.dstEnd);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The scale walk built a second time for processors with AVX2, which work
// twice as many pixels a step and gather rows by shuffles; the processor at
// hand picks it, asked once (blitloops::WideCopiesRun). The first build
// stays the baseline's, so the program runs on any x86-64.
constexpr bool kHasWideScales = true;
template <class Rule>
__attribute__((target("avx2"))) void WideScaleWalk(const RGBBlitArgs& a, const Rule& rule) {
    ScaleWalk<Rule, true>(a, rule);
}
// The contiguous copy walk of the rules without table reads built a second
// time for processors with AVX2, as the plain copies are: twice the pixels
// a step, and the 32-bit products of the spread form in one instruction.
template <class Rule>
__attribute__((target("avx2"))) void WideCopyWalk(const RGBBlitArgs& a, const Rule& rule) {
    CopyWalk<Rule, true>(a, rule);
}
#else
constexpr bool kHasWideScales = false;
template <class Rule> void WideScaleWalk(const RGBBlitArgs&, const Rule&) {}
template <class Rule> void WideCopyWalk(const RGBBlitArgs&, const Rule&) {}
#endif

// Wide: the build for processors with AVX2 (scales only).
template <bool Scaled, int Slot, int Mode, bool Invert, bool Add, bool Wide>
void RunWalk(const RGBBlitArgs& a) {
    using Rule = RGBRule<Slot, Mode, Invert, Add>;
    // A fill colour tested in mode 3 needs a table to test against.
    if constexpr (Mode == 3 && !Rule::kLookup) {
        if (!a.lookup)
            return;
    }
    const Rule rule(a);
    if constexpr (Scaled && Wide) {
        WideScaleWalk(a, rule);
    } else if constexpr (Scaled) {
        ScaleWalk<Rule, false>(a, rule);
    } else {
        if constexpr (Slot == kRGBLookup && Mode == 0) {
            if (a.srcStep == 1)
                return LookupWalk(a);
        }
        if (a.srcStep == 1 && (!Rule::kAlpha || a.alphaStep == 1)) {
            if constexpr (blitloops::kHasWideCopies && !Rule::kLookup && Mode != 3) {
                if (blitloops::WideCopiesRun())
                    return WideCopyWalk(a, rule);
            }
            CopyWalk<Rule, true>(a, rule);
        } else
            CopyWalk<Rule, false>(a, rule);
    }
}

// The brightness and mapping stages choose once per call whether they add
// their terms.
template <bool Scaled, int Slot, int Mode, bool Invert, bool Wide>
void RunMode(const RGBBlitArgs& a) {
    bool add = false;
    if constexpr ((Slot & kRGBBright) != 0)
        add = a.brightAdd != 0;
    else if constexpr ((Slot & kRGBMapping) != 0)
        add = (a.redAdd | a.greenAdd | a.blueAdd) != 0;
    if constexpr ((Slot & (kRGBBright | kRGBMapping)) != 0) {
        if (add)
            return RunWalk<Scaled, Slot, Mode, Invert, true, Wide>(a);
    }
    RunWalk<Scaled, Slot, Mode, Invert, false, Wide>(a);
}

// One working loop; mode 3 needs a lookup table or a fill colour.
template <bool Scaled, int Slot, bool Wide = false> void RGBLoop(const RGBBlitArgs& a) {
    if (!(a.dst < a.dstEnd))
        return;
    blitloops::ForDrawingMode<(Slot & (kRGBLookup | kRGBColor)) != 0, (Slot & kRGBMask) != 0>(
        a.mode, [&](auto mode, auto invert) {
            RunMode<Scaled, Slot, decltype(mode)::value, decltype(invert)::value, Wide>(a);
        });
}

// The slots no dispatcher forms. Each alerts with its own name the first
// time it is reached and never again, so a stray call cannot bury the
// player in alerts, one a frame.
template <bool Scaled, int Slot> void RGBStub(const RGBBlitArgs&) {
    static bool alerted = false;
    if (alerted)
        return;
    alerted = true;
    blitloops::AlertLoopName(RGBLoopName(Scaled ? "SCALE16" : "COPY16", Slot));
}

template <bool Scaled, int Slot> constexpr RGBBlitLoop RGBEntry() {
    if constexpr (IsRGBStubSlot(Slot))
        return &RGBStub<Scaled, Slot>;
    else
        return &RGBLoop<Scaled, Slot>;
}

template <bool Scaled, size_t... Slots>
constexpr std::array<RGBBlitLoop, 128> MakeRGBJump(std::index_sequence<Slots...>) {
    return {RGBEntry<Scaled, static_cast<int>(Slots)>()...};
}

template <bool Scaled> constexpr std::array<RGBBlitLoop, 128> RGBJump() {
    return MakeRGBJump<Scaled>(std::make_index_sequence<128>());
}

// The scales of the working slots without table reads, built for
// processors with AVX2; null in the other slots and on other processors.
template <int Slot> constexpr RGBBlitLoop WideScaleEntry() {
    if constexpr (!kHasWideScales || IsRGBStubSlot(Slot) || (Slot & kRGBLookup) != 0)
        return nullptr;
    else
        return &RGBLoop<true, Slot, true>;
}

template <size_t... Slots>
constexpr std::array<RGBBlitLoop, 128> MakeWideScaleJump(std::index_sequence<Slots...>) {
    return {WideScaleEntry<static_cast<int>(Slots)>()...};
}

constexpr std::array<RGBBlitLoop, 128> WideScaleJump() {
    return MakeWideScaleJump(std::make_index_sequence<128>());
}

} // namespace rgbloops
