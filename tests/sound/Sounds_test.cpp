// Loaded sounds: 'snd ' resources of both formats and header forms, AIFF
// and AIFF-C files through the decoder, the sound list, locking, and bad
// input refused or cut cleanly.
#include "engine/sound/QN_Sounds.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_MacRoman.h"
#include "tests/sound/AiffFixtures.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/DataFiles.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TempFolder.h"

using namespace soundtest;

namespace {

// Keeps the order in which ForEachItem visits, so one comparison of vectors checks both which
// sounds are listed and where they stand.
std::vector<SndCommand2*> ListedSounds() {
    std::vector<SndCommand2*> listed;
    soundLIST.ForEachItem([&](SndCommand2* s) { listed.push_back(s); });
    return listed;
}

class LoadSoundTest : public TwoDataFilesTest {
protected:
    LoadSoundTest() : TwoDataFilesTest("qn-sounds", "Older", "Sounds") {}
    void SetUp() override {
        TwoDataFilesTest::SetUp();
        SetAudioPrefs(16, kRate44, 1);
    }
    void Add(const char* name, const std::vector<uint8_t>& bytes) {
        void* block = NewPtr(bytes.size());
        std::memcpy(block, bytes.data(), bytes.size());
        Str255 pname;
        CToPStr(name, pname);
        ASSERT_EQ(SaveData_Name(&block, FourCC("snd "), pname), noErr);
        DisposeData(&block);
    }
};

} // namespace

TEST_F(LoadSoundTest, BothFormatsAndHeaderFormsLoadByName) {
    Add("Chime", SndResource(StdSound(kRate11, {0x80, 0x90, 0x70}), 2));
    Add("Chorus", SndResource(ExtSound(2, kRate44, 16, Samples16({1, -1, 300, -300})), 1));
    SndCommand2 chime;
    SndCommand2 chorus;
    LoadSound(&chime, FourCC("snd "), "Chime"_p, 0, 1);
    LoadSound(&chorus, FourCC("snd "), "Chorus"_p, 1, 1);
    ASSERT_NE(chime.data, nullptr);
    ASSERT_NE(chorus.data, nullptr);
    // Byte 20 of a sound header tells its form: 0x00 is standard, with samples from byte 22, and
    // 0xFF extended, with samples from byte 64. Byte 23 is thus Chime's second sample. 0x90 less
    // the unsigned midpoint 0x80 gives the signed 0x10, so loading turns 8-bit samples into signed
    // ones.
    EXPECT_EQ(DataOf(chime)[20], 0x00);
    EXPECT_EQ(int8_t(DataOf(chime)[23]), 0x10);
    // 16-bit stereo at the mixer's rate passes as it is.
    EXPECT_EQ(DataOf(chorus)[20], 0xFF);
    // A stereo frame takes 4 bytes, so 64 + 4 is the left sample of the second frame: 300 of 1,
    // -1, 300, -300.
    EXPECT_EQ(int16_t(GetU16(DataOf(chorus) + 64 + 4)), 300);
    // The fourth argument of LoadSound chooses the command: 0 gives Chime bufferCmd, 1 gives
    // Chorus soundCmd. param2 holds an address while a sound is locked, which neither has been.
    EXPECT_EQ(chime.cmd, bufferCmd);
    EXPECT_EQ(chorus.cmd, soundCmd); // loaded as an instrument
    EXPECT_EQ(chorus.param2, 0);
    EXPECT_EQ(PascalToUtf8(chorus.name), "Chorus");
    EXPECT_TRUE(chorus.file.isOpen);
    EXPECT_EQ(ListedSounds(), (std::vector<SndCommand2*>{&chime, &chorus}));
}

