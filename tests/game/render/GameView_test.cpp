// The game view's composition: the drawing order of one picture, where the
// hero falls in it, the shadow pass's switches, the mirror, the status
// bar's flashes, and the in-between picture's half moves.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Composition.h"
#include "game/render/GH3_DrawRects.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/world/GH3_RoomSpecials.h"
#include "tests/game/BlitRecorder.h"
#include "tests/game/PlayFixture.h"

extern Level mainLEVEL;

namespace {

namespace F = FrameId;
using Lines = std::vector<std::string>;

// The shadow pass's drawers, DrawRopes drawing the markers.
const Lines kShadowPass = {"DrawDoor",          "DrawRopeWinch", "DrawSwitch",
                           "DrawTraps(0)",      "DrawTraps(1)",  "DrawMorgrath_Sitting",
                           "DrawMorgrath_Back", "DrawMorgrath",  "DrawTavrin",
                           "DrawMugs",          "DrawItems(0)",  "DrawLifts",
                           "DrawRopes",         "DrawMarker",    "DrawChandelier",
                           "DrawWeaponsA",      "DrawWeaponsB",  "DrawRocks",
                           "DrawBoulders",      "DrawHero",      "DrawHenchmen",
                           "DrawSkullJaw",      "DrawEnemies",   "DrawGuards",
                           "DrawMutants",       "DrawGargoyle"};

// The trace of a picture with the shadow option on, the hero in front, no flashes and no mirror.
// It is built from three parts: 12 calls up to DrawShadows, the 26 of the shadow pass, and the
// real drawing. A drawer such as DrawHero therefore appears twice, first for its shadow and later
// for itself.
Lines ExpectedFrame() {
    Lines frame = {"SetSpriteDrawRects_GH", "Level::Draw(0)", "Level::Draw(1)",  "Level::Draw(2)",
                   "Level::Draw(3)",        "Level::Draw(4)", "DrawSunMoon",     "DrawTreasure(0)",
                   "DrawTreasure(0)",       "Level::Draw(5)", "DrawFireplace_A", "DrawShadows"};
    frame.insert(frame.end(), kShadowPass.begin(), kShadowPass.end());
    const Lines rest = {"DrawRopeWinch",
                        "DrawMorgrath_Sitting",
                        "DrawChandelier",
                        "DrawItems(0)",
                        "Level::Draw(6)",
                        "DrawFireplace_B",
                        "DrawTorches",
                        "DrawWizard",
                        "DrawTraps(0)",
                        "DrawDoor",
                        "DrawBarrier",
                        "DrawSwitch",
                        "DrawClouds",
                        "DrawSkullJaw",
                        "DrawWeaponsA",
                        "DrawLifts",
                        "DrawHenchmen",
                        "DrawEnemies",
                        "DrawRopes",
                        "DrawMarker",
                        "DrawTavrin",
                        "DrawMorgrath_Back",
                        "DrawMugs",
                        "DrawHero",
                        "DrawTreasure(1)",
                        "DrawItems(1)",
                        "DrawMorgrath",
                        "DrawBoulders",
                        "DrawGargoyle",
                        "DrawExtras",
                        "DrawTraps(1)",
                        "DrawEyes",
                        "DrawWeaponsB",
                        "DrawWater",
                        "DrawRocks",
                        "DrawLights",
                        "DrawSparks",
                        "DrawSkyClouds",
                        "DrawScrollingForeground",
                        "Level::Draw(7)",
                        "DrawTowerClock",
                        "DrawLetterbox",
                        "DrawFPS"};
    frame.insert(frame.end(), rest.begin(), rest.end());
    return frame;
}

class GameViewTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Set after the base set-up, so that nothing done there can switch the drawing off again.
        drawPictures = true;
    }
    // A failed ASSERT leaves a check before its own clean-up lines, for example with
    // holvikEndSTAGE still at 1. Clearing the globals here keeps such a failure from spreading
    // into the next test.
    void TearDown() override {
        SetDrawTraceProc(nullptr, nullptr);
        holvikEndSTAGE = 0;
        spaceLevel = 0;
        fpsInterpolate = 0;
        heroFILE.videoFlipH = 0;
        statusBAR.livesGlow = statusBAR.scoreGlow = 0;
    }

    // One picture's drawers, in order.
    Lines Frame() {
        // The hook writes into this local list, so it is removed again before the function
        // returns.
        Lines trace;
        SetDrawTraceProc(Collect, &trace);
        DrawGameView();
        SetDrawTraceProc(nullptr, nullptr);
        return trace;
    }

    // Where the hero is drawn for real: the place after the shadow pass.
    static std::vector<size_t> HeroPlaces(const Lines& frame) {
        std::vector<size_t> places;
        size_t shadowEnd = 0;
        // The first DrawGargoyle closes the shadow pass; the test for 0 keeps the later, real one
        // from replacing it. In the expected frame the pass ends at index 37, so the hero's shadow
        // at 31 is skipped and his real place, 61, is returned. This needs the shadow pass to be
        // switched on.
        for (size_t i = 0; i < frame.size(); ++i)
            if (frame[i] == "DrawGargoyle" && shadowEnd == 0)
                shadowEnd = i;
        for (size_t i = shadowEnd; i < frame.size(); ++i)
            if (frame[i] == "DrawHero")
                places.push_back(i);
        return places;
    }

    // A call that isn't found gives frame.size(), so code that indexes the frame with the result
    // depends on the call being there.
    static size_t IndexOf(const Lines& frame, const std::string& call, size_t from = 0) {
        for (size_t i = from; i < frame.size(); ++i)
            if (frame[i] == call)
                return i;
        return frame.size();
    }

    // Plays a tick in the camera's hall and runs the checks after it.
    void InHall(std::function<void()> checks) {
        // The expected order and HeroPlaces both count on the shadow pass, so the option is on
        // unless a check turns it off.
        PREFS.option[Preferences::kSpriteShadows] = 1;
        Play("Camera Hall", 2, {}, [&] {
            // The callback can run after an earlier tick too; the test on logicTICKS lets the
            // checks run at tick 2 alone.
            if (logicTICKS == 2)
                checks();
        });
    }

    // user is the list that Frame passed in. The name is copied into a string, so the list doesn't
    // depend on the drawer's pointer.
    static void Collect(const char* call, void* user) {
        static_cast<Lines*>(user)->emplace_back(call);
    }
};

