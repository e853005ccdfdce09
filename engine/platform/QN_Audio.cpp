/*
 * Commands wait in a ring per channel until a back end asks for output through AudioRenderOutput,
 * which pops them, sums the blocks they start and the streams into one 32-bit accumulator, then
 * clips the sum into the device's format. Two locks divide the work: gOutputLock covers channels,
 * format and rendering, while gDeviceLock covers whole open and close sequences. Code that needs
 * both takes gDeviceLock first and lets go of gOutputLock before it calls a back end's open or
 * close. A render trusts gOpen and gFormat, so these change before a device is closed and are set
 * before one is opened.
 */
#include "engine/platform/QN_Audio.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "engine/platform/QN_AudioBackends.h"
#include "engine/platform/QN_AudioStream.h"
#include "engine/platform/QN_Platform.h"

struct SndChannel {
    static constexpr int kQueueLength = 128;

    SndCommand queue[kQueueLength] = {};
    // The next free slot is not stored but derived as (head + count) % 128: with head 126 and
    // count 3 it is slot 1.
    int head = 0;  // index of the first queued command
    int count = 0; // queued commands
    SndCallBackProcPtr callBack = nullptr;

    // The block playing: the next frame and the frames left of it.
    const uint8_t* samples = nullptr;
    uint32_t framesLeft = 0;
    int32_t blockChannels = 1;
    uint16_t blockSampleSize = 16;
};

namespace {

// Held for every render and every change of the channels or the device
// format. Recursive, so that callbacks running inside a render can queue
// commands on their channel.
std::recursive_mutex gOutputLock;
// Owns its channels: AudioNewChannel adds them and AudioDisposeChannel deletes them. Guarded by
// gOutputLock.
std::vector<SndChannel*> gChannels;

struct DeviceFormat {
    uint32_t rate = 0;
    int16_t channels = 0;
    int16_t sampleSize = 0;
};
DeviceFormat gFormat;    // while open; guarded by gOutputLock
bool gOpen = false;      // guarded by gOutputLock
bool gOpenIsSdl = false; // which back end holds the device
// Serialises opening and closing the device, which happens without
// gOutputLock held: closing SDL's device waits for its callback, and the
// callback takes gOutputLock.
std::mutex gDeviceLock;
std::string gFailure; // why the last open failed; guarded by gDeviceLock

// Frames rendered per pass over the channels: the accumulator is fixed so a
// render never allocates.
constexpr int32_t kChunkFrames = 1024;
// Two slots a frame leave room for stereo. One buffer serves every render, which works because a
// render holds gOutputLock throughout.
int32_t gAccumulator[kChunkFrames * 2];

// Commands a channel may take in one chunk, so that blocks of no frames and
// their callbacks cannot keep a render going.
constexpr int kCommandsPerChunk = 64;

// Copies the command out before its slot is freed, so a callback that queues into the same slot
// cannot change the one being handled.
bool PopCommand(SndChannel& ch, SndCommand* cmd) {
    if (ch.count == 0)
        return false;
    *cmd = ch.queue[ch.head];
    ch.head = (ch.head + 1) % SndChannel::kQueueLength;
    --ch.count;
    return true;
}

// Clears the old block first, so a header refused here leaves the channel with no frames and
// RenderChannel goes on to the next command. The header's fields are copied, but the samples are
// read in place as the block plays.
void StartBlock(SndChannel& ch, const CmpSoundHeader* header) {
    ch.samples = nullptr;
    ch.framesLeft = 0;
    if (!header || !header->samplePtr || header->numFrames == 0)
        return;
    if ((header->numChannels != 1 && header->numChannels != 2) ||
        (header->sampleSize != 8 && header->sampleSize != 16))
        return;
    ch.samples = header->samplePtr;
    ch.framesLeft = header->numFrames;
    ch.blockChannels = header->numChannels;
    ch.blockSampleSize = header->sampleSize;
}

// One sample of the block on the 16-bit scale.
inline int32_t ReadSample(const uint8_t* p, uint16_t sampleSize) {
    // Moves offset binary to signed and scales it: 0 gives -32768, 128 gives 0 and 255 gives
    // 32512.
    if (sampleSize == 8)
        return (int32_t(p[0]) - 128) * 256;
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}

// Adds n frames of the playing block to the accumulator.
void AddFrames(SndChannel& ch, int32_t* acc, uint32_t n, int16_t outChannels) {
    const uint16_t size = ch.blockSampleSize;
    const int bytes = size / 8;
    const uint8_t* p = ch.samples;
    for (uint32_t k = 0; k < n; ++k) {
        int32_t left = ReadSample(p, size);
        int32_t right = left;
        p += bytes;
        if (ch.blockChannels == 2) {
            right = ReadSample(p, size);
            p += bytes;
        }
        if (outChannels == 2) {
            acc[2 * k] += left;
            acc[2 * k + 1] += right;
        } else {
            // A mono block has left equal to right, so the average returns the sample unchanged.
            acc[k] += (left + right) / 2;
        }
    }
    ch.samples = p;
    ch.framesLeft -= n;
}

// Fills the chunk from as many blocks as it takes, without a gap: with 300 frames left of a block
// and 1024 wanted, the next block starts at frame 300. When the queue runs dry it returns early,
// and the rest of the chunk keeps what the other channels added.
void RenderChannel(SndChannel& ch, int32_t* acc, int32_t frames, int16_t outChannels) {
    int32_t done = 0;
    int commands = 0;
    while (done < frames) {
        if (ch.framesLeft > 0) {
            const uint32_t n = std::min<uint32_t>(ch.framesLeft, uint32_t(frames - done));
            AddFrames(ch, acc + done * outChannels, n, outChannels);
            done += int32_t(n);
            continue;
        }
        SndCommand cmd;
        // The limit is tested before the pop, so the 65th command is not lost: it stays queued for
        // the next chunk, and this channel adds nothing more to the present one.
        if (commands++ == kCommandsPerChunk || !PopCommand(ch, &cmd))
            return;
        switch (cmd.cmd) {
        case bufferCmd:
            StartBlock(ch, reinterpret_cast<const CmpSoundHeader*>(cmd.param2));
            break;
        case callBackCmd:
            if (ch.callBack)
                ch.callBack(&ch, &cmd);
            break;
        default:
            break;
        }
    }
}

void WriteOutput(uint8_t* out, const int32_t* acc, int32_t samples, int16_t sampleSize) {
    for (int32_t i = 0; i < samples; ++i) {
        // Clipping comes before the narrowing to 16 bits, where a sum such as 40000 would
        // otherwise wrap to a negative value.
        const int32_t v = std::clamp<int32_t>(acc[i], -32768, 32767);
        if (sampleSize == 8) {
            // The reverse of the 8-bit reading: -32768 gives 0, 0 gives 128 and 32767 gives 255.
            out[i] = uint8_t((v >> 8) + 128);
        } else {
            const int16_t s = int16_t(v);
            std::memcpy(out + 2 * i, &s, 2);
        }
    }
}

void CloseDevice(bool sdl) {
    if (sdl)
        SdlAudioClose();
    else
        HeadlessAudioClose();
}

} // namespace

