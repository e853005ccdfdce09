// The end screen, opened as the game opens it: a game in a room ends with
// the final boss's defeat after its first tick, and the end screen takes the
// game screen's place. Its ticks run the fixture's hooks as the game's do.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "engine/sound/QN_Music.h"
#include "game/ending/GH3_EndScene.h"
#include "game/ending/GH3_Story.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameState.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelMusic.h"
#include "tests/game/PlayFixture.h"

extern Level mainLEVEL;

namespace {

// The key bound to the hero's first control.
uint8_t FirstBoundKey() {
    for (uint8_t code = 0; code < 0x80; ++code)
        if (KeyIndexOfKeyCode(code) == uint8_t(heroFILE.keyNums[0]))
            return code;
    return 0xFF;
}

class EndScreenTest : public PlayTest {
protected:
    // Plays the end screen: each of its ticks runs tick(n) with n from 1,
    // and the screen closes after maxTicks of them unless it closes first.
    // Answers the end screen's ticks.
    // gameTick runs after the game's own tick, which ends the game.
    int PlayEnd(int maxTicks, std::function<void(int)> tick = {},
                std::function<void()> gameTick = {}) {
        int endTicks = 0;
        Play("Trouble 3", 1u << 30, {}, [&] {
            if (GetCurrentScreen() == &gameSCREEN) {
                morgrathDEFEAT = 1;
                gameOVER = 1;
                if (gameTick)
                    gameTick();
                return;
            }
            ++endTicks;
            if (tick)
                tick(endTicks);
            if (endTicks >= maxTicks)
                CloseScreen();
        });
        morgrathDEFEAT = 0;
        return endTicks;
    }
};

TEST_F(EndScreenTest, OpensInPlaceOfTheGameScreenWithTheSceneSetUp) {
    // The game screen's close may have freed the sky maps: the end screen
    // makes the ones it draws into.
    SkyMap& sky = mainLEVEL.skyMap;
    bool checked = false;
    const auto freeSkyMaps = [&] {
        for (PixMapHandle& map : sky.skyPmap)
            DestroyPixMap(&map);
    };
    PlayEnd(
        1,
        [&](int) {
            checked = true;
            EXPECT_EQ(GetCurrentScreen(), &endSCREEN);
            for (PixMapHandle map : sky.skyPmap)
                EXPECT_NE(map, nullptr);
            EXPECT_EQ(sky.fourLayers, 1);
            EXPECT_EQ(mainMUSIC.loop, 0) << "the credits music plays once";
            EXPECT_TRUE(DOOR.on && DOOR.action == FrameId::endshipFRAME);
            EXPECT_TRUE(BOLT.on && WINCH.on && HERO.on && TAVRIN.on);
            EXPECT_EQ(HERO.action, FrameId::stanceFRAME);
            EXPECT_EQ(DOOR.linkedSprite, &BOLT);
            // The 100 ticks before the first picture put the spray in flight.
            int spray = 0;
            for (const SpriteGH& drop : _BOSSPOW)
                spray += drop.on && drop.action == FrameId::hullsplashFRAME;
            EXPECT_GT(spray, 20);
            ASSERT_EQ(storyTEXT.Size(), uint32_t(kCreditLines));
            EXPECT_EQ(endVARS.creditsTop, 480);
        },
        freeSkyMaps);
    EXPECT_TRUE(checked);
}

// Input fades picture and music out from wherever the fade-in stands: the
// screen closes on the tick the picture reaches black, 4 steps a tick each
// way. A quit asked for counts as input and stays pending for the program.
TEST_F(EndScreenTest, InputOrAQuitTurnsTheFadeAndClosesAtBlack) {
    struct Case {
        bool quit;
        int inputTick; // the end screen's tick that reads it
    };
    for (const Case& c : {Case{false, 5}, Case{false, 30}, Case{true, 12}}) {
        int16_t peak = 0;
        const uint8_t key = FirstBoundKey();
        // Given after one tick, read by the next.
        const int ticks = PlayEnd(400, [&](int n) {
            if (n == c.inputTick - 1) {
                if (c.quit)
                    applQUIT = 1;
                else
                    HeadlessKeyDown(key);
            } else if (n == c.inputTick && !c.quit) {
                HeadlessKeyUp(key);
            }
            peak = std::max(peak, Brightness_GL());
        });
        EXPECT_EQ(peak, 4 * c.inputTick) << c.inputTick;
        EXPECT_EQ(ticks, 2 * c.inputTick) << c.inputTick;
        EXPECT_EQ(Brightness_GL(), 0);
        EXPECT_EQ(quitAfterGAME, c.quit ? 1 : 0);
        quitAfterGAME = 0;
        applQUIT = 0;
    }
}

// The credits roll only on the quarter-second 104 of their music, one pixel
// a tick, and stop with the title at the top and the last line at 449.
TEST_F(EndScreenTest, CreditsRollFromQuarter104UntilTheTitleReachesTheTop) {
    PlayEnd(1, [&](int) {
        for (int16_t quarters : {103, 105, 0}) {
            endVARS.musicQuarters = quarters;
            AnimationLoop_End();
            EXPECT_EQ(endVARS.creditsRolling, 0) << quarters;
            EXPECT_EQ(endVARS.creditsTop, 480);
        }
        endVARS.musicQuarters = 104;
        AnimationLoop_End();
        EXPECT_EQ(endVARS.creditsRolling, 1);
        EXPECT_EQ(endVARS.creditsTop, 479);
        endVARS.musicQuarters = 105;
        for (int t = 0; t < 600; ++t)
            AnimationLoop_End();
        EXPECT_EQ(endVARS.creditsTop, 0);
        EXPECT_EQ(endVARS.creditsTop + 24 + 17 * (kCreditLines - 1), 449);
        // Two headings, then nine entries of 3, 2, 2, 2, 3, 3, 3, 2 and 4
        // lines, each beginning with a bullet.
        std::vector<int> bullets;
        for (int i = 0; i < kCreditLines; ++i)
            if (storyTEXT[uint32_t(i)][0] > 0 && storyTEXT[uint32_t(i)][1] == 0xA5)
                bullets.push_back(i);
        EXPECT_EQ(bullets, (std::vector<int>{2, 5, 7, 9, 11, 14, 17, 20, 22}));
    });
}

// The ship rises 8 px and sinks back for ever; the waterline's mask flips
// with each bob step, every second tick.
TEST_F(EndScreenTest, TheShipBobsEightPixelsAndTheWaterlineFlipsEverySecondTick) {
    int16_t lowest = -32768, highest = 32767;
    std::vector<uint8_t> masks;
    PlayEnd(200, [&](int) {
        highest = std::min(highest, DOOR.rect.top);
        lowest = std::max(lowest, DOOR.rect.top);
        masks.push_back(DOOR.toggle);
    });
    EXPECT_EQ(lowest - highest, 8);
    // A change every second tick: changed and unchanged ticks alternate.
    for (size_t i = 2; i < masks.size(); ++i)
        EXPECT_NE(masks[i] != masks[i - 1], masks[i - 1] != masks[i - 2]) << i;
}

// With every spray slot taken nothing is launched; droplets that leave the
// picture end.
TEST_F(EndScreenTest, TheSprayStopsWhenEverySlotIsBusyAndEndsOffThePicture) {
    PlayEnd(1, [&](int) {
        const auto spray = [] {
            int n = 0;
            for (const SpriteGH& drop : _BOSSPOW)
                n += drop.on && drop.action == FrameId::hullsplashFRAME;
            return n;
        };
        EXPECT_GT(spray(), 0);
        for (SpriteGH& drop : _BOSSPOW) {
            drop.on = 1;
            drop.action = 0;
        }
        for (int t = 0; t < 10; ++t)
            AnimationLoop_End();
        EXPECT_EQ(spray(), 0);

        SpriteGH& drop = _BOSSPOW[0];
        drop.Reset();
        drop.SetFrame(FrameSetHead(FrameId::hullsplashFRAME));
        drop.action = FrameId::hullsplashFRAME;
        drop.sizeScale = 65536;
        drop.timer = 30;
        drop.rect = {100, 2, 116, 34};
        drop.hSpeed = -3;
        drop.on = 1;
        AnimationLoop_End();
        EXPECT_TRUE(drop.on);
        drop.rect = {100, -40, 116, -8};
        AnimationLoop_End();
        EXPECT_FALSE(drop.on);
    });
}

// "Enhanced FPS" runs a logic tick on every second pass only; "Skip
// Frames" catches missed ticks up in one pass.
TEST_F(EndScreenTest, PacingFollowsEnhancedFpsAndSkipFrames) {
    struct Case {
        uint8_t efps;
        int passesPerTick;
    };
    for (const Case& c : {Case{1, 2}, Case{0, 1}}) {
        PREFS.option[Preferences::kEnhancedFPS] = c.efps;
        PREFS.option[Preferences::kSkipFrames] = 0;
        std::vector<uint32_t> passOfTick;
        PlayEnd(20, [&](int) { passOfTick.push_back(passes); });
        ASSERT_EQ(passOfTick.size(), 20u);
        EXPECT_EQ(int(passOfTick[19] - passOfTick[9]), 10 * c.passesPerTick) << int(c.efps);
    }
    // A pass that comes 5 periods late runs the missed ticks with it.
    PREFS.option[Preferences::kEnhancedFPS] = 0;
    PREFS.option[Preferences::kSkipFrames] = 1;
    std::vector<uint32_t> passOfTick;
    PlayEnd(30, [&](int n) {
        passOfTick.push_back(passes);
        if (n == 10)
            Clock().Advance(5 * 66000);
    });
    int sharedPasses = 0;
    for (size_t i = 1; i < passOfTick.size(); ++i)
        sharedPasses += passOfTick[i] == passOfTick[i - 1];
    EXPECT_GE(sharedPasses, 4);
}

// Drawing writes no logic state: the scene plays the same with pictures
// composed on every pass as without them.
TEST_F(EndScreenTest, DrawingChangesNothingTheSceneDoes) {
    auto run = [&](bool draw) {
        drawPictures = draw;
        mainSEED = 7;
        std::vector<int32_t> state;
        PlayEnd(60, [&](int) {
            state.push_back(int32_t(mainSEED));
            state.push_back(DOOR.rect.top);
            state.push_back(BOLT.rect.left);
            state.push_back(endVARS.ripples[5].phase);
        });
        drawPictures = false;
        return state;
    };
    EXPECT_EQ(run(true), run(false));
}

} // namespace
