#include "game/shell/GH3_LogicTick.h"
#include "game/combat/GH3_Rocks.h"
#include "game/ending/GH3_Story.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/hero/GH3_HeroHarm.h"

#include "engine/app/QN_Demo.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Screens.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_RectUtils.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Window.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"
#include "game/combat/GH3_EnemyDispatch.h"
#include "game/combat/GH3_Generators.h"
#include "game/combat/GH3_HeroHits.h"
#include "game/hero/GH3_AnimateHero.h"
#include "game/hero/GH3_HealthCountdown.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/hero/GH3_HeroMainScreen.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_MoveHero.h"
#include "game/hero/GH3_SideExits.h"
#include "game/mechanisms/GH3_DayNight.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/mechanisms/GH3_LiftMotion.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Splashes.h"
#include "game/objects/GH3_Swings.h"
#include "game/objects/GH3_Traps.h"
#include "game/objects/GH3_Weapons.h"
#include "game/render/GH3_Fades.h"
#include "game/render/GH3_GameTicks.h"
#include "game/render/GH3_GameView.h"
#include "game/rooms/GH3_Activation.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/shell/GH3_HelpBox.h"
#include "game/shell/GH3_TickTrace.h"
#include "game/shell/GH3_Training.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomEntry.h"
#include "game/world/GH3_RoomReset.h"
#include "game/world/GH3_RoomSpecials.h"

extern Level mainLEVEL;

uint8_t quitAfterGAME = 0;

