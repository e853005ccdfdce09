// The "Layouts" folder: one layout file per sprite sheet, holding the 'layo'
// resource that gives the geometry of a run of frame arrays and the sheet
// itself as a 'PICT' resource. The frames are packed on the sheet by the
// kit and drawn as plain labelled boxes; see data/layouts/layouts.txt.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_PictureCodec.h"
#include "tools/datakit/DataKit.h"

namespace {

constexpr OSType kLayoutFileType = FourCC("layo");
constexpr int16_t kResourceId = 128;
constexpr int kGap = 2; // pixels between packed frames and from the sheet's edges
constexpr int kMaxSheetSide = 2048;
constexpr int kMaxArrayFrames = 127; // array sizes are stored as signed bytes

struct ArraySource {
    std::string name;
    int count = 0;
    int width = 0;
    int height = 0;
    int rows = 0; // 0: one-dimensional
    int columns = 0;
};

struct LayoutSource {
    std::string name;
    int width = 0;
    int height = 0;
    int packWidth = 0;
    std::vector<ArraySource> arrays;
};

struct KitFrame {
    Rect box;
    size_t array;
    int index;
};

bool ParseInt(const std::string& text, int low, int high, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < low || n > high)
        return false;
    value = int(n);
    return true;
}

bool ParseLayout(const std::string& path, const SourceLine& line, LayoutSource& layout) {
    const char* usage = "expected: layout \"NAME\" WIDTH HEIGHT [PACKWIDTH]";
    if (line.words.size() != 4 && line.words.size() != 5)
        return SourceError(path, line, usage);
    layout.name = line.words[1];
    if (layout.name.empty() || Utf8ToMacRoman(layout.name).size() > 31 ||
        layout.name.find('/') != std::string::npos)
        return SourceError(path, line, "a layout name is 1 to 31 characters, without '/'");
    if (!ParseInt(line.words[2], 1, kMaxSheetSide, layout.width) ||
        !ParseInt(line.words[3], 1, kMaxSheetSide, layout.height))
        return SourceError(path, line, usage);
    layout.packWidth = layout.width;
    if (line.words.size() == 5 && !ParseInt(line.words[4], 1, layout.width, layout.packWidth))
        return SourceError(path, line, "the packing width lies within the sheet");
    return true;
}

bool ParseArray(const std::string& path, const SourceLine& line, ArraySource& array) {
    const char* usage = "expected: array NAME COUNT WIDTH HEIGHT [ROWSxCOLUMNS]";
    if (line.words.size() != 5 && line.words.size() != 6)
        return SourceError(path, line, usage);
    array.name = line.words[1];
    if (array.name.size() > 31 - 6) // room for "[126]"
        return SourceError(path, line, "an array name is at most 25 characters");
    if (!ParseInt(line.words[2], 1, kMaxArrayFrames, array.count) ||
        !ParseInt(line.words[3], 4, kMaxSheetSide, array.width) ||
        !ParseInt(line.words[4], 4, kMaxSheetSide, array.height))
        return SourceError(path, line, usage);
    if (line.words.size() == 6) {
        const std::string& shape = line.words[5];
        const size_t x = shape.find('x');
        if (x == std::string::npos ||
            !ParseInt(shape.substr(0, x), 1, kMaxArrayFrames, array.rows) ||
            !ParseInt(shape.substr(x + 1), 1, kMaxArrayFrames, array.columns) ||
            array.rows * array.columns != array.count)
            return SourceError(path, line, "the shape ROWSxCOLUMNS must give COUNT frames");
    }
    return true;
}

bool ReadLayouts(const std::string& path, std::vector<LayoutSource>& layouts) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines))
        return false;
    for (const SourceLine& line : lines) {
        const std::string& kind = line.words[0];
        if (kind == "layout") {
            layouts.emplace_back();
            if (!ParseLayout(path, line, layouts.back()))
                return false;
        } else if (kind == "array") {
            if (layouts.empty())
                return SourceError(path, line, "an array belongs to a layout");
            layouts.back().arrays.emplace_back();
            if (!ParseArray(path, line, layouts.back().arrays.back()))
                return false;
        } else {
            return SourceError(path, line, "unknown entry " + kind);
        }
    }
    return true;
}

// Places the frames in rows from the top-left corner, kGap apart.
bool PackFrames(const LayoutSource& layout, std::vector<KitFrame>& frames) {
    int left = kGap;
    int top = kGap;
    int rowHeight = 0;
    for (size_t a = 0; a < layout.arrays.size(); ++a) {
        const ArraySource& array = layout.arrays[a];
        for (int i = 0; i < array.count; ++i) {
            if (left + array.width > layout.packWidth - kGap && left > kGap) {
                left = kGap;
                top += rowHeight + kGap;
                rowHeight = 0;
            }
            if (left + array.width > layout.packWidth - kGap ||
                top + array.height > layout.height - kGap) {
                std::fprintf(stderr, "datakit: the frames of layout \"%s\" do not fit its sheet\n",
                             layout.name.c_str());
                return false;
            }
            frames.push_back(KitFrame{Rect{int16_t(top), int16_t(left), int16_t(top + array.height),
                                           int16_t(left + array.width)},
                                      a, i});
            left += array.width + kGap;
            rowHeight = std::max(rowHeight, array.height);
        }
    }
    return true;
}

