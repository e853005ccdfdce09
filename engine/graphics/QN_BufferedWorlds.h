// Buffered window worlds: a registered offscreen world of a window's size
// that draws the window's picture. Windows here have no pixels of their own
// (the game window shows the build pixel map through OpenGL), so a buffered
// world never shares a window's buffer: it stays in its own state, the
// realign, save and restore operations answer 0, and the record's
// savedWorld and sharesWindow stay clear. Deep worlds (above 8 bits) are
// still looked up in the registry, and one that is not registered is
// fatal: "Could not find the pixmap!". Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_Offscreen.h"

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;

// A registered world of width x height at the depth (fatal when it cannot be
// made, as CreatePixMap is), erased; its rows on 32-byte boundaries.
GWorldPtr CreateBufferedGWorld(WindowRef window, signed char depth, short width, short height);
// 1 when *world was re-made to follow the window; never here.
uint8_t RealignBufferedGWorld(GWorldPtr* world, WindowRef window);
// 1 when the picture was copied between the window-sharing world and the own
// world; never here.
uint8_t SaveBufferedGWorld(GWorldPtr world, WindowRef window);
uint8_t RestoreBufferedGWorld(GWorldPtr world, WindowRef window);
// Destroys the world with its registry entry and clears *world.
void DestroyBufferedGWorld(GWorldPtr* world);
