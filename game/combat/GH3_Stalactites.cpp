/*
 * Advances the slots of _STALAC by one tick: a slot with a running timer waits and then shakes,
 * and one whose timer is 0 falls. A fall is cut into short steps, and after a step AfterStep tests
 * the lifts, then water, then the room's mask. Hitting a lift or a floor shatters the sprite and
 * zeroes its vSpeed, which ends the fall for later ticks too.
 */
#include "game/combat/GH3_Stalactites.h"

#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Graves.h"
#include "game/objects/GH3_Splashes.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using placement::CentreH;

namespace {

constexpr int32_t kMaxSpeed = 24;
constexpr uint8_t kFloor = 140;
// Three quarters of full volume in 16.16.
constexpr int32_t kWaterScale = 0xC000;
constexpr int32_t kFullScale = 0x10000;

struct Point2 {
    short h;
    short v;
};

// One point stands for the whole sprite: on its centre line, 2 pixels above the bottom edge. Its
// sides can therefore brush a ledge without landing on it.
Point2 FallPoint(const SpriteGH& s) {
    return {CentreH(s.rect), short(s.rect.bottom - 2)};
}

bool Inside(const Rect& r, Point2 p) {
    return r.left <= p.h && p.h < r.right && r.top <= p.v && p.v < r.bottom;
}

void Raise(SpriteGH& s) {
    s.rect.top = short(s.rect.top - 1);
    s.rect.bottom = short(s.rect.bottom - 1);
}

void Shatter(SpriteGH& s) {
    PlaySound_GH3(&stalacSND, NextChan(), &s.drawRect, 255, 60, -1, -1);
    placement::StartFrameSet(s, stalcrushFRAME);
    effects::RefitBottom(s);
    s.vSpeed = 0;
}

// The first lift (from the top slot) under the falling point; true when
// the stalactite landed on it.
bool LandOnLift(SpriteGH& s) {
    for (int8_t n = kLifts - 1; n >= 0; --n) {
        SpriteGH& lift = _LIFT[n];
        if (!lift.on || !Inside(lift.rect, FallPoint(s)))
            continue;
        // Backs out of the lift pixel by pixel; the limit ends the loop even if the point is still
        // inside.
        for (int k = effects::PushLimit(); k > 0 && Inside(lift.rect, FallPoint(s)); --k)
            Raise(s);
        Shatter(s);
        s.rideSprite = &lift;
        s.alive = 0;
        if (lift.action == platformFRAME) {
            // paramA counts the hits a platform still takes: 2 drops to 1 and it holds, 1 drops to
            // 0 and it is crushed, and 0 is crushed at once.
            if (lift.paramA > 0)
                --lift.paramA;
            if (lift.paramA <= 0) {
                DoPlatformCrush(&lift);
                lift.hSpeed = lift.vSpeed = 0;
                lift.isPlatform = 0;
            }
        } else if (lift.action == logfloatFRAME) {
            DoSplash(splashFRAME, short(CentreH(lift.rect) + 2), short(lift.rect.bottom + 8), 0, 5,
                     1, kFullScale);
            lift.vSpeed = 4;
        }
        return true;
    }
    return false;
}

// One step's tests; true when the fall ends for this tick.
bool AfterStep(SpriteGH& s) {
    if (s.alive && LandOnLift(s))
        return true;
    if (CheckWaterSplash_Self(&s, 0, kWaterScale, nullptr, 1)) {
        OffsetSprite_GH(s, 0, 4);
        return true;
    }
    if (WallPixel(FallPoint(s).h, FallPoint(s).v) < kFloor)
        return false;
    for (int k = effects::PushLimit(); k > 0 && WallPixel(FallPoint(s).h, FallPoint(s).v) >= kFloor;
         --k)
        Raise(s);
    Shatter(s);
    return true;
}

void Fall(SpriteGH& s) {
    // From rest the speed runs 4, 8, 12 up to 24. A speed of 20 is walked as 8, 8 and 4, so a
    // floor more than 8 pixels thick cannot be skipped between two tests.
    if (s.action == stalacFRAME && s.vSpeed < kMaxSpeed)
        s.vSpeed += 4;
    int32_t d = s.vSpeed;
    while (d != 0) {
        const int32_t step = d > 8 ? 8 : d;
        d -= step;
        OffsetSprite_GH(s, 0, short(step));
        if (AfterStep(s))
            break;
    }
    if (s.rect.top > placement::Room().viewRect.bottom)
        s.on = 0;
}

} // namespace

void MoveStalactites() {
    for (stalacNum = kStalactites - 1; stalacNum >= 0; --stalacNum) {
        SpriteGH& s = _STALAC[stalacNum];
        if (!s.on)
            continue;
        if (s.timer != 0) {
            if (s.timer < 21) {
                // The last 20 ticks shake it by a pixel, right on even values and left on odd
                // ones. Ten of each cancel out, so it falls from where it hung.
                const short d = (s.timer & 1) == 0 ? 1 : -1;
                s.rect.left = short(s.rect.left + d);
                s.rect.right = short(s.rect.right + d);
            }
            --s.timer;
            continue;
        }
        Fall(s);
    }
}
