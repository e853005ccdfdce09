// The modal passes of dialog windows: the frames the platform is shown,
// its clicks turned into control hits, the keys of the event queue sent
// to the window, and the timers the loops poll.
#include <algorithm>
#include <memory>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_DialogModel.h"
#include "engine/app/QN_DialogWindows.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Menus.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_WaitingTasks.h"

namespace {

// What a password field shows for each character: the bullet, in Mac Roman.
constexpr uint8_t kPasswordBullet = 0xA5;

// Gives the part code that RunDialogPass sends with a control's hit. It depends on the kind of
// control alone, not on where the click landed; kinds not named here, such as pop-ups, tabs and
// icons, report the button part.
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

// Decides, for TakeAction's default case, whether a click counts as a hit. The kinds listed only
// display something, so clicks on them end there; a kind not listed counts as clickable.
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

// A radio group keeps one of its buttons on: the group's value is the
// number of that button, counted from 1.
void ChooseInRadioGroup(ControlRef button) {
    // The caller must have checked that the parent exists and is a radio group, since it is used
    // here without a test.
    ControlRef group = button->parent;
    // The loop runs on after finding the button, so that the siblings behind it are switched off
    // too. With the second of three buttons chosen, the values become 0, 1, 0 and the group's
    // value 2.
    for (size_t i = 0; i < group->children.size(); ++i) {
        ControlRef sibling = group->children[i];
        sibling->value = sibling == button ? 1 : 0;
        if (sibling == button)
            group->value = int32_t(i + 1);
    }
}

// Applies a click or a new value as the control's own tracking would;
// answers whether the control took it.
bool TakeAction(ControlRef c, const DialogAction& action) {
    // Tested again at this point because the platform saw the frame earlier: a key or an earlier
    // action of the same pass may have hidden or disabled the control since.
    if (!EffectivelyVisible(c) || !EffectivelyActive(c))
        return false;
    switch (c->proc) {
    case kControlEditTextProc:
    case kControlTextViewProc:
        // A click in text takes the keyboard focus before the caret is placed.
        SetKeyboardFocus(c->window, c, kControlEditTextPart);
        // The action's value is the caret position here. Start and end are set alike, so nothing
        // stays selected, and the clamp keeps the caret in the text: position 40 in a text of 12
        // bytes becomes 12.
        c->selStart = c->selEnd =
            int16_t(std::clamp<int32_t>(action.value, 0, int32_t(c->text.size())));
        return true;
    case kControlCheckBoxAutoToggleProc:
    case kControlTriangleAutoToggleProc:
        // Only the auto-toggle kinds flip themselves. A plain check box goes to the default case,
        // where a click reports a hit but leaves the value as it was.
        c->value = c->value == 0 ? 1 : 0;
        return true;
    case kControlRadioButtonProc:
        // A radio button outside a radio group keeps its value; its hit is still reported, so the
        // receiver can set the buttons.
        if (c->parent && c->parent->proc == kControlRadioGroupProc)
            ChooseInRadioGroup(c);
        return true;
    default:
        if (action.kind == DialogActionKind::SetValue) {
            // The upper bound is raised to the minimum when the range is upside down, because
            // std::clamp needs bounds in order. A range of 1 to 0 thus gives 1 for whatever value
            // comes in.
            c->value = std::clamp(action.value, c->minimum, std::max(c->minimum, c->maximum));
            // The procedure is called after the new value is stored, so it can read it from the
            // control.
            if (c->actionProc)
                c->actionProc(c, kControlIndicatorPart);
        }
        return Tracks(c);
    }
}

// Walks the embedded controls depth first, a control before its own children, and adds each to
// both lists. The index of an item in the frame is therefore the index of its control in the other
// list, which is how the passes find the control an action means.
void AddFrameItems(ControlRef parent, WindowRef window, DialogFrame* frame,
                   std::vector<ControlRef>* controls) {
    DialogWindow* w = DialogOf(window);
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
        item.text = IsTextControl(c) ? c->text : PascalText(c->title);
        // One bullet per byte keeps the length, so the selection offsets still fit, and the typed
        // password does not go into the frame.
        if (c->password)
            item.text.assign(c->text.size(), char(kPasswordBullet));
        item.value = c->value;
        item.minimum = c->minimum;
        item.maximum = c->maximum;
        // Hidden controls are added as well, only marked as such; visibility and activity take the
        // enclosing controls into account.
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
            // The labels are the starting choice for both kinds, all enabled; a pop-up with a menu
            // replaces them below.
            item.menuItems = c->labels;
            item.menuEnabled.assign(c->labels.size(), true);
        }
        if (item.kind == DialogItemKind::PopupButton && (c->popupMenu || c->popupMenuID != 0)) {
            // A menu attached to the control comes before one looked up by its ID. If the lookup
            // finds none, the labels stay.
            if (MenuRef menu = c->popupMenu ? c->popupMenu : GetMenuHandle(c->popupMenuID)) {
                item.menuItems.clear();
                item.menuEnabled.clear();
                Str255 text;
                // Menu items count from 1, while the two vectors filled here count from 0.
                for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
                    GetMenuItemText(menu, i, text);
                    item.menuItems.push_back(PascalText(text));
                    item.menuEnabled.push_back(IsMenuItemEnabled(menu, i));
                }
            }
        }
        // These two additions must stay together and ahead of the recursion, or the item numbers
        // in the actions would lead to the wrong controls.
        frame->items.push_back(std::move(item));
        controls->push_back(c);
        AddFrameItems(c, window, frame, controls);
    }
}

