// The game clock, the sky's blend, the sun, moon and stars and the ambient
// sounds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "game/mechanisms/GH3_DayNight.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_SkyColors.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/PlayFixture.h"

// Sets the game's clock by hand, calls the day and night code and reads back the globals it
// leaves: the time, the sky numbers and the sun, moon, cloud and star sprites. Sounds and clouds
// are checked through mainSEED, since the number of draws between two seeds tells whether chances
// were taken. The blend tests need no running game; they compare BlendSprite, pixel by pixel, with
// a small model of its visiting order and packed arithmetic.
extern Level mainLEVEL;

namespace {

// How many SubRandom calls lead from one seed to the other (-1: none
// within 1000).
int Draws(uint32_t from, uint32_t to) {
    // SubRandom steps mainSEED itself, so the search borrows that global and puts the caller's
    // seed back. Equal seeds give 0; the loop gives up at n = 1001, and the resulting -1 fails any
    // "at least" check.
    const uint32_t kept = mainSEED;
    mainSEED = from;
    int n = 0;
    while (mainSEED != to && n <= 1000) {
        SubRandom();
        ++n;
    }
    mainSEED = kept;
    return n > 1000 ? -1 : n;
}

// The game started once (its pictures exist), a game played.
class DayNightTest : public PlayTest {
protected:
    void SetUp() override {
        // Kept before anything below is overwritten, because TearDown copies these fields back.
        keptSeed_ = mainSEED;
        keptTime_ = gameTIME;
        keptDay_ = heroFILE.day;
        keptInfo_ = timeINFO;
        gamePLAY = 1;
        logicTICKS = 0;
        timeINFO = TimeInfo{};
        timeINFO.running = 1;
        // The tests check which sprites get turned on, so all start off. The zero animCount fixes
        // where the stars are in their cycle, which the frame count of the fade test relies on.
        for (SpriteGH& s : SUNMOON)
            s.on = 0;
        HideStars();
        for (SpriteGH& star : _STAR)
            star.animCount = 0;
        mainLEVEL.skyMap.fourLayers = 1;
        mainLEVEL.skyMap.horizon = 440;
        levelEXTRA.nightSounds = 0;
        inLABY = 0;
        roosterDelay = 0;
    }
    void TearDown() override {
        mainSEED = keptSeed_;
        gameTIME = keptTime_;
        heroFILE.day = keptDay_;
        timeINFO = keptInfo_;
        gamePLAY = 0;
        logicTICKS = 0;
        mainLEVEL.skyMap.fourLayers = 0;
        levelEXTRA.nightSounds = 0;
        levelNAME[0] = 0;
    }
    uint32_t keptSeed_ = 0;
    Time keptTime_;
    int32_t keptDay_ = 0;
    TimeInfo keptInfo_;
};

// One step is four seconds: 23:59:58 becomes 0:00:02 and day 7 becomes 8, while 10:59:56 carries
// into the hour and leaves the day alone.
TEST_F(DayNightTest, TheClockStepsFourSecondsOncePerTickAndCountsTheDays) {
    struct Case {
        Time from, to;
        int days;
    };
    for (const Case c : {Case{{23, 59, 58}, {0, 0, 2}, 1}, Case{{10, 59, 56}, {11, 0, 0}, 0},
                         Case{{5, 0, 0}, {5, 0, 4}, 0}}) {
        gameTIME = c.from;
        heroFILE.day = 7;
        logicTICKS = 10;
        // Puts the last step in the past so that one is due at the first call, without waiting for
        // real time to pass.
        timeINFO.lastStep = GameClockTicks() - 4;
        DayNightProcess();
        DayNightProcess(); // the same tick: no second step
        EXPECT_TRUE(gameTIME == c.to) << int(gameTIME.hour) << ":" << int(gameTIME.minute);
        EXPECT_EQ(heroFILE.day, 7 + c.days);
    }
    // With running at 0 even a new logic tick must leave the last case's 5:00:04 as it is.
    timeINFO.running = 0;
    ++logicTICKS;
    DayNightProcess();
    EXPECT_TRUE(gameTIME == (Time{5, 0, 4}));
}

TEST_F(DayNightTest, TimesCompareHourFirstAndPrintOnATwelveHourDial) {
    // 4:59:59 has the larger minutes and seconds and 5:00:59 the larger seconds, so an order that
    // does not put the hour first and the minute second fails.
    const Time five = {5, 0, 0}, before = {4, 59, 59};
    EXPECT_TRUE(five >= five && five <= five && !(five < five) && !(five > five));
    EXPECT_TRUE(before < five && five > before && before != five);
    EXPECT_TRUE((Time{4, 59, 59} < Time{5, 0, 0}) && (Time{5, 1, 0} > Time{5, 0, 59}));
    struct Case {
        Time t;
        const char* text;
    };
    for (const Case c : {Case{{13, 5, 0}, "1:05"}, Case{{0, 30, 0}, "12:30"},
                         Case{{12, 0, 0}, "12:00"}, Case{{23, 59, 0}, "11:59"}}) {
        gameTIME = c.t;
        Str255 text = {0};
        GetRealTime(text);
        // A Str255 holds its length in byte 0 and its characters from byte 1.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), c.text);
    }
    GetRealTime(nullptr);
    // Each field wraps by itself, with no carry into the next: -1 gives 23, 75 gives 15 and -3
    // gives 57. A carry from the minutes would have made the hour 0.
    Time wild = {-1, 75, -3};
    WrapTime(&wild);
    EXPECT_TRUE(wild == (Time{23, 15, 57}));
}

TEST_F(DayNightTest, TheFadeRunsWithinEachSpanOfTheTable) {
    struct Case {
        Time t;
        int from, to, fade;
    };
    // The fade is the elapsed part of the span times 256, rounded down. 5:30 is half of 5:00 to
    // 6:00, so 128; 142 at noon agrees with 5 of the 9 hours from 7:00 to 16:00, and 102 at 21:00
    // with 2 of the 5 hours from 19:00 to midnight.
    for (const Case c :
         {Case{{4, 59, 59}, 2, 2, 255}, Case{{5, 0, 0}, 2, 3, 0}, Case{{5, 30, 0}, 2, 3, 128},
          Case{{6, 0, 0}, 3, 0, 0}, Case{{12, 0, 0}, 0, 0, 142}, Case{{17, 0, 0}, 0, 1, 128},
          Case{{18, 59, 59}, 1, 2, 255}, Case{{21, 0, 0}, 2, 2, 102}}) {
        gameTIME = c.t;
        CalcSkyColors();
        UpdateSkyColors(0);
        EXPECT_EQ(prevSkyNum, c.from);
        EXPECT_EQ(nextSkyNum, c.to);
        EXPECT_EQ(skyFade, c.fade) << int(c.t.hour);
    }
    // A profile's clock out of range reads as the hour it wraps to.
    gameTIME = {29, 0, 0};
    CalcSkyColors();
    EXPECT_EQ(nextSkyNum, 3);
}

// The pictures of a blend: a 16 x 8 block of each of a, b and dst.
struct Pictures {
    Pictures() {
        // A Rect lists top, left, bottom, right.
        Rect r = {0, 0, 8, 16};
        for (PixMapHandle* m : {&a, &b, &dst})
            EXPECT_EQ(CreatePixMap(16, m, &r, 0, 0, 1), noErr);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                // No two pixels of a are equal, so one read from a wrong place shows. The low
                // channel is 2x in a and 31 - x in b, so the blend has to raise it at x = 10 (20
                // to 21) and lower it at x = 11 (22 to 20).
                SetPixelValue(*a, x, y, uint32_t((x * 2) | (y << 5) | (3 << 10)));
                SetPixelValue(*b, x, y, uint32_t(31 - x) | uint32_t(31 - 2 * y) << 5 | 30u << 10);
            }
    }
    ~Pictures() {
        for (PixMapHandle* m : {&a, &b, &dst})
            DestroyPixMap(m);
    }
    void Blend(int step, uint8_t all) {
        Rect r = {0, 0, 8, 16};
        BlendSprite(a, b, dst, &r, &r, &r, &r, step, all);
    }
    PixMapHandle a = nullptr, b = nullptr, dst = nullptr;
};

