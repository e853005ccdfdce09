// Builds the levels file "GH3 Levels" of the sample data set from the
// sources in data/levels/:
//   masks.txt   the mask tiles of the picture "• Piece Masks"
//   sets.txt    the piece sets, their pictures drawn here from named shapes
//   sky.txt     the sky maps, drawn here and compressed as JPEG
//   legend.txt  the codes of the room maps (and the room format)
//   rooms/*.txt the rooms as text maps, in name order
// Each file describes its own format at its top. Records are written
// through the engine's own writers (Level::Save_Resource,
// PieceSet::Save_Resource, SkyMap::Save), rooms and sets scrambled with the
// built-in levels key as the game reads them. A room marked "editor" is also
// written as level-editor files into the data folder's "Level Files".
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <system_error>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/graphics/QN_PictureFiles.h"
#include "engine/levels/QN_Levels.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tools/ToolFiles.h"
#include "tools/datakit/DataKit.h"

namespace {

constexpr OSType kLevelsFileType = FourCC("DATA");
constexpr OSType kPictType = FourCC("PICT");
constexpr int kCell = 32;
constexpr int16_t kMaskPictureID = 1000;

// ---- Pictures drawn in code --------------------------------------------------------------

struct RGB {
    uint8_t r, g, b;
};
constexpr RGB kWhite = {255, 255, 255};

// An RGB picture with an alpha value (0 to 32) per pixel.
struct Canvas {
    Canvas(int width, int height)
        : w(width), h(height), rgb(size_t(width * height) * 3, 255),
          alpha(size_t(width * height), 32) {}
    void Set(int x, int y, RGB c) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        uint8_t* p = &rgb[size_t(y * w + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    RGB Get(int x, int y) const {
        const uint8_t* p = &rgb[size_t(y * w + x) * 3];
        return RGB{p[0], p[1], p[2]};
    }
    void SetAlpha(int x, int y, uint8_t a) {
        if (x >= 0 && y >= 0 && x < w && y < h)
            alpha[size_t(y * w + x)] = a;
    }
    std::vector<uint8_t> ColourPNG() const {
        std::vector<uint8_t> png;
        EncodePNG(rgb.data(), uint32_t(w), uint32_t(h), 3, &png);
        return png;
    }
    std::vector<uint8_t> AlphaPNG() const {
        std::vector<uint8_t> png;
        EncodePNG(alpha.data(), uint32_t(w), uint32_t(h), 1, &png);
        return png;
    }
    int w, h;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> alpha;
};

RGB Shade(RGB c, int delta) {
    auto ch = [delta](int v) { return uint8_t(std::clamp(v + delta, 0, 240)); };
    return RGB{ch(c.r), ch(c.g), ch(c.b)};
}

// A fixed scatter of the pixel's position: the same pictures every build.
uint32_t Scatter(int x, int y) {
    uint32_t v = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    v ^= v >> 13;
    return v * 0x5bd1e995u;
}

// Hexadecimal digits of 3 x 5 dots, a row of three bits per line.
constexpr uint16_t kDigits[16][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7},
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2},
    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {7, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {7, 4, 4, 4, 7}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4}};

void Digit(Canvas& c, int x0, int y0, int digit, RGB colour) {
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
            if (kDigits[digit][row] & (4 >> col))
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        c.Set(x0 + col * 2 + dx, y0 + row * 2 + dy, colour);
}

void Disc(Canvas& c, int cx, int cy, int radius, RGB colour) {
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x)
            if (x * x + y * y <= radius * radius)
                c.Set(cx + x, cy + y, colour);
}

void Box(Canvas& c, int x0, int y0, int x1, int y1, RGB colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            c.Set(x, y, colour);
}

// The icon of an item kind on a white cell.
void DrawItem(Canvas& c, int x0, int y0, int kind) {
    const int cx = x0 + 16;
    switch (kind) {
    case 1: // rocks
        Disc(c, cx - 5, y0 + 24, 5, RGB{120, 120, 120});
        Disc(c, cx + 5, y0 + 25, 4, RGB{100, 100, 100});
        break;
    case 2: // elixir
    case 4: // poison
        Box(c, cx - 2, y0 + 8, cx + 2, y0 + 14, RGB{150, 120, 90});
        Disc(c, cx, y0 + 22, 7, kind == 2 ? RGB{210, 30, 40} : RGB{40, 170, 40});
        break;
    case 3: // warp
        for (int y = -9; y <= 9; ++y)
            for (int x = -(9 - std::abs(y)); x <= 9 - std::abs(y); ++x)
                c.Set(cx + x, y0 + 18 + y, RGB{50, 90, 220});
        break;
    case 5: // bomb
        Disc(c, cx, y0 + 21, 8, RGB{20, 20, 30});
        Box(c, cx + 4, y0 + 8, cx + 6, y0 + 14, RGB{200, 160, 60});
        break;
    case 6: // health
        Box(c, cx - 9, y0 + 9, cx + 9, y0 + 27, RGB{240, 200, 200});
        Box(c, cx - 2, y0 + 11, cx + 2, y0 + 25, RGB{200, 20, 20});
        Box(c, cx - 7, y0 + 16, cx + 7, y0 + 20, RGB{200, 20, 20});
        break;
    case 7: // gas
        Disc(c, cx - 5, y0 + 20, 6, RGB{220, 210, 60});
        Disc(c, cx + 4, y0 + 18, 7, RGB{220, 210, 60});
        break;
    default:
        break;
    }
}

// What a piece looks like and how it behaves.
struct PieceSpec {
    std::string drawing = "empty";
    std::vector<int> numbers;
    int prop = -1; // from the pixels
    int mask = 0;
    int layer = 0;
    int alpha = -1; // none given
    uint16_t next = 0;
    int delay = 0;
};

