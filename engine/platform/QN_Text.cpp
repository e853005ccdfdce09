#include "engine/platform/QN_Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_Fonts.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Offscreen.h"

namespace {

constexpr int16_t kDefaultSize = 12;
// A port's size is any 16-bit value; beyond this a glyph's bitmap would
// take hundreds of megabytes.
constexpr int16_t kLargestSize = 512;

// FreeType and the faces opened so far, by path (null for a file that did
// not open, so it is not tried again), until the program ends. A face reads
// its file through the engine's reader, which refuses a pipe put where the
// font was instead of waiting on it, and keeps the bytes it was made from.
class FontLibrary {
public:
    ~FontLibrary() {
        for (auto& entry : faces_)
            if (entry.second.face)
                FT_Done_Face(entry.second.face);
        if (library_)
            FT_Done_FreeType(library_);
    }

    FT_Face Face(const std::string& path) {
        if (path.empty())
            return nullptr;
        auto found = faces_.find(path);
        if (found != faces_.end())
            return found->second.face;
        LoadedFace& loaded = faces_[path];
        if (Library() && ReadWholeFile(path, loaded.bytes) == noErr &&
            FT_New_Memory_Face(library_, loaded.bytes.data(), FT_Long(loaded.bytes.size()), 0,
                               &loaded.face) != 0)
            loaded.face = nullptr;
        if (!loaded.face)
            loaded.bytes = std::vector<uint8_t>();
        return loaded.face;
    }

private:
    FT_Library Library() {
        if (!triedLibrary_) {
            triedLibrary_ = true;
            if (FT_Init_FreeType(&library_) != 0)
                library_ = nullptr;
        }
        return library_;
    }

    struct LoadedFace {
        FT_Face face = nullptr;
        std::vector<uint8_t> bytes; // the face reads them until it is done
    };

    FT_Library library_ = nullptr;
    bool triedLibrary_ = false;
    std::map<std::string, LoadedFace> faces_;
};

FontLibrary& Fonts() {
    static FontLibrary library;
    return library;
}

GrafPort* CurrentPort() {
    CGrafPtr port = nullptr;
    GetGWorld(&port, nullptr);
    return port;
}

// The current port's text settings, resolved to a face at a pixel size.
struct TextStyle {
    FT_Face face; // null: fixed cells
    int16_t size;
    int16_t style;
    bool embolden; // bold asked of a face that is not bold
};

// Gives the face the pixel size unless it has it already: text is measured
// and drawn many times a frame, mostly in one size, and a size set anew
// resets the face's scaled metrics and hinting state.
bool SizeFace(FT_Face face, int16_t size) {
    const FT_Size_Metrics& metrics = face->size->metrics;
    if (metrics.x_ppem == FT_UShort(size) && metrics.y_ppem == FT_UShort(size))
        return true;
    return FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) == 0;
}

