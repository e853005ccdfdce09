#include "game/shell/GH3_Main.h"

#include <cstdlib>

#include "engine/app/QN_Demo.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_LogoScreen.h"
#include "engine/app/QN_PrefsDialogs.h"
#include "engine/app/QN_Screens.h"
#include "engine/app/QN_Startup.h"
#include "engine/blit/QN_Highlights.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Version.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_GammaFades.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_ProgramEnd.h"
#include "engine/sound/QN_MixerSetup.h"
#include "engine/sound/QN_MusicTimer.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_ShellLink.h"
#include "game/model/GH3_Sound.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "game/render/GH3_Fades.h"
#include "game/shell/GH3_AppHooks.h"
#include "game/shell/GH3_Choosers.h"
#include "game/shell/GH3_DemoFiles.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/shell/GH3_Handbook.h"
#include "game/shell/GH3_HelpBox.h"
#include "game/shell/GH3_HeroExits.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_MainNib.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/shell/GH3_Padwright.h"
#include "game/shell/GH3_PrefsDialog.h"
#include "game/shell/GH3_TitleScreen.h"
#include "game/world/GH3_LevelExtraIO.h"

namespace {

// The henchman slots' own colour tables, held for the whole run.
void* henchSlotTables[kHenchmen] = {};

GameStepProc stepProc = nullptr;

void Step(const char* name) {
    if (stepProc)
        stepProc(name);
}

// What the window's close does where it is made: while a demo records it is
// dropped (the recording goes on and ends as the player ends it, its name
// dialog included); in a game the player plays it asks the quit question,
// closing what stands over the play; anywhere else (the main screen and what
// it opens, the intros, a demo watched) the program quits.
WindowCloseUse UseOfWindowClose() {
    const int16_t demo = mainDEMO.GetState();
    if (demo == kDemoRecording)
        return WindowCloseUse::Drop;
    if (gamePLAY && demo != kDemoPlaying)
        return WindowCloseUse::Request;
    return WindowCloseUse::Quit;
}

// The Option key (bit-test numbering of virtual key 0x3A).
constexpr int16_t kOptionKey = 0x3D;
constexpr int kEventDrains = 10;

void FillApplicationRecord() {
    APPL.SetName("Gravenhold 3"_p, "GH3"_p);
    APPL.SetCreatorCode(FourCC("GH3\xC6"));
    APPL.bundleResources = 1;
    APPL.gameWindow = 1;
    APPL.gamePane = 1;
    APPL.gameDepth = 16;
    APPL.altDepth = 16;
    APPL.demoBytes = 100000;
    APPL.mainLevel = &mainLEVEL;
    APPL.backPixMap = &backPMAP;
    APPL.heroPixMap = &heroPMAP;
    APPL.forePixMap = &forePMAP;
    ApplHooks& h = APPL.hooks;
    h.InitLocalMenus = InitLocalMenus;
    h.UpdateLocalMenus = UpdateLocalMenus;
    h.CustomEvents = CustomEvents;
    h.AboutDialog = AboutDialog;
    h.NewCustomPrefs = NewCustomPrefs;
    h.LoadCustomPrefs = LoadCustomPrefs;
    h.SaveCustomPrefs = SaveCustomPrefs;
    h.VideoFadeIn = VideoFadeIn;
    h.VideoFadeOut = VideoFadeOut;
    h.DisposeGlobals = DisposeGlobals;
    h.LockLocalPixMaps = LockLocalPixMaps;
    h.UnlockLocalPixMaps = UnlockLocalPixMaps;
    h.RealignBuildPixMap = RealignBuildPixMap;
    h.SaveDemoPrefs = SaveDemoPrefs;
    h.SaveDemo = SaveDemo;
    h.RestoreDemoPrefs = RestoreDemoPrefs;
    h.PrefsDialog = PrefsDialog;
    h.AE_OpenFile = AE_OpenFile;
    h.AE_OpenFilesDone = AE_OpenFilesDone;
    h.InitLocalAppleEvents = InitLocalAppleEvents;
    h.InitInputNeeds = InitInputNeeds;
    h.ResetInputs = ResetInputs;
    h.AnyISInput = AnyHIDInput;
    h.ProcessInputs = ProcessInputs;
    h.DoInterruptInput = DoInterruptInput;
    h.CalcCustomPieceProp = CalcCustomPieceProp;
}

void DrainEvents() {
    for (int i = 0; i < kEventDrains; ++i)
        GetEvent(0xFFFF, nullptr);
}

void StartDisplayAndSound() {
    Step("InitGameWindow");
    EnableVBLSync();
    InitFading();
    InitGameWindow();
    RestoreGamma();
    Step("InitSoundMixer");
    InitSoundMixer();
    InitMusicMixer();
    // There is no movie player to enter.
    InitMusicProcess();
}

void PlayIntro() {
    if (!PREFS.option[Preferences::kShowIntros] || testRunMODE)
        return;
    Step("Intro");
    TDRLMovie();
    // A quit (a signal, the window's close) ends the screen it arrives on
    // and the rest of the intro.
    if (!PlatformQuitAsked())
        QNLogoScreen();
    if (!PlatformQuitAsked())
        TitleScreen();
}

} // namespace

