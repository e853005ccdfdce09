#include "engine/sound/QN_CompressedSoundChannel.h"

#include <cstring>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/platform/QN_AudioStream.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Memory.h"
#include "engine/sound/QN_MusicTimer.h"
#include "engine/sound/QN_SoundHeaders.h"

AtomicItemListTemplate<CompressedSoundChannel*>& CompressedSoundChannels() {
    static AtomicItemListTemplate<CompressedSoundChannel*> list;
    return list;
}

AtomicItemListTemplate<CompressedSoundChannel*>& compressedSoundChannels =
    CompressedSoundChannels();

namespace {

constexpr int32_t kBufferBytes = CompressedSound::kBufferSize;

void Put32At(uint8_t* at, uint32_t value) {
    PutU32(at, value);
}

} // namespace

CompressedSoundChannel::CompressedSoundChannel() {
    channel = nullptr;
    buffers = nullptr;
    Dispose();
}

CompressedSoundChannel::~CompressedSoundChannel() {
    Dispose();
}

uint8_t CompressedSoundChannel::Init() {
    Handle header = NewHandleClear(100);
    Dispose();
    if (!header || AudioNewStream(&channel, kQueueLength) != noErr) {
        channel = nullptr;
        DisposeHandle(header);
        return 1;
    }
    // The template every ring buffer starts with: a format-1 sound
    // resource whose extended header says stereo, 44100 Hz, 16 bits;
    // channels, rate and frames are set from the stream before each buffer
    // is queued.
    int16_t length = 0;
    SetupSndHeader(header, 2, kRate44100, 16, FourCC("NONE"), 60, kBufferBytes, &length);
    headerOffset = GetSoundDataOffset(header);
    slotSize = length + kBufferBytes;
    buffers = NewPtrClear(size_t(kRingBuffers) * size_t(slotSize));
    if (!buffers || headerOffset < 0) {
        // Without a ring nothing can be queued: the player goes on without
        // a channel, as when none could be made.
        AudioDisposeStream(channel);
        channel = nullptr;
        DisposePtr(buffers);
        buffers = nullptr;
        DisposeHandle(header);
        return 1;
    }
    for (int32_t i = 0; i < kRingBuffers; ++i) {
        uint8_t* slot = reinterpret_cast<uint8_t*>(buffers) + size_t(i) * size_t(slotSize);
        std::memcpy(slot, *header, size_t(length));
        commands[i] = SndCommand{bufferCmd, 0, reinterpret_cast<intptr_t>(slot + headerOffset)};
    }
    nextBuffer = 0;
    bufferReady = 0;
    headerSize = int16_t(length - headerOffset);
    InitMusicProcess();
    if (!CompressedSoundChannels().FindItem(this))
        CompressedSoundChannels().AddFirstItem(this);
    DisposeHandle(header);
    return 1;
}

void CompressedSoundChannel::Dispose() {
    if (channel) {
        AudioDisposeStream(channel);
        channel = nullptr;
        if (buffers && DisposePtr(buffers) != noErr) {
            ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_Sound&Music"_p,
                        ""_p, 0, 1);
            return;
        }
        buffers = nullptr;
    }
    std::memset(commands, 0, sizeof commands);
    nextBuffer = 0;
    bufferReady = 0;
    headerSize = 0;
    slotSize = 0;
    headerOffset = 0;
    sound = nullptr;
    nextSound = nullptr;
    SetDuration(2147483648.0f);
    loop = 0;
    fadeTo = 256;
    fadeEnd = 0;
    state = kStopped;
    volume = 256;
    fadeFrom = 256;
    fadeStart = 0;
    CompressedSoundChannels().RemoveItem(this);
}

int32_t CompressedSoundChannel::FillBuffer() {
    uint8_t* header = reinterpret_cast<uint8_t*>(commands[nextBuffer].param2);
    const int32_t n = sound->GetNextBuffer(header + headerSize, kBufferBytes);
    if (n <= 0)
        return 0;
    const int32_t channels = sound->Channels();
    const int32_t sampleBytes = GetU16(header + kHeaderSampleSize) / 8;
    Put32At(header + kHeaderLength, uint32_t(channels));
    Put32At(header + kHeaderRate, sound->Rate());
    Put32At(header + kHeaderFrames, uint32_t(n / channels / sampleBytes));
    return n;
}

