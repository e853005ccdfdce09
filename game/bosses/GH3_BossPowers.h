// The bosses' projectiles and effects in _BOSSPOW: the dragon's fire and the
// poison gas they are made by, and the per-tick flight and frame steps of
// every kind the table holds (knives, the defeat's burst and glow, the
// ship's side, gas, boss fire and small flames).
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteGH;

// One puff of boss fire (frame set 301) or poison gas (267) at (x, y) in
// the direction dir (-1 or 1) along the horizontal (vertical 0) or the
// vertical axis (vertical 1). A full table drops it; bossPowNum is left on
// the slot used, -1 when none was free.
void DoDragonFire(short x, short y, char dir, unsigned char vertical);
void DoPoisonGas(short x, short y, char dir, unsigned char vertical);

// The flight of the _BOSSPOW sprite bossPowNum names, by its frame set.
void MoveBossPower(SpriteGH& s);
// Its frame step (the animation delay first).
void AnimateBossPower(SpriteGH& s);
