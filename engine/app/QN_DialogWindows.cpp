#include "engine/app/QN_DialogWindows.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Menus.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Version.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"

namespace {

// The longest text an edit field holds: what a length-prefixed string
// reads back.
constexpr size_t kMaxFieldText = 255;

struct DialogWindow {
    Rect bounds = {0, 0, 0, 0};
    std::string title;
    bool sheet = false;
    bool visible = false;
    OpaqueControlRef root;
    OpaqueControlRef* focus = nullptr;
    std::vector<OpaqueControlRef*> items; // creation order
    int32_t refCon = 0;
    bool quit = false;
};

std::vector<DialogWindow*>& Windows() {
    static std::vector<DialogWindow*> windows; // back to front
    return windows;
}

DialogWindow* Dialog(WindowRef window) {
    auto* candidate = reinterpret_cast<DialogWindow*>(window);
    for (DialogWindow* w : Windows())
        if (w == candidate)
            return w;
    return nullptr;
}

WindowRef RefOf(DialogWindow* window) {
    return reinterpret_cast<WindowRef>(window);
}

std::string TitleText(ConstStringPtr title) {
    return title ? std::string(reinterpret_cast<const char*>(title + 1), title[0]) : std::string();
}

// ---- Handlers -------------------------------------------------------------------------------

} // namespace

struct OpaqueEventHandlerRef {
    ControlRef control = nullptr;
    WindowRef window = nullptr;
    EventHandlerUPP proc = nullptr;
    std::vector<EventTypeSpec> types;
    void* userData = nullptr;
    bool removed = false;
};

struct OpaqueEventHandlerCallRef {
    std::vector<OpaqueEventHandlerRef*>* chain;
    size_t next;
    WindowRef window;
    bool nextCalled;
};

struct OpaqueLoopTimer {
    uint64_t due; // microseconds of the current clock
    uint64_t interval;
    LoopTimerProc proc;
    void* userData;
    bool removed;
};

namespace {

std::vector<std::unique_ptr<OpaqueEventHandlerRef>>& Handlers() {
    static std::vector<std::unique_ptr<OpaqueEventHandlerRef>> handlers; // oldest first
    return handlers;
}
int gDispatchDepth = 0;

std::vector<std::unique_ptr<OpaqueLoopTimer>>& Timers() {
    static std::vector<std::unique_ptr<OpaqueLoopTimer>> timers;
    return timers;
}
int gTimerDepth = 0;

void CollectRemovedHandlers() {
    if (gDispatchDepth > 0)
        return;
    auto& handlers = Handlers();
    handlers.erase(
        std::remove_if(handlers.begin(), handlers.end(), [](const auto& h) { return h->removed; }),
        handlers.end());
}

void RemoveHandlersOf(ControlRef control, WindowRef window) {
    for (auto& h : Handlers())
        if ((control && h->control == control) || (window && h->window == window))
            h->removed = true;
    CollectRemovedHandlers();
}

bool Wants(const OpaqueEventHandlerRef& h, const OpaqueEventRef& event) {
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

OSStatus RunChain(std::vector<OpaqueEventHandlerRef*>& chain, size_t from, EventRef event,
                  WindowRef window) {
    for (size_t i = from; i < chain.size(); ++i) {
        OpaqueEventHandlerRef* h = chain[i];
        if (!Wants(*h, *event))
            continue;
        OpaqueEventHandlerCallRef call{&chain, i + 1, window, false};
        const OSStatus status = h->proc(&call, event, h->userData);
        if (call.nextCalled || status != eventNotHandledErr)
            return status;
    }
    return StandardBehaviour(event, window);
}

OSStatus Dispatch(ControlRef control, WindowRef window, EventRef event) {
    if (!event->window)
        event->window = control ? control->window : window;
    if (event->when == 0)
        event->when = PlatformTickCount();
    std::vector<OpaqueEventHandlerRef*> chain = ChainOf(control, window);
    ++gDispatchDepth;
    const OSStatus status = RunChain(chain, 0, event, window);
    --gDispatchDepth;
    CollectRemovedHandlers();
    return status;
}

// ---- Controls -------------------------------------------------------------------------------

bool IsTextControl(ControlRef c) {
    return c->proc == kControlEditTextProc || c->proc == kControlStaticTextProc ||
           c->proc == kControlTextViewProc;
}

bool Editable(ControlRef c) {
    return c->proc == kControlEditTextProc || (c->proc == kControlTextViewProc && !c->readOnly);
}

bool Focusable(ControlRef c) {
    return c->proc == kControlEditTextProc || c->proc == kControlTextViewProc ||
           c->proc == kControlListBoxProc;
}

// Shown: itself and every control it is embedded in.
bool EffectivelyVisible(ControlRef c) {
    for (; c; c = c->parent)
        if (!c->visible)
            return false;
    return true;
}

bool EffectivelyActive(ControlRef c) {
    for (; c; c = c->parent)
        if (!c->active || !c->enabled)
            return false;
    return true;
}

void Walk(ControlRef control, std::vector<ControlRef>* out) {
    for (ControlRef child : control->children) {
        out->push_back(child);
        Walk(child, out);
    }
}

void Detach(ControlRef control) {
    if (ControlRef parent = control->parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), control), siblings.end());
        control->parent = nullptr;
    }
}

