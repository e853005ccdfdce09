/*
 * Turns the bytes of a resource fork into an in-memory model and back, and finds, adds and removes
 * resources in that model. Reading checks a range before touching it and builds a local result,
 * which reaches the caller only when the whole fork has passed. Writing first measures the layout
 * and refuses a model that does not fit, then fills type entries, references, names and data
 * through separate cursors in one pass. Resources are held by unique_ptr, so a resource keeps its
 * address while the lists around it grow.
 */
#include "engine/platform/QN_ResourceFork.h"

#include <algorithm>
#include <unordered_set>

#include "engine/platform/QN_BigEndian.h"

namespace {

constexpr size_t kHeaderSize = 16;
// The header is followed by 240 reserved bytes (system and application use);
// the data area starts after them.
constexpr uint32_t kDataStart = 256;
// Header copy, next-map handle, file reference, attributes, two offsets.
constexpr size_t kMapFixedSize = 28;
constexpr size_t kTypeEntrySize = 8;
constexpr size_t kReferenceSize = 12;
constexpr uint16_t kNoName = 0xFFFF;
constexpr size_t kMaxTypes = 0xFFFF; // a count of 0 is stored as 0xFFFF too
constexpr size_t kMaxPerType = 0x10000;
constexpr size_t kMaxDataOffset = 0xFFFFFF;

// True when [start, start + length) lies within [0, limit).
bool Within(uint64_t start, uint64_t length, uint64_t limit) {
    // Subtracting from limit, rather than adding start and length, keeps the test from wrapping.
    // Start 10, length 8 and limit 16 leave room for 6, so it fails.
    return start <= limit && length <= limit - start;
}

// The ranges are half-open: two that merely touch do not overlap, and an empty one overlaps
// nothing.
bool Overlap(uint64_t aStart, uint64_t aLength, uint64_t bStart, uint64_t bLength) {
    return aLength > 0 && bLength > 0 && aStart < bStart + bLength && bStart < aStart + aLength;
}

// Bytes from 0x80 up pass unchanged, so accented Mac Roman letters match only in the same case.
uint8_t FoldCase(uint8_t c) {
    return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c;
}

// The sizes the writer needs; false when the model does not fit the layout.
struct Layout {
    size_t resourceCount = 0;
    uint64_t dataLength = 0;
    uint64_t nameListLength = 0;
    // Counted from the start of the map, not of the fork.
    uint64_t nameListOffset = 0;
    uint64_t mapLength = 0;
};

// Adds up the sizes in the order the writer lays things out, and fills *layout only on success.
// Offsets are tested before the item's own size is added, because only the place where an item
// starts has to fit its field.
bool MeasureLayout(const ResourceFork& fork, Layout* layout) {
    if (fork.types.size() > kMaxTypes)
        return false;
    Layout l;
    for (const ResourceTypeEntry& t : fork.types) {
        if (t.resources.empty() || t.resources.size() > kMaxPerType)
            return false;
        for (const auto& res : t.resources) {
            if (l.dataLength > kMaxDataOffset || res->name.size() > 255)
                return false;
            if (!res->name.empty()) {
                // The next name would start at the current length, and 0xFFFF is taken to mean no
                // name, so 0xFFFE is the last start that fits.
                if (l.nameListLength >= kNoName)
                    return false;
                l.nameListLength += 1 + res->name.size();
            }
            // The stored length costs 4 bytes besides the data: a resource of 10 bytes takes 14.
            l.dataLength += 4 + uint64_t(res->data.size());
        }
        l.resourceCount += t.resources.size();
    }
    // One type with two resources takes 2 + 8 + 24 = 34 bytes, which puts the name list at 28 + 34
    // = 62 in the map.
    const uint64_t typeListLength =
        2 + kTypeEntrySize * fork.types.size() + kReferenceSize * l.resourceCount;
    // The last reference list must start within 16 bits of the type list.
    if (!fork.types.empty() &&
        typeListLength - kReferenceSize * fork.types.back().resources.size() > 0xFFFF)
        return false;
    l.nameListOffset = kMapFixedSize + typeListLength;
    // The map stores this offset in 16 bits, which also bounds the number of resources. With a
    // single type the offset is 38 + 12 per resource, so 5458 of them fit.
    if (l.nameListOffset > 0xFFFF)
        return false;
    l.mapLength = l.nameListOffset + l.nameListLength;
    if (kDataStart + l.dataLength + l.mapLength > 0xFFFFFFFF)
        return false;
    *layout = l;
    return true;
}

struct DataRange {
    uint64_t start;
    uint64_t length;
};

} // namespace

