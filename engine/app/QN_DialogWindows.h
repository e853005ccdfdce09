// The engine's dialog windows and their controls, in place of the Mac's
// window, control and event-handler services: windows built in
// code or from the interface tables, controls in a hierarchy, event
// handlers installed on controls and windows, the keyboard focus, and the
// text editing every edit field does by itself. The platform's dialog
// service (QN_PlatformDialogs.h) shows the windows and reports clicks; keys
// come from the event queue.
//
// Events travel as on the classic Mac OS: a control's event goes to the
// control's handlers (newest first), then to its window's, then to the
// standard behaviour (typing into the focused field). A handler answers
// noErr when it handled the event (it stops there) or eventNotHandledErr to
// let it go on; CallNextEventHandler runs the rest of the chain first.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_WaitingTasks.h"

struct OpaqueControlRef;
using ControlRef = OpaqueControlRef*;
// A slider's live action, called while it is dragged (each new value).
using ControlActionProcPtr = void (*)(ControlRef control, int16_t part);
struct MenuInfo;
// A classic dialog is a window here.
using DialogRef = WindowRef;
using DialogItemIndex = int16_t;

// ---- Status codes ---------------------------------------------------------------------------

constexpr OSStatus eventNotHandledErr = -9874;
constexpr OSStatus errDataNotSupported = -30581;
constexpr OSStatus errUnknownControl = -30584;
constexpr OSStatus errControlHiddenOrDisabled = -30592;

// ---- Control kinds --------------------------------------------------------------------------
// The Mac's control definition numbers; the kit creates these.

constexpr int16_t kControlBevelButtonSmallBevelProc = 32;
constexpr int16_t kControlBevelButtonNormalBevelProc = 33;
constexpr int16_t kControlBevelButtonLargeBevelProc = 34;
constexpr int16_t kControlSliderProc = 48;
constexpr int16_t kControlTriangleProc = 64;
constexpr int16_t kControlTriangleAutoToggleProc = 66;
constexpr int16_t kControlProgressBarProc = 80;
constexpr int16_t kControlTabLargeProc = 128;
constexpr int16_t kControlTabSmallProc = 129;
constexpr int16_t kControlSeparatorLineProc = 144;
constexpr int16_t kControlGroupBoxTextTitleProc = 160;
constexpr int16_t kControlGroupBoxCheckBoxProc = 161;
constexpr int16_t kControlImageWellProc = 176;
constexpr int16_t kControlUserPaneProc = 256;
constexpr int16_t kControlEditTextProc = 272;
constexpr int16_t kControlStaticTextProc = 288;
constexpr int16_t kControlPictureProc = 304;
constexpr int16_t kControlPictureNoTrackProc = 305;
constexpr int16_t kControlIconProc = 320;
constexpr int16_t kControlIconNoTrackProc = 321;
constexpr int16_t kControlIconRefNoTrackProc = 325;
constexpr int16_t kControlListBoxProc = 352;
constexpr int16_t kControlPushButtonProc = 368;
constexpr int16_t kControlCheckBoxProc = 369;
constexpr int16_t kControlRadioButtonProc = 370;
constexpr int16_t kControlCheckBoxAutoToggleProc = 371;
constexpr int16_t kControlPopupButtonProc = 400;
constexpr int16_t kControlRadioGroupProc = 416;
constexpr int16_t kControlPopupMenuProc = 1008; // CreatePopupMenu's pop-up
// A scrolling text view of several lines (the Mac's text-view control has no
// definition number).
constexpr int16_t kControlTextViewProc = 2000;
// A text that acts as a push button (a link).
constexpr int16_t kControlLinkProc = 2001;

// The four-character kinds, as GetControlKind answers them.
constexpr OSType kControlKindPushButton = FourCC("push");
constexpr OSType kControlKindBevelButton = FourCC("bevl");
constexpr OSType kControlKindCheckBox = FourCC("cbox");
constexpr OSType kControlKindRadioButton = FourCC("rdio");
constexpr OSType kControlKindRadioGroup = FourCC("rgrp");
constexpr OSType kControlKindEditText = FourCC("etxt");
constexpr OSType kControlKindStaticText = FourCC("stxt");
constexpr OSType kControlKindIcon = FourCC("icon");
constexpr OSType kControlKindPicture = FourCC("pict");
constexpr OSType kControlKindGroupBox = FourCC("grpb");
constexpr OSType kControlKindCheckGroupBox = FourCC("cgrp");
constexpr OSType kControlKindDisclosureTriangle = FourCC("dist");
constexpr OSType kControlKindPopupButton = FourCC("popb");
constexpr OSType kControlKindSlider = FourCC("sldr");
constexpr OSType kControlKindTabs = FourCC("tabs");
constexpr OSType kControlKindProgressBar = FourCC("prgb");
constexpr OSType kControlKindSeparator = FourCC("sepa");
constexpr OSType kControlKindUserPane = FourCC("upan");
constexpr OSType kControlKindListBox = FourCC("lbox");
constexpr OSType kControlKindImageWell = FourCC("well");
constexpr OSType kControlKindTextView = FourCC("hitx");
constexpr OSType kControlKindLink = FourCC("link");
constexpr OSType kControlKindRoot = FourCC("root");

