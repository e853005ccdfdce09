// Which room the hero is in.
#pragma once

#include "engine/platform/QN_MacTypes.h"

// 1 when the current room is the built-in room of that name (case and
// diacritics count); a custom room of the same name is not.
unsigned char IsLevel(ConstStringPtr name);