// The checks run in order of dependence: the header before the map is touched, the map before the
// type list, a reference before its data. Moving one later would let a damaged offset be read
// through.
OSErr ParseResourceFork(const uint8_t* bytes, size_t size, ResourceFork* fork) {
    *fork = ResourceFork();
    if (size < kHeaderSize)
        return mapReadErr;
    const uint32_t dataOffset = GetU32(bytes);
    const uint32_t mapOffset = GetU32(bytes + 4);
    const uint32_t dataLength = GetU32(bytes + 8);
    const uint32_t mapLength = GetU32(bytes + 12);
    if (!Within(dataOffset, dataLength, size) || !Within(mapOffset, mapLength, size))
        return mapReadErr;
    // The map needs its fixed 28 bytes and the 2-byte type count. An empty data area may start
    // anywhere within the bytes, as nothing is read from it.
    if (mapLength < kMapFixedSize + 2 || mapOffset < kHeaderSize ||
        (dataLength > 0 && dataOffset < kHeaderSize) ||
        Overlap(dataOffset, dataLength, mapOffset, mapLength))
        return mapReadErr;

    const uint8_t* data = bytes + dataOffset;
    const uint8_t* map = bytes + mapOffset;
    const size_t typeListOffset = GetU16(map + 24);
    const size_t nameListOffset = GetU16(map + 26);
    if (!Within(typeListOffset, 2, mapLength) || nameListOffset > mapLength)
        return mapReadErr;
    const uint8_t* typeList = map + typeListOffset;
    // The count is stored less one, and the cast wraps it: 0xFFFF gives 0 types, 0 gives one.
    const size_t typeCount = uint16_t(GetU16(typeList) + 1);
    if (!Within(typeListOffset + 2, kTypeEntrySize * typeCount, mapLength))
        return mapReadErr;

    // Every reference of an undamaged map has 12 bytes of its own and at least 4
    // bytes of data, which bounds the work a damaged map can ask for.
    const uint64_t maxReferences = std::min<uint64_t>(mapLength / kReferenceSize, dataLength / 4);
    uint64_t referenceCount = 0;
    std::unordered_set<OSType> types;
    std::vector<DataRange> ranges;
    ResourceFork result;
    result.fileAttributes = GetU16(map + 22);
    for (size_t t = 0; t < typeCount; ++t) {
        const uint8_t* typeEntry = typeList + 2 + t * kTypeEntrySize;
        const OSType type = GetU32(typeEntry);
        // There is no wrap here, unlike for the type count: 0xFFFF means 65536 resources, and a
        // listed type has at least one.
        const size_t count = size_t(GetU16(typeEntry + 4)) + 1;
        const size_t refListOffset = typeListOffset + GetU16(typeEntry + 6);
        // The running total is tested before the list is walked, so a damaged count is refused
        // before memory is spent on it.
        referenceCount += count;
        if (referenceCount > maxReferences || !types.insert(type).second ||
            !Within(refListOffset, kReferenceSize * count, mapLength))
            return mapReadErr;

        ResourceTypeEntry entry;
        entry.type = type;
        std::unordered_set<int16_t> ids;
        for (size_t r = 0; r < count; ++r) {
            const uint8_t* ref = map + refListOffset + r * kReferenceSize;
            const int16_t id = int16_t(GetU16(ref));
            const uint16_t nameOffset = GetU16(ref + 2);
            const uint32_t resDataOffset = GetU24(ref + 5);
            if (!ids.insert(id).second || !Within(resDataOffset, 4, dataLength))
                return mapReadErr;
            const uint32_t resLength = GetU32(data + resDataOffset);
            if (!Within(resDataOffset + 4, resLength, dataLength))
                return mapReadErr;
            // The range takes in the 4-byte length, so even two empty resources may not share an
            // offset.
            ranges.push_back({resDataOffset, 4 + uint64_t(resLength)});

            auto res = std::make_unique<StoredResource>();
            res->type = type;
            res->id = id;
            res->attributes = ref[4];
            if (nameOffset != kNoName) {
                // The length byte has to lie in the map before it is read, hence the test of
                // namePos ahead of the one that uses map[namePos].
                const size_t namePos = nameListOffset + nameOffset;
                if (namePos >= mapLength || !Within(namePos + 1, map[namePos], mapLength))
                    return mapReadErr;
                res->name.assign(reinterpret_cast<const char*>(map + namePos + 1), map[namePos]);
            }
            res->data.assign(data + resDataOffset + 4, data + resDataOffset + 4 + resLength);
            entry.resources.push_back(std::move(res));
        }
        result.types.push_back(std::move(entry));
    }

    // Once sorted by start, comparing neighbours is enough. A range of 14 bytes at 0 clashes with
    // one at 10, since 14 > 10, but not with one at 14.
    std::sort(ranges.begin(), ranges.end(),
              [](const DataRange& a, const DataRange& b) { return a.start < b.start; });
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i - 1].start + ranges[i - 1].length > ranges[i].start)
            return mapReadErr;

    *fork = std::move(result);
    return noErr;
}

