// The one call the levels make into the shell: the caution question with
// its default button named, as asked when a level's piece set is missing.
// The shell fills the slot at start-up (InstallEngineLinks); left empty,
// nothing is asked and nothing is confirmed, so the levels run without the
// shell.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

struct LevelsLink {
    // The confirmation dialog with the caution icon and okTitle on its
    // default button; 1 when the user confirmed.
    uint8_t (*ConfirmCaution)(ConstStringPtr message, ConstStringPtr okTitle) = nullptr;
};

extern LevelsLink levelsLINK;

// 1 when confirmed; 0 while the slot is empty.
uint8_t LinkConfirmCaution(ConstStringPtr message, ConstStringPtr okTitle);
