// qnmix: plays a script of sounds and channel events through the engine's
// sound mixer (MixScript.h describes the scripts).
//
//   qnmix --render SECONDS --out mix.wav SCRIPT   mixes headless into a WAV file
//   qnmix --play SCRIPT                            plays through the audio device
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_StandardStreams.h"
#include "engine/platform/headless/QN_HeadlessAudio.h"
#include "engine/sound/QN_SoundMusic.h"
#include "tools/ToolFiles.h"
#include "tools/ToolHelp.h"
#include "tools/qnmix/MixScript.h"

namespace {

constexpr const char* kUsage = "usage: qnmix --render SECONDS --out FILE.wav SCRIPT\n"
                               "       qnmix --play SCRIPT\n";

struct Mix {
    std::map<std::string, std::unique_ptr<SndCommand2>> sounds;
    MixerChannel* own[4] = {};
};

// A 16-bit mono sine at half level, as a format-1 resource block.
Handle MakeTone(const MixSound& s) {
    const uint32_t frames = uint32_t(s.seconds * s.rate);
    std::vector<uint8_t> samples;
    samples.reserve(size_t(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t v = int16_t(16384 * std::sin(2 * M_PI * s.hertz * i / s.rate));
        samples.push_back(uint8_t(uint16_t(v) >> 8));
        samples.push_back(uint8_t(v));
    }
    Handle block = nullptr;
    BuildSoundHandle(&block, 1, s.rate << 16, 16, 60, samples.data(), uint32_t(samples.size()));
    return block;
}

bool LoadSounds(const MixScript& script, Mix* mix) {
    if (!script.resourceFile.empty()) {
        ResFileRef ref;
        if (const OSErr err = ResOpenFile(script.resourceFile, true, &ref); err != noErr) {
            std::fprintf(stderr, "qnmix: cannot open %s: %s\n", script.resourceFile.c_str(),
                         tools::ResourceFileFailure(script.resourceFile, err).c_str());
            return false;
        }
    }
    for (const MixSound& s : script.sounds) {
        auto sound = std::make_unique<SndCommand2>();
        if (s.kind == "file") {
            if (LoadSoundFile(sound.get(), Utf8ToMacRoman(s.path).c_str(), int8_t(s.divisor)) !=
                noErr) {
                std::fprintf(stderr, "qnmix: cannot load the sound file %s\n", s.path.c_str());
                return false;
            }
        } else if (s.kind == "resource") {
            Str255 name;
            CToPStr(Utf8ToMacRoman(s.path).c_str(), name);
            dataPARAMS.reportErrors = 0;
            LoadSound(sound.get(), FourCC("snd "), name, 0, 1);
        } else {
            Handle block = MakeTone(s);
            Str255 name;
            CToPStr(s.name.c_str(), name);
            LoadSoundData(sound.get(), block, name, 0, 1);
            DisposeHandle(block);
        }
        if (!sound->data) {
            std::fprintf(stderr, "qnmix: the sound %s did not load\n", s.name.c_str());
            return false;
        }
        mix->sounds[s.name] = std::move(sound);
    }
    return true;
}

void Apply(const MixEvent& e, Mix* mix) {
    SndCommand2* sound = e.sound.empty() ? nullptr : mix->sounds[e.sound].get();
    MixerChannel* own = mix->own[e.channel];
    if (e.action == "play") {
        PlaySound(sound, NextChan(), uint8_t(e.count > 0 ? e.values[0] : 60));
    } else if (e.action == "locate") {
        PlayLocationSound(sound, NextChan(), int16_t(e.values[0]), int16_t(e.values[1]),
                          int16_t(e.count > 2 ? e.values[2] : 256),
                          uint8_t(e.count > 3 ? e.values[3] : 60));
    } else if (e.action == "loop") {
        PlaySound(sound, own, 60);
        own->loopWhole = 1;
    } else if (e.action == "levels") {
        SetChanVolume(own, int16_t(e.values[1]), int16_t(e.values[2]));
    } else if (e.action == "fade") {
        std::lock_guard lock(s_channelLOCK);
        own->fadeStep = uint8_t(e.values[1]);
    } else if (e.action == "quiet") {
        QuietChannel(own);
        own->loopWhole = 0;
    }
}

void StartMixer(const MixScript& script, Mix* mix) {
    audioPREFS.soundOn = 1;
    audioPREFS.musicOn = 1;
    audioPREFS.soundVol = int16_t(script.volume);
    audioPREFS.musicVol = 192;
    audioPREFS.sampSize = script.bits;
    audioPREFS.sampRate = script.rate << 16;
    audioPREFS.stereo = script.stereo;
    audioPREFS.numChans = 8;
    audioPREFS.interpFilter = script.interpolation;
    audioPREFS.smoothFilter = script.smoothing;
    audioPREFS.fakeStereo = script.fakeStereo;
    audioPREFS.soundEchos = 1;
    audioPREFS.musicEchos = 1;
    audioPREFS.Init();
    mainRECT = Rect{0, 0, 480, 640};
    InitSoundMixer();
    InitMusicMixer();
    for (MixerChannel*& channel : mix->own)
        SndNewChannel2(&channel, 5, 0, nullptr);
    if (script.echo) {
        soundECHO = 1;
        SoundEchoParams(script.echoParams[0], uint8_t(script.echoParams[1]), script.echoParams[2],
                        uint8_t(script.echoParams[3]));
    }
}

void StopMixer(Mix* mix) {
    for (MixerChannel*& channel : mix->own) {
        SndDisposeChannel2(channel, 1);
        channel = nullptr;
    }
    DisposeSoundMixer();
    DisposeMusicMixer();
    mix->sounds.clear();
}

void PutLE(std::vector<uint8_t>* out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out->push_back(uint8_t((v >> (8 * i)) & 0xFF));
}

void PutText(std::vector<uint8_t>* out, const char* text) {
    out->insert(out->end(), text, text + std::strlen(text));
}

int RefuseOutput(const std::string& outPath, OSErr err) {
    std::fprintf(stderr, "qnmix: %s\n", tools::CannotWrite(outPath, err).c_str());
    return 1;
}

// A render a quit signal stopped, in the middle or while its output waited
// for a reader: said, and the status a shell reports for a program a
// signal ended.
int StopRender(FileSave* render, const std::string& outPath) {
    const bool partly = render->WritesIntoDescriptor();
    render->Abandon();
    if (partly)
        std::fprintf(stderr, "qnmix: stopped by a signal; the render into %s is cut short\n",
                     outPath.c_str());
    else
        std::fprintf(stderr, "qnmix: stopped by a signal; %s not written\n", outPath.c_str());
    return 128 + PlatformQuitSignalNumber();
}

// The render goes to a hidden temporary beside the output, renamed over it
// only once every frame is in it: a render stopped part-way leaves an
// earlier file of that name whole, and the next render of that output
// removes the temporary a killed one left. An output that is a folder, a
// pipe or a device, or a link to one, is refused before anything is
// rendered; a link to a file has that file replaced. An output that names
// a descriptor qnmix was given (/dev/stdout) has the render written into it
// as it goes, as into a pipe.
int Render(const MixScript& script, double seconds, const std::string& outPath, Mix* mix) {
    const int16_t channels = script.stereo ? 2 : 1;
    const int bytesPerSample = script.bits / 8;
    const uint32_t totalFrames = uint32_t(seconds * script.rate);
    FileSave render;
    if (const OSErr err = render.BeginOutput(outPath); err != noErr)
        return RefuseOutput(outPath, err);
    const uint32_t dataBytes = totalFrames * uint32_t(channels * bytesPerSample);
    std::vector<uint8_t> out;
    PutText(&out, "RIFF");
    PutLE(&out, 36 + dataBytes, 4);
    PutText(&out, "WAVEfmt ");
    PutLE(&out, 16, 4);
    PutLE(&out, 1, 2); // PCM
    PutLE(&out, uint32_t(channels), 2);
    PutLE(&out, script.rate, 4);
    PutLE(&out, script.rate * uint32_t(channels * bytesPerSample), 4);
    PutLE(&out, uint32_t(channels * bytesPerSample), 2);
    PutLE(&out, script.bits, 2);
    PutText(&out, "data");
    PutLE(&out, dataBytes, 4);

    // Events take effect between blocks of 64 frames; the file is written
    // in pieces of at least 64 KB.
    constexpr uint32_t kBlock = 64;
    constexpr size_t kPiece = 65536;
    std::vector<uint8_t> block(kBlock * 4);
    size_t next = 0;
    for (uint32_t done = 0; done < totalFrames;) {
        if (PlatformQuitSignalled())
            return StopRender(&render, outPath);
        const double now = double(done) / script.rate;
        while (next < script.events.size() && script.events[next].time <= now)
            Apply(script.events[next++], mix);
        const uint32_t n = std::min(kBlock, totalFrames - done);
        HeadlessAudioPull(block.data(), int32_t(n));
        const size_t samples = size_t(n) * size_t(channels);
        for (size_t i = 0; i < samples; ++i) {
            if (bytesPerSample == 2) {
                int16_t v;
                std::memcpy(&v, block.data() + 2 * i, 2);
                PutLE(&out, uint16_t(v), 2);
            } else {
                out.push_back(block[i]);
            }
        }
        done += n;
        if (out.size() >= kPiece) {
            if (const OSErr err = render.Write(out.data(), out.size()); err != noErr)
                return err == quitSignalledErr ? StopRender(&render, outPath)
                                               : RefuseOutput(outPath, err);
            out.clear();
        }
    }
    if (const OSErr err = render.Write(out.data(), out.size()); err != noErr)
        return err == quitSignalledErr ? StopRender(&render, outPath) : RefuseOutput(outPath, err);
    if (const OSErr err = render.Finish(); err != noErr)
        return RefuseOutput(outPath, err);
    return 0;
}

int Play(const MixScript& script, Mix* mix) {
    uint32_t rate;
    int16_t channels;
    int16_t size;
    AudioOutputFormat(&rate, &channels, &size);
    if (rate == 0) {
        std::fprintf(stderr, "qnmix: no audio device could be opened\n");
        return 1;
    }
    const double last = script.events.empty() ? 0 : script.events.back().time;
    const double end = script.end >= 0 ? script.end : last + 2;
    Clock& clock = CurrentClock();
    const uint64_t start = clock.Microseconds();
    auto elapsed = [&] { return double(clock.Microseconds() - start) / 1e6; };
    for (const MixEvent& e : script.events) {
        while (elapsed() < e.time)
            clock.SleepMicroseconds(uint64_t(std::max(0.0, (e.time - elapsed()) * 1e6)) + 100);
        Apply(e, mix);
    }
    while (elapsed() < end)
        clock.SleepMicroseconds(uint64_t(std::max(0.0, (end - elapsed()) * 1e6)) + 100);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A render goes to its file, and nothing is printed on standard output:
    // a closed one changes nothing.
    PlatformOpenStandardStreams();
    if (tools::PrintHelp(argc, argv, kUsage))
        return 0;
    double seconds = -1;
    std::string outPath;
    std::string scriptPath;
    bool hasScript = false;
    bool play = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--render" && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (!end || *end || seconds <= 0 || seconds > 3600) {
                std::fprintf(stderr, "qnmix: --render takes 0 to 3600 seconds\n");
                return 2;
            }
        } else if (arg == "--out" && i + 1 < argc) {
            outPath = argv[++i];
            // An empty name names no file: refused, not taken for --out
            // left out.
            if (outPath.empty()) {
                std::fprintf(stderr, "qnmix: --out needs a file\n%s", kUsage);
                return 2;
            }
        } else if (arg == "--play") {
            play = true;
        } else if (!hasScript && (arg.empty() || arg[0] != '-')) {
            // An empty one is read, to be refused with why.
            scriptPath = arg;
            hasScript = true;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!hasScript || play == (seconds > 0) || (!play && outPath.empty())) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    MixScript script;
    std::string error;
    if (!ReadMixScript(scriptPath, &script, &error)) {
        std::fprintf(stderr, "qnmix: %s\n", error.c_str());
        return 2;
    }
    PlatformSelectBackend(play ? PlatformBackend::SDL : PlatformBackend::Headless);
    // SIGTERM, SIGINT and SIGHUP stop a render between two blocks, which
    // then removes its temporary; --play keeps the signals' default, as it
    // writes nothing.
    if (!play)
        PlatformInstallQuitSignals();
    soundsFoldURL = script.soundsFolder;
    Mix mix;
    StartMixer(script, &mix);
    int status = LoadSounds(script, &mix) ? 0 : 1;
    if (status == 0)
        status = play ? Play(script, &mix) : Render(script, seconds, outPath, &mix);
    StopMixer(&mix);
    return status;
}
