/*
 * Moves the dragon along one line in and out of its lair. The timer holds it still; after that
 * animDir selects the advance (1) or the retreat (-1), and stunned replaces the retreat with
 * falling, sleeping and rising. A finished rise clears stunned and hands over to the retreat,
 * which ends at homeRect, draws a new pause and sets up the next lunge. The edges of homeRect
 * bound the movement, and auxRect marks off the lair.
 */
#include "game/bosses/GH3_Dragon.h"

#include "engine/core/QN_Random.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

// Wall mask values from here up stop the lunge, whereas Ground takes any nonzero value as floor.
constexpr uint8_t kWallFront = 140;
constexpr short kMouthReach = 16;
constexpr int32_t kLungeSpeed = 12;
constexpr int8_t kLungeEnd = 2;
// With fewer sleep ticks than this left, the dragon is nudged up out of the floor.
constexpr int16_t kStirBelow = 166;

// The pause after a retreat, base and spread in seconds by skill.
constexpr float kPause[4][2] = {{1.0f, 1.5f}, {0.7f, 1.0f}, {0.45f, 0.5f}, {0.35f, 0.7f}};

// The frame's size with the back of the dragon and its top kept.
void Refit(Boss& d) {
    const short w = placement::FrameWidth(d);
    Rect& r = d.rect;
    if (d.facing == -1)
        r.left = short(r.right - w);
    else if (d.facing == 0)
        r.left = short(CentreH(r) - w / 2);
    r.right = short(r.left + w);
    r.bottom = short(r.top + placement::FrameHeight(d));
}

void Move(Boss& d, short dh, short dv) {
    OffsetSprite_GH(d, dh, dv);
}

// Brings the speed one unit nearer to stepH each tick, from either side.
void Ease(Boss& d) {
    if (d.hSpeed < d.stepH)
        ++d.hSpeed;
    else if (d.hSpeed > d.stepH)
        --d.hSpeed;
}

bool AtRest(const Boss& d) {
    return d.facing == 1 ? d.rect.right == d.homeRect.right : d.rect.left == d.homeRect.left;
}

void SetSleepFrame(Boss& d, int delta) {
    const int f = d.frameIndex + delta;
    d.frameIndex = int8_t(f < 0 ? 0 : f > 1 ? 1 : f);
    Refit(d);
}

bool Ground(const Boss& d) {
    const short h = CentreH(d.rect);
    return WallPixel(h, short(d.rect.bottom - 8)) != 0 ||
           WallPixel(h, short(d.rect.bottom - 16)) != 0;
}

// While mark is set the dragon falls and bounces; timer2 counts the sleep, also during the fall,
// and the rise begins once it is 0.
void Sleeping(Boss& d) {
    const int limit = effects::PushLimit();
    if (!d.mark) {
        if (d.timer2 < kStirBelow && WallPixel(CentreH(d.rect), short(d.rect.bottom - 7)) != 0)
            Move(d, 0, -1);
    } else {
        ++d.vSpeed;
        Move(d, short(d.hSpeed), short(d.vSpeed));
        if (Ground(d)) {
            d.frameIndex = 1;
            Refit(d);
            // Lifted until both probes are clear, or the next tick would count as another landing.
            for (int n = limit; n > 0 && Ground(d); --n)
                Move(d, 0, -1);
            if (d.vSpeed > 3)
                PlaySound_GH3(&hlandSND, NextChan(), &d.rect, 255, 60, -1, -1);
            // Bounces at half speed, rounded toward zero: landing at 9 gives -4, and landing at 1
            // gives 0, which ends the fall.
            d.vSpeed = -(d.vSpeed / 2);
            if (d.vSpeed == 0)
                d.mark = 0;
        }
    }
    if (d.timer2 > 0) {
        --d.timer2;
        // Frame changes at 20, 12 and 8 ticks before the end make the sleeper stir.
        if (d.timer2 == 20 || d.timer2 == 8)
            SetSleepFrame(d, -1);
        else if (d.timer2 == 12)
            SetSleepFrame(d, 1);
        return;
    }
    // From rest the speed goes 0, -1, -2, so the dragon comes alive with its normal frame set on
    // the third tick of the rise.
    if (d.vSpeed < -1 && d.action != dragonFRAME) {
        d.alive = 1;
        placement::StartFrameSet(d, dragonFRAME);
        Refit(d);
    } else if (d.vSpeed < -1) {
        d.alive = 1;
    }
    if (d.vSpeed > -2)
        --d.vSpeed;
    Move(d, short(d.hSpeed), short(d.vSpeed));
    if (d.rect.top < d.auxRect.top) {
        for (int n = limit; n > 0 && d.rect.top < d.auxRect.top; --n)
            Move(d, 0, 1);
        // Back at the lair's height it withdraws, starting at 2 and easing to 12. As animDir is
        // still -1, clearing stunned sends the next tick to Retreating.
        d.hSpeed = -2 * d.facing;
        d.stepH = int8_t(-12 * d.facing);
        d.stunned = 0;
    }
}

