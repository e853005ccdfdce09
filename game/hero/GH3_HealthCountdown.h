// The hero's slow loss of health, and the warning beeps when it runs low.
//
// Main thread only, once per logic tick.
#pragma once

// One point every 58 ticks (every 6 poisoned, every 11 poisoned on Novice);
// the point that takes health from above 0 to 0 kills. From 20 down a beep
// sounds every health + 1 ticks.
void HealthCountdown();
