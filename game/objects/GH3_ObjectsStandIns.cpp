#include "game/objects/GH3_ObjectsStandIns.h"

#include "game/model/GH3_FrameIds.h"
#include "game/objects/GH3_Specials.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: a helper of the stand-ins: the trap of a slot.
const SpriteGH* TrapSlot(int slot) {
    return slot >= 0 && slot < kTraps ? &_TRAP[slot] : nullptr;
}

// Stand-in: weapons lying and flying.
void DropWeapon(SpriteGH*, uint8_t, int8_t, int8_t) {}

// Stand-in: breakable walls and secret areas.
void BlastWall(int32_t) {}

// Stand-in: moth swarms.
void ActivateMoths(long cell, uint16_t marker, short h, short v) {
    LogRequest("ActivateMoths", {cell, marker, h, v});
}

// Stand-in: weapons lying and flying.
uint8_t WeaponOnFloor(Weapon* weapon) {
    LogRequest("WeaponOnFloor", {long(weapon - _WEAP)});
    return 1;
}

// Stand-in: free sprites: ropes, catapult and swinging bl.
// Recorded while the room placement runs (it sets the free sprites up).
void MoveRopes() {
    LogRequest("MoveRopes", {});
}

// Stand-in: weapons lying and flying.
void MoveWeapons() {}

// Stand-in: water and torches.
void AnimateTorches() {
    for (SpriteGH& torch : _TORCH) {
        if (!torch.on || torch.frameArray.size <= 0)
            continue;
        torch.frameIndex = int8_t((torch.frameIndex + 1) % torch.frameArray.size);
    }
}

// Stand-in: traps. Runs the specials' animation, the last of its steps.
void MoveTraps() {
    AnimateSpecials();
}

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

// Stand-in: spell sprite.
void AnimateSpells() {}

// Stand-in: water and torches.
void AnimateWater() {}

// Stand-in: rocks, bombs and explosions; the call is logged, the bomb stays.
void ExplodeBomb(SpriteGH* bomb, int8_t kind, uint8_t flag) {
    LogRequest("ExplodeBomb", {long(bomb - _BOMB), kind, flag});
}

// Stand-in: traps: the spikes' step.
void AnimateSpikes() {}

// Stand-in: slot machines: a symbol's spin.
void AnimateSlots(SpriteGH*) {}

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
