// The platform's event service: one queue of classic event records (kinds,
// masks, modifier bits and key codes of the classic Mac OS) that both back
// ends fill, the keyboard map, the pointer and its accumulated movement.
//
// Key codes are the Mac's virtual key codes (the ANSI layout):
// they are positional, so a key keeps its code whatever the keyboard layout.
// Ctrl acts as Command (0x37), Alt as Option (0x3A) and the Super key as
// Control (0x3B), both as keys and as modifier bits.
//
// The beep lives with the dialogs: PlatformBeep() in QN_PlatformDialogs.h.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

struct EventRecord {
    uint16_t what;
    uint32_t message;
    uint32_t when; // ticks of 1/60 s (PlatformTickCount)
    Point where;   // global coordinates
    uint16_t modifiers;
};

// Event kinds.
constexpr uint16_t nullEvent = 0;
constexpr uint16_t mouseDown = 1;
constexpr uint16_t mouseUp = 2;
constexpr uint16_t keyDown = 3;
constexpr uint16_t keyUp = 4;
constexpr uint16_t autoKey = 5;
constexpr uint16_t updateEvt = 6;
constexpr uint16_t activateEvt = 8;
constexpr uint16_t osEvt = 15;
constexpr uint16_t kHighLevelEvent = 23;

// Event masks: bit k selects kind k; high-level events have bit 10.
using EventMask = uint16_t;
constexpr EventMask mDownMask = 0x0002;
constexpr EventMask mUpMask = 0x0004;
constexpr EventMask keyDownMask = 0x0008;
constexpr EventMask keyUpMask = 0x0010;
constexpr EventMask autoKeyMask = 0x0020;
constexpr EventMask updateMask = 0x0040;
constexpr EventMask activMask = 0x0100;
constexpr EventMask highLevelEventMask = 0x0400;
constexpr EventMask osMask = 0x8000;
constexpr EventMask everyEvent = 0xFFFF;
// The events of the player's input: the mouse button and the keys.
constexpr EventMask kInputEventsMask = mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask;

// The mask bit that selects an event kind (0 for kinds no mask selects).
constexpr EventMask EventMaskOf(uint16_t what) {
    if (what == kHighLevelEvent)
        return highLevelEventMask;
    return what < 16 ? EventMask(1u << what) : EventMask(0);
}

// Modifier bits. btnState is never set: on the platform the game was made
// for key events arrived without it, and the game's exact modifier tests
// (Command-Q is a key down with modifiers 0x0100) rely on that.
constexpr uint16_t activeFlag = 0x0001;
constexpr uint16_t btnState = 0x0080;
constexpr uint16_t cmdKey = 0x0100;
constexpr uint16_t shiftKey = 0x0200;
constexpr uint16_t alphaLock = 0x0400;
constexpr uint16_t optionKey = 0x0800;
constexpr uint16_t controlKey = 0x1000;

// Key events: message = (key code << 8) | character, the character in Mac
// Roman (see PlatformCharForKey).
constexpr uint32_t charCodeMask = 0x000000FF;
constexpr uint32_t keyCodeMask = 0x0000FF00;

// OS events: the high byte of the message says what happened.
constexpr uint8_t suspendResumeMessage = 0x01;
constexpr uint32_t resumeFlag = 1; // bit 0 of the message: resume, else suspend

// Update events carry this window number in the message: the one game window.
constexpr uint32_t kPlatformGameWindowID = 1;

// High-level events stand for one application request each (QN_AppleEvents.h):
// message = the request's event class, where = its event id (v the high
// 16 bits, h the low 16 bits). Take the request itself with
// PlatformTakeAppleRequest.

// Raw events as the game-capture mode pulls them: (class, kind) pairs.
struct EventTypeSpec {
    OSType eventClass;
    uint32_t eventKind;
};

constexpr OSType kEventClassKeyboard = FourCC("keyb");
constexpr OSType kEventClassMouse = FourCC("mous");
constexpr OSType kEventClassApplication = FourCC("appl");
constexpr OSType kEventClassWindow = FourCC("wind");
constexpr OSType kEventClassAppleEvent = FourCC("eppc");
constexpr uint32_t kEventRawKeyDown = 1;
constexpr uint32_t kEventRawKeyRepeat = 2;
constexpr uint32_t kEventRawKeyUp = 3;
constexpr uint32_t kEventMouseDown = 1;
constexpr uint32_t kEventMouseUp = 2;
constexpr uint32_t kEventMouseMoved = 5;
constexpr uint32_t kEventMouseDragged = 6;
constexpr uint32_t kEventAppActivated = 1;   // class 'appl': a resume
constexpr uint32_t kEventAppDeactivated = 2; // class 'appl': a suspend
constexpr uint32_t kEventWindowUpdate = 1;   // class 'wind'
constexpr uint32_t kEventAppleEvent = 1;     // class 'eppc': a high-level event

// The raw (class, kind) of a classic event record: key down 'keyb' 1, auto
// key 'keyb' 2, key up 'keyb' 3, mouse down 'mous' 1, mouse up 'mous' 2,
// resume 'appl' 1, suspend 'appl' 2, update 'wind' 1, high-level 'eppc' 1.
// Other kinds answer class 0.
EventTypeSpec RawEventTypeOf(const EventRecord& event);

// Fetches the oldest queued event whose kind is in the mask and removes it.
// Answers false when there is none; the record then holds a null event with
// the current time, pointer and modifiers. Both calls first take in what the
// back end has (window-system events, a pending quit signal).
bool PlatformGetNextEvent(EventMask mask, EventRecord* event);
// The same, but waits up to sleepTicks (1/60 s) for a matching event.
// Headless, the wait is a sleep on the current clock (a fake clock advances).
bool PlatformWaitNextEvent(EventMask mask, EventRecord* event, uint32_t sleepTicks);

