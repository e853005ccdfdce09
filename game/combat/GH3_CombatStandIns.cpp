#include "game/combat/GH3_CombatStandIns.h"

#include "game/objects/GH3_ObjectsStandIns.h"

// Stand-in: enemy tick dispatch.
void AnimateEnemies() {
    AnimateExtras();
}

// Stand-in: rocks, fireballs and stoneballs.
void AnimateRocks() {}

// Stand-in: generators.
void CheckGenerators() {}

// Stand-in: rocks, fireballs and stoneballs.
void MoveRocks() {}

// Stand-in: enemy tick dispatch.
void MoveEnemies() {
    MoveExtras();
}

// Stand-in: hero hit tests.
void HeroCheckHits() {}
