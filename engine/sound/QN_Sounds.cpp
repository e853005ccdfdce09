/*
 * Loads sounds from resources or audio files, keeps them in soundLIST and frees them again.
 * LoadSound and LoadSoundFile both build a temporary 'snd ' block and hand it to LoadSoundData,
 * which checks the header, converts or copies the samples, and then attaches the result to the
 * sound. The data and param2 of a sound change under s_channelLOCK when it is attached, released,
 * unlocked or realigned, because channels may be playing it. param2 is an address into a movable
 * block: it is 0 after loading and has to be set by TempLock or RealignSoundMemory before use.
 */
#include "engine/sound/QN_Sounds.h"

#include <cstring>
#include <vector>

#include "engine/core/QN_Atomics.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/sound/QN_CompressedSound.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_SoundConvert.h"
#include "engine/sound/QN_SoundHeaders.h"

// Never destroyed: sounds that are globals of other files are released
// after this file's globals would be.
AtomicItemListTemplate<SndCommand2*>& soundLIST = *new AtomicItemListTemplate<SndCommand2*>;
// While this is 0, LoadSoundData leaves new sounds out of soundLIST, and UnlockSoundMemory,
// RealignSoundMemory and SaveSoundResource then pass them by.
uint8_t editSoundList = 1;

namespace {

void ReportHeaderCheck(SoundHeaderCheck check, ConstStringPtr name) {
    switch (check) {
    case SoundHeaderCheck::ok:
        return;
    case SoundHeaderCheck::compressed:
        ErrorDialog("Compressed sound header format unsupported."_p, name, 0, 1);
        return;
    case SoundHeaderCheck::unknown:
        ErrorDialog("Unknown sound header format!"_p, name, 0, 1);
        return;
    case SoundHeaderCheck::damaged:
        ErrorDialog("The sound data is damaged!"_p, name, 0, 1);
        return;
    case SoundHeaderCheck::channels:
        ErrorDialog("The sound has an unsupported number of channels!"_p, name, 0, 1);
        return;
    case SoundHeaderCheck::sampleSize:
        ErrorDialog("The sound has an unsupported sample size!"_p, name, 0, 1);
        return;
    case SoundHeaderCheck::rate:
        ErrorDialog("The sound has no sample rate!"_p, name, 0, 1);
        return;
    }
}

using ConverterProc = Handle (*)(Handle);

// The converter for a source, by the preferences' channels and size; the
// preferences count as 16-bit only at exactly 16.
ConverterProc ChooseConverter(int16_t sampleSize, bool stereo) {
    const bool prefsStereo = audioPREFS.stereo != 0;
    const bool prefs16 = audioPREFS.sampSize == 16;
    // Sounds are reduced but never widened: 8-bit sources stay 8-bit under 16-bit preferences, and
    // mono sources stay mono under stereo ones.
    if (sampleSize == 8)
        return stereo ? (prefsStereo ? ConvertSound_8s_8s : ConvertSound_8s_8m)
                      : ConvertSound_8m_8m;
    if (!stereo)
        return prefs16 ? ConvertSound_16m_16m : ConvertSound_16m_8m;
    if (prefsStereo)
        return prefs16 ? ConvertSound_16s_16s : ConvertSound_16s_8s;
    return prefs16 ? ConvertSound_16s_16m : ConvertSound_16s_8m;
}

// A copy of the header and the frames present, with the frame count and
// the loop points cut to them. Only extended headers reach here (8-bit
// sounds are always converted).
Handle CopySound(const uint8_t* header, const SoundHeaderInfo& info) {
    // info.frames is already cut to the bytes present, so the copy below cannot read past the
    // source block. The resource prefix is left behind: the new block starts with the header.
    const size_t samples = size_t(info.frames) * info.frameBytes;
    Handle copy = NewHandle(info.headerSize + samples);
    if (!copy)
        return nullptr;
    uint8_t* out = reinterpret_cast<uint8_t*>(*copy);
    std::memcpy(out, header, info.headerSize + samples);
    uint32_t loopStart = std::min(info.loopStart, info.frames);
    const uint32_t loopEnd = std::min(info.loopEnd, info.frames);
    // Keeps start <= end. With 500 frames a loop of 400 to 900 becomes 400 to 500, and one of 600
    // to 900 collapses to the empty loop 500 to 500.
    if (loopEnd < loopStart)
        loopStart = loopEnd;
    uint8_t* p = out + kHeaderLoopStart;
    PutU32(p, loopStart);
    PutU32(p, loopEnd);
    p = out + kHeaderFrames;
    PutU32(p, info.frames);
    return copy;
}

} // namespace