TEST_F(LoadSoundTest, LoadingAgainReplacesAndMovesToTheEndOfTheList) {
    Add("A", SndResource(ExtSound(1, kRate22, 16, Samples16({1, 2}))));
    Add("B", SndResource(ExtSound(1, kRate22, 16, Samples16({3, 4, 5}))));
    SndCommand2 first;
    SndCommand2 second;
    LoadSound(&first, FourCC("snd "), "A"_p, 0, 1);
    LoadSound(&second, FourCC("snd "), "A"_p, 0, 1);
    // first stood ahead of second. Loading B into it takes it from its place and adds it at the
    // end without a second entry. B's three frames, against A's two, show whose data it now holds.
    LoadSound(&first, FourCC("snd "), "B"_p, 0, 2);
    EXPECT_EQ(ListedSounds(), (std::vector<SndCommand2*>{&second, &first}));
    EXPECT_EQ(GetU32(DataOf(first) + 22), 3u);
    // A divisor of 2 halves the rate after conversion.
    EXPECT_EQ(GetU32(DataOf(first) + 8), kRate22 / 2);
    DisposeSound(&first);
    DisposeSound(&first);
    DisposeSound(nullptr);
    EXPECT_EQ(first.data, nullptr);
    EXPECT_EQ(ListedSounds(), (std::vector<SndCommand2*>{&second}));
}

TEST_F(LoadSoundTest, AMissingResourceIsAnAlertOrFatalByTheDataParameters) {
    SndCommand2 snd;
    {
        ErrorCapture capture;
        // At 0 the load reports an alert and returns with an empty sound. Nothing here sets the
        // flag back, yet the next load must be fatal: the test expects the setting to hold for one
        // load.
        dataPARAMS.reportErrors = 0;
        LoadSound(&snd, FourCC("snd "), "Gone"_p, 0, 1);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_TRUE(capture.Reports()[0].alert);
        EXPECT_EQ(capture.Reports()[0].text, "The sound could not be loaded:");
        EXPECT_EQ(capture.Reports()[0].context, "snd     \"Gone\"");
        EXPECT_EQ(snd.data, nullptr);
    }
    ErrorCapture capture;
    EXPECT_THROW(LoadSound(&snd, FourCC("snd "), "Gone"_p, 0, 1), FatalReportRaised);
    EXPECT_NE(capture.Reports()[0].context.find("snd     \"Gone\""), std::string::npos);
}

TEST(Sounds, PreferencesMustBeInitializedFirst) {
    // The flag is process-wide and earlier tests may have set it, so it is cleared by hand and set
    // again at the end for later tests. No resource X was made, yet the report is about the
    // preferences: that check comes before the lookup.
    audioPREFS.initialized = 0;
    ErrorCapture capture;
    SndCommand2 snd;
    EXPECT_THROW(LoadSound(&snd, FourCC("snd "), "X"_p, 0, 1), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(),
              "Error:  The audio quality preferences have not been initialized!");
    SetAudioPrefs(16, kRate44, 1);
}

// Headers the loader refuses, each with a clear report and an empty sound.
TEST(Sounds, BadHeadersAreRefused) {
    SetAudioPrefs(16, kRate44, 1);
    std::vector<uint8_t> compressed = ExtSound(1, kRate22, 16, Samples16({1}));
    compressed[20] = 0xFE;
    std::vector<uint8_t> unknown = ExtSound(1, kRate22, 16, Samples16({1}));
    unknown[20] = 0x07;
    std::vector<uint8_t> cutShort = SndResource(ExtSound(1, kRate22, 16, {}));
    // An extended header alone takes 64 bytes, so 60 bytes cannot hold it whatever comes before it
    // in the resource.
    cutShort.resize(60);
    struct Case {
        const char* what;
        std::vector<uint8_t> resource;
        const char* message;
    };
    // The block built by hand is 20 bytes long and its command points to offset 999, so the offset
    // must be checked before a header is read there. Sounds with 0 channels have no samples
    // either, but are refused for their channels.
    const Case cases[] = {
        {"compressed", SndResource(compressed),
         "Error:  Compressed sound header format unsupported."},
        {"unknown", SndResource(unknown), "Error:  Unknown sound header format!"},
        {"3 channels", SndResource(ExtSound(3, kRate22, 16, Samples16({1, 2, 3}))),
         "Error:  The sound has an unsupported number of channels!"},
        {"0 channels", SndResource(ExtSound(0, kRate22, 16, {})),
         "Error:  The sound has an unsupported number of channels!"},
        {"12 bits", SndResource(ExtSound(1, kRate22, 12, Samples16({1}))),
         "Error:  The sound has an unsupported sample size!"},
        {"rate 0", SndResource(StdSound(0, {1, 2})), "Error:  The sound has no sample rate!"},
        {"header cut short", cutShort, "Error:  The sound data is damaged!"},
        {"offset past the end",
         Bytes().U16(1).U16(1).U16(5).U32(0).U16(1).U16(0x8051).U16(0).U32(999).b,
         "Error:  The sound data is damaged!"},
        {"format 3", Bytes().U16(3).U16(0).U16(0).b, "Error:  The sound data is damaged!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorCapture capture;
        SndCommand2 snd;
        EXPECT_THROW(LoadBytes(&snd, c.resource, "Bad"_p), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), c.message);
        EXPECT_EQ(capture.Reports()[0].context, "Bad");
        EXPECT_EQ(snd.data, nullptr);
    }
}

