// The modal runner, its key and hit rules, control lookup, and the
// windows made from interface tables.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"

namespace {

// The handler's procedure reference, made once for the whole run.
const EventHandlerUPP gStandardHandlerUPP = NewEventHandlerUPP(StandardDialogHandler);

// The length byte is zeroed first, so the string starts out empty and ends up holding the number
// alone.
void NumberText(long number, Str255 out) {
    out[0] = 0;
    AddNumToString(int32_t(number), out);
}

// Removes the runner's handler when the run ends however it ends, so a
// window run again never reaches a finished run's record.
class InstalledHandler {
public:
    explicit InstalledHandler(EventHandlerRef ref) : ref_(ref) {}
    ~InstalledHandler() { RemoveEventHandler(ref_); }
    // Copying is barred because two copies would each remove the same handler when they are
    // destroyed.
    InstalledHandler(const InstalledHandler&) = delete;
    InstalledHandler& operator=(const InstalledHandler&) = delete;

private:
    EventHandlerRef ref_;
};

// Adds everything nested below the control, parents before their children, but not the control
// itself. Sub-control indexes start at 1, as GetIndexedSubControl expects.
void Collect(ControlRef control, std::vector<ControlRef>* out) {
    uint16_t count = 0;
    if (CountSubControls(control, &count) != noErr)
        return;
    for (uint16_t i = 1; i <= count; ++i) {
        ControlRef sub = nullptr;
        if (GetIndexedSubControl(control, i, &sub) == noErr) {
            out->push_back(sub);
            Collect(sub, out);
        }
    }
}

} // namespace

// ---- The runner -------------------------------------------------------------------------------

DialogHandler::DialogHandler()
    : procRef(nullptr), result(0), bevelEnds(1), dialogProc(nullptr), controlProc(nullptr) {}

// RunStandardDialog leaves procRef null in its own record, so the end of a run doesn't dispose of
// the shared gStandardHandlerUPP.
DialogHandler::~DialogHandler() {
    Dispose();
}

// Clearing procRef makes a second call harmless, which matters because the destructor calls this
// again.
void DialogHandler::Dispose() {
    if (procRef) {
        DisposeEventHandlerUPP(procRef);
        procRef = nullptr;
    }
}

// Runs the window until a hit ends the modal loop, then returns the command of the control hit
// last. The window is neither hidden nor disposed of here, so that stays with the caller. Must be
// called on the main thread.
OSType RunStandardDialog(WindowRef window, WindowRef parent, unsigned char sheet) {
    PlatformRequireMainThread("RunStandardDialog");
    // Read before SetApplCursor and ShowInterface run, so that the end of the run can put back the
    // cursor state the caller had.
    const uint8_t cursorWasShown = cursorVIS;
    DialogHandler handler;

    // The parent and the bevel setting are both read before Reset, which also runs ahead of the
    // early return below, so a failed run uses up the parameters too.
    if (!parent)
        parent = dlogPARAMS.parentWindow;
    handler.bevelEnds = dlogPARAMS.bevelEndsDialog;
    dlogPARAMS.Reset();

    // Hits and first key presses are asked for. Key repeats are not, though HandleDialogKeys would
    // accept them from another installation.
    static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlHit},
                                            {kEventClassKeyboard, kEventRawKeyDown}};
    EventHandlerRef installed = nullptr;
    const OSStatus err =
        InstallWindowEventHandler(window, gStandardHandlerUPP, 2, kEvents, &handler, &installed);
    // Leaving here needs no cleanup: the port hasn't been pushed and the event state hasn't been
    // changed yet.
    if (err != noErr) {
        ReportHandlerInstallFailure(err);
        return kCommandCancel;
    }
    // Declared after the record on purpose: locals are destroyed in reverse order, so the handler
    // is removed before the DialogHandler it points to goes away.
    InstalledHandler removal(installed);

    FixParamText(window);
    PushPort();
    SetPort_(window, nullptr);
    // Clicks and keys queued before the dialog appeared are dropped, so that they can't answer it
    // unseen.
    PlatformFlushEvents(kInputEventsMask);

    // A free window is centred before it is shown. A sheet is skipped because ShowSheetWindow
    // places it itself.
    if (parent && !sheet)
        CenterDialogInWindow(window, parent);
    if (parent && sheet)
        ShowSheetWindow(window, parent);
    else
        ShowWindow(window);

    SystemIdle();
    // Remembered so that events are switched off again at the end only if some were off at the
    // start.
    const uint8_t allWereEnabled = AllEventsEnabled();
    EnableAllEvents();
    SetApplCursor();
    ShowInterface();

    // Nothing can answer the dialog: it ends as cancelled.
    if (!RunAppModalLoop(window))
        handler.result = kCommandCancel;

    // Takes the focus away while the handler and window still exist. An edit field that held it
    // gets its focus-lost event and then kEventTextAccepted, so its last text is reported before
    // the caller disposes of the window.
    ClearKeyboardFocus(window);
    PlatformFlushEvents(kInputEventsMask);
    HideCursorIfHiddenBefore(cursorWasShown);
    if (!allWereEnabled)
        DisableAllEvents();
    PopPort();
    return handler.result;
}

