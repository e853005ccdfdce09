// Gathers of scaled rows by byte shuffles, for processors with AVX2: a row
// drawn through a column map whose every 16 bytes come from one 16-byte
// window of the source row (an enlarged or slightly reduced row read along
// its own pixels) is gathered a window at a time instead of a pixel at a
// time. The plan of the windows is made once per blit. Included only by
// the files that build the loop tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace rowshuffle {

// For each whole run of 16 bytes of the gathered row: the start of its
// window in the source row (in elements, from the row's first column's
// pixel), or kNoWindow when the run's pixels lie too far apart, and the 16
// byte indexes that pick the run from the window.
struct Plan {
    static constexpr ptrdiff_t kNoWindow = PTRDIFF_MIN;
    std::vector<ptrdiff_t> window;
    std::vector<uint8_t> control;
    int32_t runs = 0;
};

// Plans the gather of width elements of type T through column. A window
// never reaches past the columns the row reads, so the gather reads no
// pixel outside the source row's drawn part.
template <typename T> void MakePlan(const ptrdiff_t* column, int32_t width, Plan& plan) {
    constexpr int32_t lanes = 16 / sizeof(T);
    plan.runs = width / lanes;
    plan.window.resize(size_t(plan.runs));
    plan.control.resize(size_t(plan.runs) * 16);
    if (plan.runs == 0)
        return;
    ptrdiff_t rowLeast = column[0], rowMost = column[0];
    for (int32_t i = 1; i < width; ++i) {
        rowLeast = column[i] < rowLeast ? column[i] : rowLeast;
        rowMost = column[i] > rowMost ? column[i] : rowMost;
    }
    for (int32_t run = 0; run < plan.runs; ++run) {
        const ptrdiff_t* at = column + run * lanes;
        ptrdiff_t least = at[0], most = at[0];
        for (int32_t k = 1; k < lanes; ++k) {
            least = at[k] < least ? at[k] : least;
            most = at[k] > most ? at[k] : most;
        }
        // Slide the window back where it would run past the row's end.
        ptrdiff_t start = least;
        if (start + (lanes - 1) > rowMost)
            start = rowMost - (lanes - 1);
        const bool fits = most - least < lanes && start >= rowLeast;
        plan.window[size_t(run)] = fits ? start : Plan::kNoWindow;
        uint8_t* control = plan.control.data() + size_t(run) * 16;
        for (int32_t k = 0; k < lanes; ++k)
            for (size_t byte = 0; byte < sizeof(T); ++byte)
                control[size_t(k) * sizeof(T) + byte] =
                    fits ? uint8_t((at[k] - start) * ptrdiff_t(sizeof(T)) + ptrdiff_t(byte)) : 0;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Gathers the row planned by MakePlan (for the same column map and width):
// row[i] = source[column[i]].
template <typename T>
__attribute__((target("avx2"))) void Gather(const T* source, const ptrdiff_t* column, int32_t width,
                                            const Plan& plan, T* row) {
    constexpr int32_t lanes = 16 / sizeof(T);
    for (int32_t run = 0; run < plan.runs; ++run) {
        const ptrdiff_t window = plan.window[size_t(run)];
        const int32_t first = run * lanes;
        if (window == Plan::kNoWindow) {
            for (int32_t i = first; i < first + lanes; ++i)
                row[i] = source[column[i]];
            continue;
        }
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + window));
        const __m128i control =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(plan.control.data() + run * 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + first),
                         _mm_shuffle_epi8(pixels, control));
    }
    for (int32_t i = plan.runs * lanes; i < width; ++i)
        row[i] = source[column[i]];
}
#endif

} // namespace rowshuffle
