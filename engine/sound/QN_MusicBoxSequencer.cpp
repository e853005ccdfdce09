#include "engine/sound/QN_MusicBoxSequencer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/core/QN_Atomics.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Memory.h"
#include "engine/sound/QN_DoubleBuffer.h"
#include "engine/sound/QN_MixerSetup.h"

QNMBSong* activeSong = nullptr;
uint32_t driverTIME = 0;
uint32_t errorSize = 0;
MixerChannel musicCHAN[4][4];

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Buffers the sequencer has advanced a song by: a fade waited for ends
// only while they go on.
std::atomic<uint32_t> gBuffersPlayed{0};
// Waiting for a fade: 1 ms steps, given up after this many without a buffer.
constexpr int kFadeWaitSteps = 500;

// The equal-tempered semitones from 48 to 71 as the pitch table holds
// them: four places, 55 and 62 cut rather than rounded.
constexpr double kNoteRatio[24] = {0.5,    0.5297, 0.5612, 0.5946, 0.63,   0.6674, 0.7071, 0.7491,
                                   0.7937, 0.8409, 0.8909, 0.9439, 1,      1.0595, 1.1224, 1.1892,
                                   1.2599, 1.3348, 1.4142, 1.4983, 1.5874, 1.6818, 1.7818, 1.8877};
// The octave count is a signed byte in the table's arithmetic: six octaves
// either side of the table's range.
constexpr int16_t kLowestNote = 48 - 6 * 12;
constexpr int16_t kHighestNote = 71 + 6 * 12;

// The units from one note step to the next at the tempo, for the output
// rate of the preferences.
uint32_t StepUnits(int8_t tempo) {
    const int32_t gap = kFastestTempo - std::min<int32_t>(tempo, kFastestTempo);
    const double hertz = double(audioPREFS.sampRate >> 16);
    return uint32_t(std::trunc(double(gap) * 64.0 * hertz / 44100.0));
}

// A chain of buffers drives the music channel: the one the mixer started
// with, silent until a song fills it, or a song's.
bool ChainDrivesMusic() {
    const SndCallBackProcPtr proc = AudioChannelCallBack(musicMixerCHAN);
    return proc == CarbonSndPlayDoubleBufferCallBackProc ||
           proc == CarbonSndPlayDoubleBufferCleanUpProc;
}

bool Fading(const QNMBSong* song) {
    Lock lock(s_channelLOCK);
    return song->fading != 0;
}

// Lets the playing fade run out while the mixer keeps advancing it; a
// device that stops playing ends the wait.
void WaitForFade(const QNMBSong* song) {
    uint32_t seen = gBuffersPlayed.load();
    int idle = 0;
    while (Fading(song) && idle < kFadeWaitSteps) {
        SystemIdle();
        CurrentClock().SleepMicroseconds(1000);
        const uint32_t now = gBuffersPlayed.load();
        idle = now == seen ? idle + 1 : 0;
        seen = now;
    }
}

void AdvanceFade(QNMBSong* song) {
    const int32_t target = song->fadeTarget;
    const int32_t left = song->leftVolume + song->fadeStep;
    const int32_t right = song->rightVolume + song->fadeStep;
    bool over;
    if (song->fadeStep > 0)
        over = left >= target && right >= target;
    else
        over = left <= target && right <= target;
    // A step of 0 would never arrive going down: it arrives at once.
    if (over || song->fadeStep == 0) {
        song->fading = 0;
        SetSongVolume(song, int16_t(target), int16_t(target), 0);
        return;
    }
    SetSongVolume(song, int16_t(left), int16_t(right), 0);
}

} // namespace

