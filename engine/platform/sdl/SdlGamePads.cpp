// Game pads through SDL's game-controller API, behind the device layer's
// entry points (QN_GamePads.h).
#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>

#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_GamePads.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/sdl/QN_SdlBackend.h"
#include "engine/platform/sdl/QN_SdlGamePads.h"

namespace {

// Polls the connected SDL game controllers and turns their state into button events and element
// values for the needs a game declares. PwrtStartup opens SDL's controller support, PwrtInit
// stores the needs and gives them default bindings, and later looks go through Poll, which updates
// the pad list, compares each button need with its last known state and queues the differences.
// The pads, needs, queue and pacing flags live in the one PadState that State() returns, until
// PwrtShutdown resets it. An element reference is a need's position plus one, so it holds only
// until the needs are declared again.
constexpr uint32_t kMaxNeeds = 64;
// A stick counts as pressed in a direction past half its travel; below the
// dead zone it reads as at rest.
constexpr int kPressThreshold = 16000;
// Applied to each axis on its own, without rescaling: 2999 reads as 0, while 3000 reads as 3000.
constexpr int kDeadZone = 3000;

// One declared need with its current bindings. Its position in PadState::needs is its identity, so
// the order must not change after PwrtInit has handed out the element references.
struct Need {
    std::string name; // UTF-8
    OSType kind = kPwrtButtonKind;
    // Used by DefaultBindings as a hint for which button to give the need.
    OSType label = 0;
    // For a button need any one of these being down is enough. An axis need holds a whole stick
    // (PadSource::Stick) instead, which InputDown never reports as down.
    std::vector<PadInput> inputs;
    // The state the last read found, which QueueChanges compares against. It stays unused for axis
    // needs, which queue no events.
    bool down = false;
};

// Within a pass the pads are read once; a loop that runs no passes (a modal
// wait, a dialog) still reads them this often.
constexpr uint64_t kRereadMicroseconds = 4000;

struct PadState {
    bool started = false;
    // Passes have begun (PwrtNewPass): reads are paced by them.
    bool paced = false;
    // Cleared by PwrtNewPass and set by ReadPads; Poll looks at it only once paced is set.
    bool readThisPass = false;
    uint64_t lastRead = 0;
    // Open handles owned by this list: UpdatePads closes those of detached pads, PwrtShutdown the
    // rest.
    std::vector<SDL_GameController*> pads;
    std::vector<Need> needs;
    std::deque<PwrtElementEvent> events;
};

PadState& State() {
    static PadState state;
    return state;
}

// Compares instance ids because a device index can come to mean another pad when one is plugged in
// or removed, while the instance id stays with a pad as long as it is connected.
bool HasPad(SDL_JoystickID id) {
    for (SDL_GameController* pad : State().pads)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id)
            return true;
    return false;
}

