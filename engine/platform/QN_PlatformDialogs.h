// The platform's dialog service. The engine describes each dialog window it
// runs (its frame: place, title and items); the platform shows it over the
// game picture and answers what the user did. The engine hands over Mac
// Roman texts; the back end converts them at its edge.
//
// SDL: the dialogs are Dear ImGui windows drawn in the game window; without
// a shown game window, a dialog of texts and push buttons becomes a message
// box, and any other takes its default as headless.
// Headless: nobody can answer, so each dialog writes its text to stderr and
// takes its default button.
//
// Both back ends follow a script when one is queued (tests): each dialog run
// takes the next queued answer and plays one of its steps per pass.
//
// Main thread only: a dialog called from another thread is reported on
// stderr and the process aborts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

// Shows a failure report (its main text and context line) with one OK
// button and returns when it is dismissed. The fallback of the failure
// channel before the dialog windows exist.
void PlatformShowErrorReport(ConstStringPtr mainText, ConstStringPtr contextLine);
void PlatformBeep();

// Aborts, naming the caller on stderr, unless called on the main thread.
void PlatformRequireMainThread(const char* caller);

// ---- The game picture under the dialogs -----------------------------------------------------
// The engine installs what presents its last game picture (the picture
// presenter's FlushToScreen); the dialogs are drawn over every frame it
// presents. Without one, or when it presents nothing, the window's draw
// hook draws the frame.

using DialogBackdropProc = void (*)();
void PlatformSetDialogBackdrop(DialogBackdropProc proc);
void PlatformServeDialogBackdrop();

// ---- Dialog frames ---------------------------------------------------------------------------

enum class DialogItemKind : uint8_t {
    PushButton,
    BevelButton,
    CheckBox,
    RadioButton,
    EditText,
    StaticText,
    TextView, // several lines of text, perhaps read-only
    Icon,
    Picture,
    GroupBox,
    CheckGroupBox, // a group box titled by a check box
    Disclosure,
    PopupButton,
    Slider,
    Tabs,
    ProgressBar,
    Separator,
    Link,      // a text that acts as a push button
    ColorWell, // a colour chooser; value is 0x00RRGGBB, 8 bits a channel
    Other,
};

// The system icons of an icon item without an image of its own.
constexpr int16_t kStopIcon = 0;
constexpr int16_t kNoteIcon = 1;
constexpr int16_t kCautionIcon = 2;

struct DialogItem {
    DialogItemKind kind = DialogItemKind::Other;
    Rect bounds = {0, 0, 0, 0}; // in the window, top-left (0, 0)
    std::string text;           // Mac Roman: a title, or a field's text
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    bool visible = true;
    bool enabled = true;
    bool isDefault = false;
    bool focused = false;
    int16_t selStart = 0; // an edit text's selection, in characters
    int16_t selEnd = 0;
    bool indeterminate = false;
    // Names a script uses to find the item.
    OSType command = 0;
    OSType signature = 0;
    int32_t id = 0;
    // An icon item: one of the system icons, unless an image is given
    // (0xAARRGGBB, imageWidth x imageHeight).
    int16_t iconNumber = kNoteIcon;
    std::vector<uint32_t> image;
    int16_t imageWidth = 0;
    int16_t imageHeight = 0;
    // A pop-up button's entries (Mac Roman) and which can be chosen.
    std::vector<std::string> menuItems;
    std::vector<bool> menuEnabled;
};

struct DialogFrame {
    Rect bounds = {0, 0, 0, 0}; // global coordinates
    std::string title;          // Mac Roman
    bool sheet = false;
    std::vector<DialogItem> items;
};

enum class DialogActionKind : uint8_t {
    Click,    // the item was clicked (an edit text: value is the caret's place)
    SetValue, // a pop-up, slider or tab control was set to value
    Abandon,  // nothing can answer this dialog: end it as cancelled
};

struct DialogAction {
    DialogActionKind kind = DialogActionKind::Click;
    int item = -1; // index into the active frame's items
    int32_t value = 0;
};

// A dialog run begins and ends: the script (below) takes the dialog's
// answer, and the run is recorded. Runs nest.
void PlatformDialogBegin(const DialogFrame& frame);
void PlatformDialogEnd(const DialogFrame& frame);
// Whether a dialog run has begun and not ended.
bool PlatformDialogRunning();

