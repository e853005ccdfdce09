// The reset's rock-throwing henchmen, the switching off of far sprites and
// the side warps of rooms that wrap.
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_LevelExtra.h"

using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int16_t kFloatingLog = 270;

bool IsRockHenchMarker(uint16_t marker) {
    return marker == 0x408 || marker == 0x508 || marker == 0x607 || marker == 0x608;
}

// The sprite's rectangle moved so that its centre is (h, v), with its
// current frame's size; every part that is on moves along.
void Recentre(SpriteClass& s, short h, short v) {
    static const Frame kNoFrame;
    const Frame* f = CurrentFrame(s);
    const short oldH = CentreH(s.rect);
    const short oldV = CentreV(s.rect);
    CenterRectToFrame(&s.rect, h, v, f ? *f : kNoFrame);
    // The shift is measured from the rectangle's own centres before and after, so the parts move
    // exactly as far as the body did. A centre going from 100 to 500 gives dh 400, and centerH is
    // stored negated as -400.
    const short dh = short(CentreH(s.rect) - oldH);
    const short dv = short(CentreV(s.rect) - oldV);
    s.centerH = short(-dh);
    s.centerV = short(-dv);
    for (uint32_t i = 0; i < s.parts.Size(); ++i)
        if (s.parts[i].on)
            s.parts[i].rect =
                Rect{short(s.parts[i].rect.top + dv), short(s.parts[i].rect.left + dh),
                     short(s.parts[i].rect.bottom + dv), short(s.parts[i].rect.right + dh)};
}

// Left (side -1) or right (+1) through the warps; false when the sprite
// does not leave that way.
bool Warp(SpriteClass& s, int side, short* dx, short* dy) {
    const Rect& from = side < 0 ? warpRectLEFT : warpRectRIGHT;
    const Rect& to = side < 0 ? warpRectRIGHT : warpRectLEFT;
    // The distance covered since oldRect tells which way the sprite is heading. A sprite that has
    // not moved sideways gives 0 and is refused on both sides, and one still touching the level
    // rectangle has not fully left yet.
    const short moving = short(CentreH(s.rect) - CentreH(s.oldRect));
    if ((side < 0 ? moving >= 0 : moving <= 0) || !Overlaps(s.rect, from) ||
        Overlaps(s.rect, placement::Room().levelRect))
        return false;
    // oldRect takes the position just before the jump, so dx and dy below measure the jump alone
    // and not the step that led to it.
    s.oldRect = s.rect;
    const short oldV = CentreV(s.rect);
    const short halfW = short((s.rect.right - s.rect.left) / 2);
    // Leaving left, the sprite's left edge lines up with the left edge of the right warp: at
    // to.left 640 a sprite 32 wide gets centre 656. Leaving right is the mirror case.
    const short h = side < 0 ? short(to.left + halfW) : short(to.right - halfW);
    // The height above the warp's bottom is kept: 40 above a bottom of 300 becomes 40 above a
    // bottom of 460, so v is 420.
    const short v = short(to.bottom - (from.bottom - oldV));
    Recentre(s, h, v);
    *dx = short(CentreH(s.rect) - CentreH(s.oldRect));
    *dy = short(CentreV(s.rect) - CentreV(s.oldRect));
    return true;
}

// The fine position holds the centre in 1/256 pixels, so centre 100 becomes 25600. It has to be
// rebuilt after a jump to agree with the rectangle, and oldRect is levelled so that Warp does not
// read the jump as movement.
void SetFine(SpriteClass& s) {
    s.fineH = int32_t(CentreH(s.rect)) * 256;
    s.fineV = int32_t(CentreV(s.rect)) * 256;
    s.oldRect = s.rect;
}

// The riders of a warped lift go with it; their walk has its own cursor,
// since the outer walk holds curSPRITE.
void CarryRiders(SpriteClass& warped, short dx, short dy) {
    // The global liftNum is the loop counter here: it ends at the matching lift's slot, or at -1
    // when the warped sprite is no lift and nobody is carried.
    for (liftNum = kLifts - 1; liftNum >= 0; --liftNum) {
        if (&_LIFT[liftNum] != &warped)
            continue;
        for (SpriteClass* rider = firstSPRITE; rider; rider = rider->next) {
            if (!rider->on || rider->rideSprite != &warped)
                continue;
            OffsetSprite(*rider, dx, dy);
            SetFine(*rider);
        }
        return;
    }
}

void AfterWarp(SpriteClass& s, short dx, short dy) {
    s.realRect = Rect{short(s.realRect.top + dy), short(s.realRect.left + dx),
                      short(s.realRect.bottom + dy), short(s.realRect.right + dx)};
    CarryRiders(s, dx, dy);
    if (s.action == kFloatingLog) {
        // The log's water line jumps with it and the clip is rebuilt from it: a line at 200 with
        // dy 40 becomes 240, and the clip ends at 248.
        s.floatLine = short(s.floatLine + dy);
        s.clip = placement::Room().levelRect;
        s.clip.bottom = short(s.floatLine + 8);
    }
    SetFine(s);
}

} // namespace

void ActivateLevelSprites() {
    Level& room = placement::Room();
    for (long cell = room.NumPieces() - 1; cell >= 0; --cell) {
        const uint16_t marker = room.GetPiece(placement::kMarkerLayer, cell);
        if (IsRockHenchMarker(marker))
            ActivateRockHench(room.GetPieceRect(cell), cell, marker);
    }
}

void CheckSpriteBounds(SpriteGH* sprite) {
    Level& room = placement::Room();
    if (Overlaps(sprite->rect, room.drawRect) || !sprite->on || !sprite->alive)
        return;
    sprite->on = 0;
    // The marker goes back into its cell so that a later activation can place the sprite again.
    // The range test keeps a sprite without a valid cell from writing outside the room.
    if (sprite->markerCell >= 0 && sprite->markerCell < room.NumPieces())
        room.SetPiece(placement::kMarkerLayer, sprite->markerCell, uint16_t(sprite->markerPiece));
}

void CheckSpriteWarpExits() {
    for (curSPRITE = firstSPRITE; curSPRITE; curSPRITE = curSPRITE->next) {
        SpriteClass& s = *curSPRITE;
        // Riders are passed over because CarryRiders moves them with their lift; warping them here
        // as well could shift them twice.
        if (!s.on || s.rideSprite)
            continue;
        short dx = 0, dy = 0;
        // The right side is tried when the left one refuses, so a sprite warps at most once in a
        // pass.
        if (Warp(s, -1, &dx, &dy) || Warp(s, 1, &dx, &dy))
            AfterWarp(s, dx, dy);
    }
}
