// The steps the objects and effects share: taking a slot and starting its
// frame set, the room's rectangles, and re-fitting a rectangle to its frame
// (scaled, about its centre or standing on its bottom).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"

namespace effects {

// The room's outer action rectangle: outside it moving objects leave play.
const Rect& OuterActionRect();
inline bool LeftPlay(const Rect& r) {
    return !Overlaps(r, OuterActionRect());
}
// An upper bound for the loops that push a sprite out of a wall or onto a
// floor one pixel at a time: the room's width and height together, so no
// such loop outlasts the room, whatever the masks read at its edges.
int PushLimit();

// (n x scale) >> 16, truncated toward zero; a scale of 0 keeps n.
short ScaleLength(short n, int32_t scale);
// The current frame's size (scaled) about the rectangle's centre, or
// standing on its bottom with the horizontal centre kept.
void RefitCentred(SpriteClass& s, int32_t scale = 0);
void RefitBottom(SpriteClass& s, int32_t scale = 0);
// The rectangle stands on (h, v) with the current frame's size (scaled).
void StandOn(SpriteClass& s, short h, short v, int32_t scale = 0);

// The highest free slot reset and started on the frame set at the frame;
// null (the cursor -1) when the table is full.
template <typename T, int N>
T* StartEffect(T (&table)[N], int8_t& cursor, int16_t set, int8_t frame = 0) {
    T* s = placement::TakeSlot(table, cursor);
    if (!s)
        return nullptr;
    s->Reset();
    placement::StartFrameSet(*s, set, frame);
    return s;
}

// The tint's components read as the signed values the effects count with.
inline int16_t Alpha(const RGBAColor& c) {
    return int16_t(c.a);
}
inline void SetRGB(RGBAColor& c, int16_t r, int16_t g, int16_t b) {
    c.r = uint16_t(r);
    c.g = uint16_t(g);
    c.b = uint16_t(b);
}

} // namespace effects
