// Landings: what the fall's height, hay and poison make of the hero.
#include "game/hero/GH3_HeroLand.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

namespace {

// Places the hero by hand, calls HeroLand, and checks the health, action, step and life it leaves.
// The height of the fall is not passed in but follows from HERO.fallStart and the bottom of his
// rect. The rect and frame set therefore have to be in place before fallStart is worked out. Both
// tests do this inside a one-tick game, so that there is a room around him.
class HeroLandTest : public PlayTest {};

TEST_F(HeroLandTest, TheOutcomeFollowsTheHeightHayPoisonAndState) {
    Play("Trouble 3", 1, {}, [] {
        struct Case {
            const char* what;
            int16_t state, height;
            uint8_t hay, poison;
            int wantHealth;
            int16_t wantState;
            int wantStep;
            uint8_t wantAlive;
        } cases[] = {
            {"35 px: light", FrameId::fallFRAME, 35, 0, 0, 100, FrameId::standFRAME, 0, 1},
            {"36 px: heavy, -15", FrameId::fallFRAME, 36, 0, 0, 85, FrameId::fallFRAME, 1, 1},
            {"87 px", FrameId::fallFRAME, 87, 0, 0, 85, FrameId::fallFRAME, 1, 1},
            {"88 px: death without the 15", FrameId::fallFRAME, 88, 0, 0, 0, FrameId::fallFRAME, 1,
             0},
            {"hay never hurts", FrameId::fallFRAME, 200, 1, 0, 100, FrameId::fallFRAME, 1, 1},
            {"item poison: heavy", FrameId::fallFRAME, 10, 0, 1, 100, FrameId::fallFRAME, 1, 1},
            {"lasting poison: light", FrameId::fallFRAME, 10, 0, 2, 100, FrameId::standFRAME, 0, 1},
            {"flung: knocked down forwards", FrameId::flyingFRAME, 50, 0, 0, 100,
             FrameId::fallforwFRAME, 2, 1},
        };
        // For a plain fall 35 pixels cost nothing, 36 to 87 cost 15, and 88 kill.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            HERO.rect = {200, 300, 260, 330};
            HERO.facing = 1;
            SetHeroFrameSet(c.state, 0);
            // Measured up from his bottom: if that is 330, a height of 36 puts the start at 294.
            HERO.fallStart = int16_t(HERO.rect.bottom - c.height);
            HERO.alive = 1;
            HERO.health = 100;
            HERO.landState = c.hay;
            HERO.poisonKind = c.poison;
            HERO.animDir = 1;
            HERO.nextAction = 0;
            HERO.deathCount = 0;
            HeroLand(6);
            EXPECT_EQ(HERO.health, c.wantHealth);
            EXPECT_EQ(HERO.action, c.wantState);
            EXPECT_EQ(HERO.frameIndex, c.wantStep);
            EXPECT_EQ(HERO.alive, c.wantAlive);
            EXPECT_EQ(HERO.vSpeed, 0);
        }
        // HERO is global, so hay and poison from the last rows are cleared before the game goes
        // on.
        HERO.landState = 0;
        HERO.poisonKind = 0;
    });
}

TEST_F(HeroLandTest, AFallLandingWalkingBackwardsStartsHigherAtStepThree) {
    Play("Trouble 3", 1, {}, [] {
        HERO.rect = {200, 300, 260, 330};
        SetHeroFrameSet(FrameId::fallFRAME, 0);
        HERO.fallStart = int16_t(HERO.rect.bottom - 50);
        HERO.alive = 1;
        HERO.health = 100;
        HERO.animDir = -1;
        // Taken before the call, since the landing itself lifts him by 4 pixels.
        const int16_t bottom = HERO.rect.bottom;
        HeroLand(6);
        EXPECT_EQ(HERO.frameIndex, 3);
        EXPECT_EQ(HERO.rect.bottom, bottom - 4);
        EXPECT_EQ(HERO.health, 85);
        EXPECT_EQ(HERO.fallStart, HERO.rect.bottom); // the next fall is measured from here
    });
}

} // namespace
