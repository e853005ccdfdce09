/*
 * Runs the game's screens as nested modal loops over one stack and one shared state. OpenScreen
 * first lets the current screen close, pushes the new one and calls MaintainScreen until the state
 * is closed, then pops it and reopens the one beneath. MaintainScreen turns the state into calls
 * of the effects, events and Main, and those calls move the state on. A call of OpenScreen from a
 * Main therefore returns into the pass that made it, with the state back at opening. While
 * onlyUpdate is set, a redraw can neither change the state nor open a screen.
 */
#include "engine/app/QN_Screens.h"

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Menus.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GamePads.h"

Stack<Screen*> screenSTACK(kScreenStackDepth);
int16_t state = kScreenOpening;
uint8_t onlyUpdate = 0;
Screen* previousSCREEN = nullptr;
Screen* nextSCREEN = nullptr;
Screen* closeCurrentRemember = nullptr;
uint8_t backEVENTS = 0;

namespace {

// ---- Helpers ------------------------------------------------------------------------

// A game-capture screen hides the menu bar where it would cover the picture.
void HideMenuBarForScreen(const Screen* screen) {
    if (!screen->normalEvents)
        HideMenuBarOverPicture();
}

// Normal event handling for a screen that wants it; with requireEnabled,
// only when all events are on already (a stacked screen keeps the mode it
// finds rather than leave game capture).
void ChooseEventMode(const Screen* screen, bool requireEnabled) {
    const bool normal = screen->normalEvents && (!requireEnabled || AllEventsEnabled());
    if (normal)
        EnableAllEvents();
    else
        DisableAllEvents();
}

Screen* TopScreen() {
    Screen* top = nullptr;
    screenSTACK.Top(&top);
    return top;
}

// Opens again the screen left on top after the one it opened has ended.
void ReopenTopScreen() {
    Screen* top = nullptr;
    // Popped and pushed again only to see the screen beneath, which nextSCREEN names as the one to
    // return to.
    if (!screenSTACK.Pop(&top)) {
        nextSCREEN = nullptr;
        return;
    }
    nextSCREEN = TopScreen();
    screenSTACK.Push(top);
    // The reopened screen goes through its opening effect again, run by the loop of the OpenScreen
    // call that stacked it; Initialize is not called.
    state = kScreenOpening;
    FlushScreenEvents();
    HideMenuBarForScreen(top);
    ChooseEventMode(top, false);
    top->Open();
}

} // namespace

// ---- Screen ---------------------------------------------------------------------------

Screen::Screen() : normalEvents(0), eventsEachPass(1), name{0} {}

void Screen::Initialize() {}
void Screen::Open() {}
void Screen::OpenEffect() {
    AdvanceScreenState();
}
void Screen::Main() {
    AdvanceScreenState();
}
void Screen::CloseEffect() {
    AdvanceScreenState();
}
void Screen::Close() {}
void Screen::Dispose() {}
void Screen::Events() {}

void Screen::SetName(ConstStringPtr text) {
    CopyString(text ? text : ""_p, name);
}

// ---- The state ------------------------------------------------------------------------

int16_t GetScreenState() {
    return state;
}

void SetScreenState(int16_t newState) {
    if (!onlyUpdate)
        state = newState;
}

void AdvanceScreenState() {
    if (onlyUpdate)
        return;
    switch (state) {
    case kScreenOpening:
        state = kScreenRunning;
        break;
    case kScreenRunning:
        FlushScreenEvents();
        state = kScreenClosing;
        break;
    case kScreenClosing:
    case kScreenClosed:
        state = kScreenClosed;
        break;
    default:
        break;
    }
}

void CloseScreen() {
    if (onlyUpdate)
        return;
    FlushScreenEvents();
    // Unlike AdvanceScreenState, this also takes an opening screen straight to closing.
    if (state != kScreenClosed)
        state = kScreenClosing;
}

void FlushScreenEvents() {
    PlatformFlushEvents(kInputEventsMask);
    FlushTaskKeys();
    FlushInputs();
    // The lowest 16-bit coordinates keep the blank event's place out of ordinary rectangles.
    theEVENT = EventRecord{nullEvent, 0, 0, Point{-32768, -32768}, 0};
    menuCLICKED = 0;
    quitEVENT = 0;
    prefsEVENT = 0;
}

