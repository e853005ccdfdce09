/*
 * Makes lifts from level markers and carries their riders along. NewLift turns a marker into a
 * kind and a direction, lets the cell's tags and stamps change the defaults, then takes a pool
 * slot, moves the lift out of walls and sets its speed. The other lift functions serve one in
 * motion: CalcLiftCheck picks the pixel to probe, AdjustLiftH and AdjustLiftV step the lift back,
 * and AdjustLiftSprites moves what rides on it. liftNum, weapNum and curSPRITE are shared cursors
 * that these calls overwrite.
 */
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/mechanisms/GH3_LiftMotion.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_OptionTags.h"
#include "game/world/GH3_Stamps.h"
#include "game/world/GH3_Stoppers.h"

extern Level mainLEVEL;

namespace {

constexpr uint8_t kWallMask = 140;
constexpr int8_t kSpeedBySkill[4] = {2, 3, 4, 5};

// One direction is 0 in every row, so multiplying the speed by these signs leaves a new lift
// moving on a single axis.
struct LiftMarker {
    uint16_t marker;
    int16_t kind;
    int8_t facing, dirV;
};

constexpr LiftMarker kMarkers[] = {
    {2304, FrameId::platformFRAME, -1, 0}, {2306, FrameId::skeletonFRAME, -1, 0},
    {2308, FrameId::treeliftFRAME, -1, 0}, {2305, FrameId::platformFRAME, 1, 0},
    {2307, FrameId::skeletonFRAME, 1, 0},  {2309, FrameId::treeliftFRAME, 1, 0},
    {2560, FrameId::platformFRAME, 0, -1}, {2562, FrameId::skeletonFRAME, 0, -1},
    {2564, FrameId::treeliftFRAME, 0, -1}, {2561, FrameId::platformFRAME, 0, 1},
    {2563, FrameId::skeletonFRAME, 0, 1},  {2565, FrameId::treeliftFRAME, 0, 1},
};

short CentreH(const Rect& r) {
    return short(r.left + (r.right - r.left) / 2);
}
short CentreV(const Rect& r) {
    return short(r.top + (r.bottom - r.top) / 2);
}

bool IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// For a sideways lift the stop behind it moves out by a cell, and each stop keeps the 16 pixels
// next to the other. A cell from 320 to 352 with facing 1 gives 304 to 320 on the left and 320 to
// 336 on the right. With facing 0 neither moves, and leftStop is the cell's right half, rightStop
// its left half.
void AddStopper(const Rect& cellRect, int8_t facing) {
    Stopper* stopper = new Stopper;
    stopper->leftStop = cellRect;
    stopper->rightStop = cellRect;
    if (facing == 1) {
        stopper->leftStop.left = short(stopper->leftStop.left - 32);
        stopper->leftStop.right = short(stopper->leftStop.right - 32);
    } else if (facing == -1) {
        stopper->rightStop.left = short(stopper->rightStop.left + 32);
        stopper->rightStop.right = short(stopper->rightStop.right + 32);
    }
    if (!IsEmpty(stopper->leftStop))
        stopper->leftStop.left = short(stopper->leftStop.left + 16);
    if (!IsEmpty(stopper->rightStop))
        stopper->rightStop.right = short(stopper->rightStop.right - 16);
    stopLIST.AddItem(stopper);
}

} // namespace

short StandardLiftWidth() {
    const Frame* head = FrameSetHead(FrameId::platformFRAME);
    if (!head || head->ArraySize() < 2)
        return 0;
    return short(head[1].frameRect.right - head[1].frameRect.left);
}

void NewLift(int32_t cell, short h, short v, uint16_t marker) {
    const LiftMarker* kind = nullptr;
    for (const LiftMarker& m : kMarkers)
        if (m.marker == marker)
            kind = &m;
    // Missing tags keep the untagged defaults: Large, the skill's speed,
    // never breaking, no stopper.
    int8_t type = 1;
    int8_t speed = placement::BySkill(kSpeedBySkill);
    int8_t breakHits = -1;
    uint8_t stop = 0;
    // A type of -1 from the tags means no lift at all, reported through liftNum just as an unknown
    // marker is.
    if (CheckPlatformTags(cell, &type, &speed, &breakHits, &stop) && type == -1) {
        liftNum = -1;
        return;
    }
    if (!kind) {
        liftNum = -1;
        return;
    }
    Rect cellRect = mainLEVEL.GetPieceRect(cell);
    const Rect before = cellRect;
    if (CheckOffsetStamp(cell, -1, &cellRect)) {
        // The lift follows the shift of the stamped rectangle's centre: a move of 8 right and 16
        // up changes h by 8 and v by -16.
        h = short(h + CentreH(cellRect) - CentreH(before));
        v = short(v + CentreV(cellRect) - CentreV(before));
    }
    uint8_t action = CheckSwitchActionStamp(cell, -1);
    if (!action)
        action = CheckSwitchActionStamp(cell, 1);

    SpriteGH* lift = placement::TakeSlot(_LIFT, liftNum);
    if (!lift)
        return;
    lift->Reset();
    const int8_t frame = kind->kind == FrameId::platformFRAME ? (type == 0 ? 0 : 1) : 0;
    placement::StartFrameSet(*lift, kind->kind, frame);
    lift->isPlatform = 1;
    lift->facing = kind->facing;
    lift->dirV = kind->dirV;
    const short w = placement::FrameWidth(*lift);
    const short fh = placement::FrameHeight(*lift);
    // The right edge is the left plus w, which keeps an odd width whole: h 100 and w 65 give 68 to
    // 133.
    lift->rect = Rect{v, short(h - w / 2), short(v + fh), short(h - w / 2 + w)};

    // Pushed out of the walls, never past the room's edges.
    const Rect room = mainLEVEL.levelRect;
    const short mid = CentreV(lift->rect);
    // Sideways steps leave mid unchanged, so it is computed once. The room bound ends the loop
    // even where everything is wall.
    while (WallPixel(lift->rect.left, mid) >= kWallMask && lift->rect.left < room.right)
        OffsetSprite_GH(*lift, 1, 0);
    while (WallPixel(short(lift->rect.right - 1), mid) >= kWallMask && lift->rect.right > room.left)
        OffsetSprite_GH(*lift, -1, 0);

    lift->Activate();
    lift->timer2 = 0;
    if (kind->kind == FrameId::skeletonFRAME && lift->facing == -1)
        lift->flipH = 1;
    lift->hSpeed = speed * lift->facing;
    lift->vSpeed = speed * lift->dirV;
    lift->paramA = breakHits;
    lift->kind = uint8_t(type);
    if (stop)
        AddStopper(cellRect, lift->facing);
    if (action) {
        lift->restFlag = 1;
        lift->index = action;
    }
    SetSpriteReal(lift, 0);
}

