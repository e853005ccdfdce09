/*
 * Turns the up control into movement on stairs, ladders and ropes, and starts the climb down from
 * a ladder's top. Both ladder directions read the level's piece codes near the hero's feet,
 * require his rect to fit a window around the ladder, and end in TurnToLadder, which leaves the
 * action to follow in nextAction. HeroActionUp tests HERO.action afresh at each step, so what one
 * step changes decides what later ones do in the same tick.
 */
#include "game/hero/GH3_HeroActionUp.h"

#include <initializer_list>

#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/hero/GH3_HeroDoors.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_Stairs.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr int16_t kRopeOnChainLift = 6;
constexpr uint16_t kLadderTopFoot = 0x45e5;
constexpr int16_t kHoldBackMode = 228;

bool In(int32_t v, std::initializer_list<int32_t> values) {
    for (int32_t x : values)
        if (x == v)
            return true;
    return false;
}

uint16_t PieceAt(char layer, short h, short v) {
    return mainLEVEL.GetPiece(layer, mainLEVEL.GetPieceNumber(h, v));
}

// The hero lies strictly between x + from and x + to.
bool Within(short x, short from, short to) {
    // Both edges must fit, so his width counts: with -24 and 24, a hero 40 pixels wide may stand
    // at most 3 pixels off the centre.
    return HERO.rect.left > x + from && HERO.rect.right < x + to;
}

void CentreHeroOnH(short h) {
    const Frame* frame = CurrentFrame(HERO);
    if (!frame)
        return;
    const Rect before = HERO.rect;
    Rect after = before;
    CenterRectToFrame(&after, h, CentreV(before), *frame);
    OffsetSprite(HERO, short(CentreH(after) - CentreH(before)),
                 short(CentreV(after) - CentreV(before)));
    // The shift above covers the difference of the centres; this assignment settles the exact rect
    // made for the current frame.
    HERO.rect = after;
}

// The turn onto a ladder that the turn steps hand over to the climb
// (nextAction), facing up (dirV -1) or down (1).
void TurnToLadder(int16_t next, int8_t dirV, uint16_t piece, short h, bool rungs) {
    // The frame set is changed first because CentreHeroOnH builds his rect from the current frame.
    SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::back);
    HERO.animDir = 1;
    HERO.nextAction = next;
    HERO.mode = 0;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.animCount = 0;
    HERO.dirV = dirV;
    HERO.rideSprite = nullptr;
    HERO.cell = piece;
    CentreHeroOnH(short(h + 2 * HERO.facing));
    HERO.stairState = rungs ? 1 : 0;
}

void GrabLadderHere(short c, short b) {
    const int32_t q = mainLEVEL.GetPieceNumber(c, short(b - 8));
    const uint16_t foot = mainLEVEL.GetPiece(4, q);
    const short centre = CentreH(mainLEVEL.GetPieceRect(q));
    if (!In(foot, {0xc78, 0xc7b, 0xd78, 0xd7b, 0xe78, 0xe7b, 0xc7e, 0xd7e, 0xe7e}) ||
        !Within(centre, -24, 24))
        return;
    // The three codes ending in e are ladders with rungs here: they pass the same test as the
    // others and also set stairState to 1.
    TurnToLadder(climbFRAME, -1, foot, centre, In(foot, {0xc7e, 0xd7e, 0xe7e}));
}

void GrabLadderLeft(short c, short b) {
    const uint16_t foot = PieceAt(4, short(c - 16), short(b - 8));
    const int32_t q = mainLEVEL.GetPieceNumber(short(c - 16), short(b - 16));
    const uint16_t top = mainLEVEL.GetPiece(3, q);
    // The ladder's line lies 16 pixels right of this piece's centre, so the window and the final
    // centring both use x rather than the piece's own centre.
    const short x = short(CentreH(mainLEVEL.GetPieceRect(q)) + 16);
    const bool leftFoot = In(foot, {0xc79, 0xc7c, 0xd79, 0xd7c, 0xe79, 0xe7c, 0xc7f, 0xd7f, 0xe7f});
    if ((!leftFoot && top != kLadderTopFoot) || !Within(x, -24, 24))
        return;
    if (top == kLadderTopFoot && HERO.facing == -1) {
        // The climb from this foot ends on the step to its right, where the
        // turn and the climb put a hero who faces right. One who came facing
        // left was put back down at the foot, and held up climbed again for
        // as long as he held it.
        HERO.facing = 1;
        HERO.flipH = 0;
    }
    TurnToLadder(top == kLadderTopFoot ? endclimbFRAME : climbFRAME, -1, foot, x,
                 In(foot, {0xc7f, 0xd7f, 0xe7f}));
}

