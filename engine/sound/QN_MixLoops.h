// The 16-bit mixers' loops over whole spans of 32-bit elements: the echo
// and the output write. Each is built in portable C++ and, on x86-64, for
// the baseline's SSE2 and for processors with AVX2; every build gives the
// same samples. The mixers run the widest build the processor has, asked
// once.
#pragma once

#include <cstdint>

enum class MixLoopBuild : uint8_t { portable, sse2, avx2 };

// Whether this processor (and this program's build) runs the loops so.
bool MixLoopBuildRuns(MixLoopBuild build);
// The build the mixers use.
MixLoopBuild FastestMixLoopBuild();

// Writes size elements as big-endian 16-bit samples at a volume of 0 to
// 256: volume x element >> 8, clipped. Elements beyond +-2^23 clip at
// every volume from 1 up, so they are first held there, which keeps the
// product inside 32 bits.
void WriteOutput16(MixLoopBuild build, const int32_t* slot, int32_t size, int32_t volume,
                   uint8_t* out);

// Adds power1 x echo1 >> 8 and power2 x echo2 >> 8 to a span of out in
// 32-bit arithmetic and answers whether that was exact: powers are 0 to
// 256, so echoes within +-2^23 give terms within +-2^31 and, with elements
// within +-2^29, sums that never reach saturation. The ranges are checked
// in the same pass; when one fails, the span is put back as it was and
// false answered, for a wider loop. The echoes must not overlap out.
bool MixEchoIn32Bits(MixLoopBuild build, int32_t* out, const int32_t* echo1, const int32_t* echo2,
                     int32_t span, int32_t power1, int32_t power2);
