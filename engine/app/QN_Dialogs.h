// The engine's dialogs: the parameter block of the next dialog, the
// standard pieces every dialog is built from (a window at the alert
// position, controls at fixed places), the modal runner that shows and
// runs any dialog window, the windows kept as interface tables ("nibs"),
// and the error, alert, confirmation and text-entry dialogs.
//
// Dialog windows and controls are QN_DialogWindows.h's; the control
// helpers are in QN_ControlHelpers.h, the field handlers in
// QN_FieldHandlers.h. Every dialog runs modally in a nested loop that
// keeps the game picture under it, and returns when it ends.
//
// Main thread only: a dialog called from another thread is reported on
// stderr and the process aborts.
#pragma once

#include <cstdint>

#include "engine/app/QN_DialogWindows.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// ---- Commands -------------------------------------------------------------------------------

constexpr OSType kCommandOK = FourCC("ok  ");
constexpr OSType kCommandCancel = FourCC("not!");
constexpr OSType kCommandDont = FourCC("dont");
constexpr OSType kCommandInput = FourCC("inpu");
// The icon code that names no icon.
constexpr OSType kNoIconCode = FourCC("????");

// ---- The parameters of the next dialog --------------------------------------------------------

// Set right before a dialog; the dialog (or the runner it uses) puts every
// field back to its default, so a setting applies to one dialog only.
struct DialogParams {
    DialogParams() { Reset(); }
    void Reset();
    // The title of the default button of the next dialog (at most 31 characters).
    void SetOKString(const unsigned char* title);

    int16_t extraWidth;  // added to the dialog's base width (may be negative)
    int16_t extraHeight; // added to its base height
    int16_t iconID;      // -1: the dialog's own icon
    uint8_t charLimit;   // the text entry takes at most 31 characters
    OSType iconCode;     // a registered icon; '????': none, iconID decides
    uint8_t showCancel;  // 0: the text entry has no Cancel button
    Str31 okString;      // "OK"
    Str31 cancelString;  // "Cancel"
    Str31 thirdString;   // a confirmation's third button; empty: "No"
    uint8_t forceCharLimit;
    uint8_t cancelIsDefault; // read by the confirmation, acted on by nothing
    WindowRef parentWindow;  // centre on, or attach to as a sheet
    uint8_t useSheet;
    uint8_t bevelEndsDialog; // a bevel button's click ends a standard dialog
};
extern DialogParams dlogPARAMS;

// The resource file current when InitDialogs first ran (-1 before).
extern int16_t dialogsResFile;
// Once, at start-up: notes the current resource file (the first time) and
// makes the error and alert reports show as dialog windows.
void InitDialogs();

// ---- Standard pieces --------------------------------------------------------------------------

// A hidden dialog window over the global bounds: a sheet when sheet is
// set, else a movable alert window. Null when it cannot be made.
WindowRef NewStandardDialog(Rect* bounds, const unsigned char* title, unsigned char sheet);
// A dialog of the size at the alert position: on the game window when it is
// open and shown (its top a third of the way up from the centred place),
// else on the main screen (20 pixels lower). extra counts as height for
// the centring only.
Rect DlogPosition(short width, short height, short extra);
// Moves the window, not to the front, to the alert position in the parent.
void CenterDialogInWindow(WindowRef window, WindowRef parent);
// Push button n counted from the right (n = 0 the rightmost): 70 x 20, 20
// pixels from the right and bottom edges, 12 apart.
Rect ButtonPosition_Dlog(const Rect* bounds, char n);
Rect ButtonPosition_Wind(const Rect* bounds, char n, char width, char margin);
Rect IconPosition();
Rect TextPosition(const Rect* bounds);
Rect InfoPosition(const Rect* bounds);
Rect FoldDownPosition(const Rect* bounds);
void OffsetControl(ControlRef control, short dh, short dv);
// A visible control in the window at local bounds, which may be widened in
// place (check boxes, radio buttons and one-line static texts of zero width
// take their title's width).
ControlRef NewDialogControl(WindowRef window, Rect* bounds, short kind, const unsigned char* title,
                            short value, short min, short max);
