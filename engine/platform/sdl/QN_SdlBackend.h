// The SDL back end as the shared event and window code calls it. The
// declarations carry no SDL types, so the shared code stays free of SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

struct SDL_Window;
union SDL_Event;
struct PresentedPicture;
struct PictureQuad;
struct Cursor;
struct CCrsr;

// The fixed table from SDL scancodes to the Mac's virtual key codes
// (kNoKeyCode for keys it does not know). Hero profiles store key numbers
// derived from it, so its entries never change.
uint8_t MacKeyCodeOfScancode(int scancode);

// Starts SDL subsystems (SDL_INIT_* flags); false when it cannot. SDL's own
// SIGINT and SIGTERM handlers stay out: they would turn a signal into a
// window-close event that a headless run never reads. A program that wants
// the signals installs the engine's handler (PlatformInstallQuitSignals);
// any other ends on them at once.
bool SdlInitSubSystem(uint32_t flags);
// Starts SDL's video and events once; false when it cannot.
bool SdlStartVideo();
// Takes every pending SDL event into the event queue.
void SdlPumpEvents();
// Blocks until an SDL event is pending or the time has passed.
void SdlWaitForEvent(uint32_t milliseconds);

Point SdlGlobalMouse();
void SdlWarpMouse(Point global);
Rect SdlMainScreenBounds();

bool SdlOpenWindow(const Rect& bounds, const std::string& titleUtf8);
void SdlCloseWindow();
void SdlSetWindowTitle(const std::string& titleUtf8);
void SdlShowWindow(bool show);
void SdlMoveWindow(int16_t left, int16_t top);
void SdlSizeWindow(int16_t width, int16_t height);
Rect SdlWindowBounds();
// Full screen over the whole display; without a window manager the window
// makes it itself (borderless, the display's size and place).
bool SdlSetFullScreen(bool on);
// Whether a window manager runs on the window's X server (true on other
// window systems).
bool SdlWindowManagerRuns(SDL_Window* window);
// On X, a request the server refuses is reported instead of ending the
// process (Xlib's default).
void SdlKeepXErrorsNonFatal();
// On X, a lost connection to the server ends the process at once with
// status 1, saying so on standard error: exit's handlers and destructors do
// not run (QN_ProgramEnd.h). A write to the lost server fails rather than
// ending the process first, as the program ignores SIGPIPE
// (PlatformOpenStandardStreams).
void SdlEndOnLostDisplay();
void SdlSetCaptureMode(bool on);
// The window gained or lost the focus: capture mode lets the pointer and the
// keys go while another window has it, and takes them back after.
void SdlWindowFocusChanged(bool focused);
void SdlShowCursor(bool show);
// Keeps the screen saver and display sleep away (hold) or lets them work.
void SdlHoldScreenSaver(bool hold);
void SdlBringToFront();
// Hands the address to the desktop's default handler; false when it failed.
bool SdlOpenURL(const std::string& url);

// The game window and its OpenGL context (null while no window is open),
// for the platform's own users of SDL such as the dialogs' ImGui back end.
SDL_Window* SdlGameWindow();
void* SdlGameGLContext();
// Sees every SDL event before it is turned into the engine's events (ImGui
// takes its input this way), and answers true for an event that is its own
// alone, which the engine then never sees; null removes it.
using SdlEventObserver = bool (*)(const SDL_Event* event);
void SdlSetEventObserver(SdlEventObserver observer);

bool SdlMakeContextCurrent();
void SdlDrawableSize(int* width, int* height);
// Clears the drawable to a colour (components 0..1).
void SdlClear(float red, float green, float blue);
void SdlSwapBuffers();
void SdlSetSwapInterval(int interval);
void* SdlGLProcAddress(const char* name);

// The presented picture (QN_GLPresent.h): its texture in the window's
// context, the drawing of one frame and the optional read-back.
bool SdlAttachPicture();
void SdlDetachPicture();
void SdlDrawPicture(const PresentedPicture& picture, const PictureQuad& quad, float brightness,
                    const float* gamma, const float* fadeColor, int drawableWidth,
                    int drawableHeight);
void SdlKeepPresentedFrames(bool keep);
bool SdlKeptFrame(int* width, int* height, std::vector<uint32_t>* pixels);

// The pointer's image (QN_Cursors.h): the system arrow, a black-and-white
// or a colour cursor.
void SdlSetArrowCursor();
void SdlSetBlackAndWhiteCursor(const Cursor& cursor);
void SdlSetColorCursor(const CCrsr& cursor);
