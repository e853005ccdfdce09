#include "game/enemies/GH3_EnemiesStandIns.h"

#include "game/combat/GH3_EnemyRemoval.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_PlaceRequests.h"

namespace {

constexpr int16_t kGuardWalk = 78;
constexpr int16_t kCrowFly = 149;
constexpr int16_t kCrowSit = 148;

// The creators' common end: the generator index kept, alive, and for a
// counted enemy one more alive for its generator.
void Joined(SpriteGH& s, short generator, bool counted) {
    s.generator = int8_t(generator);
    s.alive = 1;
    if (Generator* g = GeneratorOf(s.generator); g && counted)
        ++g->liveCount;
}

} // namespace

// Stand-in: mutant spawning and falling.
short NewMutant(short h, short v, short generator, int16_t frameSet, uint8_t onFloor) {
    const short made = placement::CreateInSlot(_MUTANT, mutantNum, frameSet, 1, h, v);
    LogRequest("NewMutant", {h, v, generator, frameSet, onFloor, made});
    if (!made)
        return 0;
    SpriteGH& m = _MUTANT[mutantNum];
    Joined(m, generator, true);
    if (const Generator* g = GeneratorOf(m.generator)) {
        m.genLinkA = g->h;
        m.genLinkB = g->v;
    }
    return made;
}

// Stand-in: guard spawning and doors.
short NewGuard(short h, short v, short generator, uint8_t armoured) {
    const short made = placement::CreateInSlot(_GUARD, guardNum, kGuardWalk, 0, h, v);
    LogRequest("NewGuard", {h, v, generator, armoured, made});
    if (made)
        Joined(_GUARD[guardNum], generator, true);
    return made;
}

// Stand-in: crows.
short NewCrow(short h, short v, short generator, int16_t frameSet, uint8_t perched) {
    const int16_t set = frameSet ? frameSet : perched ? kCrowSit : kCrowFly;
    const short made = placement::CreateInSlot(_CROW, crowNum, set, 0, h, v);
    LogRequest("NewCrow", {h, v, generator, frameSet, perched, made});
    if (made)
        Joined(_CROW[crowNum], generator, false);
    return made;
}

// Stand-in: guard spawning and doors.
short NewGuardDoor(short h, short v, short generator) {
    // The guard's slot decides; the door takes the same index.
    short made = 0;
    if (placement::TakeSlot(_GUARD, guardNum)) {
        SpriteGH& door = _GDOOR[guardNum];
        door.Reset();
        placement::StartFrameSet(door, FrameId::doorFRAME);
        placement::CentreOn(door, h, v);
        door.Activate();
        door.generator = int8_t(generator);
        made = 1;
    }
    LogRequest("NewGuardDoor", {h, v, generator, made});
    return made;
}

// Stand-in: crows; the call is logged.
int16_t HitCrow(int8_t hitKind) {
    LogRequest("HitCrow", {crowNum, hitKind});
    return 1;
}

// Stand-in: hits on guards; the call is logged.
int16_t HitGuard(SpriteClass*, int8_t hitKind, Rect*) {
    LogRequest("HitGuard", {guardNum, hitKind});
    return 1;
}

// Stand-in: hits on mutants; the call is logged.
int16_t HitMutant(int8_t hitKind) {
    LogRequest("HitMutant", {mutantNum, hitKind});
    return 1;
}

// Stand-in: vultures; the call is logged.
void SetVultureDelay(SpriteGH* vulture) {
    LogRequest("SetVultureDelay", {long(vulture - _PEST)});
}

// Stand-in: hits on mutants; the stone mutant is killed without debris.
void MutantShatter(SpriteGH* mutant) {
    LogRequest("MutantShatter", {long(mutant - _MUTANT)});
    EnemyKill(mutant);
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

// Stand-in: vultures; the call is logged.
void MoveVultures() {
    LogRequest("MoveVultures", {});
}

// Stand-in: an enemy family's tick; the call is logged.
void AnimateVultures() {
    LogRequest("AnimateVultures", {});
}
