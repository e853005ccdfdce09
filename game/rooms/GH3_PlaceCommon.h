// The steps every placement shares: slot searches, starting a frame set,
// fitting and centring on the current frame, the marker stamps, and the
// room queries in the forms the placements use.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/levels/QN_Frames.h"
#include "engine/platform/QN_MacTypes.h"
#include "game/model/ObjectModel.h"

class Level;

namespace placement {

constexpr char kMarkerLayer = 8;

// The current room (the application's main level).
Level& Room();
// The piece of a layer at a cell; 0 for a cell outside the room.
uint16_t PieceAt(char layer, int64_t cell);
int8_t Skill();
// The entry of a four-entry skill table for the hero's skill; the first one
// for a skill outside 0-3, so no table is read past its ends.
template <typename T> const T& BySkill(const T (&table)[4]) {
    const int8_t skill = Skill();
    return table[skill >= 0 && skill <= 3 ? skill : 0];
}

// The highest slot whose on flag is clear, the cursor left on it; null
// (cursor -1) when the table is full.
template <typename T, int N> T* TakeSlot(T (&table)[N], int8_t& cursor) {
    for (cursor = int8_t(N - 1); cursor >= 0; --cursor)
        if (!table[cursor].on)
            return &table[cursor];
    return nullptr;
}

// The highest generator whose active flag is clear, generNum left on it;
// null (generNum -1) when all are active.
inline Generator* TakeGenerator() {
    for (generNum = int8_t(kGenerators - 1); generNum >= 0; --generNum)
        if (!_GENER[generNum].active)
            return &_GENER[generNum];
    return nullptr;
}

// Marker bookkeeping: the object keeps the cell and the marker, and the
// marker layer's cell (inside the room) becomes 0.
void ConsumeMarker(int32_t& markerCell, int16_t& markerPiece, int64_t cell, uint16_t marker);

// prevAction := action, the frame set's array current, action := set,
// frame 0, animation delay 0, parts off.
void StartFrameSet(SpriteBaseGH& s, int16_t set, int8_t frameIndex = 0);
// A part starts the frame set at the step: its flag cleared, shown.
void StartPart(Part& part, int16_t set, int8_t frameIndex = 0);
// The current frame's width and height (0 without a frame).
short FrameWidth(const SpriteBase& s);
short FrameHeight(const SpriteBase& s);
// The rectangle centred on (h, v) with the current frame's size.
void CentreOn(SpriteBaseGH& s, short h, short v);
// r resized to the frame: centred horizontally on r, bottom kept.
Rect StandOnBottom(const Rect& r, short w, short h);
// A rectangle's centre, each half truncated toward zero.
short CentreH(const Rect& r);
short CentreV(const Rect& r);
Rect Offset(Rect r, short dh, short dv);
// The cell rectangle moved by the offset stamps above the cell.
Rect Stamped(int32_t cell, Rect r);

// Lifting the graphics file current around a boss-sheet load.
PixMapHandle BossSheet(ConstStringPtr name, Rect* bounds);

} // namespace placement
