// The scenery and pick-up activators: torches and flames on the walls, the
// glow over an orb pedestal, the hand weapons lying on the floor or hanging
// on a rack, and the row boat.
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_BeltRoll.h"
#include "game/objects/GH3_Weapons.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_RoomReset.h"

using placement::CentreH;
using placement::CentreV;

namespace {

constexpr char kHolderLayer = 2;
constexpr char kObjectLayer = 4;
constexpr int16_t kTorch = 347;
constexpr int16_t kFlame = 348;
constexpr int16_t kOrbShine = 304;
constexpr int16_t kBoat = 314;
constexpr uint16_t kRightPedestal = 7841;
constexpr int32_t kFullScale = 0x10000;
constexpr int32_t kHalfScale = 0x8000;
constexpr uint8_t kFloor = 140;
constexpr int16_t kRackMark = 1564;

// Where a torch holder of layer 2 puts its torch: 22 px up and sideways.
struct Holder {
    uint16_t piece;
    short dh;
};
constexpr Holder kHolders[] = {{3102, 4}, {3103, -4}, {3104, 20}, {3107, -20}};
constexpr short kHolderRise = 22;

Rect OnHolder(Rect r) {
    const int32_t c = placement::Room().GetPieceNumber(CentreH(r), CentreV(r));
    const uint16_t piece = placement::PieceAt(kHolderLayer, c);
    for (const Holder& h : kHolders)
        if (h.piece == piece)
            return placement::Offset(r, h.dh, short(-kHolderRise));
    return r;
}

// The rectangle sized to the frame times sizeScale about its centre.
void Scale(SpriteGH& s) {
    const short w = short(int32_t(placement::FrameWidth(s)) * s.sizeScale / kFullScale);
    const short h = short(int32_t(placement::FrameHeight(s)) * s.sizeScale / kFullScale);
    const short ch = CentreH(s.rect);
    const short cv = CentreV(s.rect);
    s.rect.left = short(ch - w / 2);
    s.rect.top = short(cv - h / 2);
    s.rect.right = short(s.rect.left + w);
    s.rect.bottom = short(s.rect.top + h);
}

bool Glows(const Rect& pedestal) {
    for (const SpriteGH& s : _SPEC)
        if (s.on && s.action == kOrbShine && Overlaps(s.rect, pedestal))
            return true;
    return false;
}

struct HandWeapon {
    uint16_t marker;
    int16_t frameSet;
    int8_t frame;
};
constexpr HandWeapon kHandWeapons[] = {
    {0x0b, 320, 16},   // mace
    {0x0c, 321, 16},   // shovel
    {0x0d, 325, 16},   // hammer
    {0x21a0, 328, 16}, // sword
    {0x21a1, 334, 4},  // crossbow
};
constexpr uint16_t kCrossbowMarker = 0x21a1;

const HandWeapon* HandWeaponOf(uint16_t marker) {
    for (const HandWeapon& w : kHandWeapons)
        if (w.marker == marker)
            return &w;
    return nullptr;
}

// The sideways shift of a rack piece; false for a piece that is no rack.
bool RackShift(uint16_t piece, short* dh) {
    switch (piece) {
    case 1564:
    case 1562:
        *dh = 0;
        return true;
    case 1306:
        *dh = 8;
        return true;
    case 1307:
        *dh = -8;
        return true;
    default:
        return false;
    }
}

// Maces, shovels, hammers, swords and crossbows: on a rack they hang,
// elsewhere they lie on the floor.
void ActivateWeapon(Rect rect, long cell, uint16_t marker) {
    const HandWeapon* kind = HandWeaponOf(marker);
    if (!kind)
        return;
    const uint16_t p = placement::PieceAt(kObjectLayer, cell);
    Weapon* w = placement::TakeSlot(_WEAP, weapNum);
    if (!w)
        return;
    const Rect r = placement::Stamped(int32_t(cell), rect);
    w->Reset();
    placement::StartFrameSet(*w, kind->frameSet, kind->frame);
    placement::CentreOn(*w, CentreH(r), CentreV(r));
    w->Activate();
    short dh = 0;
    if (RackShift(p, &dh)) {
        w->rect = placement::Offset(w->rect, dh, -8);
        w->emitterPiece = kRackMark;
        if (marker == kCrossbowMarker)
            w->restFlag = 1;
    } else {
        w->onFloor = 1;
        AdjustSpriteToFloor(w, 0, kFloor, 0);
        if (CheckBeltRoll(w, 0))
            WeaponOnFloor(w);
    }
    placement::ConsumeMarker(w->markerCell, w->markerPiece, cell, marker);
}

} // namespace

void ActivateTorch(Rect rect, long cell, uint16_t marker, uint8_t flame, int8_t offsetV,
                   uint8_t half) {
    SpriteGH* t = placement::TakeSlot(_TORCH, torchNum);
    if (!t)
        return;
    const Rect r = OnHolder(placement::Stamped(int32_t(cell), rect));
    t->Reset();
    placement::StartFrameSet(*t, flame ? kFlame : kTorch, int8_t(torchNum % 3));
    placement::CentreOn(*t, CentreH(r), short(CentreV(r) + offsetV));
    if (half)
        t->sizeScale = kHalfScale;
    Scale(*t);
    t->Activate();
    t->alive = 1;
    placement::ConsumeMarker(t->markerCell, t->markerPiece, cell, marker);
}

// The glow is drawn over a pedestal piece and consumes nothing; a pedestal
// that glows already is left alone.
void ActivateOrbShine(Rect rect, long cell, uint16_t) {
    if (Glows(rect))
        return;
    SpriteGH* g = placement::TakeSlot(_SPEC, specNum);
    if (!g)
        return;
    g->Reset();
    placement::StartFrameSet(*g, kOrbShine);
    placement::CentreOn(*g, short(CentreH(rect) - 5), short(CentreV(rect) + 22));
    if (placement::PieceAt(kObjectLayer, cell) == kRightPedestal)
        OffsetSprite_GH(*g, 16, 0);
    g->Activate();
    g->hSpeed = 0;
    g->vSpeed = 0;
    g->fadeLevel = 0;
    g->animDir = orbShineNow ? 1 : -1;
}

void ActivateMace(Rect rect, long cell, uint16_t marker) {
    ActivateWeapon(rect, cell, marker);
}

void ActivateCrossbow(Rect rect, long cell, uint16_t marker) {
    ActivateWeapon(rect, cell, marker);
}

// The boat is a lift: the hero stands on it. Its clip keeps it to the room
// and cuts it off 4 px below its cell, where the water hides it.
void ActivateRowBoat(Rect rect, long cell, uint16_t marker) {
    SpriteGH* boat = placement::TakeSlot(_LIFT, liftNum);
    if (!boat)
        return;
    boat->Reset();
    placement::StartFrameSet(*boat, kBoat);
    placement::CentreOn(*boat, CentreH(rect), CentreV(rect));
    boat->rect = placement::Offset(boat->rect, 12, 4);
    boat->clip = placement::Room().levelRect;
    boat->clip.bottom = short(rect.bottom + 4);
    boat->Activate();
    boat->timer2 = 1;
    boat->stepV = 1;
    boat->vSpeed = 1;
    boat->isPlatform = 1;
    placement::ConsumeMarker(boat->markerCell, boat->markerPiece, cell, marker);
}
