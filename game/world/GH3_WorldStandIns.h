// Stand-ins for routines of the rooms and their generation that later work
// builds, each named as the real routine so that its definition takes the place
// of the stand-in (delete the stand-in here when it lands).
// GH3_WorldStandIns.cpp says what each stands for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

void GoToHedgeMaze(uint8_t fromFar);
void LoadLabyrinth(uint8_t west);
void RestoreStamps();
void ActivateGiantTree();
void ExitLabyrinth();
