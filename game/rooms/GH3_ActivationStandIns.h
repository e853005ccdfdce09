// Stand-ins for what the view activation calls in parts of the game that
// later work builds, each named as the real function so that its owner's
// definition takes its place (delete the stand-in here when it lands):
//   the creators (NewMutant, NewGuard, NewCrow, NewSpider, NewRat, NewSnake,
//     NewGrub, NewMosquitoBird, NewItem): the highest free slot of their
//     table, Reset, the frame set the caller passes or their kind's own,
//     the pest kind, centred on the point, on; the cursor left on the
//     slot; the request logged; 1. A full table: 0, nothing written;
//   ActivateMoths, CandleLight, DoLeaf, DoSparks, OpenMoonGate,
//     CloseMoonGate: logged only;
//   CheckBeltRoll: 0;
//   WeaponOnFloor: the weapon's slot logged; 1.
// None draws a random number. Requests are logged only inside a
// RequestRecording scope (GH3_PlaceRequests.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"

class Level;
class SpriteClass;
class Weapon;

short NewMutant(short h, short v, short generator, int16_t frameSet, uint8_t onFloor);
short NewGuard(short h, short v, short generator, uint8_t armoured);
short NewCrow(short h, short v, short generator, int16_t frameSet, uint8_t perched);
short NewSpider(short h, short v, short generator);
short NewRat(short h, short v, short generator, uint8_t perched, char kind);
short NewSnake(short h, short v, short generator, uint8_t perched);
short NewGrub(short h, short v, short generator, uint8_t perched);
short NewMosquitoBird(char kind, short h, short v);
short NewItem(char kind, short h, short v, uint8_t settle);

void ActivateMoths(long cell, uint16_t marker, short h, short v);
void CandleLight(long cell, uint16_t piece, short h, short v, uint8_t flag);
void DoLeaf(short h, short v, short dir);
void DoSparks(short count, short speedLo, short speedHi, RGBAColor color, short h, short v,
              uint8_t dim, short angleLo, short angleHi, uint8_t falls);
void OpenMoonGate(int32_t cell);
void CloseMoonGate(int32_t cell);
uint8_t CheckBeltRoll(SpriteClass* sprite);
// Lays a weapon down where it lies; 1 when it rests on a floor.
uint8_t WeaponOnFloor(Weapon* weapon);
