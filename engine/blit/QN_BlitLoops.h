// The rule that generates the plain copy and scale loops: one function per
// depth, flag combination and drawing mode, chosen once per call, so that no
// option is tested per pixel. Included only by the files that build the
// jump tables.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_MaskedKeyCopy.h"
#include "engine/blit/QN_ScaleTable.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/platform/QN_Processor.h"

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
[[gnu::always_inline]] inline void CopyWalk(const BlitArgs<Pixel>& a, const Rule& rule) {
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

#if defined(__x86_64__) && defined(__GNUC__)
// The contiguous copy walk of the rules without table reads is built a
// second time for processors with AVX2, which select twice as many pixels
// a step; the processor at hand picks it, asked once. The first build
// stays the baseline's, so the program runs on any x86-64.
constexpr bool kHasWideCopies = true;
template <class Rule, typename Pixel>
__attribute__((target("avx2"))) void WideCopyWalk(const BlitArgs<Pixel>& a, const Rule& rule) {
    CopyWalk<Rule, true>(a, rule);
}
inline bool WideCopiesRun() {
    return ProcessorHasAvx2();
}
#else
constexpr bool kHasWideCopies = false;
template <class Rule, typename Pixel> void WideCopyWalk(const BlitArgs<Pixel>&, const Rule&) {}
inline bool WideCopiesRun() {
    return false;
}
#endif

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

// The source offset of each destination column of a scaled row, made once
// per blit from scaleTABLE: a row is then one pass of loads and stores with
// no run to follow. Shrinking, entry i of the table is the advance after
// column i, in units of shrinkUnit; growing, entry j is the number of
// columns drawn from source pixel j, which lies j x growStep along the row.
// A run of zero or less draws one column, as the walk always did; runs
// past the drawn width are cut to it. Main thread only, like scaleTABLE:
// the one map is reused by every scaled blit.
inline const ptrdiff_t* MakeColumnMap(const int32_t* table, int32_t width, bool shrink,
                                      ptrdiff_t shrinkUnit, ptrdiff_t growStep, int which = 0) {
    static std::vector<ptrdiff_t> maps[2];
    std::vector<ptrdiff_t>& map = maps[which];
    if (map.size() < size_t(width))
        map.resize(size_t(width));
    if (shrink) {
        ptrdiff_t offset = 0;
        for (int32_t i = 0; i < width; ++i) {
            map[size_t(i)] = offset;
            offset += table[i] * shrinkUnit;
        }
    } else {
        int32_t i = 0;
        for (int32_t j = 0; i < width; ++j) {
            const int32_t runEnd = std::min(width, i + std::max(table[j], 1));
            const ptrdiff_t offset = j * growStep;
            do {
                map[size_t(i)] = offset;
            } while (++i < runEnd);
        }
    }
    return map.data();
}

// A row of width values kept between blits (one per type and use, main
// thread only), so that a scaled blit allocates nothing once the widest
// row has been seen.
template <typename T, int Which> T* ScratchRow(int32_t width) {
    static std::vector<T> row;
    if (row.size() < size_t(width))
        row.resize(size_t(width));
    return row.data();
}

// Gathers a source row through the column map into row, the source pixels
// in destination order. Four at a time: the loop's own count and test
// otherwise cost as much as the loads.
template <typename T>
void ExpandRow(const T* source, const ptrdiff_t* column, int32_t width, T* row) {
    int32_t i = 0;
    for (; i + 4 <= width; i += 4) {
        const T a = source[column[i]];
        const T b = source[column[i + 1]];
        const T c = source[column[i + 2]];
        const T d = source[column[i + 3]];
        row[i] = a;
        row[i + 1] = b;
        row[i + 2] = c;
        row[i + 3] = d;
    }
    for (; i < width; ++i)
        row[i] = source[column[i]];
}

// The scale walk: each source row is gathered once through the column map
// into a row of destination width, which every destination row drawn from
// it then copies like an unscaled row, down the rows by the vertical error.
template <class Rule, typename Pixel> void ScaleWalk(const BlitArgs<Pixel>& a, const Rule& rule) {
    const Pixel* rowSrc = a.src;
    Pixel* dst = a.dst;
    const Pixel* mask = a.mask;
    const int32_t width = a.width;
    const ptrdiff_t* column = MakeColumnMap(scaleTABLE, width, a.shrinkX, 1, a.srcStep);
    Pixel* row = ScratchRow<Pixel, 0>(width);
    const Pixel* expanded = nullptr;
    const ptrdiff_t rowStep = RowAdvance(a.rowCode, a.srcRowPixels);
    int32_t error = a.yError;
    do {
        if (Rule::kReadsSource && rowSrc != expanded) {
            ExpandRow(rowSrc, column, width, row);
            expanded = rowSrc;
        }
        for (int32_t i = 0; i < width; ++i)
            dst[i] = rule.Apply(Rule::Read(row + i), dst[i], Rule::kMask ? mask[i] : Pixel(0));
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
        ScaleWalk(a, rule);
    } else {
        if constexpr (kHasMaskedKeyCopy && std::is_same_v<Pixel, uint16_t> && Slot == 0 &&
                      Mode == 1) {
            if (MaskedKeyCopyRuns() && (a.srcStep == 1 || a.srcStep == -1))
                return a.srcStep == 1 ? MaskedKeyCopyWalk<1>(a) : MaskedKeyCopyWalk<-1>(a);
        }
        if (a.srcStep == 1) {
            if constexpr (kHasWideCopies && !Rule::kBranch) {
                if (WideCopiesRun())
                    return WideCopyWalk(a, rule);
            }
            CopyWalk<Rule, true>(a, rule);
        } else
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
