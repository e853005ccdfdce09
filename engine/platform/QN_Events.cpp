#include "engine/platform/QN_Events.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>

#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_EventQueue.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_WaitingTasks.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "engine/platform/sdl/QN_SdlBackend.h"

namespace {

constexpr size_t kQueueLimit = 256;

// The thread that runs static initialisation is the main thread: only it
// talks to the window system. The keyboard map alone is read from others
// too (the key-polling task), so its words are atomic.
const std::thread::id kMainThread = std::this_thread::get_id();

struct EventState {
    std::deque<EventRecord> queue;
    std::atomic<uint32_t> keyMap[4] = {};
    bool capsLock = false;
    bool button = false;
    bool front = true;
    bool minimised = false;
    Point pointer = {0, 0};
    int deltaH = 0;
    int deltaV = 0;
};

EventState& State() {
    static EventState state;
    return state;
}

int16_t ClampToInt16(int value) {
    return int16_t(std::clamp(value, -32768, 32767));
}

// Takes in what the back end has and any quit signal.
void Pump() {
    if (!PlatformIsHeadless())
        SdlPumpEvents();
    else
        HeadlessRunPumpHook();
    AppleRequestsTakeSignal();
    PlatformServeWaitingTasks();
}

bool TakeFirst(EventRecord* event, bool (*matches)(const EventRecord&, const void*),
               const void* context) {
    auto& queue = State().queue;
    auto found = std::find_if(queue.begin(), queue.end(),
                              [&](const EventRecord& e) { return matches(e, context); });
    if (found == queue.end())
        return false;
    *event = *found;
    queue.erase(found);
    return true;
}

bool InMask(const EventRecord& event, const void* context) {
    return (EventMaskOf(event.what) & *static_cast<const EventMask*>(context)) != 0;
}

void MakeNullEvent(EventRecord* event) {
    *event = EventRecord{nullEvent, 0, PlatformTickCount(), PlatformGetGlobalMouse(),
                         PlatformCurrentModifiers()};
}

bool FetchMasked(EventMask mask, EventRecord* event) {
    if (TakeFirst(event, InMask, &mask))
        return true;
    MakeNullEvent(event);
    return false;
}

} // namespace

// --- The back ends' side ---

void EventQueuePost(const EventRecord& event) {
    auto& queue = State().queue;
    if (queue.size() >= kQueueLimit) {
        auto victim = std::find_if(queue.begin(), queue.end(),
                                   [](const EventRecord& e) { return e.what != kHighLevelEvent; });
        queue.erase(victim == queue.end() ? queue.begin() : victim);
    }
    queue.push_back(event);
}

void EventQueueDropHighLevel() {
    std::erase_if(State().queue, [](const EventRecord& e) { return e.what == kHighLevelEvent; });
}

bool EventQueueSetKey(uint8_t keyCode, bool down) {
    if (keyCode >= 128)
        return false;
    int index = KeyIndexOfKeyCode(keyCode);
    uint32_t bit = 0x80000000u >> (index & 31);
    std::atomic<uint32_t>& word = State().keyMap[index >> 5];
    uint32_t old = down ? word.fetch_or(bit) : word.fetch_and(~bit);
    return ((old & bit) != 0) != down;
}

bool EventQueueKeyDown(uint8_t keyCode) {
    if (keyCode >= 128)
        return false;
    const int index = KeyIndexOfKeyCode(keyCode);
    return (State().keyMap[index >> 5].load() & (0x80000000u >> (index & 31))) != 0;
}

void EventQueueSetCapsLock(bool on) {
    State().capsLock = on;
}

bool EventQueueCapsLock() {
    return State().capsLock;
}

void EventQueuePostKey(uint16_t what, uint8_t keyCode) {
    uint16_t modifiers = PlatformCurrentModifiers();
    uint32_t message = (uint32_t(keyCode) << 8) | PlatformCharForKey(keyCode, modifiers);
    EventQueuePost({what, message, PlatformTickCount(), State().pointer, modifiers});
}

void EventQueueSetPointer(Point global) {
    State().pointer = global;
}

Point EventQueuePointer() {
    return State().pointer;
}

void EventQueueAddMouseDelta(int dh, int dv) {
    // Kept in int and clamped when taken, so a burst of motion cannot wrap.
    auto& state = State();
    state.deltaH = std::clamp(state.deltaH + dh, -32768, 32767);
    state.deltaV = std::clamp(state.deltaV + dv, -32768, 32767);
}

void EventQueueSetButton(bool down) {
    auto& state = State();
    if (state.button == down)
        return;
    state.button = down;
    EventQueuePost({down ? mouseDown : mouseUp, 0, PlatformTickCount(), state.pointer,
                    PlatformCurrentModifiers()});
}

void EventQueueSetFrontmost(bool front) {
    auto& state = State();
    if (state.front == front)
        return;
    state.front = front;
    uint32_t message = (uint32_t(suspendResumeMessage) << 24) | (front ? resumeFlag : 0);
    EventQueuePost(
        {osEvt, message, PlatformTickCount(), state.pointer, PlatformCurrentModifiers()});
}

bool EventQueueFrontmost() {
    return State().front;
}

void EventQueueSetMinimised(bool minimised) {
    State().minimised = minimised;
}

bool PlatformWindowIsMinimised() {
    Pump();
    return State().minimised;
}

