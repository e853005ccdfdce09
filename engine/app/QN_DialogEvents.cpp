// The event handlers of dialog windows and controls, their dispatch, and
// the standard editing of text fields.
#include <algorithm>
#include <memory>

#include "engine/app/QN_DialogModel.h"
#include "engine/app/QN_DialogWindows.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Version.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"

// One installed handler. Either control or window is set, not both. A removed handler is first
// only marked, because running dispatches hold plain pointers to it.
struct OpaqueEventHandlerRef {
    ControlRef control = nullptr;
    WindowRef window = nullptr;
    EventHandlerUPP proc = nullptr;
    std::vector<EventTypeSpec> types;
    void* userData = nullptr;
    bool removed = false;
};

// The state behind CallNextEventHandler: the chain, the place to go on from, and whether the
// handler went on itself. It lives on RunChain's stack, so a handler must not keep it after
// returning.
struct OpaqueEventHandlerCallRef {
    std::vector<OpaqueEventHandlerRef*>* chain;
    size_t next;
    WindowRef window;
    bool nextCalled;
};

namespace {

// The longest text an edit field holds: what a length-prefixed string
// reads back.
constexpr size_t kMaxFieldText = 255;
// A password is a Str31.
constexpr size_t kMaxPasswordText = 31;

// Held by unique_ptr so that a handler's address, given out as its EventHandlerRef and stored in
// chains, stays the same when the vector grows or is compacted.
std::vector<std::unique_ptr<OpaqueEventHandlerRef>>& Handlers() {
    static std::vector<std::unique_ptr<OpaqueEventHandlerRef>> handlers; // oldest first
    return handlers;
}

// Counts dispatches in progress. It passes 1 when a handler or the standard editing sends another
// event.
int gDispatchDepth = 0;

// Erases the marked handlers, but only once the outermost dispatch has ended; sooner, a chain
// further up the stack could point at freed handlers.
void CollectRemovedHandlers() {
    if (gDispatchDepth > 0)
        return;
    auto& handlers = Handlers();
    handlers.erase(
        std::remove_if(handlers.begin(), handlers.end(), [](const auto& h) { return h->removed; }),
        handlers.end());
}

} // namespace

void RemoveDialogHandlersOf(ControlRef control, WindowRef window) {
    // The null checks matter: a window's handler has a null control and a control's handler a null
    // window, so a bare comparison with a null argument would match all handlers of the other
    // sort.
    for (auto& h : Handlers())
        if ((control && h->control == control) || (window && h->window == window))
            h->removed = true;
    CollectRemovedHandlers();
}

namespace {

bool Wants(const OpaqueEventHandlerRef& h, const OpaqueEventRef& event) {
    // Tested when the handler's turn comes, not when the chain is built, so a handler removed by
    // an earlier one in the same chain no longer runs.
    if (h.removed)
        return false;
    for (const EventTypeSpec& type : h.types)
        if (type.eventClass == event.eventClass && type.eventKind == event.kind)
            return true;
    return false;
}

// The handlers an event meets: the control's (newest first), then its
// window's.
std::vector<OpaqueEventHandlerRef*> ChainOf(ControlRef control, WindowRef window) {
    // The chain is a snapshot: a handler installed while the event is being dispatched does not
    // meet that event. Both walks run backwards because the list is kept oldest first.
    std::vector<OpaqueEventHandlerRef*> chain;
    auto& handlers = Handlers();
    if (control)
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
            if ((*it)->control == control)
                chain.push_back(it->get());
    if (window)
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
            if ((*it)->window == window)
                chain.push_back(it->get());
    return chain;
}

OSStatus StandardBehaviour(EventRef event, WindowRef window);

// Offers the event to the chain from index from on, and to the standard behaviour when no handler
// settles it. CallNextEventHandler enters here again with a later index.
OSStatus RunChain(std::vector<OpaqueEventHandlerRef*>& chain, size_t from, EventRef event,
                  WindowRef window) {
    for (size_t i = from; i < chain.size(); ++i) {
        OpaqueEventHandlerRef* h = chain[i];
        if (!Wants(*h, *event))
            continue;
        OpaqueEventHandlerCallRef call{&chain, i + 1, window, false};
        const OSStatus status = h->proc(&call, event, h->userData);
        // With handlers A and B, A answering eventNotHandledErr passes the event on to B. If A
        // called the next handler itself, B and the standard behaviour have had their turn, so A's
        // answer is final, even eventNotHandledErr; going on would run them twice.
        if (call.nextCalled || status != eventNotHandledErr)
            return status;
    }
    return StandardBehaviour(event, window);
}

} // namespace

