// The two pointers the game shows the player: the training marker of the
// lessons and the exit marker beside a room exit the hero heads for. The
// side-exit check places the exit marker and tells it to show or hide;
// these two per-tick steps sway it and fade it. Both run in the logic tick,
// never while drawing: DrawMarker only reads what they leave.
//
// The training marker's bob, spin and touch come with the lessons; until
// then both steps leave it alone.
//
// Main thread only, inside the logic tick.
#pragma once

// Once per logic tick (the movement pass): the exit marker moves by its
// speed, and its horizontal speed steps by 1 toward swayLimit, the limit
// flipping its sign when reached, so the pointer sways sideways.
void MoveMarker();

// Once per logic tick (the animation pass): the exit marker fades in by 8
// up to 32 while animDir is +1, and out by 8 while it is -1, switching off
// below 1 (four ticks from fully shown). The tint's alpha follows the fade.
void AnimateMarker();
