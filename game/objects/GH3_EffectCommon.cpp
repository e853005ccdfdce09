/*
 * Holds shared sizing helpers that fit a sprite's rectangle to its current frame, keeping the
 * centre or the bottom edge, and leave the size in the shared rectW and rectH.
 */
#include "game/objects/GH3_EffectCommon.h"

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/platform/QN_GameWindowState.h"

namespace effects {

const Rect& OuterActionRect() {
    // The level keeps the action rectangle grown by 32 pixels as drawRect.
    return placement::Room().drawRect;
}

int PushLimit() {
    const Rect& r = placement::Room().levelRect;
    return (r.bottom - r.top) + (r.right - r.left) + 64;
}

short ScaleLength(short n, int32_t scale) {
    if (scale == 0)
        return n;
    // Scale is 16.16 fixed point, so 40 at 32768 gives 20; the 64-bit product cannot overflow.
    // Zero means full size.
    return short(int64_t(n) * scale / 65536);
}

void RefitCentred(SpriteClass& s, int32_t scale) {
    const short w = ScaleLength(placement::FrameWidth(s), scale);
    const short h = ScaleLength(placement::FrameHeight(s), scale);
    Rect& r = s.rect;
    r.left = short(r.left + (r.right - r.left) / 2 - w / 2);
    r.right = short(r.left + w);
    r.top = short(r.top + (r.bottom - r.top) / 2 - h / 2);
    r.bottom = short(r.top + h);
    rectW = w;
    rectH = h;
}

void RefitBottom(SpriteClass& s, int32_t scale) {
    const short w = ScaleLength(placement::FrameWidth(s), scale);
    const short h = ScaleLength(placement::FrameHeight(s), scale);
    Rect& r = s.rect;
    r.left = short(r.left + (r.right - r.left) / 2 - w / 2);
    r.right = short(r.left + w);
    r.top = short(r.bottom - h);
    rectW = w;
    rectH = h;
}

void StandOn(SpriteClass& s, short h, short v, int32_t scale) {
    // Starts from an empty rectangle at the point: a 40 by 30 frame at h 100, v 200 spans 80 to
    // 120 and 170 to 200.
    s.rect = Rect{v, h, v, h};
    RefitBottom(s, scale);
}

} // namespace effects
