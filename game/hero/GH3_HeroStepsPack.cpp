// The flying pack's actions: taking it from a station and strapping it on
// (or off and back), standing with it, taking off, turning in the air,
// falling with a failed pack and leaning out of it.
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroCells.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Bombs.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/world/GH3_RoomSpecials.h"

namespace {

using namespace FrameId;

// Carries the hero through the flying pack's actions, one step per call, with HeroSteps_Chopper
// choosing by HERO.action. Get leads into Strap, and Strap ends in PackOn, which starts the flying
// state; Stand then takes off, and Turn and Lean return to the flying frames. With HERO.animDir at
// -1, Strap and Get run back until the hero stands without the pack. The arms are the hero's parts
// 0 and 1 and the pack is part 2, so they have to be placed anew when his frame or position
// changes.
constexpr int kPackPart = 2;
constexpr int16_t kScreenMiddle = 320;
constexpr uint8_t kNote = 60;
constexpr uint8_t kFailTicks = 50;
constexpr int32_t kFallLimit = 48;

// A station's pieces: rows -1, 0 and +1 (0: unchanged) by its piece.
struct Station {
    char layer;
    // Compared with HERO.emitterPiece to find the station's row in a table.
    uint16_t piece;
    uint16_t rows[3];
};
// Taking the pack from a station that holds it...
constexpr Station kTaken[] = {{4, 2965, {0, 2964, 0}},
                              {4, 2960, {0, 2961, 0}},
                              {3, 5518, {5261, 5517, 5773}},
                              {3, 5523, {5268, 5524, 5773}}};
// ...and hanging it back on an empty one.
constexpr Station kHungBack[] = {{4, 2964, {2709, 2965, 0}},
                                 {4, 2961, {2704, 2960, 0}},
                                 {3, 5517, {5262, 5518, 5774}},
                                 {3, 5524, {5267, 5523, 5779}}};

void Move(int dh, int dv = 0) {
    OffsetSprite(HERO, short(dh), short(dv));
}

void Reanchor() {
    ReanchorHero(HERO, HeroAnchorH::centre, HeroAnchorV::bottom);
}

void Buckle(int n) {
    PlayLevelSound_GH3(&buckleSND[n], heroCHAN, &HERO.rect, 255, kNote, -1, -1);
}

void PutCell(char layer, int row, uint16_t piece) {
    const int32_t cell = HERO.cell + row * mainLEVEL.sizeX;
    // A row that falls outside the current room is left out, so a station at the room's edge
    // changes just the cells it has.
    if (HERO.cell >= 0 && CellInCurrentRoom(cell))
        SetUpdatePiece(layer, long(cell), piece);
}

// A station the table does not know keeps its pieces; the row above is
// written even where the station leaves it empty (0).
template <size_t N> void ChangeStation(const Station (&table)[N]) {
    for (const Station& s : table) {
        if (s.piece != HERO.emitterPiece)
            continue;
        // Taking the pack from 2965 writes 0 above, 2964 in the hero's cell and nothing below.
        PutCell(s.layer, -1, s.rows[0]);
        PutCell(s.layer, 0, s.rows[1]);
        if (s.rows[2] != 0)
            PutCell(s.layer, 1, s.rows[2]);
        return;
    }
}

Part* Pack() {
    // Null when the hero has fewer than three parts, so callers test it before use.
    return HERO.parts.Size() > uint32_t(kPackPart) ? &HERO.parts[kPackPart] : nullptr;
}

void PackRect(int k, int top) {
    Part* pack = Pack();
    if (!pack)
        return;
    // The pack is 28 wide and 8 high, and k shifts it sideways from the hero's centre. With the
    // centre at 100 and k at -5 it runs from 81 to 109.
    const short left = short(CentreH(HERO.rect) + k - 14);
    const short t = short(HERO.rect.top + top);
    pack->rect = {t, left, short(t + 8), short(left + 28)};
    pack->on = 1;
}

void SetUpArm(uint32_t n, int16_t set) {
    SetPartFrameSet(int8_t(n), set, 0);
    if (n < HERO.parts.Size())
        AlignPart(&HERO.parts[n], 0, &HERO, 0);
}

void StepArm(uint32_t n, int d) {
    if (n >= HERO.parts.Size())
        return;
    Part& arm = HERO.parts[n];
    const int next = arm.frameIndex + d;
    // A step past either end of the arm's frames keeps the frame it has, but the arm is still
    // shown and aligned.
    if (next >= 0 && next < arm.frameArray.size)
        arm.frameIndex = int8_t(next);
    arm.on = 1;
    AlignPart(&arm, 0, &HERO, 0);
}

// 41: lifting the pack off or onto the station.
void Get() {
    const int f = HERO.facing;
    if (HERO.animDir == 1) {
        if (HERO.frameIndex < 3) {
            ++HERO.frameIndex;
            Reanchor();
            if (HERO.frameIndex == 1)
                Move(2 * f);
        } else {
            SetHeroFrameSet(chopstrapFRAME, 0);
            Move(-f);
            HERO.animCount = 1;
        }
        return;
    }
    // The way back has a single frame step, from 3 to 2, and the call after that stands the hero
    // up. Strap enters at frame 3 for this reason.
    if (HERO.frameIndex >= 3) {
        --HERO.frameIndex;
        Reanchor();
        if (HERO.frameIndex == 2)
            Move(-f);
    } else {
        HeroStand();
        Move(-3 * f);
    }
}

void PackOn() {
    const int f = HERO.facing;
    SetHeroFrameSet(choplandFRAME, 0);
    Move(2 * f);
    // The arms and the pack take their place from the hero's rect, so they follow his new frame
    // set and shift.
    SetUpArm(0, armleverFRAME);
    SetUpArm(1, armleverFRAME);
    PackRect(-5 * f, 2);
    if (Part* pack = Pack())
        pack->frameIndex = 0;
    HERO.flying = 1;
    // The reset comes before the engine fields, which are then set by the fuel. Without gas the
    // engine stays off, chopState starts at kFailTicks and the head takes pose 3.
    CHOP.Reset();
    if (heroFILE.info.gas != 0) {
        CHOP.engineOn = 1;
        CHOP.fuelTimer = 70;
        loopSND[1] = &chopperSND[0];
        StartLoopSound(&chopperSND[0], heroLoopCHAN, kScreenMiddle);
        HERO.chopState = 0;
        HERO.headPose = 1;
    } else {
        CHOP.engineOn = 0;
        HERO.chopState = kFailTicks;
        HERO.headPose = 3;
    }
}

// 42: strapping the pack on (forward) or off (backward), a frame every
// second tick.
void Strap() {
    const int f = HERO.facing;
    if (HERO.animDir == 1) {
        if (HERO.frameIndex >= 11) {
            PackOn();
            return;
        }
        ++HERO.frameIndex;
        Reanchor();
        switch (HERO.frameIndex) {
        case 1:
            Buckle(0);
            Move(-4 * f);
            break;
        case 2:
            Move(f);
            ChangeStation(kTaken);
            break;
        case 4:
            Buckle(0);
            break;
        case 8:
            Buckle(1);
            break;
        case 11:
            Move(-2 * f);
            break;
        default:
            break;
        }
        HERO.animCount = 1;
        return;
    }
    if (HERO.frameIndex < 1) {
        SetHeroFrameSet(chopgetFRAME, 3);
        return;
    }
    --HERO.frameIndex;
    Reanchor();
    // Each case undoes the forward case one higher: 10 answers 11, 7 answers 8, 3 answers 4, 1
    // answers 2 and 0 answers 1. The forward shifts of -4, 1 and -2 come to -5, and these of 2, -1
    // and 4 to 5, so the hero ends where he began.
    switch (HERO.frameIndex) {
    case 10:
        Move(2 * f);
        break;
    case 7:
        Buckle(1);
        break;
    case 3:
        Buckle(0);
        break;
    case 1:
        Move(-f);
        ChangeStation(kHungBack);
        break;
    case 0:
        Move(4 * f);
        Buckle(0);
        break;
    default:
        break;
    }
    HERO.animCount = 1;
}

// 43: standing with the pack; powered, the take-off follows the wait.
void Stand() {
    // With no floor found under him the hero does not wait: propFast at 1 and the timer at 0 make
    // the test below take off in this same call.
    if (!HeroCheckFloors(1, 6, 0, 0)) {
        CHOP.propFast = 1;
        HERO.timer = 0;
    }
    if (CHOP.propFast == 1) {
        if (HERO.timer == 0) {
            HERO.rideSprite = nullptr;
            SetHeroFrameSet(chopflyFRAME, 0, HeroAnchorH::back, HeroAnchorV::bottom);
            Move(0, 2);
            AlignChopperParts_Fly(&HERO);
            CHOP.propRow = 1;
        } else {
            --HERO.timer;
        }
    }
    // The slide fades by 2 a call and stops at 0 without changing sign, as in 5, 3, 1, 0.
    if (HERO.hSpeed > 0)
        HERO.hSpeed = HERO.hSpeed > 2 ? HERO.hSpeed - 2 : 0;
    else if (HERO.hSpeed < 0)
        HERO.hSpeed = HERO.hSpeed < -2 ? HERO.hSpeed + 2 : 0;
}

// 45: turning in the air, out to the middle frame and back.
void Turn() {
    if (HERO.animDir == 1) {
        if (HERO.frameIndex == 0) {
            HERO.frameIndex = 1;
            Reanchor();
            HERO.animDir = -1;
            PackRect(0, 2);
            CHOP.propRow = 0;
        }
        return;
    }
    if (HERO.frameIndex >= 1) {
        --HERO.frameIndex;
        Reanchor();
        if (HERO.frameIndex == 0) {
            // The mirroring and the facing change together, and PackRect below already uses the
            // new facing.
            HERO.flipH = HERO.flipH ? 0 : 1;
            HERO.facing = int8_t(-HERO.facing);
            PackRect(-HERO.facing, 3);
            CHOP.propRow = 1;
        }
        return;
    }
    SetHeroFrameSet(chopflyFRAME, 0);
    AlignChopperParts_Fly(&HERO);
    // A head pose of 3 or more, such as the one PackOn sets without gas, is kept through the turn.
    if (HERO.headPose < 3)
        HERO.headPose = 1;
}

// 46: falling with the failed pack; the fall ends out of view.
void Fall() {
    if (HERO.rect.top <= mainLEVEL.viewRect.bottom) {
        // The speed grows by 4 a call, so from rest it reaches the limit of 48 after 12 calls.
        HERO.vSpeed = HERO.vSpeed + 4 > kFallLimit ? kFallLimit : HERO.vSpeed + 4;
    } else if (HERO.on) {
        HeroDeath();
        // Clearing on keeps HeroDeath from being called again on the following calls.
        HERO.on = 0;
        HERO.vSpeed = 0;
    }
}

void LeanPack(int step) {
    const int f = HERO.facing;
    PackRect(-2 * f, 3);
    Part* pack = Pack();
    if (!pack)
        return;
    // With the base shift of two, the pack lies 3 pixels behind the centre at step 1 and 4 at step
    // 2, and 2 otherwise.
    const short d = short(step == 1 ? -f : (step == 2 ? -2 * f : 0));
    pack->rect.left = short(pack->rect.left + d);
    pack->rect.right = short(pack->rect.right + d);
}

// 47: leaning out to drop a bomb, or out of the dead pack.
void Lean() {
    const int f = HERO.facing;
    if (HERO.animDir == 1) {
        if (HERO.frameIndex >= 2)
            return;
        ++HERO.frameIndex;
        Reanchor();
        Move(f);
        StepArm(0, 1);
        StepArm(1, 1);
        LeanPack(HERO.frameIndex);
        if (HERO.frameIndex == 2) {
            HERO.animDir = -1;
            // With the engine off the hero hangs in the full lean longer, 10 against 1.
            HERO.animCount = CHOP.engineOn ? 1 : 10;
        }
        return;
    }
    if (HERO.frameIndex >= 1) {
        Part* arm = HERO.parts.Size() > 0 ? &HERO.parts[0] : nullptr;
        // The first call on the way back moves a bomb arm from frame 2 to 3 and places the bomb
        // while the hero keeps his frame. At frame 3 the test fails, so the next call goes on with
        // the return and one lean drops one bomb.
        if (arm && arm->action == armbombFRAME && arm->frameIndex == 2) {
            arm->frameIndex = 3;
            AlignPart(arm, 0, &HERO, 0);
            PlaceBomb();
            return;
        }
        --HERO.frameIndex;
        Reanchor();
        Move(-f);
        // A leaning arm retraces its frames, while any other arm, such as the bomb arm, plays on
        // to its end.
        StepArm(0, arm && arm->action == armleanFRAME ? -1 : 1);
        StepArm(1, -1);
        LeanPack(HERO.frameIndex == 1 ? 1 : 0);
        return;
    }
    SetHeroFrameSet(chopflyFRAME, 0);
    AlignChopperParts_Fly(&HERO);
    // Without gas, or with a broken pack, chopState goes to 27 and the head keeps its pose.
    if (heroFILE.info.gas == 0 || CHOP.broken)
        HERO.chopState = 27;
    else
        HERO.headPose = 1;
}

// A broken pack smokes: every fifth tick in flight, every tick falling.
void Smoke() {
    if (!CHOP.broken)
        return;
    if (HERO.timer != 0) {
        --HERO.timer;
        return;
    }
    if (Part* pack = Pack()) {
        // A copy is passed, so the pack's own rect stays as it is whatever the call does with it.
        Rect r = pack->rect;
        DoFireSmoke(&r, 1);
    }
    // Four calls count down and the fifth smokes. Falling leaves the timer at 0, so each call
    // smokes.
    if (HERO.action == chopflyFRAME)
        HERO.timer = 4;
}

} // namespace

void HeroSteps_Chopper() {
    switch (HERO.action) {
    case chopgetFRAME:
        Get();
        break;
    case chopstrapFRAME:
        Strap();
        break;
    case choplandFRAME:
        Stand();
        break;
    case chopflyFRAME:
        Smoke();
        break;
    case chopturnFRAME:
        Turn();
        break;
    case chopfallFRAME:
        Fall();
        Smoke();
        break;
    case chopleanFRAME:
        Lean();
        break;
    default:
        break;
    }
}
