// The hero's step machine: the step delay, the dispatch of actions whose
// steps are not built yet, the teetering at an edge, a killed hero's death
// countdown and the duck turn.
#include <vector>

#include "engine/levels/QN_Frames.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"
#include "game/hero/GH3_AnimateHero.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

namespace {

class AnimateHeroTest : public PlayTest {
protected:
    static void Start(int16_t action, int8_t step) {
        HERO.rect = {200, 300, 260, 330};
        HERO.alive = 1;
        HERO.health = 100;
        HERO.nextAction = 0;
        SetHeroFrameSet(action, step);
        HERO.animDir = 1;
        HERO.timer = 0;
    }
};

TEST_F(AnimateHeroTest, AStepDelayOfThreeAdvancesOnTheFourthTick) {
    Play("Trouble 3", 1, {}, [] {
        Start(FrameId::pickupFRAME, 0);
        HERO.animCount = 3;
        std::vector<int> steps;
        for (int tick = 0; tick < 4; ++tick) {
            AnimateHero();
            steps.push_back(HERO.frameIndex);
        }
        EXPECT_EQ(steps, (std::vector<int>{0, 0, 0, 1}));
    });
}

TEST_F(AnimateHeroTest, AFallHoldsItsFirstStepUntilItLands) {
    Play("Trouble 3", 1, {}, [] {
        Start(FrameId::fallFRAME, 0);
        AnimateHero();
        AnimateHero();
        EXPECT_EQ(HERO.action, FrameId::fallFRAME);
        EXPECT_EQ(HERO.frameIndex, 0);
    });
}

TEST_F(AnimateHeroTest, ActionsOutsideTheTablesAreNotStepped) {
    Play("Trouble 3", 1, {}, [] {
        for (int16_t action : {int16_t(FrameId::armstillFRAME), int16_t(300)}) {
            SCOPED_TRACE(action);
            Start(FrameId::standFRAME, 0);
            HERO.action = action;
            AnimateHero();
            EXPECT_EQ(HERO.action, action);
            EXPECT_EQ(HERO.frameIndex, 0);
        }
    });
}

TEST_F(AnimateHeroTest, TeeteringShowsFrames0121FiveTicksEachThenFalls) {
    Play("Trouble 3", 1, {}, [] {
        Start(FrameId::midairFRAME, 0);
        HERO.timer = 4;
        HERO.hSpeed = 3;
        std::vector<int> frames;
        for (int tick = 0; tick < 20; ++tick) {
            AnimateHero();
            if (HERO.action != FrameId::midairFRAME)
                break;
            frames.push_back(HERO.frameIndex);
        }
        const std::vector<int> want = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1};
        EXPECT_EQ(frames, want);
        EXPECT_EQ(HERO.action, FrameId::fallFRAME);
        EXPECT_EQ(HERO.hSpeed, 0); // slowed a pixel a tick
    });
}

} // namespace

namespace {

TEST_F(AnimateHeroTest, AHeroKilledByALandingGetsHisDeathCountdownOnce) {
    Play("Trouble 3", 1, {}, [] {
        Start(FrameId::fallFRAME, 1); // a heavy landing's first step
        HERO.animDir = 1;
        HERO.timer = 0;
        HERO.alive = 0;
        HERO.health = 0; // the landing took it all
        HERO.deathCount = 0;
        for (int tick = 0; tick < 20 && HERO.action == FrameId::fallFRAME; ++tick)
            AnimateHero();
        EXPECT_EQ(HERO.action, FrameId::deadFRAME); // he lies down
        EXPECT_EQ(HERO.deathCount, 30);
        HERO.deathCount = 12;
        for (int tick = 0; tick < 5; ++tick)
            AnimateHero();
        EXPECT_EQ(HERO.deathCount, 12) << "a running countdown is not restarted";
        HERO.deathCount = 0;
        HERO.alive = 1;
        HERO.health = 100;
    });
}

TEST_F(AnimateHeroTest, TheDuckTurnEndsFullyDuckedFacingBack) {
    Play("Trouble 3", 1, {}, [] {
        Start(FrameId::duckFRAME, 2);
        HERO.facing = 1;
        HERO.flipH = 0;
        SetHeroFrameSet(FrameId::dturnforwFRAME, 0);
        HERO.animDir = 1;
        for (int tick = 0; tick < 4 && HERO.action == FrameId::dturnforwFRAME; ++tick)
            AnimateHero();
        EXPECT_EQ(HERO.action, FrameId::duckFRAME);
        EXPECT_EQ(HERO.frameIndex, 2);
        EXPECT_EQ(HERO.facing, -1);
        EXPECT_EQ(HERO.flipH, 1);
    });
}

} // namespace

