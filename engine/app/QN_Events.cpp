/*
 * Turns platform input into calls of the game's CustomEvents hook. GetEvent fills a record, and
 * HandleEvents then reads theEVENT and routes it to the menu, mouse, update or switching code,
 * most of which ends in the hook. What the hook should react to is left in shared globals, so each
 * flag is set before the call and cleared after it. Calls made for something other than the
 * fetched event are wrapped in SaveEvent and RestoreEvent, which blank theEVENT and bring it back.
 * The predicates and mouse functions at the end are what the game uses to read this state.
 */
#include "engine/app/QN_Events.h"

#include <algorithm>
#include <cstring>

#include "engine/app/QN_AppleEvents.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_Present.h"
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
// Starts as 1, so a resume event that arrives before any suspend is ignored by DoOSEvent.
uint8_t isFrontProcess = 1;
uint8_t windowMINI = 0;

EventTypeSpec eventTypes[kMaxEventTypes] = {
    {kEventClassKeyboard, kEventRawKeyDown}, {kEventClassKeyboard, kEventRawKeyRepeat},
    {kEventClassKeyboard, kEventRawKeyUp},   {kEventClassMouse, kEventMouseDown},
    {kEventClassMouse, kEventMouseUp},
};
// Must equal the number of entries filled in above. Slots from this index on are not registered,
// whatever they hold.
int16_t numEventTypes = 5;

Point virtualMouse = {0, 0};
uint8_t skipMouse = 0;
Point oldMouse = {0, 0};

