#include "engine/graphics/QN_Present.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/graphics/QN_Displays.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_GraphicsLink.h"
#include "engine/platform/QN_GLPresent.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_PlatformDisplays.h"
#include "engine/platform/QN_Window.h"

unsigned short* videoTABLE = nullptr;

namespace {

// The window the presentation is attached to (null: none). The platform
// has one window, so this is all the per-window record there is.
WindowRef gGLWindow = nullptr;
// The swap interval last given to the platform (-1: none yet).
int gSwapInterval = -1;
// 32-bit pixels of an indexed picture, which the texture cannot take as
// they are.
std::vector<uint32_t> gExpanded;

int32_t Width(const Rect& r) {
    return int32_t(r.right) - r.left;
}

int32_t Height(const Rect& r) {
    return int32_t(r.bottom) - r.top;
}

int16_t ClampToInt16(int64_t value) {
    return int16_t(std::clamp<int64_t>(value, -32768, 32767));
}

int16_t MapCoordinate(int16_t value, int32_t fromStart, int32_t fromSize, int32_t toStart,
                      int32_t toSize) {
    if (fromSize == 0)
        return value;
    return ClampToInt16(int64_t(value - fromStart) * toSize / fromSize + toStart);
}

uint32_t Rgb32(const RGBColor& c) {
    return (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | (c.blue >> 8);
}

// The picture of the map as the platform presents it. Indexed maps go out
// as 32-bit pixels through their colour table, each entry converted once a
// frame rather than once a pixel.
PresentedPicture PictureOf(const PixMap* map) {
    const int32_t width = Width(map->bounds);
    const int32_t height = Height(map->bounds);
    if (map->pixelSize == 16 || map->pixelSize == 32)
        return PresentedPicture{map->baseAddr, PixMapRowBytes(map) / (map->pixelSize / 8), width,
                                height, map->pixelSize};
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = Rgb32(PixelToColor(map, i));
    gExpanded.resize(size_t(std::max(width, 0)) * size_t(std::max(height, 0)));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // No table entry lies beyond 255: a larger value shows black.
            const uint32_t value = GetPixelValue(map, map->bounds.left + x, map->bounds.top + y);
            gExpanded[size_t(y) * size_t(width) + size_t(x)] = value < 256 ? palette[value] : 0;
        }
    return PresentedPicture{gExpanded.data(), width, width, height, 32};
}

} // namespace

PictureFit FitPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t windowWidth,
                      int32_t windowHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return PictureFit{0, 0, 0, 0, 0};
    const float scale = std::min(float(windowWidth) / float(pictureWidth),
                                 float(windowHeight) / float(pictureHeight));
    const float width = float(pictureWidth) * scale;
    const float height = float(pictureHeight) * scale;
    return PictureFit{scale, (float(windowWidth) - width) / 2, (float(windowHeight) - height) / 2,
                      width, height};
}

Rect FitPictureRect(int32_t pictureWidth, int32_t pictureHeight, int32_t windowWidth,
                    int32_t windowHeight) {
    const PictureFit fit = FitPicture(pictureWidth, pictureHeight, windowWidth, windowHeight);
    return Rect{ClampToInt16(int64_t(std::floor(fit.top))),
                ClampToInt16(int64_t(std::floor(fit.left))),
                ClampToInt16(int64_t(std::ceil(fit.top + fit.height))),
                ClampToInt16(int64_t(std::ceil(fit.left + fit.width)))};
}

uint8_t QN_BuildGLForWindow(WindowRef window) {
    if (!window || window != mainWIND)
        return 0;
    // Attaching again only fits the viewport, unless the window's context
    // is a new one.
    if (!PlatformAttachPicture())
        return 0;
    gGLWindow = window;
    gSwapInterval = -1;
    return 1;
}

void QN_DisposeGLForWindow(WindowRef window) {
    if (!window || window != gGLWindow)
        return;
    gGLWindow = nullptr;
    PlatformDetachPicture();
    gExpanded.clear();
    gExpanded.shrink_to_fit();
}

void FlushToScreen() {
    if (!GameWindowLocked())
        return;
    if (videoTABLE && VideoTablePass(buildPMAP, videoPMAP, &mainRECT, videoTABLE))
        FlushGWorldToWindowGL(videoWORLD, mainWIND);
    else
        FlushGWorldToWindowGL(buildWORLD, mainWIND);
}

void FlushGWorldToWindowGL(GWorldPtr world, WindowRef window) {
    if (!world || !window || window != gGLWindow)
        return;
    const PixMap* map = *GetGWorldPixMap(world);
    const PresentedPicture picture = PictureOf(map);
    int drawableWidth = 0;
    int drawableHeight = 0;
    PlatformDrawableSize(&drawableWidth, &drawableHeight);
    const PictureFit fit = FitPicture(picture.width, picture.height, drawableWidth, drawableHeight);
    const PictureQuad quad{fit.left, fit.top, fit.left + fit.width, fit.top + fit.height};
    if (gSwapInterval != VBLSyncEnabled()) {
        gSwapInterval = VBLSyncEnabled();
        PlatformSetSwapInterval(gSwapInterval);
    }
    const float brightness = float(std::clamp<int>(glFADER.Bright(), 0, 255)) / 255.0f;
    const float fadeColor[3] = {float(std::clamp<int>(glFADER.r, 0, 255)) / 255.0f,
                                float(std::clamp<int>(glFADER.g, 0, 255)) / 255.0f,
                                float(std::clamp<int>(glFADER.b, 0, 255)) / 255.0f};
    // The display's gamma is emulated here, and shows only full screen.
    PlatformPresentPicture(picture, quad, brightness,
                           IsFullScreen() ? PlatformPresentationGamma() : nullptr, fadeColor);
}

void ScaleMouseForOpenGL(Point* point, unsigned char toWindow) {
    if (!point)
        return;
    const Rect window = PlatformWindowBounds();
    const int32_t gameWidth = APPL.gameWidth;
    const int32_t gameHeight = APPL.gameHeight;
    const Rect picture = FitPictureRect(gameWidth, gameHeight, Width(window), Height(window));
    const Rect& game = mainRECT;
    if (Width(picture) <= 0 || Height(picture) <= 0 || Width(game) <= 0 || Height(game) <= 0)
        return;
    if (toWindow) {
        point->h = MapCoordinate(point->h, game.left, Width(game), picture.left, Width(picture));
        point->v = MapCoordinate(point->v, game.top, Height(game), picture.top, Height(picture));
    } else {
        point->h = MapCoordinate(point->h, picture.left, Width(picture), game.left, Width(game));
        point->v = MapCoordinate(point->v, picture.top, Height(picture), game.top, Height(game));
    }
}

bool VideoTablePass(PixMapHandle src, PixMapHandle dst, const Rect* rect,
                    const unsigned short* table) {
    if (!src || !dst || !rect || !table)
        return false;
    const PixMap* from = *src;
    PixMap* to = *dst;
    if (from->pixelSize != 16 || to->pixelSize != 16 || !from->baseAddr || !to->baseAddr)
        return false;
    // Mode 0 passes every pixel through the table; the blit cuts the
    // rectangle to both maps.
    LinkCopySpriteRGB16(src, dst, rect, table);
    return true;
}
