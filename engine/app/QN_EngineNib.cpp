// The engine's interface file "QN Engine", as tables: the windows its
// dialogs load by name, with their control kinds, IDs and commands.
#include "engine/app/QN_Dialogs.h"

namespace {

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

constexpr NibWindow kWindows[] = {
    {"Progress", 400, 76, "", false, kProgress, int(sizeof kProgress / sizeof kProgress[0])},
    {"Scale Image", 400, 132, "", true, kScaleImage,
     int(sizeof kScaleImage / sizeof kScaleImage[0])},
};

} // namespace

const NibFile kQNEngineNib = {"QN Engine", kWindows, int(sizeof kWindows / sizeof kWindows[0])};