namespace {

// There is one slot, not a stack: a second SaveEvent before RestoreEvent overwrites the first
// copy, so the pairs must not nest.
EventRecord saveEvent = {};
uint8_t saveMenu = 0;

// The parts of the screen a click can land in. The window manager draws and
// answers the title bar, the close box and the zoom box itself, so a click
// reaches the engine only in the menu bar or in the window's content.
enum class WindowPart { Desk, MenuBar, Content };

// ---- Helpers ----------------------------------------------------------------------------

// Left and top inclusive, right and bottom exclusive.
bool PointInRect(Point p, const Rect& r) {
    return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

WindowPart FindWindowPart(Point where) {
    // Tested before the content because the bar can lie over the picture. A hidden bar claims no
    // clicks, so they fall through to the game.
    if (menuBarINIT && IsMenuBarVisible() && PointInRect(where, menuBarRECT))
        return WindowPart::MenuBar;
    if (mainWIND && PointInRect(where, PlatformWindowBounds()))
        return WindowPart::Content;
    return WindowPart::Desk;
}

// The window an update event names.
WindowRef WindowOfUpdate(const EventRecord& event) {
    // Other window IDs give null, which UpdateWindow ignores.
    return event.message == kPlatformGameWindowID ? mainWIND : nullptr;
}

// Takes 32-bit values so that a position plus an offset cannot wrap before it is limited. On a
// screen 1440 wide, h 1500 becomes 1439. The inner max keeps the upper limit from falling below 0,
// which std::clamp does not allow.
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

// Apart from -1 this is an exact comparison, so an additional modifier held down makes it fail.
bool ModifiersMatch(int32_t wanted, uint16_t held) {
    return wanted == -1 || uint16_t(wanted) == held;
}

// The menu-bar strip: over the game picture the bar shows only while the
// pointer is on it. When it goes away, the game redraws what it covered.
void TrackMenuBarStrip() {
    if (!APPL.gameWindow || !IsFrontProcess() || !AllEventsEnabled())
        return;
    const bool overlapped = MenuBarOverPicture();
    // In a window that the bar does not overlap there is nothing to uncover, so the bar is left
    // alone.
    if (!IsFullScreen() && !overlapped)
        return;
    oldMouse = GetGlobalMouse();
    if (PointInRect(oldMouse, menuBarRECT)) {
        // The bar appears only at full brightness, so it does not pop up in the middle of a fade
        // or over a darkened screen.
        if (!updateWIND && !IsMenuBarVisible() && glFADER.Bright() == 255)
            QN_ShowMenuBar();
        return;
    }
    if (!IsMenuBarVisible())
        return;
    QN_HideMenuBar();
    SetApplCursor();
    if (overlapped) {
        // The hook must see an update and not the event being handled, which HandleEvents still
        // has to dispatch afterwards. SaveEvent clears updateWIND, so the window is set after it.
        SaveEvent();
        updateWIND = mainWIND;
        updateRECT = mainRECT;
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
    // Checked before the limit, so a type already registered succeeds even when the list is full.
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
            // Shifts the later entries down by one. Removing index 1 of 5 moves entries 2 to 4
            // into 1 to 3; the old last slot keeps its contents but lies beyond the new count.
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
    // The full count, even when max let fewer be copied, so a caller can ask for the size first
    // with a null out.
    return numEventTypes;
}

void SetEventTypes(uint16_t count, const EventTypeSpec* specs) {
    if (count > kMaxEventTypes) {
        ErrorDialog("Passed too many event types to SetEventMask()"_p, ""_p, 0, 1);
        return;
    }
    // A count of 0 empties the list without reading specs.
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
    if (APPL.gameWindow && mainWIND) {
        // The window's lock is released while events are fetched and taken again afterwards, but
        // only if it was held on entry.
        relock = GameWindowLocked();
        if (relock)
            UnlockGameWindow();
    }

    uint8_t fetched;
    if (AllEventsEnabled()) {
        // A game in front polls so that its frame loop does not stall. Otherwise the fetch may
        // wait up to one tick, which keeps the program from spinning.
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
        LockGameWindow();
    windowMINI = PlatformWindowIsMinimised() ? 1 : 0;
    // Dispatched here, whatever record was passed. The record keeps its type, so HandleEvents
    // later hands the same event to the hook as well.
    if (record->what == kHighLevelEvent)
        DoHighLevel(record);
    return fetched;
}

void DoHighLevel(EventRecord* record) {
    AEProcessAppleEvent(record);
}

void HandleEvents() {
    const uint16_t what = theEVENT.what;
    // In the background only switching, high-level and update events are handled; stray input and
    // null events are dropped.
    if (!IsFrontProcess() && what != osEvt && what != kHighLevelEvent && what != updateEvt)
        return;
    if (what == osEvt) {
        DoOSEvent();
        return;
    }
    GlobalizeMenuBar();
    // Comes before the dispatch so that a click at the top of the screen is judged against the
    // bar's present visibility.
    TrackMenuBarStrip();

    switch (what) {
    case keyDown:
        if (AllEventsEnabled()) {
            // The result packs the menu ID in the high word and the item in the low word:
            // 0x00810002 is item 2 of menu 129. A high word of 0 means nothing was chosen.
            const int32_t choice = MenuKey(
                static_cast<unsigned char>(theEVENT.message & charCodeMask), theEVENT.modifiers);
            if ((choice >> 16) != 0) {
                // The menu took the key's press: held on, it repeats into
                // nothing, whatever the item opened or left behind.
                PlatformTakeKeyPress(uint8_t((theEVENT.message & keyCodeMask) >> 8));
                HandleMenu(int16_t(choice >> 16), int16_t(choice & 0xFFFF));
            }
        }
        // Also runs after a menu command, with menuCLICKED back at 0, so the key press itself
        // still reaches the game.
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
    // A windowMenuID of 0 means there is no Window menu to compare with.
    if (windowMenuID != 0 && menu == windowMenuID && item == 2 && APPL.gameWindow) {
        // The item asks for the presentation its mark does not show, which
        // is the one not in force: the preference can differ from it after
        // a refused switch or one the preferences put off while the window
        // was minimised. The switch marks the item with the mode that took.
        mainPREFS.fullScreen = IsFullScreen() ? 0 : 1;
        FullScreenMode(mainPREFS.fullScreen);
        // Announces the switch in a hook call of its own; the general call for the menu choice
        // still follows below.
        fullScreenEVENT = 1;
        APPL.CustomEvents();
        fullScreenEVENT = 0;
        SavePrefs();
    }
    // An item carrying the quit command asks to quit, as the desktop's own
    // Quit would.
    if (GetMenuItemCommandID(GetMenuHandle(menu), item) == kAEQuitApplication)
        quitEVENT = 1;
    // quitEVENT is already set here, so the game can learn of the request in the same call as the
    // menu choice.
    APPL.CustomEvents();
    menuCLICKED = 0;
    // Removes the highlight that choosing an item leaves on the menu's title.
    HiliteMenu(0);
}

void HandleMouseDown() {
    switch (FindWindowPart(theEVENT.where)) {
    case WindowPart::MenuBar:
        if (AllEventsEnabled()) {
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
    // The top byte of the message tells the kind of system event. Kinds other than suspend and
    // resume end here without a hook call.
    if (((theEVENT.message >> 24) & suspendResumeMessage) == 0)
        return;
    if (theEVENT.message & resumeFlag) {
        if (isFrontProcess)
            return;
        // Clicks and keys queued up to the moment of return are discarded, so the game does not
        // act on them.
        PlatformFlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask);
        if (APPL.gameWindow)
            ResumeDisplay();
        SaveEvent();
        // Set after SaveEvent, which clears this flag.
        resumeEVENT = 1;
        APPL.CustomEvents();
        resumeEVENT = 0;
        RestoreEvent();
        // Set last here but cleared first when suspending, so IsFrontProcess_Var answers 0 during
        // both hook calls.
        isFrontProcess = 1;
    } else {
        isFrontProcess = 0;
        SaveEvent();
        // The hook runs before SuspendDisplay, the mirror of resuming, where the display comes
        // back first. The game thus has its display in both calls.
        suspendEVENT = 1;
        APPL.CustomEvents();
        suspendEVENT = 0;
        RestoreEvent();
        if (APPL.gameWindow) {
            SuspendDisplay();
            // The platform's one cursor is the arrow: it only has to show.
            ShowInterface();
        }
    }
}

void UpdateWindow(WindowRef window) {
    if (!window)
        return;
    SaveEvent();
    updateWIND = window;
    updateRECT = GetWindowPortRect(window);
    // With a game window the finished picture is simply presented again; only without one does the
    // hook have to draw.
    if (APPL.gameWindow)
        FlushToScreen();
    else
        APPL.CustomEvents();
    RestoreEvent();
}

void SaveEvent() {
    saveEvent = theEVENT;
    saveMenu = menuCLICKED;
    // The far-off position keeps the blank event from seeming to lie over the window or the menu
    // bar.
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
    // Asks the platform each time, while isFrontProcess changes only when DoOSEvent handles a
    // switch; the two can differ in between.
    return PlatformIsFrontmost() ? 1 : 0;
}

uint8_t IsFrontProcess_Var() {
    return isFrontProcess;
}

Rect GetWindowPortRect(WindowRef window) {
    if (!window || window != mainWIND)
        return Rect{0, 0, 0, 0};
    const Rect bounds = PlatformWindowBounds();
    // Window bounds of top 100, left 200, bottom 700, right 1000 give 0, 0, 600, 800.
    return Rect{0, 0, int16_t(bounds.bottom - bounds.top), int16_t(bounds.right - bounds.left)};
}

// ---- Predicates ---------------------------------------------------------------------

uint8_t KeyEvent(int32_t key, int32_t modifiers, const EventRecord* record) {
    const EventRecord* event = RecordOr(record);
    if (event->what != keyDown)
        return 0;
    if (key == -1)
        return 1;
    // The key code is compared in its place in the message, so Return, code 0x24, is passed as
    // 0x2400.
    return (event->message & keyCodeMask) == uint32_t(key) &&
                   ModifiersMatch(modifiers, event->modifiers)
               ? 1
               : 0;
}

uint8_t AutoKeyEvent(int32_t key) {
    const EventRecord* event = gEventREC;
    if (key == -1)
        return event->what == autoKey ? 1 : 0;
    // For a given key the first press counts as well as the repeats, so a held key answers from
    // the start.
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
    // From screen to window: with the window at top 100, left 200, a click at v 150, h 260 becomes
    // 50, 60. Clicks outside the window are not filtered out and can give negative values.
    Point where{int16_t(event->where.v - window.top), int16_t(event->where.h - window.left)};
    ScaleMouseForOpenGL(&where, 0);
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
    // theMENU and theITEM keep the last choice after it is over, so they mean something only when
    // this is 1.
    return menuCLICKED;
}

uint8_t ResumeEvent() {
    return resumeEVENT;
}

uint8_t SuspendEvent() {
    return suspendEVENT;
}

uint8_t NullEvent() {
    // The flags matter because SaveEvent blanks theEVENT before switch and update calls, which
    // would otherwise look like idle ones.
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
    // Saves the pointer, not the record's contents, and leaves gEventREC as it is. The record must
    // still exist when it is popped.
    if (!gEventRecStack.Push(gEventREC))
        ErrorDialog("EventRec stack is full!"_p, ""_p, 0, 1);
}

void PopEventRecord() {
    if (!gEventRecStack.Pop(&gEventREC))
        ErrorDialog("EventRec stack is empty!"_p, ""_p, 0, 1);
}

// ---- The mouse ------------------------------------------------------------------------

Point GetMouseDelta() {
    // Taken even when it will be skipped, so the movement caused by a warp is used up and does not
    // show in the next call.
    const Point delta = PlatformTakeMouseDelta();
    if (skipMouse) {
        skipMouse = 0;
        return Point{0, 0};
    }
    virtualMouse =
        ClampToMainScreen(int32_t(virtualMouse.h) + delta.h, int32_t(virtualMouse.v) + delta.v);
    // The movement is returned in full even where virtualMouse stopped at the edge: from h 1435 on
    // a screen 1440 wide, a move of 10 ends at 1439 but answers 10.
    return delta;
}

Point GetGlobalMouse() {
    return PlatformGetGlobalMouse();
}

Point GetVirtualMouse() {
    // This uses up the pending movement, so a GetMouseDelta right afterwards does not report it
    // again.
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
    ScaleMouseForOpenGL(&origin, 1);
    ScaleMouseForOpenGL(&offset, 1);
    // Subtracting the converted origin cancels the centring. With a scale of 2 and a margin of
    // 100, 0 becomes 100 and 10 becomes 120, leaving 20.
    OffsetGlobalMouse(int16_t(offset.h - origin.h), int16_t(offset.v - origin.v));
}

void SetMouse(Point where) {
    // The reverse of ClickEvent: game to window coordinates first, then the window's position is
    // added to reach the screen.
    ScaleMouseForOpenGL(&where, 1);
    const Rect window = PlatformWindowBounds();
    PlatformWarpGlobalMouse(
        ClampToMainScreen(int32_t(where.h) + window.left, int32_t(where.v) + window.top));
}
