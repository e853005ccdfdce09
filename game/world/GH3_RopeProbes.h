// Whether the hero can hold a rope at ropeH + dh: climb up or down on it,
// move across to it or swap to its other side; and whether the rope winch's
// hook touches floor. They read the hero (ropeH, facing, rect), the winch
// and the current room's masks, and change nothing.
//
// Columns x0 - k x facing lie behind the hero, x0 + k x facing in front. A
// one-sided wall between columns p and q at a row is a wall (140 or more)
// at p with none at q: a floor the rope passes through, walled on both
// sides, does not block. Each probe answers 0 at the first condition that
// fails.
#pragma once

#include <cstdint>

uint8_t RopeCheckUp(short dh);
uint8_t RopeCheckDown(short dh);
uint8_t RopeCheckSide(short dh);
uint8_t RopeCheckSwap(short dh);
// The hook (part 0 of WINCH) has floor 16 to 40 pixels below its bottom,
// or its bottom lies below the room.
uint8_t RopeWinchTouchFloor();