// Uses the writer's own measurement, so this answer and the writer's agree.
bool ResourceForkFits(const ResourceFork& fork) {
    Layout layout;
    return MeasureLayout(fork, &layout);
}

OSErr WriteResourceFork(const ResourceFork& fork, std::vector<uint8_t>* bytes) {
    bytes->clear();
    Layout layout;
    if (!MeasureLayout(fork, &layout))
        return addResFailed;
    const uint32_t dataLength = uint32_t(layout.dataLength);
    const uint32_t mapOffset = kDataStart + dataLength;
    const uint32_t mapLength = uint32_t(layout.mapLength);
    // Sized once and zeroed, which leaves the reserved bytes after the header at 0. The cursors
    // below point into this buffer, so it must not be resized from here on.
    bytes->assign(size_t(mapOffset) + mapLength, 0);

    uint8_t* header = bytes->data();
    uint8_t* p = header;
    // The Put helpers move the cursor along, so the order of the calls is the order of the fields.
    PutU32(p, kDataStart);
    PutU32(p, mapOffset);
    PutU32(p, dataLength);
    PutU32(p, mapLength);

    uint8_t* map = header + mapOffset;
    // The map's copy of the header can be made only now that all four fields are in place.
    std::copy(header, header + kHeaderSize, map);
    p = map + kHeaderSize;
    PutU32(p, 0); // next-map handle
    PutU16(p, 0); // file reference
    PutU16(p, fork.fileAttributes);
    PutU16(p, uint16_t(kMapFixedSize));
    PutU16(p, uint16_t(layout.nameListOffset));

    uint8_t* typeList = map + kMapFixedSize;
    uint8_t* typeEntry = typeList;
    PutU16(typeEntry, uint16_t(fork.types.size() - 1)); // no types: 0xFFFF
    // Reference lists follow the type entries, and their offsets count from the type list: with 2
    // types the first list is at 2 + 16 = 18.
    size_t refListOffset = 2 + kTypeEntrySize * fork.types.size();
    uint8_t* ref = typeList + refListOffset;
    uint8_t* dataPos = header + kDataStart;
    uint8_t* name = map + layout.nameListOffset;
    for (const ResourceTypeEntry& t : fork.types) {
        PutU32(typeEntry, t.type);
        PutU16(typeEntry, uint16_t(t.resources.size() - 1));
        PutU16(typeEntry, uint16_t(refListOffset));
        refListOffset += kReferenceSize * t.resources.size();
        for (const auto& res : t.resources) {
            PutU16(ref, uint16_t(res->id));
            if (res->name.empty()) {
                PutU16(ref, kNoName);
            } else {
                // Taken before the length byte is put, so the offset points at that byte, where
                // the parser looks for it.
                PutU16(ref, uint16_t(name - (map + layout.nameListOffset)));
                PutU8(name, uint8_t(res->name.size()));
                name = std::copy(res->name.begin(), res->name.end(), name);
            }
            PutU8(ref, res->attributes);
            PutU24(ref, uint32_t(dataPos - (header + kDataStart)));
            PutU32(ref, 0); // handle
            PutU32(dataPos, uint32_t(res->data.size()));
            dataPos = std::copy(res->data.begin(), res->data.end(), dataPos);
        }
    }
    return noErr;
}

