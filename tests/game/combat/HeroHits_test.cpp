// The hero's hit tests: when they run, the armour rules and their icons,
// the blade that ends the pass, and the hazards' own conditions.
#include "game/combat/GH3_HeroHits.h"
#include "game/model/GH3_SoundList.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

// A live mutant standing on the hero: the first hazard that kills without
// conditions of its own. Its collision rectangle is rewritten only when the
// tests get that far.
SpriteGH& MutantOnHero() {
    SpriteGH& m = CombatTest::Placed(_MUTANT[3], 81, CombatTest::kHeroRect);
    // Emptied so that a filled rectangle later can only come from the hit pass.
    m.realRect = Rect{0, 0, 0, 0};
    return m;
}

// The pass writes a sprite's collision rectangle, 4 pixels in from its left edge, when it comes to
// test it. This tells that the pass got as far as the mutant, not that the mutant did harm: a dead
// one is reached too.
bool Reached(const SpriteGH& mutant) {
    return mutant.realRect.left == CombatTest::kHeroRect.left + 4;
}

} // namespace

TEST_F(CombatTest, NothingHurtsAHeroInOneOfTheGates) {
    // Each entry spoils one condition and leaves the rest as HeroAt set them. The two rectangle
    // gates cover a height of exactly 0 and a width of -1.
    const std::function<void()> gates[] = {
        [] { HERO.action = FrameId::flyingFRAME; },
        [] { HERO.landState = 1; },
        [] { HERO.realRect.bottom = HERO.realRect.top; },
        [] { HERO.realRect.right = short(HERO.realRect.left - 1); },
        [] { HERO.on = 0; },
        [] { HERO.alive = 0; },
        [] { HERO.struckFlag = 1; },
        [] { heroFILE.info.exitCode = 3; },
    };
    InEffects([&] {
        for (const auto& gate : gates) {
            // Rebuilds the hero and the mutant before each gate, so one gate's change does not
            // carry over and hide a failure in the next.
            HeroAt(kHeroRect);
            SpriteGH& mutant = MutantOnHero();
            gate();
            HeroCheckHits();
            EXPECT_FALSE(Reached(mutant)) << "gate " << (&gate - gates);
            // The exit code lives in the hero's file and not in his sprite, so it is cleared by
            // hand here; left at 3, it would stop the closing check below as well.
            heroFILE.info.exitCode = 0;
        }
        // The same set-up with no gate must kill. Without this, the loop above would also pass for
        // a hit test that did nothing at all.
        HeroAt(kHeroRect);
        SpriteGH& mutant = MutantOnHero();
        HeroCheckHits();
        EXPECT_TRUE(Reached(mutant));
        EXPECT_EQ(HERO.alive, 0);
        EXPECT_EQ(HERO.health, 0);
    });
}

TEST_F(CombatTest, BodyArmourTurnsAMugIntoAStunAndTheBiteGuardHolds) {
    InEffects([] {
        HeroAt(kHeroRect);
        heroFILE.armor[1] = 1;
        SpriteGH& mug = Placed(_MUG[2], 1, kHeroRect);
        // The mug comes back at a quarter of its speed: 16 becomes -4. The stun costs 35 of his
        // 100 health, and the hit delay of 11 then keeps the next pass from hurting him.
        mug.hSpeed = 16;
        mug.facing = 1;
        HeroCheckHits();
        EXPECT_EQ(mug.bounced, 1) << "the mug glances off him";
        EXPECT_EQ(mug.hSpeed, -4);
        EXPECT_EQ(HERO.alive, 1);
        EXPECT_EQ(HERO.health, 65);
        EXPECT_EQ(statARMOR[1].on, 1);
        EXPECT_EQ(HERO.hitDelay, 11);
        HeroCheckHits();
        EXPECT_EQ(HERO.health, 65) << "a second mug within the bite guard passes";
        EXPECT_EQ(mugNum, -1);

        // The hero is fresh again, with no hit delay running and no body armour, so the touch that
        // only stunned him before is now fatal.
        HeroAt(kHeroRect);
        mug.hSpeed = 3;
        HeroCheckHits();
        EXPECT_EQ(HERO.alive, 0) << "without armour the mug kills";
    });
}

