// The hero's slow loss of health, and the warning beeps when it runs low;
// the refill of his lives in a save room, and the saving of his profile there.
//
// Main thread only, once per logic tick.
#pragma once

// One point every 58 ticks (every 6 poisoned, every 11 poisoned on Novice);
// the point that takes health from above 0 to 0 kills. From 20 down a beep
// sounds every health + 1 ticks.
void HealthCountdown();

// While a refill runs (refillStep, started by the save room's stats), one
// life every second tick up to the most, each with a rising tone; then
// CheckLives. Once the stats and the refill are over in a save room the hero
// counts as saved (special[kDemoComplete]; not a temporary hero, unless his
// demo is played back, as the recorded hero was saved) and unsaved changes
// (gameSAVE) are saved.
void RefillLives();
