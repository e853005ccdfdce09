// Probes of a room's collision masks: each folds the 8-bit mask values of
// some layers at a point into the answer the game asks for. Points are room
// pixels as signed 16-bit values; a point beyond the room reads the nearest
// edge pixel (Level::GetMaskPixel8 clamps it), so every 16-bit point is
// safe. The probes only read the room and allocate nothing.
//
// Mask codes met here: 5 door opening (layers 2, 3); 7, 8, 9 exit opening
// (layers 1 to 3, 9 above 8 above 7); 1, 2 stairs; 11 trees; 41 rope and
// 139 rope edge (layer 4); 140 and up floor and wall.
//
// The forms without a Level read the current room (APPL.mainLevel).
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class Level;
class SpriteGH;

// The layers WallPixel folds; layers 5 and 8 never block.
constexpr short kWallLayers[] = {3, 4, 6, 7, 2};
constexpr uint8_t kFloorMask = 140; // floor and wall from here up

// The largest mask value of the wall layers at the point.
uint8_t WallPixel(Level* level, short h, short v);
uint8_t WallPixel(short h, short v);

// 0 when the point lies in the current room or in warpRectLEFT or
// warpRectRIGHT (half-open rectangles), else 1.
uint8_t BoundsPixel(short h, short v);
// 1 when the sprite's rectangle overlaps the current room or a warp zone.
uint8_t InLevelBounds(const SpriteGH& sprite);

// The exit code 7, 8 or 9 of layers 1 to 3 at the point (the largest), or 0.
uint8_t ExitPixel_(Level* level, short h, short v);
// 5 when layer 3 or layer 2 holds the door code 5 at the point, else 0.
uint8_t DoorPixel_(Level* level, short h, short v);

// Finds the exit opening at or left of (h, v), looking no further than 8
// pixels left of bounds.left and not past the room's left edge. When found,
// (h, v) become the opening's left and top, found (when given) the opening
// with its right and bottom exclusive, and the answer is 1. Otherwise 0,
// with h one below the last column probed.
uint8_t FindExitPixels_(Level* level, short& h, short& v, Rect bounds, Rect* found);
// The same for door openings (DoorPixel_).
uint8_t FindDoorPixels_(Level* level, short& h, short& v, Rect bounds, Rect* found);

// ---- The current room ----------------------------------------------------------------------

uint8_t ExitPixel(short h, short v);
// Layer 3 alone holds the door code 5 (FindDoorPixels also reads layer 2).
bool DoorPixel(short h, short v);
// Layer 4's mask value, unchanged.
uint8_t RopePixel(short h, short v);
// 2 when layer 3, 4, 6 or 7 holds 2 at the point; else 1 when one holds 1;
// else 0.
uint8_t StairPixel(short h, short v);
// Foliage (11) in the wall mask or on layer 0.
bool TreesPixel(short h, short v);
// Wood (138) or solid wall (252 and up) in the wall mask: what stops a
// thrown knife or mug and the final boss on foot.
bool StopPixel(short h, short v);
uint8_t FindExitPixels(short& h, short& v, Rect bounds, Rect* found);
uint8_t FindDoorPixels(short& h, short& v, Rect bounds, Rect* found);
