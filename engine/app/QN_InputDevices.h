// The engine's input-device layer: when the game's input hooks run, mouse
// tests that also honour a game pad's button, the device configuration
// entry (with a notice when the layer is missing), the force-feedback
// window, and a cut out of a memory block. The devices themselves are the
// game-pad layer's (QN_GamePads.h), which the game starts (InitPadwright).
//
// The InputSprocket libraries of the older system do not exist here: their
// branches take the "not available" path. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_ApplInfo.h"
#include "engine/platform/QN_GamePads.h"
#include "engine/platform/QN_Memory.h"

// 1 once the game-pad layer is started (set by the game's InitPadwright).
extern uint8_t ispREADY;
// The event list FlushInputs flushes; nothing gives it a value, and the
// game-pad layer takes null as its one list.
extern PwrtElementListRef elementList;
// The InputSprocket library connection of the older system: always 0.
extern uint32_t inputSprocketLibID;
// Device-mouse mode: set once a device moved the pointer; a device button
// then counts as the mouse button.
extern uint8_t inputMouseMODE;
// The user followed the input-device notice's link with no game window.
extern uint8_t urlDialogHIT;
// Force feedback: hardware present (never set here), on, and per player
// (1 and 2, at [0] and [1]) on, only when damaged, and the device 1 to 4.
extern uint8_t forceREADY;
extern uint8_t forceFEEDBACK;
extern uint8_t forcePLAYER[2];
extern uint8_t forceDAMAGE[2];
extern int8_t forceDEVICE[2];
// Force-feedback pads found: 0 here.
extern uint32_t iShock2COUNT;

uint8_t InputSprocketsReady();
// Each runs the application's hook only while the layer is ready.
void HandleInputs();
void FlushInputs();
int32_t AnySprocketInput(int32_t mask);
// The mouse button, or in device-mouse mode also a device's button.
uint8_t Button2();
uint8_t StillDown2();
void ISpReset();
void DisposeNeeds();
// At shut-down: the needs, then the game-pad layer itself.
void DisposeInputSprockets();
void DisposeInputSprocket();
// The layer's configuration window, or the notice that it is missing.
void InputDevicesDialog(WindowRef parent);
void ForceFeedbackDialog();
// Resets this application's InputSprocket preferences on the older system.
// There are none here: with report, says that the file was not found.
int16_t DeleteMLISEntry(uint8_t report);
// Removes length bytes at start (inside the block) from a pointer block.
void SnipData(Ptr block, Ptr start, int32_t length);
void UpdateSETLEntry();
void SetKeyboardMouseActivation(uint8_t flag);
void TestDeviceFeedback(int8_t device);
