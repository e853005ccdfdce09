// Picture placement: drawing pictures (PNG or JPEG data, QN_PictureCodec.h)
// into registered pixel maps in four placements: centred on a base line
// (_Base), at a point or centred in the window (_Point), scaled into
// explicit coordinates (_Coord) or into a rectangle (_Rect). A
// PlacePicHandle_ form draws a picture the caller holds; a PlacePicture_
// form looks the picture up by resource type and name in the current file,
// draws it and releases it. PlacePicture_Smart claims a free pixel map for
// a picture and skips the drawing when the map already holds it.
//
// The lookup forms read the one-shot options of dataPARAMS and reset them:
// searchAllFiles, reportErrors (a missing picture is fatal unless it is 0),
// centerPict (the centred _Point) and pictH, pictV (the origin of _Smart).
//
// Rectangles are in the coordinates of the pixel map's bounds; divisions by
// 2 truncate toward zero and sums wrap at 16 bits, as stored layouts expect.
// A picture that cannot be decoded is drawn as a null picture is: not at
// all. The lookup forms report it, without ending the program, unless
// reporting is off. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_PictureCodec.h"

struct OpaqueWindowPtr;

// Draws the picture scaled onto dstRect of the current port's pixel map
// (nearest pixels, clipped to the map). Colours are matched to the map's
// depth and colour table; transparent pixels are blended over white, the
// key colour, so they stay out of sprite copies. A grey picture drawn into
// an indexed map writes its values unchanged, which is how alpha pictures
// (values 0 to 32) fill alpha maps; into a direct map it is drawn as greys.
// The codec's error, with nothing drawn, for a damaged picture; paramErr for
// null arguments.
OSErr DrawPicture(Picture** picture, const Rect* dstRect);

// ---- Pictures the caller holds -------------------------------------------------------
// A null (or undecodable) picture draws nothing: _Point returns an empty
// rectangle and writes nothing, the others return their target unchanged.
// A frame out receives the picture's own frame; a placed out the rectangle
// it was drawn into. Out pointers may be null.

// At its own size, centred horizontally in the area with its bottom on the
// area's bottom; the area is updated and returned. Sets rectW and rectH.
Rect PlacePicHandle_Base(Picture** picture, PixMapHandle pixMap, Rect* area,
                         OpaqueWindowPtr* window, Rect* frameOut);
// At its own size with its top-left at (h, v); centred, in the middle of the
// window's port rectangle (the game window's for null) moved by (h, v), and
// then rectW and rectH are set.
Rect PlacePicHandle_Point(Picture** picture, PixMapHandle pixMap, short h, short v, uint8_t centred,
                          OpaqueWindowPtr* window, Rect* placedOut);
// Scaled into (left, top, right, bottom), which is returned.
Rect PlacePicHandle_Coord(Picture** picture, PixMapHandle pixMap, short left, short top,
                          short right, short bottom, OpaqueWindowPtr* window, Rect* frameOut);
// Scaled into the area, which is returned.
Rect PlacePicHandle_Rect(Picture** picture, PixMapHandle pixMap, Rect* area,
                         OpaqueWindowPtr* window, Rect* frameOut);

// ---- Pictures looked up by type and name ------------------------------------------------

// _Base and _Coord look in the current file only and always report a
// missing picture.
Rect PlacePicture_Base(OSType type, ConstStringPtr name, PixMapHandle pixMap, Rect* area,
                       OpaqueWindowPtr* window, Rect* frameOut);
Rect PlacePicture_Coord(OSType type, ConstStringPtr name, PixMapHandle pixMap, short left,
                        short top, short right, short bottom, OpaqueWindowPtr* window,
                        Rect* frameOut);
// With reporting off, a missing picture gives an empty rectangle (_Point)
// or the area unchanged (_Rect) and nothing is drawn.
Rect PlacePicture_Point(OSType type, ConstStringPtr name, PixMapHandle pixMap, short h, short v,
                        OpaqueWindowPtr* window, Rect* placedOut);
Rect PlacePicture_Rect(OSType type, ConstStringPtr name, PixMapHandle pixMap, Rect* area,
                       OpaqueWindowPtr* window, Rect* frameOut);
// 0 when the pixel map is in use (nothing changes). Otherwise the picture is
// drawn at its own size at (pictH, pictV), unless the map's picture name
// already is this name (compared exactly); the map is marked in use and 1
// is answered. frameOut is cleared, then receives the picture's frame when
// it was drawn.
uint8_t PlacePicture_Smart(OSType type, ConstStringPtr name, PixMapHandle pixMap,
                           OpaqueWindowPtr* window, Rect* frameOut);
// Reports the pending resource error of a failed lookup: not found is the
// fatal resource report naming the type and the quoted name; any other
// error the fatal memory message; no error, nothing.
void ReportPictError(OSType type, ConstStringPtr name);
