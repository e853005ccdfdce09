#include "engine/sound/QN_CompressedSound.h"

#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <system_error>
#include <unistd.h>

// Only the calls on an open stdio file are used: not the header's own
// static callback tables.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "engine/core/QN_StartupGlobals.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_MacRoman.h"

namespace {

namespace fs = std::filesystem;

bool SameNameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The file at relative (UTF-8, "/" between parts) inside folder: as
// written when it exists, otherwise each part matched without regard to
// the case of its ASCII letters. Empty when there is none.
std::string FindFileNoCase(const std::string& folder, const std::string& relative) {
    std::error_code error;
    const fs::path exact = fs::path(folder) / relative;
    if (fs::is_regular_file(exact, error))
        return exact.string();
    fs::path at(folder);
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t slash = relative.find('/', start);
        const std::string part =
            relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        start = slash == std::string::npos ? relative.size() + 1 : slash + 1;
        if (part.empty())
            continue;
        fs::path found;
        for (const fs::directory_entry& entry : fs::directory_iterator(at, error)) {
            if (SameNameNoCase(entry.path().filename().string(), part)) {
                found = entry.path();
                break;
            }
        }
        if (found.empty())
            return {};
        at = found;
    }
    return fs::is_regular_file(at, error) ? at.string() : std::string();
}

} // namespace

std::string FindAudioFile(const std::string& folder, const char* name) {
    return name && !folder.empty() ? FindFileNoCase(folder, MacRomanToUtf8(name)) : std::string();
}

CompressedSound::~CompressedSound() {
    Dispose();
    delete vorbisFile;
}

uint8_t CompressedSound::Load(const char* name, const std::string* folder) {
    const std::string& base = folder ? *folder : soundsFoldURL;
    if (!name || base.empty())
        return 0;
    Dispose();
    const std::string path = FindAudioFile(base, name);
    if (path.empty())
        return 0;
    int fd = -1;
    if (OpenRegularFile(path, O_RDONLY, &fd) != noErr)
        return 0;
    stream = fdopen(fd, "rb");
    if (!stream) {
        close(fd);
        return 0;
    }
    if (!vorbisFile)
        vorbisFile = new (std::nothrow) OggVorbis_File;
    if (vorbisFile && ov_test(stream, vorbisFile, nullptr, 0) == 0) {
        // From here the decoder owns the file, unless it fails to open and
        // so clears itself, leaving the file to us.
        if (ov_test_open(vorbisFile) == 0) {
            info = ov_info(vorbisFile, -1);
            kind = kOggVorbis;
            if (info && (info->channels == 1 || info->channels == 2) && info->rate > 0 &&
                info->rate < 65536)
                return 1;
            Dispose();
            return 0;
        }
    }
    info = nullptr;
    std::rewind(stream);
    if (!ReadAiffHeader(stream, &track)) {
        Dispose();
        return 0;
    }
    mediaPosition = 0;
    kind = kSoundTrack;
    return 1;
}

void CompressedSound::Dispose() {
    if (kind == kOggVorbis)
        ov_clear(vorbisFile); // closes the file too
    else if (stream)
        std::fclose(stream);
    stream = nullptr;
    info = nullptr;
    track = AiffSound{};
    mediaPosition = 0;
    kind = kNothing;
    decoderFailed = false;
}

int32_t CompressedSound::GetNextBuffer(void* dest, int32_t size) {
    if (kind == kNothing || !dest || size <= 0)
        return 0;
    if (kind == kOggVorbis) {
        if (decoderFailed)
            return 0;
        constexpr int32_t kReadSize = 1024;
        char* out = static_cast<char*>(dest);
        int32_t written = 0;
        while (written <= size - kReadSize) {
            int bitstream = 0;
            // 16-bit signed big-endian samples.
            const long got = ov_read(vorbisFile, out + written, kReadSize, 1, 2, 1, &bitstream);
            // A hole (a lost page) ends this block; any other error ends the
            // stream for good.
            if (got < 0 && got != OV_HOLE)
                decoderFailed = true;
            if (got <= 0)
                break;
            written += int32_t(got);
        }
        return written;
    }
    const uint32_t frameBytes = uint32_t(track.channels) * 2;
    const uint32_t frames = DecodeAiffFrames(
        stream, track, mediaPosition, static_cast<uint8_t*>(dest), uint32_t(size) / frameBytes);
    mediaPosition += frames;
    return int32_t(frames * frameBytes);
}

void CompressedSound::Reset() {
    if (kind == kOggVorbis) {
        if (decoderFailed)
            return;
        // Lapping blends the new start into what was decoded last; with
        // nothing decoded yet (an empty stream) vorbisfile's lap overruns,
        // so the plain seek serves.
        if (ov_pcm_tell(vorbisFile) > 0)
            ov_raw_seek_lap(vorbisFile, 0);
        else
            ov_raw_seek(vorbisFile, 0);
    } else {
        mediaPosition = 0;
    }
}

namespace {

// Bytes of 16-bit frames, taken to 32 bits; a failed query is 0.
uint32_t OggBytes(ogg_int64_t frames, int channels) {
    return frames > 0 ? uint32_t(uint64_t(frames) * uint64_t(channels) * 2) : 0;
}

} // namespace

uint32_t CompressedSound::Position() const {
    if (kind == kOggVorbis)
        return OggBytes(ov_pcm_tell(vorbisFile), info->channels);
    return kind == kSoundTrack ? mediaPosition * uint32_t(track.channels) * 2 : 0;
}

uint32_t CompressedSound::Length() const {
    if (kind == kOggVorbis)
        return OggBytes(ov_pcm_total(vorbisFile, -1), info->channels);
    if (kind != kSoundTrack)
        return 0;
    const uint64_t bytes = uint64_t(track.frames) * uint32_t(track.channels) * 2;
    return bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
}

int32_t CompressedSound::Channels() const {
    if (kind == kOggVorbis)
        return info->channels;
    return kind == kSoundTrack ? track.channels : 0;
}

uint32_t CompressedSound::Rate() const {
    if (kind == kOggVorbis)
        return uint32_t(info->rate) << 16;
    return kind == kSoundTrack ? track.rate : 0;
}