void CompressedSoundChannel::Idle() {
    if (!channel)
        return;
    FX();
    // A stream that delivers nothing straight after its rewind (an empty or
    // broken file) would keep this loop going for ever: it ends playback.
    bool rewound = false;
    // A device that drains the queue as fast as it is filled would keep
    // this loop going too: one call queues at most one ring's worth, which
    // the device needs the ring's reach to play, so the next call comes in
    // time and the music has no gaps.
    int32_t queued = 0;
    while (queued < kRingBuffers && state == kPlaying && sound &&
           sound->Format() != CompressedSound::kNothing) {
        FX();
        if (!bufferReady) {
            if (FillBuffer() > 0) {
                bufferReady = 1;
                rewound = false;
            } else {
                if (nextSound) {
                    sound = nextSound;
                    nextSound = nullptr;
                }
                sound->Reset();
                if (!loop || rewound) {
                    state = kStopped;
                    return;
                }
                rewound = true;
                continue;
            }
        }
        if (AudioStreamDoCommand(channel, commands[nextBuffer]) != noErr)
            return; // the queue is full: the buffer waits for the next call
        bufferReady = 0;
        nextBuffer = (nextBuffer + 1) % kRingBuffers;
        ++queued;
    }
}

void CompressedSoundChannel::Play(CompressedSound* newSound, uint8_t now) {
    if (newSound) {
        if (now) {
            if (state == kPlaying)
                Stop();
            sound = newSound;
        } else if (sound) {
            nextSound = newSound;
        } else {
            sound = newSound;
        }
    }
    if (sound && sound->Format() != CompressedSound::kNothing) {
        state = kPlaying;
        if (channel)
            AudioStreamDoImmediate(channel, SndCommand{resumeCmd, 0, 0});
        Idle();
    }
}

void CompressedSoundChannel::Stop() {
    if (!channel || !sound)
        return;
    AudioStreamDoImmediate(channel, SndCommand{flushCmd, 0, 0});
    AudioStreamDoImmediate(channel, SndCommand{quietCmd, 0, 0});
    sound->Reset();
    state = kStopped;
    bufferReady = 0;
}

void CompressedSoundChannel::Pause() {
    if (!channel || !sound || state != kPlaying)
        return;
    AudioStreamDoImmediate(channel, SndCommand{pauseCmd, 0, 0});
    state = kPaused;
}

void CompressedSoundChannel::UnPause() {
    if (state == kPaused)
        Play(nullptr, 1);
}

void CompressedSoundChannel::SendLevel(int32_t level) {
    if (!channel)
        return;
    // A negative level would read as a loud one on the channel.
    const uint32_t side = uint32_t(level < 0 ? 0 : level > 0xFFFF ? 0xFFFF : level);
    AudioStreamDoImmediate(channel, SndCommand{volumeCmd, 0, intptr_t(side | side << 16)});
}

void CompressedSoundChannel::SetVolume(int16_t newVolume, float seconds) {
    if (!(seconds > 0)) {
        volume = newVolume;
        SendLevel(int32_t(audioPREFS.musicVol) * volume / 256);
        fadeFrom = fadeTo = 0;
        fadeStart = fadeEnd = 0;
        return;
    }
    fadeFrom = volume;
    fadeTo = newVolume;
    fadeStart = GetTime();
    fadeEnd = fadeStart + seconds;
}

void CompressedSoundChannel::FX() {
    if (!(fadeEnd - fadeStart > 0))
        return;
    const float t = float((GetTime() - fadeStart) / (fadeEnd - fadeStart));
    if (t >= 1) {
        SetVolume(fadeTo, 0);
        return;
    }
    const float v = t * float(fadeTo - fadeFrom) + float(fadeFrom);
    volume = int16_t(v);
    SendLevel(int32_t(v * float(audioPREFS.musicVol) * 0.00390625f));
}

double CompressedSoundChannel::GetTime() const {
    return channel ? double(AudioStreamMicroseconds(channel)) / 1000000.0 : 0.0;
}

void CompressedSoundChannel::SetDuration(float seconds) {
    const int32_t channels = sound ? sound->Channels() : 2;
    // The ring's reach: 24 × 16384 bytes of 16-bit frames at 44100 Hz.
    const int32_t reach = channels > 0 ? 196608000 / channels / 44100 : 196608000 / 2 / 44100;
    duration = seconds < float(reach) ? seconds : float(reach);
}
