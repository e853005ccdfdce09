// How every enemy and pest leaves play, and how its spawn point learns of
// it: EnemyOff takes a sprite out (a plain removal, or a kill when it was
// dead or stone already), EnemyKill marks it dead first. Both lower the
// live count of the generator the sprite names and re-arm that generator's
// countdown by its type, the skill and whether the enemy was killed.
//
// The spawners' side of the bargain: a spawner stores the generator index
// it is given in the new sprite (-1 for none) and, for the counted enemies
// (mutants, guards, rats, snakes, grubs, bottles), raises the live count as
// the sprite comes into play.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteClass;
struct Generator;

// Out of play: no generator any more, off. A live vulture outside the maze
// and the space level stays in its slot, hidden, until it returns.
void EnemyOff(SpriteClass* sprite);
// Dead, then EnemyOff.
void EnemyKill(SpriteClass* sprite);
// The new countdown of the sprite's generator after its removal; nothing
// for a sprite without one.
void ResetGenerator(SpriteClass* sprite, uint8_t killed);
// A rat generator's countdown after a kill.
void SetRatRespawnTime(Generator* generator);
// The generator slot an index names; null for any index outside 0-15.
Generator* GeneratorOf(int8_t index);
