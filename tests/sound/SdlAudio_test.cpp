// The mixers on SDL's audio device, with SDL's dummy driver: the device's
// own thread asks for output and so drives the mixers. Skipped where SDL
// cannot open even its dummy device.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/QN_Audio.h"
#include "engine/platform/QN_Platform.h"
#include "engine/sound/QN_MixerSetup.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TempFolder.h"

using namespace soundtest;

namespace {

// Holds the end of an exit a while once armed: made first and so destroyed
// last, after the channels and the mixers, it leaves the device's thread
// time to render over them should the device still be open (the sanitizers
// report such a render).
struct ExitHeldOpen {
    bool armed = false;
    ~ExitHeldOpen() {
        if (armed)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
};
__attribute__((init_priority(101))) ExitHeldOpen exitHeldOpen;

// Opens the mixers on SDL's audio device (the caller has chosen its
// driver); the output format it gives. A rate of 0: no device, not even
// the dummy one.
struct OutputFormat {
    uint32_t rate = 0;
    int16_t channels = 0;
};
OutputFormat CurrentOutputFormat() {
    OutputFormat format;
    int16_t size;
    AudioOutputFormat(&format.rate, &format.channels, &size);
    return format;
}
OutputFormat StartMixersOnSdl() {
    ResetSoundGlobals();
    SetAudioPrefs(16, kRate22, 1);
    PlatformSelectBackend(PlatformBackend::SDL);
    InitSoundMixer();
    return CurrentOutputFormat();
}

// Plays `frames` frames of a sound on the first channel and waits up to
// 3 s for the device to play 2048 of them; whether it did. The dummy
// device asks for output at the real rate: 2048 frames play within about
// 0.1 s.
bool PlayUntilAdvanced(SndCommand2* sound, size_t frames) {
    LoadBytes(sound,
              SndResource(ExtSound(1, kRate22, 16, Samples16(std::vector<int16_t>(frames, 500)))));
    PlaySound_StereoLR(sound, 256, 256, sndCHAN[0]);
    const uint8_t* start = DataOf(*sound) + 64;
    for (int i = 0; i < 300; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard lock(s_channelLOCK);
        if (sndCHAN[0]->position > start + 2 * 1024)
            return true;
    }
    return false;
}

// Plays a long sound on the mixers through SDL's dummy device, then exits
// with the device playing, without the shut-down that would close it.
void ExitWhilePlaying() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (StartMixersOnSdl().rate == 0)
        std::exit(0); // no device here, not even the dummy one
    SndCommand2 sound;
    PlayUntilAdvanced(&sound, 220500);
    exitHeldOpen.armed = true;
    std::exit(0);
}

} // namespace

TEST(SdlAudioDevice, TheDevicesThreadPlaysTheMixers) {
    EnvironmentOverride environment;
    environment.Set("SDL_AUDIODRIVER", "dummy");
    const OutputFormat format = StartMixersOnSdl();
    if (format.rate == 0) {
        PlatformSelectBackend(PlatformBackend::Headless);
        ResetSoundGlobals();
        GTEST_SKIP() << "SDL has no audio device here, not even its dummy one";
    }
    EXPECT_EQ(format.rate, kRate22);
    EXPECT_EQ(format.channels, 2);

    SndCommand2 sound;
    EXPECT_TRUE(PlayUntilAdvanced(&sound, 22050));
    ResetSoundGlobals(); // closes the device with its last channel
    PlatformSelectBackend(PlatformBackend::Headless);
    EXPECT_EQ(CurrentOutputFormat().rate, 0u);
}

// A sound device that cannot be opened (ALSA sent to a card that is not
// there, as on a machine without one): the player is told once, in the
// engine's words, and the sound library's own lines stay off standard
// error. Where SDL has no ALSA driver nothing is opened through ALSA.
TEST(SdlAudioDevice, AMissingDeviceIsToldOnceAndTheLibrarysLinesStayOffStandardError) {
    EnvironmentOverride environment;
    environment.Set("SDL_AUDIODRIVER", "alsa");
    environment.Set("ALSA_CARD", "NoSuchCard");
    environment.Set("ALSA_PCM_CARD", "NoSuchCard");
    // SDL keeps the driver it started its audio with.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ResetSoundGlobals();
    noSoundDeviceTOLD = 0;
    SetAudioPrefs(16, kRate22, 1);
    PlatformSelectBackend(PlatformBackend::SDL);
    std::vector<ErrorReport> reports;
    std::string said;
    {
        ErrorCapture errors;
        testing::internal::CaptureStderr();
        InitSoundMixer();
        InitMusicMixer();
        said = testing::internal::GetCapturedStderr();
        reports = errors.Reports();
    }
    const uint32_t rate = CurrentOutputFormat().rate;
    const std::string failure = AudioOutputFailure();
    ResetSoundGlobals();
    PlatformSelectBackend(PlatformBackend::Headless);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    noSoundDeviceTOLD = 0;
    if (rate != 0 || failure.find("ALSA") == std::string::npos)
        GTEST_SKIP() << "no failing ALSA device here: " << failure;
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text,
              "Error:  No sound device could be opened, so the game plays without sound.");
    EXPECT_NE(reports[0].context.find("ALSA"), std::string::npos) << reports[0].context;
    EXPECT_FALSE(reports[0].fatal);
}

// Exit closes the device before what it plays (the engine's channels, the
// mixers) is destroyed, so that the device's thread never renders over
// them: the program ends with its own status.
TEST(SdlAudioDeviceDeathTest, AnExitWithTheDevicePlayingClosesItFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWhilePlaying(), testing::ExitedWithCode(0), "");
}
