// The up control: a standing or running hero starts up stairs or grabs a
// ladder in front of him; a hero on stairs or a ladder keeps moving up. The
// down control's ladder descent (ClimbDownLadder) starts the same turn
// onto the ladder from its top.
//
// Main thread only, inside the logic tick.
#pragma once

// Sets upKey; acts only while the up control is enabled.
void HeroActionUp();
// A standing or running hero over a ladder top turns onto it to climb down.
void ClimbDownLadder();
