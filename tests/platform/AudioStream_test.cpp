// Streaming channels on the headless device: the queue and what it takes,
// the immediate commands, the sides' levels and the clock.
#include "engine/platform/QN_AudioStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/headless/QN_HeadlessAudio.h"

namespace {

// An extended sound header in its stored layout followed by its samples.
struct StoredBlock {
    // The vector starts out zeroed, so header bytes not set here are 0, including the first four,
    // which must be 0 for samples that follow the header directly.
    StoredBlock(uint32_t channels, uint32_t rate, const std::vector<int16_t>& samples)
        : bytes(64 + 2 * samples.size()) {
        uint8_t* h = bytes.data();
        Put(h + 4, channels);
        // The rate is 16.16 fixed point: 0xAC440000 is 44100 Hz, with the whole part in the upper
        // two bytes.
        Put(h + 8, rate);
        h[20] = 0xFF;
        // The header counts frames, not samples: 64 stereo samples make 32 frames.
        Put(h + 22, uint32_t(samples.size() / channels));
        h[48] = 0;
        h[49] = 16;
        for (size_t i = 0; i < samples.size(); ++i) {
            // Samples are stored high byte first. Going through uint16_t keeps the shift free of
            // sign bits: -2000 is 0xF830, stored as F8 30.
            h[64 + 2 * i] = uint8_t(uint16_t(samples[i]) >> 8);
            h[65 + 2 * i] = uint8_t(samples[i]);
        }
    }
    static void Put(uint8_t* at, uint32_t v) { PutU32(at, v); }
    // The command carries the bare address of bytes, so the block must be alive and its vector not
    // resized when the command is handed over.
    SndCommand Command() const { return {bufferCmd, 0, reinterpret_cast<intptr_t>(bytes.data())}; }

    std::vector<uint8_t> bytes;
};

class AudioStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        // The backend is chosen before the output is opened, so the tests need no sound hardware.
        PlatformSelectBackend(PlatformBackend::Headless);
        ASSERT_EQ(AudioOpenOutput(0xAC440000, 2, 16), noErr);
        ASSERT_EQ(AudioNewStream(&stream, 22), noErr);
    }
    void TearDown() override {
        AudioDisposeStream(stream);
        SndChannel* channel = nullptr;
        AudioNewChannel(&channel, nullptr);
        AudioDisposeChannel(channel); // closes the device
        // The clock is a member of the fixture and dies with it, so it must be taken out here.
        SetClock(nullptr);
    }
    // The count is in frames of two samples: even indexes are the left side, odd ones the right.
    static std::vector<int16_t> Pull(int32_t frames) {
        std::vector<int16_t> out(size_t(frames) * 2);
        HeadlessAudioPull(reinterpret_cast<uint8_t*>(out.data()), frames);
        return out;
    }

    FakeClock clock;
    AudioStream* stream = nullptr;
};

TEST_F(AudioStreamTest, TheQueueHoldsItsLengthAndTakesOnlyPlainSixteenBitBlocks) {
    const StoredBlock block(2, 0xAC440000, std::vector<int16_t>(64, 1000));
    for (int i = 0; i < 22; ++i)
        ASSERT_EQ(AudioStreamDoCommand(stream, block.Command()), noErr) << i;
    // The 23rd block exceeds the length of 22 given in SetUp; it is refused and the queued ones
    // stay.
    EXPECT_EQ(AudioStreamDoCommand(stream, block.Command()), queueFull);
    EXPECT_EQ(AudioStreamQueued(stream), 22);
    EXPECT_EQ(AudioStreamDoImmediate(stream, {flushCmd, 0, 0}), noErr);
    EXPECT_EQ(AudioStreamQueued(stream), 0);

    // Each damage spoils one header field. Numbers are big-endian, so h[7] is the low byte of the
    // channel count, and clearing two bytes at h + 8 removes the whole hertz.
    const std::vector<std::pair<const char*, std::function<void(uint8_t*)>>> damages = {
        {"standard header", [](uint8_t* h) { h[20] = 0x00; }},
        {"compressed header", [](uint8_t* h) { h[20] = 0xFE; }},
        {"three channels", [](uint8_t* h) { h[7] = 3; }},
        {"8-bit samples", [](uint8_t* h) { h[49] = 8; }},
        {"below 1 Hz", [](uint8_t* h) { std::memset(h + 8, 0, 2); }},
        {"samples elsewhere", [](uint8_t* h) { h[3] = 1; }},
    };
    for (const auto& [name, damage] : damages) {
        // Damages a copy, whose Command() then points at its own bytes, so the good block stays
        // usable.
        StoredBlock bad = block;
        damage(bad.bytes.data());
        EXPECT_EQ(AudioStreamDoCommand(stream, bad.Command()), paramErr) << name;
    }
    EXPECT_EQ(AudioStreamDoCommand(stream, {callBackCmd, 0, 0}), paramErr);
    EXPECT_EQ(AudioStreamDoImmediate(stream, {callBackCmd, 0, 0}), paramErr);
    EXPECT_EQ(AudioStreamDoCommand(nullptr, block.Command()), badChannel);
    // The two lengths lie just outside the accepted range at either end.
    EXPECT_EQ(AudioNewStream(&stream, 0), paramErr);
    EXPECT_EQ(AudioNewStream(&stream, kAudioStreamMaxQueue + 1), paramErr);
}

