// The 16-bit key copy built a third time, for processors with AVX-512BW:
// a masked store writes only the drawn pixels, so the copy never reads the
// destination and moves 32 pixels a step, forwards or (a horizontal flip)
// backwards along the source. Picked once by the processor at hand, beside
// the baseline and AVX2 builds of the copy walks; other processors build
// none of it. Included only by QN_BlitLoops.h.
#pragma once

#include <cstdint>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/platform/QN_Processor.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace blitloops {

#if defined(__x86_64__) && defined(__GNUC__)
constexpr bool kHasMaskedKeyCopy = true;

inline bool MaskedKeyCopyRuns() {
    return ProcessorHasAvx512Bw();
}

// The source pixels of destination pixels i to i + n - 1 (n from 1 to 32)
// where the source runs backwards from src, in destination order: the load
// ends at the group's first pixel, and its top n lanes, reversed, become the
// group's.
__attribute__((target("avx512bw,avx512vl"))) inline __m512i LoadBackwards(const uint16_t* src,
                                                                          int32_t i, int32_t n) {
    const __m512i reverse =
        _mm512_set_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                         21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __mmask32 top = _cvtu32_mask32(~0u << (32 - n));
    return _mm512_permutexvar_epi16(reverse, _mm512_maskz_loadu_epi16(top, src - i - 31));
}

// One group of up to 32 pixels of the key copy: loaded, compared with the
// key and stored under the mask of the pixels that differ from it.
template <int Step>
__attribute__((target("avx512bw,avx512vl"))) inline void
KeyCopyGroup(const uint16_t* src, uint16_t* dst, int32_t i, int32_t n) {
    const __m512i key = _mm512_set1_epi16(static_cast<short>(kKeyColor16));
    const __mmask32 lanes = _cvtu32_mask32(n == 32 ? ~0u : (1u << n) - 1);
    const __m512i s =
        Step == 1 ? _mm512_maskz_loadu_epi16(lanes, src + i) : LoadBackwards(src, i, n);
    _mm512_mask_storeu_epi16(dst + i, _mm512_mask_cmpneq_epi16_mask(lanes, s, key), s);
}

// The 16-bit key copy (mode 1; no stencil, table or colour) with the source
// running forwards (Step 1) or backwards (Step -1), 32 pixels a step.
template <int Step>
__attribute__((target("avx512bw,avx512vl"))) void MaskedKeyCopyWalk(const BlitArgs<uint16_t>& a) {
    static_assert(Step == 1 || Step == -1, "the masked walk reads whole rows");
    const uint16_t* src = a.src;
    uint16_t* dst = a.dst;
    const int32_t width = a.width;
    do {
        int32_t i = 0;
        for (; i + 32 <= width; i += 32)
            KeyCopyGroup<Step>(src, dst, i, 32);
        if (i < width)
            KeyCopyGroup<Step>(src, dst, i, width - i);
        src += Step * width + a.srcRowSkip;
        dst += a.dstRowPixels;
    } while (dst < a.dstEnd);
}
#else
constexpr bool kHasMaskedKeyCopy = false;
inline bool MaskedKeyCopyRuns() {
    return false;
}
template <int Step> void MaskedKeyCopyWalk(const BlitArgs<uint16_t>&) {}
#endif

} // namespace blitloops
