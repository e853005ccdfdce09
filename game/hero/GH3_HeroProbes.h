// How the hero meets the room: floors, walls, landings and losing the floor.
// Every probe reads the collision mask of the current room (WallPixel: the
// highest value of the solid layers at a point); 140 and more is floor and
// wall, 252 and more solid wall, whatever the hero's state.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

// The floor value under the point; a knocked-down henchman's floor is 140
// for a living hero.
int16_t FloorPixel_Hero(short h, short v);
// 1 when the hero's feet (align point alignIndex, dy lower; 4 lower still
// in a running jump unless noBoost) are on floor with free space within 24
// pixels above it, or on a lift (tracked in rideSprite with trackLift).
uint8_t HeroCheckFloors(uint8_t trackLift, int8_t alignIndex, int8_t dy, uint8_t noBoost);
// Down onto the floor below the feet, then up onto its topmost pixel; the
// hero stays where he was when the search would leave the room.
void HeroAdjustFloors(int8_t alignIndex);
// 1 inside an active pounder trap.
uint8_t PounderPixel(short h, short v);
// 1 on solid wall (252 and more) or the given code, or a pounder for a
// living hero.
uint8_t WallPixel2(short h, short v, uint8_t code);
// 1 when the hero met a wall, a rope edge or a boss barrier on the side
// dir (-1 left, 1 right, 0 both without the barriers), pushing him out.
uint8_t HeroCheckWalls(int8_t dir);
// 1 when a falling or jumping hero has reached the floor: he is put onto it
// and, unless noLand, lands (HeroLand).
uint8_t CheckLanding(uint8_t noLand);
// The hero loses the floor: straight down, or off an edge toward its open
// side when he runs, stands at one or force is set.
void HeroMidAir(uint8_t force);

// ---- Exposed for the tests -----------------------------------------------------------------

// The most passes a one-pixel search of the room makes: as many as the
// room is high (vertical) or wide (horizontal), at least one.
int32_t RoomPassesV();
int32_t RoomPassesH();
