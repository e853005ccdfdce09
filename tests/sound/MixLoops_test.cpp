// The mixers' span loops, every build this processor runs, against 64-bit
// models of the output write and the echo: lengths around the vector
// widths, every volume's edges, elements at and beyond the hold and the
// clip, echoes and elements at the edges of the 32-bit range.
#include "engine/sound/QN_MixLoops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The list may name builds the processor lacks, because both model tests ask MixLoopBuildRuns
// first and skip what it refuses.
constexpr MixLoopBuild kBuilds[] = {MixLoopBuild::portable, MixLoopBuild::sse2, MixLoopBuild::avx2};

const char* Name(MixLoopBuild build) {
    switch (build) {
    case MixLoopBuild::portable:
        return "portable";
    case MixLoopBuild::sse2:
        return "sse2";
    case MixLoopBuild::avx2:
        return "avx2";
    }
    return "?";
}

// Eight and sixteen are bracketed from both sides, so a loop that takes eight elements a step is
// left with none over at 8, one at 9 and seven at 15. Zero asks for a call that touches nothing.
constexpr int32_t kLengths[] = {0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 1023, 2048};

// Random elements, with a share of them at the edges where the write holds,
// clips or wraps.
std::vector<int32_t> Elements(std::mt19937& random, size_t count, int32_t reach) {
    // At volume 256 the write leaves an element as it is, so 32767 and -32768 are the last values
    // that pass unclipped. The pairs around 1 << 23 and 1 << 29 stand on either side of the limits
    // the echo test sets for echoes and elements.
    static constexpr int32_t kEdges[] = {0,
                                         -1,
                                         1,
                                         127,
                                         128,
                                         -129,
                                         32767,
                                         -32768,
                                         (1 << 23) - 1,
                                         1 << 23,
                                         -(1 << 23),
                                         -(1 << 23) - 1,
                                         (1 << 29) - 1,
                                         1 << 29,
                                         -(1 << 29),
                                         -(1 << 29) - 1,
                                         INT32_MAX,
                                         INT32_MIN};
    // Negating INT32_MAX does not overflow, but the span then stops one short of INT32_MIN, which
    // comes in only through the edge table.
    std::uniform_int_distribution<int32_t> value(-reach, reach);
    // Both ends of the distribution are included: 18 edges give picks from 0 to 72, so 18 in 73,
    // about a quarter, take an edge. Edges are taken whatever the reach is, and a caller that
    // needs the reach kept has to clamp.
    std::uniform_int_distribution<size_t> edge(0, std::size(kEdges) * 4);
    std::vector<int32_t> out(count);
    for (int32_t& e : out) {
        const size_t pick = edge(random);
        e = pick < std::size(kEdges) ? kEdges[pick] : value(random);
    }
    return out;
}

// The shift is done in int, so the high byte is not lost, and the last cast brings the sign back:
// bytes 0xFF and 0x7F make 0xFF7F, which reads as -129.
int16_t BigEndianAt(const std::vector<uint8_t>& bytes, size_t i) {
    return int16_t(uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]));
}

} // namespace

TEST(MixLoops, ThePortableBuildAlwaysRuns) {
    EXPECT_TRUE(MixLoopBuildRuns(MixLoopBuild::portable));
    // The build picked as fastest has to be one this processor can run, whichever of the three it
    // is.
    EXPECT_TRUE(MixLoopBuildRuns(FastestMixLoopBuild()));
}

TEST(MixLoops, EveryBuildWritesTheOutputAsAWideModelDoes) {
    // The seed is fixed so that a failure can be repeated. One generator runs on through all the
    // builds, so they get different elements; each is held against the model and not against
    // another build.
    std::mt19937 random(5);
    for (MixLoopBuild build : kBuilds) {
        if (!MixLoopBuildRuns(build))
            continue;
        for (int32_t volume : {0, 1, 2, 127, 128, 192, 255, 256}) {
            for (int32_t length : kLengths) {
                // A reach of 1 << 16 gives a mix of clipped and unclipped results at the higher
                // volumes. From 1 << 24 on, the product with volume 256 no longer fits 32 bits,
                // which a loop working in 32 bits has to allow for.
                for (int32_t reach : {1 << 16, 1 << 24, INT32_MAX}) {
                    const std::vector<int32_t> slot = Elements(random, size_t(length), reach);
                    // Bytes past the span tell of a write beyond it.
                    std::vector<uint8_t> out(size_t(2 * length) + 4, 0xEE);
                    WriteOutput16(build, slot.data(), length, volume, out.data());
                    for (int32_t i = 0; i < length; ++i) {
                        // The product is taken in 64 bits, so it cannot wrap, and the shift rounds
                        // downwards: volume 128 on -129 gives -16512, and >> 8 makes that -65
                        // where a division would give -64. The clip comes after the shift.
                        const int64_t expected = std::clamp<int64_t>(
                            (int64_t(volume) * slot[size_t(i)]) >> 8, -32768, 32767);
                        ASSERT_EQ(BigEndianAt(out, size_t(i)), expected)
                            << Name(build) << " volume " << volume << " length " << length
                            << " element " << slot[size_t(i)];
                    }
                    // At length 0 the four guard bytes are the whole buffer, so this also proves
                    // that an empty span writes nothing.
                    for (size_t i = size_t(2 * length); i < out.size(); ++i)
                        ASSERT_EQ(out[i], 0xEE) << Name(build) << " length " << length;
                }
            }
        }
    }
}

