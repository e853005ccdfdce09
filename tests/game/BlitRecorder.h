// A recording double of the blitters the game's drawing front-ends draw
// with: while installed, every blit is kept (what it copies, where, how)
// instead of drawn. The names of the sheets, clips, tables and tints a test
// knows make each record readable as one line.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/graphics/QN_ColorTypes.h"
#include "game/render/GH3_SpriteDraw.h"

// One captured blit. The rectangles and the tint are copied, so they stay valid after the caller
// reuses its own; the sheet, table and alpha map are kept as pointers that the record does not
// own.
struct BlitRecord {
    std::string kind; // copy, scale, rgb, scaleRGB, level (the shadow's cell copy)
    PixMapHandle src = nullptr;
    Rect srcRect = {0, 0, 0, 0};
    Rect dstRect = {0, 0, 0, 0};
    Rect clip = {0, 0, 0, 0};
    // Tells a missing clip from an empty one, since clip stays all zeros in both cases.
    bool hasClip = false;
    int32_t mode = 0;
    int32_t color = 0;
    // Kept only as an address, to be looked up in the recorder's names.
    const void* lookup = nullptr;
    // False when the blitter got a null tint or has no tint recorded; tint is filled only when
    // this is true.
    bool hasTint = false;
    RGBAColor tint;
    // Where the caller's tint lived, so that a tint the test has named can be shown by name.
    const void* tintAt = nullptr;
    int flipH = 0, flipV = 0, rotation = 0;
    PixMapHandle alphaMap = nullptr;
};

// Installs itself for its own lifetime by pointing spriteBLITS at a table of static functions.
// Those functions get no context argument, so they find the recorder through current. Keep one
// alive at a time: a second would take over the recording, and destroying either one ends it for
// both.
class BlitRecorder {
public:
    BlitRecorder() {
        current = this;
        spriteBLITS = &kRecording;
    }
    ~BlitRecorder() {
        // Puts back the engine's table, not whatever was installed before. The table goes first,
        // so no recording function is left installed once current is null.
        spriteBLITS = &engineBLITS;
        current = nullptr;
    }

    // In the order of the calls; nothing here empties it between steps of a test.
    std::vector<BlitRecord> records;
    // Names for the pointers a line shows; anything else shows as "?".
    std::map<const void*, std::string> names;
    // Matched by value, unlike names. When two entries hold equal rectangles, the first in name
    // order is shown.
    std::map<std::string, Rect> clips;

    // kind sheet clip table tint mirror [rot N] [mode N] [alpha]
    std::string Line(const BlitRecord& r) const {
        // A plain mode 1 blit from a sheet named hero, with no clip, table or tint, reads "copy
        // hero noclip none notint m0". The rectangles and the colour are not part of the line, so
        // a test that cares about them must read the record itself.
        std::string s = r.kind + " " + Name(r.src) + " " + ClipName(r) + " " + Name(r.lookup) +
                        " " + TintName(r) + " m" + std::to_string(r.flipH);
        if (r.flipV)
            s += " v";
        if (r.rotation)
            s += " rot" + std::to_string(r.rotation);
        // Mode 1 is left out as the usual case; mode 0 does show.
        if (r.mode != 1)
            s += " mode" + std::to_string(r.mode);
        if (r.alphaMap)
            s += " alpha";
        return s;
    }
    // Lines are built when asked for, so names and clips added after the drawing still take
    // effect.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const BlitRecord& r : records)
            out.push_back(Line(r));
        return out;
    }

