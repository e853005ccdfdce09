// The drawers of the level's mechanisms and loose objects: the chandelier,
// the ropes and the blade, the storm clouds, the rope winch, the lifts,
// rocks, bombs and explosions, boulders and lasers, the weapons with the
// status bar's armour and power icons, the poured water, the door with its
// bolt and the stalactites, and the barrier.
#include <cmath>
#include <iterator>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_DrawRects.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_DrawerCommon.h"
#include "game/render/GH3_Drawers.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/render/GH3_SpriteEffects.h"
#include "game/world/GH3_RoomSpecials.h"

namespace {

// A wall-mounted weapon stands on this piece; it casts no shadow.
constexpr uint16_t kWallMountPiece = 1564;
// The mask code of water on the masking layer.
constexpr uint8_t kWaterMask = 6;
constexpr short kWaterLayer = 6;
// The candle flames stand on the chandelier's align points 2 to 7.
constexpr int8_t kFirstFlame = 2;
constexpr int8_t kLastFlame = 7;

uint8_t Flip(const SpriteBase& s) {
    return uint8_t(s.flipH);
}

int16_t Width(const Rect& r) {
    return int16_t(r.right - r.left);
}

int16_t Height(const Rect& r) {
    return int16_t(r.bottom - r.top);
}

// The objects' usual blit: the frame at the step, drawRect,
// viewRECT, mode 1, mirrored by flipH.
BlitArgs Standard(PixMapHandle sheet, const SpriteBase& s) {
    // The arguments hold pointers to the sprite's drawRect and to viewRECT, not copies, so they
    // are only good while the sprite is alive and are meant to be blitted at once.
    return BlitArgs{.src = sheet,
                    .srcRect = StepRect(s),
                    .dstRect = &s.drawRect,
                    .clip = &viewRECT,
                    .flipH = Flip(s)};
}

void WeaponSplash(Weapon& w) {
    Blit(Via::copyScaleRGB, {.src = otherPMAP,
                             .srcRect = StepRect(w),
                             .dstRect = &w.drawRect,
                             .clip = &viewRECT,
                             .lookup = w.colorTable,
                             .tint = TempRGBA(32, 32, 32, 24)});
}

// These five weapons have their pictures in specPMAP. DrawWeaponsA, DrawWeaponB and
// DrawStatusIcons use this test to choose the sheet, so a new weapon drawn from that sheet has to
// be added here.
bool IsSpecWeapon(int16_t action) {
    return action == FrameId::maceFRAME || action == FrameId::shovelFRAME ||
           action == FrameId::hammerFRAME || action == FrameId::swordFRAME ||
           action == FrameId::crossbowFRAME;
}

// The floating log's wash: a dark blue veil over the part of the log that
// lies in the water.
void DrawLogWash(const SpriteGH& log) {
    // The veil covers the last 8 rows above the clip's bottom, but never starts above the log:
    // with the clip ending at 300 and the log's top at 280 it starts at 292.
    Rect wash = log.drawRect;
    wash.top = std::max<int16_t>(int16_t(log.drawClip.bottom - 8), log.drawRect.top);
    Rect room = log.rect;
    // The veil's leading edge is pulled in until the mask shows water under the log, so no blue
    // falls on the bank. The room copy is used for the mask lookup and the view copy for drawing,
    // so both must move together. A log with no water found ends with an empty width and the loop
    // stops.
    if (log.facing == -1) {
        while (mainLEVEL.GetMaskPixel8(short(room.left + 16), room.bottom, kWaterLayer, 0) !=
                   kWaterMask &&
               room.left < room.right) {
            ++room.left;
            ++wash.left;
        }
    } else if (log.facing == 1) {
        // The right edge is exclusive, so right - 17 is the mirror of left + 16 on the other side.
        while (mainLEVEL.GetMaskPixel8(short(room.right - 17), room.bottom, kWaterLayer, 0) !=
                   kWaterMask &&
               room.right > room.left) {
            --room.right;
            --wash.right;
        }
    }
    // Source and destination are the same rectangle, and the low alpha of 12 lets the log show
    // through the blue.
    Blit(Via::copySpriteRGB, {.src = backPMAP,
                              .srcRect = &wash,
                              .dstRect = &wash,
                              .clip = &log.drawClip,
                              .mode = 0,
                              .color = 0,
                              .tint = TempRGBA(0, 0, 48, 12)});
}

// The beam drawn from its near end over its segments to its far end.
void DrawLaser(const SpriteGH& laser) {
    // Frame 0 is the end cap, used at both ends, and frame 1 is the segment repeated between them.
    // With either missing nothing is drawn.
    const Frame* end = DrawFrame(laserFRAME, 0);
    const Frame* piece = DrawFrame(laserFRAME, 1);
    if (!end || !piece)
        return;
    // The tint is copied so that the brightness from fadeLevel does not change the laser's own
    // tint. LasersTickEnd moves that level between 32 and 40, which makes the beam flicker.
    RGBAColor tint = laser.tint;
    tint.r = tint.g = tint.b = laser.fadeLevel;
    Rect beam = laser.drawRect;
    // The beam grows at the end it faces, or with restFlag set shrinks at the other end. For a
    // laser facing right with hSpeed 8, a beam from 100 to 200 is drawn from 100 to 208, or from
    // 108 to 200 while restFlag is set.
    if (!fpsInterpolate) {
        // The beam stretches on the logic's pictures: it flickers in length.
        const int16_t s = int16_t(laser.hSpeed);
        bool towardRight = laser.facing == 1;
        if (laser.restFlag)
            towardRight = !towardRight;
        if (towardRight)
            beam.right = int16_t(beam.right + (laser.restFlag ? -s : s));
        else
            beam.left = int16_t(beam.left + (laser.restFlag ? s : -s));
    }
    // R w wide against the edge the facing says, or centred.
    auto place = [&](Rect& r, int16_t w, int8_t facing) {
        // A negative facing keeps the right edge and sets the left, a positive one keeps the left
        // edge and sets the right. With 0 the middle is kept.
        if (facing < 0) {
            r.left = int16_t(r.right - w);
        } else if (facing > 0) {
            r.right = int16_t(r.left + w);
        } else {
            r.left = int16_t(r.left + Width(r) / 2 - w / 2);
            r.right = int16_t(r.left + w);
        }
    };
    PixMapHandle alpha = AlphaOf(skyStuffPMAP);
    Rect r = beam;
    place(r, Width(end->frameRect), laser.facing);
    Blit(Via::copySpriteRGB, {.src = skyStuffPMAP,
                              .srcRect = &end->frameRect,
                              .dstRect = &r,
                              .clip = &viewRECT,
                              .tint = &tint,
                              .flipH = Flip(laser),
                              .alpha = alpha});
    // The rectangle is collapsed onto the cap's inner edge, so that place lets the first segment
    // grow from there without a gap.
    if (laser.facing == 1)
        r.left = r.right;
    else
        r.right = r.left;
    const int16_t w = Width(piece->frameRect);
    place(r, w, laser.facing);
    // 32 pixels are set aside from the beam's width and the rest is counted in eights: a beam 96
    // wide gets 8 segments. One narrower than 40 gets none, and only the caps are drawn.
    for (int n = (Width(beam) - 32) / 8; n > 0; --n) {
        Blit(Via::copySpriteRGB, {.src = skyStuffPMAP,
                                  .srcRect = &piece->frameRect,
                                  .dstRect = &r,
                                  .clip = &viewRECT,
                                  .mode = 0,
                                  .tint = &tint,
                                  .alpha = alpha});
        // Multiplying by facing carries the segments away from the near end in either direction.
        r.left = int16_t(r.left + w * laser.facing);
        r.right = int16_t(r.right + w * laser.facing);
    }
    // The far cap is measured from the beam's own far edge, not from the last segment, so it
    // closes the beam exactly even when the segments do not fill it evenly. The negated facing
    // makes place keep that outer edge, and the flip is the opposite of the near cap's.
    if (laser.facing == 1)
        r.right = beam.right;
    else
        r.left = beam.left;
    place(r, Width(end->frameRect), int8_t(-laser.facing));
    Blit(Via::copySpriteRGB, {.src = skyStuffPMAP,
                              .srcRect = &end->frameRect,
                              .dstRect = &r,
                              .clip = &viewRECT,
                              .tint = &tint,
                              .flipH = uint8_t(!laser.flipH),
                              .alpha = alpha});
}

// The bomb and the burning fuse at its frame's align point 0.
void DrawBomb(const SpriteGH& bomb) {
    // The bomb is drawn before the frames are checked, so a missing flame frame costs only the
    // flame.
    Blit(Via::copySprite, Standard(otherPMAP, bomb));
    const Frame* f = DrawFrame(bomb, bomb.frameIndex);
    const Frame* flame = DrawFrame(bombfireFRAME, 0);
    if (!f || !flame)
        return;
    const Point a = f->AlignPoint(0);
    const Rect& fr = f->frameRect;
    // The align point is given in sheet coordinates, so the frame's own corner is taken off before
    // it is added to the room rectangle. A mirrored bomb measures from the other side: for a frame
    // from 10 to 40 with the point at 15 the fuse is 5 pixels from the left, or 25 when flipped.
    const int16_t pv = int16_t(bomb.rect.top + (a.v - fr.top));
    const int16_t ph = bomb.flipH ? int16_t(bomb.rect.left + (fr.right - a.h))
                                  : int16_t(bomb.rect.left + (a.h - fr.left));
    // The flame is drawn at about three quarters of its size. The division comes first and drops
    // the remainder, so a width of 30 gives 21, not 22.
    const int16_t w = int16_t(Width(flame->frameRect) / 4 * 3);
    const int16_t h = int16_t(Height(flame->frameRect) / 4 * 3);
    short scrollH = 0, scrollV = 0;
    // The fuse was worked out in room coordinates, and taking off the level's scroll turns it into
    // a place in the view.
    mainLEVEL.GetXY(&scrollH, &scrollV);
    Rect r;
    r.left = int16_t(ph - w / 2 - scrollH);
    r.top = int16_t(pv - h / 2 - 2 - scrollV);
    // The flame is set back by half a step. Its place comes from bomb.rect, not from drawRect, so
    // the shift has to be made here.
    if (fpsInterpolate) {
        r.left = int16_t(r.left - bomb.hSpeed / 2);
        r.top = int16_t(r.top - bomb.vSpeed / 2);
    }
    r.right = int16_t(r.left + w);
    r.bottom = int16_t(r.top + h);
    // The alpha grows with the bomb's index: 0 gives 8 and 1 gives 32, so the flame pulses as the
    // index changes.
    Blit(Via::copyScaleRGB, {.src = otherPMAP,
                             .srcRect = &flame->frameRect,
                             .dstRect = &r,
                             .clip = &viewRECT,
                             .tint = TempRGBA(32, 32, 32, uint16_t(bomb.index * 24 + 8)),
                             .rotation = int8_t(bomb.angle),
                             .alpha = AlphaOf(otherPMAP)});
}

// Draws one weapon of the second pass. The splash has its own blit, the whip and the solid weapons
// come from specPMAP, and whatever is left comes from otherPMAP. Only the solid weapons take their
// tint, vertical flip and rotation from the weapon here.
void DrawWeaponB(Weapon& w) {
    if (w.action == FrameId::splashFRAME) {
        WeaponSplash(w);
    } else if (w.action == FrameId::whipFRAME) {
        Blit(Via::drawSprite, Standard(specPMAP, w));
    } else if (IsSpecWeapon(w.action) || w.action == FrameId::knifeFRAME) {
        // The hero's own sword at step 9 shows the swing's last picture.
        const bool heroSword =
            HERO.HasWeapon(0) == &w && w.action == FrameId::swordFRAME && w.frameIndex == 9;
        // Only the picture is replaced for the hero's sword. The rectangle, flips and angle are
        // still the weapon's, and frameIndex is not touched, so the logic sees step 9.
        Blit(Via::drawSprite,
             {.src = specPMAP,
              .srcRect = heroSword ? RectOf(DrawFrame(swordFRAME, 12)) : StepRect(w),
              .dstRect = &w.drawRect,
              .clip = &viewRECT,
              .tint = &w.tint,
              .flipH = Flip(w),
              .flipV = uint8_t(w.flipV),
              .rotation = int8_t(w.angle)});
    } else {
        Blit(Via::drawSprite, Standard(otherPMAP, w));
    }
}

// The status bar's armour pieces and the power or stored weapon.
void DrawStatusIcons() {
    // The bar is not redrawn for each picture, so the background under an icon is copied back
    // before the icon is drawn. Without that the blended pictures would build up from one draw to
    // the next. An icon that is off is skipped whole, and its background is not restored here.
    const Rect* bar = &statusBAR.barRect;
    for (SpriteGH& icon : statARMOR) {
        if (!icon.on)
            continue;
        CopyBits(backPMAP, buildPMAP, &icon.rect, &icon.rect, srcCopy, nullptr);
        RGBAColor tint = icon.tint;
        // Red follows fadeLevel at 0.65 of its distance from 32, while blue takes it in full: a
        // level of 42 gives red 38 and blue 42, and a level of 32 leaves both at 32.
        tint.r = uint16_t(std::trunc((int(icon.fadeLevel) - 32) * 0.65 + 32));
        tint.b = icon.fadeLevel;
        Blit(Via::copySpriteRGB, {.src = otherPMAP,
                                  .srcRect = StepRect(icon),
                                  .dstRect = &icon.rect,
                                  .clip = bar,
                                  .mode = 0,
                                  .tint = &tint,
                                  .alpha = AlphaOf(otherPMAP)});
    }
    if (!statPOW.on)
        return;
    CopyBits(backPMAP, buildPMAP, &statPOW.rect, &statPOW.rect, srcCopy, nullptr);
    // Armour is blended through the sheet's alpha and kept inside the bar. The return keeps it
    // from being drawn a second time as a weapon below.
    if (statPOW.action == FrameId::armorFRAME) {
        Blit(Via::copySpriteRGB, {.src = otherPMAP,
                                  .srcRect = StepRect(statPOW),
                                  .dstRect = &statPOW.rect,
                                  .clip = bar,
                                  .mode = 0,
                                  .tint = &statPOW.tint,
                                  .alpha = AlphaOf(otherPMAP)});
        return;
    }
    // A weapon is clipped to the whole screen and not to the bar. When there is no main device the
    // view's rectangle stands in.
    const Rect screen = GetMainDevice() ? (*GetMainDevice())->gdRect : viewRECT;
    Blit(Via::copySpriteRGB, {.src = IsSpecWeapon(statPOW.action) ? specPMAP : otherPMAP,
                              .srcRect = StepRect(statPOW),
                              .dstRect = &statPOW.rect,
                              .clip = &screen,
                              .tint = &statPOW.tint});
}

} // namespace

