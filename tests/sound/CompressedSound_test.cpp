// The decoder's Ogg Vorbis road: stream facts, the read size, rewinding,
// and files it must refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/sound/AiffFixtures.h"
#include "tests/sound/MusicFixtures.h"
#include "tools/oggenc/OggPages.h"

using namespace musictest;

namespace {

class CompressedSoundTest : public MusicTest {};

TEST_F(CompressedSoundTest, OggStreamsDecodeToTheirLengthRateAndChannelsBigEndian) {
    struct Case {
        int channels;
        int32_t rate;
        // The rate as 16.16 fixed point, whole hertz in the upper half: 44100 is 0xAC44, so
        // 0xAC440000. Rates above 32767 set the top bit, so the type must be unsigned.
        uint32_t fixedRate;
    };
    for (const Case& c : {Case{2, 44100, 0xAC440000}, Case{1, 22050, 0x56220000},
                          Case{2, 48000, 0xBB800000}, Case{1, 11025, 0x2B110000}}) {
        SCOPED_TRACE(c.rate);
        const std::string name = "Tone " + std::to_string(c.rate) + ".ogg";
        const std::vector<int16_t> source = MakeTone(name, 0.75, c.channels, c.rate);
        CompressedSound decoder;
        ASSERT_EQ(decoder.Load(name.c_str(), &musicFoldURL), 1);
        EXPECT_EQ(decoder.Format(), CompressedSound::kOggVorbis);
        EXPECT_EQ(decoder.Channels(), c.channels);
        EXPECT_EQ(decoder.Rate(), c.fixedRate);
        // Length is in decoded bytes, two for each 16-bit sample of each channel, not in frames.
        EXPECT_EQ(decoder.Length(), source.size() * 2);
        EXPECT_EQ(decoder.GetBufferSize(), 16384);

        const std::vector<int16_t> decoded = DecodeRest(decoder);
        EXPECT_EQ(decoder.Position(), decoder.Length());
        // The loop below indexes both vectors by the source's size, so a difference has to stop
        // the test here.
        ASSERT_EQ(decoded.size(), source.size());
        // Lossy, but close to the tone: read as little-endian it would be
        // noise.
        double error = 0;
        // The mean absolute difference is held under 600, about 2% of the 16-bit peak, which
        // leaves room for what the encoding loses.
        for (size_t i = 0; i < source.size(); ++i)
            error += std::abs(decoded[i] - source[i]);
        EXPECT_LT(error / double(source.size()), 600.0);
    }
}

TEST_F(CompressedSoundTest, ReadsAre1024BytesWhileAWholeOneFitsAndTheEndGivesZero) {
    MakeTone("Reads.ogg", 0.5, 2, 44100);
    CompressedSound decoder;
    ASSERT_EQ(decoder.Load("Reads.ogg", &musicFoldURL), 1);
    std::vector<uint8_t> buffer(16384 + 1);
    // One byte short of a whole read: nothing is decoded, and the position must not move.
    EXPECT_EQ(decoder.GetNextBuffer(buffer.data(), 1023), 0) << "no whole read fits";
    EXPECT_EQ(decoder.Position(), 0u);
    const int32_t small = decoder.GetNextBuffer(buffer.data(), 3000);
    EXPECT_GT(small, 0);
    EXPECT_LE(small, 2048) << "two reads fit in 3000 bytes, a third does not";
    // The bytes already taken count too, otherwise the total would match neither Position in the
    // loop nor Length after it.
    uint32_t total = uint32_t(small);
    int32_t n;
    while ((n = decoder.GetNextBuffer(buffer.data(), 16384)) > 0) {
        EXPECT_LE(n, 16384);
        // A stereo frame is two 16-bit samples, 4 bytes, so a buffer never ends between left and
        // right.
        EXPECT_EQ(n % 4, 0) << "whole stereo frames";
        total += uint32_t(n);
        EXPECT_EQ(decoder.Position(), total);
    }
    EXPECT_EQ(total, decoder.Length());
    EXPECT_EQ(decoder.GetNextBuffer(buffer.data(), 16384), 0) << "still at the end";
}

TEST_F(CompressedSoundTest, ResetRewindsToTheStartAndDisposeClosesTheStream) {
    MakeTone("Rewind.ogg", 0.5, 1, 22050);
    CompressedSound decoder;
    ASSERT_EQ(decoder.Load("rewind.OGG", &musicFoldURL), 1) << "names match without case";
    const std::vector<int16_t> first = DecodeRest(decoder);
    // Reset works on the loaded stream, with no second Load, even after it was read to its end.
    decoder.Reset();
    EXPECT_EQ(decoder.Position(), 0u);
    const std::vector<int16_t> again = DecodeRest(decoder);
    // The comparison below walks the second decoding by the first one's length, so the sizes must
    // agree first. Half a second of mono at 22050 Hz is about 11025 samples, which leaves some
    // 6900 to compare after the 4096 skipped.
    ASSERT_EQ(again.size(), first.size());
    // The rewind laps its first block over what was decoded last; past it
    // the stream is the same.
    EXPECT_TRUE(std::equal(first.begin() + 4096, first.end(), again.begin() + 4096));

    // After Dispose the getters answer zero or kNothing, and a read gives 0 bytes just as it does
    // at the end of a stream.
    decoder.Dispose();
    EXPECT_EQ(decoder.Format(), CompressedSound::kNothing);
    EXPECT_EQ(decoder.Channels(), 0);
    EXPECT_EQ(decoder.Rate(), 0u);
    EXPECT_EQ(decoder.Length(), 0u);
    EXPECT_EQ(decoder.GetBufferSize(), 0);
    uint8_t buffer[2048];
    EXPECT_EQ(decoder.GetNextBuffer(buffer, sizeof buffer), 0);
}

TEST_F(CompressedSoundTest, FilesItCannotReadLeaveNothingOpen) {
    MakeTone("Good.ogg", 0.25, 2, 44100);
    std::ifstream in(musicFoldURL + "/Good.ogg", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(musicFoldURL + "/" + name, std::ios::binary) << bytes;
    };
    write("Empty.ogg", "");
    write("Text.ogg", "This is not a sound at all, only some words.");
    // The second half of a good file has audio data but lacks the headers a Vorbis stream must
    // begin with.
    write("Headless.ogg", whole.substr(whole.size() / 2));
    // The first Ogg page of a Vorbis stream is 58 bytes: 27 of page header, 1 segment entry and 30
    // of identification. Sixty bytes therefore keep that page and lose the comment and setup
    // headers.
    write("Cut.ogg", whole.substr(0, 60));

    for (const char* name : {"Missing.ogg", "Empty.ogg", "Text.ogg", "Headless.ogg", "Cut.ogg"}) {
        CompressedSound decoder;
        // A good stream is opened first so that the failed Load has something to drop; a decoder
        // that kept it would go on playing the earlier sound.
        ASSERT_EQ(decoder.Load("Good.ogg", &musicFoldURL), 1);
        EXPECT_EQ(decoder.Load(name, &musicFoldURL), 0) << name;
        EXPECT_EQ(decoder.Format(), CompressedSound::kNothing) << name;
    }
    // Without a folder the stream open stays open.
    CompressedSound decoder;
    // Unlike the failures in the loop, this one leaves the earlier stream loaded, so a 0 from Load
    // does not by itself mean that nothing is open.
    ASSERT_EQ(decoder.Load("Good.ogg", &musicFoldURL), 1);
    const std::string none;
    EXPECT_EQ(decoder.Load("Good.ogg", &none), 0);
    EXPECT_EQ(decoder.Format(), CompressedSound::kOggVorbis);
}

// A setup header whose codebook the decoder cannot build fails the first
// read. vorbisfile, asked again, decodes with the books it left half built
// and divides by zero: the stream stays ended, rewound or not.
TEST_F(CompressedSoundTest, AStreamWhoseCodebookCannotBeBuiltEndsForGood) {
    MakeTone("Books.ogg", 0.25, 2, 22050);
    const std::string path = musicFoldURL + "/Books.ogg";
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    // The same path is written again below, so the reader is closed first.
    in.close();
    ASSERT_TRUE(oggpages::OverspecifyFirstCodebook(bytes.data(), bytes.size()));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    CompressedSound decoder;
    ASSERT_EQ(decoder.Load("Books.ogg", &musicFoldURL), 1) << "the open reads no codebook";
    std::vector<uint8_t> buffer(16384);
    // The second read of a pass asks again without a rewind, and the next pass asks after one;
    // both must give 0.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(decoder.GetNextBuffer(buffer.data(), 16384), 0);
        EXPECT_EQ(decoder.GetNextBuffer(buffer.data(), 16384), 0);
        decoder.Reset();
    }
}