// Opens the controllers plugged in since the last look and closes those
// taken away.
void UpdatePads() {
    auto& state = State();
    // With controller events ignored (PwrtStartup), SDL's event loop does not refresh the pads by
    // itself, so the button and axis queries would go on returning old values without this call.
    SDL_GameControllerUpdate();
    auto& pads = state.pads;
    for (auto it = pads.begin(); it != pads.end();) {
        if (!SDL_GameControllerGetAttached(*it)) {
            SDL_GameControllerClose(*it);
            // erase returns the element after the removed one, so the iterator is advanced only
            // when a pad is kept.
            it = pads.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // A pad already open must be skipped: SDL would hand back the same controller with one
        // more reference, and the list would hold it twice.
        if (!SDL_IsGameController(i) || HasPad(SDL_JoystickGetDeviceInstanceID(i)))
            continue;
        // A pad that fails to open is left out and tried again at the next update.
        if (SDL_GameController* pad = SDL_GameControllerOpen(i))
            pads.push_back(pad);
    }
}

int AxisValue(SDL_GameController* pad, int axis) {
    const int value = SDL_GameControllerGetAxis(pad, SDL_GameControllerAxis(axis));
    return std::abs(value) < kDeadZone ? 0 : value;
}

// An axis half counts as down only beyond the threshold: 16001 is pressed to the positive side,
// 16000 is not. A stick as a whole has no pressed state.
bool InputDown(SDL_GameController* pad, const PadInput& input) {
    switch (input.source) {
    case PadSource::Button:
        return SDL_GameControllerGetButton(pad, SDL_GameControllerButton(input.index)) != 0;
    case PadSource::AxisNegative:
        return AxisValue(pad, input.index) < -kPressThreshold;
    case PadSource::AxisPositive:
        return AxisValue(pad, input.index) > kPressThreshold;
    case PadSource::Stick:
    case PadSource::None:
        return false;
    }
    return false;
}

// Combines all pads and all inputs of the need, so two pads can work the same need, and it is
// released only when the last held input is let go.
bool NeedDown(const Need& need) {
    for (SDL_GameController* pad : State().pads)
        for (const PadInput& input : need.inputs)
            if (InputDown(pad, input))
                return true;
    return false;
}

// Queues one event per button need whose state differs from the last read. With the cross and the
// stick both bound to a need, pressing the second while the first is held queues nothing.
void QueueChanges() {
    auto& state = State();
    const uint64_t now = CurrentClock().Microseconds();
    for (size_t i = 0; i < state.needs.size(); ++i) {
        Need& need = state.needs[i];
        if (need.kind != kPwrtButtonKind)
            continue;
        const bool down = NeedDown(need);
        if (down == need.down)
            continue;
        need.down = down;
        // The time goes in as its high and low 32 bits, followed by the element reference and the
        // need's index: the third need has reference 3 and index 2.
        state.events.push_back(
            {uint32_t(now >> 32), uint32_t(now), PwrtElementRef(i + 1), uint32_t(i), down ? 1 : 0});
    }
}

// Reads the pads and queues their changes.
void ReadPads() {
    auto& state = State();
    if (!state.started)
        return;
    // The pads must be updated before the comparison, so that a need held on a pad that was just
    // taken away is seen as released.
    UpdatePads();
    QueueChanges();
    state.readThisPass = true;
    state.lastRead = CurrentClock().Microseconds();
}

// ReadPads at each look until the passes begin, then at the first look of a
// pass (or after kRereadMicroseconds): asking the system about its devices
// costs a system call, and a pass looks at the pads more than once.
void Poll() {
    const auto& state = State();
    // In a paced pass, after a read finished at 10000, a look at 13999 uses what that read found
    // and one at 14000 reads again.
    if (state.paced && state.readThisPass &&
        CurrentClock().Microseconds() - state.lastRead < kRereadMicroseconds)
        return;
    ReadPads();
}

// Compares without regard to case, so "UP" matches "Up". The lengths are compared first, which
// keeps both indexes in range, and the casts keep bytes above 127 from reaching tolower as
// negative numbers.
bool SameText(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i])))
            return false;
    return true;
}

PadInput ButtonInput(SDL_GameControllerButton button) {
    return {PadSource::Button, int(button)};
}

