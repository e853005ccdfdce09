// "GH3 Graphics": the game's graphics file, with its palette ('clut' 128)
// and the video lookup tables. Also the colour tables of every source.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/platform/QN_Offscreen.h"
#include "tools/datakit/DataKit.h"

namespace {

constexpr int kLookupEntries = 32768;
constexpr uint16_t kWhite16 = 0x7FFF;

bool ParseComponent(const std::string& text, uint16_t& component) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 65535)
        return false;
    component = uint16_t(value);
    return true;
}

// Seed, flags, size (entries - 1), then value, red, green, blue per entry.
std::vector<uint8_t> EncodeColorTable(int16_t id, const std::vector<RGBColor>& colors) {
    std::vector<uint8_t> data;
    PutU32(data, uint32_t(int32_t(id)));
    PutU16(data, 0);
    PutU16(data, uint16_t(colors.size() - 1));
    for (size_t i = 0; i < colors.size(); ++i) {
        PutU16(data, uint16_t(i));
        PutU16(data, colors[i].red);
        PutU16(data, colors[i].green);
        PutU16(data, colors[i].blue);
    }
    return data;
}

// "standard 8": the classic system palette of that depth. "standard 8
// greys" also puts the game's 16 grey levels at the grey indexes the game
// draws with (level i at i x 32 for i < 8, else (i - 8) x 32 + 31), white
// at level 0 to black at level 15.
bool StandardColors(const std::string& path, const SourceLine& line,
                    std::vector<RGBColor>& colors) {
    const char* usage = "expected: clut ID standard 1|2|4|8 [greys]";
    const size_t n = line.words.size();
    const bool greys = n == 5 && line.words[4] == "greys";
    long depth = n == 4 || greys ? std::strtol(line.words[3].c_str(), nullptr, 10) : 0;
    CTabHandle table = depth > 0 && depth <= 8 ? StandardColorTable(int16_t(depth)) : nullptr;
    if (!table || (greys && depth != 8)) {
        if (table)
            DisposeCTable(table);
        return SourceError(path, line, usage);
    }
    for (int i = 0; i <= (**table).ctSize; ++i)
        colors.push_back((**table).ctTable[i].rgb);
    DisposeCTable(table);
    if (greys)
        for (int level = 0; level < 16; ++level) {
            const size_t index = size_t(level < 8 ? level * 32 : (level - 8) * 32 + 31);
            const uint16_t value = uint16_t(65535 * (15 - level) / 15);
            colors[index] = RGBColor{value, value, value};
        }
    return true;
}

// "ramp COUNT R G B R G B": COUNT colours in equal steps from the first to
// the last, each component rounded to the nearest whole number.
bool RampColors(const std::string& path, const SourceLine& line, std::vector<RGBColor>& colors) {
    const char* usage = "expected: clut ID ramp COUNT RED GREEN BLUE RED GREEN BLUE";
    if (line.words.size() != 10)
        return SourceError(path, line, usage);
    long count = std::strtol(line.words[3].c_str(), nullptr, 10);
    uint16_t ends[6];
    for (int i = 0; i < 6; ++i)
        if (!ParseComponent(line.words[4 + size_t(i)], ends[i]))
            return SourceError(path, line, usage);
    if (count < 2 || count > 256)
        return SourceError(path, line, "a ramp holds 2 to 256 colours");
    auto step = [&](int channel, long i) {
        double first = ends[channel], last = ends[3 + channel];
        return uint16_t(std::lround(first + (last - first) * double(i) / double(count - 1)));
    };
    for (long i = 0; i < count; ++i)
        colors.push_back(RGBColor{step(0, i), step(1, i), step(2, i)});
    return true;
}

// A 5-bit level of a 1-5-5-5 colour as a fraction of full scale.
double Level(uint16_t pixel, int shift) {
    return double((pixel >> shift) & 31) / 31.0;
}

uint16_t Pack(double red, double green, double blue) {
    auto level = [](double unit) { return uint16_t(std::lround(std::clamp(unit, 0.0, 1.0) * 31)); };
    return uint16_t(level(red) << 10 | level(green) << 5 | level(blue));
}

double Luminance(uint16_t pixel) {
    return 0.299 * Level(pixel, 10) + 0.587 * Level(pixel, 5) + 0.114 * Level(pixel, 0);
}

