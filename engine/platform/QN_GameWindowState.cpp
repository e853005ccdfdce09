/*
 * Defines the window, picture and build variables that other areas share, with their values before
 * start-up sets them, and the two cursor functions that keep cursorVIS in step with the platform.
 */
#include "engine/platform/QN_GameWindowState.h"

#include "engine/platform/QN_Window.h"

WindowRef mainWIND = nullptr;
Rect mainRECT = {0, 0, 0, 0};
Point windSIZE = {0, 0};
int16_t offsH = 0;
int16_t offsV = 0;
Point windCORN = {0, 0};
int16_t rectW = 0;
int16_t rectH = 0;
int32_t displayRES = -1;
int32_t displayMODE = 0;
PixMapHandle videoPMAP = nullptr;
GWorldPtr videoWORLD = nullptr;
WindowRef blackWind = nullptr;
uint8_t fullScreenMode = 0;
uint8_t fullScreenTried = 0;

uint8_t cursorVIS = 1;
uint8_t gameWindowLocked = 0;
uint8_t vblSYNC = 0;

GDHandle mainDEVICE = nullptr;

PixMapHandle buildPMAP = nullptr;
GWorldPtr buildWORLD = nullptr;
Ptr buildBASE = nullptr;
uint32_t buildROWB = 0;

uint8_t GameWindowLocked() {
    return gameWindowLocked;
}

uint8_t VBLSyncEnabled() {
    return vblSYNC;
}

void HideCursorIfShown() {
    // Testing the record makes repeated calls harmless; code that hides the cursor directly must
    // also clear cursorVIS.
    if (cursorVIS) {
        PlatformHideCursor();
        cursorVIS = 0;
    }
}

void ShowCursorIfHidden() {
    if (!cursorVIS) {
        PlatformShowCursor();
        cursorVIS = 1;
    }
}
