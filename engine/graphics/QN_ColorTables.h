// Colour tables (8-bit palettes) and lookup tables (pixel value -> pixel
// value, used to recolour pixels during a blit).
//
// A lookup table has the shape the application's pixel depth (APPL's
// gameDepth) asks for: 256 bytes at 8 bits, 32768 16-bit entries indexed by
// the 15 colour bits of a 1-5-5-5 pixel at 16 bits. At any other depth the
// operations that follow the depth do nothing. Owners keep a pointer to the
// entries; the operations that make, free, reset or load a table take the
// address of that pointer. Tables are pointer blocks (QN_Memory.h).
//
// Every builder but SetTableBrightness leaves the first and the last entry
// mapping to themselves (one of them is the blits' key colour) and changes
// only the entries between. Main thread only.
#pragma once

#include <cstdint>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// The game's 8-bit colour table ('clut' 128); null until the game loads it.
extern CTabHandle mainCLUT;

// ---- Colour spaces ----------------------------------------------------------------------
// Components are 0 to 65535; a hue of 65536 is a full turn.

struct HSVColor {
    uint16_t hue;
    uint16_t saturation;
    uint16_t value;
};

struct HSLColor {
    uint16_t hue;
    uint16_t saturation;
    uint16_t lightness;
};

void RGB2HSV(const RGBColor* rgb, HSVColor* hsv);
void HSV2RGB(const HSVColor* hsv, RGBColor* rgb);
void RGB2HSL(const RGBColor* rgb, HSLColor* hsl);
void HSL2RGB(const HSLColor* hsl, RGBColor* rgb);

// The colour of an 8-bit index and the index nearest to a colour, in the
// game's palette (mainCLUT), or in the standard 8-bit table until it is
// loaded. An index outside the palette is black.
void Index2Color(long index, RGBColor* color);
long Color2Index(const RGBColor* color);

// ---- Colour tables --------------------------------------------------------------------------

// The standard table of an indexed depth (1, 2, 4, 8); otherwise the 'clut'
// resource of that ID from the current resource file or any opened before
// it, with a fresh seed. Null when there is none, or when it is damaged
// (shorter than its entry count says, or more than 256 entries).
CTabHandle GetCTable(short id);
// Stores the standard 8-bit table with a fresh seed in *table (the table it
// held is not freed).
void NewCTable(CTabHandle* table);
// Frees the table *table holds, then stores 'clut' id there (null when
// missing).
void LoadCTable(CTabHandle* table, short id);
// dst takes the entries, seed, size and flags of src. A null table is
// fatal.
void CopyCTable(CTabHandle src, CTabHandle dst);

// ---- Lookup tables ---------------------------------------------------------------------------
// tableRef: the address of the owner's entry pointer; table: the entries.

void ResetLookupTable(void* tableRef);
void DisposeLookupTable(void* tableRef);
// Frees the table tableRef holds, then makes an identity table for the
// depth (none at depths other than 8 and 16).
void NewLookupTable(void* tableRef);
void CopyLookupTable(void* src, void* dst);
// Makes *tableRef a 16-bit table of 32768 entries from the named 'tabl'
// resource (big-endian entries, at least 65536 bytes), whatever the depth.
// The search option of dataPARAMS applies; the options are reset. A missing
// table is always fatal, and so is a damaged (short) one.
void LoadLookupTable16(unsigned short** tableRef, ConstStringPtr name);

// Every colour gets the hue, its saturation times satScale and its value
// times valueScale (8 and 16 bits).
void MakeHueTable(void* table, unsigned short hue, long satScale, long valueScale);
// Every colour gets the hue (256-byte tables).
void MakeHueTable2(unsigned char* table, unsigned short hue);
// Every colour moves toward the hue, the saturation's low 16 bits and its
// value times valueScale: at 16 bits by percent of the way, at 8 bits all
// the way.
void MakeHueTable3(void* table, unsigned short hue, long saturation, long valueScale, char percent);
// Every colour's saturation times satScale (256-byte tables).
void MakeSatTable(unsigned char* table, unsigned short satScale);
// The colours the table maps to get their lightness raised by amount and
// full saturation (256-byte tables).
void BrightenTable(unsigned char* table, unsigned short amount);
// The colours the table maps to get their value times brightness and their
// saturation divided by it; entries 0 and 255 are left alone (256-byte
// tables). A negative brightness counts as 0.
void SetTableBrightness(unsigned char* table, float brightness);

// A 16-bit component times a scale of 65536 = 1.0: the product wraps as a
// signed 32-bit integer and is divided by 65536, truncating toward zero; the
// quotient's low 16 bits are the result (so 40000 x 65535 stays 40000 while
// 20000 x 65535 gives 19999).
uint16_t ScaleColorComponent(uint16_t component, long scale);
// A component moved percent of the way to target: c + trunc(percent x
// (target - c) / 100), modulo 65536. A hue takes the numeric way, not the
// shorter way around the circle.
uint16_t ApproachComponent(uint16_t component, uint16_t target, char percent);