SndCommand2::SndCommand2() {
    cmd = 0;
    param1 = 0;
    param2 = 0;
}

SndCommand2::~SndCommand2() {
    DisposeSound(this);
}

void SndCommand2::TempLock() {
    if (!data || !*data) {
        ErrorDialog("A sound was not loaded for TempLock()!"_p, name, 0, 1);
        return;
    }
    // The lock comes before the address is taken, since an unlocked block may move and leave
    // param2 stale.
    HLock(data);
    param2 = reinterpret_cast<intptr_t>(*data);
}

void LoadSound(SndCommand2* sound, OSType type, ConstStringPtr name, uint8_t instrument,
               int8_t rateDivisor) {
    // Read before Reset, which puts the data parameters back to their defaults.
    const uint8_t report = dataPARAMS.reportErrors;
    dataPARAMS.Reset();
    SwitchFile(GetCurFile());
    if (!audioPREFS.initialized) {
        ErrorDialog("The audio quality preferences have not been initialized!"_p, "LoadSound()"_p,
                    0, 1);
        return;
    }
    if (!sound)
        return;
    // Released before the lookup, so a resource that is then not found leaves the sound empty.
    if (sound->data)
        DisposeSound(sound);
    StoredResource* res = ResGetNamed(type, name, false);
    if (!res) {
        // Idle sounds are unlocked and the memory tidied before one retry.
        UnlockSoundMemory();
        res = ResGetNamed(type, name, false);
    }
    if (!res) {
        // Any error other than a plain missing resource is reported as a memory failure, whatever
        // the caller chose for error reporting.
        if (ResLastError() != resNotFound) {
            ReportMemoryError("LoadSound()"_p);
            return;
        }
        Str255 text = {0};
        Str255 typeText;
        GetStringFromCode(typeText, type);
        AddString(typeText, text);
        AddString("    \""_p, text);
        AddString(name, text);
        AddString("\""_p, text);
        if (!report) {
            AlertDialog("The sound could not be loaded:"_p, text, "OK"_p);
            return;
        }
        ReportResError(text);
        return;
    }
    const size_t size = ResSize(res);
    // The converters take a Handle, so the resource's bytes are copied into one. LoadSoundData
    // does not keep it, and it is disposed right after.
    Handle copy = NewHandle(size);
    if (!copy) {
        ReportMemoryError("LoadSound()"_p);
        return;
    }
    if (size)
        std::memcpy(*copy, ResData(res), size);
    LoadSoundData(sound, copy, name, instrument, rateDivisor);
    DisposeHandle(copy);
}

OSErr LoadSoundFile(SndCommand2* sound, const char* path, int8_t rateDivisor) {
    CompressedSound stream;
    if (!sound || !stream.Load(path))
        return fnfErr;
    Handle block = nullptr;
    // The stream is decoded to 16-bit samples, so the block gets an extended header even for mono;
    // that is why the samples are found at kExtHeaderSize below.
    const OSErr err = BuildSoundHandle(&block, int16_t(stream.Channels()), stream.Rate(), 16, 60,
                                       nullptr, stream.Length());
    if (err != noErr)
        return err;
    HLock(block);
    const int32_t offset = GetSoundDataOffset(block);
    uint8_t* first = reinterpret_cast<uint8_t*>(*block) + offset + kExtHeaderSize;
    uint8_t* const blockEnd = reinterpret_cast<uint8_t*>(*block) + GetHandleSize(block);
    uint8_t* at = first;
    for (;;) {
        const int32_t room = int32_t(std::min<ptrdiff_t>(blockEnd - at, INT32_MAX));
        const int32_t got = room > 0 ? stream.GetNextBuffer(at, room) : 0;
        if (got < 1)
            break;
        at += got;
    }
    // A file that delivers less than it declared plays what it delivered.
    const uint32_t frames = uint32_t((at - first) / (stream.Channels() * 2));
    // Overwrites the frame count that BuildSoundHandle derived from the declared length. If 4000
    // stereo bytes were declared and 3000 arrived, the count drops from 1000 to 3000 / 4 = 750,
    // and LoadSoundData ignores the unfilled rest.
    uint8_t* count = reinterpret_cast<uint8_t*>(*block) + offset + kHeaderFrames;
    PutU32(count, frames);
    HUnlock(block);
    Str255 name;
    CToPStr(path, name);
    LoadSoundData(sound, block, name, 0, rateDivisor);
    DisposeHandle(block);
    stream.Dispose();
    return noErr;
}

