/*
 * Finds, reads and writes the sampled-sound headers inside 'snd ' resources. FindSoundHeaderOffset
 * takes a byte offset from the resource's command list; ReadSoundHeader checks the bytes there and
 * fills a SoundHeaderInfo, while the handle-based getters go through HeaderOf and read single
 * fields. SetupSndHeader works the other way and writes a prefix whose one command leads the
 * finder back to the header. Nothing here locks a handle, so a pointer into one holds only while
 * its block stays in place.
 */
#include "engine/sound/QN_SoundHeaders.h"

#include <algorithm>
#include <cstring>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/platform/QN_Audio.h"
#include "engine/platform/QN_BigEndian.h"

namespace {

// The data-offset flag of a command stored in a resource: param2 is then
// an offset from the start of the resource.
constexpr uint16_t kDataOffsetFlag = 0x8000;
constexpr uint16_t kSampledSynth = 5;
constexpr uint32_t kInitMono = 0x80;
constexpr uint32_t kInitStereo = 0xC0;

// PutU32 moves the pointer it is given past the bytes written. Taking p by value keeps the
// caller's header pointer at the start, so fields can be written by offset.
void Put32At(uint8_t* p, uint32_t v) {
    PutU32(p, v);
}

// Reports an encode the sound code cannot play; answers true when it did.
bool ReportBadEncode(const uint8_t* header, ConstStringPtr context) {
    const uint8_t encode = header[kHeaderEncode];
    if (encode == stdSH || encode == extSH)
        return false;
    if (encode == cmpSH)
        ErrorDialog("Compressed sound header format unsupported."_p, context, 0, 1);
    else
        ErrorDialog("Unknown sound header format!"_p, context, 0, 1);
    return true;
}

// The header of a handle whose bytes hold at least the fixed fields of a
// standard header, or null.
uint8_t* HeaderOf(Handle sound) {
    if (!sound || !*sound)
        return nullptr;
    const int32_t offset = GetSoundDataOffset(sound);
    // This covers the 22 bytes both layouts share; a caller that reads the extended fields beyond
    // them has to check for 64 bytes itself.
    if (offset < 0 || size_t(offset) + kStdHeaderSize > GetHandleSize(sound))
        return nullptr;
    return reinterpret_cast<uint8_t*>(*sound) + offset;
}

} // namespace

SoundHeaderCheck ReadSoundHeader(const uint8_t* block, size_t size, size_t offset,
                                 SoundHeaderInfo* info) {
    // The offset is compared first, because the unsigned subtraction would wrap to a huge count
    // for an offset past the end.
    if (!block || offset > size || size - offset < kStdHeaderSize)
        return SoundHeaderCheck::damaged;
    const uint8_t* h = block + offset;
    // Fields gather in a local copy that reaches info at the very end, so info stays untouched
    // unless the answer is ok.
    SoundHeaderInfo r = {};
    r.encode = h[kHeaderEncode];
    r.rate = GetU32(h + kHeaderRate);
    r.loopStart = GetU32(h + kHeaderLoopStart);
    r.loopEnd = GetU32(h + kHeaderLoopEnd);
    r.baseNote = h[kHeaderBaseNote];
    if (r.encode == cmpSH)
        return SoundHeaderCheck::compressed;
    if (r.encode == stdSH) {
        r.headerSize = kStdHeaderSize;
        r.channels = 1;
        r.sampleSize = 8;
        r.frameBytes = 1;
        r.storedFrames = GetU32(h + kHeaderLength);
    } else if (r.encode == extSH) {
        if (size - offset < kExtHeaderSize)
            return SoundHeaderCheck::damaged;
        r.headerSize = kExtHeaderSize;
        // The full 32 bits are compared before the count is narrowed to int16_t, so a stored
        // 0x10001 is refused instead of passing as 1.
        const uint32_t channels = GetU32(h + kHeaderLength);
        if (channels != 1 && channels != 2)
            return SoundHeaderCheck::channels;
        // The size is the low byte of its 16-bit field.
        const int8_t sampleSize = int8_t(h[kHeaderSampleSize + 1]);
        if (sampleSize != 8 && sampleSize != 16)
            return SoundHeaderCheck::sampleSize;
        r.channels = int16_t(channels);
        r.sampleSize = sampleSize;
        r.frameBytes = uint32_t(channels) * uint32_t(sampleSize / 8);
        r.storedFrames = GetU32(h + kHeaderFrames);
    } else {
        return SoundHeaderCheck::unknown;
    }
    // The upper 16 bits are whole hertz: 22050 Hz is stored as 0x56220000.
    if ((r.rate >> 16) == 0)
        return SoundHeaderCheck::rate;
    // Counts whole frames; a trailing part frame is dropped. A 16-bit stereo header that declares
    // 1000 frames but is followed by 2002 bytes gives 2002 / 4 = 500 frames, while storedFrames
    // stays 1000.
    const size_t present = (size - offset - r.headerSize) / r.frameBytes;
    r.frames = uint32_t(std::min<size_t>(r.storedFrames, present));
    *info = r;
    return SoundHeaderCheck::ok;
}

