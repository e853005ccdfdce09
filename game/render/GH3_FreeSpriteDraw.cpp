/*
 * Draws a free sprite, one that turns about a point, into buildPMAP, either as a shadow or as its
 * textured picture. The drawn position is first shifted by half a step: the angle is moved ahead
 * when fpsInterpolate is off, and the quad is moved back by half its delta when it is on. Sprites
 * outside the view end there. The others go one of three ways: shadow, direct texture, or a
 * double-size copy in scalePMAP that is reduced again to soften the edges. The scale globals and
 * rectW and rectH are rewritten on each such draw.
 */
#include <cstdlib>

#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_FreeRect.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Swings.h"
#include "game/render/GH3_DrawRects.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_Drawers.h"
#include "game/render/GH3_SpriteDraw.h"

PixMapHandle scalePMAP = nullptr;
Ptr scaleBASE = nullptr;
uint32_t scaleROWB = 0;

namespace {

using namespace FrameId;

// A change of one degree or less between two ticks is not smoothed.
constexpr float kSmoothTurn = 1.0f;

// The hero's rectangle in room coordinates drawn where the view shows it;
// his room rectangle and everything the logic reads stay.
void DrawHeroAt(const Rect& room) {
    // SetDrawRect works from HERO.rect, so the rectangle is swapped in just for that call and put
    // back afterwards.
    const Rect kept = HERO.rect;
    HERO.rect = room;
    HERO.SetDrawRect();
    HERO.rect = kept;
}

// The angle half a step ahead of the level quad's, or a negative value
// when the sprite turned too little to be smoothed.
float HalfStepAngle(const FreeSprite& s) {
    // The turn is taken the short way round zero: from 350 to 10 degrees d is -340, which becomes
    // 20, so the result is the quad's angle plus 10.
    float d = s.Angle() - s.PrevAngle();
    if (d < -128.0f)
        d += 360.0f;
    if (d > 128.0f)
        d -= 360.0f;
    if (d <= kSmoothTurn && d >= -kSmoothTurn)
        return -1.0f;
    // Wrapping into 0 to 360 keeps a real angle from being negative, which the caller reads as "do
    // not smooth".
    float a = s.quad.angle + d / 2.0f;
    if (a >= 360.0f)
        a -= 360.0f;
    if (a < 0.0f)
        a += 360.0f;
    return a;
}

// True when either range starts inside the other. The high ends are exclusive, so ranges that
// merely touch do not overlap.
bool Overlaps(int16_t viewLow, int16_t viewHigh, int16_t low, int16_t high) {
    return (viewLow <= low && low < viewHigh) || (low <= viewLow && viewLow < high);
}

} // namespace

void DrawFreeSprite(FreeSprite* sprite, uint8_t) {
    TraceDraw("DrawFreeSprite");
    if (shadowMode && !PREFS.option[Preferences::kSpriteShadows])
        return;
    // SetDrawRect must come first, as the half-step shift below is applied to the drawQuad used
    // for the rest of the draw.
    sprite->SetDrawRect();
    float angle = sprite->quad.angle;
    if (!fpsInterpolate) {
        const float a = HalfStepAngle(*sprite);
        if (a >= 0.0f) {
            angle = a;
            RotateFreeRect(&sprite->drawQuad, a);
            // The hero hanging on it follows the drawn angle.
            const bool onBlade = sprite == &swingBLADE && HERO.action == bladehangFRAME;
            const bool onSwing = HERO.action == swingFRAME && HERO.ropeSlot < kRopes &&
                                 &_ROPE[HERO.ropeSlot] == sprite;
            if (onBlade || onSwing) {
                FreeRect turned = sprite->quad;
                RotateFreeRect(&turned, a);
                DrawHeroAt(onBlade ? HeroHangRect(turned, BladeHandhold(), 3)
                                   : HeroHangRect(turned, 1, 4));
            }
        }
    } else {
        int16_t dv = 0, dh = 0;
        FreeSpriteDrawDelta(sprite, &dv, &dh);
        OffsetFreeRect(&sprite->drawQuad, short(-dh / 2), short(-dv / 2));
    }
    const Rect clip = sprite->clip ? *sprite->clip : viewRECT;
    const Rect b = sprite->drawQuad.GetDrawVertexBounds();
    if (!Overlaps(viewRECT.left, viewRECT.right, b.left, b.right) ||
        !Overlaps(viewRECT.top, viewRECT.bottom, b.top, b.bottom))
        return;
    FreeRect scratch = sprite->drawQuad;
    scalePMAP = backPMAP;
    scaleBASE = scalePMAP ? reinterpret_cast<Ptr>(PixMapBaseOf(scalePMAP)) : nullptr;
    scaleROWB = scalePMAP && *scalePMAP ? uint32_t((*scalePMAP)->rowBytes & 0x7FFF) : 0;
    // The scratch quad is twice the size and moved so that its bounds start at 0, 0, matching the
    // doubled rectangle d: bounds of 40 by 30 need 80 by 60 in scalePMAP.
    scratch.scale *= 2;
    RotateFreeRect(&scratch, angle);
    const Rect c = scratch.GetDrawVertexBounds();
    OffsetFreeRect(&scratch, short(-c.left), short(-c.top));
    rectW = int16_t((b.right - b.left) * 2);
    rectH = int16_t((b.bottom - b.top) * 2);
    const Rect d = {0, 0, rectH, rectW};
    if (shadowMode) {
        // The quad is moved by the shadow offset only for the blit and then moved back, so
        // drawQuad keeps its position.
        OffsetFreeRect(&sprite->drawQuad, shadOffsH, shadOffsV);
        Rect save;
        ShadowFreeRect(buildBASE, buildROWB, &sprite->drawQuad, &clip, 1, &save);
        OffsetFreeRect(&sprite->drawQuad, short(-shadOffsH), short(-shadOffsV));
    } else if (!PREFS.option[Preferences::kSmoothScaling] || !scaleBASE) {
        TextureFreeRect(buildBASE, buildROWB, &sprite->drawQuad, &clip, 1, nullptr);
    } else {
        // The background is enlarged into the scratch picture first, so the sprite's edges blend
        // with what lies behind it when the whole is reduced back, and the region keeps that copy
        // inside the clip.
        CopyBits(buildPMAP, scalePMAP, &b, &d, srcCopy, nullptr);
        TextureFreeRect(scaleBASE, scaleROWB, &scratch, &viewRECT, 1, nullptr);
        RgnHandle region = NewRgn();
        RectRgn(region, &clip);
        CopyBits(scalePMAP, buildPMAP, &d, &b, srcCopy, region);
        DisposeRgn(region);
    }
}
