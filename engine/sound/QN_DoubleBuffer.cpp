#include "engine/sound/QN_DoubleBuffer.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "engine/platform/QN_Clock.h"

std::atomic<uint8_t> musicCallBackFinishing{0};

namespace {

// One started chain: the record the callback command carries.
struct ChainRecord {
    ChainRecord* queueLink; // in gFreeList once the chain has ended
    int16_t queueType;
    std::atomic<int16_t> stopping;
    SndCallBackProcPtr savedCallBack;
    SndDoubleBufferHeader* header;
    CmpSoundHeader soundHeader; // what every buffer command of the chain plays
    SndChannel* channel;
};

// The records of ended chains, waiting to be freed, and every record not
// yet freed (so that disposing a channel can free the records of its
// chains, which then never reach gFreeList). Both under gRecordsLock:
// the clean-up procedure appends on the audio thread.
std::mutex gRecordsLock;
ChainRecord* gFreeList = nullptr;
std::vector<ChainRecord*> gRecords;

// Silence for 8-bit and for 16-bit output.
uint8_t gSilenceOnes[2048];
uint8_t gSilenceTwos[2048];
std::once_flag gSilenceMade;

// Waiting for a chain's clean-up: 1 ms steps, at most this many.
constexpr int kFinishSteps = 500;

void PlayBuffer(CmpSoundHeader& header, SndDoubleBuffer* buffer) {
    header.samplePtr = DoubleBufferSamples(buffer);
    header.numFrames = uint32_t(std::max(buffer->dbNumFrames, 0));
}

void Enqueue(ChainRecord* record) {
    std::lock_guard lock(gRecordsLock);
    record->queueLink = nullptr;
    ChainRecord** tail = &gFreeList;
    while (*tail)
        tail = &(*tail)->queueLink;
    *tail = record;
}

ChainRecord* Dequeue() {
    std::lock_guard lock(gRecordsLock);
    ChainRecord* record = gFreeList;
    if (record) {
        gFreeList = record->queueLink;
        gRecords.erase(std::find(gRecords.begin(), gRecords.end(), record));
    }
    return record;
}

bool DrivenByChain(SndChannel* channel) {
    const SndCallBackProcPtr proc = AudioChannelCallBack(channel);
    return proc == CarbonSndPlayDoubleBufferCallBackProc ||
           proc == CarbonSndPlayDoubleBufferCleanUpProc;
}

} // namespace

int32_t DoubleBufferFlags(SndDoubleBuffer* buffer) {
    return std::atomic_ref<int32_t>(buffer->dbFlags).load();
}
void SetDoubleBufferFlags(SndDoubleBuffer* buffer, int32_t flags) {
    std::atomic_ref<int32_t>(buffer->dbFlags).store(flags);
}
void AddDoubleBufferFlags(SndDoubleBuffer* buffer, int32_t flags) {
    std::atomic_ref<int32_t>(buffer->dbFlags).fetch_or(flags);
}
void ClearDoubleBufferFlags(SndDoubleBuffer* buffer, int32_t flags) {
    std::atomic_ref<int32_t>(buffer->dbFlags).fetch_and(~flags);
}

OSErr CarbonSndPlayDoubleBuffer(SndChannel* channel, SndDoubleBufferHeader* header) {
    if (!channel)
        return badChannel;
    if (!header)
        return paramErr;
    CleanUpChannelMemory();
    std::call_once(gSilenceMade,
                   [] { std::fill(std::begin(gSilenceOnes), std::end(gSilenceOnes), 0x80); });

    ChainRecord* record = new (std::nothrow) ChainRecord{};
    if (!record)
        return memFullErr;
    record->savedCallBack = AudioChannelCallBack(channel);
    record->header = header;
    record->channel = channel;
    CmpSoundHeader& sh = record->soundHeader;
    sh.numChannels = header->dbhNumChannels;
    sh.sampleRate = header->dbhSampleRate;
    sh.encode = cmpSH;
    sh.baseFrequency = 60;
    sh.format = FourCC("NONE");
    sh.compressionID = header->dbhCompressionID;
    sh.packetSize = uint16_t(header->dbhPacketSize);
    sh.sampleSize = uint16_t(header->dbhSampleSize);
    PlayBuffer(sh, header->dbhBufferPtr[0]);
    {
        std::lock_guard lock(gRecordsLock);
        gRecords.push_back(record);
    }

    AudioSetChannelCallBack(channel, CarbonSndPlayDoubleBufferCallBackProc);
    // Buffer 0 plays, then the callback runs with 0, the buffer just played.
    OSErr err = AudioQueueCommand(channel, {bufferCmd, 0, reinterpret_cast<intptr_t>(&sh)});
    if (err == noErr)
        err = AudioQueueCommand(channel, {callBackCmd, 0, reinterpret_cast<intptr_t>(record)});
    if (err != noErr) {
        {
            std::lock_guard lock(gRecordsLock);
            gRecords.erase(std::find(gRecords.begin(), gRecords.end(), record));
        }
        delete record;
        return err;
    }
    return noErr;
}

