#include "game/shell/GH3_TickStandIns.h"

#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "game/render/GH3_GameView.h"
#include "game/shell/GH3_DataFiles.h"
#include "game/shell/GH3_Frames.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_PlayState.h"
#include "game/shell/GH3_Resources.h"
#include "game/shell/GH3_StatusBar.h"
#include "game/shell/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"

extern Level mainLEVEL;

namespace {

// The marker of the hero's start on foot, in the marker layer.
constexpr uint16_t kStartOnFoot = 3603;
constexpr char kMarkerLayer = 8;
constexpr int16_t kStandFrameSet = 154;
constexpr int16_t kFadeStep = 16;

// The first cell of the marker layer holding the start marker; the room's
// top-left cell when it has none.
long StartCell() {
    for (long cell = 0; cell < mainLEVEL.NumPieces(); ++cell)
        if (mainLEVEL.GetPiece(kMarkerLayer, cell) == kStartOnFoot)
            return cell;
    return 0;
}

// The hero standing on the start marker's cell, facing right.
void StandHeroOnStart() {
    const Rect cell = mainLEVEL.GetPieceRect(StartCell());
    HERO.Reset();
    HERO.SetClip(&mainLEVEL.levelRect);
    HERO.SetFrame(FrameSetHead(kStandFrameSet));
    HERO.action = kStandFrameSet;
    HERO.frameIndex = 0;
    HERO.animCount = 0;
    HERO.facing = 1;
    HERO.flipH = 0;
    HERO.health = 100;
    HERO.alive = 1;
    HERO.colorTable = heroFILE.colorTable;
    if (const Frame* frame = HERO.GetFrame(0)) {
        const short h = short((cell.left + cell.right) / 2);
        const short height = short(frame->frameRect.bottom - frame->frameRect.top);
        CenterRectToFrame(&HERO.rect, h, short(cell.bottom - height / 2), *frame);
    } else {
        HERO.rect = cell;
    }
    HERO.Activate();
    heroSTART.SetTo(HERO);
}

// The view centred on the hero, kept inside the room.
void ViewAroundHero() {
    const short viewW = short(viewRECT.right - viewRECT.left);
    const short viewH = short(viewRECT.bottom - viewRECT.top);
    const short roomW = short(mainLEVEL.sizeX * mainLEVEL.pieceWidth);
    const short roomH = short(mainLEVEL.sizeY * mainLEVEL.pieceHeight);
    short h = short((HERO.rect.left + HERO.rect.right) / 2 - viewW / 2);
    short v = short((HERO.rect.top + HERO.rect.bottom) / 2 - viewH / 2);
    if (h > roomW - viewW)
        h = short(roomW - viewW);
    if (v > roomH - viewH)
        v = short(roomH - viewH);
    mainLEVEL.SetXY(h < 0 ? 0 : h, v < 0 ? 0 : v);
}

// The room's back picture: its sky's first layer over the view, or night
// blue without one.
void PaintRoomBack() {
    PushPort();
    SetPort_(scenePMAP, nullptr);
    const RGBColor night = {0x1000, 0x1800, 0x4000};
    RGBForeColor(&night);
    PaintRect(&viewRECT);
    if (mainLEVEL.skyMap.pict[0])
        DrawPicture(mainLEVEL.skyMap.pict[0], &viewRECT);
    RGBForeColor(&blackRGB);
    PopPort();
}

void PrepareRoomDrawing() {
    Rect view = viewRECT;
    mainLEVEL.SetDestRect(&view);
    mainLEVEL.SetDestPmap(buildPMAP);
    mainLEVEL.SetBackPmap(scenePMAP);
    mainLEVEL.SetInfoPmap(0, masksPMAP);
    mainLEVEL.PrepareTempPmap(1);
}

void CopyStatusBarOut() {
    const Rect& bar = statusBAR.barRect;
    CopyBits(statusPMAP, backPMAP, &bar, &bar, 0, nullptr);
    CopyBits(backPMAP, buildPMAP, &bar, &bar, 0, nullptr);
}

} // namespace

// ---- Room transition ---------------------------------------------------------------------

