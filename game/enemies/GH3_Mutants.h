// The mutants of _MUTANT: spawning, the walk with its turns, exits, waves,
// rope descents and rock throws, the slide, the falls, the floating mutant
// and the parachutes, their animation (the thrown rock leaves from here),
// and their reactions to the hero's attacks.
//
// The routines without an argument act on _MUTANT[mutantNum]. MoveMutants
// and AnimateMutants walk the table from slot 7 down and leave mutantNum at
// -1; a routine they call that walks the table itself restores the cursor.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteGH;

// A mutant in the highest free slot (mutantNum on it): 125 a parachute
// bomb mutant, 81 or 85 walking, or for a generator without walkNow
// sliding (85) or falling (81). 0 and mutantNum -1 when the table is full
// or the floor search fails. A generator index outside 0-15 is none.
short NewMutant(short h, short v, short generator, int16_t frameSet, uint8_t walkNow);
// The current mutant starts falling: frame set 88 standing on its bottom,
// no speed.
void MutantFall();
void MoveMutants();
// 1 once the mutant has stood within 8 px of an exit marker's centre.
uint8_t CheckMutantExit(SpriteGH* mutant);
// The current mutant walks again at a random frame, set on the floor.
void MutantLand();
// One tick of the current mutant's fall (88, or 127 under a torn chute).
void MutantFalling();
// The books of an exploding bomb mutant: its generator respawns faster,
// and the last explosion of the air drop ends it.
void UpdateGenerator_MutantParachute();
void AnimateMutants();
// The current mutant's reaction to a hit of the kind; 1 when it took
// effect.
int16_t HitMutant(int8_t hitKind);
// A stone mutant breaks into eight stone pieces and is killed.
void MutantShatter(SpriteGH* mutant);
