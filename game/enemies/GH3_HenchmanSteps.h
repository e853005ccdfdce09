// What the henchmen's routines share: the current henchman, their kinds and
// frame sets, the distances to the hero, fitting a rectangle to a new frame
// on its bottom, and the room's object pieces beside him.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"

namespace henchmen {

enum Kind : uint8_t { kWhipHench = 0, kRockThrower = 1, kShovelHench = 2, kBrewer = 3, kCook = 4 };

// The align points: a weapon's grip (0) goes on his hand (4); frame steps
// keep his feet (6) or, in the swing, his body (7) in place.
constexpr int8_t kGrip = 0;
constexpr int8_t kHand = 4;
constexpr int8_t kFeet = 6;
constexpr int8_t kBody = 7;
constexpr int8_t kCentre = 1;

constexpr int16_t kWhip = FrameId::whipFRAME;
constexpr int16_t kKnife = FrameId::knifeFRAME;
constexpr uint8_t kFullHealth = 100;
constexpr int16_t kNote = 60;

inline Henchman& Current() {
    return _HENCH[henchNum];
}

inline short CentreH(const Rect& r) {
    return placement::CentreH(r);
}
inline short CentreV(const Rect& r) {
    return placement::CentreV(r);
}
inline int32_t Distance(int32_t a, int32_t b) {
    return a > b ? a - b : b - a;
}
// The hero's collision centre against the centre of r.
inline int32_t HeroDistanceH(const Rect& r) {
    return Distance(CentreH(HERO.realRect), CentreH(r));
}
// The hero's ground line against the vertical centre of r.
inline int32_t HeroDistanceV(const Rect& r) {
    return Distance(HERO.posV, CentreV(r));
}

// The current frame's size on the rectangle's bottom: edge 0 keeps the
// horizontal centre, 1 the right edge, -1 the left edge.
inline void Fit(SpriteClass& s, int8_t edge) {
    const short w = placement::FrameWidth(s);
    const short h = placement::FrameHeight(s);
    Rect& r = s.rect;
    if (edge > 0)
        r.left = short(r.right - w);
    else if (edge < 0)
        r.right = short(r.left + w);
    else
        r.left = short(CentreH(r) - w / 2);
    r.right = short(r.left + w);
    r.top = short(r.bottom - h);
}

// The whip refitted on its bottom by its own facing: about its centre, on
// its right edge (facing left) or on its left edge (facing right).
inline void RefitWhip(Weapon& w) {
    Fit(w, int8_t(w.facing < 0 ? 1 : w.facing > 0 ? -1 : 0));
}

// n pixels the way he faces.
inline void Shift(Henchman& h, int n) {
    OffsetSprite(h, short(n * h.facing), 0);
}

// The sound at him on the next free channel.
inline void PlayAtHim(Henchman& h, SndCommand2* sound) {
    PlaySound_GH3(sound, NextChan(), &h.drawRect, 255, kNote, -1, -1);
}

// The layer-4 piece under the point, taken by a 32-bit cell index; false
// (piece untouched) for a point outside the room.
inline bool ObjectPieceAt(short h, short v, uint16_t* piece) {
    Level& room = placement::Room();
    const Rect& r = room.levelRect;
    if (h < r.left || h >= r.right || v < r.top || v >= r.bottom)
        return false;
    const int32_t cell = room.GetPieceNumber(h, v);
    if (cell < 0 || cell >= room.NumPieces())
        return false;
    *piece = room.GetPiece(4, cell);
    return true;
}

// Faces the point: right (flip clear) when his centre lies left of it.
inline void FaceToward(Henchman& h, short centre, short target) {
    h.facing = int8_t(centre < target ? 1 : -1);
    h.flipH = h.facing == -1 ? 1 : 0;
}

// The held weapon's grip on his hand.
inline void AlignHeld(Henchman& h) {
    if (Weapon* w = h.HasWeapon(0))
        AlignSprite(w, kGrip, &h, kHand);
}

} // namespace henchmen
