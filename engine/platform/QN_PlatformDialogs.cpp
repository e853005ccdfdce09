// The dialog service shared by both back ends: the main-thread rule, the
// modal loops' timer, scripted answers and the record of shown dialogs.
// Drawing and real input are the SDL back end's (sdl/SdlDialogs.cpp).
#include "engine/platform/QN_PlatformDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>

#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_DialogMeasure.h"
#include "engine/platform/QN_EventQueue.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_WaitingTasks.h"
#include "engine/platform/headless/QN_HeadlessDialogs.h"
#include "engine/platform/sdl/QN_SdlDialogs.h"

namespace {

// Static initialisation runs on the thread that runs main.
const std::thread::id kMainThread = std::this_thread::get_id();

// Null until the engine installs one; PlatformServeDialogBackdrop then does nothing.
DialogBackdropProc gBackdrop = nullptr;

// What a dialog run does once its answer has run out, one per pass: the
// default button by its keys, then the first push button that can be
// clicked, then giving up.
enum class Fallback : uint8_t { Return, Escape, FirstButton, Abandon };

// The state of one dialog run. scripted stays true after steps has run dry, so a scripted run goes
// on ignoring the user and moves to its fallbacks instead.
struct Run {
    std::deque<DialogStep> steps;
    bool scripted = false;
    bool tookDefault = false;
    bool described = false;
    Fallback fallback = Fallback::Return;
    // An index into ScriptState::records, not a pointer, because that vector grows while runs are
    // open. PlatformResetDialogScript sets it to size_t(-1), so each use checks it against the
    // size first.
    size_t record = 0;
};

// runs is a stack whose back is the innermost dialog; answers and fileChoices are queues taken
// from the front. records keeps one entry per begun run, in the order they began, and outlives the
// runs.
struct ScriptState {
    std::deque<std::vector<DialogStep>> answers;
    std::deque<std::string> fileChoices;
    std::vector<Run> runs;
    std::vector<DialogRecord> records;
    bool snapshotTaken = false;
    int snapshotWidth = 0;
    int snapshotHeight = 0;
    std::vector<uint32_t> snapshot;
};

ScriptState& Script() {
    static ScriptState state;
    return state;
}

// The three names are alternatives: a step that carries both a command and a title matches an item
// with either. The id counts only together with a nonzero signature.
bool Matches(const DialogStep& step, const DialogItem& item) {
    if (step.command != 0 && item.command == step.command)
        return true;
    if (step.signature != 0 && item.signature == step.signature && item.id == step.id)
        return true;
    return !step.title.empty() && item.text == step.title;
}

// The index found is the one DialogAction::item carries. Visibility and the enabled state play no
// part in the search.
int FindItem(const DialogFrame& frame, const DialogStep& step) {
    for (size_t i = 0; i < frame.items.size(); ++i)
        if (Matches(step, frame.items[i]))
            return int(i);
    return -1;
}

// The key of a character on the US layout, with or without Shift;
// kNoKeyCode when no key gives it.
uint8_t KeyOfChar(uint8_t c, uint16_t* modifiers) {
    // The plain layer is searched first, so a character that both layers give is typed without
    // Shift.
    for (uint16_t mods : {uint16_t(0), shiftKey}) {
        for (uint8_t key = 0; key < 128; ++key) {
            if (PlatformCharForKey(key, mods) == c) {
                *modifiers = mods;
                return key;
            }
        }
    }
    *modifiers = 0;
    // A character without a key can still be typed: PlayStep posts the event with this code and
    // the character itself.
    return kNoKeyCode;
}

void PostKeyDown(uint8_t keyCode, uint8_t c, uint16_t modifiers) {
    // The message holds the character in its low byte and the key code in the byte above: key code
    // 0x24 with character 0x0D gives 0x240D.
    EventQueuePost(
        {keyDown, uint32_t(keyCode) << 8 | c, PlatformTickCount(), EventQueuePointer(), modifiers});
}

// Keys go to the event queue, while clicks and values are appended to actions. Whoever runs the
// dialog therefore has to serve both after a pass.
void PlayStep(const DialogStep& step, const DialogFrame& frame,
              std::vector<DialogAction>* actions) {
    switch (step.kind) {
    case DialogStep::Kind::Key:
        PostKeyDown(step.keyCode, PlatformCharForKey(step.keyCode, step.modifiers), step.modifiers);
        break;
    case DialogStep::Kind::Type:
        // The whole text is queued within one pass, one key-down per byte, since a Mac Roman
        // character is one byte.
        for (char ch : step.text) {
            uint16_t modifiers = 0;
            // Mac Roman characters above 0x7F are negative where char is signed; the cast brings
            // them to 128 to 255 before they are compared and packed.
            const uint8_t c = uint8_t(ch);
            PostKeyDown(KeyOfChar(c, &modifiers), c, modifiers);
        }
        break;
    case DialogStep::Kind::Click:
    case DialogStep::Kind::SetValue: {
        const int item = FindItem(frame, step);
        // The step is already off the queue, so a name that matches nothing costs one pass and the
        // script goes on with its next step.
        if (item < 0) {
            std::fprintf(stderr, "dialog script: no item for a %s step\n",
                         step.kind == DialogStep::Kind::Click ? "click" : "value");
            break;
        }
        const bool click = step.kind == DialogStep::Kind::Click;
        // A click on an edit text reports a caret place, and the text's length puts the caret at
        // the end: "Name" gives 4. Other items pass on the step's value, which stays 0 in the
        // Click steps made below.
        const int32_t value = click && frame.items[size_t(item)].kind == DialogItemKind::EditText
                                  ? int32_t(frame.items[size_t(item)].text.size())
                                  : step.value;
        actions->push_back(
            {click ? DialogActionKind::Click : DialogActionKind::SetValue, item, value});
        break;
    }
    case DialogStep::Kind::Wait:
        // Rounded up, so that the ticks have passed in full.
        CurrentClock().SleepMicroseconds((uint64_t(step.ticks) * 1000000 + 59) / 60);
        break;
    case DialogStep::Kind::Snapshot:
        break; // taken while the pass draws
    }
}

// Each call makes one attempt and moves on to the next, so a dialog still open after Return gets
// Escape in its next pass. Once Abandon is reached, it is repeated in every further pass.
void PlayFallback(Run& run, const DialogFrame& frame, std::vector<DialogAction>* actions) {
    // PlatformDialogEnd copies this into the run's record.
    run.tookDefault = true;
    switch (run.fallback) {
    case Fallback::Return:
        PostKeyDown(kKeyCodeReturn, 0x0D, 0);
        run.fallback = Fallback::Escape;
        return;
    case Fallback::Escape:
        PostKeyDown(kKeyCodeEscape, 0x1B, 0);
        run.fallback = Fallback::FirstButton;
        return;
    case Fallback::FirstButton:
        // Moved on before the search, so the next pass gives up whether or not the click closes
        // the dialog.
        run.fallback = Fallback::Abandon;
        for (size_t i = 0; i < frame.items.size(); ++i) {
            const DialogItem& item = frame.items[i];
            if (item.kind == DialogItemKind::PushButton && item.visible && item.enabled) {
                actions->push_back({DialogActionKind::Click, int(i), 0});
                return;
            }
        }
        // With no button to click, the run is abandoned in this same pass.
        [[fallthrough]];
    case Fallback::Abandon:
        actions->push_back({DialogActionKind::Abandon, -1, 0});
        return;
    }
}

} // namespace