// The window must be a live dialog, which the callers make sure of. The root is not an item
// itself; only what is embedded in it is described.
DialogFrame Describe(WindowRef window, std::vector<ControlRef>* controls) {
    DialogWindow* w = DialogOf(window);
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
    // The list runs back to front, and the frames keep that order, with the active dialog added
    // last as the topmost.
    for (DialogWindow* w : DialogWindowList()) {
        if (w != DialogOf(window) && w->visible) {
            // Actions are looked up among the top dialog's controls only, so the control lists of
            // the others are not kept.
            std::vector<ControlRef> ignored;
            below.push_back(Describe(RefOf(w), &ignored));
        }
    }
    const DialogFrame active = Describe(window, controls);
    // The pointers are taken only once all the frames below are stored, because a growing vector
    // moves its elements and would leave earlier pointers dangling.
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

// One turn of the modal loop: show the frame, send the waiting keys, apply the clicks, serve the
// timers. False means that the window was not live at the start or the platform gave up; a window
// closed during the turn does not change the answer.
bool RunDialogPass(WindowRef window) {
    if (!DialogOf(window))
        return false;
    std::vector<ControlRef> controls;
    std::vector<DialogAction> actions;
    const bool answered = PlatformPass(window, &controls, &actions);

    EventRecord record;
    // The window is tested before each event is fetched, since the handling of a key may close the
    // window or end the loop. Key events not fetched by then stay in the queue.
    while (DialogOf(window) && !AppModalLoopQuit(window) &&
           PlatformGetNextEvent(keyDownMask | autoKeyMask, &record))
        SendDialogKey(window, record);

    for (const DialogAction& action : actions) {
        // Skips actions that name no item of the frame. The window is tested for every action,
        // because the hit sent for one may dispose of the window and with it the controls the list
        // points to.
        if (action.item < 0 || size_t(action.item) >= controls.size() || !DialogOf(window) ||
            AppModalLoopQuit(window))
            continue;
        ControlRef c = controls[size_t(action.item)];
        if (TakeAction(c, action))
            SendControlHit(c, HitPartOf(c));
    }
    ServeLoopTimers();
    return answered;
}

// The pass for ModalDialog: instead of sending hits to handlers it returns an item number, 0 for
// none, and it fetches at most one key event for the caller to filter.
bool RunClassicDialogPass(WindowRef window, EventRecord* event, DialogItemIndex* itemHit) {
    *itemHit = 0;
    if (!DialogOf(window))
        return false;
    std::vector<ControlRef> controls;
    std::vector<DialogAction> actions;
    const bool answered = PlatformPass(window, &controls, &actions);
    for (const DialogAction& action : actions) {
        if (action.item < 0 || size_t(action.item) >= controls.size())
            continue;
        ControlRef c = controls[size_t(action.item)];
        // TakeAction stands first in the test so that every action is applied, even though only
        // the first one taken is reported.
        if (TakeAction(c, action) && *itemHit == 0)
            *itemHit = GetDialogItemIndex(c);
    }
    // With no key waiting, the caller gets a null event with the current time, mouse position and
    // modifiers, so its filter still has something to work on.
    if (!PlatformGetNextEvent(keyDownMask | autoKeyMask, event)) {
        *event = EventRecord{nullEvent, 0, PlatformTickCount(), PlatformGetGlobalMouse(),
                             PlatformCurrentModifiers()};
    }
    ServeLoopTimers();
    return answered;
}

// Only sets a flag; the loop ends when it next tests it, after the current pass has finished.
void QuitAppModalLoopForWindow(WindowRef window) {
    if (DialogWindow* w = DialogOf(window))
        w->quit = true;
}

// A window that is no longer live counts as quit, which ends the loop when a handler disposes of
// its dialog.
bool AppModalLoopQuit(WindowRef window) {
    DialogWindow* w = DialogOf(window);
    return !w || w->quit;
}

// Lets a window be run a second time, as the flag stays set after the first run. A quit asked for
// before RunAppModalLoop starts is wiped here too.
void ClearAppModalLoopQuit(WindowRef window) {
    if (DialogWindow* w = DialogOf(window))
        w->quit = false;
}

void BeginDialogRun(WindowRef window) {
    std::vector<ControlRef> controls;
    if (DialogOf(window))
        PlatformDialogBegin(Describe(window, &controls));
}

void EndDialogRun(WindowRef window) {
    std::vector<ControlRef> controls;
    // The window may have been disposed of during the run; the platform is then told of the end
    // with an empty frame.
    PlatformDialogEnd(DialogOf(window) ? Describe(window, &controls) : DialogFrame{});
}

// True means that the loop was quit or the window went away, false that a pass failed.
// EndDialogRun is reached in both cases, as the failure leaves by break.
bool RunAppModalLoop(WindowRef window) {
    bool answered = true;
    ClearAppModalLoopQuit(window);
    BeginDialogRun(window);
    while (!AppModalLoopQuit(window)) {
        if (!RunDialogPass(window)) {
            answered = false;
            break;
        }
    }
    EndDialogRun(window);
    return answered;
}

void RunSheetOrWindow(WindowRef window, WindowRef parent, uint32_t* command) {
    PushPort();
    if (parent)
        ShowSheetWindow(window, parent);
    else
        ShowWindow(window);
    SetPort_(window, nullptr);
    // The command is written only when the platform gave up, which counts as Cancel; otherwise it
    // keeps the value it has by the end of the loop.
    if (!RunAppModalLoop(window))
        *command = kCommandCancel;
    ClearKeyboardFocus(window);
    PopPort();
}

void ReportHandlerInstallFailure(OSStatus err) {
    Str255 number = {0};
    AddNumToString(int32_t(err), number);
    AlertDialog("InstallWindowEventHandler() failed."_p, number, "OK"_p);
}

DialogFrame DescribeDialogWindow(WindowRef window) {
    std::vector<ControlRef> controls;
    return DialogOf(window) ? Describe(window, &controls) : DialogFrame{};
}
