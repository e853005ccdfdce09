#include "engine/graphics/QN_BufferedWorlds.h"

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Version.h"
#include "engine/graphics/QN_PixMaps.h"

namespace {

// A world whose pixels could be a window's own buffer: above 8 bits on the
// systems that offered it (all of them here).
bool IsDeep(GWorldPtr world) {
    const PixMapHandle map = GetGWorldPixMap(world);
    if (!map || !*map)
        return false;
    const int32_t depth =
        (**map).pixelFormat != 0 ? int32_t((**map).pixelFormat) : int32_t((**map).pixelSize);
    return OSXMode() && depth > 8;
}

// The record of a deep world; a world that is not registered is fatal.
PixMapInfo* RequireRecord(GWorldPtr world) {
    PixMapInfo* info = FindPixMapInfo(GetGWorldPixMap(world));
    if (!info)
        ErrorDialog("Could not find the pixmap!"_p, ""_p, 0, 1);
    return info;
}

// Looks the record of a deep world up, for its fatal report; the window
// never shares its buffer, so nothing moves.
uint8_t CheckedNothing(GWorldPtr world) {
    if (world && IsDeep(world))
        RequireRecord(world);
    return 0;
}

} // namespace

GWorldPtr CreateBufferedGWorld(WindowRef window, signed char depth, short width, short height) {
    PixMapHandle pixMap = nullptr;
    Rect bounds = {0, 0, height, width};
    CreatePixMap(depth, &pixMap, &bounds, 1, 1, 1);
    if (!pixMap)
        return nullptr;
    GWorldPtr world = GetPixMapGWorld(pixMap);
    if (IsDeep(world)) {
        PixMapInfo* info = RequireRecord(world);
        if (!info)
            return nullptr;
        info->savedWorld = nullptr;
        info->sharesWindow = 0;
    }
    RealignBufferedGWorld(&world, window);
    return GetPixMapGWorld(GetGWorldPixMap(world));
}

uint8_t RealignBufferedGWorld(GWorldPtr* world, WindowRef) {
    return world ? CheckedNothing(*world) : 0;
}

uint8_t SaveBufferedGWorld(GWorldPtr world, WindowRef) {
    return CheckedNothing(world);
}

uint8_t RestoreBufferedGWorld(GWorldPtr world, WindowRef) {
    return CheckedNothing(world);
}

void DestroyBufferedGWorld(GWorldPtr* world) {
    if (!world || !*world)
        return;
    PixMapHandle pixMap = GetGWorldPixMap(*world);
    if (IsDeep(*world)) {
        PixMapInfo* info = RequireRecord(*world);
        if (!info)
            return;
        pixMap = info->pixMap;
    }
    DestroyPixMap(&pixMap);
    *world = nullptr;
}
