// The colour-effect front-ends, which pick the entry of the destination's
// depth, and the 8- and 32-bit entries, which draw nothing: colour effects
// exist for 16-bit pixels only.
#include "engine/blit/QN_SpriteBlit.h"

// The argument list must keep the order of the parameter list below. Several neighbours share a
// type, such as the three maps and the three rectangles, so a swapped pair would still compile.
#define QN_RGB_BLIT_ARGS                                                                           \
    srcMap, dstMap, maskMap, srcRect, dstRect, clipRect, mode, color, lookup, tint, flipH, flipV,  \
        rotation, maskRect, alphaMap, alphaRect
#define QN_RGB_BLIT_PARAMS                                                                         \
    PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap, const Rect *srcRect,           \
        const Rect *dstRect, const Rect *clipRect, int32_t mode, int32_t color, void *lookup,      \
        const RGBAColor *tint, unsigned char flipH, unsigned char flipV, signed char rotation,     \
        const Rect *maskRect, PixMapHandle alphaMap, const Rect *alphaRect

// The same types in the same order without names, for the entries with empty bodies, which use
// none of them.
#define QN_RGB_BLIT_UNNAMED                                                                        \
    PixMapHandle, PixMapHandle, PixMapHandle, const Rect*, const Rect*, const Rect*, int32_t,      \
        int32_t, void*, const RGBAColor*, unsigned char, unsigned char, signed char, const Rect*,  \
        PixMapHandle, const Rect*

void CopySpriteRGB8(QN_RGB_BLIT_UNNAMED) {}
void CopySpriteRGB32(QN_RGB_BLIT_UNNAMED) {}
void ScaleSpriteRGB8(QN_RGB_BLIT_UNNAMED) {}
void ScaleSpriteRGB32(QN_RGB_BLIT_UNNAMED) {}

// Both the handle and the map it points to are tested, because the depth is read through them.
// Only the destination's depth picks the entry; the source's is not looked at here.
void CopySpriteRGB(QN_RGB_BLIT_PARAMS) {
    if (!dstMap || !*dstMap)
        return;
    switch ((*dstMap)->pixelSize) {
    case 8:
        return CopySpriteRGB8(QN_RGB_BLIT_ARGS);
    case 16:
        return CopySpriteRGB16(QN_RGB_BLIT_ARGS);
    // Every depth other than 8 and 16 lands here, so it draws nothing.
    default:
        return CopySpriteRGB32(QN_RGB_BLIT_ARGS);
    }
}

// Chooses as CopySpriteRGB does, but among the scaling entries; only a 16-bit destination reaches
// one that is not empty.
void ScaleSpriteRGB(QN_RGB_BLIT_PARAMS) {
    if (!dstMap || !*dstMap)
        return;
    switch ((*dstMap)->pixelSize) {
    case 8:
        return ScaleSpriteRGB8(QN_RGB_BLIT_ARGS);
    case 16:
        return ScaleSpriteRGB16(QN_RGB_BLIT_ARGS);
    default:
        return ScaleSpriteRGB32(QN_RGB_BLIT_ARGS);
    }
}