// The classic filter: Return and Enter choose the default item, Escape and
// Command-period the cancel item; an update of another window is not taken.
using ModalFilterProcPtr = bool (*)(DialogRef dialog, EventRecord* event, DialogItemIndex* itemHit);
bool StandardDialogFilter(DialogRef dialog, EventRecord* event, short* itemHit);
// Makes the window's port current. Windows draw through the platform's
// dialog service here, so the window's port is the screen's.
void SetPort_(WindowRef window, GDHandle device);
// Classic dialogs from an item list ('DITL' layout). Answer null for an
// item list that is damaged. Nothing in the program calls them.
DialogRef NewColorDialog_Root(void* storage, const Rect* bounds, const unsigned char* title,
                              unsigned char visible, short procID, WindowRef behind,
                              unsigned char goAway, long refCon, Handle items);
DialogRef NewColorDialog2(void* storage, const Rect* bounds, const unsigned char* title,
                          unsigned char visible, short procID, WindowRef behind,
                          unsigned char goAway, long refCon, Handle items);
// Runs the front dialog window as a classic dialog until an item is hit
// (a click, or what the filter says; no filter: the standard filter).
// -1 when nothing can answer the dialog.
void ModalDialog(ModalFilterProcPtr filter, DialogItemIndex* itemHit);
// The item of the default and cancel buttons (0 when none).
DialogItemIndex GetDialogDefaultItem(DialogRef dialog);
DialogItemIndex GetDialogCancelItem(DialogRef dialog);

// ---- The modal runner -------------------------------------------------------------------------

using CustomDialogProc = void (*)(WindowRef window, uint32_t command, int16_t part);
using CustomControlProc = OSStatus (*)(ControlRef control);

// What a dialog's event handler gets as its data.
struct DialogHandler {
    DialogHandler();
    ~DialogHandler();
    DialogHandler(const DialogHandler&) = delete;
    DialogHandler& operator=(const DialogHandler&) = delete;
    // Releases the handler's procedure reference.
    void Dispose();

    EventHandlerUPP procRef;
    uint32_t result;   // the command of the control hit last
    uint8_t bevelEnds; // a bevel button's click ends the dialog
    CustomDialogProc dialogProc;
    CustomControlProc controlProc;
};

// Shows and runs the window as a modal dialog and answers the command of the
// control that ended it. A null parent takes dlogPARAMS.parentWindow; the
// run consumes dlogPARAMS. All events are enabled and the cursor shown for
// the run, and put back after it. The caller hides and disposes of the
// window.
OSType RunStandardDialog(WindowRef window, WindowRef parent, unsigned char sheet);
// Around the ModalDialog passes of a classic dialog: BeginClassicModal
// shows the cursor and the window with all events enabled (the pointer must
// be free to reach the buttons), makes the window the port and drops the
// input already waiting; it answers whether all events were enabled before.
// EndClassicModal drops the input left, disposes of the window and puts the
// port and the events back.
uint8_t BeginClassicModal(WindowRef window);
void EndClassicModal(WindowRef window, uint8_t allWereEnabled);
// The runner's handler: Escape clicks the 'not!' control (or else 'ok  '),
// Return and Enter the 'ok  ' control; a hit on a push button (or a bevel
// button while bevelEnds is set) or on a control whose command is 'ok  ' or
// 'not!' ends the dialog.
OSStatus StandardDialogHandler(EventHandlerCallRef call, EventRef event, void* handler);
// The runner's key rule alone (the custom dialog handler shares it): noErr
// when the key went to a button.
OSStatus HandleDialogKeys(EventRef event);
// Clicks the control, as the user would, when it is enabled and not
// highlighted: sets its value, then sends it a control hit.
void PostControlClickEvent(ControlRef control, signed char value);

ControlRef GetControlBySignature(WindowRef window, OSType signature, int32_t number);
OSType GetControlSignature(ControlRef control);
// Depth-first from the control's first sub-control.
ControlRef SearchSubControlsByCommand(ControlRef control, uint32_t command);
ControlRef GetControlByCommand(WindowRef window, uint32_t command);
// The value cut to a signed byte; 0 without such a control.
int8_t GetControlValueByCommand(WindowRef window, uint32_t command);
// At most 255 characters; text is left alone without such a control.
void GetControlTextByCommand(WindowRef window, uint32_t command, unsigned char* text);
void SetDefaultControl(ControlRef control, unsigned char flag);
void SetCancelControl(ControlRef control, unsigned char flag);
void SetIndeterminateFlag(ControlRef control, unsigned char flag);
// Puts the texts of ParamText_ into the window's static texts again.
void FixParamText(WindowRef window);
void ImportCarbonFramework();

