// The small things of a room: treasure, trophies, items and the orbs'
// shine, the fireplace of the fireplace room, the sparks, the glow of
// burning bomb fires, the wall torches and the dizzy stars.
#include <iterator>

#include "engine/blit/QN_PixelUtils.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Ripple.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_DrawerCommon.h"
#include "game/render/GH3_Drawers.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/render/GH3_SpriteEffects.h"
#include "game/world/GH3_RoomSpecials.h"

namespace {

// The item's rectangle moved down by its bobbing.
Rect Bobbed(const ItemGH& item) {
    // Works on a copy, so the stored drawRect keeps its resting place and the bob never adds up
    // from picture to picture. Both edges move by the same amount and the height stays: 100 to 116
    // with a bobOffset of -3 becomes 97 to 113.
    Rect r = item.drawRect;
    r.top = int16_t(r.top + item.bobOffset);
    r.bottom = int16_t(r.bottom + item.bobOffset);
    return r;
}

// The orb shines of one kind: the shine's alpha follows its level.
void DrawOrbShines(uint8_t front, uint8_t kind) {
    // The slots run from the last to the first, so where two shines overlap the one in the lower
    // slot ends up on top.
    for (int slot = kSpecials - 1; slot >= 0; --slot) {
        SpriteGH& s = _SPEC[slot];
        if (!s.on || s.drawInFront != front || s.action != FrameId::orbshineFRAME || s.kind != kind)
            continue;
        // The level goes into a copy of the tint; the sprite's own tint keeps its alpha.
        RGBAColor tint = s.tint;
        tint.a = s.fadeLevel;
        Blit(Via::copyScaleRGB, {.src = skyStuffPMAP,
                                 .srcRect = StepRect(s),
                                 .dstRect = &s.drawRect,
                                 .clip = &viewRECT,
                                 .mode = 0,
                                 .tint = &tint,
                                 .alpha = AlphaOf(skyStuffPMAP)});
    }
}

} // namespace

void DrawTreasure(uint8_t front) {
    TraceDraw(front ? "DrawTreasure(1)" : "DrawTreasure(0)");
    if (shadowMode && spaceLevel)
        return;
    for (int slot = kItems - 1; slot >= 0; --slot) {
        ItemGH& item = _ITEM[slot];
        if (!item.on || item.drawInFront != front ||
            (item.action != FrameId::treasureFRAME && item.action != FrameId::trophyFRAME))
            continue;
        const Rect r = Bobbed(item);
        Blit(Via::drawSprite,
             {.src = specPMAP, .srcRect = StepRect(item), .dstRect = &r, .clip = &item.drawClip});
    }
    // Kind 1 shines belong to this drawer and kind 2 to DrawItems. They come after the loop so
    // that they lie over the pictures, and the shadow pass leaves them out.
    if (!shadowMode)
        DrawOrbShines(front, 1);
}

// DrawShadows also calls this, with front 0 and shadowMode set, so the same loop lays the shadows
// of the items behind.
void DrawItems(uint8_t front) {
    TraceDraw(front ? "DrawItems(1)" : "DrawItems(0)");
    for (int slot = kItems - 1; slot >= 0; --slot) {
        ItemGH& item = _ITEM[slot];
        if (!item.on || item.drawInFront != front)
            continue;
        const Rect r = Bobbed(item);
        // The splash and armor tests must stay ahead of the test on kind, or such items could be
        // taken for ordinary pictures. The splash is placed by its own drawRect, so the bobbed
        // rectangle plays no part in it.
        if (item.action == FrameId::splashFRAME) {
            DrawSprite_Splash(&item);
        } else if (item.action == FrameId::armorFRAME) {
            Blit(Via::drawScale, {.src = otherPMAP,
                                  .srcRect = StepRect(item),
                                  .dstRect = &r,
                                  .mode = 0,
                                  .tint = &item.tint,
                                  .alpha = item.alphaMap});
        } else if (item.kind != 0xFF && item.action != FrameId::trophyFRAME) {
            // Kinds 1 to 9 have a picture; another kind draws nothing.
            Blit(Via::drawSprite, {.src = otherPMAP,
                                   .srcRect = item.kind >= 1 && item.kind <= std::size(itemPICT)
                                                  ? &itemPICT[item.kind - 1]
                                                  : nullptr,
                                   .dstRect = &r,
                                   .clip = &item.drawClip,
                                   .tint = &item.tint});
        }
    }
    if (!shadowMode)
        DrawOrbShines(front, 2);
}

