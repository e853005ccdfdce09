// Drawing the sheets: each frame an outlined figure on white (the key
// colour) with its name where it fits (the ship of the ending and the
// frames the game turns or holds in a hand drawn as what they show), each
// kept rectangle a small picture of what the game cuts from it. The hero's
// figures use only black and his four clothing colours, the henchmen's
// their three cloth shades.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <optional>

#include "tools/datakit/Sheets.h"

namespace {

constexpr uint32_t kArrayColours[] = {0xF2D18C, 0x9CCFEF, 0xB5E3A6, 0xF1B3CF,
                                      0xCDB8EE, 0xF0EE9A, 0xC8C8C8, 0xF6C7A5};
// The cloth shades 0x0006, 0x18CC and 0x3193 (1-5-5-5) widened to 8 bits.
constexpr uint32_t kHenchDark = 0x000031;
constexpr uint32_t kHenchMid = 0x313163;
constexpr uint32_t kHenchLight = 0x63639C;
constexpr uint32_t kSkin = 0xE0B080;
constexpr uint32_t kBelt = 0xC8A000;
constexpr uint32_t kParchment = 0xD8C89A;
constexpr uint32_t kPanelBrown = 0x5A4030;
constexpr uint32_t kPanelStone = 0xB8A888;
constexpr uint32_t kButtonBlue = 0x7088B0;

Rect MakeRect(int top, int left, int bottom, int right) {
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

int Width(const Rect& r) {
    return r.right - r.left;
}
int Height(const Rect& r) {
    return r.bottom - r.top;
}

void Part(SheetCanvas& canvas, const Rect& r, uint32_t rgb) {
    canvas.Fill(r, rgb);
    canvas.Outline(r, kBlack);
}

void OvalPart(SheetCanvas& canvas, const Rect& r, uint32_t rgb) {
    canvas.FillOval(r, rgb);
    canvas.OutlineOval(r, kBlack);
}

// The array's name without its "FRAME" suffix.
std::string ShortName(const std::string& name) {
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "FRAME") == 0)
        return name.substr(0, name.size() - 5);
    return name;
}

// The name and index inside the box where they fit; the index alone where
// only it does.
void LabelFrame(SheetCanvas& canvas, const PlacedFrame& frame) {
    const Rect& box = frame.box;
    const std::string name = ShortName(frame.arrayName);
    const std::string index = std::to_string(frame.index);
    const int room = Width(box) - 2;
    if (Height(box) < kGlyphHeight + 2)
        return;
    if (TextWidth(name) <= room && Height(box) >= 2 * kGlyphHeight + 5) {
        canvas.Text(name, box.left + 2, box.top + 2, box.right - 1, kBlack);
        canvas.Text(index, box.left + 2, box.top + 4 + kGlyphHeight, box.right - 1, kBlack);
    } else if (TextWidth(index) <= room) {
        canvas.Text(index, box.left + 1, box.top + 1, box.right - 1, kBlack);
    }
}

// The hero standing or lying, cut tight: his head touches one end of the
// box, his boots the other, his shirt both sides.
void DrawHeroBody(SheetCanvas& canvas, const Rect& box, const HeroColours& c) {
    const int w = Width(box), h = Height(box);
    if (w <= h) {
        const int head = std::max(5, h / 5);
        const int waist = box.top + h * 11 / 20;
        const int boots = std::max(2, h / 10);
        const int headW = std::min(w, std::max(4, head));
        Part(canvas, MakeRect(box.top + head - 1, box.left, waist, box.right), c.shirt);
        Part(canvas,
             MakeRect(waist - 1, box.left + w / 6, box.bottom - boots + 1, box.right - w / 6),
             c.pants);
        canvas.Fill(MakeRect(waist + 1, box.left + w / 2, box.bottom - boots, box.left + w / 2 + 1),
                    kBlack);
        Part(canvas, MakeRect(box.bottom - boots, box.left + w / 8, box.bottom, box.right - w / 8),
             c.boots);
        const Rect face = MakeRect(box.top, box.left + (w - headW) / 2, box.top + head,
                                   box.left + (w + headW) / 2);
        OvalPart(canvas, face, c.hair);
        canvas.Set(face.left + headW * 2 / 3, box.top + head / 2, kBlack);
    } else {
        const int head = std::max(5, w / 5);
        const int waist = box.left + w * 9 / 20;
        const int boots = std::max(2, w / 10);
        const int headH = std::min(h, std::max(4, head));
        Part(canvas, MakeRect(box.top, waist - 1, box.bottom, box.right - head + 1), c.shirt);
        Part(canvas, MakeRect(box.top + h / 6, box.left + boots - 1, box.bottom - h / 6, waist + 1),
             c.pants);
        Part(canvas, MakeRect(box.top + h / 8, box.left, box.bottom - h / 8, box.left + boots),
             c.boots);
        const Rect face = MakeRect(box.top + (h - headH) / 2, box.right - head,
                                   box.top + (h + headH) / 2, box.right);
        OvalPart(canvas, face, c.hair);
        canvas.Set(box.right - head / 3, face.top + headH / 3, kBlack);
    }
}

