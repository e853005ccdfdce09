// The platform's window service: the one game window, its OpenGL context and
// the states around it (full screen, game-capture mode, cursor, focus).
//
// SDL: a real window. Headless: no window at all, but every call succeeds
// and records its state, so tests read back what the engine asked for
// (full screen, capture, visibility, bounds, frames presented).
//
// Coordinates are global (screen) pixels; a window's bounds are those of
// its content area.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/QN_MacTypes.h"

// The main screen's bounds (top-left 0, 0). Headless: 1024 x 768 unless a
// test says otherwise (HeadlessSetMainScreenSize).
Rect PlatformMainScreenBounds();

// Opens the game window over the given content bounds, hidden, with an
// OpenGL context; the title is Mac Roman. Answers false when the window or
// its context cannot be made (nothing is left open then), or when a window
// is already open. An empty or inverted rectangle is refused.
bool PlatformOpenWindow(const Rect& bounds, ConstStringPtr title);
void PlatformCloseWindow();
bool PlatformWindowIsOpen();
void PlatformSetWindowTitle(ConstStringPtr title);
// The title as UTF-8 (what the window system shows).
std::string PlatformWindowTitle();

void PlatformShowWindow();
void PlatformHideWindow();
bool PlatformWindowIsVisible();
// The colour of the window's content where nothing is drawn (white at
// first). The presented picture and its black bars cover the whole
// content, so the colour is only kept, for the engine to read back.
void PlatformSetWindowContentColor(const RGBColor& color);
RGBColor PlatformWindowContentColor();
// Moves the window's content to a global top-left corner.
void PlatformMoveWindow(int16_t left, int16_t top);
// Sizes the window's content; sizes below 1 pixel are refused.
void PlatformSizeWindow(int16_t width, int16_t height);
// The window's content bounds in global coordinates (all zero without a window).
Rect PlatformWindowBounds();

// Desktop full screen: the window covers the main screen at the desktop's
// resolution; the display mode never changes. Answers whether the switch
// took (true at once when already in that state, and headless).
bool PlatformSetFullScreen(bool on);
bool PlatformIsFullScreen();

// Game-capture mode: the cursor hidden and held still while relative mouse
// movement keeps arriving (PlatformTakeMouseDelta), the keyboard grabbed so
// the desktop's shortcuts reach the game. Off restores all three.
void PlatformSetCaptureMode(bool on);
bool PlatformIsCaptureMode();

void PlatformShowCursor();
void PlatformHideCursor();
bool PlatformCursorIsVisible();

// The user is active: the screen saver and display sleep are held off
// (hold) until released. Headless, only the state is kept.
void PlatformHoldScreenSaver(bool hold);
bool PlatformScreenSaverHeld();

// Whether the application has the keyboard focus (is in front).
bool PlatformIsFrontmost();
// Raises the window and asks for the focus.
void PlatformBringToFront();

// Presentation. A hook draws one frame with OpenGL into the current
// context; PlatformPresentFrame makes the window's context current, calls
// the hook with the drawable's size in pixels (the window clears to black
// without a hook) and swaps buffers. The game's picture is presented
// through QN_GLPresent.h. Headless, nothing is drawn and only the count of
// frames moves.
using PlatformDrawHook = void (*)(void* user, int drawableWidth, int drawableHeight);
void PlatformSetDrawHook(PlatformDrawHook hook, void* user);
void PlatformPresentFrame();
// The same with a drawing procedure of the caller's for this one frame in
// place of the hook (the picture presenter's).
void PlatformPresentFrameDrawnBy(PlatformDrawHook draw, void* user);
// Draws over every presented frame before its buffers are swapped (the
// dialogs over the game picture); null removes it.
void PlatformSetOverlayHook(PlatformDrawHook hook, void* user);
// Called as the window is about to close, while its OpenGL context still
// exists (the dialogs free what they made in it); null removes it.
using PlatformWindowClosingHook = void (*)();
void PlatformSetWindowClosingHook(PlatformWindowClosingHook hook);
// Clears the window to one colour (components 0..255) and swaps: a frame
// that shows without any drawing code, for the window's own checks.
void PlatformPresentTestFrame(uint8_t red, uint8_t green, uint8_t blue);
// Frames presented since the window opened.
uint32_t PlatformPresentedFrames();
// Makes the window's OpenGL context current (false without one, and headless).
bool PlatformMakeContextCurrent();
// The drawable's size in pixels, which can differ from the window's size
// on scaled displays (0 x 0 without a window).
void PlatformDrawableSize(int* width, int* height);
// 1: swaps wait for the display's refresh; 0: they do not.
void PlatformSetSwapInterval(int interval);
// An OpenGL entry point by name (null headless or when missing).
void* PlatformGLProcAddress(const char* name);
