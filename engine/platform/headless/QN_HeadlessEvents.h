// The headless back end's script: what tests (and --headless runs) feed in
// place of a window system. Everything lands in the same event queue, key
// map and pointer state the SDL back end fills, and is read back through
// QN_Events.h and QN_Window.h. Times come from the current clock.
#pragma once

#include <cstdint>

#include "engine/platform/QN_Events.h"

// Empties the event and request queues and forgets every key, button,
// pointer, focus and window state and the pump hook (the application in
// front, the pointer at 0, 0, the main screen 1024 x 768, no window).
void HeadlessResetEvents();
// The same but the window state: the input and the requests start afresh
// while an open window (a game's) stays open as it was.
void HeadlessResetInput();

// Queues an event record as given (its time stamped when it is 0).
void HeadlessPostEvent(const EventRecord& event);

// A key goes down or up by key code: the key map and the modifiers follow,
// and a key down or key up event is queued (with the key's character) as
// the window system's would be (a release or repeat only to the modal
// level the press came at, QN_Events.h).
// Modifier keys change only the map and the modifiers, as on the
// classic Mac OS; Caps Lock toggles alphaLock on each press.
void HeadlessKeyDown(uint8_t keyCode);
void HeadlessKeyUp(uint8_t keyCode);
// An auto-key event of a held key.
void HeadlessKeyRepeat(uint8_t keyCode);

// The pointer moves by (dh, dv): the global position follows (unless in
// game-capture mode, where the pointer stays put) and the movement adds to
// the mouse delta.
void HeadlessMouseMove(int dh, int dv);
// The button goes down or up at the pointer; a mouse down or up is queued.
void HeadlessMouseDown();
void HeadlessMouseUp();

// The application comes to the front or goes to the back: an OS event
// (resume or suspend) is queued when the state changes.
void HeadlessSetFrontmost(bool front);

// The game window is minimised, or brought back (PlatformWindowIsMinimised).
void HeadlessSetMinimised(bool minimised);

// One wheel movement of the axis (QN_Mouse.h) at the pointer, offered to the
// wheel handlers at once.
void HeadlessMouseWheel(int32_t axis, int32_t delta);

// A script of input run while the engine polls: the hook is called each
// time the event service takes in what the back end has (every event
// fetch, button test and idle call), so a test can move, press and release
// the mouse inside the engine's own tracking loops. Null removes it; the
// hook may replace or remove itself.
using HeadlessPumpHook = void (*)(void* user);
void HeadlessSetPumpHook(HeadlessPumpHook hook, void* user);
// Runs the hook once (the event service calls it; a hook running already
// is not entered again).
void HeadlessRunPumpHook();

// Queues an update event for the game window.
void HeadlessPostUpdate();

void HeadlessSetMainScreenSize(int16_t width, int16_t height);
