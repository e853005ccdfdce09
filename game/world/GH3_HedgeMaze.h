// The hedge maze: the room "Hedge Maze" is a grid of columns x slices rooms
// that the game generates when the hero comes in, and shows one slice at a
// time as a side-scrolling room of columns * 19 + 1 by 14 cells. Passing an
// opening re-enters the room with another slice; only that slice is built
// again, from the maze's stored seed, so a slice always looks the same.
// The maze stays until the hero leaves it (inMAZE cleared).
//
// Main thread only, during room entry and room reset.
#pragma once

#include <cstdint>

#include "engine/core/QN_Array.h"

struct MazeVars {
    MazeVars();
    ~MazeVars();
    MazeVars(const MazeVars&) = delete;
    MazeVars& operator=(const MazeVars&) = delete;

    // The current slice's marker layer into stampData, and back.
    void SaveStampData();
    void RestoreStampData();

    int16_t columns = 0;
    int16_t slices = 0;
    Array<unsigned char> access; // column * slices + slice; 1 = reachable
    // The wall grid, 1 closed, 0 open: entry (x, y) at x + y * columns * 19.
    Array<char> data;
    Array<unsigned short> stampData; // y * levelWidth + x
    uint32_t seed = 0;
    int16_t levelWidth = 0;
    int16_t levelHeight = 0;
    int16_t backColumn = 0;  // slice 0's way out ("Giant Tree")
    int16_t frontColumn = 0; // the last slice's way out
    int8_t itemSpacing = 0;
};

extern MazeVars maze;
extern int16_t mazeSLICE; // the current slice
extern int16_t mazeROOM;  // the column the hero is in

// Enters the maze room; fromFar is 1 unless the hero comes from "Giant
// Tree". Outside the maze a new maze is made first.
void GoToHedgeMaze(uint8_t fromFar);
void BuildNewHedgeMaze(uint8_t fromFar);
void CheckMazeAccess(int8_t column, int8_t slice);
void CheckMazeRoomAccess(int8_t column, int8_t slice);
// Wall-grid entry (19 * column + dx, 2 * slice + dy); value >= 0 stores it.
// An entry outside the grid reads 1 and takes no write.
char MazeData(int8_t column, int8_t slice, int16_t dx, int16_t dy, int8_t value);
// The hero passes an opening: delta -1 moves him a slice toward the front
// (the last slice), +1 toward slice 0. The column is taken from the hero's
// collision rectangle; leaving the slices ends the stay (inMAZE and
// mazeSliceCHANGE cleared).
void CalcMazeRoom(int16_t delta);
void RestoreStamps();
void ExitHedgeMaze();
// A developer's map of the wall grid in buildPMAP.
void ViewHedgeMaze();
void DrawMazeMap();

// Builds slice into mainLEVEL and saves its stamps.
void BuildHedgeMazeSlice(int16_t slice);
// (Re)starts the giant tree TREE for mazeSLICE: anchor, frame, parallax.
void ActivateGiantTree();
