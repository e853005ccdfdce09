// Rounded rectangles as the shell's widgets draw them: a ring (the themed
// buttons' highlight, the lists' selection frame) and a darkening blend
// (the lists' choice blink). Corners are quarter circles of the diameter
// given; a pixel is inside when its centre is.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// The pen-wide ring just inside the shape's edge, in the current port's
// fore colour.
void FrameRoundRect(const Rect& r, int16_t diameter, int16_t pen);
// Every pixel of the shape inside the map's bounds blended toward black by
// weight / 65535.
void DarkenRoundRect(PixMapHandle map, const Rect& r, int16_t diameter, uint16_t weight);
