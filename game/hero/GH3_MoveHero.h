// The hero's physics step: his speeds turned into movement through the room
// in steps of at most 8 pixels, each followed by the guards and wall tests,
// then the landing, the room's bounds and the per-tick adjustment of where
// he stands (jump gravity, tripping, lifts, pressure plates, losing the
// floor, belts and checkpoints).
//
// Main thread only, once per logic tick after HeroActions.
#pragma once

#include <cstdint>

void MoveHero();
void AdjustHero();

// One movement step toward the remainder: all of it within -8..8, else 8.
// The bosses and their blades move in the same steps.
int32_t StepToward(int32_t remainder);
