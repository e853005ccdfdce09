/*
 * Runs the _BOSS slot that bossNum names through a cycle of waiting, rising and diving.
 * MoveTentacle first runs timer down to zero and only then acts on phase: Surface starts the
 * climb, Rise ends in Risen, Sink ends in Sunk, and Sunk sets the timer for the next wait. The top
 * edge measured against homeRect decides when a climb or dive is over. AnimateTentacle steps the
 * frames on its own count, and MoveTentacle reads frameIndex to time the splashes.
 */
#include "game/bosses/GH3_Tentacle.h"

#include <algorithm>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Splashes.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"

using namespace FrameId;
using placement::CentreH;

namespace {

enum : uint8_t { kWaiting = 0, kRising = 1, kSinking = 2 };

constexpr short kSurfaceJump = 32;
constexpr int32_t kMaxSpeed = 8;
constexpr short kSwayAbove = 8;
constexpr short kSwaySpread = 16;
constexpr int8_t kLastFrame = 3;
constexpr uint8_t kCalm = 32;
constexpr uint8_t kKilledPulse = 40;
// Each entry equals its index, so Risen gets the skill as a number and turns it into a drift of 1
// to 4 pixels a move.
constexpr int32_t kSkills[4] = {0, 1, 2, 3};
// The seconds under water by skill.
constexpr int32_t kWaitSecs[4] = {4, 3, 2, 1};

// The current frame's width about the centre and its height below the top.
void FitBelowTop(Boss& t) {
    const short w = placement::FrameWidth(t);
    // Both sides are rebuilt from the old centre: with the centre at 100 and a width of 33, left
    // becomes 84 and right 117.
    t.rect.left = short(CentreH(t.rect) - w / 2);
    t.rect.right = short(t.rect.left + w);
    t.rect.bottom = short(t.rect.top + placement::FrameHeight(t));
}

void Surface(Boss& t) {
    DoSplash(splashFRAME, CentreH(t.rect), t.homeRect.bottom, 1, 0, 1, 0x10000);
    // After a dive the top lies at the home bottom, so the tip shows 32 pixels above it until the
    // one-second timer lets Rise take over.
    OffsetSprite_GH(t, 0, -kSurfaceJump);
    t.phase = kRising;
    t.timer = GameSecs(1.0f);
}

void Risen(Boss& t) {
    // Takes back the overshoot, since a move of up to 8 pixels can carry the top past the home
    // top.
    OffsetSprite_GH(t, 0, short(t.homeRect.top - t.rect.top));
    FitBelowTop(t);
    t.vSpeed = 0;
    t.phase = kSinking;
    const int32_t skill = placement::BySkill(kSkills);
    t.hSpeed = CentreH(HERO.rect) < CentreH(t.rect) ? -1 - skill : skill + 1;
}

// At the bottom: a new surfacing place along the home span (its left edge
// when the span is empty), the wait by skill, and a killed one is gone.
void Sunk(Boss& t) {
    OffsetSprite_GH(t, 0, short(t.homeRect.bottom - t.rect.top));
    FitBelowTop(t);
    t.hSpeed = t.vSpeed = 0;
    const int32_t span = t.homeRect.right - t.homeRect.left;
    // The offset runs from 0 to span - 1; the span test also keeps the modulo from dividing by
    // zero.
    const short x = short(t.homeRect.left + (span > 0 ? int32_t(SubRandom() % uint32_t(span)) : 0));
    OffsetSprite_GH(t, short(x - CentreH(t.rect)), 0);
    const int32_t secs = placement::BySkill(kWaitSecs);
    t.timer = GameSecs(float(RandomRange(secs, secs + 1)));
    if (t.alive)
        t.phase = kWaiting;
    else
        t.on = 0;
}

void Move(Boss& t) {
    OffsetSprite_GH(t, short(t.hSpeed), short(t.vSpeed));
}

void Rise(Boss& t) {
    if (t.rect.top > t.homeRect.top) {
        t.vSpeed = std::max(t.vSpeed - 1, -kMaxSpeed);
        Move(t);
    }
    if (t.rect.top <= t.homeRect.top)
        Risen(t);
}

void Sink(Boss& t) {
    if (t.rect.top < t.homeRect.bottom) {
        t.vSpeed = std::min(t.vSpeed + 1, kMaxSpeed);
        Move(t);
    }
    if (t.rect.top >= t.homeRect.bottom)
        Sunk(t);
}

// The sway's silent splash near the surface, somewhere along the collision
// rectangle and up to 16 px beyond its right.
void Sway(const Boss& t) {
    const int32_t spread = t.realRect.right - t.realRect.left + kSwaySpread;
    const short x =
        short(t.realRect.left + (spread > 0 ? int32_t(SubRandom() % uint32_t(spread)) : 0));
    DoSplash(splashFRAME, x, short(t.homeRect.bottom - kSwayAbove), 1, 0, 0, 0x8000);
}

} // namespace

void MoveTentacle() {
    Boss& t = _BOSS[bossNum];
    if (t.timer != 0) {
        --t.timer;
    } else if (t.phase == kWaiting) {
        Surface(t);
    } else if (t.phase == kRising) {
        Rise(t);
    } else if (t.phase == kSinking) {
        Sink(t);
    }
    if (t.frameIndex == kLastFrame || (t.frameIndex == 0 && t.phase != kWaiting))
        Sway(t);
}

void AnimateTentacle() {
    Boss& t = _BOSS[bossNum];
    if (t.animCount != 0) {
        --t.animCount;
    } else {
        AlignNextStep(&t, 0, -1);
        if (t.frameIndex == kLastFrame && t.animDir == 1)
            t.animDir = -1;
        else if (t.frameIndex == 0 && t.animDir == -1)
            t.animDir = 1;
        if (!t.alive)
            ++t.timer2;
        t.animCount = t.timer2;
    }
    SetSpriteReal(&t, 0);
    if (t.fadeLevel > kCalm) {
        // A living one settles at 32. A killed one jumps back to 40 on reaching 32, so its level
        // repeats 40, 38, 36, 34.
        t.fadeLevel = uint8_t(t.fadeLevel - 2);
        if (t.fadeLevel <= kCalm)
            t.fadeLevel = t.alive ? kCalm : kKilledPulse;
    }
    if (t.alive)
        t.tint.g = t.fadeLevel;
    else
        t.tint.r = t.fadeLevel;
}
