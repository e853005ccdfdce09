/*
 * Draws decoded pictures into pixel maps, scaled, clipped and converted to the map's depth. The
 * placement functions get pixels from a handle the caller holds or from a named lookup, work out a
 * target rectangle, and hand both to DrawInto, which makes the map's world current around
 * DrawDecoded. Failure travels as a null DecodedPicture: the placers accept it, draw nothing and
 * still answer a rectangle. rectW, rectH and the one-shot dataPARAMS are shared globals, so
 * options must be set just before the call that is to read them.
 */
#include "engine/graphics/QN_Pictures.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_KeptPictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_ResourceStore.h"

namespace {

constexpr Rect kEmptyRect = {0, 0, 0, 0};

// Keeps the low 16 bits, so 40000 becomes -25536 instead of being clamped.
int16_t Wrap(int32_t value) {
    return static_cast<int16_t>(value);
}

// Takes left first, while Rect stores top first. The edges wrap one by one, so a rectangle can
// come out inverted: left 32000 plus a width of 1000 gives right -32536, and DrawDecoded then
// finds a negative width and draws nothing.
Rect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Rect{Wrap(top), Wrap(left), Wrap(bottom), Wrap(right)};
}

Rect FrameOf(const DecodedPicture& picture) {
    return MakeRect(0, 0, int32_t(picture.width), int32_t(picture.height));
}

// The picture's pixels (kept ones, or decoded into *scratch), or null when
// it is null or cannot be decoded.
const DecodedPicture* Decode(Picture** picture, DecodedPicture* scratch) {
    // The code is dropped because the placements signal failure by null alone. The result may
    // point at *scratch, so the caller must keep that alive until the drawing is done.
    OSErr err = noErr;
    return DecodeKeptPicture(picture, scratch, &err);
}

// The platform shows one window, the game window, and its port is the game
// picture.
Rect WindowPortRect(OpaqueWindowPtr*) {
    return mainRECT;
}

// Gives the pixel twice: as 16-bit components for ColorToPixel (times 257, so 255 becomes 65535)
// and as a packed 0xRRGGBB value, the cache key in DrawDecoded. The index counts pixels, not
// bytes.
uint32_t PixelColor(const DecodedPicture& picture, size_t index, RGBColor* color) {
    const uint8_t* p = picture.pixels.data() + index * picture.channels;
    uint32_t r = p[0];
    uint32_t g = p[0];
    uint32_t b = p[0];
    if (picture.channels >= 3) {
        g = p[1];
        b = p[2];
    }
    if (picture.channels == 4) {
        // Over white: what is transparent becomes the key colour.
        const uint32_t a = p[3];
        // The 127 rounds the division to nearest. Red 100 at alpha 128 gives (12800 + 32385 + 127)
        // / 255 = 177; alpha 0 gives 255, and alpha 255 leaves the component as it was.
        r = (r * a + 255 * (255 - a) + 127) / 255;
        g = (g * a + 255 * (255 - a) + 127) / 255;
        b = (b * a + 255 * (255 - a) + 127) / 255;
    }
    *color = RGBColor{uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257)};
    return (r << 16) | (g << 8) | b;
}

