#include "engine/app/QN_Events.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app/QN_AppleEvents.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Prefs.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/platform/QN_Window.h"

EventRecord theEVENT = {};
EventRecord* gEventREC = &theEVENT;
Stack<EventRecord*> gEventRecStack(128);

uint8_t menuCLICKED = 0;
int16_t theMENU = 0;
int16_t theITEM = 0;
uint8_t quitEVENT = 0;
uint8_t prefsEVENT = 0;
uint8_t fullScreenEVENT = 0;
uint8_t resumeEVENT = 0;
uint8_t suspendEVENT = 0;
uint8_t dragWindowEVENT = 0;
uint8_t closeBoxEVENT = 0;
WindowRef updateWIND = nullptr;
Rect updateRECT = {0, 0, 0, 0};
uint8_t isFrontProcess = 1;

EventTypeSpec eventTypes[kMaxEventTypes] = {
    {kEventClassKeyboard, kEventRawKeyDown}, {kEventClassKeyboard, kEventRawKeyRepeat},
    {kEventClassKeyboard, kEventRawKeyUp},   {kEventClassMouse, kEventMouseDown},
    {kEventClassMouse, kEventMouseUp},
};
int16_t numEventTypes = 5;

Point virtualMouse = {0, 0};
uint8_t skipMouse = 0;
Point oldMouse = {0, 0};