namespace {

constexpr int16_t kEscapeKeyIndex = 50;
constexpr int16_t kAimStep = 16;

// Hero actions and states the death step looks at.
constexpr int16_t kRollOffAction = 211;
constexpr int16_t kTeleportAction = 255;
constexpr int16_t kWizardZap = 356;
constexpr int16_t kClimbAction = 159;
constexpr int16_t kSplashFrameSet = 238;
constexpr int16_t kCellSize = 32; // floors' tops lie on the room's cell grid

// The fireplace.
constexpr int8_t kFireBurns = 12;
constexpr int8_t kFireOpens = 80;
constexpr char kFireLayer = 4;
constexpr uint16_t kOpenFireTop = 8809;
constexpr uint16_t kOpenFire = 9065;

const unsigned char* const kQuitQuestion =
    "Are you sure you want to quit without saving?  To auto-save your progress, you must "
    "return to the Ante Room ll."_p;
// Training saves nothing and has no save room to go back to: its question
// says what quitting it costs.
const unsigned char* const kTrainingQuitQuestion =
    "Are you sure you want to quit the training?  It starts again from the first lesson "
    "next time."_p;

// The game is the training from the main screen's walk to the training
// ground until a teleport or a zap lands the hero in the castle. Skipping
// the help screens ends the lessons (helpSYST.active), not the training.
bool InTraining() {
    return mainScreenMode == kToTraining;
}

void ConfirmQuit(int16_t recorder) {
    // The window's close or a quit signal asks to quit the program, not only
    // the game; a signal is not asked about. The close is answered here:
    // still standing, it would end the question at once.
    bool programQuit = quitEVENT || PlatformQuitAsked();
    quitEVENT = applQUIT = 0;
    if (recorder == kDemoRecording) {
        TraceCall("ApplInfo::SaveDemo");
        APPL.SaveDemo();
    }
    CopyBits(buildPMAP, savePMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    confirmQuit = 1;
    if (heroFILE.temporary || InSaveRoom() || recorder == kDemoRecording || PlatformQuitAsked()) {
        gameOVER = 1;
    } else {
        TraceCall("HelpBox");
        if (HelpBox(InTraining() ? kTrainingQuitQuestion : kQuitQuestion, 0, 0, 0) == 0)
            gameOVER = 1;
        // A close while the question stands is its Quit (the box answers it
        // so), and ends the program too.
        if (quitEVENT || PlatformWindowCloseWaiting())
            programQuit = true;
        // The time the question stood open is not caught up.
        ResetFPSTimer();
    }
    confirmQuit = 0;
    if (gameQUIT && gameOVER)
        morgrathDEFEAT = 0;
    if (gameOVER && programQuit)
        quitAfterGAME = 1;
    oldMazePict = Rect{0, 0, 0, 0};
    CopyBits(savePMAP, buildPMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    TraceCall("FlushToScreen_GH");
    FlushToScreen_GH();
    gameQUIT = applQUIT = quitEVENT = 0;
}

void AnimateAll() {
    Traced("DoSideExit", DoSideExit);
    Traced("SetSpriteOldRects", SetSpriteOldRects);
    Traced("AnimateEnemies", AnimateEnemies);
    Traced("AnimateHero", AnimateHero);
    Traced("AnimateTavrin", AnimateTavrin);
    Traced("AnimateDoor", AnimateDoor);
    Traced("AnimateSwitches", AnimateSwitches);
    Traced("AnimateRocks", AnimateRocks);
    Traced("AnimateLifts", AnimateLifts);
}

void AdvanceDemo() {
    // The recorder is the input stream: its steps are input reads, which the
    // trace leaves out, so a played demo traces as its recording did.
    if (mainDEMO.GetState() == kDemoStopped && !storyMODE) {
        mainDEMO.Reset();
        gameOVER = 1;
    }
    if (mainDEMO.GetState() == kDemoPlaying) {
        mainDEMO.Advance();
        if (mainDEMO.GetState() == kDemoIdle && !storyMODE)
            gameOVER = 1;
    }
}

void EndGameWhenOver() {
    if (!gameOVER)
        return;
    if (!morgrathDEFEAT) {
        TraceCall("CloseScreen");
        CloseScreen();
    } else {
        TraceCall("OpenScreen");
        OpenScreen(&endSCREEN, 1);
    }
}

void MoveVirtualMouse() {
    const Point delta = DemoMouseDelta();
    theMOUSE.h = int16_t(theMOUSE.h + delta.h);
    theMOUSE.v = int16_t(theMOUSE.v + delta.v);
    if (heroINPUT.aimUp)
        theMOUSE.v = int16_t(theMOUSE.v - kAimStep);
    if (heroINPUT.aimDown)
        theMOUSE.v = int16_t(theMOUSE.v + kAimStep);
    if (heroINPUT.aimV != 0)
        theMOUSE.v = int16_t(theMOUSE.v + heroINPUT.aimV);
    Rect area = mainRECT;
    ContainPoint(&theMOUSE, &area);
}

void TravelAfterZap() {
    // Landed in the castle, the hero plays on there: a training game is a
    // castle game from here.
    if (mainScreenMode == kToTraining)
        mainScreenMode = kToCastle;
    const bool demoComplete = heroFILE.special[kDemoComplete] != 0;
    TraceCall("GoToLevel");
    GoToLevel(demoComplete ? "Ante Room ll"_p : "Trouble 3"_p, 0, 0);
}

void RestartAfterDeath() {
    TraceCall("HeroLoseLife");
    HeroLoseLife();
    if (gameQUIT) {
        TraceCall("FadeOut_GH");
        FadeOut_GH(1);
    } else if (gameOVER) {
        TraceCall("GoToLevel");
        GoToLevel("Ante Room ll"_p, 0, 0);
        gameOVER = 0;
    } else {
        musicFade = 0;
        TraceCall("ResetLevel");
        ResetLevel(1, 1);
        musicFade = 0;
        Traced("FlushToScreen_GH", FlushToScreen_GH);
        Traced("FadeIn_GH", FadeIn_GH);
        Traced("FlushToScreen_GH", FlushToScreen_GH);
        Traced("ResetFPSTimer", ResetFPSTimer);
        Traced("AutoSwitchActions", AutoSwitchActions);
    }
}

void ClimbOutOfWater() {
    const int16_t h = int16_t((heroSTART.rect.left + heroSTART.rect.right) / 2);
    HERO.prevAction = HERO.action;
    HERO.SetFrame(climbFRAME);
    HERO.action = kClimbAction;
    HERO.frameIndex = 0;
    HERO.animCount = 0;
    HERO.DisableParts();
    const Rect before = HERO.rect;
    if (const Frame* frame = HERO.GetFrame(0))
        CenterRectToFrame(&HERO.rect, h, int16_t(viewRECT.bottom - 38), *frame);
    // The climb finds a ladder's top only when its strides keep the phase of
    // a climb begun standing on a floor, whose tops lie on the cell grid; from
    // anywhere else it passes the floor above and climbs on out of the room.
    const int16_t offGrid = int16_t(HERO.rect.bottom % kCellSize);
    HERO.rect.top = int16_t(HERO.rect.top - offGrid);
    HERO.rect.bottom = int16_t(HERO.rect.bottom - offGrid);
    const int16_t dh =
        int16_t((HERO.rect.left + HERO.rect.right) / 2 - (before.left + before.right) / 2);
    const int16_t dv =
        int16_t((HERO.rect.top + HERO.rect.bottom) / 2 - (before.top + before.bottom) / 2);
    for (uint32_t i = 0; i < HERO.parts.Size(); ++i) {
        Part& part = HERO.parts[i];
        if (!part.on)
            continue;
        part.rect.left = int16_t(part.rect.left + dh);
        part.rect.right = int16_t(part.rect.right + dh);
        part.rect.top = int16_t(part.rect.top + dv);
        part.rect.bottom = int16_t(part.rect.bottom + dv);
    }
    TraceCall("DoSplash");
    DoSplash(kSplashFrameSet, h, int16_t((HERO.rect.top + HERO.rect.bottom) / 2), 0, 3, 1, 65536);
    TraceCall("SpriteBaseGH::Activate");
    HERO.Activate();
    HERO.colorTable = waterTABLE;
    HERO.hSpeed = HERO.vSpeed = 0;
    const int16_t centre = int16_t((HERO.rect.left + HERO.rect.right) / 2);
    HERO.facing = centre < (viewRECT.left + viewRECT.right) / 2 ? 1 : -1;
    HERO.flipH = HERO.facing == -1 ? 1 : 0;
    HERO.footH = h;
    HERO.landed = 1;
    // A hero who fell to his death rather than sank comes back as one who
    // sank, alive again: he climbs out by himself and shakes the water off,
    // which ends the water's tint, and the lessons go on.
    HERO.alive = 1;
    HERO.sunk = 1;
    helpSYST.delay = GameSecs(30);
    TraceCall("HeroHealth");
    HeroHealth(100);
}

void HeroDeathStep() {
    if (HERO.deathCount == 0)
        return;
    if ((HERO.conveyorH != 0 || HERO.action == kRollOffAction) && !deathExtend) {
        HERO.deathCount = uint8_t(GameSecs(5));
        deathExtend = 1;
    }
    if (--HERO.deathCount != 0)
        return;
    if (HERO.action == kTeleportAction || HERO.mode == kWizardZap)
        TravelAfterZap();
    else if (!(helpSYST.active && HERO.headFlag))
        RestartAfterDeath();
    else
        ClimbOutOfWater();
}

void MoveEverything() {
    Traced("HeroActions", HeroActions);
    Traced("CheckGenerators", CheckGenerators);
    Traced("MoveBricks", MoveBricks);
    Traced("MoveRopes", MoveRopes);
    Traced("MoveHero", MoveHero);
    Traced("MoveWeapons", MoveWeapons);
    Traced("MoveRocks", MoveRocks);
    Traced("MoveEnemies", MoveEnemies);
    Traced("MoveTraps", MoveTraps);
    Traced("MoveLifts", MoveLifts);
    Traced("BounceLifts", BounceLifts);
    Traced("CheckSpriteWarpExits", CheckSpriteWarpExits);
    Traced("SetHeroReal", SetHeroReal);
    Traced("HeroCheckHits", HeroCheckHits);
    Traced("AnimateLevelPieces", AnimateLevelPieces);
    Traced("AnimateStoryText", AnimateStoryText);
}

template <typename T> void PassField(T* field) {
    if constexpr (sizeof(T) == 1)
        *field = T(DemoChar(int8_t(*field)));
    else
        *field = T(DemoShort(int16_t(*field)));
}

} // namespace

void UpdateSystemActivity(uint8_t) {
    PlatformHoldScreenSaver(true);
}

void PassPadThroughDemo() {
    InputData& in = heroINPUT;
    const bool any = in.left || in.right || in.up || in.down || in.jump || in.shoot || in.action ||
                     in.actionLatch || in.duck || in.aimUp || in.aimDown || in.aimShift ||
                     in.teleport || in.weapon || in.pause || in.escape || in.aimV || in.aimH;
    if (!DemoBit(any ? 1 : 0)) {
        // Playback of a tick without pad input: the pad reads as released.
        if (mainDEMO.GetState() == kDemoPlaying) {
            in.Reset();
            in.actionLatch = 0;
            in.aimShift = in.aimV = in.aimH = 0;
        }
        return;
    }
    PassField(&in.left);
    PassField(&in.right);
    PassField(&in.up);
    PassField(&in.down);
    PassField(&in.jump);
    PassField(&in.shoot);
    PassField(&in.action);
    PassField(&in.actionLatch);
    PassField(&in.duck);
    PassField(&in.aimUp);
    PassField(&in.aimDown);
    PassField(&in.aimShift);
    PassField(&in.teleport);
    PassField(&in.weapon);
    PassField(&in.pause);
    PassField(&in.escape);
    PassField(&in.aimV);
    PassField(&in.aimH);
}

void FireplaceTick(int8_t* heat, int8_t* coolingStep, Rect* flame, uint16_t cell) {
    if (*heat == 0)
        return;
    if (*heat < kFireBurns) {
        if (*coolingStep == 0) {
            --*heat;
            *coolingStep = 1;
        } else {
            --*coolingStep;
        }
        return;
    }
    TraceCall("DoSmallFlames");
    DoSmallFlames(flame, 2);
    TraceCall("DoFireSmoke");
    DoFireSmoke(flame, 2);
    if (*heat < kFireOpens) {
        ++*heat;
        return;
    }
    PlaySound(&secretSND, NextChan(), 60);
    StopLoopChannel(loopCHAN[0]);
    DisposeSound(&fireplaceSND);
    const long c = cell;
    const long row = mainLEVEL.sizeX;
    SetUpdatePiece(kFireLayer, c - row, kOpenFireTop);
    SetUpdatePiece(kFireLayer, c, kOpenFire);
    SetUpdatePiece(kFireLayer, c + 1 - row, 0);
    SetUpdatePiece(kFireLayer, c + 1, 0);
    SetUpdatePiece(kFireLayer, c + 2, 0);
    *heat = 0;
    heroFILE.special[kWitchCaveOpen] = 1;
}

void AnimationLoop() {
    const int16_t recorder = mainDEMO.GetState();
    if (recorder != kDemoPlaying && gameQUIT && !gameOVER)
        ConfirmQuit(recorder);
    if (!gamePAUSE) {
        AnimateAll();
        AdvanceDemo();
        if (statusBAR.livesGlow != 0)
            --statusBAR.livesGlow;
        if (statusBAR.scoreGlow != 0)
            --statusBAR.scoreGlow;
    }
    EndGameWhenOver();
}

void GameLoop() {
    if (EscapeActs(DemoKey(kEscapeKeyIndex)))
        gameQUIT = 1;
    UpdateSystemActivity(1);
    if (helpSYST.active)
        Traced("TrainingProcess", TrainingProcess);
    padReadInTick = 1;
    Traced("HandleInputs", HandleInputs);
    padReadInTick = 0;
    if (DemoRunning())
        PassPadThroughDemo();
    if (gamePAUSE)
        return;
    // The game clock counts the ticks the game runs: it stops here with the
    // rest of the tick while the game is paused.
    ++logicTICKS;
    MoveVirtualMouse();
    FireplaceTick(&levelEXTRA.fireLevel, &levelEXTRA.fireDelay, &levelEXTRA.fireRect,
                  uint16_t(levelEXTRA.fireCell));
    TraceCall("ActivateViewSprites");
    ActivateViewSprites(0);
    Traced("HealthCountdown", HealthCountdown);
    Traced("RefillLives", RefillLives);
    Traced("DayNightProcess", DayNightProcess);
    HeroDeathStep();
    MoveEverything();
}