TextStyle CurrentStyle() {
    const GrafPort* port = CurrentPort();
    TextStyle style{nullptr, kDefaultSize, port->txFace, false};
    if (port->txSize > 0)
        style.size = std::min(port->txSize, kLargestSize);
    const bool bold = (style.style & kBoldStyle) != 0;
    style.face = Fonts().Face(PlatformFontFile(port->txFont, bold));
    if (style.face && !SizeFace(style.face, style.size))
        style.face = nullptr;
    if (style.face)
        style.embolden = bold && (style.face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
    return style;
}

// The bytes of a string (none for null), each drawn as its Mac Roman
// character.
std::span<const unsigned char> Bytes(ConstStringPtr text) {
    if (!text)
        return {};
    return {text + 1, text[0]};
}

int ExtraAdvance(int16_t style) {
    return ((style & kOutlineStyle) ? 1 : 0) + ((style & kExtendStyle) ? 1 : 0) -
           ((style & kCondenseStyle) ? 1 : 0);
}

int FixedCell(const TextStyle& style) {
    return std::max(1, style.size / 2);
}

// Loads the glyph into the face's slot, styled; false when it cannot.
bool LoadGlyph(const TextStyle& style, char32_t c) {
    FT_GlyphSlot slot = style.face->glyph;
    if (FT_Load_Char(style.face, FT_ULong(c), FT_LOAD_DEFAULT) != 0)
        return false;
    if (style.embolden)
        FT_GlyphSlot_Embolden(slot);
    if (style.style & kItalicStyle)
        FT_GlyphSlot_Oblique(slot);
    return true;
}

// A glyph as FreeType rendered it: its advance in 26.6 pixels and its
// coverage with the place of its top-left pixel.
struct RenderedGlyph {
    bool loaded = false;   // false: FreeType could not load it
    bool rendered = false; // false: nor render it
    long advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> values; // width x height, rows packed
};

// The glyphs rendered so far, by face, size, style and character: the same
// short texts (the status bar's numbers, a dialog's words) are drawn again
// and again, and FreeType's hinting and rendering cost far more than
// painting the result. The cache is emptied when it grows past its bound.
class GlyphCache {
public:
    const RenderedGlyph& Glyph(const TextStyle& style, char32_t c) {
        const Key key{style.face, style.size, style.embolden, (style.style & kItalicStyle) != 0, c};
        auto found = glyphs_.find(key);
        if (found != glyphs_.end())
            return found->second;
        RenderedGlyph glyph;
        const FT_GlyphSlot slot = style.face->glyph;
        if (LoadGlyph(style, c)) {
            glyph.loaded = true;
            glyph.advance = long(slot->advance.x);
        }
        if (glyph.loaded && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = slot->bitmap;
            glyph.rendered = true;
            glyph.left = slot->bitmap_left;
            glyph.top = -slot->bitmap_top;
            glyph.width = int(bitmap.width);
            glyph.height = int(bitmap.rows);
            glyph.values.resize(size_t(glyph.width) * size_t(glyph.height));
            for (int y = 0; y < glyph.height; ++y)
                std::memcpy(glyph.values.data() + size_t(y) * size_t(glyph.width),
                            bitmap.buffer + ptrdiff_t(y) * bitmap.pitch, size_t(glyph.width));
        }
        bytes_ += glyph.values.size() + sizeof glyph;
        if (bytes_ > kMaxBytes) {
            glyphs_.clear();
            bytes_ = glyph.values.size() + sizeof glyph;
        }
        return glyphs_.emplace(key, std::move(glyph)).first->second;
    }

private:
    static constexpr size_t kMaxBytes = size_t(8) << 20;
    using Key = std::tuple<FT_Face, int16_t, bool, bool, char32_t>;
    std::map<Key, RenderedGlyph> glyphs_;
    size_t bytes_ = 0;
};

GlyphCache& Glyphs() {
    static GlyphCache cache;
    return cache;
}

int Advance(const TextStyle& style, char32_t c) {
    int advance = FixedCell(style);
    if (style.face) {
        const RenderedGlyph& glyph = Glyphs().Glyph(style, c);
        advance = glyph.loaded ? int((glyph.advance + 32) >> 6) : 0;
    }
    return advance + ExtraAdvance(style.style);
}

FontInfo Metrics(const TextStyle& style) {
    if (!style.face) {
        const int16_t descent = int16_t(style.size / 4);
        return FontInfo{int16_t(style.size - descent), descent, int16_t(FixedCell(style)), 0};
    }
    const FT_Size_Metrics& m = style.face->size->metrics;
    const auto ascent = int16_t((m.ascender + 63) >> 6);
    const auto descent = int16_t((-m.descender + 63) >> 6);
    const auto height = int16_t((m.height + 63) >> 6);
    return FontInfo{ascent, descent, int16_t((m.max_advance + 63) >> 6),
                    int16_t(std::max(0, height - ascent - descent))};
}

// A glyph's coverage, 0 to 255, with its top-left pixel's place: a view of
// rows that belong to the glyph slot or to the rim's buffer, so drawing text
// allocates nothing of its own.
struct Coverage {
    int left;
    int top;
    int width;
    int height;
    const uint8_t* values;
    ptrdiff_t pitch;

    uint8_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return values[ptrdiff_t(y) * pitch + x];
    }
};

Coverage GlyphCoverage(const RenderedGlyph& glyph) {
    return Coverage{glyph.left,   glyph.top,           glyph.width,
                    glyph.height, glyph.values.data(), ptrdiff_t(glyph.width)};
}

// The glyph's one-pixel rim: what growing it by a pixel adds. Its values
// live in the buffer, which keeps its size between glyphs.
Coverage Rim(const Coverage& glyph, std::vector<uint8_t>& buffer) {
    Coverage rim{glyph.left - 1, glyph.top - 1, glyph.width + 2, glyph.height + 2, nullptr, 0};
    rim.pitch = rim.width;
    buffer.resize(size_t(rim.width) * size_t(rim.height));
    for (int y = 0; y < rim.height; ++y)
        for (int x = 0; x < rim.width; ++x) {
            int grown = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    grown = std::max<int>(grown, glyph.At(x - 1 + dx, y - 1 + dy));
            buffer[size_t(y) * size_t(rim.width) + size_t(x)] =
                uint8_t(std::max(0, grown - glyph.At(x - 1, y - 1)));
        }
    rim.values = buffer.data();
    return rim;
}

uint16_t Blend(uint16_t under, uint16_t over, int alpha) {
    return uint16_t((uint32_t(under) * uint32_t(255 - alpha) + uint32_t(over) * uint32_t(alpha)) /
                    255);
}

// Where text may land in the map: its bounds within the port's clip.
Rect DrawableArea(const PixMap* map) {
    const Rect& m = map->bounds;
    const Rect& c = CurrentPort()->clipRect;
    return Rect{std::max(m.top, c.top), std::max(m.left, c.left), std::min(m.bottom, c.bottom),
                std::min(m.right, c.right)};
}