// The model: the phase that visits (x, y), found by walking each phase's
// pattern; and the blend of one channel.
int PhaseOf(int x, int y) {
    // The first pixel of each phase. From there a phase takes every fourth pixel of the row, then
    // moves two rows down and two pixels right: phase 0 has x = 0, 4, 8 in row 0 and x = 2, 6, 10
    // in row 2.
    const int start[8][2] = {{0, 0}, {2, 0}, {1, 1}, {3, 1}, {1, 0}, {3, 0}, {2, 1}, {0, 1}};
    int found = -1;
    for (int p = 0; p < 8; ++p) {
        if ((y - start[p][1]) % 2 != 0 || y < start[p][1])
            continue;
        const int row = (y - start[p][1]) / 2;
        // The added 4 brings a negative remainder into 0 to 3: phase 0 at (0, 2) gives -2, then 2,
        // so it is not visited.
        if (((x - start[p][0] - 2 * row) % 4 + 4) % 4 == 0) {
            // The loop goes on after a match to catch a second phase that claims the same pixel.
            EXPECT_EQ(found, -1) << x << "," << y;
            found = p;
        }
    }
    return found;
}

// The 5-5-5 blend as the packed arithmetic defines it.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
    // Moving the middle channel up 16 bits leaves at least five free bits above each channel, room
    // for its product with a weight of up to 32, so one multiplication serves all three.
    const uint32_t a2 = ((a & 0x3E0) << 16) | (a & 0xFC1F);
    const uint32_t b2 = ((b & 0x3E0) << 16) | (b & 0xFC1F);
    // The mask drops the fractions left between the channels. A low channel going from 0 to 31 at
    // weight 5 gives 155 >> 5 = 4.
    const uint32_t r = (a2 + (((b2 - a2) * w) >> 5)) & 0x03E07C1Fu;
    return ((r >> 16) | r) & 0xFFFF;
}

