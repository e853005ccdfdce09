#include "game/shell/GH3_GameScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/app/QN_Demo.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Screens.h"
#include "engine/app/QN_Startup.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_KeptPictures.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Text.h"
#include "engine/platform/QN_WaitingTasks.h"
#include "engine/platform/QN_Window.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Music.h"
#include "engine/sound/QN_SoftwareMixers.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroColors.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Camera.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/render/GH3_Composition.h"
#include "game/render/GH3_Fades.h"
#include "game/render/GH3_GameView.h"
#include "game/shell/GH3_DemoFiles.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/shell/GH3_LogicTick.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/shell/GH3_TickTrace.h"
#include "game/world/GH3_CustomLevelFiles.h"
#include "game/world/GH3_Labyrinth.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_LevelMusic.h"
#include "game/world/GH3_RoomEntry.h"
#include "game/world/GH3_RoomReset.h"
#include "game/world/GH3_RoomSpecials.h"
#include "game/world/GH3_Stoppers.h"

extern Level mainLEVEL;

// The clothing table with the poison tint, made with each game.
uint16_t* poisonTABLE = nullptr;

namespace {

constexpr uint64_t kLogicPeriodUs = 66666;
constexpr int kEffectChannels = 8;
constexpr int16_t kPoisonHue = 28;
constexpr uint16_t kPoisonColor = 13613;
constexpr int16_t kEscapeKeyIndex = 50;
constexpr int32_t kCommandQ = 0x0C00;
constexpr int32_t kEscapeKey = 0x3500;
constexpr uint8_t kRecordBlinkPeriod = 10;
// The recording label's baseline under the frame rate: its 9-point text
// rises 9 rows above it.
constexpr int16_t kRecordingBaselineBelowFPS = kBelowFPS + 10;

uint64_t gameNextTime = 0;
GamePassProc passProc = nullptr;
void* passUser = nullptr;
GamePassProc firstRoomProc = nullptr;
void* firstRoomUser = nullptr;
GamePassProc tickProc = nullptr;
void* tickUser = nullptr;
bool picturesDrawn = true;

void SetPascal(const char* text, StringPtr out) {
    const size_t length = std::strlen(text);
    out[0] = uint8_t(length > 255 ? 255 : length);
    std::memcpy(out + 1, text, out[0]);
}

void PaintAndPresentBlack() {
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PaintRect(&mainRECT);
    PopPort();
    FlushToScreen_GH();
}

void PrepareSound() {
    StopLoopChannel(loopCHAN[0]);
    loopSND[0] = nullptr;
    QuietAllChans();
    PaintRect(&mainRECT);
    PushPort();
    SetPort_(forePMAP, nullptr);
    EraseRect(&mainRECT);
    PopPort();
    for (int i = 0; i < kEffectChannels; ++i)
        SetChanVolume(sndCHAN[i], 255, 255);
    SetChanVolume(heroCHAN, 255, 255);
}

void PrepareColorTables() {
    HERO.colorTable = heroFILE.colorTable;
    heroSTART.colorTable = heroFILE.colorTable;
    if (!poisonTABLE)
        NewLookupTable(&poisonTABLE);
    CopyLookupTable(heroFILE.colorTable, poisonTABLE);
    AdjustLookupHue(poisonTABLE, kPoisonHue, kPoisonColor);
}

void PlaceSheet(const char* name, PixMapHandle map, bool scaled) {
    Str255 pictName;
    SetPascal(name, pictName);
    if (scaled) {
        Rect area = mainRECT;
        PlacePicture_Rect(FourCC("PICT"), pictName, map, &area, nullptr, nullptr);
    } else {
        PlacePicture_Point(FourCC("PICT"), pictName, map, 0, 0, nullptr, nullptr);
    }
}

void PlaceSheetWhole(const char* name, PixMapHandle map) {
    Str255 pictName;
    SetPascal(name, pictName);
    Rect bounds = (**map).bounds;
    PlacePicture_Rect(FourCC("PICT"), pictName, map, &bounds, nullptr, nullptr);
}

void LoadSpriteSheets() {
    PushFile();
    SwitchFile(&grafxFILE);
    PlaceSheetWhole("Hero Animations 2", heroPMAP2);
    PlaceSheetWhole("Hero Animations 2 (overlay)", overlayPMAP);
    PlaceSheet("Enemies", enemyPMAP, true);
    PlaceSheet("Enemies (alpha)", GetPixMapAlpha(enemyPMAP), true);
    PlaceSheet("Hero Shield", shieldPMAP, false);
    PlaceSheet("Hero Shield (alpha)", GetPixMapAlpha(shieldPMAP), false);
    if (halloweenMODE) {
        const Rect& guard = guardwalkFRAME[0].frameRect;
        PlacePicture_Point(FourCC("PICT"), "Halloween 2"_p, enemyPMAP, int16_t(guard.left + 4),
                           guard.top, nullptr, nullptr);
    }
    PlaceSheet("Special Stuff", specPMAP, true);
    PlaceSheet("Special Stuff (alpha)", GetPixMapAlpha(specPMAP), true);
    PlaceSheet("Other Stuff", otherPMAP, true);
    PlaceSheet("Other Stuff (alpha)", GetPixMapAlpha(otherPMAP), true);
    PlaceSheetWhole("Chopper Pack", chopperPMAP);
    PlaceSheetWhole("Chopper Pack (overlay)", chopOverlayPMAP);
    // The crashed pack takes the hero's colours.
    const Rect& crashed = chopdieFRAME[0].frameRect;
    CopySpriteRGB(chopperPMAP, chopperPMAP, nullptr, &crashed, &crashed, nullptr, 0, -1,
                  heroFILE.colorTable, nullptr, 0, 0, 0, nullptr, nullptr, nullptr);
    CopyBits(chopperPMAP, chopOverlayPMAP, &crashed, &crashed, transparent, nullptr);
    BuildStatusBar();
    PopFile();

    PushFile();
    SwitchFile(&gh3LevelsFILE);
    PlaceSheet("\xA5 Piece Masks", masksPMAP, true);
    PopFile();
    SetPixMapPictName(scenePMAP, ""_p);
}

// False when the room could not be entered: a custom room that cannot be
// read, which GoToLevel has told of.
bool EnterFirstRoom() {
    if (testRunMODE)
        return GoToLevel(testRunLevelNAME, 0, 1) != 0;
    if (DemoRunning())
        return GoToLevel(demoINFO.levelName, 0, demoCUSTOM) != 0;
    return GoToLevel(gotoLevelNAME, 0, 0) != 0;
}

void DrawRecordingOverlay() {
    recordBlink = recordBlink == 0 ? kRecordBlinkPeriod : int8_t(recordBlink - 1);
    char text[64];
    std::snprintf(text, sizeof text, "Recording%s     %d%%", recordBlink < 5 ? "   " : " \xA5 ",
                  int(mainDEMO.PercentUsed()));
    Str255 line;
    SetPascal(text, line);
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PushTextParams();
    TextFont(monacoFONT);
    TextSize(9);
    if (mainCLUT && *mainCLUT)
        RGBForeColor(&(**mainCLUT).ctTable[4].rgb);
    // Below the frame rate while it shows, which takes the same corner.
    MoveTo(16, FPSShown() ? kRecordingBaselineBelowFPS : 16);
    DrawString(line);
    RGBForeColor(&blackRGB);
    PopTextParams();
    PopPort();
}

void PresentWithShake() {
    if (shakeCOUNT == 0 || shakeCOUNT % 2 != 0) {
        FlushToScreen_GH();
        return;
    }
    Rect src = viewRECT;
    Rect dst = viewRECT;
    src.bottom = int16_t(src.bottom - shakeDIR.v);
    src.right = int16_t(src.right - shakeDIR.h);
    dst.top = int16_t(dst.top + shakeDIR.v);
    dst.left = int16_t(dst.left + shakeDIR.h);
    CopyBits(buildPMAP, buildPMAP, &src, &dst, srcCopy, nullptr);
    FlushToScreen_GH();
}

} // namespace

