/*
 * Does small whole-number calculations with search loops and direct arithmetic. Nothing is kept
 * between calls, and sums that could pass 32 bits are done in 64. LoopNumber and CreateRegion
 * write through a pointer; the others only return a result.
 */
#include "engine/core/QN_Numbers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

int32_t SummationAmount(int32_t n) {
    int64_t target = std::llabs(int64_t(n));
    int64_t k = 0;
    // For 5 the sums run 1, 3, 6, so k is 3; -5 gives -3 and 0 gives 0.
    for (int64_t sum = 0; sum < target; sum += k)
        ++k;
    return int32_t(n < 0 ? -k : k);
}

int32_t SummationTotal(int32_t n) {
    int64_t a = std::llabs(int64_t(n));
    int64_t total = a * (a + 1) / 2;
    return int32_t(uint32_t(n < 0 ? -total : total));
}

short StretchNum(short value, short from, short to) {
    if (from == 0)
        return 0;
    int32_t r = int32_t(value) * to / from;
    // Only inside this range is a value that rescales back sure to exist:
    // each step of r moves the rescaled value by at most 1.
    if (value < 0 || from < 0 || to < from)
        return short(r);
    // Truncation can lose the value: 1 from 3 to 10 starts at r = 3, which rescales to 0, so r
    // becomes 4.
    while (int32_t(from) * r / to != value)
        ++r;
    return short(r);
}

short DoubleNum(short n) {
    if (n <= 0 || n > 16)
        return 0;
    return short(uint16_t(1u << (n - 1)));
}

short UnDoubleNum(int32_t x) {
    if (x <= 0)
        return 0;
    short count = 1;
    while (x != 1) {
        x /= 2;
        ++count;
    }
    return count;
}

unsigned char LowNumCloser(short value, short low, short high) {
    short mid = short(low + std::abs(high - low) / 2);
    return value <= mid;
}

void LoopNumber(void* number, int32_t delta, int32_t min, int32_t max) {
    int32_t n;
    std::memcpy(&n, number, sizeof n);
    int64_t step = int64_t(max) + 1;
    int64_t wrapped = int64_t(n) + delta;
    // With max 9, 8 + 3 wraps to 1. One step at most is taken off, so delta should not exceed a
    // step.
    if (wrapped > max)
        wrapped -= step;
    if (wrapped < min)
        wrapped += step;
    n = int32_t(uint32_t(wrapped));
    std::memcpy(number, &n, sizeof n);
}

namespace {

constexpr uint32_t kLargestPrime32 = 4294967291u;

} // namespace

unsigned char IsPrime(uint32_t n) {
    if (n <= 2)
        return n == 2;
    if (n % 2 == 0)
        return 0;
    // A composite has a factor no greater than its root; the extra 1 covers rounding of the root.
    uint32_t limit = uint32_t(std::sqrt(double(n))) + 1;
    for (uint32_t d = 3; d <= limit; d += 2) {
        if (n % d == 0)
            return 0;
    }
    return 1;
}

uint32_t FindPrime(uint32_t n) {
    if (n <= 2)
        return 2;
    // No prime fits in 32 bits above the largest one: the search would wrap.
    if (n > kLargestPrime32)
        return 0;
    if (n % 2 == 0)
        ++n;
    while (!IsPrime(n))
        n += 2;
    return n;
}

void CreateRegion(RgnHandle* out) {
    if (out)
        *out = NewRgn();
}

int32_t FracCos(int32_t angle) {
    return int32_t(std::lround(std::cos(double(angle) / 65536.0) * 1073741824.0));
}

int32_t FracSin(int32_t angle) {
    return int32_t(std::lround(std::sin(double(angle) / 65536.0) * 1073741824.0));
}

int32_t Frac2Fix(int32_t fract) {
    // 0x2000 is half of the 14-bit unit shifted out; 64 bits keep the addition from overflowing.
    return int32_t((int64_t(fract) + 0x2000) >> 14);
}
