// The mouse at HeroAimMouse: the charge gives a fire ball after one tick and
// a stone ball (with the charge sound) on the tenth; plain rocks in the
// parachute assault; one arrow at a time; one swing per press, and a new
// press once a swing has ended. The button is the pad's fire flag here (the
// demo stream reads the mouse button beside it).
#include <functional>

#include "game/hero/GH3_HeroAim.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/PlayFixture.h"

namespace {

using namespace FrameId;

// Input, hero file and level flags are globals shared by the tests, so each test starts through
// InGame and the teardown puts back the pad and the airborne flag.
class HeroAimTest : public PlayTest {
protected:
    void TearDown() override {
        heroINPUT.Reset();
        levelEXTRA.airborne = 0;
    }

    // Play calls the tick callback, and the body runs inside it so that the room is loaded and the
    // hero exists. The ran flag keeps the body to a single run however many ticks call back, and
    // the check after Play fails the test if the body was never reached.
    void InGame(const std::function<void()>& body) {
        heroFILE.New(1);
        heroFILE.temporary = 1;
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        bool ran = false;
        Play("Zoo Items", 1, {}, [&] {
            if (ran)
                return;
            ran = true;
            heroINPUT.Reset();
            HeroStand();
            for (SpriteGH& rock : _ROCK)
                rock.on = 0;
            HERO.linkedSprite = nullptr;
            // With both cleared, the first press in the body counts as a new one and not as a
            // button still held.
            HERO.buttonDown = HERO.clickLatch = 0;
            heroFILE.info.rocks = 10;
            heroFILE.info.aimMode = 0;
            heroFILE.info.weaponSwing = 0;
            body();
        });
        EXPECT_TRUE(ran);
    }

    // The missile's kind after each of ten ticks with the button held.
    static std::vector<int16_t> Charge() {
        std::vector<int16_t> kinds;
        heroINPUT.shoot = 1;
        for (int tick = 0; tick < 10; ++tick) {
            HeroAimMouse();
            // A tick with no missile in hand is recorded as -1, so the list has ten entries and
            // index n is tick n + 1.
            kinds.push_back(HERO.linkedSprite ? HERO.linkedSprite->action : int16_t(-1));
        }
        heroINPUT.shoot = 0;
        // The link, the aim mode and the button state are dropped so that the next case charges
        // from nothing.
        HERO.linkedSprite = nullptr;
        heroFILE.info.aimMode = 0;
        HERO.buttonDown = HERO.clickLatch = 0;
        return kinds;
    }
};

TEST_F(HeroAimTest, TheChargeLightsTheMissileByThePowersOwned) {
    InGame([] {
        const struct {
            uint8_t fire, stone, airborne;
            int16_t first, ninth, tenth;
        } cases[] = {
            {1, 1, 0, fireballFRAME, fireballFRAME, stoneballFRAME},
            {0, 1, 0, rockFRAME, rockFRAME, stoneballFRAME},
            {1, 0, 0, fireballFRAME, fireballFRAME, fireballFRAME},
            {1, 1, 1, rockFRAME, rockFRAME, rockFRAME},
        };
        for (const auto& c : cases) {
            // The three flags become the digits of one number: fire without stone on the ground
            // traces as 100, all three set as 111.
            SCOPED_TRACE(int(c.fire) * 100 + c.stone * 10 + c.airborne);
            heroFILE.powers[1] = c.fire;
            heroFILE.powers[2] = c.stone;
            levelEXTRA.airborne = c.airborne;
            const std::vector<int16_t> kinds = Charge();
            // Indexes 0, 8 and 9 are the first, ninth and tenth ticks. With stone alone the
            // missile is a rock up to index 8 and a stone ball at index 9.
            EXPECT_EQ(kinds[0], c.first);
            EXPECT_EQ(kinds[8], c.ninth);
            EXPECT_EQ(kinds[9], c.tenth);
        }
    });
}

TEST_F(HeroAimTest, OneArrowAtATimeAndOneSwingPerPress) {
    InGame([] {
        weapNum = 9;
        HeroHoldWeapon(334);
        HeroStand();
        heroINPUT.shoot = 1;
        HeroAimMouse();
        int arrows = 0;
        for (const SpriteGH& rock : _ROCK)
            arrows += rock.on && rock.action == arrowFRAME;
        EXPECT_EQ(arrows, 1);
        // One tick with the button up is needed before the next press counts as new. Without it
        // the second count would stay at one merely because the button was held.
        heroINPUT.shoot = 0;
        HeroAimMouse();
        heroINPUT.shoot = 1;
        HeroAimMouse();
        arrows = 0;
        for (const SpriteGH& rock : _ROCK)
            arrows += rock.on && rock.action == arrowFRAME;
        EXPECT_EQ(arrows, 1) << "the first is still flying";
        for (SpriteGH& rock : _ROCK)
            rock.on = 0;
        HERO.UnlinkWeapon();
        _WEAP[9].on = 0;

        heroINPUT.shoot = 0;
        HeroAimMouse();
        HeroHoldWeapon(320);
        HeroStand();
        heroINPUT.shoot = 1;
        HeroAimMouse();
        EXPECT_EQ(HERO.action, weapswingFRAME);
        EXPECT_EQ(heroFILE.info.weaponSwing, 1);
        // The swing is ended by hand while shoot stays 1, which leaves the held button as the
        // reason no second swing starts.
        heroFILE.info.weaponSwing = 0;
        HeroStand();
        HeroAimMouse();
        EXPECT_NE(HERO.action, weapswingFRAME) << "the held button does not swing again";
        HERO.UnlinkWeapon();
        _WEAP[9].on = 0;
    });
}

TEST_F(HeroAimTest, ASwungSwordSwingsAgainOnTheNextPress) {
    InGame([] {
        weapNum = 9;
        HeroHoldWeapon(328);
        HeroStand();
        heroINPUT.shoot = 1;
        HeroAimMouse();
        ASSERT_EQ(HERO.action, weapswingFRAME);
        // The swing is stepped to its own end here. The limit of 20 ticks stops the loop if it
        // never ends, and the check below then fails.
        for (int tick = 0; tick < 20 && HERO.action == weapswingFRAME; ++tick)
            HeroSteps_Weapon();
        EXPECT_NE(HERO.action, weapswingFRAME) << "the swing ends";
        EXPECT_EQ(heroFILE.info.weaponSwing, 0);
        heroINPUT.shoot = 0;
        HeroAimMouse();
        heroINPUT.shoot = 1;
        HeroAimMouse();
        EXPECT_EQ(HERO.action, weapswingFRAME) << "a new press swings again";
        HERO.UnlinkWeapon();
        _WEAP[9].on = 0;
    });
}

} // namespace
