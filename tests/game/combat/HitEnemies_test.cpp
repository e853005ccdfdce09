// The hero's attacks against the families: order, stop rule, the rules
// written in the test itself (mugs, knives, cleavers, rolling objects,
// buckets, henchmen) and the cursors left behind.
#include "game/combat/GH3_HitEnemies.h"
#include "game/model/GH3_Resources.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

// Targets are 40 pixels square and the usual attack lies 10 pixels inside their top left corner.
// Collision rectangles are drawn in a little from the sprite's edge, by 4 pixels on the left for a
// broom, and the attack still overlaps them.
constexpr Rect kSpot = {300, 300, 340, 340};
constexpr Rect kAttack = {310, 310, 320, 320};

// The hero is the attacker in every call. With multi at 0 the test stops at the first target it
// hits; with 1 it may go on to others. The result is 1 when something was hit, and passing through
// or ignoring a target does not count.
uint8_t Hit(int8_t kind, uint8_t multi, Rect attack = kAttack) {
    return HitEnemies(&HERO, &attack, kind, multi);
}

} // namespace

TEST_F(CombatTest, CrowsComeBeforePestsAndOnlyABlastReachesBoth) {
    InEffects([] {
        SpriteGH& crow = Placed(_CROW[3], 149, kSpot);
        Placed(_PEST[9], 109, kSpot);
        EXPECT_EQ(Hit(kHitRock, 0), 1);
        EXPECT_EQ(crow.action, 146) << "the crow falls";
        EXPECT_EQ(_PEST[9].alive, 1) << "the rock stops at the crow";
        // The rock has already felled this crow, so it is made alive again for the blast to find.
        crow.alive = 1;
        EXPECT_EQ(Hit(kHitBlast, 1), 1);
        EXPECT_EQ(crow.colorTable, fireTABLE);
        EXPECT_EQ(_PEST[9].alive, 0) << "the pest was hit too";
        // A pass that runs to its end leaves the family cursors at -1. A hand blow on a henchman
        // is different: it breaks off and leaves henchNum on the man struck.
        for (int8_t cursor : {crowNum, pestNum, mutantNum, guardNum, henchNum, broomNum, eyeNum,
                              enemyNum, bouldNum})
            EXPECT_EQ(cursor, -1);
        // An empty attack inside a target still touches it.
        Placed(_CROW[2], 149, kSpot);
        EXPECT_EQ(Hit(kHitRock, 0, Rect{320, 320, 320, 320}), 1);
    });
}

TEST_F(CombatTest, AStoneBucketEndsTheTest) {
    InEffects([] {
        SpriteGH& bucket = Placed(_ENEMY[4], FrameId::buckethopFRAME, kSpot);
        // Dead and stone together is the state that blocks. The rock returns 0, so nothing counts
        // as hit, and yet the pest on the same spot is spared: the bucket ends the whole test, not
        // just its own family.
        bucket.alive = 0;
        bucket.colorTable = stoneTABLE;
        Placed(_PEST[2], 109, kSpot);
        EXPECT_EQ(Hit(kHitRock, 0), 0);
        EXPECT_EQ(_PEST[2].alive, 1) << "the pest behind it is not tested";
        EXPECT_EQ(bucket.on, 1);
        // Even with multi set, the sword stops at the bucket. It shatters it and reports a hit,
        // but the pest is still not reached.
        EXPECT_EQ(Hit(kHitSword, 1), 1);
        EXPECT_EQ(_PEST[2].alive, 1);
        EXPECT_EQ(bucket.on, 0) << "shattered";

        // A live bucket: a bolt passes through, a stoneball petrifies it.
        Placed(bucket, FrameId::buckethopFRAME, kSpot);
        Hit(kHitBolt, 0);
        EXPECT_EQ(_PEST[2].alive, 0) << "the bolt passed through to the pest";
        // The pest is dead by now, so the result of 1 can only come from the bucket. The second
        // stoneball finds it stone already and reports nothing.
        EXPECT_EQ(Hit(kHitStoneball, 1), 1);
        EXPECT_EQ(bucket.colorTable, stoneTABLE);
        EXPECT_EQ(Hit(kHitStoneball, 1), 0) << "stone already";
    });
}

