/*
 * Draws creatures and bosses from fixed slot tables, walking each table from the top slot down so
 * that lower slots cover higher ones. A sprite is turned into a BlitArgs record, adjusted where
 * its action needs it, and handed to Blit with the Via route to use. DrawEnemies runs its passes
 * in a fixed order, which decides who stands in front, and shares the guard and mutant passes with
 * DrawGuards and DrawMutants. The same code serves the shadow pass, where shadowMode holds back
 * parts that cast no shadow. WizardTickEnd draws nothing and only steps counters.
 */
#include "game/render/GH3_EnemyDrawers.h"

#include <iterator>

#include "engine/app/QN_Startup.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Text.h"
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

// Pest kinds drawn their own way.
constexpr uint8_t kSnake = 4;
constexpr uint8_t kBook = 7;
constexpr uint8_t kPlantPod = 8;
constexpr uint8_t kSpider = 10;
// The hero's teleport: the wizard's spell does not advance while he is away.
constexpr int16_t kTeleporting = 255;
// A banshee whose mode is this is not drawn.
constexpr int16_t kHiddenBanshee = -1;
// An exploding mutant's mode that casts no shadow.
constexpr int16_t kShadowlessMutant = 10;

uint8_t Flip(const SpriteBase& s) {
    return uint8_t(s.flipH);
}

int16_t Width(const Rect& r) {
    return int16_t(r.right - r.left);
}

// The standard blit with the sprite's lookup table and, when asked, tint.
BlitArgs Standard(PixMapHandle sheet, SpriteGH& s, bool tinted) {
    // The record holds pointers into the sprite and to viewRECT, not copies, so it has to be used
    // while the sprite lives and before its rectangles change. Callers overwrite single fields
    // (clip, alpha, srcRect, lookup) before passing it to Blit.
    return BlitArgs{.src = sheet,
                    .srcRect = StepRect(s),
                    .dstRect = &s.drawRect,
                    .clip = &viewRECT,
                    .lookup = s.colorTable,
                    .tint = tinted ? &s.tint : nullptr,
                    .flipH = Flip(s)};
}

// The pests' own blit: its clip, lookup, tint, mirror and turn.
BlitArgs PestBlit(SpriteGH& pest) {
    // The turn is narrowed to int8_t, so angle has to stay within -128 to 127; 130 would arrive as
    // -126.
    return BlitArgs{.src = enemyPMAP,
                    .srcRect = StepRect(pest),
                    .dstRect = &pest.drawRect,
                    .clip = &pest.drawClip,
                    .lookup = pest.colorTable,
                    .tint = &pest.tint,
                    .flipH = Flip(pest),
                    .rotation = int8_t(pest.angle)};
}

void DrawSnake(SpriteGH& snake) {
    // In its hole the hole's own background, taken from the picture so
    // far, covers the part of the snake inside it.
    const bool inHole = snake.bombBlocked;
    // probeRect is in room coordinates while the pictures are in view coordinates, so it is
    // converted once and the same rectangle serves for saving and for putting back.
    const Rect hole = RoomToView(snake.probeRect);
    if (inHole)
        CopyBits(buildPMAP, savePMAP, &hole, &hole, srcCopy, nullptr);
    Blit(Via::drawSprite, PestBlit(snake));
    // The glow belongs to the visible picture only, so the shadow pass leaves it out.
    if (snake.colorTable == medusaTABLE && !shadowMode)
        DrawSprite_Glow(&snake);
    // Clipping to the snake's own rectangle limits the repair to pixels the snake can have
    // touched. With a hole from 100 to 140 across and a snake from 120 to 180, only 120 to 140 is
    // put back.
    if (inHole)
        Blit(Via::copySprite, {.src = savePMAP,
                               .srcRect = &hole,
                               .dstRect = &hole,
                               .clip = &snake.drawRect,
                               .mode = 0});
}

void DrawSpiderThread(const SpriteGH& spider) {
    // Point takes the vertical coordinate first, hence homeV before homeH.
    const Point anchor = RoomToView(Point{int16_t(spider.homeV), int16_t(spider.homeH)});
    const Rect& d = spider.drawRect;
    PushPort();
    SetPort_(buildPMAP, nullptr);
    // Without a colour table the line is drawn in whatever foreground colour the port already has.
    if (mainCLUT)
        RGBForeColor(&(*mainCLUT)->ctTable[grayINDEX[11]].rgb);
    MoveTo(anchor.h, anchor.v);
    // The thread ends 8 pixels above the middle of the spider: a drawRect from 100 to 140 across
    // and 60 to 100 down gives the end point h 120, v 72.
    LineTo(int16_t(d.left + (d.right - d.left) / 2), int16_t(d.top + (d.bottom - d.top) / 2 - 8));
    // The foreground colour goes back to black before the port is left, since later painting into
    // buildPMAP would otherwise come out grey.
    RGBForeColor(&blackRGB);
    PopPort();
}

