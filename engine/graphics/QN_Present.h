// Presenting the composed frame: FlushToScreen takes the build pixel map
// (recoloured through the video table of the grey and sepia modes when one
// is set) to the game window, where OpenGL shows it as a texture on a quad,
// scaled uniformly to fit and centred, with black bars on the sides that
// stay free, and darkened by the GL fader (QN_GLFader.h). The mouse helpers
// map points between the window and the picture's 640 x 480 coordinates
// through the same fit.
//
// Both graphics modes of the preferences present through the texture: it
// scales and fades in every window size, which a pixel copy cannot. The
// preference is kept and saved as it is.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;

// The video mode's lookup table (32768 entries): null in the normal mode,
// set by the game for the grey and sepia modes. Every presented frame is
// recoloured through it while it is set.
extern unsigned short* videoTABLE;

// Attaches the presentation to the game window (the platform's one window,
// mainWIND) and makes its context current with the viewport fitted to the
// window; called again after the window changed size. 1 on success, 0 for
// any other window, a closed window, or when OpenGL fails.
uint8_t QN_BuildGLForWindow(WindowRef window);
// Detaches it; nothing for a window without it.
void QN_DisposeGLForWindow(WindowRef window);

// Presents the build pixel map in the game window while the game window is
// locked (GameWindowLocked); otherwise nothing.
void FlushToScreen();
// Presents the world's picture in the window: nothing unless the window has
// the presentation attached.
void FlushGWorldToWindowGL(GWorldPtr world, WindowRef window);

// Maps a point between the game's coordinates (mainRECT) and the game
// window's content coordinates: toWindow 1 from the game to the window, 0
// back. The picture's place in the window is its fit (FitPicture) widened
// to whole pixels; a point maps by its offset from one rectangle's corner,
// scaled by the ratio of the sizes (truncated toward zero) and added to the
// other's corner. Nothing changes without a window, a game size or a
// mainRECT.
void ScaleMouseForOpenGL(Point* point, unsigned char toWindow);

// Where a picture lands in a window: scaled by the smaller of the two
// size ratios and centred, so that free space is split evenly into bars.
struct PictureFit {
    float scale;
    float left;
    float top;
    float width;
    float height;
};
// A zero scale and rectangle when either size is empty.
PictureFit FitPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t windowWidth,
                      int32_t windowHeight);
// The fit widened to whole pixels (left and top rounded down, right and
// bottom up), in window coordinates.
Rect FitPictureRect(int32_t pictureWidth, int32_t pictureHeight, int32_t windowWidth,
                    int32_t windowHeight);

// The video-table pass: each pixel of rect in the 16-bit map src goes to
// the same place of dst as table[pixel & 0x7FFF], through the colour-effect
// copy with the table. The rectangle is clipped to both maps; maps of other
// depths are left alone (false).
bool VideoTablePass(PixMapHandle src, PixMapHandle dst, const Rect* rect,
                    const unsigned short* table);
