// AppleSingle and AppleDouble (version 2): the containers that keep a
// file's Finder information and resource fork on a file system without
// forks. AppleSingle holds everything in one file; AppleDouble is the
// "._NAME" companion beside a plain data file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

enum class AppleContainer { AppleSingle, AppleDouble };

// Entry IDs.
constexpr uint32_t kAppleDataForkEntry = 1;
constexpr uint32_t kAppleResourceForkEntry = 2;
constexpr uint32_t kAppleFinderInfoEntry = 9;

// An entry this engine does not use (real name, comment, dates, ...): kept as
// read so that writing a container back loses nothing.
struct AppleEntry {
    uint32_t id = 0;
    std::vector<uint8_t> bytes;
};

struct AppleFileParts {
    bool hasFinderInfo = false;
    OSType type = 0;
    OSType creator = 0;
    uint16_t finderFlags = 0;
    // The Finder-info entry from byte 10 on (location, folder, extended
    // information and anything a writer appended), kept as read. The writer
    // pads the entry to 32 bytes.
    std::vector<uint8_t> finderInfoRest;
    bool hasDataFork = false;
    std::vector<uint8_t> dataFork;
    bool hasResourceFork = false;
    std::vector<uint8_t> resourceFork;
    std::vector<AppleEntry> otherEntries; // in the order read
};

// True when the bytes start with the AppleSingle or AppleDouble magic number.
bool LooksLikeAppleContainer(const uint8_t* bytes, size_t size);
// Parses a container, checking every entry against the bytes there are.
// paramErr when it is not a container; mapReadErr when it is damaged (an
// entry past the end, an entry ID 0 or listed twice, a Finder-info entry
// shorter than 16 bytes) or of another version than 2.
OSErr ParseAppleContainer(const uint8_t* bytes, size_t size, AppleContainer* kind,
                          AppleFileParts* parts);
// Lays out a container: AppleSingle with Finder info, resource fork and (when
// present) data fork; AppleDouble with Finder info and resource fork only.
// The other entries are kept. Entries go in the order Finder info, other
// entries, resource fork, data fork; their bodies follow the entry table in
// the same order, so the same parts always give the same bytes.
std::vector<uint8_t> WriteAppleContainer(AppleContainer kind, const AppleFileParts& parts);
