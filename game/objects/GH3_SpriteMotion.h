// The sprite type codes of the loose-object tables and the two generic
// movers that carry weapons, items, pests, crows and hopping buckets
// against the room's collision mask, one axis each, in steps of at most 8
// pixels. The movers only move and report; speeds, bounces and gravity are
// their callers'.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteBaseGH;

// The type codes set once at start-up; every other sprite keeps -1.
enum : int16_t {
    kTypeNone = -1,
    kTypePest = 2,
    kTypeItem = 3,
    kTypeWeapon = 4,
    kTypeCrow = 6,
    kTypeEnemy = 7,
};

// The vertical mover's one option: the next call alone lets a rising
// sprite pass through floors. MoveSprite_V takes it and clears it at once.
struct MoveSpriteParams {
    MoveSpriteParams() { Reset(); }
    void Reset() { skipRisingFloors = 0; }

    uint8_t skipRisingFloors;
};
extern MoveSpriteParams movePARAMS;

// Items 3, weapons 4, pests 2, crows 6, hopping buckets 7; each table's
// cursor ends at -1.
void AssignSpriteTypes();

// Moves by hSpeed; 1 when a wall (138, or 252 and up) on the side the
// sprite faces stopped it. With switchOffOutside a sprite that leaves the
// outer action rectangle is switched off (the steps still run).
uint8_t MoveSprite_H(SpriteBaseGH* sprite, uint8_t switchOffOutside);
// Moves by vSpeed, sprites of the type codes above only; 1 when it landed
// on a floor or lift (settled on top, the lift recorded), 0 otherwise (also
// when it fell into water or grave dirt and became a splash, or bounced off
// a ceiling with ceilingTest set).
uint8_t MoveSprite_V(SpriteBaseGH* sprite, uint8_t ceilingTest, uint8_t switchOffOutside);
// 1 when the sprite's bottom centre sank into grave dirt (layer 3, no more
// than 8 pixels above the cell's bottom): the mud sound plays and the
// sprite becomes a dirt splash of the scale (16.16). A point outside the
// room is no grave dirt. The step argument is not used.
int16_t CheckGraveDirt_Self(SpriteBaseGH* sprite, int8_t step, int32_t scale);
