// The two pointers the game shows the player: the training marker of the
// lessons and the exit marker beside a room exit the hero heads for. The
// side-exit check places the exit marker and tells it to show or hide; the
// lessons place the training marker. These per-tick steps bob, spin, sway,
// fade and touch them, in the logic tick, never while drawing: DrawMarker
// only reads what they leave.
//
// The training marker (trainMARK): frame set markerFRAME spinning through
// its 16 frames; the point it was placed at in homeH, homeV; its bob step
// in vSpeed and bob limit in swayLimit; its visibility in the tint's alpha
// (32 shown and touchable, below fading, read signed); the area under the
// arrow that the hero touches in realRect.
//
// Main thread only, inside the logic tick (and the first lesson's help box).
#pragma once

#include <cstdint>

// Places and shows the training marker while training is active: frame 0
// centred on the cell's horizontal centre + dx and its top + dy (with cell
// 0, on the point (dx, dy) itself). The touch area is the placed rectangle
// narrowed by 8 each side and moved 32 down.
void SetTrainingMarker(int32_t cell, int16_t dx, int16_t dy);

// Once per logic tick (the movement pass): the training marker bobs 0, 1,
// 3, 6, 8, 9, 9, 8, 6, 3, 1, 0 pixels below its place over 12 ticks; the
// exit marker moves by its speed, its horizontal speed stepping by 1
// toward swayLimit, the limit flipping its sign when reached.
void MoveMarker();

// Once per logic tick (the animation pass): the training marker spins one
// frame; shown, a hero touching it with the lesson's move completes the
// lesson's step (LessonChime starts its fade); fading, it loses 3 a tick
// and, gone below 1, is switched off and, after a help box in this lesson,
// moves on to the lesson's next place (lessons 1 and 4). The exit marker
// fades in by 8 up to 32 while animDir is +1, and out by 8 while it is -1,
// switching off below 1; its tint's alpha follows the fade.
void AnimateMarker();

// A lesson step done: the marker's chime (at the marker) and, when the
// marker is shown and untouched (32), its fade starts (31).
void LessonChime();

// A rock of the hero's hit a pest: in the rock lesson (17) each hit puts the
// reminder 30 s off, and the fourth ends the lesson.
void CheckTraining_Rocks();
