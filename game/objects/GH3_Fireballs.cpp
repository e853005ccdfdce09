/*
 * Runs the projectiles of _FIRE: each active slot is moved according to its action, then aged by
 * Age. Rocks and fireballs keep their position in 1/256 pixels and have the rectangle rebuilt from
 * it, while stone balls and drops shift the rectangle directly. A drop that meets a floor or lift
 * is turned into a puddle in the same slot, and later ticks treat it as one. Off frees a slot, but
 * the rest of that tick's steps still run on it.
 */
#include "game/objects/GH3_Fireballs.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/enemies/GH3_Acid.h"
#include "game/enemies/GH3_Crows.h"
#include "game/enemies/GH3_Guards.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/enemies/GH3_Vultures.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Sparks.h"
#include "game/objects/GH3_Splashes.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_Lifts.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

constexpr int32_t kWaterScale = 0x5555;

void Off(SpriteGH& s) {
    // The link is dropped with the slot, so a free slot keeps no pointer to another sprite.
    s.on = 0;
    s.linkedSprite = nullptr;
}

void RefitOn(SpriteGH& s) {
    placement::CentreOn(s, short(s.posH >> 8), short(s.posV >> 8));
}

int Angle(const SpriteGH& s) {
    // Any angle outside 0 to 359 reads entry 0, which keeps the index inside the sine and cosine
    // tables.
    return s.angle >= 0 && s.angle < 360 ? s.angle : 0;
}

const Rect& ActionRect() {
    return placement::Room().actionRect;
}

void Rock(SpriteGH& s) {
    // For a rock count1 is a wait: it stays still until the count has run down to 0.
    if (s.count1 != 0) {
        --s.count1;
        return;
    }
    // Four small steps make one tick, and the rectangle is tested after each. The speeds add 64 of
    // 256 units per step, so an hSpeed of 3 comes to 3 pixels a tick.
    for (int n = 0; n < 4; ++n) {
        s.posH += cos360[Angle(s)] * int8_t(s.speed);
        s.posV += sin360[Angle(s)] * int8_t(s.speed);
        s.posV = int32_t(float(s.posV) + s.driftV);
        s.posH += s.hSpeed * 64;
        s.posV += s.vSpeed * 64;
        RefitOn(s);
        if (!Overlaps(s.rect, ActionRect()))
            Off(s);
    }
    // The fall gathers pace: driftV is added in each of the four steps, so a growth of 10 makes
    // the next tick's fall 40/256 pixel longer.
    s.driftV += s.mode ? 100.0f : 10.0f;
    CalculateMoveDelta(s);
}

void Fireball(SpriteGH& s) {
    s.posH += cos360[Angle(s)] * int8_t(s.speed) + s.hSpeed * 64;
    s.posV += sin360[Angle(s)] * int8_t(s.speed) + s.vSpeed * 64;
    RefitOn(s);
    // A fireball goes as soon as it leaves the view, whereas a rock lasts until it leaves the
    // action rectangle.
    if (!Overlaps(s.rect, placement::Room().viewRect))
        Off(s);
    CalculateMoveDelta(s);
    CheckWaterSplash_Self(&s, 0, kWaterScale, nullptr, 0);
}

bool Floor(short h, short v) {
    return WallPixel(h, v) > 139;
}

bool Holds(const Rect& r, short h, short v) {
    // Right and bottom edges are outside, which is why callers test rect.right - 1 for the last
    // column.
    return r.left <= h && h < r.right && r.top <= v && v < r.bottom;
}

void Slide(SpriteGH& s, short dh) {
    s.rect.left = short(s.rect.left + dh);
    s.rect.right = short(s.rect.right + dh);
}

// The drop became a puddle on a floor: it slides until both ends rest on
// it, or goes when neither does.
void SettleOnFloor(SpriteGH& s) {
    // The first loop moves right until the left end has floor, the second moves left until the
    // right end has. With floor starting at 110, a puddle from 100 to 132 ends at 110 to 142. On a
    // floor narrower than the puddle one end may hang over, and it stays as long as the other
    // rests.
    const int limit = effects::PushLimit();
    for (int n = limit; n > 0 && !Floor(s.rect.left, short(s.rect.bottom - 6)); --n)
        Slide(s, 1);
    for (int n = limit; n > 0 && !Floor(short(s.rect.right - 1), short(s.rect.bottom - 6)); --n)
        Slide(s, -1);
    if (!Floor(s.rect.left, short(s.rect.bottom - 6)) &&
        !Floor(short(s.rect.right - 1), short(s.rect.bottom - 6)))
        Off(s);
}

