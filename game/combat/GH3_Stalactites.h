// The stalactites of _STALAC: hanging, shaking, falling and shattering on
// floors, lifts and in water.
//
// Main thread only.
#pragma once

// One logic tick of every stalactite.
void MoveStalactites();
