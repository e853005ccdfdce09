#include "game/combat/GH3_CombatStandIns.h"

#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: henchmen against the hero; the call is logged.
void HeroHitHench() {
    LogRequest("HeroHitHench", {henchNum});
}