TEST(Sounds, FramesAndLoopsPastTheDataAreCut) {
    SetAudioPrefs(16, kRate44, 1);
    // Declares 100 frames and a loop to 300; holds 3 frames.
    SndCommand2 snd;
    LoadBytes(&snd, SndResource(ExtSound(1, kRate22, 16, Samples16({5, 6, 7}), 50, 300, 100)));
    ASSERT_NE(snd.data, nullptr);
    const uint8_t* h = DataOf(snd);
    // 6 bytes of 16-bit mono make 3 frames, so the declared 100 becomes 3. The loop's start of 50
    // and end of 300 are held to the same limit, and the block has room for just those frames: 64
    // + 6 bytes.
    EXPECT_EQ(GetU32(h + 22), 3u);
    EXPECT_EQ(GetU32(h + 12), 3u);
    EXPECT_EQ(GetU32(h + 16), 3u);
    EXPECT_EQ(GetHandleSize(snd.data), 64u + 6u);
    // A standard header longer than its bytes converts what is there.
    Bytes longer;
    // Declares 1000 samples and brings 2. Byte 4 of a standard header is the length, where an
    // extended one has its channel count, so the check below reads the cut length.
    longer.U32(0).U32(1000).U32(kRate22).U32(0).U32(0).U8(0).U8(60).U8(0x90).U8(0x70);
    SndCommand2 std8;
    LoadBytes(&std8, SndResource(longer.b));
    ASSERT_NE(std8.data, nullptr);
    EXPECT_EQ(GetU32(DataOf(std8) + 4), 2u);
}

TEST(Sounds, UnlockLeavesPlayingSoundsLocked) {
    SetAudioPrefs(16, kRate44, 1);
    SndCommand2 playing;
    SndCommand2 idle;
    LoadBytes(&playing, SndResource(ExtSound(1, kRate22, 16, Samples16({1, 2}))));
    LoadBytes(&idle, SndResource(ExtSound(1, kRate22, 16, Samples16({1, 2}))));
    // While a sound is locked, param2 holds the address of its block. UnlockSoundMemory clears it
    // where useCount is 0, so idle goes to 0 at once and playing when its count has dropped.
    playing.TempLock();
    idle.TempLock();
    playing.useCount = 1;
    UnlockSoundMemory();
    EXPECT_EQ(playing.param2, reinterpret_cast<intptr_t>(*playing.data));
    EXPECT_EQ(idle.param2, 0);
    playing.useCount = 0;
    UnlockSoundMemory();
    EXPECT_EQ(playing.param2, 0);
    // Locks idle again and takes its address anew from the handle, since an unlocked block may
    // have moved.
    RealignSoundMemory();
    EXPECT_EQ(idle.param2, reinterpret_cast<intptr_t>(*idle.data));
}

