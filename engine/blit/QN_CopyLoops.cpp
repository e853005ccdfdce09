// The plain copy loops of the three depths, generated from one rule.
#include "engine/blit/QN_BlitLoops.h"

constinit const std::array<BlitLoop<uint8_t>, 128> CopySprite8Jump =
    blitloops::PlainJump<uint8_t, false>();
constinit const std::array<BlitLoop<uint16_t>, 128> CopySprite16Jump =
    blitloops::PlainJump<uint16_t, false>();
constinit const std::array<BlitLoop<uint32_t>, 128> CopySprite32Jump =
    blitloops::PlainJump<uint32_t, false>();
