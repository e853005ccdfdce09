// The game window's state as every area reads it: the window and the
// picture, where the window stands, the video pixel map, full screen, the
// cursor, the presentation lock and the refresh sync, the main screen's
// device and the build pixel map. The shell's game window and start-up set
// these (QN_GameWindow.h, QN_Startup.h); presentation, sound and the levels
// only read them. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// The shell's windows; the platform shows them through QN_Window.h.
struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;

// ---- The window and the picture -------------------------------------------------------------

// The game window, while it is open.
extern WindowRef mainWIND;
// The picture: (0, 0) to (width, height).
extern Rect mainRECT;
// The windowed content size (v height, h width), its centred top-left
// corner on the main screen, and a scratch width and height.
extern Point windSIZE;
extern int16_t offsH;
extern int16_t offsV;
extern Point windCORN;
extern int16_t rectW;
extern int16_t rectH;
// The display mode found for the picture (-1: no change wanted) and its depth.
extern int32_t displayRES;
extern int32_t displayMODE;
// The picture the video lookup pass writes into, and its world.
extern PixMapHandle videoPMAP;
extern GWorldPtr videoWORLD;
// The backdrop behind the game window. The platform shows one window, so
// the backdrop is a record only: in full screen the presenter's letterbox
// is the black around the picture.
extern WindowRef blackWind;

// 1 full screen, 0 windowed; fullScreenTried once the first switch ran.
extern uint8_t fullScreenMode;
extern uint8_t fullScreenTried;

// ---- Flags ----------------------------------------------------------------------------------

// The engine's record of whether the cursor is shown.
extern uint8_t cursorVIS;
// Hide or show the cursor when the record says it is not so already.
void HideCursorIfShown();
void ShowCursorIfHidden();
// Frames may be presented.
extern uint8_t gameWindowLocked;
// Buffer swaps wait for the display's refresh.
extern uint8_t vblSYNC;

uint8_t GameWindowLocked();
uint8_t VBLSyncEnabled();

// ---- The screen and the build picture -------------------------------------------------------

// The main screen's graphics device.
extern GDHandle mainDEVICE;

// The build pixel map every frame is composed in, its world, its first
// pixel and its bytes per row (0 without a build pixel map).
extern PixMapHandle buildPMAP;
extern GWorldPtr buildWORLD;
extern Ptr buildBASE;
extern uint32_t buildROWB;
