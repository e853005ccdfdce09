// What the processor at hand can run beyond the x86-64 baseline, asked once.
// The wide builds of the pixel and sound loops are picked by these; on other
// processors, or compilers without the query, both answer false.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
inline bool ProcessorHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// AVX-512 with 16-bit lanes (BW) and its 128/256-bit forms (VL).
inline bool ProcessorHasAvx512Bw() {
    static const bool has =
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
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