// True when the tube took him: the up control ends there.
bool StartUp() {
    if (HeroUpThroughDoors())
        return true;
    const short c = CentreH(HERO.rect);
    const short b = HERO.rect.bottom;
    if (helpSYST.allowStairs && !HERO.sunk)
        CheckStairsUp();
    // Stairs are tried whatever he carries, but a hero for whom HasWeapon(0) finds a weapon grabs
    // no ladder.
    if (helpSYST.allowLadders && !HERO.HasWeapon(0)) {
        GrabLadderHere(c, b);
        GrabLadderLeft(c, b);
    }
    return false;
}

} // namespace

void HeroActionUp() {
    upKey = 1;
    if (!helpSYST.allowUp)
        return;
    if ((HERO.action == standFRAME || HERO.action == runFRAME) && StartUp())
        return;
    // A hero at rest on the way down turns round first. Once the turn has made the action
    // upstairFRAME, the next test sets him moving.
    if (HERO.action == downstairFRAME && !HERO.moveH && !HERO.moveV)
        TurnOnStairs(int8_t(-HERO.facing), upstairFRAME);
    if (HERO.action == upstairFRAME)
        HERO.moveV = 1;
    // On a rope in this mode the up control does not move him; the down control makes him fall
    // from it instead.
    if ((HERO.action == climbFRAME || HERO.action == ropeclimbFRAME) &&
        HERO.mode != kRopeOnChainLift) {
        HERO.moveV = 1;
        HERO.dirV = -1;
    }
    HeroPackUp();
    if (HERO.action == turnbackFRAME && HERO.mode == kHoldBackMode) {
        HERO.nextAction = reachFRAME;
        HERO.animDir = 1;
    }
}

void ClimbDownLadder() {
    if (!helpSYST.allowLadders)
        return;
    const short c = CentreH(HERO.rect);
    const short b = HERO.rect.bottom;
    const int32_t here = mainLEVEL.GetPieceNumber(c, short(b - 8));
    const uint16_t top = mainLEVEL.GetPiece(4, here);
    // Rungs are looked for at his bottom edge, the other tops 8 pixels higher. When rungs alone
    // match, HERO.cell still receives the higher piece.
    const bool rungsHere = PieceAt(4, c, b) == 0xc7e;
    const short hereCentre = CentreH(mainLEVEL.GetPieceRect(here));
    if ((In(top, {0xb78, 0xb7b, 0xb80, 0xb81, 0x20a3, 0x1fa3}) || rungsHere) &&
        Within(hereCentre, -24, 24)) {
        TurnToLadder(endclimbFRAME, 1, top, hereCentre, rungsHere);
        // He turns without climbing motion. A down control still held sets moveV again once the
        // action has become climbFRAME.
        HERO.moveV = 0;
    }
    const int32_t left = mainLEVEL.GetPieceNumber(short(c - 16), short(b - 8));
    const uint16_t leftTop = mainLEVEL.GetPiece(4, left);
    const bool rungsLeft = PieceAt(4, short(c - 16), b) == 0xc7f;
    const short leftCentre = CentreH(mainLEVEL.GetPieceRect(left));
    // The window -8 to 40 about the left piece's centre is the same as -24 to 24 about the
    // ladder's line, 16 pixels further right.
    if ((In(leftTop, {0xb79, 0xb7c, 0x20a4, 0x1fa4}) || rungsLeft) && Within(leftCentre, -8, 40)) {
        TurnToLadder(endclimbFRAME, 1, leftTop, short(leftCentre + 16), rungsLeft);
        HERO.moveV = 0;
    }
}
