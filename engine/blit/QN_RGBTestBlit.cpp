// The reference colour-effect copy's loop: one generic loop that tests
// every flag per pixel and always maps and blends.
#include "engine/blit/QN_RGBLoops.h"

namespace {

// Draws row by row, passing each pixel through the mask, the mode's key test, the lookup, the tint
// or fill colour, and finally the blend with the destination. The source, mask and alpha pointers
// advance in step with dst, and a mode outside 0 to 3 and 16 to 19 draws nothing.
void TEST16___bright___mapping___alpha___lookup___color___trans___mask(const RGBBlitArgs& a) {
    constexpr uint16_t K = kKeyColor16;
    const int32_t mode = a.mode;
    if (!((mode >= 0 && mode <= 3) || (mode >= 16 && mode <= 19)))
        return;
    // The do loop tests its end only after a row, so an empty area must leave here.
    if (!(a.dst < a.dstEnd))
        return;
    // Mode 18, for example, is test 2 with the mask's sense inverted.
    const int32_t test = mode & 3;
    const bool invert = mode & 16;
    const uint32_t colorSpread = rgbloops::Spread(static_cast<uint32_t>(a.color));
    const uint16_t* src = a.src;
    const uint16_t* mask = a.mask;
    const uint8_t* alpha = a.alpha;
    uint16_t* dst = a.dst;
    do {
        // Without an alpha map the row's alpha pointer stays null.
        alphStart = alpha;
        for (int32_t i = 0; i < a.width; ++i, ++dst) {
            // The current positions are kept and the pointers advanced before any test, since a
            // continue would otherwise leave them behind dst.
            const uint16_t* s = src;
            const uint8_t* ap = alpha;
            src += a.srcStep;
            if (alpha)
                alpha += a.alphaStep;
            if (mask) {
                const uint16_t m = *mask++;
                if (invert ? m == K : m != K)
                    continue;
            }
            const uint16_t d = *dst;
            uint32_t v = *s;
            if (test == 1 && v == K)
                continue;
            if (test == 2 && (v == K || d == K))
                continue;
            // Here the key is looked for in the lookup's result, not in the source pixel.
            if (test == 3) {
                v = a.lookup[*s & 0x7FFF];
                if (v == K)
                    continue;
            } else if (a.lookup) {
                v = a.lookup[*s & 0x7FFF];
            }
            const uint32_t red = ((((v >> 10) & 31) * a.redMult + a.redAdd) >> 5) & 31;
            const uint32_t green = ((((v >> 5) & 31) * a.greenMult + a.greenAdd) >> 5) & 31;
            const uint32_t blue = ((v & 31) * a.blueMult + a.blueAdd) >> 5;
            // The gaps leave room to multiply by up to 32: 31 * 32 = 992 still fits the ten bits
            // below red.
            uint32_t mapped = blue | (red << 10) | (green << 21);
            if (a.color != -1)
                mapped = colorSpread;
            // Both scales count 32 as full: opacity 16 with alpha 16 gives 256 >> 5 = 8.
            const uint32_t factor = ap ? (a.opacity * *ap) >> 5 : a.opacity;
            *dst = rgbloops::Blend(rgbloops::Spread(d), mapped, factor);
        }
        src += a.srcRowStep;
        dst += a.dstRowPixels - a.width;
        if (mask)
            mask += a.maskRowPixels - a.width;
        if (alpha)
            alpha += a.alphaRowStep;
    } while (dst < a.dstEnd);
}

template <size_t... Slots>
constexpr std::array<RGBBlitLoop, 128> MakeTestJump(std::index_sequence<Slots...>) {
    // The comma drops each index, so all 128 slots hold the same loop.
    return {((void)Slots, &TEST16___bright___mapping___alpha___lookup___color___trans___mask)...};
}

} // namespace

constinit const std::array<RGBBlitLoop, 128> TestSpriteRGB16Jump =
    MakeTestJump(std::make_index_sequence<128>());