void SendTextEvent(ControlRef control, uint32_t kind) {
    OpaqueEventRef event;
    event.eventClass = kEventClassTextField;
    event.kind = kind;
    event.control = control;
    Dispatch(control, control->window, &event);
}

// ---- The standard editing of text fields --------------------------------------------------------

void ClampSelection(ControlRef c) {
    const int16_t size = int16_t(c->text.size());
    c->selStart = std::clamp<int16_t>(c->selStart, 0, size);
    c->selEnd = std::clamp<int16_t>(c->selEnd, c->selStart, size);
}

// Replaces the selection with the bytes, cut to what the field holds.
bool ReplaceSelection(ControlRef c, const std::string& bytes) {
    ClampSelection(c);
    const size_t kept = c->text.size() - size_t(c->selEnd - c->selStart);
    const std::string inserted = bytes.substr(0, kMaxFieldText - std::min(kept, kMaxFieldText));
    if (inserted.empty() && c->selStart == c->selEnd)
        return false;
    c->text.replace(size_t(c->selStart), size_t(c->selEnd - c->selStart), inserted);
    c->selStart = c->selEnd = int16_t(c->selStart + inserted.size());
    return true;
}

void AdvanceFocus(WindowRef window, bool backwards) {
    DialogWindow* w = Dialog(window);
    std::vector<ControlRef> all;
    Walk(&w->root, &all);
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
        index = backwards ? (current + fields.size() - 1) % fields.size()
                          : (current + 1) % fields.size();
    } else if (backwards) {
        index = fields.size() - 1;
    }
    ControlRef next = fields[index];
    SetKeyboardFocus(window, next, kControlEditTextPart);
    next->selStart = 0;
    next->selEnd = int16_t(next->text.size());
}

OSStatus EditKey(ControlRef c, EventRef event) {
    ClampSelection(c);
    const uint8_t ch = event->charCode;
    const int16_t size = int16_t(c->text.size());
    bool changed = false;
    switch (ch) {
    case 0x08: // delete backwards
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
        SendTextEvent(c, kEventTextAccepted);
        return noErr;
    default:
        if (ch < 0x20)
            return eventNotHandledErr;
        changed = ReplaceSelection(c, std::string(1, char(ch)));
        break;
    }
    if (changed)
        SendTextEvent(c, kEventTextDidChange);
    return noErr;
}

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
        if (selected.empty())
            return noErr;
        CToPStr(selected.c_str(), clip);
        CopyText(clip);
        if (command == kHICommandCut && Editable(c) && ReplaceSelection(c, {}))
            SendTextEvent(c, kEventTextDidChange);
        return noErr;
    case kHICommandPaste:
        if (!Editable(c))
            return noErr;
        GetClipboardText(clip);
        if (ReplaceSelection(c, TitleText(clip)))
            SendTextEvent(c, kEventTextDidChange);
        return noErr;
    default:
        return eventNotHandledErr;
    }
}

OSStatus StandardBehaviour(EventRef event, WindowRef window) {
    const bool key = event->eventClass == kEventClassKeyboard &&
                     (event->kind == kEventRawKeyDown || event->kind == kEventRawKeyRepeat);
    if (key && event->charCode == 0x09 && window && Dialog(window)) {
        AdvanceFocus(window, (event->modifiers & shiftKey) != 0);
        return noErr;
    }
    ControlRef c = event->control;
    if (!c || !IsTextControl(c) || !EffectivelyActive(c))
        return eventNotHandledErr;
    if (key)
        return Editable(c) ? EditKey(c, event) : eventNotHandledErr;
    if (event->eventClass == kEventClassCommand && event->kind == kEventCommandProcess)
        return EditCommand(c, event->command);
    return eventNotHandledErr;
}

// ---- Keys and clicks from the platform
// -----------------------------------------------------------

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

