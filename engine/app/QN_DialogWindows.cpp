/*
 * Keeps dialog windows and their controls as records in memory; nothing here paints, and a redraw
 * only raises a counter. A window reference is the address of its record, and DialogOf checks it
 * against one shared list before the record is used. Each window has a root control heading a
 * tree, which serves nesting, visibility and searches, and beside it a flat item list that gives
 * dialog items their numbers. Making or disposing of a control must update both. Hits and focus
 * changes go out as events through DispatchDialogEvent.
 */
#include "engine/app/QN_DialogWindows.h"

#include <algorithm>

#include "engine/app/QN_DialogModel.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Window.h"

// ---- The window record ----------------------------------------------------------------------

std::vector<DialogWindow*>& DialogWindowList() {
    // The list holds the only owning pointers: NewDialogWindow allocates the records and
    // DisposeWindow deletes them.
    static std::vector<DialogWindow*> windows; // back to front
    return windows;
}

// The reference is only compared, not followed, until it matches a listed record. That lets
// callers pass null, a disposed window or the game window and simply get null back.
DialogWindow* DialogOf(WindowRef window) {
    auto* candidate = reinterpret_cast<DialogWindow*>(window);
    for (DialogWindow* w : DialogWindowList())
        if (w == candidate)
            return w;
    return nullptr;
}

WindowRef RefOf(DialogWindow* window) {
    return reinterpret_cast<WindowRef>(window);
}

// The first byte is the length and the text follows it, so at most 255 characters are taken. A
// null title becomes an empty string.
std::string PascalText(ConstStringPtr title) {
    return title ? std::string(reinterpret_cast<const char*>(title + 1), title[0]) : std::string();
}

// ---- Walks over controls --------------------------------------------------------------------

bool IsTextControl(ControlRef c) {
    return c->proc == kControlEditTextProc || c->proc == kControlStaticTextProc ||
           c->proc == kControlTextViewProc;
}

// Shown: itself and every control it is embedded in.
bool EffectivelyVisible(ControlRef c) {
    for (; c; c = c->parent)
        if (!c->visible)
            return false;
    return true;
}

// One disabled or inactive container switches off everything inside it, even though the inner
// controls keep their own flags. GetControlHilite, by contrast, looks at a single control.
bool EffectivelyActive(ControlRef c) {
    for (; c; c = c->parent)
        if (!c->active || !c->enabled)
            return false;
    return true;
}

// Lists parents before children and leaves out the starting control. Disposal gathers the whole
// list this way first, because the tree can't be walked once its nodes are being deleted.
void WalkControls(ControlRef control, std::vector<ControlRef>* out) {
    for (ControlRef child : control->children) {
        out->push_back(child);
        WalkControls(child, out);
    }
}

namespace {

// Takes the control out of the tree only. Its place in the window's item list is untouched, so
// EmbedControl can move a control without renumbering the items.
void Detach(ControlRef control) {
    if (ControlRef parent = control->parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), control), siblings.end());
        control->parent = nullptr;
    }
}

} // namespace

// ---- Windows --------------------------------------------------------------------------------

WindowRef NewDialogWindow(const Rect& bounds, ConstStringPtr title, bool sheet) {
    // An empty or inverted rectangle is refused here, so callers must check for null.
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top)
        return nullptr;
    auto* w = new DialogWindow;
    w->bounds = bounds;
    w->title = PascalText(title);
    w->sheet = sheet;
    w->root.proc = 0;
    // The root starts at 0,0 and takes the window's size, in the order top, left, bottom, right. A
    // window at {40, 60, 240, 360} gets a root of {0, 0, 200, 300}.
    w->root.bounds = {0, 0, int16_t(bounds.bottom - bounds.top),
                      int16_t(bounds.right - bounds.left)};
    // The root carries its window too, so that EmbedControl's same-window test accepts it as a
    // container.
    w->root.window = RefOf(w);
    DialogWindowList().push_back(w);
    return RefOf(w);
}

// Handlers are removed while the controls still exist, and only then are the controls deleted. The
// root isn't in the gathered list: it's part of the record and goes with it. Disposing of an
// unknown window does nothing.
void DisposeWindow(WindowRef window) {
    DialogWindow* w = DialogOf(window);
    if (!w)
        return;
    std::vector<ControlRef> all;
    WalkControls(&w->root, &all);
    for (ControlRef c : all)
        RemoveDialogHandlersOf(c, nullptr);
    RemoveDialogHandlersOf(nullptr, window);
    for (ControlRef c : all)
        delete c;
    auto& windows = DialogWindowList();
    windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
    delete w;
}

