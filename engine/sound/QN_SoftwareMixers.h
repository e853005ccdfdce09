// The software mixers: all sound is mixed one output buffer at a time, on
// the audio thread, as the double-buffer chains call back. The sound mixer
// mixes the sound-effect channels of s_channelLIST; the music mixer mixes
// the music box's sixteen channels and advances its sequencer once per
// buffer. Each mixer is one of four procedures by output format, with two
// echoes read from the mix ring and an optional smoothing filter.
//
// A buffer is mixed in the current slot of a ring of sixteen: the slot then
// stays as history for the echoes and the smoothing filter. Elements are on
// the 16-bit sample scale (signed 32-bit) for 16-bit output and on the
// 8-bit scale (signed 16-bit, wrapping) for 8-bit output. Output is 16-bit
// signed big-endian or 8-bit offset binary, stereo frames left first.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/sound/QN_DoubleBuffer.h"

struct EchoInfo {
    uint32_t delay1; // in samples at 44100 Hz, as given
    uint32_t delay2;
    int16_t power1; // per cent, 0 to 100
    int16_t power2;
    int32_t mixDelay1; // the delays for the running mixer's rate
    int32_t mixDelay2;
    int16_t mixPower1; // the powers on the scale 0 to 256
    int16_t mixPower2;
};

extern EchoInfo s_echoINFO;
extern EchoInfo m_echoINFO;
// The echo of a mixer plays while its flag, its preference ("Sound Echos",
// "Music Echos") and one of its powers are set. The game sets soundECHO
// per room.
extern std::atomic<uint8_t> soundECHO;
extern std::atomic<uint8_t> musicECHO;

// The mixer procedures: fill the double buffer with the next buffer of
// output and mark it ready. Nothing for a null channel.
void SoundMixer16_Stereo(SndChannel* chan, SndDoubleBuffer* buffer);
void SoundMixer16_Mono(SndChannel* chan, SndDoubleBuffer* buffer);
void SoundMixer8_Stereo(SndChannel* chan, SndDoubleBuffer* buffer);
void SoundMixer8_Mono(SndChannel* chan, SndDoubleBuffer* buffer);
// The same for the music box's channels; while no song is active they
// leave the buffer as it is, not ready, so the chain plays silence.
void MusicMixer16_Stereo(SndChannel* chan, SndDoubleBuffer* buffer);
void MusicMixer16_Mono(SndChannel* chan, SndDoubleBuffer* buffer);
void MusicMixer8_Stereo(SndChannel* chan, SndDoubleBuffer* buffer);
void MusicMixer8_Mono(SndChannel* chan, SndDoubleBuffer* buffer);

// Store the echo's parameters (delays in samples at 44100 Hz, powers in
// per cent) and convert them for the running mixer.
void SoundEchoParams(int32_t delay1, uint8_t power1, int32_t delay2, uint8_t power2);
void MusicEchoParams(int32_t delay1, uint8_t power1, int32_t delay2, uint8_t power2);
// While the mixer runs: converts the delays to its rate, holding the
// distance an echo reads back inside the ring (a longer one is cut to the
// ring), and the powers to the 256 scale. A power above 100 is fatal.
void InitSoundEchos();
void InitMusicEchos();
