// The bosses: the dispatch's order and its per-kind steps, the projectiles
// of _BOSSPOW, the dragon's cycle, the big bird's wait and flight, the
// gargoyle's controls and the hero's attacks on the room bosses.
#include <string>
#include <vector>

#include "engine/levels/QN_Level.h"
#include "game/bosses/GH3_BigBird.h"
#include "game/bosses/GH3_BossDispatch.h"
#include "game/bosses/GH3_BossPowers.h"
#include "game/bosses/GH3_Dragon.h"
#include "game/bosses/GH3_Gargoyle.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomSpecials.h"
#include "tests/game/combat/CombatFixture.h"

using namespace FrameId;

namespace {

bool Same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Counts the _BOSSPOW slots that are on and show the given frame set. A slot that was switched off
// keeps its old action, so both conditions are needed.
int Active(int16_t set) {
    int n = 0;
    for (const SpriteGH& s : _BOSSPOW)
        n += s.on && s.action == set;
    return n;
}

// Puts a live boss into a slot at a chosen place. A negative action has no frame set to start and
// is stored as it is: these tests pass -3 for a jet, -2 for a waiting bird and -1 for a waiting
// gargoyle.
Boss& BossAt(int slot, int16_t set, Rect r) {
    Boss& b = _BOSS[slot];
    b.Reset();
    if (set >= 0)
        placement::StartFrameSet(b, set);
    else
        b.action = set;
    // Written after the frame set is started, so that the caller's rectangle stands whatever size
    // the frame has. realRect, the part that does harm, starts out equal to it.
    b.rect = r;
    b.realRect = r;
    b.Activate();
    b.alive = 1;
    return b;
}

} // namespace

// Each of the three slots gets the same count of 20, so 19 everywhere shows that one pass reaches
// every slot exactly once.
TEST_F(CombatTest, TheDispatchMovesEverySlotAndLeavesItsCursorsSpent) {
    InEffects([] {
        for (int slot = 0; slot < 3; ++slot) {
            Boss& jet = BossAt(slot, -3, {0, 0, 10, 10});
            jet.timer = 20;
            jet.timer2 = 20;
        }
        MoveBosses();
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(_BOSS[slot].timer, 19) << slot;
        // Both cursors end at -1, so a test that calls a single boss's move function has to set
        // bossNum itself first.
        EXPECT_EQ(bossNum, -1);
        EXPECT_EQ(bossPowNum, -1);
        // A boss turned splash is stepped by the splash and never moved.
        Boss& splash = BossAt(1, splashFRAME, {100, 100, 132, 132});
        // The other two slots are switched off, which leaves the splash as the one boss this pass
        // could move.
        _BOSS[0].on = _BOSS[2].on = 0;
        MoveBosses();
        EXPECT_TRUE(Same(splash.rect, Rect{100, 100, 132, 132}));
        AnimateBosses();
        EXPECT_EQ(splash.frameIndex, 1);
    });
}

TEST_F(CombatTest, TheDragonBreathesFourFlamesATickAndSmokesOnlyLateInTheHold) {
    InEffects([] {
        Boss& d = BossAt(0, dragonFRAME, {300, 400, 364, 496});
        d.facing = -1;
        // Frame 2 with a running animCount is the hold with the mouth open. At 12 the hold is
        // still above 10, so flames come but no smoke.
        d.frameIndex = 2;
        d.animDir = 1;
        d.animCount = 12;
        // The room may have extras of its own, so the smoke is judged against the count taken
        // before the tick and not against zero.
        const int extras = [] {
            int n = 0;
            for (const SpriteGH& s : _EXTRA)
                n += s.on;
            return n;
        }();
        AnimateBosses();
        EXPECT_EQ(Active(dragfireFRAME), 4);
        int smoke = 0;
        for (const SpriteGH& s : _EXTRA)
            smoke += s.on;
        EXPECT_EQ(smoke, extras) << "no smoke while the hold is above 10";
        EXPECT_EQ(d.animCount, 11);
        // 98 of the 100 slots busy: two flames of the four.
        ClearSprites(0);
        // Slots 0 and 1 stay free. The dragon asks for four flames, two find a slot and the other
        // two are dropped without disturbing the busy ones.
        for (int i = 2; i < kBossPows; ++i)
            Placed(_BOSSPOW[i], mgarmorFRAME, {0, 0, 1, 1});
        Boss& d2 = BossAt(0, dragonFRAME, {300, 400, 364, 496});
        d2.frameIndex = 2;
        d2.animDir = 1;
        d2.facing = -1;
        d2.animCount = 5;
        AnimateBosses();
        EXPECT_EQ(Active(dragfireFRAME), 2);
    });
}

