// Random keys, mouse moves and clicks for 2 000 logic ticks per skill in the
// rooms full of weapons, racks, items and graves (edges included): under the
// sanitizers the game neither crashes nor hangs, the hero's frame stays in
// his frame set, every weapon in use keeps a frame of its own set and at
// most one weapon is in his hand.
#include <random>
#include <string>

#include "engine/levels/QN_Level.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/ObjectModel.h"
#include "tests/game/HeldKeys.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/PlayLength.h"

extern Level mainLEVEL;

namespace {

// Fewer under the sanitizers.
uint32_t TicksPerSkill() {
    return ByPlayLength(300u, 2000u);
}

class WeaponsSoakTest : public PlayTest, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override { ReleaseAll(); }

    void ReleaseAll() {
        keys_.ReleaseAll();
        if (button_)
            HeadlessMouseUp();
        button_ = false;
    }

    void NextInput(std::mt19937& random) {
        if (button_) {
            HeadlessMouseUp();
            button_ = false;
        }
        if (random() % 3 == 0) {
            HeadlessMouseMove(int(random() % 81) - 40, int(random() % 81) - 40);
        }
        if (random() % 4 == 0) {
            HeadlessMouseDown();
            button_ = true;
        }
        keys_.RandomHold(random, 12);
    }

    static void Check(const std::string& where) {
        SCOPED_TRACE(where + " action " + std::to_string(HERO.action));
        ASSERT_GE(HERO.frameIndex, 0);
        // A warped-out hero is inactive with his step one past the set's end.
        if (HERO.on && HERO.frameArray.size > 0) {
            ASSERT_LT(HERO.frameIndex, HERO.frameArray.size);
        }
        int inHand = 0;
        for (const Weapon& w : _WEAP) {
            if (!w.on)
                continue;
            inHand += w.MasterSprite() == &HERO;
            ASSERT_GE(w.frameIndex, 0);
            if (w.frameArray.size > 0) {
                ASSERT_LT(w.frameIndex, w.frameArray.size) << "weapon " << w.action;
            }
        }
        ASSERT_LE(inHand, 1);
    }

    void Soak(const char* room, int skill) {
        std::mt19937 random(7000u + uint32_t(skill));
        uint32_t played = 0;
        while (played < TicksPerSkill()) {
            heroFILE.New(int8_t(skill));
            heroFILE.temporary = 1;
            heroFILE.info.rocks = 30;
            heroFILE.info.bombs = 5;
            heroFILE.powers[1] = heroFILE.powers[2] = 1;
            helpSYST.EnableAll();
            helpSYST.EndTraining();
            keys_.NewGame();
            uint32_t here = 0;
            Play(room, TicksPerSkill() - played, {}, [&] {
                ++here;
                Check(std::string(room) + " skill " + std::to_string(skill) + " tick " +
                      std::to_string(played + here));
                if (HasFailure() || HERO.rect.top >= mainLEVEL.levelRect.bottom) {
                    CloseScreen();
                    return;
                }
                NextInput(random);
            });
            ReleaseAll();
            ASSERT_GT(here, 0u);
            played += here;
            if (HasFailure())
                return;
        }
    }

    HeldKeys keys_;
    bool button_ = false;
};

TEST_P(WeaponsSoakTest, RandomKeysAndClicksNeitherCrashNorHang) {
    for (int skill = 0; skill < 4; ++skill) {
        Soak(GetParam(), skill);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, WeaponsSoakTest, ::testing::Values("Zoo Weapons", "Zoo Items"));

} // namespace
