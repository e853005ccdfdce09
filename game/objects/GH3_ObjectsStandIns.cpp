#include "game/objects/GH3_ObjectsStandIns.h"

#include "game/objects/GH3_Markers.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_PlaceRequests.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

constexpr short kItemSize = 16;

} // namespace

// Stand-in: a helper of the stand-ins: the trap of a slot.
const SpriteGH* TrapSlot(int slot) {
    return slot >= 0 && slot < kTraps ? &_TRAP[slot] : nullptr;
}

// Stand-in: weapons lying and flying.
void DropWeapon(SpriteGH*, uint8_t, int8_t, int8_t) {}

// Stand-in: breakable walls and secret areas.
void BlastWall(int32_t) {}

// Stand-in: effect sprites.
void DoSmokePuff(int16_t, int16_t) {}

// Stand-in: effect sprites.
void DoDust(int16_t, int16_t, int8_t) {}

// Stand-in: items.
short NewItem(char kind, short h, short v, uint8_t settle) {
    short made = 0;
    if (ItemGH* item = placement::TakeSlot(_ITEM, itemNum)) {
        item->Reset();
        item->rect = Rect{short(v - kItemSize / 2), short(h - kItemSize / 2),
                          short(v + kItemSize / 2), short(h + kItemSize / 2)};
        item->kind = int8_t(kind);
        // Lowered onto the floor under it; with no floor below inside the
        // room it keeps its spawn place.
        if (settle)
            AdjustSpriteToFloor(item, 0, kFloorMask, 0);
        item->Activate();
        made = 1;
    }
    LogRequest("NewItem", {kind, h, v, settle, made});
    return made;
}

// Stand-in: moth swarms.
void ActivateMoths(long cell, uint16_t marker, short h, short v) {
    LogRequest("ActivateMoths", {cell, marker, h, v});
}

// Stand-in: fire and candle effects.
void CandleLight(long cell, uint16_t piece, short h, short v, uint8_t flag) {
    LogRequest("CandleLight", {cell, piece, h, v, flag});
}

// Stand-in: effect sprites.
void DoLeaf(short h, short v, short dir) {
    LogRequest("DoLeaf", {h, v, dir});
}

// Stand-in: sparks.
void DoSparks(short count, short speedLo, short speedHi, RGBAColor color, short h, short v,
              uint8_t dim, short angleLo, short angleHi, uint8_t falls) {
    LogRequest("DoSparks", {count, speedLo, speedHi, color.r, color.g, color.b, color.a, h, v, dim,
                            angleLo, angleHi, falls});
}

// Stand-in: conveyor belts and water clipping.
uint8_t CheckBeltRoll(SpriteClass*) {
    return 0;
}

// Stand-in: weapons lying and flying.
uint8_t WeaponOnFloor(Weapon* weapon) {
    LogRequest("WeaponOnFloor", {long(weapon - _WEAP)});
    return 1;
}

// Stand-in: extras: per-frame animation.
void AnimateExtras() {
    AnimateMarker();
}

// Stand-in: shatter debris.
void MoveBricks() {}

// Stand-in: free sprites: ropes, catapult and swinging bl.
// Recorded while the room placement runs (it sets the free sprites up).
void MoveRopes() {
    LogRequest("MoveRopes", {});
}

// Stand-in: weapons lying and flying.
void MoveWeapons() {}

// Stand-in: extras: per-tick movement.
void MoveExtras() {
    MoveMarker();
}

// Stand-in: traps.
void MoveTraps() {}

// Stand-in: fire and candle effects.
void DoSmallFlames(Rect*, int16_t) {}

// Stand-in: fire and candle effects.
void DoFireSmoke(Rect*, int16_t) {}

// Stand-in: splashes and the shared effect animators.
void DoSplash(int16_t, int16_t, int16_t, int16_t, int16_t, uint8_t, int32_t) {}

// Stand-in: sprite types and generic sprite motion.
void AssignSpriteTypes() {}

// Stand-in: water and torches.
void AnimateTorches() {
    for (SpriteGH& torch : _TORCH) {
        if (!torch.on || torch.frameArray.size <= 0)
            continue;
        torch.frameIndex = int8_t((torch.frameIndex + 1) % torch.frameArray.size);
    }
}