// The hero covers x 200 to 232. The wizard's home, 210 to 260, overlaps him and that is enough,
// although the zone at 600 to 700 is far away. The wizard changes its action at once, while the
// witch only notes a nextAction.
TEST_F(CombatTest, TheWizardChantsAtHomeAndTheWitchOnlyInTheBand) {
    InEffects([] {
        HeroAt(kHeroRect); // 200..232
        Boss& wiz = BossAt(0, wizreadFRAME, {0, 0, 10, 10});
        wiz.kind = 12;
        wiz.animCount = 5;
        wiz.zoneRect = {300, 600, 420, 700};
        wiz.homeRect = {300, 210, 420, 260};
        AnimateBosses();
        EXPECT_EQ(wiz.action, wizchantFRAME);
        wiz.on = 0;
        Boss& witch = BossAt(0, witchstirFRAME, {0, 0, 10, 10});
        witch.kind = 13;
        witch.animCount = 5;
        witch.homeRect = {300, 210, 420, 260};
        // The hero lies inside all three bands, but with different room to the left and right: 50
        // and 38 px, then 10 and 18, then 3 and 4. Only the last, tight fit makes the witch cast.
        const Rect bands[] = {{300, 150, 420, 270}, {300, 190, 420, 250}, {300, 197, 420, 236}};
        const bool chants[] = {false, false, true};
        for (int i = 0; i < 3; ++i) {
            HeroAt(kHeroRect);
            witch.zoneRect = bands[i];
            // Cleared before each band, or a cast noted for an earlier one would count for the
            // next.
            witch.nextAction = 0;
            AnimateBosses();
            EXPECT_EQ(witch.nextAction == witchcastFRAME, chants[i]) << i;
        }
    });
}

TEST_F(CombatTest, PuffsFlyAndFadeAsTheirKindSays) {
    InEffects([] {
        // The speeds are drawn at random, so each rotation is sampled 40 times and checked against
        // its range instead of a single value.
        for (unsigned char vertical : {0, 1}) {
            for (int n = 0; n < 40; ++n) {
                DoDragonFire(300, 200, -1, vertical);
                // bossPowNum is left at the slot of the puff just made, which is how the test
                // finds it.
                const SpriteGH& f = _BOSSPOW[bossPowNum];
                const int32_t along = vertical ? f.vSpeed : f.hSpeed;
                const int32_t across = vertical ? f.hSpeed : f.vSpeed;
                // Speeds are in 1/256 px: with direction -1 a flame goes 14 to 21 px a tick along
                // its way, and drifts less than 4 px across it.
                EXPECT_TRUE(along <= -14 * 256 && along >= -21 * 256) << along;
                EXPECT_TRUE(across >= -1024 && across < 1024) << across;
                EXPECT_EQ(f.angle, vertical);
                EXPECT_TRUE(f.aux == 100 || (f.aux >= 25 && f.aux <= 100));
                DoPoisonGas(300, 200, 1, 0);
                EXPECT_GE(_BOSSPOW[bossPowNum].vSpeed, 0) << "gas never starts upward";
                // The loops make 160 puffs in all, more than the 100 slots hold, so the slots are
                // emptied after each pair.
                ClearSprites(0);
            }
        }
        // Rotation 1 lies sideways: as wide as its frame is high.
        DoDragonFire(300, 200, 1, 1);
        SpriteGH& f = _BOSSPOW[bossPowNum];
        // At 100 a puff has the full size of its frame. With both speeds at 0 the move changes
        // nothing but the rectangle, whose sides can then be compared with the frame's, swapped.
        f.aux = 100;
        f.hSpeed = f.vSpeed = 0;
        MoveBossPower(f);
        EXPECT_EQ(f.rect.right - f.rect.left, placement::FrameHeight(f));
        EXPECT_EQ(f.rect.bottom - f.rect.top, placement::FrameWidth(f));
        // A fast puff at 100 is gone after 17 steps, its alpha following.
        f.restFlag = 0;
        std::vector<int> alphas;
        int steps = 0;
        // The bound of 30 ends the loop if the puff never switches itself off; the check on 17
        // steps then fails instead of the test hanging.
        while (f.on && steps < 30) {
            AnimateBossPower(f);
            alphas.push_back(f.tint.a);
            ++steps;
        }
        EXPECT_EQ(steps, 17);
        EXPECT_EQ((std::vector<int>{alphas[0], alphas[1], alphas[2]}),
                  (std::vector<int>{30, 28, 26}));
    });
}