void PrepareMainLevel() {
    mainLEVEL.tempLayer = 4;
    mainLEVEL.maskTransTable = reinterpret_cast<unsigned char*>(shadTABLE);
    mainLEVEL.SetActionHV(64, 64);
    // Each cell-cache slot is filled with the key colour before its layers
    // are drawn, and layer 0 enters it by its property as the others do.
    mainLEVEL.layerZeroByProp = 1;
    mainLEVEL.AddAssemblyPieceSet("Basic Assembly"_p);
    // Each henchman slot gets its own table, so one can be recoloured alone.
    // A slot's reset lets go of its pointer; the table stays held.
    for (henchNum = kHenchmen - 1; henchNum >= 0; --henchNum) {
        NewLookupTable(&_HENCH[henchNum].colorTable);
        henchSlotTables[henchNum] = _HENCH[henchNum].colorTable;
    }
    for (int i = 0; i < 10; ++i)
        mainLEVEL.NewPixMap(640, 480, 1);
    Rect bounds = {0, 0, 480, 640};
    SkyMap& sky = mainLEVEL.skyMap;
    for (int i = 0; i < 4; ++i) {
        CreatePixMap2(16, &sky.skyPmap[i], &bounds, 1, 0, 1);
        sky.skyAlphaPmap[i] = GetPixMapAlpha(sky.skyPmap[i]);
    }
    sky.sceneAlpha = GetPixMapAlpha(scenePMAP);
}

void SetGameStepProc(GameStepProc proc) {
    stepProc = proc;
}

namespace {

void OpenGameScreen() {
    OpenScreen(&gameSCREEN, 0);
}

} // namespace

void LinkShell() {
    shellLINK.HelpBox = HelpBox;
    shellLINK.OpenGameScreen = OpenGameScreen;
    shellLINK.UntickHelpSkip = UntickHelpSkip;
    shellLINK.ShowHandbook = ShowHandbook;
    shellLINK.ChooseCustomLevels = ChooseCustomLevels;
}

void GameStartup() {
    LinkShell();
    PlatformSetWindowCloseGate(UseOfWindowClose);
    Step("ToolBoxInit");
    ToolBoxInit();
    CheckMainDate();
    if (!OSXMode()) {
        dlogPARAMS.iconID = 0;
        AlertDialog("Gravenhold 3 requires Mac OS X."_p, ""_p, "OK"_p);
        Shutdown(0);
    }
    FillApplicationRecord();
    Step("Startup");
    Startup();
    // An installed data folder is read-only, so there is no locked-volume
    // check here: nothing is written to the data folder.
    DrainEvents();
    RegisterNib(&kMainNib);
    CreateNibReference("Main", &mainNIB);
    InitPadwright();
    Step("OpenDataFiles");
    OpenDataFiles();
    Step("LoadPrefs");
    LoadPrefs();
    APPL.InitInputNeeds();
    if (KeyDown(kOptionKey)) {
        Step("MainPrefsDialog");
        MainPrefsDialog(0);
    }
    // Every screen runs the normal event handling. Set before the window's
    // menus are made: the Options menu's "Background Events" item shows it.
    backEVENTS = 1;
    StartDisplayAndSound();
    // The engine registers frame sets through these two.
    APPL.frameList = frameLIST;
    APPL.curFrame = &curFrame;
    Step("SetupFrames");
    SetupFrames();
    Step("SetRectsRgns");
    SetRectsRgns();
    Step("LoadResources");
    LoadResources();
    Step("SetupPieceHash");
    SetupPieceHash();
    AssignSpriteTypes();
}

void MainProgram() {
    HideCursorIfHiddenBefore(0);
    PlayIntro();
    // A quit during the intro quits without loading the main screen's room
    // and sounds, which would hold the quit for a quarter of a second only
    // to throw them away.
    if (!PlatformQuitAsked()) {
        Step("PrepareMainLevel");
        PrepareMainLevel();
    }
    Step("MainScreen");
    if (!PlatformQuitAsked())
        OpenScreen(&mainSCREEN, 0);
    Step("SavePrefs");
    SavePrefs();
    if (IsFrontProcess()) {
        Step("FadeOut_GH");
        HideInterface();
        FadeOut_GH(1);
        StopLoopChannel(loopCHAN[0]);
    }
}

void GameShutdown(int status) {
    if (IsFullScreen()) {
        Step("SetGammaColor");
        SetGammaColor(&blackRGB, nullptr);
    }
    Step("Shutdown");
    if (status == EXIT_SUCCESS)
        Shutdown(0);
    // A job that failed is released as any run, then ends with its status.
    Shutdown(1);
    // After a quit signal the process ends without the libraries' exit
    // handlers, as Shutdown ends a run that succeeded.
    if (PlatformQuitSignalled())
        PlatformEndNow(status);
    PlatformExit(status);
}

void QuitApplication() {
    if (!applQUIT)
        applQUIT = 1;
}

void RestoreGamma() {
    SetGammaTable(GetOrigGTable(), nullptr);
}

void RealignBuildPixMap() {
    mainLEVEL.SetDestPmap(buildPMAP);
    heroLIST.drawMap = buildPMAP;
}

void DisposeGlobals() {
    // A fatal report can end the program with a room loaded: its piece sets
    // draw from the pool's pixel maps and go first, so that nothing is left
    // for the level's release at exit, which comes after the pixel maps'
    // registry is gone.
    mainLEVEL.Dispose();
    SkyMap& sky = mainLEVEL.skyMap;
    for (PixMapHandle& map : sky.skyPmap)
        DestroyPixMap(&map);
    // Level::DisposePixMaps is a developer check that shows every step.
    while (mainLEVEL.levelPixMaps.Size() > 0) {
        PixMapHandle map = mainLEVEL.levelPixMaps.FirstItem();
        mainLEVEL.levelPixMaps.RemoveItem(map);
        DestroyPixMap(&map);
    }
    DisposeResources();
    // The scratch tiles of the buttons' highlighted looks.
    DisposeScratchPixMaps();
}

void LockLocalPixMaps() {}
void UnlockLocalPixMaps() {}
void SaveDemoPrefs() {}
void RestoreDemoPrefs() {}