OSStatus DispatchDialogEvent(ControlRef control, WindowRef window, EventRef event) {
    // A window or time already set by the sender is kept; a time of 0 counts as not set.
    if (!event->window)
        event->window = control ? control->window : window;
    if (event->when == 0)
        event->when = PlatformTickCount();
    std::vector<OpaqueEventHandlerRef*> chain = ChainOf(control, window);
    ++gDispatchDepth;
    const OSStatus status = RunChain(chain, 0, event, window);
    // Must come before the collection, which does nothing while the depth is above 0.
    --gDispatchDepth;
    CollectRemovedHandlers();
    return status;
}

namespace {

bool Editable(ControlRef c) {
    return c->proc == kControlEditTextProc || (c->proc == kControlTextViewProc && !c->readOnly);
}

// Wider than Editable: a read-only text view takes the focus too, so its text can be selected and
// copied.
bool Focusable(ControlRef c) {
    return c->proc == kControlEditTextProc || c->proc == kControlTextViewProc ||
           c->proc == kControlListBoxProc;
}

} // namespace

// Runs a complete dispatch of its own, and the handlers have finished when it returns. The
// handlers' answer is dropped.
void SendTextEvent(ControlRef control, uint32_t kind) {
    OpaqueEventRef event;
    event.eventClass = kEventClassTextField;
    event.kind = kind;
    event.control = control;
    DispatchDialogEvent(control, control->window, &event);
}

// ---- The standard editing of text fields --------------------------------------------------------

