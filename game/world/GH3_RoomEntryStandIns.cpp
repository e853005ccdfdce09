#include "game/world/GH3_RoomEntryStandIns.h"

#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "game/render/GH3_Camera.h"
#include "game/shell/GH3_HeroFile.h"
#include "game/shell/GH3_PlayState.h"
#include "game/shell/GH3_Resources.h"
#include "game/shell/ObjectModel.h"
#include "game/world/GH3_RoomEntry.h"

extern Level mainLEVEL;

uint8_t mgStartStory = 0;
uint8_t mgEndStory = 0;

namespace {

constexpr uint8_t kFullHealth = 100;
// Ticks between two points of the health countdown, less one.
constexpr uint8_t kHealthDrainTicks = 57;
constexpr int16_t kLadder = 159;
constexpr int16_t kUpStairs = 162;

void LoadStubRoom(ConstStringPtr name) {
    inMAZE = 0;
    inLABY = 0;
    LoadBuiltInRoomByName(name);
}

// Entering a room climbing up: the up control acts as held until the climb
// reaches the top.
bool ClimbsOnEntry() {
    if (HERO.action == kUpStairs)
        return true;
    if (HERO.action != kLadder)
        return false;
    const short h = short((HERO.rect.left + HERO.rect.right) / 2 - 8);
    const uint16_t piece =
        mainLEVEL.GetPiece(4, mainLEVEL.GetPieceNumber(h, short(HERO.rect.top + 12)));
    return piece == 0xb78 || piece == 0xb79 || piece == 0xb7b || piece == 0xb7c;
}

} // namespace

// Puts the hero on his start frame, re-anchored on the start rectangle's
// bottom centre, with full health.
void ResetHero() {
    HERO.SetTo(heroSTART);
    if (Frame* head = FrameSetHead(HERO.action)) {
        HERO.SetFrame(head);
        if (const Frame* frame = HERO.GetFrame(HERO.frameIndex)) {
            const short h = short((HERO.rect.left + HERO.rect.right) / 2);
            const short height = short(frame->frameRect.bottom - frame->frameRect.top);
            CenterRectToFrame(&HERO.rect, h, short(HERO.rect.bottom - height / 2), *frame);
        }
    }
    HERO.health = kFullHealth;
    HERO.drainCount = kHealthDrainTicks;
    HERO.alive = 1;
    HERO.dirV = -1;
    HERO.moveH = HERO.moveV = 0;
    heroFILE.info.exitCode = heroFILE.info.exitPiece = 0;
    heroFILE.info.weaponSwing = 0;
    HERO.nextAction = 0;
    HERO.rideSprite = nullptr;
    HERO.deathCount = HERO.sunk = HERO.landState = HERO.stairState = HERO.behindFlag = 0;
    HERO.headFlag = HERO.dizzy = HERO.stunned = HERO.dizzyTurns = HERO.poisonKind = 0;
    HERO.headPose = 1;
    HERO.downBlocked = ClimbsOnEntry() ? 1 : 0;
    HERO.colorTable = heroFILE.colorTable;
    HERO.SetClip(&mainLEVEL.levelRect);
    HERO.on = heroSTART.on;
    if (HERO.on)
        HERO.SetDrawRect();
    // The camera snaps to the restored hero, so that the reset's first
    // scan of the view sees the room where the player will.
    CheckHeroScroll(1);
    UpdateScrollView(1);
}

void CheckHeroStats() {}
void AlignChopperParts_Fly(SpriteGH*) {}

void GoToHedgeMaze(uint8_t) {
    LoadStubRoom("Hedge Maze"_p);
}

void LoadLabyrinth(uint8_t west) {
    LoadStubRoom(west ? "West Labyrinth"_p : "East Labyrinth"_p);
}

void RestoreStamps() {}
void ActivateGiantTree() {}
void MoveSunMoon() {}
void CloseDoor(int32_t, uint8_t) {}
void CloseSecret(int32_t, int8_t) {}
void CloseGate(int32_t) {}
std::vector<int32_t> switchedPIECES;
std::vector<int16_t> switchedACTIONS;
void DoSwitchPiece(int32_t cell, uint8_t) {
    switchedPIECES.push_back(cell);
}
void DoSwitchAction(int16_t action, int16_t, uint8_t) {
    switchedACTIONS.push_back(action);
}
void PlaceTavrin(short, short) {}
void PlaceMorgrathArmor() {}
void LoadMorgrath() {}
void LoadMGThrone() {}
void DisposeMGThrone() {}
void ClearStoryText() {}
