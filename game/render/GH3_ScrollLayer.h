// A band of a wide picture scrolled horizontally into a band of the game
// view: the forest foreground (foreSCROLL) and the room's back strip
// (backSCROLL).
//
// Stand-in until the main screen's scrolling lands: the record with its two
// bands, and Init storing the width and the position.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

struct ScrollLayer {
    // width := dest's width; position := the argument.
    void Init(int16_t newPosition);

    Rect source = {0, 0, 0, 0}; // the band of the source picture
    Rect dest = {0, 0, 0, 0};   // the band of the destination
    int16_t width = 0;
    int16_t position = 0; // where in the source the destination band starts
};

extern ScrollLayer foreSCROLL;
extern ScrollLayer backSCROLL;
