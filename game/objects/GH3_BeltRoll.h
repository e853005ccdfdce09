// Objects on the room's surfaces: carried by conveyor belts, cut off at the
// water line when sunk.
//
// Main thread only.
#pragma once

#include <cstdint>

class SpriteBaseGH;
class SpriteGH;

// The belt's direction under the sprite's feet (-1, 0, +1); with move set
// the belt carries it 3 pixels that way.
int32_t CheckBeltRoll(SpriteBaseGH* sprite, uint8_t move);
// A sprite whose feet are in water is drawn only above the water line: its
// clip ends at the first row above them that is not water.
void CheckWaterClipping(SpriteGH* sprite);
