// The contracts between the blit dispatchers and their inner loops: the
// argument records every loop takes, the jump tables that reach the loops,
// the slot flags that index those tables and the preparation of the 16-bit
// colour-effect blits, which the copy, scale and test dispatchers share.
//
// Orientation codes (CalcRectStart), each 0 to 3; any other value gives a
// step of 0 and the map's first pixel as start:
//   code              0           1             2              3
//   start corner      top-left    bottom-left   bottom-right   top-right
//   pixel step        +1 column   -1 row        -1 column      +1 row
//   row return        back by the source width, forward by its height,
//                     forward by its width, back by its height
//   row advance       +1 row      +1 column     -1 row         -1 column
// Destination pixels are always visited row by row from the top, left to
// right; the codes say which source pixel each visit reads.
//
// Loops validate nothing: the dispatchers hand them pointers whose every
// reachable pixel lies inside its map, a width of at least 1, and (scaled
// loops) a scale table that holds the drawn width. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// ---- Key colours ---------------------------------------------------------------------------

constexpr uint8_t kKeyColor8 = 0;
constexpr uint16_t kKeyColor16 = 0x7FFF;
constexpr uint32_t kKeyColor32 = 0x00FFFFFF;

// A lookup table is indexed by the pixel; at 16 bits by its 15 colour bits
// only, so a pixel with bit 15 set stays inside the 32768 entries.
inline size_t LookupIndex(uint8_t pixel) {
    return pixel;
}
inline size_t LookupIndex(uint16_t pixel) {
    return pixel & 0x7FFF;
}
inline size_t LookupIndex(uint32_t pixel) {
    return pixel;
}

// ---- Plain loops -----------------------------------------------------------------------------
// One loop per depth and combination of the slot flags below; a slot of a
// 128-entry table is the sum of its flags. Slots 12 to 15 (lookup and colour
// together) hold stubs that alert with their own name, the first time each
// is reached: no dispatcher forms them, since a colour is passed through the
// lookup table first.

constexpr int32_t kBlitLookup = 8;
constexpr int32_t kBlitColor = 4;
constexpr int32_t kBlitTrans = 2;
constexpr int32_t kBlitMask = 1;

// Lengths and steps are in pixels of the depth.
template <typename Pixel> struct BlitArgs {
    int32_t mode = 0;              // after the dispatcher's rewrite of mode 3
    const Pixel* src = nullptr;    // the source pixel read first
    Pixel* dst = nullptr;          // top-left pixel of the clipped destination
    const Pixel* mask = nullptr;   // stencil pixel under dst, or null
    int32_t srcStep = 0;           // source advance per destination pixel
    int32_t srcRowPixels = 0;      // source row length
    int32_t dstRowPixels = 0;      // destination row length
    int32_t maskRowPixels = 0;     // stencil row length
    int32_t srcRowSkip = 0;        // copies: source advance after each row
    int32_t srcSpanY = 0;          // scales: source extent down the columns
    int32_t dstSpanY = 0;          // scales: unclipped destination height
    Pixel* dstEnd = nullptr;       // dst + drawn height x dstRowPixels
    int32_t width = 0;             // drawn pixels per row
    int32_t rowCode = 0;           // row-advance code
    int32_t shrinkX = 0;           // scales: the table holds per-pixel advances
    int32_t yError = 0;            // scales: start of the vertical error
    const Pixel* lookup = nullptr; // lookup table, or null
    int32_t color = -1;            // fill colour, or -1
    const Pixel* trans = nullptr;  // 8 bits: translucency table, or null
};

template <typename Pixel> using BlitLoop = void (*)(const BlitArgs<Pixel>&);

extern const std::array<BlitLoop<uint8_t>, 128> CopySprite8Jump;
extern const std::array<BlitLoop<uint16_t>, 128> CopySprite16Jump;
extern const std::array<BlitLoop<uint32_t>, 128> CopySprite32Jump;
extern const std::array<BlitLoop<uint8_t>, 128> ScaleSprite8Jump;
extern const std::array<BlitLoop<uint16_t>, 128> ScaleSprite16Jump;
extern const std::array<BlitLoop<uint32_t>, 128> ScaleSprite32Jump;
// Every slot 0 to 15 holds the generic per-pixel loop of TestSprite16.
extern const std::array<BlitLoop<uint16_t>, 128> TestSprite16Jump;

