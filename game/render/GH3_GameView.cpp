/*
 * Sends the finished buildPMAP to the screen and draws the frame-rate text into it. The text has
 * to be drawn before the flush to be seen in that picture. The observer set through
 * SetPresentedFrameProc is called last, on the picture as it was shown.
 */
#include "game/render/GH3_GameView.h"

#include "engine/app/QN_Startup.h"
#include "engine/graphics/QN_Dither.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Text.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Prefs.h"

namespace {

constexpr int8_t kBlackWhiteMode = 3;
constexpr short kFpsSize = 9;

PresentedFrameProc presentedProc = nullptr;
void* presentedUser = nullptr;

} // namespace

// The level DitherRect dithers the black-and-white picture at.
int16_t ditherThreshold = 2;

void SetPresentedFrameProc(PresentedFrameProc proc, void* user) {
    presentedProc = proc;
    presentedUser = user;
}

void FlushToScreen_GH() {
    // The dither changes buildPMAP itself, so the observer also sees the dithered picture.
    if (heroFILE.videoMode == kBlackWhiteMode)
        DitherRect(buildPMAP, &mainRECT, ditherThreshold);
    FlushToScreen();
    if (presentedProc)
        presentedProc(presentedUser);
}

bool FPSShown() {
    return PREFS.option[Preferences::kShowFPS] && !gamePAUSE;
}

void DrawFPS() {
    if (!FPSShown())
        return;
    // The port and the text settings are saved and restored around the drawing, so the caller's
    // own text is not affected.
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PushTextParams();
    DefaultTextParams();
    TextSize(kFpsSize);
    DrawString2(fpsSTR, 6, 4, 0, -1, short(grayRGBINDEX[15]), 0, short(grayINDEX[14]));
    PopTextParams();
    PopPort();
}
