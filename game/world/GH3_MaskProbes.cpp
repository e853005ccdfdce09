/*
 * Answers what lies at a point of a room by reading codes from its mask layers, and measures the
 * openings of exits and doors. The functions ending in an underscore take a level, while the
 * others work on APPL.mainLevel, which must be set. Both opening searches hand their pixel test to
 * FindOpening and so share one walk. The bounds tests also read the two side warp rectangles.
 */
#include "game/world/GH3_MaskProbes.h"

#include <algorithm>

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"

namespace {

constexpr uint8_t kDoorCode = 5;

uint8_t Mask(Level* level, short h, short v, short layer) {
    return level->GetMaskPixel8(h, v, layer, 0);
}

// Turns other codes into 0, so that a higher code in one layer, such as 252, cannot hide an exit
// code in another when ExitPixel_ takes the maximum.
uint8_t ExitCode(uint8_t value) {
    return value >= 7 && value <= 9 ? value : 0;
}

bool InHalfOpen(short h, short v, const Rect& r) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

// Span [a, b) meets [c, d).
bool SpansMeet(short a, short b, short c, short d) {
    // Ends are exclusive, so [0, 10) and [10, 20) only touch and do not meet.
    return (c <= a && a < d) || (a <= c && c < b);
}

bool RectsMeet(const Rect& a, const Rect& b) {
    return SpansMeet(a.left, a.right, b.left, b.right) &&
           SpansMeet(a.top, a.bottom, b.top, b.bottom);
}

using PixelProbe = uint8_t (*)(Level*, short, short);

// The opening search shared by exits and doors. Every walk stops at the
// room's edges, so it ends whatever the mask holds.
uint8_t FindOpening(Level* level, PixelProbe probe, short& h, short& v, Rect bounds, Rect* found) {
    const Rect& room = level->levelRect;
    // The search for a first hit goes left to 8 pixels before the bounds, but not past the room.
    // With bounds.left 100 and room.left 0 the limit is 92, and a failed search leaves h at 91 and
    // v unchanged.
    const int leftLimit = std::max<int>(bounds.left - 8, room.left);
    int x = h;
    while (!probe(level, short(x), v)) {
        --x;
        if (x < leftLimit) {
            h = short(x);
            return 0;
        }
    }
    // From the hit the walk goes to the left edge, then up that column to the top. Width is
    // measured along the top row and height down the left column, so the rectangle is exact only
    // for a rectangular opening. The right and bottom ends are exclusive.
    while (x > room.left && probe(level, short(x - 1), v))
        --x;
    int y = v;
    while (y > room.top && probe(level, short(x), short(y - 1)))
        --y;
    int right = x;
    while (right < room.right && probe(level, short(right), short(y)))
        ++right;
    int bottom = y;
    while (bottom < room.bottom && probe(level, short(x), short(bottom)))
        ++bottom;
    h = short(x);
    v = short(y);
    if (found)
        *found = Rect{short(y), short(x), short(bottom), short(right)};
    return 1;
}

} // namespace

uint8_t WallPixel(Level* level, short h, short v) {
    uint8_t value = 0;
    for (short layer : kWallLayers)
        value = std::max(value, Mask(level, h, v, layer));
    return value;
}

uint8_t WallPixel(short h, short v) {
    return WallPixel(APPL.mainLevel, h, v);
}

// Here 1 means outside, the reverse of InLevelBounds, where 1 means the sprite still meets the
// room or a warp zone.
uint8_t BoundsPixel(short h, short v) {
    const bool inside = InHalfOpen(h, v, APPL.mainLevel->levelRect) ||
                        InHalfOpen(h, v, warpRectLEFT) || InHalfOpen(h, v, warpRectRIGHT);
    return inside ? 0 : 1;
}

uint8_t InLevelBounds(const SpriteGH& sprite) {
    const Rect& r = sprite.rect;
    return RectsMeet(r, APPL.mainLevel->levelRect) || RectsMeet(r, warpRectLEFT) ||
                   RectsMeet(r, warpRectRIGHT)
               ? 1
               : 0;
}

uint8_t ExitPixel_(Level* level, short h, short v) {
    return std::max({ExitCode(Mask(level, h, v, 1)), ExitCode(Mask(level, h, v, 2)),
                     ExitCode(Mask(level, h, v, 3))});
}

uint8_t DoorPixel_(Level* level, short h, short v) {
    return Mask(level, h, v, 3) == kDoorCode || Mask(level, h, v, 2) == kDoorCode ? kDoorCode : 0;
}

uint8_t FindExitPixels_(Level* level, short& h, short& v, Rect bounds, Rect* found) {
    return FindOpening(level, ExitPixel_, h, v, bounds, found);
}

uint8_t FindDoorPixels_(Level* level, short& h, short& v, Rect bounds, Rect* found) {
    return FindOpening(level, DoorPixel_, h, v, bounds, found);
}

uint8_t ExitPixel(short h, short v) {
    return ExitPixel_(APPL.mainLevel, h, v);
}

// Tests layer 3 alone. FindDoorPixels goes through DoorPixel_, which accepts layer 2 as well, so a
// point in a found opening can still answer false here.
bool DoorPixel(short h, short v) {
    return Mask(APPL.mainLevel, h, v, 3) == kDoorCode;
}

uint8_t RopePixel(short h, short v) {
    return Mask(APPL.mainLevel, h, v, 4);
}

// A 2 in one of the layers beats a 1 in another: a 1 is only remembered while the search goes on,
// so layer 3 holding 1 and layer 6 holding 2 gives 2.
uint8_t StairPixel(short h, short v) {
    uint8_t stair = 0;
    for (short layer : {3, 4, 6, 7}) {
        const uint8_t value = Mask(APPL.mainLevel, h, v, layer);
        if (value == 2)
            return 2;
        if (value == 1)
            stair = 1;
    }
    return stair;
}

bool TreesPixel(short h, short v) {
    constexpr uint8_t kTrees = 11;
    return WallPixel(h, v) == kTrees || Mask(APPL.mainLevel, h, v, 0) == kTrees;
}

bool StopPixel(short h, short v) {
    constexpr uint8_t kWood = 138;
    constexpr uint8_t kSolid = 252;
    // This is the highest code among the wall layers, so a 200 in one layer hides a 138 in another
    // and the point does not stop anything.
    const uint8_t code = WallPixel(h, v);
    return code == kWood || code >= kSolid;
}

uint8_t FindExitPixels(short& h, short& v, Rect bounds, Rect* found) {
    return FindExitPixels_(APPL.mainLevel, h, v, bounds, found);
}

uint8_t FindDoorPixels(short& h, short& v, Rect bounds, Rect* found) {
    return FindDoorPixels_(APPL.mainLevel, h, v, bounds, found);
}
