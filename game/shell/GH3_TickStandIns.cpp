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
#include "game/rooms/GH3_PlaceRequests.h"
#include "game/shell/GH3_DataFiles.h"
#include "game/shell/GH3_Frames.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_PlayState.h"
#include "game/shell/GH3_Resources.h"
#include "game/shell/GH3_StatusBar.h"
#include "game/shell/ObjectModel.h"

extern Level mainLEVEL;

namespace {

constexpr int16_t kFadeStep = 16;

void CopyStatusBarOut() {
    const Rect& bar = statusBAR.barRect;
    CopyBits(statusPMAP, backPMAP, &bar, &bar, 0, nullptr);
    CopyBits(backPMAP, buildPMAP, &bar, &bar, 0, nullptr);
}

} // namespace

// ---- Room transition ---------------------------------------------------------------------

void DoSideExit() {}

// ---- The hero ----------------------------------------------------------------------------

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
// Recorded while the room placement runs (it sets the free sprites up).
void MoveRopes() {
    LogRequest("MoveRopes", {});
}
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
