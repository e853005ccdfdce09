#include "engine/blit/QN_BlitGeometry.h"

#include <algorithm>

#include "engine/blit/QN_SpriteBlit.h"

BlitRect ToBlitRect(const Rect& rect) {
    return BlitRect{rect.top, rect.left, rect.bottom, rect.right};
}

bool SectBlitRect(const BlitRect& a, const BlitRect& b, BlitRect* out) {
    BlitRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
               std::min(a.right, b.right)};
    if (r.Empty()) {
        *out = BlitRect{};
        return false;
    }
    *out = r;
    return true;
}

OrientCodes OrientationCodes(unsigned char flipH, unsigned char flipV, int32_t rotation) {
    int32_t r = rotation;
    // One flip turns a quarter turn the other way round.
    if ((flipH != 0) != (flipV != 0)) {
        if (rotation == 1)
            r = 3;
        else if (rotation == 3)
            r = 1;
    }
    OrientCodes codes{r, r, r, r};
    auto swap = [](int32_t code, int32_t a, int32_t b) {
        return code == a ? b : code == b ? a : code;
    };
    if (flipH) {
        codes.start = (codes.start >= 0 && codes.start <= 3) ? 3 - codes.start : 0;
        codes.step = swap(codes.step, 0, 2);
        codes.rewind = swap(codes.rewind, 0, 2);
        codes.row = swap(codes.row, 1, 3);
    }
    if (flipV) {
        static constexpr int32_t kMirrorV[4] = {1, 0, 3, 2};
        codes.start = (codes.start >= 0 && codes.start <= 3) ? kMirrorV[codes.start] : 0;
        codes.step = swap(codes.step, 1, 3);
        codes.rewind = swap(codes.rewind, 1, 3);
        codes.row = swap(codes.row, 0, 2);
    }
    return codes;
}

namespace {

bool Turned(int32_t rotation) {
    return rotation == 1 || rotation == 3;
}

// span x cut / destination span, truncated toward zero, as a distance.
int32_t TrimAmount(int32_t span, int32_t cut, int32_t dstSpan) {
    const int64_t amount = static_cast<int64_t>(span) * cut / dstSpan;
    return static_cast<int32_t>(amount < 0 ? -amount : amount);
}

// Moves the source edge that the code names inward by amount: for the
// pixel-step code the edge the destination's left side meets, for the
// row-advance code the one its top side meets (far = the opposite edges).
void MoveStepEdge(BlitRect* src, int32_t code, bool far, int32_t amount) {
    static constexpr int32_t kEdge[4] = {0, 1, 2, 3}; // left, bottom, right, top
    if (code < 0 || code > 3)
        return;
    int32_t edge = kEdge[code];
    if (far)
        edge = (edge + 2) % 4;
    switch (edge) {
    case 0:
        src->left += amount;
        break;
    case 1:
        src->bottom -= amount;
        break;
    case 2:
        src->right -= amount;
        break;
    default:
        src->top += amount;
        break;
    }
}

void MoveRowEdge(BlitRect* src, int32_t code, bool far, int32_t amount) {
    // Row code 0 meets the top, 1 the left, 2 the bottom, 3 the right: the
    // step-code edges turned a quarter.
    static constexpr int32_t kAsStep[4] = {3, 0, 1, 2};
    if (code < 0 || code > 3)
        return;
    MoveStepEdge(src, kAsStep[code], far, amount);
}

} // namespace

void TrimToClip(BlitRect* src, const BlitRect& dst, const BlitRect& clip, BlitRect* mask,
                const OrientCodes& codes, int32_t rotation, bool* shrinkX, bool* shrinkY) {
    const int32_t sx = Turned(rotation) ? src->Height() : src->Width();
    const int32_t sy = Turned(rotation) ? src->Width() : src->Height();
    const int32_t dW = dst.Width();
    const int32_t dH = dst.Height();
    *shrinkX = sx > dW;
    *shrinkY = sy > dH;

    const int32_t cutL = clip.left - dst.left;
    const int32_t cutR = clip.right - dst.right;
    const int32_t cutT = clip.top - dst.top;
    const int32_t cutB = clip.bottom - dst.bottom;
    const int32_t trimL = TrimAmount(sx, cutL, dW);
    const int32_t trimR = TrimAmount(sx, cutR, dW);
    const int32_t trimT = TrimAmount(sy, cutT, dH);
    const int32_t trimB = TrimAmount(sy, cutB, dH);

    if (dst.left < clip.left) {
        MoveStepEdge(src, codes.step, false, trimL);
        if (mask)
            mask->left += cutL;
    }
    if (dst.right > clip.right) {
        MoveStepEdge(src, codes.step, true, trimR);
        if (mask)
            mask->right += cutR;
    }
    if (dst.top < clip.top) {
        MoveRowEdge(src, codes.row, false, trimT);
        if (mask)
            mask->top += cutT;
    }
    if (dst.bottom > clip.bottom) {
        MoveRowEdge(src, codes.row, true, trimB);
        if (mask)
            mask->bottom += cutB;
    }
}

