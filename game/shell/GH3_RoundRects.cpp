/*
 * Draws rounded rectangles pixel by pixel, as a ring or as a darkening of the pixels already
 * there. Both shapes rest on TestCorner, which measures a point against the nearest corner circle;
 * outside the corner squares plain edge tests or the loop limits decide.
 */
#include "game/shell/GH3_RoundRects.h"

namespace {

// Where (x, y) stands against the corner circle nearest to it: whether it
// lies in a corner square at all, and its squared distance from the
// circle's centre.
struct CornerTest {
    bool corner = false;
    int d2 = 0;
};

CornerTest TestCorner(const Rect& r, int radius, int x, int y) {
    // Clamps the point to the rectangle between the corner centres; only a corner point moves on
    // both axes. For a 20 by 20 rectangle at 0 and radius 5, (2, 1) clamps to (5, 5), giving 9 +
    // 16 = 25, just inside. The extra 1 on the far side mirrors the near one, as right and bottom
    // are exclusive.
    const int cx =
        x < r.left + radius ? r.left + radius : (x >= r.right - radius ? r.right - radius - 1 : x);
    const int cy =
        y < r.top + radius ? r.top + radius : (y >= r.bottom - radius ? r.bottom - radius - 1 : y);
    CornerTest t;
    t.corner = cx != x && cy != y;
    t.d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return t;
}

bool Inside(const Rect& r, int radius, int x, int y) {
    const CornerTest t = TestCorner(r, radius, x, y);
    return !t.corner || t.d2 <= radius * radius;
}

} // namespace

void FrameRoundRect(const Rect& r, int16_t diameter, int16_t pen) {
    const int radius = diameter / 2;
    const auto onRing = [&](int x, int y) {
        const CornerTest t = TestCorner(r, radius, x, y);
        if (t.corner)
            return t.d2 <= radius * radius && t.d2 > (radius - pen) * (radius - pen);
        return x < r.left + pen || x >= r.right - pen || y < r.top + pen || y >= r.bottom - pen;
    };
    // Each row's ring pixels are painted as runs, not one by one.
    for (int y = r.top; y < r.bottom; ++y) {
        int x = r.left;
        while (x < r.right) {
            if (!onRing(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            // Stops on the first pixel off the ring, so x is the run's exclusive right edge.
            while (x < r.right && onRing(x, y))
                ++x;
            const Rect run = {int16_t(y), int16_t(start), int16_t(y + 1), int16_t(x)};
            PaintRect(&run);
        }
    }
}

void DarkenRoundRect(PixMapHandle map, const Rect& r, int16_t diameter, uint16_t weight) {
    if (!map || !*map)
        return;
    PixMap* pixels = *map;
    const Rect& bounds = pixels->bounds;
    const int radius = diameter / 2;
    // Weight 0 keeps the colour and 65535 gives black. The largest product, 65535 * 65535, still
    // fits in 32 unsigned bits.
    const uint32_t keep = 65535u - weight;
    for (int y = r.top < bounds.top ? bounds.top : r.top; y < r.bottom && y < bounds.bottom; ++y) {
        for (int x = r.left < bounds.left ? bounds.left : r.left; x < r.right && x < bounds.right;
             ++x) {
            if (!Inside(r, radius, x, y))
                continue;
            RGBColor c = PixelToColor(pixels, GetPixelValue(pixels, x, y));
            c.red = uint16_t(c.red * keep / 65535u);
            c.green = uint16_t(c.green * keep / 65535u);
            c.blue = uint16_t(c.blue * keep / 65535u);
            SetPixelValue(pixels, x, y, ColorToPixel(pixels, c));
        }
    }
}