// Align point `index` of the placed frame (sheet coordinates), if it has one.
std::optional<Point> FindAlign(const PlacedFrame& frame, int index) {
    for (const AlignPoint& a : frame.geometry.align)
        if (a.index == index)
            return a.point;
    return std::nullopt;
}

// Align point `index` of the placed frame, its top-left corner when it has
// none.
Point AlignOf(const PlacedFrame& frame, int index) {
    return FindAlign(frame, index).value_or(Point{frame.box.top, frame.box.left});
}

// An arm from the shoulder to the hand: a sleeve three pixels thick,
// outlined, and the hand at its end.
void DrawArm(SheetCanvas& canvas, Point shoulder, Point hand, const HeroColours& c) {
    const int steps = std::max(std::abs(hand.h - shoulder.h), std::abs(hand.v - shoulder.v));
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 0; s <= steps; ++s) {
            const int h = shoulder.h + (steps ? (hand.h - shoulder.h) * s / steps : 0);
            const int v = shoulder.v + (steps ? (hand.v - shoulder.v) * s / steps : 0);
            if (pass == 0)
                canvas.Fill(MakeRect(v - 2, h - 2, v + 3, h + 3), kBlack);
            else
                canvas.Fill(MakeRect(v - 1, h - 1, v + 2, h + 2), c.shirt);
        }
    OvalPart(canvas, MakeRect(hand.v - 2, hand.h - 2, hand.v + 3, hand.h + 3), c.hair);
}

// An arm, the legs or the rock: the parts drawn beside the body. True for
// the parts drawn as what they show, which carry no label: the rock and
// the arm that reaches to its hand.
bool DrawHeroPart(SheetCanvas& canvas, const PlacedFrame& frame, const HeroColours& c) {
    const Rect& box = frame.box;
    if (frame.arrayName == "rockFRAME") {
        // Light within a dark edge, so that it shows against the sky and
        // the walls alike while it flies.
        OvalPart(canvas, box, c.hair);
        canvas.Fill(MakeRect(box.bottom - 3, box.right - 3, box.bottom - 2, box.right - 2),
                    c.boots);
        return true;
    }
    if (const std::optional<Point> reach = FindAlign(frame, 4)) {
        // The throwing arm, from the shoulder, where it joins the body, to
        // the hand.
        DrawArm(canvas, AlignOf(frame, 0), *reach, c);
        return true;
    }
    if (frame.arrayName.rfind("legs", 0) == 0) {
        const int boots = std::max(2, Height(box) / 5);
        Part(canvas, MakeRect(box.top, box.left, box.bottom - boots + 1, box.right), c.pants);
        Part(canvas, MakeRect(box.bottom - boots, box.left, box.bottom, box.right), c.boots);
    } else {
        const int hand = std::max(3, Height(box));
        Part(canvas, MakeRect(box.top, box.left, box.bottom, box.right - hand + 1), c.shirt);
        OvalPart(canvas, MakeRect(box.top, box.right - hand, box.bottom, box.right), c.hair);
    }
    return false;
}

// The hero's arm raising his weapon: from his shoulder, at the front of
// his shirt below the head (he faces right on the sheet), to the weapon
// hand (align point 4).
void DrawWeaponArm(SheetCanvas& canvas, const PlacedFrame& frame, const HeroColours& c) {
    const Rect& box = frame.box;
    const Point shoulder{int16_t(box.top + std::max(5, Height(box) / 5) + 2),
                         int16_t(box.left + Width(box) * 2 / 3)};
    DrawArm(canvas, shoulder, AlignOf(frame, 4), c);
}

void DrawHenchman(SheetCanvas& canvas, const Rect& box) {
    const int w = Width(box), h = Height(box);
    if (w > h) { // knocked down: lying on his back
        Part(canvas, MakeRect(box.top + h / 3, box.left + w / 5, box.bottom, box.right - w / 3),
             kHenchLight);
        Part(canvas, MakeRect(box.top + h / 2, box.right - w / 3 - 1, box.bottom, box.right),
             kHenchMid);
        Part(canvas, MakeRect(box.bottom - h / 4, box.right - w / 8, box.bottom, box.right),
             kHenchDark);
        OvalPart(canvas, MakeRect(box.top, box.left, box.top + h * 2 / 3, box.left + w / 4), kSkin);
        return;
    }
    const int head = std::max(6, h / 5);
    Part(canvas, MakeRect(box.top + head - 1, box.left, box.top + h / 2, box.right), kHenchLight);
    Part(canvas,
         MakeRect(box.top + h / 2 - 1, box.left + w / 6, box.bottom - h / 8 + 1, box.right - w / 6),
         kHenchMid);
    Part(canvas, MakeRect(box.bottom - h / 8, box.left + w / 8, box.bottom, box.right - w / 8),
         kHenchDark);
    OvalPart(canvas,
             MakeRect(box.top, box.left + w / 2 - head / 2, box.top + head,
                      box.left + w / 2 + head / 2 + 1),
             kSkin);
}

// A line of thickness 2 from (h0, v0) to (h1, v1).
void ThickLine(SheetCanvas& canvas, int h0, int v0, int h1, int v1, uint32_t rgb) {
    const int steps = std::max(std::abs(h1 - h0), std::abs(v1 - v0));
    for (int s = 0; s <= steps; ++s) {
        const int h = steps ? h0 + (h1 - h0) * s / steps : h0;
        const int v = steps ? v0 + (v1 - v0) * s / steps : v0;
        canvas.Fill(MakeRect(v, h, v + 2, h + 2), rgb);
    }
}