// A picture pixel of Channels channels as a direct map's Pixel: the value
// ColorToPixel gives PixelColor's colour (a channel of 8 bits widened to 16
// and cut to the map's depth is its top 5 or 8 bits), without going through
// RGBColor.
template <int Channels, typename Pixel> Pixel ConvertPixel(const uint8_t* p) {
    uint32_t r = p[0];
    uint32_t g = p[0];
    uint32_t b = p[0];
    if constexpr (Channels >= 3) {
        g = p[1];
        b = p[2];
    }
    if constexpr (Channels == 4) {
        // Has to stay the same formula as in PixelColor, or one picture would get different shades
        // in direct and indexed maps.
        const uint32_t a = p[3];
        r = (r * a + 255 * (255 - a) + 127) / 255;
        g = (g * a + 255 * (255 - a) + 127) / 255;
        b = (b * a + 255 * (255 - a) + 127) / 255;
    }
    // Five bits a channel with the top bit clear: (255, 128, 8) becomes 31, 16 and 1, packed as
    // 0x7E01.
    if constexpr (sizeof(Pixel) == 2)
        return Pixel(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    else
        return Pixel((r << 16) | (g << 8) | b);
}

// One row of picture pixels picked by source column, converted; without
// columns they are taken in order from the first (a loop of its own, which
// the compiler can vectorise).
template <int Channels, typename Pixel>
void ConvertRow(const uint8_t* from, const size_t* columns, size_t count, uint8_t* to) {
    if (!columns) {
        for (size_t i = 0; i < count; ++i) {
            const Pixel value = ConvertPixel<Channels, Pixel>(from + i * Channels);
            std::memcpy(to + i * sizeof(Pixel), &value, sizeof value);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const Pixel value = ConvertPixel<Channels, Pixel>(from + columns[i] * Channels);
        std::memcpy(to + i * sizeof(Pixel), &value, sizeof value);
    }
}

using RowConverter = void (*)(const uint8_t*, const size_t*, size_t, uint8_t*);

// Null for a channel count the codec does not give.
RowConverter DirectRowConverter(int channels, int pixelSize) {
    const bool sixteen = pixelSize == 16;
    switch (channels) {
    case 1:
        return sixteen ? ConvertRow<1, uint16_t> : ConvertRow<1, uint32_t>;
    case 3:
        return sixteen ? ConvertRow<3, uint16_t> : ConvertRow<3, uint32_t>;
    case 4:
        return sixteen ? ConvertRow<4, uint16_t> : ConvertRow<4, uint32_t>;
    default:
        return nullptr;
    }
}

// Works on the current port, so the caller sets it first. After clipping, 16 and 32-bit maps
// convert whole rows, grey pictures in 8-bit maps copy bytes, and the remaining combinations go
// pixel by pixel through SetPixelValue.
void DrawDecoded(const DecodedPicture& picture, const Rect& target) {
    CGrafPtr port = nullptr;
    GetGWorld(&port, nullptr);
    if (!port || !port->portPixMap || !*port->portPixMap)
        return;
    PixMap* map = *port->portPixMap;
    // 64 bits keep an offset times a source size from overflowing: 40000 * 60000 is already beyond
    // a signed 32-bit integer.
    const int64_t sw = picture.width;
    const int64_t sh = picture.height;
    const int64_t dw = int64_t(target.right) - target.left;
    const int64_t dh = int64_t(target.bottom) - target.top;
    // Also keeps dw and dh from being zero where they divide below.
    if (!map->baseAddr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    // Clipping limits which pixels are visited, while scaling still measures from the unclipped
    // target, so a picture partly off the map keeps its size and position.
    const int32_t left = std::max<int32_t>(target.left, map->bounds.left);
    const int32_t right = std::min<int32_t>(target.right, map->bounds.right);
    const int32_t top = std::max<int32_t>(target.top, map->bounds.top);
    const int32_t bottom = std::min<int32_t>(target.bottom, map->bounds.bottom);

    // Has to come before the vector: a negative width turned into size_t would ask for a huge
    // allocation.
    if (left >= right || top >= bottom)
        return;
    // The source column of each destination column, worked out once.
    std::vector<size_t> columns(size_t(right - left));
    // Truncating division spreads the columns: 4 over 8 give 0, 0, 1, 1, 2, 2, 3, 3, and 8 over 4
    // give 0, 2, 4, 6. The offset stays below dw, so the result stays below sw.
    for (int32_t x = left; x < right; ++x)
        columns[size_t(x - left)] = size_t((x - target.left) * sw / dw);
    if (map->pixelSize == 16 || map->pixelSize == 32) {
        // Direct colour: each row converted straight into the map's row.
        const RowConverter convert = DirectRowConverter(picture.channels, map->pixelSize);
        if (!convert)
            return;
        const int32_t rowBytes = PixMapRowBytes(map);
        // Byte offset of the first visible pixel in a row: 10 pixels into a 32-bit map is 40.
        const ptrdiff_t first = ptrdiff_t(left - map->bounds.left) * (map->pixelSize / 8);
        // At the picture's own width the columns follow one another.
        const bool unscaled = sw == dw;
        for (int32_t y = top; y < bottom; ++y) {
            const size_t sy = size_t((y - target.top) * sh / dh);
            uint8_t* row = reinterpret_cast<uint8_t*>(map->baseAddr) +
                           ptrdiff_t(y - map->bounds.top) * rowBytes + first;
            const uint8_t* from = picture.pixels.data() + sy * picture.width * picture.channels;
            // The clipped start is carried by columns[0]: with 5 columns hidden on the left it is
            // 5, and the run begins at the sixth pixel.
            if (unscaled)
                convert(from + columns[0] * picture.channels, nullptr, columns.size(), row);
            else
                convert(from, columns.data(), columns.size(), row);
        }
        return;
    }
    const bool indexed = map->pixelSize <= 8;
    const bool greyIndexes = indexed && picture.channels == 1;
    if (greyIndexes && map->pixelSize == 8) {
        // Grey values are the indexes (alpha planes): copied along each row.
        const int32_t rowBytes = PixMapRowBytes(map);
        for (int32_t y = top; y < bottom; ++y) {
            const uint8_t* from =
                picture.pixels.data() + size_t((y - target.top) * sh / dh) * picture.width;
            uint8_t* row = reinterpret_cast<uint8_t*>(map->baseAddr) +
                           ptrdiff_t(y - map->bounds.top) * rowBytes + (left - map->bounds.left);
            for (size_t i = 0; i < columns.size(); ++i)
                row[i] = from[columns[i]];
        }
        return;
    }
    // Matching a colour to a table is slow; pictures repeat their colours.
    std::unordered_map<uint32_t, uint32_t> matched;
    for (int32_t y = top; y < bottom; ++y) {
        const size_t sy = size_t((y - target.top) * sh / dh);
        for (int32_t x = left; x < right; ++x) {
            const size_t index = sy * picture.width + columns[size_t(x - left)];
            uint32_t value;
            if (greyIndexes) {
                value = picture.pixels[index];
            } else {
                RGBColor color;
                const uint32_t rgb = PixelColor(picture, index, &color);
                if (!indexed) {
                    value = ColorToPixel(map, color);
                } else {
                    // Keyed by the colour after blending, so fully transparent pixels share
                    // white's entry. The cache lasts for one call because a map's table can be
                    // rewritten between draws, as ResetPmapClut does.
                    auto found = matched.find(rgb);
                    if (found == matched.end())
                        found = matched.emplace(rgb, ColorToPixel(map, color)).first;
                    value = found->second;
                }
            }
            SetPixelValue(map, x, y, value);
        }
    }
}

// Draws into the world of the pixel map, keeping the caller's port.
void DrawInto(PixMapHandle pixMap, const DecodedPicture& picture, const Rect& target) {
    // A map missing from the registry is reported inside this call and gives null. Leaving before
    // PushPort keeps the port stack balanced.
    GWorldPtr world = GetPixMapGWorld(pixMap);
    if (!world)
        return;
    PushPort();
    SetGWorld(world, nullptr);
    DrawDecoded(picture, target);
    PopPort();
}

// Uncentred, rectW and rectH keep their old values. Centred, the halves truncate separately: in a
// port from 0 to 640, a picture 101 wide with h of -10 starts at 320 - 10 - 50 = 260 and ends at
// 361.
Rect PointTarget(const DecodedPicture& picture, short h, short v, uint8_t centred,
                 OpaqueWindowPtr* window) {
    const int32_t w = int32_t(picture.width);
    const int32_t ht = int32_t(picture.height);
    if (!centred)
        return MakeRect(h, v, h + w, v + ht);
    const Rect port = WindowPortRect(window);
    rectW = Wrap(w);
    rectH = Wrap(ht);
    const int32_t left = Wrap(port.left + (port.right - port.left) / 2 + h - w / 2);
    const int32_t top = Wrap(port.top + (port.bottom - port.top) / 2 + v - ht / 2);
    return MakeRect(left, top, left + w, top + ht);
}

// A looked-up picture as a handle of its own; null when it is missing.
Picture** LookUp(OSType type, ConstStringPtr name, bool searchAll) {
    const StoredResource* res = ResGetNamed(type, name, searchAll);
    return res ? NewPicture(ResData(res), ResSize(res)) : nullptr;
}

// The picture's pixels; a damaged one is reported, unless quiet, and gives
// null.
const DecodedPicture* DecodeFound(Picture** picture, ConstStringPtr name, bool report,
                                  ConstStringPtr context, DecodedPicture* scratch) {
    if (!picture)
        return nullptr;
    if (const DecodedPicture* decoded = Decode(picture, scratch))
        return decoded;
    if (report) {
        // Fills the ^0 in the message, so it has to run before ErrorDialog.
        ParamText_(name, nullptr, nullptr, nullptr);
        ErrorDialog("The picture \"^0\" is damaged and could not be drawn."_p, context, 0, 0);
    }
    return nullptr;
}

// Overwrites the area: from 100 to 300 with bottom 400, a picture of 50 by 80 makes it left 175,
// top 320, right 225, bottom 400. A caller reusing the Rect centres the next picture on this one.
// A null picture leaves the area, rectW, rectH and frameOut untouched.
Rect PlaceBase(const DecodedPicture* picture, PixMapHandle pixMap, Rect* area, Rect* frameOut) {
    if (!picture || !area)
        return area ? *area : kEmptyRect;
    const int32_t w = int32_t(picture->width);
    const int32_t h = int32_t(picture->height);
    rectW = Wrap(w);
    rectH = Wrap(h);
    const int32_t left = Wrap(area->left + (area->right - area->left) / 2 - w / 2);
    *area = MakeRect(left, area->bottom - h, left + w, area->bottom);
    DrawInto(pixMap, *picture, *area);
    if (frameOut)
        *frameOut = FrameOf(*picture);
    return *area;
}

Rect PlacePoint(const DecodedPicture* picture, PixMapHandle pixMap, short h, short v,
                uint8_t centred, OpaqueWindowPtr* window, Rect* placedOut) {
    if (!picture)
        return kEmptyRect;
    const Rect target = PointTarget(*picture, h, v, centred, window);
    DrawInto(pixMap, *picture, target);
    if (placedOut)
        *placedOut = target;
    return target;
}

// The target comes back unchanged whether or not anything was drawn. frameOut gets the unscaled
// size, and is not written for a null picture.
Rect PlaceScaled(const DecodedPicture* picture, PixMapHandle pixMap, const Rect& target,
                 Rect* frameOut) {
    if (!picture)
        return target;
    DrawInto(pixMap, *picture, target);
    if (frameOut)
        *frameOut = FrameOf(*picture);
    return target;
}

} // namespace

// Draws into whatever port is current, so the map need not be registered. For valid arguments the
// result speaks of decoding alone: a target wholly off the map draws nothing and changes no code.
OSErr DrawPicture(Picture** picture, const Rect* dstRect) {
    if (!picture || !dstRect)
        return paramErr;
    DecodedPicture scratch;
    OSErr err = noErr;
    if (const DecodedPicture* decoded = DecodeKeptPicture(picture, &scratch, &err))
        DrawDecoded(*decoded, *dstRect);
    return err;
}

// ---- Pictures the caller holds -------------------------------------------------------

Rect PlacePicHandle_Base(Picture** picture, PixMapHandle pixMap, Rect* area, OpaqueWindowPtr*,
                         Rect* frameOut) {
    DecodedPicture decoded;
    return PlaceBase(Decode(picture, &decoded), pixMap, area, frameOut);
}

Rect PlacePicHandle_Point(Picture** picture, PixMapHandle pixMap, short h, short v, uint8_t centred,
                          OpaqueWindowPtr* window, Rect* placedOut) {
    DecodedPicture decoded;
    return PlacePoint(Decode(picture, &decoded), pixMap, h, v, centred, window, placedOut);
}

Rect PlacePicHandle_Coord(Picture** picture, PixMapHandle pixMap, short left, short top,
                          short right, short bottom, OpaqueWindowPtr*, Rect* frameOut) {
    DecodedPicture decoded;
    return PlaceScaled(Decode(picture, &decoded), pixMap, MakeRect(left, top, right, bottom),
                       frameOut);
}

Rect PlacePicHandle_Rect(Picture** picture, PixMapHandle pixMap, Rect* area, OpaqueWindowPtr*,
                         Rect* frameOut) {
    if (!area)
        return kEmptyRect;
    DecodedPicture decoded;
    return PlaceScaled(Decode(picture, &decoded), pixMap, *area, frameOut);
}

// ---- Pictures looked up by type and name ------------------------------------------------

Rect PlacePicture_Base(OSType type, ConstStringPtr name, PixMapHandle pixMap, Rect* area,
                       OpaqueWindowPtr*, Rect* frameOut) {
    // Selects the file to search, so it precedes LookUp. dataPARAMS is neither read nor reset in
    // this form, so options set earlier stay pending.
    SwitchFile(GetCurFile());
    Picture** picture = LookUp(type, name, false);
    // The report reads the last resource error, so no other resource call may come between it and
    // the lookup. If it returns, the null picture passes through DecodeFound and PlaceBase, and
    // the area comes back unchanged.
    if (!picture)
        ReportPictError(type, name);
    DecodedPicture decoded;
    const Rect placed =
        PlaceBase(DecodeFound(picture, name, true, "PlacePicture_Base()"_p, &decoded), pixMap, area,
                  frameOut);
    DisposePicture(picture);
    return placed;
}

Rect PlacePicture_Coord(OSType type, ConstStringPtr name, PixMapHandle pixMap, short left,
                        short top, short right, short bottom, OpaqueWindowPtr*, Rect* frameOut) {
    // As in PlacePicture_Base, dataPARAMS is left alone.
    SwitchFile(GetCurFile());
    Picture** picture = LookUp(type, name, false);
    if (!picture)
        ReportPictError(type, name);
    DecodedPicture decoded;
    const Rect placed =
        PlaceScaled(DecodeFound(picture, name, true, "PlacePicture_Coord()"_p, &decoded), pixMap,
                    MakeRect(left, top, right, bottom), frameOut);
    DisposePicture(picture);
    return placed;
}

Rect PlacePicture_Point(OSType type, ConstStringPtr name, PixMapHandle pixMap, short h, short v,
                        OpaqueWindowPtr* window, Rect* placedOut) {
    const bool report = dataPARAMS.reportErrors != 0;
    const uint8_t centred = dataPARAMS.centerPict;
    const bool searchAll = dataPARAMS.searchAllFiles != 0;
    SwitchFile(GetCurFile());
    Picture** picture = LookUp(type, name, searchAll);
    // Ahead of the early return, so a missing picture uses up the options too and they cannot leak
    // into the next call.
    dataPARAMS.Reset();
    if (!picture) {
        if (!report)
            return kEmptyRect;
        ReportPictError(type, name);
    }
    DecodedPicture decoded;
    const Rect placed =
        PlacePoint(DecodeFound(picture, name, report, "PlacePicture_Point()"_p, &decoded), pixMap,
                   h, v, centred, window, nullptr);
    DisposePicture(picture);
    // Written here and not in PlacePoint, so a damaged picture gives the caller an empty
    // rectangle, where PlacePicHandle_Point would leave placedOut alone. The silent return for a
    // missing picture above also leaves it alone.
    if (placedOut)
        *placedOut = placed;
    return placed;
}

Rect PlacePicture_Rect(OSType type, ConstStringPtr name, PixMapHandle pixMap, Rect* area,
                       OpaqueWindowPtr*, Rect* frameOut) {
    const bool report = dataPARAMS.reportErrors != 0;
    const bool searchAll = dataPARAMS.searchAllFiles != 0;
    // Before the null check, so that even a call without an area consumes the options.
    dataPARAMS.Reset();
    if (!area)
        return kEmptyRect;
    SwitchFile(GetCurFile());
    Picture** picture = LookUp(type, name, searchAll);
    if (!picture) {
        if (!report)
            return *area;
        ReportPictError(type, name);
    }
    DecodedPicture decoded;
    // The result can be ignored, as PlaceScaled answers its target whether or not it drew.
    PlaceScaled(DecodeFound(picture, name, report, "PlacePicture_Rect()"_p, &decoded), pixMap,
                *area, frameOut);
    DisposePicture(picture);
    return *area;
}

uint8_t PlacePicture_Smart(OSType type, ConstStringPtr name, PixMapHandle pixMap, OpaqueWindowPtr*,
                           Rect* frameOut) {
    SwitchFile(GetCurFile());
    // The origin is taken and the options cleared before the in-use test, so a caller that gets 0
    // has to set pictH and pictV again before trying another map.
    const int16_t left = dataPARAMS.pictH;
    const int16_t top = dataPARAMS.pictV;
    dataPARAMS.Reset();
    if (frameOut)
        *frameOut = kEmptyRect;
    if (GetPixMapInUse(pixMap))
        return 0;
    Str255 held = {0};
    GetPixMapPictName(pixMap, held);
    // A match skips lookup, decoding and drawing, and frameOut stays empty. The other placements
    // do not update this name, so it tells which picture was last recorded, not that nothing was
    // drawn since.
    if (!EqualStr(held, name, true, true)) {
        Picture** picture = LookUp(type, name, false);
        if (!picture)
            ReportPictError(type, name);
        DecodedPicture scratch;
        if (const DecodedPicture* decoded =
                DecodeFound(picture, name, true, "PlacePicture_Smart()"_p, &scratch)) {
            if (frameOut)
                *frameOut = FrameOf(*decoded);
            DrawInto(pixMap, *decoded,
                     MakeRect(left, top, left + int32_t(decoded->width),
                              top + int32_t(decoded->height)));
            // Recorded after a successful decode, so a missing or damaged picture leaves the old
            // name and the next claim tries again.
            SetPixMapPictName(pixMap, name);
        }
        DisposePicture(picture);
    }
    // Happens even when the picture could not be drawn: 1 means the map is claimed.
    SetPixMapInUse(pixMap, 1);
    return 1;
}

void ReportPictError(OSType type, ConstStringPtr name) {
    const OSErr err = ResLastError();
    if (err == resNotFound) {
        Str255 what = {0};
        // Appends the type's four bytes from the highest down: 0x50494354 gives PICT.
        for (int shift = 24; shift >= 0; shift -= 8)
            AddCharToString(static_cast<unsigned char>(type >> shift), what);
        AddString("    \""_p, what);
        AddString(name, what);
        AddCharToString('"', what);
        ReportResError(what);
    } else if (err != noErr) {
        ReportMemoryError("PlacePicture_xxxx()"_p);
    }
}