TEST_F(CombatTest, TheBurstShrinksSlowlyWhileTheWhiteFadeIsStrongAndTheShipBobs) {
    InEffects([] {
        // A scale of 65536 is full size. At a fade of 32 the burst loses 1000 in a tick, at 16 it
        // loses 3000, so 16 itself already counts as weak.
        for (uint8_t fade : {32, 16}) {
            whiteFade = fade;
            SpriteGH& b = Placed(_BOSSPOW[50], mgexplodeFRAME, {100, 100, 200, 200});
            b.sizeScale = 65536;
            MoveBossPower(b);
            EXPECT_EQ(b.sizeScale, fade > 16 ? 64536 : 62536);
        }
        whiteFade = 0;
        SpriteGH& side = Placed(_BOSSPOW[60], shipsideFRAME, {100, 100, 200, 200});
        // The ship bobs by swinging its vertical speed between two extremes, each 16 beyond the
        // 128 held in doorShiftV: -144 and 144. The fine position is the centre of the rectangle,
        // 150, in 1/256 px.
        side.vSpeed = 16;
        side.doorShiftV = 128;
        side.fineH = 150 * 256;
        side.fineV = 150 * 256;
        int32_t lo = 0, hi = 0;
        // 200 ticks have to be long enough for both extremes to show, since lo and hi start at 0
        // and only widen.
        for (int n = 0; n < 200; ++n) {
            MoveBossPower(side);
            lo = std::min(lo, side.vSpeed);
            hi = std::max(hi, side.vSpeed);
        }
        EXPECT_EQ(lo, -144);
        EXPECT_EQ(hi, 144);
        EXPECT_TRUE(side.on);
    });
}

// The knife starts above the floor with its bounce behind it. It must not land again but go on
// falling, and switch itself off only when its top has passed the view's bottom edge.
TEST_F(CombatTest, ABouncedKnifeFallsThroughUntilItLeavesTheView) {
    InEffects([] {
        SpriteGH& k = Placed(_BOSSPOW[10], mgknifeFRAME, {380, 300, 392, 332});
        k.facing = 1;
        k.hSpeed = 6;
        k.bounced = 1;
        int ticks = 0;
        while (k.on && ticks < 100) {
            MoveBossPower(k);
            ++ticks;
        }
        EXPECT_FALSE(k.on);
        EXPECT_GE(k.rect.top, mainLEVEL.viewRect.bottom) << "through the floor, out below";
    });
}

// The dragon of "Zoo Dragon" as placed: lair on the right, lunging left.
class DragonTest : public CombatTest {
protected:
    // Runs a check on the dragon that the room itself placed. MoveDragon takes no argument and
    // works on the slot in bossNum, so the dragon's index is set before the check. If no dragon is
    // found the ASSERT leaves the lambda and the check does not run.
    void InDragon(std::function<void(Boss&)> check, int skill = 1) {
        InRoom("Zoo Dragon", skill, [&] {
            Boss* dragon = nullptr;
            for (Boss& b : _BOSS)
                if (b.on && b.action == dragonFRAME)
                    dragon = &b;
            ASSERT_NE(dragon, nullptr);
            bossNum = int8_t(dragon - _BOSS);
            check(*dragon);
        });
    }
};

