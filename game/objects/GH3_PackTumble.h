// The flying pack lost in the air: the tumbling free sprite freeCHOP spins
// and falls each tick, splashes into water, falls through trees, leaves the
// room or hits the floor; CrashChopper makes the burning wreck (and lays a
// riding hero dead beside it, with an explosion at the wreck).
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

// One tick of freeCHOP while it is on: the wreck burns, anything else
// tumbles.
void MoveChopperTumble();
// The wreck on the floor under (h, v); nothing when the wreck is there.
void CrashChopper(int16_t h, int16_t v);