TEST_F(CombatTest, ARockKnocksALiveBucketAwayFromTheHero) {
    InEffects([] {
        // The hero stands to the right, at 400 against the bucket's 300 to 340, so away from him
        // means left: facing -1 and speed -8.
        HeroAt(Rect{300, 400, 340, 440});
        SpriteGH& bucket = Placed(_ENEMY[0], FrameId::buckethopFRAME, kSpot);
        // The bounce works on the rock that rockNum points to, not on the attack rectangle, so the
        // cursor must be set before the call. The rock's centre at 338 is right of the bucket's at
        // 320, hence the angle of 0.
        rockNum = 2;
        SpriteGH& rock = _ROCK[2];
        rock.Reset();
        placement::StartFrameSet(rock, FrameId::fireballFRAME);
        rock.rect = Rect{310, 330, 326, 346};
        Hit(kHitFireball, 0);
        EXPECT_EQ(rock.bounced, 1) << "bounced off the bucket";
        EXPECT_EQ(rock.speed, 1);
        EXPECT_EQ(rock.angle, 0) << "away to the right of the bucket's centre";
        EXPECT_EQ(bucket.facing, -1);
        EXPECT_EQ(bucket.hSpeed, -8);
        // The blow sets the fade to 48. tint.b takes that level and tint.g the value halfway to
        // 32, (48 + 32) / 2 = 40.
        EXPECT_EQ(bucket.fadeLevel, 48);
        EXPECT_EQ(bucket.tint.b, 48);
        EXPECT_EQ(bucket.tint.g, 40);
        Hit(kHitThrown, 1);
        EXPECT_EQ(bucket.on, 0) << "smashed";
    });
}

TEST_F(CombatTest, RollingObjectsTurnBackOrBurst) {
    InEffects([] {
        HeroAt(kHeroRect);
        HERO.facing = 1;
        SpriteGH& boulder = Placed(_BOULD[5], FrameId::boulderFRAME, kSpot);
        // Facing -1 against the hero's 1 means the two are face to face, which is the condition
        // for turning the boulder back: -6 becomes 6.
        boulder.facing = -1;
        boulder.hSpeed = -6;
        Hit(kHitSword, 1);
        EXPECT_EQ(boulder.hSpeed, 6) << "struck back";
        EXPECT_EQ(boulder.facing, 1);
        boulder.facing = -1;
        boulder.hSpeed = -6;
        // The blast counts as a hit and returns 1, but leaves the speed as it was. The result
        // therefore cannot be read as a sign that the boulder turned.
        EXPECT_EQ(Hit(kHitBlast, 1), 1);
        EXPECT_EQ(boulder.hSpeed, -6) << "a blast does not turn it";
        // Facing now agrees with the hero's while the speed still points the other way. The
        // boulder is not turned, so the rule goes by facing and not by the sign of the speed.
        boulder.facing = 1;
        EXPECT_EQ(Hit(kHitHand, 1), 1);
        EXPECT_EQ(boulder.hSpeed, -6) << "struck from behind, it rolls on";
        boulder.hSpeed = 0;
        EXPECT_EQ(Hit(kHitSword, 1), 0) << "a boulder at rest is not hit";

        // The boulder is still on the same spot, but at rest it is not hit, so the result of 1
        // belongs to the barrel. The burst stops it, and its former action is kept in prevAction.
        SpriteGH& barrel = Placed(_BOULD[1], FrameId::barrelFRAME, kSpot);
        barrel.facing = 1;
        barrel.hSpeed = 6;
        EXPECT_EQ(Hit(kHitThrown, 1), 1);
        EXPECT_EQ(barrel.action, FrameId::barrsplatFRAME);
        EXPECT_EQ(barrel.prevAction, FrameId::barrelFRAME);
        EXPECT_EQ(barrel.hSpeed, 0);
        EXPECT_EQ(barrel.animDir, 1);
    });
}

