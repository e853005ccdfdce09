// The forest strip in front of the play view: a 64-pixel band at the
// bottom of the view that wraps around its picture and moves a third faster
// than the room, so it seems nearer than the room.
//
// Main thread only, while a picture is drawn.
#pragma once

// In a room with the strip: foreSCROLL placed at 4/3 of the level's
// horizontal scroll position, then its two pieces copied from scrollPMAP,
// the strip's key colour left out.
void DrawScrollingForeground();
