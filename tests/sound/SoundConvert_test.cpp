// The conversion of loaded sounds into the mixers' format: which converter
// a source and the preferences choose, what the converters make of samples,
// rates and loop points, and CheckSound.
#include "engine/sound/QN_SoundConvert.h"

#include <gtest/gtest.h>

#include "engine/platform/QN_BigEndian.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/ErrorCapture.h"

using namespace soundtest;

namespace {

struct Format {
    uint8_t encode;
    uint32_t channels; // extended headers only
    uint32_t rate;
    int sampleSize;
    uint32_t frames;
};

// What a loaded sound's block says of itself.
Format FormatOf(const SndCommand2& sound) {
    const uint8_t* h = DataOf(sound);
    // The block is first read as a standard header: one channel, 8 bits, the length at byte 4. An
    // encode byte of 0xFF marks an extended header, where byte 4 holds the channels, byte 22 the
    // frames and byte 49 the low half of the big-endian sample size.
    Format f{h[20], 1, GetU32(h + 8), 8, GetU32(h + 4)};
    if (f.encode == 0xFF) {
        f.channels = GetU32(h + 4);
        f.sampleSize = h[49];
        f.frames = GetU32(h + 22);
    }
    return f;
}

class ConvertTest : public ::testing::Test {
protected:
    // The conversion depends on the global audioPREFS and several tests change it, so it is set
    // before each test and put back afterwards for whatever runs next.
    void SetUp() override { SetAudioPrefs(16, kRate44, 1); }
    void TearDown() override { SetAudioPrefs(16, kRate44, 1); }
};

} // namespace

// The loader's table: the source's size and channels against the
// preferences' size and channels, read from the result's header.
TEST_F(ConvertTest, TheTableChoosesTheResultFormat) {
    struct Case {
        int sourceSize;
        uint32_t sourceChannels;
        uint8_t prefsSize;
        uint8_t prefsStereo;
        uint8_t encode; // of the result
        uint32_t channels;
        int sampleSize;
    };
    // Neither size nor channels ever grow: the result takes the smaller of source and preference
    // for each. 8-bit stereo under 16-bit mono preferences becomes 8-bit mono. Only 8-bit mono
    // results use the standard header, encode 0x00.
    const Case cases[] = {
        {8, 1, 8, 0, 0x00, 1, 8},    {8, 1, 16, 1, 0x00, 1, 8},   {8, 2, 8, 0, 0x00, 1, 8},
        {8, 2, 16, 0, 0x00, 1, 8},   {8, 2, 8, 1, 0xFF, 2, 8},    {8, 2, 16, 1, 0xFF, 2, 8},
        {16, 1, 8, 0, 0x00, 1, 8},   {16, 1, 16, 0, 0xFF, 1, 16}, {16, 1, 8, 1, 0x00, 1, 8},
        {16, 1, 16, 1, 0xFF, 1, 16}, {16, 2, 8, 0, 0x00, 1, 8},   {16, 2, 16, 0, 0xFF, 1, 16},
        {16, 2, 8, 1, 0xFF, 2, 8},   {16, 2, 16, 1, 0xFF, 2, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.sourceSize << "-bit " << c.sourceChannels << " channels, prefs "
                     << int(c.prefsSize) << "/" << int(c.prefsStereo));
        SetAudioPrefs(c.prefsSize, kRate44, c.prefsStereo);
        // The first division gives the bytes of one frame and the last factor makes eight frames:
        // 2 × 16 / 8 × 8 = 32 bytes for 16-bit stereo.
        const std::vector<uint8_t> samples(c.sourceChannels * c.sourceSize / 8 * 8, 0x80);
        std::vector<uint8_t> sound =
            c.sourceSize == 8 && c.sourceChannels == 1
                ? StdSound(kRate22, samples)
                : ExtSound(c.sourceChannels, kRate22, uint16_t(c.sourceSize), samples);
        SndCommand2 snd;
        LoadBytes(&snd, SndResource(sound));
        ASSERT_NE(snd.data, nullptr);
        const Format f = FormatOf(snd);
        EXPECT_EQ(f.encode, c.encode);
        EXPECT_EQ(f.channels, c.channels);
        EXPECT_EQ(f.sampleSize, c.sampleSize);
        EXPECT_EQ(f.rate, kRate22); // below the mixer's rate: kept
        EXPECT_EQ(f.frames, 8u);
    }
}

TEST_F(ConvertTest, EightBitSamplesBecomeSignedAndKeepTheirRate) {
    SndCommand2 snd;
    LoadBytes(&snd, SndResource(StdSound(kRate22, {0x80, 0xFF, 0x00, 0x81})));
    ASSERT_NE(snd.data, nullptr);
    const uint8_t* h = DataOf(snd);
    EXPECT_EQ(GetU32(h + 8), kRate22);
    EXPECT_EQ(GetU32(h + 4), 4u);
    // Samples follow a standard header at byte 22. Subtracting 128 moves silence from 0x80 to 0
    // and the ends of the range to 127 and -128.
    EXPECT_EQ(int8_t(h[22]), 0);
    EXPECT_EQ(int8_t(h[23]), 127);
    EXPECT_EQ(int8_t(h[24]), -128);
    EXPECT_EQ(int8_t(h[25]), 1);
}

