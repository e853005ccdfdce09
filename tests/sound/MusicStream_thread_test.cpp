// Streamed music fed from the main thread while an audio thread of its own
// drains the streaming channels, as SDL's audio thread does: plays, pauses,
// stops, loads, fades and disposes race the device's reads of the ring.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

#include "engine/platform/QN_AudioStream.h"
#include "tests/sound/MusicFixtures.h"

namespace {

// The music on the real clock: the audio thread reads the clock too.
class MusicStreamThreadTest : public musictest::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        SetClock(nullptr);
    }
};

TEST_F(MusicStreamThreadTest, TheMainThreadFeedsAndControlsMusicWhileTheDeviceDrainsIt) {
    MakeTone("A.ogg", 1.0, 2, 44100);
    MakeTone("B.ogg", 0.5, 1, 22050);
    std::vector<std::unique_ptr<Music>> players;
    players.push_back(std::make_unique<Music>());
    players.push_back(std::make_unique<Music>());
    ASSERT_EQ(LoadMusicFile(players[0].get(), "A.ogg"), 0);
    ASSERT_EQ(LoadMusicFile(players[1].get(), "B.ogg"), 0);

    std::atomic<bool> stop{false};
    std::atomic<int> pulls{0};
    std::thread audio([&] {
        std::vector<uint8_t> out(1024 * 4);
        while (!stop.load()) {
            HeadlessAudioPull(out.data(), 1024);
            ++pulls;
        }
    });

    std::mt19937 random(12);
    for (int round = 0; round < 400; ++round) {
        Music* music = players[random() % players.size()].get();
        switch (random() % 10) {
        case 0:
        case 1:
            PlayMusic(music, 1);
            break;
        case 2:
            PauseMusic(music);
            break;
        case 3:
            UnPauseMusic(music);
            break;
        case 4:
            StopMusic(music);
            break;
        case 5:
            LoadMusicFile(music, random() % 2 ? "A.ogg" : "B.ogg");
            break;
        case 6:
            music->FadeOut(0.01f);
            break;
        case 7:
            music->SetVolume(int16_t(random() % 257));
            break;
        case 8: {
            // A player made and thrown away while the device plays.
            auto fresh = std::make_unique<Music>();
            LoadMusicFile(fresh.get(), "B.ogg");
            PlayMusic(fresh.get(), 1);
            ProcessCompressedSoundChannels();
            break;
        }
        default:
            music->player.GetTime();
            break;
        }
        ProcessCompressedSoundChannels();
        if (round % 20 == 0) {
            const int target = pulls.load() + 2;
            while (pulls.load() < target)
                std::this_thread::yield();
        }
    }
    players.clear();
    stop = true;
    audio.join();
    EXPECT_GT(pulls.load(), 0);
}

} // namespace
