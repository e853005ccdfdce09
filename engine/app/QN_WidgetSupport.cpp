/*
 * Turns global points into game coordinates by window offset, then scaling, and relative waits
 * into absolute tick deadlines.
 */
#include "engine/app/QN_WidgetSupport.h"

#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Window.h"

Point GlobalToGame(Point global) {
    const Rect window = PlatformWindowBounds();
    // Point takes v before h; global v 150 with window top 100 gives 50.
    Point where{int16_t(global.v - window.top), int16_t(global.h - window.left)};
    ScaleMouseForOpenGL(&where, 0);
    return where;
}

Point GetGameMouse() {
    return GlobalToGame(PlatformGetGlobalMouse());
}

void SleepTicks(uint32_t ticks) {
    PlatformSleepUntilTick(PlatformTickCount() + ticks);
}