void DrawFireplace_A() {
    TraceDraw("DrawFireplace_A");
    if (!FPLACE.on || !tempPMAP)
        return;
    // Two ticks of every four the back glow shows round the fire.
    if (FPLACE.frame > 1) {
        // The glow grows 8 pixels left, right and up but not down, so it keeps the fire's base
        // line. A fire from 100 to 164 across gets a glow from 92 to 172, and CopyBits stretches
        // frontRect to fit.
        Rect glow = FPLACE.rect;
        glow.left = int16_t(glow.left - 8);
        glow.right = int16_t(glow.right + 8);
        glow.top = int16_t(glow.top - 8);
        CopyBits(tempPMAP, buildPMAP, &FPLACE.frontRect, &glow, transparent, nullptr);
    }
}

void DrawFireplace_B() {
    TraceDraw("DrawFireplace_B");
    if (!FPLACE.on || !tempPMAP)
        return;
    // The strips lie a quarter turn from the screen: the ripple's row
    // shifts become the flames' vertical shimmer.
    const Rect& flames = FPLACE.rippled[1];
    // The rippling stays inside tempPMAP: rippleSource is the strip read and rippled[1] the strip
    // that the next step puts on the screen, so this call must come first.
    RippleBits(tempPMAP, tempPMAP, tempPMAP, &FPLACE.rippleSource, &flames, &flames, &FPLACE.ripple,
               &FPLACE.rippled[0], 0);
    // Rotation 1 turns the strip upright again, so the strip's width answers to the height of
    // FPLACE.rect and its height to the width.
    Blit(Via::copySpriteRGB, {.src = tempPMAP,
                              .srcRect = &flames,
                              .dstRect = &FPLACE.rect,
                              .clip = &viewRECT,
                              .mode = 0,
                              .rotation = 1,
                              .alpha = AlphaOf(tempPMAP)});
}

// A spark's place is kept in 256ths of a pixel in room coordinates. The shift drops the fraction,
// then the scroll is taken off and the view's corner added: x 25728 is pixel 100, and with scrollH
// 40 and dest.left 16 it is drawn at 76.
void SparkDrawLoc(const Spark& spark, int16_t* h, int16_t* v) {
    short scrollH = 0, scrollV = 0;
    Rect dest = {0, 0, 0, 0};
    mainLEVEL.GetXY(&scrollH, &scrollV);
    mainLEVEL.GetDestRect(&dest);
    *h = int16_t((spark.x >> 8) + (dest.left - scrollH));
    *v = int16_t((spark.y >> 8) + (dest.top - scrollV));
}

// Stores the place in the spark itself, which SparksTickEnd then tests; DrawSparks works out its
// own and stores nothing.
void Spark::SetDrawLoc() {
    SparkDrawLoc(*this, &drawH, &drawV);
}

namespace {

// The right and bottom edges lie outside: with a view from 0 to 640, 639 is in and 640 is out.
bool SparkInView(int16_t h, int16_t v) {
    return h >= viewRECT.left && h < viewRECT.right && v >= viewRECT.top && v < viewRECT.bottom;
}

} // namespace

void DrawSparks() {
    TraceDraw("DrawSparks");
    for (int slot = kSparks - 1; slot >= 0; --slot) {
        const Spark& spark = _SPARK[slot];
        if (!spark.active)
            continue;
        int16_t h = 0, v = 0;
        // The place goes into locals because drawing must not change the spark. The view test that
        // follows also keeps the single pixel write within viewRECT.
        SparkDrawLoc(spark, &h, &v);
        // One outside the view is switched off at the tick's end.
        if (SparkInView(h, v))
            DrawPixelRGB_16(buildPMAP, h, v, &spark.color);
    }
}

void SparksTickEnd() {
    for (Spark& spark : _SPARK) {
        if (!spark.active)
            continue;
        // The place must be refreshed before the test, as both the spark and the scroll may have
        // moved. A spark switched off here stays off even if the view scrolls back over its place.
        spark.SetDrawLoc();
        if (!SparkInView(spark.drawH, spark.drawV))
            spark.active = 0;
    }
}

