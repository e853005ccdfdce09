// Tools for developers of a game on the engine (the game calls none): a
// bar of how memory is used, alerts that take numbers, and a check that
// every sound being played has its data locked. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// The colours of the used and of the fragmented part of the memory bar;
// black at start.
extern RGBColor usedColor;
extern RGBColor fragColor;

// Draws into the current port, left to right: the used part (usedColor),
// the free part outside the largest free block (fragColor), the rest
// white, each the bar's full height, then a black frame. total and free
// must not be 0.
void DrawMemoryBar(Rect bar, int32_t total, int32_t free, int32_t largest);
// The numbers as decimal text ("%d").
void AlertDialog(ConstStringPtr message, int32_t number, ConstStringPtr buttonTitle);
void AlertDialog(int32_t first, int32_t second, ConstStringPtr buttonTitle);
void DebugDialog(ConstStringPtr message, int32_t number, unsigned char flag);
void DebugDialog(int32_t first, int32_t second, unsigned char flag);
// Ends the program ("An active sound is unlocked!", the sound's name as the
// context) at the first sound of a channel that is played and whose data is
// not locked. Handles never move here: "locked" is the lock the engine
// records on the block.
void CheckSoundMemory();
