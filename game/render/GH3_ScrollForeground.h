// The forest strip in front of the play view: a 64-pixel band at the
// bottom of the view that wraps around its picture and moves a third faster
// than the room, so it seems nearer than the room.
//
// Main thread only, while a picture is drawn.
#pragma once

#include "engine/platform/QN_MacTypes.h"

// In a room with the strip: foreSCROLL placed at 4/3 of the level's
// horizontal scroll position, then its two pieces copied from scrollPMAP,
// the strip's key colour left out.
void DrawScrollingForeground();

// ---- Exposed for the tests -----------------------------------------------------------------

// The two pieces of a wrapping strip at its position: the source columns
// from the position to the picture's right edge (A) and what runs past it,
// taken again from the picture's left edge (B), with where each goes. A
// piece that lies past the edge has a width of 0 or less and draws nothing.
struct StripPieces {
    Rect sourceA, sourceB, destA, destB;
};
struct ScrollLayer;
StripPieces PiecesOf(const ScrollLayer& layer);
