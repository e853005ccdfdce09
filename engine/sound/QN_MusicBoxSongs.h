// Music-box songs: a song of four tracks, each playing one sampled
// instrument on up to four voices of the music mixer, and its loading from
// the current resource file. A song named NAME is three kinds of resources:
// one 'song' with its settings and instrument names, the 'trac' resources
// NAME0 to NAME3 with each track's note events, and one 'snd ' per
// instrument. The sequencer that plays a song is QN_MusicBoxSequencer.h.
//
// Loading and disposing run on the main thread; the music mixer's callback
// reads the song that plays, which is stopped before anything is freed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/sound/QN_Sounds.h"

// The size of a 'song' resource: shorter ones are refused.
constexpr size_t kSongResourceSize = 1060;
// The fastest tempo: a faster one would make the time between note steps
// negative.
constexpr int8_t kFastestTempo = 113;
// The largest number of events a track can index.
constexpr int32_t kMaxTrackEvents = 32767;

struct SongTrack {
    // The events, native order: duration code in the high byte, note code in
    // the low byte. Null when the track has no 'trac' resource.
    uint16_t* events = nullptr;
    int16_t position = 0; // the next event
    int16_t eventCount = 0;
    int16_t amplitude = 256; // given to the next note's voice
    SndCommand2 instrument;
    int8_t voice = 0;     // the voice the next event uses
    int8_t lastVoice = 0; // the voice the previous event used
    uint8_t instrumentNamed = 0;
    uint8_t looping = 0;
    uint8_t active = 0;    // sequencing
    uint8_t finished = 0;  // stopped, and all its voices silent
    int32_t countdown = 0; // note steps left until the next event
    int16_t left = 256;    // track volume, 256 full
    int16_t right = 256;
    int16_t outLeft = 256; // track volume × song volume ÷ 256
    int16_t outRight = 256;
    uint8_t bounce = 0; // swap left and right after every note
    // Per voice, the track volume in force when its note started.
    int16_t voiceLeft[4] = {256, 256, 256, 256};
    int16_t voiceRight[4] = {256, 256, 256, 256};
    int16_t instrumentReady = 0;
    uint8_t instrumentLoaded = 0;
};

struct QNMBSong {
    QNMBSong();
    // A song that goes away stops the music box when it is the song that
    // plays, and frees the events and the pitch list it holds.
    ~QNMBSong();
    QNMBSong(const QNMBSong&) = delete;
    QNMBSong& operator=(const QNMBSong&) = delete;

    // The track's volume for its next notes; voices already sounding keep
    // theirs. Tracks other than 0 to 3 are ignored.
    void TrackVolume(char track, int16_t left, int16_t right);
    // Each track's bounce flag, in track order.
    void BounceStereo(char b0, char b1, char b2, char b3);

    Str255 name = {0};
    uint8_t loop = 0;    // started to loop
    uint8_t jumped = 0;  // the tracks start after their loop ends
    uint8_t playing = 0; // a track was active at the start and not all have finished
    uint8_t loaded = 0;
    int16_t leftVolume = 256; // song volume, 256 full
    int16_t rightVolume = 256;
    int8_t pitchCount = 0; // entries of the pitch list
    int8_t pitchIndex[4] = {0, 0, 0, 0};
    int16_t* pitchList = nullptr; // transpositions in semitones
    int16_t* pitchCursor[4] = {nullptr, nullptr, nullptr, nullptr};
    // The instrument of each track, or "( none )".
    Str255 instrumentName[4] = {{0}, {0}, {0}, {0}};
    int8_t voices[4] = {0, 0, 0, 0}; // 1 to 4 on a track that plays
    int8_t transpose[4] = {0, 0, 0, 0};
    uint8_t release[4] = {0, 0, 0, 0};   // amplitude a released voice loses per buffer
    int16_t loopStart[4] = {0, 0, 0, 0}; // -1: no loop
    int16_t loopEnd[4] = {0, 0, 0, 0};   // the loop's last event; -1: no loop
    int8_t tempo = 0;                    // larger is faster, at most 113
    int8_t songTranspose = 0;            // added when there is no pitch list
    uint8_t spare = 0;
    uint8_t trackEnabled[4] = {0, 0, 0, 0};
    SongTrack tracks[4];
    uint8_t fading = 0;
    int8_t fadeStep = 0; // volume change per buffer
    int16_t fadeTarget = 0;
};

// Loads the whole song of that name from the current resource file: the
// old contents go first (stopping the music box), then the settings, the
// instruments and the tracks; song and track volumes become 256, no track
// bounces and there is no pitch list. A missing or damaged 'song', or a
// track whose loop lies past its events, is a fatal report; the song is
// then left unloaded.
void LoadSong(QNMBSong* song, ConstStringPtr name);
// Reads the 'song' resource named by the song's name (in every open file
// when the data parameters ask for it). noErr, or the failure after its
// fatal report: resNotFound, or paramErr for a damaged resource (shorter
// than 1060 bytes, an enabled track with voices outside 1 to 4, a tempo
// above 113).
OSErr LoadSongInfo(QNMBSong* song);
// The settings of a 'song' resource's bytes, checked as LoadSongInfo says:
// noErr, or paramErr with the song unchanged. Reports nothing.
OSErr ReadSongInfo(QNMBSong* song, const uint8_t* data, size_t size);
// The four instruments: "( none )" (in any case) is no instrument; the
// others are loaded as instruments and stay locked while the song is
// loaded. An instrument that failed to load (after an alert, with error
// reporting off) leaves its track without one.
void LoadInstruments(QNMBSong* song);
// The four 'trac' resources of the current file; a missing one is an empty
// track. noErr, or the failure after its fatal report: the store's error,
// paramErr for a track of more than 32767 events or a loop past the events.
OSErr LoadTracks(QNMBSong* song);
// Copies the 'trac' resource of that name into a new block of native-order
// events stored through events (a uint16_t**; the block it held is freed).
// A missing resource is a fatal report.
void LoadTrackData(void* events, ConstStringPtr name);
// Whether a track's loop fields fit its events: each is -1 or an event
// index.
bool TrackLoopFits(const QNMBSong* song, int track);
// Stops the music box and frees everything the loaded song holds.
void DisposeSong(QNMBSong* song);
// Replaces the pitch list by count zero entries (none for 0 or less) and
// points every track at its first entry.
void NewPitchList(QNMBSong* song, char count);
