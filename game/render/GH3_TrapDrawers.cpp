// The traps, the orb, the pedestal glows, the slave heads and the
// short-lived effects in their pass behind or in front of the hero, and
// the extras, projectiles, the spell, the boss's projectiles, the front orb
// shines and the flies.
#include <cmath>
#include <iterator>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_PixMaps.h"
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

namespace {

// The glow colour of the spell and the pedestals: RGB 5-5-5 (7, 15, 31).
constexpr int32_t kLightBlue = 7679;
// The pouring water's pieces are 16 pixels tall.
constexpr int16_t kPiece = 16;

uint8_t Flip(const SpriteBase& s) {
    return uint8_t(s.flipH);
}

// The orb brightening toward white and blue as its level rises.
RGBAColor* OrbTint(int8_t a) {
    // Level 0 gives 32 in each part. Level 10 gives 39, 41 and 42, so blue rises fastest and red
    // slowest, while the alpha stays at 32. The callers hand the result straight to a blit and do
    // not keep it.
    return TempRGBA(uint16_t(std::trunc(a * 0.7 + 32)), uint16_t(std::trunc(a * 0.9 + 32)),
                    uint16_t(a + 32), 32);
}

// The common start of most blits here: the sprite's current step from the given sheet, placed at
// its drawRect. The result holds pointers to the sprite's rectangle and to the clip, so both must
// live until the blit is done; callers then add tint, alpha map, flips or rotation.
BlitArgs Plain(PixMapHandle sheet, const SpriteBase& s, const Rect* clip = &viewRECT) {
    return BlitArgs{.src = sheet, .srcRect = StepRect(s), .dstRect = &s.drawRect, .clip = clip};
}

// DrawTraps calls this for each active trap in both passes, and each kind answers in just one of
// them. Gears and flags belong behind the hero; weights, pounders, spikes, trapdoors and buckets
// belong in front. A new kind must pick its side here, since an action without a case draws
// nothing.
void DrawTrap(SpriteGH& trap, uint8_t front) {
    const bool inFront = front != 0;
    switch (trap.action) {
    case FrameId::weightFRAME:
        if (inFront)
            Blit(Via::drawSprite, Plain(otherPMAP, trap));
        break;
    case FrameId::gearsFRAME:
        if (!inFront)
            Blit(Via::drawSprite, Plain(specPMAP, trap));
        break;
    case FrameId::pounderFRAME:
        if (inFront) {
            short h = 0, v = 0;
            mainLEVEL.GetXY(&h, &v);
            // The pounder shows only inside its home rectangle, so it disappears as it slides out
            // of it. homeRect is in room coordinates and the clip must be in view coordinates:
            // with the level scrolled to h 320, a left edge of 500 becomes 180. A copy is moved,
            // so the trap's own rectangle stays as it was.
            Rect clip = trap.homeRect;
            clip.left = int16_t(clip.left - h);
            clip.right = int16_t(clip.right - h);
            clip.top = int16_t(clip.top - v);
            clip.bottom = int16_t(clip.bottom - v);
            Blit(Via::drawSprite, Plain(trap.pixMap, trap, &clip));
        }
        break;
    case FrameId::flagFRAME:
        if (!inFront) {
            BlitArgs a = Plain(specPMAP, trap);
            a.flipH = Flip(trap);
            Blit(Via::copySprite, a);
        }
        break;
    case FrameId::spikesFRAME:
        if (inFront) {
            BlitArgs a = Plain(otherPMAP, trap);
            a.mode = 0;
            a.tint = &trap.tint;
            a.alpha = trap.alphaMap;
            Blit(Via::drawSpriteAlpha, a);
        }
        break;
    case FrameId::trapdoorFRAME:
        // Drawn only for kind 0 and once the timer has run down to 0.
        if (inFront && trap.kind == 0 && trap.timer == 0) {
            // Scales the fade from 0 to 24 onto the tint's 0 to 32: a level of 12 gives 16 and a
            // level of 24 gives 32. The same value in all three colours darkens the door evenly.
            const uint16_t v = uint16_t(int(trap.fadeLevel) * 32 / 24);
            BlitArgs a = Plain(otherPMAP, trap);
            a.tint = TempRGBA(v, v, v, 32);
            Blit(Via::copySpriteRGB, a);
        }
        break;
    case FrameId::bucketFRAME:
        if (inFront)
            Blit(Via::copySprite, Plain(trap.pixMap, trap));
        break;
    default:
        break;
    }
}

// The pouring water: a column of 16-pixel pieces from the splash up to the
// spout, the frames alternating; the logic walks it at the tick's end.
void DrawPouringWater(const SpriteGH& water) {
    // The column is built from the bottom up, with r as the piece being drawn. WaterTickEnd makes
    // the same walk to record where it ends, so a change to the steps or the stop condition here
    // has to be made there as well.
    Rect r = water.drawRect;
    r.top = int16_t(r.bottom - kPiece);
    // Draws one frame of the water at wherever r stands when it is called, so r must be moved
    // before the call.
    auto piece = [&](int index) {
        Blit(Via::copySpriteRGB, {.src = water.pixMap,
                                  .srcRect = RectOf(DrawFrame(water, index)),
                                  .dstRect = &r,
                                  .clip = &viewRECT,
                                  .tint = &water.tint});
    };
    // The splash at the foot is optional; without it the bottom 16 pixels stay empty and the
    // column starts one piece higher.
    if (water.subFlag)
        piece(3);
    int step = water.phase;
    // Stops at the top of drawRect or when the rows run out, whichever comes first. With drawRect
    // from 100 to 164, index 3 and phase 0, the pieces land at 132, 116 and 100 with frames 1, 2
    // and 0. Frame 0, the upper end, appears only if the rows run out; with index 5 the walk
    // reaches 100 with two rows left and never draws it.
    for (int row = uint8_t(water.index); r.top > water.drawRect.top && row != 0;) {
        r.top = int16_t(r.top - kPiece);
        r.bottom = int16_t(r.bottom - kPiece);
        --row;
        piece(row != 0 ? step + 1 : 0);
        // The alternation depends on step being 0 or 1, which gives frames 1 and 2.
        step = !step;
    }
}

// The kind selects the colouring: 0 and 1 use the sprite's own table, 2 the fire table together
// with a translucency argument, and 3 transTABLE alone. Other kinds draw nothing.
void DrawSplash(SpriteGH& s) {
    BlitArgs a = Plain(otherPMAP, s);
    switch (s.kind) {
    case 0:
    case 1:
        a.lookup = s.colorTable;
        Blit(Via::copyScale, a);
        break;
    case 2:
        a.lookup = fireTABLE;
        a.trans = otherTABLE;
        Blit(Via::copySprite, a);
        break;
    case 3:
        a.trans = transTABLE;
        Blit(Via::copyScale, a);
        break;
    default:
        break;
    }
}

// Draws one of the _SPEC sprites in the pass in front of the hero. DrawBehindEffect is offered the
// same sprites in the pass behind, so each action has to be dealt with in one of the two and be
// passed over in the other.
void DrawFrontEffect(SpriteGH& s) {
    PixMapHandle own = s.alphaMap;
    switch (s.action) {
    // Broken pieces of the four materials share one picture path; the colour table and tint tell
    // them apart, while flips and angle make them tumble.
    case FrameId::brickFRAME:
    case FrameId::stoneFRAME:
    case FrameId::glassFRAME:
    case FrameId::woodFRAME: {
        BlitArgs a = Plain(specPMAP, s);
        a.lookup = s.colorTable;
        a.tint = &s.tint;
        a.flipH = Flip(s);
        a.flipV = uint8_t(s.flipV);
        a.rotation = int8_t(s.angle);
        Blit(Via::drawScale, a);
        break;
    }
    // These are drawn by DrawBehindEffect or, for some orb shines, by DrawExtras. They need this
    // empty case, because the default below would draw them a second time from specPMAP.
    case FrameId::glowFRAME:
    case FrameId::orbshineFRAME:
    case FrameId::candleFRAME:
        break;
    case FrameId::hayFRAME:
        DrawSprite_Leaves(&s);
        break;
    case FrameId::smokepuffFRAME:
    case FrameId::smokecloudFRAME:
        // Smoke is drawn in the picture pass alone and so throws no shadow; the puffs, bomb fire
        // and fire face below follow the same rule.
        if (!shadowMode) {
            BlitArgs a = Plain(otherPMAP, s);
            a.mode = 0;
            a.tint = &s.tint;
            a.flipH = Flip(s);
            a.alpha = own;
            Blit(Via::copySpriteRGB, a);
        }
        break;
    case FrameId::pourwaterFRAME:
        DrawPouringWater(s);
        break;
    case FrameId::puffFRAME:
        if (!shadowMode) {
            BlitArgs a = Plain(otherPMAP, s);
            // puffFRAME has four frames for each kind and is addressed here as one flat run: kind
            // 2 with frameIndex 1 is entry 9. The total size goes along as the bound for the
            // index. This replaces the rectangle that Plain chose.
            a.srcRect = RectOf(
                DrawFrame(&puffFRAME[0][0], std::size(puffFRAME) * 4, s.kind * 4 + s.frameIndex));
            a.tint = &s.tint;
            a.flipH = Flip(s);
            Blit(Via::copySpriteRGB, a);
        }
        break;
    case FrameId::bombfireFRAME:
        if (!shadowMode) {
            BlitArgs a = Plain(otherPMAP, s);
            a.tint = &s.tint;
            a.alpha = own;
            Blit(Via::copySpriteRGB, a);
        }
        break;
    case FrameId::splashFRAME:
        DrawSplash(s);
        break;
    case FrameId::firefaceFRAME:
        if (!shadowMode) {
            BlitArgs a = Plain(morgrathPMAP, s);
            a.mode = 0;
            a.tint = &s.tint;
            a.flipH = Flip(s);
            a.alpha = AlphaOf(morgrathPMAP);
            Blit(Via::copySpriteRGB, a);
        }
        break;
    // An action without a case of its own is still shown, as a plain copy from specPMAP.
    default:
        Blit(Via::copySprite, Plain(specPMAP, s));
        break;
    }
}

// Handles glows, orb shines and candles and passes over all other actions, which DrawFrontEffect
// takes care of.
void DrawBehindEffect(SpriteGH& s) {
    PixMapHandle skyAlpha = AlphaOf(skyStuffPMAP);
    if (s.action == FrameId::glowFRAME) {
        // A glow with restFlag set uses half its own fade, so 24 gives 12; otherwise it follows
        // the orb's level. The value serves twice: as the strength of the glow and as the
        // brightness of the orb drawn on it.
        const int8_t a = s.restFlag ? int8_t(int8_t(s.fadeLevel) / 2) : int8_t(ORB.fadeLevel);
        BlitArgs glow = Plain(skyStuffPMAP, s);
        glow.mode = 0;
        glow.color = kLightBlue;
        glow.tint = TempRGBA(32, 32, 32, uint16_t(a));
        glow.alpha = skyAlpha;
        Blit(Via::copySpriteRGB, glow);
        // The orb on it, its lowest 3 rows hidden in the pedestal.
        const Frame* orb = DrawFrame(orbFRAME, 0);
        // Without an orb frame the glow already drawn stays alone.
        if (!orb)
            return;
        const Rect o = CentredOn(orb->frameRect, s.drawRect);
        // The orb keeps its full rectangle and only the clip is shortened, so its lowest rows are
        // cut off and the picture is not squeezed.
        Rect k = o;
        k.bottom = int16_t(k.bottom - 3);
        Blit(Via::copyScaleRGB, {.src = skyStuffPMAP,
                                 .srcRect = &orb->frameRect,
                                 .dstRect = &o,
                                 .clip = &k,
                                 .mode = 0,
                                 .tint = OrbTint(a),
                                 .alpha = skyAlpha});
    } else if (s.action == FrameId::orbshineFRAME) {
        // Only kind 0 shines behind the hero. Kind 3 waits for DrawExtras, which draws it over the
        // projectiles.
        if (shadowMode || s.kind != 0)
            return;
        // The fade replaces the alpha in a copy, which leaves the sprite's own tint untouched. The
        // copy must stay in scope until the blit, since the blit gets its address.
        RGBAColor tint = s.tint;
        tint.a = s.fadeLevel;
        BlitArgs a = Plain(skyStuffPMAP, s);
        a.mode = 0;
        a.tint = &tint;
        a.alpha = skyAlpha;
        Blit(Via::copyScaleRGB, a);
    } else if (s.action == FrameId::candleFRAME) {
        BlitArgs a = Plain(morgrathPMAP, s);
        a.lookup = s.colorTable;
        a.tint = &s.tint;
        a.flipH = Flip(s);
        a.flipV = uint8_t(s.flipV);
        a.rotation = int8_t(s.angle);
        Blit(Via::drawScale, a);
    }
}

// Draws one extra in the late pass. The arguments prepared at the top, cut to the extra's own
// drawClip, serve the cogwheel, the leaf group and the default; the other cases build their own,
// mostly cut to the whole view.
void DrawExtra(SpriteGH& e) {
    PixMapHandle skyAlpha = AlphaOf(skyStuffPMAP);
    BlitArgs a = Plain(e.pixMap, e, &e.drawClip);
    a.flipH = Flip(e);
    switch (e.action) {
    // DrawSwitch has already drawn these behind the hero, so they must not fall to the default and
    // appear again in front.
    case FrameId::wallclockFRAME:
    case FrameId::slotsFRAME:
        break;
    case FrameId::cogwheelFRAME:
        // The counterpart of the test in DrawSwitch: drawInFront decides which of the two draws
        // the wheel, so it appears once.
        if (e.drawInFront) {
            a.src = specPMAP;
            a.mode = 0;
            a.alpha = e.alphaMap;
            Blit(Via::copySpriteRGB, a);
        }
        break;
    case FrameId::leafFRAME:
    case FrameId::breakbrickFRAME:
    case FrameId::mgalertFRAME:
        a.tint = &e.tint;
        Blit(Via::copySpriteRGB, a);
        break;
    case FrameId::glowFRAME:
        // The tint leaves the colours at 32 and puts the fade in the alpha, so only the strength
        // of the glow changes.
        if (!shadowMode)
            Blit(Via::copyScaleRGB, {.src = skyStuffPMAP,
                                     .srcRect = RectOf(DrawFrame(e, 0)),
                                     .dstRect = &e.drawRect,
                                     .clip = &viewRECT,
                                     .mode = 0,
                                     .color = e.glowColor,
                                     .tint = TempRGBA(32, 32, 32, e.fadeLevel),
                                     .alpha = skyAlpha});
        break;
    case FrameId::hayFRAME:
        DrawSprite_Leaves(&e);
        break;
    case FrameId::flashFRAME:
        Blit(Via::copySpriteRGB, {.src = skyStuffPMAP,
                                  .srcRect = RectOf(DrawFrame(flashFRAME, 0)),
                                  .dstRect = &e.drawRect,
                                  .clip = &viewRECT,
                                  .mode = 0,
                                  .tint = &e.tint,
                                  .alpha = e.alphaMap});
        break;
    case FrameId::divideFRAME:
        Blit(Via::copyScaleRGB, {.src = otherPMAP,
                                 .srcRect = RectOf(DrawFrame(divideFRAME, e.frameIndex)),
                                 .dstRect = &e.drawRect,
                                 .clip = &viewRECT,
                                 .mode = 0,
                                 .flipH = Flip(e),
                                 .alpha = e.alphaMap});
        break;
    case FrameId::puffFRAME:
        Blit(Via::copySpriteRGB,
             {.src = otherPMAP,
              .srcRect = RectOf(
                  DrawFrame(&puffFRAME[0][0], std::size(puffFRAME) * 4, e.kind * 4 + e.frameIndex)),
              .dstRect = &e.drawRect,
              .clip = &viewRECT,
              .tint = &e.tint,
              .flipH = Flip(e),
              .flipV = uint8_t(e.flipV)});
        break;
    case FrameId::smokepuffFRAME:
    case FrameId::smokecloudFRAME:
        Blit(Via::copyScaleRGB, {.src = otherPMAP,
                                 .srcRect = StepRect(e),
                                 .dstRect = &e.drawRect,
                                 .clip = &viewRECT,
                                 .mode = 0,
                                 .tint = &e.tint,
                                 .flipH = Flip(e),
                                 .alpha = e.alphaMap});
        break;
    case FrameId::fireFRAME: {
        // The flame comes first and the glow goes over it, centred on the same rectangle. The
        // flame is cut to the extra's drawClip, but the glow to the view, so light can spread past
        // the flame's own limits.
        Blit(Via::copySpriteRGB, {.src = otherPMAP,
                                  .srcRect = StepRect(e),
                                  .dstRect = &e.drawRect,
                                  .clip = &e.drawClip,
                                  .mode = 0,
                                  .flipH = Flip(e),
                                  .alpha = e.alphaMap});
        const Frame* glow = DrawFrame(glowFRAME, 0);
        // A missing glow frame costs only the light, as the flame is already drawn.
        if (!glow)
            break;
        const Rect g = CentredOn(glow->frameRect, e.drawRect);
        // The glow's strength follows subFlag in steps of 4 from a base of 8: 0 gives 8, 1 gives
        // 12 and 3 gives 20.
        Blit(Via::copyScaleRGB, {.src = skyStuffPMAP,
                                 .srcRect = &glow->frameRect,
                                 .dstRect = &g,
                                 .clip = &viewRECT,
                                 .mode = 0,
                                 .color = e.glowColor,
                                 .tint = TempRGBA(32, 32, 32, uint16_t(e.subFlag * 4 + 8)),
                                 .alpha = skyAlpha});
        break;
    }
    case FrameId::splashFRAME:
        // Kinds 0 to 2 are recoloured by the sprite's table, kind 3 keeps the sheet's colours, and
        // higher kinds draw nothing.
        if (e.kind <= 3)
            Blit(Via::copyScaleRGB, {.src = otherPMAP,
                                     .srcRect = StepRect(e),
                                     .dstRect = &e.drawRect,
                                     .clip = &viewRECT,
                                     .lookup = e.kind <= 2 ? e.colorTable : nullptr,
                                     .tint = &e.tint});
        break;
    default:
        Blit(Via::copySprite, a);
        break;
    }
}

// Sends a projectile to the effect front-end that fits its action, which adds the glow where there
// is one. Rocks come from the hero's sheet; anything without a case is taken from the enemies'
// sheet in the sprite's own colours.
void DrawProjectile(SpriteGH& f) {
    switch (f.action) {
    case FrameId::splashFRAME:
        DrawSprite_Splash(&f);
        break;
    case FrameId::fireballFRAME:
        DrawSprite_Fireball(&f);
        break;
    case FrameId::stoneballFRAME:
        DrawSprite_Stoneball(&f, 1);
        break;
    case FrameId::rockFRAME: {
        BlitArgs a = Plain(heroPMAP, f);
        a.tint = &f.tint;
        Blit(Via::drawSprite, a);
        break;
    }
    default: {
        BlitArgs a = Plain(enemyPMAP, f);
        a.lookup = f.colorTable;
        a.tint = &f.tint;
        Blit(Via::copySpriteRGB, a);
        break;
    }
    }
}

// Unlike DrawProjectile, this has no general fallback: a boss projectile whose action has no case
// stays invisible. The sheet differs by action, and only the fires and knives turn with the
// sprite's angle.
void DrawBossPower(SpriteGH& p) {
    switch (p.action) {
    case FrameId::mgarmorFRAME: {
        BlitArgs a = Plain(p.pixMap, p);
        a.mode = 0;
        a.tint = &p.tint;
        a.alpha = p.alphaMap;
        Blit(Via::copyScaleRGB, a);
        break;
    }
    case FrameId::dragfireFRAME:
    case FrameId::smallfireFRAME: {
        BlitArgs a = Plain(skyStuffPMAP, p);
        a.tint = &p.tint;
        a.flipH = Flip(p);
        a.flipV = uint8_t(p.flipV);
        a.rotation = int8_t(p.angle);
        a.alpha = AlphaOf(skyStuffPMAP);
        Blit(Via::copyScaleRGB, a);
        break;
    }
    case FrameId::smokecloudFRAME: {
        BlitArgs a = Plain(otherPMAP, p);
        a.mode = 0;
        a.tint = &p.tint;
        a.flipH = Flip(p);
        a.alpha = p.alphaMap;
        Blit(Via::copyScaleRGB, a);
        break;
    }
    case FrameId::mgknifeFRAME:
    case FrameId::knifestickFRAME: {
        BlitArgs a = Plain(morgrathPMAP, p);
        a.tint = &p.tint;
        a.flipH = Flip(p);
        a.rotation = int8_t(p.angle);
        Blit(Via::drawSprite, a);
        break;
    }
    default:
        break;
    }
}

} // namespace

