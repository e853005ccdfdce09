// The music-box sequencer: plays one loaded song at a time on the sixteen
// channels of the music mixer. The control half (PlaySong, StopSong,
// JumpLoop, StopLoop, FadeSong, SetSongVolume) runs on the main thread; the
// timing half (BufferPlayer and what it calls) runs in the music mixer's
// buffer callback, once per buffer before it mixes, with s_channelLOCK held.
// The main thread changes the fields the callback reads under the same
// lock.
//
// Time runs in units, two per output frame. A note step comes every
// driverTIME + 1 units: ((113 - tempo) × 64 + 1) ÷ 2 frames at 44100 Hz.
// An event's high byte is its duration code: 0 to 48 steps, or above 48 an
// amplitude level (64 for each 47 taken off) and the remaining 2 to 48
// steps. Its low byte is the note code: 0 rest (release the voice), 1 tie
// (hold it), 2 and above a note, numbered code + 2 + the transpositions;
// note 60 plays the instrument at its own rate.
#pragma once

#include <cstdint>

#include "engine/platform/QN_Audio.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_MusicBoxSongs.h"

// The song that plays; null when none (the music mixer then leaves its
// buffers unfilled and plays silence).
extern QNMBSong* activeSong;
// Units left until the next note step; 0 makes the next unit a step.
extern uint32_t driverTIME;
// The output rate the note pitches are taken for; 0 until the first pitch,
// and again after a mixer stops.
extern uint32_t errorSize;
// The music mixer's sixteen voices: row t holds the four of track t.
extern MixerChannel musicCHAN[4][4];

// Starts the song from its first events (after its loops once JumpLoop was
// used), its tracks looping when loop is set. A null song is fatal. Nothing
// unless the music mixer runs, "Music On" is set and the song is loaded. A
// track that names an instrument that did not load is fatal ("Instrument
// not found."), as is a song of which no track can play ("Song couldn't
// play.").
void PlaySong(QNMBSong* song, uint8_t loop);
// Stops whatever song plays (the argument is not used); unless immediate is
// set it first lets a running fade end.
void StopSong(QNMBSong* song, uint8_t immediate);
// Starts the song with every track after its own loop end, not looping,
// also when it is the song that plays. Nothing when it has jumped already
// or track 0 has no loop or its loop ends at its last event.
void JumpLoop(QNMBSong* song);
// Lets the tracks of a song started to loop play on to their ends.
void StopLoop(QNMBSong* song);
// Fades the playing song's volume by step per buffer to target: nothing
// for a null song, while no song plays, or when the target is the larger
// song volume. A step of 0 reaches the target at the next buffer.
void FadeSong(QNMBSong* song, uint8_t step, int16_t target);
// Sets the song volume (negative is 0) and re-levels every voice at once;
// cancelFade ends a running fade. Nothing for a song that is not loaded.
void SetSongVolume(QNMBSong* song, int16_t left, int16_t right, uint8_t cancelFade);
// Moves the track to the next pitch-list entry, back to the first after
// the last.
void AdvancePitchList(QNMBSong* song, char track);

// The callback's half. BufferPlayer advances the active song by count
// units: its fade once, then note steps as they fall due.
void BufferPlayer(int32_t count);
// Processes one event of the active song's track (frame is not used).
void ProcessNote(char track, int32_t frame);
// Starts the note (param2) on the track's current voice (frame is not used).
void PlayMusicNote(SndCommand* note, char track, int32_t frame);
// A note's pitch in the units of a channel's step: the output rate for note
// 60, doubling with each octave up, equal-tempered between. Notes fold by
// octaves into 48 to 71; those more than six octaves from there play at
// -24 or 143. 0 while no output rate is known.
int32_t GetNotePitch(int16_t note);
