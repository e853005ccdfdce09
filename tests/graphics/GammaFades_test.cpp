// Gamma and colour-table fades on the fake clock, with the headless display
// and a game window: a fade of n ticks writes n tables one tick apart and
// ends exactly on its target, 0 ticks only records it, and the display's
// (emulated) table is written only while the game runs full screen.
#include "engine/graphics/QN_GammaFades.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QN_StartupGlobals.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Displays.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_PlatformDisplays.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/graphics/PresentWindow.h"
#include "tests/support/ErrorCapture.h"

namespace {

// Reads the gamma of display 1 back through the platform layer as one flat table: red at 0, green
// at 256 and blue at 512, the order a GammaHandle's entries use as well. The checks are EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::vector<float> DisplayTable() {
    std::vector<float> table(768);
    uint32_t count = 0;
    EXPECT_EQ(PlatformGetDisplayGamma(1, 256, table.data(), table.data() + 256, table.data() + 512,
                                      &count),
              noErr);
    EXPECT_EQ(count, 256u);
    return table;
}

// The straight ramp, repeated for each channel. Entry 300 is green 44, for example, so its value
// is 44 / 255.
float Identity(uint32_t i) {
    return float(i % 256) / 255.0f;
}

// Each test starts in full screen with the fades freshly initialised on the headless display.
// Target is a scratch table that the fixture owns.
class GammaFades : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake clock goes in first, so that the ticks counted later come from it and no fade
        // waits in real time.
        SetClock(&clock);
        HeadlessResetEvents();
        HeadlessResetDisplays();
        // InitDisplays keeps a list that already has entries, so it is emptied to have the reset
        // display listed afresh.
        mainDISPLAY.Resize(0);
        ASSERT_TRUE(window.Open(640, 480));
        APPL.gameWindow = 1;
        SetFullScreen(true);
        InitFading();
        ASSERT_EQ(gammaFadingINITED, 1);
        ASSERT_EQ(clutFadingINITED, 1);
        NewGTable(&target);
        ASSERT_NE(target, nullptr);
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT in SetUp has failed, and then target may still be
        // null.
        if (target)
            DisposeHandle(reinterpret_cast<Handle>(target));
        // This comes before the window closes and the full-screen record is cleared, because
        // shutting the fades down puts the start-up table back.
        DisposeFading();
        window.Close();
        SetFullScreen(false);
        // SetFullScreen leaves this at 1 even when turning full screen off, so it is cleared
        // separately.
        fullScreenTried = 0;
        DisposeDisplays(mainDISPLAY);
        HeadlessResetDisplays();
        HeadlessResetEvents();
        // The clock is a member and dies with the fixture, so the global must let go of it here.
        SetClock(nullptr);
    }

    // The shell's record of the presentation; the window is not touched.
    static void SetFullScreen(bool on) {
        // Set for both answers, so that fullScreenMode alone tells full screen from a window.
        fullScreenTried = 1;
        fullScreenMode = on ? 1 : 0;
    }

    static uint32_t Ticks() { return PlatformTickCount(); }

    FakeClock clock;
    PresentWindow window;
    GammaHandle target = nullptr;
};

} // namespace

TEST_F(GammaFades, StartsFromTheDisplaysIdentityTable) {
    for (uint32_t i = 0; i < 768; ++i) {
        // Exact comparison holds because the ramp consists of the same float divisions by 255 as
        // Identity.
        ASSERT_EQ((**origGAMMA).entries[i], Identity(i)) << i;
        ASSERT_EQ((**currentGAMMA).entries[i], Identity(i)) << i;
    }
    EXPECT_EQ(curGammaCount, 256u);
    EXPECT_EQ(GetOrigGTable(), origGAMMA);
    // Null is what the tests see while the display shows its start-up table.
    EXPECT_EQ(PlatformPresentationGamma(), nullptr);
}

