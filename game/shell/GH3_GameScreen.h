// The game screen's pass: the frame pacing and its clock, the per-pass
// input check and the per-pass drawing. Logic runs in periods of 66 ms (15
// ticks a second); with "Enhanced FPS" the screen passes every 33 ms and
// draws an in-between picture on every second pass; with "Skip Frames"
// logic ticks missed because a pass came late are caught up.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "game/model/GH3_FrameClock.h"

// The per-pass input check: the quit keys, and any input while a demo plays.
void EventLoop();
// The per-pass drawing and presentation; nothing while the game is paused.
void GraphicsLoop();
// One logic tick: AnimationLoop, GameLoop and, unless paused, the camera.
void RunLogicTick();

// The earliest time (clock microseconds) the next pass of a loop may begin;
// 0 until a pass has ended (a screen sets it so as it opens). Sleeps until
// then, but never longer than 66 666 us, then sets the next one a period of
// 66 666 / (Enhanced FPS + 1) us after now.
void PaceLoop(uint64_t* nextTime);

// Hooks for tools and tests (null removes): called at the start of every
// pass of the game screen, after every logic tick, and once as the game
// opens, just before the first room is entered (the hero's running record
// is new then).
using GamePassProc = void (*)(void* user);
void SetGamePassProc(GamePassProc proc, void* user);
void SetLogicTickProc(GamePassProc proc, void* user);
void SetFirstRoomProc(GamePassProc proc, void* user);
// The hooks as the end screen, which replaces the game screen, calls them
// too: at the start of each pass, after each logic tick; whether pictures
// are drawn.
void CallGamePassProc();
void CallLogicTickProc();
bool PicturesDrawn();
// For tools and tests: with false the passes draw and present no pictures
// (the game plays the same; only what it shows is left out).
void SetPicturesDrawn(bool drawn);