// The first bindings: moves on the pad's cross and left stick, the labels'
// hints for the main buttons, the rest of the buttons in need order, and
// the sticks for axes (the right one first).
void DefaultBindings() {
    auto& needs = State().needs;
    std::vector<SDL_GameControllerButton> spare = {SDL_CONTROLLER_BUTTON_X,
                                                   SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                   SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                   SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                   SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                                   SDL_CONTROLLER_BUTTON_GUIDE};
    std::vector<int> sticks = {SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_LEFTX};
    // Withdraws the button from the spare list, so that a button given by a hint is not also
    // handed to a need without one.
    auto take = [&spare](SDL_GameControllerButton button) {
        spare.erase(std::remove(spare.begin(), spare.end(), button), spare.end());
        return ButtonInput(button);
    };
    for (Need& need : needs) {
        // Old bindings go first: this also runs when the user asks for the defaults again.
        need.inputs.clear();
        if (need.kind == kPwrtAxisKind) {
            // With both sticks given out, a further axis need stays unbound and reads as centred.
            if (!sticks.empty()) {
                need.inputs.push_back({PadSource::Stick, sticks.front()});
                sticks.erase(sticks.begin());
            }
            continue;
        }
        if (need.label == FourCC("move")) {
            static const struct {
                const char* name;
                SDL_GameControllerButton button;
                PadInput stick;
            } kMoves[] = {
                {"Up",
                 SDL_CONTROLLER_BUTTON_DPAD_UP,
                 {PadSource::AxisNegative, SDL_CONTROLLER_AXIS_LEFTY}},
                {"Down",
                 SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                 {PadSource::AxisPositive, SDL_CONTROLLER_AXIS_LEFTY}},
                {"Left",
                 SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                 {PadSource::AxisNegative, SDL_CONTROLLER_AXIS_LEFTX}},
                {"Right",
                 SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                 {PadSource::AxisPositive, SDL_CONTROLLER_AXIS_LEFTX}},
            };
            for (const auto& move : kMoves) {
                if (SameText(need.name, move.name)) {
                    need.inputs.push_back(take(move.button));
                    need.inputs.push_back(move.stick);
                }
            }
            // A move whose name is none of the four leaves here without inputs and gets a spare
            // button in the second loop.
            continue;
        }
        if (need.label == FourCC("fire"))
            need.inputs.push_back(take(SDL_CONTROLLER_BUTTON_A));
        else if (need.label == FourCC("jump"))
            need.inputs.push_back(take(SDL_CONTROLLER_BUTTON_B));
        else if (need.label == FourCC("optn"))
            need.inputs.push_back(take(SDL_CONTROLLER_BUTTON_Y));
        else if (need.label == FourCC("paus"))
            need.inputs.push_back(take(SDL_CONTROLLER_BUTTON_START));
        else if (need.label == FourCC("strt"))
            need.inputs.push_back(take(SDL_CONTROLLER_BUTTON_BACK));
    }
    // Buttons without a hint take what is left, in need order.
    for (Need& need : needs) {
        // A separate loop, so that the hints of later needs are served before spares are given
        // out. Needs labelled "jump" and then two without a hint get B, X and the left shoulder.
        // When the spares run out, the remaining needs stay unbound.
        if (need.kind == kPwrtButtonKind && need.inputs.empty() && !spare.empty()) {
            need.inputs.push_back(ButtonInput(spare.front()));
            spare.erase(spare.begin());
        }
    }
}

// Builds the text PwrtBindings shows: SDL's own name for a button, or an axis name with its
// direction, such as "lefty-" for the left stick pushed up.
std::string InputName(const PadInput& input) {
    switch (input.source) {
    case PadSource::Button: {
        const char* name =
            SDL_GameControllerGetStringForButton(SDL_GameControllerButton(input.index));
        return name ? name : "button";
    }
    case PadSource::AxisNegative:
    case PadSource::AxisPositive: {
        const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(input.index));
        return std::string(name ? name : "axis") +
               (input.source == PadSource::AxisNegative ? "-" : "+");
    }
    case PadSource::Stick:
        return input.index == SDL_CONTROLLER_AXIS_LEFTX ? "left stick" : "right stick";
    case PadSource::None:
        break;
    }
    return "none";
}

// Moves SDL's signed range to an unsigned one that fills the upper 16 bits: -32768 gives 0, rest
// gives 0x80000000 and 32767 gives 0xFFFF0000.
uint32_t StateValue(int axisValue) {
    return uint32_t(axisValue + 32768) << 16;
}

} // namespace

// ---- Entry points -----------------------------------------------------------------------------

OSStatus PwrtStartup(void*) {
    auto& state = State();
    // Until the passes begin again, every look reads the pads.
    state.paced = false;
    // SDL counts the starts of a subsystem, so a repeated call must not start it again:
    // PwrtShutdown quits it once.
    if (state.started)
        return noErr;
    if (!SdlInitSubSystem(SDL_INIT_GAMECONTROLLER))
        return OSStatus(paramErr);
    // The pads' state is polled: their events are not wanted in SDL's queue.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    state.started = true;
    UpdatePads();
    return noErr;
}

void PwrtNewPass() {
    auto& state = State();
    if (!state.started)
        return;
    // From the first call on, Poll may skip reads; PwrtStartup switches back to reading at each
    // look.
    state.paced = true;
    state.readThisPass = false;
}

