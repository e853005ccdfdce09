// The colour-effect dispatchers: the 16-bit ones share the preparation, then
// run one loop of the copy, scale (the processor's build) or reference
// table; the 8- and 32-bit entries draw nothing, since colour effects exist
// for 16-bit pixels only; the front-ends pick the entry of the
// destination's depth.
#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_SpriteBlit.h"

// Carries one blit request from a front-end that reads the destination's depth, through
// PrepareRGBBlit, into a single loop picked by slot. These macros declare, forward and leave
// unnamed the same parameter list, so a change to its order or types has to be made in all three.
// Scaled preparation also fills the shared scaleTABLE, so the loop runs straight after its own
// preparation.
#define QN_RGB_BLIT_ARGS                                                                           \
    srcMap, dstMap, maskMap, srcRect, dstRect, clipRect, mode, color, lookup, tint, flipH, flipV,  \
        rotation, maskRect, alphaMap, alphaRect
#define QN_RGB_BLIT_PARAMS                                                                         \
    PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap, const Rect *srcRect,           \
        const Rect *dstRect, const Rect *clipRect, int32_t mode, int32_t color, void *lookup,      \
        const RGBAColor *tint, unsigned char flipH, unsigned char flipV, signed char rotation,     \
        const Rect *maskRect, PixMapHandle alphaMap, const Rect *alphaRect
#define QN_RGB_BLIT_UNNAMED                                                                        \
    PixMapHandle, PixMapHandle, PixMapHandle, const Rect*, const Rect*, const Rect*, int32_t,      \
        int32_t, void*, const RGBAColor*, unsigned char, unsigned char, signed char, const Rect*,  \
        PixMapHandle, const Rect*

namespace {

// args starts uninitialised and may be only partly filled when the preparation returns false, so
// the loop runs only on true; otherwise nothing is drawn.
void Dispatch(const std::array<RGBBlitLoop, 128>& jump, bool scaled, QN_RGB_BLIT_PARAMS) {
    RGBBlitArgs args;
    int32_t slot = 0;
    if (PrepareRGBBlit(QN_RGB_BLIT_ARGS, scaled, &args, &slot))
        jump[slot](args);
}

} // namespace

void CopySpriteRGB16(QN_RGB_BLIT_PARAMS) {
    Dispatch(CopySpriteRGB16Jump, false, QN_RGB_BLIT_ARGS);
}
// Doesn't go through Dispatch because the table itself depends on the slot: ScaleSpriteRGB16Loop
// takes the wide loop if that slot has one and the processor runs it, else the baseline's.
void ScaleSpriteRGB16(QN_RGB_BLIT_PARAMS) {
    RGBBlitArgs args;
    int32_t slot = 0;
    if (PrepareRGBBlit(QN_RGB_BLIT_ARGS, true, &args, &slot))
        ScaleSpriteRGB16Loop(slot)(args);
}
void TestSpriteRGB16(QN_RGB_BLIT_PARAMS) {
    Dispatch(TestSpriteRGB16Jump, false, QN_RGB_BLIT_ARGS);
}

void CopySpriteRGB8(QN_RGB_BLIT_UNNAMED) {}
void CopySpriteRGB32(QN_RGB_BLIT_UNNAMED) {}
void ScaleSpriteRGB8(QN_RGB_BLIT_UNNAMED) {}
void ScaleSpriteRGB32(QN_RGB_BLIT_UNNAMED) {}

void CopySpriteRGB(QN_RGB_BLIT_PARAMS) {
    // Both the handle and the pointer it holds are tested, since pixelSize is read through both.
    if (!dstMap || !*dstMap)
        return;
    switch ((*dstMap)->pixelSize) {
    case 8:
        return CopySpriteRGB8(QN_RGB_BLIT_ARGS);
    case 16:
        return CopySpriteRGB16(QN_RGB_BLIT_ARGS);
    // Every depth other than 8 and 16 lands here, not just 32, and so draws nothing.
    default:
        return CopySpriteRGB32(QN_RGB_BLIT_ARGS);
    }
}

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
