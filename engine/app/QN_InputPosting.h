// Small input services the engine offers without using them itself: keys
// posted as though typed, pointer steering by input devices, point tests
// against regions, and two small services of the Mac's toolbox kept for
// callers.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/app/QN_DialogWindows.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// The characters of key codes 0 to 127 without and with Shift, filled by
// InitKeyCodesChars from the keyboard layout.
extern uint8_t keyCodeChars[128];
extern uint8_t keyCodeShiftChars[128];
void InitKeyCodesChars();
// Queues a key down and then a key up of the key that gives ch (with Shift
// when only the shifted key gives it); nothing when no key gives it.
void PostKeyboardEvent(uint8_t ch);
// Does nothing.
void PostWholeEvent(uint16_t kind, uint32_t message, uint16_t modifiers);
// Makes the window's port the current one.
void SetPort_Window(WindowRef window, GDHandle device);

// Steers the pointer from an input device while inputMouseON is set; no
// device reading is wired in, so the delta and the buttons stay 0. With
// inputMouseON clear it clears inputMouseMODE.
void MouseTasks();
// The pointer (in game coordinates, as MouseInRect reads it), or a point,
// in the region.
uint8_t MouseInRgn(RgnHandle region);
uint8_t CoordInRgn(int16_t h, int16_t v, RgnHandle region);
// Speaks "testing" and waits 60 ticks: there is no speech here, so it
// writes the word to stderr and waits.
void EmptyCallback();
// Fills size bytes at block with zeros.
void Initializer(void* block, size_t size);
