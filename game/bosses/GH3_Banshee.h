// The banshee: a spirit that comes only between 5:30 and the end of hour 16
// of the game clock. It cries four times from nearer and nearer beyond the
// view, sweeps across at the hero's head height and snatches him as it
// passes; its arm (part 0) closes around him. Carried out of the view, the
// hero's game is over and he wakes in "Ante Room ll". It cannot be hurt and
// attacks at most once a stay.
//
// Main thread only, inside the logic tick.
#pragma once

// One tick of the _BOSS slot bossNum names (frame set 134): mode -1 waits
// for the clock and cries, mode 0 flies; any other mode does nothing.
void MoveBanshee();
