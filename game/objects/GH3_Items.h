// The room's pick-ups: the one spawner that puts an item into _ITEM.
//
// Main thread only.
#pragma once

#include <cstdint>

// A 16 x 16 item of the kind centred on (h, v) in the highest free slot,
// itemNum left on it for the caller's further fields; with settle it is
// lowered onto the floor below (kept where it was when there is none in
// the room). 0 (itemNum -1) when all 32 slots are taken.
int16_t NewItem(int8_t kind, int16_t h, int16_t v, uint8_t settle);
