/*
 * Turns a held direction, a stop or a jump into movement, chosen by the action the hero is in.
 * HeroRight and HeroLeft share HeroSide, whose blocks read the action afresh, so a hero set
 * running by one block counts as running in a later one. Runs and crawls start slowly and reach
 * full speed on the next call; HeroStop comes down in two steps as well. A sideways rope move sets
 * ropeSideLatch and HeroStop clears it, so a direction held on a rope gives one move.
 */
#include "game/hero/GH3_HeroRun.h"

#include <initializer_list>

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_Ropes.h"
#include "game/hero/GH3_Stairs.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RopeProbes.h"

extern Level mainLEVEL;

namespace {

constexpr int32_t kRunSpeed = 9;
constexpr int32_t kRunStartSpeed = 4;
constexpr int32_t kCrawlSpeed = 4;
constexpr int32_t kCrawlStartSpeed = 2;
constexpr int32_t kSidestepSpeed = 3;
constexpr int8_t kMaxMomentum = 3;
constexpr uint8_t kFloor = 140;
constexpr int16_t kLongJumpDrop = 44;
constexpr int16_t kTombstone = 276;
constexpr int16_t kPlankPieceA = 0x928;
constexpr int16_t kPlankPieceB = 0x929;
constexpr int16_t kOnChainLift = 6;
constexpr int32_t kPackThrust = 3;
constexpr int32_t kPackTopSpeed = 16;
constexpr int kPackPart = 2;
constexpr int kLegsPart = 3;

void Face(Hero& hero, int8_t dir) {
    hero.facing = dir;
    hero.flipH = dir < 0 ? 1 : 0;
}

void Run(Hero& hero, int8_t dir) {
    if (dir > 0)
        HeroRunRight(hero);
    else
        HeroRunLeft(hero);
}

void Crawl(Hero& hero, int8_t dir) {
    // Facing the other way he first goes through a turning action; the crawl itself has to wait
    // for a later call.
    if (hero.facing == -dir) {
        SetHeroFrameSet(hero, FrameId::dturnforwFRAME, 0);
        hero.animDir = 1;
        hero.hSpeed = 0;
        return;
    }
    if (hero.action == FrameId::duckFRAME)
        SetHeroFrameSet(hero, FrameId::crawlFRAME, 1,
                        dir > 0 ? HeroAnchorH::left : HeroAnchorH::right);
    const bool going = dir > 0 ? hero.hSpeed > 0 : hero.hSpeed < 0;
    // He gets 2 on the call that starts him and 4 once he already moves that way.
    hero.hSpeed = dir * (going ? kCrawlSpeed : kCrawlStartSpeed);
    Face(hero, dir);
}

void Sidestep(Hero& hero, int8_t dir) {
    if (hero.action == FrameId::mstarStand) {
        SetHeroFrameSet(hero, FrameId::turnbackFRAME, 0, HeroAnchorH::back);
        hero.animDir = 1;
        hero.nextAction = FrameId::sidestepFRAME;
        return;
    }
    if (!In(hero.action, {FrameId::sidestepFRAME, FrameId::swingmstarFRAME}))
        return;
    hero.walkDir = dir;
    hero.moveH = 1;
    // A swing keeps the sidestep speed from being set while he is moving; once he stands still the
    // swing is dropped and he steps off.
    if (hero.hSpeed == 0)
        heroFILE.info.weaponSwing = 0;
    if (!heroFILE.info.weaponSwing)
        hero.hSpeed = hero.walkDir * kSidestepSpeed;
}

// Hand over hand along a bar; the hero stops at its ends.
void AlongBar(Hero& hero, int8_t dir) {
    using namespace FrameId;
    // The arms swing back and forth through frames 0, 1, 2, 1, 0, with animDir turned round at
    // either end.
    if (hero.animDir == -1 && hero.frameIndex > 0) {
        --hero.frameIndex;
        ReanchorHero(hero, HeroAnchorH::centre, HeroAnchorV::middle);
        if (hero.frameIndex == 0)
            hero.animDir = 1;
    } else if (hero.animDir == 1 && hero.frameIndex < 2) {
        ++hero.frameIndex;
        ReanchorHero(hero, HeroAnchorH::centre, HeroAnchorV::middle);
        if (hero.frameIndex == 2)
            hero.animDir = -1;
    }
    hero.moveH = 1;
    hero.facing = dir;
    OffsetSprite_GH(hero, short(6 * dir), 0);
    // moveH is set before AdjustHeroToBar and tested after it, so the legs follow only if he is
    // still moving.
    AdjustHeroToBar();
    if (!hero.moveH || hero.parts.Size() <= uint32_t(kLegsPart))
        return;
    Part& legs = hero.parts[kLegsPart];
    legs.prevAction = legs.action;
    legs.SetFrame(FrameSetHead(legshangFRAME));
    legs.action = legshangFRAME;
    legs.frameIndex = hero.frameIndex;
    legs.animCount = 0;
    legs.partFlag = 0;
    AlignPart(&legs, 3, &hero, 3);
    hero.animCount = 0;
}

bool Holds(const Rect& r, short h, short v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

// A chain lift behind the climber, 32 or 38 px from his rope.
SpriteGH* ChainLiftBehind(const Hero& hero) {
    // Tests four points: both distances, at 12 pixels below his top and 12 above his feet. The
    // shared liftNum keeps the slot of the lift found, or -1 when there is none.
    const short hs[] = {short(hero.ropeH - hero.facing * 32), short(hero.ropeH - hero.facing * 38)};
    const short vs[] = {short(hero.rect.top + 12), short(hero.rect.bottom - 12)};
    for (liftNum = kLifts - 1; liftNum >= 0; --liftNum) {
        SpriteGH& lift = _LIFT[liftNum];
        if (!lift.on || lift.action != FrameId::chainliftFRAME)
            continue;
        for (short h : hs)
            for (short v : vs)
                if (Holds(lift.realRect, h, v))
                    return &lift;
    }
    return nullptr;
}

void JumpOffRope(Hero& hero, int8_t dir) {
    SetHeroFrameSet(hero, FrameId::jumpFRAME, 4, HeroAnchorH::centre, HeroAnchorV::top);
    // The new facing must come before the speed and the shift, which are built from it. oldRect is
    // copied after the shift, so the 8 pixels do not show as a difference between the two
    // rectangles.
    Face(hero, dir);
    hero.animCount = 1;
    hero.hSpeed = hero.facing * 9;
    hero.vSpeed = -5;
    OffsetSprite_GH(hero, short(hero.facing * 8), 0);
    hero.fallStart = int16_t(hero.fallStart + 8);
    hero.oldRect = hero.rect;
    hero.ropeGrabH = hero.ropeH;
    AdjustRopeJump();
}

// On a rope: toward his facing he turns about it; away from it he swaps to
// the rope or chain lift behind him, or jumps off.
void OnRope(Hero& hero, int8_t dir) {
    using namespace FrameId;
    if (hero.facing == dir) {
        // When this probe fails the latch stays clear, so a held direction tries again on the next
        // call.
        if (!RopeCheckSide(short(8 * dir)))
            return;
        const bool wide = hero.frameIndex == 0 || hero.frameIndex == 3;
        OffsetSprite(hero, short((wide ? 2 : 4) * dir), 0);
        SetHeroFrameSet(hero, ropeturnFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
        hero.ropeSideLatch = 1;
        return;
    }
    HeroRopeDefault();
    SpriteGH* lift = ChainLiftBehind(hero);
    hero.fallStart = int16_t(CentreV(hero.rect) + 26);
    const int8_t f = hero.facing;
    // With a lift found the rope probes are skipped. Without one, the probes at 32, 28 and 24
    // pixels behind him must all succeed, or he jumps off.
    if (lift || (RopeCheckSwap(short(-f * 32)) && RopeCheckSide(short(-f * 28)) &&
                 RopeCheckSide(short(-f * 24)))) {
        if (!lift)
            FindRopeLoc(dir);
        const bool wide = hero.frameIndex == 0 || hero.frameIndex == 3;
        OffsetSprite_GH(hero, short((wide ? 14 : 12) * dir), 0);
        SetHeroFrameSet(hero, ropegrabFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
        OffsetSprite_GH(hero, 0, 6);
        Face(hero, dir);
        hero.rideSprite = lift;
        hero.mode = lift ? kOnChainLift : 0;
        if (lift)
            hero.ropeH = CentreH(lift->realRect);
    } else {
        JumpOffRope(hero, dir);
    }
    hero.ropeSideLatch = 1;
}

// Steering the flying pack: a turn when he faces away, else thrust.
void SteerPack(Hero& hero, int8_t dir) {
    using namespace FrameId;
    const Part* arm = hero.parts.Size() > 0 ? &hero.parts[0] : nullptr;
    const bool throwing = arm && In(arm->action, {throwrockFRAME, throwemptyFRAME});
    // flipH is 1 when he faces left, so this test holds when he faces away from dir. While his arm
    // is throwing he is not turned and flies backwards instead.
    if (hero.action == chopflyFRAME && hero.flipH == (dir > 0 ? 1 : 0) && !throwing) {
        SetHeroFrameSet(hero, chopturnFRAME, 0, HeroAnchorH::centre, HeroAnchorV::bottom);
        hero.animDir = 1;
        if (hero.parts.Size() > uint32_t(kPackPart)) {
            Part& pack = hero.parts[kPackPart];
            const short left = short(CentreH(hero.rect) - hero.facing - 14);
            const short top = short(hero.rect.top + 3);
            pack.rect = {top, left, short(top + 8), short(left + 28)};
            pack.on = 1;
        }
    } else {
        hero.moveH = 1;
    }
    // While a sputter's dip still has a target to reach, the direction gives no thrust.
    if (CHOP.sinkTarget != 0)
        return;
    // The last step is cut to the limit: from rest the speed goes 3, 6, 9, 12, 15, 16.
    if (dir > 0 && hero.hSpeed < kPackTopSpeed)
        hero.hSpeed =
            hero.hSpeed + kPackThrust > kPackTopSpeed ? kPackTopSpeed : hero.hSpeed + kPackThrust;
    if (dir < 0 && hero.hSpeed > -kPackTopSpeed)
        hero.hSpeed =
            hero.hSpeed - kPackThrust < -kPackTopSpeed ? -kPackTopSpeed : hero.hSpeed - kPackThrust;
}

// The direction dir (+1 right, -1 left) held for one tick. The blocks act
// on the hero given, the prince as well; the bar and stairs helpers they
// call work on the player's hero. On a rope the prince takes no sideways
// action: the rope probes would read the player's hero, and his scripted
// climb in the ending holds the direction as he catches the rope.
void HeroSide(Hero& hero, int8_t dir) {
    using namespace FrameId;
    if (helpSYST.allowRun && In(hero.action, {standFRAME, runFRAME, weapstandFRAME, weaprunFRAME}))
        Run(hero, dir);
    // A duck becomes a crawl only from its frame 2 with animDir at 1; a duck still under way
    // ignores the direction.
    const bool fullyDucked = hero.action == duckFRAME && hero.frameIndex == 2 && hero.animDir == 1;
    if (helpSYST.allowCrawl && (fullyDucked || hero.action == crawlFRAME))
        Crawl(hero, dir);
    if (hero.action == hangbarFRAME)
        AlongBar(hero, dir);
    if (helpSYST.allowRun)
        Sidestep(hero, dir);
    if (IsHero(&hero) && hero.action == ropeclimbFRAME && !hero.ropeSideLatch && hero.timer == 0)
        OnRope(hero, dir);
    if (In(hero.action, {chopflyFRAME, chopturnFRAME, chopleanFRAME}) && CHOP.engineOn)
        SteerPack(hero, dir);
    // The else allows one turn a call: with two separate tests, the action left by the first could
    // match the second and turn him straight back.
    if (!hero.moveH && !hero.moveV && hero.facing == -dir) {
        if (hero.action == upstairFRAME)
            TurnOnStairs(dir, downstairFRAME);
        else if (hero.action == downstairFRAME)
            TurnOnStairs(dir, upstairFRAME);
    }
    if (In(hero.action, {runFRAME, downstairFRAME, upstairFRAME}))
        hero.moveH = 1;
}

void StartRun(Hero& hero, int8_t dir, int8_t standStep) {
    using namespace FrameId;
    if (hero.action == standFRAME) {
        // Shifted by the old facing, which is replaced only at the end.
        OffsetSprite_GH(hero, hero.facing, 0);
        SetHeroFrameSet(hero, runFRAME, standStep);
    }
    hero.flipH = dir < 0 ? 1 : 0;
    if (hero.action == weapstandFRAME) {
        OffsetSprite_GH(hero, hero.facing, 0);
        SetHeroFrameSet(hero, weaprunFRAME, 4);
        if (Weapon* w = hero.HasWeapon(0))
            w->flipH = hero.flipH;
    }
    // From rest or against his motion he starts at 4 and gets 9 on the next call. runSpeed changes
    // by one a call up to 3 either way, so a reversal from 3 passes through 2, 1 and 0.
    const bool going = dir > 0 ? hero.hSpeed > 0 : hero.hSpeed < 0;
    hero.hSpeed = dir * (going ? kRunSpeed : kRunStartSpeed);
    if (dir > 0 && hero.runSpeed < kMaxMomentum)
        ++hero.runSpeed;
    if (dir < 0 && hero.runSpeed > -kMaxMomentum)
        --hero.runSpeed;
    hero.facing = dir;
}

// No floor 32 and 96 px ahead, and floor (or the planks) at 128 px: the
// running jump flies short so as not to overshoot the ledge.
uint8_t LandsShort(const Hero& hero) {
    const short cx = CentreH(hero.rect);
    const short y = hero.rect.bottom;
    const int8_t f = hero.facing;
    if (WallPixel(short(cx + f * 32), y) >= kFloor || WallPixel(short(cx + f * 96), y) >= kFloor)
        return 0;
    const short far = short(cx + f * 128);
    if (WallPixel(far, y) >= kFloor)
        return 1;
    const Rect& room = mainLEVEL.levelRect;
    // The piece lookup below needs a point inside the room, whose right and bottom edges are
    // excluded. It is reached only where the mask shows no floor, since planks are known by their
    // piece number.
    if (far < room.left || far >= room.right || y < room.top || y >= room.bottom)
        return 0;
    const int32_t piece = mainLEVEL.GetPiece(3, mainLEVEL.GetPieceNumber(far, y));
    return piece == kPlankPieceA || piece == kPlankPieceB ? 1 : 0;
}

// A jump from standing or ducking begins as a squat: the first frame of the landing action, with
// the jump itself queued in nextAction.
void Crouch(Hero& hero) {
    const bool down = heroINPUT.down || downKey;
    // Read before the action is replaced below. Down held, or a jump out of a duck, makes it a
    // long jump and puts the start of the fall 44 lower: feet at 400 record 444.
    hero.longJump = down || hero.action == FrameId::duckFRAME ? 1 : 0;
    if (hero.longJump)
        hero.fallStart = int16_t(hero.fallStart + kLongJumpDrop);
    SetHeroFrameSet(hero, FrameId::landFRAME, 0);
    hero.ropeGrabH = int16_t(CentreH(hero.rect) + hero.facing * 16);
    hero.nextAction = FrameId::jumpFRAME;
    hero.timer = 0;
    hero.dirV = -1;
}

void RunningJump(Hero& hero) {
    // Measured first, because the steps below shift the hero and clear the rideSprite that the
    // tombstone test reads.
    heroFILE.info.shortRunJump = LandsShort(hero);
    if (hero.rideSprite && hero.rideSprite->action == kTombstone)
        heroFILE.info.shortRunJump = 1;
    hero.longJump = 0;
    SetHeroFrameSet(hero, FrameId::runjumpFRAME, 0, HeroAnchorH::back);
    OffsetSprite_GH(hero, int16_t(-hero.facing), 0);
    hero.ropeGrabH = int16_t(CentreH(hero.rect) + hero.facing * 24);
    hero.timer = 0;
    hero.rideSprite = nullptr;
    hero.conveyorH = 0;
    hero.dirV = -1;
}

// Off a rope, backwards: the facing turns about.
void JumpFromRope(Hero& hero) {
    HeroRopeDefault();
    // JumpOffRope adds 8 more, so a centre at 200 gives a fallStart of 234.
    hero.fallStart = int16_t(CentreV(hero.rect) + 26);
    JumpOffRope(hero, int8_t(-hero.facing));
}

// Off a bar: a drop.
void DropFromBar(Hero& hero) {
    SetHeroFrameSet(hero, FrameId::jumpFRAME, 5);
    hero.timer = 0;
    hero.hSpeed = 0;
    hero.vSpeed = 4;
    hero.flipH = hero.facing == -1 ? 1 : 0;
    OffsetSprite_GH(hero, 0, 12);
    hero.oldRect = hero.rect;
}

// Off a swing: a long leap that cannot catch the swing again this tick.
void LeapFromSwing(Hero& hero) {
    SetHeroFrameSet(hero, FrameId::jumpFRAME, 3);
    hero.hSpeed = hero.facing * 10;
    hero.vSpeed = -8;
    hero.longJump = 1;
    hero.oldRect = hero.rect;
    hero.ridePlatform = nullptr;
    hero.fallStart = int16_t(hero.fallStart + 8);
    hero.swingJump = 1;
    ReanchorHero(hero, HeroAnchorH::centre, HeroAnchorV::middle);
    OffsetSprite_GH(hero, short(-hero.facing * 10), 4);
}

} // namespace

void HeroRight(Hero& hero) {
    HeroSide(hero, 1);
}

void HeroLeft(Hero& hero) {
    HeroSide(hero, -1);
}

void HeroRunRight(Hero& hero) {
    StartRun(hero, 1, 4);
}

void HeroRunLeft(Hero& hero) {
    StartRun(hero, -1, 0);
}

void HeroStop(Hero& hero) {
    using namespace FrameId;
    if (In(hero.action, {runFRAME, weaprunFRAME})) {
        // From full speed stopping takes two calls: 9 is halved to 4, and the next call makes him
        // stand. At his starting speed of 4 he stands at once.
        if (hero.hSpeed == kRunSpeed || hero.hSpeed == -kRunSpeed) {
            hero.hSpeed /= 2;
        } else {
            if (IsHero(&hero))
                HeroStand();
            else
                TavrinStand();
            hero.hSpeed = 0;
        }
        hero.runSpeed = 0;
    }
    if (hero.action == crawlFRAME) {
        // The crawl likewise drops from 4 to 2, but going back to the duck also waits for its
        // frame 0 or 2.
        if (hero.hSpeed == kCrawlSpeed || hero.hSpeed == -kCrawlSpeed) {
            hero.hSpeed /= 2;
        } else if (hero.frameIndex == 0 || hero.frameIndex == 2) {
            OffsetSprite_GH(hero, int16_t(hero.facing * 2), 0);
            SetHeroFrameSet(hero, duckFRAME, 2);
            hero.hSpeed = 0;
        }
    }
    // Needs moveH as AlongBar left it, so it must come before the line that clears it. Legs
    // already at frame 1 start to dangle; otherwise they are set to frame 1.
    if (hero.action == hangbarFRAME && hero.moveH && hero.parts.Size() > uint32_t(kLegsPart)) {
        Part& legs = hero.parts[kLegsPart];
        if (legs.frameIndex != 1) {
            legs.frameIndex = 1;
        } else {
            placement::StartPart(legs, legsdangleFRAME, 0);
            hero.animCount = 1;
            hero.index = 1;
        }
        AlignPart(&legs, 3, &hero, 3);
    }
    // On stairs moveH is kept, and HeroSide does not turn him there while it is set.
    if (!In(hero.action, {upstairFRAME, downstairFRAME}))
        hero.moveH = 0;
    hero.ropeSideLatch = 0;
    if (hero.action == hangbarFRAME)
        hero.climbSoundHold = 0;
}

void HeroJump(Hero& hero) {
    using namespace FrameId;
    // Stored before the branches, because Crouch and LeapFromSwing add to it, by 44 and 8; the
    // rope branch writes its own value from his centre.
    hero.fallStart = hero.rect.bottom;
    if (In(hero.action, {standFRAME, duckFRAME}))
        Crouch(hero);
    else if (hero.action == runFRAME)
        RunningJump(hero);
    else if (hero.action == ropeclimbFRAME)
        JumpFromRope(hero);
    else if (hero.action == hangbarFRAME)
        DropFromBar(hero);
    else if (hero.action == swingFRAME)
        LeapFromSwing(hero);
    // Set whatever his action is, even when no branch above has made him jump.
    hero.jumpDelay = 2;
    hero.jumpLatch = 1;
}