void PlatformRequireMainThread(const char* caller) {
    if (std::this_thread::get_id() == kMainThread)
        return;
    std::fprintf(stderr, "%s: dialogs run on the main thread only; called from another thread\n",
                 caller);
    // abort does not promise to flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

void PlatformSetDialogBackdrop(DialogBackdropProc proc) {
    gBackdrop = proc;
}

void PlatformServeDialogBackdrop() {
    if (gBackdrop)
        gBackdrop();
}

// Opens a run on top of the stack; every call needs a matching PlatformDialogEnd, which undoes the
// key mode and the SDL run as well.
void PlatformDialogBegin(const DialogFrame& frame) {
    PlatformRequireMainThread("PlatformDialogBegin");
    auto& script = Script();
    Run run;
    if (!script.answers.empty()) {
        run.steps.assign(script.answers.front().begin(), script.answers.front().end());
        // Set for an empty answer too: such a run has no steps and goes straight to its fallbacks.
        run.scripted = true;
        script.answers.pop_front();
    }
    // Taken before the push below, so it is the index the new record will get.
    run.record = script.records.size();
    // The frame fills both first and last, so the record is complete even if the run ends without
    // a pass.
    script.records.push_back({frame, frame, false});
    script.runs.push_back(std::move(run));
    PlatformKeysEnterModal();
    if (!PlatformIsHeadless())
        SdlDialogRunBegin();
}

void PlatformDialogEnd(const DialogFrame& frame) {
    auto& script = Script();
    // An end without a run stops here, so the key mode is left only for a run that entered it.
    if (script.runs.empty())
        return;
    const Run& run = script.runs.back();
    // False when the script was reset during the run; its record is gone and there is nothing to
    // update.
    if (run.record < script.records.size()) {
        script.records[run.record].last = frame;
        script.records[run.record].tookDefault = run.tookDefault;
    }
    // run refers to the element removed here, so everything needed from it is read above.
    script.runs.pop_back();
    if (!PlatformIsHeadless())
        SdlDialogRunEnd();
    PlatformKeysLeaveModal();
}

bool PlatformDialogRunning() {
    return !Script().runs.empty();
}

namespace {

// Greedy word wrap on fixed cells: the headless stand-in for the dialogs'
// font.
int16_t CellTextHeight(const std::string& text, int16_t width) {
    constexpr int kCell = 7;
    constexpr int kLine = 15;
    // At least one cell per line, whatever the width: with 0 the loop that breaks long words would
    // never end, and a negative width would turn into a huge size_t. A width of 300 gives 42
    // cells.
    const size_t perLine = size_t(std::max(1, width / kCell));
    int lines = 1;
    size_t used = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\r' || text[at] == '\n') {
            ++lines;
            used = 0;
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\r' && text[end] != '\n')
            ++end;
        size_t word = end - at;
        // A word that does not fit moves whole to a new line, except at the start of a line, where
        // moving it would only leave an empty line.
        if (used > 0 && used + word > perLine) {
            ++lines;
            used = 0;
        }
        // A word wider than a line is broken inside.
        while (word > perLine) {
            // With 10 cells a line, a word of 25 adds two lines and leaves 5 cells used on the
            // last.
            word -= perLine;
            ++lines;
        }
        used += word;
        at = end;
        if (at < text.size() && text[at] == ' ') {
            // The space takes a cell even at the end of a full line; used may then pass perLine by
            // one, and the next word wraps.
            ++used;
            ++at;
        }
    }
    // Capped because the height is 16 bits: 2185 lines would be 32775 pixels.
    return int16_t(std::min(lines * kLine, 0x7FFF));
}

} // namespace

