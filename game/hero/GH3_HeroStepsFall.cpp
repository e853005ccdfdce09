// The falls, the tumbles, the roll and the flight through the air, and
// the deaths that follow them.
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_Splashes.h"
#include "game/world/GH3_Belts.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_RoomEntry.h"

// Carries the hero through falls, tumbles, rolls and flight, and through the poses that follow his
// death. HeroSteps_Fall and HeroSteps_Death each pick a handler from HERO.action, and frameIndex,
// animDir and timer hold the place within it. A tumble may become a roll, a fall, a dizzy spell or
// getting up, and a roll that meets the floor becomes a tumble again. Shock and burning both end
// in the bones. The handlers set hSpeed and vSpeed but shift him themselves just by small fixed
// amounts.
extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
// Top falling speed: from rest, steps of 12 reach it in four calls, 12, 24, 36, 48.
constexpr int32_t kFallLimit = 48;
constexpr int16_t kTubeMode = 9;
constexpr int16_t kSquashedMode = 2;
// Set when a roll hits the floor; Tumble then adds 5 to his fall per call, and GetUpOrLieDown
// leaves the mode in place when he gets up.
constexpr int16_t kTrippedMode = 4;
constexpr int16_t kHayFrame = 315;
constexpr int16_t kGetUpTicks = 15;
constexpr int16_t kStunnedGetUpTicks = 5;

