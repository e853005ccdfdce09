// The music-box sequencer over songs built in code, its channels read back
// after each note step: tempo, event decoding, ties and rests, voices,
// loops and the pitch list, JumpLoop, fades, volumes and bounce, refusals,
// note pitches, and a song played through the music mixer's chain.
#include "engine/sound/QN_MusicBoxSequencer.h"

#include <gtest/gtest.h>

#include "tests/sound/MusicBoxFixtures.h"

using namespace musicbox;

namespace {

class SequencerTest : public MusicBoxTest {
protected:
    // The step of the instrument (44100 Hz) playing note n at 44100 Hz.
    static int32_t StepFor(int n) {
        return int32_t(((int64_t(GetNotePitch(int16_t(n)) >> 1) * (44100 >> 1)) / 44100) * 4);
    }
    MixerChannel& Voice(int track, int voice) { return musicCHAN[track][voice]; }
    SongTrack& Track(int t) { return song.tracks[t]; }
};

std::vector<uint16_t> Notes(std::initializer_list<int> notes, uint8_t duration = 1) {
    std::vector<uint16_t> events;
    for (int n : notes)
        events.push_back(Event(duration, Note(n)));
    return events;
}

} // namespace

TEST_F(SequencerTest, TheTempoSetsTheUnitsBetweenNoteSteps) {
    struct Case {
        int8_t tempo;
        uint32_t rate;
        uint32_t units;
    };
    const Case cases[] = {{49, kRate44, 4096},    {49, kRate22, 2048}, {113, kRate44, 0},
                          {-128, kRate44, 15424}, {112, kRate11, 16},  {120, kRate44, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tempo));
        SetAudioPrefs(16, c.rate, 1);
        audioPREFS.soundOn = 0;
        InitMusicMixer();
        SongSpec spec;
        spec.tempo = std::min<int8_t>(c.tempo, kFastestTempo);
        spec.tracks[0] = LeadTrack(Notes({60, 62}, 48));
        spec.tracks[0].loopStart = 0;
        spec.tracks[0].loopEnd = 1;
        Load(spec);
        // A tempo set in code above the fastest counts as the fastest.
        song.tempo = c.tempo;
        PlaySong(&song, 1);
        ASSERT_EQ(activeSong, &song);
        Step();
        EXPECT_EQ(driverTIME, c.units);
        // The next step comes after that many more units, not before.
        const int32_t countdown = Track(0).countdown;
        Buffers(1, int32_t(c.units));
        EXPECT_EQ(Track(0).countdown, countdown);
        Buffers(1, 1);
        EXPECT_NE(Track(0).countdown, countdown);
        StopSong(&song, 1);
    }
}

TEST_F(SequencerTest, DurationCodesGiveStepsAndAmplitudes) {
    struct Case {
        uint8_t code;
        int steps;
        int16_t amplitude; // of the track afterwards
    };
    // In play order: the amplitude stays until a code above 48 changes it.
    const Case cases[] = {{3, 3, 256},    {49, 2, 64},   {95, 48, 64},  {10, 10, 64},
                          {96, 2, 128},   {143, 2, 192}, {190, 2, 256}, {237, 2, 320},
                          {255, 20, 320}, {0, 1, 320},   {1, 1, 320}};
    SongSpec spec;
    std::vector<uint16_t> events;
    for (const Case& c : cases)
        events.push_back(Event(c.code, Note(60)));
    spec.tracks[0] = LeadTrack(events);
    Load(spec);
    PlaySong(&song, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(Track(0).amplitude, c.amplitude);
        EXPECT_EQ(Voice(0, 0).amplitude, c.amplitude);
        // The step that read the event has counted once already.
        EXPECT_EQ(Track(0).countdown, c.steps - 1);
        Step(c.steps);
    }
    // Past the last event the track releases its voice and stops.
    EXPECT_EQ(Track(0).active, 0);
}

