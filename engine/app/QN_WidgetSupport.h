// Small services the widgets share: the mouse in game coordinates, a point
// in a rectangle, and a wait in ticks. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// A global point in game coordinates: its place in the game window mapped
// onto the picture (ScaleMouseForOpenGL). Without a window, unchanged.
Point GlobalToGame(Point global);
// The pointer in game coordinates.
Point GetGameMouse();
// Left and top inside, right and bottom outside.
inline bool PointInRect(Point p, const Rect& r) {
    return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}
// Sleeps ticks sixtieths of a second on the current clock.
void SleepTicks(uint32_t ticks);
