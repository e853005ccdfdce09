// The double-buffer chains on the headless device: buffers taking turns,
// silence when the next one is not ready, the last-buffer hand-shake, and
// the wrappers of the channel calls.
#include "engine/sound/QN_DoubleBuffer.h"

#include <gtest/gtest.h>

#include "engine/platform/QN_Clock.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;

namespace {

// A chain of two 16-bit stereo buffers of 8 frames on a channel of its own.
// The filler marks a buffer ready with every sample at the fill count, or
// leaves it alone while filling is off.
class ChainTest : public ::testing::Test {
protected:
    static constexpr int32_t kFrames = 8;

    void SetUp() override {
        ResetSoundGlobals();
        ASSERT_EQ(AudioOpenOutput(kRate44, 2, 16), noErr);
        ASSERT_EQ(SndNewChannelOrig(&channel, 5, 0, nullptr), noErr);
        current = this;
        for (int b = 0; b < 2; ++b) {
            buffers[b].assign(sizeof(SndDoubleBuffer) + kFrames * 4, 0);
            header.dbhBufferPtr[b] = reinterpret_cast<SndDoubleBuffer*>(buffers[b].data());
        }
        header.dbhNumChannels = 2;
        header.dbhSampleSize = 16;
        header.dbhSampleRate = kRate44;
        header.dbhDoubleBack = Fill;
    }
    void TearDown() override {
        SndDisposeChannelOrig(channel, 1);
        current = nullptr;
    }

    static void Fill(SndChannel*, SndDoubleBuffer* buffer) {
        ++current->fills;
        if (!current->filling)
            return;
        uint8_t* p = DoubleBufferSamples(buffer);
        for (int i = 0; i < kFrames * 2; ++i) {
            p[2 * i] = 0;
            p[2 * i + 1] = uint8_t(current->fills);
        }
        buffer->dbNumFrames = kFrames;
        AddDoubleBufferFlags(buffer, dbBufferReady);
    }

    // Both buffers filled before the chain starts.
    void Prime() {
        SetDoubleBufferFlags(header.dbhBufferPtr[0], 0);
        SetDoubleBufferFlags(header.dbhBufferPtr[1], 0);
        Fill(channel, header.dbhBufferPtr[0]);
        Fill(channel, header.dbhBufferPtr[1]);
    }

    std::vector<int16_t> Left(int32_t frames) {
        const std::vector<int16_t> both = Pull16(frames);
        std::vector<int16_t> left;
        for (int32_t f = 0; f < frames; ++f)
            left.push_back(both[2 * f]);
        return left;
    }

    static inline ChainTest* current = nullptr;
    SndChannel* channel = nullptr;
    SndDoubleBufferHeader header = {};
    std::vector<uint8_t> buffers[2];
    int fills = 0;
    bool filling = true;
};

} // namespace

TEST_F(ChainTest, BuffersTakeTurnsAndEachIsRefilledWhileTheOtherPlays) {
    Prime();
    ASSERT_EQ(CarbonSndPlayDoubleBuffer(channel, &header), noErr);
    const std::vector<int16_t> left = Left(4 * kFrames);
    // Buffer 0 (fill 1), buffer 1 (fill 2), buffer 0 again (fill 3), ...
    for (int32_t f = 0; f < 4 * kFrames; ++f)
        ASSERT_EQ(left[f], f / kFrames + 1) << f;
}

TEST_F(ChainTest, ABufferNotReadyPlaysSilenceWithoutCallingTheMixer) {
    filling = false;
    Prime();
    ASSERT_EQ(CarbonSndPlayDoubleBuffer(channel, &header), noErr);
    const std::vector<int16_t> quiet = Left(1500);
    EXPECT_EQ(*std::max_element(quiet.begin(), quiet.end()), 0);
    EXPECT_EQ(fills, 2); // only the priming calls

    // Someone fills the waiting buffer: it plays after the silent block in
    // progress, 512 frames (2048 bytes of 16-bit stereo) per block.
    filling = true;
    Fill(channel, header.dbhBufferPtr[1]);
    const std::vector<int16_t> resumed = Left(600);
    const auto first = std::find_if(resumed.begin(), resumed.end(), [](int16_t v) { return v; });
    ASSERT_NE(first, resumed.end());
    EXPECT_EQ(1500 + (first - resumed.begin()), 1536);
    EXPECT_EQ(*first, 3);
}

