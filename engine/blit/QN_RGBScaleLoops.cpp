// The 16-bit colour-effect scaled loops, generated from one rule.
#include "engine/blit/QN_RGBLoops.h"

constinit const std::array<RGBBlitLoop, 128> ScaleSpriteRGB16Jump = rgbloops::RGBJump<true>();