namespace {

EventRecord saveEvent = {};
uint8_t saveMenu = 0;

// The parts of the screen a click can land in. The window manager draws and
// answers the title bar, the close box and the zoom box itself, so a click
// reaches the engine only in the menu bar or in the window's content.
enum class WindowPart { Desk, MenuBar, Content };

// ---- Neighbours ---------------------------------------------------------------------
// What the event layer asks of the game window's layer (the main window, the
// all-events state, the lock, full screen, the cursor) and of the graphics
// layer (mouse scaling, the fader, presenting the last frame, display
// suspend and resume). Until those layers exist, each stand-in does what
// their contract promises with the platform layer alone; each is the one
// place to call the real operation from.

// Stands for the game window mainWIND: the platform's one window, named by
// the address of a private token while it is open.
char gMainWindowToken;
WindowRef MainWindow() {
    return PlatformWindowIsOpen() ? reinterpret_cast<WindowRef>(&gMainWindowToken) : nullptr;
}

// AllEventsEnabled: game-capture mode is the all-events-disabled state.
bool AllEventsEnabledNow() {
    return !PlatformIsCaptureMode();
}

bool IsFullScreenNow() {
    return PlatformIsFullScreen();
}

// FullScreenMode.
void FullScreenModeNow(uint8_t full) {
    PlatformSetFullScreen(full != 0);
}

// GameWindowLocked, LockGameWindow, UnlockGameWindow: there is no lock yet,
// so the window always counts as unlocked.
bool GameWindowLockedNow() {
    return false;
}
void LockGameWindowNow() {}
void UnlockGameWindowNow() {}

// mainRECT: the game picture.
Rect MainRect() {
    return Rect{0, 0, int16_t(APPL.gameHeight), int16_t(APPL.gameWidth)};
}

// GLFader::Bright of glFADER: no fader yet, so always full brightness.
uint8_t FaderBrightness() {
    return 255;
}

// SetApplCursor: the platform has only the system's arrow.
void SetApplCursorNow() {}

// ResumeDisplay: back to full screen when the preferences ask for it.
void ResumeDisplayNow() {
    if (mainPREFS.FullScreen())
        FullScreenModeNow(1);
}

// SuspendDisplay: windowed while in the background.
void SuspendDisplayNow() {
    FullScreenModeNow(0);
}

// The arrow cursor, shown (cursorVIS becomes 1).
void ShowArrowCursorNow() {
    if (!PlatformCursorIsVisible())
        PlatformShowCursor();
}

// FlushToScreen: presents the last frame again.
void FlushToScreenNow() {
    if (PlatformWindowIsOpen())
        PlatformPresentFrame();
}

// ScaleMouseForOpenGL: the picture is scaled uniformly by the smaller of
// the two window-to-picture ratios and centred in the window. Direction 0
// takes a window point to game coordinates, 1 a game point to window ones.
void ScaleMouseNow(Point* where, int direction) {
    const Rect bounds = PlatformWindowBounds();
    const double windowWidth = bounds.right - bounds.left;
    const double windowHeight = bounds.bottom - bounds.top;
    if (windowWidth <= 0 || windowHeight <= 0 || APPL.gameWidth == 0 || APPL.gameHeight == 0)
        return;
    const double scale = std::min(windowWidth / APPL.gameWidth, windowHeight / APPL.gameHeight);
    const double offsetH = (windowWidth - APPL.gameWidth * scale) / 2;
    const double offsetV = (windowHeight - APPL.gameHeight * scale) / 2;
    auto clamp16 = [](double value) { return int16_t(std::clamp(value, -32768.0, 32767.0)); };
    if (direction == 0) {
        where->h = clamp16(std::floor((where->h - offsetH) / scale));
        where->v = clamp16(std::floor((where->v - offsetV) / scale));
    } else {
        where->h = clamp16(std::floor(where->h * scale + offsetH));
        where->v = clamp16(std::floor(where->v * scale + offsetV));
    }
}

// ---- Helpers ----------------------------------------------------------------------------

// Left and top inclusive, right and bottom exclusive.
bool PointInRect(Point p, const Rect& r) {
    return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

// The rectangles overlap when both their horizontal and their vertical
// half-open intervals do.
bool RectsOverlap(const Rect& a, const Rect& b) {
    auto spans = [](int16_t lowA, int16_t highA, int16_t lowB, int16_t highB) {
        return (lowA >= lowB && lowA < highB) || (lowB >= lowA && lowB < highA);
    };
    return spans(a.left, a.right, b.left, b.right) && spans(a.top, a.bottom, b.top, b.bottom);
}

WindowPart FindWindowPart(Point where) {
    if (menuBarINIT && IsMenuBarVisible() && PointInRect(where, menuBarRECT))
        return WindowPart::MenuBar;
    if (PlatformWindowIsOpen() && PointInRect(where, PlatformWindowBounds()))
        return WindowPart::Content;
    return WindowPart::Desk;
}

// The window an update event names.
WindowRef WindowOfUpdate(const EventRecord& event) {
    return event.message == kPlatformGameWindowID ? MainWindow() : nullptr;
}

Point ClampToMainScreen(int32_t h, int32_t v) {
    const Rect screen = PlatformMainScreenBounds();
    return Point{int16_t(std::clamp<int32_t>(v, 0, std::max(0, screen.bottom - 1))),
                 int16_t(std::clamp<int32_t>(h, 0, std::max(0, screen.right - 1)))};
}

bool SameType(const EventTypeSpec& a, const EventTypeSpec& b) {
    return a.eventClass == b.eventClass && a.eventKind == b.eventKind;
}

const EventRecord* RecordOr(const EventRecord* record) {
    return record ? record : gEventREC;
}

bool ModifiersMatch(int32_t wanted, uint16_t held) {
    return wanted == -1 || uint16_t(wanted) == held;
}

// The menu-bar strip: over the game picture the bar shows only while the
// pointer is on it. When it goes away, the game redraws what it covered.
void TrackMenuBarStrip() {
    const Rect picture = MainRect();
    if (!APPL.gameWindow || !IsFrontProcess() || !AllEventsEnabledNow())
        return;
    if (!IsFullScreenNow() && !RectsOverlap(gMenuBarRECT, picture))
        return;
    oldMouse = GetGlobalMouse();
    if (PointInRect(oldMouse, menuBarRECT)) {
        if (!updateWIND && !IsMenuBarVisible() && FaderBrightness() == 255)
            QN_ShowMenuBar();
        return;
    }
    if (!IsMenuBarVisible())
        return;
    const bool overlapped = RectsOverlap(gMenuBarRECT, picture);
    QN_HideMenuBar();
    SetApplCursorNow();
    if (overlapped) {
        SaveEvent();
        updateWIND = MainWindow();
        updateRECT = picture;
        APPL.CustomEvents();
        RestoreEvent();
    }
}

} // namespace

// ---- Game-capture mode's event types --------------------------------------------

uint8_t HasEventType(EventTypeSpec spec) {
    for (int16_t i = 0; i < numEventTypes; ++i) {
        if (SameType(eventTypes[i], spec))
            return 1;
    }
    return 0;
}

uint8_t AddEventType(EventTypeSpec spec) {
    if (HasEventType(spec))
        return 1;
    if (numEventTypes >= kMaxEventTypes)
        return 0;
    eventTypes[numEventTypes++] = spec;
    return 1;
}

uint8_t RemoveEventType(EventTypeSpec spec) {
    for (int16_t i = 0; i < numEventTypes; ++i) {
        if (SameType(eventTypes[i], spec)) {
            std::copy(eventTypes + i + 1, eventTypes + numEventTypes, eventTypes + i);
            --numEventTypes;
            return 1;
        }
    }
    return 0;
}

int16_t GetEventTypes(int16_t max, EventTypeSpec* out) {
    if (out && max > 0)
        std::copy_n(eventTypes, std::min(max, numEventTypes), out);
    return numEventTypes;
}

void SetEventTypes(uint16_t count, const EventTypeSpec* specs) {
    if (count > kMaxEventTypes) {
        ErrorDialog("Passed too many event types to SetEventMask()"_p, ""_p, 0, 1);
        return;
    }
    if (count > 0)
        std::copy_n(specs, count, eventTypes);
    numEventTypes = int16_t(count);
}

// ---- Fetching and dispatching -----------------------------------------------------

uint8_t GetNextEventOrig(uint16_t mask, EventRecord* record) {
    return PlatformGetNextEvent(mask, record) ? 1 : 0;
}

uint8_t WaitNextEventOrig(uint16_t mask, EventRecord* record, uint32_t sleep) {
    return PlatformWaitNextEvent(mask, record, sleep) ? 1 : 0;
}

uint8_t GetEvent(uint16_t mask, EventRecord* record) {
    if (!record)
        record = &theEVENT;
    bool relock = false;
    if (APPL.gameWindow && MainWindow()) {
        relock = GameWindowLockedNow();
        if (relock)
            UnlockGameWindowNow();
    }

    uint8_t fetched;
    if (AllEventsEnabledNow()) {
        if (IsFrontProcess() && APPL.gameWindow)
            fetched = GetNextEventOrig(mask, record);
        else
            fetched = WaitNextEventOrig(mask, record, 1);
    } else {
        // Without a registered event waiting the record holds a null event.
        // The platform has no dispatcher of its own to pass the raw event on to.
        fetched = PlatformGetNextRawEvent(eventTypes, numEventTypes, record) ? 1 : 0;
        SystemIdle();
        // No system UI mode keeps other applications out while the game owns
        // input, so the game takes the front back itself.
        if (!IsFrontProcess()) {
            PlatformBringToFront();
            SystemIdle();
        }
    }

    if (relock)
        LockGameWindowNow();
    if (record->what == kHighLevelEvent)
        DoHighLevel(record);
    return fetched;
}

void DoHighLevel(EventRecord* record) {
    AEProcessAppleEvent(record);
}

void HandleEvents() {
    const uint16_t what = theEVENT.what;
    if (!IsFrontProcess() && what != osEvt && what != kHighLevelEvent && what != updateEvt)
        return;
    if (what == osEvt) {
        DoOSEvent();
        return;
    }
    GlobalizeMenuBar();
    TrackMenuBarStrip();

    switch (what) {
    case keyDown:
        if (AllEventsEnabledNow()) {
            const int32_t choice = MenuKey(
                static_cast<unsigned char>(theEVENT.message & charCodeMask), theEVENT.modifiers);
            if ((choice >> 16) != 0)
                HandleMenu(int16_t(choice >> 16), int16_t(choice & 0xFFFF));
        }
        APPL.CustomEvents();
        break;
    case updateEvt:
        UpdateWindow(WindowOfUpdate(theEVENT));
        break;
    case mouseDown:
        HandleMouseDown();
        break;
    default:
        APPL.CustomEvents();
        break;
    }
}

void HandleMenu(int16_t menu, int16_t item) {
    menuCLICKED = 1;
    theMENU = menu;
    theITEM = item;
    if (menu == kAppleMenuID && item == 1)
        APPL.AboutDialog();
    if (windowMenuID != 0 && menu == windowMenuID && item == 2 && APPL.gameWindow) {
        mainPREFS.fullScreen = mainPREFS.fullScreen ? 0 : 1;
        FullScreenModeNow(mainPREFS.fullScreen);
        fullScreenEVENT = 1;
        APPL.CustomEvents();
        fullScreenEVENT = 0;
        CheckMenuItem(GetMenuHandle(windowMenuID), 2, mainPREFS.fullScreen != 0);
        SavePrefs();
    }
    APPL.CustomEvents();
    menuCLICKED = 0;
    HiliteMenu(0);
}

void HandleMouseDown() {
    switch (FindWindowPart(theEVENT.where)) {
    case WindowPart::MenuBar:
        if (AllEventsEnabledNow()) {
            const int32_t choice = MenuSelect(theEVENT.where);
            if ((choice >> 16) != 0)
                HandleMenu(int16_t(choice >> 16), int16_t(choice & 0xFFFF));
        }
        break;
    case WindowPart::Content:
        APPL.CustomEvents();
        break;
    case WindowPart::Desk:
        break;
    }
}

void DoOSEvent() {
    if (((theEVENT.message >> 24) & suspendResumeMessage) == 0)
        return;
    if (theEVENT.message & resumeFlag) {
        if (isFrontProcess)
            return;
        PlatformFlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask);
        if (APPL.gameWindow)
            ResumeDisplayNow();
        SaveEvent();
        resumeEVENT = 1;
        APPL.CustomEvents();
        resumeEVENT = 0;
        RestoreEvent();
        isFrontProcess = 1;
    } else {
        isFrontProcess = 0;
        SaveEvent();
        suspendEVENT = 1;
        APPL.CustomEvents();
        suspendEVENT = 0;
        RestoreEvent();
        if (APPL.gameWindow) {
            SuspendDisplayNow();
            ShowArrowCursorNow();
        }
    }
}

