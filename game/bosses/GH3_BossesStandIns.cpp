#include "game/bosses/GH3_BossesStandIns.h"

#include "game/bosses/GH3_Knives.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceRequests.h"

#include "game/render/GH3_DrawTrace.h"

// Stand-in: eyes.
void DisableEyes() {}

// Stand-in: armour chase.
void PlaceMorgrathArmor() {}

// Stand-in: the bosses; the call is logged. The final boss and the prince
// move first.
void MoveBosses() {
    LogRequest("MoveBosses", {});
    MoveMorgrath();
    MoveTavrin();
}

// Stand-in: the bosses, the wall eyes and the final boss's mugs; the call is logged.
void MoveEyes() {
    LogRequest("MoveEyes", {});
}

// Stand-in: the bosses' animation step that AnimateDoor ends with; the final
// boss steps first, then every falling knife tumbles.
void AnimateBosses() {
    AnimateMorgrath();
    for (bossPowNum = kBossPows - 1; bossPowNum >= 0; --bossPowNum)
        if (_BOSSPOW[bossPowNum].on && _BOSSPOW[bossPowNum].action == FrameId::mgknifeFRAME)
            AnimateKnife();
}

// Stand-in: the wall eyes.
void EnableEyes() {
    LogRequest("EnableEyes", {});
}

// Stand-in: eyes; the call is logged.
int16_t HitEye(int8_t hitKind) {
    LogRequest("HitEye", {eyeNum, hitKind});
    return 1;
}

namespace {

// The boss slot of the sprite, -1 for any other sprite.
long BossSlot(const SpriteGH* s) {
    for (int i = 0; i < kBosses; ++i)
        if (s == &_BOSS[i])
            return i;
    return -1;
}

} // namespace

// Stand-in: the gargoyle; the call is logged.
void ResetGargoyle(SpriteGH* gargoyle) {
    LogRequest("ResetGargoyle", {BossSlot(gargoyle)});
}

// Stand-in: the big bird; the call is logged.
void ResetBigBird(SpriteGH* bird) {
    LogRequest("ResetBigBird", {BossSlot(bird)});
}

// Stand-in: the gargoyle held back; the call is logged.
void DisableGargoyle() {
    LogRequest("DisableGargoyle", {});
}

// Stand-in: a waiting gargoyle let go; the call is logged.
void EnableGargoyle() {
    LogRequest("EnableGargoyle", {});
}

// Stand-in: the waiting gargoyles sent in; the call is logged.
void SendGargoyle() {
    LogRequest("SendGargoyle", {});
}
