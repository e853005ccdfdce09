/*
 * Starts the game-pad layer and sets ispREADY after PwrtStartup has answered noErr.
 */
#include "engine/app/QN_StandInsInput.h"

#include "engine/app/QN_InputDevices.h"
#include "engine/platform/QN_GamePads.h"

int16_t InitPadwright() {
    if (PwrtStartup(nullptr) != noErr)
        return -1;
    ispREADY = 1;
    return 0;
}
