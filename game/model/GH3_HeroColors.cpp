/*
 * Recolours the hero through a table that maps each 15-bit colour to its replacement.
 * CalculateColors resets the table and runs AdjustLookupHue once for each clothing part, which
 * gives colours near the part's hue the chosen hue and saturation and shifts their brightness.
 * Matching uses the original colours, not the table being written, so one part's result never
 * feeds the next.
 */
#include "game/model/GH3_HeroColors.h"

#include <algorithm>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "game/model/GH3_HeroFile.h"

uint16_t* origTable = nullptr;

namespace {

constexpr int16_t kHueWindow = 8;
constexpr uint32_t kRgb555Colors = 32768;
// 65536 / 6, one of the six sectors of a 16-bit hue circle.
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
        // Unsigned on purpose: 65535 x 65535 fits 32 bits only without a sign. Black never gets
        // here, which avoids dividing by zero.
        s = uint32_t(delta) * 65535u / uint32_t(max);
        if (delta != 0) {
            if (r == max)
                h = int32_t((g - b) * kSixthOfTurn / delta);
            else if (g == max)
                h = int32_t((b - r) * kSixthOfTurn / delta + 21845.0);
            else
                h = int32_t((r - g) * kSixthOfTurn / delta + 43690.0);
        }
        // Red with more blue than green comes out negative: (65535, 0, 32768) gives -5461, wrapped
        // to 60075.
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
    // Greys return early to stay exact; the shifts below divide by 65536, so full white would lose
    // 1 in some channels.
    if (s == 0) {
        out->red = out->green = out->blue = uint16_t(v);
        return;
    }
    // A 16.16 sector number: hue 16384 gives 98303, which is sector 1 with fraction 32767, about
    // halfway through.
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

namespace {

// Each 16-bit colour's hue in whole degrees and its value: the same for
// every adjustment, worked out on the first.
struct SourceHue {
    int16_t degrees;
    uint16_t value;
};

const SourceHue* SourceHues() {
    static const SourceHue* const hues = [] {
        auto* made = new SourceHue[kRgb555Colors];
        for (uint32_t i = 0; i < kRgb555Colors; ++i) {
            RGBColor rgb;
            HSVColor source;
            IndexToRGB_16(uint16_t(i), rgb);
            RGBToHSV(&rgb, &source);
            // The product is shifted down, so degrees run from 0 to 359 and never reach 360.
            made[i] = {int16_t((uint32_t(source.hue) * 360) >> 16), source.value};
        }
        return made;
    }();
    return hues;
}

} // namespace

void AdjustLookupHue(uint16_t* table, int16_t hue, uint16_t color) {
    if (!table)
        return;
    if (!origTable) {
        origTable = new uint16_t[kRgb555Colors];
        for (uint32_t i = 0; i < kRgb555Colors; ++i)
            origTable[i] = uint16_t(i);
    }
    const SourceHue* hues = SourceHues();
    RGBColor rgb;
    HSVColor target;
    IndexToRGB_16(color, rgb);
    RGBToHSV(&rgb, &target);
    // The remainder keeps the dividend's sign: hue 0 gives -8 to 8.
    const int16_t low = int16_t((hue - kHueWindow) % 360);
    const int16_t high = int16_t((hue + kHueWindow) % 360);
    // Starts at 1, so entry 0, black, is never recoloured.
    for (uint32_t i = 1; i < kRgb555Colors; ++i) {
        const SourceHue& source = hues[origTable[i] & (kRgb555Colors - 1)];
        if (source.degrees < low || source.degrees > high)
            continue;
        // A target value of 32768 leaves brightness unchanged; with 50000, a source of 40000 rises
        // by 17232 to 57232. The clamp stops dark or bright shades from wrapping round.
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
    // The 16-bit table follows from the four colours alone: the last one
    // made is kept, and a hero of the same colours (every new hero has the
    // defaults) takes a copy of it.
    static uint16_t keptColors[kHeroColors] = {};
    static std::vector<uint16_t> kept;
    const bool sixteen = APPL.gameDepth == 16;
    // The empty test matters because keptColors starts as zeros and would match a hero whose
    // colours are all 0 before a table exists.
    if (sixteen && !kept.empty() && std::equal(colors, colors + kHeroColors, keptColors)) {
        std::copy(kept.begin(), kept.end(), colorTable);
        return;
    }
    // AdjustLookupHue writes only the entries that match, so without this reset earlier colours
    // would remain in the others. Where two parts' hue windows overlap, the later part wins.
    ResetLookupTable(&colorTable);
    for (int part = 0; part < kHeroColors; ++part)
        AdjustLookupHue(colorTable, kClothingHues[part], colors[part]);
    if (sixteen) {
        kept.assign(colorTable, colorTable + kRgb555Colors);
        std::copy(colors, colors + kHeroColors, keptColors);
    }
}

// The colours are set even without a colorTable; CalculateColors then simply returns.
void HeroFile::DefaultColors() {
    for (int part = 0; part < kHeroColors; ++part)
        colors[part] = kDefaultHeroColors[part];
    CalculateColors();
}
