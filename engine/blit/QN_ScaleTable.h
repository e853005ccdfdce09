// The scale step table shared by every scaled blit, and the run masks filled
// at start-up. Main thread only: scaled blits run one at a time.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Signed 32-bit entries, at least 1024 of them; null before InitScaleTable
// and after DisposeScaleTable. A scaled blit fills it immediately before its
// inner loop reads it:
// - shrinking (the source extent along the destination's rows is larger than
//   the destination width): entry i is the source advance after drawn pixel i
//   of a row, a count of source pixels times the step given;
// - otherwise: entry j is the number of destination pixels drawn from source
//   pixel j of the row; the used entries add up to the drawn width.
extern int32_t* scaleTABLE;
// How many entries scaleTABLE holds.
extern int32_t scaleTableEntries;

// Frees a table there is, then allocates 1024 zero-filled entries. A failed
// allocation or release is fatal.
void InitScaleTable();
// Frees the table, if any, and clears scaleTABLE.
void DisposeScaleTable();
// Makes scaleTABLE hold at least entries entries, growing it (and making it
// when there is none yet). False, after a fatal report, when memory runs out.
bool GrowScaleTable(int32_t entries);

// Fills table for a scaled blit and stores the start of the vertical error
// in *yError. srcRect gives the untrimmed source size (width and height
// exchanged when rotation is 1 or 3), dstRect the unclipped destination,
// drawRect the clipped destination (null = dstRect). step is the source
// advance of one source pixel along a row, used when shrinking. Writes up to
// the drawn width + 1 entries and checks nothing: dstRect must not be empty.
void BuildScaleTable(const Rect* srcRect, const Rect* dstRect, const Rect* drawRect,
                     int32_t rotation, int32_t step, int32_t* table, int32_t* yError);

// rlMask[a][b]: the 32-bit value with bits a through b set, bit 0 being the
// most significant; when a > b the run wraps (bits 0..b and a..31).
extern uint32_t rlMask[32][32];

// Fills rlMask when the program starts.
class MaskTableConstructor {
public:
    MaskTableConstructor();
};
extern MaskTableConstructor maskTableConstructor;
