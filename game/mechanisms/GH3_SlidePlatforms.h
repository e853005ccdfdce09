// Slide platforms and the rope winch.
//
// A slide platform is a _LIFT slot (frame set 260, frames 0 in to 6 out):
// animDir +1 sliding out, -1 sliding back, 0 stopped; kind 0 one slide made
// by a switch from the pieces (2839/2840 in, 2841/2842 out, which it becomes
// again at its end), 1 placed with the room and repeating; cell its left
// cell; timer2 the steps it stays out, timer the steps it stays in;
// isPlatform while fully out. AnimateLifts steps it.
//
// The winch WINCH (frame set 317, the turning drum; part 0 the hook, frame
// set 318): clip the rectangle the hook shows in (its top the rope's top),
// timer the steps of 20 pixels the hook falls before the floor counts,
// timer2 the rope's length in cells below the drum less one, cell the
// winch's cell (28 ready, 26 paying out, 27 run out), toggle set once the
// drum has run out. MoveLifts drops the hook and lays the rope.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Starts a platform at cell on rect (the cell's rectangle): back 0 starts
// in and slides out, 1 starts out and slides back; shift moves it right.
// liftNum is left on its slot, -1 when every slot was busy.
void SlidePlatform(int32_t cell, Rect rect, int8_t type, uint8_t back, int16_t shift);
// Releases the winch at cell (which holds 28); nothing while WINCH is on.
void DropRopeWinch(int32_t cell);
// The skill's steps a repeating platform stays out and in.
int16_t SlideOutTime();
int16_t SlideInTime();