TEST_F(GammaFades, AFadeOfNTicksWritesNTablesOneTickApartEndingOnTheTarget) {
    // One tick is the smallest fade that writes: a single table, the target itself, with no time
    // passing.
    for (int16_t ticks : {1, 2, 5, 50}) {
        SCOPED_TRACE(testing::Message() << ticks << " ticks");
        const RGBColor color = {65535, 32768, 0};
        const uint32_t frames = PlatformPresentedFrames();
        const uint32_t start = Ticks();
        FadeGammaColor(&color, ticks, nullptr);
        // Each written table is presented once.
        EXPECT_EQ(PlatformPresentedFrames() - frames, uint32_t(ticks));
        // Only the gaps between tables take time: 5 ticks give 5 tables and 4 ticks on the clock.
        EXPECT_EQ(Ticks() - start, uint32_t(ticks - 1));
        const std::vector<float> shown = DisplayTable();
        for (uint32_t i = 0; i < 256; ++i) {
            ASSERT_EQ(shown[i], 1.0f);
            // Compared exactly, because the last table must be the target and not a sum of rounded
            // steps.
            ASSERT_EQ(shown[256 + i], 32768 / 65535.0f);
            ASSERT_EQ(shown[512 + i], 0.0f);
        }
        EXPECT_EQ((**currentGAMMA).entries[300], 32768 / 65535.0f);
        ASSERT_NE(PlatformPresentationGamma(), nullptr);
        // Back to the start-up table, exactly.
        FadeGammaTable(nullptr, ticks, nullptr);
        EXPECT_EQ(PlatformPresentationGamma(), nullptr);
    }
}

TEST_F(GammaFades, ACallerDrivenStepWritesItsShareOfTheWay) {
    BuildGTable(target, nullptr, 0.0f, 1.0f); // black
    // Halfway from black to the start-up table.
    FadeGammaTable_Step(target, nullptr, 2, 4, nullptr);
    // Step 2 of 4 is half the way. From black, entry 128 reaches 0.5 x 128 / 255 and the last
    // entry of each channel 0.5.
    const std::vector<float> half = DisplayTable();
    EXPECT_FLOAT_EQ(half[255], 0.5f);
    EXPECT_FLOAT_EQ(half[511], 0.5f);
    EXPECT_FLOAT_EQ(half[128], 0.5f * 128 / 255);
    EXPECT_FLOAT_EQ((**currentGAMMA).entries[767], 0.5f);
    // Without steps nothing is written; the current table is the working one.
    const uint32_t frames = PlatformPresentedFrames();
    FadeGammaTable_Step(target, nullptr, 1, 0, nullptr);
    EXPECT_EQ(PlatformPresentedFrames(), frames);
    EXPECT_FLOAT_EQ((**currentGAMMA).entries[767], 0.5f);
}

TEST_F(GammaFades, ZeroTicksOnlyRecordsTheTarget) {
    const RGBColor black = {0, 0, 0};
    const uint32_t frames = PlatformPresentedFrames();
    const uint32_t start = Ticks();
    FadeGammaColor(&black, 0, nullptr);
    EXPECT_EQ(PlatformPresentedFrames(), frames);
    EXPECT_EQ(Ticks(), start);
    EXPECT_EQ(PlatformPresentationGamma(), nullptr);
    // The table in memory is black although no frame was presented and the clock stood still.
    EXPECT_EQ((**currentGAMMA).entries[100], 0.0f);
}

