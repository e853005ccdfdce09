#include "engine/blit/QN_ThickLines.h"

#include <cstdlib>

namespace {

// One byte a pixel at a map's own coordinates; null outside its memory.
class BytePlane {
public:
    explicit BytePlane(PixMapHandle map) {
        if (!map || !*map || !(*map)->baseAddr)
            return;
        const PixMap* m = *map;
        base_ = reinterpret_cast<uint8_t*>(m->baseAddr);
        rowBytes_ = PixMapRowBytes(m);
        left_ = m->bounds.left;
        top_ = m->bounds.top;
        rows_ = m->bounds.bottom - m->bounds.top;
    }
    bool Valid() const { return base_ != nullptr; }
    uint8_t* At(int32_t x, int32_t y) const {
        const int32_t column = x - left_;
        const int32_t row = y - top_;
        if (!base_ || column < 0 || column >= rowBytes_ || row < 0 || row >= rows_)
            return nullptr;
        return base_ + size_t(row) * size_t(rowBytes_) + size_t(column);
    }

private:
    uint8_t* base_ = nullptr;
    int32_t rowBytes_ = 0;
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t rows_ = 0;
};

int32_t Sign(int32_t v) {
    return (v > 0) - (v < 0);
}

// Calls plot(x, y) for every pixel of the bundle, in the order of its lines.
template <class Plot>
void SweepLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t t, Plot plot) {
    if (t <= 0)
        return;
    const int32_t dx = x2 - x1;
    const int32_t dy = y2 - y1;
    const int32_t sx = Sign(dx);
    const int32_t sy = Sign(dy);
    const int32_t adx = std::abs(dx);
    const int32_t ady = std::abs(dy);
    // Every line of the bundle starts with this error, which makes a line
    // and its reverse take their steps at different pixels.
    const int32_t e0 = dy > 0 ? (dx + dy) / 2 : dy < 0 ? std::abs(dx - dy) / 2 : 0;
    if (adx == 0 && ady == 0)
        return;
    // A vertical line counts as moving right, a horizontal one as moving
    // down. The end values lie one pixel past the far pen square.
    const bool leftward = x2 < x1;
    const bool upward = y2 < y1;
    const int32_t cx = leftward ? x1 + t - 1 : x1;
    const int32_t ex = leftward ? x2 - 1 : x2 + t;
    const int32_t cy = upward ? y1 + t - 1 : y1;
    const int32_t ey = upward ? y2 - 1 : y2 + t;
    const int32_t ix = leftward ? -1 : 1;
    const int32_t iy = upward ? -1 : 1;

    // The major coordinate moves every step toward its end value, so each
    // line ends.
    auto line = [&](int32_t x, int32_t y) {
        int32_t e = e0;
        while (x != ex && y != ey) {
            plot(x, y);
            if (adx > ady) {
                x += sx;
                e += ady;
                if (e >= adx) {
                    y += sy;
                    e -= adx;
                }
            } else {
                y += sy;
                e += adx;
                if (e >= ady) {
                    x += sx;
                    e -= ady;
                }
            }
        }
    };
    for (int32_t k = 0; k < t; ++k)
        line(cx + k * ix, cy);
    for (int32_t k = 1; k < t; ++k)
        line(cx, cy + k * iy);
}

// The pixels a line may touch: inside clip and, with a mask, over a 0 byte.
struct Stencil {
    Stencil(const Rect& clip, PixMapHandle mask)
        : clip(clip), mask(mask), masked(mask != nullptr) {}
    bool Allows(int32_t x, int32_t y) const {
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
            return false;
        if (!masked)
            return true;
        const uint8_t* m = mask.At(x, y);
        return m && *m == 0;
    }
    Rect clip;
    BytePlane mask;
    bool masked;
};

} // namespace

void DrawLine(PixMapHandle dst, PixMapHandle mask, short x1, short y1, short x2, short y2,
              const Rect* clip, short color, signed char thickness) {
    const BytePlane to(dst);
    if (!to.Valid() || !clip)
        return;
    const Stencil stencil(*clip, mask);
    const uint8_t value = static_cast<uint8_t>(color);
    SweepLine(x1, y1, x2, y2, thickness, [&](int32_t x, int32_t y) {
        if (!stencil.Allows(x, y))
            return;
        if (uint8_t* d = to.At(x, y))
            *d = value;
    });
}

void CopyLine(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, short x1, short y1, short x2,
              short y2, const Rect* clip, signed char thickness) {
    const BytePlane from(src);
    const BytePlane to(dst);
    if (!from.Valid() || !to.Valid() || !clip)
        return;
    const Stencil stencil(*clip, mask);
    SweepLine(x1, y1, x2, y2, thickness, [&](int32_t x, int32_t y) {
        if (!stencil.Allows(x, y))
            return;
        const uint8_t* s = from.At(x, y);
        uint8_t* d = to.At(x, y);
        if (s && d)
            *d = *s;
    });
}