void UpdateWindow(WindowRef window) {
    if (!window)
        return;
    SaveEvent();
    updateWIND = window;
    updateRECT = GetWindowPortRect(window);
    if (APPL.gameWindow)
        FlushToScreenNow();
    else
        APPL.CustomEvents();
    RestoreEvent();
}

void SaveEvent() {
    saveEvent = theEVENT;
    saveMenu = menuCLICKED;
    theEVENT = EventRecord{nullEvent, 0, 0, Point{-32768, -32768}, 0};
    menuCLICKED = 0;
    resumeEVENT = 0;
    suspendEVENT = 0;
    updateWIND = nullptr;
}

void RestoreEvent() {
    theEVENT = saveEvent;
    menuCLICKED = saveMenu;
    updateWIND = nullptr;
}

uint8_t IsFrontProcess() {
    return PlatformIsFrontmost() ? 1 : 0;
}

uint8_t IsFrontProcess_Var() {
    return isFrontProcess;
}

Rect GetWindowPortRect(WindowRef window) {
    if (!window || window != MainWindow())
        return Rect{0, 0, 0, 0};
    const Rect bounds = PlatformWindowBounds();
    return Rect{0, 0, int16_t(bounds.bottom - bounds.top), int16_t(bounds.right - bounds.left)};
}

