#include "game/shell/GH3_Padwright.h"

#include "engine/app/QN_InputDevices.h"
#include "engine/platform/QN_GamePads.h"

int16_t InitPadwright() {
    return InitPadwrightWith(PwrtStartup);
}

int16_t InitPadwrightWith(PadStartupProc startup) {
    // There is no bundle to hand over: the layer lives in the program.
    if (!startup || startup(nullptr) != noErr)
        return -1;
    ispREADY = 1;
    return 0;
}
