/*
 * Shows a planet and a passing ship through a round eyepiece, in a loop of its own that holds up
 * the game until the view has faded out. LookTelescope keeps the game's picture in savePMAP, then
 * borrows backPMAP for the stars and forePMAP for the sprites. Each pass rebuilds the view in
 * buildPMAP, shows it and steps the fade and the motion. Input or the frame budget starts the
 * fade-out; afterwards the picture, the status bar and the hero's input are put back.
 */
#include "game/bosses/GH3_Telescope.h"

#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Frames.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Fades.h"
#include "game/render/GH3_GameView.h"

namespace {

// A 480 px square, so the circle inside it has radius 240 about x 320, y 240.
constexpr Rect kEyepiece = {0, 80, 480, 560};
constexpr int kFrameBudget = 500;
constexpr int kShipDelay = 100;
constexpr uint8_t kFadeStep = 8;

// The frame's size moved to the origin, for CentredOn to place. A missing frame set gives an empty
// rectangle, and DrawFrame then draws nothing for it either.
Rect FrameSize(int16_t set, int8_t step) {
    const Frame* head = FrameSetHead(set);
    if (!head)
        return {0, 0, 0, 0};
    const Rect& r = head[step].frameRect;
    return {0, 0, short(r.bottom - r.top), short(r.right - r.left)};
}

Rect CentredOn(Rect size, short h, short v) {
    const short w = short(size.right - size.left);
    const short ht = short(size.bottom - size.top);
    return {short(v - ht / 2), short(h - w / 2), short(v - ht / 2 + ht), short(h - w / 2 + w)};
}

// Everything outside the eyepiece's circle painted with the fore colour:
// each row of the picture outside the circle's span at that row.
void MaskOutsideCircle() {
    const int cx = (kEyepiece.left + kEyepiece.right) / 2;
    const int cy = (kEyepiece.top + kEyepiece.bottom) / 2;
    const int radius = (kEyepiece.right - kEyepiece.left) / 2;
    for (int y = 0; y < 480; ++y) {
        const int dy = y - cy;
        int half = 0;
        // Finds the widest half-span still inside the circle. At y 96 dy is -144 and half becomes
        // 192, so x 128 to 512 stays open; at y 0 it is 0 and the whole row is painted.
        while ((half + 1) * (half + 1) + dy * dy <= radius * radius)
            ++half;
        const short from = short(dy * dy > radius * radius ? cx : cx - half);
        const short to = short(dy * dy > radius * radius ? cx : cx + half);
        Rect left = {short(y), 0, short(y + 1), from};
        Rect right = {short(y), to, short(y + 1), 640};
        PaintRect(&left);
        PaintRect(&right);
    }
}

void DrawFrame(PixMapHandle fore, PixMapHandle alpha, int16_t set, int8_t step, const Rect& at) {
    const Frame* head = FrameSetHead(set);
    if (!head)
        return;
    Rect src = head[step].frameRect;
    Rect dst = at;
    CopySpriteRGB(fore, buildPMAP, alpha, &src, &dst, &mainRECT, 0, -1, nullptr, nullptr, 0, 0, 0,
                  nullptr, nullptr, nullptr);
}

} // namespace

void LookTelescope() {
    // HandleInputs runs inside the loop, so the hero's input is kept here and put back at the end.
    const InputData savedInput = heroINPUT;
    PixMapHandle alpha = GetPixMapAlpha(forePMAP);
    SndCommand2 sound;
    FadeOut_GH(0);
    // Has to happen before anything is painted, since buildPMAP is the drawing surface from here
    // on.
    CopyBits(buildPMAP, savePMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    Rect planet = CentredOn(FrameSize(FrameId::planetFRAME, 0), 416, 304);
    // Centred on x 0, so the ship waits left of the eyepiece, which begins at x 80.
    Rect ship = CentredOn(FrameSize(FrameId::shipFRAME, 0), 0, 176);
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PaintRect(&mainRECT);
    Rect eyepiece = kEyepiece;
    PushFile();
    SwitchFile(&grafxFILE);
    PlacePicture_Rect(FourCC("PICT"), "Stars"_p, backPMAP, &eyepiece, nullptr, nullptr);
    PlacePicture_Point(FourCC("PICT"), "Space"_p, forePMAP, 0, 0, nullptr, nullptr);
    if (alpha)
        PlacePicture_Point(FourCC("PICT"), "Space (alpha)"_p, alpha, 0, 0, nullptr, nullptr);
    PopFile();
    // A sound that fails to load only leaves the view silent.
    if (LoadGHSound(&sound, "Special/Space") == noErr)
        PlaySound(&sound, NextChan(), 60);
    int8_t fade = 1;
    int frames = 0;
    int planetStep = 0;
    int shipDelay = kShipDelay;
    int8_t shipFrame = 0;
    int shipCount = 0;
    bool done = false;
    ModalWaitBegin("Telescope");
    while (!done) {
        StartTicks();
        ModalWaitPass("Telescope", ModalStage::AwaitPress);
        SystemIdle();
        HandleInputs();
        // Fresh stars wipe out the sprites of the pass before.
        CopyBits(backPMAP, buildPMAP, &kEyepiece, &kEyepiece, srcCopy, nullptr);
        DrawFrame(forePMAP, alpha, FrameId::planetFRAME, 0, planet);
        DrawFrame(forePMAP, alpha, FrameId::shipFRAME, shipFrame, ship);
        // Comes after the sprites, so that it trims them at the circle's edge.
        MaskOutsideCircle();
        FlushToScreen_GH();
        // Nothing sets fade back to 1, so once begun the fade-out runs to black. Without input it
        // begins on pass 501.
        if (AnyInput() || ++frames > kFrameBudget)
            fade = -1;
        // A request to quit leaves at the end of this pass without waiting for black.
        if (ModalWaitQuitAsked())
            done = true;
        if (fade == -1) {
            if (Brightness_GL() > 0)
                Darker_GL(kFadeStep);
            else
                done = true;
        } else if (Brightness_GL() <= 254) {
            Brighter_GL(kFadeStep);
        }
        // One pixel left every third pass, about 167 px within the frame budget.
        if (++planetStep == 3) {
            planetStep = 0;
            planet.left = short(planet.left - 1);
            planet.right = short(planet.right - 1);
        }
        // After 100 passes of waiting the ship moves 4 px a pass, so its centre reaches the
        // eyepiece's left edge 20 passes later.
        if (shipDelay > 0) {
            --shipDelay;
        } else {
            ship.left = short(ship.left + 4);
            ship.right = short(ship.right + 4);
        }
        if (++shipCount == 2) {
            shipCount = 0;
            shipFrame = int8_t(1 - shipFrame);
        }
        WaitTicks(1);
    }
    ModalWaitEnd("Telescope");
    DisposeSound(&sound);
    PopPort();
    CopyBits(savePMAP, buildPMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    // The stars covered the picture's full height in backPMAP, including part of the status bar,
    // which is renewed from statusPMAP.
    CopyBits(statusPMAP, backPMAP, &statusBAR.barRect, &statusBAR.barRect, srcCopy, nullptr);
    FadeIn_GH();
    heroINPUT = savedInput;
    // Restarts the frame timing, so the time spent in this loop is not taken for one long frame.
    ResetFPSTimer();
}