bool IsDialogWindow(WindowRef window) {
    return window && DialogOf(window) != nullptr;
}

// Searches from the end of the list, which is the front. Hidden windows keep their place in the
// order but are passed over.
WindowRef FrontDialogWindow() {
    const auto& windows = DialogWindowList();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->visible)
            return RefOf(*it);
    return nullptr;
}

void ShowWindow(WindowRef window) {
    if (DialogWindow* w = DialogOf(window)) {
        w->visible = true;
        // A window shown comes to the front.
        auto& windows = DialogWindowList();
        // Removing the entry before adding it again keeps each window in the list once, also when
        // it was already showing.
        windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
        windows.push_back(w);
    }
}

void HideWindow(WindowRef window) {
    if (DialogWindow* w = DialogOf(window))
        w->visible = false;
}

void ShowSheetWindow(WindowRef sheet, WindowRef parent) {
    DialogWindow* w = DialogOf(sheet);
    if (!w)
        return;
    w->sheet = true;
    // A sheet hangs from its parent's top edge, centred across it, so that
    // it shows whose it is; a parent that is neither a dialog nor the game
    // window leaves it where it is.
    Rect below = {0, 0, 0, 0};
    if (const DialogWindow* p = DialogOf(parent))
        below = p->bounds;
    else if (parent && parent == mainWIND && PlatformWindowIsOpen())
        below = PlatformWindowBounds();
    // Still empty when no usable parent was found, in which case the sheet isn't moved.
    if (below.right > below.left) {
        const int width = w->bounds.right - w->bounds.left;
        // With a parent from 100 to 500 and a sheet 300 wide, the left edge is 100 + (400 - 300) /
        // 2 = 150. A sheet 500 wide starts at 50 and hangs over equally on both sides.
        MoveWindow(sheet, int16_t(below.left + (below.right - below.left - width) / 2), below.top);
    }
    ShowWindow(sheet);
}

void HideSheetWindow(WindowRef sheet) {
    HideWindow(sheet);
}

bool IsWindowVisible(WindowRef window) {
    DialogWindow* w = DialogOf(window);
    return w && w->visible;
}

void SetWindowTitle(WindowRef window, ConstStringPtr title) {
    if (DialogWindow* w = DialogOf(window))
        w->title = PascalText(title);
}

void MoveWindow(WindowRef window, int16_t left, int16_t top) {
    if (DialogWindow* w = DialogOf(window)) {
        Rect& r = w->bounds;
        // The size is worked out from the old bounds before they are replaced, so only the
        // position changes: {10, 20, 110, 220} moved to left 50, top 30 becomes {30, 50, 130,
        // 250}.
        r = {top, left, int16_t(top + (r.bottom - r.top)), int16_t(left + (r.right - r.left))};
    }
}

// Follows the same rule as NewDialogWindow: a rectangle without width or height is ignored and the
// old bounds stay.
void SetWindowBounds(WindowRef window, const Rect& bounds) {
    if (DialogWindow* w = DialogOf(window))
        if (bounds.right > bounds.left && bounds.bottom > bounds.top)
            w->bounds = bounds;
}

// An unknown window gives an empty rectangle, which can be told apart because windows can't be
// created with one.
Rect GetWindowBounds(WindowRef window) {
    DialogWindow* w = DialogOf(window);
    return w ? w->bounds : Rect{0, 0, 0, 0};
}

void SetWRefCon(WindowRef window, int32_t refCon) {
    if (DialogWindow* w = DialogOf(window))
        w->refCon = refCon;
}

int32_t GetWRefCon(WindowRef window) {
    DialogWindow* w = DialogOf(window);
    return w ? w->refCon : 0;
}

// ---- Controls -------------------------------------------------------------------------------

ControlRef NewControl(WindowRef window, const Rect& bounds, ConstStringPtr title, int16_t value,
                      int16_t minimum, int16_t maximum, int16_t proc, int32_t refCon) {
    // A new control starts directly under the root; EmbedControl moves it deeper afterwards. The
    // window owns it from here on.
    DialogWindow* w = DialogOf(window);
    if (!w)
        return nullptr;
    auto* c = new OpaqueControlRef;
    c->window = window;
    c->parent = &w->root;
    c->proc = proc;
    c->bounds = bounds;
    if (title)
        CopyString(title, c->title);
    // Stored as given, without clamping; the range is applied by the value, minimum and maximum
    // setters.
    c->value = value;
    c->minimum = minimum;
    c->maximum = maximum;
    c->refCon = refCon;
    w->root.children.push_back(c);
    // Items are numbered in order of creation, and embedding doesn't change that number.
    w->items.push_back(c);
    return c;
}

