#include "engine/app/QN_Startup.h"
#include "engine/app/QN_Launch.h"

#include <cstdlib>
#include <ctime>

#include "engine/app/QN_AppleEvents.h"
#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_StyledText.h"
#include "engine/blit/QN_ScaleTable.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_SoundLink.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Cursors.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_ProgramEnd.h"
#include "engine/platform/QN_Window.h"

uint8_t toolboxInited = 0;
uint8_t animON = 0;
uint8_t inputMouseON = 0;
int16_t genevaFONT = 0;
int16_t chicagoFONT = 0;
int16_t monacoFONT = 0;
uint8_t grayINDEX[16] = {};
uint16_t grayRGBINDEX[16] = {};
uint8_t hasPowerMGR = 0;

namespace {

// Seconds from the start of 1904, where the engine's dates count from, to
// the start of 1970.
constexpr uint32_t kMacEpochOffset = 2082844800u;
// The mouse and key events: mouse down and up, key down and up, auto key.
constexpr EventMask kMouseAndKeyEvents = 0x3E;

StartupStepProc gStepProc = nullptr;
bool gShutdownRunning = false;
char gMainWindowToken;

void Step(const char* name) {
    if (gStepProc)
        gStepProc(name);
}

// The end of a fatal report.
void ShutdownAfterFatalReport() {
    Shutdown(0);
}

// Marks a shut-down as running for as long as it runs, also when a test's
// report hook unwinds out of it.
struct ShutdownRun {
    ShutdownRun() { gShutdownRunning = true; }
    ~ShutdownRun() { gShutdownRunning = false; }
    ShutdownRun(const ShutdownRun&) = delete;
    ShutdownRun& operator=(const ShutdownRun&) = delete;
};

// The windowed place of a width x height window centred on the main screen.
void CentreOnMainScreen(int16_t width, int16_t height) {
    const Rect screen = PlatformMainScreenBounds();
    offsH = int16_t(screen.left + (screen.right - screen.left) / 2 - width / 2);
    offsV = int16_t(screen.top + (screen.bottom - screen.top) / 2 - height / 2);
    windCORN = Point{offsV, offsH};
    rectW = width;
    rectH = height;
    windSIZE = Point{height, width};
}

// Opens and shows a width x height game window centred on the main screen;
// false after the fatal report.
bool OpenGameWindow(int16_t width, int16_t height, ConstStringPtr context) {
    mainRECT = Rect{0, 0, height, width};
    CentreOnMainScreen(width, height);
    const Rect bounds = {offsV, offsH, int16_t(offsV + height), int16_t(offsH + width)};
    if (!PlatformOpenWindow(bounds, APPL.name)) {
        ErrorDialog("Couldn't open the game window."_p, context, 0, 1);
        return false;
    }
    mainWIND = reinterpret_cast<WindowRef>(&gMainWindowToken);
    PlatformShowWindow();
    return true;
}

// Makes the build pixel map over mainRECT; false after the fatal report.
bool MakeBuildPixMap() {
    CreatePixMap(APPL.gameDepth, &buildPMAP, &mainRECT, 1, 1, 1);
    if (!buildPMAP) {
        ErrorDialog("Failed to create the buildPMAP."_p, "WindowInitGL()"_p, 0, 1);
        return false;
    }
    buildWORLD = GetPixMapGWorld(buildPMAP);
    buildBASE = (*buildPMAP)->baseAddr;
    buildROWB = (*buildPMAP)->rowBytes & 0x7FFFu;
    return true;
}

// Paints mainRECT of the build pixel map in the colour; the fore colour is
// black again afterwards.
void PaintBuildPixMap(const RGBColor& color) {
    PushPort();
    SetPort_(buildPMAP, nullptr);
    RGBForeColor(&color);
    PaintRect(&mainRECT);
    RGBForeColor(&blackRGB);
    PopPort();
}

void DisposeWindowPictures() {
    DestroyPixMap(&buildPMAP);
    buildWORLD = nullptr;
    buildBASE = nullptr;
    buildROWB = 0;
    DestroyPixMap(&videoPMAP);
    videoWORLD = nullptr;
}

void FillGreyTables() {
    for (int i = 0; i < 16; ++i) {
        grayINDEX[i] = uint8_t(i < 8 ? i * 32 : (i - 8) * 32 + 31);
        if (APPL.gameDepth == 8) {
            grayRGBINDEX[i] = grayINDEX[i];
        } else if (APPL.gameDepth == 16) {
            const uint16_t channel = uint16_t((65535 - i * 4369) >> 11);
            grayRGBINDEX[i] = uint16_t(channel << 10 | channel << 5 | channel);
        }
    }
}

void RegisterIcons() {
    RegisterIconCode(APPL.creator, 128);
    // The application's icon is also known by its file type, as the
    // progress window asks for it.
    RegisterIconCode(FourCC("APPL"), 128);
    // The preference panes' icons live in the engine's resource file.
    PushFile();
    SwitchFile(&qnelFILE);
    RegisterIconCode(FourCC("gmpd"), 2015);
    RegisterIconCode(FourCC("fdbk"), 2019);
    RegisterIconCode(FourCC("audi"), 2017);
    RegisterIconCode(FourCC("kbrd"), 2023);
    RegisterIconCode(FourCC("onln"), 2024);
    LoadLinkCursor();
    PopFile();
}

bool IsFolder(const std::string& path) {
    FSSpec spec;
    FSCatalogInfo info;
    return FSSpecFromPath(path, &spec) == noErr && FSGetCatalogInfo(spec, &info) == noErr &&
           info.isFolder;
}

} // namespace

