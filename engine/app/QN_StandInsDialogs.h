// Stand-in for the font numbers, until the text area lands.
// Each does what its caller relies on with the platform layer alone; the
// owning area's definitions replace these (delete this file and its line in
// QN_StandIns.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_ApplInfo.h"
#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Offscreen.h"

// ---- Text -------------------------------------------------------------------------------

// The font family number of a name: the classic numbers of the fonts the
// engine names (Chicago 0, New York 2, Geneva 3, Monaco 4, Times 20,
// Helvetica 21, Courier 22), compared without case; 0 (the system font) for
// any other name.
int16_t GetFontNum(ConstStringPtr name);
