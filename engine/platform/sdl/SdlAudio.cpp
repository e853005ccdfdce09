// SDL's one audio device. SDL converts the engine's format to what the
// hardware takes, so the device is opened at exactly the format asked for.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdlib>

#include "engine/platform/QN_Audio.h"
#include "engine/platform/QN_AudioBackends.h"
#include "engine/platform/sdl/QN_SdlBackend.h"

namespace {

SDL_AudioDeviceID gDevice = 0;
int16_t gChannels = 0;
int16_t gSampleSize = 0;

void FillStream(void*, Uint8* stream, int len) {
    const int frameBytes = gChannels * (gSampleSize / 8);
    AudioRenderOutput(stream, len / frameBytes, gChannels, gSampleSize);
}

void IgnoreAlsaReport(const char*, int, const char*, int, const char*, ...) {}

// ALSA, which SDL loads for its audio, writes every step of a failed open
// to standard error (eight lines an open on a machine without a sound
// card). The engine reports the failure in its own words, so ALSA's lines
// are dropped: its error handler is set in the library SDL will load (a
// second load of a library answers the one already loaded). Nothing
// happens where ALSA is not installed.
void QuietAlsa() {
    static bool done = false;
    if (done)
        return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(IgnoreAlsaReport);
    // The library stays loaded for the handler to stay in place.
}

// The device's thread renders the channels and the mixers that feed them
// until the device closes. At exit it is closed before the static objects
// made before its first opening (the channels' list, the mixers, the
// streams) are destroyed, so that no render runs over them; the close
// waits for a render in progress.
void CloseDeviceAtExit() {
    SdlAudioClose();
}

} // namespace

bool SdlAudioOpen(uint32_t rate, int16_t channels, int16_t sampleSize, std::string* why) {
    QuietAlsa();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && !SdlInitSubSystem(SDL_INIT_AUDIO)) {
        *why = SDL_GetError();
        return false;
    }
    gChannels = channels;
    gSampleSize = sampleSize;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = int(rate >> 16);
    want.format = sampleSize == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = Uint8(channels);
    // About one mixer buffer (23 ms) at any of the mixers' rates.
    want.samples = Uint16(want.freq >= 44100 ? 1024 : want.freq >= 22050 ? 512 : 256);
    want.callback = FillStream;
    SDL_AudioSpec have;
    gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (gDevice == 0) {
        *why = SDL_GetError();
        return false;
    }
    static const bool closedAtExit = std::atexit(CloseDeviceAtExit) == 0;
    (void)closedAtExit;
    SDL_PauseAudioDevice(gDevice, 0);
    return true;
}

void SdlAudioClose() {
    if (gDevice != 0)
        SDL_CloseAudioDevice(gDevice);
    gDevice = 0;
}
