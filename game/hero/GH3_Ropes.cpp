/*
 * Puts the hero on ropes, chain lifts and bars and takes him off again, by comparing mask pixels
 * and layer 4 pieces around his rectangle. HeroCheckRopes tries two columns and, in each, a drawn
 * rope before a chain lift. A grip leaves the column in ropeH, which the fitting, the end-of-rope
 * test and the jump help then read, so ropeH must be right before they run. The searches move
 * pixel by pixel or in small steps, with a limit on the passes or a test against the room's
 * bounds.
 */
#include "game/hero/GH3_Ropes.h"

#include <cstdlib>
#include <initializer_list>

#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroCells.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RopeProbes.h"

namespace {

using namespace FrameId;

constexpr uint8_t kRope = 41;
constexpr uint8_t kRopeStopper = 139;
constexpr uint8_t kFloor = 140;
constexpr int16_t kOnChainLift = 6;
constexpr int8_t kGauntlets = 2;
constexpr int kLegsPart = 3;
constexpr uint8_t kNote = 60;

bool IsRope(short h, short v) {
    return RopePixel(h, v) == kRope;
}

bool IsStopper(short h, short v) {
    return RopePixel(h, v) == kRopeStopper;
}

bool InsideH(short h) {
    return h >= mainLEVEL.levelRect.left && h < mainLEVEL.levelRect.right;
}

bool Holds(const Rect& r, short h, short v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

void Ough(Hero& hero) {
    PlaySound_GH3(&oughSND, heroCHAN, &hero.drawRect, 255, kNote, -1, -1);
}

bool RopeAt(const Hero& hero, short x) {
    const Rect& r = hero.rect;
    // The rope must show 12 px inside both the top and the bottom. Frame 4 of a running jump may
    // instead catch it near the top alone, at 4 and 12 px.
    const bool reaches = (IsRope(x, short(r.top + 12)) && IsRope(x, short(r.bottom - 12))) ||
                         (hero.action == runjumpFRAME && hero.frameIndex == 4 &&
                          IsRope(x, short(r.top + 4)) && IsRope(x, short(r.top + 12)));
    if (!reaches)
        return false;
    // A stopper at any of these three heights refuses the grip, even where the rope itself was
    // found.
    if (IsStopper(x, short(r.top + 8)) || IsStopper(x, CentreV(r)) ||
        IsStopper(x, short(r.bottom - 8)))
        return false;
    return RopeCheckSide(short(-hero.facing * 8)) != 0;
}

void GripRope(Hero& hero, short x) {
    hero.climbSoundHold = 0;
    // The rope's left edge + 4 (+ 5 from the first column left of it).
    short h = x;
    // Walks left to the first column that is not rope. For a rope covering columns 100 to 107,
    // caught at 103, h ends at 99 and ropeH becomes 104.
    for (int32_t pass = 0;
         pass < RoomPassesH() && InsideH(h) && IsRope(h, short(hero.rect.top + 12)); ++pass)
        h = short(h - 1);
    hero.ropeH = short(h + 5);
    // A falling jump first moves down by its current speed, so the climbing pose is centred on the
    // lower position.
    if (hero.action == jumpFRAME && hero.vSpeed > 0)
        OffsetSprite(hero, 0, short(hero.vSpeed));
    SetHeroFrameSet(hero, ropeclimbFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
    CentreHeroOn(hero, short(hero.ropeH - hero.facing * 2), CentreV(hero.rect));
    Ough(hero);
    hero.dirV = -1;
    // HeroAdjustRope works on HERO alone, so another Hero passed in keeps the centred position.
    if (IsHero(&hero))
        HeroAdjustRope();
    hero.hSpeed = hero.vSpeed = 0;
    hero.moveV = hero.moveH = 0;
    hero.rideSprite = nullptr;
    hero.mode = 0;
}

bool GripChainLift(Hero& hero, short x) {
    const short top = short(hero.rect.top + 12);
    const short bottom = short(hero.rect.bottom - 12);
    // liftNum is shared, not local: after a catch it holds the index of the gripped lift,
    // otherwise it ends at -1.
    for (liftNum = kLifts - 1; liftNum >= 0; --liftNum) {
        SpriteGH& lift = _LIFT[liftNum];
        if (!lift.on || lift.action != chainliftFRAME)
            continue;
        if (!Holds(lift.realRect, x, top) || !Holds(lift.realRect, x, bottom))
            continue;
        SetHeroFrameSet(hero, ropeclimbFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
        CentreHeroOn(hero, short(CentreH(lift.realRect) - hero.facing * 2), CentreV(lift.realRect));
        Ough(hero);
        hero.climbSoundHold = 0;
        hero.dirV = -1;
        hero.hSpeed = hero.vSpeed = 0;
        hero.moveV = hero.moveH = 0;
        // The ridden sprite and the mode mark a grip on a lift; GripRope clears both for a fixed
        // rope.
        hero.rideSprite = &lift;
        hero.mode = kOnChainLift;
        hero.ropeH = CentreH(lift.realRect);
        return true;
    }
    return false;
}

// Fits the rectangle to frame 0 around the anchor, on the rope's column,
// then moves it by dv until the probe holds (never further than the room).
bool FitGrip(HeroAnchorV anchor, short dv, uint8_t (*holds)(short)) {
    HERO.frameIndex = 0;
    ReanchorHero(HERO, HeroAnchorH::centre, anchor);
    CentreHeroOn(HERO, short(HERO.ropeH - HERO.facing * 2), CentreV(HERO.rect));
    // The probe is asked again after each 1 px move. The pass limit ends the search where no rope
    // holds, and the hero then stays where it stopped.
    for (int32_t pass = 0; pass < RoomPassesV() && !holds(0); ++pass)
        OffsetSprite(HERO, 0, dv);
    HERO.moveH = 0;
    return true;
}

bool IsBarLeftEnd(uint16_t piece) {
    return piece == 0x814 || piece == 0xa14 || piece == 0x817;
}

bool IsBarRightEnd(uint16_t piece) {
    return piece == 0x816 || piece == 0xa16 || piece == 0x819;
}

void StopAtBarEnd(int8_t push, short limit) {
    HERO.frameIndex = 2;
    HERO.animDir = -1;
    ReanchorHero(HERO, HeroAnchorH::front, HeroAnchorV::middle);
    HERO.moveH = 0;
    // The legs are aligned before the pushing starts, and a hero with three parts or fewer has
    // none at this index.
    if (HERO.parts.Size() > kLegsPart)
        AlignPart(&HERO.parts[kLegsPart], 3, &HERO, 3);
    auto inside = [&] { return push > 0 ? HERO.rect.left >= limit : HERO.rect.right <= limit; };
    for (int32_t pass = 0; pass < RoomPassesH() && !inside(); ++pass)
        OffsetSprite(HERO, push, 0);
}

} // namespace

uint8_t HeroCheckRopes(Hero* hero) {
    Hero& h = *hero;
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass tests his centre, the second 8 px ahead. Facing right with the centre at
        // 190 and ropeGrabH at 200, both passes test 200, since 198 is still short of it.
        short x = short(CentreH(h.rect) + (pass == 1 ? h.facing * 8 : 0));
        if (h.facing == 1 && x < h.ropeGrabH)
            x = h.ropeGrabH;
        if (h.facing == -1 && x > h.ropeGrabH)
            x = h.ropeGrabH;
        // Written before the tests, so ropeH changes even when nothing is caught.
        h.ropeH = x;
        if (RopeAt(h, x)) {
            GripRope(h, x);
            return 1;
        }
        if (GripChainLift(h, x))
            return 1;
    }
    return 0;
}

bool HeroAdjustRope() {
    // The upper probe comes first; the lower one is asked only when the upper one holds. When both
    // hold he is left alone and the result is false.
    if (!RopeCheckUp(0))
        return FitGrip(HeroAnchorV::top, 1, RopeCheckUp);
    if (!RopeCheckDown(0))
        return FitGrip(HeroAnchorV::bottom, -1, RopeCheckDown);
    return false;
}

void HeroRopeDefault() {
    if (HERO.action != ropeclimbFRAME)
        return;
    const int8_t step = HERO.frameIndex;
    // Steps 1 and 2 are shifted 2 px forward before the pose changes, because the new frame is
    // centred on the rectangle as it then stands.
    if (step == 1 || step == 2)
        OffsetSprite(HERO, short(HERO.facing * 2), 0);
    SetHeroFrameSet(ropeclimbFRAME, 0, HeroAnchorH::centre,
                    step == 3 ? HeroAnchorV::middle : HeroAnchorV::top);
}

uint8_t CheckEndOfRope(uint8_t below) {
    const short v = short(CentreV(HERO.rect) + 4 + (below ? 8 : 0));
    const uint8_t code = RopePixel(HERO.ropeH, v);
    // A stopper counts as rope here, so he does not drop off while one is under his middle.
    if (code == kRope || code == kRopeStopper)
        return 0;
    // Returns to the plain climbing pose first, so that the jump frame is fitted to that rectangle
    // and not to a mid-climb one. The fall is then measured from the new bottom.
    HeroRopeDefault();
    SetHeroFrameSet(jumpFRAME, 5, HeroAnchorH::centre, HeroAnchorV::middle);
    OffsetSprite_GH(HERO, 0, 6);
    HERO.fallStart = HERO.rect.bottom;
    return 1;
}

uint8_t CheckGreasedRope(uint8_t act) {
    bool found = false;
    // Looks at seven heights, from 32 px up to 8 px above his feet in steps of 4, and stops at the
    // first greased piece.
    for (short d = -24; d <= 0 && !found; d = short(d + 4)) {
        const uint16_t piece = RoomPiece(4, CentreH(HERO.rect), short(HERO.rect.bottom + d - 8));
        found = piece == 0x18 || piece == 0x118 || piece == 0x218;
    }
    if (!found)
        return 0;
    // With act at 0 this is a pure question: nothing moves and fallStart stays.
    if (act) {
        // The fall is measured from where he slips, not from the jump that
        // caught the rope.
        HERO.fallStart = HERO.rect.bottom;
        if (!heroFILE.armor[kGauntlets]) {
            HeroFall(1, 0);
        } else {
            StatusArmor(kGauntlets, 1, 1);
            OffsetSprite_GH(HERO, 0, 5);
            if (CheckEndOfRope(1))
                HeroFall(1, 0);
        }
    }
    return 1;
}

void AdjustRopeStoppers() {
    // Works down his height in rows 8 px apart. In each row he is pushed right while his left side
    // touches a stopper, then left while his right side does, so the right side has the last word.
    for (short y = short(HERO.rect.top + 4); y < HERO.rect.bottom - 4; y = short(y + 8)) {
        for (int32_t pass = 0;
             pass < RoomPassesH() && (WallPixel(short(HERO.rect.left + 2), y) == kRopeStopper ||
                                      WallPixel(short(HERO.rect.left + 10), y) == kRopeStopper);
             ++pass)
            OffsetSprite(HERO, 1, 0);
        for (int32_t pass = 0;
             pass < RoomPassesH() && (WallPixel(short(HERO.rect.right - 3), y) == kRopeStopper ||
                                      WallPixel(short(HERO.rect.right - 11), y) == kRopeStopper);
             ++pass)
            OffsetSprite(HERO, -1, 0);
    }
}

void FindRopeLoc(int8_t dir) {
    // Starts 8 px away from the current column, so that the search does not find the rope he is
    // already on.
    short h = short(HERO.ropeH + dir * 8);
    const short v = short(HERO.rect.top + 12);
    for (int32_t pass = 0; pass < RoomPassesH() && InsideH(h) && !IsRope(h, v); ++pass)
        h = short(h + dir);
    // Going left the search meets the rope's right edge, going right its left edge. For columns
    // 100 to 107 that gives 107 - 3 or 100 + 4, so both directions settle on 104, the same column
    // GripRope picks.
    HERO.ropeH = short(h + (dir == -1 ? -3 : 4));
    HERO.ropeGrabH = HERO.ropeH;
}

void AdjustRopeJump() {
    const Rect& room = mainLEVEL.levelRect;
    const int8_t f = HERO.facing;
    const short ropeH = HERO.ropeH;
    short y = CentreV(HERO.rect);
    short x = short(ropeH + f * 40);
    // Looks down from his middle, 40 px ahead of the rope, for the first floor or wall; with none
    // before the room's bottom the jump stays as it is.
    while (WallPixel(x, y) < kFloor) {
        y = short(y + 8);
        if (y >= room.bottom)
            return;
    }
    // Steps back toward the rope 4 px at a time to find the ledge's near edge. Solid ground all
    // the way to the rope means no gap to cross, and so no help.
    while (WallPixel(x, y) >= kFloor) {
        if (f > 0 ? x <= ropeH : x >= ropeH)
            return;
        x = short(x - f * 4);
        if (x >= room.right || x < room.left)
            return;
    }
    // With the rope at 200 and the hero facing right, a ledge starting at 232 stops x at 228: d is
    // 28, giving 4 more forward and 2 more upward speed. One starting at 224 gives d = 20 and 2
    // more forward only. At 16 or less nothing is added.
    const int d = std::abs(ropeH - x);
    if (d > 24) {
        HERO.hSpeed += f * 4;
        HERO.vSpeed -= 2;
    } else if (d >= 17) {
        HERO.hSpeed += f * 2;
    }
}

bool AdjustHeroToBar() {
    // The bar is looked for 40 px above his feet, and outside the room there is no cell to test.
    const int32_t cell = RoomCell(CentreH(HERO.rect), short(HERO.rect.bottom - 40));
    if (cell < 0)
        return false;
    const uint16_t piece = mainLEVEL.GetPiece(4, cell);
    const Rect r = mainLEVEL.GetPieceRect(cell);
    bool moved = false;
    // For a left end whose cell starts at 320 the limit is 332: a hero with his left edge at 325
    // is moved right until it reaches 332.
    if (IsBarLeftEnd(piece) && HERO.rect.left < r.left + 12) {
        StopAtBarEnd(1, short(r.left + 12));
        moved = true;
    } else if (IsBarRightEnd(piece) && HERO.rect.right > r.right - 12) {
        StopAtBarEnd(-1, short(r.right - 12));
        moved = true;
    }
    if (moved)
        HERO.hSpeed = 0;
    return moved;
}
