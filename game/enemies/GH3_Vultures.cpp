/*
 * Runs the vultures in _PEST: they wait on a perch at their home point, dive at the hero, fly a
 * loop, climb back, and return some time after being removed. MoveVultures moves the one at
 * pestNum, which the caller must have set, while AnimateVultures walks the table itself and leaves
 * pestNum at -1. Both drive one state machine kept in the sprite: action is the frame set,
 * frameIndex the pose, angle the heading and toggle the stage. The move side reacts to positions
 * and the animation side to run-out animCount holds, so a turn begun by one is often finished by
 * the other.
 */
#include "game/enemies/GH3_Vultures.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Splashes.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_Placement.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_MaskProbes.h"

using placement::CentreH;
using placement::CentreV;

// Set by the first dive cry and cleared when AnimateVultures starts, so several dives between two
// passes are heard once.
uint8_t diveSound = 0;

namespace {

enum : int16_t {
    kFlight = FrameId::vultdiveFRAME,
    kPerch = FrameId::vultflapFRAME,
    kSplat = FrameId::vultsplatFRAME,
    kTumble = FrameId::vultfallFRAME,
    kHidden = -1,
};
static_assert(kFlight == 100 && kPerch == 101 && kSplat == 102 && kTumble == 103);

enum : int8_t { kFlyIn = 0, kGlide = 1, kDivePose = 2, kTurnPose = 3 };
// Headings kept in angle, with forward and back relative to facing. TurnPose takes them in the
// order down, forward, up, back.
enum : int16_t { kDown = 0, kBack = 1, kUp = 2, kForward = 3 };

constexpr uint8_t kVulture = 5;
constexpr float kReturnSeconds[4] = {30.0f, 20.0f, 9.0f, 8.0f};
// A glide that misses its perch has nothing to end it: past this margin
// around the room the vulture is hidden as after a death.
constexpr short kLostMargin = 640;

SpriteGH& Current() {
    return _PEST[pestNum];
}

bool Stone(const SpriteGH& v) {
    return stoneTABLE && v.colorTable == stoneTABLE;
}

void Refit(SpriteGH& v) {
    effects::RefitCentred(v);
}

void ToFrame(SpriteGH& v, int8_t frame) {
    v.frameIndex = frame;
    Refit(v);
}

void CentreOnHome(SpriteGH& v) {
    const short oldH = CentreH(v.rect), oldV = CentreV(v.rect);
    placement::CentreOn(v, short(v.homeH), short(v.homeV));
    v.alignDH = int16_t(oldH - CentreH(v.rect));
    v.alignDV = int16_t(oldV - CentreV(v.rect));
}

// The box is centred on the vulture and half open: with size 8, home may lie from 4 pixels left of
// the centre to 3 right of it, and likewise up and down.
bool HomeInBox(const SpriteGH& v, int size) {
    const int left = CentreH(v.rect) - size / 2, top = CentreV(v.rect) - size / 2;
    return left <= v.homeH && v.homeH < left + size && top <= v.homeV && v.homeV < top + size;
}

// Stores in fallStart the centre height at which the dive levels out. It is 12 above the hero's
// top, but at least 44 above his bottom, which matters when he is less than 32 tall; the final
// rule, 40 below the vulture, overrides both. With the vulture at 100, a hero from 300 to 340
// gives 288 and one from 320 to 340 gives 296.
void DiveDepth(SpriteGH& v) {
    int depth = HERO.rect.top - 12;
    if (depth > HERO.rect.bottom - 44)
        depth = HERO.rect.bottom - 44;
    if (depth < CentreV(v.rect) + 40)
        depth = CentreV(v.rect) + 40;
    v.fallStart = int16_t(depth);
}

void DiveSound(SpriteGH& v) {
    if (diveSound)
        return;
    PlaySound_GH3(&birdSND[1], NextChan(), &v.drawRect, 255, 60, 0, 0);
    diveSound = 1;
}

// Expects hSpeed, angle and toggle at 0, as both callers leave them: only vSpeed is set here, and
// the levelling out is looked for only with angle and toggle at 0.
void StartDive(SpriteGH& v) {
    DiveSound(v);
    placement::StartFrameSet(v, kFlight, kDivePose);
    Refit(v);
    v.vSpeed = 12;
    DiveDepth(v);
}

void Mirror(SpriteGH& v) {
    v.flipH = v.facing == -1 ? 1 : 0;
}

// Restarts the vulture at its home point with its flight speed set. alive is left alone here; the
// fly-in sets it once home is near.
void Respawn(SpriteGH& v) {
    placement::StartFrameSet(v, kFlight, kFlyIn);
    CentreOnHome(v);
    v.facing = v.stepH;
    v.hSpeed = 40 * v.facing;
    v.vSpeed = 40;
    Mirror(v);
    v.kind = kVulture;
    v.toggle = 0;
    v.angle = 0;
    v.colorTable = nullptr;
    v.tint.Reset();
    v.on = 1;
    if (!inMAZE) {
        // Back along the diagonal through the perch until out of sight.
        const Rect& view = placement::Room().viewRect;
        // Backing off by whole ticks of flight keeps home on the path: with home at 500, 200 and
        // facing 1, the tries are 460, 160, then 420, 120 and so on. PushLimit bounds the loop.
        int n = effects::PushLimit();
        do {
            OffsetSprite_GH(v, short(-v.hSpeed), short(-v.vSpeed));
        } while (--n > 0 && Overlaps(v.rect, view));
    }
    v.Activate();
    PlaySound_GH3(&birdSND[0], NextChan(), &v.drawRect, 255, 60, 0, 0);
}

// Covers the tick's path in steps of at most 12 per axis, so 40 takes 12, 12, 12 and 4.
// MoveVulturesDive runs before each step and may zero the remaining distances; speeds it changes
// otherwise count from the next tick.
void Fly(SpriteGH& v) {
    int16_t dh = int16_t(v.hSpeed), dv = int16_t(v.vSpeed);
    while (dh != 0 || dv != 0) {
        if (v.action == kFlight)
            MoveVulturesDive(&dh, &dv);
        const int16_t sh = std::clamp<int16_t>(dh, -12, 12);
        OffsetSprite_GH(v, sh, 0);
        dh = int16_t(dh - sh);
        const int16_t sv = std::clamp<int16_t>(dv, -12, 12);
        OffsetSprite_GH(v, 0, sv);
        dv = int16_t(dv - sv);
    }
    if (v.action == kFlight) {
        Rect far = placement::Room().levelRect;
        far.left = short(far.left - kLostMargin);
        far.top = short(far.top - kLostMargin);
        far.right = short(far.right + kLostMargin);
        far.bottom = short(far.bottom + kLostMargin);
        if (!Overlaps(v.rect, far))
            EnemyOff(&v);
    }
}

void Land(SpriteGH& v) {
    // Lifts the body until the pixel 2 above its bottom is clear of floor, with PushLimit as the
    // bound in solid ground.
    for (int n = effects::PushLimit();
         n > 0 && WallPixel(CentreH(v.rect), short(v.rect.bottom - 2)) >= kFloorMask; --n)
        OffsetSprite_GH(v, 0, -1);
    PlaySound_GH3(&splatSND, NextChan(), &v.drawRect, 255, 60, 0, 0);
    placement::StartFrameSet(v, kSplat, 0);
    effects::RefitBottom(v);
    // extraNum is used only after DoSmokePuff reports success.
    if (fireTABLE && v.colorTable == fireTABLE && DoSmokePuff(CentreH(v.rect), v.rect.bottom))
        _EXTRA[extraNum].tint.a = uint16_t(_EXTRA[extraNum].tint.a - 8);
    v.hSpeed = v.vSpeed = 0;
}

void Tumble(SpriteGH& v) {
    // From rest the speed goes 4, 8, 12, 16, 20 and then stays, since 20 is past the test.
    if (v.vSpeed <= 19)
        v.vSpeed += 4;
    int16_t dv = int16_t(v.vSpeed);
    while (dv != 0) {
        const int16_t step = std::clamp<int16_t>(dv, -8, 8);
        OffsetSprite_GH(v, 0, step);
        dv = int16_t(dv - step);
        if (CheckWaterSplash_Self(&v, 0, 0x8000, nullptr, 1))
            return;
        if (WallPixel(CentreH(v.rect), short(v.rect.bottom - 2)) >= kFloorMask) {
            Land(v);
            return;
        }
        if (!Overlaps(v.rect, placement::Room().levelRect))
            EnemyOff(&v);
    }
}

// The turns of the loop the animation makes while toggle is 1.
void LoopTurn(SpriteGH& v) {
    const int8_t dir = v.facing;
    ToFrame(v, kTurnPose);
    v.animCount = 1;
    // Each turn moves diagonally at 6 until TurnPose sets the next straight stretch. The turn out
    // of the downward stretch completes the loop and clears toggle, which sends the vulture home.
    if (v.angle == kDown) {
        v.hSpeed = 6 * dir;
        v.vSpeed = 6;
        v.toggle = 0;
    } else if (v.angle == kBack) {
        v.hSpeed = -6 * dir;
        v.vSpeed = 6;
    } else {
        v.hSpeed = -6 * dir;
        v.vSpeed = -6;
    }
}

// Ends a turn: sets the next heading at speed 12 and nudges the sprite 6 pixels along the old one.
void TurnPose(SpriteGH& v) {
    const int8_t dir = v.facing;
    switch (v.angle) {
    case kDown:
        v.angle = kForward;
        v.hSpeed = 12 * dir;
        v.vSpeed = 0;
        ToFrame(v, kDivePose);
        OffsetSprite_GH(v, 0, 6);
        // On the way home the forward stretch is held for one pass; MoveVulturesDive then pulls up
        // at once. In the loop no hold is needed, as count1 and the hero's position decide.
        v.animCount = v.toggle == 0 ? 1 : 0;
        break;
    case kForward:
        v.angle = kUp;
        v.hSpeed = 0;
        v.vSpeed = -12;
        ToFrame(v, kDivePose);
        OffsetSprite_GH(v, short(6 * dir), 0);
        v.animCount = 0;
        break;
    case kUp:
        v.angle = kBack;
        v.hSpeed = -12 * dir;
        v.vSpeed = 0;
        ToFrame(v, kDivePose);
        OffsetSprite_GH(v, 0, -6);
        v.animCount = 0;
        break;
    case kBack:
        if (v.toggle == 1) {
            v.angle = kDown;
            v.hSpeed = 0;
            v.vSpeed = 12;
            ToFrame(v, kDivePose);
            OffsetSprite_GH(v, short(-6 * dir), 0);
            v.animCount = 0;
        } else {
            // Loop done: the diagonal speed set by MoveVulturesDive stays, and the fly-in pose
            // makes it look for home again.
            ToFrame(v, kFlyIn);
        }
        break;
    default:
        break;
    }
}

void AnimateOne(SpriteGH& v) {
    if (fireTABLE && v.colorTable == fireTABLE)
        AnimateSprite_Fire(&v, 0);
    if (v.animCount != 0) {
        --v.animCount;
        return;
    }
    switch (v.action) {
    case kPerch: {
        if (v.toggle == 1)
            break;
        // A chance of 1 in 200 per pass, halved to 1 in 400 at skill 0. A dive that falls due
        // while help is active or the hero is picking up is dropped, not postponed.
        bool due = SubRandom() % 200 == 0;
        if (placement::Skill() == 0 && SubRandom() % 100 < 50)
            due = false;
        if (due && !helpSYST.active && !HERO.pickingUp) {
            StartDive(v);
        } else {
            v.frameIndex = int8_t(v.frameIndex < 5 ? v.frameIndex + 1 : 0);
            Refit(v);
        }
        break;
    }
    case kFlight:
        if (v.frameIndex == kDivePose) {
            if (v.angle == kForward) {
                // Counts down only on the forward stretch; until it is 0, passing the hero does
                // not end that stretch.
                if (v.count1 != 0)
                    --v.count1;
            } else if (v.toggle == 1) {
                LoopTurn(v);
            }
        } else if (v.frameIndex == kTurnPose) {
            TurnPose(v);
        }
        break;
    case kSplat:
        // Frames 0 to 4 are shown, and the pass after frame 4 removes the vulture.
        if (v.frameIndex <= 3) {
            ++v.frameIndex;
            effects::RefitBottom(v);
        } else {
            EnemyOff(&v);
        }
        break;
    case kTumble:
        if (!v.alive)
            v.flipH = int16_t(v.flipH ? 0 : 1);
        break;
    default:
        break;
    }
}

} // namespace