OSErr AudioOpenOutput(uint32_t rate, int16_t channels, int16_t sampleSize) {
    if ((channels != 1 && channels != 2) || (sampleSize != 8 && sampleSize != 16) ||
        (rate >> 16) == 0)
        return paramErr;
    std::lock_guard device(gDeviceLock);
    const bool sdl = !PlatformIsHeadless();
    {
        std::lock_guard lock(gOutputLock);
        if (gOpen && gOpenIsSdl == sdl && gFormat.rate == rate && gFormat.channels == channels &&
            gFormat.sampleSize == sampleSize)
            return noErr;
    }
    bool wasOpen;
    bool wasSdl;
    {
        std::lock_guard lock(gOutputLock);
        wasOpen = gOpen;
        wasSdl = gOpenIsSdl;
        // From here a render by the old device gives silence, until the new format is in place.
        gOpen = false;
    }
    if (wasOpen)
        CloseDevice(wasSdl);
    // The format is in place before the device can ask for output.
    {
        std::lock_guard lock(gOutputLock);
        gFormat = DeviceFormat{rate, channels, sampleSize};
        gOpenIsSdl = sdl;
        gOpen = true;
    }
    gFailure.clear();
    const bool opened = sdl ? SdlAudioOpen(rate, channels, sampleSize, &gFailure)
                            : HeadlessAudioOpen(rate, channels, sampleSize, &gFailure);
    // The format is zeroed again on failure, so AudioOutputFormat does not report a device that
    // never opened.
    if (!opened) {
        std::lock_guard lock(gOutputLock);
        gOpen = false;
        gFormat = DeviceFormat{};
        return notEnoughHardwareErr;
    }
    return noErr;
}

std::string AudioOutputFailure() {
    std::lock_guard device(gDeviceLock);
    return gFailure;
}

void AudioOutputFormat(uint32_t* rate, int16_t* channels, int16_t* sampleSize) {
    std::lock_guard lock(gOutputLock);
    *rate = gFormat.rate;
    *channels = gFormat.channels;
    *sampleSize = gFormat.sampleSize;
}

OSErr AudioOutputQuality(int16_t* channels, int16_t* sampleSize, uint32_t* rate) {
    *channels = 2;
    *sampleSize = 16;
    *rate = 0xAC440000; // 44100 Hz
    return noErr;
}

