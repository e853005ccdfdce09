// The brightness scale on both kinds of display: gamma levels on the
// headless (deep) display in a window, where the tables move but the
// picture keeps its gamma, and colour-table levels with their lookup tables
// on an 8-bit device made in code; colour cycles, the program errors and
// the blackened screen.
#include "engine/graphics/QN_BrightTables.h"

#include <gtest/gtest.h>

#include "engine/core/QN_ApplInfo.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Displays.h"
#include "engine/graphics/QN_GraphicsLink.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_PlatformDisplays.h"
#include "tests/support/ErrorCapture.h"

namespace {

void DisposeBrightTables() {
    for (GammaHandle& table : brightGAMMA) {
        if (table)
            DisposeHandle(reinterpret_cast<Handle>(table));
        table = nullptr;
    }
    for (CTabHandle& table : brightCLUT) {
        if (table)
            DisposeCTable(table);
        table = nullptr;
    }
    for (uint8_t*& table : brightTABLE)
        DisposeLookupTable(&table);
    for (CTabHandle& table : oldAnimCLUT) {
        if (table)
            DisposeCTable(table);
        table = nullptr;
    }
    DisposePalette(mainPLTT);
    mainPLTT = nullptr;
    mainBRIGHT = kNormalBright;
}

// The fake clock and the headless display; no game window, so InitFading
// does not read the display's table.
class Brightness : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        HeadlessResetDisplays();
        mainDISPLAY.Resize(0);
        APPL = ApplInfo();
        PrepAnimation();
        ASSERT_NE(colorRCRD, nullptr);
    }
    void TearDown() override {
        StopAnimation();
        DisposeBrightTables();
        DisposeDisplays(mainDISPLAY);
        HeadlessResetDisplays();
        APPL = ApplInfo();
        SetClock(nullptr);
    }

    static uint32_t Ticks() { return PlatformTickCount(); }

    FakeClock clock;
};

} // namespace

TEST_F(Brightness, PrepAnimationListsEveryEntry) {
    const auto* words = reinterpret_cast<const int16_t*>(colorRCRD);
    EXPECT_EQ(GetPtrSize(colorRCRD), 514u);
    EXPECT_EQ(words[0], 255);
    EXPECT_EQ(words[1], 0);
    EXPECT_EQ(words[256], 255);
}

TEST_F(Brightness, GammaLevelsScaleTheNormalTable) {
    ASSERT_EQ(gammaFadingINITED, 1);
    // Without a game window the start-up table is the identity, not black.
    BuildBrightGammas(nullptr);
    for (uint32_t i = 0; i < 768; ++i) {
        const float ramp = float(i % 256) / 255.0f;
        ASSERT_EQ((**brightGAMMA[24]).entries[i], ramp) << i;
        ASSERT_FLOAT_EQ((**brightGAMMA[12]).entries[i], ramp * 0.5f) << i;
        ASSERT_FLOAT_EQ((**brightGAMMA[36]).entries[i], 0.5f + ramp * 0.5f) << i;
        ASSERT_EQ((**brightGAMMA[0]).entries[i], 0.0f);
        ASSERT_EQ((**brightGAMMA[48]).entries[i], 1.0f);
    }
    // A base given replaces the start-up table as the normal level.
    GammaHandle base = nullptr;
    NewGTable(&base);
    BuildGTable(base, nullptr, 0.5f, 1.0f);
    BuildBrightGammas(base);
    EXPECT_FLOAT_EQ((**brightGAMMA[24]).entries[255], 0.5f);
    EXPECT_FLOAT_EQ((**brightGAMMA[36]).entries[255], 0.75f);
    DisposeHandle(reinterpret_cast<Handle>(base));
}

