/*
 * Runs the flying pack on the hero's back: lift and sink on up and down, running dry, breaking,
 * landing, and the pack coming off as a free sprite. The functions share the globals HERO and
 * CHOP. A failure loads HERO.chopState with a countdown value and sets his headPose to 3, and fuel
 * picked up on landing takes both back. The engine loop on heroLoopCHAN follows CHOP.propFast:
 * chopperSND[0] for the slow propeller, chopperSND[1] for the fast one.
 */
#include "game/hero/GH3_FlyingPack.h"

#include <initializer_list>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroCells.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroItems.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_FreeRect.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Sparks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RoomSpecials.h"

namespace {

using namespace FrameId;

// Parts 0 and 1 are the arms on the levers; the pack comes after them.
constexpr int kPackPart = 2;
constexpr int16_t kPackWidth = 28;
constexpr int16_t kPackHeight = 8;
constexpr uint8_t kPackHazard = 3;
constexpr uint8_t kFailTicks = 50;
constexpr int16_t kEmptyStation = 0xb91;
constexpr int16_t kScreenMiddle = 320;
constexpr uint8_t kNote = 60;

// Part n of the sprite shows frame set id from step 0, placed by align
// point 0 on the sprite's align point 0.
void LeverArm(SpriteGH* hero, uint32_t n) {
    // A sprite with fewer parts is left alone, so callers need no check of their own.
    if (n >= hero->parts.Size())
        return;
    Part& part = hero->parts[n];
    placement::StartPart(part, armleverFRAME, 1);
    AlignPart(&part, 0, hero, 0);
}

// The grid from the corner (h0, v0) toward the centre (h1, v1), 8 px
// apart; a column or row is probed while it has not passed the centre.
bool HazardGrid(short h0, short h1, short v0, short v1) {
    const int dh = h1 >= h0 ? 8 : -8;
    const int dv = v1 >= v0 ? 8 : -8;
    // From 100 toward 114 the columns probed are 100 and 108, as 116 has passed the centre. With
    // h0 equal to h1 one column is still probed.
    for (int h = h0; dh > 0 ? h <= h1 : h >= h1; h += dh)
        for (int v = v0; dv > 0 ? v <= v1 : v >= v1; v += dv)
            if (WallPixel(short(h), short(v)) == kPackHazard)
                return true;
    return false;
}

} // namespace

// In the air only the sputter is set; the countdown starts here only if he stands in the landing
// action.
void ChopperNoGas() {
    CHOP.sputters = 3;
    CHOP.tipped = 0;
    if (HERO.action != choplandFRAME)
        return;
    // Tested before propFast is cleared, so a slow loop already playing is not started again.
    if (CHOP.propFast == 1) {
        loopSND[1] = &chopperSND[0];
        StartLoopSound(&chopperSND[0], heroLoopCHAN, kScreenMiddle);
    }
    CHOP.propFast = 0;
    CHOP.fuelTimer = 8;
    HERO.chopState = kFailTicks;
    HERO.headPose = 3;
}

void HeroBreakChopper() {
    // The flag is set on the last line, so a second call does nothing, with no second burst or
    // sound.
    if (CHOP.broken)
        return;
    const short cx = CentreH(HERO.rect);
    const short v = short(HERO.rect.top + 8);
    const RGBAColor sparks = *TempRGBA(31, 24, 12, 32);
    DoSparks(10, 10, 30, sparks, cx, v, 0, -5, 5, 1);
    DoSparks(10, 10, 30, sparks, cx, v, 0, 175, 185, 1);
    PlaySound_GH3(&chopperBreakSND, NextChan(), &HERO.drawRect, 255, kNote, -1, -1);
    AlignChopperParts_Fly(&HERO);
    CHOP.propFast = 0;
    if (HERO.parts.Size() > kPackPart)
        HERO.parts[kPackPart].frameIndex = 0;
    CHOP.sputters = 1;
    HERO.chopState = kFailTicks;
    HERO.headPose = 3;
    HERO.moveV = HERO.moveH = 0;
    HERO.vSpeed = 4;
    HERO.animDir = 1;
    // A sink target other than 0 also makes Steerable refuse, so up and down no longer change his
    // speed.
    CHOP.sinkTarget = 3;
    CHOP.fuelTimer = 8;
    CHOP.tipped = 1;
    CHOP.broken = 1;
}

