/*
 * Defines shared exit and scroll state beside four empty build steps; ScrollLayer::Init derives
 * width from dest, so dest must be set first.
 */
#include "game/world/GH3_RoomBuildStandIn.h"

ExitRect chopLeftEXIT;
ExitRect chopRightEXIT;
int8_t jumpPuzzleREVEAL = 0;
ScrollLayer foreSCROLL;

void ScrollLayer::Init(int16_t newPosition) {
    width = int16_t(dest.right - dest.left);
    position = newPosition;
}

void BuildLevelObjects(Level*, LevelExtra*) {}
void UnbuildLevelObjects(Level*, LevelExtra*) {}
void GH3_LoadLevelExtra(Level*, LevelExtra*) {}
void GH3_CheckPieceSets(Level*, LevelExtra*) {}
