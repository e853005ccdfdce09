// The room's two background procedures: they fill a cell of the composed
// picture from the sky picture held in the level's background pixel map,
// tiled endlessly in both directions and shifted by the sky's drift and by
// the view position times the sky's parallax factors. The level renderer
// calls BackProc_Clip for cells at the edge of its destination rectangle and
// BackProc_NoClip for the others; the sky set-up installs both.
//
// Pixels are 16 bits (1-5-5-5, key 0x7FFF). The only state they change
// besides pixels is the level's two sky offsets, kept inside one period of
// the picture.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class Level;

// A double truncated toward zero and saturated into 32 bits; NaN is 0.
int32_t TruncateTo32(double value);
// value modulo period (period > 0), never negative.
int32_t PositiveMod(int32_t value, int32_t period);

// The parallax term per axis; both on, and nothing turns them off.
extern uint8_t horzScrollON;
extern uint8_t vertScrollON;

// piece: the piece's rectangle in the level's cell cache; dest: the cell's
// rectangle in the destination pixel map; property: the piece's drawing
// property (0 the sky alone; 2, 3, 4, 7, 8, 9 the piece over the sky).
void BackProc_Clip(Level* level, Rect const* piece, Rect const* dest, char property);
void BackProc_NoClip(Level* level, Rect const* piece, Rect const* dest, char property);

// The sky position of an axis: the sky offset (1/256 pixel, already inside
// one period) plus the view position times the parallax factor. The double
// result is truncated toward zero, held in 32 bits (saturating; NaN is 0),
// then kept as 16 bits.
int16_t SkyScrollPosition(int32_t offset, short view, double parallax, uint8_t scrollOn);