void LoadSoundData(SndCommand2* sound, Handle source, ConstStringPtr name, uint8_t instrument,
                   int8_t rateDivisor) {
    if (!sound || !source || !*source)
        return;
    const uint8_t* block = reinterpret_cast<const uint8_t*>(*source);
    const size_t size = GetHandleSize(source);
    const int32_t offset = FindSoundHeaderOffset(block, size);
    SoundHeaderInfo info = {};
    const SoundHeaderCheck check = offset < 0 ? SoundHeaderCheck::damaged
                                              : ReadSoundHeader(block, size, size_t(offset), &info);
    // Checked before the old data is released, so a refused source does not touch what the sound
    // holds at this point.
    if (check != SoundHeaderCheck::ok) {
        ReportHeaderCheck(check, name);
        return;
    }
    // A sound loaded again is released first, so no channel keeps reading
    // the old data.
    if (sound->data)
        DisposeSound(sound);

    const bool stereo = info.channels == 2;
    // Both rates are 16.16, so they compare directly. An 8-bit sound goes through a converter even
    // when it fits the preferences; the plain copy therefore sees only 16-bit samples.
    const bool convert = info.rate > audioPREFS.sampRate || info.sampleSize > audioPREFS.sampSize ||
                         (stereo && !audioPREFS.stereo) || info.sampleSize == 8;
    Handle data = convert ? ChooseConverter(info.sampleSize, stereo)(source)
                          : CopySound(block + offset, info);
    if (!data) {
        // The converters report their own failures.
        if (!convert)
            ReportMemoryError("LoadSound()"_p);
        return;
    }
    // The converters answer a locked block but CopySound does not; locking here covers both until
    // the HUnlock below.
    HLock(data);

    sound->cmd = instrument ? soundCmd : bufferCmd;
    sound->param1 = 0;
    if (FileClass* current = GetCurFile())
        sound->file = *current;
    sound->instrument = instrument;
    sound->rateDivisor = rateDivisor;
    CopyString(name ? name : ""_p, sound->name);

    // 2 halves the playing speed: an octave down.
    if (rateDivisor > 1) {
        // The new block starts with its header, so the rate is at a fixed place. Dividing it after
        // conversion drops no samples: 22050 Hz (0x56220000) with a divisor of 2 becomes 11025 Hz
        // (0x2B110000).
        uint8_t* rate = reinterpret_cast<uint8_t*>(*data) + kHeaderRate;
        const uint32_t divided = GetU32(rate) / uint32_t(rateDivisor);
        PutU32(rate, divided);
    }
    {
        // The data is attached once its header is final, so a channel never sees the undivided
        // rate.
        std::lock_guard lock(s_channelLOCK);
        sound->data = data;
        sound->param2 = 0;
    }
    if (editSoundList)
        soundLIST.AddLastItem(sound);
    HUnlock(data);
    CheckSound(sound);
}

void DisposeSound(SndCommand2* sound) {
    // A released sound has null data, so the destructor may follow an explicit call without
    // freeing twice.
    if (!sound || !sound->data)
        return;
    Handle old;
    {
        // The channels that play it stop in the same hold of the lock that
        // takes the data away, so none is left pointing into the old block.
        std::lock_guard lock(s_channelLOCK);
        if (sound->useCount != 0)
            QuietChannelsPlaying(sound);
        old = sound->data;
        sound->param2 = 0;
        sound->data = nullptr;
    }
    if (editSoundList)
        soundLIST.RemoveItem(sound);
    // By now neither the sound nor a channel refers to the block, so it can be freed outside the
    // lock.
    DisposeHandle(old);
}

void UnlockSoundMemory() {
    std::lock_guard lock(s_channelLOCK);
    soundLIST.ForEachItem([](SndCommand2* sound) {
        if (sound->data && sound->useCount == 0) {
            // Once unlocked the block may move, so the old address is cleared rather than left to
            // go stale.
            sound->param2 = 0;
            HUnlock(sound->data);
        }
    });
}