TEST_F(DragonTest, TheFirstLungeComesAfter25TicksAndTheLairHoldKeepsARestingDragonIn) {
    InDragon([](Boss& d) {
        const Rect home = d.rect;
        // The pause is 25 ticks and the room's reset has used one, so the dragon must still lie at
        // home after the 24 moves that follow.
        EXPECT_EQ(d.timer, 24) << "the placing tick counted once";
        for (int n = 0; n < 24; ++n)
            MoveDragon();
        EXPECT_TRUE(Same(d.rect, home));
        EXPECT_TRUE(d.realRect.left >= d.realRect.right) << "harmless at rest";
        // With the trap set, a dragon whose pause has run out stays at home for as long as the
        // hold lasts. Once released it moves on the very next tick, 12 px to the left.
        levelEXTRA.trapSet = 1;
        for (int n = 0; n < 50; ++n)
            MoveDragon();
        EXPECT_TRUE(Same(d.rect, home)) << "held in";
        levelEXTRA.trapSet = 0;
        MoveDragon();
        EXPECT_EQ(d.rect.left, home.left - 12);
        // Out of the lair the hold no longer stops it: the lunge ends one
        // body width out with the mouth open.
        levelEXTRA.trapSet = 1;
        // 40 ticks are more than the lunge needs. It stops where the dragon's right edge meets the
        // left edge of its lair.
        for (int n = 0; n < 40; ++n)
            MoveDragon();
        EXPECT_EQ(d.frameIndex, 2);
        EXPECT_EQ(d.rect.right, d.homeRect.left);
        // Only MoveDragon runs here. The hold is counted down by AnimateBosses, so it still reads
        // 15.
        EXPECT_EQ(d.animCount, 15);
        // Out of the lair the harmful rectangle has a width again, where at rest it was empty.
        EXPECT_GT(d.realRect.right, d.realRect.left);
        levelEXTRA.trapSet = 0;
    });
}

TEST_F(DragonTest, TheRetreatEndsInAPauseBySkill) {
    // The shortest and longest pause allowed for each skill, in ticks, both ends included. At
    // skill 0, for example, the timer must land between 15 and 36.
    const int ranges[4][2] = {{15, 36}, {10, 24}, {6, 12}, {5, 14}};
    for (int skill = 0; skill < 4; ++skill) {
        InDragon(
            [&](Boss& d) {
                // The pause is drawn at random, so 29 different seeds are tried for each skill.
                for (int seed = 1; seed < 30; ++seed) {
                    mainSEED = uint32_t(seed * 7919);
                    // Puts the left edge 5 px short of the lair's. The next step of 12 to the
                    // right carries it 7 px past, which ends the retreat. Place, direction, timer
                    // and speed are set anew for each seed, because the move before has changed
                    // them.
                    OffsetSprite_GH(d, short(d.homeRect.left - 5 - d.rect.left), 0);
                    d.animDir = -1;
                    d.timer = 0;
                    d.hSpeed = 12;
                    d.stepH = 12;
                    MoveDragon();
                    // -1 is the retreat and 1 the next lunge, so the direction has turned while
                    // the new pause starts.
                    EXPECT_EQ(d.animDir, 1);
                    EXPECT_GE(d.timer, ranges[skill][0]);
                    EXPECT_LE(d.timer, ranges[skill][1]);
                }
            },
            skill);
    }
}

