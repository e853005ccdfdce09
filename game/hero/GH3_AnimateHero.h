// The hero's step machine: once per logic tick his current action (the
// frame set he shows) advances a frame, fires its effects and, when it is
// done, hands over to the next action.
//
// Main thread only, once per logic tick.
#pragma once

class Hero;

void AnimateHero();
// Running: a footstep on steps 1 and 5, the step wrapping 0..7, a stride
// wobble. For the player's hero or the prince.
void AnimateHero_Run(Hero& hero);
// The standing jump, the running jump and the crouch of a landing.
void AnimateHero_Jump(Hero& hero);
// The actions AnimateHero does not step itself.
void AnimateHero_();