// Empty text takes no height, though CellTextHeight would count one line for it. The SDL measure
// is asked first, and the fixed cells serve when headless or when SDL cannot measure.
int16_t PlatformDialogTextHeight(const std::string& macRoman, int16_t width) {
    if (macRoman.empty())
        return 0;
    int height = 0;
    if (!PlatformIsHeadless() && SdlDialogTextHeight(MacRomanToUtf8(macRoman), width, &height))
        return int16_t(std::min(height, 0x7FFF));
    return CellTextHeight(macRoman, width);
}

// Takes one script step, draws the frames, then plays the step or a fallback. The order matters: a
// Snapshot step has to be known before the drawing whose pixels it keeps.
void PlatformDialogPass(const std::vector<const DialogFrame*>& frames,
                        std::vector<DialogAction>* actions) {
    PlatformRequireMainThread("PlatformDialogPass");
    auto& script = Script();
    if (frames.empty() || script.runs.empty())
        return;
    const DialogFrame& active = *frames.back();
    Run& run = script.runs.back();
    // Refreshed in each pass, so PlatformActiveDialog answers the current frame and not the one
    // the run began with.
    if (run.record < script.records.size())
        script.records[run.record].last = active;
    // A quit asked of the program (a signal, the window's close) ends the
    // dialog as cancelled, so that the quit path runs; so does a close
    // whose request waits for the screen under the dialog. What the dialog
    // said goes to standard error.
    if (PlatformModalRunsCancelled()) {
        // The dialog may need several passes to close; its text is written only once.
        if (!run.described) {
            HeadlessDescribeDialog(active);
            run.described = true;
        }
        actions->push_back({DialogActionKind::Abandon, -1, 0});
        return;
    }

    DialogStep step;
    const bool haveStep = run.scripted && !run.steps.empty();
    if (haveStep) {
        step = run.steps.front();
        // Removed before it is played, so each pass uses up exactly one step, whatever comes of
        // it.
        run.steps.pop_front();
    }
    const bool snapshot = haveStep && step.kind == DialogStep::Kind::Snapshot;

    bool shown = false;
    if (!PlatformIsHeadless()) {
        SdlDialogPixels pixels;
        // A scripted run ignores the user's input but is still drawn.
        shown =
            SdlDialogPass(frames, run.scripted ? nullptr : actions, snapshot ? &pixels : nullptr);
        // Without pixels, the snapshot of an earlier step is kept.
        if (snapshot && pixels.width > 0) {
            script.snapshotTaken = true;
            script.snapshotWidth = pixels.width;
            script.snapshotHeight = pixels.height;
            script.snapshot = std::move(pixels.pixels);
        }
        // The user can see and answer this dialog, and SdlDialogPass was handed actions to fill,
        // so no fallback may act for them.
        if (shown && !run.scripted) {
            PlatformServeWaitingTasks();
            return;
        }
    }
    if (haveStep) {
        PlayStep(step, active, actions);
    } else {
        // Unanswered: the answer ran out, or nobody can see the dialog.
        if (!run.scripted && !run.described) {
            HeadlessDescribeDialog(active);
            run.described = true;
        }
        PlayFallback(run, active, actions);
    }
    // Served last, after the final use of run: a task that began a dialog would push onto
    // script.runs and could move its elements.
    PlatformServeWaitingTasks();
}