TEST(Sounds, BuildSoundHandleWritesAFormatOneResource) {
    Handle h = nullptr;
    const std::vector<uint8_t> samples = Samples16({10, -10, 20, -20});
    // The last argument counts bytes: 8 are two stereo frames of 16 bits. The sound header lies at
    // 20 because 2 bytes of format, 2 + 6 for one data format, 2 for the command count and 8 for
    // one command come before it.
    ASSERT_EQ(BuildSoundHandle(&h, 2, kRate44, 16, 60, samples.data(), 8), noErr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetSoundDataOffset(h), 20);
    EXPECT_EQ(GetSoundNumSamplesInBytes(h), 8u);
    EXPECT_EQ(GetSampleRate(h), kRate44);
    EXPECT_EQ(std::memcmp(GetSoundSamples(h), samples.data(), 8), 0);
    DisposeHandle(h);
    ASSERT_EQ(BuildSoundHandle(&h, 1, kRate11, 8, 60, nullptr, 5), noErr);
    EXPECT_EQ(GetHandleSize(h), 20u + 22u + 5u); // a standard header for 8-bit mono
    DisposeHandle(h);
}

// ---- Files of the "Sounds" folder ------------------------------------------------------------

class SoundFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAudioPrefs(16, kRate44, 1);
        std::filesystem::create_directories(folder.Path() + "/Sounds/Loops");
        // The folder setting is process-wide. Without the old value put back by TearDown, later
        // tests would look for their sounds in this test's temporary folder.
        saved = soundsFoldURL;
        soundsFoldURL = folder.Path() + "/Sounds";
    }
    void TearDown() override { soundsFoldURL = saved; }
    void Write(const std::string& relative, const AiffSpec& spec) {
        WriteFile(folder.Path() + "/Sounds/" + relative, AiffFile(spec));
    }
    TempFolder folder{"qn-soundfiles"};
    std::string saved;
};