// Meant to be called twice for a picture, with 0 before the hero is drawn and with 1 after. Each
// call starts with the traps of its side, so the orb and the effects of the same pass lie over
// them. Slots are walked from the highest down, which leaves the lowest slot on top where sprites
// overlap.
void DrawTraps(uint8_t front) {
    TraceDraw(front ? "DrawTraps(1)" : "DrawTraps(0)");
    for (int slot = kTraps - 1; slot >= 0; --slot)
        if (_TRAP[slot].on)
            DrawTrap(_TRAP[slot], front);
    PixMapHandle skyAlpha = AlphaOf(skyStuffPMAP);
    if (front) {
        // Only the spell's glow form is drawn here; its other forms belong to DrawExtras. Its
        // strength comes from the orb's fade, not from a level of its own.
        if (SPELL.on && SPELL.action == FrameId::glowFRAME) {
            BlitArgs a = Plain(skyStuffPMAP, SPELL);
            a.mode = 0;
            a.color = kLightBlue;
            a.tint = TempRGBA(32, 32, 32, ORB.fadeLevel);
            a.alpha = skyAlpha;
            Blit(Via::copySpriteRGB, a);
        }
        // drawInFront puts the orb in exactly one of the two passes. In front it is brightened by
        // its level; behind the hero it is drawn without a tint.
        if (ORB.on && ORB.drawInFront) {
            BlitArgs a = Plain(skyStuffPMAP, ORB);
            a.mode = 0;
            a.tint = OrbTint(int8_t(ORB.fadeLevel));
            a.alpha = skyAlpha;
            Blit(Via::copyScaleRGB, a);
        }
        for (int slot = kSpecials - 1; slot >= 0; --slot)
            if (_SPEC[slot].on)
                DrawFrontEffect(_SPEC[slot]);
        // The front pass ends here; what follows belongs to the pass behind the hero.
        return;
    }
    if (SLAVES.active) {
        // All heads share one frame, so it is looked up once. Their places are kept in room
        // coordinates and turned into view coordinates one by one.
        const Rect* head = RectOf(DrawFrame(slaveheadFRAME, SLAVES.headFrame));
        for (const Rect& at : SLAVES.heads) {
            const Rect view = RoomToView(at);
            Blit(Via::copySprite,
                 {.src = enemyPMAP, .srcRect = head, .dstRect = &view, .clip = &viewRECT});
        }
    }
    if (ORB.on && !ORB.drawInFront) {
        BlitArgs a = Plain(skyStuffPMAP, ORB);
        a.mode = 0;
        a.alpha = skyAlpha;
        Blit(Via::copyScaleRGB, a);
    }
    for (int slot = kSpecials - 1; slot >= 0; --slot)
        if (_SPEC[slot].on)
            DrawBehindEffect(_SPEC[slot]);
}