struct FrameGeometry {
    Point align[5];
    Rect hot;
    Point hotPoint;
};

// The points and rectangles every frame gets (see layouts.txt).
FrameGeometry GeometryOf(const Rect& box) {
    const int16_t w = int16_t(box.right - box.left);
    const int16_t h = int16_t(box.bottom - box.top);
    const int16_t midH = int16_t(box.left + w / 2);
    const int16_t midV = int16_t(box.top + h / 2);
    FrameGeometry g;
    g.align[0] = Point{box.bottom, midH};
    g.align[1] = Point{midV, midH};
    g.align[2] = Point{box.top, midH};
    g.align[3] = Point{midV, box.right};
    g.align[4] = Point{midV, box.left};
    g.hot = Rect{int16_t(box.top + h / 8), int16_t(box.left + w / 4), int16_t(box.bottom - h / 8),
                 int16_t(box.right - w / 4)};
    g.hotPoint = g.align[1];
    return g;
}

void PutRect(std::vector<uint8_t>& out, const Rect& r) {
    PutU16(out, uint16_t(r.top));
    PutU16(out, uint16_t(r.left));
    PutU16(out, uint16_t(r.bottom));
    PutU16(out, uint16_t(r.right));
}

void PutPoint(std::vector<uint8_t>& out, Point p) {
    PutU16(out, uint16_t(p.v));
    PutU16(out, uint16_t(p.h));
}

// A Str31 field: the length byte, the characters, zeros to 32 bytes.
void PutStr31(std::vector<uint8_t>& out, const std::string& macRoman) {
    const size_t n = std::min<size_t>(macRoman.size(), 31);
    out.push_back(uint8_t(n));
    out.insert(out.end(), macRoman.begin(), macRoman.begin() + long(n));
    out.insert(out.end(), 31 - n, 0);
}

// The 'layo' resource: a 44-byte header, then one record per frame.
std::vector<uint8_t> EncodeLayout(const LayoutSource& layout, const std::vector<KitFrame>& frames) {
    std::vector<uint8_t> out;
    out.push_back(1); // version
    PutStr31(out, Utf8ToMacRoman(layout.name));
    out.insert(out.end(), 2 + 6 + 1, 0); // the header fields nobody reads
    PutU16(out, uint16_t(frames.size()));
    for (const KitFrame& frame : frames) {
        const ArraySource& array = layout.arrays[frame.array];
        PutStr31(out, array.name + "[" + std::to_string(frame.index) + "]");
        if (frame.index == 0) {
            out.push_back(1);
            out.push_back(uint8_t(array.rows ? array.columns : array.count));
            out.push_back(uint8_t(array.rows));
            out.push_back(0);
        } else {
            out.push_back(0);
        }
        PutRect(out, frame.box);
        const FrameGeometry g = GeometryOf(frame.box);
        out.push_back(5);
        for (uint8_t i = 0; i < 5; ++i) {
            out.push_back(i);
            PutPoint(out, g.align[i]);
        }
        out.push_back(1);
        PutRect(out, g.hot);
        out.push_back(1);
        PutPoint(out, g.hotPoint);
    }
    return out;
}

// ---- Drawing the sheet ----------------------------------------------------------------------

// 3 x 5 pixel glyphs, one row of three bits per digit, top row first.
struct Glyph {
    char c;
    uint16_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'_', {0, 0, 0, 0, 7}},
};
constexpr int kGlyphAdvance = 4;
constexpr int kGlyphHeight = 5;

RGBColor Colour(uint32_t rgb) {
    return RGBColor{uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
                    uint16_t((rgb & 0xFF) * 257)};
}

void Fill(const Rect& r, uint32_t rgb) {
    const RGBColor c = Colour(rgb);
    RGBForeColor(&c);
    PaintRect(&r);
}

void Outline(const Rect& r, uint32_t rgb) {
    Fill(Rect{r.top, r.left, int16_t(r.top + 1), r.right}, rgb);
    Fill(Rect{int16_t(r.bottom - 1), r.left, r.bottom, r.right}, rgb);
    Fill(Rect{r.top, r.left, r.bottom, int16_t(r.left + 1)}, rgb);
    Fill(Rect{r.top, int16_t(r.right - 1), r.bottom, r.right}, rgb);
}

