/*
 * Draws effect sprites such as fireballs, splats, splashes and leaves into buildPMAP, several of
 * them with a glow laid over the body. The glow's strength comes from a tint whose alpha is worked
 * out from the sprite's frame or flag, or taken from its own tint. The bodies are drawn alike in
 * both passes, except the splat's, which goes through DrawSprite and so becomes a shadow while
 * shadowMode is set; Glow draws nothing then.
 */
#include "game/render/GH3_SpriteEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_SpriteDraw.h"

namespace {

// A glow of the sky sheet's glow picture at three quarters of its size,
// centred on the sprite, in its glowColor at the tint's alpha.
void Glow(const SpriteGH& s, const RGBAColor* tint) {
    if (shadowMode)
        return;
    const Rect& picture = glowFRAME[0].frameRect;
    // rectW and rectH are shared variables that each glow overwrites. The fraction is cut off, so
    // 50 pixels give 37.
    rectW = int16_t(std::trunc(float(picture.right - picture.left) * 0.75f));
    rectH = int16_t(std::trunc(float(picture.bottom - picture.top) * 0.75f));
    const Rect& d = s.drawRect;
    Rect glow;
    glow.left = int16_t(d.left + (d.right - d.left) / 2 - rectW / 2);
    glow.top = int16_t(d.top + (d.bottom - d.top) / 2 - rectH / 2);
    glow.right = int16_t(glow.left + rectW);
    glow.bottom = int16_t(glow.top + rectH);
    CopyScaleSpriteRGB(skyStuffPMAP, buildPMAP, nullptr, &picture, &glow, &viewRECT, 0, s.glowColor,
                       nullptr, tint, 0, 0, 0, nullptr, GetPixMapAlpha(skyStuffPMAP), nullptr);
}

// The alpha is held at 0 or more because a negative one would wrap round in 16 bits: -2 would
// become 65534.
RGBAColor Neutral(int alpha) {
    RGBAColor c;
    c.Reset();
    c.a = uint16_t(std::max(alpha, 0));
    return c;
}

const Frame* FrameOf(const SpriteGH& s) {
    return s.GetFrame(s.frameIndex);
}

} // namespace

void DrawSprite_Fireball(SpriteGH* s) {
    if (const Frame* f = FrameOf(*s))
        spriteBLITS->copySpriteRGB(skyStuffPMAP, buildPMAP, nullptr, &f->frameRect, &s->drawRect,
                                   &viewRECT, 0, -1, s->colorTable, &s->tint, uint8_t(s->flipH), 0,
                                   0, nullptr, s->alphaMap, nullptr);
    // subFlag makes the glow flicker between strengths: 0 gives an alpha of 6 and 1 gives 8.
    const RGBAColor tint = *TempRGBA(32, 32, 32, uint16_t(2 * s->subFlag + 6));
    Glow(*s, &tint);
}

void DrawSprite_Glow(SpriteGH* s) {
    // A splat's glow dies away with its frames, 12 at frame 0, 6 at frame 3 and 0 from frame 6 on,
    // where Neutral stops it.
    const RGBAColor tint = s->action == FrameId::splatFRAME ? Neutral(12 - 2 * s->frameIndex)
                                                            : Neutral(2 * s->subFlag + 10);
    Glow(*s, &tint);
}

void DrawSprite_Stoneball(SpriteGH* s, uint8_t) {
    // The sheet is chosen here, not stored in the sprite: drawing writes no
    // sprite state.
    PixMapHandle sheet = s->action == FrameId::stoneballFRAME ? skyStuffPMAP : enemyPMAP;
    if (const Frame* f = FrameOf(*s))
        spriteBLITS->copySpriteRGB(sheet, buildPMAP, nullptr, &f->frameRect, &s->drawRect,
                                   &s->drawClip, 1, -1, s->colorTable, &s->tint, 0, 0, 0, nullptr,
                                   nullptr, nullptr);
    DrawSprite_Glow(s);
}

void DrawSprite_Splat(SpriteGH* s) {
    RGBAColor local;
    local.Reset();
    if (s->colorTable == medusaTABLE)
        local.SetBright(20);
    const int step = s->frameIndex;
    // A frameIndex outside splatFRAME draws no body, but the glow below does not depend on it.
    if (step >= 0 && step < int(std::size(splatFRAME)))
        DrawSprite(enemyPMAP, buildPMAP, nullptr, &splatFRAME[step].frameRect, &s->drawRect,
                   &viewRECT, 1, -1, s->colorTable, &local, 0, 0, 0);
    if (s->colorTable == stoneTABLE || s->colorTable == glowTABLE || s->colorTable == fireTABLE)
        DrawSprite_Glow(s);
}

void DrawSprite_Splash(SpriteGH* s) {
    // The splash has a fixed alpha of 24, whatever the sprite's own tint says.
    if (const Frame* f = FrameOf(*s))
        CopyScaleSpriteRGB(otherPMAP, buildPMAP, nullptr, &f->frameRect, &s->drawRect, &viewRECT, 1,
                           -1, s->colorTable, TempRGBA(32, 32, 32, 24), 0, 0, 0, nullptr, nullptr,
                           nullptr);
}

void DrawSprite_Leaves(SpriteGH* s) {
    if (const Frame* f = FrameOf(*s))
        CopyScaleSpriteRGB(specPMAP, buildPMAP, nullptr, &f->frameRect, &s->drawRect, &viewRECT, 1,
                           -1, s->colorTable, &s->tint, 0, 0, 0, nullptr, nullptr, nullptr);
}

void DrawRockGlow(SpriteGH* s) {
    Glow(*s, &s->tint);
}
