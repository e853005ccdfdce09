/*
 * Keeps decoded pictures in a list ordered by last use: a hit moves to the front and eviction
 * takes from the back. A lookup compares hash, size and bytes; a miss decodes into the caller's
 * scratch and moves the result into the list if it fits the budget. keptBytes must change with
 * every insertion and removal, since eviction trusts it.
 */
#include "engine/graphics/QN_KeptPictures.h"

#include <cstring>
#include <functional>
#include <list>
#include <string_view>
#include <vector>

namespace {

struct KeptPicture {
    size_t hash = 0;
    std::vector<uint8_t> bytes; // the picture's data, to tell equal hashes apart
    DecodedPicture decoded;
};

bool keeping = false;
// The most recently drawn first.
std::list<KeptPicture> kept;
size_t keptBytes = 0;

size_t HashOf(const uint8_t* data, size_t size) {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(data), size));
}

// Room for more pixels, the least recently drawn let go first.
void MakeRoom(size_t bytes) {
    // With 60 MiB kept and 8 MiB coming, 68 exceeds the budget of 64; dropping a last entry of 5
    // MiB gives 63 and ends the loop.
    while (!kept.empty() && keptBytes + bytes > kKeptPictureBudget) {
        keptBytes -= kept.back().decoded.pixels.size();
        kept.pop_back();
    }
}

} // namespace

void KeepDecodedPictures(bool keep) {
    keeping = keep;
    if (!keep) {
        kept.clear();
        keptBytes = 0;
    }
}

size_t KeptPictureBytes() {
    return keptBytes;
}

const DecodedPicture* DecodeKeptPicture(Picture** picture, DecodedPicture* scratch, OSErr* err) {
    if (!keeping || !picture) {
        *err = DecodePicture(picture, scratch);
        return *err == noErr ? scratch : nullptr;
    }
    const uint8_t* data = PictureData(picture);
    const size_t size = PictureDataSize(picture);
    const size_t hash = HashOf(data, size);
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->hash != hash || it->bytes.size() != size ||
            (size != 0 && std::memcmp(it->bytes.data(), data, size) != 0))
            continue;
        // Splicing relinks the node, so no pixels are copied.
        kept.splice(kept.begin(), kept, it);
        *err = noErr;
        return &kept.front().decoded;
    }
    *err = DecodePicture(picture, scratch);
    if (*err != noErr)
        return nullptr;
    const size_t pixels = scratch->pixels.size();
    // Making room for this one would empty the list and still not fit it.
    if (pixels > kKeptPictureBudget)
        return scratch;
    MakeRoom(pixels);
    KeptPicture& added = kept.emplace_front();
    added.hash = hash;
    added.bytes.assign(data, data + size);
    // The move takes the pixels out of scratch, so their size is read earlier and the answer
    // points into the list.
    added.decoded = std::move(*scratch);
    keptBytes += pixels;
    return &added.decoded;
}