// ---- The clock -----------------------------------------------------------------------------

void PaceLoop(uint64_t* nextTime) {
    Clock& clock = CurrentClock();
    if (*nextTime != 0) {
        const uint64_t now = clock.Microseconds();
        // A pass waits a period at most. A time further ahead was set on
        // another clock (tests put clocks in and take them out), and waiting
        // for it would stall the loop as long as the two clocks lie apart.
        if (*nextTime > now)
            PlatformWaitMicroseconds(std::min(*nextTime - now, kLogicPeriodUs));
    }
    *nextTime = clock.Microseconds() + kLogicPeriodUs / (EnhancedFPS() + 1);
}

void SetGamePassProc(GamePassProc proc, void* user) {
    passProc = proc;
    passUser = user;
}

void SetFirstRoomProc(GamePassProc proc, void* user) {
    firstRoomProc = proc;
    firstRoomUser = user;
}

void SetPicturesDrawn(bool drawn) {
    picturesDrawn = drawn;
}

void CallGamePassProc() {
    if (passProc)
        passProc(passUser);
}

void CallLogicTickProc() {
    if (tickProc)
        tickProc(tickUser);
}

bool PicturesDrawn() {
    return picturesDrawn;
}

void SetLogicTickProc(GamePassProc proc, void* user) {
    tickProc = proc;
    tickUser = user;
}

