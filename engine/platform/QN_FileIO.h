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
// file .NAME.qn-save~XXXXXX, locked while the save holds it; the stale ones
// killed saves left (written before this process started, held by no save)
// are removed first. The old file's permissions are kept. Errors:
// dskFulErr, permErr, ioErr.
OSErr WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t size);
// The same for a file that must be new: it is put in place only where no
// item has the name, never over one (dupFNErr).
OSErr WriteNewFileAtomically(const std::string& path, const uint8_t* bytes, size_t size);
// Whether a file name (as on disk) has the form of a save's temporary:
// listings leave such files out, so none is ever chosen, opened or saved
// into, and a temporary a killed save left stays one.
bool IsSaveTemporaryName(const std::string& name);
// Whether WriteFileAtomically flushes the temporary file to the disk before
// the rename: on from the start. Only the fuzz targets turn it off, where a
// save is scratch data written thousands of times a second; the save stays
// a temporary file renamed over the old one.
void SetSaveFlushing(bool flush);
// The platform error for an errno value.
OSErr ErrnoToOSErr(int error);
