/*
 * Keeps two last-in, first-out stacks over the platform's drawing state, one of ports with their
 * devices and one of text settings, and turns pixel-map handles into the worlds or maps that the
 * platform calls take. A push reads the live state and a pop writes it back, so a pop without its
 * own push restores the state of an outer bracket. The rest centres the main window, encodes part
 * of a pixel map as a picture, and treats the process's working folder as the default folder.
 */
#include "engine/graphics/QN_Ports.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_Window.h"

Stack<GWorldInfo> gWorldStack(kPortStackDepth);
Stack<TextParams> textParamsSTACK(kTextStackDepth);

// The port stays as it is when the record has no world. Nothing is saved here, so a caller that
// needs the old port back calls PushPort first.
void SetPort_(PixMapHandle pixMap, GDHandle device) {
    GWorldPtr world = GetPixMapGWorld(pixMap);
    if (world)
        SetGWorld(world, device);
}

void SetPort_PixMap(PixMapHandle pixMap, GDHandle device) {
    SetPort_(pixMap, device);
}

void CopyBits(PixMapHandle src, PixMapHandle dst, const Rect* srcRect, const Rect* dstRect,
              short mode, RgnHandle mask) {
    if (!src || !dst)
        return;
    // One dereference gives the PixMap pointers, which selects the platform's overload instead of
    // this one.
    CopyBits(*src, *dst, srcRect, dstRect, mode, mask);
}

void PushPort() {
    GWorldInfo entry;
    GetGWorld(&entry.world, &entry.device);
    if (!gWorldStack.Push(entry))
        ErrorDialog("GWorld stack is full!"_p, ""_p, 0, 1);
}

void PopPort() {
    GWorldInfo entry;
    if (!gWorldStack.Pop(&entry)) {
        ErrorDialog("GWorld stack is empty!"_p, "PopPort()"_p, 0, 1);
        // Without this return the unfilled entry would reach SetGWorld.
        return;
    }
    SetGWorld(entry.world, entry.device);
}

uint8_t GetOldPort(CGrafPtr* world, GDHandle* device) {
    GWorldInfo entry;
    if (!gWorldStack.Top(&entry))
        return 0;
    if (world)
        *world = entry.world;
    if (device)
        *device = entry.device;
    return 1;
}

int16_t PortStackSize() {
    return gWorldStack.Size();
}

namespace {

CGrafPtr CurrentPort() {
    CGrafPtr port;
    GetGWorld(&port, nullptr);
    return port;
}

// Writes to whatever port is current. PopTextParams must therefore run with the same port current
// as its PushTextParams, or the saved settings land in another port.
void ApplyTextParams(const TextParams& params) {
    TextFace(params.face);
    TextFont(params.font);
    TextMode(params.mode);
    TextSize(params.size);
}

} // namespace

int16_t GetTextFace() {
    return GetPortTextFace(CurrentPort());
}

int16_t GetTextFont() {
    return GetPortTextFont(CurrentPort());
}

int16_t GetTextMode() {
    return GetPortTextMode(CurrentPort());
}

int16_t GetTextSize() {
    return GetPortTextSize(CurrentPort());
}

void DefaultTextParams() {
    // The settings replaced here are not saved; PushTextParams has to come first if they are
    // needed again.
    ApplyTextParams(TextParams{0, 0, 1, 0});
}

void PushTextParams() {
    // The values follow the field order of TextParams. All four are int16_t, so a swapped pair
    // would compile unnoticed.
    const TextParams params{GetTextFace(), GetTextFont(), GetTextMode(), GetTextSize()};
    if (!textParamsSTACK.Push(params))
        ErrorDialog("Text params stack is full!"_p, "PushTextParams()"_p, 0, 1);
}

void PopTextParams() {
    TextParams params;
    if (!textParamsSTACK.Pop(&params)) {
        ErrorDialog("Text params stack is empty!"_p, "PopTextParams()"_p, 0, 1);
        return;
    }
    ApplyTextParams(params);
}