TEST_F(ChainTest, TheLastBufferProtocolEndsTheChainAndGivesTheCallBackBack) {
    Prime();
    ASSERT_EQ(CarbonSndPlayDoubleBuffer(channel, &header), noErr);
    Left(kFrames);
    // What the ending party does, then the device plays on.
    musicCallBackFinishing = 1;
    AddDoubleBufferFlags(header.dbhBufferPtr[0], dbLastBuffer);
    AddDoubleBufferFlags(header.dbhBufferPtr[1], dbLastBuffer);
    const int fillsBefore = fills;
    const std::vector<int16_t> tail = Left(4 * kFrames);
    EXPECT_EQ(musicCallBackFinishing.load(), 0);
    EXPECT_EQ(AudioChannelCallBack(channel), nullptr);
    EXPECT_EQ(fills, fillsBefore);
    EXPECT_EQ(tail[0], 2); // the other buffer, marked last, still plays
    EXPECT_EQ(tail[kFrames], 0);
}

TEST_F(ChainTest, ASilentChainAskedToEndEndsAfterItsBlock) {
    filling = false;
    Prime();
    ASSERT_EQ(CarbonSndPlayDoubleBuffer(channel, &header), noErr);
    Left(100);
    musicCallBackFinishing = 1;
    AddDoubleBufferFlags(header.dbhBufferPtr[0], dbLastBuffer);
    AddDoubleBufferFlags(header.dbhBufferPtr[1], dbLastBuffer);
    Left(2048);
    EXPECT_EQ(musicCallBackFinishing.load(), 0);
    EXPECT_EQ(AudioChannelCallBack(channel), nullptr);
}

// Nobody plays the device: the wait is bounded and the chain is ended
// without its clean-up.
TEST_F(ChainTest, FinishingAChainNobodyPlaysGivesUpInBoundedTime) {
    FakeClock clock;
    SetClock(&clock);
    Prime();
    ASSERT_EQ(CarbonSndPlayDoubleBuffer(channel, &header), noErr);
    EXPECT_EQ(FinishDoubleBufferChain(channel, &header), 0);
    EXPECT_LE(clock.SleptMicroseconds(), 1000000u);
    EXPECT_EQ(musicCallBackFinishing.load(), 0);
    EXPECT_EQ(AudioChannelCallBack(channel), nullptr);
    const std::vector<int16_t> after = Left(64);
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0);
    SetClock(nullptr);
    // A new chain on the channel starts cleanly.
    filling = true;
    Prime();
    ASSERT_EQ(CarbonSndPlayDoubleBuffer(channel, &header), noErr);
    EXPECT_NE(Left(kFrames)[0], 0);
}

TEST_F(ChainTest, QuietAndFlushDoNotStopAChain) {
    Prime();
    ASSERT_EQ(CarbonSndPlayDoubleBuffer(channel, &header), noErr);
    Left(2);
    const SndCommand quiet = {quietCmd, 0, 0};
    const SndCommand flush = {flushCmd, 0, 0};
    EXPECT_EQ(MySndDoImmediate(channel, &quiet), noErr);
    EXPECT_EQ(MySndDoImmediate(channel, &flush), noErr);
    EXPECT_NE(Left(2)[0], 0);
}

TEST_F(ChainTest, QuietReachesAChannelNoChainDrives) {
    const uint8_t samples[8] = {0x10, 0, 0x10, 0, 0x10, 0, 0x10, 0}; // 4096, big-endian
    CmpSoundHeader block = {};
    block.samplePtr = samples;
    block.numChannels = 1;
    block.numFrames = 4;
    block.sampleSize = 16;
    ASSERT_EQ(AudioQueueCommand(channel, {bufferCmd, 0, reinterpret_cast<intptr_t>(&block)}),
              noErr);
    EXPECT_EQ(Left(1)[0], 4096);
    const SndCommand quiet = {quietCmd, 0, 0};
    EXPECT_EQ(MySndDoImmediate(channel, &quiet), noErr);
    EXPECT_EQ(Left(1)[0], 0);
}

TEST_F(ChainTest, BadArgumentsAreAnswered) {
    EXPECT_EQ(CarbonSndPlayDoubleBuffer(nullptr, &header), badChannel);
    EXPECT_EQ(CarbonSndPlayDoubleBuffer(channel, nullptr), paramErr);
    int16_t channels = 0;
    int16_t size = 0;
    uint32_t rate = 0;
    EXPECT_EQ(GetSoundQuality(&channels, &size, &rate), noErr);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(rate, kRate44);
    EXPECT_EQ(WideToSInt64(1, 2), (int64_t(1) << 32) + 2);
    EXPECT_EQ(SoundManagerVersion().majorRev, 3);
}
