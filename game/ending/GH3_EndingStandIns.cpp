#include "game/ending/GH3_EndingStandIns.h"

#include "game/rooms/GH3_PlaceRequests.h"

#include "game/render/GH3_DrawTrace.h"

// Stand-in: end screen.
void SetupEndWater() {}

// Stand-in: the ending's ocean; the call is logged.
void AnimateEndWater() {
    LogRequest("AnimateEndWater", {});
}

// Stand-in: the end scene's ocean behind the sky objects.
void DrawEndWater(uint8_t) {}

// Stand-in: the scripted ending; does nothing.
void EndGameProcess() {}
