// The steps the pests' files share: frame-set changes with their fits,
// centres, the room's marker and piece look-ups, and the sounds' note.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/levels/QN_Level.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"

namespace pests {

constexpr uint8_t kNote = 60;
constexpr uint8_t kFloor = 140;
constexpr uint8_t kRope = 41;
constexpr uint8_t kRopeEdge = 139;
constexpr char kPieceLayer = 4;
constexpr uint16_t kNoClimb = 3085;
constexpr uint16_t kEdgeDrop = 3342;
constexpr uint16_t kPestExit = 3600;

enum class FitH { Centre, KeepLeft, KeepRight };
enum class FitV { Centre, KeepTop, KeepBottom };

inline short CentreH(const Rect& r) {
    return placement::CentreH(r);
}
inline short CentreV(const Rect& r) {
    return placement::CentreV(r);
}

// The rectangle takes the current frame's size, each axis as asked.
void Fit(SpriteClass& s, FitH h, FitV v);
// A facing-anchored fit: facing -1 keeps the right edge, 1 the left, 0
// centres.
FitH Anchored(int8_t facing);
// The frame set changed (StartFrameSet) and then fitted.
void Become(SpriteBaseGH& s, int16_t set, FitH h, FitV v, int8_t frame = 0);
// Centred on (h, v) with the current frame, parts moved by the shift of the
// centre.
void CentreWithParts(SpriteBaseGH& s, short h, short v);

// Floor (CheckFloors' single-row probe) at the offset from the sprite.
bool FloorAhead(SpriteGH& s, int dh, int dv);

// The marker-layer (or any layer's) piece of the cell under the point; 0
// when the cell lies outside the room.
uint16_t PieceUnder(char layer, short h, short v);
// Layer 4's mask at the point.
uint8_t RopeAt(short h, short v);

// The pest's sounds at its room rectangle, volume 255, on a new channel.
void PestSound(SndCommand2* sound, const Rect& r);
// The same at its screen rectangle.
void PestScreenSound(SndCommand2* sound, const Rect& drawRect);

bool Petrified(const SpriteClass& s);
bool Medusa(const SpriteClass& s);

} // namespace pests
