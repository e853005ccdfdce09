#include "engine/platform/QN_AudioStream.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Clock.h"

namespace {

// One queued block, read from its header when it was queued.
struct Block {
    const uint8_t* samples = nullptr;
    uint32_t frames = 0;
    int32_t channels = 1;
    uint32_t rate = 0; // 16.16
};

// The resampler's phase: 32 bits of fraction.
constexpr uint64_t kOne = uint64_t(1) << 32;

} // namespace

struct AudioStream {
    Block queue[kAudioStreamMaxQueue];
    int16_t length = 0; // the queue's limit
    int head = 0;
    int count = 0;

    // The block playing: the next frame and the frames left of it.
    Block playing;
    const uint8_t* at = nullptr;
    uint32_t framesLeft = 0;

    bool paused = false;
    int32_t left = 0x100;
    int32_t right = 0x100;

    // Linear interpolation from the last frame taken towards the next one
    // waiting; the phase is the output's place between them, and a frame
    // is taken at each whole step. With none waiting the last one holds.
    int32_t cur[2] = {0, 0};
    uint64_t phase = kOne;

    // The clock: microseconds counted while the stream plays, and the time
    // the present span of playing began.
    uint64_t elapsed = 0;
    uint64_t since = 0;
    bool counting = false;
};

namespace {

// Guards every stream and the list; taken by the device's render inside
// the output lock, and alone by the calls above.
std::mutex& StreamLock() {
    static std::mutex lock;
    return lock;
}

// Function statics, so that streams made during static initialisation (the
// game's global music players) find them.
std::vector<AudioStream*>& Streams() {
    static std::vector<AudioStream*> streams;
    return streams;
}

bool Listed(AudioStream* stream) {
    const auto& streams = Streams();
    return std::find(streams.begin(), streams.end(), stream) != streams.end();
}

// The time counted since the stream's clock started, none when the clock
// reads earlier than the start (it was set on another clock: tests put
// clocks in and take them out).
uint64_t CountedSince(const AudioStream& s, uint64_t now) {
    return s.counting && now > s.since ? now - s.since : 0;
}

// Starts or stops the clock when the stream's playing changes.
void UpdateClock(AudioStream& s, uint64_t now) {
    const bool playing = !s.paused && (s.framesLeft > 0 || s.count > 0);
    if (playing == s.counting)
        return;
    if (s.counting)
        s.elapsed += CountedSince(s, now);
    else
        s.since = now;
    s.counting = playing;
}

bool ReadHeader(const uint8_t* h, Block* block) {
    constexpr uint8_t kExtended = 0xFF;
    if (!h || GetU32(h) != 0 || h[20] != kExtended)
        return false;
    const uint32_t channels = GetU32(h + 4);
    const uint32_t rate = GetU32(h + 8);
    if ((channels != 1 && channels != 2) || GetU16(h + 48) != 16 || (rate >> 16) == 0)
        return false;
    block->samples = h + 64;
    block->frames = GetU32(h + 22);
    block->channels = int32_t(channels);
    block->rate = rate;
    return true;
}

void ReadFrame(const uint8_t* at, int32_t channels, int32_t* frame) {
    frame[0] = int16_t(GetU16(at));
    frame[1] = channels == 2 ? int16_t(GetU16(at + 2)) : frame[0];
}

// Takes the next frame of the stream into cur; false when none is queued.
bool TakeFrame(AudioStream& s) {
    while (s.framesLeft == 0) {
        if (s.count == 0)
            return false;
        s.playing = s.queue[s.head];
        s.head = (s.head + 1) % kAudioStreamMaxQueue;
        --s.count;
        s.at = s.playing.samples;
        s.framesLeft = s.playing.frames;
    }
    ReadFrame(s.at, s.playing.channels, s.cur);
    s.at += 2 * s.playing.channels;
    --s.framesLeft;
    return true;
}

// The frame after cur, without taking it: cur again when none is queued.
void PeekFrame(const AudioStream& s, int32_t* frame) {
    if (s.framesLeft > 0) {
        ReadFrame(s.at, s.playing.channels, frame);
        return;
    }
    for (int i = 0; i < s.count; ++i) {
        const Block& next = s.queue[(s.head + i) % kAudioStreamMaxQueue];
        if (next.frames > 0) {
            ReadFrame(next.samples, next.channels, frame);
            return;
        }
    }
    frame[0] = s.cur[0];
    frame[1] = s.cur[1];
}

void MixStream(AudioStream& s, int32_t* acc, int32_t frames, int16_t channels, uint32_t rateHz) {
    if (s.paused)
        return;
    for (int32_t k = 0; k < frames; ++k) {
        while (s.phase >= kOne) {
            if (!TakeFrame(s)) {
                if (s.counting)
                    UpdateClock(s, CurrentClock().Microseconds());
                return;
            }
            s.phase -= kOne;
        }
        int64_t l = s.cur[0];
        int64_t r = s.cur[1];
        if (s.phase != 0) {
            int32_t next[2];
            PeekFrame(s, next);
            const int64_t f = int64_t(s.phase >> 16); // 16 bits of fraction
            l += ((next[0] - l) * f) >> 16;
            r += ((next[1] - r) * f) >> 16;
        }
        const int32_t outL = int32_t((l * s.left) >> 8);
        const int32_t outR = int32_t((r * s.right) >> 8);
        if (channels == 2) {
            acc[2 * k] += outL;
            acc[2 * k + 1] += outR;
        } else {
            acc[k] += (outL + outR) / 2;
        }
        // The block's rate against the device's, 32 bits of fraction.
        s.phase += (uint64_t(s.playing.rate) << 16) / rateHz;
    }
}

} // namespace

