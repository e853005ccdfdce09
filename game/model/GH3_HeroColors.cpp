#include "game/model/GH3_HeroColors.h"

#include <algorithm>

#include "engine/graphics/QN_ColorTypes.h"
#include "game/model/GH3_HeroFile.h"

uint16_t* origTable = nullptr;

namespace {

constexpr int16_t kHueWindow = 8;
constexpr uint32_t kRgb555Colors = 32768;
constexpr double kSixthOfTurn = 10922.667;

uint16_t PackRGB555(const RGBColor& c) {
    return uint16_t(((c.red >> 11) << 10) | ((c.green >> 11) << 5) | (c.blue >> 11));
}

} // namespace

int32_t Minimum(int32_t a, int32_t b, int32_t c) {
    return std::min(a, std::min(b, c));
}

int32_t Maximum(int32_t a, int32_t b, int32_t c) {
    return std::max(a, std::max(b, c));
}

void RGBToHSV(const RGBColor* in, HSVColor* out) {
    const int32_t r = in->red;
    const int32_t g = in->green;
    const int32_t b = in->blue;
    const int32_t max = Maximum(r, g, b);
    const int32_t min = Minimum(r, g, b);
    const int32_t delta = max - min;
    int32_t h = 0;
    uint32_t s = 0;
    if (max != 0) {
        s = uint32_t(delta) * 65535u / uint32_t(max);
        if (delta != 0) {
            if (r == max)
                h = int32_t((g - b) * kSixthOfTurn / delta);
            else if (g == max)
                h = int32_t((b - r) * kSixthOfTurn / delta + 21845.0);
            else
                h = int32_t((r - g) * kSixthOfTurn / delta + 43690.0);
        }
        if (h > 65535)
            h -= 65536;
        else if (h < 0)
            h += 65536;
    }
    out->hue = uint16_t(h);
    out->saturation = uint16_t(s);
    out->value = uint16_t(max);
}

void HSVToRGB(const HSVColor* in, RGBColor* out) {
    const uint32_t s = in->saturation;
    const uint32_t v = in->value;
    if (s == 0) {
        out->red = out->green = out->blue = uint16_t(v);
        return;
    }
    const uint32_t d = uint32_t((double(uint32_t(in->hue) << 16)) / kSixthOfTurn);
    const uint32_t sector = d >> 16;
    const uint32_t f = d & 0xFFFF;
    const uint16_t p = uint16_t(((65535 - s) * v) >> 16);
    const uint16_t q = uint16_t(((65535 - ((s * f) >> 16)) * v) >> 16);
    const uint16_t t = uint16_t(((65535 - ((s * (65535 - f)) >> 16)) * v) >> 16);
    const uint16_t value = uint16_t(v);
    switch (sector) {
    case 0:
        *out = {value, t, p};
        break;
    case 1:
        *out = {q, value, p};
        break;
    case 2:
        *out = {p, value, t};
        break;
    case 3:
        *out = {p, q, value};
        break;
    case 4:
        *out = {t, p, value};
        break;
    default:
        *out = {value, p, q};
        break;
    }
}

void AdjustLookupHue(uint16_t* table, int16_t hue, uint16_t color) {
    if (!table)
        return;
    if (!origTable) {
        origTable = new uint16_t[kRgb555Colors];
        for (uint32_t i = 0; i < kRgb555Colors; ++i)
            origTable[i] = uint16_t(i);
    }
    RGBColor rgb;
    HSVColor target;
    IndexToRGB_16(color, rgb);
    RGBToHSV(&rgb, &target);
    // The remainder keeps the dividend's sign: hue 0 gives -8 to 8.
    const int16_t low = int16_t((hue - kHueWindow) % 360);
    const int16_t high = int16_t((hue + kHueWindow) % 360);
    for (uint32_t i = 1; i < kRgb555Colors; ++i) {
        HSVColor source;
        IndexToRGB_16(origTable[i], rgb);
        RGBToHSV(&rgb, &source);
        const int32_t degrees = int32_t((uint32_t(source.hue) * 360) >> 16);
        if (degrees < low || degrees > high)
            continue;
        const int32_t shifted = std::clamp(int32_t(source.value) + (int32_t(target.value) - 32768),
                                           int32_t(0), int32_t(65535));
        const HSVColor adjusted = {target.hue, target.saturation, uint16_t(shifted)};
        HSVToRGB(&adjusted, &rgb);
        table[i] = PackRGB555(rgb);
    }
}

void HeroFile::CalculateColors() {
    if (!colorTable)
        return;
    ResetLookupTable(&colorTable);
    for (int part = 0; part < kHeroColors; ++part)
        AdjustLookupHue(colorTable, kClothingHues[part], colors[part]);
}

void HeroFile::DefaultColors() {
    for (int part = 0; part < kHeroColors; ++part)
        colors[part] = kDefaultHeroColors[part];
    CalculateColors();
}
