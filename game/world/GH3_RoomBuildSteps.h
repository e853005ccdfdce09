// The steps of the room build that read or change the hero's progress:
// the laboratory's doors, the orbs on pedestals and the hero-state changes
// (GH3_RoomBuildProgress.cpp). Used by GH3_RoomBuild.cpp only.
#pragma once

class Level;

// The laboratory: custom-level slots whose file has gone are emptied, and
// the doors show their trophies and where the returning hero starts.
void BuildLaboratory(Level* level);
// The orbs placed in this room, shown on its pedestals (cells from 0 up).
void ShowPedestalOrbs(Level* level);
// In the home rooms of the orbs, pedestals whose orb was taken show empty.
void ShowHomePedestals(Level* level);