TEST(BlendSpriteTest, EachPixelTakesTheWeightOfTheLastStepThatVisitedIt) {
    // The pattern repeats every four pixels both ways, so this block proves that each pixel has a
    // phase, which the search for s below needs.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_GE(PhaseOf(x, y), 0);
    Pictures one, eight;
    for (int k = 1; k <= 40; ++k)
        one.Blend(k, 0);
    eight.Blend(40, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // The last step of 0..39 with this pixel's phase.
            int s = 39;
            while (((s + 256) % 256) % 8 != PhaseOf(x, y))
                --s;
            // Forty steps are five rounds of eight phases, so s ends between 32 and 39 and w is 5
            // for each pixel.
            const uint32_t w = uint32_t((s + 8) / 8);
            const uint32_t pa = GetPixelValue(*one.a, x, y), pb = GetPixelValue(*one.b, x, y);
            const uint32_t got = GetPixelValue(*one.dst, x, y);
            EXPECT_EQ(got, Blend(pa, pb, w)) << x << "," << y;
            EXPECT_EQ(got, GetPixelValue(*eight.dst, x, y));
        }
    Pictures none;
    const uint32_t blank = GetPixelValue(*none.dst, 0, 0);
    none.Blend(0, 0);
    none.Blend(257, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(GetPixelValue(*none.dst, x, y), blank);
    none.Blend(0, 1); // weight 0 everywhere: a copied
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(GetPixelValue(*none.dst, x, y), GetPixelValue(*none.a, x, y));
}

TEST(BlendSpriteTest, AnAreaOutsideAPictureOrOfAnotherSizeDrawsNothing) {
    Pictures p;
    const uint32_t blank = GetPixelValue(*p.dst, 0, 0);
    // past reaches x = 24 in pictures 16 wide, and small differs in size from its target. Step 100
    // with all phases would change dst if either got through.
    Rect inside = {0, 0, 8, 16}, past = {0, 8, 8, 24}, small = {0, 0, 4, 4};
    BlendSprite(p.a, p.b, p.dst, &past, &past, &inside, &inside, 100, 1);
    BlendSprite(p.a, p.b, p.dst, &small, &small, &inside, &inside, 100, 1);
    BlendSprite(nullptr, p.b, p.dst, &inside, &inside, &inside, &inside, 100, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(GetPixelValue(*p.dst, x, y), blank);
}

TEST_F(DayNightTest, TheSunAndMoonRideTheirArcsAndRetire) {
    int32_t h = 0, v = 0;
    // Positions are fixed point with 16 fraction bits, hence the divisions by 65536.
    SunMoonPosition(0, {12, 0, 0}, &h, &v);
    EXPECT_NEAR(h / 65536.0, 320, 1);
    EXPECT_NEAR(v / 65536.0, 56, 1);
    int32_t mh = 0, mv = 0;
    SunMoonPosition(1, {0, 0, 0}, &mh, &mv);
    EXPECT_NEAR(mh, h, 2);
    EXPECT_NEAR(mv / 65536.0, 136, 1);
    SunMoonPosition(0, {4, 0, 0}, &h, &v);
    EXPECT_LT(h / 65536, 320);
    SunMoonPosition(0, {20, 0, 0}, &h, &v);
    EXPECT_GT(h / 65536, 320);

    // The calls build on each other through the on flags. At 20:30 the sun is already below the
    // horizon of 440 but still on; by 21:00 it is off.
    gameTIME = {19, 0, 0};
    MoveSunMoon();
    gameTIME = {20, 30, 0};
    MoveSunMoon();
    EXPECT_TRUE(SUNMOON[0].on);
    EXPECT_GT(SUNMOON[0].rect.top, 440);
    EXPECT_TRUE(SUNMOON[1].on);
    gameTIME = {21, 0, 0};
    MoveSunMoon();
    EXPECT_FALSE(SUNMOON[0].on);
    gameTIME = {9, 0, 0};
    MoveSunMoon();
    EXPECT_FALSE(SUNMOON[1].on);
    EXPECT_TRUE(SUNMOON[0].on);
}

TEST_F(DayNightTest, EveryRestartDraws48NumbersForTheClouds) {
    gameTIME = {12, 0, 0};
    const uint32_t before = mainSEED;
    ResetSunMoon(0);
    EXPECT_EQ(Draws(before, mainSEED), 48);
    for (const SpriteGH& cloud : skyCLOUD) {
        EXPECT_TRUE(cloud.on);
        EXPECT_GE(cloud.tint.a, 7);
        EXPECT_LE(cloud.tint.a, 12);
    }
}

TEST_F(DayNightTest, StarsFadeInFromTenPastSixOver288FramesAndOutAtFive) {
    // One clock step of four seconds before the stars are due.
    gameTIME = {18, 9, 56};
    MoveSunMoon();
    EXPECT_FALSE(_STAR[0].on);
    gameTIME = {18, 10, 0};
    MoveSunMoon();
    EXPECT_TRUE(timeINFO.starsShown);
    for (const SpriteGH& star : _STAR) {
        EXPECT_TRUE(star.on);
        EXPECT_EQ(star.tint.a, 0);
    }
    int frames = 0;
    while (_STAR[0].tint.a < 32 && frames < 1000) {
        AnimateStars();
        ++frames;
    }
    // This fits a rise of one on the first call and on each ninth call after it: 1 + 31 * 9 = 280.
    EXPECT_EQ(frames, 32 * 9 - 8);
    gameTIME = {5, 0, 0};
    MoveSunMoon();
    EXPECT_FALSE(timeINFO.starsShown);
    EXPECT_EQ(_STAR[7].animDir, -1);
}

TEST_F(DayNightTest, TheStarLayoutIsFixedAndLeavesTheGamesNumbersAlone) {
    mainSEED = 777;
    InitSunMoon();
    EXPECT_EQ(mainSEED, 777u);
    std::vector<Rect> first;
    for (const SpriteGH& star : _STAR)
        first.push_back(star.rect);
    // A second, different seed: equal rectangles then show that the layout does not depend on
    // mainSEED.
    mainSEED = 4242;
    InitSunMoon();
    for (int i = 0; i < kStars; ++i) {
        EXPECT_EQ(std::memcmp(&first[size_t(i)], &_STAR[i].rect, sizeof(Rect)), 0);
        EXPECT_EQ(_STAR[i].rect.right - _STAR[i].rect.left, 12);
    }
    EXPECT_EQ(_STAR[3].kind, 2);
    EXPECT_EQ(_STAR[9].kind, 1);
    EXPECT_EQ(_STAR[10].kind, 0);
}

TEST_F(DayNightTest, AmbientSoundsDrawByNightAndTheRoosterAtDawn) {
    levelEXTRA.nightSounds = 1;
    struct Case {
        Time t;
        int atLeast;
    };
    // Three chances by night (more when one is taken), none by day.
    for (const Case c : {Case{{4, 59, 0}, 3}, Case{{19, 0, 0}, 3}, Case{{5, 0, 0}, 0},
                         Case{{12, 0, 0}, 0}, Case{{5, 30, 0}, 0}, Case{{6, 30, 0}, 0}}) {
        gameTIME = c.t;
        const uint32_t before = mainSEED;
        PlayAmbientSounds();
        if (c.atLeast)
            EXPECT_GE(Draws(before, mainSEED), c.atLeast);
        else
            EXPECT_EQ(mainSEED, before) << int(c.t.hour) << ":" << int(c.t.minute);
    }
    // The rooster's chance from 05:31 to 06:29, then 30 calls of silence.
    gameTIME = {5, 31, 0};
    int calls = 0;
    while (roosterDelay == 0 && calls < 5000) {
        PlayAmbientSounds();
        ++calls;
    }
    // The silence below is counted from this value, so the test stops here if the rooster never
    // crowed.
    ASSERT_EQ(roosterDelay, 30);
    for (int i = 0; i < 30; ++i) {
        const uint32_t before = mainSEED;
        PlayAmbientSounds();
        EXPECT_EQ(mainSEED, before);
    }
    EXPECT_EQ(roosterDelay, 0);
    // Nothing in a labyrinth; nothing without the room's flag.
    inLABY = 1;
    gameTIME = {23, 0, 0};
    // One seed serves both calls: the first is silenced by inLABY alone, the second by the missing
    // flag alone. inLABY is cleared between them, and TearDown does not touch it.
    const uint32_t before = mainSEED;
    PlayAmbientSounds();
    inLABY = 0;
    levelEXTRA.nightSounds = 0;
    PlayAmbientSounds();
    EXPECT_EQ(mainSEED, before);
}

} // namespace
