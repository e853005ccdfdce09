// A band of a wide picture scrolled horizontally into a band of the screen,
// wrapping around at the picture's edges: the forest foreground
// (foreSCROLL), the room's back strip (backSCROLL) and the main screen's
// clouds. Each frame draws up to two pieces: A from the position onwards,
// B the part that runs past the source's right edge, taken again from its
// left edge.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

struct ScrollLayer {
    // The owner fills source and dest first. width := dest's width;
    // position := the argument; the pieces are computed.
    void Init(int16_t newPosition);
    // absolute: position := dh (reduced below 640); else position -= dh.
    // Then the pieces.
    void Scroll(int16_t dh, uint8_t absolute);
    // position := x (reduced below 640); then the pieces.
    void ScrollTo(int32_t x);

    Rect source = {0, 0, 0, 0}; // the band of the source picture
    Rect dest = {0, 0, 0, 0};   // the band of the destination
    Rect sourceA = {0, 0, 0, 0};
    Rect sourceB = {0, 0, 0, 0}; // empty (width 0 or less) when nothing wraps
    Rect destA = {0, 0, 0, 0};
    Rect destB = {0, 0, 0, 0};
    int16_t width = 0;
    int16_t position = 0; // where in the source the destination band starts

private:
    void WrapPosition();
    void CalcPieces();
};

extern ScrollLayer foreSCROLL;
extern ScrollLayer backSCROLL;
