/*
 * The room loaders clear both generated-room flags and load a built-in room by name, and the two
 * switch calls append their first argument to vectors that nothing here empties; the other
 * functions have empty bodies.
 */
#include "game/world/GH3_RoomEntryStandIns.h"

#include "engine/levels/QN_Level.h"
#include "game/model/GH3_PlayState.h"
#include "game/world/GH3_RoomEntry.h"

uint8_t mgStartStory = 0;
uint8_t mgEndStory = 0;

namespace {

// Both flags are cleared before the load, so code that tests them while the room comes up takes
// the path of an ordinary room.
void LoadStubRoom(ConstStringPtr name) {
    inMAZE = 0;
    inLABY = 0;
    LoadBuiltInRoomByName(name);
}

} // namespace

void CheckHeroStats() {}
void AlignChopperParts_Fly(SpriteGH*) {}

void GoToHedgeMaze(uint8_t) {
    LoadStubRoom("Hedge Maze"_p);
}

void LoadLabyrinth(uint8_t west) {
    LoadStubRoom(west ? "West Labyrinth"_p : "East Labyrinth"_p);
}

void RestoreStamps() {}
void ActivateGiantTree() {}
void MoveSunMoon() {}
void CloseDoor(int32_t, uint8_t) {}
void CloseSecret(int32_t, int8_t) {}
void CloseGate(int32_t) {}
std::vector<int32_t> switchedPIECES;
std::vector<int16_t> switchedACTIONS;
void DoSwitchPiece(int32_t cell, uint8_t) {
    switchedPIECES.push_back(cell);
}
void DoSwitchAction(int16_t action, int16_t, uint8_t) {
    switchedACTIONS.push_back(action);
}
void PlaceTavrin(short, short) {}
void PlaceMorgrathArmor() {}
void LoadMorgrath() {}
void LoadMGThrone() {}
void DisposeMGThrone() {}
void ClearStoryText() {}
