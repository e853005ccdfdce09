// The headless back end's output device: it plays nothing by itself. Tests
// and tools pull its output, which renders every channel (and so runs the
// mixers' callbacks) on the pulling thread.
#pragma once

#include <cstdint>

// The device's format while it is open; false while it is closed.
bool HeadlessAudioFormat(uint32_t* rate, int16_t* channels, int16_t* sampleSize);
// Renders frames of output into out, which has room for frames × channels
// × sampleSize ÷ 8 bytes, in the device's format (16-bit native-endian
// signed or 8-bit offset binary, stereo frames left first). False, with
// nothing written, while the device is closed.
bool HeadlessAudioPull(uint8_t* out, int32_t frames);
// Tests: while set, the device cannot be opened, as on a machine without a
// sound device.
void HeadlessAudioSetMissing(bool missing);
