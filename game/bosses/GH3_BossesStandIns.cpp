#include "game/bosses/GH3_BossesStandIns.h"

#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: armour chase.
void PlaceMorgrathArmor() {}

// Stand-in: the armour chase; the call is logged.
void MoveMorgrathArmor() {
    LogRequest("MoveMorgrathArmor", {});
}

// Stand-in: the skull jaw; the call is logged.
void MoveSkullJaw() {
    LogRequest("MoveSkullJaw", {bossNum});
}
