// "Gravenhold 3.rsrc": the application's own resources (version, strings,
// math tables), read through the home file.
#include <cmath>
#include <cstdlib>

#include "engine/platform/QN_MacRoman.h"
#include "tools/datakit/DataKit.h"

namespace {

constexpr OSType kHomeType = FourCC("rsrc");
// 'GH3' followed by the byte 0xC6.
constexpr OSType kGameCreator = 0x474833C6;

bool ParseId(const std::string& text, int16_t& id) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < -32768 || value > 32767)
        return false;
    id = int16_t(value);
    return true;
}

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

} // namespace

bool BuildHomeFile(const KitContext& kit) {
    const std::string source = kit.sources + "/home/home.txt";
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(source, lines))
        return false;
    KitResourceFile file(kit.out + "/Gravenhold 3.rsrc", kHomeType, kGameCreator);
    if (!file.ok())
        return false;
    int16_t nextMathId = 128;
    for (const SourceLine& line : lines) {
        const std::string& kind = line.words[0];
        bool ok = kind == "vers"   ? AddVersion(file, source, line)
                  : kind == "STR"  ? AddString(file, source, line)
                  : kind == "math" ? AddMathTable(file, nextMathId++, source, line)
                                   : SourceError(source, line, "unknown entry " + kind);
        if (!ok)
            return false;
    }
    return file.Close();
}