TEST_F(CombatTest, HeldBroomsBouncedKnivesAndFallingMugsAreNeverHit) {
    InEffects([] {
        // Each object carries the mark of having been struck already: broomFlag for the broom,
        // bounced for the knife and the mug, harmful for the cleaver. With these set, a sword that
        // may hit several targets finds none.
        Placed(_BROOM[2], 1, kSpot).broomFlag = 1;
        Placed(_BOSSPOW[40], FrameId::mgknifeFRAME, kSpot).bounced = 1;
        Placed(_MUG[1], 1, kSpot).bounced = 1;
        Weapon& cleaver = Placed(_WEAP[3], FrameId::knifeFRAME, kSpot);
        cleaver.inFlight = 1;
        cleaver.harmful = 1;
        EXPECT_EQ(Hit(kHitSword, 1), 0);
        _BROOM[2].broomFlag = 0;
        _BOSSPOW[40].bounced = 0;
        _MUG[1].bounced = 0;
        cleaver.harmful = 0;
        _MUG[1].hSpeed = 16;
        _BOSSPOW[40].hSpeed = 20;
        cleaver.hSpeed = 16;
        // One stroke reaches all four, since multi is 1. The mug returns at three quarters of its
        // speed, 16 to -12; the knife and the cleaver at a quarter, 20 to -5 and 16 to -4.
        Hit(kHitSword, 1);
        EXPECT_EQ(_MUG[1].bounced, 1);
        EXPECT_EQ(_MUG[1].hSpeed, -12) << "a struck mug flies back at three quarters";
        EXPECT_EQ(_BOSSPOW[40].bounced, 1);
        EXPECT_EQ(_BOSSPOW[40].hSpeed, -5);
        EXPECT_EQ(cleaver.harmful, 1);
        EXPECT_EQ(cleaver.hSpeed, -4);
        EXPECT_EQ(_BROOM[2].realRect.left, kSpot.left + 4);
        EXPECT_EQ(_BROOM[2].broomFlag, 1) << "the struck broom holds";
        // The marks are cleared again, or the rock would be ignored because of the sword's stroke
        // and not because of its own kind.
        _BROOM[2].broomFlag = 0;
        _MUG[1].bounced = _BOSSPOW[40].bounced = 0;
        cleaver.harmful = 0;
        Hit(kHitRock, 1);
        EXPECT_EQ(_MUG[1].bounced + _BOSSPOW[40].bounced + cleaver.harmful, 0)
            << "mugs, knives and cleavers answer only blades";
        EXPECT_EQ(_BROOM[2].broomFlag, 1) << "a rock strikes the broom";
    });
}

TEST_F(CombatTest, EyesCannotBeHitInTheirLastEighteenPixels) {
    InEffects([] {
        struct Case {
            uint8_t kind;
            short top; // of a 1-pixel-high attack
            bool hit;
        };
        // The eye spans 300 to 340: 2 px inset, 16 more off the top or bottom.
        const Case cases[] = {{0, 317, false}, {0, 318, true},  {0, 337, true}, {0, 338, false},
                              {1, 302, true},  {1, 301, false}, {1, 321, true}, {1, 322, false}};
        // For kind 0 the eye can be hit from 300 + 2 + 16 = 318 up to, but not including, 340 - 2
        // = 338. For kind 1 the strip comes off the bottom: from 302 up to, but not including, 340
        // - 2 - 16 = 322. The rows stand on either side of these edges.
        for (const Case& c : cases) {
            SpriteGH& eye = Placed(_EYE[1], FrameId::burneyeFRAME, kSpot);
            eye.kind = c.kind;
            const Rect attack = {c.top, 310, short(c.top + 1), 320};
            EXPECT_EQ(Hit(kHitRock, 0, attack), c.hit ? 1 : 0) << int(c.kind) << " " << c.top;
        }
    });
}

