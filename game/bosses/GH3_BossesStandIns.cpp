#include "game/bosses/GH3_BossesStandIns.h"

#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceRequests.h"

#include "game/render/GH3_DrawTrace.h"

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
void MoveMugs() {
    LogRequest("MoveMugs", {});
}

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

// Stand-in: the final boss jumping off his throne; does nothing.
void MG_Jump() {}
// Stand-in: the final boss's range test; he is never on the hero's floor.
bool MG_CheckRangeV() {
    return false;
}

// Stand-in: the final boss raising his guard; nothing.
void MG_Defend() {}

// Stand-in: the final boss's moves; the call is logged.
void MoveMorgrath() {
    LogRequest("MoveMorgrath", {});
}

// Stand-in: the final boss's frame steps; the call is logged.
void AnimateMorgrath() {
    LogRequest("AnimateMorgrath", {});
}

// Stand-in: the prince; the call is logged.
void MoveTavrin() {
    LogRequest("MoveTavrin", {});
}

// Stand-in: the armour chase; the call is logged.
void MoveMorgrathArmor() {
    LogRequest("MoveMorgrathArmor", {});
}

// Stand-in: the final boss's knives; the call is logged.
void AnimateKnife() {
    LogRequest("AnimateKnife", {bossPowNum});
}

// Stand-in: the final boss's knives; the call is logged.
void StickKnife() {
    LogRequest("StickKnife", {bossPowNum});
}

// Stand-in: the banshee; the call is logged.
void MoveBanshee() {
    LogRequest("MoveBanshee", {bossNum});
}

// Stand-in: the skull jaw; the call is logged.
void MoveSkullJaw() {
    LogRequest("MoveSkullJaw", {bossNum});
}

// Stand-in: the wizard; the call is logged.
void AnimateWizard() {
    LogRequest("AnimateWizard", {bossNum});
}

// Stand-in: the wizard's chant; the call is logged.
void WizardChant() {
    LogRequest("WizardChant", {bossNum});
}

// Stand-in: the witch; the call is logged.
void AnimateWitch() {
    LogRequest("AnimateWitch", {bossNum});
}

// Stand-in: the witch's chant; the call is logged.
void WitchChant() {
    LogRequest("WitchChant", {bossNum});
}
