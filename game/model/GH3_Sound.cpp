/*
 * Plays the game's sounds from where they happen on the screen. A level rectangle is mapped to the
 * screen, reduced to its centre point, mirrored if the player's option asks for it, and handed to
 * the mixer. Loops skip that path and start on a channel with a fixed height and a given column.
 */
#include "game/model/GH3_Sound.h"

#include <mutex>
#include <string>

#include "engine/app/QN_GameWindow.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"

namespace {

// The mirror always turns about the picture's fixed width, not the window's.
constexpr int16_t kPictureWidth = 640;

} // namespace

OSErr LoadGHSound(SndCommand2* sound, const char* path) {
    const std::string file = std::string(path) + ".aiff";
    return LoadSoundFile(sound, file.c_str(), 1);
}

Point SoundPoint(const Rect* rect) {
    int16_t h = int16_t(rect->left + (rect->right - rect->left) / 2);
    // A rectangle from 100 to 140 has its centre at 120, which the mirror turns into 520.
    if (gamePLAY && heroFILE.videoFlipH)
        h = int16_t(kPictureWidth - h);
    const int16_t v = int16_t(rect->top + (rect->bottom - rect->top) / 2);
    return Point{v, h};
}

void PlaySound_GH3(SndCommand2* sound, MixerChannel* channel, const Rect* rect, int16_t volume,
                   uint8_t note, int16_t, int16_t) {
    const Point p = SoundPoint(rect);
    PlayLocationSound(sound, channel, p.h, p.v, volume, note);
}

void PlayLevelSound_GH3(SndCommand2* sound, MixerChannel* channel, const Rect* rect, int16_t volume,
                        uint8_t note, int16_t extra1, int16_t extra2) {
    PlayLevelSound_GH3_(APPL.mainLevel, sound, channel, rect, volume, note, extra1, extra2);
}

void PlayLevelSound_GH3_(Level* level, SndCommand2* sound, MixerChannel* channel, const Rect* rect,
                         int16_t volume, uint8_t note, int16_t extra1, int16_t extra2) {
    // The mapping works on a copy, so the caller's rectangle is unchanged; with a null level it is
    // taken as screen coordinates already.
    Rect screen = *rect;
    if (level)
        MapLevelRect(level, &screen);
    PlaySound_GH3(sound, channel, &screen, volume, note, extra1, extra2);
}

void StartLoopSound(SndCommand2* sound, MixerChannel* channel, int16_t h) {
    if (!sound || !sound->data)
        return;
    sound->TempLock();
    rectW = 8;
    rectH = 8;
    // Vertically at half the picture's centre (120 for 480 lines), so loops
    // play a little softer than a sound in the middle of the screen.
    const int16_t v = int16_t((mainRECT.top + (mainRECT.bottom - mainRECT.top) / 2) / 2);
    Rect r;
    r.left = int16_t(h - 4);
    r.right = int16_t(r.left + 8);
    r.top = int16_t(v - 4);
    r.bottom = int16_t(r.top + 8);
    // The mirror option is not applied to loops: PlaySound_Stereo, not
    // PlaySound_GH3.
    std::lock_guard<std::recursive_mutex> lock(s_channelLOCK);
    // The lock is held until the loop flags are set, so no other holder of it finds the sound
    // started but not yet marked as looping.
    PlaySound_Stereo(sound, channel, &r, 255, 60, -1, -1);
    if (!channel)
        return;
    // A sound with its own loop points repeats between them; one without repeats from end to end.
    if (channel->loopEnd > channel->loopStart)
        channel->sustain = 1;
    else
        channel->loopWhole = 1;
}

void StopLoopChannel(MixerChannel* channel) {
    if (!channel)
        return;
    std::lock_guard<std::recursive_mutex> lock(s_channelLOCK);
    QuietChannel(channel);
    // StartLoopSound sets this flag but does not clear it, so it is dropped here before the
    // channel is used again.
    channel->loopWhole = 0;
}
