/*
 * Settles sprites and plain rectangles on floors or under ceilings by stepping them one pixel at a
 * time and probing the collision mask after each step. The floor searches run in two passes: down
 * until the probe is held, then up until the pixel above it is free, which leaves the probe on the
 * floor's top row. CheckFloors is the sprite's probe and also records the lift it rides; the
 * rectangle versions probe the mask and the lifts directly.
 */
#include "game/world/GH3_FloorFit.h"

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_Lifts.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

constexpr uint8_t kWater = 6;
constexpr uint8_t kSwamp = 40;
constexpr short kFloorAlignPoint = 6;

short CentreOf(short first, short second) {
    return short(first + (second - first) / 2);
}

Point BottomCentre(const Rect& r) {
    return Point{r.bottom, CentreOf(r.left, r.right)};
}

const Rect& RoomRect() {
    return APPL.mainLevel->levelRect;
}

// Span [a, b) meets [c, d).
bool SpansMeet(short a, short b, short c, short d) {
    // An empty span still meets a span that contains its start, so a rectangle without width or
    // height can count as inside the room.
    return (c <= a && a < d) || (a <= c && c < b);
}

bool InRoom(const Rect& r) {
    const Rect& room = RoomRect();
    return SpansMeet(r.left, r.right, room.left, room.right) &&
           SpansMeet(r.top, r.bottom, room.top, room.bottom);
}

void MoveRect(Rect* r, short dv) {
    r->top = short(r->top + dv);
    r->bottom = short(r->bottom + dv);
}

bool IsStairCode(uint8_t value) {
    return value == 1 || value == 2;
}

} // namespace

Point GetSpriteFloorPoint(SpriteClass* sprite, short alignIndex) {
    if (sprite->action != 0 && alignIndex >= 0) {
        const Point p = GetAlignPoint(sprite, int8_t(alignIndex));
        // Point holds v before h. An align point of (0, 0) is taken as undefined and falls through
        // to the bottom centre.
        if (p.h != 0 || p.v != 0)
            return Point{short(p.v + 1), p.h};
    }
    return BottomCentre(sprite->rect);
}

uint8_t CheckFloors(SpriteClass* sprite, int8_t dh, int8_t dv, uint8_t trackLift) {
    const Point p = GetSpriteFloorPoint(sprite, kFloorAlignPoint);
    if (trackLift)
        sprite->rideSprite = nullptr;
    const short h = short(p.h + dh);
    const short v = short(p.v + dv);
    if (WallPixel(h, v) >= kFloorMask)
        return 1;
    // This probe ignores dv: it stays 4 pixels above the unmoved floor point, so a sprite sunk
    // into a floor is still held when its own probe has left the mask.
    if (WallPixel(h, short(p.v - 4)) >= kFloorMask)
        return 1;
    if (CheckLifts(h, v)) {
        if (trackLift)
            sprite->rideSprite = &_LIFT[liftNum];
        return 1;
    }
    return 0;
}

uint8_t AdjustSpriteToFloor(SpriteClass* sprite, short dv, short, uint8_t setLift) {
    const Rect saved = sprite->rect;
    while (!CheckFloors(sprite, 0, int8_t(dv), setLift)) {
        OffsetSprite(*sprite, 0, 1);
        if (!InRoom(sprite->rect)) {
            sprite->rect = saved;
            return 0;
        }
    }
    // Once a lift is found, tracking stops for the upward pass. Its last probe finds nothing, and
    // with tracking on it would clear rideSprite and lose the lift.
    if (setLift && sprite->rideSprite)
        setLift = 0;
    // With dv 0 and a floor starting at row 300, the first pass brings the floor point to 300 and
    // this one stops at once, as row 299 is free.
    while (CheckFloors(sprite, 0, int8_t(dv - 1), setLift)) {
        OffsetSprite(*sprite, 0, -1);
        if (!InRoom(sprite->rect)) {
            sprite->rect = saved;
            return 0;
        }
    }
    return 1;
}

uint8_t AdjustSpriteToCeiling(SpriteClass* sprite, short dv, uint8_t limit) {
    // A reference, so each test below sees the rectangle as OffsetSprite has just left it.
    const Rect& r = sprite->rect;
    const short h = CentreOf(r.left, r.right);
    const short roomTop = RoomRect().top;
    const short roomBottom = RoomRect().bottom;
    uint8_t value = 0;
    for (;;) {
        value = WallPixel(h, short(r.top + dv));
        if (value != 0 || value >= limit || r.top < roomTop)
            break;
        OffsetSprite(*sprite, 0, -1);
    }
    // The mask read is clamped to the room, so inside a column that reaches
    // the bottom the downward step would never see a change: it ends there.
    while (r.top < roomBottom) {
        // With dv 0 and a ceiling whose last row is 99 above clear space, the climb stops at top
        // 99, the probe at row 100 reads 0 and the sprite stays. The answer is the value at 100,
        // not the ceiling's.
        value = WallPixel(h, short(r.top + dv + 1));
        if (value < limit && !IsStairCode(value) && r.top >= roomTop)
            break;
        OffsetSprite(*sprite, 0, 1);
    }
    return value;
}

uint8_t AdjustRectToFloor(Rect* rect, short dv, uint8_t limit) {
    const Rect saved = *rect;
    auto probe = [&] { return Point{short(rect->bottom + dv), CentreOf(rect->left, rect->right)}; };
    for (Point p = probe(); WallPixel(p.h, p.v) < limit && !CheckLifts(p.h, p.v); p = probe()) {
        MoveRect(rect, 1);
        if (!InRoom(*rect)) {
            *rect = saved;
            return 0;
        }
    }
    // Lifts are not asked here, so a rectangle is pushed up out of mask floor but never out of a
    // lift.
    for (Point p = probe(); WallPixel(p.h, short(p.v - 1)) >= limit; p = probe()) {
        MoveRect(rect, -1);
        if (!InRoom(*rect)) {
            *rect = saved;
            return 0;
        }
    }
    return 1;
}

uint8_t AdjustRectToFloor_Water(Rect* rect, short dv, uint8_t limit) {
    auto probe = [&] { return Point{short(rect->bottom + dv), CentreOf(rect->left, rect->right)}; };
    uint8_t value = 0;
    for (;;) {
        const Point p = probe();
        value = WallPixel(p.h, p.v);
        // The bottom test ends the fall in a column without floor: mask reads are clamped to the
        // room, so the value would never change.
        if (value >= limit || value == kWater || value == kSwamp || CheckLifts(p.h, p.v) ||
            rect->bottom >= RoomRect().bottom)
            break;
        MoveRect(rect, 1);
    }
    for (;;) {
        const Point p = probe();
        // This read replaces the value that ended the fall, so the caller gets the pixel above the
        // resting probe rather than the floor's.
        value = WallPixel(p.h, short(p.v - 1));
        const bool standsIn = value >= limit || value == kWater || value >= kSwamp;
        if (!standsIn || rect->top <= RoomRect().top)
            break;
        MoveRect(rect, -1);
    }
    return value;
}
