// Building a room's objects: the room's marker layer (layer 8) becomes
// room geometry and room state when the room is entered or rebuilt.
// BuildLevelObjects lays out walls, ladders, stairs and jump puzzles,
// fills the exit rectangles, creates the lift stoppers, applies the
// skill's variants (belts, room changes, crows), decorates and textures
// the background, shows the orbs on pedestals, opens the orb door and the
// moon gate when their time has come, prepares the back strip, extends the
// leaf-fall markers and draws the arrival door. UnbuildLevelObjects then
// applies what depends on the hero's state (the flying pack, the opened
// shield wall and witch cave).
//
// Passes walk the cells from the last to the first unless noted, so lower
// and righter cells come first. Random draws come from mainSEED, in this
// order: decoration, then crows and jump puzzles as the main pass meets
// them, then the arrival door.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class Level;
class LevelExtra;

// An exit of the room: its rectangle in room pixels, and whether it is a
// secret exit. (-1000, -1000, -1000, -1000) when the room has none.
struct ExitRect : Rect {
    uint8_t secret = 0;
};

extern ExitRect leftEXIT;
extern ExitRect rightEXIT;
extern ExitRect upEXIT;
extern ExitRect downEXIT;
extern ExitRect left2EXIT;
extern ExitRect right2EXIT;
extern ExitRect up2EXIT;
extern ExitRect down2EXIT;
// Taken only by the hero wearing the flying pack.
extern ExitRect chopLeftEXIT;
extern ExitRect chopRightEXIT;

// Both work on the current room (mainLEVEL and levelEXTRA).
void BuildLevelObjects(Level* level, LevelExtra* extra);
void UnbuildLevelObjects(Level* level, LevelExtra* extra);

// Grows an exit by one marker cell (cell null: settles only): an empty
// exit becomes the cell (moved by the stamps above it), a filled one only
// raises its top; then, with settle, the exit rests on the floor. Cells
// holding 541 or 797 on layer 4 do not settle.
void SetExitRect(Rect* exit, const Rect* cell, uint8_t settle);
// Writes a door-frame piece at cell + dv rows without redrawing, fitted to
// the piece there (FitDoorPiece). Nothing outside the room.
void ApplyPiece_(Level* level, char layer, int64_t cell, int dv, uint16_t piece);
// Extends a leaf-fall marker (1548, 1549) down its column into empty
// marker cells, until floor, a ceiling code (1, 2), the same marker or the
// room's bottom.
void FillEdgeStamps(int32_t cell, Rect rect, uint16_t marker);
