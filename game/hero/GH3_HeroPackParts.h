// The flying pack's half of the hero's part animation, run every tick while
// the pack is worn: the engine's loop sound and the propeller, the fuel it
// burns, the restarts of a dry or broken engine with their sputters, and
// the failure countdown that ends in a crash, a fall or the lean out of the
// dead pack.
//
// Main thread only, inside the logic tick.
#pragma once

// One tick of the worn pack; nothing without it.
void AnimateHeroPackParts();