TEST_F(SoundFileTest, AiffAndAiffCDecodeToSixteenBits) {
    AiffSpec plain;
    plain.samples = Samples16({100, -100, 32767});
    AiffSpec none = plain;
    none.aifc = true;
    AiffSpec swapped;
    swapped.aifc = true;
    swapped.encoding = "sowt";
    swapped.samples = {100, 0, 0x9C, 0xFF, 0xFF, 0x7F}; // little-endian 100, -100, 32767
    AiffSpec eight;
    eight.sampleSize = 8;
    eight.samples = {1, 0xFF, 0x7F}; // signed: 1, -1, 127
    Write("plain.aiff", plain);
    Write("none.aifc", none);
    Write("sowt.aifc", swapped);
    Write("eight.aiff", eight);
    struct Case {
        const char* path;
        std::vector<int16_t> expected;
    };
    // 8-bit samples are widened by a factor of 256: 1 gives 256, -1 gives -256 and 127 gives
    // 32512. The other files give the same three numbers whatever their container or byte order.
    const Case cases[] = {{"plain.aiff", {100, -100, 32767}},
                          {"none.aifc", {100, -100, 32767}},
                          {"sowt.aifc", {100, -100, 32767}},
                          {"eight.aiff", {256, -256, 32512}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SndCommand2 snd;
        ASSERT_EQ(LoadSoundFile(&snd, c.path, 1), noErr);
        ASSERT_NE(snd.data, nullptr);
        const uint8_t* h = DataOf(snd);
        // Each file, the 8-bit one too, ends up under an extended header of 16 bits. Byte 49 is
        // the low half of the big-endian sample size.
        EXPECT_EQ(h[20], 0xFF);
        EXPECT_EQ(h[49], 16);
        EXPECT_EQ(GetU32(h + 8), kRate22);
        ASSERT_EQ(GetU32(h + 22), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(int16_t(GetU16(h + 64 + 2 * i)), c.expected[i]) << i;
        EXPECT_EQ(PascalToUtf8(snd.name), c.path);
    }
}

TEST_F(SoundFileTest, NamesAreFoundWhateverTheirCase) {
    AiffSpec spec;
    spec.channels = 2;
    spec.hertz = 44100;
    spec.samples = Samples16({1, 2, 3, 4});
    Write("Loops/River.aiff", spec);
    SndCommand2 snd;
    ASSERT_EQ(LoadSoundFile(&snd, "loops/river.AIFF", 1), noErr);
    EXPECT_EQ(GetU32(DataOf(snd) + 4), 2u);
    EXPECT_EQ(LoadSoundFile(&snd, "Loops/Missing.aiff", 1), fnfErr);
    EXPECT_NE(snd.data, nullptr); // unchanged
}

TEST_F(SoundFileTest, FilesThatAreNotPlainSoundsAreRefused) {
    auto with = [](auto change) {
        AiffSpec s;
        s.samples = Samples16({1, 2});
        change(s);
        return s;
    };
    Write("ima4.aifc", with([](AiffSpec& s) {
              s.aifc = true;
              s.encoding = "ima4";
          }));
    Write("three.aiff", with([](AiffSpec& s) { s.channels = 3; }));
    Write("rate0.aiff", with([](AiffSpec& s) { s.hertz = 0; }));
    // A sound header keeps its rate as 16.16 fixed point, whose whole part ends at 65535, so 96000
    // does not fit.
    Write("rate96k.aiff", with([](AiffSpec& s) { s.hertz = 96000; }));
    Write("bits24.aiff", with([](AiffSpec& s) { s.sampleSize = 24; }));
    std::vector<uint8_t> cut = AiffFile(with([](AiffSpec&) {}));
    // The FORM header of 12 bytes and a common chunk of at least 8 + 18 come to 38, so 30 bytes
    // cannot hold both.
    cut.resize(30);
    WriteFile(folder.Path() + "/Sounds/cut.aiff", cut);
    WriteFile(folder.Path() + "/Sounds/text.aiff", V("not a sound at all"));
    for (const char* name : {"ima4.aifc", "three.aiff", "rate0.aiff", "rate96k.aiff", "bits24.aiff",
                             "cut.aiff", "text.aiff"}) {
        SndCommand2 snd;
        // A refused file gives the same fnfErr as a missing one, so the code alone does not tell a
        // caller which it was.
        EXPECT_EQ(LoadSoundFile(&snd, name, 1), fnfErr) << name;
        EXPECT_EQ(snd.data, nullptr) << name;
    }
}

TEST_F(SoundFileTest, FramesPastTheDataAreCut) {
    AiffSpec spec;
    spec.frames = 5000;
    spec.samples = Samples16({7, 8});
    Write("short.aiff", spec);
    SndCommand2 snd;
    ASSERT_EQ(LoadSoundFile(&snd, "short.aiff", 1), noErr);
    EXPECT_EQ(GetU32(DataOf(snd) + 22), 2u);
    CompressedSound stream;
    // Load answers 1 for success, unlike LoadSoundFile with its noErr of 0. Length and Position
    // count bytes: 2 frames make 4.
    ASSERT_EQ(stream.Load("short.aiff"), 1);
    EXPECT_EQ(stream.Length(), 4u);
    EXPECT_EQ(stream.Channels(), 1);
    EXPECT_EQ(stream.Rate(), kRate22);
    EXPECT_EQ(stream.GetBufferSize(), 16384);
    uint8_t out[16];
    // A frame of 16-bit mono takes 2 bytes, so room for 3 gives 2. The next call gives the
    // remaining 2 although 16 would fit, and 0 marks the end until Reset starts over with all 4.
    EXPECT_EQ(stream.GetNextBuffer(out, 3), 2); // whole frames only
    EXPECT_EQ(stream.GetNextBuffer(out, 16), 2);
    EXPECT_EQ(stream.GetNextBuffer(out, 16), 0);
    EXPECT_EQ(stream.Position(), 4u);
    stream.Reset();
    EXPECT_EQ(stream.GetNextBuffer(out, 16), 4);
}
