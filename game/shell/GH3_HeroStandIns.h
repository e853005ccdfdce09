// Stand-ins for what the hero profiles and the roster call in parts of the
// game that later work replaces, each named as the real function or global
// so that its owner's definition takes its place (delete the stand-in here
// when it lands):
//   the help box (HelpBox): an alert with the text and "OK"; while the
//     game asks whether to quit (confirmQuit), "Quit" (0, the default) and
//     "Cancel" (1).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// The game's message box; the index of the button chosen (0 first).
int16_t HelpBox(ConstStringPtr text, uint8_t trainingCheckbox, uint8_t placeText,
                int16_t inputDelay);