// Writes as many characters of text as fit before `limit`.
void Label(const std::string& text, int h, int v, int limit) {
    for (char c : text) {
        if (h + kGlyphAdvance - 1 > limit)
            return;
        for (const Glyph& glyph : kGlyphs) {
            if (glyph.c != c)
                continue;
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int bit = 0; bit < 3; ++bit)
                    if (glyph.rows[row] & (4 >> bit))
                        Fill(Rect{int16_t(v + row), int16_t(h + bit), int16_t(v + row + 1),
                                  int16_t(h + bit + 1)},
                             0x000000);
        }
        h += kGlyphAdvance;
    }
}

// The array's name as a label: upper case, without the "FRAME" suffix.
std::string ShortName(const std::string& name) {
    std::string s = name;
    if (s.size() > 5 && s.compare(s.size() - 5, 5, "FRAME") == 0)
        s.resize(s.size() - 5);
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

constexpr uint32_t kArrayColours[] = {0xF2D18C, 0x9CCFEF, 0xB5E3A6, 0xF1B3CF,
                                      0xCDB8EE, 0xF0EE9A, 0xC8C8C8, 0xF6C7A5};
constexpr uint32_t kAlignColours[] = {0x1F3FDF, 0x1FA02F, 0xF08A10, 0xD020C0, 0x10C0D0};

void DrawFrame(const LayoutSource& layout, const KitFrame& frame) {
    const Rect& box = frame.box;
    const FrameGeometry g = GeometryOf(box);
    Fill(box, kArrayColours[frame.array % std::size(kArrayColours)]);
    const RGBColor figure = Colour(0x505050);
    RGBForeColor(&figure);
    FrameOval(&g.hot);
    Outline(g.hot, 0xE02020);
    Outline(box, 0x000000);
    for (size_t i = 0; i < std::size(g.align); ++i) {
        const Point p = g.align[i];
        Fill(Rect{int16_t(p.v - 1), int16_t(p.h - 1), int16_t(p.v + 2), int16_t(p.h + 2)},
             kAlignColours[i]);
    }
    const int right = box.right - 2;
    Label(ShortName(layout.arrays[frame.array].name), box.left + 2, box.top + 2, right);
    if (box.bottom - box.top >= 2 * (kGlyphHeight + 2) + 2)
        Label(std::to_string(frame.index), box.left + 2, box.top + 4 + kGlyphHeight, right);
}

// The sheet: white (the key colour) where no frame lies.
bool DrawSheet(const LayoutSource& layout, const std::vector<KitFrame>& frames,
               std::vector<uint8_t>& png) {
    const Rect bounds{0, 0, int16_t(layout.height), int16_t(layout.width)};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr) {
        std::fprintf(stderr, "datakit: no room to draw the sheet \"%s\"\n", layout.name.c_str());
        return false;
    }
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(world, nullptr);
    const RGBColor white = Colour(0xFFFFFF);
    RGBBackColor(&white);
    EraseRect(&bounds);
    for (const KitFrame& frame : frames)
        DrawFrame(layout, frame);
    SetGWorld(savedPort, savedDevice);

    const PixMap* map = *GetGWorldPixMap(world);
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(layout.width) * size_t(layout.height) * 3);
    for (int v = 0; v < layout.height; ++v)
        for (int h = 0; h < layout.width; ++h) {
            const uint32_t pixel = GetPixelValue(map, h, v);
            rgb.push_back(uint8_t(pixel >> 16));
            rgb.push_back(uint8_t(pixel >> 8));
            rgb.push_back(uint8_t(pixel));
        }
    DisposeGWorld(world);
    const OSErr err =
        EncodePNG(rgb.data(), uint32_t(layout.width), uint32_t(layout.height), 3, &png);
    if (err != noErr)
        std::fprintf(stderr, "datakit: cannot encode the sheet \"%s\" (error %d)\n",
                     layout.name.c_str(), err);
    return err == noErr;
}

bool WriteLayoutFile(const std::string& folder, const LayoutSource& layout) {
    std::vector<KitFrame> frames;
    std::vector<uint8_t> png;
    if (!PackFrames(layout, frames) || !DrawSheet(layout, frames, png))
        return false;
    KitResourceFile file(folder + "/" + layout.name, kLayoutFileType, kGameCreator);
    return file.ok() &&
           file.Add(kLayoutFileType, kResourceId, layout.name, EncodeLayout(layout, frames)) &&
           file.Add(FourCC("PICT"), kResourceId, layout.name, png) && file.Close();
}

} // namespace

bool BuildLayouts(const KitContext& kit) {
    std::vector<LayoutSource> layouts;
    if (!ReadLayouts(kit.sources + "/layouts/layouts.txt", layouts))
        return false;
    const std::string folder = kit.out + "/Layouts";
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(folder.c_str());
        return false;
    }
    for (const LayoutSource& layout : layouts)
        if (!WriteLayoutFile(folder, layout))
            return false;
    return true;
}
