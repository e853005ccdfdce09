// Shared fixtures of the level tests: records of rooms ('levl') and piece
// sets ('pset') written byte by byte (not with the engine's writers, so a
// fault there cannot hide in both), set pictures built in code, and a
// resource file in a temporary folder that is the current file while a
// test runs, with the sample home file set up (alpha maps need its grey
// ramp) and the game's 16-bit depth.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Crypt.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Levels.h"
#include "engine/levels/QN_LevelsLink.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/Bytes.h"
#include "tests/support/HomeFile.h"
#include "tests/support/TempFolder.h"

namespace level_test {

// A 16-bit pixel from 5-bit channels, and the 8-bit colour that draws as it.
constexpr uint16_t Pixel16(int r, int g, int b) {
    return uint16_t((r << 10) | (g << 5) | b);
}
constexpr uint8_t Channel8(int c5) {
    return uint8_t((c5 << 3) | (c5 >> 2));
}

struct PsetSpec {
    int version = 3;
    int pieceWidth = 8;
    int pieceHeight = 8;
    int columns = 4;
    int rows = 2;
    uint16_t base = 0x0100;
    int singleLayer = 0;
    int hidden = 0;
    int isPrivate = 0;
    std::vector<int16_t> mask;  // per piece; missing entries 0
    std::vector<int16_t> prop;  // missing entries 1
    std::vector<uint8_t> layer; // missing entries 0
    std::vector<uint16_t> next; // successors, missing entries 0
    std::vector<uint8_t> delay; // missing entries 0
};

inline std::vector<uint8_t> PsetBytes(const PsetSpec& s) {
    const size_t n = size_t(s.columns * s.rows);
    auto at = [](const auto& v, size_t i, auto fallback) { return i < v.size() ? v[i] : fallback; };
    Bytes b;
    b.U8(uint8_t(s.version)).U8(uint8_t(s.pieceWidth)).U8(uint8_t(s.pieceHeight));
    b.U8(uint8_t(s.columns)).U8(uint8_t(s.rows)).U16(s.base);
    if (s.version == 1)
        b.U8(uint8_t(s.singleLayer));
    b.U8(uint8_t(s.hidden)).U8(uint8_t(s.isPrivate));
    for (size_t i = 0; i < n; ++i)
        b.U16(uint16_t(at(s.mask, i, int16_t(0))));
    for (size_t i = 0; i < n; ++i)
        b.U16(uint16_t(at(s.prop, i, int16_t(1))));
    // An unknown version is read as version 3.
    if (s.version != 1)
        for (size_t i = 0; i < n; ++i)
            b.U8(at(s.layer, i, uint8_t(0)));
    if (s.version != 1 && s.version != 2)
        for (size_t i = 0; i < n; ++i)
            b.U16(at(s.next, i, uint16_t(0))).U8(at(s.delay, i, uint8_t(0)));
    return b.b;
}

struct LevlSpec {
    int version = 2;
    int compressed = 0;
    int sizeX = 4;
    int sizeY = 3;
    int layers = 2;
    std::vector<uint16_t> cells; // layer by layer; missing cells 0
    std::vector<std::string> sets;
    std::string sky;
    std::vector<uint8_t> extra;
};

// PackBits with literal runs only, in pieces of at most 127 bytes: what any
// reader of the packed form must accept.
inline std::vector<uint8_t> PackLiterally(const std::vector<uint8_t>& data) {
    Bytes b;
    b.U32(uint32_t(data.size()));
    for (size_t at = 0; at < data.size(); at += 127) {
        const size_t n = std::min<size_t>(127, data.size() - at);
        b.U8(uint8_t(n - 1));
        b.b.insert(b.b.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    return b.b;
}

// The cells of the room as stored, layer by layer, high byte first.
inline std::vector<uint8_t> CellBytes(const LevlSpec& s) {
    const size_t count = size_t(s.sizeX * s.sizeY * s.layers);
    Bytes b;
    for (size_t i = 0; i < count; ++i)
        b.U16(i < s.cells.size() ? s.cells[i] : 0);
    return b.b;
}

// The stored byte exchange: byte 1 with n - 2, 3 with n - 4, ...
inline std::vector<uint8_t> Exchanged(std::vector<uint8_t> v) {
    for (size_t f = 1, k = v.size() >= 2 ? v.size() - 2 : 0; f < k; f += 2, k -= 2)
        std::swap(v[f], v[k]);
    return v;
}

inline void PutName(Bytes& b, const std::string& name) {
    b.U8(uint8_t(name.size())).Text(name).Zeros(31 - name.size());
}

inline std::vector<uint8_t> LevlBytes(const LevlSpec& s) {
    std::vector<uint8_t> cells = CellBytes(s);
    if (s.compressed)
        cells = PackLiterally(Exchanged(cells));
    Bytes b;
    b.U8(uint8_t(s.version)).U8(uint8_t(s.compressed)).U32(uint32_t(cells.size()));
    b.U16(uint16_t(s.sizeX)).U16(uint16_t(s.sizeY)).U16(uint16_t(s.layers));
    b.b.insert(b.b.end(), cells.begin(), cells.end());
    b.U8(uint8_t(s.sets.size()));
    for (const std::string& set : s.sets)
        PutName(b, set);
    if (s.version > 1)
        PutName(b, s.sky);
    b.b.insert(b.b.end(), s.extra.begin(), s.extra.end());
    return b.b;
}

inline std::vector<uint8_t> Scrambled(std::vector<uint8_t> bytes, ConstStringPtr key) {
    CryptData(reinterpret_cast<char*>(bytes.data()), long(bytes.size()), key);
    return bytes;
}

// An RGB picture of w x h pixels whose colour comes from colour(x, y) as a
// 16-bit pixel (0x7FFF drawing as the key colour, white).
inline std::vector<uint8_t> PicturePNG(int w, int h,
                                       const std::function<uint16_t(int, int)>& colour) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint16_t p = colour(x, y);
            pixels.push_back(Channel8((p >> 10) & 31));
            pixels.push_back(Channel8((p >> 5) & 31));
            pixels.push_back(Channel8(p & 31));
        }
    std::vector<uint8_t> png;
    EXPECT_EQ(EncodePNG(pixels.data(), uint32_t(w), uint32_t(h), 3, &png), noErr);
    return png;
}

// A grey picture (alpha pictures, mask pictures) from value(x, y).
inline std::vector<uint8_t> GreyPNG(int w, int h, const std::function<uint8_t(int, int)>& value) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back(value(x, y));
    std::vector<uint8_t> png;
    EXPECT_EQ(EncodePNG(pixels.data(), uint32_t(w), uint32_t(h), 1, &png), noErr);
    return png;
}

