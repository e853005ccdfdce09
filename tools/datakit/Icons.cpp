// The icons of the settings windows (icon files and 'icns' resources) and
// the link cursor, from data/icons/icons.txt: plain shapes in one colour on
// a clear ground.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_PictureCodec.h"
#include "tools/datakit/DataKit.h"

namespace {

// The drawing functions below give their coordinates in pixels of this 64 x 64 canvas; a new size
// means new coordinates there too.
constexpr int kSize = 64;

struct Rgb {
    uint8_t r, g, b;
};

// RGBA pixels, clear at first.
struct Icon {
    // Rows run from the top, four bytes to a pixel. Alpha starts at 0, so a pixel that no shape
    // touches stays clear.
    std::vector<uint8_t> rgba = std::vector<uint8_t>(size_t(kSize) * kSize * 4, 0);

    // Replaces the pixel without blending, so whatever is drawn later covers what was there.
    // Positions outside the canvas are dropped, which lets a shape overrun the edge.
    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize)
            return;
        uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    }
    // Right and bottom are exclusive: Box(31, 6, 33, 58) fills columns 31 and 32.
    void Box(int left, int top, int right, int bottom, Rgb c) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                Set(x, y, c);
    }
    // Distances are taken from pixel centres, so a whole-number centre lies on the line between
    // two pixels. Disc(32, 32, 26) reaches from column 6 to column 57, as wide as Box(6, ..., 58,
    // ...).
    void Disc(double cx, double cy, double r, Rgb c) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r)
                    Set(x, y, c);
    }
    // The width is measured inward from r, so a ring lies just within the disc of the same centre
    // and radius.
    void Ring(double cx, double cy, double r, double width, Rgb c) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d <= r && d >= r - width)
                    Set(x, y, c);
            }
    }
    std::vector<uint8_t> Png() const {
        std::vector<uint8_t> png;
        // An empty result stands for failure; IconPng tests for it.
        if (EncodePNG(rgba.data(), kSize, kSize, 4, &png) != noErr)
            png.clear();
        return png;
    }
};

Rgb Darker(Rgb c) {
    return Rgb{uint8_t(c.r / 2), uint8_t(c.g / 2), uint8_t(c.b / 2)};
}

void DrawPad(Icon& icon, Rgb c) {
    icon.Box(8, 22, 56, 46, c);
    icon.Disc(12, 40, 9, c);
    icon.Disc(52, 40, 9, c);
    // The details come after the body because later pixels replace earlier ones.
    const Rgb dark = Darker(c);
    icon.Box(14, 30, 24, 34, dark); // the cross
    icon.Box(17, 27, 21, 37, dark);
    icon.Disc(44, 29, 3, dark);
    icon.Disc(50, 35, 3, dark);
}

void DrawSpeaker(Icon& icon, Rgb c) {
    icon.Box(10, 24, 22, 40, c);
    for (int x = 22; x < 36; ++x) {
        // The cone opens in whole pixels: the spread is 0 at x = 22 and 13 * 12 / 14 = 11 at x =
        // 35, so the columns grow from 16 to 38 pixels high.
        const int spread = (x - 22) * 12 / 14;
        icon.Box(x, 24 - spread, x + 1, 40 + spread, c);
    }
    // Two sound arcs right of the cone.
    for (int y = 0; y < kSize; ++y)
        for (int x = 38; x < kSize; ++x) {
            // Two rings around (32, 32), each 3 pixels thick. The loop starts at column 38, which
            // leaves only their right-hand parts and keeps them off the cone, whose last column is
            // 35.
            const double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32);
            if ((d <= 14 && d >= 11) || (d <= 22 && d >= 19))
                icon.Set(x, y, c);
        }
}

