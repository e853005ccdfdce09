// The output device of each back end, as the shared audio code drives it.
// Only engine/platform includes this file.
#pragma once

#include <cstdint>
#include <string>

// Opens the device at the format; false, with the reason in why (UTF-8),
// when it cannot. The device then asks AudioRenderOutput for its output, on
// a thread of its own (SDL) or when pulled (headless). Called without the
// output lock held.
bool HeadlessAudioOpen(uint32_t rate, int16_t channels, int16_t sampleSize, std::string* why);
void HeadlessAudioClose();
bool SdlAudioOpen(uint32_t rate, int16_t channels, int16_t sampleSize, std::string* why);
// Waits for a callback in progress to end before it returns.
void SdlAudioClose();
