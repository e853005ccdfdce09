// The 16-bit colour-effect dispatchers: the shared preparation, then one
// loop of the copy or the scale table.
#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_SpriteBlit.h"

namespace {

void Dispatch(const std::array<RGBBlitLoop, 128>& jump, bool scaled, PixMapHandle srcMap,
              PixMapHandle dstMap, PixMapHandle maskMap, const Rect* srcRect, const Rect* dstRect,
              const Rect* clipRect, int32_t mode, int32_t color, void* lookup,
              const RGBAColor* tint, unsigned char flipH, unsigned char flipV, signed char rotation,
              const Rect* maskRect, PixMapHandle alphaMap, const Rect* alphaRect) {
    RGBBlitArgs args;
    int32_t slot = 0;
    if (PrepareRGBBlit(srcMap, dstMap, maskMap, srcRect, dstRect, clipRect, mode, color, lookup,
                       tint, flipH, flipV, rotation, maskRect, alphaMap, alphaRect, scaled, &args,
                       &slot))
        jump[slot](args);
}

} // namespace

void CopySpriteRGB16(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                     const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                     int32_t color, void* lookup, const RGBAColor* tint, unsigned char flipH,
                     unsigned char flipV, signed char rotation, const Rect* maskRect,
                     PixMapHandle alphaMap, const Rect* alphaRect) {
    Dispatch(CopySpriteRGB16Jump, false, srcMap, dstMap, maskMap, srcRect, dstRect, clipRect, mode,
             color, lookup, tint, flipH, flipV, rotation, maskRect, alphaMap, alphaRect);
}

void ScaleSpriteRGB16(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                      const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                      int32_t color, void* lookup, const RGBAColor* tint, unsigned char flipH,
                      unsigned char flipV, signed char rotation, const Rect* maskRect,
                      PixMapHandle alphaMap, const Rect* alphaRect) {
    Dispatch(ScaleSpriteRGB16Jump, true, srcMap, dstMap, maskMap, srcRect, dstRect, clipRect, mode,
             color, lookup, tint, flipH, flipV, rotation, maskRect, alphaMap, alphaRect);
}
