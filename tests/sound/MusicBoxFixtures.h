// Music-box songs built in code: 'song' resources spelled out byte by byte
// with their 'trac' resources and a looped instrument, in a resource file
// of their own, with the music mixer running on the headless device and
// the fake clock.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QN_ResourceData.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/sound/QN_SoundMusic.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/DataFiles.h"
#include "tests/support/ErrorCapture.h"

namespace musicbox {

using namespace soundtest;

struct TrackSpec {
    std::string instrument = "( none )";
    int8_t voices = 1;
    int8_t transpose = 0;
    uint8_t release = 0;
    int16_t loopStart = -1;
    int16_t loopEnd = -1;
    uint8_t enabled = 0;
    std::vector<uint16_t> events; // no 'trac' resource when empty
};

struct SongSpec {
    std::array<TrackSpec, 4> tracks;
    int8_t tempo = 49;
    int8_t transpose = 0;
    uint8_t spare = 0;
    size_t size = kSongResourceSize;
};

// A track of the instrument "Lead", enabled, with the events.
inline TrackSpec LeadTrack(std::vector<uint16_t> events, int8_t voices = 1, uint8_t release = 16) {
    TrackSpec t;
    t.instrument = "Lead";
    t.voices = voices;
    t.release = release;
    t.enabled = 1;
    t.events = std::move(events);
    return t;
}

// An event: duration code and note code.
constexpr uint16_t Event(uint8_t duration, uint8_t note) {
    return uint16_t(duration << 8 | note);
}
// The note code that plays note number n without transpositions.
constexpr uint8_t Note(int n) {
    return uint8_t(n - 2);
}

inline std::vector<uint8_t> SongBytes(const SongSpec& s) {
    std::vector<uint8_t> b(std::max(s.size, kSongResourceSize), 0);
    for (size_t t = 0; t < 4; ++t) {
        const TrackSpec& k = s.tracks[t];
        const std::string name = Utf8ToMacRoman(k.instrument);
        b[256 * t] = uint8_t(name.size());
        std::memcpy(&b[256 * t + 1], name.data(), name.size());
        b[1024 + t] = uint8_t(k.voices);
        b[1028 + t] = uint8_t(k.transpose);
        b[1032 + t] = k.release;
        b[1036 + 2 * t] = uint8_t(uint16_t(k.loopStart) >> 8);
        b[1037 + 2 * t] = uint8_t(k.loopStart);
        b[1044 + 2 * t] = uint8_t(uint16_t(k.loopEnd) >> 8);
        b[1045 + 2 * t] = uint8_t(k.loopEnd);
        b[1056 + t] = k.enabled;
    }
    b[1052] = uint8_t(s.tempo);
    b[1053] = uint8_t(s.transpose);
    b[1054] = s.spare;
    b.resize(s.size);
    return b;
}

inline std::vector<uint8_t> EventBytes(const std::vector<uint16_t>& events) {
    std::vector<uint8_t> b;
    for (uint16_t e : events) {
        b.push_back(uint8_t(e >> 8));
        b.push_back(uint8_t(e));
    }
    return b;
}

// The music mixer alone at 44100 Hz, 16-bit stereo, on the clock given.
inline void StartMusicMixer(FakeClock* clock) {
    SetClock(clock);
    ResetSoundGlobals();
    SetAudioPrefs(16, kRate44, 1);
    audioPREFS.soundOn = 0;
    InitMusicMixer();
}

// Frees the song and stops the mixer; the real clock again.
inline void StopMusicMixer(QNMBSong* song) {
    DisposeSong(song);
    ResetSoundGlobals();
    SetAudioPrefs(16, kRate44, 1);
    SetClock(nullptr);
}

// The music mixer on the fake clock, and a resource file for the songs.
class MusicBoxTest : public TwoDataFilesTest {
protected:
    MusicBoxTest() : TwoDataFilesTest("qn-musicbox", "Older", "Songs") {}
    void SetUp() override {
        TwoDataFilesTest::SetUp();
        StartMusicMixer(&clock);
    }
    void TearDown() override {
        StopMusicMixer(&song);
        TwoDataFilesTest::TearDown();
    }

    void Add(OSType type, const std::string& name, const std::vector<uint8_t>& bytes) {
        void* block = NewPtr(bytes.size());
        if (!bytes.empty())
            std::memcpy(block, bytes.data(), bytes.size());
        Str255 pname;
        CToPStr(name.c_str(), pname);
        ASSERT_EQ(SaveData_Name(&block, type, pname), noErr);
        DisposeData(&block);
    }
    // A 44100 Hz instrument of 4000 frames whose frames 1000 to 3000 loop.
    void AddInstrument(const std::string& name) {
        Add(FourCC("snd "), name,
            SndResource(
                ExtSound(1, kRate44, 16, Samples16(std::vector<int16_t>(4000, 4000)), 1000, 3000)));
    }
    // The song's resources; its instruments must be added separately.
    void AddSong(const std::string& name, const SongSpec& spec) {
        Add(FourCC("song"), name, SongBytes(spec));
        for (int t = 0; t < 4; ++t)
            if (!spec.tracks[size_t(t)].events.empty())
                Add(FourCC("trac"), name + std::to_string(t),
                    EventBytes(spec.tracks[size_t(t)].events));
    }
    // Adds the song with the instrument "Lead" and loads it.
    void Load(const SongSpec& spec, const std::string& name = "Tune") {
        AddInstrument("Lead");
        AddSong(name, spec);
        Str255 pname;
        CToPStr(name.c_str(), pname);
        LoadSong(&song, pname);
    }
    // Runs one note step of the active song, as the mixer would.
    void Step(int steps = 1) {
        std::lock_guard lock(s_channelLOCK);
        for (int i = 0; i < steps; ++i) {
            driverTIME = 0;
            BufferPlayer(1);
        }
    }
    void Buffers(int count, int32_t units = 2048) {
        std::lock_guard lock(s_channelLOCK);
        for (int i = 0; i < count; ++i)
            BufferPlayer(units);
    }

    // The number of reports so far; after a fatal one, later reports are
    // taken again.
    size_t ReportCount() {
        errorShutdown = 0;
        return capture.Reports().size();
    }
    const ErrorReport& LastReport() { return capture.Reports().back(); }

    FakeClock clock;
    ErrorCapture capture;
    QNMBSong song;
};

} // namespace musicbox
