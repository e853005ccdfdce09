// The ripple effect: a rectangle of one pixel map copied into another with
// each row shifted sideways by a swinging wave, as if seen through moving
// water. The caller advances the wave once per animation tick with
// AdvanceRipple and draws with RippleBits as often as it likes; RippleBits
// only reads the wave. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

struct RippleInfo {
    // Zeroes all four; the caller then sets limit and scale.
    void Init() { limit = velocity = phase = scale = 0; }

    // The velocity's next turning point: its sign flips each time the
    // velocity reaches it, so the velocity swings between -limit and +limit.
    int16_t limit;
    // The phase's change per step (per tick, and per row within a copy).
    int16_t velocity;
    // The wave's position; wraps at 16 bits.
    int16_t phase;
    // The shift per unit of phase, in 1/256 pixel.
    int16_t scale;
};

// One step of the wave: the velocity moves one toward limit (limit flips
// sign when it is reached), then the phase moves by the velocity.
void AdvanceRipple(RippleInfo* ripple);
// n + (n - 1) + ... + 1 for n above 0, -(|n| + ... + 1) below, in 16 bits.
int16_t BuildVelocity(int16_t n);

// Copies srcRect of src onto dstRect of dst, clipped to clipRect and dst's
// bounds, each row read from the source shifted by (scale x p) / 256 pixels
// (rounded down), p following the wave row by row from a start centred on
// the phase. The rectangles are in the maps' bound coordinates; rows cut
// away above the clip still count, so the shifts do not depend on the
// clip. Nothing is drawn when the two rectangles differ in size. Mode 0
// writes every pixel, mode 1 leaves out source pixels of the key colour
// (white: 0, 0x7FFF or 0x00FFFFFF by depth); other modes draw nothing.
// With a mask map, a pixel is written only where the mask holds the key
// colour: at maskRect's top-left (in the destination's frame) when it is
// given, else at the destination's own coordinates. Shifted reads are held
// to the source map's columns (its edge pixels repeat), and rows or mask
// pixels outside their maps are not drawn. The maps must share the
// destination's depth, 8, 16 or 32 bits; otherwise nothing is drawn.
void RippleBits(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                const Rect* dstRect, const Rect* clipRect, const RippleInfo* ripple,
                const Rect* maskRect, signed char mode);
// The same for one depth of destination.
void RippleBits8(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                 const Rect* dstRect, const Rect* clipRect, const RippleInfo* ripple,
                 const Rect* maskRect, signed char mode);
void RippleBits16(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                  const Rect* dstRect, const Rect* clipRect, const RippleInfo* ripple,
                  const Rect* maskRect, signed char mode);
void RippleBits32(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                  const Rect* dstRect, const Rect* clipRect, const RippleInfo* ripple,
                  const Rect* maskRect, signed char mode);
