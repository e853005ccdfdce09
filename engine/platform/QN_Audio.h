// Audio output: the one output device and the sound channels that feed it.
//
// A channel plays blocks of PCM one after another from a queue of commands,
// as the Mac's Sound Manager channels did: a buffer command plays a
// block, a callback command calls the channel's callback procedure once
// everything queued before it has played. The device sums what every
// channel plays, converts it to the device's channel count and clips it.
//
// The device is SDL's audio device on the SDL back end; on the headless
// back end nothing plays until HeadlessAudioPull (QN_HeadlessAudio.h) asks
// for output. Either way the channels are rendered on the thread that asks
// for output, with the output lock held: callbacks run there, and every
// call below that changes a channel waits for a render in progress to end.
// A callback may call AudioInsertCommand, AudioQueueCommand and
// AudioSetChannelCallBack on its own channel.
//
// Blocks play at the device's rate whatever rate their header names: the
// mixers that feed the channels run at the device's rate. Streamed music
// plays at its own rate on the streaming channels (QN_AudioStream.h), which
// the device mixes in with these.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/QN_MacTypes.h"

// A command to a sound channel: its number and two parameters. param2
// holds a number or an address.
struct SndCommand {
    uint16_t cmd;
    int16_t param1;
    intptr_t param2;
};

// The command numbers the channels act on.
constexpr uint16_t quietCmd = 3;     // stop the block playing
constexpr uint16_t flushCmd = 4;     // drop every queued command
constexpr uint16_t callBackCmd = 13; // call the channel's callback procedure
constexpr uint16_t soundCmd = 80;    // (in sound resources) a sampled sound for a note
constexpr uint16_t bufferCmd = 81;   // play the block of a CmpSoundHeader (param2)

constexpr OSErr notEnoughHardwareErr = -201;
constexpr OSErr queueFull = -203;
constexpr OSErr badChannel = -205;

struct SndChannel;
using SndChannelPtr = SndChannel*;
using SndCallBackProcPtr = void (*)(SndChannel* chan, SndCommand* cmd);

// What a buffer command plays: numFrames frames at samplePtr. 8-bit samples
// are offset binary (128 is silence), 16-bit samples signed big-endian;
// stereo frames hold the left sample first. The header and the samples
// must stay in place until the block has played.
struct CmpSoundHeader {
    const uint8_t* samplePtr;
    int32_t numChannels; // 1 or 2
    uint32_t sampleRate; // 16.16 fixed point, hertz
    uint32_t loopStart;  // not used: blocks play once
    uint32_t loopEnd;
    uint8_t encode; // 0xFE, the compressed-header form
    uint8_t baseFrequency;
    uint32_t numFrames;
    OSType format; // 'NONE': uncompressed
    int16_t compressionID;
    uint16_t packetSize;
    uint16_t sampleSize; // 8 or 16
};
constexpr uint8_t cmpSH = 0xFE;

// Opens the output device at a rate (16.16), channel count (1 or 2) and
// sample size (8 or 16). A device already open at that format stays open;
// at another format it is closed and opened again. notEnoughHardwareErr
// when the device cannot be opened (the channels then play nothing).
OSErr AudioOpenOutput(uint32_t rate, int16_t channels, int16_t sampleSize);
// Why the last open failed, in the sound system's words (UTF-8); empty once
// an open succeeds.
std::string AudioOutputFailure();
// The format the device was last opened at; zeros while it is closed.
void AudioOutputFormat(uint32_t* rate, int16_t* channels, int16_t* sampleSize);
// What the device can play: the format conversion of the back ends takes
// stereo, 16 bits and 44100 Hz wherever there is a device at all.
OSErr AudioOutputQuality(int16_t* channels, int16_t* sampleSize, uint32_t* rate);

// A new, idle channel with a callback procedure (may be null).
// memFullErr when it cannot be made.
OSErr AudioNewChannel(SndChannel** chan, SndCallBackProcPtr callBack);
// Stops the channel at once and frees it; the device closes with its last
// channel. badChannel for null.
OSErr AudioDisposeChannel(SndChannel* chan);
// The number of live channels.
int32_t AudioChannelCount();

// Appends a command to the channel's queue of 128; queueFull when full.
OSErr AudioQueueCommand(SndChannel* chan, const SndCommand& cmd);
// Puts a command at the front of the queue, ahead of everything queued.
OSErr AudioInsertCommand(SndChannel* chan, const SndCommand& cmd);
// Acts on a command at once, ahead of the queue: quiet stops the block
// playing (what is queued plays on), flush empties the queue, callback
// calls the callback procedure now; other commands are queued.
OSErr AudioDoImmediate(SndChannel* chan, const SndCommand& cmd);

SndCallBackProcPtr AudioChannelCallBack(SndChannel* chan);
void AudioSetChannelCallBack(SndChannel* chan, SndCallBackProcPtr callBack);

// For the back ends: frames of device output into out, in the format the
// back end opened (16-bit native-endian signed or 8-bit offset binary,
// stereo frames left first). Silence while the device is closed or opened
// at another format.
void AudioRenderOutput(uint8_t* out, int32_t frames, int16_t channels, int16_t sampleSize);