// ---- The stack ------------------------------------------------------------------------

Screen* GetCurrentScreen() {
    return TopScreen();
}

bool CheckScreenOpen(Screen* screen) {
    return screenSTACK.Contains(screen) != 0;
}

Screen* GetPreviousScreen() {
    return previousSCREEN;
}

Screen* GetNextScreen() {
    return nextSCREEN;
}

// ---- Running screens --------------------------------------------------------------

bool SendScreenEvent() {
    Screen* screen = GetCurrentScreen();
    if (!screen)
        return false;
    WindowRef window = nullptr;
    const bool update = UpdateEvent(&window, nullptr) != 0;
    if (screen->normalEvents) {
        // An update of another window is not the screen's; false leaves it to the caller.
        if (update && window != mainWIND)
            return false;
        onlyUpdate = update ? 1 : 0;
        screen->Events();
        onlyUpdate = 0;
        return true;
    }
    if (!update || window != mainWIND)
        return false;
    onlyUpdate = 1;
    screen->Events();
    onlyUpdate = 0;
    return true;
}

bool MaintainScreen() {
    StartTicks();
    PwrtNewPass();
    Screen* screen = GetCurrentScreen();
    if (!screen)
        return false;
    // With the base operations the first pass goes from opening to running here and to closing in
    // Main; the second reaches closed in CloseEffect, so Main is not called again.
    if (state == kScreenOpening)
        screen->OpenEffect();
    if (state == kScreenClosing)
        screen->CloseEffect();
    if (screen->eventsEachPass && state != kScreenClosed) {
        GetEvent(everyEvent, nullptr);
        HandleInputs();
        if (screen->normalEvents || backEVENTS)
            HandleEvents();
    }
    if (state != kScreenClosed)
        screen->Main();
    // If Main opened another screen, ReopenTopScreen has replaced that one's closed state with
    // opening, so the outer loop goes on.
    return state != kScreenClosed;
}

void OpenScreen(Screen* screen, uint8_t replace) {
    if (onlyUpdate || !screen)
        return;
    Screen* current = GetCurrentScreen();
    if (current && replace) {
        // The OpenScreen loop that runs the current screen picks this up after closing it, so the
        // nesting does not deepen.
        closeCurrentRemember = screen;
        CloseScreen();
        return;
    }

    FlushScreenEvents();
    // While the old screen closes, its effect can see what follows; after that nextSCREEN becomes
    // the screen beneath the new one.
    nextSCREEN = screen;
    if (current) {
        CloseScreen();
        // These passes still call Main while the closing effect lasts, so a Main that opens
        // screens is re-entered with the state at closing.
        while (MaintainScreen()) {
        }
        current->Close();
    }

    Screen* previous = current;
    for (;;) {
        previousSCREEN = previous;
        nextSCREEN = TopScreen();

        // A screen stacked twice is set up and disposed of only by its lowest entry, which still
        // needs it when the upper one ends.
        const bool alreadyOpen = CheckScreenOpen(screen);
        if (!screenSTACK.Push(screen)) {
            // Running on would close and pop a screen that never ran.
            ErrorDialog("Screen stack is full!"_p, "OpenScreen()"_p, 0, 1);
            return;
        }
        state = kScreenOpening;
        FlushScreenEvents();
        HideMenuBarForScreen(screen);
        if (!alreadyOpen)
            screen->Initialize();
        ChooseEventMode(screen, true);
        screen->Open();

        while (MaintainScreen()) {
        }
        Screen* closed = GetCurrentScreen();
        closed->Close();
        if (!alreadyOpen)
            closed->Dispose();
        screenSTACK.Pop(nullptr);
        previousSCREEN = closed;

        if (!closeCurrentRemember)
            break;
        screen = closeCurrentRemember;
        closeCurrentRemember = nullptr;
        previous = closed;
    }
    ReopenTopScreen();
}

void DrawScreenStatus(int16_t, int16_t) {}