// Control parts.
constexpr int16_t kControlNoPart = 0;
constexpr int16_t kControlFocusNoPart = 0;
constexpr int16_t kControlFocusNextPart = -1;
constexpr int16_t kControlEditTextPart = 5;
constexpr int16_t kControlButtonPart = 10;
constexpr int16_t kControlCheckBoxPart = 11;
constexpr int16_t kControlIndicatorPart = 129;
constexpr int16_t kControlDisabledPart = 254;
constexpr int16_t kControlInactivePart = 255;

// ---- Events ---------------------------------------------------------------------------------

constexpr OSType kEventClassControl = FourCC("cntl");
constexpr OSType kEventClassTextField = FourCC("txfd");
constexpr OSType kEventClassCommand = FourCC("cmds");
constexpr uint32_t kEventControlHit = 1;
constexpr uint32_t kEventControlSetFocusPart = 7;
constexpr uint32_t kEventTextAccepted = 1;
constexpr uint32_t kEventTextDidChange = 3;
constexpr uint32_t kEventCommandProcess = 1;
// Commands of the edit keys (Command-X, C, V, A).
constexpr OSType kHICommandCut = FourCC("cut ");
constexpr OSType kHICommandCopy = FourCC("copy");
constexpr OSType kHICommandPaste = FourCC("past");
constexpr OSType kHICommandSelectAll = FourCC("sall");

struct OpaqueEventRef {
    WindowRef window = nullptr; // the window the event is sent in
    OSType eventClass = 0;
    uint32_t kind = 0;
    ControlRef control = nullptr; // a control event's control
    int16_t part = 0;             // the part hit, or the focus part
    uint8_t charCode = 0;         // keyboard events, Mac Roman
    uint8_t keyCode = 0;
    uint16_t modifiers = 0;
    OSType command = 0; // command events
    uint32_t when = 0;  // ticks
};
using EventRef = OpaqueEventRef*;

struct OpaqueEventHandlerCallRef;
using EventHandlerCallRef = OpaqueEventHandlerCallRef*;
using EventHandlerProcPtr = OSStatus (*)(EventHandlerCallRef call, EventRef event, void* userData);
// Procedure references are the procedures themselves here.
using EventHandlerUPP = EventHandlerProcPtr;
EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr proc);
void DisposeEventHandlerUPP(EventHandlerUPP upp);

struct OpaqueEventHandlerRef;
using EventHandlerRef = OpaqueEventHandlerRef*;

// Each answers noErr, or paramErr for a null target or procedure or no
// event types. outRef may be null.
OSStatus InstallControlEventHandler(ControlRef control, EventHandlerUPP proc, uint32_t count,
                                    const EventTypeSpec* types, void* userData,
                                    EventHandlerRef* outRef);
OSStatus InstallWindowEventHandler(WindowRef window, EventHandlerUPP proc, uint32_t count,
                                   const EventTypeSpec* types, void* userData,
                                   EventHandlerRef* outRef);
OSStatus RemoveEventHandler(EventHandlerRef handler);
// Runs the rest of the chain (further handlers, then the standard
// behaviour) and answers its status.
OSStatus CallNextEventHandler(EventHandlerCallRef call, EventRef event);

// Sends an event through the chain of its control (event->control) or,
// without one, of the window: the answer of the chain.
OSStatus SendControlEvent(EventRef event);
OSStatus SendWindowEvent(WindowRef window, EventRef event);
// The handlers installed on a control or window (for checks).
int CountEventHandlers(ControlRef control);
int CountWindowEventHandlers(WindowRef window);

// ---- Windows --------------------------------------------------------------------------------

// Creates a hidden dialog window over the global bounds. Answers null for
// an empty or inverted rectangle.
WindowRef NewDialogWindow(const Rect& bounds, ConstStringPtr title, bool sheet);
// Disposes of the window with its controls and their handlers.
void DisposeWindow(WindowRef window);
// Whether the reference is a live dialog window (the game window is not).
bool IsDialogWindow(WindowRef window);
// The shown dialog window in front (null when none is shown).
WindowRef FrontDialogWindow();

