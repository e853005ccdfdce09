/*
 * Lets the game view run its full drawing sequence before the real drawers exist: a call leaves a
 * fixed name in the drawing trace, so which drawers ran and in what order can still be read there.
 * The functions share no state and none depends on another having run first. A drawer with a front
 * argument records which of the two passes called it.
 */
#include "game/render/GH3_DrawerStandIns.h"

#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_SpriteDraw.h"

void DrawFireplace_A() {
    TraceDraw("DrawFireplace_A");
}

void DrawFireplace_B() {
    TraceDraw("DrawFireplace_B");
}

void DrawRopeWinch() {
    TraceDraw("DrawRopeWinch");
}

void DrawTavrin() {
    TraceDraw("DrawTavrin");
}

void DrawMorgrath_Sitting() {
    TraceDraw("DrawMorgrath_Sitting");
}

void DrawMorgrath_Back() {
    TraceDraw("DrawMorgrath_Back");
}

void DrawMorgrath() {
    TraceDraw("DrawMorgrath");
}

void DrawMugs() {
    TraceDraw("DrawMugs");
}

void DrawChandelier() {
    TraceDraw("DrawChandelier");
}

void DrawWizard() {
    TraceDraw("DrawWizard");
}

void DrawBarrier() {
    TraceDraw("DrawBarrier");
}

void DrawSwitch() {
    TraceDraw("DrawSwitch");
}

void DrawClouds() {
    TraceDraw("DrawClouds");
}

void DrawSkullJaw() {
    TraceDraw("DrawSkullJaw");
}

void DrawWeaponsA() {
    TraceDraw("DrawWeaponsA");
}

void DrawWeaponsB() {
    TraceDraw("DrawWeaponsB");
}

void DrawLifts() {
    TraceDraw("DrawLifts");
}

void DrawHenchmen() {
    TraceDraw("DrawHenchmen");
}

void DrawEnemies() {
    TraceDraw("DrawEnemies");
}

void DrawGuards() {
    TraceDraw("DrawGuards");
}

void DrawMutants() {
    TraceDraw("DrawMutants");
}

void DrawBoulders() {
    TraceDraw("DrawBoulders");
}

void DrawGargoyle() {
    TraceDraw("DrawGargoyle");
}

void DrawExtras() {
    TraceDraw("DrawExtras");
}

void DrawEyes() {
    TraceDraw("DrawEyes");
}

void DrawWater() {
    TraceDraw("DrawWater");
}

void DrawRocks() {
    TraceDraw("DrawRocks");
}

void DrawLights() {
    TraceDraw("DrawLights");
}

void DrawSparks() {
    TraceDraw("DrawSparks");
}

void DrawSkyClouds() {
    TraceDraw("DrawSkyClouds");
}

void DrawTowerClock() {
    TraceDraw("DrawTowerClock");
}

void DrawMGHealth() {
    TraceDraw("DrawMGHealth");
}

void DrawLetterbox() {
    TraceDraw("DrawLetterbox");
}

// Does not read rockNum, so the trace shows that a rock was asked for but not which slot.
void DrawRock() {
    TraceDraw("DrawRock");
}

// The back and front rows (0 and 1) are told apart in the trace.
void DrawTreasure(uint8_t front) {
    TraceDraw(front ? "DrawTreasure(1)" : "DrawTreasure(0)");
}

// Every nonzero front is traced as pass 1, so a 2 would also read DrawItems(1).
void DrawItems(uint8_t front) {
    TraceDraw(front ? "DrawItems(1)" : "DrawItems(0)");
}

void DrawTraps(uint8_t front) {
    TraceDraw(front ? "DrawTraps(1)" : "DrawTraps(0)");
}

void DrawRopes() {
    TraceDraw("DrawRopes");
    // A definition that replaces this one must draw the markers as well, or they vanish with it.
    DrawMarker();
}

// Neither parameter is read, so the trace cannot tell which sprite was meant.
void DrawFreeSprite(FreeSprite*, uint8_t) {
    TraceDraw("DrawFreeSprite");
}

void DrawDizzyStars(SpriteGH*) {
    TraceDraw("DrawDizzyStars");
}

// Leaves no trace entry either, so calls to it cannot be seen there.
void HeroAlignWeapon() {}