namespace {

// Brings the selection back inside the text, which may have become shorter since it was set. The
// start is clamped first because it is the lower limit for the end: in a text of 5 bytes, 3 to
// 32767 becomes 3 to 5.
void ClampSelection(ControlRef c) {
    const int16_t size = int16_t(c->text.size());
    c->selStart = std::clamp<int16_t>(c->selStart, 0, size);
    c->selEnd = std::clamp<int16_t>(c->selEnd, c->selStart, size);
}

// Replaces the selection with the bytes, cut to what the field holds.
bool ReplaceSelection(ControlRef c, const std::string& bytes) {
    ClampSelection(c);
    // The bytes that stay. With 250 in the field, 10 of them selected and 20 pasted, 240 stay and
    // 15 are inserted, which fills the field to 255.
    const size_t kept = c->text.size() - size_t(c->selEnd - c->selStart);
    const size_t most = c->password ? kMaxPasswordText : kMaxFieldText;
    // The inner minimum keeps the unsigned subtraction from wrapping when the text is already
    // longer than the limit; nothing is inserted then, but the selection is still deleted.
    const std::string inserted = bytes.substr(0, most - std::min(kept, most));
    // False tells the callers that the text is unchanged, so they send no change event.
    if (inserted.empty() && c->selStart == c->selEnd)
        return false;
    c->text.replace(size_t(c->selStart), size_t(c->selEnd - c->selStart), inserted);
    c->selStart = c->selEnd = int16_t(c->selStart + inserted.size());
    return true;
}

// Moves the focus to the next or previous usable field in WalkControls order, wrapping at the
// ends. The window must be a dialog, which StandardBehaviour has checked.
void AdvanceFocus(WindowRef window, bool backwards) {
    DialogWindow* w = DialogOf(window);
    std::vector<ControlRef> all;
    WalkControls(&w->root, &all);
    std::vector<ControlRef> fields;
    for (ControlRef c : all)
        if (Focusable(c) && EffectivelyVisible(c) && EffectivelyActive(c))
            fields.push_back(c);
    if (fields.empty())
        return;
    auto at = std::find(fields.begin(), fields.end(), w->focus);
    size_t index = 0;
    if (at != fields.end()) {
        const size_t current = size_t(at - fields.begin());
        // Adding the size before subtracting avoids going below zero: from field 0 of 3 backwards,
        // (0 + 3 - 1) % 3 is 2.
        index = backwards ? (current + fields.size() - 1) % fields.size()
                          : (current + 1) % fields.size();
    } else if (backwards) {
        index = fields.size() - 1;
    }
    ControlRef next = fields[index];
    // The only field is left and entered again, as a move to another field
    // would leave it: its handlers take what was typed (a volume field
    // moves its slider).
    if (next == w->focus)
        ClearKeyboardFocus(window);
    SetKeyboardFocus(window, next, kControlEditTextPart);
    // The whole text is selected, so the first character typed replaces it.
    next->selStart = 0;
    next->selEnd = int16_t(next->text.size());
}

// Applies one key to an editable field. Keys it knows answer noErr even when they change nothing,
// such as a backspace at the start, so they count as handled.
OSStatus EditKey(ControlRef c, EventRef event) {
    ClampSelection(c);
    const uint8_t ch = event->charCode;
    const int16_t size = int16_t(c->text.size());
    bool changed = false;
    switch (ch) {
    case 0x08: // delete backwards
        // With a bare caret the selection first grows over the one byte before it; the deletion is
        // then the same as for a selected range. At position 0 it stays empty and nothing changes.
        if (c->selStart == c->selEnd && c->selStart > 0)
            --c->selStart;
        changed = c->selStart != c->selEnd && ReplaceSelection(c, {});
        break;
    case 0x7F: // delete forwards
        if (c->selStart == c->selEnd && c->selEnd < size)
            ++c->selEnd;
        changed = c->selStart != c->selEnd && ReplaceSelection(c, {});
        break;
    case 0x1C: // left
        // With a range selected, the key only collapses it to its left end; the caret moves a byte
        // only when nothing was selected. The right arrow mirrors this.
        c->selStart = c->selEnd =
            c->selStart == c->selEnd ? int16_t(std::max(0, c->selStart - 1)) : c->selStart;
        break;
    case 0x1D: // right
        c->selStart = c->selEnd =
            c->selStart == c->selEnd ? int16_t(std::min<int>(size, c->selEnd + 1)) : c->selEnd;
        break;
    case 0x1E: // up, Home
    case 0x01:
        c->selStart = c->selEnd = 0;
        break;
    case 0x1F: // down, End
    case 0x04:
        c->selStart = c->selEnd = size;
        break;
    case 0x0D:
    case 0x03:
        // The key adds no character; what accepting means is left to the field's handlers.
        SendTextEvent(c, kEventTextAccepted);
        return noErr;
    default:
        // Other control characters, such as Escape (0x1B), are not text and go back to the sender
        // as not handled.
        if (ch < 0x20)
            return eventNotHandledErr;
        changed = ReplaceSelection(c, std::string(1, char(ch)));
        break;
    }
    // Sent after the text and the caret are both up to date, so handlers can read the field as it
    // now stands.
    if (changed)
        SendTextEvent(c, kEventTextDidChange);
    return noErr;
}

// Select all and copy work on read-only views as well; cut and paste change the text only where
// Editable allows it.
OSStatus EditCommand(ControlRef c, OSType command) {
    ClampSelection(c);
    const std::string selected =
        c->text.substr(size_t(c->selStart), size_t(c->selEnd - c->selStart));
    Str255 clip;
    switch (command) {
    case kHICommandSelectAll:
        c->selStart = 0;
        c->selEnd = int16_t(c->text.size());
        return noErr;
    case kHICommandCopy:
    case kHICommandCut:
        // A password never reaches the clipboard.
        if (selected.empty() || c->password)
            return noErr;
        CToPStr(selected.c_str(), clip);
        CopyText(clip);
        // The copy is already made here, so a cut in a read-only view acts as a copy.
        if (command == kHICommandCut && Editable(c) && ReplaceSelection(c, {}))
            SendTextEvent(c, kEventTextDidChange);
        return noErr;
    case kHICommandPaste:
        if (!Editable(c))
            return noErr;
        GetClipboardText(clip);
        // The clipboard's text goes through the same limit as typing, so a long paste is cut to
        // the room left.
        if (ReplaceSelection(c, PascalText(clip)))
            SendTextEvent(c, kEventTextDidChange);
        return noErr;
    default:
        return eventNotHandledErr;
    }
}

// What happens to an event that no handler settled: Tab moves the focus, other keys edit the
// control, and edit commands act on its selection.
OSStatus StandardBehaviour(EventRef event, WindowRef window) {
    const bool key = event->eventClass == kEventClassKeyboard &&
                     (event->kind == kEventRawKeyDown || event->kind == kEventRawKeyRepeat);
    // Comes before the control is looked at, so Tab also works when no field has the focus yet.
    if (key && event->charCode == 0x09 && window && DialogOf(window)) {
        AdvanceFocus(window, (event->modifiers & shiftKey) != 0);
        return noErr;
    }
    ControlRef c = event->control;
    if (!c || !IsTextControl(c) || !EffectivelyActive(c))
        return eventNotHandledErr;
    // A read-only view refuses keys here but still reaches the commands below, which is how its
    // text can be copied.
    if (key)
        return Editable(c) ? EditKey(c, event) : eventNotHandledErr;
    if (event->eventClass == kEventClassCommand && event->kind == kEventCommandProcess)
        return EditCommand(c, event->command);
    return eventNotHandledErr;
}

// Both cases are listed because Shift or Caps Lock can change the letter. 0 means the key is no
// edit command and is to be sent as a plain key.
OSType EditCommandOf(const EventRecord& record) {
    if ((record.modifiers & cmdKey) == 0)
        return 0;
    switch (record.message & charCodeMask) {
    case 'x':
    case 'X':
        return kHICommandCut;
    case 'c':
    case 'C':
        return kHICommandCopy;
    case 'v':
    case 'V':
        return kHICommandPaste;
    case 'a':
    case 'A':
        return kHICommandSelectAll;
    default:
        return 0;
    }
}

} // namespace