// Updates the state of each pouring water column for the tick, without drawing. It repeats the
// walk of DrawPouringWater, so the two must agree on the piece height, the starting piece and the
// stop condition.
void WaterTickEnd() {
    for (SpriteGH& water : _SPEC) {
        if (!water.on || water.action != FrameId::pourwaterFRAME)
            continue;
        // The walk of the drawing, kept by the logic: where the column's
        // top reached, and whether a piece was left over there.
        water.SetDrawRect();
        Rect r = water.drawRect;
        r.top = int16_t(r.bottom - kPiece);
        // The phase flips at each tick so that the two middle frames change places and the water
        // seems to run. While subFlag is set it holds still.
        if (!water.subFlag)
            water.phase = uint8_t(!water.phase);
        water.frameIndex = int8_t(water.phase);
        water.row = uint8_t(water.index);
        // With drawRect from 100 to 164 and index 2, the walk goes to 132 and then 116, where the
        // rows run out and the top of drawRect is lowered to 116. That also ends the loop, as
        // r.top is no longer below it.
        while (r.top > water.drawRect.top && water.row != 0) {
            r.top = int16_t(r.top - kPiece);
            r.bottom = int16_t(r.bottom - kPiece);
            --water.row;
            if (water.row == 0)
                water.drawRect.top = r.top;
            water.frameIndex = int8_t(!water.frameIndex);
        }
        // Keeps the last piece reached, the upper end of the column.
        water.auxRect = r;
        // Exactly one row left means the column has filled its height with one piece to spare. For
        // 100 to 164 this happens at index 4: three pieces reach 100 and row stands at 1. Index 3
        // leaves 0 and index 5 leaves 2, and neither sets the flag.
        if (water.row == 1)
            water.doneFlag = 1;
    }
}

