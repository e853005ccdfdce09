/*
 * Swings the free sprites one tick at a time and puts the hero, the catapult's bowl and the
 * blade's hit rectangle where the turned shapes carry them. MoveRopes is the tick's entry. A mover
 * works out a new angle, turns the quad and then reads its turned align points, so aligning before
 * turning would use the last tick's place. Direction, pauses and stages are kept in the sprites'
 * own fields between ticks. StopSwingBlade merely raises a flag, which the blade's step acts on at
 * certain points of its swing.
 */
#include "game/objects/GH3_Swings.h"

#include <cmath>

#include "engine/core/QN_Numbers.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_FreeRect.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Chandelier.h"
#include "game/objects/GH3_PackTumble.h"
#include "game/objects/GH3_Weapons.h"

namespace {

using namespace FrameId;

// The rope's pendulum ends and the arc's bottom.
constexpr float kRopeLow = 35.0f;
constexpr float kRopeHigh = 145.0f;
// The catapult arm's rest angle; the bowl and the hero fly from there.
constexpr float kCatapultRest = 315.0f;
constexpr int16_t kInCatapult = 330;
// The blade's turning points and the angles where its swing sounds.
constexpr float kBladeHigh = 128.0f;
constexpr float kBladeLow = 52.0f;

// A hanging object's whole-degree turn: 90 hangs straight down.
short HangingTurn(float angle) {
    short a = short(std::trunc(angle - 90.0f));
    if (a < 0)
        a = short(a + 360);
    return a;
}

void MoveCatapult() {
    FreeSprite& arm = CATAPULT;
    float a = arm.quad.angle;
    if (arm.launchState == 1) {
        // The wind-up trembles: an even count adds a degree and lowers the hero a pixel, an odd
        // one undoes it. From 4 it runs +1, -1, +1, -1, so an even start leaves arm and hero where
        // they were.
        if (arm.stateA != 0) {
            const bool even = arm.stateA % 2 == 0;
            a += even ? 1.0f : -1.0f;
            OffsetSprite_GH(HERO, 0, even ? 1 : -1);
            --arm.stateA;
        } else {
            arm.launchState = 2;
            PlayLevelSound_GH3(&whipSND[0], NextChan(), &HERO.rect, 256, 48, 0, 0);
            // The launch speed is taken from the arm's angle past rest here, because the swing
            // below changes that angle in this same tick.
            arm.swingStage = uint8_t(StretchNum(short(a - kCatapultRest), 40, 60) + 4);
        }
    }
    if (arm.launchState == 2) {
        // From 352 the arm passes 342, 332 and 322; the next step would give 312, so it is held at
        // 315 and the hero is let go.
        a -= 10.0f;
        if (a <= kCatapultRest) {
            PlayLevelSound_GH3(&pummelSND, NextChan(), &HERO.rect, 256, 48, 0, 0);
            if (HERO.alive)
                PlayLevelSound_GH3(&whoaSND[1], heroCHAN, &HERO.rect, 255, 60, 0, 0);
            a = kCatapultRest;
            SetHeroFrameSet(flyingFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
            OffsetSprite_GH(HERO, -16, -16);
            // Both speeds are negative and equal, so the hero leaves up and to the left.
            HERO.hSpeed = HERO.vSpeed = -int32_t(arm.swingStage);
            HERO.ResetClip();
            HERO.mode = 0;
            HERO.flipH = 1;
            HERO.facing = -1;
            HERO.count1 = 0;
            HERO.count2 = 0;
            inputsLOCK = 0;
            cataBOWL.active = 0;
        }
    }
    RotateFreeRect(&arm.quad, a);
    AlignCatapultBowl();
    // The release above has set the mode to 0, so the hero is not pulled back onto the arm in the
    // tick he is thrown.
    if (HERO.mode == kInCatapult && arm.launchState == 2) {
        const Point end = arm.quad.alignPoints[1];
        CentreHeroOn(HERO, short(end.h - 2), short(end.v - 8));
        HERO.clip = HERO.rect;
        HERO.clip.bottom = int16_t(HERO.clip.bottom - 8);
    }
    // The exact comparison holds because the release stores this very constant in the angle.
    if (arm.launchState == 2 && a == kCatapultRest)
        arm.launchState = 0;
}

void BladeSound(SndCommand2* sound, int16_t volume, uint8_t note) {
    PlayLevelSound_GH3(sound, loopCHAN[1], &swingBLADE.hitRect, volume, note, 0, 0);
}

void MoveBlade() {
    FreeSprite& blade = swingBLADE;
    float a = blade.Angle();
    int8_t& rate = blade.freeFrame;
    if (blade.swingStage <= 1) {
        // The speed peaks at the bottom: 17 degrees a tick at 90, down to 1 at 52 or 128. It is
        // kept in freeFrame, so the slow-down can start from the last value.
        rate = int8_t(std::trunc((40.0f - std::fabs(90.0f - a)) / 2.5f + 1.0f));
    } else if (std::abs(rate) > 1) {
        // The slow-down: one degree less every second tick.
        if (blade.stateA)
            rate = int8_t(rate - 1);
        blade.stateA ^= 1;
    }
    // Direction -1 raises the angle and 1 lowers it. After a stop request the next turning point
    // gives stage 1, and the next rise past 70 gives stage 2, where the slow-down begins. Reaching
    // the high end gives stage 3, and the high end after that sets the speed to 0. The latch, set
    // at a turning point, lets the swing sound play once per pass.
    if (blade.swingDir == -1) {
        a += float(rate);
        if (a >= kBladeHigh) {
            blade.swingDir = 1;
            blade.swingLatch = 1;
            if (blade.stopRequest) {
                if (blade.swingStage == 0) {
                    blade.swingStage = 1;
                } else if (blade.swingStage == 2) {
                    BladeSound(&gateSND[1], 128, 36);
                    blade.swingStage = 3;
                } else if (blade.swingStage == 3) {
                    rate = 0;
                }
            }
        } else if (a > 70.0f && blade.swingLatch) {
            if (blade.stopRequest && blade.swingStage == 1) {
                blade.swingStage = 2;
                blade.stateA = 0;
            } else {
                BladeSound(&bladeSND, 255, 60);
            }
            blade.swingLatch = 0;
        }
    } else if (blade.swingDir == 1) {
        a -= float(rate);
        if (a <= kBladeLow) {
            blade.swingDir = -1;
            blade.swingLatch = 1;
            if (blade.stopRequest) {
                if (blade.swingStage == 0)
                    blade.swingStage = 1;
                if (blade.swingStage == 1)
                    BladeSound(&gateSND[0], 255, 36);
            }
        } else if (a < 110.0f && blade.swingLatch) {
            BladeSound(&bladeSND, 255, 60);
            blade.swingLatch = 0;
        }
        // In the last stage the blade drops back only to 124 and then climbs to its high end,
        // where it stays. Clearing the latch keeps that short climb silent.
        if (blade.swingStage == 3 && a <= 124.0f) {
            blade.swingLatch = 0;
            blade.swingDir = -1;
        }
    }
    blade.ChangeAngle(a);
    RotateFreeRect(&blade.quad, HangingTurn(a));
    const Point p4 = blade.quad.alignPoints[4];
    const Point p5 = blade.quad.alignPoints[5];
    const int16_t h = int16_t((p4.h + p5.h) / 2);
    const int16_t v = int16_t((p4.v + p5.v) / 2);
    // Can be set only after the turn. Handholds at (100, 200) and (120, 204) give a box 32 wide
    // and 22 high with its top centre at (110, 202).
    blade.hitRect = Rect{v, int16_t(h - 16), int16_t(v + 22), int16_t(h + 16)};
    if (HERO.action == bladehangFRAME)
        AlignHeroToBlade(&swingBLADE);
}

} // namespace

// Measures from the hand to the frame's centre and mirrors the horizontal part by the facing. In a
// frame 40 wide with the hand at 12 the offset is 8, so the left edge lies 12 left of the end
// point, or 28 when he faces left. Without a frame the result is an empty rectangle at the point.
Rect HeroHangRect(const FreeRect& quad, int8_t point, int8_t heroPoint) {
    const Frame* f = HeroStepFrame(HERO);
    const Rect fr = f ? f->frameRect : Rect{0, 0, 0, 0};
    const Point hand = f ? f->AlignPoint(heroPoint) : Point{0, 0};
    const int16_t dh = int16_t(fr.left + (fr.right - fr.left) / 2 - hand.h);
    const int16_t dv = int16_t(fr.top + (fr.bottom - fr.top) / 2 - hand.v);
    rectW = int16_t(fr.right - fr.left);
    rectH = int16_t(fr.bottom - fr.top);
    const Point end = quad.alignPoints[point];
    const int16_t left = int16_t(end.h + HERO.facing * dh - rectW / 2);
    const int16_t top = int16_t(end.v + dv - rectH / 2);
    return Rect{top, left, int16_t(top + rectH), int16_t(left + rectW)};
}

// Mirrored he holds 4, otherwise 5; frame 0 swaps the two.
int8_t BladeHandhold() {
    int8_t k = HERO.flipH ? 4 : 5;
    if (HERO.frameIndex == 0)
        k = k == 4 ? 5 : 4;
    return k;
}

void MoveSprite_Rope(FreeSprite* rope) {
    if (rope->stateA != 0) {
        --rope->stateA;
        return;
    }
    float a = rope->Angle();
    const float d = std::fabs(90.0f - a);
    // At the ends, 55 degrees from the bottom, this gives 2; from 34 degrees inwards it reaches
    // the cap of 9.
    int speed = int((55.0f - d) / 3.0f + 2.0f);
    if (speed > 9)
        speed = 9;
    rope->freeFrame = int8_t(speed);
    if (rope->swingDir == -1) {
        a += float(speed);
        if (a >= kRopeHigh) {
            rope->swingDir = 1;
            rope->stateA = 1;
        }
    } else if (rope->swingDir == 1) {
        a -= float(speed);
        if (a <= kRopeLow) {
            rope->swingDir = -1;
            // Holds the rope still for one tick at its turning point.
            rope->stateA = 1;
        }
    }
    rope->ChangeAngle(a);
    // Keeps the quad from before this turn. A resting tick returns earlier and leaves the older
    // copy in place.
    rope->saveQuad = rope->quad;
    RotateFreeRect(&rope->quad, a);
}

void AlignHeroToSwing(FreeSprite* swing) {
    HERO.rect = HeroHangRect(swing->quad, 1, 4);
    SetHeroReal();
    DropWeapon(&HERO, 1, 0, 0);
}

void AlignHeroToBlade(FreeSprite* blade) {
    HERO.rect = HeroHangRect(blade->quad, BladeHandhold(), 3);
}

void StopSwingBlade() {
    swingBLADE.stopRequest = 1;
}

// Must run after the arm's quad is turned, since it reads the arm's turned end point.
void AlignCatapultBowl() {
    const Point end = CATAPULT.quad.alignPoints[1];
    MoveFreeRectTo(&cataBOWL.quad, end.h, end.v);
    cataBOWL.quad.angle = CATAPULT.quad.angle;
    RotateFreeRect(&cataBOWL.quad, cataBOWL.quad.angle);
}

void MoveRopes() {
    for (ropeNum = kRopes - 1; ropeNum >= 0; --ropeNum) {
        FreeSprite* rope = &_ROPE[ropeNum];
        if (!rope->active)
            continue;
        MoveSprite_Rope(rope);
        // The rope has been stepped by now, so the hero hangs from this tick's end point.
        if (HERO.action == swingFRAME && HERO.ropeSlot == ropeNum)
            AlignHeroToSwing(rope);
    }
    if (CATAPULT.active)
        MoveCatapult();
    if (swingBLADE.active)
        MoveBlade();
    MoveChandelier();
    MoveChopperTumble();
}
