#include "game/mechanisms/GH3_MechanismsStandIns.h"

#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: the custom-levels chooser (a screen of the shell, reached
// through the shell's link once it is built); the call is logged.
void ChooseCustomLevels(int16_t slot) {
    LogRequest("ChooseCustomLevels", {slot});
}
