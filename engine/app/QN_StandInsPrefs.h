// Stand-in for the engine's preferences window until it lands: the owner's
// definition replaces this one (delete this file, QN_StandInsPrefs.cpp and
// its line in QN_StandIns.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// The engine's preferences window. Opens nothing yet and answers as
// Cancel ('not!'): no setting changes.
OSType MainPrefsDialog(uint8_t startPane);