// The answer points into the types vector, so adding or dropping a type can leave it dangling.
ResourceTypeEntry* FindResourceType(ResourceFork& fork, OSType type) {
    for (ResourceTypeEntry& t : fork.types)
        if (t.type == type)
            return &t;
    return nullptr;
}

StoredResource* FindResourceByID(ResourceFork& fork, OSType type, int16_t id) {
    ResourceTypeEntry* t = FindResourceType(fork, type);
    if (!t)
        return nullptr;
    for (const auto& res : t->resources)
        if (res->id == id)
            return res.get();
    return nullptr;
}

StoredResource* FindResourceByName(ResourceFork& fork, OSType type, const uint8_t* name,
                                   size_t length) {
    ResourceTypeEntry* t = FindResourceType(fork, type);
    if (!t)
        return nullptr;
    for (const auto& res : t->resources) {
        // The lengths must match before the loop, which reads that many bytes of both names.
        if (res->name.size() != length)
            continue;
        bool same = true;
        for (size_t i = 0; i < length && same; ++i)
            same = FoldCase(uint8_t(res->name[i])) == FoldCase(name[i]);
        if (same)
            return res.get();
    }
    return nullptr;
}

StoredResource* AddForkResource(ResourceFork& fork, OSType type, int16_t id, std::string name,
                                std::vector<uint8_t> data) {
    ResourceTypeEntry* t = FindResourceType(fork, type);
    if (!t) {
        // The pointer is taken after push_back, which may move the entries.
        fork.types.push_back(ResourceTypeEntry{type, {}});
        t = &fork.types.back();
    }
    auto res = std::make_unique<StoredResource>();
    res->type = type;
    res->id = id;
    res->name = std::move(name);
    res->data = std::move(data);
    t->resources.push_back(std::move(res));
    return t->resources.back().get();
}

// Matches by address, with res->type used only to pick the list. The resource is read before the
// search and freed by it, so res must be live on entry and is dead after a true answer.
bool RemoveForkResource(ResourceFork& fork, const StoredResource* res) {
    for (auto t = fork.types.begin(); t != fork.types.end(); ++t) {
        if (t->type != res->type)
            continue;
        auto it = std::find_if(t->resources.begin(), t->resources.end(),
                               [res](const auto& r) { return r.get() == res; });
        if (it == t->resources.end())
            return false;
        t->resources.erase(it);
        // A type without resources cannot be stored, as its count is kept less one, and
        // MeasureLayout would refuse the whole fork.
        if (t->resources.empty())
            fork.types.erase(t);
        return true;
    }
    return false;
}
