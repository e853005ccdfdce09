/*
 * Pins the random generator to exact values and also to the number of draws a helper takes,
 * because a repeatable sequence depends on both. Most helpers step the global mainSEED, so a test
 * sets it first; SubRandom_Seed steps a seed owned by the caller. SeedAfter replays that step on
 * its own copy to give the seed expected afterwards.
 */
#include "engine/core/QN_Random.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The seed after `draws` more draws from `seed`.
uint32_t SeedAfter(uint32_t seed, int draws) {
    for (int i = 0; i < draws; ++i)
        SubRandom_Seed(&seed);
    return seed;
}

} // namespace

TEST(Random, SequenceFromSeedOne) {
    mainSEED = 1;
    for (uint32_t expected : {396780u, 164539322u, 62888319u, 134221757u, 18376510u})
        EXPECT_EQ(SubRandom(), expected);
    // A draw returns the new seed itself, so the last value and mainSEED agree.
    EXPECT_EQ(mainSEED, 18376510u);

    mainSEED = 0;
    EXPECT_EQ(SubRandom(), 65089u); // zero is not a fixed point
    mainSEED = 0xFFFFFFFF;
    EXPECT_EQ(SubRandom(), 103000755u); // the product keeps its low 32 bits
}

TEST(Random, OwnSeedLeavesMainSeedAlone) {
    mainSEED = 42;
    uint32_t seed = 1;
    EXPECT_EQ(SubRandom_Seed(&seed), 396780u);
    EXPECT_EQ(seed, 396780u);
    EXPECT_EQ(mainSEED, 42u);
}

TEST(Random, RangeBounds) {
    mainSEED = 1;
    EXPECT_EQ(RandomRange(7, 7), 7);
    // An empty range returns its bound without using up a draw.
    EXPECT_EQ(mainSEED, 1u);

    EXPECT_EQ(RandomRange(0, 1), 0);
    EXPECT_EQ(mainSEED, 396780u);

    int lowest = 100, highest = -100;
    for (int i = 0; i < 2000; ++i) {
        int32_t r = RandomRange(-5, 5);
        lowest = std::min(lowest, int(r));
        highest = std::max(highest, int(r));
    }
    EXPECT_EQ(lowest, -5);
    // The upper bound is exclusive: -5 to 5 yields -5 through 4.
    EXPECT_EQ(highest, 4);
}

TEST(Random, Bits) {
    EXPECT_EQ(CountBits(0), 0);
    EXPECT_EQ(CountBits(0xF0F0F0F0u), 16);

    mainSEED = 5;
    EXPECT_EQ(RandomBit(0), -1);
    EXPECT_EQ(mainSEED, 5u);
    EXPECT_EQ(RandomBit(0x80), 7);
    EXPECT_EQ(mainSEED, SeedAfter(5, 1));
    EXPECT_EQ(RandomBit(0x80000000u), 31);

    for (uint32_t seed = 1; seed < 40; ++seed) {
        mainSEED = seed;
        unsigned kept = RandomBits(0x0F, 2);
        EXPECT_EQ(CountBits(kept), 2);
        EXPECT_EQ(kept & ~0x0Fu, 0u);
        // Bits are removed one per draw, so keeping 2 of 4 takes two draws.
        EXPECT_EQ(mainSEED, SeedAfter(seed, 2));
    }

    mainSEED = 9;
    EXPECT_EQ(RandomBits(0x0F, 9), 0x0Fu);
    EXPECT_EQ(RandomBits(0x0F, 0), 0u);
    EXPECT_EQ(mainSEED, 9u);
}

TEST(Random, NegativeKeepEmptiesTheSetWithOneDrawPerBit) {
    mainSEED = 3;
    EXPECT_EQ(RandomBits(0x0F, -3), 0u);
    EXPECT_EQ(mainSEED, SeedAfter(3, 4));
    EXPECT_EQ(RandomBits(0xFFFFFFFFu, -1000), 0u);
}

TEST(Random, DistributeSharesTheRemainderAtRandom) {
    for (uint32_t seed = 1; seed < 30; ++seed) {
        mainSEED = seed;
        int out[4] = {-1, -1, -1, -1};
        // 0x0B selects entries 0, 1 and 3. 7 / 3 gives each 2, and the remaining 1 makes one of
        // them 3.
        DistributeNum(0x0B, 7, out, 4);
        EXPECT_EQ(out[2], 0);
        int threes = 0;
        for (int i : {0, 1, 3}) {
            EXPECT_TRUE(out[i] == 2 || out[i] == 3);
            threes += out[i] == 3;
        }
        EXPECT_EQ(threes, 1);
    }

    // A negative total hands out the truncated share only.
    int out[3];
    // -7 / 3 truncates to -2, so the shares add up to -6 and the last -1 is not handed out.
    DistributeNum(0x07, -7, out, 3);
    EXPECT_EQ(out[0], -2);
    EXPECT_EQ(out[1], -2);
    EXPECT_EQ(out[2], -2);

    // Entries from 32 on have no bit and get nothing.
    int wide[40];
    std::fill(std::begin(wide), std::end(wide), 9);
    DistributeNum(0xFFFFFFFFu, 64, wide, 40);
    EXPECT_EQ(wide[31], 2);
    EXPECT_EQ(wide[32], 0);
    EXPECT_EQ(wide[39], 0);
}