void SendKey(WindowRef window, const EventRecord& record) {
    DialogWindow* w = Dialog(window);
    OpaqueEventRef event;
    event.control = w->focus;
    event.when = record.when;
    event.modifiers = record.modifiers;
    if (OSType command = EditCommandOf(record)) {
        event.eventClass = kEventClassCommand;
        event.kind = kEventCommandProcess;
        event.command = command;
    } else {
        event.eventClass = kEventClassKeyboard;
        event.kind = record.what == autoKey ? kEventRawKeyRepeat : kEventRawKeyDown;
        event.charCode = uint8_t(record.message & charCodeMask);
        event.keyCode = uint8_t((record.message & keyCodeMask) >> 8);
    }
    Dispatch(event.control, window, &event);
}

int16_t HitPartOf(ControlRef c) {
    switch (c->proc) {
    case kControlCheckBoxProc:
    case kControlCheckBoxAutoToggleProc:
    case kControlRadioButtonProc:
    case kControlGroupBoxCheckBoxProc:
        return kControlCheckBoxPart;
    case kControlEditTextProc:
        return kControlEditTextPart;
    case kControlSliderProc:
        return kControlIndicatorPart;
    default:
        return kControlButtonPart;
    }
}

bool Tracks(ControlRef c) {
    switch (c->proc) {
    case kControlStaticTextProc:
    case kControlIconNoTrackProc:
    case kControlIconRefNoTrackProc:
    case kControlPictureNoTrackProc:
    case kControlProgressBarProc:
    case kControlSeparatorLineProc:
    case kControlGroupBoxTextTitleProc:
        return false;
    default:
        return true;
    }
}

// Applies a click or a new value as the control's own tracking would;
// answers whether the control took it.
bool TakeAction(ControlRef c, const DialogAction& action) {
    if (!EffectivelyVisible(c) || !EffectivelyActive(c))
        return false;
    switch (c->proc) {
    case kControlEditTextProc:
    case kControlTextViewProc:
        SetKeyboardFocus(c->window, c, kControlEditTextPart);
        c->selStart = c->selEnd =
            int16_t(std::clamp<int32_t>(action.value, 0, int32_t(c->text.size())));
        return true;
    case kControlCheckBoxAutoToggleProc:
    case kControlTriangleAutoToggleProc:
        c->value = c->value == 0 ? 1 : 0;
        return true;
    default:
        if (action.kind == DialogActionKind::SetValue)
            c->value = std::clamp(action.value, c->minimum, std::max(c->minimum, c->maximum));
        return Tracks(c);
    }
}

void AddFrameItems(ControlRef parent, WindowRef window, DialogFrame* frame,
                   std::vector<ControlRef>* controls) {
    DialogWindow* w = Dialog(window);
    for (ControlRef c : parent->children) {
        DialogItem item;
        switch (c->proc) {
        case kControlPushButtonProc:
            item.kind = DialogItemKind::PushButton;
            break;
        case kControlBevelButtonSmallBevelProc:
        case kControlBevelButtonNormalBevelProc:
        case kControlBevelButtonLargeBevelProc:
            item.kind = DialogItemKind::BevelButton;
            break;
        case kControlCheckBoxProc:
        case kControlCheckBoxAutoToggleProc:
            item.kind = DialogItemKind::CheckBox;
            break;
        case kControlRadioButtonProc:
            item.kind = DialogItemKind::RadioButton;
            break;
        case kControlEditTextProc:
            item.kind = DialogItemKind::EditText;
            break;
        case kControlStaticTextProc:
            item.kind = DialogItemKind::StaticText;
            break;
        case kControlTextViewProc:
            item.kind = DialogItemKind::TextView;
            break;
        case kControlIconProc:
        case kControlIconNoTrackProc:
        case kControlIconRefNoTrackProc:
            item.kind = DialogItemKind::Icon;
            break;
        case kControlPictureProc:
        case kControlPictureNoTrackProc:
        case kControlImageWellProc:
            item.kind = DialogItemKind::Picture;
            break;
        case kControlGroupBoxTextTitleProc:
            item.kind = DialogItemKind::GroupBox;
            break;
        case kControlGroupBoxCheckBoxProc:
            item.kind = DialogItemKind::CheckGroupBox;
            break;
        case kControlTriangleProc:
        case kControlTriangleAutoToggleProc:
            item.kind = DialogItemKind::Disclosure;
            break;
        case kControlPopupButtonProc:
        case kControlPopupMenuProc:
            item.kind = DialogItemKind::PopupButton;
            break;
        case kControlSliderProc:
            item.kind = DialogItemKind::Slider;
            break;
        case kControlTabLargeProc:
        case kControlTabSmallProc:
            item.kind = DialogItemKind::Tabs;
            break;
        case kControlProgressBarProc:
            item.kind = DialogItemKind::ProgressBar;
            break;
        case kControlSeparatorLineProc:
            item.kind = DialogItemKind::Separator;
            break;
        case kControlLinkProc:
            item.kind = DialogItemKind::Link;
            break;
        default:
            item.kind = DialogItemKind::Other;
            break;
        }
        item.bounds = c->bounds;
        item.text = IsTextControl(c) ? c->text : TitleText(c->title);
        item.value = c->value;
        item.minimum = c->minimum;
        item.maximum = c->maximum;
        item.visible = EffectivelyVisible(c);
        item.enabled = EffectivelyActive(c);
        item.isDefault = c->isDefault;
        item.focused = w->focus == c;
        item.selStart = c->selStart;
        item.selEnd = c->selEnd;
        item.indeterminate = c->indeterminate;
        item.command = c->command;
        item.signature = c->id.signature;
        item.id = c->id.id;
        if (item.kind == DialogItemKind::Icon || item.kind == DialogItemKind::BevelButton ||
            item.kind == DialogItemKind::Picture)
            DescribeControlImage(c, &item);
        if (item.kind == DialogItemKind::Tabs || item.kind == DialogItemKind::PopupButton) {
            item.menuItems = c->labels;
            item.menuEnabled.assign(c->labels.size(), true);
        }
        if (item.kind == DialogItemKind::PopupButton && (c->popupMenu || c->popupMenuID != 0)) {
            if (MenuRef menu = c->popupMenu ? c->popupMenu : GetMenuHandle(c->popupMenuID)) {
                item.menuItems.clear();
                item.menuEnabled.clear();
                Str255 text;
                for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
                    GetMenuItemText(menu, i, text);
                    item.menuItems.push_back(TitleText(text));
                    item.menuEnabled.push_back(IsMenuItemEnabled(menu, i));
                }
            }
        }
        frame->items.push_back(std::move(item));
        controls->push_back(c);
        AddFrameItems(c, window, frame, controls);
    }
}