// Turns a classic key record into an event for the focused control. With no focus the control is
// null, and the event meets only the window's handlers and the Tab handling. The window must be a
// dialog.
void SendDialogKey(WindowRef window, const EventRecord& record) {
    DialogWindow* w = DialogOf(window);
    OpaqueEventRef event;
    event.control = w->focus;
    event.when = record.when;
    event.modifiers = record.modifiers;
    // An edit shortcut is sent as a command instead of a key, so handlers of raw keys do not see
    // it and its letter is not typed.
    if (OSType command = EditCommandOf(record)) {
        event.eventClass = kEventClassCommand;
        event.kind = kEventCommandProcess;
        event.command = command;
    } else {
        event.eventClass = kEventClassKeyboard;
        event.kind = record.what == autoKey ? kEventRawKeyRepeat : kEventRawKeyDown;
        event.charCode = uint8_t(record.message & charCodeMask);
        // The key code sits in the byte above the character: a message of 0x0863 gives character
        // 0x63 ("c") and key code 8.
        event.keyCode = uint8_t((record.message & keyCodeMask) >> 8);
    }
    DispatchDialogEvent(event.control, window, &event);
}

// ---- Handlers -------------------------------------------------------------------------------

EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr proc) {
    // The UPP is the procedure pointer itself. Nothing is allocated, so the dispose function has
    // nothing to free.
    return proc;
}