// Draws the hanging chandelier with its flames, then the crashed ones, which live in the lifts'
// slots. The two parts are independent, so a crashed chandelier is drawn even when CHAND is not
// active.
void DrawChandelier() {
    TraceDraw("DrawChandelier");
    if (CHAND.active) {
        DrawFreeSprite(&CHAND, 0);
        const Frame* f0 = DrawFrame(flameFRAME, 0);
        const Frame* flame = DrawFrame(flameFRAME, CHAND.freeFrame);
        // The flames are left out of the shadow pass, and they burn only while frameSet is 1.
        if (!shadowMode && CHAND.frameSet == 1 && f0 && flame) {
            // Size and align point come from frame 0 for every step of the animation, so the flame
            // keeps its place and size while freeFrame changes the picture.
            const Rect& fr = f0->frameRect;
            const Point a = f0->AlignPoint(0);
            const int16_t w = int16_t(float(Width(fr)) * 0.5f);
            const int16_t h = int16_t(float(Height(fr)) * 0.5f);
            int16_t dv = 0, dh = 0;
            // The candle points come from the logic's quad, which DrawFreeSprite does not shift,
            // so the same half-step delta is applied to each flame below. Otherwise the flames
            // would run ahead of the candles.
            FreeSpriteDrawDelta(&CHAND, &dv, &dh);
            for (int8_t i = kFirstFlame; i <= kLastFlame; ++i) {
                const Point p = RoomToView(CHAND.quad.alignPoints[i]);
                Rect r;
                // The frame's centre is placed at half its distance from the align point, then
                // half the reduced size is taken off. For a frame 40 high from row 0 with the
                // point at 40, the top is p.v - 10 - 10, so the 20 rows of flame end on the
                // candle.
                r.left = int16_t(p.h + float(fr.left + Width(fr) / 2 - a.h) * 0.5f - float(w / 2));
                r.top = int16_t(p.v + float(fr.top + Height(fr) / 2 - a.v) * 0.5f - float(h / 2));
                if (fpsInterpolate) {
                    r.left = int16_t(r.left - dh / 2);
                    r.top = int16_t(r.top - dv / 2);
                }
                r.right = int16_t(r.left + w);
                r.bottom = int16_t(r.top + h);
                Blit(Via::copyScaleRGB, {.src = torchPMAP,
                                         .srcRect = &flame->frameRect,
                                         .dstRect = &r,
                                         .clip = &viewRECT,
                                         .mode = 0,
                                         .alpha = AlphaOf(torchPMAP)});
            }
        }
    }
    // DrawLifts passes over these slots, so a crashed chandelier appears once, at this depth in
    // the picture.
    for (int slot = kLifts - 1; slot >= 0; --slot) {
        const SpriteGH& lift = _LIFT[slot];
        if (lift.on && lift.action == FrameId::chandcrashFRAME)
            Blit(Via::drawSprite, {.src = lift.pixMap,
                                   .srcRect = StepRect(lift),
                                   .dstRect = &lift.drawRect,
                                   .clip = &lift.drawClip});
    }
}

