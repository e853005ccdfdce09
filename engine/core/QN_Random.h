// The one pseudo-random generator of engine and game: a multiplicative
// congruential step on a single global seed. A run repeats exactly when the
// seed and the sequence of calls repeat, which the demo recorder relies on.
#pragma once

#include <cstdint>

// The generator's state. Main thread only.
extern uint32_t mainSEED;

// Advances mainSEED and answers it: always 65089 to 199669847.
uint32_t SubRandom();
// The same step on the caller's own seed, which receives the new value.
uint32_t SubRandom_Seed(uint32_t* seed);
// A value from lo to hi - 1; lo itself, without drawing, when the two are equal.
int32_t RandomRange(int32_t lo, int32_t hi);

int CountBits(unsigned int bits);
// The index of one set bit chosen at random; -1 (without drawing) for none.
int RandomBit(unsigned int bits);
// A random subset of bits keeping `keep` of them: the whole set when keep is
// at least its size, none when keep is 0 or negative.
unsigned int RandomBits(unsigned int bits, int keep);
// Shares total among the entries out[i] (i < count) whose bit i is set: each
// gets total / n, and the remainder goes one each to randomly chosen entries.
// Entries whose bit is clear (and those from 32 on) get 0.
void DistributeNum(unsigned int bits, int total, int* out, int count);
