// The room placement: PlaceObjects turns the pieces of a freshly reset room
// that stand for static objects (bosses, vultures, traps, mechanisms, free
// sprites, treasure, trophies, clocks, lasers, spikes and generators) into
// objects of the object tables, and reads the markers that only set room
// parameters. Enemies that wake as their cells scroll into view are left
// to the view activation.
//
// A placement takes the highest free slot of its table (the lasers the
// lowest); a full table or a missing boss sheet drops the object without a
// message. Reads outside the room give no piece and every walk ends at the
// room's edges, so custom rooms with markers anywhere are safe.
//
// Main thread only, inside the room reset.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"
#include "game/model/GH3_Resources.h" // bossRECT

// ---- Room parameters the placement sets ---------------------------------------------------

extern int16_t vultMaxLeft; // the vultures' dive bounds
extern int16_t vultMaxRight;
extern int16_t vultMaxBottom;
extern uint8_t clockON; // the room has a wall clock face
extern Rect clockRECT;  // its 56 x 56 rectangle
// The hero's progress flag under which the Laboratory holds no trophy.
extern uint8_t labFlag;

// ---- The placement ------------------------------------------------------------------------

void PlaceObjects();

// The first free boss sheet with the named 'PICT' of the current file
// drawn in (not again when it holds it already), marked in use; null when
// both are in use. bounds (bossRECT when null) receives the picture's
// bounds, all zero when nothing was drawn.
PixMapHandle BossPixmap(ConstStringPtr name, Rect* bounds);

// Bosses and vultures.
void PlaceDragon(Rect cellRect, uint16_t marker);
void PlaceTentacle(Rect cellRect, uint16_t marker);
void PlaceGargoyle();
void PlaceBanshee();
void PlaceBigBird(Rect cellRect);
void PlaceWitch(Rect cellRect, int32_t cell);
void PlaceWizard(Rect cellRect, int32_t cell);
void PlaceVulture(Rect cellRect, int32_t cell, uint16_t marker);

// Traps and mechanisms.
void PlaceTrapDoor(Rect cellRect, int32_t cell);
void PlaceChains(int32_t cell, Rect cellRect);
void PlaceGears(int32_t cell, Rect cellRect);
void PlacePounder(int32_t cell, Rect cellRect, uint16_t marker);
void PlaceCogwheel(Rect cellRect, int32_t cell);
void PlaceFlag(Rect cellRect, int32_t cell);
void PlaceCloud(Rect cellRect);
void PlaceLogGenerator(int32_t cell, Rect cellRect);

// Free sprites.
void PlaceSwingBlade(Rect cellRect, int32_t cell);
void PlaceChandelier(Rect cellRect, int32_t cell);
void PlaceThrone(Rect cellRect, int32_t cell);
void PlaceCatapult(Rect cellRect, int32_t cell);
void PlaceSwingRope(Rect cellRect, int32_t cell, uint16_t marker);

// Collectables and props; 1 when an object was placed.
uint8_t PlaceTreasure(int32_t cell);
// Called by the view activation for the armour markers (piece 0 to 3).
uint8_t PlaceArmor(int32_t cell, int8_t piece);
uint8_t PlaceTrophy(int32_t cell, int8_t number);
uint8_t PlaceClock(int32_t cell);

// Lasers: two beams in the lowest free _LASER slots per marker, *placed
// counting them; the timing tags of the timing marker's cell (1 when read).
void PlaceLaser(int32_t cell, uint16_t marker, int8_t* placed);
uint8_t CheckLaserTimerTags(int32_t cell);

// Spikes and boulder generators.
void PlaceSpikes(Rect rect, int32_t cell);
void PlaceBoulderGenerator(int32_t cell, Rect rect);
