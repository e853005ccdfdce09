#include "game/enemies/GH3_EnemiesStandIns.h"

#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_PlaceRequests.h"

namespace {

constexpr int16_t kGuardWalk = 78;
constexpr int16_t kCrowFly = 149;
constexpr int16_t kCrowSit = 148;

} // namespace

// Stand-in: enemy reactions to spells.
void MoveEnemy_Stoned(SpriteGH*, int32_t) {}

// Stand-in: enemy reactions to spells.
void HitEnemy_Stone(SpriteGH*, uint8_t, SpriteGH*) {}

// Stand-in: mutant spawning and falling.
short NewMutant(short h, short v, short generator, int16_t frameSet, uint8_t onFloor) {
    const short made = placement::CreateInSlot(_MUTANT, mutantNum, frameSet, 0, h, v);
    LogRequest("NewMutant", {h, v, generator, frameSet, onFloor, made});
    return made;
}

// Stand-in: guard spawning and doors.
short NewGuard(short h, short v, short generator, uint8_t armoured) {
    const short made = placement::CreateInSlot(_GUARD, guardNum, kGuardWalk, 0, h, v);
    LogRequest("NewGuard", {h, v, generator, armoured, made});
    return made;
}

// Stand-in: crows.
short NewCrow(short h, short v, short generator, int16_t frameSet, uint8_t perched) {
    const int16_t set = frameSet ? frameSet : perched ? kCrowSit : kCrowFly;
    const short made = placement::CreateInSlot(_CROW, crowNum, set, 0, h, v);
    LogRequest("NewCrow", {h, v, generator, frameSet, perched, made});
    return made;
}

// Stand-in: an enemy family's tick; the call is logged.
void MoveCrows() {
    LogRequest("MoveCrows", {});
}

// Stand-in: an enemy family's tick; the call is logged.
void MoveGuards() {
    LogRequest("MoveGuards", {});
}

// Stand-in: an enemy family's tick; the call is logged.
void MoveMutants() {
    LogRequest("MoveMutants", {});
}

// Stand-in: an enemy family's tick; the call is logged.
void AnimateGuards() {
    LogRequest("AnimateGuards", {});
}

// Stand-in: an enemy family's tick; the call is logged.
void AnimateMutants() {
    LogRequest("AnimateMutants", {});
}

// Stand-in: an enemy family's tick; the call is logged.
void AnimateCrows() {
    LogRequest("AnimateCrows", {});
}

// Stand-in: an enemy family's tick; the call is logged.
void AnimateVultures() {
    LogRequest("AnimateVultures", {});
}

// Stand-in: the henchmen's tick; the call is logged.
void MoveHenchmen() {
    LogRequest("MoveHenchmen", {});
}

// Stand-in: the henchmen's tick; the call is logged.
void AnimateHenchmen() {
    LogRequest("AnimateHenchmen", {});
}

// Stand-in: brooms and hopping buckets; the call is logged.
void MoveBuckets() {
    LogRequest("MoveBuckets", {});
}

// Stand-in: brooms and hopping buckets; the call is logged.
void MoveBrooms() {
    LogRequest("MoveBrooms", {});
}

// Stand-in: brooms; the call is logged and no broom is made (broomNum -1).
int16_t NewBroom(int16_t h, int16_t v, int8_t dir, int8_t size, int8_t push) {
    LogRequest("NewBroom", {h, v, dir, size, push});
    broomNum = -1;
    return 0;
}

// Stand-in: henchmen; the call is logged.
void HenchDropBoulder(SpriteGH* henchman) {
    LogRequest("HenchDropBoulder", {long(static_cast<Henchman*>(henchman) - _HENCH)});
// Stand-in: henchmen.
uint8_t CheckHenchmanPosition(Rect*) {
    return 0;
}
