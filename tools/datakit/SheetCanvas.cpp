/*
 * Keeps a picture as one row-major array of 0xRRGGBB values and draws into it by overwriting, so
 * whatever is drawn later lies on top. All drawing ends in Set or Fill, which clip to the canvas,
 * so shapes, pasted pictures and text may run over its edges; reading through At has no such
 * check. Ovals are decided pixel by pixel with InOval, and text is built from small filled
 * squares. At the end CanvasToPNG flattens the pixels with RGBBytes and hands them to the PNG
 * encoder.
 */
#include "tools/datakit/SheetCanvas.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/QN_Files.h"
#include "engine/platform/QN_PictureCodec.h"

namespace {

// 3 x 5 glyphs, one row of three bits per line, top row first.
struct Glyph {
    char c;
    uint8_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}},  {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}},  {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}},  {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}},  {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}},  {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}},  {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}},  {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}},  {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}},  {'Z', {7, 1, 2, 4, 7}},
    {'a', {0, 3, 5, 5, 3}}, {'b', {4, 6, 5, 5, 6}}, {'c', {0, 3, 4, 4, 3}},  {'d', {1, 3, 5, 5, 3}},
    {'e', {0, 2, 7, 4, 3}}, {'f', {1, 2, 7, 2, 2}}, {'g', {3, 5, 3, 1, 6}},  {'h', {4, 6, 5, 5, 5}},
    {'i', {2, 0, 2, 2, 2}}, {'j', {1, 0, 1, 5, 2}}, {'k', {4, 5, 6, 5, 5}},  {'l', {6, 2, 2, 2, 7}},
    {'m', {0, 5, 7, 7, 5}}, {'n', {0, 6, 5, 5, 5}}, {'o', {0, 2, 5, 5, 2}},  {'p', {0, 6, 5, 6, 4}},
    {'q', {0, 3, 5, 3, 1}}, {'r', {0, 3, 4, 4, 4}}, {'s', {0, 3, 6, 1, 6}},  {'t', {2, 7, 2, 2, 1}},
    {'u', {0, 5, 5, 5, 3}}, {'v', {0, 5, 5, 5, 2}}, {'w', {0, 5, 7, 7, 5}},  {'x', {0, 5, 2, 2, 5}},
    {'y', {5, 5, 3, 1, 6}}, {'z', {0, 7, 1, 2, 7}}, {'_', {0, 0, 0, 0, 7}},  {'[', {3, 2, 2, 2, 3}},
    {']', {6, 2, 2, 2, 6}}, {'(', {1, 2, 2, 2, 1}}, {')', {4, 2, 2, 2, 4}},  {'-', {0, 0, 7, 0, 0}},
    {'.', {0, 0, 0, 0, 2}}, {':', {0, 2, 0, 2, 0}}, {'\'', {2, 2, 0, 0, 0}}, {',', {0, 0, 0, 2, 4}},
    {'/', {1, 1, 2, 4, 4}},
};

// Null for a character the font lacks, such as a space; Text then draws nothing but still
// advances, which is how words are kept apart.
const Glyph* GlyphOf(char c) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.c == c)
            return &glyph;
    return nullptr;
}

} // namespace

// The sizes are widened before multiplying so that a large canvas does not overflow int; neither
// may be negative, since the conversion would turn it into a huge count.
SheetCanvas::SheetCanvas(int width, int height, uint32_t background)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), background) {}

void SheetCanvas::Set(int h, int v, uint32_t rgb) {
    if (h >= 0 && v >= 0 && h < width_ && v < height_)
        pixels_[size_t(v) * size_t(width_) + size_t(h)] = rgb;
}

// Right and bottom are exclusive, as in all rectangles here. A rectangle from column -3 to 5 is
// clipped to columns 0 to 4.
void SheetCanvas::Fill(const Rect& r, uint32_t rgb) {
    const int left = std::max<int>(r.left, 0);
    const int right = std::min<int>(r.right, width_);
    const int top = std::max<int>(r.top, 0);
    const int bottom = std::min<int>(r.bottom, height_);
    // An inverted rectangle draws nothing: the loop does not run when bottom is above top, and
    // max(left, right) keeps the end of the span from falling before its start.
    for (int v = top; v < bottom; ++v)
        std::fill(pixels_.begin() + long(v) * width_ + left,
                  pixels_.begin() + long(v) * width_ + std::max(left, right), rgb);
}

// Four fills one pixel thick, all inside r, so a 5 x 5 rectangle keeps a 3 x 3 interior. The
// corners are painted twice, in the same colour.
void SheetCanvas::Outline(const Rect& r, uint32_t rgb) {
    Fill(Rect{r.top, r.left, int16_t(r.top + 1), r.right}, rgb);
    Fill(Rect{int16_t(r.bottom - 1), r.left, r.bottom, r.right}, rgb);
    Fill(Rect{r.top, r.left, r.bottom, int16_t(r.left + 1)}, rgb);
    Fill(Rect{r.top, int16_t(r.right - 1), r.bottom, r.right}, rgb);
}

