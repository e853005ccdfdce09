// Stand-ins for the music box, until it lands. The
// mixers and the mixer set-up call the music box's sequencer and stop its
// song, and the play calls take note pitches from it; each stand-in does
// what those callers rely on. The owning code's definitions replace these
// (delete this file pair and its include lines).
#pragma once

#include <cstdint>

#include "engine/sound/QN_MixerChannels.h"

struct QNMBSong;

// The song the music box plays; null when none (the music mixer then
// leaves its buffers unfilled and plays silence).
extern QNMBSong* activeSong;
// The output rate the note pitches were taken for; 0 until the first pitch.
extern uint32_t errorSize;
// The music mixer's sixteen voices: four per track.
extern MixerChannel musicCHAN[4][4];

// Advances the active song by count units (two per output frame): no song
// plays here, so nothing happens.
void BufferPlayer(int32_t count);
// A note's pitch in the units of a channel's step: the output rate for note
// 60, doubling with each octave up, equal-tempered between.
int32_t GetNotePitch(int16_t note);
// Stops the song the music box plays: clears activeSong.
void StopSong(QNMBSong* song, uint8_t immediate);
