#include "engine/app/QN_Demo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TempFolder.h"

namespace {

int gSavePrefs = 0;
int gRestorePrefs = 0;
int gSaveDemo = 0;

std::vector<uint8_t> StoredDemo(int16_t id) {
    const StoredResource* res = ResGet(kDemoResType, id, false);
    if (!res)
        return {};
    return std::vector<uint8_t>(ResData(res), ResData(res) + ResSize(res));
}

// mainDEMO idle without a stream, an application record with a recording
// space of 64 bytes and counting hooks, and a fresh resource file, open and
// current.
class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRecorder();
        APPL = ApplInfo();
        APPL.demoBytes = 64;
        APPL.hooks.SaveDemoPrefs = [] { ++gSavePrefs; };
        APPL.hooks.RestoreDemoPrefs = [] { ++gRestorePrefs; };
        gSavePrefs = gRestorePrefs = gSaveDemo = 0;
        dataPARAMS.Reset();

        ASSERT_FALSE(dir.empty());
        const std::string path = dir + "/GH3 Demo";
        ASSERT_EQ(ResCreateFile(path, FourCC("DEMO"), FourCC("GH3E")), noErr);
        ResFileRef ref;
        ASSERT_EQ(ResOpenFile(path, false, &ref), noErr);
    }
    void TearDown() override {
        ResetRecorder();
        APPL = ApplInfo();
        dataPARAMS.Reset();
        for (int i = 0; i < 16 && ResCurrentFile() != kNoResFile; ++i)
            ResCloseFile(ResCurrentFile());
    }

    // Loading a missing demo is the one public way to drop the stream.
    static void ResetRecorder() {
        mainDEMO.Stop();
        dataPARAMS.reportErrors = 0;
        mainDEMO.Load(int16_t(9999));
        mainDEMO.position = 0;
        mainDEMO.end = 0;
        mainDEMO.seed = 0;
    }

    // Stores raw bytes as 'demo' id.
    static void StoreRaw(int16_t id, const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(ResAdd(kDemoResType, id, "raw"_p, bytes.data(), bytes.size(), nullptr), noErr);
    }

    TempFolder folder{"qn-demo"};
    const std::string dir = folder.Path();
};

TEST_F(DemoTest, RecordSaveLoadPlayRepeatsValuesAndSeed) {
    mainSEED = 4242;
    mainDEMO.Record();
    EXPECT_EQ(mainDEMO.GetState(), kDemoRecording);
    EXPECT_EQ(gSavePrefs, 1);

    // While recording the live values come back.
    EXPECT_EQ(DemoShort(-2), -2);
    EXPECT_EQ(DemoLong(-123456789), -123456789);
    EXPECT_EQ(DemoChar(-5), -5);
    EXPECT_EQ(DemoBit(7), 7);
    EXPECT_EQ(DemoBit(0), 0);
    EXPECT_EQ(DemoShort(32767), 32767);
    const uint32_t bits = 16 + 32 + 8 + 1 + 1 + 16;
    EXPECT_EQ(mainDEMO.position, bits);
    const uint32_t recordedSeed = mainSEED;
    SubRandom(); // the game goes on drawing

    EXPECT_EQ(mainDEMO.Save(130, "First run"_p), noErr);
    EXPECT_EQ(mainDEMO.GetState(), kDemoStopped);
    EXPECT_EQ(mainDEMO.end, bits);
    EXPECT_EQ(gRestorePrefs, 1);

    // The stored block: stream bytes, then end and seed big-endian.
    const std::vector<uint8_t> stored = StoredDemo(130);
    ASSERT_EQ(stored.size(), (bits + 7) / 8 + 8);
    EXPECT_EQ(stored[0], 0x7F); // -2, least significant bit first: 0 1 1 1 ...
    EXPECT_EQ(stored[1], 0xFF);
    const size_t n = stored.size() - 8;
    EXPECT_EQ((stored[n] << 24) | (stored[n + 1] << 16) | (stored[n + 2] << 8) | stored[n + 3],
              int(bits));
    EXPECT_EQ(
        uint32_t(stored[n + 4] << 24 | stored[n + 5] << 16 | stored[n + 6] << 8 | stored[n + 7]),
        recordedSeed);

    ResetRecorder();
    ASSERT_EQ(mainDEMO.Load("First run"_p), noErr);
    EXPECT_EQ(mainDEMO.GetState(), kDemoIdle);
    mainSEED = 1;
    mainDEMO.Play();
    EXPECT_EQ(mainDEMO.GetState(), kDemoPlaying);
    EXPECT_EQ(mainSEED, recordedSeed);
    EXPECT_EQ(gSavePrefs, 2);

    // Playback answers the recorded values whatever the live ones are.
    EXPECT_EQ(DemoShort(100), -2);
    EXPECT_EQ(DemoLong(0), -123456789);
    EXPECT_EQ(DemoChar(0), -5);
    EXPECT_EQ(DemoBit(0), 1);
    EXPECT_EQ(DemoBit(9), 0);
    EXPECT_EQ(DemoShort(0), 32767);
    EXPECT_EQ(mainDEMO.GetState(), kDemoPlaying);

    // The stream is used up: the recorder stops and live values follow.
    EXPECT_EQ(DemoBit(5), 5);
    EXPECT_EQ(mainDEMO.GetState(), kDemoStopped);
    EXPECT_EQ(gRestorePrefs, 2);
    EXPECT_EQ(DemoShort(77), 77);
}

