// Rats: the game-over scene's rats, which run about the fallen hero.
//
// Main thread only.
#pragma once

// Moves every active pest in the rat's walking frame set one step: it turns
// with 1 chance in 100 (one draw of mainSEED per rat), or when it is more
// than 96 px to one side of the hero and heading further away; moves by its
// speeds without any floor or wall test; its draw rectangle is brought up to
// date and its frame steps 0, 1, 2, 3, 0. Leaves pestNum at -1.
void MoveDeathRats();
