// Stand-ins for routines of the game view's drawing and fades that later work
// builds, each named as the real routine so that its definition takes the place
// of the stand-in (delete the stand-in here when it lands).
// GH3_RenderStandIns.cpp says what each stands for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_AppleEvents.h"
#include "engine/app/QN_Screens.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

class FreeSprite;
class SpriteGH;

void DrawTreasure(uint8_t front);
void DrawItems(uint8_t front);
void DrawTraps(uint8_t front);
void DrawFireplace_A();
void DrawFireplace_B();
void DrawRopeWinch();
void DrawChandelier();
void DrawTorches(const Rect* area);
void DrawWizard();
void DrawDoor();
void DrawBarrier();
void DrawSwitch();
void DrawClouds();
void DrawSkullJaw();
void DrawWeaponsA();
void DrawWeaponsB();
void DrawLifts();
void DrawHenchmen();
void DrawEnemies();
void DrawGuards();
void DrawMutants();
void DrawRopes();
void DrawBoulders();
void DrawGargoyle();
void DrawExtras();
void DrawEyes();
void DrawWater();
void DrawRocks();
void DrawLights();
void DrawSparks();
void DrawSkyClouds();
void DrawFreeSprite(FreeSprite* sprite, uint8_t withShadow);
void DrawDizzyStars(SpriteGH* sprite);
// Draws the rock of slot rockNum.
void DrawRock();
