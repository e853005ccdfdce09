// Buckets and pouring water: the hero tips the bucket hanging at a cell of
// layer 7 (DoBucket); the stream the bulk water becomes falls to the floor
// and puts a dragon under it to sleep (AnimateSpell_Stream, the stream part
// of AnimateSpells).
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteGH;

// The bucket whose left cell (layer 7) is cell tips; nothing when _TRAP is
// full.
void DoBucket(int32_t cell);
// One animation step of a stream (pourwaterFRAME in _SPEC). Its doneFlag,
// set at the tick's end once the stream's column has been walked, switches
// the bulk water off.
void AnimateSpell_Stream(SpriteGH* stream);
// The stream's count of 16-pixel pieces (its index), which the walk of its
// column at the tick's end draws from the bottom up: the pieces of its
// rectangle, counted when it starts and each time it grows.
void CountStreamPieces(SpriteGH* stream);
