// The engine logo screen's pictures, drawn here at the sizes the screen
// places them and added to "Gravenhold 3.rsrc" (built before) as 'PICT'
// resources holding PNG data:
//   "QN Leaves"        256 x 24: eight frames of a turning autumn leaf, each
//                      32 x 24, on white (the key colour the sprite copy
//                      leaves out);
//   "QN Logo"          288 x 80: a navy plate with a gold emblem and the
//                      words "QN ENGINE", on white;
//   "QN Reflection"    280 x 36: the logo upside down, squashed and dark on
//                      night water;
//   "QN Entertainment" 304 x 32: the maker's name in gold on black.
// The screen's sounds, "QN Chorus" and "QN Chime", are synthesised with the
// other sounds (data/sounds/sounds.txt).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_Fonts.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Text.h"
#include "tools/datakit/DataKit.h"

namespace {

constexpr int16_t kFirstPictureId = 128;

struct Color {
    uint8_t r, g, b;
};

constexpr Color kWhite = {255, 255, 255};
constexpr Color kBlack = {0, 0, 0};
// Channels whose top five bits repeat below, so the colours survive a
// 16-bit picture exactly (tests look for the leaf's colour).
constexpr Color kLeaf = {0xFF, 0x84, 0x00};
constexpr Color kVein = {0x84, 0x42, 0x00};
constexpr Color kNavy = {0x10, 0x18, 0x42};
constexpr Color kGold = {0xE7, 0xBD, 0x42};
constexpr Color kCream = {0xF7, 0xEF, 0xD6};
constexpr Color kWater = {0x00, 0x08, 0x21};

struct Canvas {
    Canvas(int w, int h, Color fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

    void Set(int x, int y, Color c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[size_t(y) * size_t(width) + size_t(x)] = c;
    }
    Color Get(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

    std::vector<uint8_t> Png() const {
        std::vector<uint8_t> rgb;
        for (const Color& c : pixels)
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        std::vector<uint8_t> png;
        if (EncodePNG(rgb.data(), uint32_t(width), uint32_t(height), 3, &png) != noErr)
            png.clear();
        return png;
    }

    int width;
    int height;
    std::vector<Color> pixels;
};

Color Scale(Color c, double k) {
    auto channel = [k](uint8_t v) { return uint8_t(std::clamp(std::lround(v * k), 0L, 255L)); };
    return Color{channel(c.r), channel(c.g), channel(c.b)};
}

// One leaf in a 32 x 24 cell: a pointed lens along an axis turned by angle
// (radians), width the lens's half width at its middle, with a vein along
// the axis and a short stem.
void DrawLeaf(Canvas& canvas, int left, double angle, double halfWidth) {
    constexpr double kCentreX = 16, kCentreY = 12, kHalfLength = 11;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - kCentreX, dy = y + 0.5 - kCentreY;
            const double u = dx * c + dy * s;
            const double v = -dx * s + dy * c;
            const double across = halfWidth * (1 - (u / kHalfLength) * (u / kHalfLength));
            if (std::abs(u) <= kHalfLength && std::abs(v) <= across)
                canvas.Set(left + x, y, std::abs(v) < 0.6 ? kVein : kLeaf);
            else if (u > kHalfLength && u < kHalfLength + 4 && std::abs(v) < 0.7)
                canvas.Set(left + x, y, kVein);
        }
    }
}

Canvas Leaves() {
    Canvas canvas(256, 24, kWhite);
    for (int i = 0; i < 8; ++i) {
        // The leaf turns from one side to the other and shows its edge
        // halfway.
        const double turn = double(i) / 7.0;
        const double angle = (-55 + 110 * turn) * M_PI / 180;
        const double halfWidth = 2.0 + 4.5 * std::abs(std::cos(turn * M_PI));
        DrawLeaf(canvas, 32 * i, angle, halfWidth);
    }
    return canvas;
}

// Text drawn by the engine's own text layer (DejaVu through FreeType) over
// a canvas, bold, its middle at centreH: the canvas goes into a 32-bit
// world, the text is drawn there, and the pixels come back.
void DrawText(Canvas& canvas, const std::string& utf8, int16_t family, int16_t size,
              int16_t centreH, int16_t baseline, Color color) {
    const Rect bounds = {0, 0, int16_t(canvas.height), int16_t(canvas.width)};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr)
        return;
    PixMap* map = *GetGWorldPixMap(world);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const Color c = canvas.Get(x, y);
            SetPixelValue(map, x, y, uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(world, nullptr);
    TextFont(family);
    TextFace(kBoldStyle);
    TextSize(size);
    TextMode(1);
    const RGBColor fore = {uint16_t(color.r * 257), uint16_t(color.g * 257),
                           uint16_t(color.b * 257)};
    RGBForeColor(&fore);
    const std::string macRoman = Utf8ToMacRoman(utf8);
    Str255 text;
    text[0] = uint8_t(std::min<size_t>(macRoman.size(), 255));
    std::copy(macRoman.begin(), macRoman.begin() + text[0], text + 1);
    MoveTo(int16_t(centreH - StringWidth(text) / 2), baseline);
    DrawString(text);
    SetGWorld(savedPort, savedDevice);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const uint32_t p = GetPixelValue(map, x, y);
            canvas.Set(x, y, Color{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
    DisposeGWorld(world);
}

Canvas Logo() {
    Canvas canvas(288, 80, kWhite);
    // The plate: a rectangle with rounded corners of radius 12, a gold rim.
    constexpr double kRadius = 12;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 288; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double cx = std::clamp(px, kRadius, 288 - kRadius);
            const double cy = std::clamp(py, kRadius, 80 - kRadius);
            const double d = std::hypot(px - cx, py - cy);
            if (d <= kRadius)
                canvas.Set(
                    x, y, d > kRadius - 2.5 || x < 2 || y < 2 || x > 285 || y > 77 ? kGold : kNavy);
        }
    // The emblem: a gold ring around a cream disc.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const double d = std::hypot(x + 0.5 - 42, y + 0.5 - 40);
            if (d <= 27)
                canvas.Set(x, y, d > 23 ? kGold : kCream);
        }
    DrawText(canvas, "Q", kTimesFamily, 36, 42, 53, kNavy);
    DrawText(canvas, "QN ENGINE", kTimesFamily, 30, 180, 51, kGold);
    return canvas;
}

// The logo upside down, squashed to 280 x 36 and darkened, on night water.
Canvas Reflection(const Canvas& logo) {
    Canvas canvas(280, 36, kWater);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 280; ++x) {
            const Color c = logo.Get(x * logo.width / 280, logo.height - 1 - y * logo.height / 36);
            if (c.r != 255 || c.g != 255 || c.b != 255)
                canvas.Set(x, y, Scale(c, 0.45 - 0.3 * y / 36.0));
        }
    return canvas;
}

Canvas Entertainment() {
    Canvas canvas(304, 32, kBlack);
    DrawText(canvas, "QN ENTERTAINMENT", kHelveticaFamily, 20, 152, 23, kGold);
    return canvas;
}

} // namespace

bool BuildLogoData(const KitContext& kit) {
    const Canvas logo = Logo();
    const std::vector<NamedResource> pictures = {
        {"QN Leaves", Leaves().Png()},
        {"QN Logo", logo.Png()},
        {"QN Reflection", Reflection(logo).Png()},
        {"QN Entertainment", Entertainment().Png()},
    };
    return kit.home->AddResources(FourCC("PICT"), kFirstPictureId, pictures);
}
