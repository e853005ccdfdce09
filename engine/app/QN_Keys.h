// Key and mouse polling. Games read the keyboard by polling: KeyDown reads
// the keyboard map at the moment of the call, and the task keys count the
// presses and releases a display task sees, so that a key tapped between
// two polls is still reported once by TaskKey.
//
// Keys are named by their index in the keyboard map, 0 to 127 (see
// KeyIndexOfKeyCode: Command is 48, Escape 50, Option 61). Other indexes
// name no key and answer 0.
#pragma once

#include <cstdint>

#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_MacTypes.h"

// The task keys, by key index: the presses and releases the task counted
// (each stops at 100), and whether TaskKey has reported the current press.
// The task only adds to the counts and TaskKey only takes from them, both
// atomically; the trigger table belongs to the main thread.
extern int8_t keydownsPTR[128];
extern int8_t keyupsPTR[128];
extern int8_t keytrigsPTR[128];
// The task is running.
extern uint8_t taskInstalled;
// The keyboard map as KeyDown last read it: key index n is bit 0x80000000 >> (n % 32)
// of word n / 32.
extern uint32_t theKeyMap[4];

// Whether key n is held now.
uint8_t KeyDown(int16_t n);
// Whether any key is held now, modifier keys included.
uint8_t AnyKey();
// The edge-safe key test: 1 on every poll while the key is held, and once
// for a tap that began and ended between two polls. Without the task, KeyDown.
uint8_t TaskKey(int16_t n);
// Forgets every counted press and release.
void FlushTaskKeys();
// Starts and stops the task, which runs VBLRoutines sixty times a second.
void InstallTaskKeys();
void RemoveTaskKeys();
// The task's body: KeyTasks when the application asks for task keys.
void VBLRoutines();
// One look at the keyboard: counts a press for each key that went down and
// a release for each key that came up since the last look.
void KeyTasks();

// Whether the pointer, in game coordinates, lies inside the rectangle (left
// and top inclusive, right and bottom exclusive).
uint8_t MouseInRect(const Rect* rect);