// Disposes of the control together with everything embedded in it, so references to the nested
// controls become invalid as well.
void DisposeControl(ControlRef control) {
    if (!control || !control->window)
        return;
    DialogWindow* w = DialogOf(control->window);
    std::vector<ControlRef> all{control};
    WalkControls(control, &all);
    for (ControlRef c : all) {
        RemoveDialogHandlersOf(c, nullptr);
        if (w) {
            // The focus is dropped silently here, without the events SetKeyboardFocus would send
            // to a control that is about to be deleted.
            if (w->focus == c)
                w->focus = nullptr;
            // Later items move down to close the gap: after item 2 of 4 is disposed of, the old
            // item 3 answers to number 2.
            w->items.erase(std::remove(w->items.begin(), w->items.end(), c), w->items.end());
        }
    }
    // Only the top control has a surviving parent that must forget it; the nested ones disappear
    // along with their own parents.
    Detach(control);
    for (ControlRef c : all)
        delete c;
}

OSStatus EmbedControl(ControlRef control, ControlRef container) {
    if (!control || !container || control->window != container->window || control == container)
        return errUnknownControl;
    // Putting a control inside one of its own descendants would make a loop, and the recursive
    // walks would then never end. The same test refuses to embed a root, since the root heads its
    // container's chain.
    for (ControlRef up = container; up; up = up->parent)
        if (up == control)
            return paramErr;
    Detach(control);
    control->parent = container;
    container->children.push_back(control);
    return noErr;
}

// Points into the window record itself, so it's valid only until DisposeWindow and isn't a
// separate allocation.
ControlRef GetRootControl(WindowRef window) {
    DialogWindow* w = DialogOf(window);
    return w ? &w->root : nullptr;
}

WindowRef GetControlOwner(ControlRef control) {
    return control ? control->window : nullptr;
}

// Counts direct children only; callers that need deeper levels recurse, as WalkControls does.
OSStatus CountSubControls(ControlRef control, uint16_t* count) {
    if (!control || !count)
        return errUnknownControl;
    *count = uint16_t(control->children.size());
    return noErr;
}

// Indexes run from 1 to the count. On failure the output is left as it was, so callers set it to
// null first.
OSStatus GetIndexedSubControl(ControlRef control, uint16_t index, ControlRef* out) {
    if (!control || !out || index < 1 || index > control->children.size())
        return errUnknownControl;
    *out = control->children[index - 1];
    return noErr;
}

// Item numbers start at 1 and cover the whole window, nested controls included. They're unrelated
// to the indexes of GetIndexedSubControl, which count within one parent.
ControlRef GetDialogItemControl(DialogRef dialog, DialogItemIndex item) {
    DialogWindow* w = DialogOf(dialog);
    if (!w || item < 1 || size_t(item) > w->items.size())
        return nullptr;
    return w->items[size_t(item) - 1];
}

DialogItemIndex CountDialogItems(DialogRef dialog) {
    DialogWindow* w = DialogOf(dialog);
    return w ? DialogItemIndex(w->items.size()) : 0;
}

// 0 means "not an item", which is also the answer for the root, as it is never put in the item
// list.
DialogItemIndex GetDialogItemIndex(ControlRef control) {
    DialogWindow* w = control ? DialogOf(control->window) : nullptr;
    if (!w)
        return 0;
    auto at = std::find(w->items.begin(), w->items.end(), control);
    return at == w->items.end() ? 0 : DialogItemIndex(at - w->items.begin() + 1);
}

// Several procs share one kind, so callers such as StandardDialogHandler can test the kind without
// knowing the variants. An unlisted proc counts as a user pane, while proc 0 is reserved for the
// root.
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
    case kControlRadioGroupProc:
        return kControlKindRadioGroup;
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

// Values outside 16 bits are held at the nearest end instead of wrapping, so 40000 reads as 32767.
// GetControl32BitValue gives the full number.
int16_t GetControlValue(ControlRef control) {
    return control ? int16_t(std::clamp<int32_t>(control->value, -32768, 32767)) : 0;
}

void SetControlValue(ControlRef control, int16_t value) {
    SetControl32BitValue(control, value);
}

int32_t GetControl32BitValue(ControlRef control) {
    return control ? control->value : 0;
}

// The upper bound is never taken below the minimum, because std::clamp requires its bounds in
// order. With a range of 0 to 1, a value of 5 becomes 1; with minimum 5 and maximum 2 the result
// is 5. A redraw is counted even if the value stays the same.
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

