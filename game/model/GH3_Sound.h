// The game's sound calls: every effect starts here, positioned by a
// rectangle on the screen or in the room (mirrored with the picture while a
// game is played with the hero's "Video FlipH"), and the ambient loops start
// and stop here. A sound that failed to load plays as silence.
//
// Main thread only; the mixers read the channels on the audio thread.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

struct SndCommand2;
struct MixerChannel;
class Level;

// Loads path + ".aiff" (a path such as "Hero/Jump" relative to the audio
// bundle's "Sounds" folder) whole: 0, -43 when the file cannot be opened
// or decoded, or another error. Nothing is shown to the user.
OSErr LoadGHSound(SndCommand2* sound, const char* path);

// The screen point a sound at the rectangle is placed at: its centre (the
// halves truncating toward zero), mirrored across the 640-pixel picture
// while a game is played with the mirror option on.
Point SoundPoint(const Rect* rect);

// Plays the sound on the channel at the centre of a screen rectangle, at a
// volume of 0 to 255 and a note (60: its own pitch). The last two
// arguments are not used.
void PlaySound_GH3(SndCommand2* sound, MixerChannel* channel, const Rect* rect, int16_t volume,
                   uint8_t note, int16_t extra1, int16_t extra2);
// The same for a rectangle in room coordinates of the main level; the
// caller's rectangle is not changed.
void PlayLevelSound_GH3(SndCommand2* sound, MixerChannel* channel, const Rect* rect, int16_t volume,
                        uint8_t note, int16_t extra1, int16_t extra2);
// The same with the room coordinates of the given level.
void PlayLevelSound_GH3_(Level* level, SndCommand2* sound, MixerChannel* channel, const Rect* rect,
                         int16_t volume, uint8_t note, int16_t extra1, int16_t extra2);

// Starts the sound looping on the channel at horizontal screen position h
// (its section loop when it has one, else the whole sound). The loop flag is
// set under the channel lock together with the start, so a sound shorter
// than a mixer buffer cannot end before it loops.
void StartLoopSound(SndCommand2* sound, MixerChannel* channel, int16_t h);
// Silences a looping channel and clears its loop flag; null is ignored.
void StopLoopChannel(MixerChannel* channel);
