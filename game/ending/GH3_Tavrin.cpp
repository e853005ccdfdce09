/*
 * Runs the prince as a second Hero record, TAVRIN, steered by the flags in tavrinINPUT instead of
 * the player's keys. MoveTavrin turns the flags into hero moves, lets the scripted ending take its
 * step, then applies speed and gravity; AnimateTavrin advances his frames through the hero's own
 * step routines; DrawTavrin paints him and the ending's effects. The moves, the animation and the
 * drawing all branch on TAVRIN.action, which holds the hero's state ids, and PrinceFrame
 * translates these into the prince's pictures. PlaceTavrin has to come first, since moving and
 * animating do nothing while he is off.
 */
#include "game/ending/GH3_Tavrin.h"

#include "engine/app/QN_Demo.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/bosses/GH3_BossDispatch.h"
#include "game/ending/GH3_EndGame.h"
#include "game/ending/GH3_Story.h"
#include "game/hero/GH3_AnimateHero.h"
#include "game/hero/GH3_HeroRun.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/hero/GH3_Ropes.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_DrawerCommon.h"
#include "game/render/GH3_Drawers.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"

namespace {

// A catapult ride: no gravity of his own.
constexpr int16_t kCatapultMode = 330;
// The highest fall speed to which gravity still adds. A jump at 11 gets 5 more and reaches 16,
// after which its speed is left alone.
constexpr int16_t kFastFall = 11;
// A climbing step moves at most 10 px.
constexpr int kClimbStepMax = 10;

short CentreH(const Rect& r) {
    return placement::CentreH(r);
}

// Keeps flipH in step with facing; setting facing alone would leave the picture pointing the old
// way.
void Face(Hero& h, int8_t facing) {
    h.facing = facing;
    h.flipH = facing < 0 ? 1 : 0;
}

// The prince's frame for his state, and the clip it is drawn in; null when
// the state is not shown.
const Frame* PrinceFrame(const Hero& t, const Rect** clip) {
    namespace F = FrameId;
    *clip = &viewRECT;
    const int i = t.frameIndex;
    switch (t.action) {
    case F::standFRAME:
        return DrawFrame(::tavrinstandFRAME, 0);
    case F::runFRAME:
        return DrawFrame(::tavrinrunFRAME, i);
    case F::runjumpFRAME:
        return DrawFrame(::tavrinrunjumpFRAME, i);
    case F::landFRAME:
        return DrawFrame(::tavrinlandFRAME, 0);
    case F::jumpFRAME:
        return DrawFrame(::tavrinjumpFRAME, i);
    // Falling has no frames of its own and borrows the first jump frame.
    case F::fallFRAME:
        return DrawFrame(::tavrinjumpFRAME, 0);
    case F::dizzyFRAME:
        return DrawFrame(::tavrindizzyFRAME, i);
    case F::shakeFRAME:
        return DrawFrame(::tavrinshakeFRAME, i);
    case F::ropeclimbFRAME:
        return DrawFrame(::tavrinropeclimbFRAME, i);
    case F::turnforwFRAME:
        return DrawFrame(::tavrinturnforwFRAME, i);
    // This state is clipped to the whole picture, not just to the room's view.
    case F::tavrinstanceFRAME:
        *clip = &mainRECT;
        return DrawFrame(::tavrinstanceFRAME, i);
    default:
        return nullptr;
    }
}

void DrawEndEffects() {
    // Counts down, so lower slots are painted later and lie over higher ones.
    for (int i = kBossPows - 1; i >= 0; --i) {
        SpriteGH& s = _BOSSPOW[i];
        if (!s.on)
            continue;
        if (s.action == FrameId::shipsideFRAME) {
            // Cell by cell into the room, so the foreground pieces stay in
            // front of the ship.
            const Rect* src = StepRect(s);
            if (!s.pixMap || !src)
                continue;
            Rect from = *src, to = s.drawRect, clip = s.drawClip;
            spriteBLITS->levelCopyRGB(s.pixMap, buildPMAP, nullptr, &from, &to, &clip, 0, -1,
                                      nullptr, &s.tint, 0, 0, 0, nullptr, s.alphaMap, nullptr, 0,
                                      nullptr, 1);
            continue;
        }
        if (s.action == FrameId::mgglowFRAME || s.action == FrameId::mgexplodeFRAME) {
            if (!s.pixMap)
                continue;
            BlitArgs a{.src = s.pixMap,
                       .srcRect = StepRect(s),
                       .dstRect = &s.drawRect,
                       .clip = &viewRECT,
                       .mode = 0,
                       .tint = &s.tint};
            a.alpha = AlphaOf(s.pixMap);
            Blit(Via::drawScale, a);
        }
    }
}

// The prince's climb has no rope-end test: climbing down he would go on
// through the floor and out of the room. Reaching a floor, he stands on it.
void OntoFloorBelow() {
    Hero& t = TAVRIN;
    // The action is tested again because the climbing step that ran just before may already have
    // taken him off the rope.
    if (t.action != FrameId::ropeclimbFRAME || !t.moveV || t.dirV != 1)
        return;
    const short c = CentreH(t.rect);
    if (WallPixel(c, t.rect.bottom) < kFloorMask)
        return;
    // Lifts him until his lowest row is clear of the floor. If the floor starts at row 300 and his
    // bottom is 306, six lifts bring it to 300, with row 299 his lowest. Ten tries are enough
    // because one step sinks him no deeper than that.
    for (int n = 0; n < kClimbStepMax && WallPixel(c, short(t.rect.bottom - 1)) >= kFloorMask; ++n)
        OffsetSprite_GH(t, 0, -1);
    t.moveV = 0;
    TavrinStand();
}

} // namespace

