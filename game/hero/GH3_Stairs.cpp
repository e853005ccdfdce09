/*
 * Finds a stair in the room's collision masks near the hero's feet and puts him into a flight on
 * it. CheckStairsUp and CheckStairsDown probe two columns on either side of him, walk to the near
 * end of the run they hit and pass that column to HeroUpStairs2 or HeroDownStairs2. The start
 * functions set the state and first step through StartFlight and only then place him, because the
 * placing goes by the frame that is current by then. TurnOnStairs works on a flight already under
 * way. Everything here acts on the shared HERO.
 */
#include "game/hero/GH3_Stairs.h"

#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr short kStairLayers[] = {4, 8, 3};
constexpr uint8_t kRisesRight = 1;
constexpr uint8_t kRisesLeft = 2;

uint8_t Code(short layer, short h, short v) {
    return mainLEVEL.GetMaskPixel8(h, v, layer, 0);
}

// The walks along a run stop at the room's edges.
bool Inside(short h) {
    const Rect& room = mainLEVEL.levelRect;
    return h > room.left && h < room.right - 1;
}

// The first of the two probes that reads code, or 0x7FFF.
short FirstReading(short layer, short a, short b, short v, uint8_t code) {
    if (Code(layer, a, v) == code)
        return a;
    return Code(layer, b, v) == code ? b : short(0x7FFF);
}

// Moves the sprite by the distance between the old and new rectangle centres, then assigns the
// whole rectangle, since the new frame may differ in size. With no current frame he keeps his
// place.
void CentreHeroOn(short h, short v) {
    const Frame* frame = CurrentFrame(HERO);
    if (!frame)
        return;
    const Rect before = HERO.rect;
    Rect after = before;
    CenterRectToFrame(&after, h, v, *frame);
    OffsetSprite(HERO, short(CentreH(after) - CentreH(before)),
                 short(CentreV(after) - CentreV(before)));
    HERO.rect = after;
}

void StartFlight(int16_t state, int8_t dir) {
    SetHeroFrameSet(state, 0);
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.stairState = 1;
    HERO.facing = dir;
    HERO.flipH = dir == -1 ? 1 : 0;
}

void Reanchor() {
    if (const Frame* frame = HERO.GetFrame(HERO.frameIndex)) {
        const Rect& sheet = frame->frameRect;
        ResizeSpan(HERO.rect.left, HERO.rect.right, int16_t(sheet.right - sheet.left), 0);
        ResizeSpan(HERO.rect.top, HERO.rect.bottom, int16_t(sheet.bottom - sheet.top), -1);
    }
}

} // namespace

void CheckStairsUp() {
    const short c = CentreH(HERO.rect);
    const short v = short(HERO.rect.bottom - 4);
    // The first layer with a hit decides, and within a layer the left side is tried before the
    // right, so at most one flight starts per call.
    for (short layer : kStairLayers) {
        short x = FirstReading(layer, short(c - 16), short(c - 8), v, kRisesLeft);
        if (x != 0x7FFF) {
            // The walk ends just past the run, on the hero's side. A run over columns 100 to 110,
            // hit at 104, gives x = 111, and HeroUpStairs2 centres him at 119.
            while (Code(layer, x, v) == kRisesLeft && Inside(x))
                ++x;
            HeroUpStairs2(-1, x);
            return;
        }
        x = FirstReading(layer, short(c + 8), short(c + 16), v, kRisesRight);
        if (x != 0x7FFF) {
            while (Code(layer, x, v) == kRisesRight && Inside(x))
                --x;
            HeroUpStairs2(1, x);
            return;
        }
    }
}

void CheckStairsDown() {
    const short c = CentreH(HERO.rect);
    const short v = short(HERO.rect.bottom + 8);
    for (short layer : kStairLayers) {
        short x = FirstReading(layer, short(c - 12), short(c - 4), v, kRisesLeft);
        if (x != 0x7FFF) {
            // Here x is kept 4 columns short of the run's end: back until x + 4 is on the run,
            // then forward until x + 5 is off it. A run over 100 to 110 hit at 108 gives x = 106,
            // and HeroDownStairs2 centres him at 110, the run's last column.
            while (Code(layer, short(x + 4), v) != kRisesLeft && Inside(x))
                --x;
            while (Code(layer, short(x + 5), v) == kRisesLeft && Inside(x))
                ++x;
            HeroDownStairs2(-1, x);
            return;
        }
        x = FirstReading(layer, short(c + 4), short(c + 12), v, kRisesRight);
        if (x != 0x7FFF) {
            while (Code(layer, short(x - 4), v) != kRisesRight && Inside(x))
                ++x;
            while (Code(layer, short(x - 5), v) == kRisesRight && Inside(x))
                --x;
            HeroDownStairs2(1, x);
            return;
        }
    }
}

void HeroUpStairs2(int8_t dir, short x) {
    const short y = short(HERO.rect.bottom - 22);
    StartFlight(upstairFRAME, dir);
    CentreHeroOn(short(dir == 1 ? x - 7 : x + 8), y);
}

void HeroDownStairs2(int8_t dir, short x) {
    const short y = short(HERO.rect.bottom - 24);
    StartFlight(downstairFRAME, dir);
    CentreHeroOn(short(dir == 1 ? x - 3 : x + 4), y);
}

void HeroUpStairs(int8_t dir, int32_t cell) {
    const bool inside = cell >= 0 && cell < mainLEVEL.numPieces;
    const Rect r = mainLEVEL.GetPieceRect(cell);
    short d = 0;
    // The pieces are read only for a cell of the room; otherwise d stays 0. The layer 3 piece wins
    // over layer 4, and its shift ignores dir, while the others change sign with it.
    if (inside) {
        const uint16_t p4 = mainLEVEL.GetPiece(4, cell);
        if (mainLEVEL.GetPiece(3, cell) == 0x87)
            d = 16;
        else if (p4 == 0xe || p4 == 0x11)
            d = short(-12 * dir);
        else if (p4 == 0x20 || p4 == 0x27)
            d = short(4 * dir);
    }
    StartFlight(upstairFRAME, dir);
    CentreHeroOn(short(CentreH(r) + d), short(r.top + 11));
}

void HeroDownStairs(int8_t dir, int32_t cell) {
    const Rect r = mainLEVEL.GetPieceRect(cell);
    StartFlight(downstairFRAME, dir);
    CentreHeroOn(CentreH(r), short(r.top - 23));
}

void TurnOnStairs(int8_t dir, int16_t state) {
    // Steps run from 0 to 7, so step 2 becomes 5.
    HERO.frameIndex = int8_t(7 - HERO.frameIndex);
    HERO.facing = dir;
    HERO.flipH = dir == -1 ? 1 : 0;
    HERO.prevAction = HERO.action;
    HERO.SetFrame(FrameSetHead(state));
    HERO.action = state;
    HERO.animCount = 0;
    HERO.DisableParts();
    if (state == downstairFRAME) {
        Reanchor();
        // The shift uses the facing set above: turning left (-1) on the way down moves him 2
        // pixels right and 4 up.
        OffsetSprite_GH(HERO, short(-2 * HERO.facing), -4);
    } else if (state == upstairFRAME) {
        Reanchor();
        OffsetSprite_GH(HERO, short(-3 * HERO.facing), 2);
    }
}
