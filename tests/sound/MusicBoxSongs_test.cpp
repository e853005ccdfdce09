// Music-box songs: the 'song' and 'trac' formats read from a resource file,
// instruments, reloading, damaged songs refused through the error path,
// and the sample data set's song.
#include "engine/sound/QN_MusicBoxSongs.h"

#include <gtest/gtest.h>

#include "tests/sound/MusicBoxFixtures.h"
#include "tests/support/HomeFile.h"

using namespace musicbox;

namespace {

// Each test writes 'song', 'trac' and 'snd ' resources into the fixture's file, loads them into
// the one QNMBSong and reads its fields back. Settings come from the 'song' resource, events from
// 'trac' resources named after the song plus the track number, and sounds from the instrument
// names. A refused load throws FatalReportRaised. ReportCount() has to be called after it, because
// it clears errorShutdown so that the next report is taken. The last tests do the same with a
// ready-made song and play it through the mixer.
class SongsTest : public MusicBoxTest {};

// Compares addresses, not contents, so it tells whether this very track's instrument is still
// registered. The match is carried through the rest of the walk by "found ||".
bool Listed(SndCommand2* sound) {
    bool found = false;
    soundLIST.ForEachItem([&](SndCommand2* s) { found = found || s == sound; });
    return found;
}

// Taken before and after a reload, so that a sound left behind shows up as a difference.
int ListedCount() {
    int n = 0;
    soundLIST.ForEachItem([&](SndCommand2*) { ++n; });
    return n;
}

} // namespace

