// The room's small objects and effects, once per logic tick: MoveExtras
// moves the extras, torches, items, bombs and moths and runs the movers of
// fireballs, spells, the marker, sparks, storm clouds and the sinking spike
// wall; AnimateExtras steps the frames and fades of the extras and of the
// neighbouring tables and runs their animators. The enemy dispatch calls
// both.
//
// Main thread only, inside the logic tick. Each loop reads its cursor
// afresh after every call, since the spawners and hit tests move cursors.
#pragma once

void MoveExtras();
void AnimateExtras();
