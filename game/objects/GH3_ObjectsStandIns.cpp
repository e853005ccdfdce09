#include "game/objects/GH3_ObjectsStandIns.h"

#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: the swinging blade's stop request; the call is logged.
void StopSwingBlade() {
    LogRequest("StopSwingBlade", {});
}

