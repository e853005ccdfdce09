/*
 * Moves the hero's current action on by one step per call of AnimateHero. A nonzero animCount
 * holds the pose; otherwise Dispatch sends the action to its step function, and what its switch
 * does not list goes on to AnimateHero_. A step function changes frameIndex, fits the rectangle to
 * the new frame and, at the end of the set, starts the next one, often from nextAction. Running
 * and jumping work on the Hero they are given, while the other steps here work on the global HERO.
 */
#include "game/hero/GH3_AnimateHero.h"

#include <initializer_list>

#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMainScreen.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroParts.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Buckets.h"
#include "game/objects/GH3_Weapons.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

using namespace FrameId;

constexpr int16_t kCatapultBowl = 330;
constexpr int16_t kMorningStar = 262;
constexpr int16_t kCrossbow = 334;
constexpr int16_t kBoat = 314;
constexpr uint8_t kNote = 60;
constexpr int kDuckSlot = 5;
constexpr int16_t kGiveUp = 202;
constexpr uint8_t kSolidWall = 252;
constexpr int kStepSounds = 5;

// Gives the hero's rectangle the size of his current frame while one edge or the centre stays put.
// For ResizeSpan 1 holds the low edge, -1 the high edge and 0 the middle, so the back of a hero
// facing right (facing 1) is his left edge. Call it after frameIndex has changed; without a frame
// the rectangle stays as it was.
void Reanchor(Hero& hero, HeroAnchorH h = HeroAnchorH::centre,
              HeroAnchorV v = HeroAnchorV::bottom) {
    const Frame* frame = HeroStepFrame(hero);
    if (!frame)
        return;
    const Rect& sheet = frame->frameRect;
    const int8_t hAnchor = h == HeroAnchorH::back    ? hero.facing
                           : h == HeroAnchorH::front ? int8_t(-hero.facing)
                                                     : int8_t(0);
    ResizeSpan(hero.rect.left, hero.rect.right, int16_t(sheet.right - sheet.left), hAnchor);
    const int8_t vAnchor = v == HeroAnchorV::bottom ? -1 : (v == HeroAnchorV::top ? 1 : 0);
    ResizeSpan(hero.rect.top, hero.rect.bottom, int16_t(sheet.bottom - sheet.top), vAnchor);
}

// ---- Standing, holding and teetering ---------------------------------------------------

void Hold() {
    if (HERO.nextAction != kGiveUp)
        return;
    SetHeroFrameSet(turnforwFRAME, 0, HeroAnchorH::back);
    HERO.animDir = 1;
    // Written again after the frame set has changed, so that the turn leads back to giving up.
    HERO.nextAction = kGiveUp;
}

void Stand() {
    // Standing has no steps of its own; these three states leave it through the forward turn. The
    // tests do not exclude each other, and a later block overwrites an earlier one: sunk in mode 7
    // ends with a timer of 15, not 0.
    if (HERO.sunk) {
        SetHeroFrameSet(turnforwFRAME, 0, HeroAnchorH::back);
        HERO.animDir = 1;
        HERO.nextAction = shakeFRAME;
        HERO.timer = 0;
        HERO.shakeCount = 3;
        HERO.dizzyTurns = 0;
        HERO.dizzy = 0;
        HERO.stunCount = 0;
    }
    if (HERO.mode == 7) {
        SetHeroFrameSet(turnforwFRAME, 0, HeroAnchorH::back);
        HERO.animDir = 1;
        HERO.count2 = -1;
        HERO.timer = 15;
    }
    if (HERO.mode == 12) {
        SetHeroFrameSet(turnforwFRAME, 0, HeroAnchorH::back);
        HERO.animDir = 1;
        HERO.headPose = -1;
        HERO.hSpeed = HERO.vSpeed = 0;
        HERO.alive = 0;
        HERO.immune = 1;
    }
}

