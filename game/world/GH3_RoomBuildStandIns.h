// Stand-ins for the room mechanisms the room build calls that later work
// provides (delete each here when its owner lands):
//   the moon gate's pieces (SetMoonGatePieces): nothing is written;
//   the ending's ocean (SetupEndWater): nothing is set up.
#pragma once

#include <cstdint>

void SetMoonGatePieces(int32_t cell, uint8_t open, uint8_t update);
void SetupEndWater();
