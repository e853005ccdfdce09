// Stand-ins for routines of the room's objects and effects that later work
// builds, each named as the real routine so that its definition takes the place
// of the stand-in (delete the stand-in here when it lands).
// GH3_ObjectsStandIns.cpp says what each stands for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/QN_AppleEvents.h"
#include "engine/app/QN_Screens.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

class SpriteClass;
class SpriteGH;
class Weapon;

void BlastWall(int32_t cell);
// Answers 0: no belt carries the sprite.
uint8_t CheckBeltRoll(SpriteClass* sprite, uint8_t carry);
void MoveBoulders();
// A boulder in the highest free slot of _BOULD centred on (h, v), bouldNum
// left on it; null when the table is full.
SpriteGH* NewBoulder(short h, short v);
// The current boulder (bouldNum) turns back off a wall, with its sound.
void BoulderHitWall(int8_t a, int8_t b);
void MoveFireballs();
void MoveSpells();
void MoveClouds();
void AnimateBombs();
void AnimateSpells();
void CheckWaterClipping(SpriteGH* sprite);
void ExplodeBomb(SpriteGH* bomb, int8_t kind, uint8_t flag);
// count smoke clouds (smoke set) or flames over the sprite, then sparks
// sparks at the rectangle's centre (the sprite's when null).
void FireBlast(SpriteGH* sprite, int8_t count, int8_t sparks, uint8_t smoke, Rect* rect);
// The swinging blade swings out and stops.
void StopSwingBlade();
// Recorded: the graveyard's tombstone broken over its grave.
void BreakTombstone(int32_t cell, uint8_t withSound);
// Recorded: the lit bomb laid from HERO.bombSlot.
void PlaceBomb();
// Recorded: the held missile thrown.
void ThrowRock();