namespace {

// A rider of the lift moves with it, and so does the weapon it holds.
void MoveRider(SpriteClass* s, short dh, short dv) {
    curSPRITE = s;
    // Every sprite of the list is a game sprite.
    SpriteBaseGH& rider = static_cast<SpriteBaseGH&>(*s);
    OffsetSprite_GH(rider, dh, dv);
    if (s == &HERO) {
        if (HERO.dizzy || HERO.action == FrameId::shakeFRAME)
            HERO.footH = short(HERO.footH + dh);
        for (const SpriteGH& rock : _ROCK)
            if (rock.on && rock.held &&
                (rock.action == FrameId::fireballFRAME || rock.action == FrameId::stoneballFRAME))
                HeroAlignRock();
    }
    // Tested before the cast below, which is made for sprites outside _WEAP. The call also
    // overwrites weapNum for each rider moved.
    const bool weapon = IsWeapon(s);
    if (!weapon) {
        const SpriteGH& sprite = static_cast<const SpriteGH&>(*s);
        if (Weapon* held = sprite.HasWeapon(0))
            OffsetSprite_GH(*held, dh, dv);
    }
}

} // namespace

void AdjustLiftSprites(SpriteGH* lift, short dh, short dv) {
    // The riders are looked for in list order among the sprites that ride
    // on any sprite. Should moving one change who rides what, the rest of
    // the list is read as it is then.
    const std::vector<SpriteClass*>& sprites = SpriteListArray();
    const std::vector<uint32_t>& riders = RiderPositions();
    const uint32_t rides = rideLinkCHANGES;
    for (uint32_t k = 0; k < riders.size(); ++k) {
        const uint32_t at = riders[k];
        SpriteClass* s = sprites[at];
        if (s->rideSprite != lift)
            continue;
        MoveRider(s, dh, dv);
        if (s == lastSPRITE)
            break;
        // The positions in riders may be stale after a change, so the scan goes on from at + 1
        // through the full list and then ends the outer loop. If moving the rider at 3 changes the
        // links, 4 and later are checked one by one.
        if (rideLinkCHANGES != rides) {
            for (uint32_t i = at + 1; i < sprites.size(); ++i) {
                s = sprites[i];
                if (s->rideSprite != lift)
                    continue;
                MoveRider(s, dh, dv);
                if (s == lastSPRITE)
                    break;
            }
            break;
        }
    }
    curSPRITE = nullptr;
}

// realRect is shifted by hand to keep step with the sprite. With facing 1 and d -1, one call moves
// both a pixel left and takes 1 from total and 1 from probe.
void AdjustLiftH(SpriteGH* lift, short d, short& probe, short& total) {
    OffsetSprite_GH(*lift, d, 0);
    lift->realRect.left = short(lift->realRect.left + d);
    lift->realRect.right = short(lift->realRect.right + d);
    total = short(total + d);
    probe = short(probe - lift->facing);
}

void AdjustLiftV(SpriteGH* lift, short d, short& probe, short& total) {
    OffsetSprite_GH(*lift, 0, d);
    lift->realRect.top = short(lift->realRect.top + d);
    lift->realRect.bottom = short(lift->realRect.bottom + d);
    total = short(total + d);
    probe = short(probe - lift->dirV);
}

Point CalcLiftCheck(const SpriteGH* lift) {
    const Rect& r = lift->realRect;
    Point p;
    // right is already one past the last pixel, so it needs no + 1: a realRect from 100 to 164 is
    // probed at 99 or 164. An axis without travel uses the centre.
    p.h = lift->facing < 0 ? short(r.left - 1) : lift->facing > 0 ? r.right : CentreH(r);
    p.v = lift->dirV < 0 ? short(r.top - 1) : lift->dirV > 0 ? short(r.bottom + 24) : CentreV(r);
    return p;
}

uint8_t IsWeapon(const SpriteClass* sprite) {
    // weapNum itself is the loop counter, which is how a failed search leaves it at -1.
    for (weapNum = kWeapons - 1; weapNum >= 0; --weapNum)
        if (sprite == &_WEAP[weapNum])
            return 1;
    return 0;
}