// Draws one piece of a set at (x0, y0) of the canvas; returns false for an
// unknown drawing. global is the piece's number, column its grid column.
bool DrawPiece(Canvas& c, int x0, int y0, const PieceSpec& p, uint16_t global, int column) {
    const auto& n = p.numbers;
    auto colour = [&](size_t first) {
        return n.size() >= first + 3
                   ? RGB{uint8_t(n[first]), uint8_t(n[first + 1]), uint8_t(n[first + 2])}
                   : RGB{128, 128, 128};
    };
    const RGB base = colour(0);
    const std::string& d = p.drawing;
    auto each = [&](auto&& f) {
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                f(x, y);
    };
    if (d == "empty") {
        Box(c, x0, y0, x0 + kCell, y0 + kCell, kWhite);
    } else if (d == "bricks") {
        each([&](int x, int y) {
            const bool mortar = y % 8 == 7 || (x + ((y / 8) % 2) * 8) % 16 == 15;
            c.Set(x0 + x, y0 + y,
                  mortar ? RGB{170, 165, 150} : Shade(base, int(Scatter(x, y) % 17) - 8));
        });
    } else if (d == "stone") {
        each([&](int x, int y) {
            int delta = 0;
            if (x < 2 || y < 2)
                delta = 40;
            else if (x > 29 || y > 29)
                delta = -40;
            c.Set(x0 + x, y0 + y, Shade(base, delta + int(Scatter(x, y) % 9) - 4));
        });
    } else if (d == "dirt" || d == "grass") {
        const RGB earth = d == "grass" ? RGB{110, 80, 50} : base;
        each([&](int x, int y) {
            const bool blade = d == "grass" && y < 6 + int(Scatter(x, 0) % 4);
            RGB pixel = blade ? RGB{60, 150, 50} : earth;
            if (!blade && Scatter(x, y) % 7 == 0)
                pixel = Shade(earth, -30);
            c.Set(x0 + x, y0 + y, pixel);
        });
    } else if (d == "tufts") {
        // Blades of grass in the cell's bottom rows, the rest clear: drawn
        // in front, the tips of what stands or floats at the cell's foot
        // hide in them.
        each([&](int x, int y) {
            const int height = 4 + int(Scatter(x, 7) % 5);
            c.Set(x0 + x, y0 + y,
                  y >= kCell - height ? RGB{60, uint8_t(150 + Scatter(x, y) % 30), 50} : kWhite);
        });
    } else if (d == "plank") {
        Box(c, x0, y0, x0 + kCell, y0 + kCell, kWhite);
        each([&](int x, int y) {
            if (y < 10)
                c.Set(x0 + x, y0 + y, y == 3 || y == 7 ? Shade(base, -35) : base);
        });
        Box(c, x0 + 3, y0 + 4, x0 + 5, y0 + 6, RGB{60, 60, 60});
        Box(c, x0 + 27, y0 + 4, x0 + 29, y0 + 6, RGB{60, 60, 60});
    } else if (d == "window") {
        each([&](int x, int y) {
            const bool frame = x < 3 || y < 3 || x > 28 || y > 28 || x == 15 || x == 16 || y == 15;
            c.Set(x0 + x, y0 + y, frame ? RGB{90, 60, 40} : RGB{150, 190, 230});
            c.SetAlpha(x0 + x, y0 + y, frame ? 32 : 14);
        });
    } else if (d == "shadow") {
        Box(c, x0, y0, x0 + kCell, y0 + kCell, RGB{40, 40, 40});
    } else if (d == "ladder" || d == "ladder-top") {
        Box(c, x0, y0, x0 + kCell, y0 + kCell, kWhite);
        each([&](int x, int y) {
            const bool rail = (x >= 6 && x < 10) || (x >= 22 && x < 26);
            const bool rung = x >= 10 && x < 22 && y % 8 >= 3 && y % 8 < 5;
            const bool top = d == "ladder-top" && y < 4 && x >= 6 && x < 26;
            if (rail || rung || top)
                c.Set(x0 + x, y0 + y, rail || top ? base : Shade(base, -25));
        });
    } else if (d == "flame") {
        Box(c, x0, y0, x0 + kCell, y0 + kCell, kWhite);
        const int frame = n.empty() ? 0 : n[0];
        const int height = 14 + (frame % 4) * 2;
        for (int y = 0; y < height; ++y) {
            const double t = double(y) / height;
            const int half = int(std::lround(6 * std::sin(t * 3.14159) + (frame % 2)));
            const int cx = 16 + ((frame + y / 4) % 3) - 1;
            for (int x = -half; x <= half; ++x)
                c.Set(x0 + cx + x, y0 + 23 - y,
                      std::abs(x) < half / 2 + 1 ? RGB{240, 220, 80} : RGB{240, 140, 30});
        }
        Box(c, x0 + 14, y0 + 24, x0 + 18, y0 + kCell, RGB{100, 60, 30});
    } else if (d == "banner") {
        Box(c, x0, y0, x0 + kCell, y0 + kCell, kWhite);
        each([&](int x, int y) {
            if (x < 8 || x >= 24)
                return;
            const int cut = 22 + std::abs(x - 16) / 2;
            if (y > cut + 5 || (y > cut && std::abs(x - 16) < 4))
                return;
            const bool trim = y < 2 || x < 10 || x >= 22;
            c.Set(x0 + x, y0 + y, trim ? RGB{210, 180, 60} : base);
        });
    } else if (d == "pillar") {
        Box(c, x0, y0, x0 + kCell, y0 + kCell, kWhite);
        each([&](int x, int y) {
            if (x >= 7 && x < 25)
                c.Set(x0 + x, y0 + y, Shade(base, -std::abs(x - 15) * 4));
        });
    } else if (d == "moss") {
        each([&](int x, int y) {
            const bool moss = y > 14 && Scatter(x / 3, y / 3) % 3 == 0;
            c.Set(x0 + x, y0 + y, moss ? RGB{50, 120, 40} : kWhite);
            c.SetAlpha(x0 + x, y0 + y, moss ? 24 : 0);
        });
    } else if (d == "water") {
        // A fourth number 1 draws deep water, with no surface.
        const bool deep = n.size() >= 4 && n[3] == 1;
        each([&](int x, int y) {
            const int crest =
                deep ? -2 : 3 + int(std::lround(2 * std::sin((x + column * 5) * 0.4)));
            const bool foam = y >= crest && y < crest + 2;
            c.Set(x0 + x, y0 + y, y < crest ? kWhite : foam ? Shade(base, 60) : base);
            c.SetAlpha(x0 + x, y0 + y, y < crest ? 0 : foam ? 28 : 20);
        });
    } else if (d == "falls") {
        // Water pouring over the edge of a fall: the fourth number 0 draws
        // the lip, whose surface bends down to the cell's right edge, 1 the
        // sheet of water falling below it.
        const bool lip = n.size() < 4 || n[3] == 0;
        each([&](int x, int y) {
            const int crest = lip ? 3 + x * x / 36 : 0;
            const bool foam = y >= crest && y < crest + 2;
            const bool streak = Scatter(x / 3, 0) % 3 == 0;
            c.Set(x0 + x, y0 + y,
                  y < crest ? kWhite
                  : foam    ? Shade(base, 60)
                            : Shade(base, streak ? 40 : 0));
            c.SetAlpha(x0 + x, y0 + y, y < crest ? 0 : foam ? 28 : 20);
        });
    } else if (d == "door") {
        // A door a cell and a half wide that stands from the middle of one
        // cell across the next, and its open doorway. The fourth number is
        // the part: 0 the door's left part (in the cell's right half), 1 its
        // right part (the whole cell), 2 that part with the handle; 3, 4 and
        // 5 the dark doorway in the cell's right half, left half or all of it.
        const int part = n.size() >= 4 ? n[3] : 0;
        const int from = part == 0 || part == 3 ? kCell / 2 : 0;
        const int to = part == 4 ? kCell / 2 : kCell;
        Box(c, x0, y0, x0 + kCell, y0 + kCell, kWhite);
        each([&](int x, int y) {
            if (x < from || x >= to)
                return;
            const int fromEdge = part == 0 ? x - from : kCell - 1 - x;
            RGB pixel = Shade(base, int(Scatter(x, y) % 9) - 4);
            if (part < 3 && fromEdge < 2)
                pixel = Shade(base, -50);
            else if (part < 3 && x % 5 == 4)
                pixel = Shade(base, -25);
            c.Set(x0 + x, y0 + y, pixel);
        });
        if (part == 2)
            Disc(c, x0 + 25, y0 + 12, 2, RGB{220, 190, 70});
    } else if (d == "marker") {
        Box(c, x0, y0, x0 + kCell, y0 + kCell, kWhite);
        for (int i = 1; i < 31; ++i) {
            c.Set(x0 + i, y0 + 1, base);
            c.Set(x0 + i, y0 + 30, base);
            c.Set(x0 + 1, y0 + i, base);
            c.Set(x0 + 30, y0 + i, base);
        }
        Digit(c, x0 + 9, y0 + 4, (global >> 12) & 15, base);
        Digit(c, x0 + 17, y0 + 4, (global >> 8) & 15, base);
        Digit(c, x0 + 9, y0 + 17, (global >> 4) & 15, base);
        Digit(c, x0 + 17, y0 + 17, global & 15, base);
    } else if (d == "item") {
        Box(c, x0, y0, x0 + kCell, y0 + kCell, kWhite);
        DrawItem(c, x0, y0, global & 0xFF);
    } else {
        return false;
    }
    if (p.alpha >= 0)
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                c.SetAlpha(x0 + x, y0 + y, uint8_t(p.alpha));
    return true;
}

