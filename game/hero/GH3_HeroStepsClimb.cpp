// The ladder, its top and the stairs.
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
constexpr int16_t kBottomExit = 2051;
constexpr int16_t kDownClimbMode = 228;
constexpr int16_t kBoat = 314;
constexpr int16_t kClimbSoundGap = 10;
constexpr int kOrbPower = 3;
constexpr int16_t kOrbSaveRoom = 129;

void Move(int16_t h, int16_t v) {
    OffsetSprite_GH(HERO, short(h * HERO.facing), v);
}

void ClimbSound() {
    HERO.soundChan = FreeChan();
    PlaySound_GH3(&climbSND, HERO.soundChan, &HERO.drawRect, 255, kNote, -1, -1);
}

// Rung ladders click on every third climbing step, at one of two pitches.
void RungSound() {
    const uint8_t note = uint8_t(47 + (SubRandom() & 1));
    PlaySound_GH3(&rungSND, heroCHAN, &HERO.drawRect, 256, note, -1, -1);
}

// Width and centre kept.
void SetHeight(int16_t height) {
    ResizeSpan(HERO.rect.top, HERO.rect.bottom, height, 0);
}

bool CellInRoom(int32_t cell) {
    return cell >= 0 && cell < mainLEVEL.numPieces;
}

// ---- 159: the ladder -------------------------------------------------------------------------

bool AtLadderTop() {
    const short x = CentreH(HERO.realRect);
    return WallPixel(x, short(HERO.realRect.top + 16)) < kFloorMask &&
           WallPixel(x, short(HERO.realRect.top + 24)) >= kFloorMask;
}

void GetOffAtTop() {
    const short x = CentreH(HERO.realRect);
    const short y = short(HERO.rect.bottom - 30);
    SetHeroFrameSet(endclimbFRAME, 0);
    if (HERO.stairState == 0 && HERO.soundDelay == 0)
        ClimbSound();
    HERO.animDir = 1;
    CentreHeroOn(HERO, x, y);
}

bool ReachedFoot() {
    if (HERO.dirV != 1 || !HeroCheckFloors(1, 6, 0, 0))
        return false;
    HeroAdjustFloors(6);
    SetHeroFrameSet(turnbackFRAME, 0);
    HERO.animDir = -1;
    HERO.nextAction = standFRAME;
    HERO.prevAction = climbFRAME;
    return true;
}

void Ladder() {
    if (!HERO.moveV)
        return;
    if (HERO.stairState == 0) {
        if (HERO.soundDelay == 0) {
            ClimbSound();
            HERO.soundDelay = kClimbSoundGap;
        } else {
            --HERO.soundDelay;
        }
    }
    if (HERO.dirV == -1 && AtLadderTop()) {
        GetOffAtTop();
        return;
    }
    if (HERO.dirV == -1)
        HERO.frameIndex = int8_t(HERO.frameIndex >= 2 ? 0 : HERO.frameIndex + 1);
    else
        HERO.frameIndex = int8_t(HERO.frameIndex <= 0 ? 2 : HERO.frameIndex - 1);
    if (HERO.stairState == 1 && HERO.frameIndex == 0)
        RungSound();
    SetHeight(HERO.frameIndex == 1 ? 48 : 56);
    int32_t d = 8 * HERO.dirV;
    while (d != 0) {
        const int32_t piece = d > 8 ? 8 : (d < -8 ? -8 : d);
        OffsetSprite_GH(HERO, 0, short(piece));
        d -= piece;
        if (ReachedFoot())
            break;
    }
    CheckExitUpDown();
}

// ---- 160: the ladder's top -------------------------------------------------------------------

void RecordBottomExit() {
    const Rect& r = HERO.rect;
    if (r.bottom < mainLEVEL.levelRect.bottom - 8)
        return;
    const short c = CentreH(r);
    for (short h : {short(c - 32), c, short(c + 32)}) {
        const int32_t cell = mainLEVEL.GetPieceNumber(h, CentreV(r));
        if (CellInRoom(cell) && mainLEVEL.GetPiece(8, cell) == kBottomExit &&
            levelEXTRA.sideExit[3] != 0) {
            heroFILE.info.exitPiece = kBottomExit;
            heroFILE.info.exitCode = levelEXTRA.sideExit[3];
            return;
        }
    }
}

bool Strictly(int32_t cell, short from, short to) {
    const short centre = CentreH(mainLEVEL.GetPieceRect(cell));
    return HERO.rect.left > centre + from && HERO.rect.right < centre + to;
}

// The climb ends at an orb pedestal: the orb is taken next.
void OrbPedestal() {
    if (heroFILE.powers[kOrbPower] || IsLevel(kOrbSaveRoom))
        return;
    const short c = CentreH(HERO.rect);
    const short v = short(HERO.rect.bottom - 16);
    int32_t found = -1;
    const int32_t here = mainLEVEL.GetPieceNumber(c, v);
    const uint16_t p = mainLEVEL.GetPiece(4, here);
    if ((p == 8096 || p == 8099) && Strictly(here, -24, 24))
        found = here;
    const int32_t left = mainLEVEL.GetPieceNumber(short(c - 16), v);
    const uint16_t q = mainLEVEL.GetPiece(4, left);
    if ((q == 8097 || q == 8100) && Strictly(left, 16 - 24, 16 + 24))
        found = left;
    if (found < 0)
        return;
    HERO.nextAction = orbgetFRAME;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.animDir = 1;
    HERO.timer = 1;
    HERO.cell = found;
    HERO.mode = 0;
}