int32_t FindSoundHeaderOffset(const uint8_t* resource, size_t size) {
    if (!resource || size < 4)
        return -1;
    size_t pos;
    const uint16_t format = GetU16(resource);
    if (format == 1) {
        // Data types of 6 bytes each: a 16-bit type and 32-bit init options.
        pos = 4 + 6 * size_t(GetU16(resource + 2));
    } else if (format == 2) {
        pos = 4; // after the reference count
    } else {
        return -1;
    }
    if (pos + 2 > size)
        return -1;
    const size_t commands = GetU16(resource + pos);
    pos += 2;
    // With one data type in format 1 the command count sits at byte 10 and the first command at
    // 12. A count larger than the block can hold ends the walk at the last complete 8-byte
    // command.
    for (size_t i = 0; i < commands && pos + 8 <= size; ++i, pos += 8) {
        const uint16_t cmd = GetU16(resource + pos);
        const uint16_t number = cmd & ~kDataOffsetFlag;
        if ((cmd & kDataOffsetFlag) && (number == soundCmd || number == bufferCmd)) {
            const uint32_t offset = GetU32(resource + pos + 4);
            return offset < size ? int32_t(offset) : -1;
        }
    }
    return -1;
}

int32_t GetSoundDataOffset(Handle sound) {
    if (!sound || !*sound)
        return -1;
    return FindSoundHeaderOffset(reinterpret_cast<const uint8_t*>(*sound), GetHandleSize(sound));
}

uint8_t* GetSoundSamples(Handle sound) {
    uint8_t* h = HeaderOf(sound);
    if (!h || ReportBadEncode(h, ""_p))
        return nullptr;
    return h + (h[kHeaderEncode] == stdSH ? kStdHeaderSize : kExtHeaderSize);
}

uint32_t GetSoundNumSamplesInBytes(Handle sound) {
    uint8_t* h = HeaderOf(sound);
    if (!h || ReportBadEncode(h, ""_p))
        return 0;
    if (h[kHeaderEncode] == stdSH)
        return GetU32(h + kHeaderLength);
    const size_t offset = size_t(h - reinterpret_cast<uint8_t*>(*sound));
    if (GetHandleSize(sound) - offset < kExtHeaderSize)
        return 0;
    // Frames times channels times bits / 8, so 1000 stereo 16-bit frames give 4000. The result is
    // held at UINT32_MAX instead of being cut to its low 32 bits.
    const uint64_t bytes = uint64_t(GetU32(h + kHeaderFrames)) * GetU32(h + kHeaderLength) *
                           (GetU16(h + kHeaderSampleSize) & 0xFF) / 8;
    return uint32_t(std::min<uint64_t>(bytes, UINT32_MAX));
}

uint32_t GetSampleRate(Handle sound) {
    const uint8_t* h = HeaderOf(sound);
    return h ? GetU32(h + kHeaderRate) : 0;
}

void WriteStandardHeader(uint8_t* header, uint32_t length, uint32_t rate, uint32_t loopStart,
                         uint32_t loopEnd, uint8_t baseNote) {
    std::memset(header, 0, kStdHeaderSize);
    Put32At(header + kHeaderLength, length);
    Put32At(header + kHeaderRate, rate);
    Put32At(header + kHeaderLoopStart, loopStart);
    Put32At(header + kHeaderLoopEnd, loopEnd);
    header[kHeaderEncode] = stdSH;
    header[kHeaderBaseNote] = baseNote;
}

void WriteExtendedHeader(uint8_t* header, int16_t channels, uint32_t rate, uint32_t loopStart,
                         uint32_t loopEnd, uint32_t frames, int16_t sampleSize, uint8_t baseNote) {
    std::memset(header, 0, kExtHeaderSize);
    Put32At(header + kHeaderLength, uint32_t(channels));
    Put32At(header + kHeaderRate, rate);
    Put32At(header + kHeaderLoopStart, loopStart);
    Put32At(header + kHeaderLoopEnd, loopEnd);
    header[kHeaderEncode] = extSH;
    header[kHeaderBaseNote] = baseNote;
    Put32At(header + kHeaderFrames, frames);
    uint8_t* p = header + kHeaderSampleSize;
    PutU16(p, uint16_t(sampleSize));
}

OSErr SetupSndHeader(Handle block, int16_t numChannels, uint32_t sampleRate, int16_t sampleSize,
                     OSType compression, int16_t baseNote, uint32_t numBytes, int16_t* headerLen) {
    if (compression != FourCC("NONE") || (numChannels != 1 && numChannels != 2) ||
        (sampleSize != 8 && sampleSize != 16))
        return paramErr;
    const bool standard = numChannels == 1 && sampleSize == 8;
    // Format, one data type (6 bytes), one command (8 bytes): 20 bytes.
    constexpr size_t kPrefix = 20;
    const size_t length = kPrefix + (standard ? kStdHeaderSize : kExtHeaderSize);
    // Set before the block is looked at, so the length comes back even with memFullErr: 42 for
    // 8-bit mono, 84 otherwise.
    if (headerLen)
        *headerLen = int16_t(length);
    if (!block || !*block || GetHandleSize(block) < length)
        return memFullErr;
    uint8_t* p = reinterpret_cast<uint8_t*>(*block);
    // The puts advance p, so their order is the layout. After the last one p stands at byte 20,
    // where the header goes and where the command's offset points.
    PutU16(p, 1);
    PutU16(p, 1);
    PutU16(p, kSampledSynth);
    PutU32(p, numChannels == 2 ? kInitStereo : kInitMono);
    PutU16(p, 1);
    PutU16(p, kDataOffsetFlag | bufferCmd);
    PutU16(p, 0);
    PutU32(p, uint32_t(kPrefix));
    const uint8_t note = uint8_t(baseNote);
    if (standard) {
        WriteStandardHeader(p, numBytes, sampleRate, 0, 0, note);
    } else {
        // The extended header counts frames, not bytes: 4000 bytes of 16-bit stereo are stored as
        // 1000.
        const uint32_t frameBytes = uint32_t(numChannels) * uint32_t(sampleSize / 8);
        WriteExtendedHeader(p, numChannels, sampleRate, 0, 0, numBytes / frameBytes, sampleSize,
                            note);
    }
    return noErr;
}
