// The henchman activators: the whip and shovel henchmen that the view scan
// makes, and the rock throwers and the cook that every room reset makes.
// Each takes a _HENCH slot and draws from one of the two boss sheets; with
// both slots on or both sheets in use nothing is made and the marker stays.
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_OptionTags.h"

using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int16_t kHenchStand = 281;
constexpr int16_t kShovelRest = 286;
constexpr int16_t kWhip = 316;
constexpr uint8_t kFloor = 140;
constexpr uint8_t kFullHealth = 100;
// The align points that hold the whip in the henchman's hand.
constexpr int8_t kWhipGrip = 0;
constexpr int8_t kWhipHand = 4;
// Past this lesson the training area has no shovel henchman.
constexpr int8_t kLastShovelLesson = 22;
// Rock throwers keep this far from the room's left edge.
constexpr short kLeftMargin = 20;

enum HenchKind : uint8_t {
    kWhipHench = 0,
    kRockThrower = 1,
    kShovelHench = 2,
    kBrewer = 3,
    kCook = 4
};

// The slot's sheet; false (the slot left off) when both sheets are taken.
bool LoadSheet(Henchman& h, ConstStringPtr name) {
    h.pixMap = placement::BossSheet(name, nullptr);
    return h.pixMap != nullptr;
}

// The rectangle moved by the offset stamps above the marker's cell.
void Stamp(Henchman& h, long cell) {
    h.rect = placement::Stamped(int32_t(cell), h.rect);
}

void GiveWhip(Henchman& h) {
    Weapon* whip = placement::TakeSlot(_WEAP, weapNum);
    if (!whip)
        return;
    whip->Reset();
    placement::StartFrameSet(*whip, kWhip);
    whip->flipH = h.flipH == 0 ? 1 : 0;
    AlignSprite(whip, kWhipGrip, &h, kWhipHand);
    whip->Activate();
    h.LinkWeapon(whip);
    whip->drawPass = 1;
}

struct RockThrower {
    uint16_t marker;
    HenchKind kind;
    uint8_t table; // henchTABLE index
    ConstStringPtr sheet;
};

constexpr RockThrower kRockThrowers[] = {
    {0x607, kRockThrower, 0, "Rock Henchman"_p},
    {0x408, kBrewer, 1, "Brewery Henchman"_p},
    {0x508, kCook, 2, "Brewery Henchman"_p},
    {0x608, kBrewer, 3, "Brewery Henchman"_p},
};

const RockThrower* RockThrowerOf(uint16_t marker) {
    for (const RockThrower& r : kRockThrowers)
        if (r.marker == marker)
            return &r;
    return nullptr;
}

} // namespace

// The whip henchman keeps his marker: each later scan that finds the cell
// outside the view makes another while a slot is free.
void ActivateWhipHench(Rect rect, long cell, uint16_t) {
    Henchman* h = placement::TakeSlot(_HENCH, henchNum);
    if (!h)
        return;
    h->Reset();
    if (!LoadSheet(*h, "Rock Henchman"_p))
        return;
    placement::StartFrameSet(*h, kHenchStand);
    placement::CentreOn(*h, short(CentreH(rect) + 2), short(CentreV(rect) - 12));
    Stamp(*h, cell);
    h->homeRect = h->rect;
    AdjustSpriteToFloor(h, 0, kFloor, 0);
    h->homeH = CentreH(h->rect);
    h->Activate();
    SetSpriteReal(h, 0);
    h->flipH = 0;
    h->toggle = 1;
    h->timer = 2;
    h->facing = 1;
    h->kind = kWhipHench;
    h->animDir = 1;
    h->animCount = 2;
    h->alive = 1;
    h->cell = int32_t(cell);
    h->colorTable = nullptr;
    h->health = kFullHealth;
    GiveWhip(*h);
    h->floorRect = Rect{0, 0, 0, 0};
}

void ActivateShovHench(Rect rect, long cell, uint16_t marker) {
    if (helpSYST.active && helpSYST.stage > kLastShovelLesson)
        return;
    Henchman* h = placement::TakeSlot(_HENCH, henchNum);
    if (!h)
        return;
    h->Reset();
    if (!LoadSheet(*h, "Shovel Henchman"_p))
        return;
    placement::StartFrameSet(*h, kShovelRest);
    placement::CentreOn(*h, CentreH(rect), short(CentreV(rect) - 10));
    Stamp(*h, cell);
    h->homeH = CentreH(h->rect);
    h->Activate();
    h->facing = 1;
    h->animDir = 1;
    h->animCount = GameSecs(2.0f);
    h->homeRect = rect;
    h->alive = 0;
    h->health = kFullHealth;
    h->kind = kShovelHench;
    h->colorTable = henchTABLE[1];
    placement::ConsumeMarker(h->markerCell, h->markerPiece, cell, marker);
}

void ActivateRockHench(Rect rect, long cell, uint16_t marker) {
    const RockThrower* kind = RockThrowerOf(marker);
    if (!kind)
        return;
    Henchman* h = placement::TakeSlot(_HENCH, henchNum);
    if (!h)
        return;
    h->Reset();
    CheckBasicOptionTags(int32_t(cell), "Henchman", "Lob Boulders", &h->lobBoulders);
    CheckBasicOptionTags(int32_t(cell), "Henchman", "Pass Floors", &h->passFloors);
    if (!LoadSheet(*h, kind->sheet))
        return;
    placement::StartFrameSet(*h, kHenchStand);
    placement::CentreOn(*h, CentreH(rect), short(CentreV(rect) - 11));
    Stamp(*h, cell);
    AdjustSpriteToFloor(h, 0, kFloor, 0);
    const short left = placement::Room().levelRect.left;
    if (h->rect.left - kLeftMargin < left)
        h->rect = placement::Offset(h->rect, short(left + kLeftMargin - h->rect.left), 0);
    h->homeH = CentreH(h->rect);
    h->Activate();
    h->count1 = 2;
    h->toggle = 1;
    h->facing = 1;
    h->animDir = 1;
    h->homeRect = rect;
    h->cell = int32_t(cell);
    h->alive = 1;
    h->colorTable = henchTABLE[kind->table];
    h->kind = kind->kind;
    h->health = kFullHealth;
    SetSpriteReal(h, 0);
    placement::ConsumeMarker(h->markerCell, h->markerPiece, cell, marker);
}
