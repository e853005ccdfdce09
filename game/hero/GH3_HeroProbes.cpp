/*
 * Tests the hero against the room's collision mask, lifts, pounders and boss zones, and moves him
 * out of or onto what he meets. Sideways, HeroCheckWalls probes rows down his sides and pushes him
 * out of a wall or drops him off a rope's edge. Downward, CheckLanding asks whether his action and
 * speed allow a landing; HeroCheckFloors then finds the floor or lift, HeroAdjustFloors fits him
 * to it and HeroLand takes over. HeroMidAir starts the fall when the floor is gone. The pixel
 * searches are capped by the room's size, so they end even where the mask shows no edge.
 */
#include "game/hero/GH3_HeroProbes.h"

#include "engine/graphics/QN_RectUtils.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroBumps.h"
#include "game/hero/GH3_HeroCells.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroLand.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_Ropes.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Splashes.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_Lifts.h"
#include "game/world/GH3_MaskProbes.h"

extern Level mainLEVEL;

namespace {

constexpr uint8_t kFloor = 140;
constexpr uint8_t kSolidWall = 252;
constexpr uint8_t kRopeEdge = 139;
constexpr uint8_t kRope = 41;
constexpr int16_t kShovel = 321;

bool Holds(const Rect& r, short h, short v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

bool Meets(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool InsideRoom() {
    return Meets(HERO.rect, mainLEVEL.levelRect);
}

// The floating log's splash and dip when the hero first steps onto it.
void StepOntoLog(SpriteGH& log) {
    HERO.stairState = 2;
    DoSplash(FrameId::splashFRAME, short(CentreH(log.rect) + 2), short(log.rect.bottom + 8), 0, 5,
             1, 0x10000);
    log.vSpeed = 4;
}

// A free space within 24 pixels above a floor pixel: inside solid ground
// there is none.
bool HasRoomAbove(short h, short v) {
    for (short up = 8; up <= 24; up = short(up + 8))
        if (FloorPixel_Hero(h, short(v - up)) < kFloor)
            return true;
    return false;
}

void DropOffRopeEdge(int8_t anchor) {
    OffsetSprite_GH(HERO, 0, 16);
    HeroFall(1, anchor);
    AdjustRopeStoppers();
}

void RealignShovel() {
    if (Weapon* w = HERO.HasWeapon(kShovel))
        AlignSprite(w, 0, &HERO, 0);
}

// Pushes the hero by dh a pixel at a time while the probe column still meets
// the wall, then stops him at the wall's face.
void PushOutOfWall(short probeFromLeft, short pv, uint8_t code, int8_t dh) {
    const short bottom = HERO.rect.bottom;
    // Read before the hero is moved: whether the wall also stands 32 pixels above his feet, which
    // HeroStopWall is told below.
    const uint8_t upper = WallPixel2(probeFromLeft, short(bottom - 32), code);
    short face = probeFromLeft;
    // Walks from the probe to the first open column. Pushing left, a wall starting at 200 and a
    // probe at 205 end the walk at 199, and the step back below makes the face 200. Pushing right,
    // a wall ending at 100 gives 101.
    for (int32_t pass = 0; pass < RoomPassesH() && WallPixel2(face, pv, code); ++pass)
        face = short(face + dh);
    if (dh < 0)
        face = short(face + 1);
    // Keeps the probe at the same place within the hero's rectangle, so that it travels with him
    // as he is pushed.
    const short edgeOffset = short(probeFromLeft - (dh > 0 ? HERO.rect.left : HERO.rect.right));
    for (int32_t pass = 0; pass < RoomPassesH(); ++pass) {
        const short probe = short((dh > 0 ? HERO.rect.left : HERO.rect.right) + edgeOffset);
        if (!WallPixel2(probe, pv, code))
            break;
        OffsetSprite(HERO, dh, 0);
        HERO.footH = short(HERO.footH + dh);
    }
    if (HERO.hSpeed != 0)
        HeroStopWall(face, upper);
    RealignShovel();
}

// Keeps the hero inside a boss's zone during that boss's barrier actions: two of them bar the
// zone's right edge, another its left. He must overlap the zone and stick out past the barred
// edge; with that edge at 300 and his right side at 306 he is moved back 6 pixels.
bool BossBarrier(int8_t dir) {
    bool met = false;
    for (int8_t slot = kBosses - 1; slot >= 0; --slot) {
        Boss& boss = _BOSS[slot];
        const bool barrier = dir > 0
                                 ? In(boss.action, {FrameId::wizreadFRAME, FrameId::wizpageFRAME})
                                 : boss.action == FrameId::witchstirFRAME;
        if (!boss.on || !barrier || !Meets(boss.zoneRect, HERO.rect))
            continue;
        const short edge = dir > 0 ? boss.zoneRect.right : boss.zoneRect.left;
        const bool beyond = dir > 0 ? HERO.rect.right > edge : HERO.rect.left < edge;
        if (!beyond)
            continue;
        if (HERO.hSpeed != 0)
            HeroStopWall(int16_t(dir > 0 ? -1 : 1), 0);
        for (int32_t pass = 0; pass < RoomPassesH(); ++pass) {
            if (dir > 0 ? HERO.rect.right <= edge : HERO.rect.left >= edge)
                break;
            OffsetSprite(HERO, int8_t(-dir), 0);
        }
        met = true;
    }
    return met;
}

bool CanLand(int16_t state, int8_t step) {
    using namespace FrameId;
    if (In(state, {jumpFRAME, runjumpFRAME, fallFRAME, fallforwFRAME, fallbackFRAME, slideFRAME,
                   bonesFRAME, chopflyFRAME, chopturnFRAME, landFRAME, hitheadFRAME, flyingFRAME}))
        return true;
    return (state == hitwallFRAME && step == 0) || (state == rolloffFRAME && step == 1);
}

// A hero may land only on his way down, or a jump could end on the floor it has just left. Below a
// speed of 4 this takes a late jump frame, or the pack moving down at 1 or more or dipping.
bool ComingDown() {
    using namespace FrameId;
    const int16_t state = HERO.action;
    if (HERO.vSpeed >= 4)
        return true;
    if (state == jumpFRAME && HERO.frameIndex > 3)
        return true;
    if (state == runjumpFRAME && HERO.frameIndex > 2)
        return true;
    return In(state, {chopflyFRAME, chopturnFRAME}) && (HERO.vSpeed >= 1 || ChopSinkOffset() > 0);
}

bool LandOn(int8_t alignIndex, uint8_t noLand) {
    if (!HeroCheckFloors(1, alignIndex, 0, 0))
        return false;
    HeroAdjustFloors(alignIndex);
    if (!noLand)
        HeroLand(alignIndex);
    return true;
}

} // namespace

int32_t RoomPassesV() {
    const int32_t h = mainLEVEL.levelRect.bottom - mainLEVEL.levelRect.top;
    return h > 0 ? h : 1;
}

int32_t RoomPassesH() {
    const int32_t w = mainLEVEL.levelRect.right - mainLEVEL.levelRect.left;
    return w > 0 ? w : 1;
}

int16_t FloorPixel_Hero(short h, short v) {
    if (HERO.alive) {
        // The loop counter is the shared henchNum: after a hit it names the henchman whose floor
        // was found, after a vain search it is -1. With a dead hero it is left as it was.
        for (henchNum = kHenchmen - 1; henchNum >= 0; --henchNum) {
            const Henchman& hench = _HENCH[henchNum];
            if (hench.on && Holds(hench.floorRect, h, v))
                return kFloor;
        }
    }
    return WallPixel(h, v);
}

uint8_t HeroCheckFloors(uint8_t trackLift, int8_t alignIndex, int8_t dy, uint8_t noBoost) {
    Point p = GetSpriteFloorPoint(&HERO, alignIndex);
    int16_t down = dy;
    if (HERO.action == FrameId::runjumpFRAME && !noBoost)
        down = int16_t(down + 4);
    if (In(HERO.action, {FrameId::dizzyFRAME, FrameId::shakeFRAME}))
        p.h = HERO.footH;
    const short v = short(p.v + down);
    if (FloorPixel_Hero(p.h, v) >= kFloor && HasRoomAbove(p.h, v)) {
        // The mask's floor is tried before the lifts, so stepping from a lift onto solid ground
        // ends the ride.
        if (trackLift)
            HERO.rideSprite = nullptr;
        return 1;
    }
    if (HERO.action == FrameId::climbFRAME)
        return 0;
    if (!CheckLifts(p.h, v))
        return 0;
    // Compared with the lift already ridden, so that the log splashes and dips on the first step
    // and not on later ticks aboard.
    if (trackLift && HERO.rideSprite != &_LIFT[liftNum]) {
        SpriteGH& lift = _LIFT[liftNum];
        HERO.rideSprite = &lift;
        if (lift.action == FrameId::logfloatFRAME)
            StepOntoLog(lift);
    }
    return 1;
}

void HeroAdjustFloors(int8_t alignIndex) {
    const Rect saved = HERO.rect;
    // Asks without tracking the lift and without the running jump's extra 4 pixels, so the search
    // leaves rideSprite alone and goes by the feet themselves. Feet at 197 above a floor at 200
    // move down 3.
    for (int32_t pass = 0; pass < RoomPassesV() && !HeroCheckFloors(0, alignIndex, 0, 1); ++pass) {
        OffsetSprite(HERO, 0, 1);
        if (!InsideRoom()) {
            HERO.rect = saved;
            break;
        }
    }
    // Climbs while the pixel above the feet is still floor: feet sunk to 204 come back to 200.
    // Leaving the room restores the rectangle from before both searches.
    for (int32_t pass = 0; pass < RoomPassesV() && HeroCheckFloors(0, alignIndex, -1, 1); ++pass) {
        OffsetSprite(HERO, 0, -1);
        if (!InsideRoom()) {
            HERO.rect = saved;
            return;
        }
    }
}

uint8_t PounderPixel(short h, short v) {
    for (int slot = kTraps - 1; slot >= 0; --slot) {
        const SpriteGH* trap = &_TRAP[slot];
        if (!trap->on || trap->action != FrameId::pounderFRAME)
            continue;
        // Narrowed by 4 pixels a side: a pounder from 100 to 164 blocks columns 104 to 159.
        Rect r = trap->rect;
        r.left = short(r.left + 4);
        r.right = short(r.right - 4);
        if (Holds(r, h, v))
            return 1;
    }
    return 0;
}

uint8_t WallPixel2(short h, short v, uint8_t code) {
    const uint8_t wall = WallPixel(h, v);
    if (wall >= kSolidWall || wall == code)
        return 1;
    return HERO.alive && PounderPixel(h, v) ? 1 : 0;
}

namespace {

// A knocked-down hero thrown sideways into a low haystack's open side is
// drawn inside the hay.
void HeroEnterHaySide() {
    using namespace FrameId;
    if (!In(HERO.action, {fallforwFRAME, fallbackFRAME}) || HERO.landState || !HERO.alive)
        return;
    const short cx = CentreH(HERO.rect);
    const int32_t cell = RoomCell(cx, short(HERO.rect.bottom - 16));
    if (cell < 0)
        return;
    const uint16_t p4 = mainLEVEL.GetPiece(4, cell);
    const uint16_t p3 = mainLEVEL.GetPiece(3, cell);
    const bool fromLeft = p4 == 0xe8d || p3 == 0xe91;
    const bool fromRight = p4 == 0xe8e || p3 == 0xe92;
    if (!(fromLeft && HERO.hSpeed > 0) && !(fromRight && HERO.hSpeed < 0))
        return;
    const Rect cellRect = mainLEVEL.GetPieceRect(cell);
    // Drawing is cut 32 pixels short of the hay's closed side and allowed 64 pixels beyond its
    // open side. Entering from the left, a cell from 320 to 384 gives a clip from 256 to 352.
    Rect clip = cellRect;
    if (fromLeft && HERO.hSpeed > 0) {
        clip.right = short(clip.right - 32);
        clip.left = short(clip.left - 64);
    } else {
        clip.left = short(clip.left + 32);
        clip.right = short(clip.right + 64);
    }
    clip.top = short(clip.top - 32);
    HERO.hSpeed = HERO.hSpeed < -8 ? -8 : (HERO.hSpeed > 8 ? 8 : HERO.hSpeed);
    DoSplash(hayFRAME, cx, short(CentreV(cellRect) + 12), 0, 0, 1, 0x10000);
    // From here on the landState test at the top keeps the splash and the clip from being set
    // again.
    HERO.landState = 1;
    HERO.hitDelay = -1;
    HERO.dizzy = 0;
    HERO.stunned = 0;
    HERO.vSpeed = 0;
    HERO.animCount = 0;
    HERO.SetClip(&clip);
}

} // namespace

uint8_t HeroCheckWalls(int8_t dir) {
    using namespace FrameId;
    const int16_t state = HERO.action;
    if (In(state, {slideFRAME, bumpheadFRAME}))
        return 0;
    const bool catchesRopes = In(state, {jumpFRAME, runjumpFRAME, landFRAME}) ||
                              (state == midairFRAME && HERO.frameIndex == 0);
    // Ropes are tried before walls, so a jump that reaches both at once catches the rope.
    if (catchesRopes && !HERO.HasWeapon(0) && HeroCheckRopes(&HERO))
        return 1;
    HeroEnterHaySide();
    // In flight a mask value of exactly 140 stops him too, which he passes through on foot, and
    // the rows start 20 pixels below his top in place of 4.
    const uint8_t code = HERO.flying ? kFloor : kSolidWall;
    const short firstRow = short(HERO.rect.top + (HERO.flying ? 20 : 4));
    if (In(state, {downstairFRAME, upstairFRAME, ropeturnFRAME, ropeclimbFRAME}))
        return 0;
    const bool jumping = In(state, {jumpFRAME, runjumpFRAME});
    // Rows are 8 pixels apart and end above the last 4 pixels, so the floor under his feet is not
    // taken for a wall. With top 100 and bottom 164 they run from 104 to 152.
    for (short pv = firstRow; pv < HERO.rect.bottom - 4; pv = short(pv + 8)) {
        uint8_t met = 0;
        if (dir <= 0 && WallPixel2(short(HERO.rect.left + 2), pv, code)) {
            if (HERO.prevAction == ropeclimbFRAME)
                DropOffRopeEdge(-1);
            else
                PushOutOfWall(short(HERO.rect.left + 2), pv, code, 1);
            return 1;
        }
        if (jumping && dir <= 0 && HERO.hSpeed < 0 &&
            WallPixel(short(HERO.rect.left + 2), pv) == kRopeEdge &&
            WallPixel(short(HERO.rect.left + 10), pv) != kRope) {
            DropOffRopeEdge(-1);
            return 1;
        }
        if (dir >= 0 && WallPixel2(short(HERO.rect.right - 3), pv, code)) {
            if (HERO.prevAction == ropeclimbFRAME)
                DropOffRopeEdge(-1);
            else
                PushOutOfWall(short(HERO.rect.right - 3), pv, code, -1);
            return 1;
        }
        if (jumping && dir >= 0 && HERO.hSpeed > 0 &&
            WallPixel(short(HERO.rect.right - 3), pv) == kRopeEdge &&
            WallPixel(short(HERO.rect.right - 11), pv) != kRope) {
            // Sets met where the left side returns, so the boss barrier is still tested on this
            // row.
            OffsetSprite(HERO, 0, 16);
            HeroFall(1, 1);
            AdjustRopeStoppers();
            met = 1;
        }
        if (dir >= 1 && BossBarrier(1))
            met = 1;
        if (dir <= -1 && BossBarrier(-1))
            met = 1;
        if (HERO.flying)
            CheckChopperHazard();
        if (met)
            return met;
    }
    return 0;
}

uint8_t CheckLanding(uint8_t noLand) {
    const Rect& room = mainLEVEL.levelRect;
    if (levelEXTRA.heroCarried || HERO.sunk)
        return 0;
    if (HERO.action == FrameId::slideFRAME &&
        (HERO.rect.right > room.right || HERO.rect.left < room.left))
        return 0;
    HERO.homeRect = {0, 0, -1, -1};
    if (!CanLand(HERO.action, HERO.frameIndex) || !ComingDown())
        return 0;
    // Align point 6 is tried first; 7 is a second chance for frames that have it.
    if (LandOn(6, noLand))
        return 1;
    if (IsValidAlignPoint(&HERO, 7) && LandOn(7, noLand))
        return 1;
    return 0;
}

void HeroMidAir(uint8_t force) {
    const short cx = CentreH(HERO.rect);
    const short bottom = HERO.rect.bottom;
    HERO.rideSprite = nullptr;
    HERO.fallStart = bottom;
    HERO.ropeGrabH = cx;
    // Floor 8 pixels to either side of his centre tells where the drop lies. Floor on the right
    // alone turns him left, on the left alone right; otherwise he keeps his facing.
    const bool floorLeft = WallPixel(short(cx - 8), bottom) >= kFloor;
    const bool floorRight = WallPixel(short(cx + 8), bottom) >= kFloor;
    const bool onEdge = In(HERO.action, {FrameId::runFRAME, FrameId::weaprunFRAME}) || floorLeft ||
                        floorRight || force;
    int8_t step = 1;
    if (!onEdge) {
        HERO.timer = 4;
        HERO.hSpeed = 0;
    } else {
        if (floorRight && !floorLeft) {
            HERO.facing = -1;
            HERO.flipH = 1;
        } else if (floorLeft && !floorRight) {
            HERO.facing = 1;
            HERO.flipH = 0;
        }
        step = 0;
        HERO.timer = 5;
        HERO.hSpeed = 8 * HERO.facing;
        HERO.conveyorH = 0;
    }
    // Must come before the new frame set, which replaces the action tested here.
    if (In(HERO.action, {FrameId::shielduseFRAME, FrameId::shieldturnFRAME}))
        StopLoopChannel(heroLoopCHAN);
    SetHeroFrameSet(FrameId::midairFRAME, step);
    HERO.animDir = 1;
    HERO.vSpeed = 0;
    HERO.alive = 1;
    HERO.dizzy = 0;
    HERO.stunned = 0;
    HERO.nextAction = 0;
}