void RunLogicTick() {
    StartTickForDrawing();
    AnimationLoop();
    GameLoop();
    if (!gamePAUSE) {
        // Two camera steps per 66 ms, catch-up ticks included; the
        // in-between picture shows the view after the first.
        for (int step = 0; step < 2; ++step) {
            TraceCall("CheckHeroScroll");
            CheckHeroScroll(0);
            TraceCall("UpdateScrollView");
            UpdateScrollView(0);
            if (step == 0)
                KeepInBetweenView();
        }
        EndTickForDrawing();
    }
    if (tickProc)
        tickProc(tickUser);
}

// ---- One pass ----------------------------------------------------------------------------

void EventLoop() {
    const int16_t recorder = mainDEMO.GetState();
    if (recorder == kDemoPlaying) {
        int16_t h = 0, v = 0;
        // The pad's own presses: heroINPUT holds the recorded pad input.
        if (ClickEvent(&h, &v) || TakePadPress() || applQUIT || gameOVER || KeyEvent(-1, -1) ||
            AnyKey() || PlatformQuitAsked()) {
            mainDEMO.Reset();
            gameOVER = 1;
            inputsLOCK = 1;
        }
        return;
    }
    // While a demo records only Escape, read in the logic tick, quits the
    // game; a quit asked of the program (a signal, or the window's close
    // made as the recording began) ends the recording too, at once, and the
    // quit keeps what was recorded. The quit is no input: the stream is not
    // read for it. The window's close made during a recording never reaches
    // it (it is dropped as it comes); any other quit request is refused,
    // and a refused request is gone: kept, it would end the program once
    // the recording ended, however much later. The event pass may already
    // have passed the request on as the program's quit (nothing else asks
    // it while a game plays): that goes with it.
    if (recorder == kDemoRecording) {
        if (PlatformQuitAsked())
            gameQUIT = 1;
        quitEVENT = 0;
        applQUIT = 0;
        return;
    }
    // Escape held since a box closed asks nothing until it is let go; a key
    // down of Escape (not an auto-repeat) is a new press and always asks.
    if (EscapeActs(DemoKey(kEscapeKeyIndex)) || KeyEvent(kCommandQ, cmdKey) ||
        KeyEvent(kEscapeKey, -1) || quitEVENT || heroINPUT.escape || PlatformQuitAsked())
        gameQUIT = 1;
}

void GraphicsLoop() {
    if (gamePAUSE)
        return;
    if (shakeCOUNT != 0)
        --shakeCOUNT;
    if (picturesDrawn) {
        DrawGameView();
        if (mainDEMO.GetState() == kDemoRecording)
            DrawRecordingOverlay();
        PresentWithShake();
    }
    if (EnhancedFPS())
        fpsInterpolate = !fpsInterpolate;
}

// ---- The screen ---------------------------------------------------------------------------

GameScreen gameSCREEN;

GameScreen::GameScreen() {
    normalEvents = 1;
    SetName("GameScreen"_p);
}

void GameScreen::Initialize() {}