TEST_F(GameViewTest, OnePictureDrawsInItsOrder) {
    InHall([this] {
        // Puts the hero in front, where the expected order has him, right after DrawMugs.
        HERO.behindFlag = 0;
        EXPECT_EQ(Frame(), ExpectedFrame());
    });
}

TEST_F(GameViewTest, TheHeroIsDrawnBehindInFrontOrWithThePrince) {
    InHall([this] {
        struct Case {
            // At stage 0 the flag decides: 0 puts the hero after the mugs, 1 right after
            // DrawFireplace_B. At stage 1 the flag no longer matters, and both rows expect him
            // after DrawTavrin.
            uint8_t behind;
            int8_t stage;
            const char* after; // the drawer right before the hero
        } cases[] = {{0, 0, "DrawMugs"},
                     {1, 0, "DrawFireplace_B"},
                     {1, 1, "DrawTavrin"},
                     {0, 1, "DrawTavrin"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.behind) << " stage " << int(c.stage));
            HERO.behindFlag = c.behind;
            holvikEndSTAGE = c.stage;
            const Lines frame = Frame();
            const std::vector<size_t> places = HeroPlaces(frame);
            // A fatal check, because the lines below index with places[0].
            ASSERT_EQ(places.size(), 1u);
            EXPECT_EQ(frame[places[0] - 1], c.after);
            // With the prince the two come early, behind the throne.
            if (c.stage == 1) {
                EXPECT_LT(places[0], IndexOf(frame, "Level::Draw(6)"));
                // One call from the shadow pass and one real one: Tavrin is moved to the earlier
                // place, not drawn an extra time.
                EXPECT_EQ(std::count(frame.begin(), frame.end(), "DrawTavrin"), 2);
            }
        }
        HERO.behindFlag = 0;
    });
}

TEST_F(GameViewTest, TheShadowPassFollowsTheOptionAndTheSpaceLevel) {
    InHall([this] {
        // The index of DrawShadows, which is 11. It stays the same in the frames below because the
        // calls before it don't depend on the shadow pass.
        const size_t shadows = IndexOf(ExpectedFrame(), "DrawShadows");
        PREFS.option[Preferences::kSpriteShadows] = 0;
        Lines frame = Frame();
        // DrawShadows is still traced, but the call after it is now the first of the real drawing.
        // With the pass running it would be DrawDoor.
        EXPECT_EQ(frame[shadows + 1], "DrawRopeWinch");
        // The back treasure's shadow is the composition's own.
        EXPECT_EQ(frame[7], "DrawTreasure(0)");
        EXPECT_EQ(frame[8], "DrawTreasure(0)");
        PREFS.option[Preferences::kSpriteShadows] = 1;
        // The option is on again by now, so the space level alone has to keep the shadow pass out.
        spaceLevel = 1;
        frame = Frame();
        EXPECT_EQ(frame[shadows + 1], "DrawRopeWinch");
        spaceLevel = 0;
    });
}

