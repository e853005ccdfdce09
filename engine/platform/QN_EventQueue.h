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

// A key goes down or up: the key map and the held modifiers follow. Answers
// false when the key was already in that state.
bool EventQueueSetKey(uint8_t keyCode, bool down);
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
