// The mugs the seated final boss throws: straight, without gravity, until a
// wall, the room's edge, the hero or his weapon turns them; then they tumble
// down through everything and end below or beside the view. _MUG[mugNum] is
// the mug each routine works on.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

// A mug toward the throw octant (0 right, counted clockwise), from x 320
// and 12 px above the boss's centre; the boss sits again 3 ticks later,
// also when all four mugs are in the air.
void ThrowMug(int8_t octant);
// One tick of every mug.
void MoveMugs();
// The current mug turns around: at three quarters of its speed when the
// hero's weapon struck it (hard), else at a quarter; from now on it falls.
void BounceMug(uint8_t hard);
// The flying and falling mugs, turned as they tumble (while a picture is
// drawn).
void DrawMugs();
