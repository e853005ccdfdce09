// What the headless back end recorded of the pointer's image: every change,
// with the tick it happened at, for tests that check a cursor animation.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/QN_Cursors.h"

struct HeadlessCursorChange {
    uint32_t tick;
    CursorShape shape;
    // The black-and-white image (a colour cursor's black-and-white form);
    // zero for the arrow.
    Cursor image;
};

// The changes since the log was last cleared; it keeps the first 1024.
const std::vector<HeadlessCursorChange>& HeadlessCursorLog();
void HeadlessClearCursorLog();