void OffTheTop() {
    HERO.ResetClip();
    SetHeroFrameSet(turnbackFRAME, 0);
    OffsetSprite(HERO, short(2 * HERO.facing), 0);
    OffsetSprite_GH(HERO, 0, -8);
    AdjustSpriteToFloor(&HERO, 0, kFloorMask, 0);
    HERO.animDir = -1;
    HERO.nextAction = standFRAME;
    HERO.prevAction = climbFRAME;
    OrbPedestal();
    HERO.downBlocked = 0;
}

void LadderTopDown() {
    if (HERO.mode == kDownClimbMode) {
        const SpriteClass* lift = HERO.rideSprite;
        if (!lift || lift->action != kBoat) {
            SetHeroFrameSet(reachFRAME, 1, HeroAnchorH::centre, HeroAnchorV::top);
            Move(-4, 8);
        } else {
            SetHeroFrameSet(duckFRAME, 0);
            OffsetSprite_GH(HERO, 0, -4);
            HERO.animDir = 1;
        }
        return;
    }
    if (HERO.frameIndex <= 0) {
        SetHeroFrameSet(climbFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
        OffsetSprite_GH(HERO, 0, 2);
        HERO.moveV = 0;
        HERO.dirV = 1;
        RecordBottomExit();
        return;
    }
    --HERO.frameIndex;
    OffsetSprite_GH(HERO, 0, 8);
    SetHeight(HERO.frameIndex == 1 ? 40 : 48);
}

void LadderTopUp() {
    if (HERO.mode == kDownClimbMode) {
        SetHeroFrameSet(downclimbFRAME, 1, HeroAnchorH::centre, HeroAnchorV::top);
        OffsetSprite_GH(HERO, 0, -9);
        HERO.animDir = -1;
        return;
    }
    if (HERO.frameIndex >= 2) {
        OffTheTop();
        return;
    }
    ++HERO.frameIndex;
    OffsetSprite_GH(HERO, 0, -8);
    SetHeight(HERO.frameIndex == 1 ? 40 : 48);
}

// ---- 161, 162: the stairs --------------------------------------------------------------------

struct Stride {
    int8_t h, v; // h in units of facing
};
constexpr Stride kDown[4] = {{4, 0}, {4, 2}, {0, 3}, {4, 3}};
constexpr Stride kUp[4] = {{3, -2}, {4, -3}, {4, -1}, {1, -2}};

bool Solid(short h, short v) {
    return WallPixel(h, v) >= kFloorMask;
}

// A landing: the floor's top at row t under the centre x (the row above it
// clear: empty going down, below floor going up) and floor at one side too.
bool LandingAt(short x, short t, bool down) {
    const uint8_t above = WallPixel(x, short(t - 1));
    return (down ? above == 0 : above < kFloorMask) && Solid(x, t) &&
           (Solid(short(x - 16), t) || Solid(short(x + 16), t));
}

// The footfall finds the landing where the floor's top lies 2 px (down) or
// 6 px (up) above the feet. A turn mid-flight shifts the stride off that
// phase, and the hero then walked on through the floor or into the air;
// so when that row misses, the rows the feet passed since the last
// footfall (a stride is 8 px) are searched, nearest first. Going down, a
// searched floor with the stairs still under it is the floor the flight
// leaves from, which covers its head: the first stride passed its top.
void EndOfStairs(bool down) {
    const short x = CentreH(HERO.rect);
    const short b = HERO.rect.bottom;
    const short exact = short(b - (down ? 2 : 6));
    const short dir = down ? -1 : 1; // towards the feet's last footfall
    for (short k = 0; k < 8; ++k) {
        const short t = short(exact + dir * k);
        if (!LandingAt(x, t, down) || (down && k > 0 && StairPixel(x, short(t + 16))))
            continue;
        HERO.stairState = 0;
        if (down) {
            OffsetSprite_GH(HERO, 0, short(t - b));
            HeroStand();
        } else {
            Move(2, short(t - b));
            HeroStand();
            HERO.downBlocked = 0;
        }
        return;
    }
}

void Stairs() {
    if (!HERO.moveH && !HERO.moveV)
        return;
    const bool down = HERO.action == downstairFRAME;
    HERO.frameIndex = int8_t((HERO.frameIndex + 1) % 8);
    ReanchorHero(HERO);
    const Stride s = (down ? kDown : kUp)[HERO.frameIndex % 4];
    Move(s.h, s.v);
    if (HERO.frameIndex == 3 || HERO.frameIndex == 7) {
        SndCommand2* step = &stepSND[HERO.stairState % 5];
        PlaySound_GH3(step, down ? FreeChan() : heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
        HERO.moveH = HERO.moveV = 0;
        EndOfStairs(down);
    }
    HERO.dirV = int8_t(down ? 1 : -1);
    CheckExitUpDown();
}

} // namespace

void HeroSteps_Climb() {
    switch (HERO.action) {
    case climbFRAME:
        Ladder();
        break;
    case endclimbFRAME:
        if (HERO.animDir == -1)
            LadderTopDown();
        else
            LadderTopUp();
        break;
    case downstairFRAME:
    case upstairFRAME:
        Stairs();
        break;
    default:
        break;
    }
}
