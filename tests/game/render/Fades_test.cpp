// The fades, the room zoom and the pause: the steps a fade takes, the music
// following the brightness, the zoom's circle and the pictures it leaves,
// the status bar after a game over, the echo kept across a pause, and a
// game quit while paused.
#include <functional>
#include <vector>

#include "engine/graphics/QN_GLFader.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Music.h"
#include "engine/sound/QN_SoftwareMixers.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Composition.h"
#include "game/render/GH3_Fades.h"
#include "game/render/GH3_GameView.h"
#include "game/world/GH3_LevelMusic.h"
#include "tests/game/PlayFixture.h"

extern Level mainLEVEL;

namespace {

struct Shown {
    int16_t brightness;
    std::vector<uint32_t> probes; // the pixels probed
};

class FadesTest : public PlayTest {
protected:
    // Keeps the brightness and the probed pixels of every presented picture
    // while it lives.
    class Frames {
    public:
        explicit Frames(std::vector<Point> probes) : probes_(std::move(probes)) {
            current = this;
            SetPresentedFrameProc(Keep, nullptr);
        }
        ~Frames() {
            SetPresentedFrameProc(nullptr, nullptr);
            current = nullptr;
        }
        std::vector<Shown> shown;

    private:
        static void Keep(void*) {
            Shown frame{Brightness_GL(), {}};
            for (const Point& p : current->probes_)
                frame.probes.push_back(GetPixelValue(*buildPMAP, p.h, p.v));
            current->shown.push_back(frame);
        }
        static inline Frames* current = nullptr;
        std::vector<Point> probes_;
    };

    static uint32_t Pixel(int16_t h, int16_t v) { return GetPixelValue(*buildPMAP, h, v); }
};

constexpr uint32_t kBlack = 0;

TEST_F(FadesTest, AFadeTakesSixteenStepsAndTheMusicFollowsOnlyWhileMusicFadeIsSet) {
    Play("Trouble 3", 1, {}, [] {
        // At full brightness the fade in takes no step; it sets musicFade.
        NormBright_GL();
        musicFade = 0;
        {
            Frames frames({});
            FadeIn_GH();
            EXPECT_TRUE(frames.shown.empty());
        }
        EXPECT_EQ(musicFade, 1);

        struct Case {
            uint8_t musicFade;
            int16_t volumeAfter;
        } cases[] = {{0, 200}, {1, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.musicFade));
            NormBright_GL();
            SetMusicVolume(&mainMUSIC, 200);
            musicFade = c.musicFade;
            Frames frames({});
            FadeOut_GH(1);
            ASSERT_EQ(frames.shown.size(), 16u);
            EXPECT_EQ(frames.shown.front().brightness, 239);
            EXPECT_EQ(frames.shown.back().brightness, 0);
            EXPECT_EQ(mainMUSIC.Volume(), c.volumeAfter);
            EXPECT_EQ(musicFade, 1);
        }
        FadeIn_GH();
        EXPECT_EQ(Brightness_GL(), 255);
    });
}

TEST_F(FadesTest, TheZoomsCircleGrowsWithTheBrightnessToThePicturesDiagonal) {
    struct Case {
        int16_t brightness, side;
    } cases[] = {{0, 0}, {16, 50}, {128, 402}, {255, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brightness);
        const Rect oval = ZoomOval(c.brightness);
        EXPECT_EQ(oval.right - oval.left, c.side);
        EXPECT_EQ(oval.bottom - oval.top, c.side);
        EXPECT_EQ(oval.left, 320 - c.side / 2);
        EXPECT_EQ(oval.top, 240 - c.side / 2);
        EXPECT_EQ(rectW, c.side);
    }
    int16_t left = 0, right = 0;
    // At full brightness every row is whole, the corners' rows too.
    for (int16_t row : {0, 240, 479}) {
        ASSERT_TRUE(OvalRowSpan(ZoomOval(255), row, &left, &right)) << row;
        EXPECT_LE(left, 0);
        EXPECT_GE(right, 640);
    }
    // At 16 a disc 50 across: its middle row 50 wide, nothing above its top.
    const Rect small = ZoomOval(16);
    ASSERT_TRUE(OvalRowSpan(small, 240, &left, &right));
    EXPECT_EQ(left, 295);
    EXPECT_EQ(right, 345);
    ASSERT_TRUE(OvalRowSpan(small, small.top, &left, &right));
    EXPECT_LT(right - left, 16);
    EXPECT_FALSE(OvalRowSpan(small, int16_t(small.top - 1), &left, &right));
    EXPECT_FALSE(OvalRowSpan(small, small.bottom, &left, &right));
    EXPECT_FALSE(OvalRowSpan(ZoomOval(0), 240, &left, &right));
}

