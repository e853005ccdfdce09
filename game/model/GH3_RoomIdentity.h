// Which room the hero is in.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class Level;

// The main level: the room being played.
extern Level mainLEVEL;

// 1 when the current room is the built-in room of that name (case and
// diacritics count); a custom room of the same name is not.
unsigned char IsLevel(ConstStringPtr name);
// True when the current room is the built-in room with that 'levl' number;
// a custom room never matches.
bool IsLevel(int16_t n);
// True in the built-in rooms that save the game: 129, 160 and 172.
bool InSaveRoom();
