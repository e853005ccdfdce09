// The hero's ground line: his bottom while he stands or runs, the take-off
// height while he jumps, run-jumps or swings.
#include "game/hero/GH3_MoveHero.h"
#include "game/model/GH3_FrameIds.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "tests/game/objects/EffectsFixture.h"

TEST_F(EffectsTest, TheGroundLineHoldsTheTakeOffHeightInTheAir) {
    InEffects([] {
        struct Case {
            int16_t set;
            bool kept;
        };
        const Case cases[] = {{FrameId::standFRAME, false},
                              {FrameId::runFRAME, false},
                              {FrameId::runjumpFRAME, true},
                              {FrameId::jumpFRAME, true},
                              {FrameId::swingFRAME, true}};
        for (const Case& c : cases) {
            placement::StartFrameSet(HERO, c.set);
            HERO.rect = HERO.realRect = Rect{320, 200, 416, 232};
            HERO.on = HERO.alive = 1;
            HERO.posV = 300;
            AdjustHero();
            EXPECT_EQ(HERO.posV, c.kept ? 300 : 416) << c.set;
        }
    });
}
