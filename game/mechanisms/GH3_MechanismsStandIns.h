// Stand-ins for routines of the castle's mechanisms (switches, doors, gates,
// lifts, the clock and the sky) that later work builds, each named as the real
// routine so that its definition takes the place of the stand-in (delete the
// stand-in here when it lands). GH3_MechanismsStandIns.cpp says what each
// stands for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>

// Opens the chooser of the custom levels of slot 0 to 3.
void ChooseCustomLevels(int16_t slot);