OSStatus PwrtInit(uint32_t count, const void* needs, PwrtElementRef* elements, OSType, uint32_t,
                  uint32_t, uint32_t, uint32_t) {
    // Checked before anything is cleared, so a refused call leaves the earlier needs and bindings
    // in place.
    if (count == 0 || count > kMaxNeeds || !needs || !elements)
        return OSStatus(paramErr);
    auto& state = State();
    state.needs.clear();
    state.events.clear();
    const auto* bytes = static_cast<const uint8_t*>(needs);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = bytes + size_t(i) * kPwrtNeedSize;
        Need need;
        // The name is a length byte followed by its characters; the length is held to 63 so that a
        // larger value cannot run on into the fields behind it.
        const size_t length = std::min<size_t>(record[0], 63);
        need.name = MacRomanToUtf8(std::string(reinterpret_cast<const char*>(record + 1), length));
        // Any kind other than the axis kind is treated as a button.
        need.kind = GetU32(record + 68) == kPwrtAxisKind ? kPwrtAxisKind : kPwrtButtonKind;
        need.label = GetU32(record + 72);
        state.needs.push_back(need);
        // References start at 1, which leaves 0 to be refused by PwrtElement_GetComplexState.
        elements[i] = PwrtElementRef(i + 1);
    }
    DefaultBindings();
    // Calls ReadPads rather than Poll, which could skip the read within a pass. The new needs
    // would then keep down as false, and a button already held would turn up later as a fresh
    // press.
    ReadPads();
    // What is held as the needs are declared is the starting state.
    state.events.clear();
    return noErr;
}

OSStatus PwrtElementList_Flush(PwrtElementListRef) {
    // Reading first brings each need's down flag up to date. Clearing the queue alone would let
    // the next read queue changes made before the flush.
    Poll();
    State().events.clear();
    return noErr;
}

OSStatus PwrtElementList_GetNextEvent(PwrtElementListRef, uint32_t size, void* event,
                                      bool* wasEvent) {
    if (!event || !wasEvent || size < kPwrtEventSize)
        return OSStatus(paramErr);
    auto& state = State();
    // Reads only once the queue is empty, so waiting events are handed out first, oldest first. In
    // a paced pass, a loop that drains the queue mostly ends without another read.
    if (state.events.empty())
        Poll();
    *wasEvent = !state.events.empty();
    if (*wasEvent) {
        std::memcpy(event, &state.events.front(), kPwrtEventSize);
        state.events.pop_front();
    }
    return noErr;
}

// Reports the present state without touching the queue. A button need gives 1 or 0 in the first
// value; an axis need gives the horizontal and vertical positions in the first two.
OSStatus PwrtElement_GetComplexState(PwrtElementRef element, uint32_t size, void* out) {
    auto& state = State();
    if (!out || size < kPwrtStateSize || element == 0 || element > state.needs.size())
        return OSStatus(paramErr);
    Poll();
    const Need& need = state.needs[element - 1];
    uint32_t values[3] = {0, 0, 0};
    if (need.kind == kPwrtAxisKind) {
        // The centre is the answer when no pad is connected, no stick is bound or all bound sticks
        // are at rest.
        values[0] = values[1] = StateValue(0);
        // The first pad whose stick is off its rest.
        for (SDL_GameController* pad : state.pads) {
            for (const PadInput& input : need.inputs) {
                if (input.source != PadSource::Stick)
                    continue;
                const int h = AxisValue(pad, input.index);
                // A stick is stored by its horizontal axis; in SDL's numbering the vertical one
                // follows directly.
                const int v = AxisValue(pad, input.index + 1);
                if (h != 0 || v != 0) {
                    values[0] = StateValue(h);
                    values[1] = StateValue(v);
                    std::memcpy(out, values, sizeof values);
                    return noErr;
                }
            }
        }
    } else {
        values[0] = NeedDown(need) ? 1 : 0;
    }
    std::memcpy(out, values, sizeof values);
    return noErr;
}

