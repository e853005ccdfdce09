// Reading and writing a room's level-extra property list, the room's
// piece-set flags, the record's new-game reset (LevelExtra::Init), and the
// game's custom piece-property hook.
//
// The property list (the bytes after the room record, Level::extraData):
//   "Exits"        "Left" "Right" "Top" "Bottom" "Door0".."Door3"
//                  "Left2" "Right2" "Top2" "Bottom2" "Door4".."Door7"
//   "ResizeOrigin" "OriginH" "OriginV"
//   "Pieces"       one dictionary per tagged cell, keyed by the cell number
// Integers are written as the field's unsigned 16-bit value (-1 is
// "65535"); a read keeps the low 16 bits of whatever number is stored.
//
// The older fixed form: sixteen big-endian 16-bit values (sideExit,
// doorExit 0-3, sideExit2, doorExit 4-7), optionally OriginH and OriginV.
#pragma once

#include <cstdint>

class Level;
class LevelExtra;
class PieceSet;
struct MenuInfo;
using MenuRef = MenuInfo*;

// Fills extra from the room's extra data: the tree (empty when the text
// holds no property list or is damaged), the exits and origin where the
// tree has them (a missing exit key is added with 0), piecesTag, the stair
// pieces from the room's sets, and an empty fallLevel. Reports nothing.
void GH3_LoadLevelExtra(Level* level, LevelExtra* extra);
// Writes extra's exits and origin into its tree, drops empty dictionaries
// and arrays, and replaces the room's extra data with the tree's text. The
// old extra data stays when no block can be had for the new one.
void GH3_SaveLevelExtra(Level* level, LevelExtra* extra);
// The exits and origin from extra data of the older fixed form; a record
// without the origin gets (0, 0) and grows by the four bytes. Data shorter
// than the sixteen values leaves the missing ones as they were.
void GH3_LoadLevelExtra_Old(Level* level, LevelExtra* extra);
// hasWater, hasRoots ("Water", "Tangled Roots", exact names) and
// isLaboratory (the built-in room "Laboratory").
void GH3_CheckPieceSets(Level* level, LevelExtra* extra);

// Adds the names of the current levels file's rooms (levelsFILE's 'levl'
// records, sorted by name) to the menu; answers how many rooms it holds.
int16_t BuildLevelsPopup(MenuRef menu);
// The back layer of mainLEVEL (its sky) back at its origin.
void ResetScrolling();

// The game's piece-property hook: -1 leaves the engine's rule; 7 blend
// with the set's alpha picture; 9 key-colour skipping; 3 and 4 darkened
// through the shadow table over a solid or keyed tile. Decided from the
// piece's pixels, its alpha and shadTABLE.
int32_t CalcCustomPieceProp(PieceSet* set, uint16_t piece);