void DrawLights() {
    TraceDraw("DrawLights");
    const Frame* glowFrame = DrawFrame(glowFRAME, 0);
    if (!glowFrame)
        return;
    const Rect& g = glowFrame->frameRect;
    // The glow at three quarters of its size.
    const int16_t w = int16_t((g.right - g.left) * 3 / 4);
    // Multiplying before dividing matters in whole numbers: 50 pixels give 150 / 4 = 37, while 3 /
    // 4 taken first would give 0.
    const int16_t h = int16_t((g.bottom - g.top) * 3 / 4);
    for (int slot = kSpecials - 1; slot >= 0; --slot) {
        const SpriteGH& s = _SPEC[slot];
        // A bomb fire gives no glow until its frameIndex reaches 2.
        if (!s.on || s.action != FrameId::bombfireFRAME || s.frameIndex <= 1)
            continue;
        // The glow starts weaker: frame 2 gives 0 and so a tint alpha of 8, later frames give 1
        // and an alpha of 16.
        const uint16_t burning = s.frameIndex == 2 ? 0 : 1;
        Rect glow;
        // Centres the glow on the fire: a sprite from 100 to 140 with w 48 gives 100 + 20 - 24 =
        // 96, and the right edge is then 144.
        glow.left = int16_t(s.drawRect.left + (s.drawRect.right - s.drawRect.left) / 2 - w / 2);
        glow.top = int16_t(s.drawRect.top + (s.drawRect.bottom - s.drawRect.top) / 2 - h / 2);
        glow.right = int16_t(glow.left + w);
        glow.bottom = int16_t(glow.top + h);
        Blit(Via::copyScaleRGB, {.src = skyStuffPMAP,
                                 .srcRect = &g,
                                 .dstRect = &glow,
                                 .clip = &viewRECT,
                                 .mode = 0,
                                 .color = s.glowColor,
                                 .tint = TempRGBA(32, 32, 32, uint16_t(8 * burning + 8)),
                                 .alpha = AlphaOf(skyStuffPMAP)});
    }
}

void DrawSkyClouds() {
    TraceDraw("DrawSkyClouds");
}

// The caller chooses the clip, so the torches can be redrawn within a part of the picture only.
void DrawTorches(const Rect* clip) {
    TraceDraw("DrawTorches");
    for (int slot = kTorches - 1; slot >= 0; --slot) {
        const SpriteGH& torch = _TORCH[slot];
        if (!torch.on)
            continue;
        Blit(Via::copyScaleRGB, {.src = torchPMAP,
                                 .srcRect = StepRect(torch),
                                 .dstRect = &torch.drawRect,
                                 .clip = clip,
                                 .mode = 0,
                                 .alpha = AlphaOf(torchPMAP)});
    }
}

void DrawDizzyStars(Hero* hero) {
    TraceDraw("DrawDizzyStars");
    const Rect& d = hero->drawRect;
    Rect stars;
    // The stars are 16 by 12 pixels, centred over the hero: a drawRect from 100 to 140 puts them
    // at 112 to 128. Their top is 14 above the hero's, so they end 2 pixels above it.
    stars.left = int16_t(d.left + (d.right - d.left) / 2 - 8);
    stars.top = int16_t(d.top - 6 - 8);
    // The stars lean with the hero's frame, one way in frame 1 and the other way in 5 and 6.
    // Multiplying by facing mirrors the shift when its sign changes.
    if (hero->frameIndex == 1) {
        stars.left = int16_t(stars.left + 2 * hero->facing);
    } else if (hero->frameIndex == 5 || hero->frameIndex == 6) {
        stars.left = int16_t(stars.left - 2 * hero->facing);
    }
    // Right and bottom are set last, from the shifted corner, so the shift moves the stars without
    // changing their width.
    stars.right = int16_t(stars.left + 16);
    stars.bottom = int16_t(stars.top + 12);
    Blit(Via::copySprite, {.src = heroPMAP,
                           .srcRect = DrawPict(starsPICT, std::size(starsPICT), hero->blinkFrame),
                           .dstRect = &stars,
                           .clip = &viewRECT,
                           .flipH = uint8_t(hero->blinkFlip)});
}
