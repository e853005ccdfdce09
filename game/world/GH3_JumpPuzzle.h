// Jump puzzles: a path of small platforms laid out afresh at random each
// time the room is built. Layer 3 holds the designer's lattice of
// candidates (2344 left half, 2345 right half); the marker layer holds
// START (3339, the top) and END (3340, the bottom). The walk from START
// down to END picks candidates two columns ahead one row up or down, or a
// long jump four columns ahead, by rules that keep the path playable and
// get harder with the skill. Chosen candidates become platforms (2600,
// 2601); a switch may highlight them (2856, 2857) for a moment.
#pragma once

#include <cstdint>

class Level;
class SpriteGH;

// mainSEED at the start of the last layout; a failed layout reports it.
extern uint32_t jumpPuzzleSeed;
// 0 no reveal; 1 the path is highlighted; -1 the highlight has just ended.
extern int8_t jumpPuzzleREVEAL;

// Lays out the path from the START cell. A failure shows an alert and
// keeps the room playable: START below END, or no candidate beside START,
// builds nothing; a walk that cannot go on marks the spot with END pieces
// on layer 4, shows the seed, and still makes START a platform. A room
// with START and no END builds nothing ("end is invalid").
void BuildJumpPuzzle(Level* level, int32_t start);
// Ends a reveal the switch sprite started (its mode 1): the highlighted
// platforms turn back. 1 when it ended one, else 0.
uint8_t HideJumpPuzzle(SpriteGH* sprite);