TEST_F(GammaFades, InAWindowTheTablesMoveButTheDisplayKeepsItsGamma) {
    SetFullScreen(false);
    const RGBColor black = {0, 0, 0};
    const uint32_t frames = PlatformPresentedFrames();
    FadeGammaColor(&black, 10, nullptr);
    EXPECT_EQ(PlatformPresentedFrames(), frames);
    EXPECT_EQ(PlatformPresentationGamma(), nullptr);
    EXPECT_EQ((**currentGAMMA).entries[767], 0.0f);
    // Channel 2, entry 255 is the same blue value as entry 767 of the flat table (2 x 256 + 255).
    EXPECT_EQ(curGamma[2][255], 0.0f);

    // Full screen again: the next write reaches the display.
    SetFullScreen(true);
    // The current table is black already, so this also shows that an unchanged colour is still
    // written out.
    SetGammaColor(&black, nullptr);
    EXPECT_EQ(PlatformPresentedFrames(), frames + 1);
    ASSERT_NE(PlatformPresentationGamma(), nullptr);
    EXPECT_EQ(PlatformPresentationGamma()[255], 0.0f);
    // Shutting the fades down brings the start-up table back.
    DisposeFading();
    EXPECT_EQ(PlatformPresentationGamma(), nullptr);
}

TEST_F(GammaFades, BuildGTableClampsBrightnessAndContrast) {
    // Brightness 2 is cut to 1 and contrast -1 to 0. Without contrast the ramp is gone and every
    // entry is mid-grey.
    BuildGTable(target, nullptr, 2.0f, -1.0f);
    for (float value : (**target).entries)
        ASSERT_EQ(value, 0.5f);
    BuildGTable(target, nullptr, 1.0f, 1.0f);
    for (uint32_t i = 0; i < 768; ++i)
        ASSERT_FLOAT_EQ((**target).entries[i], Identity(i));
    const RGBColor red = {65535, 0, 0};
    BuildGTable(target, &red, 0.5f, 0.5f);
    // The results fit brightness x (contrast x colour + (1 - contrast) / 2). Full red gives 0.5 x
    // (0.5 + 0.25) = 0.375, and green, at 0, gives 0.125.
    EXPECT_FLOAT_EQ((**target).entries[255], 0.25f + 0.125f);
    EXPECT_FLOAT_EQ((**target).entries[256 + 255], 0.125f);
}