void MoveVultures() {
    SpriteGH& v = Current();
    switch (v.action) {
    case kFlight:
    case kPerch:
        Fly(v);
        break;
    case kTumble:
        Tumble(v);
        break;
    case kHidden:
        // Active help freezes the countdown. The respawn comes on the tick after count2 has
        // reached 0.
        if (helpSYST.active)
            break;
        if (v.count2 != 0)
            --v.count2;
        else
            Respawn(v);
        break;
    default:
        break;
    }
    v.realRect = v.rect;
}

// Changes state by position for the vulture in flight. dh and dv are what is left of Fly's path;
// stop clears them so that no old motion follows a new pose, and some branches then make one step
// at the new speed themselves.
void MoveVulturesDive(int16_t* dh, int16_t* dv) {
    SpriteGH& v = Current();
    const short h = CentreH(v.rect), cv = CentreV(v.rect);
    const short heroH = CentreH(HERO.rect);
    const int8_t dir = v.facing;
    auto stop = [&] { *dh = *dv = 0; };
    switch (v.frameIndex) {
    case kFlyIn:
        if (v.toggle != 0)
            break;
        // The approach brakes step by step: 40 becomes 20, then 10, where the test fails. The
        // switch to the glide halves it once more to 5.
        if (std::abs(v.hSpeed) > 10 && HomeInBox(v, 128)) {
            v.hSpeed /= 2;
            v.vSpeed /= 2;
        }
        if (!HomeInBox(v, 32))
            break;
        v.flipH = 0;
        v.angle = 0;
        v.animCount = 0;
        v.alive = 1;
        // With diveFlag set the vulture skips the perch and dives from home at once. The flag is
        // cleared, so its next return ends on the perch.
        if (v.diveFlag) {
            CentreOnHome(v);
            v.hSpeed = v.vSpeed = 0;
            v.toggle = 0;
            stop();
            StartDive(v);
            v.diveFlag = 0;
        } else {
            v.hSpeed /= 2;
            v.vSpeed /= 2;
            ToFrame(v, kGlide);
            v.toggle = 1;
            stop();
            OffsetSprite_GH(v, short(v.hSpeed), short(v.vSpeed));
        }
        break;
    case kGlide:
        if (v.toggle != 1 || !HomeInBox(v, 8))
            break;
        placement::StartFrameSet(v, kPerch, int8_t(SubRandom() % 6));
        Refit(v);
        CentreOnHome(v);
        v.hSpeed = v.vSpeed = 0;
        v.flipH = 0;
        v.angle = 0;
        v.animCount = 0;
        v.toggle = 0;
        stop();
        break;
    case kDivePose:
        if (v.angle == kDown && v.toggle == 0) {
            // Keeps diving until the centre passes fallStart or the bottom comes within 24 of
            // vultMaxBottom, whichever is first.
            if (cv <= v.fallStart && v.rect.bottom <= vultMaxBottom - 24)
                break;
            int8_t side = heroH < h ? -1 : 1;
            // Levels out towards the hero unless that side is too near its limit. With
            // vultMaxRight at 600, a centre from 549 to 616 turns left even when the hero is to
            // the right.
            if ((side == 1 && vultMaxRight - 52 < h && h <= vultMaxRight + 16) ||
                (side == -1 && vultMaxLeft - 16 <= h && h < vultMaxLeft + 52))
                side = int8_t(-side);
            v.facing = side;
            v.count1 = 4;
            Mirror(v);
            ToFrame(v, kTurnPose);
            v.hSpeed = 6 * side;
            v.vSpeed = 6;
            v.animCount = 1;
            v.toggle = 1;
            stop();
            OffsetSprite_GH(v, short(v.hSpeed), short(v.vSpeed));
        } else if (v.angle == kBack && v.toggle == 0) {
            // Starts the diagonal descent 52 pixels short of home: with home at 500 and facing 1
            // the vulture flies left and turns once its centre is below 552.
            if ((dir == 1 && h < v.homeH + 52) || (dir == -1 && h > v.homeH - 52)) {
                ToFrame(v, kTurnPose);
                v.hSpeed = -6 * dir;
                v.vSpeed = 6;
                stop();
                OffsetSprite_GH(v, short(-6 * dir), 0);
            }
        } else if (v.angle == kUp && v.toggle == 0) {
            if (cv < v.homeV - 24) {
                ToFrame(v, kTurnPose);
                v.hSpeed = -6 * dir;
                v.vSpeed = -6;
                v.animCount = 1;
                stop();
            }
        } else if (v.angle == kForward && v.animCount == 0) {
            const bool edgeLeft = vultMaxLeft < h && h < vultMaxLeft + 36;
            const bool edgeRight = vultMaxRight - 36 < h && h < vultMaxRight;
            // With toggle 0 the loop is over and the pull-up is immediate. Otherwise it waits for
            // the last 36 pixels before the limit ahead, or until the hero is behind and count1
            // has run out.
            const bool pull =
                v.toggle == 0 ||
                (v.toggle == 1 && ((dir == -1 && (edgeLeft || (h < heroH && v.count1 == 0))) ||
                                   (dir == 1 && (edgeRight || (h > heroH && v.count1 == 0)))));
            if (pull) {
                ToFrame(v, kTurnPose);
                v.hSpeed = 6 * dir;
                v.vSpeed = -6;
                v.animCount = 1;
                stop();
                OffsetSprite_GH(v, short(v.hSpeed), short(v.vSpeed));
            }
        }
        break;
    default:
        break;
    }
}

// Loads the countdown that MoveVultures runs while the vulture is hidden, from 30 down to 8
// seconds by skill.
void SetVultureDelay(SpriteGH* vulture) {
    vulture->count2 = GameSecs(placement::BySkill(kReturnSeconds));
}

void AnimateVultures() {
    diveSound = 0;
    for (pestNum = kPests - 1; pestNum >= 0; --pestNum) {
        SpriteGH& v = _PEST[pestNum];
        // Stone vultures are passed over, so a statue keeps its pose and starts no dive.
        if (v.on && v.kind == kVulture && !Stone(v))
            AnimateOne(v);
    }
    pestNum = -1;
}