void PlaySong(QNMBSong* song, uint8_t loop) {
    if (!song) {
        ErrorDialog("Tried to play a \"nil\" song!"_p, ""_p, 0, 1);
        return;
    }
    if (!m_mixerInited || !audioPREFS.musicOn || !song->loaded)
        return;
    // No song is active from here on, so the callback reads nothing of
    // this one until it becomes the active song.
    StopSong(song, 1);
    song->loop = loop;
    song->playing = 0;
    for (int t = 0; t < 4; ++t) {
        SongTrack& track = song->tracks[t];
        if (track.instrumentNamed) {
            if (!track.instrumentLoaded) {
                song->playing = 0;
                ErrorDialog("Instrument not found."_p, ""_p, 0, 1);
                return;
            }
            for (MixerChannel& voice : musicCHAN[t])
                voice.Setup(&track.instrument, m_mixerHEAD.dbhSampleRate, 256, 256, 60);
        }
        if (song->pitchCount > 0) {
            song->pitchIndex[t] = 0;
            song->pitchCursor[t] = song->pitchList;
        }
        track.position =
            song->jumped && song->loopEnd[t] != -1 ? int16_t(song->loopEnd[t] + 1) : int16_t(0);
        track.voice = 0;
        track.lastVoice = int8_t(song->voices[t] - 1);
        track.looping = loop && track.position <= song->loopEnd[t] && song->loopStart[t] != -1;
        track.amplitude = 256;
        track.countdown = 0;
        if (song->trackEnabled[t] && track.eventCount != 0 && track.instrumentLoaded &&
            track.instrumentReady != 0) {
            track.active = 1;
            track.finished = 0;
            song->playing = 1;
        } else {
            track.active = 0;
            track.finished = 1;
        }
    }
    if (!song->playing) {
        ErrorDialog("Song couldn't play."_p, ""_p, 0, 1);
        return;
    }
    // The chain the mixer started with still plays silence: it ends first,
    // so that one chain alone calls the mixer.
    if (ChainDrivesMusic())
        FinishDoubleBufferChain(musicMixerCHAN, &m_mixerHEAD);
    for (SndDoubleBuffer* buffer : m_mixerHEAD.dbhBufferPtr) {
        if (!buffer)
            return;
        buffer->dbNumFrames = 0;
        SetDoubleBufferFlags(buffer, 0);
    }
    {
        Lock lock(s_channelLOCK);
        driverTIME = 0;
        activeSong = song;
    }
    for (SndDoubleBuffer* buffer : m_mixerHEAD.dbhBufferPtr)
        m_mixerHEAD.dbhDoubleBack(musicMixerCHAN, buffer);
    CarbonSndPlayDoubleBuffer(musicMixerCHAN, &m_mixerHEAD);
}

void JumpLoop(QNMBSong* song) {
    if (!song) {
        PlaySong(song, 0);
        return;
    }
    if (!m_mixerInited || !audioPREFS.musicOn || !song->loaded)
        return;
    if (song->jumped || song->loopEnd[0] == -1 ||
        song->loopEnd[0] == song->tracks[0].eventCount - 1)
        return;
    // Stopped here rather than by PlaySong, whose stop would clear jumped
    // again and start the playing song over from its first events.
    if (activeSong == song)
        StopSong(song, 1);
    song->jumped = 1;
    PlaySong(song, 0);
}

void StopLoop(QNMBSong* song) {
    if (!song)
        return;
    Lock lock(s_channelLOCK);
    if (!song->loop)
        return;
    for (SongTrack& track : song->tracks)
        track.looping = 0;
    song->loop = 0;
}

void StopSong(QNMBSong*, uint8_t immediate) {
    QNMBSong* song;
    {
        Lock lock(s_channelLOCK);
        song = activeSong;
    }
    if (!m_mixerInited || !song)
        return;
    if (!immediate)
        WaitForFade(song);
    // Quiet does not stop a chain; the last-buffer protocol does.
    const SndCommand quiet = {quietCmd, 0, 0};
    MySndDoImmediate(musicMixerCHAN, &quiet);
    if (ChainDrivesMusic())
        FinishDoubleBufferChain(musicMixerCHAN, &m_mixerHEAD);
    Lock lock(s_channelLOCK);
    for (int t = 0; t < 4; ++t) {
        // The chain that would have played their click ramps has ended: none
        // carries over into the next song's first buffer.
        for (MixerChannel& voice : musicCHAN[t]) {
            voice.Stop();
            voice.pendingLeft = 0;
            voice.pendingRight = 0;
        }
        song->tracks[t].active = 0;
        song->tracks[t].finished = 1;
    }
    song->jumped = 0;
    song->playing = 0;
    song->fading = 0;
    activeSong = nullptr;
    if (m_largeDATA)
        std::memset(m_largeDATA, 0, GetPtrSize(m_largeDATA));
}

