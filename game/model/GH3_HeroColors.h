// The hero's clothing colours: conversions between RGB and hue, saturation
// and value, and the re-hueing of a 16-bit lookup table that recolours the
// hero sprite (HeroFile::CalculateColors and DefaultColors). Fixed point,
// the same on every machine.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/graphics/QN_ColorTables.h"
#include "engine/platform/QN_MacTypes.h"

// The default clothing colours (RGB555): shirt, pants, boots, hair.
constexpr uint16_t kDefaultHeroColors[4] = {13801, 12548, 14563, 15744};
// The hue, in degrees, around which each part is recoloured.
constexpr int16_t kClothingHues[4] = {75, 15, 0, 48};

// An identity table made on the first adjustment: the colour every entry
// stands for.
extern uint16_t* origTable;

int32_t Minimum(int32_t a, int32_t b, int32_t c);
int32_t Maximum(int32_t a, int32_t b, int32_t c);
void RGBToHSV(const RGBColor* in, HSVColor* out);
void HSVToRGB(const HSVColor* in, RGBColor* out);
// Entries 1 to 32767 whose source colour lies within 8 degrees of hue take
// the colour's hue and saturation, their value shifted by the colour's
// value less one half; entry 0 never changes. No wrap-around past 0 or 360.
void AdjustLookupHue(uint16_t* table, int16_t hue, uint16_t color);
