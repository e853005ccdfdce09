// The camera: the target the hero's state chooses, the speeds and the
// look-ahead, the clamps to the room, the pins and the layers that follow
// the scroll.
#include <gtest/gtest.h>

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Camera.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomEntry.h"

// Drives the camera over a bare room in mainLEVEL, with no level loaded. CheckHeroScroll reads the
// hero's state and any pin, and sets the target viewLOC along with the speeds and look-ahead in
// CAM; UpdateScrollView then moves the camera and the room's scroll towards that target. Tests
// about the choice of target call the first alone, tests about movement run both through Step or
// Snap. Everything lives in globals, so the fixture sets up the hero, pin and room before a test
// and resets them after it.
extern Level mainLEVEL;

namespace {

using namespace FrameId;

class CameraTest : public ::testing::Test {
protected:
    // The order matters: MakeRoom copies viewRECT into the room, so the view is set first, and
    // InitCamera comes last, once room, hero and pin are in a known state.
    void SetUp() override {
        savedMain_ = APPL.mainLevel;
        APPL.mainLevel = &mainLEVEL;
        // 440 high and 640 wide, which is where the half sizes 220 and 320 in the clamp checks
        // come from.
        viewRECT = Rect{0, 0, 440, 640};
        MakeRoom(60, 45); // 1920 x 1440
        HERO.Reset();
        HERO.on = HERO.alive = 1;
        PlaceHero(700, 700);
        HERO.action = standFRAME;
        levelEXTRA.heroCarried = 0;
        cameraPIN.Reset();
        InitCamera();
    }

    // APPL.mainLevel is shared by the whole process, so the pointer found in SetUp is put back
    // once the room is disposed of.
    void TearDown() override {
        mainLEVEL.Dispose();
        HERO.Reset();
        cameraPIN.Reset();
        APPL.mainLevel = savedMain_;
    }

    Level* savedMain_ = nullptr;

    // Sizes are in cells of 32 pixels. A test may call this again to go on in a room of another
    // size.
    void MakeRoom(short columns, short rows) {
        mainLEVEL.Init(columns, rows, 9, 1);
        // The view's size only: no cache is built.
        mainLEVEL.destRect = viewRECT;
        SetCameraView();
    }

    // The hero 20 x 40 with his centre at (h, v).
    static void PlaceHero(int16_t h, int16_t v) {
        HERO.rect = Rect{int16_t(v - 20), int16_t(h - 10), int16_t(v + 20), int16_t(h + 10)};
        HERO.realRect = HERO.rect;
    }

    // The top left corner of the view, whereas CAM holds its centre: scroll 0 goes with CAM.h 320.
    // GetXY gives h first, but Point is built v first.
    static Point Scroll() {
        short h = 0, v = 0;
        mainLEVEL.GetXY(&h, &v);
        return Point{v, h};
    }

    // One tick of ordinary camera movement. The target is chosen before the view moves, so the
    // move uses the hero's present place.
    static void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            CheckHeroScroll(0);
            UpdateScrollView(0);
        }
    }

    // Passing 1 puts the camera at its target in one go instead of speeding up towards it, which
    // gives a test a known starting place.
    static void Snap() {
        CheckHeroScroll(1);
        UpdateScrollView(1);
    }
};

TEST_F(CameraTest, SpeedsAndLimitsFollowTheHerosState) {
    struct Case {
        int16_t action;
        uint8_t alive, pack;
        int16_t accelH, accelV, limit, lookMaxH, lookMaxV;
    } cases[] = {
        {standFRAME, 1, 0, 2, 2, 16, 72, 0},    {fallFRAME, 1, 0, 3, 3, 32, 72, 0},
        {chopfallFRAME, 1, 0, 3, 3, 32, 72, 0}, {flyingFRAME, 1, 0, 5, 5, 64, 72, 0},
        {runFRAME, 0, 0, 2, 2, 16, 0, 0},       {chopflyFRAME, 1, 1, 2, 2, 16, 192, 128},
    };
    // All three inputs are set anew for each row, so the dead hero of one row does not affect the
    // next. The flyingFRAME row gets the highest speeds with the usual look-ahead of 72; the
    // chopflyFRAME row, with HERO.flying set, gets the standing speeds but a look-ahead of 192 by
    // 128.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        HERO.action = c.action;
        HERO.alive = c.alive;
        HERO.flying = c.pack;
        CheckHeroScroll(0);
        EXPECT_EQ(CAM.accelH, c.accelH);
        EXPECT_EQ(CAM.accelV, c.accelV);
        EXPECT_EQ(CAM.maxSpeed, c.limit);
        EXPECT_EQ(CAM.lookMaxH, c.lookMaxH);
        EXPECT_EQ(CAM.lookMaxV, c.lookMaxV);
    }
}

