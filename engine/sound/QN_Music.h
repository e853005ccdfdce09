// Music objects: one decoder and one streaming player each, with a loop
// flag, the loaded file's name and whether the music should be playing.
// The game's music players are globals; every Music lists itself in
// musicLIST. Files are loaded by relative path from the "Music" folder
// (musicFoldURL). "Music On" off keeps the players silent but remembers
// that a looping music is wanted; "Music Volume" scales every player's
// level. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_AtomicList.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/sound/QN_CompressedSound.h"
#include "engine/sound/QN_CompressedSoundChannel.h"

class Music {
public:
    // Initialises the player (which starts the music timer) and lists the
    // music.
    Music();
    // Disposes the player and unlists the music.
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    int16_t Volume() const { return player.GetVolume(); }
    // These four act at once and end any fade.
    void SetVolume(int16_t volume) { player.SetVolume(volume, 0); }
    void MinVolume() { player.SetVolume(0, 0); }
    void MaxVolume() { player.SetVolume(256, 0); }
    // Linear fades to 0 and to 256 over the seconds of the player's clock;
    // the player keeps playing at volume 0.
    void FadeOut(float seconds) { player.SetVolume(0, seconds); }
    void FadeIn(float seconds) { player.SetVolume(256, seconds); }
    uint8_t Playing() const { return player.Playing(); }
    uint8_t IsActive() const { return wanted; }

    CompressedSound decoder;
    CompressedSoundChannel player;
    // Play the file in a loop: 1 after construction and every load;
    // callers clear it before PlayMusic for pieces that play once.
    uint8_t loop = 1;
    Str255 fileName = {0};
    // The music should be playing: set by PlayMusic for a looping music
    // (also while "Music On" is off), cleared by LoadMusicFile and
    // DisposeMusic.
    uint8_t wanted = 0;
};

// Every constructed music. Made on first use, so that the game's global
// players find it.
AtomicItemListTemplate<Music*>& MusicList();
extern AtomicItemListTemplate<Music*>& musicLIST;

// Stops the music and opens path (relative to the "Music" folder). 0, with
// the volume at 256, the loop flag set and wanted clear; -1 when the file is
// missing or not one the decoder reads (the music is then stopped and keeps
// its other fields).
int16_t LoadMusicFile(Music* music, const char* path);
// Sets wanted for a looping music; with "Music On" plays the music from
// its stream's position (the start after a load, a stop or the stream's
// end), restarting a playing one. flag has no effect.
void PlayMusic(Music* music, uint8_t flag);
// Silences the music and rewinds it.
void StopMusic(Music* music);
void PauseMusic(Music* music);
// With "Music On": resumes a paused music where it paused, or starts a
// wanted one.
void UnPauseMusic(Music* music);
// Stops the music, clears wanted, closes the file and clears the name.
void DisposeMusic(Music* music);
// The volume at once, ending any fade.
void SetMusicVolume(Music* music, int16_t volume);
// Sends every music's level again after "Music Volume" changed; running
// fades end.
void UpdateMusicVolume();

// Movies cannot be played here. With no "Music" folder: 0, the movie left
// as it is. A file name that is not in the folder is fatal ("Unable to
// locate the music file ..."); one that is answers invalidMovie, so the
// caller goes on without it.
struct MovieRecord;
using Movie = MovieRecord*;
constexpr OSErr invalidMovie = -2010;
OSErr LoadMovieFile(Movie* movie, const char* name);
