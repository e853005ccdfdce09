// The room's conveyor belts, read from the pieces of layer 6.
//
// Main thread only.
#pragma once

#include <cstdint>

// The belt's direction at the room pixel: -1 on a belt running left, +1 on
// one running right, 0 elsewhere.
int8_t CheckBelts(short h, short v);
