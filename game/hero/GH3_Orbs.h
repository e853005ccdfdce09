// The orb routines of the orb actions: the glow around the orb sprite, the
// two room queries, and the records the hero profile keeps of an orb's
// travels (found and carried, then placed on a pedestal or a shelf).
//
// Main thread only, inside the logic tick.
#pragma once

// A glow special swells three times around ORB (nothing when _SPEC is full).
void DoOrbGlow();
// The room's layer 4 holds a loose orb (7840 or 7841).
bool CheckForOrb();
// The built-in "Ante Room ll" holds exactly ten orbs on pedestals.
bool CheckAllOrbs();
// Records where the carried orb was found.
void StoreOrb();
// Records the placed orb by the ordinal of the orb place under the hero
// (the later of two), as a quest orb in room 129, else as a library orb,
// and clears the carried orb. With no place under the hero nothing is
// recorded and the carried orb's origin stays.
void PlaceOrb();