std::string PlatformChooseFile(const std::vector<OSType>& types) {
    PlatformRequireMainThread("PlatformChooseFile");
    auto& script = Script();
    // The test is on the queue, not on the path, because an empty path is a real answer: cancel.
    // Both choosers draw from this one queue, in the order of their calls.
    if (!script.fileChoices.empty()) {
        std::string path = script.fileChoices.front();
        script.fileChoices.pop_front();
        return path;
    }
    if (PlatformIsHeadless())
        return HeadlessChooseFile(types);
    return SdlChooseFile(types);
}

std::string PlatformChooseNewFile(ConstStringPtr prompt, ConstStringPtr defaultName) {
    PlatformRequireMainThread("PlatformChooseNewFile");
    auto& script = Script();
    if (!script.fileChoices.empty()) {
        std::string path = script.fileChoices.front();
        script.fileChoices.pop_front();
        return path;
    }
    // A null prompt or name becomes an empty string, so the back ends receive a string in every
    // case.
    const std::string promptUtf8 = prompt ? PascalToUtf8(prompt) : std::string();
    const std::string nameUtf8 = defaultName ? PascalToUtf8(defaultName) : std::string();
    if (PlatformIsHeadless())
        return HeadlessChooseNewFile(promptUtf8, nameUtf8);
    return SdlChooseNewFile(promptUtf8, nameUtf8);
}

