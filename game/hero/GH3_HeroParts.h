// The hero's part sprites beside his step machine: the throwing arm (and,
// after it, the flying pack).
//
// Main thread only.
#pragma once

// Runs at the end of every AnimateHero tick: the arm releases the throw at
// its third step, then the pack's half runs.
void AnimateHeroParts();
