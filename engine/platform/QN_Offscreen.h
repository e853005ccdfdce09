// Offscreen pixel maps and the small drawing layer the engine draws with:
// colour tables, pixel maps, offscreen worlds (ports), the current port with
// its text state and colours, filled rectangles and framed ovals, and the
// pixel copy between maps with scaling, depth conversion, transfer modes and
// a mask region. It stands in for the Mac's QuickDraw offscreen
// graphics, keeping its record layouts where the engine reads them.
//
// Pixels are kept in native byte order: 1, 2, 4 and 8 bits are indexes into
// the map's colour table (the leftmost pixel in the high bits of a byte);
// 16 bits are 1-5-5-5 (red in bits 10-14, green 5-9, blue 0-4, bit 15
// unused); 32 bits are 0x00RRGGBB. Coordinates are those of a map's bounds.
//
// Pixel blocks never move, so locking a map's pixels has nothing to do.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"

// ---- Colour tables ----------------------------------------------------------------

struct ColorSpec {
    int16_t value;
    RGBColor rgb;
};

// Every table here has room for 256 entries, whatever its size, so a copy
// between two tables never runs past the end of the smaller one.
constexpr int kColorTableCapacity = 256;

struct ColorTable {
    int32_t ctSeed;   // identifies the contents: equal seeds, equal colours
    uint16_t ctFlags; // bit 15: a device table
    int16_t ctSize;   // entries - 1
    ColorSpec ctTable[kColorTableCapacity];
};
using CTabPtr = ColorTable*;
using CTabHandle = ColorTable**;

constexpr uint16_t kDeviceTableFlag = 0x8000;

// A table of size + 1 black entries (size -1 to 255, else null) with a fresh
// seed; null when memory runs out.
CTabHandle NewColorTable(int16_t ctSize);
// A copy of the standard table of an indexed depth (1, 2, 4 or 8); null for
// any other depth. The 8-bit table is the classic system palette: index 0
// white, 255 black, a 6 x 6 x 6 colour cube and ramps between.
CTabHandle StandardColorTable(int16_t depth);
// A copy of the table (its seed included); null for null.
CTabHandle CopyColorTable(CTabHandle table);
void DisposeCTable(CTabHandle table);
// A seed no table has had yet.
int32_t GetCTSeed();
// The index of the entry nearest to the colour (squared distance over the
// three channels); ties go to the lowest index. 0 for an empty table.
int16_t NearestColorIndex(const ColorTable* table, const RGBColor& color);

// ---- Pixel maps ---------------------------------------------------------------------------

// The top bit of rowBytes marks a pixel map, as code written for
// QuickDraw's records expects; the low 15 bits are the row length in bytes.
constexpr uint16_t kPixMapFlag = 0x8000;

struct PixMap {
    Ptr baseAddr; // the first pixel of the first row
    uint16_t rowBytes;
    Rect bounds;
    int16_t pixelType;  // 0 indexed, 16 direct
    int16_t pixelSize;  // bits per pixel: 1, 2, 4, 8, 16 or 32
    int16_t cmpCount;   // components per pixel
    int16_t cmpSize;    // bits per component
    OSType pixelFormat; // the pixel size as a format code
    CTabHandle pmTable; // indexed maps' colours; null for 16 and 32 bits
};
using PixMapPtr = PixMap*;
using PixMapHandle = PixMap**;

inline int32_t PixMapRowBytes(const PixMap* map) {
    return map->rowBytes & 0x7FFF;
}

// A map's pixels and row bytes through its handle, or null and 0 without
// a map: what the drawing loops cache before they walk rows.
inline uint8_t* PixMapBaseOf(PixMapHandle map) {
    return map ? reinterpret_cast<uint8_t*>((**map).baseAddr) : nullptr;
}
inline uint16_t PixMapRowOf(PixMapHandle map) {
    return map ? uint16_t(PixMapRowBytes(*map)) : 0;
}