void SetStartupStepProc(StartupStepProc proc) {
    gStepProc = proc;
}

// ---- Start-up -------------------------------------------------------------------------------

void ToolBoxInit() {
    if (toolboxInited)
        return;
    toolboxInited = 1;
    InitTime();
    // Master pointers and the arrow cursor have no counterpart here.
    SetFatalShutdownProc(ShutdownAfterFatalReport);
    InstallEngineLinks();
    InitGlobals();
}

void InitGlobals() {
    mainDEVICE = GetMainDevice();
    cursorVIS = 1;
    animON = 1;
    inputMouseON = 1;
    whiteRGB = RGBColor{65535, 65535, 65535};
    blackRGB = RGBColor{0, 0, 0};
    redRGB = RGBColor{65535, 0, 0};
    blueRGB = RGBColor{0, 0, 65535};
    quietCMD.cmd = 3;
    SwitchFile(GetCurFile());
}

void Startup() {
    Step("mainSEED");
    mainSEED = uint32_t(std::time(nullptr)) + kMacEpochOffset;
    Step("InitAppleEvents");
    InitAppleEvents();
    Step("InitAllEvents");
    InitAllEvents();
    Step("InitDialogs");
    InitDialogs();
    Step("SetUpHomeFile");
    SetUpHomeFile();
    if (!desktopFOLD.isValid) {
        Step("FindDesktopFolder");
        // Quietly: a user without a home folder can still play; what puts
        // a file on the desktop says why it cannot.
        LocateDesktopFolder(false);
    }

    if (homeFILE.isOpen) {
        // The fonts are font files read by path; the home file holds none,
        // so there is nothing to activate in it.
        if (APPL.bundleResources)
            ActivateBundleResources(nullptr);
        Step("GetFontNum");
        genevaFONT = GetFontNum("Geneva"_p);
        chicagoFONT = GetFontNum("Chicago"_p);
        monacoFONT = GetFontNum("Monaco"_p);
    } else {
        AlertDialog("Fonts could not be activated in the home file."_p, ""_p, "OK"_p);
    }

    Step("RegisterIconCode");
    RegisterIcons();
    Step("grayINDEX");
    FillGreyTables();
    Step("CheckSystemVersion");
    CheckSystemVersion();
    Step("InitScaleTable");
    InitScaleTable();
    if (APPL.taskKeys) {
        Step("InstallTaskKeys");
        InstallTaskKeys();
    }
    Step("hasPowerMGR");
    hasPowerMGR = 0;
    Step("FlushEvents");
    PlatformFlushEvents(kMouseAndKeyEvents);
    Step("UpdateTime");
    UpdateTime();
}

// ---- Shut-down ------------------------------------------------------------------------------

void Shutdown(uint8_t noExit) {
    if (gShutdownRunning) {
        // A fatal report while shutting down: what is left is not released.
        PlatformEndNow(EXIT_FAILURE);
    }
    {
        ShutdownRun running;

        Step("DisposeSoundMixer");
        ShutdownSoundLink();
        Step("RemoveTaskKeys");
        RemoveTaskKeys();
        Step("DisposeScaleTable");
        DisposeScaleTable();
        if (APPL.bundleResources) {
            Step("DeactivateBundleResources");
            DeactivateBundleResources();
        }
        if (GameWindowLocked()) {
            Step("UnlockGameWindow");
            UnlockGameWindow();
        }
        if (mainWIND) {
            Step("DisposeWindow");
            QN_DisposeGLForWindow(mainWIND);
            PlatformCloseWindow();
            mainWIND = nullptr;
            // A window opens windowed, whatever the last one showed, and
            // follows the preference until its first switch.
            fullScreenMode = 0;
            fullScreenTried = 0;
        }
        // The pictures and menus the window showed go with it, so that
        // nothing the engine made outlives it.
        Step("DisposeWindowPictures");
        DisposeWindowPictures();
        Step("DisposeMenuBar");
        while (CountMenuBarMenus() > 0)
            DisposeMenu(GetMenuBarMenu(1));
        windowMenuID = 0;
        if (APPL.gameWindow) {
            Step("VideoFadeIn");
            blackWind = nullptr;
            APPL.VideoFadeIn();
        }
        Step("ShowCursor");
        if (!cursorVIS)
            PlatformShowCursor();
        cursorVIS = 1;
        Step("DisposeInputSprockets");
        DisposeInputSprockets();
        Step("DisposeGlobals");
        APPL.DisposeGlobals();
        Step("FlushEvents");
        PlatformFlushEvents(kMouseAndKeyEvents);
    }
    if (!noExit) {
        const int status = errorShutdown ? EXIT_FAILURE : EXIT_SUCCESS;
        // After a quit signal the process ends without the libraries' exit
        // handlers: the software display driver's would first finish the
        // frames it still has queued, which on a busy machine holds the quit
        // for seconds. All of the program's own is saved and released here.
        if (PlatformQuitSignalled())
            PlatformEndNow(status);
        PlatformExit(status);
    }
}

