/*
 * Chooses the current room's music and starts it. SetLevelMusic takes a track from the marker
 * stamps, lets the room table override it and returns early when the main player already holds
 * that file. Otherwise it fades out whatever plays, then loads and starts the main track and loads
 * the second one without starting it. The choice reads mainLEVEL, so the room must be in place
 * before the call.
 */
#include "game/world/GH3_LevelMusic.h"

#include <iterator>
#include <string>

#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/sound/QN_Music.h"
#include "game/model/GH3_RoomIdentity.h"

Music mainMUSIC;
Music altMUSIC;

extern Level mainLEVEL;

namespace {

constexpr char kMarkerLayer = 8;
constexpr uint16_t kFirstMusicStamp = 2314;
constexpr const char* kStampTracks[] = {"Holvik", "Trouble", "Castle", "Library", "Underground",
                                        "Forest", "Frantic", "Spooky", "Tower",   "Organ"};
constexpr float kFadeSeconds = 0.5f;

const char* StampTrack() {
    const char* track = "";
    // Runs from the last cell down without stopping, so the lowest cell has the final word: piece
    // 2316 in cell 7 gives index 2, "Castle", and replaces a track found in cell 40.
    for (long cell = mainLEVEL.NumPieces() - 1; cell >= 0; --cell) {
        const uint16_t piece = mainLEVEL.GetPiece(kMarkerLayer, cell);
        if (piece >= kFirstMusicStamp && piece < kFirstMusicStamp + std::size(kStampTracks))
            track = kStampTracks[piece - kFirstMusicStamp];
    }
    return track;
}

// The room table, in its order: a later row overrides an earlier one.
void ApplyRoomTracks(const char** mainTrack, const char** secondTrack) {
    if (IsLevel(int16_t(129)) || IsLevel(int16_t(160)) || IsLevel(int16_t(172)))
        *mainTrack = "Ante Room";
    if (IsLevel("Witch's Cave"_p))
        *mainTrack = "Witch's Cave";
    if (IsLevel("Gauntlet"_p) || IsLevel("Grand Stairway"_p))
        *mainTrack = "Gauntlet";
    if (IsLevel("Casino"_p))
        *mainTrack = "Lounge";
    if (IsLevel("Invaders"_p))
        *mainTrack = "Invaders";
    if (IsLevel("Breakout"_p))
        *mainTrack = "Breakout";
    if (IsLevel("Mosquito Marsh"_p))
        *secondTrack = "Spooky";
}

// No track stays an empty name instead of becoming ".ogg"; LoadTrack takes the empty name as a
// request for silence.
std::string FileOf(const char* track) {
    return *track ? std::string(track) + ".ogg" : std::string();
}

bool SameName(const std::string& name, const Music& music) {
    return EqualStr(name.c_str(), music.fileName);
}

// Fades both players out and waits for silence, sleeping between polls;
// gives up after kMusicFadeWaitMs.
void FadeOutPlayers() {
    mainMUSIC.FadeOut(kFadeSeconds);
    altMUSIC.FadeOut(kFadeSeconds);
    const uint32_t start = PlatformTickCount();
    // Milliseconds to ticks at 60 a second: 1000 gives 60. The unsigned subtraction in the loop
    // stays right even if the tick count wraps round.
    const uint32_t limit = uint32_t(kMusicFadeWaitMs * 60 / 1000);
    while (mainMUSIC.Volume() > 0 || altMUSIC.Volume() > 0) {
        if (PlatformTickCount() - start >= limit)
            break;
        SystemIdle();
        PlatformSleepUntilTick(PlatformTickCount() + 1);
    }
}

void LoadTrack(Music* music, const std::string& name, bool start) {
    if (name.empty()) {
        DisposeMusic(music);
        return;
    }
    if (LoadMusicFile(music, name.c_str()) != 0) {
        // With the name cleared, the next call for this track tries to load it again instead of
        // taking it as already playing.
        music->fileName[0] = 0;
        return;
    }
    music->loop = 1;
    music->SetVolume(256);
    if (start)
        PlayMusic(music, 1);
}

} // namespace

void SetLevelMusic() {
    const char* mainTrack = StampTrack();
    const char* secondTrack = "";
    ApplyRoomTracks(&mainTrack, &secondTrack);
    const std::string mainName = FileOf(mainTrack);
    const std::string secondName = FileOf(secondTrack);
    // Two empty names match as well, so a silent room entered after another silent room returns
    // here.
    if (SameName(mainName, mainMUSIC))
        return;
    if (mainMUSIC.Playing() || altMUSIC.Playing())
        FadeOutPlayers();
    LoadTrack(&mainMUSIC, mainName, true);
    LoadTrack(&altMUSIC, secondName, false);
}