void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
// A sheet is shown attached to its parent: hung from its top edge, centred
// across it.
void ShowSheetWindow(WindowRef sheet, WindowRef parent);
void HideSheetWindow(WindowRef sheet);
bool IsWindowVisible(WindowRef window);
void SetWindowTitle(WindowRef window, ConstStringPtr title);
void MoveWindow(WindowRef window, int16_t left, int16_t top);
// The window's content in global coordinates; an empty or inverted
// rectangle is refused.
Rect GetWindowBounds(WindowRef window);
void SetWindowBounds(WindowRef window, const Rect& bounds);
void SetWRefCon(WindowRef window, int32_t refCon);
int32_t GetWRefCon(WindowRef window);

// ---- Controls -------------------------------------------------------------------------------

struct ControlID {
    OSType signature;
    int32_t id;
};

// Creates a visible, active control in the window (embedded in its root)
// with local bounds. Null for a null window.
ControlRef NewControl(WindowRef window, const Rect& bounds, ConstStringPtr title, int16_t value,
                      int16_t minimum, int16_t maximum, int16_t proc, int32_t refCon);
void DisposeControl(ControlRef control);
// Moves the control into another's embedding (group boxes, tab panes).
OSStatus EmbedControl(ControlRef control, ControlRef container);

ControlRef GetRootControl(WindowRef window);
WindowRef GetControlOwner(ControlRef control);
OSStatus CountSubControls(ControlRef control, uint16_t* count);
// Sub-controls are numbered from 1.
OSStatus GetIndexedSubControl(ControlRef control, uint16_t index, ControlRef* out);
// The window's controls in the order they were made: the items of a
// classic dialog, numbered from 1.
ControlRef GetDialogItemControl(DialogRef dialog, DialogItemIndex item);
DialogItemIndex CountDialogItems(DialogRef dialog);
DialogItemIndex GetDialogItemIndex(ControlRef control);

OSType GetControlKind(ControlRef control);
int16_t GetControlProc(ControlRef control);
void GetControlBounds(ControlRef control, Rect* bounds);
void SetControlBounds(ControlRef control, const Rect* bounds);
void SetControlTitle(ControlRef control, ConstStringPtr title);
void GetControlTitle(ControlRef control, Str255 title);
int16_t GetControlValue(ControlRef control);
void SetControlValue(ControlRef control, int16_t value);
int32_t GetControl32BitValue(ControlRef control);
void SetControl32BitValue(ControlRef control, int32_t value);
int16_t GetControlMinimum(ControlRef control);
void SetControlMinimum(ControlRef control, int16_t value);
int16_t GetControlMaximum(ControlRef control);
void SetControlMaximum(ControlRef control, int16_t value);
OSStatus GetControlCommandID(ControlRef control, uint32_t* command);
OSStatus SetControlCommandID(ControlRef control, uint32_t command);
OSStatus GetControlID(ControlRef control, ControlID* id);
OSStatus SetControlID(ControlRef control, const ControlID* id);
int32_t GetControlReference(ControlRef control);
void SetControlReference(ControlRef control, int32_t refCon);

// The live action of a slider (null: none).
void SetControlAction(ControlRef control, ControlActionProcPtr action);

void ShowControl(ControlRef control);
void HideControl(ControlRef control);
bool IsControlVisible(ControlRef control);
OSStatus EnableControl(ControlRef control);
OSStatus DisableControl(ControlRef control);
bool IsControlEnabled(ControlRef control);
OSStatus ActivateControl(ControlRef control);
OSStatus DeactivateControl(ControlRef control);
bool IsControlActive(ControlRef control);
// 0 normal; kControlDisabledPart or kControlInactivePart when the control
// cannot be used; a part number while it is pressed.
int16_t GetControlHilite(ControlRef control);
void HiliteControl(ControlRef control, int16_t part);
void Draw1Control(ControlRef control);
// How many times the control was drawn (a redraw of a shown control).
uint32_t ControlDrawCount(ControlRef control);

// The control with the keyboard focus (null: none). Setting it sends the
// focus event to the control losing it (part kControlFocusNoPart) and to
// the control gaining it.
OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, int16_t part);
OSStatus ClearKeyboardFocus(WindowRef window);
OSStatus GetKeyboardFocus(WindowRef window, ControlRef* control);
// Sends a control hit for the control and part, as a click would.
OSStatus SendControlHit(ControlRef control, int16_t part);

// ---- The state the helpers read and write -----------------------------------------------------

// An icon control's or bevel button's content.
enum class ControlContent : uint8_t { None, IconResource, IconCode, IconRef, Picture };
// The icon registry's icons (QN_PictureFiles.h).
struct OpaqueIconRef;
using IconRef = OpaqueIconRef*;
struct Picture;

