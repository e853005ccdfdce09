// The headless output device: a format and nothing else. Output is made
// only when pulled.
#include <mutex>

#include "engine/platform/QN_Audio.h"
#include "engine/platform/QN_AudioBackends.h"
#include "engine/platform/headless/QN_HeadlessAudio.h"

namespace {

// Guards all the fields below, so that a format is read whole and never half changed by an open on
// another thread.
std::mutex gLock;
bool gOpen = false;
bool gMissing = false;
uint32_t gRate = 0;
int16_t gChannels = 0;
int16_t gSampleSize = 0;

} // namespace

bool HeadlessAudioOpen(uint32_t rate, int16_t channels, int16_t sampleSize, std::string* why) {
    std::lock_guard lock(gLock);
    // Checked only on opening: a device that is already open stays open when it is set missing,
    // until it is closed.
    if (gMissing) {
        *why = "There is no sound device.";
        return false;
    }
    gOpen = true;
    gRate = rate;
    gChannels = channels;
    gSampleSize = sampleSize;
    return true;
}

void HeadlessAudioSetMissing(bool missing) {
    std::lock_guard lock(gLock);
    gMissing = missing;
}

void HeadlessAudioClose() {
    std::lock_guard lock(gLock);
    gOpen = false;
}

bool HeadlessAudioFormat(uint32_t* rate, int16_t* channels, int16_t* sampleSize) {
    std::lock_guard lock(gLock);
    *rate = gOpen ? gRate : 0;
    *channels = gOpen ? gChannels : 0;
    *sampleSize = gOpen ? gSampleSize : 0;
    return gOpen;
}

bool HeadlessAudioPull(uint8_t* out, int32_t frames) {
    uint32_t rate;
    int16_t channels;
    int16_t sampleSize;
    // Copies the format and releases the lock before rendering. The mutex is not recursive, so a
    // mixer callback that asked for the format during the render would otherwise deadlock.
    if (!HeadlessAudioFormat(&rate, &channels, &sampleSize))
        return false;
    AudioRenderOutput(out, frames, channels, sampleSize);
    return true;
}
