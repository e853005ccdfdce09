// The status bar: the 640 x 40 strip below the game view with the room's
// name, the skill, the inventory counts, lives, score, day, health, powers,
// armour and the stored weapon. Its background is prepared once per game in
// statusPMAP; each item is redrawn into buildPMAP when its value changes,
// over its background taken from backPMAP. The operations that change
// health, lives, score, powers, armour and the stored weapon live here
// with their display.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Start-up: barRect, every rectangle from bar to screen coordinates, and
// statusPMAP.
void SetupStatusBar();
// Once per game: the bar's background and icons into statusPMAP.
void BuildStatusBar();
// The fore colour := the main colour table's entry; unchanged without a
// table or for an index outside it.
void ForeClut(int16_t index);
// out := the 16 x 16 square at box's top-left corner.
void GetStatusIconRect(Rect* out, const Rect* box);
// Every item, unless the final boss is defeated.
void DrawStatusBar();
void DrawLevelName();
// The text centred in box on one or two lines (the line rule below), in the
// current port, font and colour.
void DrawTextBox(ConstStringPtr text, const Rect* box);
void DisplaySkill();
void DrawStatusAmount(int8_t count, Rect box, uint8_t highlight);
void DisplayRocks();
void DisplayElixirs();
void DisplayWarps();
void DisplayKeys();
void DisplayBombs();
void DisplayGas();
void DisplayLives(uint8_t highlight);
void DisplayScore();
void DisplayTime();
void DisplayDays();
void DisplayPowers();
// The frame of weaponFRAME for the stored weapon; -1 for none or another.
int8_t GetStatusWeaponStep();
void DisplayWeapon();
// Health += delta within 0 to 100, and the bar redrawn.
void HeroHealth(int8_t delta);
// Each of red, green and blue: a + num x (b - a) / den, truncated.
void BlendRGBColors(const RGBColor* a, const RGBColor* b, RGBColor* out, int16_t num, int16_t den);
void CheckLives();
void CheckScore(uint8_t withSound);
void StatusPower(int8_t n, uint8_t gain);
void StatusArmor(int8_t n, uint8_t gain, uint8_t withSound);
void StatusWeapon(uint8_t store, int16_t id);

// ---- Exposed for the tests -----------------------------------------------------------------

// The health bar's rectangle and colour at a health and poison kind.
Rect HealthBarRect(int16_t health);
RGBColor HealthBarColor(int16_t health, uint8_t poisonKind);

// The line rule of DrawLevelName and DrawTextBox: a text wider than limit
// with more than one word takes a first line of the words that fit (the
// first word always) and a second line of all the rest; anything else is
// one line. The first of two lines keeps the space after its last word,
// which its centring counts. Answers the number of lines; second is empty
// for one.
using TextWidthProc = int16_t (*)(ConstStringPtr text);
int SplitTextLines(ConstStringPtr text, int16_t limit, TextWidthProc width, StringPtr first,
                   StringPtr second);