TEST_F(Brightness, LevelsStepWithinTheScale) {
    BuildBrightGammas(nullptr);
    mainBRIGHT = 48;
    Brighter();
    EXPECT_EQ(mainBRIGHT, 48);
    mainBRIGHT = 0;
    Darker();
    EXPECT_EQ(mainBRIGHT, 0);

    uint32_t start = Ticks();
    WhiteIn(); // 48 down to 24, one tick per level
    EXPECT_EQ(mainBRIGHT, 24);
    EXPECT_EQ(Ticks() - start, 25u);
    Darker();
    EXPECT_EQ(mainBRIGHT, 23);
    // In a window the levels' tables become the current table.
    EXPECT_FLOAT_EQ((**currentGAMMA).entries[255], 23.0f / 24.0f);

    WhiteOut();
    EXPECT_EQ(mainBRIGHT, 48);
    Darker();
    EXPECT_EQ(mainBRIGHT, 47);

    start = Ticks();
    SetBright(12);
    EXPECT_EQ(Ticks() - start, 2u);
    EXPECT_FLOAT_EQ((**currentGAMMA).entries[255], 0.5f);
    SetFastBright(30);
    EXPECT_EQ(mainBRIGHT, 30);
    SetBright(60); // off the scale
    EXPECT_EQ(mainBRIGHT, 30);
    MinBright();
    EXPECT_EQ(mainBRIGHT, 0);
    EXPECT_EQ((**currentGAMMA).entries[255], 0.0f);
    FadeIn();
    EXPECT_EQ(mainBRIGHT, 24);
    EXPECT_EQ((**currentGAMMA).entries[255], 1.0f);
}

namespace {

// An 8-bit screen of the old kind as the main device, with the game's
// palette the standard table and the application drawing at 8 bits.
class IndexedBrightness : public Brightness {
protected:
    void SetUp() override {
        Brightness::SetUp();
        APPL.gameDepth = 8;
        savedCLUT_ = mainCLUT;
        mainCLUT = nullptr;
        NewCTable(&mainCLUT);
        Rect bounds = {0, 0, 1, 1};
        ASSERT_EQ(CreatePixMap(8, &screen_, &bounds, 0, 0, 0), noErr);
        device_ = GDevice{screen_, bounds};
        master_ = &device_;
        savedDevice_ = mainDEVICE;
        mainDEVICE = &master_;
        for (CTabHandle& phase : oldAnimCLUT)
            phase = CopyColorTable(mainCLUT);
    }
    void TearDown() override {
        DisposeBrightTables();
        mainDEVICE = savedDevice_;
        DestroyPixMap(&screen_);
        DisposeCTable(mainCLUT);
        mainCLUT = savedCLUT_;
        Brightness::TearDown();
    }

    static const RGBColor& Entry(CTabHandle table, int i) { return (**table).ctTable[i].rgb; }

    PixMapHandle screen_ = nullptr;

private:
    GDevice device_{};
    GDevice* master_ = nullptr;
    GDHandle savedDevice_ = nullptr;
    CTabHandle savedCLUT_ = nullptr;
};

} // namespace

TEST_F(IndexedBrightness, ColourLevelsAndTheirLookupTables) {
    SetScreenClut(-1);
    ASSERT_NE(mainPLTT, nullptr);
    EXPECT_EQ((**mainPLTT).usage, 8);
    BuildBrightCluts(-1);
    const RGBColor base = Entry(mainCLUT, 35);
    for (int level : {0, 12, 24, 36, 47, 48}) {
        SCOPED_TRACE(level);
        const RGBColor c = Entry(brightCLUT[level], 35);
        int32_t expected = 0;
        if (level == 48)
            expected = 65535;
        else if (level > 24)
            expected = base.red + ((level - 24) * (65536 - base.red)) / 24;
        else if (level > 0)
            expected = base.red - ((24 - level) * base.red) / 24;
        EXPECT_EQ(c.red, expected);
        ASSERT_NE(brightTABLE[level], nullptr);
    }
    // Level 24 is the palette itself: each index maps to itself; black and
    // white map every index to the device's black and white.
    for (int i : {1, 35, 200, 254})
        EXPECT_EQ(brightTABLE[24][i], i) << i;
    const uint8_t black = uint8_t(NearestColorIndex(*mainCLUT, RGBColor{0, 0, 0}));
    const uint8_t white = uint8_t(NearestColorIndex(*mainCLUT, RGBColor{65535, 65535, 65535}));
    EXPECT_EQ(brightTABLE[0][35], black);
    EXPECT_EQ(brightTABLE[48][35], white);

    // Levels show through the screen's colour table.
    SetBright(0);
    EXPECT_EQ(Entry(currentCLUT, 35).green, 0);
    NormBright();
    EXPECT_EQ(Entry(currentCLUT, 35).green, base.green);
    FadeOut();
    EXPECT_EQ(mainBRIGHT, 0);
    EXPECT_EQ(Entry(currentCLUT, 35).blue, 0);
}

