// Ropes, chain lifts and hanging bars: catching a rope or a chain lift in a
// jump, fitting a climbing hero's grip onto the rope, letting go at its end
// or on grease, pushing him out of rope stoppers, finding the next rope
// beside him, helping a jump off a rope reach the ledge ahead, and stopping
// him at the ends of a bar. Every routine but HeroCheckRopes works on HERO.
//
// The pixel searches never leave the room: a rope or bar that runs to the
// room's edge, a bar without end pieces, finds nothing there.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class Hero;

// A rope at the hands (the centre, then 8 px ahead, never behind ropeGrabH)
// or a chain lift around them: the hero grips it (ropeclimbFRAME). 1 then.
uint8_t HeroCheckRopes(Hero* hero);
// The grip fitted onto the rope (moved down until the hands hold it, or up
// until the feet do); true when the hero was moved.
bool HeroAdjustRope();
// Back to the plain climbing pose (step 0) on the rope.
void HeroRopeDefault();
// The rope ends under the middle (8 px lower with below): the hero lets go
// into a falling jump. 1 then.
uint8_t CheckEndOfRope(uint8_t below);
// Grease at the hands: without the gauntlets he falls; with them he slides
// 5 px, falling at the rope's end (only with act). 1 when grease was found.
uint8_t CheckGreasedRope(uint8_t act);
// Out of any rope stopper (mask 139) beside his hands, middle or feet.
void AdjustRopeStoppers();
// ropeH (and ropeGrabH) on the rope beside him toward dir.
void FindRopeLoc(int8_t dir);
// A jump off a rope gets more speed when the ledge ahead starts far from it.
void AdjustRopeJump();
// At a bar's end piece the hero stops 12 px inside it (step 2); true then.
bool AdjustHeroToBar();
