// One logic tick of play: AnimationLoop (the quit question, every
// animation once, demo playback, the end of the game) followed by GameLoop
// (input, training, the fireplace, the hero's death, then everything moves
// and is hit-tested in a fixed order). The game screen runs one per 66 ms
// period, or several in a row to catch up.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "game/model/GH3_GameClock.h"

void AnimationLoop();
void GameLoop();

// Set when a game ends on Quit after the window's close or a quit signal
// asked for it: the main screen, open again, then quits the program.
extern uint8_t quitAfterGAME;

// The fireplace of the witch's cave, one tick (heat 0 is cold): below 12 it
// cools a unit every second tick; from 12 it burns, heating a unit a tick,
// and at 80 it opens the cave.
void FireplaceTick(int8_t* heat, int8_t* coolingStep, Rect* flame, uint16_t cell);

// The user is active: the screen saver is held off while a game is played.
void UpdateSystemActivity(uint8_t selector);

// While a demo records or plays: heroINPUT through the demo stream, one bit
// (set when any field is non-zero), then, when set, every field in
// declaration order. Playback takes the recorded values.
void PassPadThroughDemo();
