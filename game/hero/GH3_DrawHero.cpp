/*
 * Draws the hero into buildPMAP according to his action, and settles his fading and colours at the
 * end of a tick. DrawHero lets DrawHeroBody choose the drawing for the action, then adds the dizzy
 * stars and the propeller. The body functions find a frame through the checked lookups and blit it
 * with Sprite, Overlay or a blitter of their own, later blits covering earlier ones. In shadowMode
 * several extras are left out. The fade count, the teleport colours and the ring's place advance
 * in HeroDrawingTickEnd and not while drawing.
 */
#include "game/hero/GH3_DrawHero.h"

#include <algorithm>

#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Frames.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_Drawers.h"
#include "game/render/GH3_SpriteDraw.h"

namespace {

namespace F = FrameId;

// An F:: name is the number of a frame set; the same name without it is the array of that set's
// frames. The drawing uses both, so a renumbered set must stop the build here.
static_assert(F::standFRAME == 154 && F::runFRAME == 155 && F::turnforwFRAME == 189 &&
                  F::turnbackFRAME == 190 && F::teleportFRAME == 255 && F::stanceFRAME == 232 &&
                  F::fbringFRAME == 133 && F::chopflyFRAME == 44 && F::mglaughFRAME == 29 &&
                  F::armleverFRAME == 49 && F::sidestepFRAME == 192 && F::hangbarFRAME == 217,
              "the hero's drawing follows the frame-set numbers");
static_assert(F::shieldstandFRAME == 214 && F::shieldholdFRAME == 216 && F::bladehangFRAME == 220 &&
                  F::bumpheadFRAME == 226 && F::hitheadFRAME == 227 && F::shieldturnFRAME == 229 &&
                  F::placebombFRAME == 231 && F::shielduseFRAME == 234 && F::shockFRAME == 252 &&
                  F::crawlenterFRAME == 186 && F::enterdoorFRAME == 195 && F::rollFRAME == 171,
              "the overlay rows are 214-216, 220, 226, 227 and 229-231");
static_assert(F::chopgetFRAME == 41 && F::chopstrapFRAME == 42 && F::choplandFRAME == 43 &&
                  F::chopturnFRAME == 45 && F::chopfallFRAME == 46 && F::chopleanFRAME == 47 &&
                  F::armleanFRAME == 50 && F::armbombFRAME == 51 && F::climbFRAME == 159 &&
                  F::fallFRAME == 164 && F::dizzyFRAME == 166 && F::shakeFRAME == 167 &&
                  F::fallforwFRAME == 168 && F::fallbackFRAME == 169 && F::weaprunFRAME == 204 &&
                  F::shieldgetFRAME == 215 && F::usekeyFRAME == 230 && F::runenterFRAME == 233 &&
                  F::burnFRAME == 253 && F::bonesFRAME == 254,
              "the body table's frame sets");

constexpr int16_t kTubeLaunch = 9;
constexpr int16_t kRingModeA = 5;
constexpr int16_t kRingModeB = 12;
constexpr int16_t kLookDownModeA = 7;
constexpr int16_t kLookDownModeB = 210;
constexpr uint8_t kFullShade = 32;
constexpr int8_t kTeleportSteps = 12;
constexpr int16_t kHeadSize = 12;
constexpr int kLegsPart = 3;
constexpr int kPropellerPart = 2;
constexpr int kFadeStepsPerTick = 4;

// A frame index past its set is a kit mistake: it is reported once and
// nothing is drawn for it.
const Frame* Checked(const Frame* frame) {
    // One flag serves every caller, so just the first bad index of a run is reported. The null is
    // passed on, and callers have to test for it.
    static bool reported = false;
    if (!frame && !reported) {
        reported = true;
        DebugDialog("DrawHero: a frame index lies past its set."_p, ""_p, 0);
    }
    return frame;
}

const Frame* HeroFrame() {
    return Checked(HERO.GetFrame(HERO.frameIndex));
}

// The array's own length is the limit. The sign is tested before the cast, since a negative index
// would turn into a huge size_t.
template <size_t N> const Frame* FrameAt(Frame (&set)[N], int index) {
    return Checked(index >= 0 && size_t(index) < N ? &set[index] : nullptr);
}

// Unlike FrameAt this gives null without a report, because an index outside the table is a normal
// case here: a headPose of -1 means that no head is drawn.
template <size_t N> const Rect* PictAt(Rect (&table)[N], int index) {
    return index >= 0 && size_t(index) < N ? &table[index] : nullptr;
}

// The hero's flip as the mirror the blitters take; 0 or 1 here.
uint8_t Mirror() {
    return uint8_t(HERO.flipH);
}

// A blit of the standard form: into buildPMAP, no mask map, mode 1,
// colour -1, no vertical mirror.
void Sprite(PixMapHandle sheet, const Rect& src, const Rect& dst, const Rect& clip, void* table,
            const RGBAColor* tint, uint8_t mirror, int8_t rotation = 0) {
    DrawSprite(sheet, buildPMAP, nullptr, &src, &dst, &clip, 1, -1, table, tint, mirror, 0,
               rotation);
}

void Overlay(PixMapHandle sheet, const Rect& src, const Rect& dst, const Rect& clip,
             uint8_t mirror) {
    // No colour table and no tint are passed, so an overlay keeps its own colours whatever state
    // the hero is in.
    spriteBLITS->copySprite(sheet, buildPMAP, nullptr, &src, &dst, &clip, 1, -1, nullptr, nullptr,
                            mirror, 0, 0, nullptr);
}

// The 12 x 12 rectangle of a head, dx and dy from the top centre of the body.
Rect HeadRect(int16_t dx, int16_t dy) {
    const Rect& body = HERO.drawRect;
    Rect head;
    // With a body from 100 to 130 and dx 2 the head runs from 111 to 123: centre 115, plus 2,
    // minus half of 12.
    head.left = int16_t((body.left + body.right) / 2 + dx - kHeadSize / 2);
    head.top = int16_t(body.top + dy);
    head.right = int16_t(head.left + kHeadSize);
    head.bottom = int16_t(head.top + kHeadSize);
    // The shared rectW and rectH are changed as well, so a caller cannot count on older values in
    // them.
    rectW = rectH = kHeadSize;
    return head;
}

void Head(const Rect* pict, const Rect& at, const Rect& clip, void* table, const RGBAColor* tint) {
    if (pict)
        Sprite(heroPMAP, *pict, at, clip, table, tint, Mirror());
}

void DrawRocksInHand() {
    // The rock cursor is the game's; drawing leaves it as it found it.
    const int8_t cursor = rockNum;
    // DrawRock takes no argument and works on rockNum, so the loop has to run on that variable
    // itself. It ends at -1, which is no valid rock, hence the restore.
    for (rockNum = kRocks - 1; rockNum >= 0; --rockNum)
        if (_ROCK[rockNum].on && _ROCK[rockNum].held)
            DrawRock();
    rockNum = cursor;
}

// ---- The actions' bodies -------------------------------------------------------------------

bool DrawsLookupFade() {
    // Must agree with DrawHeroBody: true just for the actions that end in DrawHeroLookupFade
    // there, which are the shake and those of the default case. An action given its own case there
    // needs a line here too, or its fade would count down unseen.
    switch (HERO.action) {
    case F::shakeFRAME:
        return HERO.fadeCount != 0;
    case F::turnforwFRAME:
    case F::turnbackFRAME:
    case F::mstarStand:
    case F::givingUp:
    case F::standFRAME:
    case F::choplandFRAME:
    case F::chopflyFRAME:
    case F::chopleanFRAME:
    case F::chopgetFRAME:
    case F::chopstrapFRAME:
    case F::chopturnFRAME:
    case F::chopfallFRAME:
    case F::runFRAME:
    case F::weaprunFRAME:
    case F::climbFRAME:
    case F::fallforwFRAME:
    case F::fallbackFRAME:
    case F::fallFRAME:
    case F::rollFRAME:
    case F::crawlenterFRAME:
    case F::enterdoorFRAME:
    case F::shieldstandFRAME:
    case F::shieldgetFRAME:
    case F::shieldholdFRAME:
    case F::hangbarFRAME:
    case F::bladehangFRAME:
    case F::bumpheadFRAME:
    case F::hitheadFRAME:
    case F::shieldturnFRAME:
    case F::usekeyFRAME:
    case F::placebombFRAME:
    case F::stanceFRAME:
    case F::runenterFRAME:
    case F::shielduseFRAME:
    case F::shockFRAME:
    case F::burnFRAME:
    case F::bonesFRAME:
    case F::teleportFRAME:
        return false;
    default:
        return HERO.fadeCount != 0;
    }
}

// The hero in his own colours and, over him, in the second colours at the
// fading alpha.
void DrawHeroLookupFade() {
    const Frame* f = HeroFrame();
    if (!f)
        return;
    // The first blit shows him in his usual table and the second covers it by the strength of
    // fadeCount. As the count falls, the second colours thin out and the first remain.
    Sprite(heroPMAP, f->frameRect, HERO.drawRect, HERO.drawClip, HERO.colorTable, &HERO.tint,
           Mirror());
    const RGBAColor fade = *TempRGBA(32, 32, 32, HERO.fadeCount);
    Sprite(heroPMAP, f->frameRect, HERO.drawRect, HERO.drawClip, HERO.colorTable2, &fade, Mirror());
}

// Draws one part at its own rectangle but with the hero's mirror, so parts have no flip of their
// own here.
void DrawPart(int n, PixMapHandle sheet, const Rect& clip, void* table, const RGBAColor* tint) {
    Part& part = HERO.parts[uint32_t(n)];
    if (!part.on)
        return;
    if (const Frame* f = Checked(part.GetFrame(part.frameIndex)))
        Sprite(sheet, f->frameRect, part.drawRect, clip, table, tint, Mirror());
}

void DrawHeroStand() {
    // The body is frame 0 of the standing set for all three actions that come here; what varies is
    // the head and the arms.
    const Frame* body = FrameAt(standFRAME, 0);
    // The rolled head shows while a conveyor moves him and he is not holding an aim, or while
    // MORGRATH laughs; headPose is ignored then.
    const bool rolled = (HERO.conveyorH != 0 && HERO.aimHold == 0) ||
                        (MORGRATH.on && MORGRATH.action == F::mglaughFRAME);
    const Rect* head = rolled ? &headrollPICT : PictAt(headPICT, HERO.headPose);
    const Rect at = HeadRect(int16_t(2 * HERO.facing), -2);
    auto bodyAndHead = [&] {
        if (body)
            Sprite(heroPMAP, body->frameRect, HERO.drawRect, viewRECT, HERO.colorTable, &HERO.tint,
                   Mirror());
        Head(head, at, viewRECT, HERO.colorTable, &HERO.tint);
    };
    auto farArm = [] {
        if (!shadowMode)
            DrawPart(1, heroPMAP, viewRECT, HERO.colorTable, &HERO.tint);
    };
    // The order makes the depth. Unmirrored, part 1 goes behind the body and part 0 with the rocks
    // in front; mirrored, the two change places. Part 1 is left out of the shadow either way.
    if (HERO.flipH == 0) {
        farArm();
        bodyAndHead();
        DrawPart(0, heroPMAP, viewRECT, HERO.colorTable, &HERO.tint);
        DrawRocksInHand();
    } else if (HERO.flipH == 1) {
        DrawPart(0, heroPMAP, viewRECT, HERO.colorTable, &HERO.tint);
        DrawRocksInHand();
        bodyAndHead();
        farArm();
    }
}

void DrawChopArm(int n) {
    Part& part = HERO.parts[uint32_t(n)];
    if (!part.on)
        return;
    const Frame* f = Checked(part.GetFrame(part.frameIndex));
    if (!f)
        return;
    // The arms on the lever, leaning or with a bomb are cut from the pack's sheet and need its
    // overlay on top; other arm sets come from the hero's own sheet.
    const bool packArm = part.action == F::armleverFRAME || part.action == F::armleanFRAME ||
                         part.action == F::armbombFRAME;
    if (packArm) {
        Sprite(chopperPMAP, f->frameRect, part.drawRect, viewRECT, HERO.colorTable, nullptr,
               Mirror());
        Overlay(chopOverlayPMAP, f->frameRect, part.drawRect, viewRECT, Mirror());
    } else {
        Sprite(heroPMAP, f->frameRect, part.drawRect, viewRECT, HERO.colorTable, nullptr, Mirror());
    }
}

void DrawHeroChopFly() {
    // flipH is used as a part index below, so any value other than 0 or 1 must stop here.
    if (HERO.flipH != 0 && HERO.flipH != 1)
        return;
    // Unmirrored, part 0 is the near arm and part 1 the far one; mirrored it is the reverse. The
    // far arm is drawn before the body, the near arm after it, and the rocks go with part 0 in
    // both cases.
    const int nearArm = HERO.flipH;
    DrawChopArm(1 - nearArm);
    if (HERO.flipH != 0)
        DrawRocksInHand();
    if (const Frame* f = HeroFrame()) {
        Sprite(chopperPMAP, f->frameRect, HERO.drawRect, viewRECT, HERO.colorTable, nullptr,
               Mirror());
        Overlay(chopOverlayPMAP, f->frameRect, HERO.drawRect, viewRECT, Mirror());
    }
    // The leaning set gets no separate head. For the others the head sits 15 below the top of the
    // body in flight and 14 on landing.
    if (HERO.action != F::chopleanFRAME) {
        const int16_t dy = HERO.action == F::chopflyFRAME ? 15 : 14;
        Head(PictAt(headPICT, HERO.headPose), HeadRect(int16_t(2 * HERO.facing), dy), viewRECT,
             HERO.colorTable, nullptr);
    }
    DrawChopArm(nearArm);
    if (HERO.flipH == 0)
        DrawRocksInHand();
}

void DrawHeroTurnBack() {
    if (const Frame* f = HeroFrame())
        Sprite(heroPMAP, f->frameRect, HERO.drawRect, HERO.drawClip, HERO.colorTable, nullptr,
               Mirror());
    // The turn heads lie in pairs, one for each step: entries 0 and 1 for the usual turn, 2 and 3
    // when a sidestep or mstarStand follows. Step 1 before a sidestep gives 1 * 2 + 1 = 3.
    const int row = HERO.nextAction == F::sidestepFRAME || HERO.nextAction == F::mstarStand ? 1 : 0;
    const int16_t dx = HERO.frameIndex == 1 ? int16_t(2 * HERO.facing) : 0;
    const int step = HERO.frameIndex;
    const Rect* head = step >= 0 && step < 2 ? PictAt(headturnPICT, row * 2 + step) : nullptr;
    Head(head, HeadRect(dx, 2), HERO.drawClip, HERO.colorTable, nullptr);
}

bool RingOn() {
    // The mode alone is not enough: the spell must be on and in its bringing set, or its rectangle
    // says nothing about a ring.
    return (HERO.mode == kRingModeA || HERO.mode == kRingModeB) && SPELL.on &&
           SPELL.action == F::fbringFRAME;
}

int16_t RingLine() {
    return int16_t((SPELL.rect.top + SPELL.rect.bottom) / 2);
}

// The part of the hero on one side of the ring, in view coordinates: below
// it for the stoneball and the armour, above it for the fireball.
Rect RingBand() {
    // drawRect and rect differ by the scroll, and this is the vertical part of it. With rect.top
    // 200 and drawRect.top 50 it is -150, so a ring at 230 lies at 80 in the view.
    const int16_t toView = int16_t(HERO.drawRect.top - HERO.rect.top);
    const int16_t line = int16_t(RingLine() + toView);
    Rect band = HERO.drawRect;
    if (SPELL.colorTable == shieldTABLE || SPELL.colorTable == purpleTABLE)
        band.top = line;
    else
        band.bottom = line;
    // The limits keep the band on his body. If the ring is past his feet and the lower side is
    // wanted, top ends up at or below bottom, which EmptyBand catches.
    band.bottom = std::min<int16_t>(band.bottom, int16_t(HERO.rect.bottom + toView));
    band.top = std::max<int16_t>(band.top, int16_t(HERO.rect.top + toView));
    return band;
}

bool EmptyBand(const Rect& r) {
    return r.top >= r.bottom || r.left >= r.right;
}

void DrawHeroTurnForw() {
    if (const Frame* f = HeroFrame())
        Sprite(heroPMAP, f->frameRect, HERO.drawRect, viewRECT, HERO.colorTable, nullptr, Mirror());
    const bool ring = RingOn();
    const Rect band = ring ? RingBand() : Rect{0, 0, 0, 0};
    // The spell's colours are laid over the part of him the ring has passed, by drawing him again
    // with the band as the clip. This blit uses frame 1 of the set whatever his own step is.
    if (ring && !EmptyBand(band))
        if (const Frame* second = FrameAt(turnforwFRAME, 1))
            Sprite(heroPMAP, second->frameRect, HERO.drawRect, band, SPELL.colorTable, nullptr,
                   Mirror());
    // Just step 1 has a separate head. With his eyes on something it is drawn in the colours kept
    // in heroFILE, otherwise in his current table.
    if (HERO.frameIndex == 1) {
        void* own = heroFILE.colorTable;
        const Rect at = HeadRect(0, 2);
        if (HERO.mode == kTubeLaunch) {
            Head(&headupPICT, at, viewRECT, own, nullptr);
        } else if ((HERO.mode == kRingModeA || HERO.mode == kRingModeB) && HERO.headPose != -1) {
            const Rect* look = PictAt(headlookPICT, HERO.headPose);
            Head(look, at, viewRECT, own, nullptr);
            // The head is a blit of its own, so it needs the same second pass in the band or it
            // would keep its old colours.
            if (ring)
                Head(look, at, band, SPELL.colorTable, nullptr);
        } else {
            const bool looksDown = HERO.mode == kRingModeA || HERO.mode == kLookDownModeA ||
                                   HERO.mode == kLookDownModeB || HERO.mode == kRingModeB;
            Head(&headturnPICT[looksDown ? 4 : 5], at, viewRECT, HERO.colorTable, nullptr);
        }
    }
    // The ring comes last and lies over him; it casts no shadow.
    if (ring && !shadowMode)
        if (const Frame* f = Checked(SPELL.GetFrame(SPELL.frameIndex)))
            spriteBLITS->scaleSpriteRGB(
                SPELL.pixMap, buildPMAP, nullptr, &f->frameRect, &SPELL.drawRect, &viewRECT, 1, -1,
                SPELL.colorTable, TempRGBA(32, 32, 32, 16), 0, 0, 0, nullptr, nullptr, nullptr);
}

void DrawHeroRun() {
    const bool bob = HERO.frameIndex == 1 || HERO.frameIndex == 5;
    // Steps 1 and 5 are drawn 2 higher. The weapon is aligned while the rectangle is raised, so it
    // rises with him, and the shift is undone at the end, or it would add up with every drawing.
    if (bob) {
        HERO.drawRect.top = int16_t(HERO.drawRect.top - 2);
        HERO.drawRect.bottom = int16_t(HERO.drawRect.bottom - 2);
        HeroAlignWeapon();
    }
    const bool armed = HERO.action == F::weaprunFRAME;
    const Frame* f =
        armed ? FrameAt(weaprunFRAME, HERO.frameIndex) : FrameAt(runFRAME, HERO.frameIndex);
    if (f) {
        // Unarmed on the main screen he goes through DrawSprite2; the armed run and the run in
        // play use the standard blit.
        if (armed || gamePLAY)
            Sprite(heroPMAP, f->frameRect, HERO.drawRect, viewRECT, HERO.colorTable, &HERO.tint,
                   Mirror());
        else
            DrawSprite2(heroPMAP, buildPMAP, nullptr, &f->frameRect, &HERO.drawRect, &viewRECT, 1,
                        -1, HERO.colorTable, &HERO.tint, Mirror(), 0, 0);
    }
    if (bob) {
        HERO.drawRect.top = int16_t(HERO.drawRect.top + 2);
        HERO.drawRect.bottom = int16_t(HERO.drawRect.bottom + 2);
    }
}

void DrawHeroTeleport() {
    if (HERO.frameIndex >= kTeleportSteps)
        return;
    const Frame* f = HeroFrame();
    if (!f)
        return;
    RGBAColor tint = HERO.tint;
    if (HERO.timer != 0) {
        // While the timer runs, the teleport colours grow over his own: timer 3, 2 and 1 give an
        // alpha of 7, 15 and 23. The timer must not exceed 4, as a negative result would wrap in
        // the uint16_t.
        tint.a = uint16_t((4 - HERO.timer) * 31 / 4);
        Sprite(otherPMAP, f->frameRect, HERO.drawRect, viewRECT, heroFILE.colorTable, nullptr,
               Mirror());
        if (!shadowMode)
            spriteBLITS->copySpriteRGB(otherPMAP, buildPMAP, nullptr, &f->frameRect, &HERO.drawRect,
                                       &viewRECT, 0, -1, teleportTABLE, &tint, Mirror(), 0, 0,
                                       nullptr, HERO.alphaMap, nullptr);
    } else {
        // With the timer out he fades away over the steps: alpha 31 at step 0, 15 at step 6 and 2
        // at step 11. From step 12 the test at the top draws nothing.
        tint.a = uint16_t((kTeleportSteps - HERO.frameIndex) * 31 / kTeleportSteps);
        DrawSpriteAlpha(otherPMAP, buildPMAP, nullptr, &f->frameRect, &HERO.drawRect, &viewRECT, 1,
                        -1, HERO.colorTable, &tint, Mirror(), 0, 0, nullptr, HERO.alphaMap);
    }
}

void DrawHeroInDoorway() {
    // A hero partly darkened by the doorway has no shadow; it appears only at the full level of
    // 32.
    if (shadowMode && HERO.fadeLevel != kFullShade)
        return;
    const Frame* f = HeroFrame();
    if (!f)
        return;
    RGBAColor tint = HERO.tint;
    // The same level in red, green and blue darkens him without changing his hue. The mirror
    // passed below is 0, so flipH has no effect on this drawing.
    tint.r = tint.g = tint.b = HERO.fadeLevel;
    Sprite(heroPMAP, f->frameRect, HERO.drawRect, HERO.drawClip, HERO.colorTable, &tint, 0);
}

// A frame of the current set from a named sheet, then its overlay.
void DrawWithOverlay(PixMapHandle sheet, PixMapHandle overlay, const RGBAColor* tint) {
    // One frame rectangle is used on both sheets, so their pictures must lie at the same places.
    if (const Frame* f = HeroFrame()) {
        Sprite(sheet, f->frameRect, HERO.drawRect, HERO.drawClip, HERO.colorTable, tint, Mirror());
        Overlay(overlay, f->frameRect, HERO.drawRect, HERO.drawClip, Mirror());
    }
}

void DrawFromSheet(PixMapHandle sheet, const Rect& clip, void* table, const RGBAColor* tint,
                   int8_t rotation = 0) {
    if (const Frame* f = HeroFrame())
        Sprite(sheet, f->frameRect, HERO.drawRect, clip, table, tint, Mirror(), rotation);
}

void DrawHeroStance() {
    // For this set facing serves as a row number, 0 or 1, and not as a direction. A -1 left over
    // from another action falls outside the set, and nothing is drawn.
    const int row = HERO.facing;
    const int column = HERO.frameIndex;
    const bool inSet = row >= 0 && row < 2 && column >= 0 && column < 5;
    if (const Frame* f = Checked(inSet ? &stanceFRAME[row][column] : nullptr))
        DrawSprite2(heroPMAP2, buildPMAP, nullptr, &f->frameRect, &HERO.drawRect, &viewRECT, 1, -1,
                    HERO.colorTable, &HERO.tint, 0, 0, 0);
}

void DrawHeroBody() {
    switch (HERO.action) {
    case F::turnforwFRAME:
        return DrawHeroTurnForw();
    case F::turnbackFRAME:
        return DrawHeroTurnBack();
    case F::mstarStand:
    case F::givingUp:
    case F::standFRAME:
        return DrawHeroStand();
    case F::choplandFRAME:
    case F::chopflyFRAME:
    case F::chopleanFRAME:
        return DrawHeroChopFly();
    case F::chopgetFRAME:
    case F::chopstrapFRAME:
    case F::chopturnFRAME:
    case F::chopfallFRAME:
        return DrawWithOverlay(chopperPMAP, chopOverlayPMAP, nullptr);
    case F::runFRAME:
    case F::weaprunFRAME:
        return DrawHeroRun();
    case F::climbFRAME:
    case F::fallforwFRAME:
    case F::fallbackFRAME:
        return DrawFromSheet(heroPMAP, HERO.drawClip, HERO.colorTable, nullptr);
    case F::fallFRAME:
        DrawFromSheet(heroPMAP, HERO.drawClip, HERO.colorTable, nullptr);
        // In this mode a second, tinted pass goes over the first, but not over his shadow.
        if (HERO.mode == kTubeLaunch && !shadowMode)
            DrawFromSheet(heroPMAP, HERO.drawClip, HERO.colorTable, TempRGBA(36, 40, 40, 32));
        return;
    case F::shakeFRAME:
        if (HERO.fadeCount != 0)
            return DrawHeroLookupFade();
        if (const Frame* f = HeroFrame())
            DrawSpriteAlpha(heroPMAP, buildPMAP, nullptr, &f->frameRect, &HERO.drawRect, &viewRECT,
                            1, -1, HERO.colorTable, &HERO.tint, Mirror(), 0, 0, nullptr,
                            HERO.alphaMap);
        return;
    case F::rollFRAME:
        return DrawFromSheet(heroPMAP, viewRECT, HERO.colorTable, nullptr, int8_t(HERO.angle));
    case F::crawlenterFRAME:
    case F::enterdoorFRAME:
        return DrawHeroInDoorway();
    case F::hangbarFRAME:
        // The legs go first so that the body covers them; the fall-through then draws that body
        // like the other sets with an overlay.
        DrawPart(kLegsPart, heroPMAP2, viewRECT, HERO.colorTable, nullptr);
        [[fallthrough]];
    case F::shieldstandFRAME:
    case F::shieldgetFRAME:
    case F::shieldholdFRAME:
    case F::bladehangFRAME:
    case F::bumpheadFRAME:
    case F::hitheadFRAME:
    case F::shieldturnFRAME:
    case F::usekeyFRAME:
    case F::placebombFRAME:
        return DrawWithOverlay(heroPMAP2, overlayPMAP, &HERO.tint);
    case F::stanceFRAME:
        return DrawHeroStance();
    case F::runenterFRAME:
        if (const Frame* f = HeroFrame())
            DrawSprite2(heroPMAP2, buildPMAP, nullptr, &f->frameRect, &HERO.drawRect, &mainRECT, 1,
                        -1, HERO.colorTable, &HERO.tint, 0, 0, 0);
        return;
    case F::shielduseFRAME:
        if (const Frame* f = HeroFrame())
            spriteBLITS->copySpriteRGB(shieldPMAP, buildPMAP, nullptr, &f->frameRect,
                                       &HERO.drawRect, &viewRECT, 0, -1, nullptr, nullptr, Mirror(),
                                       0, 0, nullptr, GetPixMapAlpha(shieldPMAP), nullptr);
        return;
    case F::shockFRAME:
        return DrawFromSheet(otherPMAP, viewRECT, HERO.colorTable, &HERO.tint);
    case F::burnFRAME:
        if (const Frame* f = HeroFrame())
            DrawSpriteAlpha(otherPMAP, buildPMAP, nullptr, &f->frameRect, &HERO.drawRect, &viewRECT,
                            0, -1, HERO.colorTable, &HERO.tint, Mirror(), 0, 0, nullptr,
                            HERO.alphaMap);
        return;
    case F::bonesFRAME:
        // No colour table is passed, so the bones look the same whatever he was wearing.
        return DrawFromSheet(otherPMAP, HERO.drawClip, nullptr, nullptr);
    case F::teleportFRAME:
        return DrawHeroTeleport();
    default:
        // Actions without a case of their own come from the sheet in HERO.pixMap, or through the
        // fade while fadeCount is set.
        if (HERO.fadeCount != 0)
            return DrawHeroLookupFade();
        return DrawFromSheet(HERO.pixMap, HERO.drawClip, HERO.colorTable, &HERO.tint);
    }
}

void DrawPropeller() {
    const Part& part = HERO.parts[kPropellerPart];
    if (!part.on)
        return;
    const uint8_t powered = CHOP.propFast;
    // Just 0, the slow pictures, and 1, the fast ones, are drawn; any other value hides the
    // propeller.
    if (powered != 0 && powered != 1)
        return;
    // The tables hold four frames to a row: row 1, frame 2 is entry 6. PictAt turns an index past
    // the end into no drawing.
    const int index = CHOP.propRow * 4 + part.frameIndex;
    const Rect* pict = powered == 0 ? PictAt(propslowPICT, index) : PictAt(propfastPICT, index);
    if (pict)
        Sprite(chopperPMAP, *pict, part.drawRect, viewRECT, nullptr, nullptr, Mirror());
}

// ---- The tick's end ------------------------------------------------------------------------

// The ring's size by how far down the hero it has come, its place over him,
// and where he looks.
void MoveRing() {
    const int16_t line = RingLine();
    // The hero is divided into bands of 8 from his top. A ring at 230 over a top of 200 is in band
    // 3 and keeps its full size; bands 0 and 6 make it 16 narrower and 2 lower, bands 1, 4 and 5
    // half of that.
    const int d = (line - HERO.rect.top) / 8;
    const Rect& ringFrame = fbringFRAME[0].frameRect;
    int16_t w = int16_t(ringFrame.right - ringFrame.left);
    int16_t h = int16_t(ringFrame.bottom - ringFrame.top);
    if (d == 0 || d == 6) {
        w = int16_t(w - 16);
        h = int16_t(h - 2);
    } else if (d == 1 || d == 4 || d == 5) {
        w = int16_t(w - 8);
        h = int16_t(h - 1);
    }
    // This is set before the frame test below, so his eyes follow even if the spell has no frame
    // to place.
    HERO.headPose = int8_t(d < 3 ? 1 : 2);
    const Frame* f = SPELL.GetFrame(SPELL.frameIndex);
    if (!f)
        return;
    const Rect before = SPELL.rect;
    // The spell is centred at full size first, and its parts are moved by that shift. Shrinking it
    // earlier would mix the change of size into the parts' movement.
    CenterRectToFrame(&SPELL.rect, int16_t((HERO.rect.left + HERO.rect.right) / 2), line, *f);
    const int16_t dh = int16_t(SPELL.rect.left - before.left);
    const int16_t dv = int16_t(SPELL.rect.top - before.top);
    for (int i = 0; i < kSpriteParts; ++i) {
        Part& part = SPELL.parts[uint32_t(i)];
        if (!part.on)
            continue;
        part.rect.left = int16_t(part.rect.left + dh);
        part.rect.right = int16_t(part.rect.right + dh);
        part.rect.top = int16_t(part.rect.top + dv);
        part.rect.bottom = int16_t(part.rect.bottom + dv);
    }
    const int16_t ch = int16_t((SPELL.rect.left + SPELL.rect.right) / 2);
    const int16_t cv = int16_t((SPELL.rect.top + SPELL.rect.bottom) / 2);
    // The smaller size is applied about the same centre. Right and bottom are built from left and
    // top, so an odd width or height is not lost to the halving.
    SPELL.rect.left = int16_t(ch - w / 2);
    SPELL.rect.right = int16_t(SPELL.rect.left + w);
    SPELL.rect.top = int16_t(cv - h / 2);
    SPELL.rect.bottom = int16_t(SPELL.rect.top + h);
    // rect has its final value now; the drawing rectangle must be derived after that.
    SPELL.SetDrawRect();
}

} // namespace

