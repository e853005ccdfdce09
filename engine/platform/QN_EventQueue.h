// The back ends' side of the event service: the one queue, key map, pointer,
// focus and minimised state that the SDL pump and the headless script fill
// and that QN_Events.h reads. Only engine/platform includes this.
#pragma once

#include <cstdint>

#include "engine/platform/QN_Events.h"

// Appends an event. The queue keeps the newest 256: when it is full the
// oldest event that is not a high-level one makes room.
void EventQueuePost(const EventRecord& event);
// Removes every queued high-level event.
void EventQueueDropHighLevel();

// A key goes down or up: the key map and the held modifiers follow, and a
// key that goes down belongs to the current modal level. Answers false when
// the key was already in that state.
bool EventQueueSetKey(uint8_t keyCode, bool down);

// What the window system says of a key: it went down, it repeats while
// held, it was let go.
enum class KeyStroke : uint8_t { Press, Repeat, Release };
// A key event from the window system: the key map follows, and the event
// (keyDown, autoKey or keyUp) is queued when it belongs to the current
// level (QN_Events.h: a press always does; a repeat or a release only of a
// key whose press came at this level) and the key is not a modifier key.
// Answers whether an event was queued.
bool EventQueueKeyStroke(uint8_t keyCode, KeyStroke stroke);
// Whether a repeat of the key belongs to the current level: a back end
// drops the others before anything else sees them.
bool EventQueueRepeatOwnedHere(uint8_t keyCode);
// A press that something above the engine took for itself (an open pop-up
// of the back end's): the key is held, and its press taken.
void EventQueuePressTakenAbove(uint8_t keyCode);
// Whether the key map holds the key down.
bool EventQueueKeyDown(uint8_t keyCode);
// Whether Caps Lock is on (alphaLock), kept apart since it is a toggle.
void EventQueueSetCapsLock(bool on);
bool EventQueueCapsLock();
// Queues a key event (keyDown, keyUp or autoKey) of a key code with its
// character, the pointer and the current modifiers.
void EventQueuePostKey(uint16_t what, uint8_t keyCode);

// The pointer and its movement.
void EventQueueSetPointer(Point global);
Point EventQueuePointer();
void EventQueueAddMouseDelta(int dh, int dv);
// The button goes down or up: a mouse down or up is queued at the pointer.
void EventQueueSetButton(bool down);

// Focus: queues a resume or suspend OS event when the state changes.
void EventQueueSetFrontmost(bool front);
bool EventQueueFrontmost();

// The game window was minimised (true) or brought back (false).
void EventQueueSetMinimised(bool minimised);

// Forgets every queued event and held key, the button, the delta and the
// caps-lock state; the application counts as in front again, and the
// window as not minimised.
void EventQueueReset();

// The window service's recorded state goes back to "no window" and a
// 1024 x 768 main screen (headless; the headless reset calls it).
void WindowStateReset();

// Turns a quit signal received since the last call into a quit request.
void AppleRequestsTakeSignal();
