// Fire on the screen: a candle's glow, bursts of small flames, columns of
// smoke puffs, and the darkening of a burning sprite. The spawners fill
// slots of _EXTRA and _BOSSPOW; their tables' movers and animators play
// them out.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class SpriteGH;

// A glow centred on (h, v). A lit candle's glow (goingOut 0) records the
// candle's cell and piece and clears the marker layer at the cell (inside
// the room); while an active glow records the cell, another call for it
// makes nothing, since the room's scans light the candle on every pass.
// A glow going out flashes and dies away.
void CandleLight(long cell, uint16_t piece, short h, short v, uint8_t goingOut);
// count (0 to 255) small flames rising from random columns of the area's
// bottom, each scanning _BOSSPOW for a slot.
void DoSmallFlames(Rect* area, uint8_t count);
// count (0 to 255) smoke puffs likewise in _EXTRA.
void DoFireSmoke(Rect* area, uint8_t count);
// One darkening step of the tint (r, g, b: 8 and more less 4, below 8 to
// 3); true when any changed. The second argument is not used.
bool AnimateSprite_Fire(SpriteGH* sprite, uint8_t unused);
