// Lift stoppers: a marker cell of the room places two narrow stop zones,
// one that turns lifts moving left and one that turns lifts moving right.
// The marker fixes where, to 4 pixels, the zones lie around its cell (L is
// the cell's left edge after the offset stamps above it; zones span the
// cell's height; x ranges half-open):
//
//   marker  left stop        right stop
//   2312    L+16 .. L+32     L    .. L+16
//   2313    L    .. L+16     L+16 .. L+32
//   2568    L+16 .. L+32     none
//   2569    none             L    .. L+16
//   2824    L+12 .. L+28     L+28 .. L+44
//   2825    L-12 .. L+4      L+4  .. L+20
//   3080    L+8  .. L+24     L+24 .. L+40
//   3081    L-8  .. L+8      L+8  .. L+24
//   3336    L+4  .. L+20     L+20 .. L+36
//   3337    L-4  .. L+12     L+12 .. L+28
//
// The room's stoppers live in stopLIST (the objects file), which owns
// them: whoever removes one deletes it.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class Stopper {
public:
    Stopper() { Reset(); }
    // Both zones (0, 0, 0, 0), both flags 0.
    void Reset();

    Rect leftStop;  // turns lifts moving left; empty when it does not
    Rect rightStop; // turns lifts moving right; empty when it does not
    uint8_t flags[2];
};

// Adds to stopLIST a stopper for the marker at the cell of the current
// room. A cell outside the room reads as no marker of the table: both
// zones are then the cell's 16-pixel halves, unshifted.
void SetupStopper(int32_t cell);
// Removes and deletes every stopper of stopLIST.
void DisposeStoppers();