// ---- Parsing helpers -------------------------------------------------------------------------

bool Int(const std::string& word, int& out) {
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0')
        return false;
    out = int(v);
    return true;
}

bool Real(const std::string& word, double& out) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0';
}

// "A" or "A-B".
bool Range(const std::string& word, int& first, int& last) {
    const size_t dash = word.find('-');
    if (dash == std::string::npos)
        return Int(word, first) && (last = first, true);
    return Int(word.substr(0, dash), first) && Int(word.substr(dash + 1), last) && first <= last;
}

// A Mac Roman length-prefixed name from UTF-8 source text.
void MacName(const std::string& utf8, Str255 out) {
    const std::string mac = Utf8ToMacRoman(utf8);
    out[0] = uint8_t(std::min<size_t>(mac.size(), 255));
    std::copy(mac.begin(), mac.begin() + out[0], out + 1);
}

// Saves bytes as a resource of the current file through the engine's writer.
bool SaveBytes(const std::vector<uint8_t>& bytes, OSType type, int16_t id,
               const std::string& name) {
    void* block = NewPtr(bytes.size());
    if (!block)
        return false;
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(block));
    Str255 mac;
    MacName(name, mac);
    const OSErr err = id ? SaveData_ID(&block, type, id, mac) : SaveData_Name(&block, type, mac);
    DisposeData(&block);
    if (err != noErr)
        std::fprintf(stderr, "datakit: cannot save \"%s\": %s\n", name.c_str(),
                     FileErrorReason(err).c_str());
    return err == noErr;
}

// ---- Mask tiles --------------------------------------------------------------------------------

constexpr int kMaskWidth = 640, kMaskHeight = 480, kMaskTilesPerRow = kMaskWidth / kCell;

// Draws the mask tiles into grey (kMaskWidth x kMaskHeight) and saves them.
bool BuildMasks(const std::string& path, std::vector<uint8_t>& grey) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines))
        return false;
    grey.assign(size_t(kMaskWidth * kMaskHeight), 0);
    for (const SourceLine& line : lines) {
        const auto& w = line.words;
        int tile = 0, value = 0, rows = 0;
        if (w.size() < 3 || w[0] != "tile" || !Int(w[1], tile) || tile < 0 ||
            tile >= kMaskTilesPerRow * 15)
            return SourceError(path, line, "expected: tile N SHAPE [VALUE [ROWS]]");
        if (w[2] != "empty" && (w.size() < 4 || !Int(w[3], value) || value < 0 || value > 255))
            return SourceError(path, line, "a shape needs a value from 0 to 255");
        if ((w[2] == "top" || w[2] == "bottom" || w[2] == "left" || w[2] == "right") &&
            (w.size() < 5 || !Int(w[4], rows)))
            return SourceError(path, line, "top, bottom, left and right need a count");
        // A stair's second value fills its lower half: a flight is taken
        // downwards by the code at its head and upwards by the one at its foot.
        int lower = -1;
        if ((w[2] == "rising" || w[2] == "falling" || w[2] == "stair") && w.size() >= 5 &&
            (!Int(w[4], lower) || lower < 0 || lower > 255))
            return SourceError(path, line, "a stair's lower value is from 0 to 255");
        // A stair piece's surface: the line through two points given in
        // thirds of a pixel (a flight falls 2 px for every 3 across); with
        // "head", no mask beyond the line's top in the upper half.
        int p[4] = {0, 0, 0, 0};
        const bool head = w.size() >= 10 && w[9] == "head";
        if (w[2] == "stair" && (w.size() < 9 || !Int(w[5], p[0]) || !Int(w[6], p[1]) ||
                                !Int(w[7], p[2]) || !Int(w[8], p[3]) || p[0] == p[2]))
            return SourceError(path, line, "expected: tile N stair UPPER LOWER X0 Y0 X1 Y1 [head]");
        const int tx = (tile % kMaskTilesPerRow) * kCell, ty = (tile / kMaskTilesPerRow) * kCell;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                bool on;
                uint8_t v = uint8_t(value);
                if (w[2] == "empty")
                    on = false;
                else if (w[2] == "solid")
                    on = true;
                else if (w[2] == "top")
                    on = y < rows;
                else if (w[2] == "bottom")
                    on = y >= kCell - rows;
                else if (w[2] == "left")
                    on = x < rows;
                else if (w[2] == "right")
                    on = x >= kCell - rows;
                else if (w[2] == "strip")
                    on = x >= 12 && x < 20;
                else if (w[2] == "rising")
                    on = y >= kCell - 1 - x;
                else if (w[2] == "falling")
                    on = y >= x;
                else if (w[2] == "stair") {
                    const double surface =
                        p[1] + double(3 * x - p[0]) * (p[3] - p[1]) / (p[2] - p[0]);
                    on = 3 * y >= surface && !(head && y < kCell / 2 && surface < 0);
                } else
                    return SourceError(path, line, "unknown shape " + w[2]);
                if (y >= kCell / 2 && lower >= 0)
                    v = uint8_t(lower);
                grey[size_t((ty + y) * kMaskWidth + tx + x)] = on ? v : 0;
            }
    }
    std::vector<uint8_t> png;
    if (EncodePNG(grey.data(), kMaskWidth, kMaskHeight, 1, &png) != noErr)
        return false;
    return SaveBytes(png, kPictType, kMaskPictureID, "\xE2\x80\xA2 Piece Masks");
}

