#include "game/hero/GH3_HeroRun.h"

#include <initializer_list>

#include "engine/levels/QN_Level.h"
#include "game/ending/GH3_EndingStandIns.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_Stairs.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_MaskProbes.h"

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
    if (hero.hSpeed == 0)
        heroFILE.info.weaponSwing = 0;
    if (!heroFILE.info.weaponSwing)
        hero.hSpeed = hero.walkDir * kSidestepSpeed;
}

// The direction dir (+1 right, -1 left) held for one tick. Bars, ropes and
// the flying pack take their own sideways moves where those are handled.
void HeroSide(Hero& hero, int8_t dir) {
    using namespace FrameId;
    if (helpSYST.allowRun && In(hero.action, {standFRAME, runFRAME, weapstandFRAME, weaprunFRAME}))
        Run(hero, dir);
    const bool fullyDucked = hero.action == duckFRAME && hero.frameIndex == 2 && hero.animDir == 1;
    if (helpSYST.allowCrawl && (fullyDucked || hero.action == crawlFRAME))
        Crawl(hero, dir);
    if (helpSYST.allowRun)
        Sidestep(hero, dir);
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
    if (far < room.left || far >= room.right || y < room.top || y >= room.bottom)
        return 0;
    const int32_t piece = mainLEVEL.GetPiece(3, mainLEVEL.GetPieceNumber(far, y));
    return piece == kPlankPieceA || piece == kPlankPieceB ? 1 : 0;
}

void Crouch(Hero& hero) {
    const bool down = heroINPUT.down || downKey;
    hero.longJump = down || hero.action == FrameId::duckFRAME ? 1 : 0;
    if (hero.longJump)
        hero.fallStart = int16_t(hero.fallStart + kLongJumpDrop);
    SetHeroFrameSet(hero, FrameId::landFRAME, 0);
    hero.targetH = int16_t(CentreH(hero.rect) + hero.facing * 16);
    hero.nextAction = FrameId::jumpFRAME;
    hero.timer = 0;
    hero.dirV = -1;
}

void RunningJump(Hero& hero) {
    heroFILE.info.shortRunJump = LandsShort(hero);
    if (hero.rideSprite && hero.rideSprite->action == kTombstone)
        heroFILE.info.shortRunJump = 1;
    hero.longJump = 0;
    SetHeroFrameSet(hero, FrameId::runjumpFRAME, 0, HeroAnchorH::back);
    OffsetSprite_GH(hero, int16_t(-hero.facing), 0);
    hero.targetH = int16_t(CentreH(hero.rect) + hero.facing * 24);
    hero.timer = 0;
    hero.rideSprite = nullptr;
    hero.conveyorH = 0;
    hero.dirV = -1;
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
        if (hero.hSpeed == kCrawlSpeed || hero.hSpeed == -kCrawlSpeed) {
            hero.hSpeed /= 2;
        } else if (hero.frameIndex == 0 || hero.frameIndex == 2) {
            OffsetSprite_GH(hero, int16_t(hero.facing * 2), 0);
            SetHeroFrameSet(hero, duckFRAME, 2);
            hero.hSpeed = 0;
        }
    }
    if (!In(hero.action, {upstairFRAME, downstairFRAME}))
        hero.moveH = 0;
    hero.ropeSideLatch = 0;
    if (hero.action == hangbarFRAME)
        hero.climbSoundHold = 0;
}

void HeroJump(Hero& hero) {
    using namespace FrameId;
    hero.fallStart = hero.rect.bottom;
    if (In(hero.action, {standFRAME, duckFRAME}))
        Crouch(hero);
    else if (hero.action == runFRAME)
        RunningJump(hero);
    hero.jumpDelay = 2;
    hero.jumpLatch = 1;
}
