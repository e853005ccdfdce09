// Stand-ins for the drawers of the sky, the door and the torches, which the
// main screen's work draws for itself: each names itself to the drawing
// trace and draws nothing. When the main screen's versions land, this file
// goes (they name themselves to the trace too).
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_DrawerStandIns.h"

void DrawSunMoon() {
    TraceDraw("DrawSunMoon");
}

void DrawDoor() {
    TraceDraw("DrawDoor");
}

void DrawTorches(const Rect*) {
    TraceDraw("DrawTorches");
}