TEST_F(CameraTest, TheActionChoosesWhichAxesOfTheTargetFollow) {
    struct Case {
        int16_t action;
        int8_t step;
        bool h, v;
    } cases[] = {
        {standFRAME, 0, true, true},     {runFRAME, 0, true, true},
        {jumpFRAME, 0, true, false},     {runjumpFRAME, 0, true, false},
        {climbFRAME, 0, false, true},    {fallFRAME, 0, false, true},
        {ropeclimbFRAME, 0, true, true}, {ropeclimbFRAME, 1, false, true},
        {turnbackFRAME, 1, true, false}, {turnbackFRAME, 0, false, false},
        {duckFRAME, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " step " << int(c.step));
        // The hero stands at 700, 700, so an axis still at 100 after the call was not followed.
        viewLOC = Point{100, 100};
        HERO.action = c.action;
        // The step matters for some actions: ropeclimbFRAME follows both axes at step 0 but only
        // the vertical at step 1, and turnbackFRAME follows the horizontal at step 1 and neither
        // at step 0.
        HERO.frameIndex = c.step;
        CheckHeroScroll(0);
        EXPECT_EQ(viewLOC.h, c.h ? 700 : 100);
        EXPECT_EQ(viewLOC.v, c.v ? 700 : 100);
    }
}

TEST_F(CameraTest, ALiftOrAClimbDownFollowsBothAxesAndCarryingStopsTheTarget) {
    // A jump alone leaves the vertical target where it was, so a change to 700 below must come
    // from the ride or the mode.
    HERO.action = jumpFRAME;
    viewLOC = Point{100, 100};
    HERO.rideSprite = &_LIFT[0];
    CheckHeroScroll(0);
    EXPECT_EQ(viewLOC.v, 700);
    HERO.rideSprite = nullptr;

    viewLOC = Point{100, 100};
    HERO.mode = 228;
    CheckHeroScroll(0);
    EXPECT_EQ(viewLOC.v, 700);
    HERO.mode = 0;

    viewLOC = Point{100, 100};
    // Standing normally follows both axes, so the target staying at 100 is due to heroCarried.
    HERO.action = standFRAME;
    levelEXTRA.heroCarried = 1;
    CheckHeroScroll(0);
    EXPECT_EQ(viewLOC.h, 100);
    levelEXTRA.heroCarried = 0;
}

TEST_F(CameraTest, TheLookAheadGrowsWhileMovingAndIsKeptWhenTheHeroStops) {
    HERO.action = runFRAME;
    HERO.hSpeed = 9;
    Snap();
    EXPECT_EQ(CAM.lookH, 9);
    Step(12);
    EXPECT_EQ(CAM.lookH, 72);
    // The camera settles with the hero's centre behind its own by the look-ahead.
    Step(40);
    EXPECT_EQ(CAM.h, 700 + 72);
    HERO.hSpeed = 0;
    HERO.action = standFRAME;
    Step(5);
    EXPECT_EQ(CAM.lookH, 72);
    // Dead, the limit is 0: the next moving step takes the look-ahead to 0.
    HERO.alive = 0;
    // The speed is still 0, so the look-ahead is left alone although its limit has dropped.
    Step(1);
    EXPECT_EQ(CAM.lookH, 72);
    HERO.hSpeed = -3;
    Step(1);
    EXPECT_EQ(CAM.lookH, 0);
}

TEST_F(CameraTest, TheViewStaysInTheRoomAndARoomAsWideAsTheViewHoldsIt) {
    PlaceHero(30, 30);
    Snap();
    EXPECT_EQ(Scroll().h, 0);
    EXPECT_EQ(Scroll().v, 0);
    EXPECT_EQ(CAM.h, 320);
    EXPECT_EQ(CAM.v, 220);
    // The camera's centre stops half a view from the far edges, at 1600 and 1220, short of the
    // hero.
    PlaceHero(1900, 1430);
    Snap();
    EXPECT_EQ(Scroll().h, 1920 - 640);
    EXPECT_EQ(Scroll().v, 1440 - 440);

    // 20 columns are 640 pixels, exactly the view's width, so 320 is both the lowest and the
    // highest centre allowed.
    MakeRoom(20, 45);
    for (int16_t h : {10, 320, 630}) {
        PlaceHero(h, 700);
        Snap();
        Step(3);
        EXPECT_EQ(CAM.h, 320) << h;
        EXPECT_EQ(Scroll().h, 0) << h;
    }
}

TEST_F(CameraTest, AStepMovesWithMomentumTowardTheTarget) {
    PlaceHero(320, 700);
    Snap();
    PlaceHero(1000, 700);
    Step(1);
    EXPECT_GT(CAM.h, 320);
    // 16 is the speed limit while standing.
    EXPECT_LE(CAM.h, 320 + 16);
    // 680 pixels at no more than 16 a step need at least 43 steps; 100 leave room for speeding up
    // and settling.
    Step(100);
    EXPECT_EQ(CAM.h, 1000);
    EXPECT_EQ(scrollDIR.h, 0);
    PlaceHero(900, 700);
    Step(1);
    EXPECT_EQ(scrollDIR.h, -1);
}

