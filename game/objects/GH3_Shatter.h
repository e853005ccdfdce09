// Debris of whatever breaks: pieces in _SPEC that fly apart, tumble, bounce
// off walls, ceilings and floors, slide to rest and fade out.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Up to count pieces of the debris kind (frame set 25, 319, 333, 342 or
// 343) scattered over the area. Stone pieces may be half size (all of them
// with allSmall); dark pieces show brightness 16; without fling they start
// still (bricks and half pieces always fly).
void DoShatter(Rect* area, int16_t frameSet, int8_t count, uint8_t allSmall, uint8_t dark,
               uint8_t fling);
// One logic tick of every piece.
void MoveBricks();