// ---- Piece sets ------------------------------------------------------------------------------

struct KitSet {
    std::string name;
    int16_t id = 0;
    uint16_t base = 0;
    int columns = 0, rows = 0;
    bool hidden = false, isPrivate = false;
    std::vector<PieceSpec> pieces;
    std::vector<uint8_t> picture, alphaPicture;
    std::unique_ptr<PieceSet> set;

    uint16_t Global(int column, int row) const { return uint16_t(base + row * 256 + column); }
    bool Holds(uint16_t piece) const {
        const int column = (piece & 0xFF) - (base & 0xFF);
        const int row = (piece >> 8) - (base >> 8);
        return column >= 0 && column < columns && row >= 0 && row < rows;
    }
};

bool ParsePieces(const std::string& path, const SourceLine& line, KitSet& set) {
    const auto& w = line.words;
    int c0, c1, r0, r1;
    if (w.size() < 4 || !Range(w[1], c0, c1) || !Range(w[2], r0, r1) || c1 >= set.columns ||
        r1 >= set.rows)
        return SourceError(path, line, "expected: pieces COLUMNS ROWS DRAWING ... inside the set");
    std::vector<int> numbers;
    size_t i = 4;
    for (int v; i < w.size() && Int(w[i], v); ++i)
        numbers.push_back(v);
    std::vector<int*> targets;
    int cycle = -1;
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column) {
            PieceSpec& p = set.pieces[size_t(row * set.columns + column)];
            p.drawing = w[3];
            p.numbers = numbers;
        }
    for (; i < w.size(); i += 2) {
        int value;
        if (i + 1 >= w.size() || !Int(w[i + 1], value))
            return SourceError(path, line, "option " + w[i] + " needs a number");
        if (w[i] == "cycle") {
            cycle = value;
            continue;
        }
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column) {
                PieceSpec& p = set.pieces[size_t(row * set.columns + column)];
                if (w[i] == "prop")
                    p.prop = value;
                else if (w[i] == "mask")
                    p.mask = value;
                else if (w[i] == "layer")
                    p.layer = value;
                else if (w[i] == "alpha")
                    p.alpha = value;
                else
                    return SourceError(path, line, "unknown option " + w[i]);
            }
    }
    if (cycle >= 0) {
        std::vector<std::pair<int, int>> order;
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column)
                order.emplace_back(column, row);
        for (size_t k = 0; k < order.size(); ++k) {
            const auto& next = order[(k + 1) % order.size()];
            PieceSpec& p = set.pieces[size_t(order[k].second * set.columns + order[k].first)];
            p.next = set.Global(next.first, next.second);
            p.delay = cycle;
        }
    }
    return true;
}

// Draws the set's pictures and fills its record through a PieceSet.
bool FinishSet(const std::string& path, KitSet& s) {
    Canvas canvas(s.columns * kCell, s.rows * kCell);
    bool alpha = false;
    for (int row = 0; row < s.rows; ++row)
        for (int column = 0; column < s.columns; ++column) {
            const PieceSpec& p = s.pieces[size_t(row * s.columns + column)];
            if (!DrawPiece(canvas, column * kCell, row * kCell, p, s.Global(column, row), column)) {
                std::fprintf(stderr, "%s: set \"%s\": unknown drawing %s\n", path.c_str(),
                             s.name.c_str(), p.drawing.c_str());
                return false;
            }
            alpha = alpha || p.alpha >= 0 || p.drawing == "window" || p.drawing == "moss" ||
                    p.drawing == "water" || p.drawing == "falls";
        }
    s.picture = canvas.ColourPNG();
    if (alpha)
        s.alphaPicture = canvas.AlphaPNG();

    s.set = std::make_unique<PieceSet>();
    PieceSet& set = *s.set;
    MacName(s.name, set.name);
    set.resID = s.id;
    set.pieceWidth = set.pieceHeight = kCell;
    set.basePiece = s.base;
    set.piecesH = int16_t(s.columns);
    set.piecesV = int16_t(s.rows);
    set.hidden = s.hidden;
    set.isPrivate = s.isPrivate;
    set.SetPieceRects();
    const uint32_t n = uint32_t(s.columns * s.rows);
    set.maskTable.ManualInit(n);
    set.propTable.ManualInit(n);
    set.layerTable.ManualInit(n);
    set.animTable.ManualInit(n);
    set.animDelay.ManualInit(n);
    for (int row = 0; row < s.rows; ++row)
        for (int column = 0; column < s.columns; ++column) {
            const uint32_t i = uint32_t(row * s.columns + column);
            const PieceSpec& p = s.pieces[i];
            int prop = p.prop;
            if (prop < 0) {
                // As the engine decides from a picture: no key pixel 1,
                // some 2, all 0.
                int keyed = 0;
                for (int y = 0; y < kCell; ++y)
                    for (int x = 0; x < kCell; ++x) {
                        const RGB c = canvas.Get(column * kCell + x, row * kCell + y);
                        keyed += c.r == 255 && c.g == 255 && c.b == 255;
                    }
                prop = keyed == 0 ? 1 : keyed == kCell * kCell ? 0 : 2;
            }
            set.maskTable[i] = short(p.mask);
            set.propTable[i] = short(prop);
            set.layerTable[i] = char(p.layer);
            set.animTable[i] = p.next;
            set.animDelay[i] = char(p.delay);
        }
    set.curAnimDelay = set.animDelay;
    set.hasAlpha = alpha;
    return true;
}