// Raising the minimum pulls a lower value up with it. Unlike setting the value, this doesn't count
// as a redraw.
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
        // The minimum wins over a smaller maximum: with minimum 3 and a new maximum of 1, a value
        // of 8 comes down to 3, not 1.
        control->value = std::min(control->value, std::max(control->minimum, control->maximum));
    }
}

// On failure the output isn't written, which is why callers start with a command of 0.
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

void SetControlAction(ControlRef control, ControlActionProcPtr action) {
    if (control)
        control->actionProc = action;
}

// Redraws only on a real change, and even then Draw1Control counts nothing while a container is
// hidden.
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
    DialogWindow* w = DialogOf(control->window);
    // The focus may sit inside the control being hidden, so its whole chain of containers is
    // checked. Hiding a group box therefore takes the focus from an edit field within it. The
    // visible flag has to be cleared first for this test to see the change.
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

// Active and enabled are separate flags. Reactivating a control that was also disabled leaves it
// disabled.
OSStatus DeactivateControl(ControlRef control) {
    if (!control)
        return errUnknownControl;
    control->active = false;
    return noErr;
}

bool IsControlActive(ControlRef control) {
    return control && control->active;
}

// The states are ranked: inactive hides disabled, and disabled hides a pressed part. A result of 0
// therefore means active, enabled and not held down, which is what PostControlClickEvent asks for.
int16_t GetControlHilite(ControlRef control) {
    if (!control)
        return 0;
    if (!control->active)
        return kControlInactivePart;
    if (!control->enabled)
        return kControlDisabledPart;
    return control->pressedPart;
}

// The two special parts clear a flag and forget any press. Part 0 only releases the press; it
// doesn't switch the control back on, which takes ActivateControl or EnableControl.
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

// Counts one redraw if the control and all its containers are visible.
void Draw1Control(ControlRef control) {
    if (control && EffectivelyVisible(control))
        ++control->drawCount;
}

uint32_t ControlDrawCount(ControlRef control) {
    return control ? control->drawCount : 0;
}

// Moves the focus, telling the old control first and the new one afterwards. Handlers run in the
// middle of this and must not dispose of the window or either control, which are still used after
// the dispatch.
OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, int16_t part) {
    DialogWindow* w = DialogOf(window);
    if (!w || (control && control->window != window))
        return errUnknownControl;
    // Asking for no part clears the focus, even when a control was passed.
    if (part == kControlFocusNoPart)
        control = nullptr;
    // Setting the same focus again sends no events, so text isn't reported as accepted twice.
    if (w->focus == control)
        return noErr;
    if (ControlRef old = w->focus) {
        // Cleared before the event goes out, so a handler that asks for the focus finds none, and
        // one that clears it again returns at once instead of recursing.
        w->focus = nullptr;
        OpaqueEventRef lost;
        lost.eventClass = kEventClassControl;
        lost.kind = kEventControlSetFocusPart;
        lost.control = old;
        lost.part = kControlFocusNoPart;
        DispatchDialogEvent(old, nullptr, &lost);
        if (old->proc == kControlEditTextProc)
            SendTextEvent(old, kEventTextAccepted);
    }
    if (control) {
        w->focus = control;
        OpaqueEventRef gained;
        gained.eventClass = kEventClassControl;
        gained.kind = kEventControlSetFocusPart;
        gained.control = control;
        // A request for the next part arrives at the control as its edit text part; other part
        // codes go through unchanged.
        gained.part = part == kControlFocusNextPart ? kControlEditTextPart : part;
        DispatchDialogEvent(control, nullptr, &gained);
    }
    return noErr;
}

OSStatus ClearKeyboardFocus(WindowRef window) {
    return SetKeyboardFocus(window, nullptr, kControlFocusNoPart);
}

// Success with a null control means that nothing has the focus; an error means the window is
// unknown or no output was given.
OSStatus GetKeyboardFocus(WindowRef window, ControlRef* control) {
    DialogWindow* w = DialogOf(window);
    if (!w || !control)
        return errUnknownControl;
    *control = w->focus;
    return noErr;
}

// Sends the hit whatever state the control is in; PostControlClickEvent is the call that checks
// first. The owner window is passed along with the control, which is how a handler installed on
// the window, such as the modal runner's, gets to see it. The event lives on this stack, so
// handlers must not keep its address.
OSStatus SendControlHit(ControlRef control, int16_t part) {
    if (!control)
        return errUnknownControl;
    OpaqueEventRef hit;
    hit.eventClass = kEventClassControl;
    hit.kind = kEventControlHit;
    hit.control = control;
    hit.part = part;
    return DispatchDialogEvent(control, control->window, &hit);
}
