// The colour-effect copy front-end, which picks the entry of the
// destination's depth. Each front-end has a file of its own, so a program
// links only the ones it calls.
#include "engine/blit/QN_SpriteBlit.h"

#define QN_RGB_BLIT_ARGS                                                                           \
    srcMap, dstMap, maskMap, srcRect, dstRect, clipRect, mode, color, lookup, tint, flipH, flipV,  \
        rotation, maskRect, alphaMap, alphaRect
#define QN_RGB_BLIT_PARAMS                                                                         \
    PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap, const Rect *srcRect,           \
        const Rect *dstRect, const Rect *clipRect, int32_t mode, int32_t color, void *lookup,      \
        const RGBAColor *tint, unsigned char flipH, unsigned char flipV, signed char rotation,     \
        const Rect *maskRect, PixMapHandle alphaMap, const Rect *alphaRect

void CopySpriteRGB(QN_RGB_BLIT_PARAMS) {
    if (!dstMap || !*dstMap)
        return;
    switch ((*dstMap)->pixelSize) {
    case 8:
        return CopySpriteRGB8(QN_RGB_BLIT_ARGS);
    case 16:
        return CopySpriteRGB16(QN_RGB_BLIT_ARGS);
    default:
        return CopySpriteRGB32(QN_RGB_BLIT_ARGS);
    }
}
