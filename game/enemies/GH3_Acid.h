// The slime eye's acid: a drop released under the eye, the puddle it
// becomes where it lands (its fall and fading are the fireballs' tick) and
// the burst when the hero touches the eye, a drop or a puddle. Drops and
// puddles live in _FIRE.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteGH;

// A drop under the eye; the eye's reload timer set by skill and its lid
// shut. A full _FIRE changes nothing; a drop that would start in a wall is
// not released.
void AcidDrop(SpriteGH* eye);
// The landed drop becomes a puddle in place (45 ticks of life; its smoke
// line, aux, 6 px above its bottom).
void AcidPuddle(SpriteGH* drop);
// An acid burst at the sprite; remove also takes the sprite away.
void AcidSplash(SpriteGH* sprite, uint8_t remove);
