// The 'layo' resource: the stored geometry of a run of sprite frames, one
// record per frame. Everything is big-endian with no alignment padding.
//
// Header, 44 bytes: version (1 byte), layout name (Str31, 32 bytes), a
// 16-bit value, six bytes and one signed byte (read, not used), then the
// record count (signed 16-bit) at offset 42.
//
// Record, variable length:
//   frame name                     Str31, 32 bytes
//   array flag                     1 byte; when not 0, three signed bytes
//                                  follow: array size, first and second
//                                  extra dimension
//   frame rectangle                top, left, bottom, right (signed 16-bit)
//   align points                   count (0 to 127), then per point its
//                                  index (signed byte, 0 to 7), v, h
//   hot rectangles                 count (0 to 127), then top, left, bottom, right
//   hot points                     count (0 to 127), then v, h
//
// ReadLayout checks all of it before anything is used: the reader that
// fills frames (QN_Layouts.h) and the qnlayout tool both start from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

constexpr size_t kLayoutHeaderSize = 44;
// Counts of align points, hot rectangles and hot points are one byte each,
// of which the layouts use 0 to 127.
constexpr int kLayoutMaxEntries = 127;

// The header as it is held while a layout loads. Only the record count is used.
struct Layout {
    uint8_t version = 0;
    int16_t headerWord = 0;
    Str31 name = {0};
    uint8_t headerBytes[6] = {0, 0, 0, 0, 0, 0};
    int8_t headerFlag = 0;
    int16_t numRecords = 0;
};

struct LayoutAlign {
    int8_t index; // 0 to 7
    Point point;
};

struct LayoutRecord {
    Str31 name = {0};
    uint8_t arrayFlag = 0;
    int8_t arraySize = 0; // the three array bytes, when arrayFlag is set
    int8_t arrayDims[2] = {0, 0};
    Rect frameRect = {0, 0, 0, 0};
    std::vector<LayoutAlign> align;
    std::vector<Rect> hotRects;
    std::vector<Point> hotPoints;
};

// Why ReadLayout refused a resource.
enum class LayoutFault {
    none,
    shortHeader,    // fewer than 44 bytes
    badName,        // a name's length byte is above 31
    shortRecord,    // the resource ends inside a record
    tooManyEntries, // a count above 127
    badAlignIndex,  // an align point index outside 0 to 7
};

struct LayoutProblem {
    LayoutFault fault = LayoutFault::none;
    int32_t record = -1; // 0-based; -1 for the header
    int32_t value = 0;   // the offending length, count or index
};

// Reads the header and its records (a negative count reads none; bytes
// after the last record are ignored). noErr, or mapReadErr with the first
// fault in *problem (may be null); the records read so far are kept.
OSErr ReadLayout(const uint8_t* data, size_t size, Layout* header,
                 std::vector<LayoutRecord>* records, LayoutProblem* problem);