// The name of a plain loop: family ("COPY16", "SCALE8"...) and the fields
// lookup, color, trans, mask, "_UNUSED" behind a stub's.
std::string PlainLoopName(const char* family, int32_t slot);

// ---- FX loops --------------------------------------------------------------------------------
// The FX blits scale every drawn source pixel through a lookup table; their
// loops take the plain loops' arguments and never read trans or color.
// Slot 0 holds the loop without a stencil, slot 1 the one with; slots 2 to
// 127 are null. The FX loops draw what the plain scaled lookup loops draw.

extern const std::array<BlitLoop<uint8_t>, 128> CopySpriteFX8Jump;
extern const std::array<BlitLoop<uint16_t>, 128> CopySpriteFX16Jump;
extern const std::array<BlitLoop<uint32_t>, 128> CopySpriteFX32Jump;
extern const std::array<BlitLoop<uint8_t>, 128> ScaleSpriteFX8Jump;
extern const std::array<BlitLoop<uint16_t>, 128> ScaleSpriteFX16Jump;
extern const std::array<BlitLoop<uint32_t>, 128> ScaleSpriteFX32Jump;
// Slots 0 and 1 both hold the shadow loop, which tests the stencil itself.
extern const std::array<BlitLoop<uint16_t>, 128> TestSpriteFX16Jump;

// ---- 16-bit colour-effect loops ----------------------------------------------------------------
// 1-5-5-5 pixels (bit 15 carries no colour). The effect loops compute in the
// spread form, (p & 0xFC1F) | ((p & 0x3E0) << 16): green moves to bits
// 21-25, so one 32-bit multiplication scales the three channels at once; a
// result is masked with kSpreadChannels and folded back (bit 15 cleared).

constexpr int32_t kRGBBright = 64;
constexpr int32_t kRGBMapping = 32;
constexpr int32_t kRGBAlpha = 16;
constexpr int32_t kRGBLookup = 8;
constexpr int32_t kRGBColor = 4;
constexpr int32_t kRGBTrans = 2;
constexpr int32_t kRGBMask = 1;

constexpr uint32_t kSpreadChannels = 0x3E07C1F;

// A slot holds a stub when it combines lookup with color, bright with
// mapping, or color with bright or mapping: 72 of the 128 slots. No
// dispatcher forms them; each alerts with its own name the first time it is
// reached. The other 56 slots of each table hold working loops.
constexpr bool IsRGBStubSlot(int32_t slot) {
    const bool lookupColor = (slot & kRGBLookup) && (slot & kRGBColor);
    const bool brightMapping = (slot & kRGBBright) && (slot & kRGBMapping);
    const bool effectColor = (slot & (kRGBBright | kRGBMapping)) && (slot & kRGBColor);
    return lookupColor || brightMapping || effectColor;
}