// Opens the bracket that EndClassicModal closes. The returned flag is the event state found on
// entry and must be handed back there unchanged; the pushed port also relies on that second call.
uint8_t BeginClassicModal(WindowRef window) {
    SetApplCursor();
    ShowInterface();
    const uint8_t allWereEnabled = AllEventsEnabled();
    EnableAllEvents();
    ShowWindow(window);
    PushPort();
    SetPort_(window, nullptr);
    PlatformFlushEvents(kInputEventsMask);
    return allWereEnabled;
}

// The port is popped before the window is disposed of, because BeginClassicModal made that window
// the current port. The window is gone after this call.
void EndClassicModal(WindowRef window, uint8_t allWereEnabled) {
    PlatformFlushEvents(kInputEventsMask);
    PopPort();
    DisposeWindow(window);
    if (!allWereEnabled)
        DisableAllEvents();
}

// Turns Escape, Return and Enter into a press of the matching button, which then travels the same
// path as a mouse hit. Once a button is found the key counts as handled, even if
// PostControlClickEvent ignores it because the button is disabled. Other keys are passed on, so
// typing still reaches the text fields.
OSStatus HandleDialogKeys(EventRef event) {
    if (event->eventClass != kEventClassKeyboard ||
        (event->kind != kEventRawKeyDown && event->kind != kEventRawKeyRepeat))
        return eventNotHandledErr;
    ControlRef control = nullptr;
    switch (event->charCode) {
    // A dialog with no cancel button, such as a plain notice, lets Escape press OK instead.
    case 0x1B:
        control = GetControlByCommand(event->window, kCommandCancel);
        if (!control)
            control = GetControlByCommand(event->window, kCommandOK);
        break;
    case 0x0D:
    case 0x03:
        control = GetControlByCommand(event->window, kCommandOK);
        break;
    default:
        return eventNotHandledErr;
    }
    if (!control)
        return eventNotHandledErr;
    PostControlClickEvent(control, 1);
    return noErr;
}

// The data pointer is the DialogHandler on RunStandardDialog's stack, so it's valid only while
// that run lasts. A hit is recorded but still reported as not handled, which leaves it open to
// other handlers.
OSStatus StandardDialogHandler(EventHandlerCallRef, EventRef event, void* data) {
    auto* handler = static_cast<DialogHandler*>(data);
    if (event->eventClass == kEventClassKeyboard)
        return HandleDialogKeys(event);
    if (event->eventClass == kEventClassControl && event->kind == kEventControlHit) {
        ControlRef control = event->control;
        const OSType kind = GetControlKind(control);
        uint32_t command = 0;
        GetControlCommandID(control, &command);
        // Stored for each hit, including those that don't end the run. Ticking a check box leaves
        // its command here until a press of OK overwrites it with kCommandOK, so the value
        // returned is that of the closing hit.
        handler->result = command;
        // Push buttons and links end the run whatever their command, and bevel buttons do so only
        // when bevelEnds is set. A control of another kind ends it only if it carries the OK or
        // cancel command.
        if (kind == kControlKindPushButton || kind == kControlKindLink ||
            (kind == kControlKindBevelButton && handler->bevelEnds) || command == kCommandOK ||
            command == kCommandCancel)
            QuitAppModalLoopForWindow(GetControlOwner(control));
    }
    return eventNotHandledErr;
}

// Acts as a click made by the program. A control that is disabled, inactive or already held down
// is left alone, since GetControlHilite is nonzero for each of these. The value is set before the
// hit is sent, so handlers read the new one; it's clamped to the control's range on the way.
void PostControlClickEvent(ControlRef control, signed char value) {
    if (!control || !IsControlEnabled(control) || GetControlHilite(control) != 0)
        return;
    SetControlValue(control, value);
    SendControlHit(control, kControlNoPart);
}

// ---- Finding controls -------------------------------------------------------------------------

ControlRef GetControlBySignature(WindowRef window, OSType signature, int32_t number) {
    // All nested controls are gathered first and then compared, so with duplicate IDs the first
    // one in tree order wins.
    std::vector<ControlRef> all;
    if (ControlRef root = GetRootControl(window))
        Collect(root, &all);
    for (ControlRef c : all) {
        ControlID id;
        if (GetControlID(c, &id) == noErr && id.signature == signature && id.id == number)
            return c;
    }
    return nullptr;
}

