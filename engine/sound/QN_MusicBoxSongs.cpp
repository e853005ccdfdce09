#include "engine/sound/QN_MusicBoxSongs.h"

#include <cstring>
#include <mutex>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_MusicBoxSequencer.h"

namespace {

constexpr OSType kSongType = FourCC("song");
constexpr OSType kTrackType = FourCC("trac");
constexpr OSType kSoundType = FourCC("snd ");

// Where the fields of a 'song' resource lie: four arrays of one entry per
// track, then the song's own bytes.
constexpr size_t kNamesAt = 0;
constexpr size_t kNameBytes = 256;
constexpr size_t kVoicesAt = 1024;
constexpr size_t kTransposeAt = 1028;
constexpr size_t kReleaseAt = 1032;
constexpr size_t kLoopStartAt = 1036;
constexpr size_t kLoopEndAt = 1044;
constexpr size_t kTempoAt = 1052;
constexpr size_t kSongTransposeAt = 1053;
constexpr size_t kSpareAt = 1054;
constexpr size_t kEnabledAt = 1056;

void ReportDamagedSong(const QNMBSong* song) {
    ParamText_(song->name, nullptr, nullptr, nullptr);
    ErrorDialog("The 'song' resource \"^0\" is damaged."_p, "LoadSongInfo()"_p, 0, 1);
}

// The 'trac' name of a track: the song's name and the track number.
void TrackName(const QNMBSong* song, int track, Str255 name) {
    CopyString(song->name, name);
    AddNumToString(track, name);
}

// What DisposeSong frees, whether or not the song finished loading. A song
// that plays stops first.
void ReleaseSongData(QNMBSong* song) {
    if (activeSong == song) {
        StopSong(song, 1);
        // Without a running mixer there was nothing to stop.
        std::lock_guard lock(s_channelLOCK);
        activeSong = nullptr;
    }
    for (SongTrack& track : song->tracks) {
        track.instrument.useCount = 0;
        DisposeData(reinterpret_cast<void**>(&track.events));
        track.eventCount = 0;
        DisposeSound(&track.instrument);
        track.instrument.param2 = 0;
    }
    UnlockSoundMemory();
    {
        std::lock_guard lock(s_channelLOCK);
        DisposeData(reinterpret_cast<void**>(&song->pitchList));
        for (int16_t*& cursor : song->pitchCursor)
            cursor = nullptr;
        song->pitchCount = 0;
    }
    song->loaded = 0;
}

// A track that does not fit its events: what the song loaded goes before
// the report, which ends the program.
void RefuseTracks(QNMBSong* song, int track) {
    ReleaseSongData(song);
    Str255 number = {0};
    AddNumToString(track, number);
    ParamText_(song->name, number, nullptr, nullptr);
    ErrorDialog("Track ^1 of the song \"^0\" does not fit its events."_p, "LoadTracks()"_p, 0, 1);
}

} // namespace

QNMBSong::QNMBSong() = default;

QNMBSong::~QNMBSong() {
    ReleaseSongData(this);
}

OSErr ReadSongInfo(QNMBSong* song, const uint8_t* data, size_t size) {
    if (!song || !data || size < kSongResourceSize)
        return paramErr;
    if (int8_t(data[kTempoAt]) > kFastestTempo)
        return paramErr;
    for (size_t t = 0; t < 4; ++t) {
        const int8_t voices = int8_t(data[kVoicesAt + t]);
        // A track has four channels: other counts would address the next
        // track's voices or none at all. A track that never plays may say
        // anything.
        if (data[kEnabledAt + t] && (voices < 1 || voices > 4))
            return paramErr;
    }
    for (size_t t = 0; t < 4; ++t) {
        std::memcpy(song->instrumentName[t], data + kNamesAt + t * kNameBytes, kNameBytes);
        song->voices[t] = int8_t(data[kVoicesAt + t]);
        song->transpose[t] = int8_t(data[kTransposeAt + t]);
        song->release[t] = data[kReleaseAt + t];
        song->loopStart[t] = int16_t(GetU16(data + kLoopStartAt + 2 * t));
        song->loopEnd[t] = int16_t(GetU16(data + kLoopEndAt + 2 * t));
        song->trackEnabled[t] = data[kEnabledAt + t];
    }
    song->tempo = int8_t(data[kTempoAt]);
    song->songTranspose = int8_t(data[kSongTransposeAt]);
    song->spare = data[kSpareAt];
    return noErr;
}

OSErr LoadSongInfo(QNMBSong* song) {
    if (!song)
        return paramErr;
    const StoredResource* res = ResGetNamed(kSongType, song->name, dataPARAMS.searchAllFiles != 0);
    if (!res) {
        const OSErr err = ResLastError();
        ReportResError("LoadSongInfo()"_p);
        return err != noErr ? err : resNotFound;
    }
    if (ReadSongInfo(song, ResData(res), ResSize(res)) != noErr) {
        ReportDamagedSong(song);
        return paramErr;
    }
    return noErr;
}

