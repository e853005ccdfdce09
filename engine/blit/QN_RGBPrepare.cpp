// What every 16-bit colour-effect blit works out before its loop: the
// geometry, the folding of colour, lookup and mode, the tint's terms, the
// alpha map's pointer and steps, and the slot.
#include "engine/blit/QN_BlitArgs.h"
#include "engine/blit/QN_BlitGeometry.h"
#include "engine/blit/QN_ScaleTable.h"

namespace {

struct ChannelTerms {
    uint32_t mult;
    uint32_t add;
};

// A component c of 0 to 64 darkens its channel toward black below 32 and
// lightens it toward white above: x becomes (x * mult + add) >> 5. Values
// outside the scale run through the same formulas unclamped; the
// multiplier's test reads c as signed, the add term's as unsigned.
ChannelTerms Terms(uint16_t c) {
    const int32_t signedC = static_cast<int16_t>(c);
    const uint32_t mult = static_cast<uint32_t>(signedC <= 32 ? signedC : 64 - signedC);
    const uint32_t add = c <= 32 ? 0 : c == 64 ? 992 : (32 - mult) * 32;
    return {mult, add};
}

} // namespace

void PrepareTint(const RGBAColor* tint, int32_t* color, RGBBlitArgs* args) {
    RGBBlitArgs& a = *args;
    a.redMult = a.greenMult = a.blueMult = a.brightMult = 32;
    a.redAdd = a.greenAdd = a.blueAdd = a.brightAdd = 0;
    a.opacity = 32;
    if (!tint)
        return;
    a.opacity = tint->a;
    if (tint->r == 32 && tint->g == 32 && tint->b == 32)
        return;

    const ChannelTerms red = Terms(tint->r);
    const ChannelTerms green = Terms(tint->g);
    const ChannelTerms blue = Terms(tint->b);
    a.redMult = red.mult, a.redAdd = red.add;
    a.greenMult = green.mult, a.greenAdd = green.add;
    a.blueMult = blue.mult, a.blueAdd = blue.add;
    // A uniform tint is one multiplication of the spread pixel.
    if (tint->r == tint->g && tint->g == tint->b) {
        a.brightMult = red.mult;
        if (tint->r <= 32) {
            a.brightAdd = 0;
        } else if (tint->r == 64) {
            a.brightAdd = kSpreadChannels;
        } else {
            const uint32_t k = 32 - red.mult;
            a.brightAdd = k + (k << 10) + (k << 21);
        }
    }

    // A fill colour is tinted here once; the loops then draw it plainly.
    if (*color != -1) {
        const uint32_t c = static_cast<uint32_t>(*color);
        auto tinted = [](uint32_t x, const ChannelTerms& t) {
            return ((x * t.mult + t.add) >> 5) & 31;
        };
        *color = static_cast<int32_t>((tinted((c >> 10) & 31, red) << 10) |
                                      (tinted((c >> 5) & 31, green) << 5) | tinted(c & 31, blue));
        a.redMult = a.greenMult = a.blueMult = a.brightMult = 32;
    }
}

bool PrepareRGBBlit(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                    const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                    int32_t color, void* lookup, const RGBAColor* tint, unsigned char flipH,
                    unsigned char flipV, signed char rotation, const Rect* maskRect,
                    PixMapHandle alphaMap, const Rect*, bool scaled, RGBBlitArgs* args,
                    int32_t* slot) {
    BlitGeometry g;
    if (!PrepareBlitGeometry(srcMap, dstMap, maskMap, alphaMap, srcRect, dstRect, clipRect,
                             maskRect, flipH, flipV, rotation, 2, scaled, &g))
        return false;

    RGBBlitArgs& a = *args;
    a.src = reinterpret_cast<const uint16_t*>((*srcMap)->baseAddr) + g.srcOffset;
    a.dst = reinterpret_cast<uint16_t*>((*dstMap)->baseAddr) + g.dstOffset;
    a.mask =
        maskMap ? reinterpret_cast<const uint16_t*>((*maskMap)->baseAddr) + g.maskOffset : nullptr;
    a.srcStep = g.srcStep;
    a.srcRowPixels = g.srcRowPixels;
    a.dstRowPixels = g.dstRowPixels;
    a.maskRowPixels = g.maskRowPixels;
    a.srcRowStep = g.srcRowSkip;
    a.dstEnd = a.dst + static_cast<ptrdiff_t>(g.height) * g.dstRowPixels;
    a.width = g.width;
    a.srcRowDir = g.codes.row;
    a.shrink = g.shrinkX ? 1 : 0;

    const uint16_t* table = static_cast<const uint16_t*>(lookup);
    a.mode = FoldLookup(&table, &color, mode);
    a.lookup = table;
    PrepareTint(tint, &color, &a);
    a.color = color;

    // The alpha map is read at the source's own coordinates.
    if (alphaMap) {
        a.alpha = reinterpret_cast<const uint8_t*>((*alphaMap)->baseAddr) + g.alphaOffset;
        a.alphaStep = g.alphaStep;
        a.alphaRowPixels = g.alphaRowPixels;
        a.alphaRowStep = g.alphaRowSkip;
    } else {
        a.alpha = nullptr;
    }

    if (scaled) {
        a.rowAccStep = g.srcSpanY;
        a.rowAccLimit = g.dst.Height();
        if (!GrowScaleTable(g.width + 1))
            return false;
        // With an alpha map the table holds bare counts, which the loops
        // multiply by the source's and the alpha map's own steps.
        FillScaleTable(g.srcSpanX, g.srcSpanY, g.dst, g.draw, a.alpha ? 1 : g.srcStep, scaleTABLE,
                       &a.rowAccStart);
    }

    int32_t index = 0;
    if (a.brightMult != 32)
        index |= kRGBBright;
    else if (a.redMult != 32 || a.greenMult != 32 || a.blueMult != 32)
        index |= kRGBMapping;
    if (a.alpha)
        index |= kRGBAlpha;
    if (a.lookup)
        index |= kRGBLookup;
    if (a.color != -1)
        index |= kRGBColor;
    if (a.opacity != 32)
        index |= kRGBTrans;
    if (maskMap)
        index |= kRGBMask;
    *slot = index;
    return true;
}
