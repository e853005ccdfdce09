/*
 * Shows a still logo that brightens in and fades out with the sound, and fades the display gamma
 * to black and back. The picture is loaded once into otherPMAP; each pass then composes it over
 * the black backPMAP in buildPMAP and flushes that to the screen, so both source maps must stay
 * untouched while the loop runs. The two gamma fades rebuild the same grey table.
 */
#include "game/shell/GH3_HeroExits.h"

#include "engine/app/QN_Events.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_GammaFades.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_SpriteRects.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Window.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameTicks.h"
#include "game/render/GH3_GameView.h"

namespace {

constexpr int16_t kVideoFadeTicks = 50;
constexpr uint8_t kLogoStep = 8;
constexpr int16_t kChannelFade = 10;

// The half-bright grey copy of the start-up colour table.
CTabHandle grayClut = nullptr;

void MakeGrayClut() {
    // The old table goes first, so repeated fades hold one at a time; without a start-up table
    // grayClut stays null.
    DisposeCTable(grayClut);
    grayClut = nullptr;
    CTabHandle original = GetOrigCTable();
    if (!original)
        return;
    NewCTable(&grayClut);
    if (!grayClut)
        return;
    CopyCTable(original, grayClut);
    // ctSize is the last index, not the count, hence <=. A value of 65535 becomes 32767.
    for (int i = 0; i <= (**grayClut).ctSize; ++i) {
        HSVColor hsv;
        RGB2HSV(&(**grayClut).ctTable[i].rgb, &hsv);
        hsv.hue = hsv.saturation = 0;
        hsv.value = uint16_t(hsv.value / 2);
        HSV2RGB(&hsv, &(**grayClut).ctTable[i].rgb);
    }
}

bool LogoInterrupted() {
    GetEvent(everyEvent, nullptr);
    HandleInputs();
    int16_t h = 0, v = 0;
    return ClickEvent(&h, &v) || KeyEvent(-1, -1) || AnySprocketInput(0) || PlatformQuitAsked();
}

void FadeChannels() {
    for (MixerChannel* channel : sndCHAN) {
        if (!channel)
            continue; // fewer channels, or "Sound On" off
        // One step per pass: a channel at 25 drops to 15, then 5, and is then silenced rather than
        // set to -5.
        const int16_t amplitude = int16_t(channel->amplitude - kChannelFade);
        if (amplitude <= 0)
            QuietChannel(channel);
        else
            SetChanAmplitude(channel, amplitude);
    }
}

} // namespace

void TDRLMovie() {}

void DrawTDRLLogo(const Rect* source, const Rect* destination) {
    CopyBits(backPMAP, buildPMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    CopyBits(otherPMAP, buildPMAP, source, destination, ditherCopy, nullptr);
}

void TDRLScreen() {
    PushFile();
    SwitchFile(&grafxFILE);
    dataPARAMS.reportErrors = 0; // a missing logo leaves the screen black
    const Rect source =
        PlacePicture_Point(FourCC("PICT"), "TDRL"_p, otherPMAP, 0, 0, nullptr, nullptr);
    PopFile();
    Rect logo = source;
    // The offset is relative to the source's own corner: left 10 and right 210 give 320 - 100 - 10
    // = 210, so the logo spans 220 to 420 around 320.
    qn_sprite_rects::OffsetRect16(&logo, 320 - (source.right - source.left) / 2 - source.left,
                                  240 - (source.bottom - source.top) / 2 - source.top);
    PushPort();
    SetPort_(backPMAP, nullptr);
    PaintRect(&mainRECT);
    PopPort();
    DrawTDRLLogo(&source, &logo);
    // Brightness drops before the first flush, so the logo is not seen at full strength before it
    // brightens.
    MinBright_GL();
    FlushToScreen_GH();
    Brighter_GL(kLogoStep);
    bool fadingOut = false;
    const int32_t passes = int32_t(GameSecs(5.0f)) * 4;
    for (int32_t pass = 0; pass < passes || fadingOut; ++pass) {
        StartTicks();
        // A quit (a signal, the window's close) ends the screen at once,
        // without its fade-out.
        if (PlatformQuitAsked())
            break;
        // Once the fade has begun, input is no longer tested, and fadingOut keeps the loop going
        // past passes until brightness reaches 0.
        if (!fadingOut && (LogoInterrupted() || pass + 1 >= passes))
            fadingOut = true;
        if (fadingOut) {
            FadeChannels();
            Darker_GL(kLogoStep);
        } else if (Brightness_GL() < 255) {
            Brighter_GL(kLogoStep);
        }
        DrawTDRLLogo(&source, &logo);
        FlushToScreen_GH();
        WaitTicks(1);
        if (fadingOut && Brightness_GL() == 0)
            break;
    }
    // A quit leaves the loop with picture and sound still up, so both are cut here; blacking
    // buildPMAP keeps the logo out of a later flush.
    MinBright_GL();
    QuietAllChans();
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PaintRect(&mainRECT);
    PopPort();
}

void VideoFadeOut() {
    // The flag keeps a second call from hiding the cursor twice.
    if (cursorVIS) {
        PlatformHideCursor();
        cursorVIS = 0;
    }
    MakeGrayClut();
    // Every display here is deeper than 8 bits.
    FadeGammaColor(&blackRGB, kVideoFadeTicks, mainDEVICE);
}

void VideoFadeIn() {
    if (!GetOrigCTable())
        return;
    MakeGrayClut();
    // Black is set first so that the fade starts there whatever the gamma was.
    SetGammaColor(&blackRGB, mainDEVICE);
    FadeGammaTable(nullptr, kVideoFadeTicks, mainDEVICE);
}
