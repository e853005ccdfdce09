// Feeds arbitrary bytes to the music box as a 'song' resource and its four
// 'trac' resources, loaded through LoadSong from a resource file of their
// own, then plays a song that loads through the music mixer (looping or
// not, jumped, faded) for a few hundred note steps. Input: a 16-bit
// big-endian length and the 'song' bytes, then for each track a 16-bit
// length and its events (length 0: no 'trac' resource); the last byte
// chooses the play options. A damaged song must end in a report, never in
// a crash, a read past the data or a sequencer stuck in a loop.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/sound/QN_SoundMusic.h"
#include "fuzz/FuzzSupport.h"

namespace {

FakeClock gClock;
FileClass gFile;
std::string gFolder;

void Replace(OSType type, int16_t id, ConstStringPtr name, const uint8_t* data, size_t size,
             bool present) {
    if (StoredResource* old = ResGetNamed(type, name, false))
        ResRemove(old);
    if (present)
        Require(ResAdd(type, id, name, data, size, nullptr) == noErr);
}

void RemoveFolder() {
    unlink((gFolder + "/Songs").c_str());
    rmdir(gFolder.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetErrorReportHook(IgnoreReports);
    // Ending a chain that no device plays waits on the clock.
    SetClock(&gClock);
    audioPREFS.soundOn = 0;
    audioPREFS.musicOn = 1;
    audioPREFS.musicVol = 256;
    audioPREFS.sampSize = 8;
    audioPREFS.stereo = 0;
    audioPREFS.sampRate = 0x2B110000;
    audioPREFS.Init();
    InitMusicMixer();

    char pattern[] = "/tmp/qn-song-fuzz-XXXXXX";
    Require(mkdtemp(pattern) != nullptr);
    gFolder = pattern;
    std::atexit(RemoveFolder);
    const std::string path = gFolder + "/Songs";
    Require(ResCreateFile(path, FourCC("DATA"), FourCC("GH3E")) == noErr);
    Require(FSSpecFromPath(path, &gFile.spec) == noErr);
    Require(OpenFile(&gFile, 0, 1, 0) == noErr);
    // The instrument the seeds' tracks name: 4000 frames, the middle 2000
    // looped.
    std::vector<uint8_t> snd = {0x00, 0x01, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x80,
                                0x00, 0x01, 0x80, 0x51, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14};
    const uint8_t header[22] = {0, 0, 0, 0,    0,    0, 0x0F, 0xA0, 0x2B, 0x11, 0,
                                0, 0, 0, 0x03, 0xE8, 0, 0,    0x0B, 0xB8, 0x00, 60};
    snd.insert(snd.end(), header, header + sizeof header);
    for (int i = 0; i < 4000; ++i)
        snd.push_back(uint8_t(128 + (i % 50) - 25));
    Replace(FourCC("snd "), 128, "Lead"_p, snd.data(), snd.size(), true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    errorShutdown = 0;
    const uint8_t options = data[size - 1];
    size_t at = 0;
    const size_t end = size - 1;
    auto part = [&](const uint8_t** bytes, size_t* length) {
        if (end - at < 2) {
            *length = 0;
            return;
        }
        *length = std::min<size_t>(size_t(data[at] << 8 | data[at + 1]), end - at - 2);
        *bytes = data + at + 2;
        at += 2 + *length;
    };
    const uint8_t* songBytes = nullptr;
    size_t songLength = 0;
    part(&songBytes, &songLength);
    Replace(FourCC("song"), 128, "Fuzz"_p, songBytes, songLength, true);
    for (int t = 0; t < 4; ++t) {
        const uint8_t* events = nullptr;
        size_t length = 0;
        part(&events, &length);
        Str255 name;
        CopyString("Fuzz"_p, name);
        AddNumToString(t, name);
        Replace(FourCC("trac"), int16_t(128 + t), name, events, length, length != 0);
    }

    static QNMBSong song;
    LoadSong(&song, "Fuzz"_p);
    if (!song.loaded)
        return 0;
    for (int t = 0; t < 4; ++t) {
        Require(song.tracks[t].eventCount >= 0);
        if (song.tracks[t].eventCount > 0)
            Require(TrackLoopFits(&song, t));
    }
    PlaySong(&song, options & 1);
    if (options & 2)
        JumpLoop(&song);
    if (options & 4)
        FadeSong(&song, uint8_t(options >> 3), int16_t((options & 0x38) * 8 - 64));
    std::vector<uint8_t> buffer(size_t(2 * m_bufferSize) + 20);
    auto* block = reinterpret_cast<SndDoubleBuffer*>(buffer.data());
    for (int i = 0; i < 32 && activeSong; ++i) {
        m_mixerHEAD.dbhDoubleBack(musicMixerCHAN, block);
        if (i == 16 && (options & 0x40))
            StopLoop(&song);
        for (int t = 0; t < 4; ++t) {
            const SongTrack& track = song.tracks[t];
            if (track.active) {
                Require(track.position >= 0 && track.position <= track.eventCount);
                Require(track.voice >= 0 && track.voice < song.voices[t]);
            }
        }
    }
    StopSong(&song, options >> 7);
    Require(activeSong == nullptr);
    DisposeSong(&song);
    return 0;
}
