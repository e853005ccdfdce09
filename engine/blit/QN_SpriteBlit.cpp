/*
 * Turns the arguments of a plain blit into ready pointers, steps and a loop number, then runs the
 * one inner loop that fits. The front-ends choose an entry by destination depth; each entry names
 * its jump table and whether it scales, and Dispatch does the rest through PreparePlainBlit.
 * Scaled blits also refill the shared scale table during preparation, so the loop has to run
 * before another scaled blit is prepared.
 */
#include "engine/blit/QN_SpriteBlit.h"

#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_BlitGeometry.h"
#include "engine/blit/QN_ScaleTable.h"

// Returns false when the geometry step rejects the blit or the scale table cannot grow. *slot is
// written only on success, while *args may already be partly filled, so neither may be used after
// false. The slot combines one flag each for lookup, colour, translucency and stencil, taken from
// the values left after folding.
template <typename Pixel>
bool PreparePlainBlit(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                      const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                      int32_t color, void* lookup, void* trans, unsigned char flipH,
                      unsigned char flipV, signed char rotation, const Rect* maskRect, bool scaled,
                      BlitArgs<Pixel>* args, int32_t* slot) {
    BlitGeometry g;
    if (!PrepareBlitGeometry(srcMap, dstMap, maskMap, nullptr, srcRect, dstRect, clipRect, maskRect,
                             flipH, flipV, rotation, sizeof(Pixel), scaled, &g))
        return false;

    BlitArgs<Pixel>& a = *args;
    // The base address is cast to Pixel* before the offset is added, so offsets count pixels, not
    // bytes.
    a.src = reinterpret_cast<const Pixel*>((*srcMap)->baseAddr) + g.srcOffset;
    a.dst = reinterpret_cast<Pixel*>((*dstMap)->baseAddr) + g.dstOffset;
    a.mask =
        maskMap ? reinterpret_cast<const Pixel*>((*maskMap)->baseAddr) + g.maskOffset : nullptr;
    a.srcStep = g.srcStep;
    a.srcRowPixels = g.srcRowPixels;
    a.dstRowPixels = g.dstRowPixels;
    a.maskRowPixels = g.maskRowPixels;
    a.srcRowSkip = g.srcRowSkip;
    // One full row stride past the start of the last row, in the same column as dst. With 3 rows
    // and a stride of 640 it is dst + 1920, which dst reaches exactly once the last row is
    // finished.
    a.dstEnd = a.dst + static_cast<ptrdiff_t>(g.height) * g.dstRowPixels;
    a.width = g.width;
    a.rowCode = g.codes.row;

    const Pixel* table = static_cast<const Pixel*>(lookup);
    // FoldLookup receives the table and the colour by address and may change both, so they are
    // stored in the arguments only after this call.
    a.mode = FoldLookup(&table, &color, mode);
    a.color = color;
    a.lookup = table;
    // Dropped at 16 and 32 bits, which also keeps the translucency flag out of the slot for those
    // depths.
    a.trans = sizeof(Pixel) == 1 ? static_cast<const Pixel*>(trans) : nullptr;

    if (scaled) {
        a.srcSpanY = g.srcSpanY;
        // The height of the whole destination, not of the clipped part, so clipping does not alter
        // the scale ratio.
        a.dstSpanY = g.dst.Height();
        a.shrinkX = g.shrinkX ? 1 : 0;
        // A row needs an entry per drawn pixel, or per run and one more.
        if (!GrowScaleTable(g.width + 1))
            return false;
        // Has to follow GrowScaleTable, which may have replaced the memory scaleTABLE points to.
        FillScaleTable(g.srcSpanX, g.srcSpanY, g.dst, g.draw, g.srcStep, scaleTABLE, &a.yError);
    }

    *slot = (a.lookup ? kBlitLookup : 0) | (a.color != -1 ? kBlitColor : 0) |
            (a.trans ? kBlitTrans : 0) | (maskMap ? kBlitMask : 0);
    return true;
}

// The template's body is in this source file, so these instantiations are what lets other source
// files link to it.
template bool PreparePlainBlit<uint8_t>(PixMapHandle, PixMapHandle, PixMapHandle, const Rect*,
                                        const Rect*, const Rect*, int32_t, int32_t, void*, void*,
                                        unsigned char, unsigned char, signed char, const Rect*,
                                        bool, BlitArgs<uint8_t>*, int32_t*);