bool BuildSets(const std::string& path, std::vector<KitSet>& sets) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines))
        return false;
    for (const SourceLine& line : lines) {
        const auto& w = line.words;
        if (w[0] == "set") {
            KitSet s;
            int id = 0, base = 0;
            if (w.size() < 6 || !Int(w[2], id) || !Int(w[3], base) || !Int(w[4], s.columns) ||
                !Int(w[5], s.rows) || s.columns < 1 || s.rows < 1 || s.columns > 20 ||
                s.rows > 15 || base < 0 || (base & 0xFF) + s.columns > 256 ||
                (base >> 8) + s.rows > 256)
                return SourceError(path, line,
                                   "expected: set \"NAME\" ID BASE COLUMNS ROWS; at "
                                   "most 20 x 15 pieces within the numbering");
            // Two sets under one ID would leave one of them unreachable.
            for (const KitSet& other : sets)
                if (other.id == id || other.name == w[1])
                    return SourceError(path, line, "a set with this ID or name comes earlier");
            s.name = w[1];
            s.id = int16_t(id);
            s.base = uint16_t(base);
            for (size_t i = 6; i < w.size(); ++i) {
                if (w[i] == "hidden")
                    s.hidden = true;
                else if (w[i] == "private")
                    s.isPrivate = true;
                else
                    return SourceError(path, line, "unknown flag " + w[i]);
            }
            s.pieces.resize(size_t(s.columns * s.rows));
            sets.push_back(std::move(s));
        } else if (w[0] == "pieces") {
            if (sets.empty())
                return SourceError(path, line, "pieces before any set");
            if (!ParsePieces(path, line, sets.back()))
                return false;
        } else {
            return SourceError(path, line, "unknown line " + w[0]);
        }
    }
    for (KitSet& s : sets)
        if (!FinishSet(path, s))
            return false;
    return true;
}

bool SaveSets(std::vector<KitSet>& sets) {
    // The pictures first under the sets' IDs, then the alpha pictures under
    // free IDs, as the engine's own picture writers number them.
    for (KitSet& s : sets) {
        CopyString(builtInCryptKEY, s.set->cryptKey);
        if (s.set->Save_Resource() != noErr)
            return false;
        if (!SaveBytes(s.picture, kPictType, s.id, s.name))
            return false;
    }
    for (KitSet& s : sets)
        if (!s.alphaPicture.empty() &&
            !SaveBytes(s.alphaPicture, kPictType, 0, s.name + " (alpha)"))
            return false;
    return true;
}

// ---- Sky maps ----------------------------------------------------------------------------

void DrawSkyLayer(Canvas& c, const std::vector<std::string>& w, const std::vector<int>& n) {
    const std::string& kind = w[2];
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if ((kind == "gradient" && n.size() >= 6) || (kind == "stripes" && n.size() >= 7)) {
                const double t = double(y) / (c.h - 1);
                const RGB colour{uint8_t(n[0] + (n[3] - n[0]) * t),
                                 uint8_t(n[1] + (n[4] - n[1]) * t),
                                 uint8_t(n[2] + (n[5] - n[2]) * t)};
                // Stripes: every other band of n[6] columns darker.
                const bool dark = kind == "stripes" && n[6] > 0 && (x / n[6]) % 2 == 1;
                c.Set(x, y, dark ? Shade(colour, -40) : colour);
                c.SetAlpha(x, y, 32);
            } else if (kind == "clouds") {
                // Soft ellipses in a row across the upper part.
                double cover = 0;
                for (int k = 0; k < 6; ++k) {
                    const double cx = 60 + k * 110, cy = 70 + (k % 3) * 35;
                    const double d = std::hypot((x - cx) / 70.0, (y - cy) / 22.0);
                    cover = std::max(cover, 1.0 - d);
                }
                c.Set(x, y, RGB{235, 235, 240});
                c.SetAlpha(x, y, uint8_t(std::lround(std::clamp(cover * 3, 0.0, 1.0) * 32)));
            } else if (kind == "hills" && n.size() >= 4) {
                const double top =
                    c.h - n[3] * (0.6 + 0.4 * std::sin(x * 0.012 + n[3]) * std::sin(x * 0.031));
                const bool in = y >= top;
                c.Set(x, y,
                      Shade(RGB{uint8_t(n[0]), uint8_t(n[1]), uint8_t(n[2])},
                            in ? -int((y - top) / 6) : 0));
                c.SetAlpha(x, y, in ? 32 : 0);
            }
        }
}

constexpr int16_t kFirstSkyPictureId = 1100;

// A whole-picture line of sky.txt ("picture" or "alpha"): drawn like a sky
// layer and kept for the graphics file.
bool SkyPicture(const std::string& path, const SourceLine& line,
                std::vector<NamedResource>& pictures) {
    const auto& w = line.words;
    if (w.size() < 3)
        return SourceError(path, line, "expected: " + w[0] + " \"NAME\" KIND ...");
    std::vector<int> numbers;
    for (size_t i = 3; i < w.size(); ++i) {
        int v;
        if (!Int(w[i], v))
            return SourceError(path, line, "not a number: " + w[i]);
        numbers.push_back(v);
    }
    Canvas canvas(640, 480);
    DrawSkyLayer(canvas, w, numbers);
    pictures.push_back({w[1], w[0] == "alpha" ? canvas.AlphaPNG() : canvas.ColourPNG()});
    return true;
}