TEST_F(CombatTest, ACooksCleaverDoesNothingWhileTheBodyArmourFlashes) {
    InEffects([] {
        HeroAt(kHeroRect);
        heroFILE.armor[1] = 1;
        // The icon already showing is what blocks the cleaver. Its collision rectangle is still
        // filled, which shows that the cleaver was examined and then ignored, not skipped before
        // the test.
        statARMOR[1].on = 1;
        Weapon& cleaver = Placed(_WEAP[6], FrameId::knifeFRAME, kHeroRect);
        cleaver.inFlight = 1;
        cleaver.hSpeed = -4;
        HeroCheckHits();
        EXPECT_EQ(HERO.health, 100);
        EXPECT_EQ(ChannelOf(&pummelSND), nullptr);
        EXPECT_EQ(cleaver.realRect.left, kHeroRect.left + 4);

        // With the icon off, the same cleaver takes 30 health and lights the icon again, so a
        // further touch would be ignored until the icon goes out.
        statARMOR[1].on = 0;
        HeroCheckHits();
        EXPECT_EQ(HERO.health, 70);
        EXPECT_EQ(HERO.alive, 1);
        EXPECT_EQ(HERO.stunned, 0) << "cleared after an armoured stun";
        EXPECT_EQ(statARMOR[1].on, 1);
        EXPECT_NE(ChannelOf(&pummelSND), nullptr);
    });
}

TEST_F(CombatTest, TenLargeFlamesBurnAndGasPoisonsOncePerCooldown) {
    InEffects([] {
        HeroAt(kHeroRect);
        // A flame is large from 50 up, so slot 0 with 49 does not count. Slots 1 to 9 make nine,
        // and switching slot 10 on makes the ten needed to burn him.
        for (int i = 0; i < 11; ++i)
            Placed(_BOSSPOW[i], FrameId::dragfireFRAME, kHeroRect).aux = i == 0 ? 49 : 50;
        _BOSSPOW[10].on = 0;
        HeroCheckHits();
        EXPECT_EQ(HERO.alive, 1) << "nine large flames and a small one";
        _BOSSPOW[10].on = 1;
        HeroCheckHits();
        EXPECT_EQ(HERO.alive, 0);
        EXPECT_EQ(HERO.action, FrameId::burnFRAME);

        // The flames must go before the hero returns, or they would burn him again before the gas
        // could be judged.
        for (int i = 0; i < 11; ++i)
            _BOSSPOW[i].on = 0;
        HeroAt(kHeroRect);
        SpriteGH& gas = Placed(_BOSSPOW[50], FrameId::smokecloudFRAME, kHeroRect);
        gas.tint.a = 8;
        HeroCheckHits();
        EXPECT_EQ(HERO.smokeDelay, 15);
        EXPECT_EQ(HERO.poisonKind, 2);
        // Taken after the first dose, so the later checks ask only whether health changed and do
        // not depend on how much the gas takes.
        const uint8_t health = HERO.health;
        HeroCheckHits();
        EXPECT_EQ(HERO.health, health) << "the cooldown runs";
        // The cooldown is ended by hand, so that only the lower tint.a, 3 where 8 poisoned him,
        // can keep the gas from working.
        HERO.smokeDelay = 0;
        gas.tint.a = 3;
        HeroCheckHits();
        EXPECT_EQ(HERO.health, health) << "thin gas does nothing";
    });
}

TEST_F(CombatTest, TheBladeImpalesOrKillsAndEndsThePass) {
    InEffects([] {
        struct Case {
            short bottom; // of the blade's hit rectangle
            bool impaled;
        };
        // One pixel of the blade's lower edge decides: at 328 he is left hanging on the blade, at
        // 327 he is killed without hanging. Either way the pass stops before the mutant, whose
        // rectangle stays empty.
        for (const Case c : {Case{328, true}, Case{327, false}}) {
            HeroAt(kHeroRect);
            SpriteGH& mutant = MutantOnHero();
            swingBLADE.active = 1;
            swingBLADE.freeFrame = 3;
            swingBLADE.hitRect = Rect{300, 190, c.bottom, 240};
            HeroCheckHits();
            EXPECT_FALSE(Reached(mutant)) << "the pass ended";
            EXPECT_EQ(HERO.alive, 0);
            EXPECT_EQ(HERO.action == FrameId::bladehangFRAME, c.impaled);
            if (c.impaled) { // right of the blade's centre: he turns left to face it
                EXPECT_EQ(HERO.facing, -1);
            }
        }
        HeroAt(kHeroRect);
        SpriteGH& mutant = MutantOnHero();
        // The blade is still active from the loop; only its frame has changed. It takes both an
        // active blade and a frame other than 0 to strike.
        swingBLADE.freeFrame = 0;
        HeroCheckHits();
        EXPECT_TRUE(Reached(mutant)) << "a blade at rest is harmless and ends nothing";
        EXPECT_NE(HERO.action, FrameId::bladehangFRAME);
        // There is a single shared blade, so it is switched off here rather than left for later
        // code to meet.
        swingBLADE.active = 0;
    });
}

