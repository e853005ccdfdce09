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

const SpriteGH* TrapSlot(int slot);
void DropWeapon(SpriteGH* holder, uint8_t drop, int8_t h, int8_t v);
void BlastWall(int32_t cell);
void DoSmokePuff(int16_t h, int16_t v);
void DoDust(int16_t h, int16_t v, int8_t dir);
short NewItem(char kind, short h, short v, uint8_t settle);
void ActivateMoths(long cell, uint16_t marker, short h, short v);
void CandleLight(long cell, uint16_t piece, short h, short v, uint8_t flag);
void DoLeaf(short h, short v, short dir);
void DoSparks(short count, short speedLo, short speedHi, RGBAColor color, short h, short v,
              uint8_t dim, short angleLo, short angleHi, uint8_t falls);
uint8_t CheckBeltRoll(SpriteClass* sprite);
// Lays a weapon down where it lies; 1 when it rests on a floor.
uint8_t WeaponOnFloor(Weapon* weapon);
void AnimateExtras();
void MoveBricks();
void MoveRopes();
void MoveWeapons();
void MoveExtras();
void MoveTraps();
void DoSmallFlames(Rect* area, int16_t count);
void DoFireSmoke(Rect* area, int16_t count);
void DoSplash(int16_t frameSet, int16_t h, int16_t v, int16_t dv, int16_t count, uint8_t sound,
              int32_t scale);
void AssignSpriteTypes();
void AnimateTorches();
