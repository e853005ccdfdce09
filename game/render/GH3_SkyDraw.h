// The sky objects behind the rooms that show the open sky, drawn once per
// picture right after the level's layers 0 to 4 (and by the main and end
// screens for their own skies): the distant strip (mountains, or the hedge
// maze seen from above), the stars, the sun and the moon, the giant tree;
// then the sky's own opaque parts (horizon, painted clouds) are put back in
// front of them, so that they rise from behind the horizon. Drawing only:
// nothing here changes what the logic reads.
//
// Main thread only, while a picture is drawn.
#pragma once

#include "engine/platform/QN_MacTypes.h"

void DrawSunMoon();
// The sky picture's opaque parts over the screen rectangle rect, wrapped
// around the sky picture's edges (up to four parts).
void DrawSkyAlpha(const Rect* rect);
// The maze strip scrolled at an eighth of the room's speed, scaled again
// only when its height changes.
void DrawBackStripFade();

// The tower clock's hands from the game clock, and the custom levels' names
// above their doors in the Laboratory.
void DrawTowerClock();
// The tower clock's hand angle (a turn is 3000 units, 0 points right,
// clockwise) for a time.
int32_t HourHandAngle(int hour, int minute, int second);
int32_t MinuteHandAngle(int minute, int second);
