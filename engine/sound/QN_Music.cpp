/*
 * Drives streamed music by passing each Music's decoder to its own player. Loading stops the
 * player and resets the music's state, and playing hands the decoder over. The wanted flag carries
 * a looping music across times when "Music On" is off, until UnPauseMusic starts it. The list of
 * all musics lets a volume change reach every player.
 */
#include "engine/sound/QN_Music.h"

#include <cstring>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"

AtomicItemListTemplate<Music*>& MusicList() {
    static AtomicItemListTemplate<Music*> list;
    return list;
}

// Bound during static initialisation, perhaps after a global Music in another file is constructed;
// the constructor and destructor therefore call MusicList() instead.
AtomicItemListTemplate<Music*>& musicLIST = MusicList();

Music::Music() {
    player.Init();
    MusicList().AddItem(this);
}

Music::~Music() {
    player.Dispose();
    MusicList().RemoveItem(this);
}

int16_t LoadMusicFile(Music* music, const char* path) {
    if (!music)
        return -1;
    StopMusic(music);
    if (!music->decoder.Load(path, &musicFoldURL))
        return -1;
    CToPStr(path, music->fileName);
    music->loop = 1;
    music->wanted = 0;
    music->MaxVolume();
    return 0;
}

void PlayMusic(Music* music, uint8_t) {
    if (!music)
        return;
    // Noted before the preference is tested, so a looping music asked for in silence can start
    // later. A piece that plays once is not remembered.
    if (music->loop)
        music->wanted = 1;
    if (!audioPREFS.musicOn)
        return;
    music->player.Loop(music->loop);
    music->player.Play(&music->decoder, 1);
}

void StopMusic(Music* music) {
    // wanted is left alone, so UnPauseMusic can start a stopped looping music again.
    if (music)
        music->player.Stop();
}

void PauseMusic(Music* music) {
    if (music)
        music->player.Pause();
}

void UnPauseMusic(Music* music) {
    if (!music || !audioPREFS.musicOn)
        return;
    if (music->player.Paused())
        music->player.UnPause();
    else if (music->wanted)
        PlayMusic(music, 1);
}

void DisposeMusic(Music* music) {
    if (!music)
        return;
    // The player was given a pointer to the decoder, so it must stop before the decoder closes its
    // file.
    music->player.Stop();
    music->wanted = 0;
    music->decoder.Dispose();
    std::memset(music->fileName, 0, sizeof music->fileName);
}

void SetMusicVolume(Music* music, int16_t volume) {
    if (music)
        music->player.SetVolume(volume, 0);
}

void UpdateMusicVolume() {
    MusicList().ForEachItem([](Music* music) { music->player.SetVolume(music->Volume(), 0); });
}

OSErr LoadMovieFile(Movie*, const char* name) {
    if (musicFoldURL.empty())
        return noErr;
    if (FindAudioFile(musicFoldURL, name).empty()) {
        Str255 shown = {0};
        if (name) {
            // The message shows the name up to its first dot: "theme.mov" appears as "theme". The
            // cut at 255 is the most a Pascal string's length byte can count.
            const char* dot = std::strchr(name, '.');
            const size_t length =
                std::min<size_t>(dot ? size_t(dot - name) : std::strlen(name), 255);
            shown[0] = uint8_t(length);
            std::memcpy(shown + 1, name, length);
        }
        ParamText_(shown, ""_p, ""_p, ""_p);
        ErrorDialog("Unable to locate the music file \"^0\"."_p, "LoadMusicFile()"_p, 0, 1);
        return fnfErr;
    }
    return invalidMovie;
}
