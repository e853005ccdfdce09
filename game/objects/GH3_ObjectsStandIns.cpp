#include "game/objects/GH3_ObjectsStandIns.h"

#include "game/model/GH3_FrameIds.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: the pouring-water streams' half of the spell animation; nothing.
void AnimateSpell_Stream(SpriteGH*) {}

// Stand-in: slot machines: a symbol's spin.
void AnimateSlots(SpriteGH*) {}

// Stand-in: the chandelier; the call is logged.
void ChandelierShake() {
    LogRequest("ChandelierShake", {});
}

// Stand-in: the throne's rocking (rocking state 1, rocks left 4, topple count
// + 1, step -1, direction -1); the call is logged.
void RockThrone() {
    LogRequest("RockThrone", {});
}

// Stand-in: the swinging blade's stop request; the call is logged.
void StopSwingBlade() {
    LogRequest("StopSwingBlade", {});
}

// Stand-in: buckets.
void DoBucket(int32_t cell) {
    LogRequest("DoBucket", {long(cell)});
}
