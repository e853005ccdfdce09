// Stand-ins for the game view's drawers that later work builds, each named
// as the real drawer so that its owner's definition takes its place (delete
// the stand-in here when it lands). Each draws nothing and names itself to
// the drawing trace, except that DrawRopes also draws the markers, so the
// exit marker shows, and HeroAlignWeapon does nothing at all.
//
// Main thread only, while a picture is drawn.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class FreeSprite;
class SpriteGH;

void DrawSunMoon();
void DrawTreasure(uint8_t front);
void DrawItems(uint8_t front);
void DrawTraps(uint8_t front);
void DrawFireplace_A();
void DrawFireplace_B();
void DrawRopeWinch();
void DrawTavrin();
void DrawMorgrath_Sitting();
void DrawMorgrath_Back();
void DrawMorgrath();
void DrawMugs();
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
void DrawTowerClock();
void DrawMGHealth();
void DrawLetterbox();
void DrawFreeSprite(FreeSprite* sprite, uint8_t withShadow);
void DrawDizzyStars(SpriteGH* sprite);
// Draws the rock of slot rockNum.
void DrawRock();
// Lines the held weapon up with the hero's hand.
void HeroAlignWeapon();
