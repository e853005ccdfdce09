/*
 * Builds a 32768-entry table that maps each 15-bit colour to itself, then marks the shadow
 * colours; without a scratch map or colours it stays that plain identity table.
 */
#include "game/model/GH3_ShadowTable.h"

#include <algorithm>
#include <new>

void BuildShadowTable(uint16_t** table, PixMapHandle scratch, CTabHandle colors) {
    uint16_t* t = new (std::nothrow) uint16_t[32768];
    *table = t;
    if (!t)
        return;
    for (uint32_t i = 0; i < 32768; ++i)
        t[i] = uint16_t(i);
    if (!scratch || !colors)
        return;
    PixMap* map = *scratch;
    const int count = std::min<int>(kShadowColors, (**colors).ctSize + 1);
    for (int i = 0; i < count; ++i) {
        // Through the pixel map, so the colour lands as the game's pictures
        // store it.
        SetPixelValue(map, i, 0, ColorToPixel(map, (**colors).ctTable[i].rgb));
        const uint32_t v = GetPixelValue(map, i, 0) & 0x7FFF;
        // Entry 0 is stored as 32769. Two shadow entries that store the same pixel share one slot,
        // and the later one wins.
        t[v] = uint16_t(32768 + i + 1);
    }
}
