#include "game/model/GH3_FrameClock.h"

#include "engine/core/QN_Time.h"

double curTimer = 0;
double prevTimer = 0;
int32_t timerLag = 0;
uint8_t fpsInterpolate = 0;
double grafxTimer = 0;
double fpsTimer = 0;
int32_t currentFps = 0;
Str255 fpsSTR = {0};
int8_t recordBlink = 0;

void ResetFPSTimer() {
    curTimer = prevTimer = LocalMilliseconds();
    timerLag = 0;
}
