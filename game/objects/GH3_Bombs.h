// The hero's rock leaving his hand, his bombs (lit on foot, falling from the
// flying pack), their fuses, and the explosions and flame chains they end
// in.
//
// Main thread only.
#pragma once

#include <cstdint>

class SpriteGH;

// The rock or ball in the hero's hand (linkedSprite) flies off along the
// arm's angle; a rock is paid for, a stoneball also with an elixir or 30
// health. Nothing when the hand is empty.
void ThrowRock();
// The bomb of HERO.bombSlot goes down beside the hero (falls from the
// pack); nothing for slot -1 or 4.
void PlaceBomb();
// One animation step of every bomb of _BOMB.
void AnimateBombs();
// One step of an explosion: frames 0, 1, 2, 1, 0, then off.
void AnimateBombExploding(SpriteGH* s);
// The sprite explodes in place with `chain` flames after the first one to
// the left, up and to the right, coloured by colorTable (null: normal);
// answers the blast's hit on the enemies (1 when one was hit). The sprite
// must have its own sound channel (soundChan).
int32_t ExplodeBomb(SpriteGH* s, uint8_t chain, uint16_t* colorTable);
// One flame 18 px from the source's centre in direction (dirH, dirV),
// carrying the source's chain count (timer).
void DoExplosion(SpriteGH* source, int8_t dirH, int8_t dirV, int8_t delay, uint16_t* colorTable);
