// The FX blits, which scale every drawn pixel through a lookup table, and
// the shadow blit, whose table darkens what lies under a sprite's shadow
// colours.
#include "engine/blit/QN_BlitGeometry.h"
#include "engine/blit/QN_BlitLoops.h"
#include "engine/blit/QN_SpriteBlit.h"

namespace {

// The FX loops are the plain scaled lookup loops, with and without a
// stencil.
template <typename Pixel> constexpr std::array<BlitLoop<Pixel>, 128> FXJump() {
    std::array<BlitLoop<Pixel>, 128> jump{};
    jump[0] = &blitloops::PlainLoop<Pixel, true, kBlitLookup>;
    jump[1] = &blitloops::PlainLoop<Pixel, true, kBlitLookup | kBlitMask>;
    return jump;
}

// Each 5-bit channel c of d becomes (c * f) >> 5, with one multiplication
// of the spread pixel; the product wraps for factors beyond 32.
uint16_t Shade(uint16_t d, uint32_t f) {
    uint32_t w = (d & ~0x3E0u) | ((d & 0x3E0u) << 16);
    w = ((w * f) >> 5) & kSpreadChannels;
    return static_cast<uint16_t>((w & 0x7C1F) | ((w >> 16) & 0x3E0));
}

// Group 0 tests no key, 1 the source key, 2 the source and destination
// keys; Invert draws where the stencil is not the key.
template <int Group, bool Masked, bool Invert> struct ShadowRule {
    static constexpr bool kMask = Masked;
    static constexpr bool kReadsSource = true;
    static constexpr uint16_t K = kKeyColor16;
    const uint16_t* lookup;

    static uint16_t Read(const uint16_t* source) { return *source; }

    uint16_t Apply(uint16_t s, uint16_t d, uint16_t m) const {
        if constexpr (Masked) {
            if (Invert ? m == K : m != K)
                return d;
        }
        if constexpr (Group >= 1) {
            if (s == K)
                return d;
        }
        if constexpr (Group == 2) {
            if (d == K)
                return d;
        }
        const uint16_t entry = lookup[s & 0x7FFF];
        return (entry & 0x8000) ? Shade(d, entry & 0x7FFFu) : s;
    }
};

template <int Group, bool Masked, bool Invert> void RunShadow(const BlitArgs<uint16_t>& a) {
    using Rule = ShadowRule<Group, Masked, Invert>;
    const Rule rule{a.lookup};
    blitloops::ScaleWalk(a, rule);
}

template <int Group> void RunShadowGroup(const BlitArgs<uint16_t>& a) {
    if (!a.mask)
        RunShadow<Group, false, false>(a);
    else if (a.mode >= 16)
        RunShadow<Group, true, true>(a);
    else
        RunShadow<Group, true, false>(a);
}

// Modes 0 to 2, and 16 to 18 (without a stencil as 0 to 2); any other mode
// draws nothing. The stencil and the mode are chosen once per call.
void TEST16___lookup___color___mask(const BlitArgs<uint16_t>& a) {
    if (!(a.dst < a.dstEnd))
        return;
    switch (a.mode) {
    case 0:
    case 16:
        return RunShadowGroup<0>(a);
    case 1:
    case 17:
        return RunShadowGroup<1>(a);
    case 2:
    case 18:
        return RunShadowGroup<2>(a);
    default:
        return;
    }
}

constexpr std::array<BlitLoop<uint16_t>, 128> ShadowJump() {
    std::array<BlitLoop<uint16_t>, 128> jump{};
    jump[0] = &TEST16___lookup___color___mask;
    jump[1] = &TEST16___lookup___color___mask;
    return jump;
}

// The FX dispatcher of every depth: the plain scaled preparation, then the
// slot of the stencil. The loops read the table for every drawn pixel, so a
// blit whose table would not reach them (none given, or consumed by a fill
// colour) draws nothing.
template <typename Pixel>
void DispatchFX(const std::array<BlitLoop<Pixel>, 128>& jump, PixMapHandle srcMap,
                PixMapHandle dstMap, PixMapHandle maskMap, const Rect* srcRect, const Rect* dstRect,
                const Rect* clipRect, int32_t mode, int32_t color, void* lookup,
                unsigned char flipH, unsigned char flipV, signed char rotation,
                const Rect* maskRect) {
    if (!lookup || color != -1)
        return;
    BlitArgs<Pixel> args;
    int32_t slot = 0;
    if (PreparePlainBlit<Pixel>(srcMap, dstMap, maskMap, srcRect, dstRect, clipRect, mode, color,
                                lookup, nullptr, flipH, flipV, rotation, maskRect, true, &args,
                                &slot))
        jump[maskMap ? 1 : 0](args);
}

} // namespace

constinit const std::array<BlitLoop<uint8_t>, 128> CopySpriteFX8Jump = FXJump<uint8_t>();
constinit const std::array<BlitLoop<uint16_t>, 128> CopySpriteFX16Jump = FXJump<uint16_t>();
constinit const std::array<BlitLoop<uint32_t>, 128> CopySpriteFX32Jump = FXJump<uint32_t>();
constinit const std::array<BlitLoop<uint8_t>, 128> ScaleSpriteFX8Jump = FXJump<uint8_t>();
constinit const std::array<BlitLoop<uint16_t>, 128> ScaleSpriteFX16Jump = FXJump<uint16_t>();
constinit const std::array<BlitLoop<uint32_t>, 128> ScaleSpriteFX32Jump = FXJump<uint32_t>();
constinit const std::array<BlitLoop<uint16_t>, 128> TestSpriteFX16Jump = ShadowJump();

#define QN_FX_ARGS                                                                                 \
    srcMap, dstMap, maskMap, srcRect, dstRect, clipRect, mode, color, lookup, flipH, flipV,        \
        rotation, maskRect
#define QN_FX_PARAMS                                                                               \
    PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap, const Rect *srcRect,           \
        const Rect *dstRect, const Rect *clipRect, int32_t mode, int32_t color, void *lookup,      \
        void *, unsigned char flipH, unsigned char flipV, signed char rotation,                    \
        const Rect *maskRect

void CopySpriteFX8(QN_FX_PARAMS) {
    DispatchFX<uint8_t>(CopySpriteFX8Jump, QN_FX_ARGS);
}
void CopySpriteFX16(QN_FX_PARAMS) {
    DispatchFX<uint16_t>(CopySpriteFX16Jump, QN_FX_ARGS);
}
void CopySpriteFX32(QN_FX_PARAMS) {
    DispatchFX<uint32_t>(CopySpriteFX32Jump, QN_FX_ARGS);
}
void ScaleSpriteFX8(QN_FX_PARAMS) {
    DispatchFX<uint8_t>(ScaleSpriteFX8Jump, QN_FX_ARGS);
}
void ScaleSpriteFX16(QN_FX_PARAMS) {
    DispatchFX<uint16_t>(ScaleSpriteFX16Jump, QN_FX_ARGS);
}
void ScaleSpriteFX32(QN_FX_PARAMS) {
    DispatchFX<uint32_t>(ScaleSpriteFX32Jump, QN_FX_ARGS);
}
void TestSpriteFX16(QN_FX_PARAMS) {
    DispatchFX<uint16_t>(TestSpriteFX16Jump, QN_FX_ARGS);
}
