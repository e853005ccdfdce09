// Stand-ins for frame presentation, mouse scaling and the fader, until the
// graphics area's presenter lands.
// Each does what its caller relies on with the platform layer alone; the
// owning area's definitions replace these (delete this file and its line in
// QN_StandIns.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_ApplInfo.h"
#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Offscreen.h"

// ---- Presentation -----------------------------------------------------------------------

// Attaches the presentation to the game window: the frame is drawn from the
// build pixel map, scaled uniformly and centred. False when the window is
// not the open game window or its OpenGL context cannot be made current.
bool QN_BuildGLForWindow(WindowRef window);
void QN_DisposeGLForWindow(WindowRef window);
// Presents the build pixel map in the game window, only while the game
// window is locked.
void FlushToScreen();
// Direction 0: a point in window coordinates into game coordinates; 1: a
// game point into window coordinates. The picture is scaled by the smaller
// of the two window-to-picture ratios and centred; identity at the game's size.
void ScaleMouseForOpenGL(Point* where, int16_t direction);

// The screen fader. No fades exist yet: always full brightness.
class GLFader {
public:
    uint8_t Bright() const { return 255; }
};
extern GLFader glFADER;
