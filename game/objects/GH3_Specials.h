// The specials' animation: one logic tick of every active _SPEC effect by
// its kind (fire blasts, smoke clouds, glows, orb shines, splashes, hay),
// then the status bar's power and armour overlays. Debris and pouring
// water are moved and ended by their own code.
//
// Main thread only, inside the logic tick (the trap dispatch runs it).
#pragma once

void AnimateSpecials();