OSStatus PwrtConfigure(uint32_t) {
    PlatformRequireMainThread("PwrtConfigure");
    if (State().needs.empty())
        return OSStatus(paramErr);
    Poll();
    if (!PlatformIsHeadless() && PlatformWindowIsOpen() && PlatformWindowIsVisible() &&
        SdlRunPadConfiguration())
        return noErr;
    // Nobody can see the window: what it would list goes to stderr.
    std::fprintf(stderr, "Game pads:\n");
    const auto names = PwrtControllerNames();
    if (names.empty())
        std::fprintf(stderr, "    (none connected)\n");
    for (const std::string& name : names)
        std::fprintf(stderr, "    %s\n", name.c_str());
    for (const PwrtNeedBinding& binding : PwrtBindings())
        std::fprintf(stderr, "    %s: %s\n", binding.name.c_str(), binding.binding.c_str());
    std::fflush(stderr);
    return noErr;
}

// Also forgets the needs, bindings and queued events, so PwrtInit has to be called again after a
// new start. The pads are closed while the subsystem still runs.
void PwrtShutdown() {
    auto& state = State();
    if (!state.started)
        return;
    for (SDL_GameController* pad : state.pads)
        SDL_GameControllerClose(pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    state = PadState{};
}

std::vector<std::string> PwrtControllerNames() {
    std::vector<std::string> names;
    if (!State().started)
        return names;
    // Updates the list itself instead of going through Poll, so a pad plugged in during this pass
    // is already named.
    UpdatePads();
    for (SDL_GameController* pad : State().pads) {
        const char* name = SDL_GameControllerName(pad);
        names.emplace_back(name ? name : "Game controller");
    }
    return names;
}

std::vector<PwrtNeedBinding> PwrtBindings() {
    std::vector<PwrtNeedBinding> bindings;
    for (const Need& need : State().needs) {
        std::string text;
        for (const PadInput& input : need.inputs)
            text += (text.empty() ? "" : ", ") + InputName(input);
        bindings.push_back({need.name, text.empty() ? "none" : text});
    }
    return bindings;
}

// ---- For the configuration window ---------------------------------------------------------------

bool SdlPadActiveInput(PadInput* out) {
    // Refreshes the pads without queueing changes; the next ReadPads still compares against the
    // state before this call.
    UpdatePads();
    for (SDL_GameController* pad : State().pads) {
        // Buttons are tried before axes on each pad, and the first match wins. When nothing is
        // pressed, out is left as it was.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            if (SDL_GameControllerGetButton(pad, SDL_GameControllerButton(b))) {
                *out = ButtonInput(SDL_GameControllerButton(b));
                return true;
            }
        }
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
            const int value = AxisValue(pad, a);
            // Uses the press threshold, not just the dead zone, so a stick slightly off centre is
            // not taken for a choice.
            if (std::abs(value) > kPressThreshold) {
                *out = {value < 0 ? PadSource::AxisNegative : PadSource::AxisPositive, a};
                return true;
            }
        }
    }
    return false;
}

// Replaces all the need's inputs, so a move bound to both cross and stick keeps only the new one.
// Other needs keep theirs, even if they use the same input. The down flag is not reset: if the new
// input's state differs from it, the next read queues a change.
void SdlPadBind(size_t need, const PadInput& input) {
    auto& needs = State().needs;
    if (need >= needs.size())
        return;
    if (needs[need].kind == kPwrtAxisKind) {
        // An axis need takes the whole stick the input belongs to.
        const bool left =
            input.index == SDL_CONTROLLER_AXIS_LEFTX || input.index == SDL_CONTROLLER_AXIS_LEFTY;
        const bool right =
            input.index == SDL_CONTROLLER_AXIS_RIGHTX || input.index == SDL_CONTROLLER_AXIS_RIGHTY;
        // The source has to be checked because buttons and axes share index numbers: SDL's button
        // A and the left stick's horizontal axis are both 0. Triggers belong to no stick and leave
        // the binding as it is.
        if (input.source == PadSource::Button || (!left && !right))
            return;
        // Either axis of a stick selects it: pushing the right stick up arrives as its vertical
        // axis and is stored as its horizontal one.
        needs[need].inputs = {
            {PadSource::Stick, left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX}};
        return;
    }
    needs[need].inputs = {input};
}

void SdlPadDefaultBindings() {
    DefaultBindings();
}

size_t SdlPadNeedCount() {
    return State().needs.size();
}