void DrawRopes() {
    TraceDraw("DrawRopes");
    // The slots run from the highest down, so where ropes cross, the one in the lower slot lies on
    // top. The blade then covers the ropes, and the marker is drawn last.
    for (int slot = kRopes - 1; slot >= 0; --slot)
        if (_ROPE[slot].active)
            DrawFreeSprite(&_ROPE[slot], 1);
    if (swingBLADE.active)
        DrawFreeSprite(&swingBLADE, 1);
    DrawMarker();
}

void DrawClouds() {
    TraceDraw("DrawClouds");
    for (int slot = kClouds - 1; slot >= 0; --slot) {
        const SpriteGH& cloud = _CLOUD[slot];
        if (!cloud.on)
            continue;
        // The picture is looked up under lightCloudFRAME whatever the cloud's own action is. The
        // tint and the alpha map are the cloud's own, so clouds can differ while sharing one set
        // of frames.
        Blit(Via::copySpriteRGB, {.src = skyStuffPMAP,
                                  .srcRect = RectOf(DrawFrame(lightCloudFRAME, cloud.frameIndex)),
                                  .dstRect = &cloud.drawRect,
                                  .clip = &viewRECT,
                                  .mode = 0,
                                  .tint = &cloud.tint,
                                  .alpha = cloud.alphaMap});
    }
}

