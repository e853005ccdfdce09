// The plain scaled loops of the three depths, generated from one rule.
#include "engine/blit/QN_BlitLoops.h"

constinit const std::array<BlitLoop<uint8_t>, 128> ScaleSprite8Jump =
    blitloops::PlainJump<uint8_t, true>();
constinit const std::array<BlitLoop<uint16_t>, 128> ScaleSprite16Jump =
    blitloops::PlainJump<uint16_t, true>();
constinit const std::array<BlitLoop<uint32_t>, 128> ScaleSprite32Jump =
    blitloops::PlainJump<uint32_t, true>();