// Lays coverage at (h, v) of the map in the colour, within its bounds and
// the port's clip.
void Paint(PixMap* map, const Coverage& c, int h, int v, const RGBColor& color) {
    const Rect b = DrawableArea(map);
    const bool indexed = map->pixelSize <= 8;
    const uint32_t solid = ColorToPixel(map, color);
    const int x0 = std::max<int>(h + c.left, b.left) - (h + c.left);
    const int y0 = std::max<int>(v + c.top, b.top) - (v + c.top);
    const int x1 = std::min<int>(h + c.left + c.width, b.right) - (h + c.left);
    const int y1 = std::min<int>(v + c.top + c.height, b.bottom) - (v + c.top);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int alpha = c.At(x, y);
            if (alpha == 0)
                continue;
            const int px = h + c.left + x;
            const int py = v + c.top + y;
            if (indexed || alpha == 255) {
                if (alpha >= 128)
                    SetPixelValue(map, px, py, solid);
                continue;
            }
            const RGBColor under = PixelToColor(map, GetPixelValue(map, px, py));
            const RGBColor mixed{Blend(under.red, color.red, alpha),
                                 Blend(under.green, color.green, alpha),
                                 Blend(under.blue, color.blue, alpha)};
            SetPixelValue(map, px, py, ColorToPixel(map, mixed));
        }
}

void FillSpan(PixMap* map, int left, int top, int right, int bottom, const RGBColor& color) {
    const Rect b = DrawableArea(map);
    const uint32_t value = ColorToPixel(map, color);
    for (int y = std::max<int>(top, b.top); y < std::min<int>(bottom, b.bottom); ++y)
        for (int x = std::max<int>(left, b.left); x < std::min<int>(right, b.right); ++x)
            SetPixelValue(map, x, y, value);
}

} // namespace

void MoveTo(int16_t h, int16_t v) {
    CurrentPort()->pnLoc = Point{v, h};
}

void Move(int16_t dh, int16_t dv) {
    Point& pen = CurrentPort()->pnLoc;
    pen = Point{int16_t(pen.v + dv), int16_t(pen.h + dh)};
}

void GetPen(Point* pen) {
    if (pen)
        *pen = CurrentPort()->pnLoc;
}

int16_t StringWidth(ConstStringPtr text) {
    const TextStyle style = CurrentStyle();
    int width = 0;
    for (unsigned char byte : Bytes(text))
        width += Advance(style, MacRomanToUnicode(byte));
    return int16_t(std::clamp(width, -32768, 32767));
}

void CharWidths(const unsigned char* text, int32_t length, int16_t* widths) {
    if (!text || !widths || length <= 0)
        return;
    const TextStyle style = CurrentStyle();
    for (int32_t i = 0; i < length; ++i)
        widths[i] = int16_t(std::clamp(Advance(style, MacRomanToUnicode(text[i])), -32768, 32767));
}

void GetFontInfo(FontInfo* info) {
    if (info)
        *info = Metrics(CurrentStyle());
}

void DrawString(ConstStringPtr text) {
    GrafPort* port = CurrentPort();
    PixMap* map = *port->portPixMap;
    const TextStyle style = CurrentStyle();
    const FontInfo metrics = Metrics(style);
    const bool draw = style.face != nullptr && map->baseAddr != nullptr;
    const int v = port->pnLoc.v;
    const int start = port->pnLoc.h;
    int h = start;
    for (unsigned char byte : Bytes(text)) {
        const char32_t c = MacRomanToUnicode(byte);
        int advance = FixedCell(style) + ExtraAdvance(style.style);
        const RenderedGlyph* rendered = draw ? &Glyphs().Glyph(style, c) : nullptr;
        if (rendered && rendered->rendered) {
            advance = int((rendered->advance + 32) >> 6) + ExtraAdvance(style.style);
            if (port->txMode == srcCopy)
                FillSpan(map, h, v - metrics.ascent, h + advance, v + metrics.descent,
                         port->rgbBkColor);
            const Coverage glyph = GlyphCoverage(*rendered);
            if (style.style & kOutlineStyle) {
                static std::vector<uint8_t> rimBuffer;
                Paint(map, Rim(glyph, rimBuffer), h, v, port->rgbFgColor);
            } else {
                Paint(map, glyph, h, v, port->rgbFgColor);
            }
        } else if (style.face) {
            advance = Advance(style, c);
        }
        h += advance;
    }
    if (draw && (style.style & kUnderlineStyle))
        FillSpan(map, start, v + 1, h, v + 2, port->rgbFgColor);
    port->pnLoc.h = int16_t(std::clamp(h, -32768, 32767));
}

// Strings hold at most 255 characters: longer runs go out in pieces.
void DrawChars(const unsigned char* text, int32_t count) {
    Str255 piece;
    while (count > 0) {
        const int32_t n = std::min<int32_t>(count, 255);
        piece[0] = static_cast<unsigned char>(n);
        std::memcpy(piece + 1, text, size_t(n));
        DrawString(piece);
        text += n;
        count -= n;
    }
}
