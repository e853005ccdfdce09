#include "engine/app/QN_GameWindow.h"

#include <algorithm>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Time.h"
#include "engine/core/QN_Version.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Window.h"

uint8_t allEvents = 1;
uint8_t allEventsInited = 0;
uint8_t menusEnabled = 1;
uint8_t isEnabled[20] = {};
int16_t hideItemId = 0;
int16_t hideOthersItemId = 0;
int16_t logoutItemId = 0;

namespace {

constexpr MenuID kFirstMenu = 128;
constexpr int kMenuCount = 20;
// How far inside the main screen's edges the parked cursor stays.
constexpr int16_t kCursorMargin = 6;

char gBlackWindowToken;

// One span starts within the other: [a0, a1) and [b0, b1).
bool SpansOverlap(int16_t a0, int16_t a1, int16_t b0, int16_t b1) {
    return (a0 >= b0 && a0 < b1) || (b0 >= a0 && b0 < a1);
}

// Whether the display's mode should change for the picture; when it should
// not, displayRES becomes -1. Full screen never changes the mode here, so
// the answer is only recorded.
void ChooseResolution() {
    Display& display = mainDISPLAY[0];
    int32_t current = -1;
    bool change = false;
    if (display.GetMode(&current, nullptr) != 0 && current != -1) {
        const Resolution& now = display.resolutions[uint32_t(current)];
        const uint32_t width = APPL.gameWidth;
        const uint32_t height = APPL.gameHeight;
        if (now.width != width || now.height != height) {
            if (now.width < width || now.height < height) {
                change = true;
            } else {
                const Resolution& found = display.resolutions[uint32_t(displayRES)];
                change = found.width >= width && found.height >= height;
            }
        }
    }
    if (!change)
        displayRES = -1;
}

// Where DisableAllEvents parks the cursor: the picture's centre on the
// screen, kept 6 pixels inside the main screen's edges.
Point CursorParking() {
    const Rect screen = PlatformMainScreenBounds();
    if (!mainWIND) {
        return Point{int16_t((screen.bottom - screen.top) / 2),
                     int16_t((screen.right - screen.left) / 2)};
    }
    const Rect window = PlatformWindowBounds();
    const int32_t h = window.left + (mainRECT.right - mainRECT.left) / 2;
    const int32_t v = window.top + (mainRECT.bottom - mainRECT.top) / 2;
    auto inside = [](int32_t value, int32_t extent) {
        return int16_t(std::clamp<int32_t>(
            value, kCursorMargin, std::max<int32_t>(kCursorMargin, extent - kCursorMargin)));
    };
    return Point{inside(v, screen.bottom - screen.top), inside(h, screen.right - screen.left)};
}

} // namespace

// ---- Starting the presentation --------------------------------------------------------------

void InitGameWindow() {
    InitDisplays(mainDISPLAY);
    const int16_t depth = int16_t(OSXMode() && APPL.gameDepth == 8 ? 16 : APPL.gameDepth);
    displayMODE =
        mainDISPLAY.Size() == 0
            ? 0
            : mainDISPLAY[0].FindMode(&displayRES, depth, APPL.gameWidth, APPL.gameHeight, 0, 0);
    if (displayMODE == 0) {
        DisplayErrorDialog(int16_t(APPL.gameWidth), int16_t(APPL.gameHeight), depth);
        return;
    }
    ChooseResolution();

    APPL.VideoFadeOut();
    InitMenuBar(0);
    InitBlackWindow();

    Rect picture = {0, 0, int16_t(APPL.gameHeight), int16_t(APPL.gameWidth)};
    CreatePixMap(APPL.gameDepth, &videoPMAP, &picture, 1, 1, 1);
    videoWORLD = GetPixMapGWorld(videoPMAP);
    InitWindowGL(int16_t(APPL.gameWidth), int16_t(APPL.gameHeight));
    if (!mainWIND)
        return; // the failure has been reported
    // No system UI modes exist here; game capture does without them.
    DisableAllEvents();

    // Brings the platform's cursor in line with cursorVIS, then hides it.
    ShowCursorIfHidden();
    HideCursorIfShown();
    // Reports made before the window opened (the preferences, the folders).
    ShowHeldReports();
}

void InitBlackWindow() {
    blackWind = reinterpret_cast<WindowRef>(&gBlackWindowToken);
}

// ---- Full screen ----------------------------------------------------------------------------

void FullScreenMode(uint8_t full) {
    FullScreenModeGL(full);
}

void FullScreenModeGL(uint8_t full) {
    full = full ? 1 : 0;
    if (full != fullScreenMode && mainWIND) {
        // The window stays mapped through the switch: unmapping a window
        // drops its keyboard grab and focus, and the window manager makes the
        // change in one step anyway.
        const Rect screen = PlatformMainScreenBounds();
        if (full) {
            // Desktop full screen puts the window over the whole main screen;
            // the platform keeps the windowed place to come back to.
            PlatformSetFullScreen(true);
        } else {
            offsH = int16_t(screen.left + (screen.right - screen.left) / 2 - windSIZE.h / 2);
            offsV = int16_t(screen.top + (screen.bottom - screen.top) / 2 - windSIZE.v / 2);
            windCORN = Point{offsV, offsH};
            rectW = int16_t(mainRECT.right - mainRECT.left);
            rectH = int16_t(mainRECT.bottom - mainRECT.top);
            const int16_t left = int16_t(rectW / 2 + offsH - rectW / 2);
            const int16_t top = int16_t(rectH / 2 + offsV - rectH / 2);
            QN_ShowMenuBar();
            PlatformSetFullScreen(false);
            PlatformMoveWindow(left, top);
            PlatformSizeWindow(rectW, rectH);
        }
        if (!QN_BuildGLForWindow(mainWIND)) {
            ErrorDialog("Error:  BuildGLForWindow()"_p, ""_p, 0, 1);
            return;
        }
        if (full)
            QN_HideMenuBar();
        FlushToScreen();
        PlatformShowWindow();
        GlobalizeMenuBar();
        // The mode that took: a refused switch leaves the window as it was.
        fullScreenMode = PlatformIsFullScreen() ? 1 : 0;
    }
    fullScreenTried = 1;
    CheckFullScreenItem();
}