void SetMainWindow(short width, short height) {
    if (!mainWIND) {
        ErrorDialog("Program Error:  InitWindow() must be called once before SetMainWindow()."_p,
                    ""_p, 0, 1);
        return;
    }
    const Rect screen = (**GetMainDevice()).gdRect;
    // Half the display less half the window, from the display's own corner: 640 x 480 on a display
    // of 1920 x 1080 at 0, 0 gives h = 960 - 320 = 640 and v = 540 - 240 = 300. A window larger
    // than the display gets a negative offset.
    const int h = screen.left + (screen.right - screen.left) / 2 - width / 2;
    const int v = screen.top + (screen.bottom - screen.top) / 2 - height / 2;
    offsH = int16_t(h);
    offsV = int16_t(v);
    // Point holds v before h.
    windCORN = Point{offsV, offsH};
    PlatformSizeWindow(width, height);
    PlatformMoveWindow(offsH, offsV);
    PlatformBringToFront();
    PushPort();
    PopPort();
}

Picture** MakePicture(PixMapHandle pixMap, Rect* rect) {
    if (!rect || rect->right <= rect->left || rect->bottom <= rect->top)
        return nullptr;
    // The pixels are read straight from the map; the lookup only checks
    // that the map is registered.
    if (!GetPixMapGWorld(pixMap))
        return nullptr;
    const PixMap* map = *pixMap;
    const uint32_t width = uint32_t(rect->right - rect->left);
    const uint32_t height = uint32_t(rect->bottom - rect->top);
    // Up to 8 bits a pixel the raw index is stored as one byte; deeper maps give three bytes. A 10
    // x 4 rectangle thus takes 40 or 120 bytes.
    const bool indexed = map->pixelSize <= 8;
    const uint8_t channels = indexed ? 1 : 3;
    const Rect& b = map->bounds;
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(width) * height * channels);
    for (int32_t y = rect->top; y < rect->bottom; ++y) {
        for (int32_t x = rect->left; x < rect->right; ++x) {
            // Both rectangles share the map's bounds coordinates, with right and bottom exclusive.
            // The rectangle may reach past the map, so pixels are read only where this holds.
            const bool inside = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
            const uint32_t value = inside ? GetPixelValue(map, x, y) : 0;
            if (indexed) {
                pixels.push_back(uint8_t(value));
                continue;
            }
            const RGBColor c = inside ? PixelToColor(map, value) : RGBColor{65535, 65535, 65535};
            // Colour components are 16 bits wide; the high byte is kept, so 65535 becomes 255.
            pixels.push_back(uint8_t(c.red >> 8));
            pixels.push_back(uint8_t(c.green >> 8));
            pixels.push_back(uint8_t(c.blue >> 8));
        }
    }
    std::vector<uint8_t> png;
    if (EncodePNG(pixels.data(), width, height, channels, &png) != noErr)
        return nullptr;
    return NewPicture(png.data(), png.size());
}

// The old folder is read before the change, so its values can go to RestoreDefault later. They are
// stored even when setting the new folder then fails; if getcwd fails, nothing is stored or
// changed.
OSErr SetDefault(short volume, long folderID, short* oldVolume, long* oldFolderID) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return ErrnoToOSErr(errno);
    if (oldVolume)
        *oldVolume = FSVolumeForPath(cwd);
    if (oldFolderID)
        *oldFolderID = FSDirIDForPath(cwd);
    return RestoreDefault(volume, folderID);
}

// The volume needs no setting of its own: a folder ID names one folder on
// one volume.
OSErr RestoreDefault(short /*volume*/, long folderID) {
    std::string path;
    if (!FSPathForDirID(int32_t(folderID), &path))
        return dirNFErr;
    // The working folder belongs to the whole process, so this also changes how relative paths
    // resolve elsewhere.
    if (chdir(path.c_str()) != 0)
        return ErrnoToOSErr(errno);
    return noErr;
}

void FlushBufferedGWorld(CGrafPtr /*world*/, WindowRef /*window*/, RgnHandle /*region*/) {}

void FlushBufferedGWorld(CGrafPtr /*world*/, WindowRef /*window*/, Rect* /*rect*/) {}