OSErr AudioNewChannel(SndChannel** chan, SndCallBackProcPtr callBack) {
    if (!chan)
        return paramErr;
    *chan = nullptr;
    SndChannel* ch = new (std::nothrow) SndChannel;
    if (!ch)
        return memFullErr;
    ch->callBack = callBack;
    std::lock_guard lock(gOutputLock);
    gChannels.push_back(ch);
    *chan = ch;
    return noErr;
}

// The pointer is looked up before it is used, so one that is not in the list gives badChannel. Do
// not call this from a callback running in a render: it would erase from gChannels while
// AudioRenderOutput walks it.
OSErr AudioDisposeChannel(SndChannel* chan) {
    if (!chan)
        return badChannel;
    std::lock_guard device(gDeviceLock);
    bool closeDevice = false;
    bool sdl = false;
    {
        std::lock_guard lock(gOutputLock);
        auto it = std::find(gChannels.begin(), gChannels.end(), chan);
        if (it == gChannels.end())
            return badChannel;
        gChannels.erase(it);
        delete chan;
        // Only sound channels count here; streams do not keep the device open.
        if (gChannels.empty() && gOpen) {
            closeDevice = true;
            sdl = gOpenIsSdl;
            gOpen = false;
            gFormat = DeviceFormat{};
        }
    }
    if (closeDevice)
        CloseDevice(sdl);
    return noErr;
}

int32_t AudioChannelCount() {
    std::lock_guard lock(gOutputLock);
    return int32_t(gChannels.size());
}

OSErr AudioQueueCommand(SndChannel* chan, const SndCommand& cmd) {
    if (!chan)
        return badChannel;
    std::lock_guard lock(gOutputLock);
    if (chan->count == SndChannel::kQueueLength)
        return queueFull;
    chan->queue[(chan->head + chan->count) % SndChannel::kQueueLength] = cmd;
    ++chan->count;
    return noErr;
}

OSErr AudioInsertCommand(SndChannel* chan, const SndCommand& cmd) {
    if (!chan)
        return badChannel;
    std::lock_guard lock(gOutputLock);
    if (chan->count == SndChannel::kQueueLength)
        return queueFull;
    // Adding 127 steps back one slot without going negative: head 0 becomes 127. Of two commands
    // inserted in turn, the second therefore runs first.
    chan->head = (chan->head + SndChannel::kQueueLength - 1) % SndChannel::kQueueLength;
    chan->queue[chan->head] = cmd;
    ++chan->count;
    return noErr;
}

OSErr AudioDoImmediate(SndChannel* chan, const SndCommand& cmd) {
    if (!chan)
        return badChannel;
    std::lock_guard lock(gOutputLock);
    switch (cmd.cmd) {
    case quietCmd:
        chan->samples = nullptr;
        chan->framesLeft = 0;
        return noErr;
    case flushCmd:
        chan->count = 0;
        return noErr;
    case callBackCmd: {
        // The callback takes a pointer it may write through, so it gets a copy of the caller's
        // const command. It runs on the calling thread with gOutputLock held.
        SndCommand copy = cmd;
        if (chan->callBack)
            chan->callBack(chan, &copy);
        return noErr;
    }
    default:
        // Takes gOutputLock a second time on this thread, which the recursive mutex allows.
        return AudioQueueCommand(chan, cmd);
    }
}

SndCallBackProcPtr AudioChannelCallBack(SndChannel* chan) {
    if (!chan)
        return nullptr;
    std::lock_guard lock(gOutputLock);
    return chan->callBack;
}

void AudioSetChannelCallBack(SndChannel* chan, SndCallBackProcPtr callBack) {
    if (!chan)
        return;
    std::lock_guard lock(gOutputLock);
    chan->callBack = callBack;
}

void AudioRenderOutput(uint8_t* out, int32_t frames, int16_t channels, int16_t sampleSize) {
    const size_t frameBytes = size_t(channels) * size_t(sampleSize / 8);
    std::lock_guard lock(gOutputLock);
    if (!gOpen || channels != gFormat.channels || sampleSize != gFormat.sampleSize) {
        // Closed, or between a close and the device's own end.
        std::memset(out, sampleSize == 8 ? 0x80 : 0, size_t(frames) * frameBytes);
        return;
    }
    while (frames > 0) {
        const int32_t n = std::min(frames, kChunkFrames);
        // Channels and streams only add to the accumulator, so each chunk must start from zero. A
        // request for 2500 frames is rendered as 1024, 1024 and 452.
        std::fill_n(gAccumulator, n * channels, 0);
        for (SndChannel* ch : gChannels)
            RenderChannel(*ch, gAccumulator, n, channels);
        AudioMixStreams(gAccumulator, n, channels, gFormat.rate >> 16);
        WriteOutput(out, gAccumulator, n * channels, sampleSize);
        out += size_t(n) * frameBytes;
        frames -= n;
    }
}