void HeroSound(SndCommand2* sound) {
    PlaySound_GH3(sound, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
}

// h counts forward along his facing, so 12 with facing -1 moves him 12 px left; v is not mirrored.
void Move(int16_t h, int16_t v) {
    OffsetSprite_GH(HERO, short(h * HERO.facing), v);
}

bool Floor() {
    return HeroCheckFloors(1, 6, 0, 0) != 0;
}

// Stops at 0 without overshooting: 7 by 3 goes 4, 1, 0, and -2 by 3 goes straight to 0. by must
// not be negative.
void Toward0(int32_t& speed, int32_t by) {
    speed = speed > by ? speed - by : (speed < -by ? speed + by : 0);
}

void HaySplash() {
    DoSplash(kHayFrame, CentreH(HERO.rect), short(CentreV(HERO.rect) + 8), 0, 0, 1, 65536);
}

// ---- 164: the fall ---------------------------------------------------------------------------

// The end of a tube ride: into the first room of the custom levels of the
// slot the tube gave. When that file has gone or cannot be read (the alert
// says why), the hero comes back out in the Laboratory, at the slot's door.
void LeaveThroughTheTube() {
    // Zeroed first, so that a length byte of 0 after the call means there is no name and the load
    // is skipped.
    Str255 file = {0};
    heroFILE.CustomLevelsName(heroFILE.customSlot, file);
    HERO.linkedSprite = nullptr;
    if (file[0] != 0 && GoToCustomLevels(file))
        return;
    // A load that failed may have come with the game ending; then no new room is entered.
    if (!gameOVER)
        GoToLevel("Laboratory"_p, 0, 0);
}

void InTheAir() {
    // The tube ride runs on the timer alone, without gravity. Started at 15, it plays its sound on
    // the first call, stops him on the fifth at 10 and leaves on the fifteenth. A timer already at
    // 0 does nothing.
    if (HERO.mode == kTubeMode) {
        if (HERO.timer == 0)
            return;
        --HERO.timer;
        if (HERO.timer == 14)
            PlaySound_GH3(&tubeSND[1], NextChan(), &HERO.drawRect, 255, kNote, -1, -1);
        else if (HERO.timer == 10)
            HERO.vSpeed = 0;
        else if (HERO.timer == 0)
            LeaveThroughTheTube();
        return;
    }
    if (!HERO.sunk) {
        // Once his top has passed the room's bottom he gains no more speed.
        if (HERO.rect.top <= mainLEVEL.levelRect.bottom) {
            HERO.vSpeed += 12;
            if (HERO.vSpeed > kFallLimit)
                HERO.vSpeed = kFallLimit;
        }
    } else if (HERO.clip.bottom < HERO.rect.top) {
        HERO.vSpeed /= 4;
        if (HERO.vSpeed < 1)
            HERO.vSpeed = 1;
    }
    // Leaves no old wait behind, so Landing acts on its first call.
    HERO.timer = 0;
}

void LandingForward() {
    if (HERO.frameIndex == 1) {
        // A hero already dead on landing loses the rest of his health here; in a soft landing his
        // clip is emptied first.
        if (!HERO.alive) {
            if (HERO.landState)
                HERO.clip = Rect{0, 0, 0, 0};
            HeroSound(&deathSND[0]);
            HERO.alive = 0;
            HeroHealth(-100);
        } else if (HERO.landState) {
            if (HERO.prevAction != fallforwFRAME && HERO.prevAction != fallbackFRAME)
                HERO.animCount = 15;
            // One rest in the hay: LandingBack counts this down to 0 with a shout, and the next
            // time climbs him out.
            HERO.index = 1;
        }
    }
    if (HERO.frameIndex < 2) {
        ++HERO.frameIndex;
        // Frame 2 is held for two calls, then he returns to frame 1 with animDir -1, which passes
        // control to LandingBack.
        HERO.timer = 2;
    } else {
        HERO.frameIndex = 1;
        HERO.animDir = -1;
    }
    ReanchorHero(HERO);
}

void LandingBack() {
    // A dead hero never counts as in the hay, so he takes the hard landing's bounce.
    const bool inHay = HERO.landState && HERO.alive;
    if (HERO.frameIndex == 1 && !inHay) {
        HERO.frameIndex = 3;
        ReanchorHero(HERO);
        HERO.timer = 1;
        // Start of a small bounce whose shifts cancel: -4 here, -6 while Landing waits, then 6 and
        // 4 as he comes down. When he is dead, Dead supplies the last 4. A squashed hero skips the
        // 6s both ways.
        OffsetSprite_GH(HERO, 0, -4);
    } else if (HERO.frameIndex == 1 && HERO.index == 0) {
        SetHeroFrameSet(dturnforwFRAME, 1);
        HERO.animCount = 2;
        HERO.animDir = 1;
        HERO.ResetClip();
        HaySplash();
    } else if (HERO.frameIndex == 1) {
        HeroSound(&whoaSND[1]);
        HaySplash();
        --HERO.index;
        HERO.animCount = 15;
    } else {
        if (HERO.mode != kSquashedMode)
            OffsetSprite_GH(HERO, 0, 6);
        if (!HERO.alive) {
            SetHeroFrameSet(deadFRAME, 0);
            // A squashed hero is laid down dead without starting the death from here.
            if (HERO.mode != kSquashedMode)
                HeroDeath();
        } else {
            OffsetSprite_GH(HERO, 0, 4);
            HeroDizzy(&HERO);
        }
    }
}

void Landing() {
    HERO.action = fallFRAME;
    if (HERO.timer != 0) {
        --HERO.timer;
        if (HERO.frameIndex == 3 && HERO.mode != kSquashedMode)
            OffsetSprite_GH(HERO, 0, -6);
        return;
    }
    if (HERO.animDir == 1)
        LandingForward();
    else
        LandingBack();
}

// ---- 168, 169: the tumble --------------------------------------------------------------------

void StartRoll() {
    if (HERO.action == fallforwFRAME) {
        HERO.animDir = 1;
        HERO.angle = 0;
    } else {
        HERO.animDir = -1;
        // Move follows facing, so a backward tumble has to flip it to roll the way he was falling:
        // facing 1 becomes -1 and the move below goes 8 px left. Roll flips it back at the end.
        HERO.facing = int8_t(-HERO.facing);
        HERO.angle = 2;
    }
    SetHeroFrameSet(rollFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
    Move(8, 16);
    // Tested after the move, since it is the new place that has to meet the floor.
    if (Floor())
        HeroAdjustFloors(6);
}

void GetUpOrLieDown(bool floor) {
    if (HERO.alive && floor) {
        if (!HERO.landState) {
            SetHeroFrameSet(getupFRAME, 0);
            // Modes that still mean something after he is up survive; others are cleared.
            if (HERO.mode != dustoffFRAME && HERO.mode != kTrippedMode)
                HERO.mode = 0;
            HERO.animCount = 2;
            HERO.vSpeed = HERO.hSpeed = 0;
            return;
        }
        HERO.clip = Rect{0, 0, 0, 0};
        SetHeroFrameSet(fallFRAME, 1);
        // LandingForward runs when animDir is 1, so this must be set before Landing is called. The
        // timer is 0 here, because TumbleStep gets this far just when it has run out.
        HERO.animDir = 1;
        HERO.hSpeed = 0;
        Landing();
        return;
    }
    // deathCount guards the call: he can lie here for many calls, and a death already under way is
    // not started again.
    if (!HERO.alive && HERO.deathCount == 0)
        HeroDeath();
}

// True when the tumble's tick ends here.
bool TumbleStep() {
    if (HERO.timer != 0) {
        --HERO.timer;
        // False while waiting, so Tumble still slows him and keeps him out of the floor as he lies
        // there.
        return false;
    }
    const bool floor = Floor();
    const int8_t step = HERO.frameIndex;
    if (HERO.nextAction == rollFRAME && step == 1) {
        StartRoll();
        return true;
    }
    if (step > 1) {
        // A grace count: with no floor under frame 2 he keeps tumbling until holdCount has run
        // down, and then falls. Tumble deals with frame 3 before this is reached.
        if (HERO.holdCount != 0) {
            --HERO.holdCount;
        } else if (!floor) {
            HeroFall(1, 0);
            OffsetSprite_GH(HERO, 0, 16);
            HERO.vSpeed = 8;
            return true;
        }
    }
    if (HERO.nextAction == dizzyFRAME && floor) {
        // He slides to a near stop before the dizzy spell: a speed of 8 becomes 5, then 2, and at
        // 2 the spell begins.
        Toward0(HERO.hSpeed, 3);
        if (HERO.hSpeed >= -2 && HERO.hSpeed <= 2)
            HeroDizzy(&HERO);
        return true;
    }
    // Frame 3, lying down, is reached only on a floor; frames 0 and 1 advance in the air too.
    if (step < 2 || (step == 2 && floor)) {
        ++HERO.frameIndex;
        ReanchorHero(HERO, HERO.action == fallforwFRAME ? HeroAnchorH::back : HeroAnchorH::front);
    } else {
        GetUpOrLieDown(floor);
        // GetUpOrLieDown may have changed the action; the rest of the tumble's tick must then not
        // touch him.
        if (HERO.action != fallforwFRAME && HERO.action != fallbackFRAME)
            return true;
    }
    if (floor && HERO.frameIndex == 3 && HERO.alive)
        HERO.timer = HERO.stunned ? kStunnedGetUpTicks : kGetUpTicks;
    return false;
}

void Tumble() {
    if (HERO.mode == fallFRAME) {
        HERO.vSpeed += 12;
        if (HERO.vSpeed > kFallLimit)
            HERO.vSpeed = kFallLimit;
    } else if (HERO.mode == kTrippedMode && HERO.nextAction != rollFRAME) {
        HERO.vSpeed += 5;
    }
    // The floor can go from under him while he lies there; this comes before TumbleStep so that
    // its timer cannot delay the fall.
    if (HERO.frameIndex == 3 && !Floor()) {
        HeroFall(1, 0);
        return;
    }
    if (TumbleStep())
        return;
    Toward0(HERO.hSpeed, 2);
    // Looks 4 px under his feet; off a belt, the belt's push must not carry on.
    if (CheckBelts(CentreH(HERO.rect), short(HERO.rect.bottom + 4)) == 0)
        HERO.conveyorH = 0;
    // About to roll, he is left at his height; the roll does its own floor test.
    if (HERO.nextAction == rollFRAME)
        return;
    // Lifts him pixel by pixel out of the floor. The pass limit ends the loop even where the probe
    // finds floor the whole way up.
    for (int32_t pass = 0; pass < RoomPassesV() &&
                           WallPixel(CentreH(HERO.rect), short(HERO.rect.bottom - 2)) >= kFloorMask;
         ++pass)
        OffsetSprite(HERO, 0, -1);
}

// ---- 171: the roll, 212: the flight ----------------------------------------------------------

void Roll() {
    Move(12, 8);
    if (HERO.animDir == -1) {
        // Adding 3 modulo 4 is one quarter turn back without going negative: 0 becomes 3. Each
        // direction sounds once a full turn, at the angle StartRoll began it with.
        HERO.angle = int16_t((HERO.angle + 3) % 4);
        if (HERO.angle == 2)
            HeroSound(&stepSND[2]);
    } else {
        HERO.angle = int16_t((HERO.angle + 1) % 4);
        if (HERO.angle == 0)
            HeroSound(&stepSND[2]);
    }
    const short c = CentreH(HERO.rect);
    if (WallPixel(c, short(HERO.rect.bottom - 1)) < kFloorMask)
        return;
    for (int32_t pass = 0;
         pass < RoomPassesV() && WallPixel(c, short(HERO.rect.bottom - 1)) >= kFloorMask; ++pass)
        OffsetSprite(HERO, 0, -1);
    HeroSound(&tripSND);
    // Grows the rectangle by 16 in height and 32 in width about the same centre before the
    // tumble's frame is set on it.
    HERO.rect = Rect{short(HERO.rect.top - 8), short(HERO.rect.left - 16),
                     short(HERO.rect.bottom + 8), short(HERO.rect.right + 16)};
    Move(12, -8);
    if (HERO.animDir == -1) {
        SetHeroFrameSet(fallbackFRAME, 0);
        // Takes back the 12 just moved, and it must come before facing is flipped or it would go
        // the wrong way.
        Move(-12, 0);
        HERO.facing = int8_t(-HERO.facing);
    } else {
        SetHeroFrameSet(fallforwFRAME, 0);
        Move(-8, 0);
    }
    // Still holding rollFRAME, this would send TumbleStep into another roll at frame 1.
    HERO.nextAction = 0;
    HERO.mode = kTrippedMode;
}

void Flight() {
    HERO.frameIndex = int8_t(HERO.frameIndex == 0 ? 1 : 0);
    if (HERO.rect.top <= mainLEVEL.levelRect.bottom) {
        // A quarter of a fall's pull: from rest it takes 16 calls to reach the limit. The two
        // frames just alternate.
        HERO.vSpeed += 3;
        if (HERO.vSpeed > kFallLimit)
            HERO.vSpeed = kFallLimit;
    }
}

// ---- The deaths ------------------------------------------------------------------------------

void Dead() {
    if (HERO.frameIndex < 1) {
        ++HERO.frameIndex;
        if (HERO.frameIndex == 1)
            OffsetSprite_GH(HERO, 0, 4);
    }
    ReanchorHero(HERO);
    // A body whose floor has gone falls again.
    if (HERO.frameIndex == 1 && !Floor())
        HeroFall(0, 0);
}

// The hero hanging dead on the blade: the blade at rest shows step 1; a
// swing turns him round once, then the step follows the swing's direction,
// its angle (degrees, 90 straight down) and his mirror. The swing's steps
// keep the rectangle: the blade's movement places him on it.
void HangOnBlade() {
    const FreeSprite& blade = swingBLADE;
    if (blade.freeFrame == 0) {
        HERO.frameIndex = 1;
        ReanchorHero(HERO, HeroAnchorH::centre, HeroAnchorV::middle);
    } else if (HERO.frameIndex == 0) {
        // Runs once, since the frame does not return to 0 here. If the blade was at rest first,
        // frame 1 is already set and the turn is skipped.
        HERO.frameIndex = 1;
        HERO.flipH = HERO.flipH ? 0 : 1;
        HERO.facing = int8_t(-HERO.facing);
        ReanchorHero(HERO, HeroAnchorH::centre, HeroAnchorV::middle);
    } else if (blade.swingDir == -1) {
        // The sum belongs to the second choice alone: at 110 or more it is frame 1, below that 2,
        // or 3 when mirrored. The other direction gives 3, or 2 when mirrored, so flipH must be 0
        // or 1.
        HERO.frameIndex = int8_t(blade.Angle() >= 110.0f ? 1 : 2 + HERO.flipH);
    } else if (blade.swingDir == 1) {
        HERO.frameIndex = int8_t(blade.Angle() <= 70.0f ? 1 : 3 - HERO.flipH);
    }
}

void ShockOrBurn() {
    if (HERO.timer == 0) {
        SetHeroFrameSet(bonesFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
        return;
    }
    --HERO.timer;
    if (HERO.action == shockFRAME) {
        // fadeLevel serves as a flicker here, 0 or 1: brightness goes between 32 and 36, and he
        // jerks up 1 px and down again.
        HERO.fadeLevel = HERO.fadeLevel ? 0 : 1;
        HERO.tint.SetBright(char(32 + 4 * HERO.fadeLevel));
        OffsetSprite_GH(HERO, 0, HERO.fadeLevel ? -1 : 1);
    } else {
        HERO.flipH = HERO.flipH ? 0 : 1;
    }
}

void SmokePuff() {
    if (!HERO.sunk)
        DoSmokePuff(CentreH(HERO.rect), HERO.rect.bottom);
}

void Bones() {
    const bool floor = Floor();
    if (HERO.animDir == -1) {
        // Falling bones draw together, frame by frame down to 3, and on touching a floor start to
        // spread again.
        if (HERO.frameIndex > 3) {
            --HERO.frameIndex;
            ReanchorHero(HERO);
        }
        if (floor) {
            ++HERO.frameIndex;
            ReanchorHero(HERO);
            SmokePuff();
            HERO.animDir = 1;
        }
    } else if (HERO.frameIndex < 7) {
        // Frames 0 to 2 play in the air too; at 3 they wait for a floor, or for him to be sunk,
        // before collapsing to 7, where the death starts.
        if (floor || HERO.frameIndex <= 2 || HERO.sunk) {
            ++HERO.frameIndex;
            ReanchorHero(HERO);
            if (HERO.frameIndex == 7)
                HeroDeath();
            else if (HERO.frameIndex == 4)
                SmokePuff();
        }
    } else if (!floor && !HERO.sunk) {
        // Bones at rest that lose their floor go back to falling from a standstill, without the
        // belt's push. The pull below still applies in this call, so they leave it with a speed of
        // 4.
        HERO.frameIndex = 6;
        ReanchorHero(HERO);
        HERO.vSpeed = 0;
        HERO.animDir = -1;
        HERO.conveyorH = 0;
    }
    if (!floor && !HERO.sunk) {
        HERO.vSpeed += 4;
        if (HERO.vSpeed > 24)
            HERO.vSpeed = 24;
    }
}

} // namespace

void HeroSteps_Fall() {
    switch (HERO.action) {
    case fallFRAME:
        // Frame 0 is what marks him as still in the air; any other frame of the fall belongs to
        // the landing.
        if (HERO.frameIndex == 0)
            InTheAir();
        else
            Landing();
        break;
    case fallforwFRAME:
    case fallbackFRAME:
        Tumble();
        break;
    case rollFRAME:
        Roll();
        break;
    case flyingFRAME:
        Flight();
        break;
    default:
        break;
    }
}

void HeroSteps_Death() {
    switch (HERO.action) {
    case weaphitFRAME:
        HeroStand();
        // Tested after HeroStand, because it is that call that may have changed the action from
        // weaphitFRAME to the armed stand.
        if (HERO.action == weapstandFRAME)
            OffsetSprite_GH(HERO, HERO.facing, 0);
        break;
    case deadFRAME:
        Dead();
        break;
    case bladehangFRAME:
        HangOnBlade();
        break;
    case shockFRAME:
    case burnFRAME:
        ShockOrBurn();
        break;
    case bonesFRAME:
        Bones();
        break;
    default:
        break;
    }
}
