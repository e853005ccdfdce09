// The main screen's pieces that stand alone: the hero's stance and run-in
// steps, the walks' starts, the hero selection, the date modes, the attract
// demo's settings and the colour helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Version.h"
#include "engine/graphics/QN_Present.h"
#include "game/hero/GH3_HeroMainScreen.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/shell/GH3_HeroExits.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/world/GH3_RoomEntry.h"
#include "tests/game/HeroFixture.h"

namespace {

using namespace FrameId;

uint16_t Rgb555(int r, int g, int b) {
    return uint16_t((r << 10) | (g << 5) | b);
}

// The hero's steps without frames: the frame sets a game or the main screen
// loaded earlier in this process are out of reach until the end.
class MainHeroTest : public ::testing::Test {
protected:
    void SetUp() override {
        gameFrames_ = APPL.frameList;
        APPL.frameList = nullptr;
        HERO.Reset();
        DOOR.Reset();
        HERO.on = 1;
        HERO.action = stanceFRAME;
        HERO.frameIndex = 2;
        HERO.subMode2 = 2;
        HERO.rect = {392, 167, 432, 185};
        mainSEED = 7;
    }
    void TearDown() override {
        HERO.Reset();
        DOOR.Reset();
        HERO.on = 0;
        APPL.frameList = gameFrames_;
    }

    // Runs the stance for n ticks as AnimateHero does: a tick with a step
    // delay only counts it down.
    void Stance(int n) {
        for (int i = 0; i < n; ++i) {
            if (HERO.animCount != 0)
                --HERO.animCount;
            else
                AnimateHero_Stance();
            steps.push_back(HERO.frameIndex);
        }
    }

    std::vector<int> steps;

private:
    Frame** gameFrames_ = nullptr;
};

TEST_F(MainHeroTest, AnIdleHeroShiftsOnlyFromTwoAndHoldsTheShift) {
    Stance(3000);
    int shifts = 0;
    for (size_t i = 1; i < steps.size(); ++i) {
        const int from = steps[i - 1], to = steps[i];
        EXPECT_LE(std::abs(to - from), 1) << "tick " << i;
        if (from == 2 && to != 2)
            ++shifts;
    }
    EXPECT_GT(shifts, 10);
    // Out at 0 or 4 for the 20 stepped ticks of the hold: some 40 ticks.
    int longest = 0, run = 0;
    for (int s : steps) {
        run = (s == 0 || s == 4) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 30);
    EXPECT_EQ(HERO.action, stanceFRAME);
}

TEST_F(MainHeroTest, PlayWaitsAtTwoForTheOpenGate) {
    HERO.restFlag = 1;
    HERO.frameIndex = 4;
    DOOR.on = 1;
    DOOR.frameIndex = 9;
    Stance(10);
    EXPECT_EQ(HERO.action, stanceFRAME);
    EXPECT_EQ(HERO.frameIndex, 2);
    DOOR.frameIndex = 10;
    Stance(2);
    EXPECT_EQ(HERO.action, runenterFRAME);
    EXPECT_EQ(HERO.restFlag, 1);
    EXPECT_EQ(HERO.facing, -1);
    EXPECT_EQ(HERO.fadeLevel, 32);
    EXPECT_EQ(HERO.stepVolume, 255);
    EXPECT_EQ(HERO.sizeScale, 100);
    EXPECT_EQ(HERO.index, 0);
    // The centre is taken after the 4-pixel nudge to the right.
    EXPECT_EQ(HERO.homeH, 180 * 256);
    EXPECT_EQ(HERO.homeV, 412 * 256);
    EXPECT_EQ(HERO.rect.left, 167); // nudged right and back
    EXPECT_EQ(mainScreenMode, 1);
}

TEST_F(MainHeroTest, TrainingTurnsToZeroAndStartsTheRun) {
    HERO.restFlag = 2;
    Stance(6);
    EXPECT_EQ(HERO.action, runFRAME);
    EXPECT_EQ(HERO.flipH, 1);
    EXPECT_EQ(HERO.facing, -1);
    EXPECT_EQ(HERO.restFlag, 2);
    EXPECT_EQ(mainScreenMode, 2);
}

TEST_F(MainHeroTest, TheRunInShrinksDarkensAndFallsSilent) {
    EnterCastle();
    HERO.rect.bottom = 320; // on the bridge (no frames here to move him)
    for (int tick = 1; tick <= 48; ++tick) {
        AnimateHero_RunEnter();
        EXPECT_EQ(HERO.stepVolume, tick - 1 >= 40 ? 0 : (40 - (tick - 1)) * 255 / 40);
        EXPECT_EQ(HERO.index, tick);
    }
    EXPECT_EQ(HERO.sizeScale, (128 - 47) * 100 / 128);
    EXPECT_EQ(HERO.fadeLevel, 0); // dark on the bridge
    EXPECT_EQ(HERO.tint.r, 0);
    EXPECT_LT(HERO.homeV, 412 * 256);
    EXPECT_GT(HERO.homeH, 180 * 256);
    EXPECT_EQ(HERO.action, runenterFRAME);
}

// ---- Hero selection and the date ---------------------------------------------------------------

class MainSelectTest : public HeroProfileTest {};

TEST_F(MainSelectTest, NoHeroIsMidnightWithoutVideoTable) {
    Time::Set(&gameTIME, 14, 30, 0);
    videoTABLE = reinterpret_cast<uint16_t*>(&gameTIME);
    heroFILE.videoMode = 2;
    SelectHero(-1);
    EXPECT_EQ(prevHERO[0], 0);
    EXPECT_EQ(gameTIME.hour, 0);
    EXPECT_EQ(gameTIME.minute, 0);
    EXPECT_EQ(videoTABLE, nullptr);
    EXPECT_EQ(heroFILE.videoMode, 0);
    EXPECT_EQ(HERO.colorTable, noheroTABLE);
}

// A listed profile that can no longer be read when chosen (cut short, or
// grown past any profile's size) is told once, naming the file and why; the
// roster read again leaves it out without naming it twice, and the file is
// kept as it is.
TEST_F(MainSelectTest, AProfileThatCannotBeReadIsReportedOnceAndLeftAlone) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;
        std::string why;
    } cases[] = {
        {"cut short",
         [](const std::string& path) {
             std::filesystem::resize_file(path, std::filesystem::file_size(path) - 40);
         },
         "\"Broken\": it is damaged"},
        {"grown past the size",
         [](const std::string& path) { std::filesystem::resize_file(path, kMaxHeroFileSize + 1); },
         "\"Broken\": it is larger than 16 MB, far more than a hero profile takes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(HeroFolder() + "/Broken");
        WriteProfile("Broken"_p, Plist("").c_str(), nullptr);
        BuildHeroList();
        ASSERT_EQ(heroLIST.Size(), 1);
        const std::string path = HeroFolder() + "/Broken";
        c.change(path);
        std::ifstream before(path, std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(before)), {});
        const size_t told = errors.Reports().size();
        SelectHero(0);
        ASSERT_EQ(errors.Reports().size(), told + 1) << AlertTexts().back();
        EXPECT_EQ(AlertTexts().back(), "An error occured while trying to open the hero file.");
        // The line under it names the file and says why.
        EXPECT_EQ(errors.Reports().back().context, c.why);
        EXPECT_EQ(heroLIST.Size(), 0);
        EXPECT_EQ(heroLIST.selection, -1);
        EXPECT_FALSE(heroFILE.isOpen);
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, kept);
    }
}

