// Feeds arbitrary bytes to the 'snd ' resource loader as a whole resource:
// the header finder and checker, the converters (the first byte chooses the
// preferences the sound is converted for) and, for a sound that loads, the
// channel set-up and two buffers of the sound mixer playing it, looped or
// sustained. Bad data must end in a report, never in a crash or a read
// past the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/platform/QN_Memory.h"
#include "engine/sound/QN_SoundMusic.h"
#include "fuzz/FuzzSupport.h"

namespace {

void SetPrefs(uint8_t choice) {
    audioPREFS.soundOn = 1;
    audioPREFS.soundVol = 256;
    audioPREFS.sampSize = choice & 1 ? 8 : 16;
    audioPREFS.stereo = choice & 2 ? 1 : 0;
    static const uint32_t kRates[3] = {0xAC440000, 0x56220000, 0x2B110000};
    audioPREFS.sampRate = kRates[(choice >> 2) % 3];
    audioPREFS.interpFilter = (choice >> 4) & 1;
    audioPREFS.smoothFilter = (choice >> 5) & 1;
    audioPREFS.Init();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetErrorReportHook(IgnoreReports);
    SetPrefs(2);
    audioPREFS.musicOn = 0;
    audioPREFS.numChans = 8;
    InitSoundMixer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    errorShutdown = 0;
    const uint8_t choice = data[0];
    SetPrefs(choice);
    Handle resource = NewHandle(size - 1);
    Require(resource != nullptr);
    if (size > 1)
        std::memcpy(*resource, data + 1, size - 1);
    SndCommand2 sound;
    LoadSoundData(&sound, resource, "fuzz"_p, 0, int8_t((choice >> 6) + 1));
    if (sound.data) {
        Require(GetHandleSize(sound.data) >= 22);
        MixerChannel* channel = sndCHAN[0];
        PlaySound_StereoLR(&sound, 256, 200, channel);
        Require(channel->start <= channel->end);
        Require(channel->end <=
                reinterpret_cast<const uint8_t*>(*sound.data) + GetHandleSize(sound.data));
        channel->loopWhole = (choice >> 6) & 1;
        channel->sustain = (choice >> 7) & 1;
        std::vector<uint8_t> buffer(size_t(2 * s_bufferSize) + 20);
        auto* block = reinterpret_cast<SndDoubleBuffer*>(buffer.data());
        SoundMixer16_Stereo(soundMixerCHAN, block);
        SoundMixer16_Stereo(soundMixerCHAN, block);
        QuietChannel(channel);
        DisposeSound(&sound);
    }
    DisposeHandle(resource);
    return 0;
}