uint8_t CheckChopperHazard() {
    if (!HERO.alive || !HERO.flying)
        return 0;
    const Rect r = HERO.realRect;
    const short cx = CentreH(r);
    const short cy = CentreV(r);
    // Each walk starts at its own corner, so all four edges are probed whatever the size of the
    // rectangle; the first hit ends the search.
    const bool hit = HazardGrid(r.left, cx, r.top, cy) || HazardGrid(r.right, cx, r.top, cy) ||
                     HazardGrid(r.left, cx, r.bottom, cy) || HazardGrid(r.right, cx, r.bottom, cy);
    if (!hit)
        return 0;
    HeroKill(0);
    return 1;
}

void HeroFall_Chopper() {
    SetHeroFrameSet(chopfallFRAME, 0, HeroAnchorH::centre, HeroAnchorV::bottom);
    OffsetSprite_GH(HERO, short(-HERO.facing * 2), -4);
}

void AlignChopperParts_Fly(SpriteGH* hero) {
    LeverArm(hero, 0);
    LeverArm(hero, 1);
    if (hero->parts.Size() <= kPackPart)
        return;
    Part& pack = hero->parts[kPackPart];
    // With centre 100 and facing 1 the pack spans 84 to 112, its middle 2 px behind his. The
    // sprite is a parameter because heroSTART is laid out here too.
    const short left = short(CentreH(hero->rect) - hero->facing * 2 - kPackWidth / 2);
    const short top = short(hero->rect.top + 3);
    pack.rect = {top, left, short(top + kPackHeight), short(left + kPackWidth)};
    pack.on = 1;
}

void ChopperTumble(int16_t h, int16_t v, int16_t frameSet) {
    // In the first two strapping frames the map is changed as well: one piece goes into his cell
    // and the cell above, one row of sizeX back, is cleared. A cell of -1 changes nothing.
    if (HERO.action == chopstrapFRAME && HERO.frameIndex <= 1) {
        if (CellInCurrentRoom(HERO.cell))
            mainLEVEL.SetPiece(4, HERO.cell, kEmptyStation);
        const int32_t above = HERO.cell - mainLEVEL.sizeX;
        if (HERO.cell >= 0 && CellInCurrentRoom(above))
            mainLEVEL.SetPiece(4, above, 0);
    }
    // Read now, because the hero may get another frame set further down.
    const bool tossed = In(HERO.action, {chopstrapFRAME, choplandFRAME});
    FreeSprite& pack = freeCHOP;
    Frame* frame = FrameSetHead(frameSet);
    const Rect fr = frame ? frame->frameRect : Rect{0, 0, 0, 0};
    const short width = short(fr.right - fr.left);
    const short height = short(fr.bottom - fr.top);
    CenterFreeRect(&pack.quad, h, v, width, height);
    const Rect bounds = pack.quad.GetBounds();
    const Point pivot = frame ? frame->AlignPoint(0) : Point{0, 0};
    const short offsetH = short(pivot.h - fr.left);
    const short offsetV = short(pivot.v - fr.top);
    // The pivot is measured from the side the picture faces: with bounds 100 to 128 and offset 10
    // it lies at 110, or at 118 when flipped.
    if (HERO.flipH == 0) {
        SetTextureRect(&pack.quad, fr);
        pack.swingDir = -1;
        StartFreeRect(&pack.quad, short(bounds.left + offsetH), short(bounds.top + offsetV));
    } else {
        // Both ends move by one because the range runs backward: a frame from 0 to 28 is read from
        // 27 down, stopping before -1.
        SetTextureRect2(&pack.quad, short(fr.right - 1), fr.top, short(fr.left - 1), fr.bottom);
        pack.swingDir = 1;
        StartFreeRect(&pack.quad, short(bounds.right - offsetH), short(bounds.top + offsetV));
    }
    pack.ResetClip();
    pack.frameSet = frameSet;
    pack.quad.texturePixmap(chopperPMAP);
    pack.StartAngle(0.0f);
    pack.active = pack.shown = 1;
    pack.landed = 0;
    pack.speedV = tossed ? -4 : 0;
    pack.speedH = 0;
    StopLoopChannel(heroLoopCHAN);
    if (frameSet == chopdieFRAME)
        SetHeroFrameSet(chopdieFRAME, 0, HeroAnchorH::none, HeroAnchorV::none);
    HERO.flying = 0;
    HERO.hSpeed = 0;
    pack.moveDeltaH = pack.moveDeltaV = 0;
}