TEST_F(DemoTest, InputsPassThroughTheStream) {
    FakeClock clock;
    SetClock(&clock);
    HeadlessResetEvents();
    // A switch of event mode earlier in the process leaves the next delta
    // to be skipped.
    skipMouse = 0;
    mainDEMO.Record();
    HeadlessKeyDown(kKeyCodeEscape);
    EXPECT_EQ(DemoKey(50), 1);
    HeadlessKeyUp(kKeyCodeEscape);
    EXPECT_EQ(DemoKey(50), 0);
    HeadlessMouseMove(5, -3);
    const Point delta = DemoMouseDelta();
    EXPECT_EQ(delta.h, 5);
    EXPECT_EQ(delta.v, -3);
    HeadlessMouseDown();
    EXPECT_EQ(DemoButton(), 1);
    HeadlessMouseUp();
    int16_t h = 7;
    int16_t v = 9;
    EXPECT_EQ(DemoClick(&h, &v), 0); // no click: the position stays as given
    EXPECT_EQ(mainDEMO.position, 1u + 1 + 32 + 1 + 33);
    mainDEMO.Stop();

    // Played back with no input at all.
    HeadlessResetEvents();
    mainDEMO.Reset();
    mainDEMO.Play();
    EXPECT_EQ(DemoKey(50), 1);
    EXPECT_EQ(DemoKey(50), 0);
    const Point replayed = DemoMouseDelta();
    EXPECT_EQ(replayed.h, 5);
    EXPECT_EQ(replayed.v, -3);
    EXPECT_EQ(DemoButton(), 1);
    h = v = 0;
    EXPECT_EQ(DemoClick(&h, &v), 0);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(mainDEMO.GetState(), kDemoPlaying);
    mainDEMO.Stop();

    // A click passes only when all its 33 bits fit.
    APPL.demoBytes = 4;
    mainDEMO.Reset();
    mainDEMO.Record();
    h = 1;
    EXPECT_EQ(DemoClick(&h, nullptr), 0);
    EXPECT_EQ(mainDEMO.position, 0u);
    EXPECT_EQ(mainDEMO.GetState(), kDemoRecording);
    SetClock(nullptr);
}

TEST_F(DemoTest, StoredSizesFollowTheBitCount) {
    // No bits: the block is the 8-byte tail alone.
    mainSEED = 99;
    mainDEMO.Record();
    mainDEMO.Save("Empty"_p);
    EXPECT_EQ(StoredDemo(128), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 99}));

    // Nine bits take two bytes; bit 8 is the second byte's top bit; the ID
    // is the next free one.
    mainDEMO.Reset();
    mainDEMO.Record();
    for (int i = 0; i < 9; ++i)
        DemoBit(1);
    mainDEMO.Save("Nine"_p);
    EXPECT_EQ(StoredDemo(129), (std::vector<uint8_t>{0xFF, 0x80, 0, 0, 0, 9, 0, 0, 0, 99}));
}

