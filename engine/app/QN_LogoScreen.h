// The engine's logo screen, played once at start-up when intros are on: on
// black, the logo stands above a rippling reflection of itself under the
// caption "A Production By"; a leaf drifts down from the upper left,
// swaying and turning, its reflection moving the other way below, until it
// lands on the water with a chime, where a fading ring spreads and the
// maker's name fades in. A chorus plays from the start. A click, a key or
// an input-device action ends the screen early with a fade to black. It
// runs its own loop of passes of at least 2 ticks (176 passes, about 6 s,
// then about 32 to fade out).
//
// It draws in the build pixel map and the application's back, hero and
// fore pixel maps (APPL's, which must exist), from the 'PICT' resources
// "QN Leaves", "QN Logo", "QN Reflection" and "QN Entertainment" and the
// 'snd ' resources "QN Chorus" and "QN Chime" of the current resource file;
// a missing one is reported by the loaders. It leaves the GL fader dark and
// the build map black, and the "Smoothing" audio setting and the sound echo
// as they were. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

struct SndCommand2;
struct MixerChannel;

// The sound operations the screen plays its chorus and chime with. The
// sound engine is built above the graphics services, so a program that
// links it fills these (LinkLogoSounds, QN_LogoSounds.h) before the screen
// plays; while they are empty the screen is silent.
struct LogoSoundLink {
    // A new, empty sound object, and its release.
    SndCommand2* (*NewSound)() = nullptr;
    void (*DeleteSound)(SndCommand2* sound) = nullptr;
    void (*LoadSound)(SndCommand2* sound, OSType type, ConstStringPtr name, uint8_t instrument,
                      int8_t rateDivisor) = nullptr;
    void (*DisposeSound)(SndCommand2* sound) = nullptr;
    MixerChannel* (*NextChan)() = nullptr;
    void (*PlaySound)(SndCommand2* sound, MixerChannel* channel, uint8_t note) = nullptr;
    void (*SetChanAmplitude)(MixerChannel* channel, int16_t amplitude) = nullptr;
    void (*QuietChannel)(MixerChannel* channel) = nullptr;
    void (*QuietAllChans)() = nullptr;
    // The sound mixers' echo flag.
    std::atomic<uint8_t>* soundEcho = nullptr;
};

extern LogoSoundLink logoSoundLINK;

void QNLogoScreen();
