// The frame-set numbers by name: FrameId::standFRAME is 154, the hero's
// standing state. Numbered from the frame list itself, so a number here is
// always the place SetupFrames registers that array in.
#pragma once

#include <cstdint>

namespace FrameId {
enum : int16_t {
#define GH3_FRAME(name, count) name,
#define GH3_FRAME2(name, rows, columns) name,
#include "game/model/GH3_FrameList.h"
#undef GH3_FRAME
#undef GH3_FRAME2
};

// Set right after HeroStand: standing with the morning star in hand; the
// frame set stays standFRAME.
constexpr int16_t mstarStand = -130;
// Set by the give-up pause; the frame set stays HeroStand's.
constexpr int16_t givingUp = -1;
} // namespace FrameId