TEST_F(DemoTest, PlaybackEndingInsideAValueAnswersTheLiveValue) {
    mainDEMO.Record();
    for (int i = 0; i < 9; ++i)
        DemoBit(1);
    mainDEMO.Stop();
    mainDEMO.Reset();
    mainDEMO.Play();
    EXPECT_EQ(DemoChar(0), -1); // 8 of the 9 bits
    EXPECT_EQ(DemoShort(1234), 1234);
    EXPECT_EQ(mainDEMO.GetState(), kDemoStopped);
    EXPECT_EQ(mainDEMO.position, 8u);
}

TEST_F(DemoTest, FullBufferStopsTheRecording) {
    APPL.demoBytes = 2;
    ErrorCapture capture;
    mainDEMO.Record();
    EXPECT_EQ(DemoShort(-1), -1); // exactly fills 16 bits
    EXPECT_EQ(mainDEMO.GetState(), kDemoRecording);
    EXPECT_EQ(DemoBit(1), 1); // does not fit
    EXPECT_EQ(mainDEMO.GetState(), kDemoStopped);
    EXPECT_EQ(mainDEMO.end, 16u);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_TRUE(capture.Reports()[0].alert);
    EXPECT_EQ(capture.Reports()[0].text, "Maximum demo recording time reached.");
    EXPECT_EQ(capture.Reports()[0].button, "OK");

    // With a SaveDemo hook the game saves instead of the alert.
    APPL.hooks.SaveDemo = [] {
        ++gSaveDemo;
        return uint8_t(1);
    };
    mainDEMO.Reset();
    mainDEMO.Record();
    DemoLong(1);
    EXPECT_EQ(mainDEMO.GetState(), kDemoStopped);
    EXPECT_EQ(gSaveDemo, 1);
    EXPECT_EQ(capture.Reports().size(), 1u);
}

TEST_F(DemoTest, StatesAndHooks) {
    // Stop in idle or stopped does nothing and calls no hook.
    mainDEMO.Stop();
    EXPECT_EQ(mainDEMO.GetState(), kDemoIdle);
    EXPECT_EQ(gRestorePrefs, 0);
    mainDEMO.Record();
    mainDEMO.Stop();
    mainDEMO.Stop();
    EXPECT_EQ(gRestorePrefs, 1);

    // Record and Play start only from idle.
    mainDEMO.Record();
    mainDEMO.Play();
    EXPECT_EQ(mainDEMO.GetState(), kDemoStopped);
    EXPECT_EQ(gSavePrefs, 1);
    mainDEMO.Reset();
    EXPECT_EQ(mainDEMO.GetState(), kDemoIdle);
    mainDEMO.Play();
    EXPECT_EQ(mainDEMO.GetState(), kDemoPlaying);
    mainDEMO.Record();
    EXPECT_EQ(mainDEMO.GetState(), kDemoPlaying);
    EXPECT_EQ(gSavePrefs, 2);

    // Idle, nothing passes through the stream.
    mainDEMO.Stop();
    mainDEMO.Reset();
    const uint32_t at = mainDEMO.position;
    EXPECT_EQ(DemoShort(5), 5);
    EXPECT_EQ(mainDEMO.position, at);
}

TEST_F(DemoTest, ResetDuringARecordingNeverReadsPastTheBuffer) {
    // A long stream sets the bit count; a short recording is then reset
    // without being stopped, so the count still says 80 bits.
    StoreRaw(128, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 80, 0, 0, 0, 0});
    ASSERT_EQ(mainDEMO.Load(int16_t(128)), noErr);
    APPL.demoBytes = 2;
    mainDEMO.Record();
    DemoShort(0x1234);
    mainDEMO.Reset();
    EXPECT_EQ(mainDEMO.end, 80u);
    mainDEMO.Play();
    EXPECT_EQ(DemoShort(0), 0x1234);
    EXPECT_EQ(DemoShort(-9), -9); // past the buffer: live, and stopped
    EXPECT_EQ(mainDEMO.GetState(), kDemoStopped);
}