void DrawHero() {
    TraceDraw("DrawHero");
    // The loose pack is independent of him, so it is drawn even when the hero is off.
    if (!shadowMode && freeCHOP.active)
        DrawFreeSprite(&freeCHOP, 1);
    if (!HERO.on)
        return;
    DrawHeroBody();
    const bool dizzyAction = HERO.action == F::dizzyFRAME || HERO.action == F::shakeFRAME;
    if (dizzyAction && HERO.dizzy && !shadowMode)
        DrawDizzyStars(&HERO);
    // Comes after the body, so the blades lie over him.
    DrawPropeller();
}

void HeroDrawingTickEnd() {
    if (!HERO.on)
        return;
    // Any other action ends the dizziness, so it cannot reappear when he next starts to shake.
    if (HERO.action != F::dizzyFRAME && HERO.action != F::shakeFRAME)
        HERO.dizzy = 0;
    if (DrawsLookupFade()) {
        // The subtraction is done as int and stopped at 0, so the count cannot wrap in its
        // uint8_t: 10 goes to 6, 2 and 0. At 0 his normal colours are put back, and since the
        // count is tested first, this repeats as long as it stays 0 only if DrawsLookupFade says
        // so.
        HERO.fadeCount = uint8_t(std::max(0, HERO.fadeCount - kFadeStepsPerTick));
        if (HERO.fadeCount == 0)
            ResetHeroColors();
    }
    // Gives DrawHeroTeleport the table for its fade-out, which reads HERO.colorTable once the
    // timer is 0.
    if (HERO.action == F::teleportFRAME && HERO.timer == 0 && HERO.frameIndex < kTeleportSteps)
        HERO.colorTable = teleportTABLE;
    // The ring is moved here, once per call, so a second drawing for the shadow does not shift it
    // again.
    if (HERO.action == F::turnforwFRAME && RingOn())
        MoveRing();
}