void DrawRopeWinch() {
    TraceDraw("DrawRopeWinch");
    if (!WINCH.on || WINCH.action != FrameId::ropewinchFRAME)
        return;
    // The winch itself is drawn only outside the shadow pass and while restFlag is clear. The rope
    // below it is drawn in either case, so it can still cast its shadow.
    if (!shadowMode && !WINCH.restFlag)
        Blit(Via::copySprite,
             {.src = specPMAP, .srcRect = StepRect(WINCH), .dstRect = &WINCH.drawRect, .mode = 0});
    // The rope is part 0 of the winch with its own rectangle, and drawClip cuts off what lies
    // outside the area it may hang in.
    Blit(Via::drawSprite, {.src = specPMAP,
                           .srcRect = RectOf(DrawFrame(dropropeFRAME, 0)),
                           .dstRect = &WINCH.parts[0].drawRect,
                           .clip = &WINCH.drawClip});
}

// Draws the lifts' slots by their action, since the same array also holds logs, boats, splashes
// and the crashed chandelier. An action without a case of its own is drawn as a plain tinted
// picture from otherPMAP.
void DrawLifts() {
    TraceDraw("DrawLifts");
    for (int slot = kLifts - 1; slot >= 0; --slot) {
        const SpriteGH& lift = _LIFT[slot];
        if (!lift.on)
            continue;
        switch (lift.action) {
        case FrameId::chainliftFRAME: {
            // The chain lift is cut to its homeRect, turned into view coordinates, so it is seen
            // only inside that stretch. The rectangle is a local, which is enough because the blit
            // is made before the case ends.
            const Rect travel = RoomToView(lift.homeRect);
            Blit(Via::drawSprite, {.src = otherPMAP,
                                   .srcRect = StepRect(lift),
                                   .dstRect = &lift.drawRect,
                                   .clip = &travel});
            break;
        }
        // These two draw nothing here. The crashed chandelier is handled by DrawChandelier, and
        // drawing it here as well would put it into the picture twice.
        case FrameId::chandcrashFRAME:
        case FrameId::mgthroneTopFRAME:
            break;
        case FrameId::splashFRAME:
            DrawSprite_Splash(const_cast<SpriteGH*>(&lift));
            break;
        case FrameId::slideplatFRAME:
            // The platform is drawn only as a darkening of what lies beneath it, through
            // shadTABLE. In a space level, and in the shadow pass, it leaves no mark at all.
            if (!spaceLevel && !shadowMode)
                Blit(Via::testFX, {.src = otherPMAP,
                                   .srcRect = StepRect(lift),
                                   .dstRect = &lift.drawRect,
                                   .clip = &viewRECT,
                                   .mode = 2,
                                   .lookup = shadTABLE});
            break;
        case FrameId::logfloatFRAME:
        case FrameId::logfallFRAME:
            if (shadowMode)
                break;
            Blit(Via::drawSprite, {.src = otherPMAP,
                                   .srcRect = StepRect(lift),
                                   .dstRect = &lift.drawRect,
                                   .clip = &lift.drawClip,
                                   .flipH = Flip(lift)});
            // The wash goes over the finished log, so it has to follow the log's own blit. A
            // falling log gets none.
            if (lift.action == FrameId::logfloatFRAME)
                DrawLogWash(lift);
            break;
        case FrameId::boatFRAME:
            Blit(Via::drawSprite, {.src = specPMAP,
                                   .srcRect = StepRect(lift),
                                   .dstRect = &lift.drawRect,
                                   .clip = &lift.drawClip});
            break;
        default:
            // A tombstone casts no shadow, while the other actions that land here are drawn in
            // both passes.
            if (lift.action == FrameId::tombstoneFRAME && shadowMode)
                break;
            Blit(Via::drawSprite, {.src = otherPMAP,
                                   .srcRect = StepRect(lift),
                                   .dstRect = &lift.drawRect,
                                   .clip = &lift.drawClip,
                                   .tint = &lift.tint});
            break;
        }
    }
}

