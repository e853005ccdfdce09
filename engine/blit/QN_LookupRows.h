// The colour-effect copy of a lookup table alone in mode 0 (the video
// table's full-frame pass): every pixel of every row replaced by the table's
// entry for its 15 colour bits. Eight entries are read before any is
// stored, so the table reads of a group overlap instead of waiting on the
// store before them; a gather instruction was no faster.
#pragma once

#include <cstdint>

#include "engine/blit/QN_BlitArgs.h"

namespace rgbloops {

inline void LookupRow(const uint16_t* src, uint16_t* dst, int32_t width, const uint16_t* table) {
    constexpr int32_t kGroup = 8;
    int32_t i = 0;
    for (; i + kGroup <= width; i += kGroup) {
        uint16_t entries[kGroup];
        for (int32_t k = 0; k < kGroup; ++k)
            entries[k] = table[src[i + k] & 0x7FFF];
        for (int32_t k = 0; k < kGroup; ++k)
            dst[i + k] = entries[k];
    }
    for (; i < width; ++i)
        dst[i] = table[src[i] & 0x7FFF];
}

// The walk over rows read forwards.
inline void LookupWalk(const RGBBlitArgs& a) {
    const uint16_t* src = a.src;
    uint16_t* dst = a.dst;
    do {
        LookupRow(src, dst, a.width, a.lookup);
        src += a.width + a.srcRowStep;
        dst += a.dstRowPixels;
    } while (dst < a.dstEnd);
}

} // namespace rgbloops
