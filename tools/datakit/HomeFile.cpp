// "Gravenhold 3.rsrc": the application's own resources (version, strings,
// math tables, colour tables, the wait cursor), read through the home file.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/platform/QN_MacRoman.h"
#include "tools/datakit/DataKit.h"

namespace {

// 'vers': NumVersion (major, minor and revision nibbles, stage, pre-release),
// region code, short and long version strings.
bool AddVersion(KitResourceFile& file, const std::string& path, const SourceLine& line) {
    int16_t id;
    if (line.words.size() != 4 || !ParseId(line.words[1], id))
        return SourceError(path, line, "expected: vers ID MAJOR.MINOR[.REVISION] \"long text\"");
    const std::string& number = line.words[2];
    int major = 0, minor = 0, revision = 0;
    if (std::sscanf(number.c_str(), "%d.%d.%d", &major, &minor, &revision) < 2 || major > 255 ||
        minor > 15 || revision > 15)
        return SourceError(path, line, "bad version number " + number);
    std::vector<uint8_t> data = {uint8_t(major), uint8_t(minor << 4 | revision), 0x80, 0};
    PutU16(data, 0);
    PutPascal(data, Utf8ToMacRoman(number));
    PutPascal(data, Utf8ToMacRoman(line.words[3]));
    return file.Add(FourCC("vers"), id, "", data);
}

bool AddString(KitResourceFile& file, const std::string& path, const SourceLine& line) {
    int16_t id;
    if (line.words.size() != 3 || !ParseId(line.words[1], id))
        return SourceError(path, line, "expected: STR ID \"text\"");
    std::vector<uint8_t> data;
    PutPascal(data, Utf8ToMacRoman(line.words[2]));
    return file.Add(FourCC("STR "), id, "", data);
}

bool AddMathTable(KitResourceFile& file, int16_t id, const std::string& path,
                  const SourceLine& line) {
    if (line.words.size() != 5)
        return SourceError(path, line, "expected: math \"NAME\" cos|sin COUNT SCALE");
    const std::string& function = line.words[2];
    long count = std::strtol(line.words[3].c_str(), nullptr, 10);
    double scale = std::strtod(line.words[4].c_str(), nullptr);
    if ((function != "cos" && function != "sin") || count <= 0 || count > 65536 || scale <= 0)
        return SourceError(path, line, "bad math table");
    std::vector<uint8_t> data;
    for (long i = 0; i < count; ++i) {
        double angle = 2.0 * M_PI * double(i) / double(count);
        double value = function == "cos" ? std::cos(angle) : std::sin(angle);
        PutU32(data, uint32_t(int32_t(std::lround(value * scale))));
    }
    return file.Add(FourCC("math"), id, line.words[1], data);
}

// 'CURS': 16 rows of image, 16 rows of mask (the leftmost pixel in the top
// bit of each row), then the hot spot v, h. The spinner is a disc with an
// outline and one quarter filled: 0 the top right, then clockwise.
bool AddSpinnerCursor(KitResourceFile& file, const std::string& path, const SourceLine& line) {
    int16_t id;
    long quarter = line.words.size() == 4 ? std::strtol(line.words[3].c_str(), nullptr, 10) : -1;
    if (line.words.size() != 4 || !ParseId(line.words[1], id) || line.words[2] != "spinner" ||
        quarter < 0 || quarter > 3)
        return SourceError(path, line, "expected: CURS ID spinner 0|1|2|3");
    constexpr double kCentre = 7.5, kRadius = 7.5, kOutline = 1.6;
    uint16_t image[16] = {}, mask[16] = {};
    for (int v = 0; v < 16; ++v) {
        for (int h = 0; h < 16; ++h) {
            double distance = std::hypot(v - kCentre, h - kCentre);
            if (distance > kRadius)
                continue;
            const bool right = h >= 8, bottom = v >= 8;
            const long cell = !bottom && right ? 0 : bottom && right ? 1 : bottom ? 2 : 3;
            const uint16_t bit = uint16_t(0x8000 >> h);
            mask[v] |= bit;
            if (distance > kRadius - kOutline || cell == quarter)
                image[v] |= bit;
        }
    }
    std::vector<uint8_t> data;
    for (uint16_t row : image)
        PutU16(data, row);
    for (uint16_t row : mask)
        PutU16(data, row);
    PutU16(data, 7);
    PutU16(data, 7);
    return file.Add(FourCC("CURS"), id, "", data);
}

// A pointing hand, '#' the outline; the mask is each row filled between its
// outermost outline pixels, so the hand is white inside.
constexpr const char* kHand[16] = {
    "......##........", ".....#..#.......", ".....#..#.......", ".....#..#.......",
    ".....#..###.....", ".....#..#..##...", "..##.#..#..#.#..", ".#..##.......#..",
    ".#...#.......#..", "..#..........#..", "...#.........#..", "...#........#...",
    "....#.......#...", "....#......#....", ".....#.....#....", ".....#######....",
};

// A 'crsr' without colour pixels: its black-and-white image and mask serve
// (the 96-byte header, the image at 20, the mask at 52, the hot spot at 84).
bool AddHandCursor(KitResourceFile& file, const std::string& path, const SourceLine& line) {
    int16_t id;
    if (line.words.size() != 3 || !ParseId(line.words[1], id) || line.words[2] != "hand")
        return SourceError(path, line, "expected: crsr ID hand");
    std::vector<uint8_t> data;
    PutU16(data, 0x8000); // no colour pixels
    data.resize(20, 0);
    uint16_t image[16] = {}, mask[16] = {};
    for (int v = 0; v < 16; ++v) {
        const std::string row = kHand[v];
        const size_t first = row.find('#'), last = row.rfind('#');
        for (int h = 0; h < 16; ++h) {
            const uint16_t bit = uint16_t(0x8000 >> h);
            if (row[size_t(h)] == '#')
                image[v] |= bit;
            if (first != std::string::npos && size_t(h) >= first && size_t(h) <= last)
                mask[v] |= bit;
        }
    }
    for (uint16_t row : image)
        PutU16(data, row);
    for (uint16_t row : mask)
        PutU16(data, row);
    PutU16(data, 0); // the hot spot: the fingertip, v then h
    PutU16(data, 6);
    data.resize(96, 0);
    return file.Add(FourCC("crsr"), id, "", data);
}

} // namespace

bool BuildHomeFile(const KitContext& kit) {
    const std::string source = kit.sources + "/home/home.txt";
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(source, lines))
        return false;
    KitResourceFile& file = *kit.home;
    int16_t nextMathId = 128;
    int16_t nextTableId = 128;
    for (const SourceLine& line : lines) {
        const std::string& kind = line.words[0];
        bool ok = kind == "vers"   ? AddVersion(file, source, line)
                  : kind == "STR"  ? AddString(file, source, line)
                  : kind == "math" ? AddMathTable(file, nextMathId++, source, line)
                  : kind == "clut" ? AddColorTable(file, source, line)
                  : kind == "CURS" ? AddSpinnerCursor(file, source, line)
                  : kind == "crsr" ? AddHandCursor(file, source, line)
                  : kind == "tabl" ? AddLookupTable(file, nextTableId++, source, line)
                                   : SourceError(source, line, "unknown entry " + kind);
        if (!ok)
            return false;
    }
    return true;
}