// ---- Interface tables ---------------------------------------------------------------------------
// The windows described by interface (nib) files on the Mac, as tables in
// code with the same window names, control kinds, IDs and commands.

struct NibControl {
    int16_t proc;
    Rect bounds;       // in the window
    const char* title; // Mac Roman
    int16_t value;
    int16_t minimum;
    int16_t maximum;
    OSType command;
    OSType signature;
    int32_t id;
    int8_t parent; // index of the embedding control in the table; -1: the root
    uint8_t flags;
};
constexpr uint8_t kNibDefault = 1;
constexpr uint8_t kNibCancel = 2;
constexpr uint8_t kNibHidden = 4;
constexpr uint8_t kNibDisabled = 8;
constexpr uint8_t kNibPassword = 16; // an edit text that shows bullets

struct NibWindow {
    const char* name;
    int16_t width;
    int16_t height;
    const char* title;
    bool sheet;
    const NibControl* controls;
    int count;
};

struct NibFile {
    const char* name;
    const NibWindow* windows;
    int count;
};
using IBNibRef = const NibFile*;

constexpr OSStatus kIBCarbonRuntimeCantFindNibFile = -10960;
constexpr OSStatus kIBCarbonRuntimeCantFindObject = -10962;

// Makes the nib's windows known by the nib's name ("QN Engine" is known
// from the start).
void RegisterNib(const NibFile* nib);
OSStatus CreateNibReference(const char* name, IBNibRef* nib);
void DisposeNibReference(IBNibRef nib);
// A hidden window made from the table, at the alert position.
OSStatus CreateWindowFromNib(IBNibRef nib, const char* name, WindowRef* window);

// The engine's own nib, "QN Engine": the windows "Progress", "Scale Image",
// "Main Prefs", "Online Settings", "Audio Settings", "Password" and
// "Password Wrong".
extern const NibFile kQNEngineNib;
extern IBNibRef QNEngineNIB;
void LoadQNEngineNib();
WindowRef GetNibWindow(IBNibRef nib, const char* name);
// Makes the window from the nib, runs it, and disposes of it.
OSType StandardDialog(const char* nibName, const char* windowName, WindowRef parent,
                      unsigned char sheet);

// ---- Error and alert dialogs ------------------------------------------------------------------
// ErrorDialog, AlertDialog, ParamText_ and DebugDialog are the failure
// channel's (engine/core/QN_ErrorDialog.h); InitDialogs gives them their
// windows.

// Shows a web address, its escapes decoded, in an alert.
void CheckURLPathDialog(const char* url);

// ---- Confirmations and text entry ---------------------------------------------------------------

// The timed confirmation's state: its delay in ticks and the buttons (1 OK,
// 2 Cancel) a confirming key and the timeout choose.
extern uint16_t confirmDelay;
extern int16_t confirmButton;
extern int16_t confirmTimeoutButton;

// Style 0: OK and Cancel; 1: also a third button at the far left; 2: OK
// and the third button, no Cancel. The third button is "No" (no command,
// answering 0) unless dlogPARAMS.thirdString names it ('dont').
OSType ConfirmDialog(const unsigned char* message, char style);
// Reverts unless confirmed in time: 'ok  ' only for a click on OK.
OSType ConfirmDialog2(unsigned char* message, short delay, short confirm, short timeout);
OSType ConfirmDontDialog(const unsigned char* message, const unsigned char* verb, short iconID,
                         unsigned char allowCancel, unsigned char allowDont);
OSType ConfirmDialog3(unsigned char* message, unsigned char* secondTitle);
// One line of text: 'ok  ' or 'not!'; text receives the field either way.
OSType InputDialog(const unsigned char* prompt, unsigned char* text, ModalFilterProcPtr filter);

bool TimedConfirmFilter(DialogRef dialog, EventRecord* event, short* itemHit);
bool DontButtonFilter(DialogRef dialog, EventRecord* event, short* itemHit);
// Ends the window's modal loop on a push button's hit; never takes the event.
OSStatus ModalDialogHandler(EventHandlerCallRef call, EventRef event, void* userData);