// Follows one whole sleep: the dragon drops from where it was doused, lies harmless until timer2
// has run out, and rises again before stunned is cleared.
TEST_F(DragonTest, ADousedDragonDropsSleepsHarmlessAndRisesToItsStartTop) {
    const int sleeps[4] = {150, 129, 124, 124};
    for (int skill : {0, 1}) {
        InDragon(
            [&](Boss& d) {
                // Out of its lair and doused: the bucket's water puts it to sleep.
                OffsetSprite_GH(d, -96, -60);
                placement::StartFrameSet(d, dragsleepFRAME);
                d.timer2 = int16_t(sleeps[skill]);
                d.timer = 0;
                d.animDir = -1;
                d.hSpeed = d.vSpeed = 0;
                d.mark = 1;
                d.stunned = 1;
                d.alive = 0;
                int ticks = 0;
                bool harmful = false;
                int16_t lowest = d.rect.bottom;
                // The loop runs until the dragon itself clears stunned, with 400 ticks as the
                // limit for one that never wakes.
                while (d.stunned && ticks < 400) {
                    MoveDragon();
                    ++ticks;
                    // alive is only looked at while the sleeping frames are shown, because waking
                    // sets it to 1 again.
                    if (d.action == dragsleepFRAME)
                        harmful |= d.alive != 0;
                    // Vertical coordinates grow downward, so the lowest point reached is the
                    // largest bottom edge.
                    lowest = std::max(lowest, d.rect.bottom);
                    EXPECT_GE(d.frameIndex, 0);
                }
                EXPECT_FALSE(harmful);
                EXPECT_GT(lowest, 400) << "dropped to the floor";
                EXPECT_EQ(d.action, dragonFRAME);
                EXPECT_EQ(d.alive, 1);
                // auxRect keeps the top the dragon started from. It was doused 60 px higher, and
                // the rise must end at the start height and not at that one.
                EXPECT_EQ(d.rect.top, d.auxRect.top);
                // More ticks than the sleep alone, at skill 0 more than 150.
                EXPECT_GT(ticks, sleeps[skill]);
                EXPECT_EQ(d.hSpeed, 2) << "then it retreats";
            },
            skill);
    }
}

// The bird's delay runs only while the hero is in its zone. It is then followed by three cries,
// read from bird.timer, and by an entry from beyond the view.
TEST_F(CombatTest, TheBigBirdWaitsForZoneTimeCriesThriceAndComesFromOutside) {
    InEffects([] {
        HeroAt(kHeroRect);
        Boss& bird = BossAt(1, -2, {100, 100, 100, 100});
        bird.facing = 1;
        bird.timer = 3;
        levelEXTRA.bigBirdTime = 75;
        levelEXTRA.bigBirdDelay = 5;
        levelEXTRA.birdZone = {0, 600, 480, 900};
        for (int n = 0; n < 10; ++n)
            MoveBosses();
        EXPECT_EQ(levelEXTRA.bigBirdDelay, 5) << "the hero is outside the zone";
        // The zone now covers the hero's x 200 to 232, so the delay can run out.
        levelEXTRA.birdZone = {0, 0, 480, 900};
        int cries = 0;
        for (int n = 0; n < 200 && bird.action == -2; ++n) {
            const int16_t before = bird.timer;
            MoveBosses();
            // Each cry takes one off the timer, so a change between two passes counts as a cry.
            cries += bird.timer != before;
        }
        EXPECT_EQ(cries, 3);
        EXPECT_EQ(bird.action, bigbirdFRAME);
        EXPECT_FALSE(Overlaps(bird.rect, mainLEVEL.viewRect)) << "it starts outside the view";
        EXPECT_EQ(bird.toggle, 1);
        // A held shield turns it away: frame 1, the swoop over, and the
        // frame never passes the set's last.
        placement::StartFrameSet(HERO, shieldholdFRAME);
        // The bird is put back on the hero with its swoop on, three times over. The frame must
        // stay at 1 each time and not climb by one with every meeting.
        for (int n = 0; n < 3; ++n) {
            bird.rect = HERO.rect;
            bird.fineH = 216 * 256;
            bird.fineV = 372 * 256;
            bird.toggle = 1;
            // The dispatch left bossNum at -1, and MoveBigBird needs the bird's slot.
            bossNum = 1;
            MoveBigBird();
        }
        EXPECT_EQ(bird.frameIndex, 1);
        EXPECT_EQ(bird.toggle, 0);
    });
}