// The action is looked at before the kind: a pest that is splashing, a stone ball or a splat looks
// the same whatever its kind, so these cases return before the second switch.
void DrawPest(SpriteGH& pest) {
    switch (pest.action) {
    case FrameId::splashFRAME:
        DrawSprite_Splash(&pest);
        return;
    case FrameId::stoneballFRAME:
        DrawSprite_Stoneball(&pest, 1);
        return;
    case FrameId::splatFRAME:
        DrawSprite_Splat(&pest);
        return;
    default:
        break;
    }
    switch (pest.kind) {
    case kSnake:
        DrawSnake(pest);
        break;
    case kBook:
        // A book casts a shadow only while subFlag is set, but it is drawn in the normal pass
        // either way.
        if (!shadowMode || pest.subFlag)
            Blit(Via::drawSprite, {.src = enemyPMAP,
                                   .srcRect = StepRect(pest),
                                   .dstRect = &pest.drawRect,
                                   .clip = &viewRECT,
                                   .tint = &pest.tint,
                                   .flipH = Flip(pest)});
        break;
    case kPlantPod: {
        const Rect* src = StepRect(pest);
        // The last argument is half the pod's tint alpha, so the shadow fades along with the pod:
        // 32 gives 16, and an odd 5 gives 2.
        if (src)
            DrawSpriteFadeShadow(enemyPMAP, buildPMAP, nullptr, src, &pest.drawRect, &pest.drawClip,
                                 1, -1, nullptr, &pest.tint, Flip(pest), 0, 0,
                                 int16_t(pest.tint.a / 2));
        break;
    }
    case kSpider:
        // The thread is drawn first so that the spider's body covers its lower end. A spider
        // turned to stone has no thread even while its action is still the drop.
        if (pest.action == FrameId::spiderdropFRAME && pest.colorTable != stoneTABLE)
            DrawSpiderThread(pest);
        Blit(Via::drawSprite, PestBlit(pest));
        break;
    default:
        if (pest.action == FrameId::whitebirdFRAME) {
            // Half transparent, cell by cell over the room.
            RGBAColor tint = pest.tint;
            // The tint is changed in a local copy, so the pest keeps its own alpha for later
            // pictures.
            tint.a = 16;
            const Rect* src = StepRect(pest);
            if (!src)
                break;
            // The blitter gets the addresses of copies, so nothing it writes there can reach the
            // shared frame table or the pest.
            Rect from = *src, to = pest.drawRect, clip = pest.drawClip;
            spriteBLITS->levelCopyRGB(enemyPMAP, buildPMAP, nullptr, &from, &to, &clip, 0, -1,
                                      nullptr, &tint, Flip(pest), 0, 0, nullptr, pest.alphaMap,
                                      nullptr, 0, nullptr, 1);
        } else {
            Blit(Via::drawSprite, PestBlit(pest));
        }
        break;
    }
}

// The guard's arm picture at part 0's place.
void DrawGuardArm(SpriteGH& guard, int index) {
    // Place and picture come from the arm, but colour table, tint and mirroring come from the
    // guard, which keeps the arm matched to the body.
    Blit(Via::drawSprite, {.src = enemyPMAP,
                           .srcRect = DrawPict(guardarmPICT, std::size(guardarmPICT), index),
                           .dstRect = &guard.parts[0].drawRect,
                           .clip = &viewRECT,
                           .lookup = guard.colorTable,
                           .tint = &guard.tint,
                           .flipH = Flip(guard)});
}

} // namespace

// DrawEnemies draws the guards and the mutants without naming them to the
// trace; the shadow pass calls their drawers by name.
static void GuardsPass();
static void MutantsPass();

