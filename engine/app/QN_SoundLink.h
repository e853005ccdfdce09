// The sound engine is built above the application shell, so the shell
// reaches the sound operations it needs through slots that the sound engine
// fills when it starts. Each slot may be empty; its wrapper then answers as
// said below.
#pragma once

#include <cstdint>

#include "engine/platform/QN_Audio.h"
#include "engine/platform/QN_MacTypes.h"

struct SoundLink {
    // The output device's channel count, sample size and 16.16 sample rate;
    // an output whose query failed is left unchanged. The first error, or 0.
    OSErr (*GetSoundQuality)(int16_t* numChannels, int16_t* sampleSize,
                             uint32_t* sampleRate) = nullptr;
    // Shut-down: the sound mixer, the music mixer, the music timer.
    void (*DisposeSoundMixer)() = nullptr;
    void (*DisposeMusicMixer)() = nullptr;
    void (*DisposeMusicProcess)() = nullptr;
};

extern SoundLink soundLINK;

// The quiet command (number 3, set by InitGlobals).
extern SndCommand quietCMD;

// The sound engine's GetSoundQuality. With the slot empty the output counts
// as stereo, 16-bit and 44100 Hz, so the audio settings are not lowered.
OSErr AskSoundQuality(int16_t* numChannels, int16_t* sampleSize, uint32_t* sampleRate);
// Stops the sound mixer, the music mixer and the music timer, in this
// order, through the slots that are filled.
void ShutdownSoundLink();