TEST_F(AudioStreamTest, BlocksPlayInOrderAtEachSidesLevelAndQuietDropsOnlyThePlayingOne) {
    // A mono block, heard on both sides. Its 100 frames outlast the 10 pulled below, so it is
    // still playing when quietCmd arrives.
    const StoredBlock first(1, 0xAC440000, std::vector<int16_t>(100, 1000));
    const StoredBlock second(2, 0xAC440000, {2000, -2000, 2000, -2000});
    ASSERT_EQ(AudioStreamDoCommand(stream, first.Command()), noErr);
    ASSERT_EQ(AudioStreamDoCommand(stream, second.Command()), noErr);
    // The low half is the left level and the high half the right, with 0x0100 as full: 0x0080
    // halves 1000 to 500.
    ASSERT_EQ(AudioStreamDoImmediate(stream, {volumeCmd, 0, 0x00800100}), noErr);
    std::vector<int16_t> out = Pull(10);
    EXPECT_EQ(out[0], 1000) << "left at full level";
    EXPECT_EQ(out[1], 500) << "right at half";
    AudioStreamDoImmediate(stream, {quietCmd, 0, 0});
    out = Pull(4);
    EXPECT_EQ(out[0], 2000) << "the queued block plays on";
    EXPECT_EQ(out[1], -1000);
    // The second block has two frames, so index 4, the left sample of the third frame, is past its
    // end.
    EXPECT_EQ(out[4], 0) << "and then nothing";
}

TEST_F(AudioStreamTest, TheClockRunsOnlyWhileTheStreamHasSomethingToPlayAndIsNotPaused) {
    const StoredBlock block(2, 0xAC440000, std::vector<int16_t>(2 * 441, 100)); // 10 ms
    clock.Advance(1000);
    EXPECT_EQ(AudioStreamMicroseconds(stream), 0u) << "nothing queued";
    AudioStreamDoCommand(stream, block.Command());
    clock.Advance(3000);
    // Nothing has been pulled yet: the time comes from the clock, not from the samples played.
    EXPECT_EQ(AudioStreamMicroseconds(stream), 3000u);
    AudioStreamDoImmediate(stream, {pauseCmd, 0, 0});
    clock.Advance(5000);
    EXPECT_EQ(AudioStreamMicroseconds(stream), 3000u) << "paused";
    EXPECT_EQ(Pull(10)[0], 0) << "a paused stream is silent";
    AudioStreamDoImmediate(stream, {resumeCmd, 0, 0});
    clock.Advance(2000);
    EXPECT_EQ(AudioStreamMicroseconds(stream), 5000u);
    // 500 frames are more than the block's 441, so the stream runs dry and the next 7000
    // microseconds do not count.
    Pull(500); // plays the block out
    clock.Advance(7000);
    EXPECT_EQ(AudioStreamMicroseconds(stream), 5000u) << "run dry";
    AudioStreamDoCommand(stream, block.Command());
    clock.Advance(1000);
    // Counting goes on from the old total, 5000 + 1000, not from zero.
    EXPECT_EQ(AudioStreamMicroseconds(stream), 6000u);
    // flushCmd empties the queue and quietCmd drops the block being played; both are needed to
    // leave nothing to play.
    AudioStreamDoImmediate(stream, {flushCmd, 0, 0});
    AudioStreamDoImmediate(stream, {quietCmd, 0, 0});
    clock.Advance(1000);
    EXPECT_EQ(AudioStreamMicroseconds(stream), 6000u) << "flushed and quiet";
}

// A stream that began counting on a clock ahead of the one put in after it
// (tests put clocks in and take them out) counts from the new clock's now,
// never the wrap of an earlier time.
TEST_F(AudioStreamTest, AClockPutInBehindTheLastCountsNothingBackwards) {
    const StoredBlock block(2, 0xAC440000, std::vector<int16_t>(2 * 441, 100));
    FakeClock ahead;
    // One hour in microseconds, which still fits in 32 bits.
    ahead.Advance(3600000000u);
    SetClock(&ahead);
    AudioStreamDoCommand(stream, block.Command());
    ahead.Advance(2000);
    // Puts the stream on a clock that reads 0, far behind the time it started from; an unsigned
    // difference would wrap to a huge value. It also replaces the local clock before that goes out
    // of scope.
    SetClock(&clock);
    EXPECT_EQ(AudioStreamMicroseconds(stream), 0u);
    AudioStreamDoImmediate(stream, {pauseCmd, 0, 0});
    AudioStreamDoImmediate(stream, {resumeCmd, 0, 0});
    clock.Advance(1000);
    // Only the new clock's 1000 count, even after the pause and resume.
    EXPECT_EQ(AudioStreamMicroseconds(stream), 1000u);
}

} // namespace
