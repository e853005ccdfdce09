// The sound engine is built above the application shell, so the shell
// reaches the sound operations it needs through slots that the sound engine
// fills when it starts. Each slot may be empty; its wrapper then answers as
// said below.
#pragma once

#include <cstdint>

#include "engine/platform/QN_Audio.h"
#include "engine/platform/QN_MacTypes.h"

struct SndCommand2;
struct MixerChannel;

struct SoundLink {
    // The output device's channel count, sample size and 16.16 sample rate;
    // an output whose query failed is left unchanged. The first error, or 0.
    OSErr (*GetSoundQuality)(int16_t* numChannels, int16_t* sampleSize,
                             uint32_t* sampleRate) = nullptr;
    // Shut-down: the sound mixer, the music mixer, the music timer.
    void (*DisposeSoundMixer)() = nullptr;
    void (*DisposeMusicMixer)() = nullptr;
    void (*DisposeMusicProcess)() = nullptr;
    // The widgets' sounds: a free sound-effect channel, and a sound played
    // on a channel panned to a rectangle's centre.
    MixerChannel* (*NextChan)() = nullptr;
    void (*PlaySound_Stereo)(SndCommand2* sound, MixerChannel* channel, const Rect* rect,
                             int16_t volume, uint8_t note, int16_t a, int16_t b) = nullptr;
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
// Plays the sound on a free channel at the rectangle's centre, at volume
// 255 and its own pitch (note 60), as the widgets do. Nothing for a null
// sound or while the slots are empty.
void PlaySoundAtRect(SndCommand2* sound, const Rect* rect);
