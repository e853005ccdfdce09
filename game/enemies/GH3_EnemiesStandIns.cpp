#include "game/enemies/GH3_EnemiesStandIns.h"

#include "game/combat/GH3_EnemyRemoval.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: brooms; the call is logged.
int16_t HitBroom(int8_t hitKind) {
    LogRequest("HitBroom", {broomNum, hitKind});
    return 1;
}

// Stand-in: hopping buckets; the call is logged.
void SmashBucket(SpriteGH* bucket) {
    LogRequest("SmashBucket", {long(bucket - _ENEMY)});
}

// Stand-in: henchman knock-down; the call is logged.
void KillWhipHench(int8_t hitKind) {
    LogRequest("KillWhipHench", {henchNum, hitKind});
}

// Stand-in: henchman knock-down; the call is logged.
void KillShovelHench(int8_t hitKind) {
    LogRequest("KillShovelHench", {henchNum, hitKind});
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
}

// Stand-in: henchmen.
uint8_t CheckHenchmanPosition(Rect*) {
    return 0;
}

// Stand-in: acid puddles. The landed drop becomes a puddle at frame 0,
// refitted on its bottom and sunk 8 pixels into the floor, for 45 ticks.
void AcidPuddle(SpriteGH* drop) {
    placement::StartFrameSet(*drop, FrameId::acidpuddleFRAME);
    effects::RefitBottom(*drop);
    OffsetSprite(*drop, 0, 8);
    drop->timer = 45;
}
