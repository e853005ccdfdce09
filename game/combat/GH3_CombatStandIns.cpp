#include "game/combat/GH3_CombatStandIns.h"

#include "engine/levels/QN_Sprites.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: rocks, fireballs and stoneballs.
void AnimateRocks() {}

// Stand-in: generators.
void CheckGenerators() {}

// Stand-in: rocks, fireballs and stoneballs.
void MoveRocks() {}

// Stand-in: hero hit tests.
void HeroCheckHits() {}

// Stand-in: enemy removal and spawn slots.
void EnemyOff(SpriteClass* sprite) {
    sprite->on = 0;
    sprite->generator = -1;
}

// Stand-in: hero attacks against enemies; the call is logged.
int16_t HitEnemies(SpriteClass*, Rect* area, int8_t hitKind, uint8_t all) {
    LogRequest("HitEnemies", {area->top, area->left, area->bottom, area->right, hitKind, all});
    return 0;
}

// Stand-in: the guards' hit reactions; the call is logged and answers 1.
int16_t HitGuard(SpriteClass*, int8_t hitKind, Rect* area) {
    LogRequest("HitGuard", {guardNum, hitKind, area->top, area->left, area->bottom, area->right});
    return 1;
}
