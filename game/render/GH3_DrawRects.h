// Where each sprite is drawn this picture. Every active sprite's draw
// rectangle follows its room position through the view; on the in-between
// picture of "Enhanced FPS" it is moved back by half of what the sprite
// moved in the last logic tick, so the picture shows it midway.
//
// The moves come from each sprite's move deltas, which the movement code
// adds up during a logic tick. The tick clears them as it starts and hands
// a copy to the drawing as it ends, so drawing never writes them.
//
// Main thread only.
#pragma once

#include <cstdint>

class FreeSprite;

// Start of a logic tick: every sprite's and free sprite's move deltas 0.
void ClearMoveDeltas();
// End of a logic tick: the drawing's copy of every sprite's move deltas.
void TakeDrawDeltas();
// The draw rectangles of every active sprite (and its parts); moved back
// by half of the copied deltas while fpsInterpolate is set, which uses the
// copy up.
void SetSpriteDrawRects_GH();
// The copy of a free sprite's move deltas taken at the last tick's end.
void FreeSpriteDrawDelta(const FreeSprite* sprite, int16_t* v, int16_t* h);
