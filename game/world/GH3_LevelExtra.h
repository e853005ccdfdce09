// The room's level-extra record, levelEXTRA: the room's extra property list
// (its exits, its resize origin and the per-cell object tags under
// "Pieces") together with the per-visit state the game keeps while the hero
// is in the room. One instance lives for the whole run and is refilled at
// every room entry.
//
// The record is its own root tag: it is passed wherever a root tag is
// expected (parsing, saving, lookups). The tree below the root is owned by
// the root; piecesTag points into it and is stale once the tree is parsed
// again.
//
// Beside it, the room-wide values the room placement sets: the room's width
// in cells and the two side warp zones.
#pragma once

#include <cstdint>

#include "engine/core/QN_Array.h"
#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/platform/QN_MacTypes.h"

class LevelExtra : public PlistTag {
public:
    // The root tag, the arrays with their sizes and names, zero-filled, and
    // the text buffer; bombWall starts empty.
    LevelExtra();
    // Deletes the tree below the root; the members release themselves.
    ~LevelExtra();
    // A new game's room state, cleared when the game screen opens: fallLevel,
    // the flags and counters from cloudDelay to forestFore, the bird, flyer
    // and hole timers, isLaboratory, the stair pieces, itemChoice,
    // heroCarried, trapSet, comboStep and both combination arrays.
    void Init();
    // Every exit to no room. A room whose record has no "Exits" keeps the
    // exits read before it: a new game clears them, so that its first room
    // never leads where the last game's last room did.
    void ClearExits();

    PlistTag* piecesTag = nullptr; // "Pieces" of the root, null when the room has none
    Array<short> sideExit;         // rooms through the left, right, top, bottom exits
    Array<short> sideExit2;        // the same for the second set of exits
    Array<short> doorExit;         // rooms through doors 0 to 7 (markers 1792 + n)
    // The room a fall through the bottom leads to (also: "the room name",
    // gargoyleRoom).
    Str255 fallLevel = {0};
    uint8_t cloudDelay = 0;
    int8_t doorChoices = 0;   // the number of arrival door groups
    int8_t doorChoice = 0;    // the chosen door group
    uint8_t nightSounds = 0;  // also ambientSounds
    uint8_t bigEcho = 0;      // also echoLarge
    uint8_t smallEcho = 0;    // also echoSmall
    uint8_t bigBirdSet = 0;   // also bigBirdArmed
    uint8_t forestFore = 0;   // also foreStripOn
    int16_t birdDelay = 0;    // ticks
    int16_t bigBirdDelay = 0; // also bigBirdTimer
    int16_t bigBirdTime = 0;  // also bigBirdRearm
    int16_t birdDelay2 = 0;
    int16_t flyerDelay = 0; // ticks until the next random flight may be tried
    int16_t holeDelay = 0;  // ticks until a rat or snake hole may spawn again
    uint8_t isLaboratory = 0;
    int8_t backdrop = 0;    // the room's backdrop kind: 4 the ending's ocean
    uint8_t hasWater = 0;   // also hasWaterSet
    uint8_t hasRoots = 0;   // also hasRootsSet
    uint8_t airborne = 0;   // also airborneOn
    uint8_t parachutes = 0; // also the Airborne counter
    int8_t comboStep = 0;
    uint8_t comboSolved = 0;
    Array<char> comboMatch;
    Array<char> comboSwitch;
    Array<unsigned char> switchReady;
    Array<unsigned char> startSwitch;
    uint8_t itemChoice = 0;  // also the coin flip, trapSide
    uint8_t heroCarried = 0; // also the carried flag
    uint8_t trapSet = 0;     // also the dragon trigger flag
    // Also mosquitoFlyers, birdFlyers, whiteBirdFlyers.
    uint8_t birdKinds[3] = {};
    Rect birdZone = {0, 0, 0, 0}; // also flyerZone
    int8_t fireLevel = 0;         // also the fire counter
    int8_t fireDelay = 0;
    Rect fireRect = {0, 0, 0, 0};
    int16_t fireCell = 0;
    Array<unsigned char> bombWall; // one per cell, sized at room entry
    uint16_t stairPieceL = 0;
    uint16_t stairPieceR = 0;
    int16_t OriginV = 0;
    int16_t OriginH = 0;
    Rect stripRect = {0, 0, 0, 0};
    int8_t stripKind = 0;
    uint8_t stripLoaded = 0;
    // Not 0 when the foreground picture is laid over the sun and moon.
    int16_t foreOverSky = 0;
    TextBuffer text; // the extra data's text, read or to be written
};

extern LevelExtra levelEXTRA;

// The current room's width in cells (cell = row x pieceROW + column); 0
// until the room placement sets it.
extern int16_t pieceROW;
// The side warp zones beyond the room's left and right edges; empty in
// rooms without them.
extern Rect warpRectLEFT;
extern Rect warpRectRIGHT;