// ---- The window -----------------------------------------------------------------------------

void InitWindowGL(int16_t width, int16_t height) {
    if (!OpenGameWindow(width, height, "InitWindowGL()"_p))
        return;
    if (APPL.gameWindow) {
        if (!MakeBuildPixMap())
            return;
        PaintBuildPixMap(APPL.backColor);
        gameWindowLocked = 1;
        FullScreenMode(mainPREFS.FullScreen());
    }
    if (!QN_BuildGLForWindow(mainWIND)) {
        ErrorDialog("Error:  BuildGLForWindow()"_p, ""_p, 0, 1);
        return;
    }
    TextFont(chicagoFONT);
}

void InitWindow(int16_t width, int16_t height) {
    if (!OpenGameWindow(width, height, "InitWindow()"_p))
        return;
    if (APPL.gameWindow) {
        // The window's own buffered picture is a pixel map of its size.
        if (!MakeBuildPixMap())
            return;
        PaintBuildPixMap(blackRGB);
        // Not locked yet, so nothing is presented.
        FlushToScreen();
        gameWindowLocked = 1;
        FullScreenMode(mainPREFS.FullScreen());
    }
}

// ---- The bundle -----------------------------------------------------------------------------

void ActivateBundleResources(const char* bundle) {
    Step("ActivateBundleResources");
    // The engine's interface file is a table in code (QN_EngineNib.cpp).
    LoadQNEngineNib();
    appBundleREF = bundle ? std::string(bundle) : PlatformDataFolder();
    if (appBundleREF.empty()) {
        ErrorDialog("CFBundleGetMainBundle() failed."_p, "ActivateBundleResources()"_p, 0, 1);
        return;
    }
    appFolderURL = appBundleREF;
    if (!IsFolder(appFolderURL)) {
        ErrorDialog("CFBundleCopyResourcesDirectoryURL() failed."_p, "ActivateBundleResources()"_p,
                    0, 1);
        return;
    }
    resourcesFoldURL = appFolderURL;
    fontsFoldURL = resourcesFoldURL + "/Fonts";
    soundsFoldURL = resourcesFoldURL + "/Sounds";
    musicFoldURL = resourcesFoldURL + "/Music";
    layoutsFoldURL = resourcesFoldURL + "/Layouts";
    // The fonts of "Fonts" are read by path when text is drawn; there is no
    // activation to make.
}

void DeactivateBundleResources() {
    appBundleREF.clear();
    appFolderURL.clear();
    resourcesFoldURL.clear();
    fontsFoldURL.clear();
    soundsFoldURL.clear();
    musicFoldURL.clear();
    layoutsFoldURL.clear();
}

// ---- Small services -------------------------------------------------------------------------

void SetApplCursor() {
    if (currentCURS)
        SetCCursor(currentCURS);
    else
        SetArrowCursor();
}

void ClearWindowUpdate() {}

void CheckSystemVersion() {}

PixMapHandle GetGWorldPixMap2(GWorldPtr world) {
    return GetGWorldPixMap(world);
}

// ---- The engine's allocator -----------------------------------------------------------------

namespace {

void* AllocateZeroed(std::size_t size, ConstStringPtr context) {
    Ptr block = NewPtrClear(size);
    if (!block)
        ReportMemoryError(context);
    return block;
}

void ReleaseBlock(void* block) {
    if (block && DisposePtr(static_cast<Ptr>(block)) != noErr)
        ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_Engine"_p, ""_p, 0, 1);
}

} // namespace

void* EngineAllocated::operator new(std::size_t size) noexcept {
    return AllocateZeroed(size, "operator new"_p);
}

void* EngineAllocated::operator new[](std::size_t size) noexcept {
    return AllocateZeroed(size, "operator new[]"_p);
}

void EngineAllocated::operator delete(void* block) noexcept {
    ReleaseBlock(block);
}

void EngineAllocated::operator delete[](void* block) noexcept {
    ReleaseBlock(block);
}