uint16_t GreyOf(uint16_t pixel) {
    double y = Luminance(pixel);
    return Pack(y, y, y);
}

// A duotone through the tone: black to the tone as the luminance rises to
// one half, then the tone to white.
uint16_t DuotoneOf(uint16_t pixel, const double (&tone)[3]) {
    double y = Luminance(pixel);
    double c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = y < 0.5 ? tone[i] * 2 * y : tone[i] + (1 - tone[i]) * (2 * y - 1);
    return Pack(c[0], c[1], c[2]);
}

// The colour moved the fraction of the way toward the target.
uint16_t MixOf(uint16_t pixel, const double (&target)[3], double fraction) {
    double c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = Level(pixel, 10 - 5 * i) * (1 - fraction) + target[i] * fraction;
    return Pack(c[0], c[1], c[2]);
}

// RED GREEN BLUE as fractions of 65535, from words[first].
bool ParseTone(const SourceLine& line, size_t first, double (&tone)[3]) {
    for (int i = 0; i < 3; ++i) {
        uint16_t component;
        if (!ParseComponent(line.words[first + size_t(i)], component))
            return false;
        tone[i] = component / 65535.0;
    }
    return true;
}

} // namespace

bool AddLookupTable(KitResourceFile& file, int16_t id, const std::string& path,
                    const SourceLine& line) {
    const char* usage =
        "expected: tabl \"NAME\" grey|sepia|tint RED GREEN BLUE|mix RED GREEN BLUE PERCENT";
    const size_t n = line.words.size();
    if (n < 3)
        return SourceError(path, line, usage);
    const std::string& rule = line.words[2];
    double tone[3] = {0, 0, 0};
    double fraction = 0;
    if (rule == "tint" || rule == "mix") {
        if (n != (rule == "tint" ? 6u : 7u) || !ParseTone(line, 3, tone))
            return SourceError(path, line, usage);
        if (rule == "mix") {
            const long percent = std::strtol(line.words[6].c_str(), nullptr, 10);
            if (percent < 0 || percent > 100)
                return SourceError(path, line, usage);
            fraction = double(percent) / 100.0;
        }
    } else if (n != 3 || (rule != "grey" && rule != "sepia")) {
        return SourceError(path, line, usage);
    }
    static constexpr double kSepia[3] = {0.66, 0.48, 0.30};
    std::vector<uint8_t> data;
    for (int i = 0; i < kLookupEntries; ++i) {
        const uint16_t pixel = uint16_t(i);
        uint16_t out = rule == "grey"    ? GreyOf(pixel)
                       : rule == "sepia" ? DuotoneOf(pixel, kSepia)
                       : rule == "tint"  ? DuotoneOf(pixel, tone)
                                         : MixOf(pixel, tone, fraction);
        // Black and white map to themselves: white is the key colour.
        PutU16(data, i == 0 || i == kWhite16 ? pixel : out);
    }
    return file.Add(FourCC("tabl"), id, line.words[1], data);
}

bool AddColorTable(KitResourceFile& file, const std::string& path, const SourceLine& line) {
    int16_t id;
    if (line.words.size() < 3 || !ParseId(line.words[1], id))
        return SourceError(path, line, "expected: clut ID standard|ramp ...");
    std::vector<RGBColor> colors;
    const std::string& rule = line.words[2];
    bool ok = rule == "standard" ? StandardColors(path, line, colors)
              : rule == "ramp"   ? RampColors(path, line, colors)
                                 : SourceError(path, line, "unknown colour rule " + rule);
    return ok && file.Add(FourCC("clut"), id, "", EncodeColorTable(id, colors));
}

bool BuildGraphicsFile(const KitContext& kit) {
    const std::string source = kit.sources + "/graphics/graphics.txt";
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(source, lines))
        return false;
    KitResourceFile& file = *kit.graphics;
    int16_t nextTableId = 128;
    for (const SourceLine& line : lines) {
        const std::string& kind = line.words[0];
        bool ok = kind == "clut"   ? AddColorTable(file, source, line)
                  : kind == "tabl" ? AddLookupTable(file, nextTableId++, source, line)
                                   : SourceError(source, line, "unknown entry " + kind);
        if (!ok)
            return false;
    }
    return true;
}