// The pixels an icon or picture control shows, decoded once for what was
// set (the content fields below, and an icon control's value).
struct ControlImage {
    bool decoded = false;
    ControlContent content = ControlContent::None;
    int16_t contentID = 0;
    IconRef contentIcon = nullptr;
    Picture** contentPicture = nullptr;
    int32_t value = 0;
    int16_t iconNumber = -1;
    std::vector<uint32_t> pixels; // 0xAARRGGBB
    int16_t width = 0;
    int16_t height = 0;
};

struct ControlFontStyle {
    int16_t flags = 0; // which fields apply: font 1, size 4, colour 8, justification 64
    int16_t font = 0;
    int16_t size = 0;
    int16_t style = 0;
    int16_t mode = 0;
    int16_t just = 0;
    RGBColor foreColor = {0, 0, 0};
};

struct OpaqueControlRef {
    WindowRef window = nullptr;
    OpaqueControlRef* parent = nullptr;
    std::vector<OpaqueControlRef*> children;
    int16_t proc = 0;
    Rect bounds = {0, 0, 0, 0};
    Str255 title = {0};
    std::string text; // Mac Roman; edit texts, static texts, text views
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    uint32_t command = 0;
    ControlID id = {0, 0};
    int32_t refCon = 0;
    bool visible = true;
    bool enabled = true;
    bool active = true;
    int16_t pressedPart = 0;
    bool isDefault = false;
    bool isCancel = false;
    int16_t selStart = 0;
    int16_t selEnd = 0;
    bool readOnly = false; // text views
    // An edit text that shows bullets, takes at most 31 characters and never
    // gives its text to the clipboard; GetPasswordText reads it.
    bool password = false;
    ControlActionProcPtr actionProc = nullptr;
    bool transparent = false; // text views
    bool indeterminate = false;
    bool scaleIcon = false;
    bool dropTarget = false;
    ControlContent content = ControlContent::None;
    int16_t contentID = 0;  // an icon resource number
    OSType contentCode = 0; // an icon code
    IconRef contentIcon = nullptr;
    Picture** contentPicture = nullptr;
    ControlImage image;
    int16_t iconAlignment = 0;
    Point iconOffset = {0, 0};
    int16_t textAlignment = 0;
    int16_t textPlacement = 0;
    int16_t textOffset = 0;
    ControlFontStyle font;
    int16_t popupMenuID = 0;       // pop-up buttons: the menu listed, by its ID
    MenuInfo* popupMenu = nullptr; // or itself, when it is not in the menu bar
    // Entries of a pop-up without a menu, and the titles of tabs (Mac Roman).
    std::vector<std::string> labels;
    uint32_t drawCount = 0;
};

// ---- Modal loops ----------------------------------------------------------------------------

// One pass of a modal loop over the window: the platform shows every
// visible dialog window (this one on top) over the game picture and
// reports clicks, which become control hits; the key events in the queue
// are sent to the window (raw key down to the focused control and its
// window); the window's timers fire. Answers false once nothing can answer
// the dialog any more (the platform gave up on it).
bool RunDialogPass(WindowRef window);
// Classic dialogs: one pass that, in place of sending keys and clicks,
// hands them back: the next key or null event (with the event's time),
// and the number of a clicked item (0 when none).
bool RunClassicDialogPass(WindowRef window, EventRecord* event, DialogItemIndex* itemHit);
// Sends a key event to a classic dialog (its focused field), as the
// dialog's filter let it through.
void SendKeyToDialog(WindowRef window, const EventRecord& record);
// Tells RunStandardDialog's loop over the window to end.
void QuitAppModalLoopForWindow(WindowRef window);
bool AppModalLoopQuit(WindowRef window);
void ClearAppModalLoopQuit(WindowRef window);
// Marks a window's run with the platform (its answer, its record).
void BeginDialogRun(WindowRef window);
void EndDialogRun(WindowRef window);
// The whole modal loop of an event-handler window: clears its quit flag,
// runs passes until a handler quits it, and marks the run's start and end.
// Answers false when nothing could answer the window any more, which the
// callers take as a cancel.
bool RunAppModalLoop(WindowRef window);
// Shows a window as a sheet on its parent (alone without one), runs its
// modal loop in its port and clears the keyboard focus, so a field left
// with the focus applies its value. *command becomes kCommandCancel when
// nothing could answer the window.
void RunSheetOrWindow(WindowRef window, WindowRef parent, uint32_t* command);
// The alert for a window whose event handler could not be installed.
void ReportHandlerInstallFailure(OSStatus err);

// The frame the platform is shown for the window (for checks).
DialogFrame DescribeDialogWindow(WindowRef window);