void Retreating(Boss& d) {
    const bool out =
        d.facing == 1 ? d.rect.right > d.homeRect.right : d.rect.left < d.homeRect.left;
    if (!out)
        return;
    Move(d, short(d.hSpeed), 0);
    Ease(d);
    const int limit = effects::PushLimit();
    // Takes back any overshoot, so the front edge stops exactly on homeRect; AtRest tests for
    // equality.
    if (d.facing == 1)
        for (int n = limit; n > 0 && d.rect.right < d.homeRect.right; --n)
            Move(d, 1, 0);
    else
        for (int n = limit; n > 0 && d.rect.left > d.homeRect.left; --n)
            Move(d, -1, 0);
    const bool rest =
        d.facing == 1 ? d.rect.right <= d.homeRect.right : d.rect.left >= d.homeRect.left;
    if (!rest)
        return;
    const auto& pause = placement::BySkill(kPause);
    const uint32_t spread = uint32_t(GameSecs(pause[1]));
    // The first row gives 1 second plus up to 1.5 more. A spread of 0 skips the draw, since the
    // remainder would divide by zero.
    d.timer = int16_t(GameSecs(pause[0]) + (spread ? SubRandom() % spread : 0));
    d.animDir = 1;
    // Easing from 12 to 2 takes ten ticks and covers 75 pixels (12 + 11 down to 3); from there it
    // creeps on by 2.
    d.hSpeed = kLungeSpeed * d.facing;
    d.stepH = int8_t(kLungeEnd * d.facing);
}

void Advancing(Boss& d) {
    // A set trap holds back only a dragon that is fully home; one already out finishes its lunge.
    if (levelEXTRA.trapSet && AtRest(d))
        return;
    // The mouth starts to open 16 pixels before the end of the lunge, one frame a tick, and the
    // roar comes with frame 2.
    const bool nearEnd = d.facing == 1 ? d.rect.left > d.homeRect.right - kMouthReach
                                       : d.rect.right < d.homeRect.left + kMouthReach;
    if (nearEnd && d.frameIndex < 2 && d.action == dragonFRAME) {
        ++d.frameIndex;
        Refit(d);
        if (d.frameIndex == 2) {
            PlayLevelSound_GH3(&dragonSND, NextChan(), &d.rect, 255, 60, -1, -1);
            d.animCount = 15;
        }
    }
    // The lunge ends when the back edge reaches the place where the front edge rests: with
    // homeRect.right at 100 and facing right, once left is 100.
    const bool lunging =
        d.facing == 1 ? d.rect.left < d.homeRect.right : d.rect.right > d.homeRect.left;
    if (!lunging)
        return;
    Move(d, short(d.hSpeed), 0);
    const int limit = effects::PushLimit();
    const short cy = CentreV(d.rect);
    if (d.facing == -1)
        for (int n = limit; n > 0 && WallPixel(d.rect.left, cy) >= kWallFront; --n)
            Move(d, 1, 0);
    else
        for (int n = limit; n > 0 && WallPixel(d.rect.right, cy) >= kWallFront; --n)
            Move(d, -1, 0);
    Ease(d);
    if (d.facing == 1)
        for (int n = limit; n > 0 && d.rect.left > d.homeRect.right; --n)
            Move(d, -1, 0);
    else
        for (int n = limit; n > 0 && d.rect.right < d.homeRect.left; --n)
            Move(d, 1, 0);
}

// Only the part of the dragon outside its lair hurts.
void Dangerous(Boss& d) {
    // Facing right with the body from 20 to 140 and the lair ending at 100, only 100 to 140 is
    // left. Fully inside, the rectangle has no width to hit.
    d.realRect = d.rect;
    if (d.facing == -1)
        d.realRect.right = d.auxRect.left;
    else
        d.realRect.left = d.auxRect.right;
}

} // namespace

void MoveDragon() {
    Boss& d = _BOSS[bossNum];
    if (d.timer > 0) {
        --d.timer;
    } else if (d.animDir == -1) {
        if (d.stunned)
            Sleeping(d);
        else
            Retreating(d);
    } else if (d.animDir == 1) {
        Advancing(d);
    }
    // Also runs during the pause, so realRect follows the body on every tick.
    Dangerous(d);
}
