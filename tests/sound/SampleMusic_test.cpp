// The sample data set's music: every track the game plays is in the audio
// bundle's "Music" folder, decodes whole, is long enough for the screens
// that run on its clock, and sounds (neither silent nor clipped).
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/support/HomeFile.h"

namespace {

struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
};

// Loops repeat every 8 to 20 s. Pieces played once must outlast their
// screens: the title's story pages end at 54.5 s and it leaves about 22 s
// after its logo at 48 s, the ending fades "The End" out from 40 s over
// 1 s, the credits roll at 26 s.
constexpr double kLoopMin = 8, kLoopMax = 20;
const Expected kTracks[] = {
    {"Main.ogg", kLoopMin, kLoopMax},
    {"Title.ogg", 70, 90},
    {"Handbook.ogg", kLoopMin, kLoopMax},
    {"Holvik.ogg", kLoopMin, kLoopMax},
    {"Trouble.ogg", kLoopMin, kLoopMax},
    {"Castle.ogg", kLoopMin, kLoopMax},
    {"Library.ogg", kLoopMin, kLoopMax},
    {"Underground.ogg", kLoopMin, kLoopMax},
    {"Forest.ogg", kLoopMin, kLoopMax},
    {"Frantic.ogg", kLoopMin, kLoopMax},
    {"Spooky.ogg", kLoopMin, kLoopMax},
    {"Tower.ogg", kLoopMin, kLoopMax},
    {"Organ.ogg", kLoopMin, kLoopMax},
    {"Ante Room.ogg", kLoopMin, kLoopMax},
    {"Witch's Cave.ogg", kLoopMin, kLoopMax},
    {"Gauntlet.ogg", kLoopMin, kLoopMax},
    {"Lounge.ogg", kLoopMin, kLoopMax},
    {"Invaders.ogg", kLoopMin, kLoopMax},
    {"Breakout.ogg", kLoopMin, kLoopMax},
    {"Morgrath.ogg", kLoopMin, kLoopMax},
    {"Armor Chase.ogg", kLoopMin, kLoopMax},
    {"The End.ogg", 42, 90},
    {"Credits.ogg", 27, 60},
};

std::string MusicFolder() {
    return SampleDataFolder() + "/GH3 Audio.gh3data/Music";
}

TEST(SampleMusic, EveryTrackDecodesWholeAtItsLength) {
    std::set<int> channels, rates;
    for (const Expected& e : kTracks) {
        SCOPED_TRACE(e.name);
        OggVorbis_File file;
        ASSERT_EQ(ov_fopen((MusicFolder() + "/" + e.name).c_str(), &file), 0);
        const vorbis_info* info = ov_info(&file, -1);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->channels == 1 || info->channels == 2);
        channels.insert(info->channels);
        rates.insert(int(info->rate));
        const double seconds = ov_time_total(&file, -1);
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);

        // Decoded to the end: every frame the stream announces, at a sane
        // level and without samples pinned at full scale.
        const ogg_int64_t announced = ov_pcm_total(&file, -1);
        ogg_int64_t frames = 0;
        int clipped = 0;
        double energy = 0;
        char buffer[8192];
        int section = 0;
        long got;
        while ((got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
            const auto* samples = reinterpret_cast<const int16_t*>(buffer);
            for (long i = 0; i < got / 2; ++i) {
                energy += double(samples[i]) * samples[i];
                clipped += samples[i] == 32767 || samples[i] == -32768;
            }
            frames += got / 2 / info->channels;
        }
        EXPECT_EQ(got, 0) << "decoding failed";
        EXPECT_EQ(frames, announced);
        const double rms = std::sqrt(energy / double(frames * info->channels)) / 32768.0;
        EXPECT_GT(rms, 0.05);
        EXPECT_LT(rms, 0.4);
        EXPECT_EQ(clipped, 0);
        ov_clear(&file);
    }
    EXPECT_EQ(channels, (std::set<int>{1, 2}));
    EXPECT_GE(rates.size(), 2u);
}

} // namespace
