// What the processor at hand can run beyond the x86-64 baseline, asked once.
// The wide builds of the pixel and sound loops are picked by these; on other
// processors, or compilers without the query, both answer false.
//
// QN_PROCESSOR=baseline in the environment makes both answer false on any
// processor, so that the baseline's loops run through the same dispatchers
// the wide ones do: the tests run that way too, whatever machine they are on.
#pragma once

#include <cstdlib>
#include <cstring>

inline bool ProcessorLimitedToBaseline() {
    static const bool limited = [] {
        const char* value = std::getenv("QN_PROCESSOR");
        return value && std::strcmp(value, "baseline") == 0;
    }();
    return limited;
}

#if defined(__x86_64__) && defined(__GNUC__)
inline bool ProcessorHasAvx2() {
    static const bool has = !ProcessorLimitedToBaseline() && __builtin_cpu_supports("avx2");
    return has;
}

// AVX-512 with 16-bit lanes (BW) and its 128/256-bit forms (VL).
inline bool ProcessorHasAvx512Bw() {
    static const bool has = !ProcessorLimitedToBaseline() && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl");
    return has;
}
#else
inline bool ProcessorHasAvx2() {
    return false;
}
inline bool ProcessorHasAvx512Bw() {
    return false;
}
#endif