bool BuildSkies(const std::string& path, std::vector<NamedResource>& pictures) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines))
        return false;
    std::unique_ptr<SkyMap> sky;
    std::string name;
    auto finish = [&]() {
        if (!sky)
            return true;
        Str255 mac;
        MacName(name, mac);
        sky->Save(mac);
        sky.reset();
        return true;
    };
    for (const SourceLine& line : lines) {
        const auto& w = line.words;
        if (w[0] == "sky") {
            finish();
            sky = std::make_unique<SkyMap>();
            if (w.size() != 6 || !Real(w[2], sky->parallaxH) || !Real(w[3], sky->parallaxV) ||
                !Real(w[4], sky->driftH) || !Real(w[5], sky->driftV))
                return SourceError(path, line,
                                   "expected: sky \"NAME\" PARALLAXH PARALLAXV DRIFTH DRIFTV");
            name = w[1];
            sky->fourLayers = 1;
            sky->useDrift = 1;
        } else if (w[0] == "picture" || w[0] == "alpha") {
            if (!SkyPicture(path, line, pictures))
                return false;
        } else if (w[0] == "layer" && sky) {
            int layer = -1;
            if (w.size() < 3 || !Int(w[1], layer) || layer < 0 || layer > 3)
                return SourceError(path, line, "expected: layer 0-3 KIND ...");
            std::vector<int> numbers;
            size_t i = 3;
            for (int v; i < w.size() && Int(w[i], v); ++i)
                numbers.push_back(v);
            int quality = 1024, alphaQuality = -1;
            for (; i + 1 < w.size(); i += 2) {
                if (w[i] == "quality" && Int(w[i + 1], quality))
                    continue;
                if (w[i] == "alpha" && Int(w[i + 1], alphaQuality))
                    continue;
                return SourceError(path, line, "unknown option " + w[i]);
            }
            Canvas canvas(640, 480);
            DrawSkyLayer(canvas, w, numbers);
            const std::vector<uint8_t> png = canvas.ColourPNG();
            sky->pict[layer] = NewPicture(png.data(), png.size());
            sky->compressPict[layer] = 1;
            sky->pictQuality[layer] = int16_t(quality);
            if (w[2] != "gradient" && w[2] != "stripes") {
                const std::vector<uint8_t> alpha = canvas.AlphaPNG();
                sky->alphaPict[layer] = NewPicture(alpha.data(), alpha.size());
                sky->compressAlpha[layer] = alphaQuality >= 0;
                sky->alphaQuality[layer] = int16_t(alphaQuality >= 0 ? alphaQuality : 1024);
            }
        } else {
            return SourceError(path, line, "unknown line " + w[0]);
        }
    }
    return finish();
}

// ---- Rooms -------------------------------------------------------------------------------------

bool ReadLegend(const std::string& path, std::map<std::string, uint16_t>& legend) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines))
        return false;
    for (const SourceLine& line : lines) {
        int piece;
        if (line.words.size() != 3 || line.words[0] != "legend" || !Int(line.words[2], piece) ||
            piece < 0 || piece > 0xFFFF)
            return SourceError(path, line, "expected: legend CODE PIECE");
        legend[line.words[1]] = uint16_t(piece);
    }
    return true;
}

struct KitRoom {
    std::string name;
    int16_t id = 0;
    int version = 2, compressed = 0, sizeX = 0, sizeY = 0;
    std::vector<std::string> sets;
    std::string sky;
    bool editor = false;
    std::vector<uint16_t> cells; // nine layers
    std::string extra;           // the level-extra property list, CR line ends
    // Cells of floor the hero is meant to walk into from the side.
    std::set<std::pair<int, int>> sideFloors;
};

// A line of the room's level-extra property list: its words joined by
// single blanks, ended by a CR.
void AddExtraLine(const std::vector<std::string>& words, std::string& extra) {
    for (size_t i = 0; i < words.size(); ++i)
        extra += (i ? " " : "") + words[i];
    extra += '\r';
}

bool ReadRoom(const std::string& path, std::map<std::string, uint16_t> legend, KitRoom& room) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines))
        return false;
    int layer = -1, row = 0;
    bool inExtra = false;
    for (const SourceLine& line : lines) {
        const auto& w = line.words;
        if (inExtra) {
            if (w[0] == "end")
                inExtra = false;
            else
                AddExtraLine(w, room.extra);
            continue;
        }
        if (layer >= 0) {
            if (w[0] == "end") {
                layer = -1;
                continue;
            }
            int repeat = 1;
            size_t first = 0;
            if (w[0].size() > 1 && w[0][0] == '*') {
                if (!Int(w[0].substr(1), repeat) || repeat < 1)
                    return SourceError(path, line, "bad repeat " + w[0]);
                first = 1;
            }
            std::vector<uint16_t> cells;
            for (size_t i = first; i < w.size(); ++i) {
                std::string code = w[i];
                int count = 1;
                const size_t x = code.rfind('x');
                if (x != std::string::npos && x > 0 && Int(code.substr(x + 1), count) && count > 0)
                    code = code.substr(0, x);
                const auto found = legend.find(code);
                if (found == legend.end())
                    return SourceError(path, line, "unknown code " + code);
                cells.insert(cells.end(), size_t(count), found->second);
            }
            if (int(cells.size()) > room.sizeX)
                return SourceError(path, line, "a row longer than the room");
            for (int r = 0; r < repeat; ++r, ++row) {
                if (row >= room.sizeY)
                    return SourceError(path, line, "more rows than the room has");
                std::copy(cells.begin(), cells.end(),
                          room.cells.begin() + (layer * room.sizeY + row) * room.sizeX);
            }
        } else if (w[0] == "room" && w.size() == 3) {
            int id;
            if (!Int(w[2], id))
                return SourceError(path, line, "expected: room \"NAME\" ID");
            room.name = w[1];
            room.id = int16_t(id);
        } else if (w[0] == "version" && w.size() == 2 && Int(w[1], room.version)) {
        } else if (w[0] == "compressed" && w.size() == 2 && Int(w[1], room.compressed)) {
        } else if (w[0] == "size" && w.size() == 3 && Int(w[1], room.sizeX) &&
                   Int(w[2], room.sizeY) && room.sizeX >= 20 && room.sizeY >= 15 &&
                   room.sizeX <= 1000 && room.sizeY <= 1000) {
            room.cells.assign(size_t(9 * room.sizeX * room.sizeY), 0);
        } else if (w[0] == "sets") {
            room.sets.assign(w.begin() + 1, w.end());
        } else if (w[0] == "sky" && w.size() == 2) {
            room.sky = w[1] == "none" ? "" : w[1];
        } else if (w[0] == "editor") {
            room.editor = true;
        } else if (w[0] == "extra" && w.size() == 1) {
            inExtra = true;
        } else if (w[0] == "legend" && w.size() == 3) {
            int piece;
            if (!Int(w[2], piece))
                return SourceError(path, line, "expected: legend CODE PIECE");
            legend[w[1]] = uint16_t(piece);
        } else if (w[0] == "side-floor" && w.size() == 3) {
            int column, row;
            if (!Int(w[1], column) || !Int(w[2], row))
                return SourceError(path, line, "expected: side-floor COLUMN ROW");
            room.sideFloors.insert({column, row});
        } else if (w[0] == "layer" && w.size() == 2 && Int(w[1], layer) && layer >= 0 &&
                   layer < 9 && !room.cells.empty()) {
            row = 0;
        } else {
            return SourceError(path, line,
                               "unexpected line (a room needs its size, at least "
                               "20 x 15, before its layers)");
        }
    }
    if (room.name.empty() || room.cells.empty())
        return SourceError(path, lines.empty() ? SourceLine{0, {}} : lines[0],
                           "a room needs its name and size");
    return true;
}

