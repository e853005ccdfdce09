/*
 * Reads the state of mainDEMO on each call and stores none itself, so the answers follow the demo
 * immediately.
 */
#include "game/model/GH3_DemoState.h"

#include "engine/app/QN_Demo.h"
#include "game/model/GH3_PlayState.h"

uint8_t DemoForbidsPause() {
    return mainDEMO.GetState() == kDemoRecording ? 1 : 0;
}

uint8_t DemoGameOver() {
    const int16_t state = mainDEMO.GetState();
    if (state != kDemoRecording && state != kDemoPlaying)
        return 0;
    gameOVER = 1;
    gameQUIT = 1;
    return 1;
}
