#include "game/bosses/GH3_BossesStandIns.h"

#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: the banshee; the call is logged.
void MoveBanshee() {
    LogRequest("MoveBanshee", {bossNum});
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