DialogFrame Describe(WindowRef window, std::vector<ControlRef>* controls) {
    DialogWindow* w = Dialog(window);
    DialogFrame frame;
    frame.bounds = w->bounds;
    frame.title = w->title;
    frame.sheet = w->sheet;
    AddFrameItems(&w->root, window, &frame, controls);
    return frame;
}

// The platform's pass over every shown dialog, this one on top. Answers
// false when the platform gave up on the dialog.
bool PlatformPass(WindowRef window, std::vector<ControlRef>* controls,
                  std::vector<DialogAction>* actions) {
    std::vector<DialogFrame> below;
    for (DialogWindow* w : Windows()) {
        if (w != Dialog(window) && w->visible) {
            std::vector<ControlRef> ignored;
            below.push_back(Describe(RefOf(w), &ignored));
        }
    }
    const DialogFrame active = Describe(window, controls);
    std::vector<const DialogFrame*> frames;
    for (const DialogFrame& frame : below)
        frames.push_back(&frame);
    frames.push_back(&active);
    PlatformDialogPass(frames, actions);
    for (const DialogAction& action : *actions)
        if (action.kind == DialogActionKind::Abandon)
            return false;
    return true;
}

} // namespace

// ---- Handlers -------------------------------------------------------------------------------

EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr proc) {
    return proc;
}

void DisposeEventHandlerUPP(EventHandlerUPP) {}

namespace {

OSStatus Install(ControlRef control, WindowRef window, EventHandlerUPP proc, uint32_t count,
                 const EventTypeSpec* types, void* userData, EventHandlerRef* outRef) {
    if (outRef)
        *outRef = nullptr;
    if ((!control && !window) || !proc || count == 0 || !types)
        return paramErr;
    auto handler = std::make_unique<OpaqueEventHandlerRef>();
    handler->control = control;
    handler->window = window;
    handler->proc = proc;
    handler->types.assign(types, types + count);
    handler->userData = userData;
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
    return Install(nullptr, Dialog(window) ? window : nullptr, proc, count, types, userData,
                   outRef);
}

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

OSStatus CallNextEventHandler(EventHandlerCallRef call, EventRef event) {
    if (!call || !event)
        return paramErr;
    call->nextCalled = true;
    return RunChain(*call->chain, call->next, event, call->window);
}

OSStatus SendControlEvent(EventRef event) {
    if (!event || !event->control)
        return paramErr;
    return Dispatch(event->control, event->control->window, event);
}

OSStatus SendWindowEvent(WindowRef window, EventRef event) {
    if (!event || !Dialog(window))
        return paramErr;
    return Dispatch(nullptr, window, event);
}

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

// ---- Windows --------------------------------------------------------------------------------

WindowRef NewDialogWindow(const Rect& bounds, ConstStringPtr title, bool sheet) {
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top)
        return nullptr;
    auto* w = new DialogWindow;
    w->bounds = bounds;
    w->title = TitleText(title);
    w->sheet = sheet;
    w->root.proc = 0;
    w->root.bounds = {0, 0, int16_t(bounds.bottom - bounds.top),
                      int16_t(bounds.right - bounds.left)};
    w->root.window = RefOf(w);
    Windows().push_back(w);
    return RefOf(w);
}

