// The dialog parameters, the standard pieces and the classic dialogs.
#include <algorithm>
#include <string>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_MessageFit.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_DialogMeasure.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Text.h"
#include "engine/platform/QN_Window.h"

// Lays out and builds the dialogs' windows and controls, and runs the classic dialogs, which
// answer with an item number. The position functions work from a window's size, with the buttons
// measured from its bottom right corner. For messages, FitMessageDialog picks a size and measures
// the texts, and the two Fitted functions turn that same fit into rectangles. Classic dialogs are
// built from a packed item list; ModalDialog then runs passes on the front dialog until a click, a
// key filter or the platform ends it. The parameters here are shared by all dialogs and keep their
// values until they are set again or Reset.
DialogParams dlogPARAMS;
int16_t dialogsResFile = -1;

void DialogParams::Reset() {
    extraWidth = 0;
    extraHeight = 0;
    iconID = -1;
    charLimit = 0;
    iconCode = kNoIconCode;
    showCancel = 1;
    CopyString("OK"_p, okString);
    CopyString("Cancel"_p, cancelString);
    // A length byte of 0 is enough to empty a length-prefixed string; the bytes after it need no
    // clearing.
    thirdString[0] = 0;
    forceCharLimit = 0;
    cancelIsDefault = 0;
    parentWindow = nullptr;
    useSheet = 0;
    bevelEndsDialog = 1;
}

// A null title leaves the present one in place.
void DialogParams::SetOKString(const unsigned char* title) {
    if (title)
        CopyString(title, okString);
}

// ---- Standard pieces --------------------------------------------------------------------------

namespace {

bool GameWindowShown() {
    return mainWIND && PlatformWindowIsOpen() && PlatformWindowIsVisible();
}

// A window's content as its port sees it ((0, 0) to its size), and where
// that lies on the screen. The game window or a dialog window.
bool PortAndOrigin(WindowRef window, Rect* port, Point* origin) {
    // The screen rectangle is split into a size and an origin: a window from (100, 50) to (580,
    // 690), top before left, gives a port of 480 rows by 640 columns and the origin (100, 50).
    // Neither output is written when the answer is false.
    Rect global;
    if (IsDialogWindow(window))
        global = GetWindowBounds(window);
    else if (window && window == mainWIND && PlatformWindowIsOpen())
        global = PlatformWindowBounds();
    else
        return false;
    *port = {0, 0, int16_t(global.bottom - global.top), int16_t(global.right - global.left)};
    *origin = {global.top, global.left};
    return true;
}

// Centres the box across the area, then raises it by a third of the centred top, so that about a
// third of the free height lies above it. A box of 400 by 200 in an area of 640 by 480 gets the
// left 120 and the top 140 - 46 = 94. The extra height counts for the centring but not in the
// result, which leaves room to grow downwards. The origin turns the area's coordinates into screen
// ones.
Rect AlertRect(const Rect& area, Point origin, short width, short height, short extra,
               short lower) {
    const int left = area.left + (area.right - area.left) / 2 - width / 2;
    const int c = area.top + (area.bottom - area.top) / 2 - (height + extra) / 2;
    const int top = c + lower - c / 3;
    return {int16_t(top + origin.v), int16_t(left + origin.h), int16_t(top + origin.v + height),
            int16_t(left + origin.h + width)};
}

// Measures in the default text settings, whatever the caller has set, and puts the caller's back
// afterwards. A null title is 0 wide.
int16_t TitleWidth(const unsigned char* title) {
    PushTextParams();
    DefaultTextParams();
    const int16_t width = title ? StringWidth(title) : 0;
    PopTextParams();
    return width;
}

} // namespace

WindowRef NewStandardDialog(Rect* bounds, const unsigned char* title, unsigned char sheet) {
    return bounds ? NewDialogWindow(*bounds, title, sheet != 0) : nullptr;
}

Rect DlogPosition(short width, short height, short extra) {
    Rect port;
    Point origin;
    if (GameWindowShown() && PortAndOrigin(mainWIND, &port, &origin))
        return AlertRect(port, origin, width, height, extra, 0);
    // Without a visible game window the main screen is the area. Its bounds serve as screen
    // coordinates already, hence the zero origin, and the box sits 20 lower.
    return AlertRect(PlatformMainScreenBounds(), Point{0, 0}, width, height, extra, 20);
}

