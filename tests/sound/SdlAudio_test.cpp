// The mixers on SDL's audio device, with SDL's dummy driver: the device's
// own thread asks for output and so drives the mixers. Skipped where SDL
// cannot open even its dummy device.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/QN_Platform.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/TempFolder.h"

using namespace soundtest;

TEST(SdlAudioDevice, TheDevicesThreadPlaysTheMixers) {
    EnvironmentOverride environment;
    environment.Set("SDL_AUDIODRIVER", "dummy");
    ResetSoundGlobals();
    SetAudioPrefs(16, kRate22, 1);
    PlatformSelectBackend(PlatformBackend::SDL);
    InitSoundMixer();
    uint32_t rate;
    int16_t channels;
    int16_t size;
    AudioOutputFormat(&rate, &channels, &size);
    if (rate == 0) {
        PlatformSelectBackend(PlatformBackend::Headless);
        ResetSoundGlobals();
        GTEST_SKIP() << "SDL has no audio device here, not even its dummy one";
    }
    EXPECT_EQ(rate, kRate22);
    EXPECT_EQ(channels, 2);

    SndCommand2 sound;
    LoadBytes(&sound,
              SndResource(ExtSound(1, kRate22, 16, Samples16(std::vector<int16_t>(22050, 500)))));
    PlaySound_StereoLR(&sound, 256, 256, sndCHAN[0]);
    const uint8_t* start = DataOf(sound) + 64;
    // The dummy device asks for output at the real rate: 2048 frames of it
    // play within about 0.1 s.
    bool advanced = false;
    for (int i = 0; i < 300 && !advanced; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard lock(s_channelLOCK);
        advanced = sndCHAN[0]->position > start + 2 * 1024;
    }
    EXPECT_TRUE(advanced);
    ResetSoundGlobals(); // closes the device with its last channel
    PlatformSelectBackend(PlatformBackend::Headless);
    AudioOutputFormat(&rate, &channels, &size);
    EXPECT_EQ(rate, 0u);
}
