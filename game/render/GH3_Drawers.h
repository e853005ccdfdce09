// The drawers of the game view's objects: each walks its tables from the
// top slot down and draws every active object into buildPMAP through the
// sprite front-ends (GH3_SpriteDraw.h), so that the shadow pass draws the
// same calls as shadows. Each names itself to the drawing trace. Drawers
// write no logic state: what the logic needs once per tick (a laser's
// stretch, the pouring water's walk) is done at the tick's end, and what a
// drawer only draws with stays local.
//
// Main thread only, while a picture is drawn.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

class FreeSprite;

// ---- Free sprites -------------------------------------------------------------------------

// The scratch picture the smooth path draws into at twice the size
// (backPMAP's top-left corner), its first pixel and row bytes.
extern PixMapHandle scalePMAP;
extern Ptr scaleBASE;
extern uint32_t scaleROWB;

// One free sprite in either pass: turned half a step ahead between two
// ticks (the hero hanging on it drawn with it), shown half its last move
// back on the in-between picture of "Enhanced FPS", and texture-mapped
// directly or, with "Smooth Scaling", at twice the size and reduced.
// clearMoves is kept for the callers: the move deltas are the tick's.
void DrawFreeSprite(FreeSprite* sprite, uint8_t clearMoves);

// ---- Treasure, items, fireplace, sparks, lights, torches, dizzy stars ---------------------

class Hero;
struct Spark;

// Treasure and trophies of the pass (0 behind the hero, 1 in front), each
// drawn bobOffset lower; outside the shadow pass the orb shines of kind 1.
void DrawTreasure(uint8_t front);
// Items of the pass: splashes, armour, the others by their kind's picture
// (a kind outside 1-9 draws nothing); outside the shadow pass the orb
// shines of kind 2.
void DrawItems(uint8_t front);
// The fireplace's back glow on two ticks of four (before the shadows).
void DrawFireplace_A();
// The fireplace's flames, shimmering.
void DrawFireplace_B();
// The spark's place in the view.
void SparkDrawLoc(const Spark& spark, int16_t* h, int16_t* v);
// Every spark on and in the view, one pixel each.
void DrawSparks();
// The glow over burning bomb fires.
void DrawLights();
// Draws nothing.
void DrawSkyClouds();
// The wall torches, clipped to clip.
void DrawTorches(const Rect* clip);
// The stars circling a stunned hero's or the prince's head.
void DrawDizzyStars(Hero* hero);

// ---- Object drawers -------------------------------------------------------------------------

// The chandelier with its candle flames, and the fallen chandelier.
void DrawChandelier();
// The ropes, the swinging blade and the markers.
void DrawRopes();
void DrawClouds();
void DrawRopeWinch();
void DrawLifts();
// The rock of slot rockNum.
void DrawRock();
// Rocks not in the hero's hand, exploding and hay bombs, the explosions.
void DrawRocks();
// Boulders, the laser beams and the lit bombs with their fuses.
void DrawBoulders();
// The weapons drawn before the hero.
void DrawWeaponsA();
// The weapons drawn after him, topWEAP last, and the status bar's icons.
void DrawWeaponsB();
void DrawWater();
// The lock bolt, the door and the stalactites.
void DrawDoor();
void DrawBarrier();

// ---- Once per logic tick ----------------------------------------------------------------------

// What the drawers show changing from tick to tick, stepped at the tick's
// end: sparks that left the view go out, the laser beams flicker.
void SparksTickEnd();
void LasersTickEnd();

// ---- Switches and clocks ----------------------------------------------------------------------

// The switch being worked (a switch of an unknown kind draws nothing and
// is reported once), the wall clocks, then the cogwheels and slot machines
// behind the hero.
void DrawSwitch();
// Each wall clock's face; outside the shadow pass its hands.
void DrawClock();
// The hands' angles from gameTIME: 3000 units a turn, 0 at three o'clock,
// 2250 at twelve.
void ClockHandAngles(int32_t* hour, int32_t* minute);
// Where a hand of the length from the centre at the angle ends.
Point ClockHandEnd(Point centre, int32_t a, int16_t length);

// ---- Traps and effects ----------------------------------------------------------------------

// The traps of the pass (0 behind the hero, 1 in front; each kind is drawn
// in one of them); in front the spell glow, the orb held in front and the
// effects, behind the slave heads, the orb behind and the pedestal glows,
// orb shines and candles.
void DrawTraps(uint8_t front);
// The extras (not the wall clocks, nor the cogwheels behind the hero),
// projectiles, the spell, the boss's projectiles, the front orb shines and
// the flies.
void DrawExtras();
// Once per logic tick at its end: the pouring water's alternation and the
// walk of its column (phase, row, doneFlag, auxRect, its top).
void WaterTickEnd();