TEST_F(CombatTest, AWaitingBirdInTheSpaceRoomHoldsOnlyItsOwnSlot) {
    InEffects([] {
        spaceLevel = 1;
        ASSERT_GT(levelEXTRA.switchReady.Size(), 0u);
        // In the space room the bird waits for this switch. Its delay is set to 0 below, so the
        // delay is not what holds it.
        levelEXTRA.switchReady[0] = 0;
        Boss& bird = BossAt(2, -2, {100, 100, 100, 100});
        bird.timer = 3;
        levelEXTRA.bigBirdDelay = 0;
        // A banshee below it, in its hours, still cries.
        Boss& banshee = BossAt(0, bansheeFRAME, {0, 0, 10, 10});
        banshee.mode = -1;
        banshee.timer = 4;
        // A cry is due at once and 12:00 lies within the banshee's hours, so its timer goes from 4
        // to 3 in this one pass. It would stay at 4 if the waiting bird ended the pass for the
        // other slots.
        banshee.timer2 = 0;
        gameTIME = Time{};
        Time::Set(&gameTIME, 12, 0, 0);
        MoveBosses();
        EXPECT_EQ(bird.timer, 3);
        EXPECT_EQ(banshee.timer, 3);
        // Shot down there it leaves a bag of rocks.
        placement::StartFrameSet(bird, bigbirdFRAME);
        bossNum = 2;
        HitBigBird(0);
        EXPECT_EQ(bird.action, bbirddeadFRAME);
        bool bag = false;
        for (const ItemGH& item : _ITEM)
            bag |= item.on != 0;
        EXPECT_TRUE(bag);
        // These globals outlast the test, so they are put back for the tests that follow.
        spaceLevel = 0;
        levelEXTRA.switchReady[0] = 1;
    });
}

// With the hero right of the centre the gargoyle starts 350 px left of it, facing right, its
// bottom 56 px above the hero's. SendGargoyle makes it due now instead of after its 300 ticks.
TEST_F(CombatTest, TheGargoyleComesFromTheFarSideAndIsSentAtOnce) {
    InEffects([] {
        HeroAt({320, 600, 416, 632}); // right of the view's centre
        Boss& g = BossAt(0, -1, {0, 0, 0, 0});
        // timer3 keeps the length of the wait and timer2 counts it down. Every reset fills timer2
        // from timer3 again.
        g.timer3 = 300;
        ResetGargoyle(&g);
        EXPECT_EQ(g.timer2, 300);
        SendGargoyle();
        EXPECT_EQ(bossNum, -1);
        // SendGargoyle leaves the cursor at -1, so the slot is chosen again before the move.
        bossNum = 0;
        MoveGargoyle();
        EXPECT_EQ(g.action, gargflapFRAME) << "one screech and the launch in one tick";
        EXPECT_EQ(g.facing, 1);
        EXPECT_EQ(g.hSpeed, 14);
        EXPECT_EQ(placement::CentreH(g.rect), placement::CentreH(mainLEVEL.viewRect) - 350);
        EXPECT_EQ(g.rect.bottom, 416 - 56);
        // While the final boss is on every reset waits 150 ticks longer.
        MORGRATH.on = 1;
        ResetGargoyle(&g);
        EXPECT_EQ(g.timer2, 450);
        MORGRATH.on = 0;
        DisableGargoyle();
        // -1 means that no wait is running. Enabling starts a full one of 300, now without the
        // extra 150.
        EXPECT_EQ(g.timer2, -1);
        EnableGargoyle();
        EXPECT_EQ(g.timer2, 300);
    });
}

// HitEnemies gives 1 where the attack took effect on a boss in the rectangle and 0 where it did
// not.
TEST_F(CombatTest, TheHerosAttacksOnTheRoomBosses) {
    InEffects([] {
        Rect at = {300, 300, 364, 364};
        // A rock passes the dragon; a fireball sets the gargoyle burning.
        BossAt(2, dragonFRAME, at);
        EXPECT_EQ(HitEnemies(&HERO, &at, kHitRock, 0), 0);
        Boss& g = BossAt(1, gargflapFRAME, at);
        g.facing = -1;
        EXPECT_EQ(HitEnemies(&HERO, &at, kHitFireball, 0), 1);
        EXPECT_EQ(g.action, gargflameFRAME);
        EXPECT_EQ(g.hSpeed, -8);
        // Both stand in the same rectangle as the warthog to come, and would take part in its
        // results.
        _BOSS[1].on = _BOSS[2].on = 0;
        // A petrified warthog stops a rock's test at 0; a blast shatters it.
        Boss& hog = BossAt(0, hogrunFRAME, at);
        // The stone colour table is what marks a boss as petrified.
        hog.colorTable = stoneTABLE;
        EXPECT_EQ(HitEnemies(&HERO, &at, kHitRock, 0), 0);
        EXPECT_TRUE(hog.on);
        EXPECT_EQ(HitEnemies(&HERO, &at, kHitBlast, 0), 1);
        EXPECT_FALSE(hog.on);
    });
}

