// The reference 16-bit copy: one generic loop that decides every option per
// pixel, behind a table whose working slots all hold it.
#include <utility>

#include "engine/blit/QN_BlitArgs.h"

namespace {

// Each pixel passes the stencil, then the key tests, then colour and lookup, and is written last.
// A rejected pixel leaves through continue, which still runs the for loop's advance of src and
// dst.
void TEST16___lookup___color___trans___mask(const BlitArgs<uint16_t>& a) {
    constexpr uint16_t K = kKeyColor16;
    const int32_t mode = a.mode;
    if (!((mode >= 0 && mode <= 3) || (mode >= 16 && mode <= 19)))
        return;
    // The do loop draws a row before testing its end, so an empty area has to leave here.
    if (!(a.dst < a.dstEnd))
        return;
    // Mode 17, for example, splits into test 1 with the stencil inverted.
    const int32_t test = mode & 15;
    const bool invert = mode & 16;
    const uint16_t* src = a.src;
    const uint16_t* mask = a.mask;
    uint16_t* dst = a.dst;
    do {
        for (int32_t i = 0; i < a.width; ++i, src += a.srcStep, ++dst) {
            if (mask) {
                // The mask moves on before any continue, keeping it level with dst.
                const uint16_t m = *mask++;
                if (invert ? m == K : m != K)
                    continue;
            }
            const uint16_t s = *src;
            uint16_t v = s;
            if (test == 1 && s == K)
                continue;
            if (test == 2 && (s == K || *dst == K))
                continue;
            if (test == 3) {
                // Masking to 15 bits keeps the index within the table's 32768 entries.
                v = a.lookup[s & 0x7FFF];
                if (v == K)
                    continue;
            }
            // A fill colour replaces the pixel before the lookup below. Mode 3 has already looked
            // its pixel up, so it skips that second step.
            const int32_t value = a.color != -1 ? a.color : v;
            if (test != 3 && a.lookup)
                *dst = a.lookup[static_cast<uint32_t>(value) & 0x7FFF];
            else
                *dst = static_cast<uint16_t>(value);
        }
        src += a.srcRowSkip;
        // dst has already moved a.width pixels: with a stride of 640 and a width of 100, 540 more
        // reach the next row.
        dst += a.dstRowPixels - a.width;
        if (mask)
            mask += a.maskRowPixels - a.width;
    } while (dst < a.dstEnd);
}

template <size_t... Slots>
constexpr std::array<BlitLoop<uint16_t>, 128> MakeTestJump(std::index_sequence<Slots...>) {
    return {(Slots < 16 ? &TEST16___lookup___color___trans___mask : nullptr)...};
}

} // namespace

constinit const std::array<BlitLoop<uint16_t>, 128> TestSprite16Jump =
    MakeTestJump(std::make_index_sequence<128>());
