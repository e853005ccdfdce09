#include "engine/sound/QN_CompressedSound.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/app/QN_Startup.h"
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

uint8_t CompressedSound::Load(const char* name, const std::string* folder) {
    const std::string& base = folder ? *folder : soundsFoldURL;
    if (!name || base.empty())
        return 0;
    Dispose();
    const std::string path = FindFileNoCase(base, MacRomanToUtf8(name));
    if (path.empty())
        return 0;
    stream = std::fopen(path.c_str(), "rb");
    if (!stream)
        return 0;
    if (!ReadAiffHeader(stream, &track)) {
        Dispose();
        return 0;
    }
    mediaPosition = 0;
    kind = kSoundTrack;
    return 1;
}

void CompressedSound::Dispose() {
    if (stream)
        std::fclose(stream);
    stream = nullptr;
    track = AiffSound{};
    mediaPosition = 0;
    kind = kNothing;
}

int32_t CompressedSound::GetNextBuffer(void* dest, int32_t size) {
    if (kind != kSoundTrack || !dest || size <= 0)
        return 0;
    const uint32_t frameBytes = uint32_t(track.channels) * 2;
    const uint32_t frames = DecodeAiffFrames(
        stream, track, mediaPosition, static_cast<uint8_t*>(dest), uint32_t(size) / frameBytes);
    mediaPosition += frames;
    return int32_t(frames * frameBytes);
}

void CompressedSound::Reset() {
    mediaPosition = 0;
}

uint32_t CompressedSound::Position() const {
    return kind == kSoundTrack ? mediaPosition * uint32_t(track.channels) * 2 : 0;
}

uint32_t CompressedSound::Length() const {
    if (kind != kSoundTrack)
        return 0;
    const uint64_t bytes = uint64_t(track.frames) * uint32_t(track.channels) * 2;
    return bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
}

int32_t CompressedSound::Channels() const {
    return kind == kSoundTrack ? track.channels : 0;
}

uint32_t CompressedSound::Rate() const {
    return kind == kSoundTrack ? track.rate : 0;
}