namespace {

// Whether the pixel (h, v) lies inside the oval inscribed in r: the pixel
// centres are tested against the ellipse equation in doubled units.
bool InOval(const Rect& r, int h, int v) {
    const long w = r.right - r.left;
    const long hgt = r.bottom - r.top;
    if (h < r.left || h >= r.right || v < r.top || v >= r.bottom)
        return false;
    // Twice the distance from the pixel's centre to the oval's centre, which stays a whole number
    // for odd and even sizes alike: a width of 4 gives -3, -1, 1 and 3.
    const long dx = 2 * (h - r.left) + 1 - w;
    const long dy = 2 * (v - r.top) + 1 - hgt;
    // The ellipse equation multiplied out, so nothing is divided or rounded. In a 4 x 4 box the
    // corner gives 144 + 144 = 288, over the limit of 256, and is left out; the pixel beside it
    // gives 16 + 144 = 160 and is in.
    return dx * dx * hgt * hgt + dy * dy * w * w <= w * w * hgt * hgt;
}

} // namespace

void SheetCanvas::FillOval(const Rect& r, uint32_t rgb) {
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h)
            if (InOval(r, h, v))
                Set(h, v, rgb);
}

// Uses the same test as FillOval, so an outline over a filled oval of the same rectangle replaces
// exactly its rim. Only the four direct neighbours count, not the diagonal ones.
void SheetCanvas::OutlineOval(const Rect& r, uint32_t rgb) {
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h)
            if (InOval(r, h, v) && (!InOval(r, h - 1, v) || !InOval(r, h + 1, v) ||
                                    !InOval(r, h, v - 1) || !InOval(r, h, v + 1)))
                Set(h, v, rgb);
}

// Copies every pixel, key white included, so a pasted picture hides what was under its whole
// rectangle.
void SheetCanvas::Paste(const SheetCanvas& source, int h, int v, int scale) {
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const uint32_t rgb = source.At(x, y);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    Set(h + x * scale + dx, v + y * scale + dy, rgb);
        }
}

int SheetCanvas::Text(const std::string& text, int h, int v, int limit, uint32_t rgb, int scale) {
    const int start = h;
    for (char c : text) {
        // Only the three drawn columns must fit, not the blank one after them: at scale 1 a
        // character at column 10 fits with limit 13 but not with 12.
        if (h + (kGlyphAdvance - 1) * scale > limit)
            break;
        // 4 >> bit tests 4, 2 and 1 in turn, so a row's highest bit is its left column; a row of 6
        // lights the left two.
        if (const Glyph* glyph = GlyphOf(c))
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int bit = 0; bit < 3; ++bit)
                    if (glyph->rows[row] & (4 >> bit))
                        Fill(Rect{int16_t(v + row * scale), int16_t(h + bit * scale),
                                  int16_t(v + (row + 1) * scale), int16_t(h + (bit + 1) * scale)},
                             rgb);
        h += kGlyphAdvance * scale;
    }
    // Includes the blank column after the last character, so an uncut text answers the same as
    // TextWidth: 12 for three characters at scale 1.
    return h - start;
}

std::vector<uint8_t> SheetCanvas::RGBBytes() const {
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels_.size() * 3);
    // The casts keep the low byte of each shift, so 0x1F3FDF becomes 1F, 3F, DF and the unused top
    // byte is dropped.
    for (uint32_t pixel : pixels_) {
        rgb.push_back(uint8_t(pixel >> 16));
        rgb.push_back(uint8_t(pixel >> 8));
        rgb.push_back(uint8_t(pixel));
    }
    return rgb;
}

bool CanvasToPNG(const SheetCanvas& canvas, const std::string& what, std::vector<uint8_t>& png,
                 bool grey) {
    std::vector<uint8_t> bytes = canvas.RGBBytes();
    uint8_t channels = 3;
    // The levels are packed within the same buffer, which works because the byte read, i * 3 + 2,
    // is always ahead of the byte written, i. The kAlphaOpaque pixel 0x202020 comes out as the
    // single level 32.
    if (grey) {
        // A grey canvas holds its levels (0 to 32 for alpha) as the pixel's
        // value, which is the blue byte of its RGB form.
        for (size_t i = 0; i < bytes.size() / 3; ++i)
            bytes[i] = bytes[i * 3 + 2];
        bytes.resize(bytes.size() / 3);
        channels = 1;
    }
    // The channel count must match the packing above, since it tells the encoder how many bytes
    // make a pixel.
    const OSErr err = EncodePNG(bytes.data(), uint32_t(canvas.width()), uint32_t(canvas.height()),
                                channels, &png);
    if (err != noErr)
        std::fprintf(stderr, "datakit: cannot encode the picture \"%s\": %s\n", what.c_str(),
                     FileErrorReason(err).c_str());
    return err == noErr;
}