// The escape ship of the ending, on the key colour: the hull low in its
// tall frame (bow to the left, the deck 372 px down, where layouts.txt puts
// the crew's points), the sails and the rigging. False for other frames.
bool DrawShipFrame(SheetCanvas& canvas, const PlacedFrame& frame) {
    const Rect& b = frame.box;
    if (frame.arrayName == "endshipFRAME") {
        constexpr uint32_t kWood = 0x7A4A22, kDarkWood = 0x4A2A10;
        for (int v = 372; v < 470; ++v) {
            // The sides narrow toward the keel; the bow comes to a point.
            const int depth = v - 372;
            const int left = 16 + depth * 3 / 4 + (v < 400 ? (400 - v) / 3 : 0);
            const int right = 320 - depth / 2;
            canvas.Fill(MakeRect(b.top + v, b.left + left, b.top + v + 1, b.left + right),
                        v % 14 < 2 ? kDarkWood : kWood);
        }
        canvas.Fill(MakeRect(b.top + 362, b.left + 250, b.top + 372, b.left + 322), kDarkWood);
        canvas.Fill(MakeRect(b.top + 368, b.left + 14, b.top + 372, b.left + 322), kDarkWood);
        for (int h = 60; h < 300; h += 40)
            canvas.FillOval(MakeRect(b.top + 384, b.left + h, b.top + 394, b.left + h + 10),
                            0xE0C060);
        return true;
    }
    if (frame.arrayName == "sailsFRAME") {
        canvas.Fill(MakeRect(b.top, b.left + 62, b.bottom, b.left + 66), 0x4A2A10);
        canvas.Fill(MakeRect(b.top + 8, b.left + 8, b.bottom - 12, b.right - 8), 0xF0E8D0);
        canvas.Outline(MakeRect(b.top + 8, b.left + 8, b.bottom - 12, b.right - 8), kBlack);
        canvas.Fill(MakeRect(b.top + 40, b.left + 8, b.top + 52, b.right - 8), 0xC03020);
        return true;
    }
    if (frame.arrayName == "shipropesFRAME") {
        canvas.Fill(MakeRect(b.top, b.left + 62, b.bottom, b.left + 66), 0x4A2A10);
        ThickLine(canvas, b.left + 64, b.top + 2, b.left + 4, b.bottom - 2, 0x302010);
        ThickLine(canvas, b.left + 64, b.top + 2, b.right - 4, b.bottom - 2, 0x302010);
        canvas.Fill(MakeRect(b.top + 2, b.left + 66, b.top + 14, b.left + 90), 0x2040C0);
        return true;
    }
    return false;
}

// The frames the game turns or puts in a hand.
constexpr uint32_t kRope = 0xB08850;
constexpr uint32_t kIron = 0x505058;
constexpr uint32_t kSteel = 0xC0C8D0;
constexpr uint32_t kBrass = 0xC89830;
constexpr uint32_t kWax = 0xF4ECD0;
constexpr uint32_t kHandle = 0x7A4A22;
// The trail a swung weapon's head leaves.
constexpr uint32_t kSweep = 0xC8D8E8;