// The arguments of every colour-effect loop. Lengths and steps are in pixels
// for the 16-bit maps and in bytes for the 8-bit alpha map.
struct RGBBlitArgs {
    int32_t mode = 0;                 // after the dispatcher's rewrite of mode 3
    const uint16_t* src = nullptr;    // the source pixel that lands on dst
    uint16_t* dst = nullptr;          // top-left pixel of the drawn area
    const uint16_t* mask = nullptr;   // stencil pixel under dst, or null
    int32_t srcStep = 0;              // source advance per destination pixel
    int32_t srcRowPixels = 0;         // source row length
    int32_t dstRowPixels = 0;         // destination row length
    int32_t maskRowPixels = 0;        // stencil row length
    int32_t srcRowStep = 0;           // copies: source advance after each row
    int32_t rowAccStep = 0;           // scales: row accumulator increment per row
    int32_t rowAccLimit = 0;          // scales: one source row per limit held
    uint16_t* dstEnd = nullptr;       // the row start at which the loop stops
    int32_t width = 0;                // destination pixels per row, at least 1
    int32_t srcRowDir = 0;            // scales: row-advance code
    int32_t shrink = 0;               // scales: the table holds per-pixel advances
    int32_t rowAccStart = 0;          // scales: initial row accumulator
    const uint16_t* lookup = nullptr; // 32768 entries indexed by the 15 colour bits
    int32_t color = -1;               // fill colour, or -1
    const uint8_t* alpha = nullptr;   // alpha byte (0 to 32) under src, or null
    int32_t alphaStep = 0;            // alpha advance per destination pixel
    int32_t alphaRowPixels = 0;       // alpha-map row length
    int32_t alphaRowStep = 0;         // copies: alpha advance after each row
    uint32_t redMult = 32;            // channel multipliers, 32 = unchanged
    uint32_t greenMult = 32;
    uint32_t blueMult = 32;
    uint32_t opacity = 32; // 32 = fully the new pixel
    uint32_t redAdd = 0;   // add terms in 1/32 units, 0 to 992
    uint32_t greenAdd = 0;
    uint32_t blueAdd = 0;
    uint32_t brightMult = 32; // one multiplier for the spread pixel
    uint32_t brightAdd = 0;   // add term in spread form
};

using RGBBlitLoop = void (*)(const RGBBlitArgs&);

extern const std::array<RGBBlitLoop, 128> CopySpriteRGB16Jump;
extern const std::array<RGBBlitLoop, 128> ScaleSpriteRGB16Jump;
// The same scales built for processors with AVX2, in the working slots
// without table reads; null in the others and on other processors.
extern const std::array<RGBBlitLoop, 128> ScaleSpriteRGB16WideJump;
// The scale of the slot that suits the processor at hand.
RGBBlitLoop ScaleSpriteRGB16Loop(int32_t slot);
// Every slot holds the generic loop that tests each flag per pixel.
extern const std::array<RGBBlitLoop, 128> TestSpriteRGB16Jump;

// The alpha pointer of the current row's start, kept by the loops with an
// alpha map; the scaled ones read it back at each row end.
extern const uint8_t* alphStart;

// The name of a colour-effect loop: family ("COPY16", "SCALE16", "TEST16")
// and the fields bright, mapping, alpha, lookup, color, trans, mask,
// "_UNUSED" behind a stub's.
std::string RGBLoopName(const char* family, int32_t slot);

// Turns a tint into the loops' multipliers, add terms, opacity and
// brightness terms, and tints a fill colour (*color, -1 = none) once. A null
// tint is neutral. The brightness terms are used when r, g and b are equal;
// a tinted fill colour leaves multipliers and brightMult at 32.
void PrepareTint(const RGBAColor* tint, int32_t* color, RGBBlitArgs* args);

// Prepares a colour-effect blit into a 16-bit pixel map: clips and orients
// the rectangles (as CopySprite16 or, with scaled, ScaleSprite16 does, the
// scale table included), folds colour, lookup and mode, prepares the tint
// and the alpha map and forms the slot. The 8-bit alpha map is read at the
// source's own coordinates and cut to its bounds like the source; alphaRect
// is not read (no caller gives one). False when nothing is to be drawn.
bool PrepareRGBBlit(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                    const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                    int32_t color, void* lookup, const RGBAColor* tint, unsigned char flipH,
                    unsigned char flipV, signed char rotation, const Rect* maskRect,
                    PixMapHandle alphaMap, const Rect* alphaRect, bool scaled, RGBBlitArgs* args,
                    int32_t* slot);

// The reference colour-effect copy: prepared as the copy dispatcher
// prepares, drawn by the generic loop. It differs from the specialised loops
// in that every drawn pixel goes through the mapping and the blend (bit 15
// cleared), and modes 16 to 19 without a stencil draw as 0 to 3.
void TestSpriteRGB16(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                     const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                     int32_t color, void* lookup, const RGBAColor* rgba, unsigned char flipH,
                     unsigned char flipV, signed char rotation, const Rect* maskRect,
                     PixMapHandle alphaMap, const Rect* alphaRect);