// The room as a level, through the engine's level model.
bool MakeLevel(const std::string& path, const KitRoom& room, const std::vector<KitSet>& sets,
               Level& level) {
    for (size_t c = 0; c < room.cells.size(); ++c) {
        const uint16_t piece = room.cells[c];
        if (piece == 0)
            continue;
        bool named = false;
        for (const KitSet& s : sets)
            named = named || (s.Holds(piece) && std::find(room.sets.begin(), room.sets.end(),
                                                          s.name) != room.sets.end());
        if (!named) {
            std::fprintf(stderr, "%s: piece %u is in none of the room's sets\n", path.c_str(),
                         piece);
            return false;
        }
    }
    for (const std::string& set : room.sets) {
        Str255 mac;
        MacName(set, mac);
        level.AddPieceSet(mac);
    }
    level.Init(int16_t(room.sizeX), int16_t(room.sizeY), 9, level.numPsets);
    MacName(room.name, level.name);
    level.version = int8_t(room.version);
    level.compressed = uint8_t(room.compressed);
    MacName(room.sky, level.skyMap.name);
    const long cells = long(room.sizeX) * room.sizeY;
    for (int l = 0; l < 9; ++l)
        for (long c = 0; c < cells; ++c)
            level.SetPiece(char(l), c, room.cells[size_t(l * cells + c)]);
    if (!room.extra.empty()) {
        level.extraData = NewHandle(room.extra.size());
        if (!level.extraData)
            return false;
        std::copy(room.extra.begin(), room.extra.end(), *level.extraData);
    }
    return true;
}

// ---- Floor the hero meets from the side ----------------------------------------------------

constexpr int kFloorCode = 140, kWallCode = 252;

// The room's collision codes as the game folds them: the highest mask value
// of layers 2, 3, 4, 6 and 7 at a pixel.
class RoomMask {
public:
    RoomMask(const KitRoom& room, const std::vector<KitSet>& sets,
             const std::vector<uint8_t>& tiles)
        : room_(room), tiles_(tiles), tileMax_(size_t(kTiles), 0) {
        for (const KitSet& s : sets)
            if (std::find(room.sets.begin(), room.sets.end(), s.name) != room.sets.end())
                for (int row = 0; row < s.rows; ++row)
                    for (int column = 0; column < s.columns; ++column)
                        tileOf_.emplace(s.Global(column, row),
                                        s.pieces[size_t(row * s.columns + column)].mask);
        for (int tile = 0; tile < kTiles; ++tile)
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x)
                    tileMax_[size_t(tile)] = std::max(tileMax_[size_t(tile)], Pixel(tile, x, y));
    }
    int Value(int x, int y) const {
        const int column = x / kCell, row = y / kCell;
        if (x < 0 || y < 0 || column >= room_.sizeX || row >= room_.sizeY)
            return 0;
        int value = 0;
        for (int layer : kLayers)
            value = std::max(value, Pixel(Tile(layer, column, row), x % kCell, y % kCell));
        return value;
    }
    bool Open(int column, int row) const {
        for (int layer : kLayers)
            if (tileMax_[size_t(Tile(layer, column, row))] >= kFloorCode)
                return false;
        return true;
    }

private:
    static constexpr int kTiles = kMaskTilesPerRow * (kMaskHeight / kCell);
    static constexpr int kLayers[] = {2, 3, 4, 6, 7};

    int Tile(int layer, int column, int row) const {
        const uint16_t piece =
            room_.cells[size_t((layer * room_.sizeY + row) * room_.sizeX + column)];
        const auto found = tileOf_.find(piece);
        const int tile = found == tileOf_.end() ? 0 : found->second;
        return tile >= 0 && tile < kTiles ? tile : 0;
    }
    int Pixel(int tile, int x, int y) const {
        const int tx = (tile % kMaskTilesPerRow) * kCell + x;
        const int ty = (tile / kMaskTilesPerRow) * kCell + y;
        return tiles_[size_t(ty * kMaskWidth + tx)];
    }

    const KitRoom& room_;
    const std::vector<uint8_t>& tiles_;
    std::map<uint16_t, int> tileOf_;
    std::vector<int> tileMax_;
};

// Codes 140 to 251 are floor: the hero stands on them but walks into them
// from the side, and only 252 and up stop him. Warns of every cell whose
// floor rises beside an open cell the hero can stand in, too high to step
// onto (the hero's floor test finds no free pixel 8, 16 or 24 above his
// feet there) and with no wall in its face: he would walk into the ground.
// Cells the room names with "side-floor" are meant so and pass.
void WarnFloorFacingHero(const std::string& path, const KitRoom& room,
                         const std::vector<KitSet>& sets, const std::vector<uint8_t>& tiles) {
    const RoomMask mask(room, sets, tiles);
    auto floor = [&](int x, int y) { return mask.Value(x, y) >= kFloorCode; };
    for (int row = 0; row + 1 < room.sizeY; ++row)
        for (int column = 0; column < room.sizeX; ++column) {
            if (!mask.Open(column, row))
                continue;
            for (int side : {-1, 1}) {
                const int face = column + side;
                if (face < 0 || face >= room.sizeX || room.sideFloors.count({face, row}))
                    continue;
                // The hero's feet at the open cell's edge: the first floor
                // below it, within the next cell down.
                const int xOpen = column * kCell + (side > 0 ? kCell - 1 : 0);
                const int xFace = xOpen + side;
                int feet = (row + 1) * kCell;
                while (feet < (row + 2) * kCell && !floor(xOpen, feet))
                    ++feet;
                if (feet == (row + 2) * kCell)
                    continue;
                bool wall = false;
                for (int y = row * kCell; y < feet - 4; ++y)
                    wall = wall || mask.Value(xFace, y) >= kWallCode;
                if (wall || !floor(xFace, feet) || !floor(xFace, feet - 8) ||
                    !floor(xFace, feet - 16) || !floor(xFace, feet - 24))
                    continue;
                std::fprintf(stderr,
                             "%s: warning: \"%s\" cell (%d, %d) is floor without a wall code "
                             "beside the open cell (%d, %d) the hero stands in: he walks into "
                             "it (walls need mask codes of %d and up)\n",
                             path.c_str(), room.name.c_str(), face, row, column, row, kWallCode);
            }
        }
}