void FadeSong(QNMBSong* song, uint8_t step, int16_t target) {
    if (!song)
        return;
    Lock lock(s_channelLOCK);
    if (!activeSong)
        return;
    // Volumes stop at 0, so a fade below it would never arrive.
    target = std::max<int16_t>(target, 0);
    const int16_t larger = std::max(activeSong->leftVolume, activeSong->rightVolume);
    if (target == larger)
        return;
    // The step is kept in a signed byte.
    const int8_t size = int8_t(std::min<int>(step, 127));
    song->fadeStep = target > larger ? size : int8_t(-size);
    song->fadeTarget = target;
    song->fading = 1;
}

void SetSongVolume(QNMBSong* song, int16_t left, int16_t right, uint8_t cancelFade) {
    if (!song || !song->loaded)
        return;
    Lock lock(s_channelLOCK);
    song->leftVolume = std::max<int16_t>(left, 0);
    song->rightVolume = std::max<int16_t>(right, 0);
    const int32_t l = song->leftVolume;
    const int32_t r = song->rightVolume;
    for (int t = 0; t < 4; ++t) {
        SongTrack& track = song->tracks[t];
        track.outLeft = int16_t((track.left * l) >> 8);
        track.outRight = int16_t((track.right * r) >> 8);
        for (int v = 0; v < 4; ++v)
            SetChanVolume(&musicCHAN[t][v], int16_t((track.voiceLeft[v] * l) >> 8),
                          int16_t((track.voiceRight[v] * r) >> 8));
    }
    if (cancelFade)
        song->fading = 0;
}

void QNMBSong::TrackVolume(char track, int16_t left, int16_t right) {
    if (track < 0 || track > 3)
        return;
    Lock lock(s_channelLOCK);
    SongTrack& k = tracks[int(track)];
    k.left = left;
    k.right = right;
    k.outLeft = int16_t((left * leftVolume) >> 8);
    k.outRight = int16_t((right * rightVolume) >> 8);
}

void QNMBSong::BounceStereo(char b0, char b1, char b2, char b3) {
    Lock lock(s_channelLOCK);
    tracks[0].bounce = uint8_t(b0);
    tracks[1].bounce = uint8_t(b1);
    tracks[2].bounce = uint8_t(b2);
    tracks[3].bounce = uint8_t(b3);
}

void AdvancePitchList(QNMBSong* song, char track) {
    if (!song || track < 0 || track > 3)
        return;
    Lock lock(s_channelLOCK);
    if (song->pitchCount <= 0 || !song->pitchList)
        return;
    const int t = track;
    if (song->pitchIndex[t] != song->pitchCount - 1) {
        ++song->pitchIndex[t];
        song->pitchCursor[t] = song->pitchList + song->pitchIndex[t];
    } else {
        song->pitchIndex[t] = 0;
        song->pitchCursor[t] = song->pitchList;
    }
}

void BufferPlayer(int32_t count) {
    QNMBSong* song = activeSong;
    if (!song)
        return;
    gBuffersPlayed.fetch_add(1);
    if (song->fading)
        AdvanceFade(song);
    for (int32_t i = 0; i < count;) {
        if (driverTIME != 0) {
            const uint32_t skip = std::min<uint32_t>(driverTIME, uint32_t(count - i));
            driverTIME -= skip;
            i += int32_t(skip);
            continue;
        }
        for (int t = 0; t < 4; ++t) {
            SongTrack& track = song->tracks[t];
            if (track.active) {
                if (track.countdown == 0)
                    ProcessNote(char(t), i);
                --track.countdown;
            } else if (std::none_of(std::begin(musicCHAN[t]), std::end(musicCHAN[t]),
                                    [](const MixerChannel& c) { return c.sound != nullptr; })) {
                track.finished = 1;
            }
        }
        driverTIME = StepUnits(song->tempo);
        ++i;
    }
    if (std::all_of(std::begin(song->tracks), std::end(song->tracks),
                    [](const SongTrack& track) { return track.finished != 0; }))
        song->playing = 0;
}

