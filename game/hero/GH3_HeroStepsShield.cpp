// The shield: taken from its rack or hung back, raised to the night sky to
// catch lightning, and raised in front of the hero while the action control
// is held (a charged shield stays up on its own for a while).
#include "engine/levels/QN_Level.h"
#include "game/enemies/GH3_Eyes.h"
#include "game/hero/GH3_HeroCells.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroShield.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_Belts.h"

namespace {

using namespace FrameId;

// Runs the shield poses as a state machine on HERO.action, with animDir choosing between taking
// and returning, or raising and lowering. A forward turn brings the shield into use, and use ends
// in a backward turn that stands the hero again; a struck shield goes from standing straight into
// use. holdCount, shieldTicks and struckFlag carry the timing between poses, and shieldTicks
// changes its sense: it counts down while the shield is held to the sky and up while it is in use.
constexpr uint8_t kNote = 60;
constexpr int kActionSlot = 4;
constexpr int8_t kUseTicks = 35;
constexpr int16_t kChargedTicks = 20;
constexpr uint8_t kDarkest = 24;

void Move(int dh) {
    OffsetSprite(HERO, short(dh), 0);
}

void Reanchor() {
    ReanchorHero(HERO, HeroAnchorH::centre, HeroAnchorV::bottom);
}

void NeutralTint() {
    HERO.tint.r = HERO.tint.g = HERO.tint.b = HERO.tint.a = 32;
}

// The rack's two cells: the cell above, then the rack cell.
void SetRack(uint16_t above, uint16_t rack) {
    // HERO.cell must still be the rack's cell here; subtracting one map row, sizeX, gives the cell
    // above. Each cell is checked by itself, so a rack whose upper cell lies outside the room
    // still gets its own piece.
    const int32_t cell = HERO.cell;
    if (CellInCurrentRoom(cell - mainLEVEL.sizeX) && cell >= 0)
        SetUpdatePiece(4, long(cell - mainLEVEL.sizeX), above);
    if (CellInCurrentRoom(cell))
        SetUpdatePiece(4, long(cell), rack);
}

uint16_t RackPiece() {
    return CellInCurrentRoom(HERO.cell) ? mainLEVEL.GetPiece(4, HERO.cell) : uint16_t(0);
}

bool ActionHeld() {
    // The binding passes through uint8_t so that a key code above 127 does not turn negative; -1
    // stands for a key list too short to hold the slot.
    const int16_t key = uint32_t(kActionSlot) < heroFILE.keyNums.Size()
                            ? int16_t(uint8_t(heroFILE.keyNums[kActionSlot]))
                            : int16_t(-1);
    return heroINPUT.action != 0 || PlayerKey(key) != 0;
}

void ClearBeltPush() {
    if (CheckBelts(CentreH(HERO.rect), short(HERO.rect.bottom + 4)) == 0)
        HERO.conveyorH = 0;
}

// 214: standing with the shield; a charged one comes up at once.
void Stand() {
    if (!HERO.struckFlag)
        return;
    StatusPower(0, 1);
    SetHeroFrameSet(shielduseFRAME, 1);
    HERO.holdCount = kChargedTicks;
    HERO.alive = 0;
    HERO.fadeLevel = 32;
    NeutralTint();
}

// 215: taking the shield from the rack (forward) or hanging it back.
void Get() {
    const int f = HERO.facing;
    if (HERO.animDir == 1) {
        if (HERO.frameIndex < 3) {
            ++HERO.frameIndex;
            Reanchor();
            Move(-3 * f);
            if (HERO.frameIndex == 1) {
                // The rack comes in two variants: 8360 becomes 8358 and 8361 becomes 8359 when the
                // shield is taken, each with its matching upper piece. Hanging it back reverses
                // the same pairs.
                if (RackPiece() == 8360)
                    SetRack(8102, 8358);
                else
                    SetRack(8103, 8359);
            }
        } else {
            SetHeroFrameSet(shieldstandFRAME, 0);
            Move(-2 * f);
        }
        return;
    }
    if (HERO.frameIndex > 0) {
        --HERO.frameIndex;
        Reanchor();
        Move(3 * f);
        if (HERO.frameIndex == 0) {
            PlaySound_GH3(&keySND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
            if (RackPiece() == 8358)
                SetRack(8104, 8360);
            else
                SetRack(8105, 8361);
        }
        return;
    }
    SetHeroFrameSet(turnbackFRAME, 0);
    Move(-2 * f);
    HERO.animDir = -1;
    // Set after the frame change so that TurnOut finds shieldgetFRAME as the previous action and
    // goes on to HeroGiveUp instead of plain standing.
    HERO.prevAction = shieldgetFRAME;
    HERO.nextAction = standFRAME;
}

// 216: the shield held up to the sky; a charge flashes before it comes down.
void Hold() {
    if (HERO.animDir == 1) {
        if (HERO.frameIndex < 2) {
            ++HERO.frameIndex;
            Reanchor();
        } else if (!HERO.struckFlag && HERO.shieldTicks != 0) {
            --HERO.shieldTicks;
        } else {
            HERO.animDir = -1;
            // Cleared as the descent begins, so the flash below needs a count set after this step.
            HERO.holdCount = 0;
        }
        return;
    }
    if (HERO.holdCount != 0) {
        // The tint alternates: a count of 4 starting from 32 shows 40, 32, 40, 32, so an even
        // count ends neutral.
        const uint16_t level = HERO.tint.r == 32 ? 40 : 32;
        HERO.tint.r = HERO.tint.g = HERO.tint.b = level;
        Reanchor();
        --HERO.holdCount;
        return;
    }
    if (HERO.frameIndex > 0) {
        --HERO.frameIndex;
        Reanchor();
    } else {
        SetHeroFrameSet(shieldstandFRAME, 0);
        Move(2 * HERO.facing);
    }
}

// 234: the shield up while the action control is held, 35 ticks a press.
void Use() {
    const bool held = ActionHeld();
    if (held && !heroINPUT.actionLatch) {
        heroINPUT.actionLatch = 1;
        HERO.shieldTicks = 0;
    }
    // With the control held, an unstruck shield lasts up to 35 calls a press; released, it lasts
    // as long as holdCount. A struck shield therefore runs its 20 counts only while the control is
    // up, and holding the control lowers it.
    const bool stays = (held && !HERO.struckFlag && HERO.shieldTicks < kUseTicks) ||
                       (HERO.holdCount != 0 && !held);
    if (stays) {
        if (HERO.timer == 0) {
            HERO.frameIndex = int8_t((HERO.frameIndex + 1) % 4);
            Reanchor();
            HERO.timer = 1;
        } else {
            --HERO.timer;
        }
        if (HERO.holdCount != 0)
            --HERO.holdCount;
        ++HERO.shieldTicks;
        // Set again after the countdown, so letting go leaves one more call with the shield up
        // before it turns down.
        if (held)
            HERO.holdCount = 1;
    } else {
        SetHeroFrameSet(shieldturnFRAME, 0);
        Move(2 * HERO.facing);
        HERO.animDir = -1;
        ResetHeroColors();
        HERO.alive = 1;
        HERO.holdEnemies = 0;
        HERO.struckFlag = 0;
        EnableEyes();
    }
    ClearBeltPush();
    // Falls by one a call, from 32 to 24 in eight calls, and then stays there.
    if (HERO.fadeLevel > kDarkest)
        --HERO.fadeLevel;
}

// 229: the shield turned to the front (forward) or away (backward).
void Turn() {
    if (HERO.animDir == -1) {
        HeroStand();
        Move(-4 * HERO.facing);
        StopLoopChannel(heroLoopCHAN);
        HERO.alive = 1;
    } else {
        SetHeroFrameSet(shielduseFRAME, 0);
        Move(-2 * HERO.facing);
        // Without this count, Use would lower the shield on its first call if the control had
        // already been let go.
        HERO.holdCount = 1;
        HERO.timer = 1;
        HERO.fadeLevel = 32;
    }
    ClearBeltPush();
}

} // namespace

void HeroSteps_Shield() {
    switch (HERO.action) {
    case shieldstandFRAME:
        Stand();
        break;
    case shieldgetFRAME:
        Get();
        break;
    case shieldholdFRAME:
        Hold();
        break;
    case shielduseFRAME:
        Use();
        break;
    case shieldturnFRAME:
        Turn();
        break;
    default:
        break;
    }
}

bool HeroUsingShield() {
    return In(HERO.action,
              {shieldstandFRAME, shieldgetFRAME, shieldholdFRAME, shieldturnFRAME, shielduseFRAME});
}
