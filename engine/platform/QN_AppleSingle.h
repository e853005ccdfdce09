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

struct AppleFileParts {
    bool hasFinderInfo = false;
    OSType type = 0;
    OSType creator = 0;
    uint16_t finderFlags = 0;
    bool hasDataFork = false;
    std::vector<uint8_t> dataFork;
    bool hasResourceFork = false;
    std::vector<uint8_t> resourceFork;
};

// True when the bytes start with the AppleSingle or AppleDouble magic number.
bool LooksLikeAppleContainer(const uint8_t* bytes, size_t size);
// Parses a container, checking every entry against the bytes there are.
// paramErr when it is not a container, mapReadErr when it is damaged.
OSErr ParseAppleContainer(const uint8_t* bytes, size_t size, AppleContainer* kind,
                          AppleFileParts* parts);
// Lays out a container: AppleSingle with Finder info, resource fork and (when
// present) data fork; AppleDouble with Finder info and resource fork only.
std::vector<uint8_t> WriteAppleContainer(AppleContainer kind, const AppleFileParts& parts);