TEST_F(GameViewTest, TheMirrorLeavesTheStatusBarAndComesBeforeTheOverlays) {
    InHall([this] {
        // The frame rate display can change from one picture to the next, which would upset the
        // comparison of pixels.
        PREFS.option[Preferences::kShowFPS] = 0;
        // Draws the unmirrored picture that the mirrored one is compared with; its trace isn't
        // needed.
        Frame();
        const PixMap* build = *buildPMAP;
        // Reads full rows from the build picture, from included and to excluded: rows(440, 480) is
        // the 40 rows of the status bar, rows(100, 101) a single row of the view.
        auto rows = [build](int from, int to) {
            std::vector<uint32_t> pixels;
            for (int y = from; y < to; ++y)
                for (int x = 0; x < 640; ++x)
                    pixels.push_back(GetPixelValue(build, x, y));
            return pixels;
        };
        const std::vector<uint32_t> bar = rows(440, 480);
        const std::vector<uint32_t> view = rows(100, 101);
        heroFILE.videoFlipH = 1;
        const Lines frame = Frame();
        EXPECT_EQ(rows(440, 480), bar);
        std::vector<uint32_t> mirrored = rows(100, 101);
        // Reversing the mirrored row must give back the first one, as pixel x has gone to 639 - x:
        // 0 to 639, 100 to 539.
        std::reverse(mirrored.begin(), mirrored.end());
        EXPECT_EQ(mirrored, view);
        // FlipPixels appears in the trace because the mirror is on. Coming before DrawLetterbox
        // and DrawFPS, it leaves what those two draw unmirrored.
        const size_t flip = IndexOf(frame, "FlipPixels");
        EXPECT_EQ(frame[flip - 1], "DrawTowerClock");
        EXPECT_EQ(frame[flip + 1], "DrawLetterbox");
        heroFILE.videoFlipH = 0;
    });
}

TEST_F(GameViewTest, AFlashIsLitAtItsCountAndItsGlowAtHalf) {
    InHall([this] {
        BlitRecorder blits;
        for (uint8_t count : {uint8_t(32), uint8_t(17), uint8_t(1)}) {
            SCOPED_TRACE(int(count));
            statusBAR.livesGlow = count;
            statusBAR.scoreGlow = count;
            // The recorder lives through the whole loop, so the blits of the previous count are
            // dropped before the next picture.
            blits.records.clear();
            const Lines frame = Frame();
            // With both counts above zero the two flashes slip in directly after Level::Draw(6),
            // lives before score. In a frame without flashes DrawFireplace_B stands there.
            EXPECT_EQ(frame[IndexOf(frame, "Level::Draw(6)") + 1], "LivesFlash");
            EXPECT_EQ(frame[IndexOf(frame, "Level::Draw(6)") + 2], "ScoreFlash");
            std::vector<int> icons, glows;
            for (const BlitRecord& r : blits.records) {
                // The life icon is told from other blits out of the same picture by the top left
                // corner of its source rectangle.
                if (r.src == otherPMAP && r.srcRect.top == lifePICT.top &&
                    r.srcRect.left == lifePICT.left) {
                    icons.push_back(r.tint.a);
                    EXPECT_EQ(r.color, 0x7FF8);
                }
                // The glows are recognised by being drawn from skyStuffPMAP through that picture's
                // own alpha map.
                if (r.src == skyStuffPMAP && r.alphaMap == GetPixMapAlpha(skyStuffPMAP))
                    glows.push_back(r.tint.a);
            }
            EXPECT_EQ(icons, std::vector<int>{count});
            // Two glows, one for each flash, with the half rounded down: 32 gives 16, 17 gives 8,
            // and 1 gives 0. At a count of 1 the glow is still copied, with an alpha of 0.
            EXPECT_EQ(glows, (std::vector<int>{count / 2, count / 2}));
        }
    });
}