TEST_F(ConvertTest, HalvingTheRateAveragesPairsAndHalvesTheLoop) {
    SetAudioPrefs(16, kRate22, 1);
    std::vector<int16_t> values;
    for (int i = 0; i < 1000; ++i)
        values.push_back(int16_t(i * 37 - 18000 + (i % 3)));
    SndCommand2 snd;
    LoadBytes(&snd, SndResource(ExtSound(1, kRate44, 16, Samples16(values), 100, 401)));
    ASSERT_NE(snd.data, nullptr);
    const uint8_t* h = DataOf(snd);
    EXPECT_EQ(GetU32(h + 8), kRate22);
    ASSERT_EQ(GetU32(h + 22), 500u);
    EXPECT_EQ(GetU32(h + 12), 50u);
    // The odd loop end rounds down: 401 / 2 = 200.
    EXPECT_EQ(GetU32(h + 16), 200u);
    for (int k = 0; k < 500; ++k) {
        const int16_t got = int16_t(GetU16(h + 64 + 2 * k));
        // The mean rounds toward zero. Values 2 and 3 are -17924 and -17889, whose sum of -35813
        // gives -17906, where a shift would give -17907. The sum needs more than 16 bits: the last
        // pair adds up to 37891.
        ASSERT_EQ(got, (values[2 * k] + values[2 * k + 1]) / 2) << k;
    }
}

TEST_F(ConvertTest, StereoFramesFoldToMonoWithArithmeticShifts) {
    // 16-bit (1000, -3000): -1000 at 16 bits, -2000 >> 9 = -4 at 8 bits.
    SetAudioPrefs(16, kRate44, 0);
    SndCommand2 wide;
    LoadBytes(&wide, SndResource(ExtSound(2, kRate44, 16, Samples16({1000, -3000}))));
    ASSERT_NE(wide.data, nullptr);
    EXPECT_EQ(int16_t(GetU16(DataOf(wide) + 64)), -1000);

    SetAudioPrefs(8, kRate44, 0);
    SndCommand2 narrow;
    LoadBytes(&narrow, SndResource(ExtSound(2, kRate44, 16, Samples16({1000, -3000}))));
    ASSERT_NE(narrow.data, nullptr);
    // One shift by 9 both halves the sum and drops to 8 bits. It rounds down: -2000 / 512 is about
    // -3.9 and becomes -4, where a division would give -3.
    EXPECT_EQ(int8_t(DataOf(narrow)[22]), -4);

    // 8-bit (200, 100): (200 + 100 - 256) >> 1 = 22.
    SndCommand2 bytes;
    // The preferences are still 8-bit mono from the case above, so the two unsigned samples fold
    // into one signed one.
    LoadBytes(&bytes, SndResource(ExtSound(2, kRate44, 8, {200, 100})));
    ASSERT_NE(bytes.data, nullptr);
    EXPECT_EQ(int8_t(DataOf(bytes)[22]), 22);
}

TEST_F(ConvertTest, LoopPointsAreCutToTheConvertedSound) {
    SndCommand2 snd;
    // An 8-bit sound of 10 bytes whose loop runs 12 to 40: both cut to 10.
    LoadBytes(&snd, SndResource(StdSound(kRate22, std::vector<uint8_t>(10, 0x80), 12, 40)));
    ASSERT_NE(snd.data, nullptr);
    // The rate is below the mixer's and stays as it is, so loop points are not scaled and only the
    // length limits them.
    EXPECT_EQ(GetU32(DataOf(snd) + 12), 10u);
    EXPECT_EQ(GetU32(DataOf(snd) + 16), 10u);
    // A loop start beyond the cut end is set to the end.
    SndCommand2 other;
    LoadBytes(&other, SndResource(StdSound(kRate22, std::vector<uint8_t>(10, 0x80), 30, 6)));
    ASSERT_NE(other.data, nullptr);
    // The end of 6 lies inside the sound and is kept; the start of 30 comes down to it, which
    // leaves an empty loop.
    EXPECT_EQ(GetU32(DataOf(other) + 12), 6u);
    EXPECT_EQ(GetU32(DataOf(other) + 16), 6u);
}

TEST_F(ConvertTest, ANullSourceIsFatal) {
    ErrorCapture capture;
    EXPECT_THROW(ConvertSound_16m_16m(nullptr), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Resource handle is \"nil.\"");
    EXPECT_EQ(capture.Reports()[0].context, "ConvertSound()");
}

TEST_F(ConvertTest, CheckSoundRefusesASoundAboveTheMixer) {
    SndCommand2 snd;
    // The name is set by hand because the loader is not used here, and both reports quote it.
    CToPStr("Loud", snd.name);
    snd.data = ToHandle(ExtSound(2, 0xBB800000, 16, Samples16({1, 2})));
    // 48000 Hz, as if loaded past the check.
    {
        // The inner block ends this capture before the next one begins, so each sees only its own
        // report.
        ErrorCapture capture;
        EXPECT_THROW(CheckSound(&snd), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  Can't play the sound \"Loud\" under the current "
                                      "sound/music mixer settings.");
        EXPECT_EQ(capture.Reports()[0].context, "48000 khz, 16 bits, stereo");
    }
    // The test made this handle itself and frees it here. Clearing the pointer then sets up the
    // second case, a sound with a name but no data.
    DisposeHandle(snd.data);
    snd.data = nullptr;
    ErrorCapture capture;
    EXPECT_THROW(CheckSound(&snd), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  A sound was not loaded!");
    EXPECT_EQ(capture.Reports()[0].context, "Loud");
}
