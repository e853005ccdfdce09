#include "engine/sound/QN_MixLoops.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/platform/QN_Processor.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QN_MIX_LOOPS_X86 1
#endif

namespace {

constexpr int32_t kHeld = 1 << 23;

// One sample of the output write, big-endian, as one two-byte store.
inline void WriteSample16(int32_t element, int32_t volume, uint8_t* out) {
    const int32_t held = std::clamp(element, -kHeld, kHeld - 1);
    uint16_t s = uint16_t(std::clamp((volume * held) >> 8, -32768, 32767));
    if constexpr (std::endian::native == std::endian::little)
        s = uint16_t(s << 8 | s >> 8);
    std::memcpy(out, &s, 2);
}

void WriteOutput16Portable(const int32_t* __restrict slot, int32_t size, int32_t volume,
                           uint8_t* __restrict out) {
    for (int32_t i = 0; i < size; ++i)
        WriteSample16(slot[i], volume, out + 2 * i);
}

// power x echo >> 8 with the product wrapping at 32 bits: exact for echoes
// within +-2^23 and powers of 0 to 256, and defined for any.
inline uint32_t WrappedTerm(int32_t power, int32_t echo) {
    return uint32_t(int32_t(uint32_t(power) * uint32_t(echo)) >> 8);
}

// Written so that the compiler runs it on several elements at once, as
// wide as the build's instructions go.
[[gnu::always_inline]] inline bool MixEchoSpan(int32_t* __restrict out,
                                               const int32_t* __restrict echo1,
                                               const int32_t* __restrict echo2, int32_t span,
                                               int32_t power1, int32_t power2) {
    constexpr uint32_t kEcho = 1u << 23;
    constexpr uint32_t kElement = 1u << 29;
    // Offset by its bound, a value in range lies below twice the bound, a
    // power of two: so all do when their bits together do.
    uint32_t echoBits = 0;
    uint32_t elementBits = 0;
    for (int32_t k = 0; k < span; ++k) {
        const int32_t e1 = echo1[k];
        const int32_t e2 = echo2[k];
        const uint32_t o = uint32_t(out[k]);
        echoBits |= (uint32_t(e1) + kEcho) | (uint32_t(e2) + kEcho);
        elementBits |= o + kElement;
        out[k] = int32_t(o + WrappedTerm(power1, e1) + WrappedTerm(power2, e2));
    }
    if (echoBits < 2 * kEcho && elementBits < 2 * kElement)
        return true;
    // The wrapped sums subtract exactly.
    for (int32_t k = 0; k < span; ++k)
        out[k] = int32_t(uint32_t(out[k]) - WrappedTerm(power1, echo1[k]) -
                         WrappedTerm(power2, echo2[k]));
    return false;
}

bool MixEchoPortable(int32_t* out, const int32_t* echo1, const int32_t* echo2, int32_t span,
                     int32_t power1, int32_t power2) {
    return MixEchoSpan(out, echo1, echo2, span, power1, power2);
}

#ifdef QN_MIX_LOOPS_X86

// The output write eight elements a step. With element = high x 256 + low
// (low 0 to 255), volume x element >> 8 is volume x high + (volume x low
// >> 8): high saturated to 16 bits is the element held to +-2^23 (an
// element beyond clips either way, whatever low is), and both products are
// 16-bit multiplies. The last pack clips to 16 bits.
[[gnu::always_inline]] inline __m128i Output8(__m128i a, __m128i b, __m128i volume) {
    const __m128i lowBits = _mm_set1_epi32(255);
    const __m128i high = _mm_packs_epi32(_mm_srai_epi32(a, 8), _mm_srai_epi32(b, 8));
    const __m128i low = _mm_packs_epi32(_mm_and_si128(a, lowBits), _mm_and_si128(b, lowBits));
    const __m128i productLow = _mm_mullo_epi16(high, volume);
    const __m128i productHigh = _mm_mulhi_epi16(high, volume);
    // volume x low is at most 256 x 255: unsigned 16 bits.
    const __m128i fraction = _mm_srli_epi16(_mm_mullo_epi16(low, volume), 8);
    const __m128i zero = _mm_setzero_si128();
    const __m128i sumA = _mm_add_epi32(_mm_unpacklo_epi16(productLow, productHigh),
                                       _mm_unpacklo_epi16(fraction, zero));
    const __m128i sumB = _mm_add_epi32(_mm_unpackhi_epi16(productLow, productHigh),
                                       _mm_unpackhi_epi16(fraction, zero));
    const __m128i samples = _mm_packs_epi32(sumA, sumB);
    // Big-endian.
    return _mm_or_si128(_mm_slli_epi16(samples, 8), _mm_srli_epi16(samples, 8));
}

void WriteOutput16Sse2(const int32_t* slot, int32_t size, int32_t volume, uint8_t* out) {
    const __m128i v = _mm_set1_epi16(int16_t(volume));
    int32_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), Output8(a, b, v));
    }
    for (; i < size; ++i)
        WriteSample16(slot[i], volume, out + 2 * i);
}

