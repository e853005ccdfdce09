// The displays and their modes: the search for a mode on mode lists built
// in code, the headless display as the engine lists it (modes merged by
// size and refresh, kept within the desktop), switching that never changes
// the desktop, the device-to-display lookups and the dialogs' texts.
#include "engine/graphics/QN_Displays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_PlatformDisplays.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/ErrorCapture.h"

namespace {

Resolution Mode(uint32_t width, uint32_t height, uint32_t depths, uint32_t hertz = 0) {
    Resolution r = {};
    r.width = width;
    r.height = height;
    r.depths = depths;
    r.refresh = hertz << 16;
    return r;
}

std::string Name(const Resolution& r) {
    return std::string(reinterpret_cast<const char*>(r.name + 1), r.name[0]);
}

// The headless back end with its one display, listed afresh.
class HeadlessDisplays : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessResetEvents();
        HeadlessResetDisplays();
        mainDISPLAY.Resize(0);
    }
    void TearDown() override {
        DisposeDisplays(mainDISPLAY);
        HeadlessResetDisplays();
        HeadlessResetEvents();
    }
};

} // namespace

TEST(FindMode, TakesTheDepthThenTheSizeThenTheRefreshInEitherOrder) {
    Display display;
    display.resolutions.Resize(4);
    display.resolutions[0] = Mode(1024, 768, 32, 60);
    display.resolutions[1] = Mode(640, 480, 16 | 32, 75);
    display.resolutions[2] = Mode(640, 480, 16 | 32, 60);
    display.resolutions[3] = Mode(800, 600, 8, 60);
    const struct {
        int32_t depth, width, height;
        uint32_t hertz;
        int32_t answer, index;
    } cases[] = {
        {16, 640, 480, 0, 16, 2},   // the lowest refresh at the smallest size
        {16, 640, 480, 70, 16, 1},  // at least 70 Hz
        {24, 640, 480, 0, 32, 2},   // no 24 bits: the next depth up
        {8, 640, 480, 0, 8, 3},     // only 800 x 600 offers 8 bits
        {32, 800, 600, 0, 32, 0},   // 800 x 600 offers no 32 bits
        {16, 2000, 2000, 0, 0, -1}, // nothing that large
        {64, 640, 480, 0, 0, -1},   // nothing that deep
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits " << c.width << " x " << c.height);
        int32_t index = 99;
        EXPECT_EQ(display.FindMode(&index, c.depth, c.width, c.height, c.hertz << 16, 0), c.answer);
        EXPECT_EQ(index, c.index);
    }

    // A mode narrower but taller than the best so far does not win, so the
    // list's order decides between 800 x 600 and 640 x 480.
    display.resolutions.Resize(2);
    display.resolutions[0] = Mode(800, 600, 16);
    display.resolutions[1] = Mode(640, 480, 16);
    int32_t index = -1;
    EXPECT_EQ(display.FindMode(&index, 16, 640, 480, 0, 0), 16);
    EXPECT_EQ(index, 1);
    display.resolutions[0] = Mode(640, 480, 16);
    display.resolutions[1] = Mode(800, 600, 16);
    EXPECT_EQ(display.FindMode(&index, 16, 640, 480, 0, 0), 16);
    EXPECT_EQ(index, 0);
    display.resolutions[0] = Mode(600, 800, 16);
    display.resolutions[1] = Mode(800, 600, 16);
    EXPECT_EQ(display.FindMode(&index, 16, 500, 500, 0, 0), 16);
    EXPECT_EQ(index, 0);
}