TEST_F(CompressedSoundTest, AnOggEffectLoadsAsASound) {
    const std::string saved = soundsFoldURL;
    // LoadSoundFile is given no folder, so the global sounds folder is pointed at the test's music
    // folder for the call. It is put back before the first ASSERT that could leave the test early.
    soundsFoldURL = musicFoldURL;
    const std::vector<int16_t> source = MakeTone("Chime.ogg", 0.2, 1, 22050);
    SndCommand2 sound;
    EXPECT_EQ(LoadSoundFile(&sound, "Chime.ogg", 1), noErr);
    soundsFoldURL = saved;
    ASSERT_NE(sound.data, nullptr);
    // The loaded sound starts with its header.
    SoundHeaderInfo info;
    // The frames and rate used below are only filled in by a successful read of the header, hence
    // the ASSERT.
    ASSERT_EQ(ReadSoundHeader(soundtest::DataOf(sound), GetHandleSize(sound.data), 0, &info),
              SoundHeaderCheck::ok);
    // Converted to the mixers' format as it loads: the seconds stay.
    const double seconds = double(info.frames) / double(info.rate >> 16);
    // Conversion changes the frame count and the rate together, so durations are compared instead
    // of frames. The shift by 16 takes the whole hertz from the fixed-point rate. For a tone of
    // 0.2 seconds, 0.17 to 0.23 passes.
    EXPECT_NEAR(seconds, double(source.size()) / 22050, 0.03);
}

} // namespace
