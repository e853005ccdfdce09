// Double-buffered output: each software mixer plays through a sound channel
// of its own, fed by a chain of two buffers that take turns. One plays while
// the mixer refills the other; the mixer is called back each time a buffer
// has finished. A buffer that is not ready when its turn comes is replaced
// by a block of silence, and a chain is ended by marking its buffers as the
// last. Also here: the wrappers of the platform's channel calls, the output
// rate and the queries of what the output can play.
//
// The callback and clean-up procedures, and the mixers they call, run on
// the audio thread; chains are started and ended on the main thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/QN_Version.h"
#include "engine/platform/QN_Audio.h"
#include "engine/platform/QN_MacTypes.h"

// One buffer: its frame count, flags and two words of user information,
// then the sample bytes (DoubleBufferSamples).
struct SndDoubleBuffer {
    int32_t dbNumFrames;
    int32_t dbFlags; // read and written through the flag calls below
    int32_t dbUserInfo[2];
};
constexpr int32_t dbBufferReady = 1;
constexpr int32_t dbLastBuffer = 4;
// The bytes a buffer block takes besides its samples.
constexpr int32_t kDoubleBufferOverhead = 20;

inline uint8_t* DoubleBufferSamples(SndDoubleBuffer* buffer) {
    return reinterpret_cast<uint8_t*>(buffer) + sizeof(SndDoubleBuffer);
}
// The flags are shared by the thread that fills a buffer and the one that
// plays it.
int32_t DoubleBufferFlags(SndDoubleBuffer* buffer);
void SetDoubleBufferFlags(SndDoubleBuffer* buffer, int32_t flags);
void AddDoubleBufferFlags(SndDoubleBuffer* buffer, int32_t flags);
void ClearDoubleBufferFlags(SndDoubleBuffer* buffer, int32_t flags);

// Fills the buffer that has just played.
using SndDoubleBackProcPtr = void (*)(SndChannel* chan, SndDoubleBuffer* buffer);

struct SndDoubleBufferHeader {
    int16_t dbhNumChannels;
    int16_t dbhSampleSize;
    int16_t dbhCompressionID;
    int16_t dbhPacketSize;
    uint32_t dbhSampleRate; // 16.16
    SndDoubleBuffer* dbhBufferPtr[2];
    SndDoubleBackProcPtr dbhDoubleBack;
};

// Set by whoever ends a chain; cleared by the clean-up procedure once the
// chain's last buffer has played.
extern std::atomic<uint8_t> musicCallBackFinishing;

// Starts a chain of buffers on the channel: buffer 0 plays first, whatever
// it holds. badChannel for a null channel, paramErr for a null header, or
// the error of allocating or queueing.
OSErr CarbonSndPlayDoubleBuffer(SndChannel* channel, SndDoubleBufferHeader* header);
// The chain's procedures, installed as the channel's callback.
void CarbonSndPlayDoubleBufferCallBackProc(SndChannel* channel, SndCommand* command);
void CarbonSndPlayDoubleBufferCleanUpProc(SndChannel* channel, SndCommand* command);
// Puts a command at the front of the channel's queue.
void InsertSndDoCommand(SndChannel* channel, const SndCommand* command);
// Frees the records of every chain that has ended.
void CleanUpChannelMemory();
// Ends the chain on the channel by the last-buffer protocol: sets
// musicCallBackFinishing, marks both buffers of the header as the last and
// waits for the clean-up, at most about half a second. A chain whose
// device does not play in that time is ended without it. 1 when the
// clean-up ran, 0 when the chain was ended without it.
uint8_t FinishDoubleBufferChain(SndChannel* channel, SndDoubleBufferHeader* header);

// Passes a command to the channel at once; quiet and flush to a channel
// that a chain drives are swallowed (0).
OSErr MySndDoImmediate(SndChannel* channel, const SndCommand* command);
// The platform's channel creation and disposal. Disposal stops the channel
// at once, frees the records of its chains and clears the reference.
OSErr SndNewChannelOrig(SndChannel** channel, int16_t synth, int32_t init,
                        SndCallBackProcPtr callBack);
OSErr SndDisposeChannelOrig(SndChannel*& channel, uint8_t quietNow);

// The output device's rate belongs to the user: nothing is changed, at
// start or at the end.
void SetOutputRate();
void RestoreOutputRate();
// The output's channel count, sample size and 16.16 rate.
OSErr GetSoundQuality(int16_t* channels, int16_t* sampleSize, uint32_t* rate);
// The version of the sound services.
NumVersion SoundManagerVersion();
// high × 2^32 + low.
int64_t WideToSInt64(uint32_t high, uint32_t low);