// The lower half of the outlined oval that fills disc.
void LowerHalfOval(SheetCanvas& canvas, const Rect& disc, uint32_t rgb) {
    SheetCanvas whole(disc.right - disc.left, disc.bottom - disc.top);
    OvalPart(whole, MakeRect(0, 0, whole.height(), whole.width()), rgb);
    for (int v = whole.height() / 2; v < whole.height(); ++v)
        for (int h = 0; h < whole.width(); ++h)
            if (whole.At(h, v) != kKeyWhite)
                canvas.Set(disc.left + h, disc.top + v, whole.At(h, v));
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
    LowerHalfOval(canvas, MakeRect(left.v - depth, left.h, b.bottom, right.h + 1), kSteel);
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

// The catapult's arm: a beam from the iron hub it turns about (0) to the
// cup its bowl sits in (1), on top of its far end.
void DrawCatapultArm(SheetCanvas& canvas, const PlacedFrame& frame) {
    const Rect& b = frame.box;
    const Point hub = AlignOf(frame, 0), seat = AlignOf(frame, 1);
    Part(canvas, MakeRect(hub.v - 4, b.left + 1, hub.v + 4, b.right - 1), kHandle);
    OvalPart(canvas, MakeRect(seat.v, seat.h - 8, hub.v + 4, seat.h + 8), kHandle);
    OvalPart(canvas, MakeRect(hub.v - 7, hub.h - 7, hub.v + 8, hub.h + 8), kIron);
    canvas.Set(hub.h, hub.v, kBlack);
}

// The bowl the hero is thrown from: a wooden cup, open at the top.
void DrawCatapultBowl(SheetCanvas& canvas, const PlacedFrame& frame) {
    const Rect& b = frame.box;
    LowerHalfOval(canvas, MakeRect(2 * b.top - b.bottom, b.left, b.bottom, b.right), kHandle);
    canvas.Fill(MakeRect(b.top, b.left, b.top + 2, b.right), kBlack);
}

// A hand weapon standing on its grip, the middle of the bottom edge of a
// w x h picture: a handle up the middle and the weapon's head at the top.
SheetCanvas UprightWeapon(int w, int h, const std::string& kind) {
    SheetCanvas c(w, h);
    const int grip = w / 2;
    const int neck = h * 2 / 5;
    if (kind == "swordFRAME") {
        Part(c, MakeRect(1, grip - 2, neck + 6, grip + 2), kSteel);
        Part(c, MakeRect(neck + 6, grip - 7, neck + 9, grip + 7), kBrass);
        Part(c, MakeRect(neck + 9, grip - 1, h, grip + 2), kHandle);
        return c;
    }
    Part(c, MakeRect(neck, grip - 1, h, grip + 2), kHandle);
    if (kind == "maceFRAME")
        OvalPart(c, MakeRect(0, grip - w / 4, neck + 2, grip + w / 4), kIron);
    else if (kind == "hammerFRAME")
        Part(c, MakeRect(2, 3, neck + 2, w - 3), kIron);
    else // the shovel
        OvalPart(c, MakeRect(0, grip - w / 4, neck + 4, grip + w / 4), kSteel);
    return c;
}

// The morning star standing on its grip, the middle of the bottom edge of
// a w x h picture: a short handle, the chain and the ball on top, its four
// spikes a pixel past its edge.
SheetCanvas UprightMorningStar(int w, int h) {
    SheetCanvas c(w, h);
    const int grip = w / 2;
    const int radius = std::max(3, w / 6);
    const int handle = std::max(4, h / 3);
    Part(c, MakeRect(h - handle, grip - 1, h, grip + 2), kHandle);
    for (int v = radius * 2 + 1; v < h - handle; v += 3)
        c.Fill(MakeRect(v, grip, v + 2, grip + 1), kIron);
    const Rect ball = MakeRect(1, grip - radius, 2 * radius + 2, grip + radius + 1);
    c.Fill(MakeRect(0, grip, ball.bottom + 1, grip + 1), kBlack);
    c.Fill(MakeRect(radius + 1, ball.left - 1, radius + 2, ball.right + 1), kBlack);
    OvalPart(c, ball, kIron);
    return c;
}

// A vector turned `degrees` clockwise on the picture (v grows downward):
// a lean of 0 points straight up, a positive one toward the front (the
// picture's right).
struct Vector {
    double h, v;
};
Vector Turn(Vector p, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return {p.h * std::cos(radians) - p.v * std::sin(radians),
            p.h * std::sin(radians) + p.v * std::cos(radians)};
}

// Where the centre of the upright figure's pixel (h, v) lands when the
// figure is turned about its grip (the middle of its bottom edge) and put
// with the grip on `at`.
Vector Turned(const SheetCanvas& figure, int h, int v, double degrees, Point at) {
    const Vector p = Turn({h + 0.5 - figure.width() / 2, v + 0.5 - figure.height()}, degrees);
    return {at.h + p.h, at.v + p.v};
}

// Whether the turned figure stays inside box. The butt of the grip, within
// 3 pixels of it, may pass the frame's bottom edge: the hand covers it,
// and painting cuts it at the edge.
bool TurnedFits(const SheetCanvas& figure, double degrees, Point at, const Rect& box) {
    constexpr double kButt = 3;
    for (int v = 0; v < figure.height(); ++v)
        for (int h = 0; h < figure.width(); ++h) {
            if (figure.At(h, v) == kKeyWhite)
                continue;
            const Vector p = Turned(figure, h, v, degrees, at);
            const double dh = h + 0.5 - figure.width() / 2, dv = v + 0.5 - figure.height();
            if (dh * dh + dv * dv <= kButt * kButt)
                continue;
            if (p.h < box.left || p.v < box.top || p.h >= box.right || p.v >= box.bottom)
                return false;
        }
    return true;
}

// Paints every pixel of box that the turned figure covers, each taken from
// the figure turned back, so that the turned figure has no holes.
void PaintTurned(SheetCanvas& canvas, const SheetCanvas& figure, double degrees, Point at,
                 const Rect& box) {
    for (int v = box.top; v < box.bottom; ++v)
        for (int h = box.left; h < box.right; ++h) {
            const Vector p = Turn({h + 0.5 - at.h, v + 0.5 - at.v}, -degrees);
            const int fh = int(std::floor(figure.width() / 2 + p.h));
            const int fv = int(std::floor(figure.height() + p.v));
            if (fh >= 0 && fv >= 0 && fh < figure.width() && fv < figure.height() &&
                figure.At(fh, fv) != kKeyWhite)
                canvas.Set(h, v, figure.At(fh, fv));
        }
}

// The path the head came along in a swing: dots on the arc from the lean
// it swings from to a little short of where it is now.
void DrawSweep(SheetCanvas& canvas, const Rect& box, Point at, double from, double to,
               double radius) {
    constexpr double kStep = 7, kGapAtHead = 12;
    const double dir = to > from ? 1 : -1;
    for (double a = from; (to - a) * dir > kGapAtHead; a += kStep * dir) {
        const Vector p = Turn({0, -radius}, a);
        const int h = at.h + int(std::lround(p.h)), v = at.v + int(std::lround(p.v));
        if (h >= box.left && v >= box.top && h + 2 <= box.right && v + 2 <= box.bottom)
            canvas.Fill(MakeRect(v, h, v + 2, h + 2), kSweep);
    }
}

bool IsHandWeapon(const std::string& name) {
    return name == "maceFRAME" || name == "shovelFRAME" || name == "hammerFRAME" ||
           name == "swordFRAME";
}

// The figures drawn about a grip that a frame may lean: the hand weapons
// and the morning star.
bool Leans(const std::string& name) {
    return IsHandWeapon(name) || name == "mstarFRAME";
}

// The frame's figure upright, `length` pixels tall: a hand weapon or the
// morning star.
SheetCanvas UprightFigure(const PlacedFrame& frame, int length) {
    if (frame.arrayName == "mstarFRAME")
        return UprightMorningStar(frame.figureWidth, length);
    return UprightWeapon(frame.figureWidth, length, frame.arrayName);
}

// The frame's figure put with its grip on the frame's align point 0 and
// turned by the frame's lean. The morning star's chain gives: at a lean
// its frame cannot hold at full length, its ball swings in closer.
void DrawLeaning(SheetCanvas& canvas, const PlacedFrame& frame) {
    const Point at = AlignOf(frame, 0);
    const double degrees = frame.lean.degrees;
    int length = frame.figureHeight;
    SheetCanvas figure = UprightFigure(frame, length);
    while (frame.arrayName == "mstarFRAME" && length > frame.figureHeight / 3 &&
           !TurnedFits(figure, degrees, at, frame.box))
        figure = UprightFigure(frame, --length);
    PaintTurned(canvas, figure, degrees, at, frame.box);
    if (frame.lean.from)
        DrawSweep(canvas, frame.box, at, *frame.lean.from, degrees, length * 0.8);
}

// The swinging rope, the blade, the chandelier, the catapult and the hand
// weapons, drawn as what they show about the align points the game turns
// and holds them by. False for other frames.
bool DrawPropFrame(SheetCanvas& canvas, const PlacedFrame& frame) {
    const std::string& name = frame.arrayName;
    if (name == "ropeFRAME")
        DrawRope(canvas, frame);
    else if (name == "swingbladeFRAME")
        DrawBlade(canvas, frame);
    else if (name == "chandelierFRAME")
        DrawChandelier(canvas, frame);
    else if (name == "catapultFRAME")
        DrawCatapultArm(canvas, frame);
    else if (name == "catabowlFRAME")
        DrawCatapultBowl(canvas, frame);
    else if (Leans(name))
        DrawLeaning(canvas, frame);
    else
        return false;
    return true;
}

// The training marker: a gold arrow pointing down, turning about its
// upright axis over the frames (as wide as the frame, narrowing to an edge
// and widening again), unlabelled: it stands beside the lessons' words.
void DrawMarkerArrow(SheetCanvas& canvas, const PlacedFrame& frame) {
    constexpr uint32_t kGold = 0xE8B820;
    const Rect& box = frame.box;
    const int turn = int(frame.index % 8);
    const int half = std::max(1, (Width(box) / 2) * std::abs(4 - turn) / 4);
    const int centre = box.left + Width(box) / 2;
    const int shaft = std::max(1, half / 3);
    const int headTop = box.top + Height(box) / 2;
    canvas.Fill(MakeRect(box.top, centre - shaft, headTop, centre + shaft), kGold);
    canvas.Outline(MakeRect(box.top, centre - shaft, headTop + 1, centre + shaft), kBlack);
    const int rows = box.bottom - headTop;
    for (int row = 0; row < rows; ++row) {
        const int reach = half * (rows - row) / rows;
        canvas.Fill(MakeRect(headTop + row, centre - reach, headTop + row + 1, centre + reach + 1),
                    kBlack);
        if (reach > 1)
            canvas.Fill(
                MakeRect(headTop + row, centre - reach + 1, headTop + row + 1, centre + reach),
                kGold);
    }
}

void DrawFrame(SheetCanvas& canvas, const SheetSet& set, const SheetSource& sheet,
               const PlacedFrame& frame, size_t arrayNumber) {
    const Rect& box = frame.box;
    if (DrawShipFrame(canvas, frame) || DrawPropFrame(canvas, frame))
        return;
    if (frame.arrayName == "markerFRAME") {
        DrawMarkerArrow(canvas, frame);
        return;
    }
    if (frame.hero && frame.part) {
        if (DrawHeroPart(canvas, frame, set.colours))
            return;
    } else if (frame.hero) {
        DrawHeroBody(canvas, box, set.colours);
        if (frame.arm)
            DrawWeaponArm(canvas, frame, set.colours);
    } else if (sheet.hench) {
        DrawHenchman(canvas, box);
    } else if (sheet.hero) {
        OvalPart(canvas, box, set.colours.pants);
    } else if (Width(box) < 8 || Height(box) < 8) {
        Part(canvas, box, kArrayColours[arrayNumber % std::size(kArrayColours)]);
    } else {
        OvalPart(canvas, box, kArrayColours[arrayNumber % std::size(kArrayColours)]);
    }
    LabelFrame(canvas, frame);
}

// A small cross of light: the stars the game twinkles.
void DrawStar(SheetCanvas& canvas, const Rect& r, uint32_t rgb) {
    const int cx = r.left + Width(r) / 2, cy = r.top + Height(r) / 2;
    const int arm = std::min(Width(r), Height(r)) / 2;
    canvas.Fill(MakeRect(cy, r.left + Width(r) / 2 - arm, cy + 1, cx + arm), rgb);
    canvas.Fill(MakeRect(cy - arm, cx, cy + arm, cx + 1), rgb);
    for (int d = 1; d < arm / 2 + 1; ++d)
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
                canvas.Set(cx + sx * d, cy + sy * d, rgb);
}

// One piece of a run of pieces drawn side by side (across) or stacked
// (down): the first and last pieces close the run's ends, every piece its
// two long sides. A double line, as the panels have.
void DrawRunPiece(SheetCanvas& canvas, const Rect& r, size_t i, size_t count, bool across,
                  uint32_t rgb) {
    canvas.Fill(r, rgb);
    const bool first = i == 0, last = i + 1 == count;
    for (int inset = 0; inset < 2; ++inset) {
        const int top = r.top + inset, left = r.left + inset;
        const int bottom = r.bottom - inset, right = r.right - inset;
        // The long sides.
        if (across) {
            canvas.Fill(MakeRect(top, r.left, top + 1, r.right), kBlack);
            canvas.Fill(MakeRect(bottom - 1, r.left, bottom, r.right), kBlack);
        } else {
            canvas.Fill(MakeRect(r.top, left, r.bottom, left + 1), kBlack);
            canvas.Fill(MakeRect(r.top, right - 1, r.bottom, right), kBlack);
        }
        // The run's ends.
        if (across && first)
            canvas.Fill(MakeRect(r.top + inset, left, r.bottom - inset, left + 1), kBlack);
        if (across && last)
            canvas.Fill(MakeRect(r.top + inset, right - 1, r.bottom - inset, right), kBlack);
        if (!across && first)
            canvas.Fill(MakeRect(top, r.left + inset, top + 1, r.right - inset), kBlack);
        if (!across && last)
            canvas.Fill(MakeRect(bottom - 1, r.left + inset, bottom, r.right - inset), kBlack);
    }
}

// A word in tall letters (the font's glyphs twice as high) on a plate as wide as the word, at the
// picture's left edge: the pictures are wider than their words, and what the game draws beside them
// may cover their right ends.
void DrawLabel(SheetCanvas& canvas, const Rect& r, const std::string& word) {
    constexpr int kAdvance = kGlyphAdvance;
    const int top = r.top + (Height(r) - 2 * kGlyphHeight) / 2;
    const int width = std::min(Width(r), int(word.size()) * kAdvance + 3);
    Part(canvas, MakeRect(r.top, r.left, r.bottom, r.left + width), kParchment);
    for (size_t c = 0; c < word.size(); ++c) {
        SheetCanvas glyph(kGlyphAdvance, kGlyphHeight, kKeyWhite);
        glyph.Text(word.substr(c, 1), 0, 0, kGlyphAdvance, kBlack);
        const int left = r.left + 2 + int(c) * kAdvance;
        for (int y = 0; y < kGlyphHeight; ++y)
            for (int x = 0; x < kGlyphAdvance - 1; ++x)
                if (glyph.At(x, y) == kBlack && left + x < r.left + width)
                    canvas.Fill(MakeRect(top + 2 * y, left + x, top + 2 * y + 2, left + x + 1),
                                kBlack);
    }
}

// A well's word, centred above it, or below it where another well of the
// table stands above.
void DrawWellLabel(SheetCanvas& canvas, const SheetSource& sheet, const KeepTable& keep, size_t i) {
    const Rect& r = keep.rects[i];
    const std::string& word = keep.labels[i];
    const Rect above = MakeRect(r.top - kGlyphHeight - 3, r.left, r.top, r.right);
    bool blocked = false;
    for (const Rect& other : keep.rects)
        blocked = blocked || (other.left < above.right && above.left < other.right &&
                              other.top < above.bottom && above.top < other.bottom);
    const int v = blocked ? r.bottom + 2 : above.top + 1;
    const int h = r.left + (Width(r) - TextWidth(word)) / 2 + 1;
    canvas.Text(word, h, v, h + TextWidth(word), sheet.light ? kBlack : kParchment);
}

void DrawKeep(SheetCanvas& canvas, const SheetSet& set, const SheetSource& sheet,
              const KeepTable& keep, size_t i) {
    const Rect& r = keep.rects[i];
    const std::string& shape = keep.shape;
    const uint32_t warm = sheet.hero ? set.colours.hair : 0xF0C800;
    const uint32_t colour = kArrayColours[i % std::size(kArrayColours)];
    if (shape == "head" || shape == "face") {
        OvalPart(canvas, r, sheet.hero ? set.colours.hair : 0x8A5A2A);
        const int eyeV = r.top + Height(r) * 2 / 5;
        canvas.Set(r.left + Width(r) * 2 / 3, eyeV, kBlack);
        if (shape == "face") {
            canvas.Set(r.left + Width(r) / 3, eyeV, kBlack);
            canvas.Fill(MakeRect(r.bottom - 4, r.left + 5, r.bottom - 3, r.right - 5), kBlack);
        }
    } else if (shape == "egg") {
        OvalPart(canvas, MakeRect(r.top, r.left + 2, r.bottom, r.right - 2), warm);
    } else if (shape == "stars") {
        for (int s = 0; s < 3; ++s)
            DrawStar(canvas,
                     MakeRect(r.top + (s % 2) * 4, r.left + s * Width(r) / 3,
                              r.top + (s % 2) * 4 + 7, r.left + s * Width(r) / 3 + 7),
                     warm);
    } else if (shape == "star") {
        DrawStar(canvas, r, warm);
    } else if (shape == "feet") {
        OvalPart(canvas, MakeRect(r.bottom - 10, r.left + 2, r.bottom, r.left + Width(r) / 2),
                 0x604020);
        OvalPart(canvas, MakeRect(r.bottom - 10, r.left + Width(r) / 2, r.bottom, r.right - 2),
                 0x604020);
        canvas.Fill(
            MakeRect(r.top, r.left + Width(r) / 2 - 1, r.bottom - 8, r.left + Width(r) / 2 + 1),
            0x604020);
    } else if (shape == "propeller") {
        // The blades turn: each step of the table shows them at another length.
        const int reach = (Width(r) / 2) * int(i % 4 + 1) / 4;
        const int cx = r.left + Width(r) / 2;
        canvas.Fill(
            MakeRect(r.top + Height(r) / 2 - 1, cx - reach, r.top + Height(r) / 2 + 1, cx + reach),
            0x707070);
        canvas.Fill(MakeRect(r.top + 1, cx - 1, r.bottom - 1, cx + 1), kBlack);
    } else if (shape == "icon") {
        Part(canvas, r, colour);
        const std::string index = std::to_string(i);
        if (Height(r) >= kGlyphHeight + 4 && TextWidth(index) + 4 <= Width(r))
            canvas.Text(index, r.left + 2, r.top + 2, r.right - 1, kBlack);
    } else if (shape == "button") {
        // A push button's left cap, middle tile and right cap, drawn side by
        // side: each is closed only on its outer side, so a row of them
        // joins into one button under its title.
        DrawRunPiece(canvas, r, i, keep.rects.size(), true, kButtonBlue);
    } else if (shape == "panel") {
        // The help box's top slice, middle slice and bottom slice, stacked:
        // the middle one repeats, so only the outer sides are closed.
        DrawRunPiece(canvas, r, i, keep.rects.size(), false, kParchment);
    } else if (shape == "sign") {
        Part(canvas, r, kParchment);
        canvas.Outline(MakeRect(r.top + 1, r.left + 1, r.bottom - 1, r.right - 1), kBlack);
        std::string text = keep.table;
        if (text.size() > 4 && text.compare(text.size() - 4, 4, "PICT") == 0)
            text.resize(text.size() - 4);
        canvas.Text(text, r.left + 4, r.top + Height(r) / 2 - 2, r.right - 2, kBlack);
    } else if (shape == "label") {
        DrawLabel(canvas, r, keep.labels[i]);
    } else if (shape == "check" || shape == "radio") {
        // Index 0 off, 1 on.
        const Rect mark = MakeRect(r.top + 2, r.left + 2, r.bottom - 2, r.right - 2);
        if (shape == "check") {
            Part(canvas, mark, kParchment);
            if (i % 2 == 1)
                for (int d = 0; d < Width(mark) - 4; ++d) {
                    canvas.Fill(MakeRect(mark.top + 2 + d, mark.left + 2 + d, mark.top + 4 + d,
                                         mark.left + 3 + d),
                                kBlack);
                    canvas.Fill(MakeRect(mark.bottom - 4 - d, mark.left + 2 + d,
                                         mark.bottom - 2 - d, mark.left + 3 + d),
                                kBlack);
                }
        } else {
            OvalPart(canvas, mark, kParchment);
            if (i % 2 == 1)
                canvas.FillOval(
                    MakeRect(mark.top + 3, mark.left + 3, mark.bottom - 3, mark.right - 3), kBlack);
        }
    } else if (shape == "well") {
        // A sunken box the game draws into, its word beside it on the panel.
        canvas.Fill(r, kParchment);
        canvas.Outline(r, kBlack);
        if (!keep.labels.empty())
            DrawWellLabel(canvas, sheet, keep, i);
    } else if (shape == "mask") {
        canvas.Fill(r, kBlack);
    } else if (shape == "waterline") {
        // Black above a wavy water line, the key colour below it: the
        // stencil lets the water show over the hull only below the line.
        // The two masks' waves lie half a wave apart.
        for (int h = r.left; h < r.right; ++h) {
            const int wave = ((h - r.left) / 16 + int(i)) % 2 == 0 ? 0 : 3;
            canvas.Fill(MakeRect(r.top, h, r.top + 14 + wave, h + 1), kBlack);
        }
    } else if (shape == "bar") {
        Part(canvas, r, 0x903020);
    } else if (shape == "arm") {
        // A guard's arm at five angles, from hanging to raised.
        const int steps = std::min(Width(r), Height(r)) - 6;
        for (int s = 0; s < steps; ++s) {
            const int v = r.bottom - 4 - s * int(i + 1) / 5;
            const int h = r.left + 3 + s;
            canvas.Fill(MakeRect(v - 2, h - 2, v + 2, h + 2), 0x4060A0);
        }
    } else if (shape == "bat") {
        canvas.FillOval(MakeRect(r.top + 8, r.left + 12, r.bottom - 4, r.right - 12), kBlack);
        canvas.Fill(MakeRect(r.top + 10, r.left, r.top + 16, r.right), kBlack);
    } else if (shape == "box") {
        if (sheet.panel)
            canvas.Fill(r, kParchment);
        canvas.Outline(r, kBlack);
        canvas.Text(std::to_string(i), r.left + 2, r.top + 2, r.right - 1, kBlack);
    } else if (shape == "bush") {
        // A dark green bush or tree of the forest strip, on the key colour.
        static constexpr uint32_t greens[] = {0x206020, 0x308030, 0x185018};
        OvalPart(canvas, r, greens[i % std::size(greens)]);
    } else if (shape == "strip") {
        static constexpr uint32_t flames[] = {0xE06010, 0xF0A020, 0x802010};
        Part(canvas, r, flames[i % std::size(flames)]);
        canvas.Text(keep.table + " " + std::to_string(i), r.left + 3, r.top + 3, r.right - 2,
                    kBlack);
    }
}

// A picture the game cuts nothing from: one labelled figure.
void DrawWholePicture(SheetCanvas& canvas, const SheetSet& set, const SheetSource& sheet) {
    if (DrawScenePicture(canvas, sheet.name) || DrawHandbookPicture(canvas, set, sheet.name))
        return;
    const Rect all = MakeRect(2, 2, sheet.height - 2, sheet.width - 2);
    OvalPart(canvas, all, sheet.name == "Halloween 2" ? 0xF08020 : kArrayColours[4]);
    canvas.Text(sheet.name, sheet.width / 2 - TextWidth(sheet.name) / 2, sheet.height / 2 - 2,
                sheet.width - 2, kBlack);
}

} // namespace

