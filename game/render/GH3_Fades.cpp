/*
 * Fades the picture by stepping the screen brightness, either as a whole or through an oval that
 * opens and closes, and switches the game in and out of pause. Each pass of a fade loop takes one
 * tick: change the brightness, redraw what depends on it, flush, wait. Brightness_GL is the shared
 * state: it ends the loops, sets the oval's size and, in the plain fades, drives the music volume.
 * The zoom fades work in buildPMAP, and the opening one keeps the finished frame in backPMAP
 * meanwhile.
 */
#include "game/render/GH3_Fades.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Window.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Music.h"
#include "engine/sound/QN_SoftwareMixers.h"
#include "game/ending/GH3_Story.h"
#include "game/mechanisms/GH3_DayNight.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_SkyColors.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Swings.h"
#include "game/render/GH3_Camera.h"
#include "game/render/GH3_Composition.h"
#include "game/render/GH3_GameView.h"
#include "game/world/GH3_LevelMusic.h"

namespace {

// Fifteen steps from 0 give 240, so a full fade in takes sixteen.
constexpr uint8_t kFadeStep = 16;
// The oval's side is brightness × 804 / 256: 800, the picture's diagonal,
// at full brightness.
constexpr int32_t kOvalScale = 804;
constexpr int16_t kCentreH = 320;
constexpr int16_t kCentreV = 240;

// The echo as it was when the game paused.
uint8_t echoBeforePause = 0;

// With musicFade at 0 the music keeps its volume through a fade. FadeIn_GH and FadeOut_GH set it
// back to 1 when they end, so clearing it lasts for one fade only.
void MusicFollowsBrightness() {
    if (!musicFade)
        return;
    SetMusicVolume(&mainMUSIC, Brightness_GL());
    SetMusicVolume(&altMUSIC, Brightness_GL());
}

// buildPMAP is the current port.
void PaintRow(int16_t row, int16_t left, int16_t right) {
    if (right <= left)
        return;
    const Rect r = {row, left, int16_t(row + 1), right};
    PaintRect(&r);
}

// Every row of mainRECT outside the oval painted black (buildPMAP is the
// port); inside, with from, that row's pixels copied from it.
void MaskToOval(const Rect& oval, PixMapHandle from) {
    for (int16_t row = mainRECT.top; row < mainRECT.bottom; ++row) {
        int16_t left = 0, right = 0;
        if (!OvalRowSpan(oval, row, &left, &right)) {
            PaintRow(row, mainRECT.left, mainRECT.right);
            continue;
        }
        // At full brightness the oval runs from -80 to 720 across, so the span is cut to the
        // picture before anything is painted or copied.
        left = std::max(left, mainRECT.left);
        right = std::min(right, mainRECT.right);
        PaintRow(row, mainRECT.left, left);
        PaintRow(row, right, mainRECT.right);
        if (from && right > left) {
            const Rect inside = {row, left, int16_t(row + 1), right};
            CopyBits(from, buildPMAP, &inside, &inside, srcCopy, nullptr);
        }
    }
}

// cursorVIS mirrors the platform's state, so repeated calls reach the platform only once.
void HideTheCursor() {
    if (cursorVIS) {
        PlatformHideCursor();
        cursorVIS = 0;
    }
}

void ShowTheCursor() {
    if (!cursorVIS) {
        PlatformShowCursor();
        cursorVIS = 1;
    }
}

void PauseLoops(uint8_t paused) {
    PauseChannel(loopCHAN[0], paused);
    PauseChannel(loopCHAN[1], paused);
    PauseChannel(heroLoopCHAN, paused);
}

} // namespace

// Also stores the side in the globals rectW and rectH. Brightness 128 gives a side of 402 and an
// oval from 119 to 521 across and 39 to 441 down.
Rect ZoomOval(int16_t brightness) {
    const int16_t side = int16_t(int32_t(brightness) * kOvalScale / 256);
    rectW = rectH = side;
    Rect oval;
    oval.left = int16_t(kCentreH - side / 2);
    oval.top = int16_t(kCentreV - side / 2);
    oval.right = int16_t(oval.left + side);
    oval.bottom = int16_t(oval.top + side);
    return oval;
}