// One pixel's value, by the map's bounds coordinates; 0 outside the bounds
// or without pixels.
uint32_t GetPixelValue(const PixMap* map, int32_t h, int32_t v);
// Outside the bounds nothing is written.
void SetPixelValue(PixMap* map, int32_t h, int32_t v, uint32_t value);
// The colour a pixel value stands for in the map, and the value that shows
// a colour best: the nearest entry of an indexed map's table, the colour's
// high bits in a direct map. 16-bit channels widen by repeating their bits.
RGBColor PixelToColor(const PixMap* map, uint32_t value);
inline uint32_t ColorToPixel(const PixMap* map, const RGBColor& color) {
    if (map->pixelSize == 32)
        return (uint32_t(color.red >> 8) << 16) | (uint32_t(color.green >> 8) << 8) |
               uint32_t(color.blue >> 8);
    if (map->pixelSize == 16)
        return (uint32_t(color.red >> 11) << 10) | (uint32_t(color.green >> 11) << 5) |
               uint32_t(color.blue >> 11);
    return uint32_t(NearestColorIndex(map->pmTable ? *map->pmTable : nullptr, color));
}

// ---- Devices, ports and offscreen worlds --------------------------------------------------

struct GDevice {
    PixMapHandle gdPMap; // the screen's pixel map; it has no pixels here
    Rect gdRect;         // the display's bounds in global coordinates
};
using GDPtr = GDevice*;
using GDHandle = GDevice**;

// The main display, its bounds refreshed from the window service.
GDHandle GetMainDevice();

// A drawing port: a pixel map with its text state and colours. The port
// that exists before any world is made (the screen's) has a pixel map
// without pixels, so drawing into it does nothing.
struct GrafPort {
    PixMapHandle portPixMap;
    Rect portRect;
    int16_t txFont;
    int16_t txFace; // style bits
    int16_t txMode; // transfer mode of text
    int16_t txSize; // 0 = the font's default size
    Point pnLoc;
    Point pnSize; // the pen's width (h) and height (v); 0 by 0 draws as 1 by 1
    RGBColor rgbFgColor;
    RGBColor rgbBkColor;
    Rect clipRect; // drawing lands only inside it; a new port's is kWideOpenRect
};
using GrafPtr = GrafPort*;
using CGrafPtr = GrafPort*;
using GWorldPtr = GrafPort*;

// The clip of a new port: every coordinate a rectangle can hold.
constexpr Rect kWideOpenRect = {-32768, -32768, 32767, 32767};

constexpr OSErr cDepthErr = -157;

// World flags: accepted and ignored, since pixels are always kept in main
// memory and in native byte order here.
using GWorldFlags = uint32_t;

// Makes a world of the depth (1, 2, 4, 8, 16, 32; 0 means 32) over the
// bounds, with zeroed pixels in a block that starts on a 32-byte boundary,
// each row a whole number of 32-bit words. Indexed worlds take a copy of
// cTable (the standard table of their depth when it is null or has more
// entries than the depth holds). Answers noErr, cDepthErr, paramErr for an
// inverted rectangle or rows past 32767 bytes, or memFullErr; *world is
// null on failure. The new world's fore colour is black, its back colour
// white, its text state 0, 0, srcOr (1), 0.
OSErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle cTable,
                GDHandle device, GWorldFlags flags);
// The same over the caller's block, which the world neither clears nor
// frees: pixelFormat is a depth, rowBytes the row length of the block.
OSErr NewGWorldFromPtr(GWorldPtr* world, OSType pixelFormat, const Rect* bounds, CTabHandle cTable,
                       GDHandle device, GWorldFlags flags, Ptr buffer, int32_t rowBytes);
// Frees the world with its pixels (unless they are the caller's) and its
// colour table. When it is the current port, the screen's port becomes
// current.
void DisposeGWorld(GWorldPtr world);
PixMapHandle GetGWorldPixMap(GWorldPtr world);
PixMapHandle GetPortPixMap(CGrafPtr port);

