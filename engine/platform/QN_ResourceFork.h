// The classic resource-fork layout, read into an in-memory model and written
// back from it.
//
// On disk (every integer big-endian):
//   header      data offset, map offset, data length, map length (u32 each)
//   data area   per resource: u32 length, then the bytes
//   map         16 bytes (a copy of the header), u32 next-map handle,
//               u16 file reference, u16 file attributes, u16 offset of the
//               type list, u16 offset of the name list (both from the map)
//   type list   u16 type count - 1, then per type: OSType, u16 count - 1,
//               u16 offset of its reference list from the type list
//   references  12 bytes each: i16 ID, u16 name offset into the name list
//               (0xFFFF: no name), u8 attributes, u24 data offset from the
//               data area, u32 handle
//   name list   length-prefixed names
//
// The writer is deterministic: the data area starts at 256 (after the
// header and the reserved bytes), types go in the order they were first
// added and the resources of a type in index order, each laid out in the
// data area, the reference lists and the name list in that same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_ResourceStore.h"

struct StoredResource {
    OSType type = 0;
    int16_t id = 0;
    uint8_t attributes = 0;
    // Mac Roman bytes, at most 255, without the length byte. Empty means
    // the resource has no name.
    std::string name;
    std::vector<uint8_t> data;
    // The open file that holds it; set by the store.
    ResFileRef homeFile = kNoResFile;
};

struct ResourceTypeEntry {
    OSType type = 0;
    std::vector<std::unique_ptr<StoredResource>> resources; // in index order
};

struct ResourceFork {
    uint16_t fileAttributes = 0;
    std::vector<ResourceTypeEntry> types; // in the order first added
};

// Reads a resource fork, checking every offset, count and length against the
// bytes there are. mapReadErr when the fork is damaged: a header or map
// outside the bytes, a count or offset past the map, a name past the name
// list, data past the data area, two resources sharing data bytes, a type
// listed twice, or two resources of one type with the same ID. The model is
// left empty on an error.
OSErr ParseResourceFork(const uint8_t* bytes, size_t size, ResourceFork* fork);
// True when the layout can hold the model: at most 65535 types, reference
// and name offsets within 16 bits, data offsets within 24 bits, the whole
// fork within 32 bits.
bool ResourceForkFits(const ResourceFork& fork);
// Lays the model out; addResFailed (and no bytes) when it does not fit.
OSErr WriteResourceFork(const ResourceFork& fork, std::vector<uint8_t>* bytes);

ResourceTypeEntry* FindResourceType(ResourceFork& fork, OSType type);
StoredResource* FindResourceByID(ResourceFork& fork, OSType type, int16_t id);
// Names are compared with ASCII letters in either case matching, every other
// byte exactly, as the Mac's Resource Manager compared them.
StoredResource* FindResourceByName(ResourceFork& fork, OSType type, const uint8_t* name,
                                   size_t length);
// Appends a resource to its type (a new type goes last). Does not check the
// ID against the others: the store does.
StoredResource* AddForkResource(ResourceFork& fork, OSType type, int16_t id, std::string name,
                                std::vector<uint8_t> data);
// Removes and frees the resource; an emptied type is dropped. False when the
// fork does not hold it.
bool RemoveForkResource(ResourceFork& fork, const StoredResource* res);
