// Random keys in the physics rooms at every skill, from fixed seeds: the
// game must neither crash nor hang, the hero stays inside the room (or
// leaves it by its bottom, which ends that game, or by an exit, which the
// next tick carries out), and his frame stays inside his frame set. Rooms
// of later work join kSoakRooms.
#include <random>
#include <string>

#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_SideExits.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/ObjectModel.h"
#include "tests/game/HeldKeys.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/PlayLength.h"

extern Level mainLEVEL;

namespace {

// "Zoo Ropes" holds ropes down the room's edges and a bar without end
// pieces; "Zoo Pack" the pack's stations, hazards and ceilings; "Zoo
// Critters" the pests, a broom and a bucket.
const char* const kSoakRooms[] = {"Physics Run", "Physics Gaps", "Physics Stairs", "Physics Ladder",
                                  "Trouble 3",   "Zoo Ropes",    "Zoo Pack",       "Zoo Critters"};
// Ticks per room, shared out among the skills (fewer under the sanitizers).
uint32_t SoakTicks() {
    return ByPlayLength(1200u, 10000u);
}
constexpr int kSkills = 4;

// A held set of controls lasts 1 to 20 ticks.
constexpr int kLongestHold = 20;

class HeroSoakTest : public PlayTest, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override { keys_.ReleaseAll(); }

    // Plays games in the room at the skill until the ticks are used up;
    // a game ends early when the hero's lives run out or he leaves by the
    // room's bottom.
    void Soak(const char* room, int skill, uint32_t seed) {
        std::mt19937 random(seed);
        uint32_t played = 0;
        const uint32_t ticks = SoakTicks() / kSkills;
        while (played < ticks) {
            heroFILE.New(int8_t(skill));
            heroFILE.temporary = 1;
            helpSYST.EnableAll();
            helpSYST.EndTraining();
            keys_.NewGame();
            uint32_t ticksHere = 0;
            Play(room, ticks - played, {}, [&] {
                ++ticksHere;
                CheckHero(room, skill, played + ticksHere);
                if (HasFailure() || HERO.rect.top >= mainLEVEL.levelRect.bottom) {
                    CloseScreen();
                    return;
                }
                keys_.RandomHold(random, kLongestHold);
            });
            keys_.ReleaseAll();
            ASSERT_GT(ticksHere, 0u) << room << " skill " << skill;
            played += ticksHere;
            if (HasFatalFailure() || HasFailure())
                return;
        }
    }

    static void CheckHero(const char* room, int skill, uint32_t tick) {
        const Rect& r = HERO.rect;
        const Rect& bounds = mainLEVEL.levelRect;
        const int centre = r.left + (r.right - r.left) / 2;
        // At an open side exit the edge lets him 64 pixels beyond it. A hero
        // killed at an open edge falls in a wider frame kept on his back
        // edge, so its front may stand out of the room until his next step
        // brings him back: up to half that frame.
        const int half = (r.right - r.left) / 2;
        const int beyond = HeroCheckExitPiece() ? 64 : HERO.alive ? 0 : half;
        SCOPED_TRACE(std::string(room) + " skill " + std::to_string(skill) + " tick " +
                     std::to_string(tick) + " action " + std::to_string(HERO.action) + " at " +
                     std::to_string(HERO.rect.left) + "," + std::to_string(HERO.rect.top) +
                     " exit " + std::to_string(heroFILE.info.exitCode));
        if (heroFILE.info.exitCode == 0) {
            ASSERT_GE(centre, bounds.left - beyond);
            ASSERT_LE(centre, bounds.right + beyond);
            ASSERT_GT(r.bottom, bounds.top);
        }
        ASSERT_GE(HERO.frameIndex, 0);
        // A warped-out hero is inactive with his step one past the set's end.
        if (HERO.on && HERO.frameArray.size > 0) {
            ASSERT_LT(HERO.frameIndex, HERO.frameArray.size);
        }
        ASSERT_GE(HERO.health, 0);
        ASSERT_LE(HERO.health, 100);
    }

    HeldKeys keys_;
};

TEST_P(HeroSoakTest, RandomKeysKeepTheHeroInTheRoom) {
    for (int skill = 0; skill < kSkills; ++skill) {
        Soak(GetParam(), skill, 1000u + uint32_t(skill));
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(PhysicsRooms, HeroSoakTest, ::testing::ValuesIn(kSoakRooms));

} // namespace