// The room files (NAME.txt) of the folder, in name order; false after a
// report saying why the folder cannot be read. Its kind is asked first: a
// file or a pipe in its place is no folder of rooms.
bool ListRoomFiles(const std::string& folder, std::vector<std::string>& files) {
    const auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "datakit: cannot read the folder %s: %s\n", folder.c_str(),
                     why.c_str());
        return false;
    };
    struct stat info;
    if (stat(folder.c_str(), &info) != 0)
        return refuse(tools::ReadFailure(folder, ErrnoToOSErr(errno)));
    if (!S_ISDIR(info.st_mode))
        return refuse(S_ISREG(info.st_mode) ? "it is a file, not a folder" : "it is not a folder");
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        if (entry->path().extension() == ".txt")
            files.push_back(entry->path().string());
    if (error)
        return refuse(FileErrorReason(ErrnoToOSErr(error.value())));
    std::sort(files.begin(), files.end());
    return true;
}

// The path of a file of the folder, for a message: the folder's path and
// the name as it is on disk.
std::string FilePath(const std::string& folderPath, const std::string& name) {
    Str255 macName;
    MacName(name, macName);
    return folderPath + "/" + FSDiskName(macName);
}

// Removes the alpha picture an earlier build wrote for a set that has none
// now, with its type: the set would load a picture of that name as its
// alpha. Nothing else of the kit's names has that effect, and a folder of
// that name is no picture, so it stays.
bool RemoveOldAlpha(FileClass* folder, const std::string& folderPath, const std::string& name) {
    Str255 alphaName;
    MacName(name, alphaName);
    FSSpec spec;
    FSCatalogInfo info;
    if (ItemInFolder(folder, alphaName, &spec) != noErr || FSGetCatalogInfo(spec, &info) != noErr ||
        info.isFolder)
        return true;
    const OSErr err = FSDeleteItem(spec);
    if (err == noErr || err == fnfErr)
        return true;
    std::fprintf(stderr, "datakit: cannot remove %s: %s\n", FilePath(folderPath, name).c_str(),
                 FileErrorReason(err).c_str());
    return false;
}

// Writes the room and its sets as level-editor files into the folder
// "Level Files" of the output. Each file is saved over the kit's file of
// that name, as every save is made; the folder is never emptied first, so
// what else it holds stays: the files of other editor rooms, a user's
// notes, files an earlier build wrote for rooms or sets since renamed
// (nothing reads those: a level names its sets, and the game reads the
// levels file). A set that an earlier editor room wrote (named in written)
// is not written again: each file of the run is saved once.
bool WriteEditorFiles(const KitContext& kit, Level& level, const KitRoom& room,
                      std::vector<KitSet>& sets, std::set<std::string>& written) {
    const std::string folderPath = kit.out + "/Level Files";
    if (!MakeKitFolder(folderPath))
        return false;
    FileClass folder;
    if (FSSpecFromPath(folderPath, &folder.spec) != noErr || folder.GetInfo() != noErr)
        return false;
    // Says which file could not be written and why.
    const auto failed = [&](const std::string& name, OSErr err) {
        std::fprintf(stderr, "datakit: %s\n",
                     tools::CannotWrite(FilePath(folderPath, name), err).c_str());
        return false;
    };
    const auto savePicture = [&](const std::vector<uint8_t>& png, const std::string& name) {
        Str255 macName;
        MacName(name, macName);
        Picture** picture = NewPicture(png.data(), png.size());
        const OSErr err = SavePictFile(picture, macName, &folder);
        DisposePicture(picture);
        return err == noErr || failed(name + ".pct", err);
    };
    FileClass file;
    if (const OSErr err = level.Save(&file, &folder); err != noErr)
        return failed(room.name + ".plist", err);
    for (KitSet& s : sets) {
        if (std::find(room.sets.begin(), room.sets.end(), s.name) == room.sets.end() ||
            !written.insert(s.name).second)
            continue;
        FileClass setFile;
        if (const OSErr err = s.set->Save(&setFile, &folder); err != noErr)
            return failed(s.name + ".plist", err);
        if (!savePicture(s.picture, s.name))
            return false;
        const std::string alphaName = s.name + " (alpha)";
        if (!s.alphaPicture.empty() ? !savePicture(s.alphaPicture, alphaName)
                                    : !RemoveOldAlpha(&folder, folderPath, alphaName + ".pct"))
            return false;
    }
    return true;
}

} // namespace

bool BuildLevelsFile(const KitContext& kit) {
    const std::string sources = kit.sources + "/levels/";
    KitResourceFile file(kit.out + "/GH3 Levels", kLevelsFileType, kGameCreator);
    if (!file.ok())
        return false;
    file.Use();
    std::vector<KitSet> sets;
    std::vector<NamedResource> skyPictures;
    std::map<std::string, uint16_t> legend;
    std::vector<uint8_t> maskTiles;
    std::vector<std::string> roomFiles;
    std::set<std::string> editorSets;
    bool ok =
        BuildMasks(sources + "masks.txt", maskTiles) && BuildSets(sources + "sets.txt", sets) &&
        SaveSets(sets) && BuildSkies(sources + "sky.txt", skyPictures) &&
        ReadLegend(sources + "legend.txt", legend) && ListRoomFiles(sources + "rooms", roomFiles);
    for (const std::string& roomPath : roomFiles) {
        KitRoom room;
        Level level;
        ok = ok && ReadRoom(roomPath, legend, room) && MakeLevel(roomPath, room, sets, level);
        if (!ok)
            break;
        WarnFloorFacingHero(roomPath, room, sets, maskTiles);
        if (room.editor && !WriteEditorFiles(kit, level, room, sets, editorSets)) {
            std::fprintf(stderr, "datakit: cannot write the editor files of %s\n",
                         roomPath.c_str());
            ok = false;
            break;
        }
        level.SetCryptKey(builtInCryptKEY);
        file.Use();
        if (level.Save_Resource(room.id) != noErr) {
            std::fprintf(stderr, "datakit: cannot save room %s\n", room.name.c_str());
            ok = false;
        }
    }
    // Numbered apart from the sheets, which the layouts add later from 128.
    return ok && file.Close() &&
           kit.graphics->AddResources(FourCC("PICT"), kFirstSkyPictureId, skyPictures);
}