OSErr AudioNewStream(AudioStream** stream, int16_t queueLength) {
    if (!stream || queueLength < 1 || queueLength > kAudioStreamMaxQueue)
        return paramErr;
    *stream = nullptr;
    AudioStream* s = new (std::nothrow) AudioStream;
    if (!s)
        return memFullErr;
    s->length = queueLength;
    std::lock_guard lock(StreamLock());
    Streams().push_back(s);
    *stream = s;
    return noErr;
}

OSErr AudioDisposeStream(AudioStream* stream) {
    if (!stream)
        return badChannel;
    std::lock_guard lock(StreamLock());
    auto& streams = Streams();
    auto it = std::find(streams.begin(), streams.end(), stream);
    if (it == streams.end())
        return badChannel;
    streams.erase(it);
    delete stream;
    return noErr;
}

OSErr AudioStreamDoCommand(AudioStream* stream, const SndCommand& cmd) {
    if (!stream)
        return badChannel;
    Block block;
    if (cmd.cmd != bufferCmd || !ReadHeader(reinterpret_cast<const uint8_t*>(cmd.param2), &block))
        return paramErr;
    std::lock_guard lock(StreamLock());
    if (!Listed(stream))
        return badChannel;
    if (stream->count >= stream->length)
        return queueFull;
    stream->queue[(stream->head + stream->count) % kAudioStreamMaxQueue] = block;
    ++stream->count;
    UpdateClock(*stream, CurrentClock().Microseconds());
    return noErr;
}

OSErr AudioStreamDoImmediate(AudioStream* stream, const SndCommand& cmd) {
    if (!stream)
        return badChannel;
    std::lock_guard lock(StreamLock());
    if (!Listed(stream))
        return badChannel;
    AudioStream& s = *stream;
    switch (cmd.cmd) {
    case pauseCmd:
        s.paused = true;
        break;
    case resumeCmd:
        s.paused = false;
        break;
    case flushCmd:
        s.count = 0;
        break;
    case quietCmd:
        // Nothing of the dropped block is heard again: the interpolation
        // starts over from silence.
        s.framesLeft = 0;
        s.cur[0] = s.cur[1] = 0;
        s.phase = kOne;
        break;
    case volumeCmd:
        s.left = int32_t(uint32_t(cmd.param2) & 0xFFFF);
        s.right = int32_t((uint32_t(cmd.param2) >> 16) & 0xFFFF);
        return noErr;
    default:
        return paramErr;
    }
    UpdateClock(s, CurrentClock().Microseconds());
    return noErr;
}

uint64_t AudioStreamMicroseconds(AudioStream* stream) {
    if (!stream)
        return 0;
    std::lock_guard lock(StreamLock());
    if (!Listed(stream))
        return 0;
    return stream->elapsed + CountedSince(*stream, CurrentClock().Microseconds());
}

int32_t AudioStreamQueued(AudioStream* stream) {
    if (!stream)
        return 0;
    std::lock_guard lock(StreamLock());
    return Listed(stream) ? stream->count : 0;
}

void AudioMixStreams(int32_t* accumulator, int32_t frames, int16_t channels, uint32_t rateHz) {
    if (rateHz == 0 || (channels != 1 && channels != 2))
        return;
    std::lock_guard lock(StreamLock());
    for (AudioStream* s : Streams())
        MixStream(*s, accumulator, frames, channels, rateHz);
}
