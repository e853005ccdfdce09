// A held direction and its release on the prince, whose scripted input runs
// through the same code as the player's keys: hand over hand on a bar, the
// legs dangling when he stops there, the pack's thrust, and the rope he
// only climbs.
#include <functional>

#include "game/hero/GH3_HeroRun.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

namespace {

using namespace FrameId;

class HeroRunTest : public PlayTest {
protected:
    void InRoom(std::function<void()> body) { Play("Trouble 3", 1, std::move(body)); }

    // The prince beside the hero in the given state, facing right, still.
    static void Prince(int16_t state) {
        TAVRIN.rect = HERO.rect;
        SetHeroFrameSet(TAVRIN, state, 0);
        TAVRIN.facing = 1;
        TAVRIN.flipH = 0;
        TAVRIN.hSpeed = TAVRIN.vSpeed = 0;
        TAVRIN.moveH = TAVRIN.moveV = 0;
        TAVRIN.animDir = 1;
    }
};

TEST_F(HeroRunTest, ThePrinceMovesAlongABarAndDanglesHisLegsWhenHeStops) {
    InRoom([] {
        Prince(hangbarFRAME);
        const short left = TAVRIN.rect.left;
        HeroRight(TAVRIN);
        EXPECT_EQ(TAVRIN.moveH, 1);
        EXPECT_EQ(TAVRIN.frameIndex, 1) << "one hand further";
        EXPECT_EQ(TAVRIN.rect.left, left + 6);
        const Part& legs = TAVRIN.parts[3];
        EXPECT_EQ(legs.action, legshangFRAME);
        EXPECT_EQ(legs.frameIndex, 1);

        HeroStop(TAVRIN); // the legs already at step 1: they dangle
        EXPECT_EQ(legs.action, legsdangleFRAME);
        EXPECT_EQ(TAVRIN.animCount, 1);
        EXPECT_EQ(TAVRIN.index, 1);
        EXPECT_EQ(TAVRIN.moveH, 0);
    });
}

TEST_F(HeroRunTest, ThePrincesPackThrustClimbsByThreeToSixteen) {
    InRoom([] {
        const uint8_t engineOn = CHOP.engineOn;
        const int8_t sinkTarget = CHOP.sinkTarget;
        CHOP.engineOn = 1;
        CHOP.sinkTarget = 0;
        Prince(chopflyFRAME);
        const int32_t speeds[] = {3, 6, 9, 12, 15, 16, 16};
        for (int32_t speed : speeds) {
            HeroRight(TAVRIN);
            EXPECT_EQ(TAVRIN.hSpeed, speed);
            EXPECT_EQ(TAVRIN.moveH, 1);
        }
        CHOP.sinkTarget = 2; // a failing pack: no thrust
        HeroRight(TAVRIN);
        EXPECT_EQ(TAVRIN.hSpeed, 16);
        CHOP.engineOn = engineOn;
        CHOP.sinkTarget = sinkTarget;
    });
}

// The ending's script still holds left as the prince catches his rope: he
// keeps climbing, neither turning about it nor leaving it.
TEST_F(HeroRunTest, ThePrinceOnARopeTakesNoSidewaysAction) {
    InRoom([] {
        for (int8_t dir : {int8_t(-1), int8_t(1)}) {
            Prince(ropeclimbFRAME);
            TAVRIN.facing = -1;
            TAVRIN.flipH = 1;
            TAVRIN.ropeSideLatch = 0;
            TAVRIN.timer = 0;
            const Rect was = TAVRIN.rect;
            dir < 0 ? HeroLeft(TAVRIN) : HeroRight(TAVRIN);
            EXPECT_EQ(TAVRIN.action, ropeclimbFRAME) << int(dir);
            EXPECT_EQ(TAVRIN.rect.left, was.left) << int(dir);
            EXPECT_EQ(TAVRIN.facing, -1) << int(dir);
        }
    });
}

} // namespace