void CalcRectStart(Rect* srcRect, const Rect* dstRect, const Rect* clipRect, Rect* maskRect,
                   unsigned char flipH, unsigned char flipV, signed char rotation,
                   int32_t* startCode, int32_t* stepCode, int32_t* rewindCode, int32_t* rowCode,
                   unsigned char* shrinkX, unsigned char* shrinkY) {
    const OrientCodes codes = OrientationCodes(flipH, flipV, rotation);
    BlitRect src = ToBlitRect(*srcRect);
    BlitRect mask = maskRect ? ToBlitRect(*maskRect) : BlitRect{};
    bool shrinkH = false;
    bool shrinkV = false;
    TrimToClip(&src, ToBlitRect(*dstRect), ToBlitRect(*clipRect), maskRect ? &mask : nullptr, codes,
               rotation, &shrinkH, &shrinkV);
    *srcRect = Rect{static_cast<int16_t>(src.top), static_cast<int16_t>(src.left),
                    static_cast<int16_t>(src.bottom), static_cast<int16_t>(src.right)};
    if (maskRect)
        *maskRect = Rect{static_cast<int16_t>(mask.top), static_cast<int16_t>(mask.left),
                         static_cast<int16_t>(mask.bottom), static_cast<int16_t>(mask.right)};
    *startCode = codes.start;
    *stepCode = codes.step;
    *rewindCode = codes.rewind;
    *rowCode = codes.row;
    *shrinkX = shrinkH ? 1 : 0;
    *shrinkY = shrinkV ? 1 : 0;
}

