// The engine's small integer helpers: triangular-number sums, proportional
// rescaling, powers of two, wrapping and primes; and the one-line maker of
// an empty region that sits with them.
#pragma once

#include <cstdint>

#include "engine/platform/QN_Offscreen.h"

// The smallest k with 1 + 2 + ... + k >= |n|, with the sign of n.
int32_t SummationAmount(int32_t n);
// |n| × (|n| + 1) / 2 with the sign of n (wrapping at 32 bits).
int32_t SummationTotal(int32_t n);
// value rescaled from a range of `from` to a range of `to`: the smallest
// result at or above the plain proportion that rescales back to value
// exactly. Defined for value >= 0 and 0 < from <= to; elsewhere the plain
// proportion value × to / from (0 when from is 0).
short StretchNum(short value, short from, short to);
// 2 to the power n - 1 in 16 bits (-32768 for 16); 0 for n <= 0 or n > 16.
short DoubleNum(short n);
// The inverse of DoubleNum: the position of the highest set bit, counted
// from 1; 0 for x <= 0.
short UnDoubleNum(int32_t x);
// True when value is at most half-way from low to high (ties go to low).
unsigned char LowNumCloser(short value, short low, short high);
// Adds delta to the 32-bit number and wraps it with a step of max + 1, so the
// range it wraps starts at 0 whatever min is.
void LoopNumber(void* number, int32_t delta, int32_t min, int32_t max);
// Primality by trial division.
unsigned char IsPrime(uint32_t n);
// The smallest prime at or above n; 2 for n <= 2, and 0 when none fits in
// 32 bits (n above 4294967291).
uint32_t FindPrime(uint32_t n);

// Stores a new empty region in *out (null when memory runs out).
void CreateRegion(RgnHandle* out);

// The platform's fixed-point trigonometry: the cosine and sine of an angle
// in 16.16 radians as 2.30 fractions, and a 2.30 fraction as 16.16
// (rounded to the nearest).
int32_t FracCos(int32_t angle);
int32_t FracSin(int32_t angle);
int32_t Frac2Fix(int32_t fract);