void DrawGlobe(Icon& icon, Rgb c) {
    icon.Disc(32, 32, 26, c);
    const Rgb line = Darker(c);
    icon.Ring(32, 32, 26, 2, line);
    icon.Box(6, 31, 58, 33, line);
    icon.Box(31, 6, 33, 58, line);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // A meridian as an ellipse 12 pixels to each side and 26 up and down. Dividing by
            // these half-axes makes d equal 1 on its edge. The band from 0.85 to 1 is about one
            // pixel thick at the sides and two at the top and bottom.
            const double dx = (x + 0.5 - 32) / 12.0;
            const double dy = (y + 0.5 - 32) / 26.0;
            const double d = dx * dx + dy * dy;
            if (d <= 1.0 && d >= 0.85)
                icon.Set(x, y, line);
        }
}

void DrawCastle(Icon& icon, Rgb c) {
    icon.Box(8, 28, 56, 58, c);
    // Battlements: teeth 6 wide every 12 pixels, at x = 8, 20, 32 and 44. The tower drawn next
    // covers the part of this row from 24 to 40.
    for (int x = 8; x < 56; x += 12)
        icon.Box(x, 20, x + 6, 28, c);
    icon.Box(24, 8, 40, 28, c);
    for (int x = 24; x < 40; x += 6)
        icon.Box(x, 2, x + 3, 8, c);
    icon.Box(27, 42, 37, 58, Darker(c)); // the gate
}

void DrawRumble(Icon& icon, Rgb c) {
    DrawPad(icon, c);
    for (int k = 0; k < 3; ++k) {
        // Each mark lies 3 pixels further in and 4 lower than the one before; the second box
        // mirrors the first about the middle, x = 32.
        icon.Box(4 + k * 3, 8 + k * 4, 6 + k * 3, 16 + k * 4, c);
        icon.Box(58 - k * 3, 8 + k * 4, 60 - k * 3, 16 + k * 4, c);
    }
}

void DrawKeyboard(Icon& icon, Rgb c) {
    icon.Box(4, 18, 60, 48, c);
    // The keys keep this light grey whatever colour the line asks for. They are 6 x 5 pixels, 9
    // apart across and 8 down.
    const Rgb key = {235, 235, 235};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col)
            icon.Box(8 + col * 9, 22 + row * 8, 14 + col * 9, 27 + row * 8, key);
}

// Returns false for an unknown name and leaves the icon untouched; IconPng reports it. A new shape
// needs its branch here.
bool DrawShape(const std::string& shape, Rgb c, Icon& icon) {
    if (shape == "pad")
        DrawPad(icon, c);
    else if (shape == "speaker")
        DrawSpeaker(icon, c);
    else if (shape == "globe")
        DrawGlobe(icon, c);
    else if (shape == "castle")
        DrawCastle(icon, c);
    else if (shape == "rumble")
        DrawRumble(icon, c);
    else if (shape == "keyboard")
        DrawKeyboard(icon, c);
    else
        return false;
    return true;
}

// A pointing hand, 16 x 16: '#' black, '.' white, ' ' clear.
const char* const kHand[16] = {
    "     ##         ", "    #..#        ", "    #..#        ", "    #..#        ",
    "    #..###      ", "    #..#..##    ", "    #..#..#.#   ", " ## #..#..#..#  ",
    "#..##........#  ", "#...#........#  ", " #...........#  ", "  #..........#  ",
    "   #........#   ", "    #.......#   ", "     #......#   ", "     ########   "};

// Writes v big-endian at out[at].
void PutAt(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    // The vector must already reach past at + 1; nothing here makes it grow.
    uint8_t* p = out.data() + at;
    PutU16(p, v);
}

