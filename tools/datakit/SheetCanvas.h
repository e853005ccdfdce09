// A plain RGB drawing surface for the kit's pictures: filled and outlined
// rectangles and ovals, and a 3 x 5 pixel font. No anti-aliasing, so every
// pixel is one of the colours asked for: the hero's sheets rely on that.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

constexpr uint32_t kKeyWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
// An alpha map's full opacity (32) as a grey: the same level in every
// channel, since a grey picture keeps one channel of the canvas.
constexpr uint32_t kAlphaOpaque = 0x202020;

class SheetCanvas {
public:
    SheetCanvas(int width, int height, uint32_t background = kKeyWhite);
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t At(int h, int v) const { return pixels_[size_t(v) * size_t(width_) + size_t(h)]; }
    void Set(int h, int v, uint32_t rgb);

    void Fill(const Rect& r, uint32_t rgb);
    void Outline(const Rect& r, uint32_t rgb);
    void FillOval(const Rect& r, uint32_t rgb);
    // The oval's edge pixels: those inside it with a neighbour outside.
    void OutlineOval(const Rect& r, uint32_t rgb);
    // Draws `source` at (h, v), each pixel as a scale x scale block.
    void Paste(const SheetCanvas& source, int h, int v, int scale = 1);

    // Writes as many characters as fit before `limit` (the first column
    // past the text's room); answers the width written.
    int Text(const std::string& text, int h, int v, int limit, uint32_t rgb, int scale = 1);

    // 8-bit R G B rows, as EncodePNG takes them.
    std::vector<uint8_t> RGBBytes() const;

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

constexpr int kGlyphAdvance = 4;
constexpr int kGlyphHeight = 5;
// The width of a text in the 3 x 5 font.
inline int TextWidth(const std::string& text, int scale = 1) {
    return int(text.size()) * kGlyphAdvance * scale;
}

// Encodes the canvas as PNG: three channels, or one grey channel when
// `grey` is set (the red component taken as the level). False after a
// report on stderr.
bool CanvasToPNG(const SheetCanvas& canvas, const std::string& what, std::vector<uint8_t>& png,
                 bool grey = false);