TEST_F(IndexedBrightness, TheStartUpSourceLeavesTheLookupTables) {
    SetScreenClut(-1);
    BuildBrightCluts(-1);
    uint8_t* kept = brightTABLE[5];
    kept[0] = 77;
    // The device's own table, darker than the palette at entry 35.
    (**(**screen_).pmTable).ctTable[35].rgb = RGBColor{2400, 2400, 2400};
    BuildDarkFader(-2);
    EXPECT_EQ(brightTABLE[5], kept);
    EXPECT_EQ(brightTABLE[5][0], 77);
    EXPECT_EQ(Entry(brightCLUT[12], 35).red, 2400 - (12 * 2400) / 24);
}

TEST_F(IndexedBrightness, CycleEntriesRotatesFourColoursThroughFourPhases) {
    const uint8_t sources[4] = {10, 20, 30, 40};
    CycleEntries(10, 20, 30, 40, 100, 0);
    const int rotated[4][4] = {{0, 1, 2, 3}, {3, 0, 1, 2}, {2, 3, 0, 1}, {1, 2, 3, 0}};
    for (int phase = 0; phase < 4; ++phase)
        for (int k = 0; k < 4; ++k) {
            const RGBColor& want = Entry(mainCLUT, sources[rotated[phase][k]]);
            const RGBColor& got = Entry(oldAnimCLUT[phase], 100 + k);
            EXPECT_EQ(got.red, want.red) << phase << ", " << k;
            EXPECT_EQ(got.green, want.green) << phase << ", " << k;
            EXPECT_EQ(got.blue, want.blue) << phase << ", " << k;
        }
    // Entries past the table's end are left out.
    CycleEntries(10, 20, 30, 40, 254, 0);
    EXPECT_EQ(Entry(oldAnimCLUT[1], 255).red, Entry(mainCLUT, 10).red);
}

TEST_F(IndexedBrightness, BuildingBeforeTheSetUpIsAProgramError) {
    const struct {
        bool prepared;
        const char* text;
    } cases[] = {
        {false, "Error:  Program Error:  PrepAnimation() must be called once before "
                "BuildBrightCluts()."},
        {true, "Error:  Program Error:  SetScreenClut() must be called once before "
               "BuildBrightCluts()."},
    };
    for (const auto& c : cases) {
        Ptr saved = colorRCRD;
        if (!c.prepared)
            colorRCRD = nullptr;
        const int16_t depth = PortStackSize();
        ErrorCapture capture;
        EXPECT_THROW(BuildBrightCluts(-1), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), c.text);
        EXPECT_EQ(PortStackSize(), depth);
        colorRCRD = saved;
    }
}

namespace {

// The shell's menu bar as the graphics area's entry points reach it.
bool menuBarShown = false;

void InstallMenuBar(bool shown) {
    menuBarShown = shown;
    graphicsLINK.IsMenuBarVisible = [] { return menuBarShown; };
    graphicsLINK.HideMenuBar = [] { menuBarShown = false; };
    graphicsLINK.ShowMenuBar = [] { menuBarShown = true; };
}

} // namespace

TEST_F(Brightness, BlackeningHidesAVisibleMenuBarBehindTheBlackWindow) {
    {
        ErrorCapture capture;
        blackWind = nullptr;
        EXPECT_THROW(BlackenScreen(), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  Black window is not initialized!");
        EXPECT_EQ(capture.Reports()[0].context, "BlackenScreen()");
    }
    int backdrop = 0;
    blackWind = reinterpret_cast<WindowRef>(&backdrop);
    InstallMenuBar(true);
    BlackenScreen();
    EXPECT_FALSE(menuBarShown);
    UnBlackenScreen();
    EXPECT_TRUE(menuBarShown);
    InstallMenuBar(false);
    BlackenScreen();
    UnBlackenScreen();
    EXPECT_FALSE(menuBarShown);

    // Without the shell's menu bar there is nothing to hide or show.
    graphicsLINK = GraphicsLink{};
    BlackenScreen();
    EXPECT_EQ(bs_menuBarVis, 0);
    UnBlackenScreen();
    blackWind = nullptr;
}