// The order of the loops is the order of depth: extras lowest, then projectiles, the spell, the
// boss's projectiles and the shines, with the flies over everything else drawn here.
void DrawExtras() {
    TraceDraw("DrawExtras");
    for (int slot = kExtras - 1; slot >= 0; --slot)
        if (_EXTRA[slot].on)
            DrawExtra(_EXTRA[slot]);
    for (int slot = kFires - 1; slot >= 0; --slot)
        if (_FIRE[slot].on)
            DrawProjectile(_FIRE[slot]);
    // A spell in its glow form matches none of these tests, as DrawTraps draws it in the front
    // pass.
    if (SPELL.on) {
        if (SPELL.action == FrameId::fireballFRAME) {
            DrawSprite_Fireball(&SPELL);
        } else if (SPELL.action == FrameId::snakefallFRAME ||
                   SPELL.action == FrameId::stoneballFRAME) {
            DrawSprite_Stoneball(&SPELL, 0);
        } else if (SPELL.action == FrameId::wizzapFRAME) {
            BlitArgs a = Plain(SPELL.pixMap, SPELL);
            a.tint = &SPELL.tint;
            Blit(Via::copySpriteRGB, a);
        }
    }
    for (int slot = kBossPows - 1; slot >= 0; --slot)
        if (_BOSSPOW[slot].on)
            DrawBossPower(_BOSSPOW[slot]);
    // The shines of kind 3 are light and have no shadow. DrawTraps passes them over in both of its
    // passes, so this loop is the one place that draws them.
    if (!shadowMode)
        for (int slot = kSpecials - 1; slot >= 0; --slot) {
            SpriteGH& s = _SPEC[slot];
            if (!s.on || s.action != FrameId::orbshineFRAME || s.kind != 3)
                continue;
            // Again a copy, so that the fade does not overwrite the alpha kept in the sprite.
            RGBAColor tint = s.tint;
            tint.a = s.fadeLevel;
            BlitArgs a = Plain(skyStuffPMAP, s);
            a.mode = 0;
            a.tint = &tint;
            a.alpha = AlphaOf(skyStuffPMAP);
            Blit(Via::copyScaleRGB, a);
        }
    for (int slot = kFlies - 1; slot >= 0; --slot) {
        SpriteGH& fly = _FLY[slot];
        if (!fly.on)
            continue;
        BlitArgs a = Plain(otherPMAP, fly);
        a.tint = &fly.tint;
        Blit(Via::copySpriteRGB, a);
    }
}
