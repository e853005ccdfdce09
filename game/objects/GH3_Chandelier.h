// The room's CHAND free sprite: the hanging chandelier (frame set 1) that
// sways, carries a hero who caught it, is shaken twice by switches, falls
// spinning and crashes into a wreck; or the final boss's throne (frame set
// 31) that switches jiggle and that topples after its fifth shake.
//
// Field use: launchState the state (0 hanging or still, 1 shaking, 2 falling
// or toppling), stateA the shake or rock count, stateB the shakes done,
// turnSpeed the chandelier's angular speed, swingDir the side its least
// sway keeps to, swingLatch the creak's latch, freeFrame the candle flames'
// frame; speedH, speedV, rockDir and pivotDrop as named.
//
// Main thread only, inside the logic tick.
#pragma once

#include "engine/platform/QN_MacTypes.h"

// A switch shakes the chandelier (debris, sparks, sound; the seated boss
// looks up). A shake under way starts again without counting twice.
void ChandelierShake();
// The second shake's end: the chandelier drops, spinning about its middle.
void ChandelierFall();
// The fallen chandelier at r becomes the wreck on the floor (candles,
// wood, smoke, a sword thrown out); CHAND goes off and the screen shakes.
void ChandelierCrash(Rect r);
// A switch jiggles the throne (one more shake; the fifth topples it).
void RockThrone();
// One tick of CHAND while it is on, by its frame set.
void MoveChandelier();