// Answers are taken in the order queued, and a nested dialog takes the next one like any other.
void PlatformQueueDialogAnswer(const std::vector<DialogStep>& steps) {
    Script().answers.push_back(steps);
}

void PlatformQueueFileChoice(const std::string& path) {
    Script().fileChoices.push_back(path);
}

// Open runs keep the steps they have already taken; only their link to a record is cut.
void PlatformResetDialogScript() {
    auto& script = Script();
    script.answers.clear();
    script.fileChoices.clear();
    script.records.clear();
    script.snapshotTaken = false;
    script.snapshot.clear();
    // An old index could later fall on the record of another dialog, so open runs get one that no
    // size check accepts.
    for (Run& run : script.runs)
        run.record = size_t(-1);
}

// The live vector, not a copy: the next dialog run or a reset changes it, so references to its
// elements must not be held across either.
const std::vector<DialogRecord>& PlatformShownDialogs() {
    return Script().records;
}

// Points into the records, so it holds only until the next dialog begins or the script is reset.
const DialogFrame* PlatformActiveDialog() {
    const auto& script = Script();
    if (script.runs.empty() || script.runs.back().record >= script.records.size())
        return nullptr;
    return &script.records[script.runs.back().record].last;
}

bool PlatformDialogOrigin(Point* origin) {
    return !PlatformIsHeadless() && SdlDialogOrigin(origin);
}

bool PlatformDialogListOpen() {
    return !PlatformIsHeadless() && SdlDialogListOpen();
}

// On false the outputs are untouched. Reading does not use the snapshot up; it stays until the
// next one or a reset.
bool PlatformDialogSnapshot(int* width, int* height, std::vector<uint32_t>* pixels) {
    const auto& script = Script();
    if (!script.snapshotTaken)
        return false;
    *width = script.snapshotWidth;
    *height = script.snapshotHeight;
    *pixels = script.snapshot;
    return true;
}

// ---- Script steps ---------------------------------------------------------------------------

DialogStep DialogStep::Press(uint8_t keyCode, uint16_t modifiers) {
    DialogStep step;
    step.kind = Kind::Key;
    step.keyCode = keyCode;
    step.modifiers = modifiers;
    return step;
}

// The other names keep their empty defaults, so only the command can match.
DialogStep DialogStep::ClickCommand(OSType command) {
    DialogStep step;
    step.kind = Kind::Click;
    step.command = command;
    return step;
}

// An id of 0 can be used here, since the signature alone decides whether the pair is compared.
DialogStep DialogStep::ClickID(OSType signature, int32_t id) {
    DialogStep step;
    step.kind = Kind::Click;
    step.signature = signature;
    step.id = id;
    return step;
}

// The title must equal the item's whole text, byte for byte in Mac Roman.
DialogStep DialogStep::ClickTitle(const std::string& title) {
    DialogStep step;
    step.kind = Kind::Click;
    step.title = title;
    return step;
}

// The value is passed on as given; it is not checked here against the item's minimum and maximum.
DialogStep DialogStep::SetCommandValue(OSType command, int32_t value) {
    DialogStep step;
    step.kind = Kind::SetValue;
    step.command = command;
    step.value = value;
    return step;
}

DialogStep DialogStep::Type(const std::string& text) {
    DialogStep step;
    step.kind = Kind::Type;
    step.text = text;
    return step;
}

DialogStep DialogStep::Wait(uint32_t ticks) {
    DialogStep step;
    step.kind = Kind::Wait;
    step.ticks = ticks;
    return step;
}

// Headless, the step still uses up its pass but keeps nothing.
DialogStep DialogStep::Snapshot() {
    DialogStep step;
    step.kind = Kind::Snapshot;
    return step;
}