void DisposeEventHandlerUPP(EventHandlerUPP) {}

namespace {

OSStatus Install(ControlRef control, WindowRef window, EventHandlerUPP proc, uint32_t count,
                 const EventTypeSpec* types, void* userData, EventHandlerRef* outRef) {
    // Cleared before the checks, so a refused install leaves the caller with null.
    if (outRef)
        *outRef = nullptr;
    if ((!control && !window) || !proc || count == 0 || !types)
        return paramErr;
    auto handler = std::make_unique<OpaqueEventHandlerRef>();
    handler->control = control;
    handler->window = window;
    handler->proc = proc;
    // The types are copied, so the caller's array may be a temporary one. userData is kept as a
    // plain pointer and must stay valid as long as the handler can be called.
    handler->types.assign(types, types + count);
    handler->userData = userData;
    // Taken before the move below, which leaves the local pointer empty.
    if (outRef)
        *outRef = handler.get();
    Handlers().push_back(std::move(handler));
    return noErr;
}

} // namespace

OSStatus InstallControlEventHandler(ControlRef control, EventHandlerUPP proc, uint32_t count,
                                    const EventTypeSpec* types, void* userData,
                                    EventHandlerRef* outRef) {
    return Install(control, nullptr, proc, count, types, userData, outRef);
}

OSStatus InstallWindowEventHandler(WindowRef window, EventHandlerUPP proc, uint32_t count,
                                   const EventTypeSpec* types, void* userData,
                                   EventHandlerRef* outRef) {
    // A window that is no dialog is passed on as null, which Install refuses with paramErr.
    return Install(nullptr, DialogOf(window) ? window : nullptr, proc, count, types, userData,
                   outRef);
}

// A handler may remove itself while it runs: during a dispatch it is only marked. Removing it a
// second time, or passing null, gives paramErr.
OSStatus RemoveEventHandler(EventHandlerRef handler) {
    for (auto& h : Handlers()) {
        if (h.get() == handler && !h->removed) {
            h->removed = true;
            CollectRemovedHandlers();
            return noErr;
        }
    }
    return paramErr;
}

// Lets a handler run the rest of the chain, with the standard behaviour at its end, before its own
// work. The status returned here is theirs; the handler's own return value is what the sender
// gets.
OSStatus CallNextEventHandler(EventHandlerCallRef call, EventRef event) {
    if (!call || !event)
        return paramErr;
    call->nextCalled = true;
    return RunChain(*call->chain, call->next, event, call->window);
}

OSStatus SendControlEvent(EventRef event) {
    if (!event || !event->control)
        return paramErr;
    return DispatchDialogEvent(event->control, event->control->window, event);
}

OSStatus SendWindowEvent(WindowRef window, EventRef event) {
    if (!event || !DialogOf(window))
        return paramErr;
    // Control handlers are left out, but a control set in the event is still the one the standard
    // behaviour acts on.
    return DispatchDialogEvent(nullptr, window, event);
}

// Marked handlers still in the list during a dispatch are not counted.
int CountEventHandlers(ControlRef control) {
    int n = 0;
    for (const auto& h : Handlers())
        n += h->control == control && !h->removed;
    return n;
}

int CountWindowEventHandlers(WindowRef window) {
    int n = 0;
    for (const auto& h : Handlers())
        n += h->window == window && !h->removed;
    return n;
}

// One key event of a classic dialog that its filter let through.
void SendKeyToDialog(WindowRef window, const EventRecord& record) {
    // The dialog check has to come first, as SendDialogKey uses the dialog without testing it.
    if (DialogOf(window) && (record.what == keyDown || record.what == autoKey))
        SendDialogKey(window, record);
}
