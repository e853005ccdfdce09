// The view activation: the marker layer's markers become enemies, pests,
// items and props as their cells come near the view, far sprites switch
// off and give their markers back, and sprites leaving a wrapping room
// through its side warps come in at the other side.
//
// An activator takes the highest free slot of its table, makes its object
// and, as a rule, consumes the marker (writes 0 into the marker layer and
// keeps cell and marker in the object). A full table leaves the marker for
// a later scan. Reads outside the room give no piece; every search ends at
// the room's edges.
//
// Main thread only, inside the logic tick and the room reset.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class SpriteGH;

// first 1: every marker of the action area, the visible cells included;
// 0: only the cells outside the view.
void ActivateViewSprites(uint8_t first);
// The rock-throwing henchmen of the whole room, at every reset.
void ActivateLevelSprites();
// A live sprite that has left the draw area goes off; its marker returns.
void CheckSpriteBounds(SpriteGH* sprite);
// Sprites leaving the room through a side warp come in at the other side.
void CheckSpriteWarpExits();

// Enemies.
void ActivateCrow(Rect rect, long cell, uint16_t marker);
void ActivateMutantParachute(Rect rect, long cell, uint16_t marker);
void ActivateEye(Rect rect, long cell, uint16_t marker);
void ActivateBroom(Rect rect, long cell, uint16_t marker);
void ActivateSlaves(Rect rect, long cell, uint16_t marker);
void ActivateWarthog(Rect rect, long cell, uint16_t marker);
void ActivateBucket(Rect rect, long cell, uint16_t marker);
void ActivateMutant(Rect rect, long cell, uint16_t marker);
void ActivateGuard(Rect rect, long cell, uint16_t marker, uint8_t armoured);
void ActivateMosquito(Rect rect, long cell, uint16_t marker);
void ActivateBook(Rect rect, long cell, uint16_t marker);
void ActivatePlantPod(Rect rect, long cell, uint16_t marker);
void ActivateBottle(Rect rect, long cell, uint16_t marker);

// Pests; ActivateBat answers 1 when it made a bat.
void ActivateSpider(Rect rect, long cell, uint16_t marker);
void ActivateRat(Rect rect, long cell, uint16_t marker, char kind);
void ActivateSnake(Rect rect, long cell, uint16_t marker);
void ActivateGrub(Rect rect, long cell, uint16_t marker);
uint8_t ActivateBat(Rect rect, long cell, uint16_t marker);

// Hazards and items.
void ActivateFireJet(Rect rect, long cell, uint16_t marker);
void ActivateStalactite(long cell, Rect rect, uint16_t marker);
void ActivateItem(Rect rect, long cell, uint16_t marker);

// Henchmen, torches, glows, weapons and boats.
void ActivateWhipHench(Rect rect, long cell, uint16_t marker);
void ActivateShovHench(Rect rect, long cell, uint16_t marker);
void ActivateRockHench(Rect rect, long cell, uint16_t marker);
void ActivateTorch(Rect rect, long cell, uint16_t marker, uint8_t flame, int8_t offsetV,
                   uint8_t half);
void ActivateOrbShine(Rect rect, long cell, uint16_t piece);
void ActivateMace(Rect rect, long cell, uint16_t marker);
void ActivateCrossbow(Rect rect, long cell, uint16_t marker);
void ActivateRowBoat(Rect rect, long cell, uint16_t marker);