// One pass of a modal dialog loop: waits a little for the window system,
// takes in its events (keys reach the event queue, as key events, not as
// actions), shows the frames over the game picture (the last is the active
// dialog, the others are drawn under it) and appends to actions what the
// user did to the active frame's items.
void PlatformDialogPass(const std::vector<const DialogFrame*>& frames,
                        std::vector<DialogAction>* actions);

// ---- File choosers ---------------------------------------------------------------------------

// Lets the user choose an existing file, showing only files of the given
// types (all files when there are none). Answers the file's path (UTF-8),
// or empty when cancelled.
std::string PlatformChooseFile(const std::vector<OSType>& types);
// Lets the user name a new file; prompt and defaultName are Mac Roman.
// Answers the path (UTF-8), or empty when cancelled.
std::string PlatformChooseNewFile(ConstStringPtr prompt, ConstStringPtr defaultName);

// ---- The colour picker -----------------------------------------------------------------------

// Lets the user choose a colour in a modal window whose top-left corner is
// at where (global coordinates), under prompt (Mac Roman), starting from
// initial (16 bits a channel). True, with the colour in *chosen, when the
// user confirmed (OK, Return or Enter); false, *chosen untouched, when the
// window was cancelled (Cancel, Escape). Confirmed without a change, the
// colour is initial exactly. Typed hexadecimal digits, six of them, choose
// the colour "RRGGBB" as the picker's own field does; a script answers
// with them.
bool PlatformGetColor(Point where, ConstStringPtr prompt, const RGBColor& initial,
                      RGBColor* chosen);

// ---- Scripts ---------------------------------------------------------------------------------

// One step of a scripted answer; a dialog plays one step per pass.
struct DialogStep {
    enum class Kind : uint8_t { Key, Click, SetValue, Type, Wait, Snapshot };
    Kind kind = Kind::Wait;
    uint8_t keyCode = 0;
    uint16_t modifiers = 0; // cmdKey, shiftKey, optionKey, controlKey
    // The item: the first whose command, or signature and id, or title
    // matches (a zero command and signature and an empty title match none).
    OSType command = 0;
    OSType signature = 0;
    int32_t id = 0;
    std::string title;
    int32_t value = 0;
    std::string text; // Mac Roman, typed as key events
    uint32_t ticks = 0;

    static DialogStep Press(uint8_t keyCode, uint16_t modifiers = 0);
    static DialogStep ClickCommand(OSType command);
    static DialogStep ClickID(OSType signature, int32_t id);
    static DialogStep ClickTitle(const std::string& title);
    static DialogStep SetCommandValue(OSType command, int32_t value);
    static DialogStep Type(const std::string& text);
    // Lets ticks of 1/60 s pass on the current clock (a fake clock moves).
    static DialogStep Wait(uint32_t ticks);
    // Keeps the window's pixels as shown in this pass (SDL only).
    static DialogStep Snapshot();
};

// Queues the answer of the next dialog run that begins.
void PlatformQueueDialogAnswer(const std::vector<DialogStep>& steps);
// Queues the answer of the next file chooser: a path, or empty to cancel.
void PlatformQueueFileChoice(const std::string& path);
// Forgets queued answers and the record of shown dialogs.
void PlatformResetDialogScript();

// What each dialog run showed: its frame when it began and when it ended,
// and whether it had to take its default (no answer, or the answer ran out).
struct DialogRecord {
    DialogFrame first;
    DialogFrame last;
    bool tookDefault = false;
};
const std::vector<DialogRecord>& PlatformShownDialogs();

// The pixels kept by the last Snapshot step, top row first, 0x00RRGGBB.
bool PlatformDialogSnapshot(int* width, int* height, std::vector<uint32_t>* pixels);

// ---- What the user sees (window tests) -------------------------------------------------------

// The innermost running dialog's frame as its last pass showed it; null
// when none runs (or its record was reset).
const DialogFrame* PlatformActiveDialog();
// Where the last pass drew the active dialog's (0, 0), in global
// coordinates, for a test that clicks its items as a user would. False
// headless, and from a run's beginning or end until a pass has drawn.
bool PlatformDialogOrigin(Point* origin);
// Whether a pop-up button's list stood open over the active dialog after
// the last pass (SDL only).
bool PlatformDialogListOpen();
