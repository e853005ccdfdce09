// The sky's drawing and the tower clock: the hands' angles, the sky objects
// drawn only with their option and only where they stand, the clock face
// painted only in a room that has one, and drawing that changes no game
// state.
#include <cstring>
#include <vector>

#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/mechanisms/GH3_DayNight.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_SkyDraw.h"
#include "game/rooms/GH3_Placement.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/PlayFixture.h"

extern Level mainLEVEL;

namespace {

TEST(TowerClockTest, TheHandsTurnClockwiseFromTwelveOClock) {
    struct Case {
        int hour, minute, second;
        int32_t hourHand, minuteHand;
    };
    // A turn is 3000 units from three o'clock; twelve points up (2250).
    const Case cases[] = {
        {12, 0, 0, 2250, 2250}, {0, 0, 0, 2250, 2250}, {3, 0, 0, 0, 2250},
        {15, 30, 0, 125, 750},  {6, 30, 0, 875, 750},  {23, 59, 59, 2249, 2249},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HourHandAngle(c.hour, c.minute, c.second), c.hourHand)
            << c.hour << ":" << c.minute;
        EXPECT_EQ(MinuteHandAngle(c.minute, c.second), c.minuteHand) << c.hour << ":" << c.minute;
    }
}

class SkyDrawTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        drawPictures = true;
    }

    static std::vector<uint8_t> Picture() {
        const PixMap* map = *buildPMAP;
        const size_t bytes = size_t(map->rowBytes & 0x3FFF) * size_t(map->bounds.bottom);
        const auto* base = reinterpret_cast<const uint8_t*>(map->baseAddr);
        return std::vector<uint8_t>(base, base + bytes);
    }
};

// At noon in "Zoo Doors" the sun stands over the room: with "Sky Objects"
// it is drawn, without them the picture stays as it was; either way the
// sun's sprite and the game's random numbers are as before.
TEST_F(SkyDrawTest, TheSunIsDrawnOnlyWithTheSkyObjectsOption) {
    const uint8_t option = PREFS.option[Preferences::kSkyObjects];
    Play(
        "Zoo Doors", 2, [] { Time::Set(&gameTIME, 12, 0, 0); },
        [&] {
            if (logicTICKS != 2)
                return;
            ASSERT_TRUE(SUNMOON[0].on);
            const Rect sun = SUNMOON[0].rect;
            const uint32_t seed = mainSEED;
            PREFS.option[Preferences::kSkyObjects] = 0;
            const std::vector<uint8_t> before = Picture();
            DrawSunMoon();
            EXPECT_EQ(Picture(), before) << "drawn without the option";
            PREFS.option[Preferences::kSkyObjects] = 1;
            DrawSunMoon();
            EXPECT_NE(Picture(), before) << "the sun not drawn";
            EXPECT_TRUE(SameRect(SUNMOON[0].rect, sun));
            EXPECT_EQ(mainSEED, seed);
        });
    PREFS.option[Preferences::kSkyObjects] = option;
}

// A room without a clock face paints no hands; with one, the hands at
// noon and at three differ.
TEST_F(SkyDrawTest, TheClockFaceShowsTheGameTime) {
    Play("Zoo Doors", 1, {}, [&] {
        const uint8_t had = clockON;
        const Rect face = clockRECT;
        clockON = 0;
        std::vector<uint8_t> before = Picture();
        DrawTowerClock();
        EXPECT_EQ(Picture(), before) << "hands without a clock";
        clockON = 1;
        clockRECT = Rect{100, 100, 156, 156};
        Time::Set(&gameTIME, 12, 0, 0);
        DrawTowerClock();
        const std::vector<uint8_t> noon = Picture();
        EXPECT_NE(noon, before);
        // The hands at twice the size in backPMAP's corner: the noon hands
        // point up from the centre (56, 56) in the room clocks' grey.
        ASSERT_NE(mainCLUT, nullptr);
        const RGBColor grey = (*mainCLUT)->ctTable[grayINDEX[13]].rgb;
        EXPECT_EQ(GetPixelValue(*backPMAP, 55, 30), ColorToPixel(*backPMAP, grey));
        // The palette holds the 16 grey levels where the game draws with
        // them (clock hands, spider threads, text outlines): white to black.
        uint16_t last = 65535;
        for (int level = 0; level < 16; ++level) {
            const RGBColor c = (*mainCLUT)->ctTable[grayINDEX[level]].rgb;
            EXPECT_TRUE(c.red == c.green && c.green == c.blue) << "level " << level;
            EXPECT_LE(c.red, last) << "level " << level;
            last = c.red;
        }
        EXPECT_EQ(last, 0);
        Time::Set(&gameTIME, 3, 0, 0);
        DrawTowerClock();
        EXPECT_NE(Picture(), noon);
        clockON = had;
        clockRECT = face;
    });
}

} // namespace