// ---- Predicates ---------------------------------------------------------------------

uint8_t KeyEvent(int32_t key, int32_t modifiers, const EventRecord* record) {
    const EventRecord* event = RecordOr(record);
    if (event->what != keyDown)
        return 0;
    if (key == -1)
        return 1;
    return (event->message & keyCodeMask) == uint32_t(key) &&
                   ModifiersMatch(modifiers, event->modifiers)
               ? 1
               : 0;
}

uint8_t AutoKeyEvent(int32_t key) {
    const EventRecord* event = gEventREC;
    if (key == -1)
        return event->what == autoKey ? 1 : 0;
    return (event->what == keyDown || event->what == autoKey) &&
                   (event->message & keyCodeMask) == uint32_t(key)
               ? 1
               : 0;
}

uint8_t ModifierEvent(int32_t modifiers, const EventRecord* record) {
    return RecordOr(record)->modifiers == uint16_t(modifiers) ? 1 : 0;
}

uint8_t ButtonEvent(int32_t modifiers) {
    return gEventREC->what == mouseDown && ModifiersMatch(modifiers, gEventREC->modifiers) ? 1 : 0;
}

uint8_t ClickEvent(int16_t* h, int16_t* v) {
    const EventRecord* event = gEventREC;
    if (event->what != mouseDown || FindWindowPart(event->where) == WindowPart::MenuBar)
        return 0;
    const Rect window = PlatformWindowBounds();
    Point where{int16_t(event->where.v - window.top), int16_t(event->where.h - window.left)};
    ScaleMouseNow(&where, 0);
    if (h)
        *h = where.h;
    if (v)
        *v = where.v;
    return 1;
}

