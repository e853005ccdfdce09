// Tools for the game's makers that no menu, key or screen of the game
// reaches: a magnifier over the piece masks, a pass over the colour tables,
// a gradient painter, a test of a room name in the status bar, the polygon
// check and two frame-rate meters. The command line's --dev-tool runs one
// by name (RunDevTool); a test calls the others.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_WaitingTasks.h"
#include "game/model/GH3_SkyColors.h"

// The piece masks shown whole, with the 10 x 10 pixels around the pointer
// ten times enlarged at the bottom right; the arrow keys move the pointer
// by one pixel; Escape (or a quit request) ends it and clears gamePLAY.
void PixelCheck();
// For each colour table of the current resource file, asks whether to save
// its sky transparency correction table. Nothing is written.
void BuildSkyTransTables();
// Paints the vertical gradient into r of pm, one row a pixel high from r's
// top, between each pair of neighbouring stops. Stops past the gradient's
// colours (or its 16 positions) are not used; rows outside r are not
// painted.
void DrawGradientRGB(GradientRGB* g, PixMap** pm, Rect* r);
// Asks for a room name and draws it in the status bar's name box; the
// room's own name is put back afterwards.
void TestLevelName();
// The polygon rasteriser at work: a checker-textured quad, turned, drawn
// texture-mapped (its key-colour hole left out) inside a clip rectangle and
// outlined, with the texture and the outline of its part shown at the top
// left. The arrow keys held move the quad; any other key (or a quit
// request) ends the check. A modal wait ("PolygonTests"); headless without
// a driver it draws one picture and ends.
void PolygonTests();

// The tools the command line names: "PixelCheck", "BuildSkyTransTables",
// "TestLevelName" and "PolygonTests".
bool IsDevTool(const std::string& name);
// Runs the tool of that name after start-up, in the game window; false for
// another name.
bool RunDevTool(const std::string& name);

// ---- Frame-rate meters -------------------------------------------------------------------------

// The meter's switch and its timer on the engine's loop (null when none).
extern uint8_t g_bUIShow;
extern LoopTimerRef g_hTimerRef;
// A smoothed frames-per-second figure (average x 0.9 + 100 / ms between
// passes), shared by both meters.
extern double uiFrameAverage;

// The meter fires as often as the loop allows, drawing the figure at the top
// left of the picture; Space speaks the time a pass took, Escape stops it.
OSStatus InstallUITimer();
void RemoveUITimer();
void sUITimerHandler(LoopTimerRef timer, void* data);
// A loop that draws the figure until Escape; Space speaks the average.
void OpenGLTest();
