// The tentacle: a water monster's arm that waits under water, surfaces at
// a random place of its home span (homeRect's left to right), rises to the
// home top and sinks back to the home bottom drifting toward the hero, then
// waits again by skill. A killed one (alive flag clear) pulses red, slows
// its sway and is gone at the end of its dive.
//
// Main thread only, inside the logic tick.
#pragma once

// One move of the _BOSS slot bossNum names (frame set 346), by its phase:
// 0 waiting under water, 1 rising, 2 sinking; timer counts the current
// phase's wait. Then the sway's silent splash at the water.
void MoveTentacle();
// One animation step of that slot: the sway's frames back and forth (a
// killed one's delay, timer2, one tick longer at each step), the collision
// rectangle from the frame, and the flash level (fadeLevel) fading into the
// tint.
void AnimateTentacle();
