// The chandelier and the throne: the chandelier's sway that never settles,
// its shakes and fall, the crash into a wreck on the floor, and the
// throne's jiggles, its topple after the fifth and the floor it breaks.
#include <algorithm>
#include <functional>

#include "engine/levels/QN_Level.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Chandelier.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"
#include "tests/game/PlayFixture.h"

namespace {

using namespace FrameId;

class ChandelierTest : public PlayTest {
protected:
    void InRoom(const char* room, std::function<void()> body) { Play(room, 1, std::move(body)); }
};

TEST_F(ChandelierTest, AChandelierLeftAloneNeverComesToRest) {
    InRoom("Zoo Ropes", [] {
        ASSERT_TRUE(CHAND.active);
        ASSERT_EQ(CHAND.frameSet, 1);
        for (int i = 0; i < 600; ++i)
            MoveChandelier();
        float low = 360.0f, high = 0.0f;
        for (int i = 0; i < 100; ++i) {
            MoveChandelier();
            low = std::min(low, CHAND.Angle());
            high = std::max(high, CHAND.Angle());
        }
        EXPECT_GT(high - low, 0.1f);
    });
}

TEST_F(ChandelierTest, AShakeDuringAShakeRestartsItWithoutCountingTwice) {
    InRoom("Zoo Ropes", [] {
        ChandelierShake();
        EXPECT_EQ(CHAND.stateA, 4);
        MoveChandelier();
        MoveChandelier();
        ChandelierShake();
        EXPECT_EQ(CHAND.stateA, 4);
        for (int i = 0; i < 4; ++i)
            MoveChandelier();
        EXPECT_EQ(CHAND.stateB, 1);
        // The second shake lasts 15 ticks and drops it.
        ChandelierShake();
        EXPECT_EQ(CHAND.stateA, 15);
        for (int i = 0; i < 15; ++i)
            MoveChandelier();
        EXPECT_EQ(CHAND.launchState, 2);
        EXPECT_EQ(CHAND.pivotDrop, 64);
    });
}

TEST_F(ChandelierTest, TheFallenChandelierBecomesAWreckOnTheFloorAndThrowsASword) {
    InRoom("Zoo Ropes", [] {
        ChandelierFall();
        for (int i = 0; i < 200 && CHAND.active; ++i)
            MoveChandelier();
        EXPECT_FALSE(CHAND.active);
        const SpriteGH* wreck = nullptr;
        for (const SpriteGH& lift : _LIFT)
            if (lift.on && lift.action == chandcrashFRAME)
                wreck = &lift;
        ASSERT_NE(wreck, nullptr);
        EXPECT_EQ(wreck->rect.bottom, 384); // the floor of row 12 under the chandelier
        const Weapon* sword = nullptr;
        for (const Weapon& w : _WEAP)
            if (w.on && w.action == 328)
                sword = &w;
        ASSERT_NE(sword, nullptr);
        EXPECT_EQ(sword->hSpeed, 8);
        EXPECT_EQ(sword->vSpeed, -8);
    });
}

TEST_F(ChandelierTest, AFallingChandelierCrashesWhenItsUnturnedBottomMeetsTheFloor) {
    // Upside down and not spinning, its turned picture reaches about 50
    // pixels lower than the bottom of the unturned picture (the outline's
    // centre, pivotDrop lower); the crash waits for the latter, on the step
    // of at most 8 pixels that brings it into the floor.
    InRoom("Zoo Ropes", [] {
        ChandelierFall();
        CHAND.StartAngle(270.0f);
        CHAND.turnSpeed = 0.0f;
        for (int i = 0; i < 200 && CHAND.active; ++i)
            MoveChandelier();
        ASSERT_FALSE(CHAND.active);
        const Rect b = CHAND.quad.GetBounds();
        const short h = short(b.left + (b.right - b.left) / 2);
        const short v = short(b.top + (b.bottom - b.top) / 2 + CHAND.pivotDrop);
        EXPECT_GT(WallPixel(h, v), 139);
        EXPECT_LE(WallPixel(h, short(v - 8)), 139);
    });
}

TEST_F(ChandelierTest, TheThroneTopplesAtItsFifthShakeAfterMovingFourPixelsLeft) {
    InRoom("Zoo Throne", [] {
        ASSERT_TRUE(CHAND.active);
        ASSERT_EQ(CHAND.frameSet, 31);
        const short left = CHAND.GetBounds().left;
        for (int shake = 1; shake <= 4; ++shake) {
            RockThrone();
            int ticks = 0;
            while (CHAND.launchState == 1 && ticks < 40) {
                MoveChandelier();
                ++ticks;
            }
            EXPECT_EQ(ticks, 13);
            EXPECT_EQ(CHAND.launchState, 0);
        }
        EXPECT_EQ(CHAND.GetBounds().left, left - 4);
        // A cell holding a cracked floor piece and an intact front piece:
        // both break with their right-hand partners when it breaks loose.
        Level& room = placement::Room();
        const long cell = 2 * room.sizeX + 2;
        room.SetPiece(3, cell, 0x3533);
        room.SetPiece(2, cell, 0x3635);
        RockThrone();
        for (int i = 0; i < 13; ++i)
            MoveChandelier();
        EXPECT_EQ(CHAND.launchState, 2);
        for (int i = 0; i < 40 && CHAND.rockDir != 0; ++i)
            MoveChandelier();
        EXPECT_EQ(CHAND.rockDir, 0);
        EXPECT_EQ(room.GetPiece(3, cell), 0x3433);
        EXPECT_EQ(room.GetPiece(3, cell + 1), 0x3434);
        EXPECT_EQ(room.GetPiece(2, cell), 0x3435);
        EXPECT_EQ(room.GetPiece(2, cell + 1), 0x3436);
    });
}

} // namespace
