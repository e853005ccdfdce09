#include "game/world/GH3_WorldStandIns.h"

#include "game/model/GH3_PlayState.h"
#include "game/world/GH3_RoomEntry.h"

namespace {

void LoadStubRoom(ConstStringPtr name) {
    inMAZE = 0;
    inLABY = 0;
    LoadBuiltInRoomByName(name);
}

} // namespace

// Stand-in: hedge maze layout and generation.
void GoToHedgeMaze(uint8_t) {
    LoadStubRoom("Hedge Maze"_p);
}

// Stand-in: labyrinth generation.
void LoadLabyrinth(uint8_t west) {
    LoadStubRoom(west ? "West Labyrinth"_p : "East Labyrinth"_p);
}

// Stand-in: hedge maze layout and generation.
void RestoreStamps() {}

// Stand-in: hedge maze slices and the giant tree.
void ActivateGiantTree() {}

// Stand-in: labyrinth generation.
void ExitLabyrinth() {}