// Returns the half-open span from left up to but not including right. For an oval from 0 to 4 both
// ways, row 0 gives 1 and 3, which is pixels 1 and 2. The outputs are left unwritten when the row
// misses the oval.
bool OvalRowSpan(const Rect& oval, int16_t row, int16_t* left, int16_t* right) {
    const double rx = (oval.right - oval.left) / 2.0;
    const double ry = (oval.bottom - oval.top) / 2.0;
    // Brightness 0 makes an oval without size; returning here avoids dividing by zero and lets
    // MaskToOval paint the whole row black.
    if (rx <= 0 || ry <= 0)
        return false;
    // A pixel is inside when its centre is.
    const double dy = (row + 0.5 - (oval.top + ry)) / ry;
    if (dy <= -1 || dy >= 1)
        return false;
    const double half = rx * std::sqrt(1 - dy * dy);
    const double cx = oval.left + rx;
    *left = int16_t(std::ceil(cx - half - 0.5));
    *right = int16_t(std::floor(cx + half - 0.5) + 1);
    return *right > *left;
}

void FadeIn_GH() {
    while (Brightness_GL() < 255) {
        StartTicks();
        Brighter_GL(kFadeStep);
        MusicFollowsBrightness();
        FlushToScreen_GH();
        WaitTicks(1);
    }
    musicFade = 1;
}

void FadeOut_GH(uint8_t stopMusic) {
    HideTheCursor();
    // After a quit signal the picture goes dark at once: the program is to
    // end within half a second of it.
    if (PlatformQuitSignalled() && Brightness_GL() > 0) {
        MinBright_GL();
        MusicFollowsBrightness();
        FlushToScreen_GH();
    }
    while (Brightness_GL() > 0) {
        StartTicks();
        Darker_GL(kFadeStep);
        MusicFollowsBrightness();
        FlushToScreen_GH();
        WaitTicks(1);
    }
    // Tested before musicFade is set again: music that was spared the fade plays on even when
    // stopMusic is set.
    if (musicFade && stopMusic) {
        StopMusic(&mainMUSIC);
        StopMusic(&altMUSIC);
    }
    musicFade = 1;
}

