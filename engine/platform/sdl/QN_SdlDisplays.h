// The SDL back end of the displays (QN_PlatformDisplays.h). Display n is SDL's
// display n - 1.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/QN_PlatformDisplays.h"

bool SdlActiveDisplays(std::vector<uint32_t>* displays);
Rect SdlDisplayBounds(uint32_t display);
bool SdlDisplayModes(uint32_t display, std::vector<PlatformDisplayMode>* modes);
bool SdlCurrentDisplayMode(uint32_t display, PlatformDisplayMode* mode);