namespace {

// A layout whose set is shorter than the steps of its action: each step
// machine holds the step on the set's last frame, and the set is reported
// once (the duck moves by alignment, which only holds it).
TEST_F(AnimateHeroTest, AShortFrameSetHoldsItsLastFrame) {
    Play("Trouble 3", 1, {}, [] {
        struct Case {
            int16_t action;
            int8_t step;
            uint32_t reports;
        } const cases[] = {{FrameId::runFRAME, 0, 1},    {FrameId::crawlFRAME, 0, 1},
                           {FrameId::jumpFRAME, 0, 1},   {FrameId::runjumpFRAME, 0, 1},
                           {FrameId::midairFRAME, 0, 1}, {FrameId::duckFRAME, 0, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.action);
            ForgetShortFrameSets();
            Start(c.action, c.step);
            HERO.SetFrame(FrameSetHead(FrameId::pickupFRAME)); // two frames
            for (int tick = 0; tick < 12 && HERO.action == c.action; ++tick) {
                AnimateHero();
                if (HERO.action == c.action) {
                    EXPECT_LE(HERO.frameIndex, 1) << "tick " << tick;
                }
            }
            EXPECT_EQ(ShortFrameSetsReported(), c.reports);
        }
        ForgetShortFrameSets();
        HeroStand();
    });
}

} // namespace

namespace {

struct StepState {
    int16_t action, nextAction, timer;
    int8_t step, dir, facing;
    int16_t top, left, bottom, right;
    bool operator==(const StepState&) const = default;
};

StepState Taken() {
    const Rect& r = HERO.rect;
    return {HERO.action, HERO.nextAction, HERO.timer, HERO.frameIndex, HERO.animDir,
            HERO.facing, r.top,           r.left,     r.bottom,        r.right};
}

// The climbing, stair, rope, crawl-exit and pack actions and every action
// outside -130..255 are stepped by AnimateHero_: a tick of AnimateHero
// leaves the hero as AnimateHero_ alone does. The ids next to the ranges
// are stepped elsewhere, which differs.
TEST_F(AnimateHeroTest, TheDispatchHandsItsRangesToAnimateHero_) {
    Play("Trouble 3", 1, {}, [] {
        using namespace FrameId;
        auto setUp = [](int16_t action) {
            Start(action >= 0 && action < FrameSetCount() ? action : int16_t(standFRAME), 0);
            HERO.action = action;
            HERO.facing = 1;
            HERO.animCount = 0;
        };
        struct Case {
            int16_t action;
            bool handedOver;
        } const cases[] = {
            {climbFRAME, true},
            {endclimbFRAME, true},
            {downstairFRAME, true},
            {upstairFRAME, true},
            {178, true},
            {crawlFRAME, true},
            {184, true},
            {185, true},
            {186, true},
            {187, true},
            {41, true},
            {44, true},
            {47, true},
            {48, true},
            {53, true},
            {-131, true},
            {256, true},
            {300, true},
            {teleportFRAME, false},
            {jumpFRAME, false},
            {midairFRAME, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.action);
            setUp(c.action);
            AnimateHero();
            const StepState dispatched = Taken();
            setUp(c.action);
            AnimateHero_();
            EXPECT_EQ(dispatched == Taken(), c.handedOver);
        }
        HeroStand();
    });
}

// Fully ducked with the control released: under a ceiling of mask 252 the
// plain duck stays down, the duck with a weapon (mace, two frames) rises;
// in the open both rise.
TEST_F(AnimateHeroTest, TheDuckStaysDownUnderASolidCeilingUnlessItHoldsAWeapon) {
    Play("Physics Gaps", 1, {}, [] {
        using namespace FrameId;
        constexpr int16_t kMace = 320;
        const Rect tunnel = {362, 906, 384, 924}; // ducked under the tunnel's ceiling
        const Rect open = {362, 100, 384, 118};
        struct Case {
            int16_t action;
            int8_t down;
            Rect at;
            bool rises;
        } const cases[] = {{duckFRAME, 2, tunnel, false},
                           {weapduckFRAME, 1, tunnel, true},
                           {duckFRAME, 2, open, true},
                           {weapduckFRAME, 1, open, true}};
        _WEAP[0].action = kMace;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.action << " at " << c.at.left);
            if (c.action == weapduckFRAME)
                HERO.LinkWeapon(&_WEAP[0]);
            HERO.rect = c.at;
            HERO.facing = 1;
            SetHeroFrameSet(c.action, c.down);
            HERO.animDir = 1;
            HERO.animCount = 0;
            AnimateHero();
            EXPECT_EQ(HERO.animDir == -1, c.rises);
            EXPECT_EQ(HERO.frameIndex, c.rises ? c.down - 1 : c.down);
            HERO.UnlinkWeapon();
        }
        _WEAP[0].action = 0;
        HeroStand();
    });
}

} // namespace