// He takes the standing pose before centring, so that the frame is in place when he is moved to
// the point, and again afterwards, so that his bottom is fitted at the new spot. Clearing the
// input last keeps old flags from moving him.
void PlaceTavrin(short h, short v) {
    TAVRIN.Reset();
    TAVRIN.rect = mainLEVEL.GetPieceRect(0);
    TAVRIN.Activate();
    TAVRIN.drawInFront = 1;
    TAVRIN.health = 100;
    // He faces the middle of the 640 px wide picture: left from 320 on, right up to 319.
    Face(TAVRIN, h > 319 ? -1 : 1);
    TavrinStand();
    CentreHeroOn(TAVRIN, h, v);
    TavrinStand();
    tavrinINPUT.Reset();
}

void TavrinStand() {
    placement::StartFrameSet(TAVRIN, FrameId::tavrinstandFRAME);
    effects::RefitBottom(TAVRIN);
    TAVRIN.prevAction = TAVRIN.action;
    // The frame set is the prince's own, but the action must be the shared standFRAME: PrinceFrame
    // has no case for tavrinstandFRAME and would draw nothing.
    TAVRIN.action = FrameId::standFRAME;
    TAVRIN.frameIndex = 0;
    TAVRIN.animCount = 0;
    TAVRIN.DisableParts();
}

// Turns the two towards each other and opens the story bars. With equal centres the prince faces
// right and the hero left, so they never face the same way.
void TavrinTurnForward() {
    Face(TAVRIN, CentreH(TAVRIN.rect) > CentreH(HERO.rect) ? -1 : 1);
    SetHeroFrameSet(TAVRIN, FrameId::turnforwFRAME, 1);
    Face(HERO, CentreH(HERO.rect) < CentreH(TAVRIN.rect) ? 1 : -1);
    SetHeroFrameSet(HERO, FrameId::turnforwFRAME, 1, HeroAnchorH::back);
    // Only the hero is given a following state and a direction of -1; the prince's turn is left as
    // SetHeroFrameSet starts it.
    HERO.nextAction = FrameId::standFRAME;
    HERO.animDir = -1;
    if (mainDEMO.GetState() == 1)
        APPL.SaveDemo();
    StoryMode(1);
}

void Tavrin_FaceHero() {
    Face(TAVRIN, CentreH(HERO.rect) < CentreH(TAVRIN.rect) ? -1 : 1);
    const int32_t speed = TAVRIN.hSpeed < 0 ? -TAVRIN.hSpeed : TAVRIN.hSpeed;
    TAVRIN.hSpeed = speed * TAVRIN.facing;
}

