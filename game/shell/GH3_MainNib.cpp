#include "game/shell/GH3_MainNib.h"

IBNibRef mainNIB = nullptr;

namespace {

constexpr OSType kNone = 0;

// The windows' check boxes toggle themselves when clicked, as the engine's
// own windows' do: the callers only read their values after OK.
constexpr NibControl CheckBox(int16_t top, const char* title, OSType command) {
    return {kControlCheckBoxAutoToggleProc,
            {top, 20, int16_t(top + 18), 300},
            title,
            0,
            0,
            1,
            command,
            kNone,
            0,
            -1,
            0};
}

// The game's pane of the preferences window: seven options and OK/Cancel.
constexpr NibControl kGamePrefs[] = {
    CheckBox(16, "Enhanced FPS", FourCC("30fp")),
    CheckBox(40, "Skip Frames", FourCC("skip")),
    CheckBox(64, "Show FPS", FourCC("sfps")),
    CheckBox(88, "Smooth Scaling", FourCC("smot")),
    CheckBox(112, "Sprite Shadows", FourCC("shad")),
    CheckBox(136, "Sky Objects", FourCC("sobj")),
    CheckBox(160, "Show Intros", FourCC("intr")),
    {kControlPushButtonProc,
     {196, 230, 216, 300},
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
     {196, 148, 216, 218},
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

constexpr NibControl Radio(int16_t top, int8_t group) {
    return {kControlRadioButtonProc,
            {top, 36, int16_t(top + 18), 220},
            "",
            0,
            0,
            1,
            kNone,
            kNone,
            0,
            group,
            0};
}

// The hidden video modes: the radio group 'mode' (Normal, Grayscale, Sepia,
// Black & White, titled by the game) and the check box 'mirr'.
constexpr NibControl kVideoModes[] = {
    {kControlRadioGroupProc, {16, 36, 104, 220}, "", 1, 0, 4, FourCC("mode"), kNone, 0, -1, 0},
    Radio(16, 0),
    Radio(38, 0),
    Radio(60, 0),
    Radio(82, 0),
    CheckBox(116, "", FourCC("mirr")),
    {kControlPushButtonProc,
     {152, 170, 172, 240},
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
     {152, 88, 172, 158},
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

// The room a demo recording starts in: the radio group 'cust' (1 the
// visited rooms, 2 the custom levels' rooms) switches the pop-up 'levl'.
constexpr NibControl kLevels[] = {
    {kControlStaticTextProc,
     {16, 20, 32, 300},
     "Start recording in:",
     0,
     0,
     0,
     kNone,
     kNone,
     0,
     -1,
     0},
    {kControlRadioGroupProc, {40, 36, 84, 300}, "", 1, 0, 2, FourCC("cust"), kNone, 0, -1, 0},
    {kControlRadioButtonProc, {40, 36, 58, 300}, "Visited rooms", 1, 0, 1, kNone, kNone, 0, 1, 0},
    {kControlRadioButtonProc, {62, 36, 80, 300}, "Custom levels", 0, 0, 1, kNone, kNone, 0, 1, 0},
    {kControlPopupButtonProc, {96, 20, 116, 300}, "", 1, 0, 0, FourCC("levl"), kNone, 0, -1, 0},
    {kControlPushButtonProc,
     {136, 230, 156, 300},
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
     {136, 148, 156, 218},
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

// The about box: the game's name and its version ('vers'), until a click.
constexpr NibControl kAbout[] = {
    {kControlStaticTextProc, {20, 20, 40, 260}, "Gravenhold 3", 0, 0, 0, kNone, kNone, 0, -1, 0},
    {kControlStaticTextProc, {48, 20, 64, 260}, "", 0, 0, 0, FourCC("vers"), kNone, 0, -1, 0},
    {kControlStaticTextProc, {76, 20, 92, 260}, "Click to close.", 0, 0, 0, kNone, kNone, 0, -1, 0},
};

constexpr NibWindow kWindows[] = {
    {"Game Prefs", 320, 232, "Game Preferences", true, kGamePrefs,
     int(sizeof kGamePrefs / sizeof kGamePrefs[0])},
    {"Video Modes", 260, 188, "Video Modes", false, kVideoModes,
     int(sizeof kVideoModes / sizeof kVideoModes[0])},
    {"Levels", 320, 172, "Record Demo", false, kLevels, int(sizeof kLevels / sizeof kLevels[0])},
    {"About", 280, 108, "About Gravenhold 3", false, kAbout, int(sizeof kAbout / sizeof kAbout[0])},
};

} // namespace

const NibFile kMainNib = {"Main", kWindows, int(sizeof kWindows / sizeof kWindows[0])};
