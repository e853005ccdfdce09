// Stand-ins for the services of other engine areas that start-up, shut-down
// and the game window call before those areas exist: the dialogs' start,
// font numbers, icon registration, the sound mixers, the input devices,
// the blitters' scale table, and the graphics services the window needs
// beyond pixel maps and ports (displays, presentation, mouse scaling, the
// fader). Each does what its caller relies on with the platform layer
// alone. When the owning area lands, its definitions replace these: delete
// the matching block here (the names are the owners' own, so two
// definitions would collide at link time).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_ApplInfo.h"
#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Offscreen.h"

// ---- Dialogs --------------------------------------------------------------------------------

// The resource file current when InitDialogs first ran (-1 before).
extern int16_t dialogsResFile;
// Notes the current resource file, the first time only.
void InitDialogs();

// ---- Text -----------------------------------------------------------------------------------

// The font family number of a name: the classic numbers of the fonts the
// engine names (Chicago 0, New York 2, Geneva 3, Monaco 4, Times 20,
// Helvetica 21, Courier 22), compared without case; 0 (the system font) for
// any other name.
int16_t GetFontNum(ConstStringPtr name);

// ---- Icons ----------------------------------------------------------------------------------

// Registers icon family resID of the current resource file under
// (APPL.creator, code). Nothing shows registered icons yet, so this only
// checks that the family exists: resNotFound when it does not.
OSErr RegisterIconCode(OSType code, int16_t resID);

// ---- Sound ----------------------------------------------------------------------------------

// A sound command: its number and two parameters.
struct SndCommand {
    uint16_t cmd;
    int16_t param1;
    int32_t param2;
};
// The quiet command (number 3, set by InitGlobals).
extern SndCommand quietCMD;
// Set while the sound-effect mixer or the music mixer runs.
extern uint8_t s_mixerInited;
extern uint8_t m_mixerInited;
// Starts the sound-effect mixer: no output device is opened yet, only the
// flag is set.
void InitSoundMixer();
// Stop what runs and clear the flags; nothing when it does not run.
void DisposeSoundMixer();
void DisposeMusicMixer();
void DisposeMusicProcess();

// ---- Input devices --------------------------------------------------------------------------

// No device layer is ready yet, so there is nothing to release.
void DisposeInputSprockets();

// ---- The blitters' scale table --------------------------------------------------------------

// 1024 signed 32-bit entries, zero-filled; null outside start-up and shut-down.
extern int32_t* scaleTABLE;
void InitScaleTable();
void DisposeScaleTable();

// ---- Displays -------------------------------------------------------------------------------

// One display mode.
struct Resolution {
    int32_t modeNumber;
    uint32_t refresh; // 16.16 Hz, 0 when unknown
    uint32_t width;
    uint32_t height;
    uint32_t depths; // the set of depths d, each the bit of value d
    uint16_t flags;
    uint8_t safe;
    Str31 name;
};

// One screen and its modes.
struct Display {
    Display() : resolutions(0, "(unnamed)"_p) {}

    // The depth chosen for the wanted size, depth and least refresh, and its
    // mode's index through index (-1 and 0 when no mode is large enough):
    // the smallest offered depth at or above the wanted one, then the
    // smallest size, then the lowest refresh; ties go to the later mode.
    int32_t FindMode(int32_t* index, int32_t depth, int32_t width, int32_t height, uint32_t refresh,
                     int32_t unused);
    // The current mode's depth and index; 0 when it is not in the list.
    int32_t GetMode(int32_t* index, uint8_t* grey);

    uint32_t displayID = 0;
    Rect bounds = {0, 0, 0, 0};
    Array<Resolution> resolutions;
    // The entry of the current mode.
    int32_t currentMode = -1;
    // The current mode's depth.
    int32_t currentDepth = 0;
};

extern Array<Display> mainDISPLAY;
// Fills an empty array with the main screen: full screen never changes the
// display's mode here, so its one mode is the desktop's, offering 16 and 32
// bits. 0; an array that has entries is left as it is.
int16_t InitDisplays(Array<Display>& displays);
// The smallest depth of the set at or above depth (at least 1), 0 when none.
int32_t NextGreaterDepth(uint32_t depths, uint32_t depth);
// "Sorry, <name> requires a monitor at least WxH capable of displaying ..."
// and the end of the program (with a failure status); does not return.
void DisplayErrorDialog(int16_t width, int16_t height, int16_t depth);

// ---- Presentation ---------------------------------------------------------------------------

// Attaches the presentation to the game window: the frame is drawn from the
// build pixel map, scaled uniformly and centred. False when the window is
// not the open game window or its OpenGL context cannot be made current.
bool QN_BuildGLForWindow(WindowRef window);
void QN_DisposeGLForWindow(WindowRef window);
// Presents the build pixel map in the game window, only while the game
// window is locked.
void FlushToScreen();
// Direction 0: a point in window coordinates into game coordinates; 1: a
// game point into window coordinates. The picture is scaled by the smaller
// of the two window-to-picture ratios and centred; identity at the game's size.
void ScaleMouseForOpenGL(Point* where, int16_t direction);

// The screen fader. No fades exist yet: always full brightness.
class GLFader {
public:
    uint8_t Bright() const { return 255; }
};
extern GLFader glFADER;

// Leaves full screen while the application is in the background, and
// returns to the preference's mode when it comes back.
void SuspendDisplay();
void ResumeDisplay();