void DisposeWindow(WindowRef window) {
    DialogWindow* w = Dialog(window);
    if (!w)
        return;
    std::vector<ControlRef> all;
    Walk(&w->root, &all);
    for (ControlRef c : all)
        RemoveHandlersOf(c, nullptr);
    RemoveHandlersOf(nullptr, window);
    for (ControlRef c : all)
        delete c;
    auto& windows = Windows();
    windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
    delete w;
}

bool IsDialogWindow(WindowRef window) {
    return window && Dialog(window) != nullptr;
}

WindowRef FrontDialogWindow() {
    const auto& windows = Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->visible)
            return RefOf(*it);
    return nullptr;
}

void ShowWindow(WindowRef window) {
    if (DialogWindow* w = Dialog(window)) {
        w->visible = true;
        // A window shown comes to the front.
        auto& windows = Windows();
        windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
        windows.push_back(w);
    }
}

void HideWindow(WindowRef window) {
    if (DialogWindow* w = Dialog(window))
        w->visible = false;
}

void ShowSheetWindow(WindowRef sheet, WindowRef) {
    if (DialogWindow* w = Dialog(sheet)) {
        w->sheet = true;
        ShowWindow(sheet);
    }
}

void HideSheetWindow(WindowRef sheet) {
    HideWindow(sheet);
}

bool IsWindowVisible(WindowRef window) {
    DialogWindow* w = Dialog(window);
    return w && w->visible;
}

void SetWindowTitle(WindowRef window, ConstStringPtr title) {
    if (DialogWindow* w = Dialog(window))
        w->title = TitleText(title);
}

void MoveWindow(WindowRef window, int16_t left, int16_t top) {
    if (DialogWindow* w = Dialog(window)) {
        Rect& r = w->bounds;
        r = {top, left, int16_t(top + (r.bottom - r.top)), int16_t(left + (r.right - r.left))};
    }
}

Rect GetWindowBounds(WindowRef window) {
    DialogWindow* w = Dialog(window);
    return w ? w->bounds : Rect{0, 0, 0, 0};
}

void SetWRefCon(WindowRef window, int32_t refCon) {
    if (DialogWindow* w = Dialog(window))
        w->refCon = refCon;
}

int32_t GetWRefCon(WindowRef window) {
    DialogWindow* w = Dialog(window);
    return w ? w->refCon : 0;
}

// ---- Controls -------------------------------------------------------------------------------

ControlRef NewControl(WindowRef window, const Rect& bounds, ConstStringPtr title, int16_t value,
                      int16_t minimum, int16_t maximum, int16_t proc, int32_t refCon) {
    DialogWindow* w = Dialog(window);
    if (!w)
        return nullptr;
    auto* c = new OpaqueControlRef;
    c->window = window;
    c->parent = &w->root;
    c->proc = proc;
    c->bounds = bounds;
    if (title)
        CopyString(title, c->title);
    c->value = value;
    c->minimum = minimum;
    c->maximum = maximum;
    c->refCon = refCon;
    w->root.children.push_back(c);
    w->items.push_back(c);
    return c;
}

void DisposeControl(ControlRef control) {
    if (!control || !control->window)
        return;
    DialogWindow* w = Dialog(control->window);
    std::vector<ControlRef> all{control};
    Walk(control, &all);
    for (ControlRef c : all) {
        RemoveHandlersOf(c, nullptr);
        if (w) {
            if (w->focus == c)
                w->focus = nullptr;
            w->items.erase(std::remove(w->items.begin(), w->items.end(), c), w->items.end());
        }
    }
    Detach(control);
    for (ControlRef c : all)
        delete c;
}

OSStatus EmbedControl(ControlRef control, ControlRef container) {
    if (!control || !container || control->window != container->window || control == container)
        return errUnknownControl;
    for (ControlRef up = container; up; up = up->parent)
        if (up == control)
            return paramErr;
    Detach(control);
    control->parent = container;
    container->children.push_back(control);
    return noErr;
}

ControlRef GetRootControl(WindowRef window) {
    DialogWindow* w = Dialog(window);
    return w ? &w->root : nullptr;
}

WindowRef GetControlOwner(ControlRef control) {
    return control ? control->window : nullptr;
}

OSStatus CountSubControls(ControlRef control, uint16_t* count) {
    if (!control || !count)
        return errUnknownControl;
    *count = uint16_t(control->children.size());
    return noErr;
}