void MoveTavrin() {
    if (!TAVRIN.on)
        return;
    // Left wins when both flags are set. Neither is cleared here, so he keeps running until the
    // flag is changed, unlike the jump below.
    if (tavrinINPUT.left)
        HeroLeft(TAVRIN);
    else if (tavrinINPUT.right)
        HeroRight(TAVRIN);
    else
        HeroStop(TAVRIN);
    if (tavrinINPUT.jump) {
        HeroJump(TAVRIN);
        tavrinINPUT.jump = 0; // one jump per write
    }
    // Comes after the flags are read, so input the script writes now takes effect on the next
    // tick, while speeds it changes already count in the move below.
    EndGameProcess();
    if (bossPassEnded)
        return; // the room changed under him: he is placed in the new one
    OffsetSprite_GH(TAVRIN, short(TAVRIN.hSpeed), short(TAVRIN.vSpeed));
    const int16_t state = TAVRIN.action;
    if (state == FrameId::runjumpFRAME)
        HeroCheckRopes(&TAVRIN);
    const bool airborne = state == FrameId::jumpFRAME || state == FrameId::runjumpFRAME ||
                          state == FrameId::fallFRAME ||
                          (state == FrameId::landFRAME && TAVRIN.nextAction == FrameId::standFRAME);
    // Gravity is added after the move and so shows from the next tick on. A standing jump gains 5
    // a tick and a running jump 3, which gives the running jump the flatter arc.
    if (airborne && TAVRIN.mode != kCatapultMode && TAVRIN.vSpeed <= kFastFall) {
        if (state == FrameId::jumpFRAME)
            TAVRIN.vSpeed += 5;
        else if (state == FrameId::runjumpFRAME)
            TAVRIN.vSpeed += 3;
    }
}

void AnimateTavrin() {
    if (!TAVRIN.on)
        return;
    // Each step runs once its step delay has run out, as the hero's do.
    if (TAVRIN.animCount != 0) {
        // A delay of 2 is counted down on two ticks and the step runs on the third.
        --TAVRIN.animCount;
    } else {
        switch (TAVRIN.action) {
        case FrameId::runFRAME:
            AnimateHero_Run(TAVRIN);
            break;
        case FrameId::runjumpFRAME:
        case FrameId::landFRAME:
        case FrameId::jumpFRAME:
            AnimateHero_Jump(TAVRIN);
            break;
        case FrameId::dizzyFRAME:
            AnimateHero_Dizzy(TAVRIN);
            break;
        case FrameId::shakeFRAME:
            AnimateHero_Shake(TAVRIN);
            break;
        case FrameId::ropeclimbFRAME:
            AnimateHero_RopeClimb(TAVRIN);
            OntoFloorBelow();
            break;
        case FrameId::turnforwFRAME:
            AnimateHero_TurnForw(TAVRIN);
            break;
        default:
            break;
        }
    }
    // Blinking ignores the step delay and runs every tick: blinkFrame goes 0, 1, 2 and back to 0,
    // and the flip changes at each return, every third tick. The on flag is read again because a
    // step above may have switched him off.
    if (TAVRIN.on && TAVRIN.dizzy) {
        if (TAVRIN.blinkFrame > 1) {
            TAVRIN.blinkFrame = 0;
            TAVRIN.blinkFlip = TAVRIN.blinkFlip ? 0 : 1;
        } else {
            ++TAVRIN.blinkFrame;
        }
    }
}

void DrawTavrin() {
    TraceDraw("DrawTavrin");
    // Drawn before the tests on the prince, so the effects show even while he is off, and they lie
    // behind him when he is on.
    DrawEndEffects();
    if (!TAVRIN.on || !TAVRIN.drawInFront || !tavrinPMAP)
        return;
    const Rect* clip = nullptr;
    const Frame* frame = PrinceFrame(TAVRIN, &clip);
    if (frame) {
        // Works on a copy: raising drawRect itself for run frames 1 and 5 would add another 2 px
        // with every picture drawn.
        Rect at = TAVRIN.drawRect;
        if (TAVRIN.action == FrameId::runFRAME &&
            (TAVRIN.frameIndex == 1 || TAVRIN.frameIndex == 5)) {
            at.top = int16_t(at.top - 2);
            at.bottom = int16_t(at.bottom - 2);
        }
        DrawSprite(tavrinPMAP, buildPMAP, nullptr, &frame->frameRect, &at, clip, 1, -1,
                   TAVRIN.colorTable, &TAVRIN.tint, uint8_t(TAVRIN.flipH), 0, 0);
    }
    if (TAVRIN.dizzy && !shadowMode)
        DrawDizzyStars(&TAVRIN);
}

// One step darker per call, taking the red value as the brightness for the whole tint. It stops at
// 0, where another step would pass -1.
void DarkenHero(Hero& hero) {
    if (hero.tint.r == 0)
        return;
    hero.tint.SetBright(char(hero.tint.r - 1));
}

void LoadTavrin() {}

void DisposeTavrin() {}