void RealignSoundMemory() {
    std::lock_guard lock(s_channelLOCK);
    soundLIST.ForEachItem([](SndCommand2* sound) {
        // This locks nothing: for an unlocked block the address holds only until it next moves.
        if (sound->data)
            sound->param2 = reinterpret_cast<intptr_t>(*sound->data);
    });
}

OSErr BuildSoundHandle(Handle* out, int16_t channels, uint32_t rate, int16_t sampleSize,
                       int16_t baseNote, const void* samples, uint32_t byteCount) {
    if (!out)
        return paramErr;
    *out = nullptr;
    int16_t headerLen = 0;
    // A trial run on a scratch block checks the arguments and yields the header length before the
    // real size is known. 100 bytes are enough for the longest header, 20 + 64 = 84.
    Handle probe = NewHandleClear(100);
    if (!probe)
        return memFullErr;
    const OSErr err =
        SetupSndHeader(probe, channels, rate, sampleSize, FourCC("NONE"), baseNote, 0, &headerLen);
    DisposeHandle(probe);
    if (err != noErr)
        return err;
    Handle block = NewHandleClear(size_t(headerLen) + byteCount);
    if (!block)
        return memFullErr;
    SetupSndHeader(block, channels, rate, sampleSize, FourCC("NONE"), baseNote, byteCount,
                   &headerLen);
    if (samples && byteCount)
        std::memcpy(*block + headerLen, samples, byteCount);
    *out = block;
    return noErr;
}

void NewSoundCommand(SndCommand* command, int32_t byteCount, int32_t create) {
    if (!command)
        return;
    // Tested before create, so an existing block brings the beep even when none was asked for, and
    // it is never replaced.
    if (command->param2 != 0) {
        Beep();
        return;
    }
    if (!create)
        return;
    Ptr block = NewPtrClear(size_t(byteCount > 0 ? byteCount : 0));
    if (!block) {
        ReportMemoryError("NewSoundCommand()"_p);
        return;
    }
    command->cmd = bufferCmd;
    command->param1 = 0;
    command->param2 = reinterpret_cast<intptr_t>(block);
}

void SaveSoundResource(SndCommand2* sound, ConstStringPtr, FileClass* target) {
    if (!sound || !soundLIST.FindItem(sound))
        return;
    PushFile();
    // Works on a copy of the file record, so opening and closing it here leaves the sound's own
    // record alone. What gets saved is the resource as stored in that file, not the converted
    // samples in memory.
    FileClass source = sound->file;
    // A file that is still open stays open: only a copy opened here is closed.
    const bool openedHere = !source.isOpen;
    void* block = nullptr;
    if (OpenFile(&source, 0, 0, 0) == noErr) {
        LoadData_Name(&block, FourCC("snd "), sound->name);
        if (!target || !target->isOpen) {
            ErrorDialog("The file is not open!"_p, "SaveSoundResource()"_p, 0, 1);
        } else if (block) {
            SwitchFile(target);
            SaveData_Name(&block, FourCC("snd "), sound->name);
        }
        if (openedHere)
            CloseFile(&source);
    }
    // Reached on the failing paths too, so the loaded block is freed and the PushFile above is
    // matched by PopFile.
    if (block)
        DisposeData(&block);
    PopFile();
}

void LoadFileData(FileClass* file, Handle* out) {
    if (!file) {
        ErrorDialog("The import text file is nil."_p, "LoadFileData()"_p, 0, 1);
        return;
    }
    if (!file->isOpen) {
        ErrorDialog("The import text file is closed."_p, "LoadFileData()"_p, 0, 1);
        return;
    }
    std::vector<uint8_t> bytes;
    file->ReadDataFork(&bytes);
    Handle block = NewHandle(bytes.size());
    if (!block) {
        ReportMemoryError("LoadFileData()"_p);
        return;
    }
    // An empty file still yields a block, of zero length.
    if (!bytes.empty())
        std::memcpy(*block, bytes.data(), bytes.size());
    HLock(block);
    // On success the caller owns the block; without an out pointer nobody could free it, so it is
    // disposed here.
    if (out)
        *out = block;
    else
        DisposeHandle(block);
}
