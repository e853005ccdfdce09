// The clipping rule shared by the pixel-effect copies (QN_PixelEffects.h):
// rectangles made relative to their maps, the destination cut by the clip,
// and the cut carried over to the source (and a backdrop). Internal to the
// graphics area.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// The rectangles of one copy, relative to their maps' first pixels, ready
// to walk.
struct CopyWalk {
    Rect src;
    Rect dst;
    Rect back;
};

// r made relative to the map: the top-left of its bounds subtracted.
Rect RelativeToMap(const Rect& r, PixMapHandle map);
// True when r lies inside the map's pixels (r relative to the map).
bool InsideMap(const Rect& r, PixMapHandle map);
// The walk of a copy from srcRect to dstRect within clipRect, and of backRect
// alongside when backMap is given. False when nothing is to be drawn: sizes
// that differ, a destination outside the clip, or a source or backdrop that
// reaches outside its map.
bool ClipCopy(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle backMap, const Rect& srcRect,
              const Rect& dstRect, const Rect* backRect, const Rect& clipRect, CopyWalk* walk);

// The first pixel of r (relative to the map) and the map's row length.
inline uint8_t* PixelAt(PixMapHandle map, const Rect& r) {
    return PixMapBaseOf(map) + int32_t(r.top) * PixMapRowOf(map) + r.left;
}
