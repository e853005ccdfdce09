// The crows of _CROW: perched facing the viewer (145) or sideways (148),
// hopping, taking off, flying (149), falling when hit (146), splatting
// (147) or sinking as a splash (238). A crow's stepH is its target
// horizontal speed in flight and its hops left while perched; stepV its
// target vertical speed in flight and its fall limit while falling; timer
// counts down to its next idle frame; restFlag keeps it facing the viewer.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteGH;

// A crow centred on (h, v) in the highest free slot (crowNum on it): facing
// the viewer for frame set 145, else perched on the floor below or flying.
// The generator argument is not read. 0 when all are active.
short NewCrow(short h, short v, short generator, int16_t frameSet, uint8_t perched);
// No horizontal speed; a flyer turns round, a hopper stops hopping.
void StopCrow(SpriteGH* crow);
void MoveCrows();
void AnimateCrows();
// _CROW[crowNum]'s reaction to a hit of the kind; 1 when it took effect.
int16_t HitCrow(int8_t hitKind);