void GameScreen::Open() {
    ResetGameObjects();
    ForgetCustomLevelsTold();
    logicTICKS = 0;
    // The first pass waits for nothing: the last game's schedule is not this
    // one's.
    gameNextTime = 0;
    DisableAllEvents();
    if (cursorVIS) {
        PlatformHideCursor();
        cursorVIS = 0;
    }
    FadeOut_GH(1);
    PaintAndPresentBlack();

    recordBlink = 0;
    fpsInterpolate = 0;
    ClearSprites(0);
    freeCHOP.active = freeCHOP.shown = 0;

    gamePLAY = 1;
    gameOVER = gamePAUSE = gameQUIT = gameSAVE = allORBS = 0;
    escapeTrig = 0;
    // Only a pad press made during a demo's playback interrupts it: one left
    // from before the game opened is dropped.
    TakePadPress();
    mainLEVEL.name[0] = 0;
    ResetStoryState();
    PrepareSound();

    heroSTART.Reset();
    HERO.Reset();
    if (DemoRunning())
        SetupDemo();
    heroFILE.info.Reset();
    heroFILE.checkpointCell = -1;
    levelEXTRA.Init();
    levelEXTRA.ClearExits();
    FPLACE.Init();
    CHOP.Reset();
    statusBAR.Reset();
    PrepareColorTables();
    InitCamera();

    heroSTART.facing = 1;
    heroSTART.flipH = 0;
    HERO.on = 0;
    heroSTART.hSpeed = heroSTART.vSpeed = 0;
    heroFILE.info.exitCode = 0;
    heroFILE.customSlot = -1;
    heroFILE.info.lives = uint8_t(heroFILE.MaxLives());

    LoadSpriteSheets();
    if (firstRoomProc)
        firstRoomProc(firstRoomUser);
    // The rooms of a game share piece sets, skies and strips: each is
    // decoded once in the game.
    KeepDecodedPictures(true);
    if (!EnterFirstRoom()) {
        // Without a room there is nothing to play or draw: the screen closes
        // before its first pass, and a recording of it keeps nothing.
        if (mainDEMO.GetState() == kDemoRecording) {
            mainDEMO.Stop();
            mainDEMO.Reset();
        }
        CloseScreen();
    }

    DemoMouse(&theMOUSE);
    oldMOUSE = theMOUSE;
    PlatformFlushEvents(kInputEventsMask);
    FlushInputs();
    FlushTaskKeys();
    timeINFO.lastStep = GameClockTicks();
    NormBright_GL();
}

void GameScreen::OpenEffect() {
    AdvanceScreenState();
}

void GameScreen::CloseEffect() {
    AdvanceScreenState();
}

void GameScreen::Main() {
    if (passProc)
        passProc(passUser);
    EventLoop();
    CatchUpLogicSchedule();
    if (!EnhancedFPS() || fpsInterpolate || gamePAUSE) {
        if (!EnhancedFPS())
            fpsInterpolate = 0;
        RunLogicTick();
        if (PREFS.option[Preferences::kSkipFrames]) {
            while (timerLag > 1) {
                RunLogicTick();
                --timerLag;
            }
        }
    }
    GraphicsLoop();
    UpdateFrameRate();
    grafxTimer = curTimer;
    PaceLoop(&gameNextTime);
    timerLag = 0;
}

void GameScreen::Close() {
    // A window close the game ended before it could ask about (the game
    // was over already) quits the program as the main screen comes back.
    if (applQUIT || quitEVENT)
        quitAfterGAME = 1;
    // A game quit while paused resumes first. Closed paused, it left the music
    // players and the loop channels paused, and a stopped loop channel stays
    // paused: the main screen's wind and every later room's ambience were
    // silent.
    if (gamePAUSE)
        PauseGame();
    ClearSprites(0);
    SkyMap& sky = mainLEVEL.skyMap;
    sky.useDrift = 1;
    sky.horizon = 440;
    CalcSkyColors();
    UpdateSkyColors(1);
    ForgetDefaultSky();
    KeepDecodedPictures(false);
    HERO.poisonKind = 0;
    HERO.dizzy = 0;
    HERO.stunned = 0;
    HERO.tint.Reset();
    HERO.flying = 0;
    ResetHeroColors();
    inMAZE = inLABY = mazeSliceCHANGE = 0;
    // The fire burns only while a game plays its room: a game closed there
    // puts it out with the room, so no placement after the game seats the
    // skull jaw in a boss slot.
    FPLACE.on = 0;
    DisposeMorgrath();
}

void GameScreen::Dispose() {
    FadeOut_GH(1);
    if (!morgrathDEFEAT) {
        StopLoopChannel(loopCHAN[0]);
        StopLoopChannel(loopCHAN[1]);
        loopSND[0] = loopSND[1] = nullptr;
    }
    StopLoopChannel(heroLoopCHAN);
    DisposeMusic(&mainMUSIC);
    DisposeMusic(&altMUSIC);
    gamePLAY = 0;
    levelNUM = 0;
    // Close has already cleared inLABY: a labyrinth's block is let go
    // whatever the flag says.
    ExitLabyrinth();
    mainLEVEL.Dispose();
    // The room's stoppers go with it; the next room builds its own.
    DisposeStoppers();
    soundECHO = 0;
    PlatformFlushEvents(kInputEventsMask);
    PlatformHoldScreenSaver(false);
}

void GameScreen::Events() {
    int16_t menu = 0, item = 0;
    if (MenuEvent(&menu, &item) || applQUIT)
        MainMenus();
}
