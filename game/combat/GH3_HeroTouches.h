// The outcomes of three of the hero's hit tests once they found a touch:
// the swinging blade impales him, an eye burns, slimes or petrifies him,
// and an entry of _FIRE (a fireball, an acid drop or puddle, a mutant's
// rock) burns, dissolves or fells him.
//
// Main thread only, inside the logic tick.
#pragma once

void HeroHitSwingBlade();
// The eye eyeNum names.
void HeroTouchEye();
// The _FIRE entry fireNum names.
void HeroTouchFireball();
