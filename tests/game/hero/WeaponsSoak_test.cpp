// Random keys, mouse moves and clicks for 2 000 logic ticks per skill in the
// rooms full of weapons, racks, items and graves (edges included): under the
// sanitizers the game neither crashes nor hangs, the hero's frame stays in
// his frame set, every weapon in use keeps a frame of its own set and at
// most one weapon is in his hand.
#include <random>
#include <set>
#include <string>

#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

extern Level mainLEVEL;

namespace {

constexpr uint32_t kTicksPerSkill = 2000;
constexpr int kControls = 9;

uint8_t KeyCodeOfSlot(int slot) {
    for (uint8_t code = 0; code < 0x80; ++code)
        if (KeyIndexOfKeyCode(code) == uint8_t(heroFILE.keyNums[uint32_t(slot)]))
            return code;
    return 0xFF;
}

class WeaponsSoakTest : public PlayTest, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override { ReleaseAll(); }

    void ReleaseAll() {
        for (uint8_t code : held_)
            HeadlessKeyUp(code);
        held_.clear();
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
        if (holdLeft_-- > 0)
            return;
        holdLeft_ = int(random() % 12);
        std::set<uint8_t> wanted;
        for (int slot = 0; slot < kControls; ++slot)
            if (random() % 4 == 0)
                wanted.insert(KeyCodeOfSlot(slot));
        for (uint8_t code : std::set<uint8_t>(held_))
            if (!wanted.count(code)) {
                HeadlessKeyUp(code);
                held_.erase(code);
            }
        for (uint8_t code : wanted)
            if (held_.insert(code).second)
                HeadlessKeyDown(code);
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
        while (played < kTicksPerSkill) {
            heroFILE.New(int8_t(skill));
            heroFILE.temporary = 1;
            heroFILE.info.rocks = 30;
            heroFILE.info.bombs = 5;
            heroFILE.powers[1] = heroFILE.powers[2] = 1;
            helpSYST.EnableAll();
            helpSYST.EndTraining();
            holdLeft_ = 0;
            uint32_t here = 0;
            Play(room, kTicksPerSkill - played, {}, [&] {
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

    std::set<uint8_t> held_;
    bool button_ = false;
    int holdLeft_ = 0;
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
