// Feeds arbitrary bytes as a packed block (a stored room's packed data)
// through ExpandData; whatever it expands must pack again and come back
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/QN_Packing.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Handle expanded = ExpandData(data, size);
    if (!expanded)
        return 0;
    const size_t length = GetHandleSize(expanded);
    Require(size >= 4);
    Require(length == ((size_t(data[0]) << 24) | (size_t(data[1]) << 16) | (size_t(data[2]) << 8) |
                       size_t(data[3])));

    // Packed again from a pointer block, so a length of 0 takes the whole
    // block as the stored-room writer does.
    Ptr copy = NewPtr(length);
    Require(copy != nullptr);
    std::memcpy(copy, *expanded, length);
    Handle repacked = CompressData(copy, 0);
    Require(repacked != nullptr);
    Handle again = ExpandData(*repacked, GetHandleSize(repacked));
    Require(again != nullptr);
    Require(GetHandleSize(again) == length);
    Require(std::memcmp(*again, *expanded, length) == 0);

    DisposeHandle(again);
    DisposeHandle(repacked);
    DisposePtr(copy);
    DisposeHandle(expanded);
    return 0;
}