TEST_F(GameViewTest, TheInBetweenPictureShowsSpritesHalfAMoveBack) {
    InHall([] {
        SpriteGH& s = _ITEM[0];
        s.on = 1;
        // The order is top, left, bottom, right, so the item stands at 300 across and 200 down in
        // the room.
        s.rect = Rect{200, 300, 232, 332};
        struct Case {
            int16_t dh, dv;
            // The shift is half the move with its sign turned, rounded toward zero: 7 gives -3 and
            // -7 gives 3. A move of one pixel gives no shift in either direction.
            int16_t shiftH, shiftV;
        } cases[] = {{7, 0, -3, 0}, {-7, 0, 3, 0}, {0, 9, 0, -4}, {1, -1, 0, 0}};
        short h = 0, v = 0;
        // The drawn rectangles are relative to the view, so the camera's position is taken off the
        // room coordinates in the checks.
        mainLEVEL.GetXY(&h, &v);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.dh << "," << c.dv);
            s.moveDeltaH = c.dh;
            s.moveDeltaV = c.dv;
            TakeDrawDeltas();
            fpsInterpolate = 0;
            // With interpolation off the sprite is drawn at its full position, and the copied
            // deltas stay unused for the next call.
            SetSpriteDrawRects_GH();
            EXPECT_EQ(s.drawRect.left, 300 - h);
            fpsInterpolate = 1;
            SetSpriteDrawRects_GH();
            EXPECT_EQ(s.drawRect.left, 300 - h + c.shiftH);
            EXPECT_EQ(s.drawRect.top, 200 - v + c.shiftV);
            // The copy is used up; the sprite's own deltas were never touched.
            SetSpriteDrawRects_GH();
            EXPECT_EQ(s.drawRect.left, 300 - h);
            EXPECT_EQ(s.moveDeltaH, c.dh);
        }
        s.on = 0;
        fpsInterpolate = 0;
    });
}

TEST_F(GameViewTest, TheHerosHalfMoveFollowsHisAction) {
    InHall([] {
        SpriteGH& lift = _LIFT[0];
        struct Case {
            const char* what;
            int16_t action, prevAction;
            bool onLift;
            int8_t belt;
            // Half of the move that counts for the action, taken back. Running and the belt use
            // his own deltas, (10, 20) to (-5, -10), and grabbing uses just the horizontal one. On
            // the lift its speed (6, -2) counts instead, giving (-3, 1). Climbing on uses the 4
            // pixels his rectangle rose, giving 2 down, but right after the grab there is no
            // shift.
            int16_t shiftH, shiftV;
        } cases[] = {
            {"climbing right after the grab", F::ropeclimbFRAME, F::ropegrabFRAME, false, 0, 0, 0},
            {"climbing on", F::ropeclimbFRAME, F::ropeclimbFRAME, false, 0, 0, 2},
            {"grabbing the rope", F::ropegrabFRAME, 0, false, 0, -5, 0},
            {"dizzy on a moving lift", F::dizzyFRAME, 0, true, 0, -3, 1},
            {"dizzy on a belt", F::dizzyFRAME, 0, false, 2, -5, -10},
            {"running", F::runFRAME, 0, false, 0, -5, -10},
        };
        // Kept so that each case starts from the same place and the hero can be put back at the
        // end.
        const Rect rect = HERO.rect;
        short h = 0, v = 0;
        mainLEVEL.GetXY(&h, &v);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            HERO.action = c.action;
            HERO.prevAction = c.prevAction;
            HERO.conveyorH = c.belt;
            HERO.rideSprite = c.onLift ? &lift : nullptr;
            lift.hSpeed = 6;
            lift.vSpeed = -2;
            // His own deltas, and a rectangle that moved 4 up this tick.
            HERO.moveDeltaH = 10;
            HERO.moveDeltaV = 20;
            // Both rectangles start from the saved one and the old one is then lowered by 4, which
            // makes the hero look as if he rose by 4. The current rectangle is left alone, since
            // the expected positions are counted from it.
            HERO.rect = rect;
            HERO.oldRect = rect;
            HERO.oldRect.top = int16_t(HERO.oldRect.top + 4);
            HERO.oldRect.bottom = int16_t(HERO.oldRect.bottom + 4);
            // Taken after the deltas have been set, because the drawing uses the copy made here.
            TakeDrawDeltas();
            fpsInterpolate = 1;
            SetSpriteDrawRects_GH();
            EXPECT_EQ(HERO.drawRect.left, rect.left - h + c.shiftH);
            EXPECT_EQ(HERO.drawRect.top, rect.top - v + c.shiftV);
        }
        // Takes the hero off the lift and the belt and makes both rectangles equal again, so no
        // leftover ride or move reaches the rest of the play.
        HERO.rideSprite = nullptr;
        HERO.conveyorH = 0;
        HERO.rect = HERO.oldRect = rect;
        fpsInterpolate = 0;
    });
}

} // namespace
