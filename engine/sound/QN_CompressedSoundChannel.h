// The streaming player of a Music: plays a CompressedSound on a streaming
// channel of its own, outside the software mixers. A ring of 24 buffers is
// refilled from the decoder and queued to the channel, whose queue holds
// 22, by Idle: the music timer calls it every 0.03 s, and Play and UnPause
// call it at once. Volume fades run against the channel's clock. Main
// thread only; the channel plays the queued buffers on the audio thread.
#pragma once

#include <cstdint>

#include "engine/core/QN_AtomicList.h"
#include "engine/platform/QN_Audio.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"
#include "engine/sound/QN_CompressedSound.h"

struct AudioStream;

class CompressedSoundChannel {
public:
    static constexpr int32_t kRingBuffers = 24;
    static constexpr int16_t kQueueLength = 22;
    static constexpr int32_t kStopped = 0;
    static constexpr int32_t kPlaying = 1;
    static constexpr int32_t kPaused = 2;

    CompressedSoundChannel();
    ~CompressedSoundChannel();
    CompressedSoundChannel(const CompressedSoundChannel&) = delete;
    CompressedSoundChannel& operator=(const CompressedSoundChannel&) = delete;

    // Makes the channel and the ring, starts the music timer and lists the
    // channel; always 1. Without a channel or a ring the player has no
    // channel, and every operation that needs one does nothing.
    uint8_t Init();
    // Frees the channel and the ring, resets every field and unlists it.
    void Dispose();
    // now set: plays sound at once (a playing channel is stopped first);
    // now clear: queues it after the current stream, or makes it current
    // when there is none. A null sound keeps the current one (resumes it).
    void Play(CompressedSound* sound, uint8_t now);
    // Silences the channel and rewinds the current stream.
    void Stop();
    void Pause();
    void UnPause();
    // Runs the fade and refills the ring.
    void Idle();
    // At once (0 seconds or less) or faded over the seconds of the
    // channel's clock; the level sent is "Music Volume" × volume ÷ 256.
    void SetVolume(int16_t volume, float seconds);
    // Advances a running fade.
    void FX();
    // The channel's clock in seconds; 0 without a channel.
    double GetTime() const;
    void Loop(uint8_t on) { loop = on; }
    uint8_t Looping() const { return loop; }
    uint8_t Playing() const { return state == kPlaying; }
    uint8_t Paused() const { return state == kPaused; }
    uint8_t Stopped() const { return state == kStopped; }
    int32_t State() const { return state; }
    CompressedSound* Sound() const { return sound; }
    int16_t GetVolume() const { return volume; }
    // Keeps the smaller of seconds and the ring's reach in seconds at
    // 44100 Hz (2229 for stereo).
    void SetDuration(float seconds);
    float GetDuration() const { return duration; }

    AudioStream* channel = nullptr;
    // One buffer command per ring buffer; param2 the buffer's sound header.
    SndCommand commands[kRingBuffers] = {};
    int32_t nextBuffer = 0;  // the ring buffer to fill and queue next
    uint8_t bufferReady = 0; // nextBuffer is filled and waits to be queued
    Ptr buffers = nullptr;   // the ring, 24 slots in one block
    int16_t headerSize = 0;  // from a buffer's sound header to its samples
    float duration = 0;
    int32_t state = kStopped;
    uint8_t loop = 0;
    int16_t volume = 256;
    int16_t fadeFrom = 256;
    int16_t fadeTo = 256;
    double fadeStart = 0; // seconds of the channel's clock; equal when no
    double fadeEnd = 0;   // fade runs
    CompressedSound* sound = nullptr;
    CompressedSound* nextSound = nullptr;

private:
    // Sends the volume command, the same level on both sides.
    void SendLevel(int32_t level);
    // Fills ring buffer nextBuffer from sound; the bytes delivered.
    int32_t FillBuffer();

    int32_t slotSize = 0; // bytes of one ring slot
    int32_t headerOffset = 0;
};

// Every initialised channel, newest first; the music timer walks it. Made
// on first use, so that players built during static initialisation (the
// game's global music) find it.
AtomicItemListTemplate<CompressedSoundChannel*>& CompressedSoundChannels();
extern AtomicItemListTemplate<CompressedSoundChannel*>& compressedSoundChannels;
