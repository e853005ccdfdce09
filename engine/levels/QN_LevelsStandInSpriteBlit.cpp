/*
 * Passes a colour-effect sprite copy on unchanged to TestSpriteRGB16 when the destination is a
 * 16-bit pixel map.
 */
#include "engine/levels/QN_LevelsStandInSpriteBlit.h"

#include "engine/blit/QN_BlitArgs.h"

void CopySpriteRGB(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                   const Rect* dstRect, const Rect* clipRect, int32_t mode, int32_t colour,
                   void* lookup, const RGBAColor* tint, unsigned char flipH, unsigned char flipV,
                   signed char rotation, const Rect* maskRect, PixMapHandle alphaMap,
                   const Rect* alphaRect) {
    // The null test comes first because the depth is read through the handle; other depths return
    // without a report.
    if (!dst || (**dst).pixelSize != 16)
        return;
    TestSpriteRGB16(src, dst, mask, srcRect, dstRect, clipRect, mode, colour, lookup, tint, flipH,
                    flipV, rotation, maskRect, alphaMap, alphaRect);
}