void ProcessNote(char trackNumber, int32_t frame) {
    QNMBSong* song = activeSong;
    if (!song || trackNumber < 0 || trackNumber > 3)
        return;
    const int t = trackNumber;
    SongTrack& track = song->tracks[t];
    if (track.position >= track.eventCount ||
        (track.looping && track.position == song->loopEnd[t] + 1)) {
        track.position = song->loopStart[t];
        if (!track.looping) {
            for (int v = 0; v < song->voices[t]; ++v) {
                musicCHAN[t][v].sustain = 0;
                musicCHAN[t][v].fadeStep = song->release[t];
            }
            track.active = 0;
            return;
        }
        AdvancePitchList(song, trackNumber);
    }

    const uint16_t event = track.events[track.position];
    int32_t duration = event >> 8;
    const int32_t code = event & 0xFF;
    if (duration > 48) {
        int32_t level = 0;
        while (duration > 48) {
            duration -= 47;
            ++level;
        }
        track.amplitude = int16_t(64 * level);
    }

    MixerChannel& c = musicCHAN[t][track.voice];
    if (code >= 2) {
        c.amplitude = track.amplitude;
        c.fadeStep = 0;
        c.sustain = 1;
    } else if (code == 1) {
        c.fadeStep = 0;
        c.sustain = 1;
    } else {
        c.fadeStep = song->release[t];
        c.sustain = 0;
    }
    const int32_t shift =
        song->pitchCount > 0 && song->pitchCursor[t] ? *song->pitchCursor[t] : song->songTranspose;
    SndCommand note = {0, int16_t(duration), intptr_t(code + song->transpose[t] + shift + 2)};
    // A duration code of 0 would leave the countdown below zero for good,
    // and the track would send no further event: it lasts one step.
    track.countdown = std::max<int32_t>(duration, 1);
    if (code >= 2)
        PlayMusicNote(&note, trackNumber, frame);
    ++track.position;

    if (code != 1) {
        if (track.voice != track.lastVoice)
            musicCHAN[t][track.lastVoice].fadeStep = song->release[t];
        track.lastVoice = track.voice;
        track.voice = int8_t(track.voice < song->voices[t] - 1 ? track.voice + 1 : 0);
    }
}

void PlayMusicNote(SndCommand* note, char trackNumber, int32_t) {
    QNMBSong* song = activeSong;
    if (!song || !note || trackNumber < 0 || trackNumber > 3)
        return;
    SongTrack& track = song->tracks[int(trackNumber)];
    const int v = track.voice;
    MixerChannel& c = musicCHAN[int(trackNumber)][v];
    c.left = track.outLeft;
    c.right = track.outRight;
    track.voiceLeft[v] = track.left;
    track.voiceRight[v] = track.right;
    if (track.bounce) {
        std::swap(track.left, track.right);
        std::swap(track.outLeft, track.outRight);
    }
    c.fadeStep = 0;
    c.amplitude = track.amplitude;
    const int32_t pitch = GetNotePitch(int16_t(uint16_t(note->param2)));
    // ((p ÷ 2) × (base ÷ 2) ÷ rate) × 4, the product taken wide so that high
    // notes of fast instruments do not overflow it.
    if (m_errorSize != 0) {
        const int64_t q =
            (int64_t(pitch >> 1) * int64_t(int32_t(c.baseStep) >> 1)) / int64_t(m_errorSize);
        c.step = int32_t(uint32_t(q) * 4u);
    } else {
        c.step = 0;
    }
    c.position = c.start;
    c.Reset();
    c.error = 0;
    c.Start(&track.instrument);
    if (AtomicAdd16(1, reinterpret_cast<int16_t*>(&track.instrument.useCount)) > 100)
        std::atomic_ref<uint16_t>(track.instrument.useCount).store(100);
}

int32_t GetNotePitch(int16_t note) {
    if (errorSize == 0)
        errorSize = m_errorSize != 0 ? m_errorSize : s_errorSize;
    if (errorSize == 0)
        return 0;
    int32_t folded = std::clamp(note, kLowestNote, kHighestNote);
    int octaves = 0;
    while (folded > 71) {
        folded -= 12;
        ++octaves;
    }
    while (folded < 48) {
        folded += 12;
        ++octaves;
    }
    const double f = double(1 << octaves);
    const double ratio = kNoteRatio[folded - 48];
    double pitch;
    if (folded < 60)
        pitch = double(errorSize) * ratio / f;
    else if (folded == 60)
        pitch = double(errorSize) * f;
    else
        pitch = double(errorSize) * ratio * f;
    return int32_t(pitch);
}