// The colour cursor resource with only its black-and-white form (type
// 0x8000): 96 bytes.
std::vector<uint8_t> HandCursor() {
    // Bytes not set below stay zero.
    std::vector<uint8_t> out(96, 0);
    PutAt(out, 0, 0x8000);
    for (int row = 0; row < 16; ++row) {
        uint16_t image = 0;
        uint16_t mask = 0;
        for (int h = 0; h < 16; ++h) {
            // The leftmost pixel is the top bit. Row 1 of the hand, "#..#" from column 4, gives
            // image 0x0900 and mask 0x0F00: a bit in the mask alone shows white, a bit in neither
            // is clear.
            const uint16_t bit = uint16_t(0x8000u >> h);
            if (kHand[row][h] == '#')
                image |= bit;
            if (kHand[row][h] != ' ')
                mask |= bit;
        }
        // Sixteen rows of two bytes fill 20 to 51 with the image and 52 to 83 with the mask, right
        // up to the hot spot at 84.
        PutAt(out, 20 + 2 * size_t(row), image);
        PutAt(out, 52 + 2 * size_t(row), mask);
    }
    PutAt(out, 84, 0); // hot spot v, h: the fingertip
    // Column 5 is the left of the two black pixels in the top row of kHand; move it when the
    // drawing changes.
    PutAt(out, 86, 5);
    return out;
}

bool ParseColor(const std::string& path, const SourceLine& line, size_t first, Rgb* c) {
    // first is the index of the red component, and the three components must end the line.
    if (line.words.size() != first + 3)
        return SourceError(path, line, "expected: SHAPE RED GREEN BLUE");
    // Kept as long until the range is checked: narrowed first, 300 would turn into 44 and pass.
    long v[3];
    for (size_t i = 0; i < 3; ++i) {
        v[i] = std::strtol(line.words[first + i].c_str(), nullptr, 10);
        if (v[i] < 0 || v[i] > 255)
            return SourceError(path, line, "colour components are 0 to 255");
    }
    *c = Rgb{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2])};
    return true;
}

bool IconPng(const std::string& path, const SourceLine& line, std::vector<uint8_t>* png) {
    // Makes words[2] readable. The full form is six words (kind, target, shape, red, green, blue),
    // which ParseColor enforces with first = 3.
    if (line.words.size() < 3)
        return SourceError(path, line, "expected a shape");
    Rgb c = {0, 0, 0};
    if (!ParseColor(path, line, 3, &c))
        return false;
    Icon icon;
    if (!DrawShape(line.words[2], c, icon))
        return SourceError(path, line, "unknown shape " + line.words[2]);
    *png = icon.Png();
    // SourceError returns false, so it serves as the result as well as the message.
    return !png->empty() || SourceError(path, line, "the icon could not be encoded");
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // With an error code the call does not throw; the write that follows decides the result.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return WriteKitFile(path, bytes);
}

} // namespace

// Stops at the first entry that fails; files written for earlier lines stay on disk. Resources go
// into kit.home, which this function neither opens nor closes.
bool BuildIcons(const KitContext& kit) {
    const std::string source = kit.sources + "/icons/icons.txt";
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(source, lines))
        return false;
    for (const SourceLine& line : lines) {
        // ReadSourceLines drops lines without words, so words[0] exists.
        const std::string& kind = line.words[0];
        std::vector<uint8_t> bytes;
        int16_t id = 0;
        if (kind == "file") {
            if (!IconPng(source, line, &bytes))
                return false;
            // IconPng has accepted the line by now, so words[1] is there too.
            if (!WriteFile(kit.out + "/" + line.words[1], bytes))
                return SourceError(source, line, "cannot write " + line.words[1]);
        } else if (kind == "icns") {
            // The order matters: the count is checked before words[1] is read, and the icon must
            // be encoded before it is added. A step that printed its own reason is followed by
            // this general message.
            if (line.words.size() < 2 || !ParseId(line.words[1], id) ||
                !IconPng(source, line, &bytes) ||
                !kit.home->AddResources(FourCC("icns"), id, {{"", bytes}}))
                return SourceError(source, line, "cannot add the icon");
        } else if (kind == "crsr") {
            // The ID is only the first one to try: AddResources moves on when it is taken.
            if (line.words.size() != 3 || line.words[2] != "hand" || !ParseId(line.words[1], id) ||
                !kit.home->AddResources(FourCC("crsr"), id, {{"", HandCursor()}}))
                return SourceError(source, line, "expected: crsr ID hand");
        } else {
            return SourceError(source, line, "unknown entry " + kind);
        }
    }
    return true;
}