void GoToLevel(ConstStringPtr name, int16_t id, uint8_t custom) {
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    const OSErr err = mainLEVEL.Load_Resource(id, 1, 1, name);
    PopFile();
    if (err != noErr) {
        ErrorDialog("Unable to load the room."_p, name, 0, 0);
        gameOVER = 1;
        return;
    }
    levelNUM = uint16_t(mainLEVEL.resID);
    mainLEVEL.builtIn = custom ? 0 : 1;
    CopyString(mainLEVEL.name, levelNAME);
    StandHeroOnStart();
    ViewAroundHero();
    PaintRoomBack();
    PrepareRoomDrawing();
    CopyStatusBarOut();
    DrawStatusBar();
    ResetFPSTimer();
}

void ResetLevel(uint8_t, uint8_t) {}
void AutoSwitchActions() {}
void DoSideExit() {}
void ActivateViewSprites(uint8_t) {}
void CheckSpriteWarpExits() {}
void AnimateLevelPieces() {}

// ---- The hero ----------------------------------------------------------------------------

void AnimateHero() {}
void HeroActions() {}
void MoveHero() {}
void SetHeroReal() {}
void HealthCountdown() {}
void RefillLives() {}

void GameOver() {
    heroFILE.Restore();
    if (!heroFILE.special[kDemoComplete])
        gameQUIT = 1;
    gameOVER = 1;
}

// ---- The world, the enemies and the story ---------------------------------------------------

void AnimateEnemies() {}
void AnimateTavrin() {}
void AnimateDoor() {}
void AnimateSwitches() {}
void AnimateRocks() {}
void AnimateLifts() {}
void DayNightProcess() {}
void CheckGenerators() {}
void MoveBricks() {}
void MoveRopes() {}
void MoveWeapons() {}
void MoveRocks() {}
void MoveEnemies() {}
void MoveTraps() {}
void MoveLifts() {}
void BounceLifts() {}
void HeroCheckHits() {}
void AnimateStoryText() {}
void TrainingProcess() {}
void DoSmallFlames(Rect*, int16_t) {}
void DoFireSmoke(Rect*, int16_t) {}
void DoSplash(int16_t, int16_t, int16_t, int16_t, int16_t, uint8_t, int32_t) {}
void DisposeMorgrath() {}
void ExitLabyrinth() {}

// ---- Drawing, the camera and the fades -------------------------------------------------------

void InitCamera() {}
void CheckHeroScroll(uint8_t) {}
void UpdateScrollView(uint8_t) {}

void SetSpriteDrawRects_GH() {
    for (SpriteClass* s = firstSPRITE; s; s = s->next)
        if (s->on)
            s->SetDrawRect();
}

void DrawHero() {
    if (!HERO.on)
        return;
    const Frame* frame = HERO.GetFrame(HERO.frameIndex);
    if (!frame || !HERO.pixMap)
        return;
    CopySpriteRGB(HERO.pixMap, buildPMAP, nullptr, &frame->frameRect, &HERO.drawRect,
                  &HERO.drawClip, 0, -1, HERO.colorTable, nullptr, uint8_t(HERO.flipH), 0, 0,
                  nullptr, nullptr, nullptr);
}

void DrawGameView() {
    SetSpriteDrawRects_GH();
    CopyBits(scenePMAP, buildPMAP, &viewRECT, &viewRECT, 0, nullptr);
    for (short layer = 0; layer <= 7; ++layer) {
        mainLEVEL.Draw(layer);
        if (layer == 6)
            DrawHero();
    }
    DrawFPS();
}

void FadeIn_GH() {
    FadeIn_GL(kFadeStep);
}

void ZoomFadeOut() {
    FadeOut_GL(kFadeStep);
    DrawStatusBar();
}

void ZoomFadeIn() {
    DrawStatusBar();
    FadeIn_GL(kFadeStep);
}

void SetupGameView() {
    CopyStatusBarOut();
    DrawStatusBar();
}

void MainMenus() {}

DemoInfo demoINFO;

void SetupDemo() {}

void ResetHeroColors() {
    HERO.colorTable = heroFILE.colorTable;
}