OSStatus GetIndexedSubControl(ControlRef control, uint16_t index, ControlRef* out) {
    if (!control || !out || index < 1 || index > control->children.size())
        return errUnknownControl;
    *out = control->children[index - 1];
    return noErr;
}

ControlRef GetDialogItemControl(DialogRef dialog, DialogItemIndex item) {
    DialogWindow* w = Dialog(dialog);
    if (!w || item < 1 || size_t(item) > w->items.size())
        return nullptr;
    return w->items[size_t(item) - 1];
}

DialogItemIndex CountDialogItems(DialogRef dialog) {
    DialogWindow* w = Dialog(dialog);
    return w ? DialogItemIndex(w->items.size()) : 0;
}

DialogItemIndex GetDialogItemIndex(ControlRef control) {
    DialogWindow* w = control ? Dialog(control->window) : nullptr;
    if (!w)
        return 0;
    auto at = std::find(w->items.begin(), w->items.end(), control);
    return at == w->items.end() ? 0 : DialogItemIndex(at - w->items.begin() + 1);
}

OSType GetControlKind(ControlRef control) {
    if (!control)
        return 0;
    switch (control->proc) {
    case 0:
        return kControlKindRoot;
    case kControlBevelButtonSmallBevelProc:
    case kControlBevelButtonNormalBevelProc:
    case kControlBevelButtonLargeBevelProc:
        return kControlKindBevelButton;
    case kControlSliderProc:
        return kControlKindSlider;
    case kControlTriangleProc:
    case kControlTriangleAutoToggleProc:
        return kControlKindDisclosureTriangle;
    case kControlProgressBarProc:
        return kControlKindProgressBar;
    case kControlTabLargeProc:
    case kControlTabSmallProc:
        return kControlKindTabs;
    case kControlSeparatorLineProc:
        return kControlKindSeparator;
    case kControlGroupBoxTextTitleProc:
        return kControlKindGroupBox;
    case kControlGroupBoxCheckBoxProc:
        return kControlKindCheckGroupBox;
    case kControlImageWellProc:
        return kControlKindImageWell;
    case kControlEditTextProc:
        return kControlKindEditText;
    case kControlStaticTextProc:
        return kControlKindStaticText;
    case kControlPictureProc:
    case kControlPictureNoTrackProc:
        return kControlKindPicture;
    case kControlIconProc:
    case kControlIconNoTrackProc:
    case kControlIconRefNoTrackProc:
        return kControlKindIcon;
    case kControlListBoxProc:
        return kControlKindListBox;
    case kControlPushButtonProc:
        return kControlKindPushButton;
    case kControlCheckBoxProc:
    case kControlCheckBoxAutoToggleProc:
        return kControlKindCheckBox;
    case kControlRadioButtonProc:
        return kControlKindRadioButton;
    case kControlPopupButtonProc:
    case kControlPopupMenuProc:
        return kControlKindPopupButton;
    case kControlTextViewProc:
        return kControlKindTextView;
    case kControlLinkProc:
        return kControlKindLink;
    default:
        return kControlKindUserPane;
    }
}

int16_t GetControlProc(ControlRef control) {
    return control ? control->proc : 0;
}

void GetControlBounds(ControlRef control, Rect* bounds) {
    if (control && bounds)
        *bounds = control->bounds;
}

void SetControlBounds(ControlRef control, const Rect* bounds) {
    if (control && bounds)
        control->bounds = *bounds;
}

void SetControlTitle(ControlRef control, ConstStringPtr title) {
    if (!control)
        return;
    if (title)
        CopyString(title, control->title);
    else
        control->title[0] = 0;
    Draw1Control(control);
}

void GetControlTitle(ControlRef control, Str255 title) {
    if (control)
        CopyString(control->title, title);
    else
        title[0] = 0;
}

int16_t GetControlValue(ControlRef control) {
    return control ? int16_t(std::clamp<int32_t>(control->value, -32768, 32767)) : 0;
}

void SetControlValue(ControlRef control, int16_t value) {
    SetControl32BitValue(control, value);
}

int32_t GetControl32BitValue(ControlRef control) {
    return control ? control->value : 0;
}

void SetControl32BitValue(ControlRef control, int32_t value) {
    if (!control)
        return;
    // The value stays within the range, as the platform keeps it.
    control->value =
        std::clamp(value, control->minimum, std::max(control->minimum, control->maximum));
    Draw1Control(control);
}

int16_t GetControlMinimum(ControlRef control) {
    return control ? int16_t(control->minimum) : 0;
}

void SetControlMinimum(ControlRef control, int16_t value) {
    if (control) {
        control->minimum = value;
        control->value = std::max(control->value, control->minimum);
    }
}

int16_t GetControlMaximum(ControlRef control) {
    return control ? int16_t(control->maximum) : 0;
}