// The current port and device. A null port makes the screen's port
// current; a null device keeps the current device.
void GetGWorld(CGrafPtr* port, GDHandle* device);
void SetGWorld(CGrafPtr port, GDHandle device);

// ---- Text state and colours of the current port -------------------------------------------

void TextFont(int16_t font);
void TextFace(int16_t face);
void TextMode(int16_t mode);
void TextSize(int16_t size);
int16_t GetPortTextFont(CGrafPtr port);
int16_t GetPortTextFace(CGrafPtr port);
int16_t GetPortTextMode(CGrafPtr port);
int16_t GetPortTextSize(CGrafPtr port);

void RGBForeColor(const RGBColor* color);
void RGBBackColor(const RGBColor* color);
void GetForeColor(RGBColor* color);
void GetBackColor(RGBColor* color);

// ---- Drawing into the current port ----------------------------------------------------------
// Each is clipped to the port's pixel map.

// Fills with the back colour.
void EraseRect(const Rect* rect);
// Fills with the fore colour.
void PaintRect(const Rect* rect);
// A line from the pen (MoveTo, QN_Text.h) to (h, v) in the fore colour,
// the pen's rectangle hanging right of and below each point; the pen ends
// at (h, v).
void LineTo(int16_t h, int16_t v);
void PenSize(int16_t width, int16_t height);
// A 1 by 1 pen.
void PenNormal();
// The one-pixel outline of the oval inscribed in the rectangle, in the fore
// colour.
void FrameOval(const Rect* rect);
// The outline of the rectangle with corners rounded as ovals of ovalWidth by
// ovalHeight, drawn inside it with the pen's width and height, in the fore
// colour.
void FrameRoundRect(const Rect* rect, int16_t ovalWidth, int16_t ovalHeight);

// ---- Regions --------------------------------------------------------------------------------
// Areas of a port's coordinates that limit a copy. Only rectangular areas
// are made here.

struct MacRegion;
using RgnHandle = MacRegion**;

// An empty region; null when memory runs out.
RgnHandle NewRgn();
void DisposeRgn(RgnHandle region);
void RectRgn(RgnHandle region, const Rect* rect);
void SetEmptyRgn(RgnHandle region);
bool EmptyRgn(RgnHandle region);
bool PtInRgn(Point point, RgnHandle region);

// The current port's clip. Regions are rectangles here, so the clip is one
// too: EraseRect, PaintRect, FrameOval and text (QN_Text.h) draw only inside
// it. Copies between pixel maps are not clipped by it. An empty clip draws
// nothing.
void GetClip(RgnHandle region);
// A null region leaves the clip alone.
void SetClip(RgnHandle region);
void ClipRect(const Rect* rect);
// The current port's clip rectangle.
Rect GetPortClipRect();

// ---- Copying between pixel maps -------------------------------------------------------------

constexpr int16_t srcCopy = 0;
// Source pixels of the current port's back colour are left out.
constexpr int16_t transparent = 36;
// A reduction averages the source pixels that meet in one destination pixel;
// otherwise a plain copy.
constexpr int16_t ditherCopy = 64;

// Copies srcRect of src into dstRect of dst, scaling when the sizes differ
// and converting pixels between depths and colour tables (indexed maps whose
// tables share a seed copy indexes unchanged). Only destination pixels
// inside dst's bounds, inside the mask region (when given) and fed from
// inside src's bounds are written. Source and destination may be the same
// map. Modes other than the three above copy as srcCopy.
void CopyBits(const PixMap* src, PixMap* dst, const Rect* srcRect, const Rect* dstRect,
              int16_t mode, RgnHandle mask);
// The same copy taken one destination pixel at a time, for every mode, depth
// and scale: the reference that CopyBits' row copies are checked against.
void CopyBitsPixelByPixel(const PixMap* src, PixMap* dst, const Rect* srcRect, const Rect* dstRect,
                          int16_t mode, RgnHandle mask);