TEST_F(MainSelectTest, TheDateSetsChristmasAndHalloween) {
    struct Case {
        int16_t month, day;
        uint8_t christmas, halloween;
    };
    const Case cases[] = {{12, 25, 1, 0}, {12, 24, 0, 0}, {10, 25, 0, 1},
                          {10, 31, 0, 1}, {10, 24, 0, 0}, {11, 1, 0, 0}};
    for (const Case& c : cases) {
        christmasMODE = halloweenMODE = 0;
        ClockDate date = kFixedClockDate;
        date.month = c.month;
        date.day = c.day;
        clock.SetLocalDate(date);
        CheckDateModes();
        EXPECT_EQ(christmasMODE, c.christmas) << c.month << "/" << c.day;
        EXPECT_EQ(halloweenMODE, c.halloween) << c.month << "/" << c.day;
    }
    // Once on, the modes stay for the run.
    ClockDate october = kFixedClockDate;
    october.month = 10;
    october.day = 30;
    clock.SetLocalDate(october);
    CheckDateModes();
    clock.SetLocalDate(kFixedClockDate);
    CheckDateModes();
    EXPECT_EQ(halloweenMODE, 1);
    christmasMODE = halloweenMODE = 0;
}

// ---- Settings and colours -----------------------------------------------------------------------

TEST(MainSettings, TheAttractDemoSwitches) {
    TestDemo();
    EXPECT_EQ(demoTime, 15);
    EXPECT_EQ(setDemoTime, 1);
    EXPECT_EQ(demoName[0], 9);
    ResetDemo();
    EXPECT_EQ(demoTime, 900);
    EXPECT_EQ(setDemoTime, 60);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(demoName + 1), demoName[0]),
              "Classic Demo");
}

TEST(MainColours, HueAndValueHelpers) {
    EXPECT_EQ(ConvertToHue(Rgb555(31, 0, 0), Rgb555(0, 31, 0)), Rgb555(0, 31, 0));
    EXPECT_EQ(ConvertToHue(Rgb555(16, 16, 16), Rgb555(0, 0, 31)), Rgb555(16, 16, 16));
    // The value is cut to 30000 (level 14) before the delta.
    EXPECT_EQ(AdjustColor(Rgb555(31, 31, 31), 0), Rgb555(14, 14, 14));
    EXPECT_EQ(AdjustColor(Rgb555(31, 31, 31), -32768), Rgb555(0, 0, 0));
    EXPECT_EQ(AdjustColor(Rgb555(0, 0, 0), 32767), Rgb555(15, 15, 15));
}

} // namespace