TEST_F(SequencerTest, NoteNumbersAddTheTranspositionsOrThePitchList) {
    SongSpec spec;
    spec.transpose = -1;
    spec.tracks[0] = LeadTrack({Event(49, 2), Event(1, Note(60))});
    spec.tracks[0].transpose = 3;
    Load(spec);
    PlaySong(&song, 0);
    // 0x3102: amplitude 64, two steps, note 2 + 2 + 3 - 1.
    EXPECT_EQ(Voice(0, 0).amplitude, 64);
    EXPECT_EQ(Voice(0, 0).step, StepFor(6));
    EXPECT_EQ(Voice(0, 0).sound, &Track(0).instrument);
    Step(2);
    EXPECT_EQ(Voice(0, 0).step, StepFor(62));

    // A pitch list replaces the song's transposition.
    NewPitchList(&song, 1);
    song.pitchList[0] = 7;
    PlaySong(&song, 0);
    Step(2);
    EXPECT_EQ(Voice(0, 0).step, StepFor(60 + 3 + 7));
}

TEST_F(SequencerTest, TiesHoldTheSoundingVoiceAndRestsReleaseIt) {
    SongSpec spec;
    spec.tracks[0] = LeadTrack({Event(2, Note(60)), Event(3, 1), Event(2, 0)}, 1, 16);
    Load(spec);
    PlaySong(&song, 0);
    MixerChannel& voice = Voice(0, 0);
    EXPECT_EQ(voice.sustain.load(), 1);
    EXPECT_EQ(voice.fadeStep, 0);
    const uint8_t* playing;
    {
        std::lock_guard lock(s_channelLOCK);
        voice.position = voice.start + 100;
        playing = voice.position;
    }
    Step(2);
    // The tie: held where it plays, not started again.
    EXPECT_EQ(voice.position, playing);
    EXPECT_EQ(voice.sustain.load(), 1);
    EXPECT_EQ(voice.fadeStep, 0);
    EXPECT_EQ(Track(0).countdown, 2);
    Step(3);
    // The rest: released, the voice fades by 16 a buffer and then stops.
    EXPECT_EQ(voice.sustain.load(), 0);
    EXPECT_EQ(voice.fadeStep, 16);
    ASSERT_NE(voice.sound, nullptr);
    m_mixerHEAD.dbhDoubleBack(musicMixerCHAN, m_doubleBUFF[0]);
    EXPECT_EQ(voice.amplitude, 240);
    for (int i = 0; i < 16; ++i)
        m_mixerHEAD.dbhDoubleBack(musicMixerCHAN, m_doubleBUFF[0]);
    EXPECT_EQ(voice.sound, nullptr);
    // All tracks finished and silent: the song no longer plays, yet stays
    // the active song until stopped.
    Step(2);
    EXPECT_EQ(song.playing, 0);
    EXPECT_EQ(activeSong, &song);
}

TEST_F(SequencerTest, NotesTakeTheVoicesInTurnWhileThePreviousOneFades) {
    SongSpec spec;
    spec.tracks[0] = LeadTrack({Event(1, Note(60)), Event(1, Note(62)), Event(1, 1),
                                Event(1, Note(64)), Event(1, Note(65))},
                               3, 9);
    Load(spec);
    PlaySong(&song, 0);
    // Voice, in order of the events; the tie keeps the voice.
    const int kVoices[] = {0, 1, 1, 2, 0};
    const int kNotes[] = {60, 62, 62, 64, 65};
    for (int e = 0; e < 5; ++e) {
        SCOPED_TRACE(e);
        const int v = kVoices[e];
        EXPECT_EQ(Voice(0, v).step, StepFor(kNotes[e]));
        EXPECT_EQ(Voice(0, v).fadeStep, 0);
        if (e > 0 && kVoices[e - 1] != v) {
            EXPECT_EQ(Voice(0, kVoices[e - 1]).fadeStep, 9);
        }
        Step();
    }
}

