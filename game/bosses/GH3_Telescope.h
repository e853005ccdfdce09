// The telescope view: the night sky through a round eyepiece, a planet
// drifting left and, after 100 frames, a ship flying across; any input, or
// 500 frames, fades it out and the game view comes back.
//
// A modal wait inside the logic tick: the hero's input and the key state
// are as before it, no demo input is read or written and mainSEED is not
// touched; the frame clock is reset at the end, as every modal wait does.
//
// Main thread only.
#pragma once

void LookTelescope();
