// Streaming channels: a channel of its own for streamed music, outside the
// engine's software mixers. It plays queued blocks of 16-bit big-endian PCM
// at the block's own rate and channel count; the output device mixes every
// stream into its output with the sound channels (QN_Audio.h), converting
// the rate by linear interpolation where it differs from the device's.
//
// Blocks are queued as buffer commands whose param2 is the address of an
// extended sound header in its stored layout (big-endian fields: channels
// at byte 4, 16.16 rate at 8, encode 0xFF at 20, frames at 22, sample size
// at 48), the samples following the 64-byte header. Header and samples stay
// in place until the block has played; a block is done once its last frame
// has been taken, so a ring of queue length + 2 blocks is never read where
// it is being refilled.
//
// Pause, resume, flush, quiet and volume act at once, ahead of the queue.
// Each stream has a clock in microseconds of the current clock that
// advances while the stream plays: not paused, and with a block playing or
// queued.
//
// The calls are made on the main thread; the device takes the blocks on its
// own thread (SDL's audio thread, or the thread that pulls the headless
// device).
#pragma once

#include <cstdint>

#include "engine/platform/QN_Audio.h"

struct AudioStream;

// Immediate commands of the streams, besides quiet and flush.
constexpr uint16_t pauseCmd = 11;  // stop taking blocks; the clock stops
constexpr uint16_t resumeCmd = 12; // go on after a pause
constexpr uint16_t volumeCmd = 46; // param2: left level in the low 16 bits,
                                   // right in the high; 0x100 is full

// The most blocks a stream's queue can hold.
constexpr int16_t kAudioStreamMaxQueue = 128;

// A new stream whose queue holds queueLength blocks (1 to 128), not paused,
// at full volume. paramErr for another length or a null out; memFullErr
// when it cannot be made.
OSErr AudioNewStream(AudioStream** stream, int16_t queueLength);
// Stops the stream at once and frees it; once this returns, the device
// reads none of its blocks. badChannel for null or a stream not listed.
OSErr AudioDisposeStream(AudioStream* stream);
// Queues a buffer command. queueFull when the queue holds its length of
// blocks; paramErr for another command or a header that is not an
// uncompressed extended header of 1 or 2 channels of 16-bit samples at 1 Hz
// or more with its samples following it.
OSErr AudioStreamDoCommand(AudioStream* stream, const SndCommand& cmd);
// Acts at once on pause, resume, flush (empties the queue), quiet (drops
// the block playing; the queue plays on) and volume. paramErr for others.
OSErr AudioStreamDoImmediate(AudioStream* stream, const SndCommand& cmd);
// The stream's clock; 0 for null.
uint64_t AudioStreamMicroseconds(AudioStream* stream);
// Blocks queued and not yet begun (for checks).
int32_t AudioStreamQueued(AudioStream* stream);

// For the output device: adds frames of every stream, at the device's rate
// (whole hertz) and channel count, to the 16-bit-scale accumulator.
void AudioMixStreams(int32_t* accumulator, int32_t frames, int16_t channels, uint32_t rateHz);