void SetControlMaximum(ControlRef control, int16_t value) {
    if (control) {
        control->maximum = value;
        control->value = std::min(control->value, std::max(control->minimum, control->maximum));
    }
}

OSStatus GetControlCommandID(ControlRef control, uint32_t* command) {
    if (!control || !command)
        return errUnknownControl;
    *command = control->command;
    return noErr;
}

OSStatus SetControlCommandID(ControlRef control, uint32_t command) {
    if (!control)
        return errUnknownControl;
    control->command = command;
    return noErr;
}

OSStatus GetControlID(ControlRef control, ControlID* id) {
    if (!control || !id)
        return errUnknownControl;
    *id = control->id;
    return noErr;
}

OSStatus SetControlID(ControlRef control, const ControlID* id) {
    if (!control || !id)
        return errUnknownControl;
    control->id = *id;
    return noErr;
}

int32_t GetControlReference(ControlRef control) {
    return control ? control->refCon : 0;
}

void SetControlReference(ControlRef control, int32_t refCon) {
    if (control)
        control->refCon = refCon;
}

void ShowControl(ControlRef control) {
    if (control && !control->visible) {
        control->visible = true;
        Draw1Control(control);
    }
}

void HideControl(ControlRef control) {
    if (!control || !control->visible)
        return;
    control->visible = false;
    DialogWindow* w = Dialog(control->window);
    if (w && w->focus && !EffectivelyVisible(w->focus))
        ClearKeyboardFocus(control->window);
}

bool IsControlVisible(ControlRef control) {
    return control && control->visible;
}

OSStatus EnableControl(ControlRef control) {
    if (!control)
        return errUnknownControl;
    control->enabled = true;
    return noErr;
}

OSStatus DisableControl(ControlRef control) {
    if (!control)
        return errUnknownControl;
    control->enabled = false;
    return noErr;
}

bool IsControlEnabled(ControlRef control) {
    return control && control->enabled;
}

OSStatus ActivateControl(ControlRef control) {
    if (!control)
        return errUnknownControl;
    control->active = true;
    return noErr;
}

OSStatus DeactivateControl(ControlRef control) {
    if (!control)
        return errUnknownControl;
    control->active = false;
    return noErr;
}

bool IsControlActive(ControlRef control) {
    return control && control->active;
}

int16_t GetControlHilite(ControlRef control) {
    if (!control)
        return 0;
    if (!control->active)
        return kControlInactivePart;
    if (!control->enabled)
        return kControlDisabledPart;
    return control->pressedPart;
}

void HiliteControl(ControlRef control, int16_t part) {
    if (!control)
        return;
    control->pressedPart = part == kControlInactivePart || part == kControlDisabledPart ? 0 : part;
    if (part == kControlInactivePart)
        control->active = false;
    else if (part == kControlDisabledPart)
        control->enabled = false;
    Draw1Control(control);
}

void Draw1Control(ControlRef control) {
    if (control && EffectivelyVisible(control))
        ++control->drawCount;
}

uint32_t ControlDrawCount(ControlRef control) {
    return control ? control->drawCount : 0;
}

OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, int16_t part) {
    DialogWindow* w = Dialog(window);
    if (!w || (control && control->window != window))
        return errUnknownControl;
    if (part == kControlFocusNoPart)
        control = nullptr;
    if (w->focus == control)
        return noErr;
    if (ControlRef old = w->focus) {
        w->focus = nullptr;
        OpaqueEventRef lost;
        lost.eventClass = kEventClassControl;
        lost.kind = kEventControlSetFocusPart;
        lost.control = old;
        lost.part = kControlFocusNoPart;
        Dispatch(old, nullptr, &lost);
        if (old->proc == kControlEditTextProc)
            SendTextEvent(old, kEventTextAccepted);
    }
    if (control) {
        w->focus = control;
        OpaqueEventRef gained;
        gained.eventClass = kEventClassControl;
        gained.kind = kEventControlSetFocusPart;
        gained.control = control;
        gained.part = part == kControlFocusNextPart ? kControlEditTextPart : part;
        Dispatch(control, nullptr, &gained);
    }
    return noErr;
}

OSStatus ClearKeyboardFocus(WindowRef window) {
    return SetKeyboardFocus(window, nullptr, kControlFocusNoPart);
}

OSStatus GetKeyboardFocus(WindowRef window, ControlRef* control) {
    DialogWindow* w = Dialog(window);
    if (!w || !control)
        return errUnknownControl;
    *control = w->focus;
    return noErr;
}

OSStatus SendControlHit(ControlRef control, int16_t part) {
    if (!control)
        return errUnknownControl;
    OpaqueEventRef hit;
    hit.eventClass = kEventClassControl;
    hit.kind = kEventControlHit;
    hit.control = control;
    hit.part = part;
    return Dispatch(control, control->window, &hit);
}

