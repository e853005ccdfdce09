// Screens: everything the game shows runs as a screen, an object derived
// from Screen whose operations the engine calls in a fixed rhythm. A screen
// runs modally inside OpenScreen, which closes the current screen, stacks
// the new one and loops until it has closed, then opens again the screen
// beneath. A screen opens another by calling OpenScreen from its own Main,
// and control comes back to it when that one ends.
//
// One state belongs to whichever screen is current: 0 opening, 1 running,
// 2 closing, 3 closed. The screen's effects decide when to step it:
// OpenEffect advances it when the opening effect is over, CloseEffect when
// the closing one is. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_Stack.h"
#include "engine/platform/QN_MacTypes.h"

constexpr int16_t kScreenOpening = 0;
constexpr int16_t kScreenRunning = 1;
constexpr int16_t kScreenClosing = 2;
constexpr int16_t kScreenClosed = 3;

// The deepest nesting of screens.
constexpr int16_t kScreenStackDepth = 20;

class Screen {
public:
    Screen();
    virtual ~Screen() = default;

    // Once, when the screen is first stacked (not when it is opened again
    // after a screen it opened has ended).
    virtual void Initialize();
    // Every time it becomes current.
    virtual void Open();
    // Each pass while opening; the base advances the state at once.
    virtual void OpenEffect();
    // Each pass until closed; the base advances the state, so a base screen
    // lives two passes.
    virtual void Main();
    // Each pass while closing; the base advances the state at once.
    virtual void CloseEffect();
    virtual void Close();
    // When it leaves the stack, if Initialize ran for this stacking.
    virtual void Dispose();
    // An event for the screen (SendScreenEvent).
    virtual void Events();

    void SetName(ConstStringPtr text);

    // 1: the screen lives with normal event handling (menus, window clicks,
    // the CustomEvents hook) and its Events sees every event. 0: game
    // capture; the menu bar is hidden where it covers the game picture, and
    // only redraws of the main window reach Events.
    uint8_t normalEvents;
    // Each pass fetches one event and lets the input devices read theirs.
    uint8_t eventsEachPass;
    Str255 name;
};

// The stacked screens; the top is the current one.
extern Stack<Screen*> screenSTACK;
// The current screen's state (kScreen...).
extern int16_t state;
// Set while Events is called only to redraw; the state operations and
// OpenScreen do nothing meanwhile.
extern uint8_t onlyUpdate;
extern Screen* previousSCREEN;
extern Screen* nextSCREEN;
// The screen that replaces the current one once it has closed.
extern Screen* closeCurrentRemember;
// The game's switch: every screen gets the normal event handling too.
extern uint8_t backEVENTS;

int16_t GetScreenState();
void SetScreenState(int16_t newState);
// 0 -> 1; 1 -> 2 (input flushed first); 2 and 3 -> 3.
void AdvanceScreenState();
// Flushes input, then closing (a closed screen stays closed).
void CloseScreen();
// Drops pending clicks and keys, the task keys and the device inputs,
// blanks theEVENT and clears menuCLICKED, quitEVENT and prefsEVENT.
void FlushScreenEvents();

Screen* GetCurrentScreen();
bool CheckScreenOpen(Screen* screen);
Screen* GetPreviousScreen();
Screen* GetNextScreen();

// Calls the current screen's Events when the event concerns it; answers
// whether it did. The game's CustomEvents hook calls it.
bool SendScreenEvent();
// One pass of the current screen; false when there is none or it has closed.
bool MaintainScreen();
// Runs the screen until it closes (see above). With replace, and a screen
// current, answers at once: the current screen closes and the new one runs
// in its place, at the same depth. Stacking more than kScreenStackDepth
// screens ends the program.
void OpenScreen(Screen* screen, uint8_t replace);
void DrawScreenStatus(int16_t h, int16_t v);
