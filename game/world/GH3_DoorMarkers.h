// The marker pieces around an exit or door opening of the current room:
// which door exit the opening leads through (markers 1792 to 1799, naming
// levelEXTRA.doorExit entries) and whether it carries a lock (2886).
//
// After an opening is found, its top-left pixel (h, v) moves to
// (h + 16, v + 16) and nine points are scanned, rows v, v + 32, v + 64 and
// in each row the columns h - 24, h, h + 24; the first point whose cell
// holds a wanted marker on the marker layer ends the scan. Points outside
// the room are clamped to its edge cells.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

constexpr uint16_t kFirstExitMarker = 1792; // door exit n is marker 1792 + n
constexpr uint16_t kLastExitMarker = 1799;
constexpr uint16_t kLockMarker = 2886;

// The cell of the exit opening's top-left pixel after FindExitPixels; -1
// when there is none.
int32_t GetDoorStartPiece(short& h, short& v, Rect bounds);
// The first exit marker whose doorExit entry is not 0 beside the exit
// opening at or left of (h, v); failing that, beside the door opening there,
// the search starting again from the caller's point; else 0. h and v are
// left where the last search left them.
uint16_t GetDoorExitPiece(short& h, short& v, Rect bounds, Rect* found);
// The lock marker beside the exit opening (door openings are not
// searched), or 0.
uint16_t GetDoorLockPiece(short& h, short& v, Rect bounds);
