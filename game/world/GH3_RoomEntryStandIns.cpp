#include "game/world/GH3_RoomEntryStandIns.h"

#include <algorithm>

#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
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

void LoadStubRoom(ConstStringPtr name) {
    inMAZE = 0;
    inLABY = 0;
    LoadBuiltInRoomByName(name);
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
    HERO.colorTable = heroFILE.colorTable;
    HERO.SetClip(&mainLEVEL.levelRect);
    HERO.on = heroSTART.on;
    if (HERO.on)
        HERO.SetDrawRect();
}

void CheckHeroStats() {}
void AlignChopperParts_Fly(SpriteGH*) {}

void SetCameraView() {
    const short viewW = short(viewRECT.right - viewRECT.left);
    const short viewH = short(viewRECT.bottom - viewRECT.top);
    const short roomW = short(mainLEVEL.sizeX * mainLEVEL.pieceWidth);
    const short roomH = short(mainLEVEL.sizeY * mainLEVEL.pieceHeight);
    short h = short((HERO.rect.left + HERO.rect.right) / 2 - viewW / 2);
    short v = short((HERO.rect.top + HERO.rect.bottom) / 2 - viewH / 2);
    h = std::max<short>(0, std::min<short>(h, short(roomW - viewW)));
    v = std::max<short>(0, std::min<short>(v, short(roomH - viewH)));
    mainLEVEL.SetXY(h, v);
}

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
