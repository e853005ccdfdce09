// The 16-bit colour-effect copy loops, generated from one rule.
#include "engine/blit/QN_RGBLoops.h"

const uint8_t* alphStart = nullptr;

constinit const std::array<RGBBlitLoop, 128> CopySpriteRGB16Jump = rgbloops::RGBJump<false>();