void DrawDeathRats(int8_t alpha) {
    for (int slot = kPests - 1; slot >= 0; --slot) {
        SpriteGH& rat = _PEST[slot];
        if (!rat.on || rat.action != FrameId::ratwalkFRAME)
            continue;
        const Frame* frame = rat.GetFrame(rat.frameIndex);
        if (!frame)
            continue;
        // A negative alpha is raised to 0 before the cast to uint16_t; without that, -1 would
        // become 65535.
        DrawSpriteAlpha(enemyPMAP, buildPMAP, nullptr, &frame->frameRect, &rat.drawRect,
                        &rat.drawClip, 1, -1, rat.colorTable,
                        TempRGBA(32, 32, 32, uint16_t(alpha < 0 ? 0 : alpha)), uint8_t(rat.flipH),
                        0, 0, nullptr, nullptr);
    }
}

// Handles only the boss actions listed in the switch. The wizard, the witch, the skull jaw, the
// gargoyle and the banshee share the _BOSS table but have drawers of their own, so they fall
// through to default here. A new boss action needs a case in one of these drawers, or the boss
// stays invisible. The dragon and the tentacle take their picture from the boss's own pixMap, the
// bird and the hog from the shared enemyPMAP.
void DrawBosses() {
    for (int slot = kBosses - 1; slot >= 0; --slot) {
        Boss& boss = _BOSS[slot];
        if (!boss.on || boss.action < 1)
            continue;
        switch (boss.action) {
        case FrameId::bigbirdFRAME:
        case FrameId::bbirddeadFRAME: {
            BlitArgs a = Standard(enemyPMAP, boss, true);
            a.clip = &boss.drawClip;
            Blit(Via::drawSprite, a);
            break;
        }
        case FrameId::dragonFRAME:
        case FrameId::dragsleepFRAME:
            Blit(Via::drawSprite, Standard(boss.pixMap, boss, false));
            break;
        case FrameId::hogrunFRAME:
            Blit(Via::drawSprite, Standard(enemyPMAP, boss, false));
            break;
        case FrameId::tentacleFRAME: {
            BlitArgs a = Standard(boss.pixMap, boss, true);
            a.clip = &boss.drawClip;
            a.alpha = boss.alphaMap;
            Blit(Via::drawSpriteAlpha, a);
            break;
        }
        case FrameId::splashFRAME:
            DrawSprite_Splash(&boss);
            break;
        default:
            break;
        }
    }
}

// Later passes cover earlier ones, so moving a loop changes who appears in front. Only this
// function's own name goes to the trace, as the passes it calls do not name themselves.
void DrawEnemies() {
    TraceDraw("DrawEnemies");
    DrawBosses();
    for (int slot = kCrows - 1; slot >= 0; --slot) {
        SpriteGH& crow = _CROW[slot];
        if (!crow.on)
            continue;
        if (crow.action == FrameId::splashFRAME)
            DrawSprite_Splash(&crow);
        else
            Blit(Via::drawSprite, Standard(enemyPMAP, crow, true));
    }
    for (int slot = kEnemies - 1; slot >= 0; --slot) {
        SpriteGH& bucket = _ENEMY[slot];
        // Other actions in the _ENEMY table are passed over here without drawing.
        if (bucket.on && bucket.action == FrameId::buckethopFRAME)
            Blit(Via::drawSprite, Standard(enemyPMAP, bucket, true));
    }
    for (int slot = kGuards - 1; slot >= 0; --slot) {
        SpriteGH& door = _GDOOR[slot];
        // A door at frame 0 is skipped, so a door slot can be on without putting anything in the
        // picture.
        if (!door.on || door.frameIndex == 0)
            continue;
        Blit(Via::drawSprite, {.src = otherPMAP,
                               .srcRect = RectOf(DrawFrame(doorFRAME, door.frameIndex)),
                               .dstRect = &door.drawRect,
                               .clip = &viewRECT,
                               .flipH = Flip(door)});
    }
    // Guards follow the doors so that a guard overlapping a door is drawn over it.
    GuardsPass();
    for (int slot = kPests - 1; slot >= 0; --slot) {
        SpriteGH& pest = _PEST[slot];
        if (pest.on && pest.action != -1)
            DrawPest(pest);
    }
    DrawBrooms();
    MutantsPass();
}