// Game-capture mode: takes the oldest queued event whose raw (class, kind)
// is one of the count types, without waiting. Mouse movement never enters
// the queue (read it with PlatformTakeMouseDelta), so 'mous' kinds 5 and 6
// never match.
bool PlatformGetNextRawEvent(const EventTypeSpec* types, int count, EventRecord* event);

// Removes the queued events whose kind is in the mask. High-level events stay:
// each stands for a request still waiting in the request queue.
void PlatformFlushEvents(EventMask mask);
// Queues an event as though the window system had sent it.
void PlatformPostEvent(const EventRecord& event);

// The pointer movement since the last call, in screen pixels (h right,
// v down), also while the pointer is hidden and held in game-capture mode.
// Warping the pointer adds nothing (SDL: the motion a warp causes is
// recognised by its end point and dropped).
Point PlatformTakeMouseDelta();
// The pointer in global (screen) coordinates.
Point PlatformGetGlobalMouse();
// Moves the pointer to a global position.
void PlatformWarpGlobalMouse(Point where);
// Whether the (first) mouse button is held.
bool PlatformIsButtonDown();
// Whether the game window is minimised (in the dock or taskbar).
bool PlatformWindowIsMinimised();
// The modifier bits of the keys held now (and alphaLock while Caps Lock is on).
uint16_t PlatformCurrentModifiers();

// The 128-bit keyboard map of the keys held now, in the Mac's layout:
// map[w] holds key indexes 32w .. 32w + 31 from its most significant bit down.
// It holds only the keys the current modal level sees (below).
void PlatformGetKeys(uint32_t map[4]);

// Whose a key is. Each press of a key belongs to the modal level it came
// at: the screens are level 0, and each modal run (a dialog, the tracking
// of a menu, a file chooser, a box or wait of the game's) stands one level
// above the one it opened over. A level sees only its own keys and the
// modifier keys: their place in the key map, their repeats and their
// releases. A run that ends takes the keys pressed while it stood with
// it: what lies beneath sees them up, and none of their events, until they
// are let go and pressed again; the keys pressed beneath it are theirs
// again. So a key that closed a box, held on, does not repeat into what
// the box stood over, and a key held when a box opens does not repeat
// into the box.
void PlatformKeysEnterModal();
void PlatformKeysLeaveModal();
// The current press of the key is taken by what acted on it (a menu's key
// equivalent, an open pop-up): no level sees the key until it is let go.
// Nothing for a modifier key or a key that is up.
void PlatformTakeKeyPress(uint8_t keyCode);
// How many presses of the key of that map index (0..127) were taken so
// far: a reader that counts a key's presses itself forgets what it counted
// of a taken press.
uint32_t PlatformKeyTakes(int16_t index);

// The key index of a key code in the keyboard map: the key's byte stays,
// its bit is counted from the byte's most significant bit
// (Command 0x37 -> 48, Escape 0x35 -> 50, Option 0x3A -> 61). The mapping
// is its own inverse: the key index of a key index is its key code.
constexpr int KeyIndexOfKeyCode(uint8_t keyCode) {
    return (keyCode & ~7) + (7 - keyCode % 8);
}
// Whether key index n (0..127) is set in a keyboard map.
constexpr bool KeyMapBit(const uint32_t map[4], int n) {
    return n >= 0 && n < 128 && (map[n >> 5] & (0x80000000u >> (n & 31))) != 0;
}

// Key codes of the keys the engine names.
constexpr uint8_t kKeyCodeReturn = 0x24;
constexpr uint8_t kKeyCodeTab = 0x30;
constexpr uint8_t kKeyCodeSpace = 0x31;
constexpr uint8_t kKeyCodeDelete = 0x33;
constexpr uint8_t kKeyCodeEscape = 0x35;
constexpr uint8_t kKeyCodeCommand = 0x37;
constexpr uint8_t kKeyCodeShift = 0x38;
constexpr uint8_t kKeyCodeCapsLock = 0x39;
constexpr uint8_t kKeyCodeOption = 0x3A;
constexpr uint8_t kKeyCodeControl = 0x3B;
constexpr uint8_t kKeyCodeRightShift = 0x3C;
constexpr uint8_t kKeyCodeRightOption = 0x3D;
constexpr uint8_t kKeyCodeRightControl = 0x3E;
constexpr uint8_t kKeyCodeEnter = 0x4C;
constexpr uint8_t kKeyCodeLeftArrow = 0x7B;
constexpr uint8_t kKeyCodeRightArrow = 0x7C;
constexpr uint8_t kKeyCodeDownArrow = 0x7D;
constexpr uint8_t kKeyCodeUpArrow = 0x7E;
constexpr uint8_t kNoKeyCode = 0xFF;

// The modifier bit a key holds down (0 for keys that are not modifiers).
// Caps Lock answers alphaLock, though it acts as a toggle.
uint16_t ModifierBitOfKey(uint8_t keyCode);

// The character a key gives with the modifiers (Shift and Caps Lock count),
// in Mac Roman, after the US layout: letters, digits and punctuation, and
// the Mac's control characters for Return 0x0D, Enter 0x03,
// Tab 0x09, Delete 0x08, Escape 0x1B, forward delete 0x7F, Home 0x01, End
// 0x04, Page Up 0x0B, Page Down 0x0C, Help 0x05, the function keys 0x10 and
// the arrows 0x1C-0x1F. Answers 0 for keys without a character (modifiers).
uint8_t PlatformCharForKey(uint8_t keyCode, uint16_t modifiers);

// Lets the system run: takes in pending window-system events without
// taking any out of the queue.
void SystemIdle();
// The system beep.
void Beep();
