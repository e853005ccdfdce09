// Displays and their modes: one Display record per active screen in
// mainDISPLAY, each with the distinct modes it offers (modes of equal size
// and refresh merged into one entry holding all their depths), the search
// for a mode that shows the game's picture, mode switching, suspend and
// resume, and the dialogs that ask to switch or say the display cannot
// show the game. A display can also run a periodic task once per refresh
// (QN_DisplayTask.cpp).
//
// The game never changes the desktop's resolution: a display offers only
// modes that fit within its desktop, a switch succeeds only to the mode it
// already shows, and capturing the display means desktop full screen.
//
// Main thread only, except the running task (see InstallVBLTask).
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_PlatformDisplays.h"

// One display mode.
struct Resolution {
    int32_t modeNumber; // the platform's number, 0 when it gives none
    uint32_t refresh;   // hertz x 65536, 0 when the mode gives none
    uint32_t width;
    uint32_t height;
    // The set of depths: depth d (1, 2, 4, 8, 16, 32) is the bit of value d.
    uint32_t depths;
    uint16_t flags; // 1 stretched, 2 requires panning, 4 interlaced
    uint8_t safe;
    // "W x H, R Hz" (one decimal), or "W x H" without a refresh.
    Str31 name;
};

constexpr uint16_t kResolutionStretched = 1;
constexpr uint16_t kResolutionPanning = 2;
constexpr uint16_t kResolutionInterlaced = 4;

// The thread that runs a display's periodic task (QN_DisplayTask.cpp).
struct DisplayTaskThread;

struct Display {
    Display();
    // Removes a running task first.
    ~Display();
    // An array of displays moves its records when it grows; a display with
    // a task installed is never moved (InitDisplays fills empty arrays only).
    Display(Display&& other) noexcept;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    Display& operator=(Display&&) = delete;

    // The display's rectangle in global coordinates.
    Rect Bounds() const;
    // The depth chosen for the least width, height, depth and refresh (16.16
    // hertz) asked for, with its entry's index through index (-1 when none);
    // 0 when no mode fits. Three passes over resolutions, among the modes at
    // least as large and as fast as asked: the smallest offered depth at or
    // above the one asked for; then the smallest size offering that depth (a
    // mode narrower but taller than the best so far, or wider but lower, is
    // not taken, so the list's order counts); then the lowest refresh at that
    // size. Ties go to the later mode. The last argument is not read.
    int32_t FindMode(int32_t* index, int32_t depth, int32_t width, int32_t height, uint32_t refresh,
                     int32_t unused);
    // The current mode's depth and its entry through index, 0 through grey
    // (the displays show colour); 0 when the mode cannot be read or is not
    // listed (index untouched then).
    int32_t GetMode(int32_t* index, uint8_t* grey);
    // Switches to entry index of resolutions (-1: the current one) at the
    // low byte of depth. False when the entry or the mode does not exist or
    // the switch is refused.
    uint8_t SetMode(int32_t depth, int32_t index);
    // Switches to the platform's mode; sets switched on success.
    uint8_t SwitchMode(const PlatformDisplayMode* mode);
    // Back to the mode the display showed when the list was built.
    uint8_t ResetMode();

    // ---- The periodic task --------------------------------------------------------------
    // proc runs on the task's own thread, once per refresh period when the
    // display gives a refresh rate, else every 16 ms after its last call
    // ended. It must only do what is safe beside the main thread. Nothing
    // when a task is installed already. A task that cannot be started, or
    // cannot read the display's mode as it starts, is a fatal report.
    void InstallVBLTask(void (*proc)());
    // Stops the task and returns once its thread has ended; nothing when
    // none is installed.
    void RemoveVBLTask();
    // The per-refresh task's body; the display is the argument. Answers 0
    // after a stop request, else the error of reading the mode at its start
    // (-1 for no display).
    static int32_t MPTaskProcedure(void* display);
    // One firing of the 16 ms timer: calls vblProc when it is set.
    static void MyTMTask(Display* display);

    uint32_t displayID = 0;
    // The graphics device whose rectangle is the display's bounds, or null.
    GDHandle device = nullptr;
    Array<Resolution> resolutions;
    uint8_t switched = 0;
    // The platform's modes as they were listed, for SetMode.
    Array<PlatformDisplayMode> modes;
    // The mode shown when the list was built, for ResetMode.
    PlatformDisplayMode savedMode = {};

    uint8_t vblInstalled = 0;
    void (*vblProc)() = nullptr;
    // Shared with the task: 0 while it runs, -1 asks it to stop, another
    // value is the error it ended with.
    std::atomic<int32_t> taskStatus{0};
    // The per-refresh task's number while it runs, 0 when there is none
    // (the 16 ms timer runs without one).
    std::atomic<uint32_t> mpTask{0};
    // The thread of either kind of task while one is installed.
    DisplayTaskThread* taskThread = nullptr;
};

// One record per active display, filled once by InitDisplays.
extern Array<Display> mainDISPLAY;
// Set once the platform's display functions are known.
extern uint8_t directDisplayLoaded;

// The platform's display functions are linked in: 0, and directDisplayLoaded
// is set.
OSErr InitDisplayAPI();
void DisposeDisplayAPI();
// Fills an empty array with the active displays and their modes: 0, and 0
// at once when the array has entries; 2 when the displays cannot be listed,
// 5 when a display's modes cannot be read. A display whose current mode
// cannot be read ends the filling with 0 (it and the later ones stay
// without modes).
int16_t InitDisplays(Array<Display>& displays);
// Empties the array (removing any running task).
void DisposeDisplays(Array<Display>& displays);
// Reads a platform mode into a Resolution (cleared first): 0, or 3 for no
// mode or a mode whose size or refresh cannot be held.
OSErr ExtractModeDictionaryInfo(const PlatformDisplayMode* mode, Resolution* out);
// ResetMode on every display, last first; true when all succeeded.
uint8_t ResetDisplays(Array<Display>& displays);

// The displayID of the display of mainDISPLAY (searched last first) whose
// device is the given one, 0 when none; DisplayToDevice the reverse.
uint32_t DeviceToDisplay(GDHandle device);
GDHandle DisplayToDevice(uint32_t displayID);
// The mode in force once a switch has run; before, the preference.
uint8_t IsFullScreen();
// The main device's display goes to desktop full screen, or back; noErr
// when it took, paramErr without such a display or when it did not take.
OSErr CaptureDisplay();
OSErr ReleaseDisplay();
// Leaves full screen while the application is in the background, and
// returns to the "Full Screen" preference's mode when it comes back.
void SuspendDisplay();
void ResumeDisplay();

// The smallest depth of the set that is at least depth, trying 256, 128, ...
// down to depth; 0 when there is none. A depth of 0 counts as 1.
int32_t NextGreaterDepth(uint32_t depths, uint32_t depth);
// Whether the player lets the display switch to width x height, by the
// "Monitor Mode" preference: 0 yes, 1 ask, 2 (and any other) no.
uint8_t DisplayAskDialog(int16_t width, int16_t height);
// "Sorry, <name> requires a monitor at least WxH capable of displaying ...",
// then the end of the program with a failure status; does not return.
void DisplayErrorDialog(int16_t width, int16_t height, int16_t depth);