static void MutantsPass() {
    for (int slot = kMutants - 1; slot >= 0; --slot) {
        SpriteGH& mutant = _MUTANT[slot];
        if (!mutant.on)
            continue;
        // The fire table is tested first, so a mutant wearing it is drawn as an ordinary tinted
        // sprite even if its action is a splash or an explosion. Reordering these branches would
        // change what a burning mutant looks like.
        if (mutant.colorTable == fireTABLE) {
            Blit(Via::drawSprite, Standard(enemyPMAP, mutant, true));
        } else if (mutant.action == FrameId::splashFRAME) {
            DrawSprite_Splash(&mutant);
        } else if (mutant.action == FrameId::bombexplFRAME) {
            BlitArgs a = Standard(otherPMAP, mutant, false);
            a.alpha = mutant.alphaMap;
            Blit(Via::copySpriteRGB, a);
        } else if (!shadowMode || mutant.mode != kShadowlessMutant) {
            Blit(Via::drawSprite, Standard(enemyPMAP, mutant, true));
        }
    }
}

static void GuardsPass() {
    for (int slot = kGuards - 1; slot >= 0; --slot) {
        SpriteGH& guard = _GUARD[slot];
        if (guard.on && guard.action == FrameId::guardwalkFRAME) {
            BlitArgs body = Standard(enemyPMAP, guard, true);
            body.srcRect = RectOf(DrawFrame(guardwalkFRAME, guard.frameIndex));
            // Facing decides the layering. Facing 1 puts the arm over the body; facing -1 puts the
            // moving arm behind it and arm picture 0 in front. A walking guard with any other
            // facing is not drawn.
            if (guard.facing == 1) {
                Blit(Via::drawSprite, body);
                DrawGuardArm(guard, guard.phase);
            } else if (guard.facing == -1) {
                DrawGuardArm(guard, guard.phase);
                Blit(Via::drawSprite, body);
                // The front arm is left out of the shadow pass.
                if (!shadowMode)
                    DrawGuardArm(guard, 0);
            }
        } else if (guard.on && guard.action == FrameId::guardfallFRAME) {
            BlitArgs a = Standard(enemyPMAP, guard, true);
            a.srcRect = RectOf(DrawFrame(guardfallFRAME, guard.frameIndex));
            Blit(Via::drawSprite, a);
        }
        // The arrow shares its guard's slot number but is tested by itself, so it stays in the
        // picture after the guard has fallen or gone.
        SpriteGH& arrow = _ARROW[slot];
        if (arrow.on)
            Blit(Via::drawSprite, Standard(enemyPMAP, arrow, false));
    }
}

void DrawBrooms() {
    for (int slot = kBrooms - 1; slot >= 0; --slot) {
        SpriteGH& broom = _BROOM[slot];
        if (!broom.on)
            continue;
        if (broom.action == FrameId::splashFRAME) {
            DrawSprite_Splash(&broom);
        } else if (broom.action == FrameId::broomFRAME) {
            BlitArgs a = Standard(enemyPMAP, broom, true);
            // The table has four frames a row and is passed as one flat list with its full length:
            // row 2, frame 3 is entry 11.
            a.srcRect = RectOf(DrawFrame(&broomFRAME[0][0], std::size(broomFRAME) * 4,
                                         broom.frameRow * 4 + broom.frameIndex));
            // A resting broom takes this tint on odd timer values and its own on even ones, so it
            // flickers as the timer runs. Testing against 0 rather than 1 also catches negative
            // odd values, whose remainder is -1. Only the blit's tint pointer changes, not the
            // broom's tint.
            if (broom.restFlag == 1 && broom.timer % 2 != 0)
                a.tint = TempRGBA(36, 48, 32, 32);
            Blit(Via::drawSprite, a);
        }
    }
}

void DrawGuards() {
    TraceDraw("DrawGuards");
    GuardsPass();
}

void DrawMutants() {
    TraceDraw("DrawMutants");
    MutantsPass();
}

void DrawHenchmen() {
    TraceDraw("DrawHenchmen");
    for (int slot = kHenchmen - 1; slot >= 0; --slot) {
        Henchman& hench = _HENCH[slot];
        if (hench.on)
            Blit(Via::drawSprite, Standard(hench.pixMap, hench, false));
    }
}

