/*
 * Calls the move and animation routines of the enemy families in a fixed order, and steps eyes,
 * buckets, brooms and traps itself. The loops use the shared cursors eyeNum, enemyNum, broomNum
 * and trapNum, run from the last slot down and leave each cursor at -1. The step helpers work on
 * the one sprite they are given and hold their own waits in its fields. Petrified eyes and brooms
 * are passed over, so they freeze in their current frame.
 */
#include "game/combat/GH3_EnemyDispatch.h"

#include <algorithm>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/bosses/GH3_BossDispatch.h"
#include "game/enemies/GH3_Brooms.h"
#include "game/enemies/GH3_Crows.h"
#include "game/enemies/GH3_Eyes.h"
#include "game/enemies/GH3_Guards.h"
#include "game/enemies/GH3_Henchmen.h"
#include "game/enemies/GH3_HoppingBuckets.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/enemies/GH3_Vultures.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_Boulders.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_ExtrasTick.h"
#include "game/objects/GH3_Splashes.h"
#include "game/objects/GH3_Traps.h"
#include "game/pests/GH3_Pests.h"

namespace {

constexpr uint8_t kBossEye = 2;
enum : uint8_t { kLidOpen = 0, kLidShut = 1 };

bool Petrified(const SpriteGH& s) {
    return s.colorTable == stoneTABLE;
}

// Steps the look one place toward its target, passing through the centre
// (column 0, facing right) when it changes side.
void LookAcross(SpriteGH& eye) {
    // facing times gazeH is the look's signed column, from -2 to 2. Going from lookH 1 to a target
    // of -1 while facing right, gazeH drops from 1 to 0, then rises to 1 with facing turned to -1.
    if (eye.lookH > eye.swayLimit) {
        if (eye.facing == -1) {
            if (eye.gazeH < 2)
                ++eye.gazeH;
        } else if (eye.gazeH < 1) {
            ++eye.gazeH;
            eye.facing = -1;
            eye.flipH = 1;
        } else {
            --eye.gazeH;
        }
        --eye.lookH;
    }
    if (eye.lookH < eye.swayLimit) {
        if (eye.facing == -1) {
            if (eye.gazeH < 1) {
                ++eye.gazeH;
                eye.facing = 1;
                eye.flipH = 0;
            } else {
                --eye.gazeH;
            }
        } else if (eye.gazeH < 2) {
            ++eye.gazeH;
        }
        ++eye.lookH;
    }
}

void EyeStep(SpriteGH& eye) {
    const bool boss = eye.kind == kBossEye;
    // Counts on every call, before the animation wait below can return, and stops while the eye is
    // not alive.
    if (boss && eye.wideCount != 0 && eye.alive && --eye.wideCount == 0)
        eye.eyeState = kLidOpen;
    if (eye.animCount != 0) {
        --eye.animCount;
        return;
    }
    if (eye.action != FrameId::burneyeFRAME && eye.action != FrameId::medusaFRAME)
        return;
    // Cycles through frames 0 to 3, one step every second call because of the wait of 1.
    eye.frameIndex = int8_t(eye.frameIndex <= 2 ? eye.frameIndex + 1 : 0);
    eye.animCount = 1;
    if (boss) {
        // While wideCount runs, neither the timer3 test nor a blink may touch the lid.
        if (eye.wideCount != 0)
            return;
        if (eye.timer3 <= 4) {
            eye.eyeState = kLidShut;
            return;
        }
    }
    if (eye.alive) {
        const bool moving = eye.hSpeed != 0 || eye.vSpeed != 0;
        const uint32_t chance = moving ? 20 : 5;
        // An open lid shuts one time in 20 while the eye moves and one in 5 at rest; a shut one
        // opens again at the next step. The random number is drawn before the lid is tested, so
        // swapping the two would change the sequence.
        if (SubRandom() % chance == 0 && eye.eyeState == kLidOpen)
            eye.eyeState = kLidShut;
        else
            eye.eyeState = kLidOpen;
    }
    if (boss || eye.eyeState != kLidOpen)
        return;
    // lookAxis picks the order: 0 moves the look up or down first and then across, other values
    // the reverse. The second axis may start in the very step in which the first arrives.
    if (eye.lookAxis == 0 || eye.lookH == eye.swayLimit) {
        if (eye.lastLookV < eye.lookV)
            ++eye.lastLookV;
        if (eye.lastLookV > eye.lookV)
            --eye.lastLookV;
    }
    if (eye.lookAxis != 0 || eye.lastLookV == eye.lookV)
        LookAcross(eye);
    // The centre column has no left version, so an eye that returns to it from the left is turned
    // back to the right.
    if (eye.gazeH == 0) {
        eye.facing = 1;
        eye.flipH = 0;
    }
}

void BucketStep(SpriteGH& bucket) {
    // The signed cast makes levels of 128 and more negative, so they are skipped like those
    // already at 32 or below.
    if (!bucket.on || bucket.action != FrameId::buckethopFRAME || int8_t(bucket.fadeLevel) <= 32)
        return;
    bucket.fadeLevel = uint8_t(std::max(int(bucket.fadeLevel) - 2, 32));
    bucket.tint.b = bucket.fadeLevel;
    // Green rises half as far above 32 as blue: a level of 50 drops to 48, giving blue 48 and
    // green 40.
    bucket.tint.g = uint16_t(32 + (bucket.fadeLevel - 32) / 2);
}

// Shows broomFRAME[size][frame] about the rectangle's centre.
void BroomFrame(SpriteGH& broom) {
    const int8_t keep = broom.frameIndex;
    // The set is laid out in rows of four, so row 2 with frame 3 is entry 11. The index is swapped
    // in only for the refit, because BroomStep counts from 0 to 3.
    broom.frameIndex = int8_t(broom.frameRow * 4 + keep);
    effects::RefitCentred(broom);
    broom.frameIndex = keep;
}

void BroomStep(SpriteGH& broom) {
    if (!broom.on || Petrified(broom))
        return;
    if (broom.animCount != 0) {
        --broom.animCount;
        return;
    }
    if (broom.action == FrameId::splashFRAME) {
        AnimateSprite_Splash(&broom);
        return;
    }
    if (broom.action != FrameId::broomFRAME || broom.broomFlag != 0)
        return;
    if (broom.animDir == -1) {
        if (broom.frameIndex > 0) {
            --broom.frameIndex;
            BroomFrame(broom);
        }
        if (broom.frameIndex == 0) {
            broom.animDir = 1;
            // The flip comes before the shift, so the broom moves toward its new side, by 1 pixel
            // in row 2 and by 5 in the others.
            broom.flipH = int16_t(!broom.flipH);
            const short d = broom.frameRow == 2 ? 1 : 5;
            OffsetSprite_GH(broom, short(broom.flipH == 0 ? d : -d), 0);
        }
    } else if (broom.animDir == 1) {
        if (broom.frameIndex < 3) {
            ++broom.frameIndex;
            BroomFrame(broom);
        }
        if (broom.frameIndex == 3) {
            broom.animDir = -1;
            // Dust rises at the end of the forward sweep, 12 pixels from the centre on the side
            // that flipH selects; row 2 raises none.
            if (broom.frameRow != 2) {
                const int8_t s = broom.flipH == 0 ? 1 : -1;
                DoDust(short(placement::CentreH(broom.rect) + 12 * s), short(broom.rect.bottom + 3),
                       s);
            }
        }
    }
}

} // namespace

