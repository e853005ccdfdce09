// The end screen: opened by the game loop in place of the game screen when
// the final boss is beaten on Advanced. Its pass follows the game screen's
// scheme (periods of 66 ms, or 33 ms with "Enhanced FPS" and a logic tick
// every second pass; missed ticks caught up with "Skip Frames").
#include <cstring>

#include "engine/app/QN_Screens.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/sound/QN_Music.h"
#include "engine/sound/QN_Sounds.h"
#include "game/ending/GH3_EndScene.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/render/GH3_Composition.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/shell/GH3_LogicTick.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_LevelMusic.h"
#include "game/world/GH3_RoomReset.h"
#include "game/world/GH3_RoomSpecials.h"

extern Level mainLEVEL;

EndScreen endSCREEN;

namespace {

// AnimationLoop_End runs this often before the first picture: the ship has
// bobbed and the spray is in flight.
constexpr int kPreRunTicks = 100;
// The sky band: source rows 40-376 of the composed sky, shown above the water.
constexpr Rect kSkySource = {40, 0, 376, 640};
constexpr Rect kSkyDest = {0, 0, 336, 640};

uint64_t endNextTime = 0;

void PlacePicture(const char* name, PixMapHandle map, bool scaled) {
    if (!map)
        return;
    Str255 pictName;
    const size_t length = std::strlen(name);
    pictName[0] = uint8_t(length);
    std::memcpy(pictName + 1, name, length);
    if (scaled) {
        Rect area = mainRECT;
        PlacePicture_Rect(FourCC("PICT"), pictName, map, &area, nullptr, nullptr);
    } else {
        PlacePicture_Point(FourCC("PICT"), pictName, map, 0, 0, nullptr, nullptr);
    }
}

void StartCreditsMusic() {
    LoadMusicFile(&mainMUSIC, "Credits.ogg");
    mainMUSIC.SetVolume(256);
    mainMUSIC.loop = 0;
    endVARS.musicStart = EndMusicSeconds();
    mainMUSIC.MaxVolume();
    PlayMusic(&mainMUSIC, 1);
}

// The four pictures of the day into the room's sky maps, composed at once
// into the scene map, as the room's default sky does.
void LoadEndSky() {
    SkyMap& sky = mainLEVEL.skyMap;
    // The game screen's close freed the room: the maps the sky is drawn
    // into are made again when they are gone.
    EnsureSkyPixMaps();
    for (int i = 0; i < 4; ++i)
        sky.skyAlphaPmap[i] = GetPixMapAlpha(sky.skyPmap[i]);
    const char* names[4] = {"Day Sky", "Sunset Sky", "Night Sky", "Sunrise Sky"};
    for (int i = 0; i < 4; ++i)
        PlacePicture(names[i], sky.skyPmap[i], true);
    sky.useDrift = 1;
    sky.fourLayers = 1;
    sky.parallaxH = sky.parallaxV = 0.0;
    sky.driftH = -0.5;
    sky.driftV = 0.0;
    sky.horizon = 440;
}

void RunEndTick() {
    StartTickForDrawing();
    AnimationLoop_End();
    GameLoop_End();
    EndTickForDrawing();
    CallLogicTickProc();
}

} // namespace

EndScreen::EndScreen() {
    normalEvents = 1;
    SetName("EndScreen"_p);
}

void EndScreen::Initialize() {}

void EndScreen::Open() {
    // The first pass waits for nothing: the last opening's schedule is not
    // this one's.
    endNextTime = 0;
    ClearSprites(0);
    StopLoopChannel(loopCHAN[1]);
    StartCreditsMusic();
    SetupCredits();

    levelEXTRA.nightSounds = 0;
    mainLEVEL.levelX = mainLEVEL.levelY = 0;
    mainLEVEL.skyMap.Dispose();
    tavrinPMAP = forePMAP;

    PushFile();
    SwitchFile(&grafxFILE);
    LoadEndSky();
    PlacePicture("End Ship", otherPMAP, false);
    if (otherPMAP)
        PlacePicture("End Ship (alpha)", GetPixMapAlpha(otherPMAP), false);
    if (heroPMAP2) {
        Rect bounds = (**heroPMAP2).bounds;
        PlacePicture_Rect(FourCC("PICT"), "Hero Animations Main"_p, heroPMAP2, &bounds, nullptr,
                          nullptr);
    }
    PlacePicture("Tavrin", tavrinPMAP, false);
    if (mainLEVEL.tempPmap) {
        PushPort();
        SetPort_(mainLEVEL.tempPmap, nullptr);
        Rect whole = (**mainLEVEL.tempPmap).bounds;
        EraseRect(&whole);
        PopPort();
    }
    UpdateSkyColors(1);
    waterEdgesFIX = 1;
    SetupEndWater();
    if (backPMAP) {
        PushPort();
        SetPort_(backPMAP, nullptr);
        EraseRect(&mainRECT);
        PopPort();
    }
    endVARS.skyLayer.source = kSkySource;
    endVARS.skyLayer.dest = kSkyDest;
    endVARS.skyLayer.Init(0);
    PopFile();

    SwitchFile(&homeFILE);
    helpSYST.EnableAll();
    helpSYST.EndTraining();
    mainLEVEL.skyMap.fourLayers = 1;
    ResetEndRipples();

    PlaceEndShip();
    endScreenDone = 0;
    endFadeDir = 1;
    inputsLOCK = 0;
    endVARS.musicQuarters = 0;
    endVARS.creditsRolling = 0;
    fpsInterpolate = 0;
}

void EndScreen::OpenEffect() {
    MinBright_GL();
    for (int i = 0; i < kPreRunTicks; ++i)
        AnimationLoop_End();
    if (PicturesDrawn())
        GraphicsLoop_End();
    UnlockSoundMemory();
    AdvanceScreenState();
}

void EndScreen::Main() {
    CallGamePassProc();
    if (PlatformQuitAsked())
        applQUIT = 1;
    endVARS.musicQuarters = int16_t((EndMusicSeconds() - endVARS.musicStart) * 4);
    CatchUpLogicSchedule();
    if (!EnhancedFPS() || fpsInterpolate) {
        if (!EnhancedFPS())
            fpsInterpolate = 0;
        RunEndTick();
        if (PREFS.option[Preferences::kSkipFrames]) {
            while (timerLag > 1) {
                RunEndTick();
                --timerLag;
            }
        }
    }
    if (PicturesDrawn())
        GraphicsLoop_End();
    else if (EnhancedFPS())
        fpsInterpolate = !fpsInterpolate;
    UpdateFrameRate();
    grafxTimer = curTimer;
    PaceLoop(&endNextTime);
    timerLag = 0;
    if (endScreenDone)
        CloseScreen();
}

void EndScreen::CloseEffect() {
    AdvanceScreenState();
}

void EndScreen::Close() {
    ClearSprites(0);
    DisposeMusic(&mainMUSIC);
    // A quit asked for during the credits ended them and stays pending: the
    // main screen coming back ends the program.
    if (applQUIT)
        quitAfterGAME = 1;
}

void EndScreen::Dispose() {}

void EndScreen::Events() {}