// Draws the rock in slot rockNum. The global is the only argument, so the caller has to set it
// first, and a value outside the slots draws nothing.
void DrawRock() {
    TraceDraw("DrawRock");
    if (rockNum < 0 || rockNum >= kRocks)
        return;
    SpriteGH& rock = _ROCK[rockNum];
    switch (rock.action) {
    case FrameId::splatFRAME:
        DrawSprite_Splat(&rock);
        break;
    case FrameId::arrowFRAME:
    case FrameId::arrowstickFRAME:
        Blit(Via::drawSprite, Standard(enemyPMAP, rock));
        break;
    case FrameId::rockFRAME:
        // The egg is turned by the low two bits of the index, which gives four positions: 5 gives
        // 1, and -1, read as 255, gives 3.
        if (halloweenMODE)
            Blit(Via::drawSprite, {.src = heroPMAP,
                                   .srcRect = &eggPICT,
                                   .dstRect = &rock.drawRect,
                                   .clip = &viewRECT,
                                   .rotation = int8_t(uint8_t(rock.index) & 3)});
        else
            Blit(Via::drawSprite, {.src = heroPMAP,
                                   .srcRect = RectOf(DrawFrame(rockFRAME, rock.frameIndex)),
                                   .dstRect = &rock.drawRect,
                                   .clip = &viewRECT});
        break;
    case FrameId::splashFRAME:
        DrawSprite_Splash(&rock);
        break;
    case FrameId::fireballFRAME:
        DrawSprite_Fireball(&rock);
        break;
    case FrameId::stoneballFRAME:
        DrawSprite_Stoneball(&rock, 0);
        break;
    default:
        break;
    }
}

