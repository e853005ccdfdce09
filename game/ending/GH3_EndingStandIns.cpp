#include "game/ending/GH3_EndingStandIns.h"

#include "game/rooms/GH3_PlaceRequests.h"

#include "game/render/GH3_DrawTrace.h"

// Stand-in: prince.
void TavrinStand() {}

// Stand-in: prince.
void DrawTavrin() {
    TraceDraw("DrawTavrin");
}

// Stand-in: story text and letterbox.
void DrawLetterbox() {
    TraceDraw("DrawLetterbox");
}

// Stand-in: end screen.
void SetupEndWater() {}

// Stand-in: prince.
void PlaceTavrin(short, short) {}

// Stand-in: story text and letterbox.
void ClearStoryText() {}

// Stand-in: prince.
void AnimateTavrin() {}

// Stand-in: story text and letterbox.
void AnimateStoryText() {}

// Stand-in: the ending's ocean; the call is logged.
void AnimateEndWater() {
    LogRequest("AnimateEndWater", {});
}

// Stand-in: the end scene's ocean behind the sky objects.
void DrawEndWater(uint8_t) {}