TEST(InterpolateFloats, ResamplesLinearly) {
    std::vector<float> wide(512);
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = float(i);
    std::vector<float> out(256);
    // First and last entries map onto each other, so the stride is 511 / 255: out[1] is about
    // 2.004 and out[255] is 511.
    InterpolateFloats(wide.data(), out.data(), 512, 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(out[size_t(i)], 511.0 * i / 255.0, 1e-3) << i;

    // No source entries give zeros; one destination entry the first.
    InterpolateFloats(wide.data(), out.data(), 0, 4);
    // The resampling above left about 6 here, so a zero proves that the entry was written.
    EXPECT_EQ(out[3], 0.0f);
    out[0] = -1;
    InterpolateFloats(wide.data() + 7, out.data(), 512, 1);
    EXPECT_EQ(out[0], 7.0f);
    InterpolateFloats(wide.data(), out.data(), 3, 3);
    EXPECT_EQ(out[2], 2.0f);
}

TEST(GammaFadesUnavailable, AMainDeviceWithoutADisplayLeavesGammaOperationsSilent) {
    ErrorCapture capture;
    HeadlessResetEvents();
    HeadlessResetDisplays();
    mainDISPLAY.Resize(0);
    // A device that belongs to no listed display, so there is no gamma table to find for it.
    GDevice other = {nullptr, {0, 0, 10, 10}};
    GDevice* otherMaster = &other;
    GDHandle savedDevice = mainDEVICE;
    // Swapped for this one call only: the global must not keep pointing at a local.
    mainDEVICE = &otherMaster;
    InitFading();
    mainDEVICE = savedDevice;
    EXPECT_EQ(capture.OnlyText(),
              "Unable to set the gamma of the monitor.  Gamma fading will not be available.");
    EXPECT_EQ(gammaFadingINITED, 0);
    // Colour-table fades do not depend on the display's gamma and still start.
    EXPECT_EQ(clutFadingINITED, 1);
    EXPECT_EQ(GetDeviceGammaTable(nullptr, nullptr), -1);
    EXPECT_EQ(SetDeviceGammaTable(nullptr, nullptr), -1);
    const RGBColor black = {0, 0, 0};
    FadeGammaColor(&black, 3, nullptr);
    EXPECT_EQ(PlatformPresentationGamma(), nullptr);
    DisposeFading();
    DisposeDisplays(mainDISPLAY);
    HeadlessResetEvents();
}

TEST_F(GammaFades, ADirectColourDeviceOnlyRecordsTheColourTable) {
    CTabHandle table = nullptr;
    NewCTable(&table);
    ASSERT_NE(table, nullptr);
    (**table).ctTable[5].rgb = RGBColor{1, 2, 3};
    const uint32_t start = Ticks();
    FadeScreenTable(table, 10, nullptr);
    // The fade asked for 10 ticks but returns at once; the table is recorded without any steps.
    EXPECT_EQ(Ticks(), start);
    EXPECT_EQ((**currentCLUT).ctTable[5].rgb.blue, 3);
    CTabHandle copy = nullptr;
    NewCTable(&copy);
    GetScreenTable(copy, nullptr);
    EXPECT_EQ((**copy).ctTable[5].rgb.green, 2);
    DisposeCTable(copy);
    DisposeCTable(table);
}

TEST_F(GammaFades, AnIndexedDeviceStepsItsEntriesAndKeepsItsOwnTable) {
    // An 8-bit screen of the old kind, shown in a window.
    SetFullScreen(false);
    // One pixel is enough, since only the map's colour table matters here.
    Rect bounds = {0, 0, 1, 1};
    PixMapHandle screen = nullptr;
    ASSERT_EQ(CreatePixMap(8, &screen, &bounds, 0, 0, 0), noErr);
    GDevice device = {screen, bounds};
    GDevice* master = &device;
    CTabHandle own = (**screen).pmTable;
    ASSERT_NE(own, nullptr);
    (**own).ctTable[1].rgb = RGBColor{0, 0, 0};
    (**currentCLUT).ctTable[1].rgb = RGBColor{0, 0, 0};
    CTabHandle table = nullptr;
    NewCTable(&table);
    (**table).ctTable[1].rgb = RGBColor{65535, 0, 30000};

    const uint32_t start = Ticks();
    const uint32_t frames = PlatformPresentedFrames();
    FadeScreenTable(table, 3, &master);
    // Steps of 21845: the last one shown before the target holds 43690.
    EXPECT_EQ((**fadeCLUT).ctTable[1].rgb.red, 43690);
    // Blue moves by 30000 / 3 = 10000 a step and stands at 20000 after two. The third write is the
    // target itself, so the working table keeps step two.
    EXPECT_EQ((**fadeCLUT).ctTable[1].rgb.blue, 20000);
    EXPECT_EQ((**currentCLUT).ctTable[1].rgb.red, 65535);
    EXPECT_EQ(PlatformPresentedFrames() - frames, 3u);
    EXPECT_EQ(Ticks() - start, 2u);
    // The device's own table still holds the black set above: the fade must not leave its colours
    // there.
    EXPECT_EQ((**own).ctTable[1].rgb.red, 0);

    // A colour fades every entry; a damaged working table is fatal.
    const RGBColor grey = {30000, 30000, 30000};
    FadeScreenColor(&grey, 1, &master);
    // Entry 200 was not set by hand, so its value shows that the colour reaches beyond the entries
    // the test touched.
    EXPECT_EQ((**currentCLUT).ctTable[200].rgb.green, 30000);
    {
        // While the capture lives, a fatal report arrives as an exception that the test can catch.
        // The right size is put back afterwards for the tear-down and later fades.
        ErrorCapture capture;
        (**fadeCLUT).ctSize = 100;
        EXPECT_THROW(FadeScreenColor(&grey, 1, &master), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  FadeScreenColor():  fadeCLUT.ctSize is invalid.");
        EXPECT_EQ(capture.Reports()[0].context, "100");
        (**fadeCLUT).ctSize = 255;
    }
    DisposeCTable(table);
    DestroyPixMap(&screen);
}
