// The event layer: fetches one platform event at a time into theEVENT,
// answers the housekeeping itself (coming to the front and going to the
// back, redrawing, the menu bar and its command keys, the Window menu, the
// About item) and hands every event to the game's CustomEvents hook.
//
// The game never gets an event as an argument. It reads the record through
// the predicates below and the one-shot flags, each of which is set just
// before the hook call it concerns and cleared right after it. Two flags
// outlive their call: quitEVENT and prefsEVENT stay set until the screens
// flush their events, and updateWIND is cleared by RestoreEvent.
//
// Two modes: normal (all events enabled), with the classic masked fetch,
// and game capture, in which only the raw event types registered here are
// taken, without waiting. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Stack.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_MacTypes.h"

// ---- The event record and the one-shot flags ----------------------------------

// The current event, filled by GetEvent when it is given no record.
extern EventRecord theEVENT;
// The record the predicates test when they are given none; theEVENT at first.
extern EventRecord* gEventREC;
// Saved values of gEventREC (128 deep).
extern Stack<EventRecord*> gEventRecStack;

// A menu item was chosen, and which: set only during the hook calls that
// follow the choice.
extern uint8_t menuCLICKED;
extern int16_t theMENU;
extern int16_t theITEM;
// Quitting, or the preferences window, was asked for. Set by the quit and
// show-preferences requests; cleared only by FlushScreenEvents.
extern uint8_t quitEVENT;
extern uint8_t prefsEVENT;
// Set during the hook call made right after the Window menu switched the
// full-screen mode.
extern uint8_t fullScreenEVENT;
// Set during the hook call made when the application comes to the front or
// goes to the back.
extern uint8_t resumeEVENT;
extern uint8_t suspendEVENT;
// Set during the hook call made after a window drag or a click released in
// the close box. The window manager owns both on this system, so the event
// layer never sets them.
extern uint8_t dragWindowEVENT;
extern uint8_t closeBoxEVENT;
// A window needs redrawing, and the area (the window's port bounds): set
// only during the hook call that should redraw.
extern WindowRef updateWIND;
extern Rect updateRECT;
// The engine's own record of being in front, kept by the switch events.
extern uint8_t isFrontProcess;
// The game window is minimised: brought up to date by every GetEvent.
extern uint8_t windowMINI;

// ---- Game-capture mode's event types --------------------------------------------

constexpr int16_t kMaxEventTypes = 64;
// The raw events taken in game-capture mode: at first key down, key repeat,
// key up, mouse down and mouse up.
extern EventTypeSpec eventTypes[kMaxEventTypes];
extern int16_t numEventTypes;

uint8_t HasEventType(EventTypeSpec spec);
// Appends the type when absent. True when it is registered afterwards,
// false when 64 types are registered already.
uint8_t AddEventType(EventTypeSpec spec);
// Removes the type and closes the gap; true when it was registered.
uint8_t RemoveEventType(EventTypeSpec spec);
// Copies at most max types to out (when not null) and answers the count
// registered.
int16_t GetEventTypes(int16_t max, EventTypeSpec* out);
// Replaces the list; more than 64 types end the program.
void SetEventTypes(uint16_t count, const EventTypeSpec* specs);

// ---- Fetching and dispatching -----------------------------------------------------

// Fetches one event into record (theEVENT when null); true when one was
// fetched. A high-level event goes to the Apple-event dispatcher at once.
uint8_t GetEvent(uint16_t mask, EventRecord* record = nullptr);
// Handles the event in theEVENT.
void HandleEvents();
// The parts of HandleEvents, each also callable alone.
void HandleMenu(int16_t menu, int16_t item);
void HandleMouseDown();
void DoOSEvent();
void UpdateWindow(WindowRef window);
// Hands a high-level event to the Apple-event dispatcher.
void DoHighLevel(EventRecord* record);

// The platform's classic fetches: take the next event of the mask, or wait
// up to sleep ticks for one.
uint8_t GetNextEventOrig(uint16_t mask, EventRecord* record);
uint8_t WaitNextEventOrig(uint16_t mask, EventRecord* record, uint32_t sleep);

// Puts theEVENT and menuCLICKED aside, blanks theEVENT and clears
// menuCLICKED, resumeEVENT, suspendEVENT and updateWIND; RestoreEvent brings
// the two back and clears updateWIND.
void SaveEvent();
void RestoreEvent();

// Whether the application has the keyboard focus; true when the platform
// cannot tell.
uint8_t IsFrontProcess();
// isFrontProcess.
uint8_t IsFrontProcess_Var();

// The bounds of a window's port: (0, 0) to its content size.
Rect GetWindowPortRect(WindowRef window);

// ---- Predicates ---------------------------------------------------------------------
// Each tests gEventREC unless given a record. Key values are key codes in
// place (message and 0xFF00); -1 stands for any key or any modifiers.

uint8_t KeyEvent(int32_t key, int32_t modifiers, const EventRecord* record = nullptr);
uint8_t AutoKeyEvent(int32_t key);
uint8_t ModifierEvent(int32_t modifiers, const EventRecord* record = nullptr);
uint8_t ButtonEvent(int32_t modifiers);
// A mouse down outside the menu bar; its position in game coordinates goes
// to h and v when they are not null.
uint8_t ClickEvent(int16_t* h, int16_t* v);
uint8_t MenuEvent(int16_t* menu, int16_t* item);
uint8_t ResumeEvent();
uint8_t SuspendEvent();
// theEVENT is a null event and no menu, switch or update flag is set.
uint8_t NullEvent();
uint8_t UpdateEvent(WindowRef* window, Rect* rect);

// The record the predicates test (null: theEVENT), and a stack of them.
// Pushing onto a full stack or popping an empty one ends the program.
void SetEventRecord(EventRecord* record);
void PushEventRecord();
void PopEventRecord();

// ---- The mouse ------------------------------------------------------------------------

// A position built from mouse deltas for games that hide and hold the
// pointer, kept within the main screen.
extern Point virtualMouse;
// Drop the next gathered delta once (set when the pointer is warped on
// entering or leaving game capture).
extern uint8_t skipMouse;
// The last global pointer position HandleEvents looked at.
extern Point oldMouse;

// The movement since the last call (v down, h right), added to virtualMouse.
Point GetMouseDelta();
Point GetGlobalMouse();
// Gathers the pending movement and answers virtualMouse.
Point GetVirtualMouse();
// Warps the pointer to the point, kept within the main screen.
void SetGlobalMouse(Point where);
void OffsetGlobalMouse(int16_t dh, int16_t dv);
// An offset in game pixels, applied in screen pixels.
void OffsetMouse(int16_t dh, int16_t dv);
// Warps the pointer to a point in game coordinates.
void SetMouse(Point where);
