/*
 * Converts between the bytes of an AppleSingle or AppleDouble container and an AppleFileParts in
 * memory. Both directions share one big-endian layout: a 26-byte header, a table of 12-byte
 * entries (id, offset, length), then the bodies the table points at. Parsing checks the header,
 * then the table, then each entry's range before copying its body, so the parts own their bytes.
 * Writing collects the entries first, because the offsets depend on how many there are. Entries
 * with no field of their own are carried through as raw bytes.
 */
#include "engine/platform/QN_AppleSingle.h"

#include <algorithm>

#include "engine/platform/QN_BigEndian.h"

namespace {

constexpr uint32_t kAppleSingleMagic = 0x00051600;
constexpr uint32_t kAppleDoubleMagic = 0x00051607;
constexpr uint32_t kVersion2 = 0x00020000;
// Magic, version, 16 filler bytes, entry count.
constexpr size_t kHeaderSize = 26;
constexpr size_t kEntrySize = 12;
// FInfo is the first 16 bytes: type, creator, flags, location, folder.
constexpr size_t kFInfoSize = 16;
constexpr size_t kFinderInfoSize = 32;
// Type (4), creator (4) and flags (2) take the first 10 bytes; what follows is kept unparsed.
constexpr size_t kFlagsEnd = 10;

} // namespace

bool LooksLikeAppleContainer(const uint8_t* bytes, size_t size) {
    if (size < 4)
        return false;
    const uint32_t magic = GetU32(bytes);
    return magic == kAppleSingleMagic || magic == kAppleDoubleMagic;
}

// Returns paramErr when the magic does not match and mapReadErr when the container is malformed.
// On either error the parts are left empty, but the kind is already set in the second case.
OSErr ParseAppleContainer(const uint8_t* bytes, size_t size, AppleContainer* kind,
                          AppleFileParts* parts) {
    *parts = AppleFileParts();
    if (!LooksLikeAppleContainer(bytes, size))
        return paramErr;
    *kind = GetU32(bytes) == kAppleSingleMagic ? AppleContainer::AppleSingle
                                               : AppleContainer::AppleDouble;
    if (size < kHeaderSize || GetU32(bytes + 4) != kVersion2)
        return mapReadErr;
    const size_t count = GetU16(bytes + 24);
    // The header check above keeps this subtraction from wrapping. Two entries need 24 bytes of
    // table, so at least 50 bytes in all.
    if (count * kEntrySize > size - kHeaderSize)
        return mapReadErr;

    // Sorting brings equal ids together. A repeated id is refused, since a second fork or Finder
    // info would overwrite the first.
    std::vector<uint32_t> ids(count);
    for (size_t i = 0; i < count; ++i)
        ids[i] = GetU32(bytes + kHeaderSize + i * kEntrySize);
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        return mapReadErr;

    AppleFileParts result;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes + kHeaderSize + i * kEntrySize;
        const uint32_t id = GetU32(entry);
        const size_t offset = GetU32(entry + 4);
        const size_t length = GetU32(entry + 8);
        // Testing the offset first keeps the subtraction from wrapping: with 100 bytes, offset 90
        // and length 20 fail because only 10 remain. An empty body at the very end passes.
        if (id == 0 || offset > size || length > size - offset)
            return mapReadErr;

        const uint8_t* body = bytes + offset;
        if (id == kAppleFinderInfoEntry) {
            if (length < kFInfoSize)
                return mapReadErr;
            result.hasFinderInfo = true;
            result.type = GetU32(body);
            result.creator = GetU32(body + 4);
            result.finderFlags = GetU16(body + 8);
            result.finderInfoRest.assign(body + kFlagsEnd, body + length);
        } else if (id == kAppleResourceForkEntry) {
            result.hasResourceFork = true;
            result.resourceFork.assign(body, body + length);
        } else if (id == kAppleDataForkEntry && *kind == AppleContainer::AppleSingle) {
            result.hasDataFork = true;
            result.dataFork.assign(body, body + length);
        } else {
            // A data fork inside an AppleDouble companion is not the file's
            // data (that is the file beside it); it is kept as it came.
            result.otherEntries.push_back(
                AppleEntry{id, std::vector<uint8_t>(body, body + length)});
        }
    }
    *parts = std::move(result);
    return noErr;
}

std::vector<uint8_t> WriteAppleContainer(AppleContainer kind, const AppleFileParts& parts) {
    struct Entry {
        uint32_t id;
        const uint8_t* bytes;
        size_t size;
    };
    // The entries below only point into this buffer and the caller's parts, so it must outlive
    // them and not change once its entry is added.
    std::vector<uint8_t> finderInfo;
    std::vector<Entry> entries;
    if (parts.hasFinderInfo) {
        PutU32(finderInfo, parts.type);
        PutU32(finderInfo, parts.creator);
        PutU16(finderInfo, parts.finderFlags);
        finderInfo.insert(finderInfo.end(), parts.finderInfoRest.begin(),
                          parts.finderInfoRest.end());
        // Shorter info is padded with zeros to 32 bytes; longer info is written whole.
        if (finderInfo.size() < kFinderInfoSize)
            finderInfo.resize(kFinderInfoSize, 0);
        entries.push_back({kAppleFinderInfoEntry, finderInfo.data(), finderInfo.size()});
    }
    for (const AppleEntry& other : parts.otherEntries)
        entries.push_back({other.id, other.bytes.data(), other.bytes.size()});
    if (parts.hasResourceFork)
        entries.push_back(
            {kAppleResourceForkEntry, parts.resourceFork.data(), parts.resourceFork.size()});
    if (kind == AppleContainer::AppleSingle && parts.hasDataFork)
        entries.push_back({kAppleDataForkEntry, parts.dataFork.data(), parts.dataFork.size()});

    std::vector<uint8_t> out;
    PutU32(out, kind == AppleContainer::AppleSingle ? kAppleSingleMagic : kAppleDoubleMagic);
    PutU32(out, kVersion2);
    out.resize(out.size() + 16, 0); // filler, zero in version 2
    PutU16(out, uint16_t(entries.size()));
    // Bodies start right after the table and follow each other without gaps: with two entries the
    // first lies at 26 + 24 = 50, and if it has 32 bytes the second lies at 82.
    size_t offset = kHeaderSize + entries.size() * kEntrySize;
    for (const Entry& e : entries) {
        PutU32(out, e.id);
        PutU32(out, uint32_t(offset));
        PutU32(out, uint32_t(e.size));
        offset += e.size;
    }
    // Must run in the table's order, or the offsets written above would point at the wrong bodies.
    for (const Entry& e : entries)
        out.insert(out.end(), e.bytes, e.bytes + e.size);
    return out;
}