TEST_F(SongsTest, TheSongResourceFillsTheSettingsAndTracksFollowTheName) {
    SongSpec spec;
    // Negative settings are stored as single bytes, -20 as 0xEC, so this fails if the loader reads
    // the tempo as unsigned.
    spec.tempo = -20;
    spec.transpose = -3;
    spec.spare = 0x5A;
    // A release of 200 is above 127 and must come back unsigned; read as signed it would be -56.
    spec.tracks[0] = LeadTrack({Event(4, Note(60)), Event(2, 0)}, 3, 200);
    spec.tracks[0].transpose = -12;
    spec.tracks[0].loopStart = 0;
    spec.tracks[0].loopEnd = 1;
    spec.tracks[2] = LeadTrack({Event(1, 1)});
    spec.tracks[2].instrument = "( NONE )"; // any case counts as no instrument
    // Enabled but without events, so AddSong writes no "Theme3" resource and the load must accept
    // its absence.
    spec.tracks[3].enabled = 1;
    spec.tracks[3].voices = 4;
    Load(spec, "Theme");
    ASSERT_EQ(song.loaded, 1);
    EXPECT_EQ(song.tempo, -20);
    EXPECT_EQ(song.songTranspose, -3);
    EXPECT_EQ(song.spare, 0x5A);
    EXPECT_EQ(song.voices[0], 3);
    EXPECT_EQ(song.transpose[0], -12);
    EXPECT_EQ(song.release[0], 200);
    EXPECT_EQ(song.loopStart[0], 0);
    EXPECT_EQ(song.loopEnd[0], 1);
    EXPECT_EQ(song.loopStart[1], -1);
    EXPECT_EQ(song.trackEnabled[1], 0);
    // Theme0 and Theme2 exist; tracks 1 and 3 are empty.
    EXPECT_EQ(song.tracks[0].eventCount, 2);
    // The file holds the bytes 04 3A, high byte first (note 60 is code 58, or 0x3A). After
    // loading, the event must equal the host's own 0x043A.
    EXPECT_EQ(song.tracks[0].events[0], Event(4, Note(60)));
    EXPECT_EQ(song.tracks[1].eventCount, 0);
    EXPECT_EQ(song.tracks[2].eventCount, 1);
    EXPECT_EQ(song.tracks[3].eventCount, 0);
    // Instruments: loaded and locked with a use count of 1, or none.
    EXPECT_EQ(song.tracks[0].instrumentLoaded, 1);
    EXPECT_EQ(song.tracks[0].instrumentNamed, 1);
    EXPECT_EQ(song.tracks[0].instrument.useCount, 1);
    EXPECT_NE(song.tracks[0].instrument.param2, 0);
    EXPECT_EQ(song.tracks[0].instrument.instrument, 1);
    EXPECT_EQ(song.tracks[2].instrumentNamed, 0);
    EXPECT_EQ(song.tracks[2].instrumentLoaded, 0);
    EXPECT_EQ(song.tracks[2].instrument.data, nullptr);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(SongsTest, AnOddTrackResourceEndsAtItsLastWholeEvent) {
    SongSpec spec;
    // With no events here AddSong writes no 'trac' resource, which leaves the name "Odd0" free for
    // the uneven one below.
    spec.tracks[0] = LeadTrack({});
    AddInstrument("Lead");
    AddSong("Odd", spec);
    // Seven bytes make three whole events, 0x0240, 0x0100 and 0x0341; the final 0x7F has no
    // partner and is dropped.
    Add(FourCC("trac"), "Odd0", {0x02, 0x40, 0x01, 0x00, 0x03, 0x41, 0x7F});
    LoadSong(&song, "Odd"_p);
    ASSERT_EQ(song.loaded, 1);
    ASSERT_EQ(song.tracks[0].eventCount, 3);
    EXPECT_EQ(song.tracks[0].events[2], 0x0341);
}

TEST_F(SongsTest, ALoadedSongStartsAtFullVolumeWithoutBounceOrPitchList) {
    SongSpec spec;
    spec.tracks[0] = LeadTrack({Event(2, Note(60))});
    Load(spec);
    ASSERT_EQ(song.loaded, 1);
    // Played, faded to silence, bounced and given a pitch list ...
    song.BounceStereo(1, 1, 0, 0);
    song.TrackVolume(1, 10, 20);
    NewPitchList(&song, 3);
    PlaySong(&song, 1);
    SetSongVolume(&song, 0, 0, 1);
    // ... then loaded again: the music box stops first.
    const int listed = ListedCount();
    Str255 name;
    CToPStr("Tune", name);
    LoadSong(&song, name);
    ASSERT_EQ(song.loaded, 1);
    EXPECT_EQ(activeSong, nullptr);
    EXPECT_EQ(song.leftVolume, 256);
    EXPECT_EQ(song.rightVolume, 256);
    EXPECT_EQ(song.pitchCount, 0);
    EXPECT_EQ(song.pitchList, nullptr);
    // Covers all four tracks, since track 1 was given volumes although it has no events, and these
    // must be reset too.
    for (const SongTrack& track : song.tracks) {
        EXPECT_EQ(track.bounce, 0);
        EXPECT_EQ(track.left, 256);
        EXPECT_EQ(track.outRight, 256);
    }
    // The old instrument went before the new one came.
    EXPECT_EQ(ListedCount(), listed);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(SongsTest, DisposingStopsTheMusicBoxAndFreesEverything) {
    SongSpec spec;
    spec.tracks[0] = LeadTrack({Event(2, Note(60))});
    Load(spec);
    PlaySong(&song, 1);
    ASSERT_EQ(activeSong, &song);
    // The voices hold pointers to the track's own instrument, so they have to let go of it before
    // it is freed. TearDown disposes of the same song again, so a second call must do no harm.
    DisposeSong(&song);
    EXPECT_EQ(activeSong, nullptr);
    EXPECT_EQ(song.loaded, 0);
    EXPECT_EQ(song.tracks[0].events, nullptr);
    EXPECT_EQ(song.tracks[0].instrument.data, nullptr);
    EXPECT_EQ(song.tracks[0].instrument.useCount, 0);
    EXPECT_FALSE(Listed(&song.tracks[0].instrument));
    for (auto& row : musicCHAN)
        for (MixerChannel& voice : row)
            EXPECT_EQ(voice.sound, nullptr);
    // Playing an unloaded song does nothing.
    PlaySong(&song, 1);
    EXPECT_EQ(activeSong, nullptr);
}

TEST_F(SongsTest, PitchListsAreMadeZeroedAndNegativeCountsMakeNone) {
    NewPitchList(&song, 4);
    ASSERT_NE(song.pitchList, nullptr);
    EXPECT_EQ(song.pitchCount, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(song.pitchList[i], 0);
    // Tracks move through the list separately, each with its own cursor, and they start at the
    // first entry.
    EXPECT_EQ(song.pitchCursor[3], song.pitchList);
    // Replaces the list of four: a negative count must leave a null pointer and a count of 0, not
    // the old list.
    NewPitchList(&song, char(-3));
    EXPECT_EQ(song.pitchList, nullptr);
    EXPECT_EQ(song.pitchCount, 0);
}

// Damaged songs are refused with a report and leave the song unloaded,
// with nothing of it still loaded.
TEST_F(SongsTest, DamagedSongsAreRefused) {
    struct Case {
        const char* what;
        void (*damage)(SongSpec&);
        const char* text;
        const char* context;
    };
    const char* kDamaged = "Error:  The 'song' resource \"Bad\" is damaged.";
    const char* kMisfit = "Error:  Track 0 of the song \"Bad\" does not fit its events.";
    // The first seven cases can be judged from the 'song' resource alone. The loop cases need the
    // number of events, so they are refused only once the tracks are read. At 1059 bytes, the
    // enabled flag of track 3, at offset 1059, is cut off.
    const Case cases[] = {
        {"1059 bytes", [](SongSpec& s) { s.size = 1059; }, kDamaged, "LoadSongInfo()"},
        {"no bytes", [](SongSpec& s) { s.size = 0; }, kDamaged, "LoadSongInfo()"},
        {"0 voices", [](SongSpec& s) { s.tracks[0].voices = 0; }, kDamaged, "LoadSongInfo()"},
        {"5 voices", [](SongSpec& s) { s.tracks[0].voices = 5; }, kDamaged, "LoadSongInfo()"},
        {"-1 voices", [](SongSpec& s) { s.tracks[0].voices = -1; }, kDamaged, "LoadSongInfo()"},
        {"tempo 114", [](SongSpec& s) { s.tempo = 114; }, kDamaged, "LoadSongInfo()"},
        {"tempo 127", [](SongSpec& s) { s.tempo = 127; }, kDamaged, "LoadSongInfo()"},
        {"loop end past the events", [](SongSpec& s) { s.tracks[0].loopEnd = 3; }, kMisfit,
         "LoadTracks()"},
        {"loop start past the events",
         [](SongSpec& s) {
             // The track has events 0 to 2, so 3 is the first position past them. The end is set
             // as well, because an end of -1 means no loop.
             s.tracks[0].loopStart = 3;
             s.tracks[0].loopEnd = 1;
         },
         kMisfit, "LoadTracks()"},
        {"loop start below -1",
         [](SongSpec& s) {
             s.tracks[0].loopStart = -2;
             s.tracks[0].loopEnd = 1;
         },
         kMisfit, "LoadTracks()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SongSpec spec;
        spec.tracks[0] = LeadTrack({Event(2, Note(60)), Event(2, Note(62)), Event(2, 0)});
        c.damage(spec);
        AddInstrument("Lead");
        // Every pass saves under the same names, so the test depends on the load finding the
        // resource saved last.
        AddSong("Bad", spec);
        // Reports add up over the cases, so each one is checked against the count before it.
        const size_t before = ReportCount();
        EXPECT_THROW(LoadSong(&song, "Bad"_p), FatalReportRaised);
        ASSERT_EQ(ReportCount(), before + 1);
        EXPECT_EQ(LastReport().text, c.text);
        EXPECT_EQ(LastReport().context, c.context);
        EXPECT_EQ(song.loaded, 0);
        // The refusal after the instruments frees them again.
        EXPECT_FALSE(Listed(&song.tracks[0].instrument));
        EXPECT_EQ(song.tracks[0].events, nullptr);
        PlaySong(&song, 1);
        EXPECT_EQ(activeSong, nullptr);
    }
}

TEST_F(SongsTest, WhatNeverPlaysMayHoldAnything) {
    SongSpec spec;
    spec.tempo = kFastestTempo;
    spec.tracks[0] = LeadTrack({Event(2, Note(60))});
    spec.tracks[0].loopStart = 0;
    spec.tracks[0].loopEnd = 0;
    // A disabled track with no voices, an empty one with a loop.
    spec.tracks[1].voices = 0;
    // Track 2 is neither enabled nor given events, so 9 voices and a loop from 7 to 9 pass here,
    // though such values are refused on a track that plays.
    spec.tracks[2].voices = 9;
    spec.tracks[2].loopStart = 7;
    spec.tracks[2].loopEnd = 9;
    Load(spec);
    EXPECT_EQ(song.loaded, 1);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(SongsTest, MissingResourcesAreReported) {
    EXPECT_THROW(LoadSong(&song, "Nothing"_p), FatalReportRaised);
    ASSERT_EQ(ReportCount(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the context open.
    EXPECT_EQ(LastReport().context.rfind("LoadSongInfo() - ", 0), 0u);
    EXPECT_EQ(song.loaded, 0);

    // An instrument that is not there: a fatal report by default ...
    SongSpec spec;
    spec.tracks[0] = LeadTrack({Event(2, Note(60))});
    spec.tracks[0].instrument = "Missing";
    AddSong("NoLead", spec);
    EXPECT_THROW(LoadSong(&song, "NoLead"_p), FatalReportRaised);
    ASSERT_EQ(ReportCount(), 2u);
    EXPECT_EQ(song.loaded, 0);

    // ... with reporting off an alert, after which the track has no
    // instrument.
    dataPARAMS.reportErrors = 0;
    // Works on the song whose load was just refused, and so relies on the instrument name read by
    // that load.
    LoadInstruments(&song);
    ASSERT_EQ(ReportCount(), 3u);
    EXPECT_TRUE(LastReport().alert);
    // Named but not loaded differs from "( none )", where both are 0; PlaySong reports "Instrument
    // not found." for this pair.
    EXPECT_EQ(song.tracks[0].instrumentNamed, 1);
    EXPECT_EQ(song.tracks[0].instrumentLoaded, 0);
}

TEST_F(SongsTest, TracksOfMoreThan32767EventsAreRefused) {
    SongSpec spec;
    spec.tracks[0] = LeadTrack({});
    AddInstrument("Lead");
    AddSong("Long", spec);
    // 65536 bytes are 32768 events, one more than a signed 16-bit number can hold, and loop
    // positions are stored in that size.
    Add(FourCC("trac"), "Long0", std::vector<uint8_t>(2 * 32768, 0x01));
    EXPECT_THROW(LoadSong(&song, "Long"_p), FatalReportRaised);
    ASSERT_EQ(ReportCount(), 1u);
    EXPECT_EQ(song.loaded, 0);
    // 32767 events are taken.
    Add(FourCC("trac"), "Long0", std::vector<uint8_t>(2 * 32767, 0x01));
    LoadSong(&song, "Long"_p);
    EXPECT_EQ(song.tracks[0].eventCount, 32767);
}

// The sample data set's song loads from the application's resources and
// plays through the music mixer to the device.
class SampleSongTest : public SampleHomeFileTest {
protected:
    void SetUp() override {
        SampleHomeFileTest::SetUp();
        StartMusicMixer(&clock);
    }
    // Undoes SetUp in reverse: the song and mixer go while the base fixture is still set up.
    void TearDown() override {
        StopMusicMixer(&song);
        SampleHomeFileTest::TearDown();
    }
    FakeClock clock;
    QNMBSong song;
};

TEST_F(SampleSongTest, TheTestSongLoadsLoopsAndJumpsOut) {
    ErrorCapture capture;
    LoadSong(&song, "Test Song"_p);
    ASSERT_EQ(song.loaded, 1);
    int playable = 0;
    for (int t = 0; t < 4; ++t) {
        const SongTrack& track = song.tracks[t];
        // A track needs all three to sound: its enabled flag, at least one event and a loaded
        // instrument.
        if (song.trackEnabled[t] && track.eventCount > 0 && track.instrumentLoaded)
            ++playable;
        EXPECT_TRUE(TrackLoopFits(&song, t));
    }
    EXPECT_GE(playable, 2);
    // JumpLoop does nothing when track 0 has no loop, so the checks after the jump would be
    // meaningless without one.
    ASSERT_NE(song.loopEnd[0], -1);

    PlaySong(&song, 1);
    ASSERT_EQ(activeSong, &song);
    int32_t loudest = 0;
    for (int i = 0; i < 20; ++i)
        for (int16_t v : Pull16(2048))
            loudest = std::max<int32_t>(loudest, std::abs(v));
    EXPECT_GT(loudest, 1000);

    JumpLoop(&song);
    EXPECT_EQ(song.jumped, 1);
    EXPECT_EQ(song.tracks[0].looping, 0);
    // The position is that of the next event to read. With a loop end of 2, the jump plays event 3
    // and leaves the position past it.
    EXPECT_GT(song.tracks[0].position, song.loopEnd[0]);
    StopSong(&song, 1);
    EXPECT_EQ(activeSong, nullptr);
    EXPECT_TRUE(capture.Reports().empty());
}
