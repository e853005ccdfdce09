// Stand-in for the room building that is being written beside this code:
// the names it will provide, with the smallest behaviour room entry needs
// (no objects are built; the level-extra reader leaves the exits at 0).
// This file goes when the room building lands.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class Level;
class LevelExtra;

struct ExitRect : Rect {
    uint8_t secret = 0;
};
extern ExitRect chopLeftEXIT;
extern ExitRect chopRightEXIT;
extern int8_t jumpPuzzleREVEAL;

struct ScrollLayer {
    void Init(int16_t newPosition);
    Rect source = {0, 0, 0, 0};
    Rect dest = {0, 0, 0, 0};
    int16_t width = 0;
    int16_t position = 0;
};
extern ScrollLayer foreSCROLL;

void BuildLevelObjects(Level* level, LevelExtra* extra);
void UnbuildLevelObjects(Level* level, LevelExtra* extra);
void GH3_LoadLevelExtra(Level* level, LevelExtra* extra);
void GH3_CheckPieceSets(Level* level, LevelExtra* extra);
