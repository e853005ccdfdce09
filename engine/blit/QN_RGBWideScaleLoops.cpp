// The 16-bit colour-effect scaled loops built for processors with AVX2, and
// the choice between them and the baseline's. A file of their own, so the
// two builds compile side by side.
#include "engine/blit/QN_RGBLoops.h"

constinit const std::array<RGBBlitLoop, 128> ScaleSpriteRGB16WideJump = rgbloops::WideScaleJump();

RGBBlitLoop ScaleSpriteRGB16Loop(int32_t slot) {
    const RGBBlitLoop wide = ScaleSpriteRGB16WideJump[size_t(slot)];
    return wide && blitloops::WideCopiesRun() ? wide : ScaleSpriteRGB16Jump[size_t(slot)];
}