private:
    // A null pointer gives "none" and an unnamed one "?", so a missing argument can't be mistaken
    // for one the test forgot to name.
    std::string Name(const void* p) const {
        if (!p)
            return "none";
        const auto it = names.find(p);
        return it == names.end() ? "?" : it->second;
    }
    // Compares all four edges, because the record holds a copy of the clip and not its address.
    std::string ClipName(const BlitRecord& r) const {
        if (!r.hasClip)
            return "noclip";
        for (const auto& [name, rect] : clips)
            if (rect.top == r.clip.top && rect.left == r.clip.left &&
                rect.bottom == r.clip.bottom && rect.right == r.clip.right)
                return name;
        return "clip?";
    }
    // Prefers the name of the tint's address and falls back to its values in the order r, g, b, a.
    std::string TintName(const BlitRecord& r) const {
        if (!r.hasTint)
            return "notint";
        const auto it = names.find(r.tintAt);
        if (it != names.end())
            return it->second;
        return "tint" + std::to_string(r.tint.r) + "," + std::to_string(r.tint.g) + "," +
               std::to_string(r.tint.b) + "," + std::to_string(r.tint.a);
    }

    // Fills the fields that every kind of blit shares. A null rectangle is accepted and leaves
    // zeros in the record; only for the clip is its absence noted as well.
    static BlitRecord Common(const char* kind, PixMapHandle src, const Rect* srcRect,
                             const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color,
                             const void* lookup, int flipH, int flipV, int rotation) {
        BlitRecord r;
        r.kind = kind;
        r.src = src;
        if (srcRect)
            r.srcRect = *srcRect;
        if (dstRect)
            r.dstRect = *dstRect;
        r.hasClip = clip != nullptr;
        if (clip)
            r.clip = *clip;
        r.mode = mode;
        r.color = color;
        r.lookup = lookup;
        r.flipH = flipH;
        r.flipV = flipV;
        r.rotation = rotation;
        return r;
    }
    // For blitters whose tint slot is an untyped pointer that goes unrecorded: hasTint stays false
    // and alphaMap null.
    static void Plain(const char* kind, PixMapHandle src, const Rect* srcRect, const Rect* dstRect,
                      const Rect* clip, int32_t mode, int32_t color, void* lookup,
                      unsigned char flipH, unsigned char flipV, signed char rotation) {
        current->records.push_back(
            Common(kind, src, srcRect, dstRect, clip, mode, color, lookup, flipH, flipV, rotation));
    }
    // Keeps both the tint's value and its address: the value outlasts changes by the caller, and
    // the address can be matched to a name.
    static void WithTint(const char* kind, PixMapHandle src, const Rect* srcRect,
                         const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color,
                         void* lookup, const RGBAColor* tint, unsigned char flipH,
                         unsigned char flipV, signed char rotation, PixMapHandle alphaMap) {
        BlitRecord r =
            Common(kind, src, srcRect, dstRect, clip, mode, color, lookup, flipH, flipV, rotation);
        r.hasTint = tint != nullptr;
        r.tintAt = tint;
        if (tint)
            r.tint = *tint;
        r.alphaMap = alphaMap;
        current->records.push_back(r);
    }
    // The parameter list has to match its slot in SpriteBlits. The unnamed parameters, among them
    // the other two pixmaps, are accepted and dropped.
    static void Copy(PixMapHandle src, PixMapHandle, PixMapHandle, const Rect* srcRect,
                     const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color,
                     void* lookup, void*, unsigned char flipH, unsigned char flipV,
                     signed char rotation, const Rect*) {
        Plain("copy", src, srcRect, dstRect, clip, mode, color, lookup, flipH, flipV, rotation);
    }
    static void Scale(PixMapHandle src, PixMapHandle, PixMapHandle, const Rect* srcRect,
                      const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color,
                      void* lookup, void*, unsigned char flipH, unsigned char flipV,
                      signed char rotation, const Rect*) {
        Plain("scale", src, srcRect, dstRect, clip, mode, color, lookup, flipH, flipV, rotation);
    }
    static void CopyRGB(PixMapHandle src, PixMapHandle, PixMapHandle, const Rect* srcRect,
                        const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color,
                        void* lookup, const RGBAColor* tint, unsigned char flipH,
                        unsigned char flipV, signed char rotation, const Rect*,
                        PixMapHandle alphaMap, const Rect*) {
        WithTint("rgb", src, srcRect, dstRect, clip, mode, color, lookup, tint, flipH, flipV,
                 rotation, alphaMap);
    }
    static void ScaleRGB(PixMapHandle src, PixMapHandle, PixMapHandle, const Rect* srcRect,
                         const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color,
                         void* lookup, const RGBAColor* tint, unsigned char flipH,
                         unsigned char flipV, signed char rotation, const Rect*,
                         PixMapHandle alphaMap, const Rect*) {
        WithTint("scaleRGB", src, srcRect, dstRect, clip, mode, color, lookup, tint, flipH, flipV,
                 rotation, alphaMap);
    }
    // This slot takes narrower types, a char mode and a short colour, which widen to the record's
    // int32_t fields.
    static void Level(PixMapHandle src, PixMapHandle, PixMapHandle, Rect* srcRect, Rect* dstRect,
                      Rect* clip, char mode, short colour, unsigned char* lookup, RGBAColor* tint,
                      unsigned char flipH, unsigned char flipV, char rotation, Rect*,
                      PixMapHandle alphaMap, Rect*, unsigned long, void*, unsigned char) {
        WithTint("level", src, srcRect, dstRect, clip, mode, colour, lookup, tint, flipH, flipV,
                 rotation, alphaMap);
        // The shared temporary colour is shown by its values.
        current->records.back().tintAt = nullptr;
    }

    // Recorded under a kind of its own, "fx", so a line shows that the effect slot was used and
    // not the plain copy.
    static void TestFX(PixMapHandle src, PixMapHandle, PixMapHandle, const Rect* srcRect,
                       const Rect* dstRect, const Rect* clip, int32_t mode, int32_t color,
                       void* lookup, void*, unsigned char flipH, unsigned char flipV,
                       signed char rotation, const Rect*) {
        Plain("fx", src, srcRect, dstRect, clip, mode, color, lookup, flipH, flipV, rotation);
    }

    // Null while no recorder exists. Being inline, it is one variable shared by every source that
    // includes this header.
    static inline BlitRecorder* current = nullptr;
    // Filled by position, so the order must follow the members of SpriteBlits.
    static constexpr SpriteBlits kRecording = {Copy, Scale, CopyRGB, ScaleRGB, Level, TestFX};
};