bool PackBroken() {
    // Both are needed: ChopperTumble clears flying but leaves broken set.
    return HERO.flying && CHOP.broken;
}

int8_t ChopSinkOffset() {
    return CHOP.sinkOffset;
}

namespace {

bool Holds(const Rect& r, short h, short v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

void RestArm(uint32_t n, bool restart) {
    if (n >= HERO.parts.Size())
        return;
    // Without a restart the arm keeps its frame set, such as aiming, and is only put back in
    // place.
    if (restart)
        SetPartFrameSet(int8_t(n), armleverFRAME, 0);
    Part& arm = HERO.parts[n];
    AlignPart(&arm, 0, &HERO, 0);
    arm.on = 1;
}

// Fuel picked up on landing ends the failure countdown.
void TakeItemsUnderFeet() {
    const short cx = CentreH(HERO.rect);
    const short v = short(HERO.rect.bottom - 8);
    // itemNum is shared, not a local: it names the item while GetItem runs and is below zero after
    // the loop.
    for (itemNum = kItems - 1; itemNum >= 0; --itemNum) {
        const ItemGH& item = _ITEM[itemNum];
        if (!item.on || !(Holds(item.rect, short(cx - 6), v) || Holds(item.rect, short(cx + 6), v)))
            continue;
        HERO.cell = -1;
        GetItem(itemNum);
        // Tested after GetItem, so fuel from this very item counts. A broken pack keeps its
        // countdown.
        if (HERO.chopState != 0 && heroFILE.info.gas != 0 && !CHOP.broken) {
            HERO.chopState = 0;
            HERO.headPose = 1;
            const Part* arm = HERO.parts.Size() > 0 ? &HERO.parts[0] : nullptr;
            // An aiming arm decides the head: aimIndex 0 to 6 gives pose 0, 7 to 10 gives 1, and
            // 11 up gives 2.
            if (arm && arm->action == armaimFRAME)
                HERO.headPose = int8_t(HERO.aimIndex < 7 ? 0 : (HERO.aimIndex < 11 ? 1 : 2));
        }
    }
}

} // namespace

void HeroPackTouchdown() {
    StopLoopChannel(heroLoopCHAN);
    loopSND[1] = &chopperSND[0];
    if (!CHOP.broken)
        StartLoopSound(&chopperSND[0], heroLoopCHAN, kScreenMiddle);
    SetHeroFrameSet(choplandFRAME, 0, HeroAnchorH::back, HeroAnchorV::bottom);
    RestArm(0, HERO.parts.Size() > 0 && HERO.parts[0].action == armleverFRAME);
    RestArm(1, true);
    if (HERO.parts.Size() > kPackPart) {
        Part& pack = HERO.parts[kPackPart];
        const short left = short(CentreH(HERO.rect) - 5 * HERO.facing - kPackWidth / 2);
        const short top = short(HERO.rect.top + 2);
        pack.rect = {top, left, short(top + kPackHeight), short(left + kPackWidth)};
        pack.on = 1;
    }
    CHOP.propFast = CHOP.propRow = 0;
    CHOP.sinkOffset = CHOP.sinkTarget = 0;
    CHOP.sputters = 0;
    // Must come before TakeItemsUnderFeet, which can only cancel a countdown already started.
    if (heroFILE.info.gas == 0 || CHOP.broken) {
        CHOP.fuelTimer = 8;
        HERO.chopState = kFailTicks;
        HERO.headPose = 3;
    }
    // Halved first, then he is moved back by the new speed: 8 becomes 4 and he shifts by -4.
    HERO.hSpeed /= 2;
    OffsetSprite_GH(HERO, short(-HERO.hSpeed), 0);
    TakeItemsUnderFeet();
    CheckTombstone();
}

void PackCheckpoints() {
    const short h = CentreH(HERO.realRect);
    const short v = short(viewRECT.bottom - 64);
    const int32_t cell = RoomCell(h, v);
    if (cell < 0)
        return;
    const uint16_t piece = mainLEVEL.GetPiece(3, cell);
    // The count selects which pieces respond, 3 first and then 2. Lowering it below keeps the same
    // piece from firing again on the next call.
    const bool third = (piece == 0x3254 || piece == 0x1918) && CHOP.checkpoints == 3;
    const bool second = (piece == 0x3353 || piece == 0x1a17) && CHOP.checkpoints == 2;
    if (!third && !second)
        return;
    PlaySound(&checkpointSND, NextChan(), kNote); // heard alike on both sides
    --CHOP.checkpoints;
    heroSTART.facing = HERO.facing;
    heroSTART.flipH = HERO.flipH;
    heroSTART.headPose = 1;
    SetHeroFrameSet(heroSTART, chopflyFRAME, 0, HeroAnchorH::none, HeroAnchorV::none);
    const Rect r = mainLEVEL.GetPieceRect(cell);
    // 128 px past the piece in the direction he faces: a piece centred at 320 gives 448 with
    // facing 1. The parts are aligned last since they are placed from this rectangle.
    CentreHeroOn(heroSTART, short(CentreH(r) + 128 * HERO.facing), 128);
    AlignChopperParts_Fly(&heroSTART);
}

namespace {

bool Steerable() {
    return In(HERO.action, {chopflyFRAME, chopturnFRAME, chopleanFRAME}) && CHOP.engineOn &&
           CHOP.sinkTarget == 0;
}

} // namespace

void HeroPackUp() {
    // On the ground, up only spins the propeller up; the landing action is not one Steerable
    // accepts, so no lift is added in this call.
    if (HERO.action == choplandFRAME && !CHOP.propFast && CHOP.engineOn && !CHOP.broken &&
        heroFILE.info.gas != 0) {
        for (uint32_t n : {1u, 0u}) {
            // An arm 0 that is not on the lever, such as one aiming, is left as it is.
            if (n >= HERO.parts.Size() || (n == 0 && HERO.parts[0].action != armleverFRAME))
                continue;
            SetPartFrameSet(int8_t(n), armleverFRAME, 1);
            AlignPart(&HERO.parts[n], 0, &HERO, 0);
        }
        CHOP.propFast = 1;
        StopLoopChannel(heroLoopCHAN);
        loopSND[1] = &chopperSND[1];
        StartLoopSound(&chopperSND[1], heroLoopCHAN, kScreenMiddle);
        HERO.timer = 8;
    }
    if (Steerable()) {
        // Clamped at -10: from -8 the step ends at -10, not -11. moveV is set even at the limit.
        if (HERO.vSpeed > -10)
            HERO.vSpeed = HERO.vSpeed - 3 < -10 ? -10 : HERO.vSpeed - 3;
        HERO.moveV = 1;
    }
}

void HeroPackDown() {
    if (!Steerable())
        return;
    if (HERO.vSpeed <= 9)
        HERO.vSpeed = HERO.vSpeed + 3 > 10 ? 10 : HERO.vSpeed + 3;
    HERO.moveV = 1;
}
