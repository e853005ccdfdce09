// Saving and restoring the current port and its text settings, making a
// registered pixel map's world the current port, and the pixel copy taken
// on pixel-map handles. Drawing code brackets its port changes with
// PushPort ... PopPort and its text changes with PushTextParams ...
// PopTextParams; the stacks hold 128 and 32 nested saves. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_Stack.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;
struct Picture;

struct GWorldInfo {
    CGrafPtr world;
    GDHandle device;
};

struct TextParams {
    int16_t face;
    int16_t font;
    int16_t mode;
    int16_t size;
};

constexpr int16_t kPortStackDepth = 128;
constexpr int16_t kTextStackDepth = 32;

extern Stack<GWorldInfo> gWorldStack;
extern Stack<TextParams> textParamsSTACK;

// Makes the world that owns the registered pixel map the current port with
// the device (null keeps the current device). Two names, one operation.
void SetPort_(PixMapHandle pixMap, GDHandle device);
void SetPort_PixMap(PixMapHandle pixMap, GDHandle device);

// The platform's copy (QN_Offscreen.h) on pixel-map handles; a null handle
// copies nothing.
void CopyBits(PixMapHandle src, PixMapHandle dst, const Rect* srcRect, const Rect* dstRect,
              short mode, RgnHandle mask);

// A full or empty stack is fatal.
void PushPort();
void PopPort();
// The top entry without popping it: 1, or 0 for an empty stack (nothing is
// stored then). device may be null.
uint8_t GetOldPort(CGrafPtr* world, GDHandle* device);
int16_t PortStackSize();

// The current port's text settings.
int16_t GetTextFace();
int16_t GetTextFont();
int16_t GetTextMode();
int16_t GetTextSize();
// Plain face, the system font (0), srcOr (1), the default size (0).
void DefaultTextParams();
// A full or empty stack is fatal.
void PushTextParams();
void PopTextParams();

// Sizes the main window and centres it on the main display, noting its
// corner in offsH, offsV and windCORN. Fatal before the window exists.
void SetMainWindow(short width, short height);
// A picture of the rectangle of the registered pixel map: a PNG whose frame
// is the rectangle's size. Indexed maps give a grey PNG of their indexes
// (alpha maps keep their values 0 to 32), deeper maps an RGB one; what lies
// outside the map's bounds is white. Null when the rectangle is empty or
// memory runs out.
Picture** MakePicture(PixMapHandle pixMap, Rect* rect);

// The default folder is the process's working folder; its volume is the
// volume holding it. SetDefault answers the old one and sets the new one;
// dirNFErr for an unknown folder ID.
OSErr SetDefault(short volume, long folderID, short* oldVolume, long* oldFolderID);
OSErr RestoreDefault(short volume, long folderID);

// Windows are presented through OpenGL, never from a world's buffer, so
// there is nothing to flush.
void FlushBufferedGWorld(CGrafPtr world, WindowRef window, RgnHandle region);
void FlushBufferedGWorld(CGrafPtr world, WindowRef window, Rect* rect);
