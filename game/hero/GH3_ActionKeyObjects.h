// The action key's rows for the room's objects: key hooks, doors and locks;
// pull cords, chains, wall switches and switch pieces; the bucket, the
// Invaders entrance, the telescope, the cogwheels and the slot machine. Each
// row only turns the hero toward the object and records what he works on;
// the step machines play the action out. Each answers whether it started
// something (the handler then ends).
//
// Main thread only, from HeroActions_.
#pragma once

// Row 17 key hooks; row 19 doors and locks.
bool DoorsAndLocks(int row);
// Row 18 pull cords; rows 20-22 chains and wall switches; rows 28, 29 and
// 32 switch pieces.
bool CordsAndSwitches(int row);
// Row 23 the bucket; rows 30, 31, 33 and 34 the Invaders entrance, the
// telescope, the cogwheels and the slot machine.
bool SpecialObjects(int row);
