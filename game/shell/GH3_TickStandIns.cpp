/*
 * Supplies steps of the game's tick: game over, the drawbridge, the marker's movement and
 * animation, the fades and the first view of a room. The enemy steps pass through the extras to
 * the marker, so callers of AnimateEnemies and MoveEnemies reach it without naming it. State is
 * kept in globals such as heroFILE, DOOR and statusBAR, which must be set up before these run. The
 * empty functions let the tick call them without effect.
 */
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
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/render/GH3_Camera.h"
#include "game/render/GH3_GameView.h"
#include "game/rooms/GH3_PlaceRequests.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_MainScreen.h"

extern Level mainLEVEL;

namespace {

constexpr int16_t kFadeStep = 16;

void CopyStatusBarOut() {
    const Rect& bar = statusBAR.barRect;
    // The order matters: the second copy reads from backPMAP what the first has just put there.
    CopyBits(statusPMAP, backPMAP, &bar, &bar, 0, nullptr);
    CopyBits(backPMAP, buildPMAP, &bar, &bar, 0, nullptr);
}

} // namespace

// ---- Room transition ---------------------------------------------------------------------

// ---- The hero ----------------------------------------------------------------------------

void RefillLives() {}

void GameOver() {
    // Restored before the test, so kDemoComplete is read from the restored hero. With that flag
    // set the game is over without gameQUIT being set here.
    heroFILE.Restore();
    if (!heroFILE.special[kDemoComplete])
        gameQUIT = 1;
    gameOVER = 1;
}

// ---- The world, the enemies and the story ---------------------------------------------------

void AnimateEnemies() {
    AnimateExtras();
}
void AnimateExtras() {
    AnimateMarker();
}
void AnimateTavrin() {}
// The drawbridge only: it creaks as it starts, slams on its last step but
// one and then stays down.
void AnimateDoor() {
    // Other door actions are left alone, frame index included.
    if (!DOOR.on || DOOR.action != FrameId::drawbridgeFRAME)
        return;
    // The frame is tested before it advances: the call at 0 creaks and moves to 1, the call at 9
    // slams and moves to 10. From then on neither sound nor step follows until the index is reset.
    if (DOOR.frameIndex == 0)
        PlaySound_GH3(&dbridgeSND[0], NextChan(), &DOOR.drawRect, 255, 60, -1, -1);
    else if (DOOR.frameIndex == 9)
        PlaySound_GH3(&dbridgeSND[1], NextChan(), &DOOR.drawRect, 255, 60, -1, -1);
    if (DOOR.frameIndex < 10)
        ++DOOR.frameIndex;
}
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
void MoveEnemies() {
    MoveExtras();
}
void MoveExtras() {
    MoveMarker();
}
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

void FadeIn_GH() {
    FadeIn_GL(kFadeStep);
}

void ZoomFadeOut() {
    // The bar is drawn once the fade-out call returns; ZoomFadeIn draws it before fading in, so it
    // is ready when the picture returns.
    FadeOut_GL(kFadeStep);
    DrawStatusBar();
}

void ZoomFadeIn() {
    DrawStatusBar();
    FadeIn_GL(kFadeStep);
}

void SetupGameView() {
    // The scroll position is settled before the view is built from it. The bar is copied
    // afterwards, so it lies over whatever the view drew in its place, and DrawStatusBar then
    // works on the fresh copy.
    CheckHeroScroll(1);
    UpdateScrollView(1);
    CopyStatusBarOut();
    DrawStatusBar();
}

DemoInfo demoINFO;

void SetupDemo() {}
