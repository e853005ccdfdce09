#include "game/ending/GH3_EndGame.h"

#include "engine/levels/QN_Level.h"
#include "game/bosses/GH3_BossDispatch.h"
#include "game/ending/GH3_Story.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_RoomEntry.h"

extern Level mainLEVEL;

namespace {

using placement::CentreH;

constexpr int16_t kStareMode = 5;
constexpr int16_t kWait = -1;
constexpr uint16_t kOutsideRoom = 0xFFFF;
constexpr int32_t kDoorway[] = {209, 210, 229, 230};

float Secs(int16_t ticks) {
    return DelaySecs(ticks);
}

void Face(Hero& h, int8_t facing) {
    h.facing = facing;
    h.flipH = facing < 0 ? 1 : 0;
}

bool Stands(const Hero& h) {
    return h.action == FrameId::standFRAME;
}

bool Runs(const Hero& h) {
    return h.action == FrameId::runFRAME;
}

bool OnRope(const Hero& h) {
    return h.action == FrameId::ropeclimbFRAME;
}

void Black(Hero& h) {
    h.tint.SetBright(0);
}

// ---- The prince ------------------------------------------------------------------------------

void PrinceStage() {
    InputData& in = tavrinINPUT;
    Hero& t = TAVRIN;
    const short c = CentreH(t.rect);
    switch (tavrinEndSTAGE) {
    case 0: // throne room: to the left of the doorway
        if (Secs(endGameTIME) > 7.0f) {
            if (c <= 182) {
                in.left = 0;
                tavrinEndSTAGE = 1;
            } else {
                in.left = 1;
            }
        }
        break;
    case 1: // throne room: into the doorway, fading
        if (Stands(t) && c < CentreH(HERO.rect))
            Tavrin_FaceHero();
        if (holvikEndSTAGE != 0) {
            if (c > 182)
                DarkenHero(t);
            if (c <= 303) {
                in.right = 1;
            } else {
                Black(t);
                in.right = 0;
            }
        }
        break;
    case 2: // "The End": left to his mark
        if (c <= 319)
            in.left = 0;
        break;
    case 3:
        in.right = c <= 351 ? 1 : 0;
        break;
    case 4: // run for the ropes
        if (OnRope(t)) {
            in.left = 0;
            t.moveV = 1;
            t.dirV = 1;
            tavrinEndSTAGE = 5;
            break;
        }
        ++t.sceneCount;
        if (Secs(t.sceneCount) >= 7.0f) {
            in.left = 1;
            if (Runs(t) && c <= 319)
                in.jump = 1;
        }
        break;
    case 5: // waits for the hero
        break;
    case 6:
        if (c <= 463) {
            in.right = 1;
        } else {
            in.right = 0;
            if (Stands(t))
                Tavrin_FaceHero();
        }
        break;
    case 7: // out of the picture, the hero after him
        ++t.sceneCount;
        if (Secs(t.sceneCount) >= 8.5f) {
            if (holvikEndSTAGE == 6) {
                in.right = 1;
                holvikEndSTAGE = 7;
                HERO.sceneCount = 0;
            }
            if (t.rect.left > 640)
                in.right = 0;
        }
        break;
    default:
        break;
    }
}

// ---- The hero --------------------------------------------------------------------------------

// The walk out of the throne room ends in "The End".
void LeaveThroneRoom() {
    InputData& in = heroINPUT;
    Hero& h = HERO;
    if (CentreH(TAVRIN.rect) <= 181)
        return;
    const short c = CentreH(h.rect);
    if (c > 182)
        DarkenHero(h);
    if (c <= 319) {
        in.right = 1;
        h.mode = 0;
        return;
    }
    Black(h);
    in.right = 0;
    h.hSpeed = 0;
    h.sceneCount = 0;
    holvikEndSTAGE = 2;
    tavrinEndSTAGE = 2;
    endGameTIME = 0;
    GoToLevel("The End"_p, 0, 0);
    tavrinINPUT.left = 1;
    inputsLOCK = 1;
    bossPassEnded = 1;
}

// Stage 4: he looks up at the armour, turns and runs for the ropes.
void RunForTheRopes() {
    InputData& in = heroINPUT;
    Hero& h = HERO;
    ++h.sceneCount;
    const float secs = Secs(h.sceneCount);
    if (Stands(h)) {
        if (secs < 5.5f)
            return;
        HeroStareUp();
    }
    if (h.mode == kStareMode) {
        if (secs < 7.5f)
            return;
        SetHeroFrameSet(FrameId::turnforwFRAME, 1, HeroAnchorH::back);
        h.nextAction = FrameId::standFRAME;
        h.animDir = -1;
        h.mode = 0;
        // The stare cleared his alive flag, and with his mode cleared here
        // the turn's end does not restore it: he would die on landing.
        h.alive = 1;
        in.left = 1;
    }
    if (Runs(h) && CentreH(h.rect) <= 319) {
        in.jump = 1;
        in.down = 1;
    }
    if (OnRope(h)) {
        in.left = 0;
        holvikEndSTAGE = 5;
    }
}

void HeroStage() {
    InputData& in = heroINPUT;
    Hero& h = HERO;
    const short c = CentreH(h.rect);
    switch (holvikEndSTAGE) {
    case 0: // throne room: left of the doorway, then turned to it
        if (Secs(endGameTIME) > 8.0f) {
            if (c > 150) {
                in.left = 1;
                h.mode = 0;
            } else {
                Face(h, 1);
                in.left = 0;
                h.hSpeed = 0;
                holvikEndSTAGE = 1;
                DoorwayToFront();
            }
        }
        break;
    case 1:
        LeaveThroneRoom();
        break;
    case 2: // "The End": left to his first mark
        ++h.sceneCount;
        if (Secs(h.sceneCount) >= 0.5f) {
            if (c > 544) {
                in.left = 1;
            } else {
                if (Runs(h) && storyTextPAUSE == kWait)
                    storyTextPAUSE = 0;
                in.left = 0;
            }
        }
        break;
    case 3:
        ++h.sceneCount;
        if (Secs(h.sceneCount) >= 1.0f)
            in.left = c > 480 ? 1 : 0;
        break;
    case 4:
        RunForTheRopes();
        break;
    case 5: // down the rope
        in.left = 0;
        h.sceneCount = 0;
        if (Stands(h)) {
            holvikEndSTAGE = 6;
            tavrinEndSTAGE = 6;
            storyTextPAUSE = 0;
        }
        break;
    case 6:
        ++h.sceneCount;
        if (Secs(h.sceneCount) >= 1.0f)
            in.right = c <= 399 ? 1 : 0;
        break;
    case 7: // gives up on the village and follows the prince
        ++h.sceneCount;
        if (Secs(h.sceneCount) >= 2.0f) {
            if (Secs(h.sceneCount) == 2.0f && Stands(h)) {
                HeroGiveUp();
                in.right = 1;
                ClearStoryText();
            }
            if (h.rect.left > 640)
                in.right = 0;
        }
        break;
    default:
        break;
    }
}

} // namespace

void DoorwayToFront() {
    for (const int32_t cell : kDoorway) {
        const uint16_t piece =
            cell < mainLEVEL.NumPieces() ? mainLEVEL.GetPiece(3, cell) : kOutsideRoom;
        SetUpdatePiece(3, long(cell), 0, 0);
        SetUpdatePiece(6, long(cell), 0, piece);
    }
}

void EndGameProcess() {
    if (storyTextNUM == 0 && endGameTIME > GameSecs(0.5f))
        NextStoryText();
    PrinceStage();
    // The clock counts this tick also when the hero's walk changed the
    // room: "The End" starts its clock at 0 and this tick is its first.
    HeroStage();
    if (storyMODE && morgrathDEFEAT)
        ++endGameTIME;
}