template bool PreparePlainBlit<uint16_t>(PixMapHandle, PixMapHandle, PixMapHandle, const Rect*,
                                         const Rect*, const Rect*, int32_t, int32_t, void*, void*,
                                         unsigned char, unsigned char, signed char, const Rect*,
                                         bool, BlitArgs<uint16_t>*, int32_t*);
template bool PreparePlainBlit<uint32_t>(PixMapHandle, PixMapHandle, PixMapHandle, const Rect*,
                                         const Rect*, const Rect*, int32_t, int32_t, void*, void*,
                                         unsigned char, unsigned char, signed char, const Rect*,
                                         bool, BlitArgs<uint32_t>*, int32_t*);

namespace {

// Control reaches the jump table only after successful preparation; otherwise the destination is
// left untouched.
template <typename Pixel>
void Dispatch(const std::array<BlitLoop<Pixel>, 128>& jump, bool scaled, PixMapHandle srcMap,
              PixMapHandle dstMap, PixMapHandle maskMap, const Rect* srcRect, const Rect* dstRect,
              const Rect* clipRect, int32_t mode, int32_t color, void* lookup, void* trans,
              unsigned char flipH, unsigned char flipV, signed char rotation,
              const Rect* maskRect) {
    BlitArgs<Pixel> args;
    int32_t slot = 0;
    if (PreparePlainBlit<Pixel>(srcMap, dstMap, maskMap, srcRect, dstRect, clipRect, mode, color,
                                lookup, trans, flipH, flipV, rotation, maskRect, scaled, &args,
                                &slot))
        jump[slot](args);
}

} // namespace

// Forwards the parameters by name, so it works only inside functions declared with QN_BLIT_PARAMS,
// and its order has to match that list.
#define QN_BLIT_ARGS                                                                               \
    srcMap, dstMap, maskMap, srcRect, dstRect, clipRect, mode, color, lookup, trans, flipH, flipV, \
        rotation, maskRect
#define QN_BLIT_PARAMS                                                                             \
    PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap, const Rect *srcRect,           \
        const Rect *dstRect, const Rect *clipRect, int32_t mode, int32_t color, void *lookup,      \
        void *trans, unsigned char flipH, unsigned char flipV, signed char rotation,               \
        const Rect *maskRect

void CopySprite8(QN_BLIT_PARAMS) {
    Dispatch<uint8_t>(CopySprite8Jump, false, QN_BLIT_ARGS);
}
void CopySprite16(QN_BLIT_PARAMS) {
    Dispatch<uint16_t>(CopySprite16Jump, false, QN_BLIT_ARGS);
}
void CopySprite32(QN_BLIT_PARAMS) {
    Dispatch<uint32_t>(CopySprite32Jump, false, QN_BLIT_ARGS);
}
void ScaleSprite8(QN_BLIT_PARAMS) {
    Dispatch<uint8_t>(ScaleSprite8Jump, true, QN_BLIT_ARGS);
}
void ScaleSprite16(QN_BLIT_PARAMS) {
    Dispatch<uint16_t>(ScaleSprite16Jump, true, QN_BLIT_ARGS);
}
void ScaleSprite32(QN_BLIT_PARAMS) {
    Dispatch<uint32_t>(ScaleSprite32Jump, true, QN_BLIT_ARGS);
}
void TestSprite16(QN_BLIT_PARAMS) {
    Dispatch<uint16_t>(TestSprite16Jump, false, QN_BLIT_ARGS);
}

void CopySprite(QN_BLIT_PARAMS) {
    // The depth is read through both levels of the handle, so each is tested first.
    if (!dstMap || !*dstMap)
        return;
    switch ((*dstMap)->pixelSize) {
    case 8:
        return CopySprite8(QN_BLIT_ARGS);
    case 16:
        return CopySprite16(QN_BLIT_ARGS);
    default:
        return CopySprite32(QN_BLIT_ARGS);
    }
}

void ScaleSprite(QN_BLIT_PARAMS) {
    if (!dstMap || !*dstMap)
        return;
    switch ((*dstMap)->pixelSize) {
    case 8:
        return ScaleSprite8(QN_BLIT_ARGS);
    case 16:
        return ScaleSprite16(QN_BLIT_ARGS);
    // As in CopySprite, depths other than 8 and 16 are handled as four-byte pixels.
    default:
        return ScaleSprite32(QN_BLIT_ARGS);
    }
}