void EventQueueReset() {
    auto& state = State();
    state.queue.clear();
    for (auto& word : state.keyMap)
        word = 0;
    state.capsLock = false;
    state.button = false;
    state.front = true;
    state.minimised = false;
    state.pointer = {0, 0};
    state.deltaH = 0;
    state.deltaV = 0;
}

// --- The engine's side ---

EventTypeSpec RawEventTypeOf(const EventRecord& event) {
    switch (event.what) {
    case keyDown:
        return {kEventClassKeyboard, kEventRawKeyDown};
    case autoKey:
        return {kEventClassKeyboard, kEventRawKeyRepeat};
    case keyUp:
        return {kEventClassKeyboard, kEventRawKeyUp};
    case mouseDown:
        return {kEventClassMouse, kEventMouseDown};
    case mouseUp:
        return {kEventClassMouse, kEventMouseUp};
    case osEvt:
        if ((event.message >> 24) == suspendResumeMessage)
            return {kEventClassApplication,
                    (event.message & resumeFlag) ? kEventAppActivated : kEventAppDeactivated};
        return {0, 0};
    case updateEvt:
        return {kEventClassWindow, kEventWindowUpdate};
    case kHighLevelEvent:
        return {kEventClassAppleEvent, kEventAppleEvent};
    default:
        return {0, 0};
    }
}

bool PlatformGetNextEvent(EventMask mask, EventRecord* event) {
    Pump();
    return FetchMasked(mask, event);
}

bool PlatformWaitNextEvent(EventMask mask, EventRecord* event, uint32_t sleepTicks) {
    Pump();
    if (TakeFirst(event, InMask, &mask))
        return true;
    // Events of other kinds can wake the wait early; it goes on until the
    // deadline unless one of the asked-for kinds arrives.
    uint32_t deadline = PlatformTickCount() + sleepTicks;
    for (;;) {
        int32_t left = int32_t(deadline - PlatformTickCount());
        if (left <= 0)
            break;
        if (PlatformIsHeadless())
            PlatformWaitMicroseconds(uint64_t(left) * 1000000 / 60);
        else
            SdlWaitForEvent(uint32_t(uint64_t(left) * 1000 / 60) + 1);
        Pump();
        if (TakeFirst(event, InMask, &mask))
            return true;
    }
    MakeNullEvent(event);
    return false;
}

bool PlatformGetNextRawEvent(const EventTypeSpec* types, int count, EventRecord* event) {
    Pump();
    struct Wanted {
        const EventTypeSpec* types;
        int count;
    } wanted{types, count};
    auto matches = [](const EventRecord& e, const void* context) {
        auto* w = static_cast<const Wanted*>(context);
        EventTypeSpec type = RawEventTypeOf(e);
        if (type.eventClass == 0)
            return false;
        for (int i = 0; i < w->count; ++i)
            if (w->types[i].eventClass == type.eventClass &&
                w->types[i].eventKind == type.eventKind)
                return true;
        return false;
    };
    if (types != nullptr && count > 0 && TakeFirst(event, matches, &wanted))
        return true;
    MakeNullEvent(event);
    return false;
}

void PlatformPostEvent(const EventRecord& event) {
    EventQueuePost(event);
}

void PlatformFlushEvents(EventMask mask) {
    Pump();
    std::erase_if(State().queue, [mask](const EventRecord& e) {
        return e.what != kHighLevelEvent && (EventMaskOf(e.what) & mask) != 0;
    });
}

Point PlatformTakeMouseDelta() {
    Pump();
    auto& state = State();
    Point delta{ClampToInt16(state.deltaV), ClampToInt16(state.deltaH)};
    state.deltaH = 0;
    state.deltaV = 0;
    return delta;
}

Point PlatformGetGlobalMouse() {
    if (!PlatformIsHeadless())
        return SdlGlobalMouse();
    return State().pointer;
}

void PlatformWarpGlobalMouse(Point where) {
    if (!PlatformIsHeadless())
        SdlWarpMouse(where);
    State().pointer = where;
}

bool PlatformIsButtonDown() {
    Pump();
    return State().button;
}

uint16_t PlatformCurrentModifiers() {
    const auto& state = State();
    uint16_t modifiers = state.capsLock ? alphaLock : 0;
    // The modifier keys 0x36..0x3E share the map's word 1.
    uint32_t word = state.keyMap[1];
    for (uint8_t keyCode = 0x36; keyCode <= 0x3E; ++keyCode) {
        int index = KeyIndexOfKeyCode(keyCode);
        if (keyCode != kKeyCodeCapsLock && (word & (0x80000000u >> (index & 31))) != 0)
            modifiers |= ModifierBitOfKey(keyCode);
    }
    return modifiers;
}

void PlatformGetKeys(uint32_t map[4]) {
    // On the main thread the map is brought up to date first, so a loop that
    // only polls keys still sees them change; elsewhere it is the map as of
    // the main thread's last look.
    if (std::this_thread::get_id() == kMainThread)
        Pump();
    for (int i = 0; i < 4; ++i)
        map[i] = State().keyMap[i].load(std::memory_order_relaxed);
}

void SystemIdle() {
    EventRecord none;
    PlatformGetNextEvent(0, &none);
}

void Beep() {
    PlatformBeep();
}