void CenterDialogInWindow(WindowRef window, WindowRef parent) {
    Rect port;
    Point origin;
    // Nothing moves unless the window is a dialog and the parent is another dialog or the open
    // game window.
    if (!IsDialogWindow(window) || !PortAndOrigin(parent, &port, &origin))
        return;
    const Rect own = GetWindowBounds(window);
    const Rect r =
        AlertRect(port, origin, short(own.right - own.left), short(own.bottom - own.top), 0, 0);
    MoveWindow(window, r.left, r.top);
}

// Buttons are numbered from the right, starting at 0, each 70 by 20 with a gap of 12, which makes
// the step of 82. In a window of 400 by 200, button 1 runs from 228 to 298 across and from 160 to
// 180 down.
Rect ButtonPosition_Dlog(const Rect* bounds, char n) {
    const int w = bounds->right - bounds->left;
    const int h = bounds->bottom - bounds->top;
    return {int16_t(h - 40), int16_t(w - 90 - 82 * n), int16_t(h - 20), int16_t(w - 20 - 82 * n)};
}

Rect ButtonPosition_Wind(const Rect* bounds, char n, char width, char margin) {
    const int w = bounds->right - bounds->left;
    const int h = bounds->bottom - bounds->top;
    // The width is read as unsigned so that one above 127 survives being passed in a char. The gap
    // is again 12, so a width of 70 with a margin of 20 gives the same places as
    // ButtonPosition_Dlog.
    const int step = (uint8_t(width) + 12) * n;
    return {int16_t(h - margin - 20), int16_t(w - margin - uint8_t(width) - step),
            int16_t(h - margin), int16_t(w - margin - step)};
}

// A square of 32, whose right edge at 52 stays clear of the texts that start at 75.
Rect IconPosition() {
    return {10, 20, 42, 52};
}

// The bottom stays 7 above the row of standard buttons, which begins at the height less 40.
Rect TextPosition(const Rect* bounds) {
    const int w = bounds->right - bounds->left;
    const int h = bounds->bottom - bounds->top;
    return {10, 75, int16_t(h - 47), int16_t(w - 23)};
}

// This line shares the rows of the buttons and ends 2 short of button 0, so it suits a dialog with
// that one button in the row.
Rect InfoPosition(const Rect* bounds) {
    const int w = bounds->right - bounds->left;
    const int h = bounds->bottom - bounds->top;
    return {int16_t(h - 28), 75, int16_t(h - 12), int16_t(w - 92)};
}

namespace {

// The tallest message dialog: the game window's 480 rows less a margin.
constexpr short kMostDialogHeight = 440;
constexpr short kMostDialogWidth = 620;
// The step by which FitMessageDialog widens a dialog whose texts make it too tall.
constexpr short kWidthStep = 40;
// Between the main text and the information line under it: less than a
// line, so that they read as one refusal and its reason.
constexpr short kInfoGap = 6;
// Under the texts: the buttons' row and its margins, as TextPosition
// leaves them.
constexpr short kUnderTexts = 47;

// The height of the text shown that wide.
short TextHeight(ConstStringPtr text, int width) {
    // The parameter texts are put in before measuring, since the height depends on the text as
    // shown.
    Str255 shown;
    SubstituteParamText(text ? text : ""_p, shown);
    const std::string bytes(reinterpret_cast<const char*>(shown + 1), shown[0]);
    return PlatformDialogTextHeight(bytes, int16_t(width));
}

} // namespace