void MoveEnemies() {
    MoveBosses();
    MoveCrows();
    MoveGuards();
    MovePests();
    MoveHenchmen();
    MoveBoulders();
    MoveBuckets();
    MoveBrooms();
    MoveMutants();
    MoveExtras();
    MoveSpecials();
    MoveEyes();
}

void AnimateEnemies() {
    AnimateGuards();
    AnimateHenchmen();
    AnimatePests();
    AnimateMutants();
    AnimateCrows();
    for (eyeNum = kEyes - 1; eyeNum >= 0; --eyeNum)
        if (_EYE[eyeNum].on && !Petrified(_EYE[eyeNum]))
            EyeStep(_EYE[eyeNum]);
    AnimateExtras();
    AnimateVultures();
    AnimateTraps();
    for (enemyNum = kEnemies - 1; enemyNum >= 0; --enemyNum)
        BucketStep(_ENEMY[enemyNum]);
    for (broomNum = kBrooms - 1; broomNum >= 0; --broomNum)
        BroomStep(_BROOM[broomNum]);
}

void AnimateTraps() {
    // trapNum has to be the loop variable itself, since AnimateSpikes takes no argument to tell it
    // which trap to step.
    for (trapNum = kTraps - 1; trapNum >= 0; --trapNum) {
        SpriteGH& trap = _TRAP[trapNum];
        if (!trap.on)
            continue;
        switch (trap.action) {
        case FrameId::flagFRAME:
            // The flag runs through frames 0 to 9 and the gears below through 0 to 3, each
            // starting over after its last.
            trap.frameIndex = int8_t(trap.frameIndex <= 8 ? trap.frameIndex + 1 : 0);
            break;
        case FrameId::gearsFRAME:
            trap.frameIndex = int8_t(trap.frameIndex <= 2 ? trap.frameIndex + 1 : 0);
            break;
        case FrameId::spikesFRAME:
            AnimateSpikes();
            break;
        default:
            break;
        }
    }
}
