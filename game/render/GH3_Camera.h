// The camera: which 640 x 440 part of the room the game view shows. Each
// step chooses a target from the hero's state (CheckHeroScroll), moves the
// view's centre toward it with momentum and a look-ahead in the hero's
// direction of travel, keeps it inside the room, scrolls the level and
// moves the layers that follow the scroll (UpdateScrollView). Two steps run
// at the end of every logic tick, so the camera takes 30 steps a second
// whatever the frame rate. A camera pin holds one or both axes still while
// the hero is inside the pin's area.
//
// Main thread only, inside the logic tick (and the room's set-up).
#pragma once

#include <cstdint>

#include "engine/core/QN_Momentum.h"
#include "engine/platform/QN_MacTypes.h"

// The view's centre in room pixels, with its look-ahead and the room it
// stays inside.
struct Camera : MomentumPoint {
    int16_t lookMaxH = 0; // look-ahead limits in pixels
    int16_t lookMaxV = 0;
    int16_t lookH = 0; // the current look-ahead
    int16_t lookV = 0;
    int16_t lookStepH = 0; // factors on the hero's speed while it grows
    int16_t lookStepV = 0;
    Rect camBounds = {0, 0, 0, 0};
};

extern Camera CAM;
// The camera's target this step, before the look-ahead.
extern Point viewLOC;
// The direction of the last scroll on each axis: 1, -1 or 0.
extern Point scrollDIR;
// The mountain strip's offset (mountainsLOC has it added already) and the
// giant tree's parallax shift, for the sky's drawing.
extern int16_t mountainsOffset;
extern int16_t treeOffsetH;
// The giant tree's parallax factor (ActivateGiantTree sets it).
extern float treeDepth;

// The game screen's opening: the camera at rest (position, speeds and
// momentum reset), look-ahead and its limits 0, viewLOC (0, 0).
void InitCamera();
// After a room is loaded: camBounds := the room, its bottom 16 pixels lower.
void SetCameraView();
// This step's target and speeds; with atOnce set viewLOC starts at the
// hero's collision centre.
void CheckHeroScroll(uint8_t atOnce);
// One step toward the target (atOnce 0) or straight onto it (1); then the
// level's scroll and the parallax layers.
void UpdateScrollView(uint8_t atOnce);
// A flying entry: the view looks 128 pixels ahead in the hero's direction.
void AdvanceCameraForChopper();
// A pin marker came into view: the pin takes the marker cell's rectangle
// (moved by the offset stamps above it), sized by type (0 and 1: 640 x 448,
// 2: 512 x 320, about its centre), locks the horizontal axis (0), the
// vertical (1) or both (2), and the marker is taken off the marker layer.
void ActivateCameraPin(Rect rect, int32_t cell, int16_t piece, int8_t type);

// ---- Exposed for the tests -----------------------------------------------------------------

// The layers that follow the level's scroll position: the mountain strip,
// the giant tree and the back picture's drift.
void UpdateParallax();