// At skill 0 ten sword hits use up 100 points of health. The health must read exactly 0
// afterwards, and not fall below it, when the last hit takes more than is left.
TEST_F(CombatTest, TheTentacleDiesOnNovicesTenthHitAndItsHealthStopsAtZero) {
    InEffects(
        [] {
            Rect at = {300, 300, 364, 364};
            Boss& t = BossAt(0, tentacleFRAME, at);
            t.health = 100;
            int hits = 0;
            while (t.alive && hits < 20) {
                HitEnemies(&HERO, &at, kHitSword, 0);
                ++hits;
            }
            EXPECT_EQ(hits, 10);
            EXPECT_EQ(t.health, 0);
            EXPECT_EQ(t.tint.r, 40);
        },
        0);
}

// Both runs use the same options, so their output must agree line by line. Anything the first run
// leaves behind that changes the second shows up here as a difference.
TEST_F(CombatTest, OneSeedPlaysTheDragonAndTheGargoyleTheSameTwice) {
    for (const char* room : {"Zoo Dragon", "Zoo Gargoyle"}) {
        std::vector<std::string> runs[2];
        for (auto& run : runs) {
            SimOptions options;
            options.room = room;
            options.ticks = 200;
            options.efps = 0;
            options.objects = true;
            run = SimOutput(options);
        }
        EXPECT_EQ(runs[0], runs[1]) << room;
    }
}

// In "Zoo Effects" the floor has a pit at x 320 to 383. A gargoyle that
// carries the hero over it turns at the view's edge and, ten steps later,
// drops him as soon as its claws are over the pit again; one that passes a
// hero who is neither alive nor shielding makes no grab on that flight.
TEST_F(CombatTest, TheGargoyleDropsTheHeroIntoAPitItSawAndSparesADeadOne) {
    InEffects([] {
        for (bool alive : {true, false}) {
            // The hero is put back for each case, since the first one ends with him dropped
            // elsewhere.
            HeroAt(kHeroRect);
            HERO.alive = alive ? 1 : 0;
            levelEXTRA.heroCarried = 0;
            Boss& g = BossAt(0, gargflapFRAME, {300, 120, 340, 168});
            g.facing = 1;
            g.hSpeed = 14;
            g.animDir = 1;
            g.grabFlag = 1;
            bossNum = 0;
            bool grabbed = false;
            bool dropped = false;
            short dropAt = 0;
            for (int n = 0; n < 200 && g.on && !dropped; ++n) {
                MoveGargoyle();
                grabbed |= g.carrying != 0;
                // grabbed keeps its value once set, so a gargoyle that no longer carries after a
                // grab has just dropped him.
                if (grabbed && !g.carrying) {
                    dropped = true;
                    // The claws are 12 px ahead of the body's centre. After the turn ahead means
                    // left, so a centre at 350 would drop him at 338.
                    dropAt = short(placement::CentreH(g.rect) + 12 * g.facing);
                }
            }
            EXPECT_EQ(grabbed, alive);
            if (!alive) {
                // The pass at a hero it may not take uses up the grab for this flight.
                EXPECT_EQ(g.grabFlag, 0);
                continue;
            }
            EXPECT_TRUE(dropped);
            EXPECT_EQ(g.pitFlag, 1);
            EXPECT_EQ(g.turned, 1);
            EXPECT_EQ(g.facing, -1);
            EXPECT_TRUE(dropAt >= 320 && dropAt < 384) << dropAt;
            EXPECT_EQ(levelEXTRA.heroCarried, 1) << "only the hero's reset clears it";
            EXPECT_EQ(g.linkedSprite, nullptr);
        }
        levelEXTRA.heroCarried = 0;
    });
}
