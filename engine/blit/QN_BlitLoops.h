// The rule that generates the plain copy and scale loops: one function per
// depth, flag combination and drawing mode, chosen once per call, so that no
// option is tested per pixel. Included only by the files that build the
// jump tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_ScaleTable.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_StrClasses.h"

namespace blitloops {

template <typename Pixel> constexpr Pixel kKey = 0;
template <> inline constexpr uint8_t kKey<uint8_t> = kKeyColor8;
template <> inline constexpr uint16_t kKey<uint16_t> = kKeyColor16;
template <> inline constexpr uint32_t kKey<uint32_t> = kKeyColor32;

// The per-pixel rule of one slot in one mode (0 to 3; Invert for 16 to 19).
template <typename Pixel, int Slot, int Mode, bool Invert> struct PlainRule {
    static constexpr bool kLookup = Slot & kBlitLookup;
    static constexpr bool kColor = Slot & kBlitColor;
    static constexpr bool kTrans = Slot & kBlitTrans;
    static constexpr bool kMask = Slot & kBlitMask;
    static constexpr Pixel K = kKey<Pixel>;
    // Colour loops in mode 0 fill without reading the source.
    static constexpr bool kReadsSource = !(kColor && Mode == 0);
    // Lookup and translucency reads cost a table access: skip them for
    // pixels that are not drawn. The other rules become a select the
    // compiler can run on several pixels at once.
    static constexpr bool kBranch = kLookup || kTrans;
    const Pixel* lookup;
    const Pixel* trans;
    Pixel color;

    // The source pixel, where the rule reads one.
    static Pixel Read(const Pixel* source) {
        if constexpr (kReadsSource)
            return *source;
        else
            return 0;
    }

    // The value the destination pixel holds afterwards.
    Pixel Apply(Pixel s, Pixel d, Pixel m) const {
        bool draw = true;
        if constexpr (kMask)
            draw = Invert ? m != K : m == K;
        if constexpr (Mode == 1)
            draw = draw && s != K;
        if constexpr (Mode == 2)
            draw = draw && s != K && d != K;
        if constexpr (kBranch) {
            if (!draw)
                return d;
        }
        Pixel w = s;
        if constexpr (kLookup)
            w = lookup[LookupIndex(s)];
        if constexpr (kColor)
            w = color;
        if constexpr (Mode == 3) {
            if (w == K)
                return d;
            // The stenciled lookup-and-translucency loop also keeps key
            // destination pixels in this mode.
            if constexpr (kTrans && kMask) {
                if (d == K)
                    return d;
            }
        }
        if constexpr (kTrans)
            w = trans[static_cast<size_t>(w) * 256 + d];
        return draw ? w : d;
    }
};

// The copy walk: width pixels a row, the source following srcStep along a
// row and srcRowSkip at its end, the stencil one pixel per destination pixel.
template <class Rule, bool Contiguous, typename Pixel>
void CopyWalk(const BlitArgs<Pixel>& a, const Rule& rule) {
    const Pixel* src = a.src;
    Pixel* dst = a.dst;
    const Pixel* mask = a.mask;
    const int32_t width = a.width;
    const ptrdiff_t step = a.srcStep;
    do {
        if constexpr (Contiguous) {
            for (int32_t i = 0; i < width; ++i)
                dst[i] = rule.Apply(Rule::Read(src + i), dst[i], Rule::kMask ? mask[i] : Pixel(0));
            src += width;
        } else {
            for (int32_t i = 0; i < width; ++i) {
                dst[i] = rule.Apply(Rule::Read(src), dst[i], Rule::kMask ? mask[i] : Pixel(0));
                src += step;
            }
        }
        src += a.srcRowSkip;
        dst += a.dstRowPixels;
        if constexpr (Rule::kMask)
            mask += a.maskRowPixels;
    } while (dst < a.dstEnd);
}

inline ptrdiff_t RowAdvance(int32_t rowCode, int32_t rowPixels) {
    switch (rowCode) {
    case 0:
        return rowPixels;
    case 1:
        return 1;
    case 2:
        return -rowPixels;
    case 3:
        return -1;
    default:
        return 0;
    }
}

// The scale walk: along a row through scaleTABLE (per-pixel advances when
// shrinking, runs of destination pixels per source pixel otherwise), down
// the rows by the vertical error.
template <class Rule, bool Shrink, typename Pixel>
void ScaleWalk(const BlitArgs<Pixel>& a, const Rule& rule) {
    const int32_t* table = scaleTABLE;
    const Pixel* rowSrc = a.src;
    Pixel* dst = a.dst;
    const Pixel* mask = a.mask;
    const int32_t width = a.width;
    const ptrdiff_t step = a.srcStep;
    const ptrdiff_t rowStep = RowAdvance(a.rowCode, a.srcRowPixels);
    int32_t error = a.yError;
    do {
        const Pixel* q = rowSrc;
        if constexpr (Shrink) {
            for (int32_t i = 0; i < width; ++i) {
                dst[i] = rule.Apply(Rule::Read(q), dst[i], Rule::kMask ? mask[i] : Pixel(0));
                q += table[i];
            }
        } else {
            // A source pixel is read and tested again for every destination
            // pixel of its run.
            int32_t i = 0;
            for (int32_t j = 0; i < width; ++j) {
                const int32_t runEnd = i + table[j];
                do {
                    dst[i] = rule.Apply(Rule::Read(q), dst[i], Rule::kMask ? mask[i] : Pixel(0));
                } while (++i < runEnd);
                q += step;
            }
        }
        dst += a.dstRowPixels;
        if constexpr (Rule::kMask)
            mask += a.maskRowPixels;
        error += a.srcSpanY;
        while (error >= a.dstSpanY) {
            error -= a.dstSpanY;
            rowSrc += rowStep;
        }
    } while (dst < a.dstEnd);
}

template <typename Pixel, bool Scaled, int Slot, int Mode, bool Invert>
void RunMode(const BlitArgs<Pixel>& a) {
    using Rule = PlainRule<Pixel, Slot, Mode, Invert>;
    const Rule rule{a.lookup, a.trans, static_cast<Pixel>(a.color)};
    if constexpr (Scaled) {
        if (a.shrinkX)
            ScaleWalk<Rule, true>(a, rule);
        else
            ScaleWalk<Rule, false>(a, rule);
    } else {
        if (a.srcStep == 1)
            CopyWalk<Rule, true>(a, rule);
        else
            CopyWalk<Rule, false>(a, rule);
    }
}

// Calls run(mode, invert), both compile-time constants, for the drawing
// modes a working loop draws: 0 to 2; 3 when it has something to test mode
// 3 against; 16 to 19, as 0 to 3 with the stencil inverted, when it has a
// stencil. Any other mode draws nothing.
template <bool Mode3, bool Mask, class Run> void ForDrawingMode(int32_t mode, const Run& run) {
    using Plain = std::false_type;
    using Inverted = std::true_type;
    switch (mode) {
    case 0:
        return run(std::integral_constant<int, 0>(), Plain());
    case 1:
        return run(std::integral_constant<int, 1>(), Plain());
    case 2:
        return run(std::integral_constant<int, 2>(), Plain());
    case 3:
        if constexpr (Mode3)
            return run(std::integral_constant<int, 3>(), Plain());
        return;
    case 16:
        if constexpr (Mask)
            return run(std::integral_constant<int, 0>(), Inverted());
        return;
    case 17:
        if constexpr (Mask)
            return run(std::integral_constant<int, 1>(), Inverted());
        return;
    case 18:
        if constexpr (Mask)
            return run(std::integral_constant<int, 2>(), Inverted());
        return;
    case 19:
        if constexpr (Mask && Mode3)
            return run(std::integral_constant<int, 3>(), Inverted());
        return;
    default:
        return;
    }
}

// One working loop; mode 3 needs a lookup table.
template <typename Pixel, bool Scaled, int Slot> void PlainLoop(const BlitArgs<Pixel>& a) {
    if (!(a.dst < a.dstEnd))
        return;
    ForDrawingMode<(Slot & kBlitLookup) != 0, (Slot & kBlitMask) != 0>(
        a.mode, [&](auto mode, auto invert) {
            RunMode<Pixel, Scaled, Slot, decltype(mode)::value, decltype(invert)::value>(a);
        });
}

template <typename Pixel, bool Scaled> std::string PlainFamily() {
    return std::string(Scaled ? "SCALE" : "COPY") + std::to_string(sizeof(Pixel) * 8);
}

// Shows the engine's alert with the loop's own name.
inline void AlertLoopName(const std::string& name) {
    AlertDialog(PStr(name.c_str()), ""_p, "OK"_p);
}

// The slots with lookup and colour together: no dispatcher forms them. Each
// alerts with its own name the first time it is reached and never again, so
// a stray call cannot bury the player in alerts, one a frame.
template <typename Pixel, bool Scaled, int Slot> void PlainStub(const BlitArgs<Pixel>&) {
    static bool alerted = false;
    if (alerted)
        return;
    alerted = true;
    AlertLoopName(PlainLoopName(PlainFamily<Pixel, Scaled>().c_str(), Slot));
}

template <typename Pixel, bool Scaled, int Slot> constexpr BlitLoop<Pixel> PlainEntry() {
    if constexpr (Slot >= 16)
        return nullptr;
    else if constexpr ((Slot & (kBlitLookup | kBlitColor)) == (kBlitLookup | kBlitColor))
        return &PlainStub<Pixel, Scaled, Slot>;
    else
        return &PlainLoop<Pixel, Scaled, Slot>;
}

template <typename Pixel, bool Scaled, size_t... Slots>
constexpr std::array<BlitLoop<Pixel>, 128> MakePlainJump(std::index_sequence<Slots...>) {
    return {PlainEntry<Pixel, Scaled, static_cast<int>(Slots)>()...};
}

template <typename Pixel, bool Scaled> constexpr std::array<BlitLoop<Pixel>, 128> PlainJump() {
    return MakePlainJump<Pixel, Scaled>(std::make_index_sequence<128>());
}

} // namespace blitloops