// Starts at the given width and widens until the height is within the limit or another step would
// pass the greatest width. From 500 it tries 500, 540, 580 and 620. At the widest, the result may
// still be taller than the limit, and a starting width above the limit is tried once and kept.
MessageFit FitMessageDialog(short width, short height, ConstStringPtr message,
                            ConstStringPtr info) {
    MessageFit fit = {width, height, 0, 0};
    for (short w = width;; w = short(w + kWidthStep)) {
        // Only the probe's width matters for the measuring; the height needed is worked out anew
        // from the texts.
        const Rect probe = {0, 0, height, w};
        const Rect text = TextPosition(&probe);
        const short textHeight = TextHeight(message, text.right - text.left);
        const short infoHeight = TextHeight(info, text.right - text.left);
        const int under = infoHeight > 0 ? kInfoGap + infoHeight : 0;
        // With a text of 64 and an information text of 32, this is 10 + 64 + 38 + 47 = 159, where
        // 38 includes the gap of 6. The given height is a minimum, so 130 would grow to 159 and
        // 200 would stay.
        const int needed = text.top + textHeight + under + kUnderTexts;
        fit = {w, short(std::max<int>(height, needed)), textHeight, infoHeight};
        if (fit.height <= kMostDialogHeight || w + kWidthStep > kMostDialogWidth)
            return fit;
    }
}

Rect FittedTextPosition(const Rect* bounds, const MessageFit& fit) {
    Rect r = TextPosition(bounds);
    // The text is cut to its measured height only when an information text has to follow; alone,
    // it keeps the whole standard area.
    if (fit.infoHeight > 0)
        r.bottom = int16_t(r.top + fit.textHeight);
    return r;
}

Rect FittedInfoPosition(const Rect* bounds, const MessageFit& fit) {
    Rect r = TextPosition(bounds);
    // Starts from the same top as the main text, so the two cannot overlap. In the example of 64
    // and 32 it runs from 80 to 112, which leaves the 47 under the texts in a height of 159.
    r.top = int16_t(r.top + fit.textHeight + kInfoGap);
    r.bottom = int16_t(r.top + fit.infoHeight);
    return r;
}

// A square of 12 near the left edge, placed from the bottom so that it follows a change of the
// dialog's height.
Rect FoldDownPosition(const Rect* bounds) {
    const int h = bounds->bottom - bounds->top;
    return {int16_t(h - 56), 8, int16_t(h - 44), 20};
}

