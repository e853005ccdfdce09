// Block-level tools for stored rooms and demo streams: PackBits packing in
// 127-byte pieces, the fixed byte exchange applied to room data, single- and
// multi-bit access to bit fields, and the big-endian 32-bit writer.
//
// Packed block layout (all stored rooms use it):
//   bytes 0-3  unpacked length L, unsigned, most significant byte first
//   bytes 4-   the PackBits encoding of each successive 127-byte piece of
//              the data, every piece encoded by itself (no run or literal
//              group crosses a piece boundary, so a piece's encoding is at
//              most 128 bytes); no terminator, no stored packed length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/QN_Memory.h"

// Packs len bytes of data into a new packed block. A len of 0 packs the
// whole block data points to, which must then be a block from NewPtr (its
// GetPtrSize). Answers null when memory runs out or len is negative.
Handle CompressData(void* data, long len);

// Expands a packed block of packedSize bytes into a new block of L bytes.
// Answers null when memory runs out or the block is damaged: shorter than 4
// bytes, ending before L bytes are produced, a run crossing its piece or the
// end of L, or a stated length the packed bytes cannot produce (checked
// before anything is allocated).
Handle ExpandData(const void* packed, size_t packedSize);

// The fixed byte exchange of stored rooms: byte 1 changes place with byte
// n-2, byte 3 with byte n-4, and so on until the two meet (an odd n above 2
// acts as n-1). Not a swap within 16-bit values; applying it twice restores
// the data. An n of 0 takes the whole block from NewPtr.
void SwapShortBytes(void* data, long n);

// Bit k lives in byte k / 8 under the mask 0x80 >> (k % 8): the most
// significant bit of each byte comes first.
int TestBit(const void* bits, long k);
void SetBit(void* bits, long k);
void ClearBit(void* bits, long k);

// Values of several bits are stored least significant bit first: bit i of
// the value is bit start + i of the field. A count above 32 is taken as 32.
uint32_t ReadBits(const void* bits, long start, unsigned long count);
// Writes every one of the low count bits of value, set or cleared.
void SetBits(void* bits, long start, unsigned long count, uint32_t value);

// Writes v as 4 bytes, most significant first, and advances p by 4.
void PtrWrite_Long(char*& p, int32_t v);