// ---- Modal loops ----------------------------------------------------------------------------

bool RunDialogPass(WindowRef window) {
    if (!Dialog(window))
        return false;
    std::vector<ControlRef> controls;
    std::vector<DialogAction> actions;
    const bool answered = PlatformPass(window, &controls, &actions);

    EventRecord record;
    while (Dialog(window) && !AppModalLoopQuit(window) &&
           PlatformGetNextEvent(keyDownMask | autoKeyMask, &record))
        SendKey(window, record);

    for (const DialogAction& action : actions) {
        if (action.item < 0 || size_t(action.item) >= controls.size() || !Dialog(window) ||
            AppModalLoopQuit(window))
            continue;
        ControlRef c = controls[size_t(action.item)];
        if (TakeAction(c, action))
            SendControlHit(c, HitPartOf(c));
    }
    ServeLoopTimers();
    return answered;
}

bool RunClassicDialogPass(WindowRef window, EventRecord* event, DialogItemIndex* itemHit) {
    *itemHit = 0;
    if (!Dialog(window))
        return false;
    std::vector<ControlRef> controls;
    std::vector<DialogAction> actions;
    const bool answered = PlatformPass(window, &controls, &actions);
    for (const DialogAction& action : actions) {
        if (action.item < 0 || size_t(action.item) >= controls.size())
            continue;
        ControlRef c = controls[size_t(action.item)];
        if (TakeAction(c, action) && *itemHit == 0)
            *itemHit = GetDialogItemIndex(c);
    }
    if (!PlatformGetNextEvent(keyDownMask | autoKeyMask, event)) {
        *event = EventRecord{nullEvent, 0, PlatformTickCount(), PlatformGetGlobalMouse(),
                             PlatformCurrentModifiers()};
    }
    ServeLoopTimers();
    return answered;
}

void QuitAppModalLoopForWindow(WindowRef window) {
    if (DialogWindow* w = Dialog(window))
        w->quit = true;
}

bool AppModalLoopQuit(WindowRef window) {
    DialogWindow* w = Dialog(window);
    return !w || w->quit;
}

void ClearAppModalLoopQuit(WindowRef window) {
    if (DialogWindow* w = Dialog(window))
        w->quit = false;
}

void BeginDialogRun(WindowRef window) {
    std::vector<ControlRef> controls;
    if (Dialog(window))
        PlatformDialogBegin(Describe(window, &controls));
}

void EndDialogRun(WindowRef window) {
    std::vector<ControlRef> controls;
    PlatformDialogEnd(Dialog(window) ? Describe(window, &controls) : DialogFrame{});
}

// One key event of a classic dialog that its filter let through.
void SendKeyToDialog(WindowRef window, const EventRecord& record) {
    if (Dialog(window) && (record.what == keyDown || record.what == autoKey))
        SendKey(window, record);
}

LoopTimerRef InstallLoopTimer(double delay, double interval, LoopTimerProc proc, void* userData) {
    if (!proc)
        return nullptr;
    auto micros = [](double seconds) { return uint64_t(std::max(0.0, seconds) * 1e6); };
    auto timer = std::make_unique<OpaqueLoopTimer>();
    timer->due = CurrentClock().Microseconds() + micros(delay);
    timer->interval = std::max<uint64_t>(1, micros(interval));
    timer->proc = proc;
    timer->userData = userData;
    timer->removed = false;
    LoopTimerRef ref = timer.get();
    Timers().push_back(std::move(timer));
    return ref;
}

void RemoveLoopTimer(LoopTimerRef timer) {
    auto& timers = Timers();
    for (auto& t : timers)
        if (t.get() == timer)
            t->removed = true;
    if (gTimerDepth == 0)
        timers.erase(
            std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->removed; }),
            timers.end());
}

void ServeLoopTimers() {
    auto& timers = Timers();
    ++gTimerDepth;
    // A procedure may install timers: those wait for the next pass.
    const size_t count = timers.size();
    for (size_t i = 0; i < count; ++i) {
        OpaqueLoopTimer* t = timers[i].get();
        const uint64_t now = CurrentClock().Microseconds();
        if (t->removed || now < t->due)
            continue;
        t->due = std::max(t->due + t->interval, now);
        t->proc(t, t->userData);
    }
    --gTimerDepth;
    if (gTimerDepth == 0)
        timers.erase(
            std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->removed; }),
            timers.end());
}

DialogFrame DescribeDialogWindow(WindowRef window) {
    std::vector<ControlRef> controls;
    return Dialog(window) ? Describe(window, &controls) : DialogFrame{};
}