TEST_F(SequencerTest, LoopsRepeatAndMoveThroughThePitchList) {
    SongSpec spec;
    spec.tracks[0] = LeadTrack(Notes({60, 62, 64, 65}), 1, 5);
    spec.tracks[0].loopStart = 1;
    spec.tracks[0].loopEnd = 2;
    Load(spec);
    NewPitchList(&song, 2);
    song.pitchList[1] = 12;
    PlaySong(&song, 1);
    // Each pass of the loop plays at the next entry of the pitch list.
    const int kNotes[] = {60, 62, 64, 74, 76, 62, 64, 74};
    for (int n : kNotes) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Voice(0, 0).step, StepFor(n));
        Step();
    }

    // Without looping the track plays through and releases its voice.
    PlaySong(&song, 0);
    for (int n : {60, 62, 64, 65}) {
        EXPECT_EQ(Voice(0, 0).step, StepFor(n));
        Step();
    }
    EXPECT_EQ(Track(0).active, 0);
    EXPECT_EQ(Voice(0, 0).sustain.load(), 0);
    EXPECT_EQ(Voice(0, 0).fadeStep, 5);

    // StopLoop in the loop lets it play on to the end.
    PlaySong(&song, 1);
    Step(3);
    StopLoop(&song);
    EXPECT_EQ(song.loop, 0);
    EXPECT_EQ(Voice(0, 0).step, StepFor(74));
    Step();
    EXPECT_EQ(Voice(0, 0).step, StepFor(76));
    Step();
    EXPECT_EQ(Voice(0, 0).step, StepFor(65 + 12));
    Step();
    EXPECT_EQ(Track(0).active, 0);
}

TEST_F(SequencerTest, JumpLoopStartsEveryTrackAfterItsOwnLoop) {
    SongSpec spec;
    spec.tracks[0] = LeadTrack(Notes({60, 62, 64, 65, 67}));
    spec.tracks[0].loopStart = 1;
    spec.tracks[0].loopEnd = 2;
    spec.tracks[1] = LeadTrack(Notes({48, 50, 52}));
    Load(spec);

    // Not playing: track 0 starts at event 3, track 1 (no loop) at 0.
    JumpLoop(&song);
    ASSERT_EQ(activeSong, &song);
    EXPECT_EQ(song.jumped, 1);
    EXPECT_EQ(Voice(0, 0).step, StepFor(65));
    EXPECT_EQ(Voice(1, 0).step, StepFor(48));
    EXPECT_EQ(Track(0).looping, 0);
    Step();
    // A second jump does nothing.
    JumpLoop(&song);
    EXPECT_EQ(Voice(0, 0).step, StepFor(67));
    EXPECT_EQ(Voice(1, 0).step, StepFor(50));
    StopSong(&song, 1);
    EXPECT_EQ(song.jumped, 0);

    // Playing in its loop: the song goes on after the loops, not from the
    // start.
    PlaySong(&song, 1);
    Step(3);
    ASSERT_EQ(Track(0).looping, 1);
    JumpLoop(&song);
    EXPECT_EQ(Voice(0, 0).step, StepFor(65));
    EXPECT_EQ(Track(0).looping, 0);
    StopSong(&song, 1);

    // Track 0 without a loop, or with one ending at its last event: nothing.
    for (int16_t end : {int16_t(-1), int16_t(4)}) {
        song.loopStart[0] = end == -1 ? -1 : 1;
        song.loopEnd[0] = end;
        JumpLoop(&song);
        EXPECT_EQ(activeSong, nullptr);
        EXPECT_EQ(song.jumped, 0);
    }
}