namespace {

// The dizzy sound plays at once and then every 13 reeling ticks (the two
// ticks of the head shake between two reels do not count), three times, on
// every dizzy spell: a spell after an earlier one starts its sounds afresh.
TEST_F(AnimateHeroTest, EveryDizzySpellPlaysItsThreeSoundsFromItsFirstTick) {
    Play("Trouble 3", 1, {}, [] {
        for (int spell = 0; spell < 2; ++spell) {
            SCOPED_TRACE(spell);
            Start(FrameId::standFRAME, 0);
            HeroDizzy(&HERO);
            std::vector<int> sounds;
            for (int tick = 0; tick < 40; ++tick) {
                QuietAllChans();
                AnimateHero();
                if (heroCHAN && heroCHAN->sound == &dizzySND)
                    sounds.push_back(tick);
            }
            EXPECT_EQ(sounds, (std::vector<int>{0, 15, 30}));
        }
        QuietAllChans();
        HeroStand();
        HERO.dizzy = 0;
    });
}

} // namespace

namespace {

// Dusting off runs its frames down and up twice, each end frame shown for a
// tick, with a pair of dust puffs at each bottom, and ends in the turn.
TEST_F(AnimateHeroTest, DustingOffShowsBothEndFramesAndPuffsTwice) {
    Play("Trouble 3", 1, {}, [] {
        Start(FrameId::standFRAME, 0);
        HeroDustOff();
        std::vector<int> frames{HERO.frameIndex};
        int puffs = 0;
        for (int tick = 0; tick < 30 && HERO.action == FrameId::dustoffFRAME; ++tick) {
            QuietAllChans();
            AnimateHero();
            if (heroCHAN && heroCHAN->sound == &dustSND)
                ++puffs;
            if (HERO.action == FrameId::dustoffFRAME)
                frames.push_back(HERO.frameIndex);
        }
        EXPECT_EQ(frames, (std::vector<int>{3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 3}));
        EXPECT_EQ(puffs, 2);
        EXPECT_EQ(HERO.action, FrameId::turnforwFRAME);
        EXPECT_EQ(HERO.nextAction, FrameId::standFRAME);
        QuietAllChans();
        HeroStand();
    });
}

} // namespace
