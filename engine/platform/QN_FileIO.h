// Whole-file reads and crash-safe writes by UTF-8 path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

// Opens a file for reading or writing (flags as for open) without ever
// waiting on a named pipe: notAFileErr for a folder, notRegularFileErr for a
// pipe, device or socket, else the open's error. The descriptor (close-on-
// exec, blocking) is the caller's to close; -1 on an error.
OSErr OpenRegularFile(const std::string& path, int flags, int* fd);
// Reads a whole file. fnfErr when it does not exist, permErr when it cannot
// be read, notAFileErr or notRegularFileErr for what is not a file, ioErr
// otherwise.
OSErr ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// Writes a temporary file in the same folder and renames it over the old one,
// so a crash never leaves a half-written file. The temporary is the hidden
// file .NAME.qn-save~XXXXXX; the stale ones killed saves left (written
// before this process started) are removed first.
// The old file's permissions are kept. Errors: dskFulErr, permErr, ioErr.
OSErr WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t size);
// A new file with its whole contents, made as WriteFileAtomically writes, so
// a crash never leaves it empty or half-written under its name. It never
// replaces an item already there: dupFNErr then.
OSErr CreateFileAtomically(const std::string& path, const uint8_t* bytes, size_t size);
// Whether WriteFileAtomically flushes the temporary file to the disk before
// the rename: on from the start. Only the fuzz targets turn it off, where a
// save is scratch data written thousands of times a second; the save stays
// a temporary file renamed over the old one.
void SetSaveFlushing(bool flush);
// The platform error for an errno value.
OSErr ErrnoToOSErr(int error);
