#include "game/combat/GH3_CombatStandIns.h"

#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: the swinging blade against the hero; the call is logged.
void HeroHitSwingBlade() {
    LogRequest("HeroHitSwingBlade", {});
}

// Stand-in: eyes against the hero; the call is logged.
void HeroTouchEye() {
    LogRequest("HeroTouchEye", {eyeNum});
}

// Stand-in: fireballs and acid against the hero; the call is logged.
void HeroTouchFireball() {
    LogRequest("HeroTouchFireball", {fireNum});
}
