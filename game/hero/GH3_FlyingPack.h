// The flying pack's events: the tank running dry, the propeller breaking,
// the body touching a pack hazard, the fall with the pack, the arms and the
// pack placed for flight, and the pack coming off as the tumbling free
// sprite freeCHOP. The pack's record is CHOP; steering, the per-tick fuel
// use and the flight motion are elsewhere.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteGH;

// The tank is empty: three sputters to go; standing with the pack, the
// engine drops to idling and the failure countdown starts.
void ChopperNoGas();
// The propeller breaks (sparks, sound, the lean): nothing when it is broken.
void HeroBreakChopper();
// A living hero wearing the pack whose body touches mask code 3 is killed;
// 1 then. The body's corners are probed toward its centre in 8-pixel grids.
uint8_t CheckChopperHazard();
// The hero falls with the pack (chopfallFRAME, bottom kept).
void HeroFall_Chopper();
// The arms on the lever and the pack above the head, switched on.
void AlignChopperParts_Fly(SpriteGH* hero);
// The pack comes off as freeCHOP centred on (h, v), showing frame set
// frameSet (48 the hero falls with it, 52 knocked away, 53 the wreck).
void ChopperTumble(int16_t h, int16_t v, int16_t frameSet);
// 1 while the pack is worn broken (no steering, no aiming, no jumping).
bool PackBroken();
// The sputter's pull on the pack, added to the hero's vertical motion.
int8_t ChopSinkOffset();
// The flying hero sets down (choplandFRAME): the engine idles, the speed
// halves, items under his feet are taken.
void HeroPackTouchdown();
// The up control with the pack: standing, the engine goes to thrust and
// the take-off follows 8 ticks later; flying, the hero climbs (to -10).
void HeroPackUp();
// The down control while flying: the hero sinks faster (to 10).
void HeroPackDown();
// A flying checkpoint under the hero moves the room's restart point ahead.
void PackCheckpoints();