TEST_F(CombatTest, HazardsHurtOnlyInTheirDangerousState) {
    InEffects([] {
        // A hanging stalactite, a guard's arm below aim 4, a dead mutant.
        HeroAt(kHeroRect);
        // The timer separates hanging from falling: at 4 the stalactite is harmless, and at 0,
        // further down, it strikes.
        Placed(_STALAC[5], FrameId::stalacFRAME, kHeroRect).timer = 4;
        // The guard's body is placed far from the hero and only his arm part covers him, so a
        // death can come from nothing but the arm.
        SpriteGH& guard = Placed(_GUARD[2], FrameId::guardwalkFRAME, Rect{0, 0, 8, 8});
        guard.toggle = 1;
        guard.phase = 3;
        guard.parts[0].on = 1;
        guard.parts[0].rect = kHeroRect;
        SpriteGH& dead = MutantOnHero();
        // Changed after placing, so the mutant still overlaps the hero and differs from a deadly
        // one in this field alone.
        dead.alive = 0;
        HeroCheckHits();
        EXPECT_EQ(HERO.alive, 1);
        EXPECT_TRUE(Reached(dead));

        guard.phase = 4;
        HeroCheckHits();
        EXPECT_EQ(HERO.alive, 0) << "the raised crossbow's arm kills";

        // A falling stalactite bumps a helmeted head once per icon.
        guard.on = 0;
        HeroAt(kHeroRect);
        // The helmet turns the blow into a loss of 45, from 100 to 55, and lights its icon. While
        // the icon shows, the second pass takes nothing.
        heroFILE.armor[0] = 1;
        _STALAC[5].timer = 0;
        HeroCheckHits();
        EXPECT_EQ(HERO.health, 55);
        EXPECT_EQ(statARMOR[0].on, 1);
        HeroCheckHits();
        EXPECT_EQ(HERO.health, 55);
    });
}

TEST_F(CombatTest, AnArrowHitsOnceAndTheBigBirdSparesTheShield) {
    InEffects([] {
        HeroAt(kHeroRect);
        heroFILE.armor[1] = 1;
        // The icon is lit beforehand to set the arrow apart from the cleaver: the arrow still
        // takes 30 health. It is used up by the hit, so it cannot strike again on the next pass.
        statARMOR[1].on = 1;
        SpriteGH& arrow = Placed(_ARROW[4], FrameId::arrowFRAME, kHeroRect);
        arrow.facing = -1;
        HeroCheckHits();
        EXPECT_EQ(HERO.health, 70) << "stunned whatever the icon shows";
        EXPECT_EQ(arrow.on, 0);
        EXPECT_EQ(ChannelOf(&pummelSND), nullptr);

        HeroAt(kHeroRect);
        // Set after HeroAt, which gives him a fresh action. Three passes show that the shield
        // holds on repeated contact and not only on the first.
        HERO.action = FrameId::shielduseFRAME;
        Boss& bird = Placed(_BOSS[1], FrameId::bigbirdFRAME, kHeroRect);
        bird.toggle = 1;
        for (int touch = 0; touch < 3; ++touch)
            HeroCheckHits();
        EXPECT_EQ(HERO.alive, 1);
        EXPECT_EQ(bird.toggle, 0);
        EXPECT_EQ(bird.frameIndex, 1) << "held on its last frame";
    });
}

TEST_F(CombatTest, SpikesHurtOnlyFeetComingDown) {
    InEffects([] {
        struct Case {
            short trapBottom;
            int32_t vSpeed;
            bool hurt;
        };
        // The trap's lower edge must come down to 415, and the hero must not be moving up. A speed
        // of 0 counts as coming down, while -1 spares him even with the edge at 430.
        const Case cases[] = {{415, 0, true}, {414, 0, false}, {430, -1, false}, {430, 4, true}};
        for (const Case& c : cases) {
            // The hero has to be rebuilt in each round, since the rows that hurt him leave him
            // dead.
            HeroAt(kHeroRect);
            SpriteGH& spikes =
                Placed(_TRAP[9], FrameId::spikesFRAME, Rect{400, 190, c.trapBottom, 240});
            spikes.frameIndex = 2;
            HERO.vSpeed = c.vSpeed;
            HeroCheckHits();
            EXPECT_EQ(HERO.alive, c.hurt ? 0 : 1) << c.trapBottom << " " << c.vSpeed;
        }
    });
}
