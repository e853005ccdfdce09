// The SDL pointer's image. SDL needs a cursor to live while it is shown, so
// the one set last is kept and the one before it freed once replaced.
#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/platform/QN_Cursors.h"
#include "engine/platform/sdl/QN_SdlBackend.h"

namespace {

SDL_Cursor* gCursor = nullptr;

// A hot spot outside the 16 x 16 image is refused by the window system.
int HotSpot(int16_t coordinate) {
    return std::clamp<int>(coordinate, 0, 15);
}

void Use(SDL_Cursor* cursor) {
    if (!cursor)
        return;
    SDL_SetCursor(cursor);
    if (gCursor)
        SDL_FreeCursor(gCursor);
    gCursor = cursor;
}

} // namespace

void SdlSetArrowCursor() {
    if (SdlStartVideo())
        Use(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
}

// SDL's black-and-white cursors take image and mask bits with the same
// meaning as the 'CURS' resource, the leftmost pixel in each byte's top bit.
void SdlSetBlackAndWhiteCursor(const Cursor& cursor) {
    if (!SdlStartVideo())
        return;
    Uint8 data[32];
    Uint8 mask[32];
    for (int row = 0; row < 16; ++row) {
        data[2 * row] = Uint8(cursor.data[row] >> 8);
        data[2 * row + 1] = Uint8(cursor.data[row]);
        mask[2 * row] = Uint8(cursor.mask[row] >> 8);
        mask[2 * row + 1] = Uint8(cursor.mask[row]);
    }
    Use(SDL_CreateCursor(data, mask, 16, 16, HotSpot(cursor.hotSpot.h), HotSpot(cursor.hotSpot.v)));
}

void SdlSetColorCursor(const CCrsr& cursor) {
    if (!SdlStartVideo())
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(&cursor.pixels[0][0]), 16, 16, 32, 16 * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    const Point hot = cursor.blackAndWhite.hotSpot;
    Use(SDL_CreateColorCursor(surface, HotSpot(hot.h), HotSpot(hot.v)));
    SDL_FreeSurface(surface);
}