void DrawRocks() {
    TraceDraw("DrawRocks");
    // DrawRock takes its slot from rockNum; the logic's cursor is kept.
    const int8_t cursor = rockNum;
    // Held rocks are left out along with the free slots. The loop leaves rockNum at -1, so without
    // the line that restores it the logic would go on with a slot that does not exist.
    for (rockNum = kRocks - 1; rockNum >= 0; --rockNum)
        if (_ROCK[rockNum].on && !_ROCK[rockNum].held)
            DrawRock();
    rockNum = cursor;
    for (int slot = kBombs - 1; slot >= 0; --slot) {
        SpriteGH& bomb = _BOMB[slot];
        if (!bomb.on)
            continue;
        // Only the bombs' after-effects are drawn here: explosion, hay and splash. Bombs with
        // another action are left to DrawBoulders, and the two tests have to stay opposites, or a
        // bomb would be drawn twice or not at all.
        if (bomb.action == FrameId::bombexplFRAME) {
            BlitArgs a = Standard(otherPMAP, bomb);
            a.lookup = bomb.colorTable;
            a.alpha = bomb.alphaMap;
            Blit(Via::copySpriteRGB, a);
        } else if (bomb.action == FrameId::hayFRAME) {
            DrawSprite_Leaves(&bomb);
        } else if (bomb.action == FrameId::splashFRAME) {
            DrawSprite_Splash(&bomb);
        }
    }
    // The flames in _EXPL give off light and cast no shadow, so the shadow pass ends here. The
    // bombs' slots above are still visited in that pass.
    if (shadowMode)
        return;
    for (int slot = kExplosions - 1; slot >= 0; --slot) {
        const SpriteGH& flame = _EXPL[slot];
        if (!flame.on)
            continue;
        // A flame takes its colours and its alpha from its own tables, and only the sheet and the
        // rectangles are the standard ones.
        BlitArgs a = Standard(otherPMAP, flame);
        a.lookup = flame.colorTable;
        a.alpha = flame.alphaMap;
        Blit(Via::copyScaleRGB, a);
    }
}

