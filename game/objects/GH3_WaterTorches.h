// The bulk water a tipped bucket pours (WATER, frame set 55) and the wall
// torches of _TORCH: one animation step each.
//
// Main thread only.
#pragma once

// WATER sinks through its frames with a splash and, on its last, starts the
// pouring stream (frame set 56) in _SPEC.
void AnimateWater();
// Each torch that is on waits out its delay, then runs its four frames.
void AnimateTorches();