void LoadInstruments(QNMBSong* song) {
    if (!song)
        return;
    for (int t = 0; t < 4; ++t) {
        SongTrack& track = song->tracks[t];
        if (EqualStr(song->instrumentName[t], "( none )"_p, false, false)) {
            track.instrumentNamed = 0;
            track.instrumentReady = 0;
            track.instrumentLoaded = 0;
            continue;
        }
        track.instrumentNamed = 1;
        LoadSound(&track.instrument, kSoundType, song->instrumentName[t], 1, 1);
        // With error reporting off a missing instrument was an alert: the
        // track then has none, and playing it reports so.
        const uint8_t loaded = track.instrument.data != nullptr;
        if (loaded) {
            // Never unlocked by UnlockSoundMemory while the song is loaded.
            track.instrument.useCount = 1;
            track.instrument.TempLock();
        }
        track.instrumentReady = loaded;
        track.instrumentLoaded = loaded;
    }
}

bool TrackLoopFits(const QNMBSong* song, int track) {
    const int16_t count = song->tracks[track].eventCount;
    auto fits = [count](int16_t index) { return index == -1 || (index >= 0 && index < count); };
    return fits(song->loopStart[track]) && fits(song->loopEnd[track]);
}

OSErr LoadTracks(QNMBSong* song) {
    if (!song)
        return paramErr;
    for (int t = 0; t < 4; ++t) {
        SongTrack& track = song->tracks[t];
        Str255 name;
        TrackName(song, t, name);
        const StoredResource* res = ResGetNamed(kTrackType, name, false);
        if (!res) {
            const OSErr err = ResLastError();
            if (err == resNotFound) {
                DisposeData(reinterpret_cast<void**>(&track.events));
                track.eventCount = 0;
                continue;
            }
            ReportResError("LoadTracks()"_p);
            return err != noErr ? err : kResourceErr;
        }
        if (ResSize(res) / 2 > size_t(kMaxTrackEvents)) {
            RefuseTracks(song, t);
            return paramErr;
        }
        LoadTrackData(&track.events, name);
        if (!track.events)
            return resNotFound;
        track.eventCount = int16_t(GetPtrSize(track.events) / 2);
        // An empty track never plays, so its loop is never followed.
        if (track.eventCount > 0 && !TrackLoopFits(song, t)) {
            RefuseTracks(song, t);
            return paramErr;
        }
    }
    return noErr;
}

void LoadTrackData(void* events, ConstStringPtr name) {
    auto** block = static_cast<uint16_t**>(events);
    const StoredResource* res = ResGetNamed(kTrackType, name, false);
    if (!res) {
        ReportResError("LoadTrackData()"_p);
        return;
    }
    DisposeData(reinterpret_cast<void**>(block));
    const size_t size = ResSize(res);
    auto* copy = reinterpret_cast<uint16_t*>(NewPtrClear(size));
    if (!copy) {
        ReportMemoryError("LoadTrackData()"_p);
        return;
    }
    // Stored big-endian; a trailing odd byte is no event.
    const uint8_t* bytes = ResData(res);
    for (size_t i = 0; i < size / 2; ++i)
        copy[i] = GetU16(bytes + 2 * i);
    *block = copy;
}

void LoadSong(QNMBSong* song, ConstStringPtr name) {
    if (!song)
        return;
    DisposeSong(song);
    song->loaded = 0;
    CopyString(name, song->name);
    SwitchFile(GetCurFile());
    if (LoadSongInfo(song) != noErr)
        return;
    LoadInstruments(song);
    if (LoadTracks(song) != noErr) {
        ReleaseSongData(song);
        return;
    }
    NewPitchList(song, 0);
    // The volumes apply to a loaded song only.
    song->loaded = 1;
    SetSongVolume(song, 256, 256, 1);
    for (int t = 0; t < 4; ++t) {
        song->TrackVolume(char(t), 256, 256);
        song->tracks[t].bounce = 0;
    }
}

void DisposeSong(QNMBSong* song) {
    if (!song || !song->loaded)
        return;
    StopSong(song, 1);
    ReleaseSongData(song);
}

void NewPitchList(QNMBSong* song, char count) {
    if (!song)
        return;
    const int entries = int8_t(count) > 0 ? int8_t(count) : 0;
    int16_t* list = nullptr;
    if (entries > 0) {
        list = reinterpret_cast<int16_t*>(NewPtrClear(size_t(entries) * sizeof(int16_t)));
        if (!list) {
            ReportMemoryError("NewPitchList()"_p);
            return;
        }
    }
    // The callback reads the list through the cursors: both change in one
    // hold of the lock, so it never reads a freed list.
    std::lock_guard lock(s_channelLOCK);
    DisposeData(reinterpret_cast<void**>(&song->pitchList));
    song->pitchList = list;
    song->pitchCount = int8_t(entries);
    for (int t = 0; t < 4; ++t) {
        song->pitchIndex[t] = 0;
        song->pitchCursor[t] = list;
    }
}