inline std::string Text(ConstStringPtr p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Str255 from a text.
struct P {
    explicit P(const std::string& text) { CToPStr(text.c_str(), s); }
    operator unsigned char*() { return s; }
    Str255 s = {0};
};

class LevelFileTest : public SampleHomeFileTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleHomeFileTest::SetUp());
        savedDepth = APPL.gameDepth;
        savedWidth = APPL.gameWidth;
        savedHeight = APPL.gameHeight;
        savedMain = APPL.mainLevel;
        APPL.gameDepth = 16;
        // Rooms in these tests are small; a test about the view sets a size.
        APPL.gameWidth = 0;
        APPL.gameHeight = 0;
        ASSERT_FALSE(folder.Path().empty());
        const std::string path = folder.Path() + "/Test Levels";
        ASSERT_EQ(ResCreateFile(path, FourCC("DATA"), FourCC("GH3E")), noErr);
        ASSERT_EQ(FSSpecFromPath(path, &levels.spec), noErr);
        ASSERT_EQ(OpenFile(&levels, 0, 1, 0), noErr);
        dataPARAMS.Reset();
        PlatformResetDialogScript();
        questions.clear();
        answer = 1;
        levelsLINK.ConfirmCaution = Answer;
    }

    void TearDown() override {
        EXPECT_EQ(psetLIST.Count(), 0) << "a piece set was not released";
        if (levels.isOpen)
            CloseFile(&levels);
        curFile = &homeFILE;
        dataPARAMS.Reset();
        builtInRefNUM = -1;
        APPL.gameDepth = savedDepth;
        APPL.gameWidth = savedWidth;
        APPL.gameHeight = savedHeight;
        APPL.mainLevel = savedMain;
        PlatformResetDialogScript();
        levelsLINK = LevelsLink{};
        SampleHomeFileTest::TearDown();
    }

    // The questions the levels asked the shell, placeholders filled, and
    // the answer each gets: at first yes, as the shell's dialog answers
    // when nobody is looking.
    static inline std::vector<std::string> questions;
    static inline uint8_t answer = 1;
    static uint8_t Answer(ConstStringPtr message, ConstStringPtr) {
        Str255 text;
        SubstituteParamText(message, text);
        questions.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
        return answer;
    }

    // Whether a question holding part was asked.
    static bool Asked(const std::string& part) {
        for (const std::string& question : questions)
            if (question.find(part) != std::string::npos)
                return true;
        return false;
    }

    void Add(OSType type, int16_t id, const std::string& name, const std::vector<uint8_t>& bytes) {
        SwitchFile(&levels);
        ASSERT_EQ(ResAdd(type, id, P(name), bytes.data(), bytes.size(), nullptr), noErr);
    }

    // The stored bytes of a resource of the levels file.
    std::vector<uint8_t> Stored(OSType type, int16_t id) {
        SwitchFile(&levels);
        const StoredResource* res = ResGet(type, id, false);
        if (!res)
            return {};
        return std::vector<uint8_t>(ResData(res), ResData(res) + ResSize(res));
    }

    // A set as described with its picture: piece i is filled with colour(i),
    // and its alpha picture (when alpha is given) with alpha(i).
    // key scrambles the record (the pictures never are).
    void AddSet(const std::string& name, int16_t id, const PsetSpec& spec,
                const std::function<uint16_t(int)>& colour,
                const std::function<uint8_t(int)>& alpha = nullptr, ConstStringPtr key = nullptr) {
        Add(kPieceSetType, id, name, key ? Scrambled(PsetBytes(spec), key) : PsetBytes(spec));
        const int w = spec.columns * spec.pieceWidth;
        const int h = spec.rows * spec.pieceHeight;
        auto pieceAt = [&](int x, int y) {
            return (y / spec.pieceHeight) * spec.columns + x / spec.pieceWidth;
        };
        Add(FourCC("PICT"), id, name,
            PicturePNG(w, h, [&](int x, int y) { return colour(pieceAt(x, y)); }));
        if (alpha)
            Add(FourCC("PICT"), int16_t(id + 1000), name + " (alpha)",
                GreyPNG(w, h, [&](int x, int y) { return alpha(pieceAt(x, y)); }));
    }

    // Gives the level pixel maps of its own for set pictures.
    static void OwnMaps(Level& level) {
        level.ownPixMaps = 1;
        level.pieceWidth = 8;
        level.pieceHeight = 8;
    }

    TempFolder folder{"qn-levels"};
    FileClass levels;

private:
    int8_t savedDepth = 0;
    uint16_t savedWidth = 0;
    uint16_t savedHeight = 0;
    Level* savedMain = nullptr;
};

} // namespace level_test