// Moves the control without changing its size; negative distances go left and up, and a null
// control is ignored.
void OffsetControl(ControlRef control, short dh, short dv) {
    if (!control)
        return;
    Rect r;
    GetControlBounds(control, &r);
    r = {int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
    SetControlBounds(control, &r);
}

ControlRef NewDialogControl(WindowRef window, Rect* bounds, short kind, const unsigned char* title,
                            short value, short min, short max) {
    // The current resource file is switched while the control is made and restored at the end, so
    // a return added in between would have to call PopFile as well.
    PushFile();
    SwitchFile(&qnelFILE);

    const bool checkOrRadio = kind == kControlCheckBoxProc ||
                              kind == kControlCheckBoxAutoToggleProc ||
                              kind == kControlRadioButtonProc;
    // A static text 16 high and with no width asks to be made as wide as its title.
    const bool oneLineText = kind == kControlStaticTextProc && bounds->bottom - bounds->top == 16 &&
                             bounds->right == bounds->left;
    // The new right edge goes back to the caller through the bounds, so the caller can place the
    // next control beside it. For a title 60 wide, a text becomes 72 wide and a check box 88, with
    // 16 more for its mark. Check boxes and radio buttons lose whatever width was passed in.
    if (checkOrRadio || oneLineText)
        bounds->right = int16_t(bounds->left + TitleWidth(title) + 12 + (checkOrRadio ? 16 : 0));

    // These kinds are either on or off, so the range passed in is replaced by 0 to 1.
    switch (kind) {
    case kControlPushButtonProc:
    case kControlCheckBoxProc:
    case kControlCheckBoxAutoToggleProc:
    case kControlRadioButtonProc:
    case kControlGroupBoxCheckBoxProc:
    case kControlTriangleProc:
    case kControlTriangleAutoToggleProc:
        min = 0;
        max = 1;
        break;
    default:
        break;
    }

    ControlRef control = NewControl(window, *bounds, title, value, min, max, kind, 0);
    // Text controls keep their contents apart from the title, and the frames show those contents,
    // so the title is stored there too.
    if (control && (kind == kControlEditTextProc || kind == kControlStaticTextProc))
        SetControlText(control, title);
    if (control && kind == kControlPopupButtonProc)
        SetControlValue(control, value);
    PopFile();
    return control;
}

// ---- Classic dialogs ----------------------------------------------------------------------------

DialogItemIndex GetDialogDefaultItem(DialogRef dialog) {
    // Items count from 1, which leaves 0 free to say that there is no default item.
    for (DialogItemIndex i = 1; i <= CountDialogItems(dialog); ++i)
        if (GetDialogItemControl(dialog, i)->isDefault)
            return i;
    return 0;
}

DialogItemIndex GetDialogCancelItem(DialogRef dialog) {
    // The same search for the cancel mark. NewClassicDialog marks only a default button, so the
    // cancel item has to be marked by someone else before the keys can find one.
    for (DialogItemIndex i = 1; i <= CountDialogItems(dialog); ++i)
        if (GetDialogItemControl(dialog, i)->isCancel)
            return i;
    return 0;
}

namespace {

// The classic standard filter's answer for a key.
bool StandardKeys(DialogRef dialog, const EventRecord& event, DialogItemIndex* itemHit) {
    if (event.what != keyDown && event.what != autoKey)
        return false;
    const uint8_t ch = uint8_t(event.message & charCodeMask);
    DialogItemIndex item = 0;
    // Return and Enter press the default button; Escape and Command-period press the cancel
    // button.
    if (ch == 0x0D || ch == 0x03)
        item = GetDialogDefaultItem(dialog);
    else if (ch == 0x1B || (ch == '.' && (event.modifiers & cmdKey)))
        item = GetDialogCancelItem(dialog);
    ControlRef control = GetDialogItemControl(dialog, item);
    // A key cannot press a button that is hidden or dimmed, and the item number is written only
    // when one was found that can be pressed.
    if (!control || !IsControlVisible(control) || GetControlHilite(control) != 0)
        return false;
    *itemHit = item;
    return true;
}

} // namespace

bool StandardDialogFilter(DialogRef dialog, EventRecord* event, short* itemHit) {
    if (event->what == updateEvt && event->message != reinterpret_cast<uintptr_t>(dialog))
        return false;
    PushPort();
    SetPort_(dialog, nullptr);
    const bool taken = StandardKeys(dialog, *event, itemHit);
    PopPort();
    return taken;
}

// Both arguments are ignored: the same port is chosen for any window. Callers who need the earlier
// port back save it with PushPort.
void SetPort_(WindowRef, GDHandle) {
    SetGWorld(nullptr, nullptr);
}

// Returns the item clicked or the one the filter chose, -1 when a pass failed because the platform
// gave up or the dialog was gone, and 0 when there is no front dialog to run.
void ModalDialog(ModalFilterProcPtr filter, DialogItemIndex* itemHit) {
    PlatformRequireMainThread("ModalDialog");
    *itemHit = 0;
    // The front dialog is the one shown last.
    WindowRef dialog = FrontDialogWindow();
    if (!dialog)
        return;
    for (;;) {
        EventRecord event;
        DialogItemIndex hit = 0;
        if (!RunClassicDialogPass(dialog, &event, &hit)) {
            *itemHit = -1;
            return;
        }
        // A click ends the dialog before the filter sees the event of that pass.
        if (hit != 0) {
            *itemHit = hit;
            return;
        }
        DialogItemIndex filtered = 0;
        // A filter of the caller's replaces the standard one entirely, so it must answer Return
        // and Escape itself if it wants them.
        const bool taken = filter ? filter(dialog, &event, &filtered)
                                  : StandardDialogFilter(dialog, &event, &filtered);
        if (taken) {
            *itemHit = filtered;
            return;
        }
        SendKeyToDialog(dialog, event);
    }
}

namespace {

// Builds the window first and then one control per entry of the item list. Each exit for a list
// that ends too early disposes of the window, so the caller gets a complete dialog or null.
// Without item data the dialog is simply empty.
DialogRef NewClassicDialog(const Rect* bounds, const unsigned char* title, unsigned char visible,
                           long refCon, Handle items) {
    if (!bounds)
        return nullptr;
    // The platform's appearance services are always present here, so the
    // "not available" report never comes.
    Rect global = *bounds;
    WindowRef window = NewDialogWindow(global, title, false);
    if (!window)
        return nullptr;
    const uint8_t* data = items && *items ? reinterpret_cast<const uint8_t*>(*items) : nullptr;
    const size_t size = items ? GetHandleSize(items) : 0;
    if (data) {
        // The item list: the count less one, then per item a reserved long,
        // the rectangle, the type (bit 7: disabled) and its data, a length
        // byte and the bytes, padded to an even length.
        if (size < 2) {
            DisposeWindow(window);
            return nullptr;
        }
        // Stored as a signed number one below the count: 2 means three items, and 0xFFFF is -1 and
        // means none.
        const int count = int16_t(GetU16(data)) + 1;
        size_t at = 2;
        for (int i = 0; i < count; ++i) {
            // The fixed part of an entry takes 4 + 8 + 1 + 1 = 14 bytes, and all of them must be
            // there before it is read.
            if (at + 14 > size) {
                DisposeWindow(window);
                return nullptr;
            }
            const Rect r = {int16_t(GetU16(data + at + 4)), int16_t(GetU16(data + at + 6)),
                            int16_t(GetU16(data + at + 8)), int16_t(GetU16(data + at + 10))};
            // The disabled bit is dropped and not passed on to the control: 0x88 is read as type
            // 8, a static text.
            const uint8_t type = data[at + 12] & 0x7F;
            const size_t length = data[at + 13];
            at += 14;
            // Tested before the copy, which would otherwise read past the handle. A length byte is
            // at most 255, so the text always fits the string.
            if (at + length > size) {
                DisposeWindow(window);
                return nullptr;
            }
            Str255 text;
            text[0] = uint8_t(length);
            std::copy(data + at, data + at + length, text + 1);
            // For an icon, the data is a resource number instead of text; it is used only for that
            // type.
            const int16_t resID = length >= 2 ? int16_t(GetU16(data + at)) : 0;
            // An odd length is followed by a padding byte, so 5 bytes of data advance the position
            // by 6.
            at += length + (length & 1);
            // A type not known below still becomes a control, so the items after it keep their
            // numbers from the list.
            short proc = kControlUserPaneProc;
            switch (type) {
            case 4:
                proc = kControlPushButtonProc;
                break;
            case 5:
                proc = kControlCheckBoxProc;
                break;
            case 6:
                proc = kControlRadioButtonProc;
                break;
            case 8:
                proc = kControlStaticTextProc;
                break;
            case 16:
                proc = kControlEditTextProc;
                break;
            case 32:
                proc = kControlIconProc;
                break;
            case 64:
                proc = kControlPictureProc;
                break;
            default:
                break;
            }
            const bool texts = type == 4 || type == 5 || type == 6 || type == 8 || type == 16;
            // Buttons, check boxes and radio buttons get the range 0 to 1, the rest 0 to 0. An
            // icon carries its resource number as the starting value.
            ControlRef control =
                NewControl(window, r, texts ? text : nullptr, proc == kControlIconProc ? resID : 0,
                           0, texts && type != 8 && type != 16 ? 1 : 0, proc, 0);
            if (proc == kControlEditTextProc || proc == kControlStaticTextProc)
                SetControlText(control, text);
            if (proc == kControlIconProc)
                SetControlIconResource(control, resID);
            // Item 1 is the classic default button.
            if (i == 0 && proc == kControlPushButtonProc)
                control->isDefault = true;
        }
    }
    // The reference value is stored before the window is shown, and only its low 32 bits are kept.
    SetWRefCon(window, int32_t(refCon));
    if (visible)
        ShowWindow(window);
    return window;
}

} // namespace

// The unnamed arguments have no effect; only the bounds, title, visibility, reference value and
// items are used.
DialogRef NewColorDialog_Root(void*, const Rect* bounds, const unsigned char* title,
                              unsigned char visible, short, WindowRef, unsigned char, long refCon,
                              Handle items) {
    return NewClassicDialog(bounds, title, visible, refCon, items);
}

// Gives the same dialog as NewColorDialog_Root for the same arguments.
DialogRef NewColorDialog2(void*, const Rect* bounds, const unsigned char* title,
                          unsigned char visible, short, WindowRef, unsigned char, long refCon,
                          Handle items) {
    return NewClassicDialog(bounds, title, visible, refCon, items);
}