// Loses balance in stages while hSpeed drifts to 0 by one per step. From frame 0 the poses are 1,
// 2 with the cry, then 1 again with animDir -1, and the next time the timer is out he falls. A
// timer of 4 makes four waiting calls, so the pose changes on every fifth.
void Teeter() {
    if (HERO.hSpeed > 0)
        --HERO.hSpeed;
    else if (HERO.hSpeed < 0)
        ++HERO.hSpeed;
    if (HERO.timer != 0) {
        --HERO.timer;
        return;
    }
    if (HERO.animDir == -1) {
        // The weapon is let go first, while he is still in the teetering action.
        DropWeapon(&HERO, 1, 0, 0);
        HeroFall(1, 0);
        return;
    }
    if (HERO.frameIndex < 2) {
        if (++HERO.frameIndex == 2)
            PlaySound_GH3(&whoopsSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
    } else {
        HERO.frameIndex = 1;
        HERO.animDir = -1;
    }
    HERO.timer = 4;
    Reanchor(HERO);
}

// ---- Ducking, crawling and the duck turn -------------------------------------------------

void WeaponFollowsDuck(Weapon* weapon, int8_t by) {
    // Keeps a held weapon's frame in step with the duck: by is 1 on the way down and -1 on the way
    // up. A crossbow keeps its frame and place.
    if (!weapon || weapon->action == kCrossbow)
        return;
    weapon->frameIndex = int8_t(weapon->frameIndex + by);
    AlignSprite(weapon, 0, &HERO, 4);
}

bool DuckHeld(const Weapon* weapon) {
    const bool key = PlayerKey(int16_t(uint8_t(heroFILE.keyNums[kDuckSlot]))) != 0;
    const bool held = key || heroINPUT.duck || HERO.mode == kCatapultBowl;
    // A morning star makes the duck count as released even with the key down. That is how Duck
    // reaches Rise, which puts the weapon down.
    return held && !(weapon && weapon->action == kMorningStar);
}

// The duck control released while fully down: a morning star is put down
// first; under a solid ceiling the plain duck stays down.
void Rise(Weapon* weapon) {
    const bool morningStar = weapon && weapon->action == kMorningStar;
    if (morningStar) {
        // animDir is not turned here, so after the drop the duck carries on instead of reversing.
        HeroDuckDropWeapon();
        AlignNextStep(&HERO, 6, -1);
        return;
    }
    if (HERO.action == weapduckFRAME || !LowCeiling()) {
        // AlignNextStep gets the same arguments going down and coming up, so the direction has to
        // be in animDir before the call.
        HERO.animDir = -1;
        AlignNextStep(&HERO, 6, -1);
        WeaponFollowsDuck(weapon, -1);
    }
}

void Duck() {
    Weapon* weapon = HERO.HasWeapon(0);
    if (HERO.animDir == -1) {
        if (HERO.frameIndex <= 0) {
            OffsetSprite(HERO, int16_t(-2 * HERO.facing), 0);
            HeroStand();
        } else {
            AlignNextStep(&HERO, 6, -1);
        }
        HERO.bombPlaced = 0;
    } else {
        // Empty-handed he goes down through steps 0, 1 and 2; with a weapon he is fully down at
        // step 1. The control is tested only once he is down, so a short press still plays the
        // whole duck.
        if (HERO.frameIndex == 0 || (HERO.frameIndex == 1 && !weapon)) {
            AlignNextStep(&HERO, 6, -1);
            WeaponFollowsDuck(weapon, 1);
        } else if (!DuckHeld(weapon)) {
            Rise(weapon);
        }
        Reanchor(HERO, HeroAnchorH::back);
    }
    SpriteClass* lift = HERO.rideSprite;
    // A boat he rides loses one unit of speed with each duck step until it reaches -4; a boat
    // already slower than that is left alone.
    if (lift && lift->action == kBoat && lift->hSpeed > -4)
        --lift->hSpeed;
}

void Crawl() {
    if (HERO.frameIndex == 1)
        PlaySound_GH3(&crawlSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
    // The steps wrap 0 to 3. Even ones shift him 2 back and odd ones 2 forward, so a full cycle
    // adds no distance; real travel has to come from his speed.
    HERO.frameIndex = int8_t((HERO.frameIndex + 1) % 4);
    Reanchor(HERO);
    const int16_t wobble = int16_t(2 * HERO.facing);
    OffsetSprite_GH(HERO, HERO.frameIndex % 2 == 0 ? int16_t(-wobble) : wobble, 0);
    // Values of 252 and above count as solid. This step can set stayLow but does not clear it.
    if (WallPixel(CentreH(HERO.rect), short(HERO.rect.top - 6)) > kSolidWall - 1)
        HERO.stayLow = 1;
}

// Turns round while ducked. Step 0 goes to 1 and the mirroring follows in the same call, then the
// set runs back to 0 and gives way to the duck at step 2, its lowest unarmed pose. A landState
// cuts the turn short and stands him up.
void DuckTurn() {
    if (HERO.animDir == 1) {
        if (HERO.landState) {
            SetHeroFrameSet(standupFRAME, 0);
            return;
        }
        if (HERO.frameIndex <= 0) {
            ++HERO.frameIndex;
            Reanchor(HERO);
        }
        if (HERO.frameIndex == 1) {
            HERO.animDir = -1;
            // flipH and facing change together, or he would be drawn facing one way and move the
            // other.
            HERO.flipH = HERO.flipH ? 0 : 1;
            HERO.facing = int8_t(-HERO.facing);
        }
    } else if (HERO.frameIndex > 0) {
        --HERO.frameIndex;
        Reanchor(HERO);
    } else {
        SetHeroFrameSet(duckFRAME, 2);
        HERO.animDir = 1;
    }
}

// An action listed here returns from its case, so AnimateHero_ sees just the others. A new action
// needs a place in one of the two, or its frame never advances.
void Dispatch() {
    switch (HERO.action) {
    case mstarStand:
    case sidestepFRAME:
    case swingmstarFRAME:
    case putawayFRAME:
    case getweapFRAME:
    case weapswingFRAME:
    case storeweapFRAME:
    case weapblockFRAME:
        HeroSteps_Weapon();
        return;
    case pullchainFRAME:
    case pullswitchFRAME:
        HeroSteps_Doors();
        return;
    case pickupFRAME:
    case duckpickupFRAME:
    case placebombFRAME:
    case orbgetFRAME:
    case reachFRAME:
        HeroSteps_Items();
        return;
    case givingUp:
        Hold();
        return;
    case standFRAME:
        Stand();
        return;
    case runFRAME:
    case weaprunFRAME:
        AnimateHero_Run(HERO);
        return;
    case runjumpFRAME:
    case landFRAME:
    case jumpFRAME:
        AnimateHero_Jump(HERO);
        return;
    case midairFRAME:
        Teeter();
        return;
    case duckFRAME:
    case weapduckFRAME:
        Duck();
        return;
    case fallFRAME:
    case fallforwFRAME:
    case fallbackFRAME:
    case rollFRAME:
    case flyingFRAME:
        HeroSteps_Fall();
        return;
    case deadFRAME:
    case bladehangFRAME:
    case weaphitFRAME:
    case shockFRAME:
    case burnFRAME:
    case bonesFRAME:
        HeroSteps_Death();
        return;
    case dizzyFRAME:
        AnimateHero_Dizzy(HERO);
        return;
    case shakeFRAME:
        AnimateHero_Shake(HERO);
        return;
    case getupFRAME:
        HeroSteps_GetUp();
        return;
    case turnforwFRAME:
    case turnbackFRAME:
        HeroSteps_Turn();
        return;
    case swingFRAME:
    case hangbarFRAME:
    case downclimbFRAME:
        HeroSteps_Hang();
        return;
    case shieldstandFRAME:
    case shieldgetFRAME:
    case shieldholdFRAME:
    case shieldturnFRAME:
    case shielduseFRAME:
        HeroSteps_Shield();
        return;
    case slideFRAME:
    case teleportFRAME:
        HeroSteps_Warp();
        return;
    case rolloffFRAME:
    case hitwallFRAME:
    case bumpwallFRAME:
    case bumpheadFRAME:
    case hitheadFRAME:
        HeroSteps_Walls();
        return;
    case stanceFRAME:
        AnimateHero_Stance();
        return;
    case runenterFRAME:
        AnimateHero_RunEnter();
        return;
    default:
        break;
    }
    AnimateHero_();
}

// 187: swinging in a boss's grip, mirrored at every swing out.
void Hang() {
    // Both halves change direction in the same call as the frame: one call goes to step 1 and
    // mirrors him, the next returns to 0. He is thus mirrored every second call; facing stays as
    // it was, unlike in DuckTurn.
    if (HERO.animDir == 1) {
        if (HERO.frameIndex <= 0)
            ++HERO.frameIndex;
        if (HERO.frameIndex == 1) {
            HERO.animDir = -1;
            HERO.flipH = HERO.flipH ? 0 : 1;
        }
    } else if (HERO.animDir == -1) {
        if (HERO.frameIndex > 0)
            --HERO.frameIndex;
        if (HERO.frameIndex == 0)
            HERO.animDir = 1;
    }
}

// 196: tipping a bucket; the raised pose holds 12 ticks.
void TipBucket() {
    // The wait comes before the direction tests, so the raised pose stays until the timer has run
    // out; then one call lowers him and the next hands over to the turn.
    if (HERO.timer != 0) {
        --HERO.timer;
        return;
    }
    if (HERO.animDir == 1) {
        if (HERO.frameIndex > 0)
            return;
        ++HERO.frameIndex;
        Reanchor(HERO);
        HERO.animDir = -1;
        HERO.timer = 12;
        // The bucket is worked once, at the moment of raising, on the cell held in HERO.cell; the
        // cell must stay valid until then.
        DoBucket(HERO.cell);
    } else if (HERO.animDir == -1) {
        if (HERO.frameIndex > 0) {
            --HERO.frameIndex;
            Reanchor(HERO);
            return;
        }
        SetHeroFrameSet(turnforwFRAME, 1);
        HERO.nextAction = standFRAME;
    }
}

void Twinkle() {
    if (!HERO.dizzy)
        return;
    // The frame goes 0, 1, 2 and wraps, and each wrap mirrors it, so the whole pattern repeats
    // after six ticks.
    if (HERO.blinkFrame <= 1) {
        ++HERO.blinkFrame;
    } else {
        HERO.blinkFrame = 0;
        HERO.blinkFlip = HERO.blinkFlip ? 0 : 1;
    }
}

// ---- The jump -----------------------------------------------------------------------------

struct Offset {
    int8_t h, v; // h in units of facing
};

// Only the horizontal part is multiplied by facing, which lets one table serve both directions. A
// negative v moves him up.
void Move(Hero& hero, Offset o) {
    OffsetSprite_GH(hero, int16_t(o.h * hero.facing), o.v);
}

// Common end of both jumps. The animCount of 2 holds the crouch for two ticks, and nextAction
// tells LandingCrouch to finish by standing.
void EndJumpInCrouch(Hero& hero, Offset o) {
    SetHeroFrameSet(hero, landFRAME, 0);
    hero.nextAction = standFRAME;
    Move(hero, o);
    hero.hSpeed = 0;
    hero.animCount = 2;
    hero.dirV = 1;
}

void StandingJump(Hero& hero) {
    if (hero.frameIndex >= 5) {
        EndJumpInCrouch(hero, {2, 4});
        return;
    }
    const bool longJump = hero.longJump != 0;
    // A long jump goes from step 0 straight to 2. It therefore misses the extra -7 of step 1: it
    // leaves the crouch with vSpeed -8, while the normal jump leaves with -12 and gains the -7 on
    // top.
    hero.frameIndex = int8_t(longJump && hero.frameIndex == 0 ? 2 : hero.frameIndex + 1);
    Reanchor(hero, HeroAnchorH::centre, HeroAnchorV::middle);
    static constexpr Offset kNormal[6] = {{0, 0}, {-4, -4}, {4, -6}, {0, -4}, {0, 9}, {-6, 5}};
    static constexpr Offset kLong[6] = {{0, 0}, {-4, -4}, {-2, -8}, {0, -4}, {0, 9}, {-6, 5}};
    Move(hero, (longJump ? kLong : kNormal)[hero.frameIndex]);
    if (hero.frameIndex == 1)
        hero.vSpeed -= 7;
    // One extra tick on these steps stretches the top of the jump; the long jump holds step 4
    // alone.
    if ((hero.frameIndex == 3 && !longJump) || hero.frameIndex == 4)
        hero.animCount = 1;
}

// The leap gets its speed at step 1, not on take-off from the run: 25 forward, or 22 with
// shortRunJump, and 8 up. frameIndex is at most 4 after the increment, the last entry of kSteps.
void RunningJumpSteps(Hero& hero) {
    if (hero.frameIndex >= 4) {
        EndJumpInCrouch(hero, {10, 11});
        return;
    }
    ++hero.frameIndex;
    Reanchor(hero, HeroAnchorH::centre, HeroAnchorV::middle);
    static constexpr Offset kSteps[5] = {{0, 0}, {0, -2}, {2, -6}, {-2, 4}, {0, 10}};
    Move(hero, kSteps[hero.frameIndex]);
    if (hero.frameIndex == 1) {
        hero.hSpeed = hero.facing * (heroFILE.info.shortRunJump ? 22 : 25);
        hero.vSpeed = -8;
    }
    if (hero.frameIndex == 3)
        hero.animCount = 1;
}

// Serves the crouch before a jump as well as the one after it; nextAction tells them apart.
void LandingCrouch(Hero& hero) {
    if (hero.nextAction == standFRAME) {
        // HeroStand and HeroDizzy act on the player's hero, so another Hero passed in must not
        // reach them.
        if (IsHero(&hero)) {
            if (hero.poisonKind == 1)
                HeroDizzy(&HERO);
            else
                HeroStand();
        }
    } else {
        SetHeroFrameSet(hero, hero.nextAction, 0, HeroAnchorH::none, HeroAnchorV::none);
    }
    // These tests look at the action just entered. jumpLock lasts until the next AnimateHero
    // clears it.
    if (hero.action == standFRAME)
        hero.jumpLock = 1;
    if (hero.action == jumpFRAME) {
        Reanchor(hero, HeroAnchorH::centre, HeroAnchorV::middle);
        Move(hero, {3, -2});
        hero.hSpeed = hero.facing * (hero.longJump ? 11 : 10);
        hero.vSpeed = hero.longJump ? -8 : -12;
        // He leaves the ground here, so whatever carried him must stop doing so.
        hero.rideSprite = nullptr;
        hero.conveyorH = 0;
    }
}

} // namespace

void AnimateHero_Run(Hero& hero) {
    if (gamePLAY && (hero.frameIndex == 1 || hero.frameIndex == 5)) {
        // The wall map under his feet picks the step sound. A value without a case keeps the last
        // choice, and the remainder below holds the index within the five sounds.
        switch (WallPixel(CentreH(hero.rect), hero.rect.bottom)) {
        case 140:
        case 255:
            hero.stairState = 0;
            break;
        case 141:
            hero.stairState = 3;
            break;
        case 142:
        case 254:
            hero.stairState = 2;
            break;
        default:
            break;
        }
        PlayLevelSound_GH3(&stepSND[hero.stairState % kStepSounds], FreeChan(), &hero.rect, 255,
                           kNote, -1, -1);
    }
    // On the main screen the run is the one off to training; its end runs
    // a game, after which this hero stands before the castle again.
    if (!gamePLAY && RunOffToTraining(hero))
        return;
    hero.frameIndex = int8_t((hero.frameIndex + 1) % 8);
    Reanchor(hero);
    // Even steps shift him 2 forward and odd ones 2 back, which cancels out over the eight steps.
    const int16_t wobble = int16_t(2 * hero.facing);
    OffsetSprite_GH(hero, hero.frameIndex % 2 == 0 ? wobble : int16_t(-wobble), 0);
}

void AnimateHero_Jump(Hero& hero) {
    if (hero.action == jumpFRAME)
        StandingJump(hero);
    else if (hero.action == runjumpFRAME)
        RunningJumpSteps(hero);
    else
        LandingCrouch(hero);
}

void AnimateHero_() {
    // The range tests rely on the frame-set numbers of the climbing, rope and flying pack actions
    // staying in unbroken blocks. A set numbered into a block would be stepped by that block's
    // function.
    const int16_t a = HERO.action;
    if (a == crawlFRAME)
        Crawl();
    else if (a == dturnforwFRAME)
        DuckTurn();
    else if (a >= climbFRAME && a <= upstairFRAME)
        HeroSteps_Climb();
    else if (a >= ropeclimbFRAME && a <= ropegrabFRAME)
        HeroSteps_Rope();
    else if (a == standupFRAME)
        HeroSteps_StandUp();
    else if (a == dustoffFRAME)
        HeroSteps_DustOff();
    else if (a == kGiveUp)
        HeroSteps_GiveUp();
    else if (a == herohangFRAME)
        Hang();
    else if (a == liftFRAME)
        TipBucket();
    else if (In(a, {opendoorFRAME, dturnbackFRAME, crawlenterFRAME, enterdoorFRAME,
                    reachpocketFRAME, usekeyFRAME}))
        HeroSteps_Doors();
    else if (a >= chopgetFRAME && a <= chopleanFRAME)
        HeroSteps_Chopper();
}

void AnimateHero() {
    // This stands before the early return, so the shield's loop also ends when the hero is off or
    // turned to stone.
    if (heroFILE.info.shieldLoopOn && !In(HERO.action, {shieldturnFRAME, shielduseFRAME})) {
        StopLoopChannel(heroLoopCHAN);
        heroFILE.info.shieldLoopOn = 0;
    }
    if (!HERO.on || HERO.colorTable == stoneTABLE)
        return;
    // Cleared before the steps run, so that a landing in this tick can set it for the rest of the
    // tick.
    HERO.jumpLock = 0;
    // A count of n skips n ticks: with 2 the pose stays for two calls and the third one steps.
    if (HERO.animCount != 0)
        --HERO.animCount;
    else
        Dispatch();
    // Parts and stars move on during held ticks too.
    AnimateHeroParts();
    Twinkle();
}
