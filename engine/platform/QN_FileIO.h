// Whole-file reads and crash-safe writes by UTF-8 path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

// Reads a whole file. fnfErr when it does not exist, permErr when it cannot
// be read, ioErr otherwise.
OSErr ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// Writes a temporary file in the same folder and renames it over the old one,
// so a crash never leaves a half-written file. The old file's permissions
// are kept. Errors: dskFulErr, permErr, ioErr.
OSErr WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t size);
// The platform error for an errno value.
OSErr ErrnoToOSErr(int error);
