// The game's data files: the levels file, the graphics file and the audio
// bundle, found in the data folder (homeFOLD) and kept open for the whole
// run; the custom levels folder in the user's data folder; and the table of
// piece pairs that the stair writer combines into one cell.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_HashTable.h"

extern FileClass gh3LevelsFILE;
extern FileClass audioFILE;
extern FileClass grafxFILE;
// "GH3 Custom Levels"; not valid when it could be neither found nor made
// (the game then runs without custom levels).
extern FileClass levelsFOLD;
// The custom levels file being played; not valid in the built-in rooms.
extern FileClass levelsFILE;

// Finds and opens the data files and sets the audio bundle's folders
// (soundsFoldURL, musicFoldURL). A data file or the audio bundle that is
// missing or cannot be opened is a fatal report naming it. Answers the
// result of making the home file current again.
OSErr OpenDataFiles();
// Finds or creates "GH3 Custom Levels" in the user's data folder; one that
// cannot be made, or a file in its place, is reported without ending the
// program. 0 when the folder is there.
OSErr SetupCustomLevelsFolder();

// A pair of pieces and the piece that shows both in one cell.
struct HashLink : AtomicLink {
    uint16_t a;
    uint16_t b;
    uint16_t result;
};

extern HashTableTemplate<HashLink> pieceHASH;

// (a + b) x 1234577, wrapping at 32 bits.
uint32_t HashProc(const HashLink* link, void* data);
// 1 for the same unordered pair; result is not compared.
uint8_t CompProc(const HashLink* link1, const HashLink* link2, void* data);
// Adds a record of the three pieces (the fourth argument is not stored).
void AddHashPiece(uint16_t a, uint16_t b, uint16_t result, uint8_t flag);
// The fourteen pairs, in the table's order.
void SetupPieceHash();
// The piece that shows a and b together, given in either order; 0 when the
// pair has none.
uint16_t CombinedPiece(uint16_t a, uint16_t b);
