#include "game/bosses/GH3_BossesStandIns.h"

#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceRequests.h"

#include "game/render/GH3_DrawTrace.h"

// Stand-in: eyes.
void DisableEyes() {}

// Stand-in: final boss drawing and loading.
void DrawMorgrath_Sitting() {
    TraceDraw("DrawMorgrath_Sitting");
}

// Stand-in: final boss drawing and loading.
void DrawMorgrath_Back() {
    TraceDraw("DrawMorgrath_Back");
}

// Stand-in: final boss drawing and loading.
void DrawMorgrath() {
    TraceDraw("DrawMorgrath");
}

// Stand-in: final boss drawing and loading.
void DrawMugs() {
    TraceDraw("DrawMugs");
}

// Stand-in: final boss's health and defeat.
void DrawMGHealth() {
    TraceDraw("DrawMGHealth");
}

// Stand-in: the final boss's story.
uint8_t mgStartStory = 0;

// Stand-in: the final boss's story.
uint8_t mgEndStory = 0;

// Stand-in: armour chase.
void PlaceMorgrathArmor() {}

// Stand-in: final boss drawing and loading.
void LoadMorgrath() {}

// Stand-in: final boss drawing and loading.
void LoadMGThrone() {}

// Stand-in: final boss drawing and loading.
void DisposeMGThrone() {}

// Stand-in: final boss drawing and loading.
void DisposeMorgrath() {}

// Stand-in: the bosses, the wall eyes and the final boss's mugs; the call is logged.
void MoveBosses() {
    LogRequest("MoveBosses", {});
}

// Stand-in: the bosses, the wall eyes and the final boss's mugs; the call is logged.
void MoveEyes() {
    LogRequest("MoveEyes", {});
}

// Stand-in: the bosses, the wall eyes and the final boss's mugs; the call is logged.
void MoveMugs() {
    LogRequest("MoveMugs", {});
}

// Stand-in: the bosses' animation step that AnimateDoor ends with.
void AnimateBosses() {}

// Stand-in: the final boss's throne sounds; empty until LoadMGThrone loads them.
SndCommand2 morgrathSND[1];

// Stand-in: the knife thrower; the knife starts falling: hSpeed -4 x the
// henchman's facing, vSpeed -4, flying and harmful, count1 10.
void DropKnife(Weapon* weapon) {
    SpriteGH* master = weapon->MasterSprite();
    weapon->hSpeed = -4 * (master ? master->facing : 1);
    weapon->vSpeed = -4;
    weapon->inFlight = 1;
    weapon->harmful = 1;
    weapon->count1 = 10;
    LogRequest("DropKnife", {long(weapon - _WEAP)});
}

// Stand-in: the wall eyes.
void EnableEyes() {
    LogRequest("EnableEyes", {});
}

// Stand-in: the final boss's mugs; the call is logged.
void BounceMug(uint8_t hard) {
    LogRequest("BounceMug", {mugNum, hard});
}

// Stand-in: the final boss's knives; the call is logged.
void BounceKnife(uint8_t sendBack) {
    LogRequest("BounceKnife", {bossPowNum, sendBack});
}

// Stand-in: the cook's cleavers; the call is logged.
void BounceCleaver(Weapon* cleaver, const Rect*, uint8_t withSound) {
    LogRequest("BounceCleaver", {long(cleaver - _WEAP), withSound});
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

// Stand-in: the final boss jumping off his throne; does nothing.
void MG_Jump() {}
// Stand-in: the final boss's range test; he is never on the hero's floor.
bool MG_CheckRangeV() {
    return false;
}

// Stand-in: the final boss raising his guard; nothing.
void MG_Defend() {}

// Stand-in: the breath effects (poison gas); the call is logged.
void DoPoisonGas(int16_t h, int16_t v, int8_t dir, uint8_t kind) {
    LogRequest("DoPoisonGas", {h, v, dir, kind});
}
