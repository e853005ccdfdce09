// The frames the game turns or puts in a hand, drawn as what they show and
// shaped about the align points it uses: the swinging rope along its frame
// from its anchor, the blade and the chandelier hanging from their pivots,
// and the hand weapons standing on their grips.
#include <algorithm>

#include "tools/datakit/Sheets.h"

namespace {

constexpr uint32_t kRope = 0xB08850;
constexpr uint32_t kIron = 0x505058;
constexpr uint32_t kSteel = 0xC0C8D0;
constexpr uint32_t kBrass = 0xC89830;
constexpr uint32_t kWax = 0xF4ECD0;
constexpr uint32_t kHandle = 0x7A4A22;

Rect MakeRect(int top, int left, int bottom, int right) {
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

void Part(SheetCanvas& canvas, const Rect& r, uint32_t rgb) {
    canvas.Fill(r, rgb);
    canvas.Outline(r, kBlack);
}

void OvalPart(SheetCanvas& canvas, const Rect& r, uint32_t rgb) {
    canvas.FillOval(r, rgb);
    canvas.OutlineOval(r, kBlack);
}

// Align point `index` of the placed frame (sheet coordinates).
Point AlignOf(const PlacedFrame& frame, int index) {
    for (const AlignPoint& a : frame.geometry.align)
        if (a.index == index)
            return a.point;
    return Point{frame.box.top, frame.box.left};
}

// The rope from its anchor (0) to its end (1) along the frame, with a twist
// mark every 6 pixels and a knot at the end.
void DrawRope(SheetCanvas& canvas, const PlacedFrame& frame) {
    const Rect& b = frame.box;
    const Point from = AlignOf(frame, 0), to = AlignOf(frame, 1);
    Part(canvas, MakeRect(from.v - 2, from.h, from.v + 2, to.h), kRope);
    for (int h = from.h + 3; h < to.h - 4; h += 6)
        canvas.Set(h, from.v, kBlack);
    OvalPart(canvas, MakeRect(b.top, to.h - 5, b.bottom, std::min<int>(to.h + 2, b.right)), kRope);
}

// The blade: a rod from its pivot (0) to a half-moon blade whose tips are
// points 4 and 5, its edge curving down to the frame's bottom.
void DrawBlade(SheetCanvas& canvas, const PlacedFrame& frame) {
    const Rect& b = frame.box;
    const Point pivot = AlignOf(frame, 0), left = AlignOf(frame, 4), right = AlignOf(frame, 5);
    const int depth = b.bottom - left.v;
    Part(canvas, MakeRect(pivot.v, pivot.h - 2, left.v + 4, pivot.h + 2), kIron);
    OvalPart(canvas, MakeRect(pivot.v, pivot.h - 4, pivot.v + 8, pivot.h + 4), kIron);
    // The lower half of an oval as tall as twice the edge's depth.
    const Rect disc = MakeRect(left.v - depth, left.h, b.bottom, right.h + 1);
    SheetCanvas half(disc.right - disc.left, disc.bottom - disc.top);
    OvalPart(half, MakeRect(0, 0, half.height(), half.width()), kSteel);
    for (int v = depth; v < half.height(); ++v)
        for (int h = 0; h < half.width(); ++h)
            if (half.At(h, v) != kKeyWhite)
                canvas.Set(disc.left + h, disc.top + v, half.At(h, v));
    canvas.Fill(MakeRect(left.v, left.h, left.v + 1, right.h + 1), kBlack);
}

// The chandelier: a chain from its hook (0) down to a brass bowl, six
// candles whose tops are points 2 to 7 standing on it, and the ring (1)
// hanging under it.
void DrawChandelier(SheetCanvas& canvas, const PlacedFrame& frame) {
    const Rect& b = frame.box;
    const Point hook = AlignOf(frame, 0), ring = AlignOf(frame, 1);
    const int bowlTop = AlignOf(frame, 2).v + 12;
    const int bowlBottom = bowlTop + 32;
    for (int v = hook.v; v < bowlTop; v += 8)
        canvas.OutlineOval(MakeRect(v, hook.h - 3, v + 9, hook.h + 3), kIron);
    for (int i = 2; i <= 7; ++i) {
        const Point top = AlignOf(frame, i);
        Part(canvas, MakeRect(top.v, top.h - 2, bowlTop + 4, top.h + 3), kWax);
    }
    OvalPart(canvas, MakeRect(bowlTop, b.left + 2, bowlBottom, b.right - 2), kBrass);
    canvas.Fill(MakeRect(bowlBottom - 2, ring.h - 1, ring.v - 8, ring.h + 2), kIron);
    canvas.OutlineOval(MakeRect(ring.v - 10, ring.h - 6, ring.v + 1, ring.h + 7), kBlack);
    canvas.OutlineOval(MakeRect(ring.v - 9, ring.h - 5, ring.v, ring.h + 6), kIron);
}

// A hand weapon standing on its grip (point 0, the bottom middle): a handle
// up the middle and the weapon's head at the top.
void DrawHandWeapon(SheetCanvas& canvas, const PlacedFrame& frame, const std::string& kind) {
    const Rect& b = frame.box;
    const Point grip = AlignOf(frame, 0);
    const int w = b.right - b.left, h = b.bottom - b.top;
    const int neck = b.top + h * 2 / 5;
    if (kind == "swordFRAME") {
        Part(canvas, MakeRect(b.top + 1, grip.h - 2, neck + 6, grip.h + 2), kSteel);
        Part(canvas, MakeRect(neck + 6, grip.h - 7, neck + 9, grip.h + 7), kBrass);
        Part(canvas, MakeRect(neck + 9, grip.h - 1, b.bottom, grip.h + 2), kHandle);
        return;
    }
    Part(canvas, MakeRect(neck, grip.h - 1, b.bottom, grip.h + 2), kHandle);
    if (kind == "maceFRAME") {
        OvalPart(canvas, MakeRect(b.top, grip.h - w / 4, neck + 2, grip.h + w / 4), kIron);
    } else if (kind == "hammerFRAME") {
        Part(canvas, MakeRect(b.top + 2, b.left + 3, neck + 2, b.right - 3), kIron);
    } else { // the shovel
        OvalPart(canvas, MakeRect(b.top, grip.h - w / 4, neck + 4, grip.h + w / 4), kSteel);
    }
}

} // namespace

bool DrawPropFrame(SheetCanvas& canvas, const PlacedFrame& frame) {
    const std::string& name = frame.arrayName;
    if (name == "ropeFRAME")
        DrawRope(canvas, frame);
    else if (name == "swingbladeFRAME")
        DrawBlade(canvas, frame);
    else if (name == "chandelierFRAME")
        DrawChandelier(canvas, frame);
    else if (name == "maceFRAME" || name == "shovelFRAME" || name == "hammerFRAME" ||
             name == "swordFRAME")
        DrawHandWeapon(canvas, frame, name);
    else
        return false;
    return true;
}