TEST_F(SequencerTest, FadesStepOncePerBufferAndArriveExactly) {
    SongSpec spec;
    spec.tempo = 0;
    spec.tracks[0] = LeadTrack(Notes({60}, 48));
    Load(spec);
    FadeSong(&song, 8, 0); // no song plays yet
    EXPECT_EQ(song.fading, 0);
    PlaySong(&song, 1);
    FadeSong(&song, 8, 0);
    EXPECT_EQ(song.fadeStep, -8);
    Buffers(31);
    EXPECT_EQ(song.leftVolume, 8);
    EXPECT_EQ(song.fading, 1);
    Buffers(1);
    EXPECT_EQ(song.leftVolume, 0);
    EXPECT_EQ(song.rightVolume, 0);
    EXPECT_EQ(song.fading, 0);
    EXPECT_EQ(Voice(0, 0).left, 0);
    // The target equals the volume: nothing.
    FadeSong(&song, 8, 0);
    EXPECT_EQ(song.fading, 0);

    struct Case {
        uint8_t step;
        int16_t target;
        int buffers;  // until the fade ends
        int16_t ends; // at this volume
    };
    // From 0 on: a step of 0 arrives at the next buffer either way; a target
    // below 0 ends at 0; a step above 127 is 127.
    const Case cases[] = {
        {0, 128, 1, 128}, {0, 64, 1, 64}, {16, -40, 4, 0}, {200, 254, 2, 254}, {255, 0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        FadeSong(&song, c.step, c.target);
        ASSERT_EQ(song.fading, 1);
        Buffers(c.buffers - 1);
        EXPECT_EQ(song.fading, 1);
        Buffers(1);
        EXPECT_EQ(song.fading, 0);
        EXPECT_EQ(song.leftVolume, c.ends);
    }
    // The voices follow the song volume.
    EXPECT_EQ(Voice(0, 0).left, 0);
    SetSongVolume(&song, 128, 64, 1);
    EXPECT_EQ(Voice(0, 0).left, 128);
    EXPECT_EQ(Voice(0, 0).right, 64);
}

TEST_F(SequencerTest, StoppingWaitsForAFadeOnlyWhileTheDeviceAdvancesIt) {
    SongSpec spec;
    spec.tracks[0] = LeadTrack(Notes({60}, 48));
    Load(spec);
    PlaySong(&song, 1);
    FadeSong(&song, 1, 0);
    // Nothing pulls the device here: the wait gives up rather than hang.
    StopSong(&song, 0);
    EXPECT_EQ(activeSong, nullptr);
    EXPECT_EQ(song.fading, 0);
    EXPECT_EQ(song.playing, 0);
}

TEST_F(SequencerTest, TrackVolumesAndBounceMirrorEachNextNote) {
    SongSpec spec;
    spec.tracks[0] = LeadTrack(Notes({60, 62, 64}), 2);
    Load(spec);
    song.TrackVolume(0, 256, 64);
    song.BounceStereo(1, 0, 0, 0);
    song.TrackVolume(9, 1, 1); // not a track: ignored
    PlaySong(&song, 0);
    EXPECT_EQ(Voice(0, 0).left, 256);
    EXPECT_EQ(Voice(0, 0).right, 64);
    Step();
    EXPECT_EQ(Voice(0, 1).left, 64);
    EXPECT_EQ(Voice(0, 1).right, 256);
    // The song volume re-levels each voice by the track volume of its note.
    SetSongVolume(&song, 128, 128, 0);
    EXPECT_EQ(Voice(0, 0).left, 128);
    EXPECT_EQ(Voice(0, 0).right, 32);
    EXPECT_EQ(Voice(0, 1).left, 32);
    EXPECT_EQ(Voice(0, 1).right, 128);
    SetSongVolume(&song, -5, 300, 0);
    EXPECT_EQ(song.leftVolume, 0);
    EXPECT_EQ(song.rightVolume, 300);
}

TEST_F(SequencerTest, SongsThatCannotPlayAreRefused) {
    EXPECT_THROW(PlaySong(nullptr, 1), FatalReportRaised);
    EXPECT_EQ(LastReport().text, "Error:  Tried to play a \"nil\" song!");
    ReportCount();
    EXPECT_THROW(JumpLoop(nullptr), FatalReportRaised);
    ReportCount();

    SongSpec spec;
    spec.tracks[0] = LeadTrack(Notes({60}));
    spec.tracks[0].enabled = 0;
    Load(spec);
    EXPECT_THROW(PlaySong(&song, 1), FatalReportRaised);
    EXPECT_EQ(LastReport().text, "Error:  Song couldn't play.");
    EXPECT_EQ(activeSong, nullptr);
    ReportCount();

    // A named instrument that did not load.
    song.trackEnabled[0] = 1;
    song.tracks[0].instrumentLoaded = 0;
    EXPECT_THROW(PlaySong(&song, 1), FatalReportRaised);
    EXPECT_EQ(LastReport().text, "Error:  Instrument not found.");
    EXPECT_EQ(activeSong, nullptr);
    ReportCount();
    song.tracks[0].instrumentLoaded = 1;

    // Music off or the mixer stopped: nothing at all.
    const size_t reports = ReportCount();
    audioPREFS.musicOn = 0;
    PlaySong(&song, 1);
    audioPREFS.musicOn = 1;
    DisposeMusicMixer();
    PlaySong(&song, 1);
    JumpLoop(&song);
    EXPECT_EQ(activeSong, nullptr);
    EXPECT_EQ(ReportCount(), reports);
}

TEST_F(SequencerTest, NotePitchesFoldByOctavesThroughTheTable) {
    const struct {
        int16_t note;
        int32_t pitch;
    } cases[] = {{60, 44100}, {72, 88200},    {48, 22050},    {47, 20812}, {55, 33035}, {62, 49497},
                 {71, 83247}, {143, 5327844}, {200, 5327844}, {-24, 344},  {-500, 344}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(GetNotePitch(c.note), c.pitch);
    }
}

TEST_F(SequencerTest, AnInstrumentsUseCountStopsAt100) {
    SongSpec spec;
    spec.tracks[0] = LeadTrack(Notes({60, 62, 64}));
    Load(spec);
    PlaySong(&song, 0);
    std::atomic_ref<uint16_t>(Track(0).instrument.useCount).store(100);
    Step();
    EXPECT_EQ(Track(0).instrument.useCount, 100);
}

TEST_F(SequencerTest, ASongPlaysThroughTheMusicChainUntilStopped) {
    SongSpec spec;
    spec.tracks[0] = LeadTrack(Notes({60, 64, 67}, 4));
    spec.tracks[1] = LeadTrack(Notes({48}, 12));
    Load(spec);
    PlaySong(&song, 1);
    // Both buffers were filled before playback.
    for (SndDoubleBuffer* buffer : m_doubleBUFF)
        EXPECT_TRUE(DoubleBufferFlags(buffer) & dbBufferReady);
    EXPECT_EQ(AudioChannelCallBack(musicMixerCHAN), CarbonSndPlayDoubleBufferCallBackProc);
    int32_t loudest = 0;
    for (int i = 0; i < 8; ++i)
        for (int16_t v : Pull16(1024))
            loudest = std::max<int32_t>(loudest, std::abs(v));
    EXPECT_GT(loudest, 3000);

    StopSong(&song, 1);
    EXPECT_EQ(activeSong, nullptr);
    EXPECT_NE(AudioChannelCallBack(musicMixerCHAN), CarbonSndPlayDoubleBufferCallBackProc);
    EXPECT_EQ(musicCallBackFinishing.load(), 0);
    for (auto& row : musicCHAN)
        for (MixerChannel& voice : row)
            EXPECT_EQ(voice.sound, nullptr);
    const auto* ring = static_cast<const int32_t*>(m_largeDATA);
    EXPECT_TRUE(std::all_of(ring, ring + 16 * m_bufferSize, [](int32_t v) { return v == 0; }));
    for (int16_t v : Pull16(2048))
        EXPECT_EQ(v, 0);
    // Played again, it starts over.
    PlaySong(&song, 1);
    EXPECT_EQ(Track(0).position, 1);
    EXPECT_EQ(AudioChannelCallBack(musicMixerCHAN), CarbonSndPlayDoubleBufferCallBackProc);
}
