// Mixer channels: the voices of the software mixers, the pool of sound-
// effect channels that NextChan and FreeChan hand out, and the play calls
// the game makes everywhere (with the rule by which PlayLocationSound turns
// a position into left and right levels).
//
// The main thread sets channels up; the mixers read and advance them on
// the audio thread. Every change of a channel, and every mixing pass, holds
// s_channelLOCK, so a pass never sees half a set-up and never writes its
// old values over a new one. Nothing that holds the lock waits for the
// audio thread, and nothing reports a failure while it holds the lock: a
// fatal report stops the mixers, which waits for the audio thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/core/QN_AtomicList.h"
#include "engine/platform/QN_MacTypes.h"

struct SndCommand2;

struct MixerChannel {
    // Prepares the channel for the sound at the mixer's output rate (16.16;
    // 0 keeps the step); note 60 plays the sound at its own rate. The
    // channel does not play until Start. A sound that is not loaded is
    // fatal ("Tried to play a sound that wasn't loaded!").
    void Setup(SndCommand2* snd, uint32_t rate, int16_t leftVolume, int16_t rightVolume,
               uint8_t note);
    // Stores the sound: the channel plays from the next mixing pass.
    void Start(SndCommand2* snd);
    // Idle at once; the sound's use count falls by one.
    void Stop();
    // start, end and the loop points from the sound's data.
    void Realign(SndCommand2* snd);
    // Zeroes the interpolation fields.
    void Reset();
    SndCommand2* CurrentSound() const { return sound; }

    SndCommand2* sound = nullptr; // null while idle; stored last by Start
    const uint8_t* position = nullptr;
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr; // the byte after the last frame
    const uint8_t* loopStart = nullptr;
    const uint8_t* loopEnd = nullptr;
    // The flags the game sets right after a play call, without the lock.
    std::atomic<uint8_t> loopWhole{0}; // at the end, go on from start
    uint8_t stereo = 0;
    std::atomic<uint8_t> sustain{0}; // while no fade runs, loopEnd goes back to loopStart
    uint8_t started = 0;             // set up again since the last pass
    std::atomic<uint8_t> paused{0};  // the sound mixer skips the channel
    uint8_t sampleSize = 0;          // 8 or 16
    int32_t step = 0;                // source frames per second of output
    int32_t error = 0;               // the rate converter's accumulator
    int16_t left = 0;                // side levels, 256 full
    int16_t right = 0;
    int16_t amplitude = 0; // 0 to 256
    uint32_t baseStep = 0; // the step of the sound's own rate
    uint8_t fadeStep = 0;  // amplitude lost per pass
    // What the next frame would add to each side, as the last pass left
    // it: a sound cut off is faded out from there.
    int32_t pendingLeft = 0;
    int32_t pendingRight = 0;
    int16_t currentLeft = 0; // the interpolated values and their steps
    int16_t currentRight = 0;
    int16_t deltaLeft = 0;
    int16_t deltaRight = 0;
};

constexpr int kPoolChannels = 8;

// The pool: slots 0 to "Num Channels" - 1 hold channels while the sound
// mixer runs.
extern MixerChannel* sndCHAN[kPoolChannels];
// A non-zero byte reserves its slot: NextChan never takes it from a sound.
extern uint8_t chanRSRV[kPoolChannels];
// The slot NextChan last took from a playing sound.
extern int8_t _nextChan;
// Every sound-effect channel, in creation order: the pool's and the game's own.
extern AtomicItemListTemplate<MixerChannel*>& s_channelLIST;
// Held by every mixing pass and every change of a channel.
extern std::recursive_mutex& s_channelLOCK;

// The highest-numbered idle pool channel; when none is idle, the next
// unreserved one after the last taken, still playing. Null when every slot
// is reserved or there is no pool.
MixerChannel* NextChan();
// The highest-numbered idle pool channel, or null.
MixerChannel* FreeChan();

// Plays the sound at full level on both sides; note 60 is its own rate.
// Nothing unless "Sound On" is set and the channel and a loaded sound are
// given.
void PlaySound(SndCommand2* sound, MixerChannel* channel, uint8_t note);
// PlaySound without its test of the data; a sound that is not loaded is
// fatal.
void PlaySound_Mix(SndCommand2* sound, MixerChannel* channel, uint8_t note);
// PlaySound at note 72 - 12 × rate: 1 its own rate, 0 an octave up.
void PlaySoundRate(SndCommand2* sound, MixerChannel* channel, int8_t rate);
// PlayLocationSound at the centre of the rectangle; a and b are not used.
void PlaySound_Stereo(SndCommand2* sound, MixerChannel* channel, const Rect* rect, int16_t volume,
                      uint8_t note, int16_t a, int16_t b);
// Pans and scales the sound by a position in window pixels (mainRECT).
void PlayLocationSound(SndCommand2* sound, MixerChannel* channel, int16_t h, int16_t v,
                       int16_t volume, uint8_t note);
// Plays at the sound's own rate with the given levels, "Sound On" or not.
void PlaySound_StereoLR(SndCommand2* sound, int16_t leftVolume, int16_t rightVolume,
                        MixerChannel* channel);

// Null channels are ignored by these.
void SetChanVolume(MixerChannel* channel, int16_t leftVolume, int16_t rightVolume);
void SetChanAmplitude(MixerChannel* channel, int16_t amplitude); // clamped to 0..256
void PauseChannel(MixerChannel* channel, uint8_t paused);
void QuietChannel(MixerChannel* channel);
// Stops every channel of s_channelLIST while the sound mixer runs.
void QuietAllChans();
// Stops every channel, sound effect or music, that plays the sound.
void QuietChannelsPlaying(SndCommand2* sound);

// A new zeroed channel appended to s_channelLIST; synth, init and callBack
// are not used. 0 (a failed allocation is fatal).
OSErr SndNewChannel2(MixerChannel** channel, int16_t synth, int32_t init, void* callBack);
// Stops, unlists and frees the channel; 1 for null, else 0.
OSErr SndDisposeChannel2(MixerChannel* channel, uint8_t quietNow);
