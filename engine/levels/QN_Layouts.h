// Layout files: the geometry of every sprite frame (rectangle on the sheet,
// align points, hot rectangles and points) comes from the layout files of
// the "Layouts" folder, one per sprite sheet. A layout fills a contiguous
// run of registered frame arrays (QN_Frames.h), in registration order,
// starting with the array its first record names (the name cut at its first
// "[": "stanceFRAME[0]" names stanceFRAME); each array takes as many records
// as its frame count. The frame count in force is the one the last record
// with array information gave; before any, the starting array's registered
// count.
//
// A layout named N is the file N, or else N.plist, in layoutsFOLD; its
// resource fork holds the 'layo' resource named N (QN_LayoutRecords.h).
// The program only reads layouts. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

constexpr OSType kLayoutType = FourCC("layo");

// The answers of LoadLayout beyond the file and resource errors.
constexpr OSErr kLayoutStartErr = -2600;   // the first record names no registered array
constexpr OSErr kLayoutDamagedErr = -2601; // the resource cannot be read or does not fit

// The "Layouts" folder, set by the game at start-up.
extern FileClass layoutsFOLD;

// Reads the layout into the registered frames; with a sheet, every frame it
// fills takes the sheet and the sheet's alpha map (the sheet must be
// registered with the pixel-map registry), otherwise the frames keep their
// sheets. 0, or the failure after a non-fatal alert: the file's look-up
// error, the resource's load error, kLayoutStartErr or kLayoutDamagedErr.
// A refused layout fills nothing. The current file is restored and the
// layout file closed on every path.
OSErr LoadLayout(ConstStringPtr name, PixMapHandle sheet);

// The bytes of layout `name`'s 'layo' resource, found as LoadLayout finds
// them, with the same alerts. 0 or the failure.
OSErr LoadLayoutData(ConstStringPtr name, std::vector<uint8_t>* bytes);

// Steps after the look-up: checks the whole resource (records, align
// indexes, the starting array, that every record lands on a registered
// frame) and only then fills the frames. `name` is the layout's, for the
// alerts.
OSErr ApplyLayout(const uint8_t* data, size_t size, ConstStringPtr name, PixMapHandle sheet);

// A developer check: looks a 'TEXT' file up in the home folder and shows
// the look-up's result in an alert. Changes nothing.
void ReadActionEnums();