void SettleOnLift(SpriteGH& s, const Rect& lift) {
    // The same two passes with the lift's rectangle as the ground, but the puddle is kept even
    // when neither end fits.
    const int limit = effects::PushLimit();
    for (int n = limit; n > 0 && !Holds(lift, s.rect.left, short(s.rect.bottom - 4)); --n)
        Slide(s, 1);
    for (int n = limit; n > 0 && !Holds(lift, short(s.rect.right - 1), short(s.rect.bottom - 4));
         --n)
        Slide(s, -1);
}

void FallingDrop(SpriteGH& s) {
    if (s.vSpeed < 16)
        ++s.vSpeed;
    int32_t d = s.vSpeed;
    while (d > 0) {
        // The fall is cut into steps of at most 8 pixels, 14 becoming 8 and 6, so that a thin
        // floor or lift is not jumped over.
        const int32_t step = d > 8 ? 8 : d;
        d -= step;
        OffsetSprite_GH(s, 0, short(step));
        const short h = CentreH(s.rect);
        if (Floor(h, s.rect.bottom)) {
            // The drop is raised until its bottom centre is just clear of the floor before it
            // becomes a puddle, so the puddle starts from the surface and not from the depth of
            // the last step.
            for (int n = effects::PushLimit(); n > 0 && Floor(CentreH(s.rect), s.rect.bottom); --n)
                OffsetSprite_GH(s, 0, -1);
            AcidPuddle(&s);
            SettleOnFloor(s);
            return;
        }
        // liftNum is used as an index just below, so a negative cursor must be ruled out here.
        if (CheckLifts(short(h - 8), s.rect.bottom) && liftNum >= 0) {
            AcidPuddle(&s);
            SettleOnLift(s, _LIFT[liftNum].rect);
            return;
        }
    }
}

void Puddle(SpriteGH& s) {
    // About one tick in three throws a spark, from 16 pixels left of the centre to 15 right, and
    // none once the timer is down to 8.
    if (SubRandom() % 3 == 0 && s.timer > 8) {
        const short h = short(CentreH(s.rect) + short(SubRandom() & 31) - 16);
        DoSparks(1, 1, 5, *TempRGBA(8, 31, 0, 32), h, short(CentreV(s.rect) - 9), 0, -1, -1, 1);
    }
}

void NextFrame(SpriteGH& s) {
    s.frameIndex = int8_t(s.frameIndex >= 3 ? 0 : s.frameIndex + 1);
}

void Age(SpriteGH& s) {
    if (s.action == fireballFRAME || s.action == acidpuddleFRAME) {
        // Fireballs and puddles change frame every second tick. Rocks are kept out of this branch
        // because their count1 is the wait that Rock counts down.
        if (s.count1 != 0) {
            --s.count1;
        } else {
            NextFrame(s);
            if (s.action == fireballFRAME)
                s.toggle = s.toggle ? 0 : 1;
            s.count1 = 1;
        }
        if (s.action == acidpuddleFRAME) {
            // The new frame may differ in height, so the puddle is fitted again from its bottom
            // and stays on its floor.
            effects::RefitBottom(s);
            if (s.timer != 0) {
                --s.timer;
                // Over the last ticks the alpha follows the timer from 31 to 0, and the slot goes
                // at 0. A timer already 0 is not counted, so such a puddle does not fade.
                if (s.timer < 32)
                    s.tint.a = uint16_t(s.timer);
                if (s.timer == 0)
                    Off(s);
            }
        }
    } else if (s.action != rockFRAME && s.action != splashFRAME) {
        NextFrame(s);
    }
    if (!Overlaps(s.rect, ActionRect()))
        Off(s);
}

} // namespace

void MoveFireballs() {
    for (fireNum = kFires - 1; fireNum >= 0; --fireNum) {
        // The slot is bound once per pass, so Age works on the one that moved even if a call
        // shifts fireNum.
        SpriteGH& s = _FIRE[fireNum];
        if (!s.on)
            continue;
        switch (s.action) {
        case stoneballFRAME:
            // The move uses the speed before it grows: a ball starting at 0 falls 0, 1, 2, 3
            // pixels on successive ticks.
            OffsetSprite_GH(s, short(s.hSpeed), short(s.vSpeed));
            ++s.vSpeed;
            break;
        case rockFRAME:
            Rock(s);
            break;
        case fireballFRAME:
            Fireball(s);
            break;
        case aciddropFRAME:
            FallingDrop(s);
            break;
        case acidpuddleFRAME:
            Puddle(s);
            break;
        default:
            break;
        }
        Age(s);
    }
}