TEST_F(CombatTest, HandWeaponsWearHenchmenDownBySkill) {
    struct Case {
        uint8_t kind;
        int skill;
        int blows; // the blow that knocks him down
    };
    // For kind 2 the skill raises the blows needed from 2 to 6. The kind 0 row can be followed in
    // health: on skill 0 a blow takes 30, so 100 goes to 70, 40 and 10, and the fourth blow fells
    // him.
    const Case cases[] = {{2, 0, 2}, {2, 3, 6}, {3, 1, 2}, {0, 0, 4}};
    for (const Case& c : cases) {
        InEffects(
            [&] {
                HeroAt(kHeroRect);
                Henchman& h = Placed(_HENCH[1], FrameId::b_henchswingFRAME, kSpot);
                h.kind = c.kind;
                h.health = 100;
                h.homeH = 320;
                for (int blow = 1; blow <= c.blows; ++blow) {
                    // Action and frame are put back before every blow, so each one meets him in
                    // the same swing, whatever the last one did to him.
                    h.action =
                        c.kind == 2 ? FrameId::s_henchswingFRAME : FrameId::b_henchswingFRAME;
                    h.frameIndex = 1;
                    Hit(kHitHand, 1);
                    // The fall shows in different fields: in prevAction for kinds 2 and 3, and
                    // directly in action for kinds 0 and 1. Checking after each blow also catches
                    // a fall that comes too early.
                    const bool down =
                        c.kind >= 2 ? h.prevAction == (c.kind == 2 ? FrameId::s_henchfallFRAME
                                                                   : FrameId::b_henchfallFRAME)
                                    : h.action == FrameId::henchfallFRAME;
                    EXPECT_EQ(down, blow == c.blows)
                        << int(c.kind) << " skill " << c.skill << " blow " << blow;
                    if (c.kind < 2 && down) {
                        EXPECT_EQ(h.hitKind, kHitHand) << "felled by the blow";
                        // Put back by hand for kinds 0 and 1, so the check after the loop speaks
                        // for kinds 2 and 3.
                        h.alive = 1;
                    }
                }
                EXPECT_EQ(h.alive, 1) << "a threshold knock-down leaves him alive";
                EXPECT_EQ(henchNum, 1) << "the blow ends the henchman scan";
            },
            c.skill);
    }
}

TEST_F(CombatTest, ABlowSetsTheRecoveryAndTurnsTheSwingBack) {
    InEffects(
        [] {
            HeroAt(kHeroRect);
            Henchman& h = Placed(_HENCH[0], FrameId::b_henchhitFRAME, kSpot);
            h.kind = 0;
            // From 33 the blow leaves 3 and a recovery of 20; from 100 it leaves 70 and a recovery
            // of 10. The weaker man needs longer before he fights again.
            h.health = 33;
            Hit(kHitHand, 1);
            EXPECT_EQ(h.health, 3);
            EXPECT_EQ(h.fightDelay, 20);
            EXPECT_EQ(HERO.animDir, -1);
            EXPECT_EQ(HERO.animCount, 2);
            h.health = 100;
            Hit(kHitHand, 1);
            EXPECT_EQ(h.health, 70);
            EXPECT_EQ(h.fightDelay, 10);

            // The sword fells both henchmen, each by his kind's knock-down.
            Placed(_HENCH[1], FrameId::b_henchhitFRAME, kSpot).kind = 3;
            // Unlike the hand, the sword does not stop at the first henchman, so one stroke fells
            // both.
            Hit(kHitSword, 1);
            EXPECT_EQ(_HENCH[1].action, FrameId::b_henchfallFRAME);
            EXPECT_EQ(_HENCH[0].action, FrameId::henchfallFRAME);
            for (const Henchman& felled : _HENCH) {
                EXPECT_EQ(felled.alive, 0);
                EXPECT_EQ(felled.hitKind, kHitSword);
            }
            // A thrown weapon counts only once its flight has begun.
            Placed(_HENCH[1], FrameId::b_henchhitFRAME, kSpot).kind = 3;
            Placed(_HENCH[0], FrameId::b_henchhitFRAME, kSpot).kind = 0;
            EXPECT_EQ(Hit(kHitStoneball, 0), 1);
            // The test looks up the thrown weapon through weapNum, so the cursor must name the
            // slot before the call. At a count of 1 the throw hurts neither man; at 2 it counts.
            weapNum = 4;
            _WEAP[4].count1 = 1;
            Hit(kHitThrown, 1);
            EXPECT_EQ(_HENCH[0].alive + _HENCH[1].alive, 2);
            _WEAP[4].count1 = 2;
            // The hero's frame is the second condition: at frame 1 the throw fells kind 0 but not
            // kind 3, although both stand on the same spot.
            HERO.frameIndex = 1;
            Hit(kHitThrown, 1);
            EXPECT_EQ(_HENCH[0].hitKind, kHitThrown) << "the whip man falls";
            EXPECT_EQ(_HENCH[1].alive, 1) << "the others only at the hero's frame 2";
        },
        0);
}
