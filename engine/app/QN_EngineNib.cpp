// The engine's interface file "QN Engine", as tables: the windows its
// dialogs load by name, with their control kinds, IDs and commands.
#include "engine/app/QN_Dialogs.h"

namespace {

// Fills both the command and the signature column. A row with no command has nothing to send, and
// one with no signature is not meant to be found by signature. The static labels, such as "Draw
// each frame by:", have neither.
constexpr OSType kNone = 0;

// The modeless progress window: the application's icon, a status text and
// a progress bar.
constexpr NibControl kProgress[] = {
    {kControlIconRefNoTrackProc, {16, 20, 48, 52}, "", 0, 0, 0, FourCC("icon"), kNone, 0, -1, 0},
    {kControlStaticTextProc, {18, 72, 34, 380}, "", 0, 0, 0, FourCC("txt1"), kNone, 0, -1, 0},
    {kControlProgressBarProc, {44, 72, 56, 380}, "", 0, 0, 0, FourCC("prog"), kNone, 0, -1, 0},
};

// How a picture is scaled to a target size: the method control's values
// are 1 (fill: the larger ratio), 2 (the target itself), 3 (fit: the
// smaller ratio).
constexpr NibControl kScaleImage[] = {
    {kControlStaticTextProc,
     {16, 20, 32, 380},
     "How should the picture be scaled?",
     0,
     0,
     0,
     kNone,
     kNone,
     0,
     -1,
     0},
    {kControlPopupButtonProc,
     {44, 20, 64, 380},
     "Scale to fill the target|Use the target size|Scale to fit inside the target",
     1,
     1,
     3,
     kNone,
     FourCC("mthd"),
     0,
     -1,
     0},
    {kControlPushButtonProc,
     {92, 310, 112, 380},
     "OK",
     0,
     0,
     1,
     FourCC("ok  "),
     kNone,
     0,
     -1,
     kNibDefault},
    {kControlPushButtonProc,
     {92, 228, 112, 298},
     "Cancel",
     0,
     0,
     1,
     FourCC("not!"),
     kNone,
     0,
     -1,
     kNibCancel},
};

// Shorthand for the rows below.
constexpr NibControl Item(int16_t proc, Rect bounds, const char* title, OSType command,
                          uint8_t flags = 0, int16_t value = 0, int16_t minimum = 0,
                          int16_t maximum = 0, int8_t parent = -1) {
    // The arguments are not in the order of the struct: command and flags come before the value
    // and its range, so a row that needs a value must write out the flags, even as 0. The volume
    // slider's trailing 0, 50, 0, 100, 3 means no flags, value 50, range 0 to 100 and parent row
    // 3. The Quit button leaves them all out and gets zeros with parent -1, the top level.
    // Signature and ID stay empty here; a row that needs a signature is written out in full, as
    // the tab control is, or made by Pane.
    return {proc, bounds, title, value, minimum, maximum, command, kNone, 0, parent, flags};
}
// A pane sends no command and is found by signature and ID instead. The online settings use IDs 1
// and 2, matching the tab control's range of 1 to 2. The parent is the index of a row in the same
// table: both panes name row 1, the tabs, and the controls on them name row 2 or 3. Inserting or
// removing a row above a parent therefore means renumbering its children. Bounds are not relative
// to the parent: the first pane starts at top 44, left 76, and its "Port:" label at 56, 84.
constexpr NibControl Pane(OSType signature, int32_t id, Rect bounds, int8_t parent) {
    return {kControlUserPaneProc, bounds, "", 0, 0, 0, kNone, signature, id, parent, 0};
}

// The main preferences: full screen, how frames reach the screen, and the
// pane buttons (the window grows by 64 pixels for each optional one).
constexpr NibControl kMainPrefs[] = {
    Item(kControlCheckBoxAutoToggleProc, {16, 20, 34, 330}, "Play in full screen", FourCC("full"),
         0, 0, 0, 1),
    Item(kControlStaticTextProc, {44, 20, 60, 330}, "Draw each frame by:", kNone),
    Item(kControlRadioGroupProc, {64, 36, 104, 330}, "", FourCC("graf"), 0, 1, 0, 2),
    Item(kControlRadioButtonProc, {64, 36, 82, 330}, "Copying its pixels", kNone, 0, 1, 0, 1, 2),
    Item(kControlRadioButtonProc, {86, 36, 104, 330}, "Uploading it as a texture", kNone, 0, 0, 0,
         1, 2),
    Item(kControlBevelButtonSmallBevelProc, {120, 20, 184, 84}, "Inputs", FourCC("inpu"), 0, 0, 0,
         1),
    Item(kControlBevelButtonSmallBevelProc, {120, 92, 184, 156}, "Feedback", FourCC("rumb"), 0, 0,
         0, 1),
    Item(kControlBevelButtonSmallBevelProc, {120, 164, 184, 228}, "Audio", FourCC("audi"), 0, 0, 0,
         1),
    Item(kControlPushButtonProc, {204, 20, 224, 90}, "Quit", FourCC("quit")),
    Item(kControlPushButtonProc, {204, 270, 224, 340}, "Cancel", FourCC("not!"), kNibCancel, 0, 0,
         1),
    Item(kControlPushButtonProc, {204, 352, 224, 422}, "OK", FourCC("ok  "), kNibDefault, 0, 0, 1),
};

// The online settings: tabs over panes of controls this program hides.
constexpr NibControl kOnlineSettings[] = {
    Item(kControlIconRefNoTrackProc, {16, 20, 48, 52}, "", FourCC("icon")),
    {kControlTabSmallProc,
     {16, 68, 196, 420},
     "Connection|Chat",
     1,
     1,
     2,
     FourCC("tabs"),
     FourCC("tabs"),
     0,
     -1,
     0},
    Pane(FourCC("tabs"), 1, {44, 76, 188, 412}, 1),
    Pane(FourCC("tabs"), 2, {44, 76, 188, 412}, 1),
    Item(kControlStaticTextProc, {56, 84, 72, 200}, "Port:", FourCC("cprt"), 0, 0, 0, 0, 2),
    Item(kControlEditTextProc, {56, 204, 72, 280}, "", FourCC("port"), 0, 0, 0, 0, 2),
    Item(kControlCheckBoxAutoToggleProc, {84, 84, 102, 400}, "Log in automatically", FourCC("logn"),
         0, 0, 0, 1, 2),
    Item(kControlCheckBoxAutoToggleProc, {108, 84, 126, 400}, "Open the port by UPnP",
         FourCC("upnp"), 0, 0, 0, 1, 2),
    Item(kControlCheckBoxAutoToggleProc, {132, 84, 150, 400}, "Open the port by NAT-PMP",
         FourCC("npmp"), 0, 0, 0, 1, 2),
    Item(kControlCheckBoxAutoToggleProc, {56, 84, 74, 240}, "Camera", FourCC("camr"), 0, 0, 0, 1,
         3),
    Item(kControlCheckBoxAutoToggleProc, {56, 248, 74, 404}, "Microphone", FourCC("micr"), 0, 0, 0,
         1, 3),
    Item(kControlPushButtonProc, {82, 84, 102, 200}, "Settings...", FourCC("stng"), 0, 0, 0, 1, 3),
    Item(kControlCheckBoxAutoToggleProc, {82, 248, 100, 404}, "Speaker", FourCC("spek"), 0, 0, 0, 1,
         3),
    Item(kControlCheckBoxAutoToggleProc, {108, 84, 126, 240}, "Voice chat", FourCC("voic"), 0, 0, 0,
         1, 3),
    Item(kControlStaticTextProc, {132, 84, 148, 160}, "Volume:", FourCC("cvol"), 0, 0, 0, 0, 3),
    Item(kControlSliderProc, {132, 164, 150, 404}, "", FourCC("volm"), 0, 50, 0, 100, 3),
    Item(kControlStaticTextProc, {156, 84, 172, 160}, "Rate:", FourCC("crat"), 0, 0, 0, 0, 3),
    Item(kControlSliderProc, {156, 164, 174, 240}, "", FourCC("rate"), 0, 50, 0, 100, 3),
    Item(kControlStaticTextProc, {156, 248, 172, 300}, "Pitch:", FourCC("cpch"), 0, 0, 0, 0, 3),
    Item(kControlSliderProc, {156, 304, 174, 404}, "", FourCC("ptch"), 0, 50, 0, 100, 3),
    Item(kControlPushButtonProc, {212, 270, 232, 340}, "Cancel", FourCC("not!"), kNibCancel, 0, 0,
         1),
    Item(kControlPushButtonProc, {212, 352, 232, 422}, "OK", FourCC("ok  "), kNibDefault, 0, 0, 1),
};

// The audio settings sheet: switches, volumes in percent, the channel
// count (items 1 to 4: 2, 4, 6 and 8 channels) and the test-sound icon.
constexpr NibControl kAudioSettings[] = {
    Item(kControlIconProc, {16, 20, 48, 52}, "", FourCC("icon")),
    Item(kControlCheckBoxAutoToggleProc, {16, 72, 34, 240}, "Sound effects", FourCC("schk"), 0, 0,
         0, 1),
    Item(kControlSliderProc, {40, 88, 58, 280}, "", FourCC("svol"), 0, 0, 0, 100),
    Item(kControlEditTextProc, {40, 292, 56, 332}, "", FourCC("sprc")),
    Item(kControlStaticTextProc, {40, 338, 56, 352}, "%", kNone),
    Item(kControlCheckBoxAutoToggleProc, {72, 72, 90, 240}, "Music", FourCC("mchk"), 0, 0, 0, 1),
    Item(kControlSliderProc, {96, 88, 114, 280}, "", FourCC("mvol"), 0, 0, 0, 100),
    Item(kControlEditTextProc, {96, 292, 112, 332}, "", FourCC("mprc")),
    Item(kControlStaticTextProc, {96, 338, 112, 352}, "%", kNone),
    Item(kControlStaticTextProc, {132, 72, 148, 200}, "Sound channels:", kNone),
    Item(kControlPopupButtonProc, {130, 204, 150, 292}, "2|4|6|8", FourCC("chan"), 0, 4, 1, 4),
    Item(kControlPushButtonProc, {172, 222, 192, 292}, "Cancel", FourCC("not!"), kNibCancel, 0, 0,
         1),
    Item(kControlPushButtonProc, {172, 304, 192, 374}, "OK", FourCC("ok  "), kNibDefault, 0, 0, 1),
};

// Asks for a password; the field shows bullets.
constexpr NibControl kPassword[] = {
    Item(kControlIconNoTrackProc, {16, 20, 48, 52}, "", kNone, 0, 1),
    Item(kControlStaticTextProc, {16, 72, 64, 332}, "Please enter the password:", FourCC("text")),
    Item(kControlEditTextProc, {72, 75, 88, 329}, "", FourCC("pass"), kNibPassword),
    Item(kControlPushButtonProc, {108, 180, 128, 250}, "Cancel", FourCC("not!"), kNibCancel, 0, 0,
         1),
    Item(kControlPushButtonProc, {108, 262, 128, 332}, "OK", FourCC("ok  "), kNibDefault, 0, 0, 1),
};

// The sheet over the password window after a wrong entry.
constexpr NibControl kPasswordWrong[] = {
    Item(kControlIconNoTrackProc, {16, 20, 48, 52}, "", kNone, 0, 2),
    Item(kControlStaticTextProc, {16, 72, 48, 332}, "The password is not correct.", FourCC("text")),
    Item(kControlPushButtonProc, {60, 262, 80, 332}, "OK", FourCC("ok  "), kNibDefault, 0, 0, 1),
};

// Takes the array by reference so that its length is deduced by the compiler; a plain pointer,
// whose length is lost, does not compile. Rows can thus be added to a table without touching a
// number here. kMainPrefs gives 11.
template <size_t N> constexpr int Count(const NibControl (&)[N]) {
    return int(N);
}

// Each row gives the name a dialog loads the window by, its width and height, its title, a flag,
// and its controls with their count. The count has to travel along because the control table is
// stored as a bare pointer. The sizes follow from the controls: in "Main Prefs" the OK button ends
// at right 422 and bottom 224, and the window is 442 by 240, leaving margins of 20 and 16. Moving
// or adding controls near the right or bottom edge means changing the size here too. The names are
// matched as text, so renaming one breaks the dialog that asks for it.
constexpr NibWindow kWindows[] = {
    {"Progress", 400, 76, "", false, kProgress, int(sizeof kProgress / sizeof kProgress[0])},
    {"Scale Image", 400, 132, "", true, kScaleImage,
     int(sizeof kScaleImage / sizeof kScaleImage[0])},
    {"Main Prefs", 442, 240, "", false, kMainPrefs, Count(kMainPrefs)},
    {"Online Settings", 442, 248, "Online Settings", true, kOnlineSettings, Count(kOnlineSettings)},
    {"Audio Settings", 394, 208, "Audio Settings", true, kAudioSettings, Count(kAudioSettings)},
    {"Password", 352, 144, "Password", false, kPassword, Count(kPassword)},
    {"Password Wrong", 352, 96, "", true, kPasswordWrong, Count(kPasswordWrong)},
};

} // namespace

// The one way into the tables above, which the unnamed namespace hides from other files. It holds
// pointers, not copies; they stay valid because the tables are constants that live as long as the
// program. A new window needs only a row in kWindows, since the count is worked out from the
// array.
const NibFile kQNEngineNib = {"QN Engine", kWindows, int(sizeof kWindows / sizeof kWindows[0])};