// Within range the sum is the model's; out of it the span is left as it was
// and the answer is false.
TEST(MixLoops, EveryBuildMixesTheEchoOrPutsTheSpanBack) {
    std::mt19937 random(9);
    struct Case {
        int32_t echoReach;
        int32_t elementReach;
        bool edges; // a share of the values at the range's edges
    };
    const Case cases[] = {
        {(1 << 23) - 1, (1 << 29) - 1, false}, // always in range
        {1 << 24, (1 << 29) - 1, false},       // echoes leave it
        {(1 << 23) - 1, 1 << 30, false},       // elements leave it
        {INT32_MAX, INT32_MAX, true},          // either, at the edges
    };
    for (MixLoopBuild build : kBuilds) {
        if (!MixLoopBuildRuns(build))
            continue;
        for (const Case& c : cases) {
            // The first pair is spelled out so that the type of the list can be deduced. With
            // powers 0 and 0 nothing would be added, yet a span with a value out of range must
            // still be refused.
            for (auto [power1, power2] : {std::pair{64, 38}, {0, 0}, {256, 1}, {1, 256}}) {
                for (int32_t length : kLengths) {
                    auto values = [&](int32_t reach) {
                        std::vector<int32_t> v = Elements(random, size_t(length), reach);
                        // Elements puts in edges beyond the reach, and one of them would spoil a
                        // case meant to stay in range. Clamping to (1 << 23) - 1, for example,
                        // turns INT32_MAX into 8388607.
                        if (!c.edges)
                            for (int32_t& e : v)
                                e = std::clamp(e, -reach, reach);
                        return v;
                    };
                    const std::vector<int32_t> echo1 = values(c.echoReach);
                    const std::vector<int32_t> echo2 = values(c.echoReach);
                    const std::vector<int32_t> before = values(c.elementReach);
                    // The mix works in place, so the values from before the call are kept apart
                    // for the model and for the check that a refused span was restored.
                    std::vector<int32_t> out = before;
                    const bool mixed = MixEchoIn32Bits(build, out.data(), echo1.data(),
                                                       echo2.data(), length, power1, power2);
                    // An empty span has nothing out of range, so the call must answer true for it.
                    bool inRange = true;
                    for (int32_t k = 0; k < length; ++k) {
                        const size_t i = size_t(k);
                        // With these limits 32 bits are enough: 256 times -(1 << 23) is exactly
                        // INT32_MIN, and an element below 1 << 29 has room for both shifted
                        // echoes. One value outside, even the last, refuses the whole span.
                        inRange = inRange && echo1[i] >= -(1 << 23) && echo1[i] < (1 << 23) &&
                                  echo2[i] >= -(1 << 23) && echo2[i] < (1 << 23) &&
                                  before[i] >= -(1 << 29) && before[i] < (1 << 29);
                    }
                    ASSERT_EQ(mixed, inRange) << Name(build) << " length " << length;
                    for (int32_t k = 0; k < length; ++k) {
                        const size_t i = size_t(k);
                        // Each echo is shifted by itself before the sum. With both echoes -1 and
                        // powers 64 and 38, each term rounds down to -1 and the two add -2;
                        // shifting their sum of -102 once would add only -1.
                        const int64_t expected = mixed ? before[i] +
                                                             ((power1 * int64_t(echo1[i])) >> 8) +
                                                             ((power2 * int64_t(echo2[i])) >> 8)
                                                       : before[i];
                        ASSERT_EQ(out[i], expected) << Name(build) << " length " << length
                                                    << " powers " << power1 << ", " << power2;
                    }
                }
            }
        }
    }
}