// The ID starts as zeros because GetControlID leaves it untouched on failure, so a null control
// gives signature 0.
OSType GetControlSignature(ControlRef control) {
    ControlID id = {0, 0};
    GetControlID(control, &id);
    return id.signature;
}

// Searches depth first: a child is tested, then everything inside it, then its next sibling. The
// starting control itself isn't tested, and the first match wins when a command is used twice.
ControlRef SearchSubControlsByCommand(ControlRef control, uint32_t command) {
    uint16_t count = 0;
    if (CountSubControls(control, &count) != noErr)
        return nullptr;
    for (uint16_t i = 1; i <= count; ++i) {
        ControlRef sub = nullptr;
        if (GetIndexedSubControl(control, i, &sub) != noErr)
            continue;
        uint32_t subCommand = 0;
        if (GetControlCommandID(sub, &subCommand) == noErr && subCommand == command)
            return sub;
        if (ControlRef nested = SearchSubControlsByCommand(sub, command))
            return nested;
    }
    return nullptr;
}

ControlRef GetControlByCommand(WindowRef window, uint32_t command) {
    ControlRef root = GetRootControl(window);
    return root ? SearchSubControlsByCommand(root, command) : nullptr;
}

// A missing control gives 0, the same answer as an unticked box. The result is narrowed to eight
// bits, so only values from -128 to 127 come through intact.
int8_t GetControlValueByCommand(WindowRef window, uint32_t command) {
    ControlRef control = GetControlByCommand(window, command);
    return control ? int8_t(GetControlValue(control)) : 0;
}

// The buffer isn't written when no control has the command, so the caller should fill it
// beforehand.
void GetControlTextByCommand(WindowRef window, uint32_t command, unsigned char* text) {
    if (ControlRef control = GetControlByCommand(window, command))
        GetControlText(control, text);
}

// The command is what makes the button work: HandleDialogKeys finds it by kCommandOK and the
// runner ends on it. The isDefault mark plays no part in either.
void SetDefaultControl(ControlRef control, unsigned char flag) {
    if (!control)
        return;
    control->isDefault = flag != 0;
    SetControlCommandID(control, kCommandOK);
}

void SetCancelControl(ControlRef control, unsigned char flag) {
    if (!control)
        return;
    control->isCancel = flag != 0;
    SetControlCommandID(control, kCommandCancel);
}

void SetIndeterminateFlag(ControlRef control, unsigned char flag) {
    if (control)
        control->indeterminate = flag != 0;
}

// Reads and rewrites the static texts directly under the root. Those embedded in a group box or
// other container aren't visited.
void FixParamText(WindowRef window) {
    ControlRef root = GetRootControl(window);
    uint16_t count = 0;
    if (!root || CountSubControls(root, &count) != noErr)
        return;
    for (uint16_t i = 1; i <= count; ++i) {
        ControlRef sub = nullptr;
        if (GetIndexedSubControl(root, i, &sub) != noErr ||
            GetControlKind(sub) != kControlKindStaticText)
            continue;
        Str255 text;
        GetControlText(sub, text);
        SetControlText(sub, text);
    }
}

void ImportCarbonFramework() {}

// ---- Interface tables ---------------------------------------------------------------------------

IBNibRef QNEngineNIB = nullptr;

