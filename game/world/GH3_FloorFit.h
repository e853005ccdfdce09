// Fitting sprites and rectangles to the current room's floors and
// ceilings: they move one pixel at a time, reading the collision mask
// (WallPixel) at every step, until they rest on the floor below them or
// hang under the ceiling above. Every search ends at the room's edges.
//
// A sprite or rectangle leaves the room when, on either axis, it no longer
// overlaps the room's rectangle (half-open spans).
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class SpriteClass;

// Align point alignIndex of the current frame, one pixel lower; the bottom
// centre of the rectangle for a sprite without a frame set, a negative
// index or an undefined align point.
Point GetSpriteFloorPoint(SpriteClass* sprite, short alignIndex);
// 1 when the sprite's floor point moved by (dh, dv) is floor (140 or
// more), or the pixel 4 above the floor point in the new column is, or an
// active solid lift carries it. With trackLift the ridden lift is cleared
// first and set to the lift found.
uint8_t CheckFloors(SpriteClass* sprite, int8_t dh, int8_t dv, uint8_t trackLift);
// Moves the sprite (with its parts) down until CheckFloors(0, dv) holds,
// then up while CheckFloors(0, dv - 1) holds. 1 when it rests on floor; 0
// when the search left the room, the sprite's rectangle then restored (its
// parts stay where the search left them). The third argument is not used.
uint8_t AdjustSpriteToFloor(SpriteClass* sprite, short dv, short ignored, uint8_t setLift);
// Probes (centre of the rectangle, top + dv): moves the sprite up while the
// mask there is 0 and its top is inside the room, then down while the mask
// one pixel lower is limit or more, or a stair code, or its top lies above
// the room, stopping when its top reaches the room's bottom. Answers the
// last mask value read.
uint8_t AdjustSpriteToCeiling(SpriteClass* sprite, short dv, uint8_t limit);
// Probes the rectangle's bottom centre moved down by dv: moves it down
// while the mask there is below limit and no lift carries the point, then
// up while the pixel above the probe is limit or more. 1 when it rests on
// floor, 0 when the search left the room (the rectangle then restored).
uint8_t AdjustRectToFloor(Rect* rect, short dv, uint8_t limit);
// The same with water surfaces (6 and 40) counting as floor and the room's
// bottom and top as stops instead of failures; answers the last mask value
// read.
uint8_t AdjustRectToFloor_Water(Rect* rect, short dv, uint8_t limit);
