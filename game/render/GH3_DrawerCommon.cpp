/*
 * Gives the drawers checked lookups, room-to-view conversion and a single way into the blitters. A
 * bad index becomes a null rectangle, and Blit draws nothing for a null rectangle, so a drawer can
 * pass a lookup's result straight on without testing it.
 */
#include "game/render/GH3_DrawerCommon.h"

#include "engine/core/QN_ErrorDialog.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_Sprites.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/render/GH3_SpriteDraw.h"

void ReportBadFrame() {
    // One flag serves frames and pictures alike, so the first bad index of either kind silences
    // later reports.
    static bool reported = false;
    if (!reported) {
        reported = true;
        DebugDialog("A drawer met a frame index past its set."_p, ""_p, 0);
    }
}

const Frame* DrawFrame(const SpriteBase& s, int index) {
    if (const Frame* f = s.GetFrame(short(index)))
        return f;
    ReportBadFrame();
    return nullptr;
}

const Rect* StepRect(const SpriteBase& s) {
    return RectOf(DrawFrame(s, s.frameIndex));
}

// With a count of 4, indexes 0 to 3 give a rectangle, while -1 and 4 are reported and give null.
const Rect* DrawPict(const Rect* table, size_t count, int index) {
    if (index < 0 || size_t(index) >= count) {
        ReportBadFrame();
        return nullptr;
    }
    return table + index;
}

namespace {

Point ViewOffset() {
    short h = 0, v = 0;
    Rect dest = {0, 0, 0, 0};
    mainLEVEL.GetXY(&h, &v);
    mainLEVEL.GetDestRect(&dest);
    // Vertical comes first in Point and Rect. With the view at h 200 and the destination's left at
    // 10, the offset is -190, so room position 250 lands at 60.
    return Point{int16_t(dest.top - v), int16_t(dest.left - h)};
}

} // namespace

Rect RoomToView(Rect r) {
    const Point d = ViewOffset();
    return Rect{int16_t(r.top + d.v), int16_t(r.left + d.h), int16_t(r.bottom + d.v),
                int16_t(r.right + d.h)};
}

Point RoomToView(Point p) {
    const Point d = ViewOffset();
    return Point{int16_t(p.v + d.v), int16_t(p.h + d.h)};
}

// Tests the handle and then the pointer it holds, so GetPixMapAlpha is not called for either kind
// of empty map.
PixMapHandle AlphaOf(PixMapHandle map) {
    return map && *map ? GetPixMapAlpha(map) : nullptr;
}

Rect CentredOn(const Rect& frame, const Rect& on) {
    const int16_t w = int16_t(frame.right - frame.left), h = int16_t(frame.bottom - frame.top);
    Rect r;
    // For a frame 15 wide on a rectangle from 100 to 140, left is 100 + 20 - 7 = 113 and right is
    // 128.
    r.left = int16_t(on.left + (on.right - on.left) / 2 - w / 2);
    r.top = int16_t(on.top + (on.bottom - on.top) / 2 - h / 2);
    r.right = int16_t(r.left + w);
    r.bottom = int16_t(r.top + h);
    return r;
}

void Blit(Via via, const BlitArgs& a) {
    // A missing destination is skipped in the same way as a missing source.
    if (!a.srcRect || !a.dstRect)
        return;
    // Each case passes on only what its target takes. The tint goes to the three front-ends and
    // the two RGB blitters, trans to the other three. An alpha map has no effect with drawSprite,
    // copySprite, copyScale or testFX. There is no default, so a new Via value draws nothing until
    // it has a case.
    switch (via) {
    case Via::drawSprite:
        DrawSprite(a.src, buildPMAP, a.mask, a.srcRect, a.dstRect, a.clip, a.mode, a.color,
                   a.lookup, a.tint, a.flipH, a.flipV, a.rotation);
        break;
    case Via::drawSpriteAlpha:
        DrawSpriteAlpha(a.src, buildPMAP, a.mask, a.srcRect, a.dstRect, a.clip, a.mode, a.color,
                        a.lookup, a.tint, a.flipH, a.flipV, a.rotation, a.maskRect, a.alpha);
        break;
    case Via::drawScale:
        DrawScaleSprite(a.src, buildPMAP, a.mask, a.srcRect, a.dstRect, a.clip, a.mode, a.color,
                        a.lookup, a.tint, a.flipH, a.flipV, a.rotation, a.maskRect, a.alpha);
        break;
    case Via::copySprite:
        spriteBLITS->copySprite(a.src, buildPMAP, a.mask, a.srcRect, a.dstRect, a.clip, a.mode,
                                a.color, a.lookup, a.trans, a.flipH, a.flipV, a.rotation,
                                a.maskRect);
        break;
    case Via::copyScale:
        CopyScaleSprite(a.src, buildPMAP, a.mask, a.srcRect, a.dstRect, a.clip, a.mode, a.color,
                        a.lookup, a.trans, a.flipH, a.flipV, a.rotation, a.maskRect);
        break;
    case Via::copySpriteRGB:
        // The last argument of both RGB blitters is fixed at null, as BlitArgs has no field for
        // it.
        spriteBLITS->copySpriteRGB(a.src, buildPMAP, a.mask, a.srcRect, a.dstRect, a.clip, a.mode,
                                   a.color, a.lookup, a.tint, a.flipH, a.flipV, a.rotation,
                                   a.maskRect, a.alpha, nullptr);
        break;
    case Via::copyScaleRGB:
        CopyScaleSpriteRGB(a.src, buildPMAP, a.mask, a.srcRect, a.dstRect, a.clip, a.mode, a.color,
                           a.lookup, a.tint, a.flipH, a.flipV, a.rotation, a.maskRect, a.alpha,
                           nullptr);
        break;
    case Via::testFX:
        spriteBLITS->testFX16(a.src, buildPMAP, a.mask, a.srcRect, a.dstRect, a.clip, a.mode,
                              a.color, a.lookup, a.trans, a.flipH, a.flipV, a.rotation, a.maskRect);
        break;
    }
}