TEST(NextGreaterDepth, AnswersTheSmallestDepthAtOrAboveTheOneAskedFor) {
    const struct {
        uint32_t depths, depth;
        int32_t answer;
    } cases[] = {{48, 8, 16}, {48, 16, 16},      {48, 17, 32}, {48, 33, 0},
                 {48, 0, 16}, {1 | 256, 2, 256}, {0, 1, 0},    {8, 300, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NextGreaterDepth(c.depths, c.depth), c.answer) << c.depths << " " << c.depth;
}

TEST(ExtractModeDictionaryInfo, ReadsAPlatformModeAndNamesIt) {
    PlatformDisplayMode mode = {
        7,   59.94f, 1024,
        768, 16,     kDisplayModeSafe | kDisplayModeInterlaced | kDisplayModeStretched};
    Resolution r;
    ASSERT_EQ(ExtractModeDictionaryInfo(&mode, &r), noErr);
    EXPECT_EQ(r.modeNumber, 7);
    EXPECT_EQ(r.refresh, uint32_t(59.94f * 65536.0f));
    EXPECT_EQ(r.depths, 16u);
    EXPECT_EQ(r.flags, kResolutionStretched | kResolutionInterlaced);
    EXPECT_EQ(r.safe, 1);
    EXPECT_EQ(Name(r), "1024 x 768, 59.9 Hz");

    mode.refreshRate = 0;
    ASSERT_EQ(ExtractModeDictionaryInfo(&mode, &r), noErr);
    EXPECT_EQ(Name(r), "1024 x 768");

    // What a Resolution cannot hold is refused, and the record is cleared.
    for (float refresh : {-1.0f, 70000.0f, std::nanf("")}) {
        mode.refreshRate = refresh;
        EXPECT_EQ(ExtractModeDictionaryInfo(&mode, &r), 3) << refresh;
        EXPECT_EQ(r.width, 0u);
    }
    EXPECT_EQ(ExtractModeDictionaryInfo(nullptr, &r), 3);
}

TEST_F(HeadlessDisplays, TheDisplayOffersMergedModesWithinTheDesktop) {
    ASSERT_EQ(InitDisplays(mainDISPLAY), 0);
    ASSERT_EQ(mainDISPLAY.Size(), 1u);
    Display& display = mainDISPLAY[0];
    EXPECT_EQ(display.displayID, 1u);
    EXPECT_EQ(display.device, GetMainDevice());
    const Rect bounds = display.Bounds();
    EXPECT_EQ(bounds.right, 1024);
    EXPECT_EQ(bounds.bottom, 768);
    // 640 x 480 and the desktop's 1024 x 768, each at 16 and 32 bits and
    // 60 Hz: one entry per size with both depths.
    EXPECT_EQ(display.modes.Size(), 4u);
    ASSERT_EQ(display.resolutions.Size(), 2u);
    EXPECT_EQ(display.resolutions[0].depths, 48u);
    EXPECT_EQ(Name(display.resolutions[0]), "640 x 480, 60.0 Hz");
    EXPECT_EQ(display.resolutions[1].depths, 48u);
    EXPECT_EQ(Name(display.resolutions[1]), "1024 x 768, 60.0 Hz");
    int32_t index = -1;
    EXPECT_EQ(display.FindMode(&index, 16, 640, 480, 0, 0), 16);
    EXPECT_EQ(index, 0);

    // A second call keeps the list.
    display.resolutions[0].depths = 0;
    EXPECT_EQ(InitDisplays(mainDISPLAY), 0);
    EXPECT_EQ(mainDISPLAY[0].resolutions[0].depths, 0u);

    // Without a refresh rate the entries are named by their size alone; a
    // desktop of 640 x 480 offers that size once.
    DisposeDisplays(mainDISPLAY);
    EXPECT_EQ(mainDISPLAY.Size(), 0u);
    HeadlessSetDisplayRefresh(0);
    HeadlessSetMainScreenSize(640, 480);
    ASSERT_EQ(InitDisplays(mainDISPLAY), 0);
    ASSERT_EQ(mainDISPLAY[0].resolutions.Size(), 1u);
    EXPECT_EQ(Name(mainDISPLAY[0].resolutions[0]), "640 x 480");
}

TEST_F(HeadlessDisplays, ModesLargerThanTheDesktopAreNotOffered) {
    HeadlessSetMainScreenSize(600, 400);
    EXPECT_EQ(InitDisplays(mainDISPLAY), 0);
    ASSERT_EQ(mainDISPLAY.Size(), 1u);
    ASSERT_EQ(mainDISPLAY[0].resolutions.Size(), 1u);
    EXPECT_EQ(mainDISPLAY[0].resolutions[0].width, 600u);
    int32_t index = 0;
    EXPECT_EQ(mainDISPLAY[0].FindMode(&index, 16, 640, 480, 0, 0), 0);
    EXPECT_EQ(index, -1);
}

TEST_F(HeadlessDisplays, ADisplayWithoutACurrentModeStaysEmpty) {
    HeadlessFailDisplayModeReadsAfter(0);
    EXPECT_EQ(InitDisplays(mainDISPLAY), 0);
    ASSERT_EQ(mainDISPLAY.Size(), 1u);
    EXPECT_EQ(mainDISPLAY[0].resolutions.Size(), 0u);
}

TEST_F(HeadlessDisplays, OnlyTheModeShownCanBeSwitchedTo) {
    ASSERT_EQ(InitDisplays(mainDISPLAY), 0);
    Display& display = mainDISPLAY[0];
    int32_t index = -1;
    uint8_t grey = 9;
    EXPECT_EQ(display.GetMode(&index, &grey), 32);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(grey, 0);

    // The desktop shows 1024 x 768 at 32 bits; anything else would change it.
    EXPECT_FALSE(display.SetMode(16, 1));
    EXPECT_FALSE(display.SetMode(32, 0));
    EXPECT_EQ(display.switched, 0);
    EXPECT_FALSE(display.SetMode(32, 2));  // no such entry
    EXPECT_FALSE(display.SetMode(32, -2)); // nor this
    EXPECT_TRUE(display.SetMode(0x120, -1));
    EXPECT_EQ(display.switched, 1);
    EXPECT_TRUE(display.ResetMode());
    EXPECT_TRUE(ResetDisplays(mainDISPLAY));

    // A current mode missing from the list has no index.
    display.resolutions.Resize(0);
    index = 5;
    EXPECT_EQ(display.GetMode(&index, nullptr), 0);
    EXPECT_EQ(index, 5);
    EXPECT_FALSE(display.SetMode(32, -1));
}

TEST_F(HeadlessDisplays, DevicesAndDisplaysFindEachOther) {
    ASSERT_EQ(InitDisplays(mainDISPLAY), 0);
    GDevice other = {};
    EXPECT_EQ(DeviceToDisplay(GetMainDevice()), 1u);
    EXPECT_EQ(DisplayToDevice(1), GetMainDevice());
    GDevice* otherMaster = &other;
    EXPECT_EQ(DeviceToDisplay(&otherMaster), 0u);
    EXPECT_EQ(DeviceToDisplay(nullptr), 0u);
    EXPECT_EQ(DisplayToDevice(2), nullptr);
    EXPECT_EQ(DisplayToDevice(0), nullptr);
}

TEST(DisplayAskDialog, FollowsTheMonitorModePreference) {
    ErrorCapture capture;
    const int8_t saved = monitorMODE;
    monitorMODE = 0;
    EXPECT_EQ(DisplayAskDialog(640, 480), 1);
    monitorMODE = 2;
    EXPECT_EQ(DisplayAskDialog(640, 480), 0);
    monitorMODE = 7;
    EXPECT_EQ(DisplayAskDialog(640, 480), 0);
    monitorMODE = saved;
}

TEST(DisplayErrorDialogDeathTest, NamesTheColoursOfAShallowDepth) {
    EXPECT_EXIT(
        {
            HeadlessResetEvents();
            APPL = ApplInfo();
            APPL.SetName("Tiny"_p, ""_p);
            DisplayErrorDialog(640, 480, 8);
        },
        testing::ExitedWithCode(1),
        "Sorry, Tiny requires a monitor at least 640x480 capable of displaying 256 "
        "colors/grays\\.");
}