namespace {

// The part of a pixel map a blit may touch, in its local coordinates: its
// bounds, narrowed to what its rows hold when read at this pixel size.
struct MapArea {
    Ptr base = nullptr;
    int32_t rowPixels = 0;
    BlitRect area;
    BlitRect bounds;
};

bool ReadMap(PixMapHandle map, int32_t pixelBytes, MapArea* out) {
    if (!map || !*map || !(*map)->baseAddr)
        return false;
    const PixMap& pm = **map;
    out->base = pm.baseAddr;
    out->rowPixels = (pm.rowBytes & 0x7FFF) / pixelBytes;
    out->bounds = ToBlitRect(pm.bounds);
    out->area = BlitRect{0, 0, out->bounds.Height(), std::min(out->bounds.Width(), out->rowPixels)};
    return !out->area.Empty();
}

BlitRect Offset(const BlitRect& r, const BlitRect& origin) {
    return BlitRect{r.top - origin.top, r.left - origin.left, r.bottom - origin.top,
                    r.right - origin.left};
}

// The destination range [lo, hi), counted from the destination edge, whose
// samples fall on oriented source indexes [a, b) when n source pixels are
// drawn onto d. A clipped walk starts on source index lo x n / d and later
// reads at most (k x n + n / 2) / d for destination index k (the scale
// table's half-pixel start), so both ends are bounded.
bool AxisRange(int64_t n, int64_t d, int64_t a, int64_t b, int32_t* lo, int32_t* hi) {
    a = std::max<int64_t>(a, 0);
    b = std::min<int64_t>(b, n);
    if (a >= b)
        return false;
    const int64_t first = (a * d + n - 1) / n;
    const int64_t room = b * d - n / 2 - 1;
    const int64_t last = room < 0 ? 0 : room / n;
    *lo = static_cast<int32_t>(first);
    *hi = static_cast<int32_t>(std::min(d, last + 1));
    return *lo < *hi;
}

// Oriented source indexes [a, b) of the source pixels that lie inside allowed,
// along the axis that the code walks (the pixel-step code for the
// destination's rows, the row-advance code, turned a quarter, for its
// columns).
void OrientedRange(const BlitRect& src, const BlitRect& allowed, int32_t stepLikeCode, int64_t* a,
                   int64_t* b) {
    switch (stepLikeCode) {
    case 0:
        *a = allowed.left - src.left, *b = allowed.right - src.left;
        break;
    case 1:
        *a = src.bottom - allowed.bottom, *b = src.bottom - allowed.top;
        break;
    case 2:
        *a = src.right - allowed.right, *b = src.right - allowed.left;
        break;
    default:
        *a = allowed.top - src.top, *b = allowed.bottom - src.top;
        break;
    }
}

int64_t CornerOffset(const BlitRect& r, int32_t startCode, int32_t rowPixels) {
    int64_t row = 0;
    int64_t column = 0;
    switch (startCode) {
    case 0:
        row = r.top, column = r.left;
        break;
    case 1:
        row = r.bottom - 1, column = r.left;
        break;
    case 2:
        row = r.bottom - 1, column = r.right - 1;
        break;
    case 3:
        row = r.top, column = r.right - 1;
        break;
    default:
        break;
    }
    return row * rowPixels + column;
}

int32_t PixelStep(int32_t stepCode, int32_t rowPixels) {
    switch (stepCode) {
    case 0:
        return 1;
    case 1:
        return -rowPixels;
    case 2:
        return -1;
    case 3:
        return rowPixels;
    default:
        return 0;
    }
}

// The source advance after a row. A scaled blit's source rectangle keeps its
// far edges untrimmed and may reach far past its map; its loops never use
// this value, so it is only kept from overflowing.
int32_t RowSkip(const BlitRect& r, const OrientCodes& codes, int32_t rowPixels) {
    int64_t rewind = 0;
    switch (codes.rewind) {
    case 0:
        rewind = r.left - r.right;
        break;
    case 1:
        rewind = static_cast<int64_t>(r.bottom - r.top) * rowPixels;
        break;
    case 2:
        rewind = r.right - r.left;
        break;
    case 3:
        rewind = static_cast<int64_t>(r.top - r.bottom) * rowPixels;
        break;
    default:
        break;
    }
    int64_t advance = 0;
    switch (codes.row) {
    case 0:
        advance = rowPixels;
        break;
    case 1:
        advance = 1;
        break;
    case 2:
        advance = -rowPixels;
        break;
    case 3:
        advance = -1;
        break;
    default:
        break;
    }
    return static_cast<int32_t>(rewind + advance);
}

} // namespace

