#include "game/objects/GH3_ObjectsStandIns.h"

#include "game/model/GH3_FrameIds.h"
#include "game/objects/GH3_Buckets.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: breakable walls and secret areas.
void BlastWall(int32_t) {}

// Stand-in: conveyor belts and water clipping.
uint8_t CheckBeltRoll(SpriteClass*, uint8_t) {
    return 0;
}

// Stand-in: conveyor belts and water clipping.
void CheckWaterClipping(SpriteGH*) {}

// Stand-in: rolling objects; the call is logged.
void MoveBoulders() {
    LogRequest("MoveBoulders", {});
}

// Stand-in: fireball pool.
void MoveFireballs() {}

// Stand-in: spell sprite.
void MoveSpells() {}

// Stand-in: storm clouds.
void MoveClouds() {}

// Stand-in: rocks, bombs and explosions.
void AnimateBombs() {}

// Stand-in: spell sprite; the pouring water's streams are stepped.
void AnimateSpells() {
    for (specNum = kSpecials - 1; specNum >= 0; --specNum)
        if (_SPEC[specNum].on && _SPEC[specNum].action == FrameId::pourwaterFRAME)
            AnimateSpell_Stream(&_SPEC[specNum]);
}

// Stand-in: rocks, bombs and explosions; the call is logged, the bomb stays.
void ExplodeBomb(SpriteGH* bomb, int8_t kind, uint8_t flag) {
    LogRequest("ExplodeBomb", {long(bomb - _BOMB), kind, flag});
}

// Stand-in: rolling boulders.
SpriteGH* NewBoulder(short h, short v) {
    const short made = placement::CreateInSlot(_BOULD, bouldNum, FrameId::boulderFRAME, 0, h, v);
    LogRequest("NewBoulder", {h, v, made});
    return made ? &_BOULD[bouldNum] : nullptr;
}

// Stand-in: rolling boulders; the call is logged.
void BoulderHitWall(int8_t a, int8_t b) {
    LogRequest("BoulderHitWall", {bouldNum, a, b});
}

// Stand-in: explosions: smoke clouds or flames over a sprite with a spray
// of sparks; the call is logged.
void FireBlast(SpriteGH* sprite, int8_t count, int8_t sparks, uint8_t smoke, Rect*) {
    LogRequest("FireBlast", {sprite ? long(sprite->action) : -1L, count, sparks, smoke});
}

// Stand-in: the swinging blade's stop request; the call is logged.
void StopSwingBlade() {
    LogRequest("StopSwingBlade", {});
}

// Stand-in: breakable scenery.
void BreakTombstone(int32_t cell, uint8_t withSound) {
    LogRequest("BreakTombstone", {long(cell), withSound});
}

// Stand-in: bombs and explosions.
void PlaceBomb() {
    LogRequest("PlaceBomb", {});
}

// Stand-in: the hero's rocks and balls in flight.
void ThrowRock() {
    LogRequest("ThrowRock", {});
}