uint8_t MenuEvent(int16_t* menu, int16_t* item) {
    if (menu)
        *menu = theMENU;
    if (item)
        *item = theITEM;
    return menuCLICKED;
}

uint8_t ResumeEvent() {
    return resumeEVENT;
}

uint8_t SuspendEvent() {
    return suspendEVENT;
}

uint8_t NullEvent() {
    return theEVENT.what == nullEvent && !menuCLICKED && !resumeEVENT && !suspendEVENT &&
                   !updateWIND
               ? 1
               : 0;
}

uint8_t UpdateEvent(WindowRef* window, Rect* rect) {
    if (window)
        *window = updateWIND;
    if (rect)
        *rect = updateRECT;
    return updateWIND ? 1 : 0;
}

void SetEventRecord(EventRecord* record) {
    gEventREC = record ? record : &theEVENT;
}

void PushEventRecord() {
    if (!gEventRecStack.Push(gEventREC))
        ErrorDialog("EventRec stack is full!"_p, ""_p, 0, 1);
}

void PopEventRecord() {
    if (!gEventRecStack.Pop(&gEventREC))
        ErrorDialog("EventRec stack is empty!"_p, ""_p, 0, 1);
}

// ---- The mouse ------------------------------------------------------------------------

Point GetMouseDelta() {
    const Point delta = PlatformTakeMouseDelta();
    if (skipMouse) {
        skipMouse = 0;
        return Point{0, 0};
    }
    virtualMouse =
        ClampToMainScreen(int32_t(virtualMouse.h) + delta.h, int32_t(virtualMouse.v) + delta.v);
    return delta;
}

Point GetGlobalMouse() {
    return PlatformGetGlobalMouse();
}

Point GetVirtualMouse() {
    GetMouseDelta();
    return virtualMouse;
}

void SetGlobalMouse(Point where) {
    PlatformWarpGlobalMouse(ClampToMainScreen(where.h, where.v));
}

void OffsetGlobalMouse(int16_t dh, int16_t dv) {
    const Point now = GetGlobalMouse();
    PlatformWarpGlobalMouse(ClampToMainScreen(int32_t(now.h) + dh, int32_t(now.v) + dv));
}

void OffsetMouse(int16_t dh, int16_t dv) {
    // Only the scale applies to an offset: the picture's centring in the
    // window would move the pointer by the letterbox's width.
    Point origin{0, 0};
    Point offset{dv, dh};
    ScaleMouseNow(&origin, 1);
    ScaleMouseNow(&offset, 1);
    OffsetGlobalMouse(int16_t(offset.h - origin.h), int16_t(offset.v - origin.v));
}

void SetMouse(Point where) {
    ScaleMouseNow(&where, 1);
    const Rect window = PlatformWindowBounds();
    PlatformWarpGlobalMouse(
        ClampToMainScreen(int32_t(where.h) + window.left, int32_t(where.v) + window.top));
}