TEST_F(DemoTest, PlayWithoutAStreamEndsTheProgram) {
    ErrorCapture capture;
    EXPECT_THROW(mainDEMO.Play(), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Must load a demo first");
    EXPECT_EQ(capture.Reports()[0].context, "");
    EXPECT_EQ(mainDEMO.GetState(), kDemoIdle);
}

TEST_F(DemoTest, LoadRefusesDamagedBlocks) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        OSErr answer;
    };
    const Case cases[] = {
        {"empty", {}, eofErr},
        {"shorter than the tail", {0, 0, 0, 0, 0}, eofErr},
        {"end past the stream", {0xFF, 0, 0, 0, 9, 0, 0, 0, 1}, eofErr},
        {"end past an empty stream", {0, 0, 0, 1, 0, 0, 0, 1}, eofErr},
        {"end huge", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}, eofErr},
        {"end exactly the stream", {0xA5, 0, 0, 0, 8, 0, 0, 0, 7}, noErr},
    };
    int16_t id = 128;
    for (const Case& c : cases) {
        StoreRaw(id, c.bytes);
        mainDEMO.Record(); // leaves a stream to be replaced
        mainDEMO.Stop();
        EXPECT_EQ(mainDEMO.Load(id), c.answer) << c.what;
        EXPECT_EQ(mainDEMO.GetState(), kDemoIdle) << c.what;
        EXPECT_EQ(mainDEMO.buffer != nullptr, c.answer == noErr) << c.what;
        ++id;
    }
    EXPECT_EQ(mainDEMO.end, 8u);
    EXPECT_EQ(mainDEMO.seed, 7u);
    mainDEMO.Play();
    EXPECT_EQ(DemoChar(0), int8_t(0xA5));

    // After a refused load there is nothing to play: the game checks Load's
    // answer before it calls Play.
    mainDEMO.Stop();
    EXPECT_EQ(mainDEMO.Load(int16_t(128)), eofErr);
    ErrorCapture capture;
    EXPECT_THROW(mainDEMO.Play(), FatalReportRaised);
}

TEST_F(DemoTest, LoadOfAMissingDemo) {
    mainDEMO.Record();
    mainDEMO.Stop();
    dataPARAMS.reportErrors = 0;
    EXPECT_EQ(mainDEMO.Load("Nowhere"_p), resNotFound);
    EXPECT_EQ(mainDEMO.buffer, nullptr);
    EXPECT_EQ(mainDEMO.GetState(), kDemoIdle);
    EXPECT_EQ(dataPARAMS.reportErrors, 1); // the options apply to one call

    // Reported by default, by name as by ID.
    for (bool byName : {true, false}) {
        ErrorCapture capture;
        if (byName)
            EXPECT_THROW(mainDEMO.Load("Nowhere"_p), FatalReportRaised);
        else
            EXPECT_THROW(mainDEMO.Load(int16_t(200)), FatalReportRaised);
        EXPECT_EQ(capture.Reports().size(), 1u);
    }
}

TEST_F(DemoTest, PercentAndKilobytesUsed) {
    struct Case {
        uint32_t demoBytes;
        uint32_t position;
        int8_t percent;
    };
    const Case cases[] = {
        {100000, 400000, 50}, {100000, 0, 0}, {100000, 800000, 100}, {8, 0, 0},
        {8, 10, 100},         {0, 0, 0},      {1, 3, 100},           {9, 4, 50},
    };
    for (const Case& c : cases) {
        APPL.demoBytes = c.demoBytes;
        mainDEMO.position = c.position;
        EXPECT_EQ(mainDEMO.PercentUsed(), c.percent) << c.demoBytes << " " << c.position;
    }
    mainDEMO.position = 8192 * 3 + 8191;
    EXPECT_EQ(mainDEMO.KilobytesUsed(), 3u);
}

} // namespace