// The same sixteen elements a step. The packs work within 128-bit halves,
// so the samples come out with the middle quarters swapped, and are put
// back in order before the store.
__attribute__((target("avx2"))) void WriteOutput16Avx2(const int32_t* slot, int32_t size,
                                                       int32_t volume, uint8_t* out) {
    const __m256i v = _mm256_set1_epi16(int16_t(volume));
    const __m256i lowBits = _mm256_set1_epi32(255);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i swapBytes =
        _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5, 4, 7,
                         6, 9, 8, 11, 10, 13, 12, 15, 14);
    int32_t i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(slot + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(slot + i + 8));
        const __m256i high = _mm256_packs_epi32(_mm256_srai_epi32(a, 8), _mm256_srai_epi32(b, 8));
        const __m256i low =
            _mm256_packs_epi32(_mm256_and_si256(a, lowBits), _mm256_and_si256(b, lowBits));
        const __m256i productLow = _mm256_mullo_epi16(high, v);
        const __m256i productHigh = _mm256_mulhi_epi16(high, v);
        const __m256i fraction = _mm256_srli_epi16(_mm256_mullo_epi16(low, v), 8);
        const __m256i sumA = _mm256_add_epi32(_mm256_unpacklo_epi16(productLow, productHigh),
                                              _mm256_unpacklo_epi16(fraction, zero));
        const __m256i sumB = _mm256_add_epi32(_mm256_unpackhi_epi16(productLow, productHigh),
                                              _mm256_unpackhi_epi16(fraction, zero));
        const __m256i samples = _mm256_permute4x64_epi64(_mm256_packs_epi32(sumA, sumB), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i),
                            _mm256_shuffle_epi8(samples, swapBytes));
    }
    for (; i < size; ++i)
        WriteSample16(slot[i], volume, out + 2 * i);
}

// AVX2 multiplies 32-bit lanes in one instruction, which SSE2 has not.
__attribute__((target("avx2"))) bool MixEchoAvx2(int32_t* out, const int32_t* echo1,
                                                 const int32_t* echo2, int32_t span, int32_t power1,
                                                 int32_t power2) {
    return MixEchoSpan(out, echo1, echo2, span, power1, power2);
}

#endif

} // namespace

bool MixLoopBuildRuns(MixLoopBuild build) {
    switch (build) {
    case MixLoopBuild::portable:
        return true;
#ifdef QN_MIX_LOOPS_X86
    case MixLoopBuild::sse2:
        return true;
    case MixLoopBuild::avx2:
        return ProcessorHasAvx2();
#else
    case MixLoopBuild::sse2:
    case MixLoopBuild::avx2:
        return false;
#endif
    }
    return false;
}

MixLoopBuild FastestMixLoopBuild() {
    static const MixLoopBuild fastest = MixLoopBuildRuns(MixLoopBuild::avx2) ? MixLoopBuild::avx2
                                        : MixLoopBuildRuns(MixLoopBuild::sse2)
                                            ? MixLoopBuild::sse2
                                            : MixLoopBuild::portable;
    return fastest;
}

void WriteOutput16(MixLoopBuild build, const int32_t* slot, int32_t size, int32_t volume,
                   uint8_t* out) {
#ifdef QN_MIX_LOOPS_X86
    if (build == MixLoopBuild::avx2)
        return WriteOutput16Avx2(slot, size, volume, out);
    if (build == MixLoopBuild::sse2)
        return WriteOutput16Sse2(slot, size, volume, out);
#endif
    (void)build;
    WriteOutput16Portable(slot, size, volume, out);
}

bool MixEchoIn32Bits(MixLoopBuild build, int32_t* out, const int32_t* echo1, const int32_t* echo2,
                     int32_t span, int32_t power1, int32_t power2) {
#ifdef QN_MIX_LOOPS_X86
    if (build == MixLoopBuild::avx2)
        return MixEchoAvx2(out, echo1, echo2, span, power1, power2);
#endif
    (void)build;
    return MixEchoPortable(out, echo1, echo2, span, power1, power2);
}
