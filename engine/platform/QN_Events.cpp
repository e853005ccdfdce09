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

// Whose a key's press is: the modal level it came at, none while the key
// is up, or nobody's (taken) until it is let go.
constexpr int kNoOwner = -1;
constexpr int kTaken = -2;

struct EventState {
    EventState() {
        std::fill(std::begin(owner), std::end(owner), kNoOwner);
        std::fill(std::begin(pressedAt), std::end(pressedAt), kNoOwner);
    }

    std::deque<EventRecord> queue;
    // The keys held, and those of them the current level sees (its own and
    // the modifier keys): PlatformGetKeys answers the second.
    std::atomic<uint32_t> keyMap[4] = {};
    std::atomic<uint32_t> shownMap[4] = {};
    int level = 0;
    // By key code: the owner of the key's press; the level its last press
    // came at, held or let go since (none once a run it came in has ended);
    // how many of its presses were taken.
    int owner[128];
    int pressedAt[128];
    uint32_t takes[128] = {};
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

bool IsModifierKey(uint8_t keyCode) {
    return ModifierBitOfKey(keyCode) != 0;
}

// Whether the current level sees the key: a modifier key always, any other
// only when its press came at this level.
bool OwnedHere(uint8_t keyCode) {
    const EventState& state = State();
    return IsModifierKey(keyCode) || state.owner[keyCode] == state.level;
}

// The map the current level sees, from the keys held and their owners.
void ShowKeys() {
    auto& state = State();
    uint32_t shown[4] = {};
    for (int word = 0; word < 4; ++word)
        shown[word] = state.keyMap[word].load();
    for (uint8_t keyCode = 0; keyCode < 128; ++keyCode) {
        if (!OwnedHere(keyCode)) {
            const int index = KeyIndexOfKeyCode(keyCode);
            shown[index >> 5] &= ~(0x80000000u >> (index & 31));
        }
    }
    for (int word = 0; word < 4; ++word)
        state.shownMap[word].store(shown[word]);
}

// Removes the queued key events of the keys the level does not see.
void DropKeyEventsNotOwned() {
    std::erase_if(State().queue, [](const EventRecord& e) {
        if (e.what != keyDown && e.what != autoKey && e.what != keyUp)
            return false;
        const uint8_t keyCode = uint8_t((e.message & keyCodeMask) >> 8);
        return keyCode < 128 && !OwnedHere(keyCode);
    });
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
    auto& state = State();
    int index = KeyIndexOfKeyCode(keyCode);
    uint32_t bit = 0x80000000u >> (index & 31);
    std::atomic<uint32_t>& word = state.keyMap[index >> 5];
    uint32_t old = down ? word.fetch_or(bit) : word.fetch_and(~bit);
    const bool changed = ((old & bit) != 0) != down;
    // A press belongs to the level it came at; a release frees the key.
    if (changed)
        state.owner[keyCode] = down ? state.level : kNoOwner;
    if (changed && down)
        state.pressedAt[keyCode] = state.level;
    ShowKeys();
    return changed;
}

bool EventQueueKeyStroke(uint8_t keyCode, KeyStroke stroke) {
    if (keyCode >= 128)
        return false;
    auto& state = State();
    bool ours = true;
    switch (stroke) {
    case KeyStroke::Press:
        EventQueueSetKey(keyCode, true);
        // A press the window system sends again without a release between
        // is a new press all the same.
        state.owner[keyCode] = state.pressedAt[keyCode] = state.level;
        ShowKeys();
        break;
    case KeyStroke::Repeat:
        // A repeat of a key whose press went unseen counts as its press.
        if (!EventQueueKeyDown(keyCode))
            EventQueueSetKey(keyCode, true);
        ours = OwnedHere(keyCode);
        break;
    case KeyStroke::Release:
        ours = OwnedHere(keyCode) || state.owner[keyCode] == kNoOwner;
        EventQueueSetKey(keyCode, false);
        break;
    }
    if (!ours || IsModifierKey(keyCode))
        return false;
    EventQueuePostKey(stroke == KeyStroke::Press    ? keyDown
                      : stroke == KeyStroke::Repeat ? autoKey
                                                    : keyUp,
                      keyCode);
    return true;
}

bool EventQueueRepeatOwnedHere(uint8_t keyCode) {
    return keyCode >= 128 || !EventQueueKeyDown(keyCode) || OwnedHere(keyCode);
}

void EventQueuePressTakenAbove(uint8_t keyCode) {
    if (keyCode >= 128)
        return;
    EventQueueSetKey(keyCode, true);
    if (!IsModifierKey(keyCode))
        PlatformTakeKeyPress(keyCode);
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
    for (auto& word : state.shownMap)
        word = 0;
    state.level = 0;
    std::fill(std::begin(state.owner), std::end(state.owner), kNoOwner);
    std::fill(std::begin(state.pressedAt), std::end(state.pressedAt), kNoOwner);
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
        map[i] = State().shownMap[i].load(std::memory_order_relaxed);
}

void PlatformKeysEnterModal() {
    auto& state = State();
    ++state.level;
    ShowKeys();
    // What was typed before the run began is not the run's.
    DropKeyEventsNotOwned();
}

void PlatformKeysLeaveModal() {
    auto& state = State();
    if (state.level > 0)
        --state.level;
    // The keys pressed while the run stood go with it: one still held is
    // nobody's until let go, and a press counted by a reader of its own
    // (TaskKey), held or tapped, is taken from it.
    for (uint8_t keyCode = 0; keyCode < 128; ++keyCode) {
        if (state.owner[keyCode] > state.level)
            state.owner[keyCode] = kTaken;
        if (state.pressedAt[keyCode] > state.level) {
            state.pressedAt[keyCode] = kNoOwner;
            ++state.takes[keyCode];
        }
    }
    ShowKeys();
    DropKeyEventsNotOwned();
}

void PlatformTakeKeyPress(uint8_t keyCode) {
    auto& state = State();
    if (keyCode >= 128 || IsModifierKey(keyCode) || !EventQueueKeyDown(keyCode))
        return;
    state.owner[keyCode] = kTaken;
    state.pressedAt[keyCode] = kNoOwner;
    ++state.takes[keyCode];
    ShowKeys();
    DropKeyEventsNotOwned();
}

uint32_t PlatformKeyTakes(int16_t index) {
    if (index < 0 || index >= 128)
        return 0;
    // The key code whose map index this is: the mapping is its own inverse.
    return State().takes[KeyIndexOfKeyCode(uint8_t(index))];
}

void SystemIdle() {
    EventRecord none;
    PlatformGetNextEvent(0, &none);
}

void Beep() {
    PlatformBeep();
}