void DrawBoulders() {
    TraceDraw("DrawBoulders");
    for (int slot = kBoulders - 1; slot >= 0; --slot) {
        SpriteGH& boulder = _BOULD[slot];
        if (!boulder.on)
            continue;
        // The steel ball has its picture in specPMAP, and other boulders in enemyPMAP. A splash in
        // a boulder's slot goes to the shared splash drawer.
        if (boulder.action == FrameId::splashFRAME)
            DrawSprite_Splash(&boulder);
        else if (boulder.action == FrameId::steelballFRAME)
            Blit(Via::drawSprite, Standard(specPMAP, boulder));
        else
            Blit(Via::drawSprite, Standard(enemyPMAP, boulder));
    }
    // Lasers come after the boulders and so lie over them, and the bombs drawn next lie over the
    // beams. The shadow pass skips the beams but not the bombs.
    if (!shadowMode)
        for (int slot = 0; slot < kLasers; ++slot)
            if (_LASER[slot].on && _LASER[slot].action == FrameId::laserFRAME)
                DrawLaser(_LASER[slot]);
    for (int slot = kBombs - 1; slot >= 0; --slot) {
        const SpriteGH& bomb = _BOMB[slot];
        // These are the bombs that DrawRocks passed over, the ones still carried, thrown or lying
        // with their fuse.
        if (bomb.on && bomb.action != FrameId::bombexplFRAME &&
            bomb.action != FrameId::splashFRAME && bomb.action != FrameId::hayFRAME)
            DrawBomb(bomb);
    }
}

// Switches each beam between two brightnesses, 32 and 40. It is kept apart from DrawLaser so that
// drawing a beam twice, or not at all, does not change the flicker. A level other than 32 goes to
// 32 first, so the alternation sorts itself out after one call.
void LasersTickEnd() {
    for (SpriteGH& laser : _LASER)
        if (laser.on && laser.action == FrameId::laserFRAME)
            laser.fadeLevel = laser.fadeLevel == 32 ? 40 : 32;
}

void DrawWeaponsA() {
    TraceDraw("DrawWeaponsA");
    for (int slot = kWeapons - 1; slot >= 0; --slot) {
        Weapon& w = _WEAP[slot];
        // drawPass splits the weapons between the two passes: 0 is drawn here and other values in
        // DrawWeaponsB, so no weapon appears in both.
        if (!w.on || w.drawPass)
            continue;
        if (w.action == FrameId::splashFRAME) {
            WeaponSplash(w);
        } else if (IsSpecWeapon(w.action)) {
            // The weapon hangs flat on the wall, so the shadow pass leaves it out. The other solid
            // weapons of this pass are drawn in it.
            if (shadowMode && w.targetPiece == kWallMountPiece)
                continue;
            BlitArgs a = Standard(specPMAP, w);
            a.flipV = uint8_t(w.flipV);
            a.rotation = int8_t(w.angle);
            Blit(Via::drawSprite, a);
        } else {
            Blit(Via::drawSprite, Standard(otherPMAP, w));
        }
    }
}

// Draws the weapons of the second pass, with topWEAP held back until the rest are done so that it
// lies over them whatever its slot. It is checked for null and for the same flags as the others,
// since it can point to a weapon that is off or belongs to the first pass.
void DrawWeaponsB() {
    TraceDraw("DrawWeaponsB");
    for (int slot = kWeapons - 1; slot >= 0; --slot) {
        Weapon& w = _WEAP[slot];
        if (w.on && w.drawPass && &w != topWEAP)
            DrawWeaponB(w);
    }
    if (topWEAP && topWEAP->on && topWEAP->drawPass)
        DrawWeaponB(*topWEAP);
    // The status bar casts no shadow, so its icons are drawn in the normal pass only.
    if (!shadowMode)
        DrawStatusIcons();
}

void DrawWater() {
    TraceDraw("DrawWater");
    // WATER is drawn only while it is on and its action is the poured water. Its picture comes
    // from its own pixMap and not from a fixed sheet.
    if (!WATER.on || WATER.action != FrameId::bulkwaterFRAME)
        return;
    Blit(Via::copySpriteRGB, {.src = WATER.pixMap,
                              .srcRect = StepRect(WATER),
                              .dstRect = &WATER.drawRect,
                              .clip = &viewRECT,
                              .tint = &WATER.tint});
}