void DrawEyes() {
    TraceDraw("DrawEyes");
    for (int slot = kEyes - 1; slot >= 0; --slot) {
        SpriteGH& eye = _EYE[slot];
        if (!eye.on || (eye.action != FrameId::burneyeFRAME && eye.action != FrameId::medusaFRAME))
            continue;
        const bool upsideDown = eye.kind == 1;
        // The eyeball goes first, as the pupil is laid over it below.
        Blit(Via::copySpriteRGB, {.src = enemyPMAP,
                                  .srcRect = StepRect(eye),
                                  .dstRect = &eye.drawRect,
                                  .clip = &viewRECT,
                                  .lookup = eye.colorTable,
                                  .flipV = uint8_t(upsideDown)});
        const int8_t gazeV = eye.lastLookV;
        const Frame* pupil = nullptr;
        // State 0 picks the pupil from a table of three frames a row, with gazeV as the row and
        // gazeH as the column: gazeV 2 and gazeH 1 give entry 7. State 1 uses gazeH alone to index
        // the blink frames, and any other state shows the single open frame.
        if (eye.eyeState == 0)
            pupil =
                DrawFrame(&eyelookFRAME[0][0], std::size(eyelookFRAME) * 3, gazeV * 3 + eye.gazeH);
        else if (eye.eyeState == 1)
            pupil = DrawFrame(eyeblinkFRAME, eye.gazeH);
        else
            pupil = DrawFrame(eyeopenFRAME, 0);
        // Without a pupil frame the eyeball already drawn stays as it is.
        if (!pupil)
            continue;
        Rect at = eye.drawRect;
        // Vertical coordinates grow downwards, so the pupil sits 10 pixels below the middle of an
        // upright eye and 10 above that of an upside-down one.
        at.top = int16_t(at.top + (upsideDown ? -10 : 10));
        at.bottom = int16_t(at.bottom + (upsideDown ? -10 : 10));
        Rect r = CentredOn(pupil->frameRect, at);
        // Small shifts move the pupil with the gaze, and facing gives the sideways ones their
        // sign. In state 0 with gazeV 2, gazeH 2 and facing -1 the shift is 3 left and 2 down. In
        // state 2 with gazeH 1 the two sideways shifts cancel to 0.
        int16_t dh = 0, dv = 0;
        if (eye.eyeState != 0) {
            if (eye.eyeState == 2)
                dh = int16_t(-eye.facing);
            else
                dv = 1;
        } else if (gazeV == 0) {
            dv = -2;
        } else if (gazeV == 2) {
            dv = 2;
        }
        if (eye.gazeH == 1)
            dh = int16_t(dh + eye.facing);
        else if (eye.gazeH == 2)
            dh = int16_t(dh + 3 * eye.facing);
        r.left = int16_t(r.left + dh);
        r.right = int16_t(r.right + dh);
        r.top = int16_t(r.top + dv);
        r.bottom = int16_t(r.bottom + dv);
        Blit(Via::copySpriteRGB, {.src = enemyPMAP,
                                  .srcRect = &pupil->frameRect,
                                  .dstRect = &r,
                                  .clip = &viewRECT,
                                  .lookup = eye.colorTable2,
                                  .flipH = Flip(eye)});
    }
}

void DrawWizard() {
    TraceDraw("DrawWizard");
    for (int slot = kBosses - 1; slot >= 0; --slot) {
        Boss& boss = _BOSS[slot];
        // This is a range test on frame ids, so every id between wizchantFRAME and wizcastFRAME
        // counts as the wizard. An unrelated id numbered in between would be drawn here too.
        if (boss.on && boss.action >= FrameId::wizchantFRAME &&
            boss.action <= FrameId::wizcastFRAME) {
            BlitArgs a = Standard(boss.pixMap, boss, false);
            // The colour table and mirroring set by Standard are cleared, so the picture is copied
            // with its own colours and always the same way round.
            a.lookup = nullptr;
            a.flipH = 0;
            Blit(Via::copySprite, a);
        }
    }
    // A second walk rather than a second test in the first one: a witch is drawn over a wizard
    // whichever slots they hold.
    for (int slot = kBosses - 1; slot >= 0; --slot) {
        Boss& boss = _BOSS[slot];
        if (boss.on && boss.action >= FrameId::witchstirFRAME &&
            boss.action <= FrameId::witchspoonFRAME) {
            BlitArgs a = Standard(boss.pixMap, boss, false);
            a.lookup = nullptr;
            a.flipH = 0;
            Blit(Via::copySprite, a);
        }
    }
}