bool PrepareBlitGeometry(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                         PixMapHandle alphaMap, const Rect* srcRect, const Rect* dstRect,
                         const Rect* clipRect, const Rect* maskRect, unsigned char flipH,
                         unsigned char flipV, signed char rotation, int32_t pixelBytes, bool scaled,
                         BlitGeometry* out) {
    MapArea src, dst, mask, alpha;
    if (!ReadMap(srcMap, pixelBytes, &src) || !ReadMap(dstMap, pixelBytes, &dst))
        return false;
    if (maskMap && !ReadMap(maskMap, pixelBytes, &mask))
        return false;
    if (alphaMap && !ReadMap(alphaMap, 1, &alpha))
        return false;
    // Other values have no orientation: the codes would read one pixel
    // over and over or step the wrong way.
    if (rotation < 0 || rotation > 3)
        return false;

    BlitGeometry& g = *out;
    g.src = Offset(ToBlitRect(*srcRect), src.bounds);
    g.dst = Offset(ToBlitRect(*dstRect), dst.bounds);
    BlitRect clip = dst.bounds;
    if (clipRect)
        SectBlitRect(ToBlitRect(*clipRect), dst.bounds, &clip);
    clip = Offset(clip, dst.bounds);

    const bool turned = Turned(rotation);
    if (!scaled) {
        const bool sameSize =
            turned ? (g.src.Width() == g.dst.Height() && g.src.Height() == g.dst.Width())
                   : (g.src.Width() == g.dst.Width() && g.src.Height() == g.dst.Height());
        if (!sameSize)
            return false;
    }
    if (g.dst.Empty() || g.src.Empty())
        return false;
    g.srcSpanX = turned ? g.src.Height() : g.src.Width();
    g.srcSpanY = turned ? g.src.Width() : g.src.Height();
    g.codes = OrientationCodes(flipH, flipV, rotation);

    // Cut the clip to the destination pixels whose every read and write lies
    // inside its map.
    SectBlitRect(clip, dst.area, &clip);
    BlitRect readable = src.area;
    if (alphaMap)
        SectBlitRect(readable, alpha.area, &readable);
    int64_t a = 0, b = 0;
    int32_t lo = 0, hi = 0;
    OrientedRange(g.src, readable, g.codes.step, &a, &b);
    if (!AxisRange(g.srcSpanX, g.dst.Width(), a, b, &lo, &hi))
        return false;
    BlitRect fromSource{clip.top, g.dst.left + lo, clip.bottom, g.dst.left + hi};
    static constexpr int32_t kRowAsStep[4] = {3, 0, 1, 2};
    OrientedRange(g.src, readable, kRowAsStep[g.codes.row], &a, &b);
    if (!AxisRange(g.srcSpanY, g.dst.Height(), a, b, &lo, &hi))
        return false;
    fromSource.top = g.dst.top + lo;
    fromSource.bottom = g.dst.top + hi;
    SectBlitRect(clip, fromSource, &clip);

    BlitRect maskR;
    if (maskMap) {
        BlitRect fromMask = mask.area;
        if (maskRect) {
            maskR = Offset(ToBlitRect(*maskRect), dst.bounds);
            fromMask = BlitRect{g.dst.top - maskR.top, g.dst.left - maskR.left,
                                g.dst.top - maskR.top + mask.area.bottom,
                                g.dst.left - maskR.left + mask.area.right};
        }
        SectBlitRect(clip, fromMask, &clip);
    }
    if (!SectBlitRect(g.dst, clip, &g.draw))
        return false;

    bool shrinkY = false;
    TrimToClip(&g.src, g.dst, clip, maskMap && maskRect ? &maskR : nullptr, g.codes, rotation,
               &g.shrinkX, &shrinkY);

    g.width = g.draw.Width();
    g.height = g.draw.Height();
    g.srcRowPixels = src.rowPixels;
    g.dstRowPixels = dst.rowPixels;
    g.srcStep = PixelStep(g.codes.step, src.rowPixels);
    g.srcRowSkip = RowSkip(g.src, g.codes, src.rowPixels);
    g.srcOffset = CornerOffset(g.src, g.codes.start, src.rowPixels);
    g.dstOffset = static_cast<int64_t>(g.draw.top) * dst.rowPixels + g.draw.left;
    if (maskMap) {
        g.maskRowPixels = mask.rowPixels;
        g.maskOffset = maskRect ? static_cast<int64_t>(maskR.top) * mask.rowPixels + maskR.left
                                : static_cast<int64_t>(g.draw.top) * mask.rowPixels + g.draw.left;
    }
    if (alphaMap) {
        g.alphaRowPixels = alpha.rowPixels;
        g.alphaStep = PixelStep(g.codes.step, alpha.rowPixels);
        g.alphaRowSkip = RowSkip(g.src, g.codes, alpha.rowPixels);
        g.alphaOffset = CornerOffset(g.src, g.codes.start, alpha.rowPixels);
    }
    return true;
}

void FillScaleTable(int32_t srcSpanX, int32_t srcSpanY, const BlitRect& dst, const BlitRect& draw,
                    int32_t step, int32_t* table, int32_t* yError) {
    const int32_t dW = dst.Width();
    const int32_t dH = dst.Height();
    const int32_t drawW = draw.Width();
    // The whole source pixels before the clip were trimmed off the source;
    // the error carries the fraction, offset by half a source pixel.
    int64_t e = static_cast<int64_t>(draw.left - dst.left) * srcSpanX % dW + srcSpanX / 2;
    table[0] = 0;
    if (srcSpanX > dW) {
        for (int32_t i = 0; i < drawW; ++i) {
            int64_t advance = 0;
            e += srcSpanX;
            while (e >= dW) {
                e -= dW;
                advance += step;
            }
            table[i] = static_cast<int32_t>(advance);
        }
    } else {
        int32_t j = 0;
        for (int32_t i = 0; i < drawW; ++i) {
            e += srcSpanX;
            table[j] += 1;
            if (e >= dW) {
                e -= dW;
                table[++j] = 0;
            }
        }
    }
    *yError = static_cast<int32_t>(static_cast<int64_t>(draw.top - dst.top) * srcSpanY % dH +
                                   srcSpanY / 2);
}