bool CheckLeaningFrames(const SheetSet& set) {
    for (const PlacedSheet& sheet : set.placed)
        for (const PlacedFrame& frame : sheet.frames) {
            if (frame.lean.degrees == 0 && !frame.lean.from)
                continue;
            const std::string name = frame.arrayName + "[" + std::to_string(frame.index) + "]";
            const char* fault = nullptr;
            if (!Leans(frame.arrayName))
                fault = "only the hand weapons and the morning star lean";
            else if (IsHandWeapon(frame.arrayName) &&
                     !TurnedFits(UprightFigure(frame, frame.figureHeight), frame.lean.degrees,
                                 AlignOf(frame, 0), frame.box))
                fault = "leans out of its frame";
            if (fault) {
                std::fprintf(stderr, "%s:%d: %s %s\n", set.layoutsPath.c_str(), frame.line,
                             name.c_str(), fault);
                return false;
            }
        }
    return true;
}

SheetCanvas DrawSheet(const SheetSet& set, const PlacedSheet& sheet) {
    const SheetSource& source = *sheet.source;
    SheetCanvas canvas(source.width, source.height,
                       !source.panel  ? kKeyWhite
                       : source.light ? kPanelStone
                                      : kPanelBrown);
    if (source.panel && source.light)
        for (int inset = 0; inset < 2; ++inset)
            canvas.Outline(MakeRect(inset, inset, source.height - inset, source.width - inset),
                           kBlack);
    for (const KeepTable& keep : source.keeps)
        for (size_t i = 0; i < keep.rects.size(); ++i)
            DrawKeep(canvas, set, source, keep, i);
    for (const PlacedFrame& frame : sheet.borrowed)
        DrawFrame(canvas, set, source, frame, 0);
    size_t arrayNumber = 0;
    for (size_t f = 0; f < sheet.frames.size(); ++f) {
        if (f > 0 && sheet.frames[f].index == 0)
            ++arrayNumber;
        DrawFrame(canvas, set, source, sheet.frames[f], arrayNumber);
    }
    if (sheet.frames.empty() && source.keeps.empty() && source.borrows.empty())
        DrawWholePicture(canvas, set, source);
    return canvas;
}

SheetCanvas DrawSheetAlpha(const SheetCanvas& sheet) {
    SheetCanvas alpha(sheet.width(), sheet.height(), 0);
    for (int v = 0; v < sheet.height(); ++v)
        for (int h = 0; h < sheet.width(); ++h)
            if (sheet.At(h, v) != kKeyWhite)
                alpha.Set(h, v, kAlphaOpaque);
    return alpha;
}

SheetCanvas DrawSheetOverlay(const PlacedSheet& sheet) {
    SheetCanvas overlay(sheet.source->width, sheet.source->height);
    for (const PlacedFrame& frame : sheet.frames) {
        if (!frame.hero || frame.part)
            continue;
        // The belt, at the hero's waist.
        const Rect& box = frame.box;
        if (Width(box) <= Height(box)) {
            const int waist = box.top + Height(box) * 11 / 20;
            overlay.Fill(MakeRect(waist - 1, box.left + 1, waist + 1, box.right - 1), kBelt);
        } else {
            const int waist = box.left + Width(box) * 9 / 20;
            overlay.Fill(MakeRect(box.top + 1, waist - 1, box.bottom - 1, waist + 1), kBelt);
        }
    }
    return overlay;
}