TEST_F(FadesTest, TheNewRoomOpensInACircleOverBlackAndTheOldOneClosesToTheCentre) {
    Play("Trouble 3", 1, {}, [] {
        DrawGameView();
        // The picture's corner, its centre, and a point of the status bar.
        const std::vector<Point> probes = {{0, 0}, {240, 320}, {470, 320}};
        std::vector<uint32_t> picture;
        for (const Point& p : probes)
            picture.push_back(Pixel(p.h, p.v));
        ASSERT_NE(picture[0], kBlack);
        ASSERT_NE(picture[1], kBlack);

        Frames opening(probes);
        ZoomFadeIn();
        // A black picture at 0, then 16 steps up to 255.
        ASSERT_EQ(opening.shown.size(), 17u);
        EXPECT_EQ(opening.shown[0].brightness, 0);
        EXPECT_EQ(opening.shown[0].probes, std::vector<uint32_t>(3, kBlack));
        const Shown& half = opening.shown[8]; // brightness 128
        EXPECT_EQ(half.brightness, 128);
        EXPECT_EQ(half.probes[0], kBlack);
        EXPECT_EQ(half.probes[1], picture[1]);
        EXPECT_EQ(opening.shown.back().probes[0], picture[0]);
        EXPECT_EQ(opening.shown.back().probes[1], picture[1]);
        EXPECT_EQ(Brightness_GL(), 255);

        // Closing, the status bar is drawn again first unless the game is
        // over: a mark on it stays only then.
        for (uint8_t over : {0, 1}) {
            SCOPED_TRACE(int(over));
            DrawGameView();
            SetPixelValue(*buildPMAP, 320, 470, 0x1234);
            gameOVER = over;
            NormBright_GL();
            Frames closing(probes);
            ZoomFadeOut();
            gameOVER = 0;
            ASSERT_EQ(closing.shown.size(), 16u);
            EXPECT_EQ(closing.shown.front().probes[0], kBlack);
            EXPECT_EQ(closing.shown.front().probes[1], picture[1]);
            EXPECT_EQ(closing.shown.front().probes[2] == 0x1234, over == 1);
            EXPECT_EQ(closing.shown.back().probes, std::vector<uint32_t>(3, kBlack));
        }
        NormBright_GL();
    });
}

TEST_F(FadesTest, ANewRoomsViewStartsBlackAtBrightnessZeroWithTheSkysDriftTakenUp) {
    Play("Trouble 3", 1, {}, [] {
        SkyMap& sky = mainLEVEL.skyMap;
        // Still, so that the camera's steps leave the offsets alone.
        const double drift = sky.driftH;
        sky.driftH = 0;
        struct Case {
            uint8_t useDrift;
            int32_t shownH;
        } cases[] = {{1, 0x1234}, {0, 7}};
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.useDrift));
            sky.useDrift = c.useDrift;
            sky.driftAccH = 0x1234;
            sky.shownH = 7;
            NormBright_GL();
            SetupGameView();
            EXPECT_EQ(Brightness_GL(), 0);
            EXPECT_EQ(sky.shownH, c.shownH);
            EXPECT_EQ(Pixel(320, 240), kBlack);
        }
        sky.useDrift = 1;
        sky.driftH = drift;
        NormBright_GL();
    });
}

TEST_F(FadesTest, PausingKeepsTheEchoAndResumingGivesItBackOnlyWhenItWasOn) {
    Play("Trouble 3", 1, {}, [] {
        struct Case {
            uint8_t before, duringPause, after;
        } cases[] = {{1, 0, 1}, {0, 0, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.before));
            soundECHO = c.before;
            PauseGame();
            EXPECT_EQ(gamePAUSE, 1);
            EXPECT_EQ(soundECHO, c.duringPause);
            PauseGame();
            EXPECT_EQ(gamePAUSE, 0);
            EXPECT_EQ(soundECHO, c.after);
        }
        soundECHO = 0;
    });
}

TEST_F(FadesTest, AGameQuitWhilePausedLeavesNothingPaused) {
    Play("Trouble 3", 10, {}, [] {
        if (logicTICKS != 1)
            return;
        PauseGame();
        // The new hero quits without the question.
        gameQUIT = 1;
    });
    EXPECT_LT(logicTICKS, 10u);
    EXPECT_EQ(gamePAUSE, 0);
    for (MixerChannel* chan : {loopCHAN[0], loopCHAN[1], heroLoopCHAN}) {
        ASSERT_NE(chan, nullptr);
        EXPECT_EQ(chan->paused, 0);
    }
}

} // namespace