void DrawDoor() {
    TraceDraw("DrawDoor");
    // The bolt is drawn only as a darkening through shadTABLE, before the door, so the door covers
    // it where they meet.
    if (BOLT.on && !shadowMode)
        Blit(Via::testFX, {.src = otherPMAP,
                           .srcRect = StepRect(BOLT),
                           .dstRect = &BOLT.drawRect,
                           .clip = &viewRECT,
                           .mode = 2,
                           .lookup = shadTABLE});
    if (DOOR.on) {
        // The rise is negative while the door is up: a top at 100 with its home at 160 gives -60.
        // The mask's rectangle is shifted by the same amount as the picture, so each mask row
        // still falls on the same row of the screen, and the doorway's outline stands still while
        // the door moves.
        const int16_t rise = int16_t(DOOR.rect.top - DOOR.homeRect.top);
        Rect stencil = doormaskPICT;
        stencil.top = int16_t(stencil.top + rise);
        stencil.bottom = int16_t(stencil.bottom + rise);
        switch (DOOR.action) {
        case FrameId::squaredoorFRAME:
        case FrameId::moongateFRAME:
            if (!shadowMode)
                Blit(Via::copySprite, {.src = specPMAP,
                                       .srcRect = StepRect(DOOR),
                                       .dstRect = &DOOR.drawRect,
                                       .clip = &viewRECT});
            break;
        case FrameId::secretdoorFRAME:
            if (!shadowMode)
                Blit(Via::copySprite, {.src = specPMAP,
                                       .srcRect = StepRect(DOOR),
                                       .dstRect = &DOOR.drawRect,
                                       .clip = &DOOR.drawClip,
                                       .mode = 0});
            break;
        case FrameId::gateFRAME: {
            if (shadowMode)
                break;
            // The stencil stays on the doorway while the gate slides up behind it.
            Blit(Via::copySprite, {.src = otherPMAP,
                                   .srcRect = StepRect(DOOR),
                                   .dstRect = &DOOR.drawRect,
                                   .clip = &viewRECT,
                                   .mask = otherPMAP,
                                   .maskRect = &stencil});
            // Taking the rise off again puts the arch at the door's home position, so it does not
            // travel with the gate. It is drawn after the gate to cover the gate's upper part, and
            // it uses the unshifted mask because it has not moved.
            Rect arch = DOOR.drawRect;
            arch.top = int16_t(arch.top - rise);
            arch.bottom = int16_t(arch.bottom - rise);
            Blit(Via::copySpriteRGB, {.src = otherPMAP,
                                      .srcRect = &doormaskUpPICT,
                                      .dstRect = &arch,
                                      .clip = &viewRECT,
                                      .alpha = AlphaOf(otherPMAP),
                                      .mask = otherPMAP,
                                      .maskRect = &doormaskPICT});
            break;
        }
        case FrameId::sidegateFRAME: {
            // The side gate throws its shadow 4 pixels to the side instead of the usual distance.
            // The offset is a global that the free sprites' drawer uses too, so it has to be put
            // back before anything else is drawn.
            const int8_t keptH = shadOffsH;
            shadOffsH = 4;
            Blit(Via::drawSpriteAlpha, {.src = otherPMAP,
                                        .srcRect = StepRect(DOOR),
                                        .dstRect = &DOOR.drawRect,
                                        .clip = &DOOR.drawClip,
                                        .tint = &DOOR.tint,
                                        .mask = otherPMAP,
                                        .maskRect = &stencil});
            shadOffsH = keptH;
            break;
        }
        default:
            if (!shadowMode)
                Blit(Via::copySprite, {.src = otherPMAP,
                                       .srcRect = StepRect(DOOR),
                                       .dstRect = &DOOR.drawRect,
                                       .clip = &viewRECT});
            break;
        }
    }
    // Stalactites are cut to their own drawClip and keep their own colour table and tint. One that
    // has turned into a splash goes to the shared splash drawer instead.
    for (int slot = kStalactites - 1; slot >= 0; --slot) {
        SpriteGH& s = _STALAC[slot];
        if (!s.on)
            continue;
        if (s.action == FrameId::splashFRAME)
            DrawSprite_Splash(&s);
        else
            Blit(Via::drawSprite, {.src = otherPMAP,
                                   .srcRect = StepRect(s),
                                   .dstRect = &s.drawRect,
                                   .clip = &s.drawClip,
                                   .lookup = s.colorTable,
                                   .tint = &s.tint});
    }
}

void DrawBarrier() {
    TraceDraw("DrawBarrier");
    if (!BARRIER.on)
        return;
    // The spike wall is a solid picture from its own sheet, limited to its drawClip. Any other
    // action is drawn as the glowing barrier below, which has a single picture and changes only in
    // brightness.
    if (BARRIER.action == FrameId::spikewallFRAME) {
        BlitArgs a = Standard(BARRIER.pixMap, BARRIER);
        a.clip = &BARRIER.drawClip;
        Blit(Via::copySprite, a);
        return;
    }
    // The brightness follows frameIndex, with 24 steps spread over 0 to 32: step 0 is black, step
    // 12 gives 16 and step 24 gives 32. The multiplication comes before the division, as dividing
    // first would give 0 for every step below 24.
    const uint16_t v = uint16_t(int(BARRIER.frameIndex) * 32 / 24);
    Blit(Via::copySpriteRGB, {.src = otherPMAP,
                              .srcRect = &barrierPICT,
                              .dstRect = &BARRIER.drawRect,
                              .clip = &viewRECT,
                              .mode = 0,
                              .tint = TempRGBA(v, v, v, 32)});
}