namespace {

// A local static is built on first use, so tables can be registered even while other globals are
// still being set up. The engine's own table is in the list from the start.
std::vector<const NibFile*>& Nibs() {
    static std::vector<const NibFile*> nibs = {&kQNEngineNib};
    return nibs;
}

// "One|Two" gives two labels and "A||B" gives three, the middle one empty. The last push has no
// bar to trigger it, so even an empty string yields one empty label.
std::vector<std::string> SplitLabels(const char* text) {
    std::vector<std::string> labels;
    std::string current;
    for (const char* p = text; *p; ++p) {
        if (*p == '|') {
            labels.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    labels.push_back(current);
    return labels;
}

} // namespace

// A table with a known name takes over that table's slot, so the engine's own one can be replaced.
// Only the pointer is kept, so the table must outlive its use here.
void RegisterNib(const NibFile* nib) {
    if (!nib)
        return;
    auto& nibs = Nibs();
    for (const NibFile*& known : nibs) {
        if (std::strcmp(known->name, nib->name) == 0) {
            known = nib;
            return;
        }
    }
    nibs.push_back(nib);
}

OSStatus CreateNibReference(const char* name, IBNibRef* nib) {
    *nib = nullptr;
    for (const NibFile* known : Nibs()) {
        if (name && std::strcmp(known->name, name) == 0) {
            *nib = known;
            return noErr;
        }
    }
    return kIBCarbonRuntimeCantFindNibFile;
}

// Nothing to free: a reference is the registered table's own pointer, not a copy.
void DisposeNibReference(IBNibRef) {}

// Builds the window and its controls in table order. The caller owns the result and must dispose
// of it; on failure the output is null.
OSStatus CreateWindowFromNib(IBNibRef nib, const char* name, WindowRef* window) {
    *window = nullptr;
    if (!nib || !name)
        return paramErr;
    const NibWindow* found = nullptr;
    // The loop doesn't stop at a match, so the last window of a given name is the one used.
    for (int i = 0; i < nib->count; ++i)
        if (std::strcmp(nib->windows[i].name, name) == 0)
            found = &nib->windows[i];
    if (!found)
        return kIBCarbonRuntimeCantFindObject;

    Str255 title;
    CToPStr(found->title, title);
    Rect bounds = DlogPosition(found->width, found->height, 0);
    WindowRef made = NewDialogWindow(bounds, title, found->sheet);
    if (!made)
        return kIBCarbonRuntimeCantFindObject;
    std::vector<ControlRef> controls;
    for (int i = 0; i < found->count; ++i) {
        const NibControl& spec = found->controls[i];
        Str255 text;
        CToPStr(spec.title, text);
        // For pop-up buttons and tabs the title string holds the labels, separated by bars, so
        // it's split up below rather than used as a title.
        const bool labelled = spec.proc == kControlPopupButtonProc ||
                              spec.proc == kControlTabLargeProc ||
                              spec.proc == kControlTabSmallProc;
        // The result is used without a null check because NewControl fails only for an unknown
        // window, and this one has just been made.
        ControlRef c = NewControl(made, spec.bounds, labelled ? nullptr : text, spec.value,
                                  spec.minimum, spec.maximum, spec.proc, 0);
        if (labelled)
            c->labels = SplitLabels(spec.title);
        if (spec.proc == kControlEditTextProc || spec.proc == kControlStaticTextProc ||
            spec.proc == kControlTextViewProc)
            c->text.assign(reinterpret_cast<const char*>(text + 1), text[0]);
        SetControlCommandID(c, spec.command);
        const ControlID id = {spec.signature, spec.id};
        SetControlID(c, &id);
        // The parent is an index into this same table and must come earlier, since only controls
        // already made can be looked up. An entry with parent 1 at index 3 goes into controls[1];
        // with -1 it stays under the root.
        if (spec.parent >= 0 && spec.parent < i)
            EmbedControl(c, controls[size_t(spec.parent)]);
        if (spec.flags & kNibDefault)
            c->isDefault = true;
        if (spec.flags & kNibCancel)
            c->isCancel = true;
        if (spec.flags & kNibHidden)
            c->visible = false;
        if (spec.flags & kNibDisabled)
            c->enabled = false;
        if (spec.flags & kNibPassword)
            c->password = true;
        // One push per entry keeps this list's indexes equal to the table's, which the parent
        // lookup depends on.
        controls.push_back(c);
    }
    *window = made;
    return noErr;
}

// If no table has this name, QNEngineNIB becomes null and GetNibWindow then returns null for it.
void LoadQNEngineNib() {
    CreateNibReference("QN Engine", &QNEngineNIB);
}

WindowRef GetNibWindow(IBNibRef nib, const char* name) {
    WindowRef window = nullptr;
    if (nib)
        CreateWindowFromNib(nib, name, &window);
    return window;
}

// Makes, runs and disposes of a window in one call. A window that can't be made counts as
// cancelled, after an alert with the error number.
OSType StandardDialog(const char* nibName, const char* windowName, WindowRef parent,
                      unsigned char sheet) {
    IBNibRef nib = nullptr;
    OSStatus err = CreateNibReference(nibName, &nib);
    if (err != noErr) {
        Str255 number;
        NumberText(err, number);
        AlertDialog("CreateNibReference() failed."_p, number, "OK"_p);
    }
    WindowRef window = nullptr;
    err = CreateWindowFromNib(nib, windowName, &window);
    if (err != noErr) {
        Str255 number;
        NumberText(err, number);
        AlertDialog("CreateWindowFromNib() failed."_p, number, "OK"_p);
        return kCommandCancel;
    }
    const OSType result = RunStandardDialog(window, parent, sheet);
    // Comes after the run has returned, when its handler is already removed and the result copied
    // out.
    DisposeWindow(window);
    DisposeNibReference(nib);
    return result;
}