void WizardTickEnd() {
    for (Boss& boss : _BOSS) {
        if (!boss.on || boss.action < FrameId::wizchantFRAME || boss.action > FrameId::wizcastFRAME)
            continue;
        // Chanting counts only past the first frame and while the animation runs forward.
        const bool chanting =
            boss.action == FrameId::wizchantFRAME && boss.frameIndex > 0 && boss.animDir == 1;
        if ((chanting || boss.action == FrameId::wizcastFRAME) && HERO.action != kTeleporting) {
            // holdCount flips between 0 and 1, while the other two counters run 0, 1, 2, 3 and
            // back to 0, since 4 & 3 is 0. Stepping them here and not in DrawWizard keeps their
            // pace tied to logic ticks, however many pictures are drawn.
            boss.holdCount = boss.holdCount == 0 ? 1 : 0;
            boss.subMode2 = int8_t((boss.subMode2 + 1) & 3);
            boss.sparkB = uint8_t((boss.sparkB + 1) & 3);
        }
    }
}

void DrawSkullJaw() {
    TraceDraw("DrawSkullJaw");
    for (int slot = kBosses - 1; slot >= 0; --slot) {
        Boss& boss = _BOSS[slot];
        if (!boss.on || boss.action != FrameId::skulljawFRAME)
            continue;
        // Clipped to its start rectangle: what has sunk below it is hidden.
        const Rect home = RoomToView(boss.homeRect);
        // The jaw is drawn with shadTABLE and not with the boss's own colour table.
        Blit(Via::testFX, {.src = boss.pixMap,
                           .srcRect = StepRect(boss),
                           .dstRect = &boss.drawRect,
                           .clip = &home,
                           .mode = 2,
                           .lookup = shadTABLE,
                           .flipH = Flip(boss)});
    }
}

void DrawGargoyle() {
    TraceDraw("DrawGargoyle");
    for (int slot = kBosses - 1; slot >= 0; --slot) {
        Boss& boss = _BOSS[slot];
        if (!boss.on || boss.action < 1)
            continue;
        if (boss.action == FrameId::gargflameFRAME) {
            Blit(Via::drawSprite, Standard(enemyPMAP, boss, true));
        } else if (boss.action == FrameId::bansheeFRAME && boss.mode != kHiddenBanshee) {
            BlitArgs body = Standard(enemyPMAP, boss, true);
            body.mode = 0;
            body.alpha = boss.alphaMap;
            Blit(Via::drawSpriteAlpha, body);
            // The head is a separate part with its own frame and place, drawn after the body so
            // that it lies on top. It borrows the boss's colour table, tint and mirroring.
            Part& head = boss.parts[0];
            Blit(Via::drawSprite, {.src = enemyPMAP,
                                   .srcRect = StepRect(head),
                                   .dstRect = &head.drawRect,
                                   .clip = &viewRECT,
                                   .lookup = boss.colorTable,
                                   .tint = &boss.tint,
                                   .flipH = Flip(boss)});
        } else if (boss.action == FrameId::gargflapFRAME) {
            // Frame 0 gives the claw's height and resting width, frame 1 its width in the other
            // phases. If any of the three frames is missing the claw is left out, but the gargoyle
            // is still drawn.
            const Frame* claw0 = DrawFrame(gargclawFRAME, 0);
            const Frame* claw1 = DrawFrame(gargclawFRAME, 1);
            const Frame* claw = DrawFrame(gargclawFRAME, boss.phase);
            if (claw0 && claw1 && claw) {
                Rect r;
                r.bottom = boss.drawRect.bottom;
                r.top = int16_t(r.bottom - (claw0->frameRect.bottom - claw0->frameRect.top));
                // The edge towards the body stays put and the outer edge moves when the phase is
                // not 0. With drawRect.left at 100 and widths of 20 and 30, the mirrored claw
                // spans 96 to 116 at phase 0 and 86 to 116 otherwise. The unmirrored branch does
                // the same on the right side.
                if (boss.flipH) {
                    r.left = int16_t(boss.drawRect.left - 4);
                    r.right = int16_t(r.left + Width(claw0->frameRect));
                    if (boss.phase != 0)
                        r.left = int16_t(r.right - Width(claw1->frameRect));
                } else {
                    r.right = int16_t(boss.drawRect.right + 4);
                    r.left = int16_t(r.right - Width(claw0->frameRect));
                    if (boss.phase != 0)
                        r.right = int16_t(r.left + Width(claw1->frameRect));
                }
                BlitArgs a = Standard(enemyPMAP, boss, true);
                a.srcRect = &claw->frameRect;
                a.dstRect = &r;
                Blit(Via::drawSprite, a);
            }
            // The body comes after the claw and covers the part of it that reaches under the body.
            Blit(Via::drawSprite, Standard(enemyPMAP, boss, true));
        }
    }
}