void CarbonSndPlayDoubleBufferCallBackProc(SndChannel* channel, SndCommand* command) {
    ChainRecord* record = reinterpret_cast<ChainRecord*>(command->param2);
    if (record->stopping.load() == 1)
        return;
    SndDoubleBufferHeader* header = record->header;
    const int i = command->param1 & 1;
    const int j = 1 - i;
    SndDoubleBuffer* played = header->dbhBufferPtr[i];
    SndDoubleBuffer* next = header->dbhBufferPtr[j];
    ClearDoubleBufferFlags(played, dbBufferReady);
    const int32_t nextFlags = DoubleBufferFlags(next);
    CmpSoundHeader& sh = record->soundHeader;
    if (nextFlags & dbBufferReady) {
        PlayBuffer(sh, next);
        command->param1 = int16_t(j);
        if (!(nextFlags & dbLastBuffer))
            header->dbhDoubleBack(channel, played);
        else
            AudioSetChannelCallBack(channel, CarbonSndPlayDoubleBufferCleanUpProc);
    } else {
        // Not ready: silence, and the mixer is not called until someone
        // else fills the waiting buffer.
        const int32_t channels = std::max<int32_t>(header->dbhNumChannels, 1);
        if (header->dbhSampleSize == 8) {
            sh.samplePtr = gSilenceOnes;
            sh.numFrames = uint32_t(2048 / channels);
        } else {
            sh.samplePtr = gSilenceTwos;
            sh.numFrames = uint32_t(2048 / (channels * std::max(header->dbhSampleSize / 8, 1)));
        }
        // A silent chain asked to end has nothing more to play: it ends
        // after this block rather than waiting for a buffer that nobody
        // will fill.
        if (nextFlags & dbLastBuffer)
            AudioSetChannelCallBack(channel, CarbonSndPlayDoubleBufferCleanUpProc);
    }
    InsertSndDoCommand(channel, command);
    const SndCommand play = {bufferCmd, 0, reinterpret_cast<intptr_t>(&sh)};
    InsertSndDoCommand(channel, &play);
}

void CarbonSndPlayDoubleBufferCleanUpProc(SndChannel* channel, SndCommand* command) {
    ChainRecord* record = reinterpret_cast<ChainRecord*>(command->param2);
    Enqueue(record);
    AudioSetChannelCallBack(channel, record->savedCallBack);
    musicCallBackFinishing.store(0);
}

void InsertSndDoCommand(SndChannel* channel, const SndCommand* command) {
    if (channel && command)
        AudioInsertCommand(channel, *command);
}

void CleanUpChannelMemory() {
    while (ChainRecord* record = Dequeue())
        delete record;
}

uint8_t FinishDoubleBufferChain(SndChannel* channel, SndDoubleBufferHeader* header) {
    if (!channel || !header)
        return 0;
    musicCallBackFinishing.store(1);
    AddDoubleBufferFlags(header->dbhBufferPtr[0], dbLastBuffer);
    AddDoubleBufferFlags(header->dbhBufferPtr[1], dbLastBuffer);
    for (int step = 0; step < kFinishSteps && musicCallBackFinishing.load() != 0; ++step)
        CurrentClock().SleepMicroseconds(1000);
    if (musicCallBackFinishing.load() == 0)
        return 1;
    // The device did not play: the chain's commands are dropped and its
    // record ends here, as the clean-up would have ended it.
    const SndCommand flush = {flushCmd, 0, 0};
    const SndCommand quiet = {quietCmd, 0, 0};
    AudioDoImmediate(channel, flush);
    AudioDoImmediate(channel, quiet);
    std::vector<ChainRecord*> ended;
    {
        std::lock_guard lock(gRecordsLock);
        for (ChainRecord* record : gRecords) {
            bool queued = false;
            for (ChainRecord* r = gFreeList; r; r = r->queueLink)
                queued = queued || r == record;
            if (record->channel == channel && record->header == header && !queued)
                ended.push_back(record);
        }
    }
    for (ChainRecord* record : ended) {
        record->stopping.store(1);
        AudioSetChannelCallBack(channel, record->savedCallBack);
        Enqueue(record);
    }
    musicCallBackFinishing.store(0);
    return 0;
}

OSErr MySndDoImmediate(SndChannel* channel, const SndCommand* command) {
    if (!command)
        return paramErr;
    if ((command->cmd == quietCmd || command->cmd == flushCmd) && channel && DrivenByChain(channel))
        return noErr;
    return AudioDoImmediate(channel, *command);
}

OSErr SndNewChannelOrig(SndChannel** channel, int16_t, int32_t, SndCallBackProcPtr callBack) {
    return AudioNewChannel(channel, callBack);
}

OSErr SndDisposeChannelOrig(SndChannel*& channel, uint8_t) {
    SndChannel* gone = channel;
    const OSErr err = AudioDisposeChannel(gone);
    if (err != noErr)
        return err;
    channel = nullptr;
    // No callback of the channel can run now: its chains' records go.
    std::vector<ChainRecord*> freed;
    {
        std::lock_guard lock(gRecordsLock);
        ChainRecord** link = &gFreeList;
        while (*link) {
            if ((*link)->channel == gone)
                *link = (*link)->queueLink;
            else
                link = &(*link)->queueLink;
        }
        for (auto it = gRecords.begin(); it != gRecords.end();) {
            if ((*it)->channel == gone) {
                freed.push_back(*it);
                it = gRecords.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (ChainRecord* record : freed)
        delete record;
    return noErr;
}

void SetOutputRate() {}

void RestoreOutputRate() {}

OSErr GetSoundQuality(int16_t* channels, int16_t* sampleSize, uint32_t* rate) {
    if (!channels || !sampleSize || !rate)
        return paramErr;
    return AudioOutputQuality(channels, sampleSize, rate);
}

NumVersion SoundManagerVersion() {
    // The sound services are always there; the version of the last Sound
    // Manager, which the engine's callers were written against.
    return NumVersion{3, 0x60, 0x80, 0};
}

int64_t WideToSInt64(uint32_t high, uint32_t low) {
    return int64_t((uint64_t(high) << 32) | low);
}