uint8_t CheckScreenMode() {
    return 0;
}

// ---- The all-events state -------------------------------------------------------------------

void InitAllEvents() {
    allEventsInited = 1;
}

void DisableAllEvents() {
    if (!allEvents)
        return;
    DisableAllMenus();

    MenuRef catcher = NewMenu(kCatchMenuID, ""_p);
    InsertMenu(catcher, 0);
    logoutItemId = AppendMenuItem(catcher, " /Q"_p);
    SetMenuItemModifiers(catcher, logoutItemId, kMenuShiftModifier);

    hideItemId = 0;
    hideOthersItemId = 0;
    if (MenuRef apple = GetMenuHandle(kAppleMenuID)) {
        for (OSType command : {FourCC("pref"), FourCC("hide"), FourCC("hido"), FourCC("quit")})
            DisableMenuCommand(apple, command);
        hideItemId = AppendMenuItem(apple, "hide/H"_p);
        hideOthersItemId = AppendMenuItem(apple, "hide others/H"_p);
        SetMenuItemModifiers(apple, hideOthersItemId, kMenuOptionModifier);
    }

    HideCursorIfShown();
    WaitTicks(2);

    const Point target = CursorParking();
    GetVirtualMouse();
    virtualMouse = GetGlobalMouse();
    skipMouse = 1;
    // The pointer is parked before capture holds it: it cannot move after.
    SetGlobalMouse(target);
    PlatformSetCaptureMode(true);
    allEvents = 0;
}

void EnableAllEvents() {
    if (allEvents)
        return;
    EnableAllMenus();
    if (MenuRef catcher = GetMenuHandle(kCatchMenuID))
        DisposeMenu(catcher);
    if (MenuRef apple = GetMenuHandle(kAppleMenuID)) {
        for (OSType command : {FourCC("pref"), FourCC("hide"), FourCC("hido"), FourCC("quit")})
            EnableMenuCommand(apple, command);
        // "hide others" moves into the place of "hide" once that is gone.
        if (hideItemId > 0) {
            DeleteMenuItem(apple, hideItemId);
            DeleteMenuItem(apple, hideItemId);
        }
    }
    hideItemId = 0;
    hideOthersItemId = 0;
    skipMouse = 1;
    // The cursor stays hidden: showing it is the caller's business.
    PlatformSetCaptureMode(false);
    allEvents = 1;
}

uint8_t AllEventsEnabled() {
    return allEvents;
}

void DisableAllMenus() {
    if (!menusEnabled)
        return;
    for (int i = 0; i < kMenuCount; ++i) {
        if (MenuRef menu = GetMenuHandle(MenuID(kFirstMenu + i))) {
            isEnabled[i] = IsMenuItemEnabled(menu, 0) ? 1 : 0;
            DisableMenuItem(menu, 0);
        }
    }
    menusEnabled = 0;
}

void EnableAllMenus() {
    if (menusEnabled)
        return;
    for (int i = 0; i < kMenuCount; ++i) {
        MenuRef menu = GetMenuHandle(MenuID(kFirstMenu + i));
        if (menu && isEnabled[i])
            EnableMenuItem(menu, 0);
    }
    menusEnabled = 1;
}

// ---- The interface over the picture ---------------------------------------------------------

void HideInterface() {
    HideCursorIfShown();
    HideMenuBarOverPicture();
}

void ShowInterface() {
    ShowCursorIfHidden();
}

void HideCursorIfHiddenBefore(uint8_t cursorWasShown) {
    if (!cursorWasShown)
        HideCursorIfShown();
}

bool MenuBarOverPicture() {
    return SpansOverlap(gMenuBarRECT.left, gMenuBarRECT.right, mainRECT.left, mainRECT.right) &&
           SpansOverlap(gMenuBarRECT.top, gMenuBarRECT.bottom, mainRECT.top, mainRECT.bottom);
}

void HideMenuBarOverPicture() {
    GlobalizeMenuBar();
    if (IsFullScreen() || MenuBarOverPicture())
        QN_HideMenuBar();
}

// ---- The lock and the refresh ---------------------------------------------------------------

void LockGameWindow() {
    if (gameWindowLocked) {
        ErrorDialog("The game window was already locked!"_p, "LockGameWindow()"_p, 0, 1);
        return;
    }
    gameWindowLocked = 1;
}

void UnlockGameWindow() {
    if (!gameWindowLocked) {
        ErrorDialog("The game window was not locked!"_p, "UnlockGameWindow()"_p, 0, 1);
        return;
    }
    gameWindowLocked = 0;
}

void EnableVBLSync() {
    vblSYNC = 1;
}

void DisableVBLSync() {
    vblSYNC = 0;
}