void ZoomFadeIn() {
    const Rect& bar = statusBAR.barRect;
    PushPort();
    SetPort_(buildPMAP, nullptr);
    CopyBits(backPMAP, buildPMAP, &bar, &bar, srcCopy, nullptr);
    DrawStatusBar();
    // The back picture holds the finished frame while the circle opens.
    CopyBits(buildPMAP, backPMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    // The build picture is blacked out and flushed before the loop, so the finished frame does not
    // show ahead of the opening oval.
    PaintRect(&mainRECT);
    MinBright_GL();
    FlushToScreen_GH();
    while (Brightness_GL() < 255) {
        StartTicks();
        Brighter_GL(kFadeStep);
        // The oval grows, so its rows are copied from backPMAP again at each step.
        MaskToOval(ZoomOval(Brightness_GL()), backPMAP);
        DrawLetterbox();
        FlushToScreen_GH();
        WaitTicks(1);
    }
    // The status bar's items redraw over the back picture's bar.
    CopyBits(statusPMAP, backPMAP, &bar, &bar, srcCopy, nullptr);
    PopPort();
}

void ZoomFadeOut() {
    if (!gameOVER) {
        const Rect& bar = statusBAR.barRect;
        CopyBits(statusPMAP, buildPMAP, &bar, &bar, srcCopy, nullptr);
        DrawStatusBar();
    }
    PushPort();
    SetPort_(buildPMAP, nullptr);
    while (Brightness_GL() > 0) {
        StartTicks();
        DrawLetterbox();
        Darker_GL(kFadeStep);
        // No source picture is needed here: the oval only shrinks, so what lies inside it is still
        // in buildPMAP. The last step, at brightness 0, leaves everything black.
        MaskToOval(ZoomOval(Brightness_GL()), nullptr);
        FlushToScreen_GH();
        WaitTicks(1);
    }
    PopPort();
}

void SetupGameView() {
    PushPort();
    SetPort_(buildPMAP, nullptr);
    EraseRect(&viewRECT);
    PaintRect(&mainRECT);
    PopPort();
    FlushToScreen_GH();
    MinBright_GL();
    MoveRopes();
    MoveSunMoon();
    ShowHideStars();
    // The sky's shown offsets (backOffsetH, backOffsetV) start from its drift
    // accumulators (backDriftH, backDriftV) when it drifts.
    SkyMap& sky = mainLEVEL.skyMap;
    if (sky.useDrift) {
        sky.shownH = sky.driftAccH;
        sky.shownV = sky.driftAccV;
    }
    mainLEVEL.PrepareTempPmap(1);
    FlushTaskKeys();
    const Rect& bar = statusBAR.barRect;
    CopyBits(statusPMAP, buildPMAP, &bar, &bar, srcCopy, nullptr);
    DrawStatusBar();
    CheckHeroScroll(1);
    UpdateScrollView(1);
    if (HERO.action == FrameId::chopflyFRAME) // flying in with the pack on
        AdvanceCameraForChopper();
}

// Works as a toggle on gamePAUSE. The flag is set before the pause screen is drawn and cleared
// only after the game view has been redrawn without it.
void PauseGame() {
    if (!gamePAUSE) {
        // The echo is saved before it is zeroed, and on resume it is put back only if it was not
        // 0.
        echoBeforePause = soundECHO;
        soundECHO = 0;
        PauseLoops(1);
        PlaySound(&pauseSND, NextChan(), 60);
        gamePAUSE = 1;
        RefreshPauseScreen();
        PauseMusic(&mainMUSIC);
        PauseMusic(&altMUSIC);
        EnableAllEvents();
        // The platform hides no cursor on typing: it stays shown.
        ShowTheCursor();
        return;
    }
    HideMenuBarOverPicture();
    if (echoBeforePause)
        soundECHO = echoBeforePause;
    PlaySound(&pauseSND, NextChan(), 60);
    HideTheCursor();
    PauseLoops(0);
    DrawGameView();
    UnPauseMusic(&mainMUSIC);
    UnPauseMusic(&altMUSIC);
    gamePAUSE = 0;
    DisableAllEvents();
    // The key that resumed the game is not taken as input: mouse down and
    // up, key down and up and auto-key events go.
    PlatformFlushEvents(kInputEventsMask);
    FlushTaskKeys();
    FlushInputs();
}

void RefreshPauseScreen() {
    DrawGameView();
    DrawGamePaused();
    FlushToScreen_GH();
}

void DrawGamePaused() {
    const int16_t w = int16_t(pausedPICT.right - pausedPICT.left);
    const int16_t h = int16_t(pausedPICT.bottom - pausedPICT.top);
    Rect at;
    // The picture is centred on h 324, v 244: one 100 wide and 40 high spans 274 to 374 and 224 to
    // 264.
    at.top = int16_t(244 - h / 2);
    at.left = int16_t(324 - w / 2);
    at.bottom = int16_t(at.top + h);
    at.right = int16_t(at.left + w);
    CopySpriteRGB(otherPMAP, buildPMAP, nullptr, &pausedPICT, &at, &at, 0, -1, nullptr, nullptr, 0,
                  0, 0, nullptr, GetPixMapAlpha(otherPMAP), nullptr);
    FlushToScreen_GH();
}

// Flushing counts as enabled while the game window is locked, so disabling it means unlocking. The
// test keeps a second call from unlocking twice.
void DisableFlushing() {
    if (GameWindowLocked())
        UnlockGameWindow();
}

void EnableFlushing() {
    if (!GameWindowLocked())
        LockGameWindow();
}

uint8_t FlushingEnabled() {
    return GameWindowLocked();
}