TEST_F(CameraTest, PinsHoldTheirAxesAndConsumeTheirMarker) {
    const long cell = 20 * 60 + 30; // column 30, row 20
    mainLEVEL.SetPiece(8, cell, 0xE0B);
    const Rect cellRect = mainLEVEL.GetPieceRect(cell);
    // The cell's centre is x 976, so this pin spans x 656 to 1296.
    ActivateCameraPin(cellRect, int32_t(cell), 0xE0B, 0);
    EXPECT_EQ(mainLEVEL.GetPiece(8, cell), 0);
    ASSERT_TRUE(cameraPIN.on);
    const Rect& pin = cameraPIN.rect;
    EXPECT_EQ(pin.right - pin.left, 640);
    EXPECT_EQ(pin.bottom - pin.top, 448);
    EXPECT_EQ((pin.left + pin.right) / 2, (cellRect.left + cellRect.right) / 2);
    EXPECT_EQ(cameraPIN.markerCell, int32_t(cell));

    // Inside the pin but far from its middle: the horizontal target goes to 976 while the vertical
    // one still follows the hero.
    PlaceHero(int16_t(pin.left + 5), int16_t(pin.top + 100));
    HERO.action = runFRAME;
    CheckHeroScroll(0);
    EXPECT_EQ(viewLOC.h, (pin.left + pin.right) / 2);
    EXPECT_EQ(CAM.lookMaxH, 0);
    EXPECT_EQ(viewLOC.v, pin.top + 100);
    // Outside it the hero is followed again.
    PlaceHero(int16_t(pin.left - 40), int16_t(pin.top + 100));
    CheckHeroScroll(0);
    EXPECT_EQ(viewLOC.h, pin.left - 40);

    // Replaces the first pin, with -1 in place of a marker cell. This kind is 512 by 320 and holds
    // both axes.
    ActivateCameraPin(cellRect, -1, 0xE0D, 2);
    EXPECT_EQ(cameraPIN.rect.right - cameraPIN.rect.left, 512);
    EXPECT_EQ(cameraPIN.rect.bottom - cameraPIN.rect.top, 320);
    PlaceHero(int16_t((cellRect.left + cellRect.right) / 2 + 50), cellRect.top);
    CheckHeroScroll(0);
    EXPECT_EQ(viewLOC.h, (cameraPIN.rect.left + cameraPIN.rect.right) / 2);
    EXPECT_EQ(viewLOC.v, (cameraPIN.rect.top + cameraPIN.rect.bottom) / 2);
    EXPECT_EQ(CAM.lookMaxV, 0);
}

TEST_F(CameraTest, TheMountainsRestAt342AtTheRoomsBottom) {
    PlaceHero(700, 1430);
    Snap();
    ASSERT_EQ(Scroll().v, 1440 - 440);
    EXPECT_EQ(mountainsLOC, 342);
    EXPECT_EQ(mountainsOffset, 14);
    // They move by an eighth of the vertical scroll: 80 pixels up, 10 down.
    PlaceHero(700, 920 + 220);
    Snap();
    ASSERT_EQ(Scroll().v, 920);
    EXPECT_EQ(mountainsLOC, 352);
    // The offset changes with the sum of scroll and mountainsLOC: from 1000 + 342 to 920 + 352 is
    // 70 less, and 14 - 70 = -56.
    EXPECT_EQ(mountainsOffset, -56);
}

TEST_F(CameraTest, TheBackPictureDriftsAndWrapsAtItsWidth) {
    SkyMap& sky = mainLEVEL.skyMap;
    sky.driftH = 0.5;
    sky.driftV = 0.0;
    sky.driftAccH = 0;
    // Arbitrary values that show which axis is written: shownH is replaced, shownV keeps its 9
    // because there is no vertical drift.
    sky.shownH = 7;
    sky.shownV = 9;
    UpdateParallax();
    // A drift of 0.5 takes 64 off the accumulator, and 0 - 64 wraps round to the top of the
    // 0x28000 range.
    EXPECT_EQ(sky.driftAccH, 0x28000 - 64);
    EXPECT_EQ(sky.shownH, 0x28000 - 64);
    EXPECT_EQ(sky.shownV, 9);
    sky.driftH = -0.5;
    // Two calls add 64 each: 0x28000 - 64 + 128 passes the end by 64 and wraps to 64.
    UpdateParallax();
    UpdateParallax();
    EXPECT_EQ(sky.driftAccH, 64);
    sky.driftH = 0.0;
}

TEST_F(CameraTest, AFlyingEntryLooksAheadOfTheHero) {
    HERO.facing = -1;
    // Point is v first, so the target's h is 1000 while the hero is at 700. The camera is set from
    // the target, and the full 128 towards his facing is there after one call.
    viewLOC = Point{700, 1000};
    AdvanceCameraForChopper();
    EXPECT_EQ(CAM.lookH, -128);
    EXPECT_EQ(CAM.h, 1000 - 128);
}

} // namespace
