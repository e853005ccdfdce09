// Stone and fire: petrifying, a stone sprite's tick (shake, fall, landing
// by kind, slide and friction, leaving play) and the small fire blast.
#include "game/enemies/GH3_SpellReactions.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

// Standing on the floor of row 13 at x 190 to 210.
constexpr Rect kOnFloor = {396, 190, 416, 210};

// A template so that the caller gets back the type it passed in, as the gargoyle needs a Boss and
// the others a SpriteGH. The timer isn't set, so these statues don't shake unless the test asks
// for it.
template <typename T> T& Stone(T& s, int16_t set, Rect r) {
    CombatTest::Placed(s, set, r);
    s.colorTable = s.colorTable2 = stoneTABLE;
    s.alive = 0;
    return s;
}

} // namespace

TEST_F(CombatTest, AStoneballPetrifiesOnce) {
    InEffects([] {
        SpriteGH& guard = Placed(_GUARD[1], FrameId::guardwalkFRAME, kOnFloor);
        guard.hSpeed = 5;
        EXPECT_EQ(HitEnemy_Stone(&guard, 0, nullptr), 1);
        EXPECT_EQ(guard.colorTable, stoneTABLE);
        EXPECT_EQ(guard.colorTable2, stoneTABLE);
        EXPECT_EQ(guard.alive, 0);
        EXPECT_EQ(guard.timer, 10);
        EXPECT_EQ(guard.hSpeed, 5) << "the statue keeps its momentum";
        EXPECT_NE(ChannelOf(&freezeSND), nullptr);
        // 3 differs from the 10 that petrifying sets, so a second stoneball that restarted the
        // shake would show up. The result of 0 tells the caller that the statue was already stone.
        guard.timer = 3;
        EXPECT_EQ(HitEnemy_Stone(&guard, 1, &guard.rect), 0);
        EXPECT_EQ(guard.timer, 3);
    });
}

// Gravity adds 4 before each move, so tick n drops the statue 4 * n px: after three ticks it is 4
// + 8 + 12 = 24 px down. The shake moves it 1 px right on odd ticks and back on even ones, so ten
// ticks leave it at its old left edge.
TEST_F(CombatTest, AStatueInMidAirShakesInPlaceAndFallsFaster) {
    InEffects([] {
        SpriteGH& s = Stone(_GUARD[0], FrameId::guardwalkFRAME, Rect{20, 190, 40, 210});
        s.timer = 10;
        int32_t fell = 0;
        for (int tick = 1; tick <= 10; ++tick) {
            MoveEnemy_Stoned(&s, 0x10000);
            fell += 4 * tick;
            EXPECT_EQ(s.rect.left, tick % 2 ? 191 : 190) << tick;
            EXPECT_EQ(s.rect.top, 20 + fell) << tick;
        }
        EXPECT_EQ(s.timer, 0);
        EXPECT_EQ(s.vSpeed, 40);
        // 47 + 4 would be 51, so this shows the speed being held at 48 and not merely stepping
        // onto it.
        s.vSpeed = 47;
        s.rect = Rect{20, 190, 40, 210};
        MoveEnemy_Stoned(&s, 0x10000);
        EXPECT_EQ(s.vSpeed, 48) << "gravity stops at 48";
    });
}

TEST_F(CombatTest, LandingStatuesBounceOrBreakByKind) {
    InEffects([] {
        SpriteGH& guard = Stone(_GUARD[2], FrameId::guardwalkFRAME, Rect{386, 190, 406, 210});
        // Gravity makes it 23, which would carry the feet from 406 to 429, past the floor. The
        // statue is set down on 416 and a quarter of 23, 5.75, is cut to 5 upwards.
        guard.vSpeed = 19;
        MoveEnemy_Stoned(&guard, 0x10000);
        EXPECT_EQ(guard.on, 1);
        EXPECT_EQ(guard.vSpeed, -5) << "a quarter back up, truncated";
        EXPECT_EQ(guard.rect.bottom, kOnFloor.bottom);

        SpriteGH& mutant = Stone(_MUTANT[4], FrameId::mutwalkFRAME, Rect{386, 190, 406, 210});
        mutant.vSpeed = 19;
        MoveEnemy_Stoned(&mutant, 0x8000);
        EXPECT_EQ(mutant.on, 0) << "it shatters";

        SpriteGH& crow = Stone(_CROW[1], 148, Rect{386, 190, 406, 210});
        crow.vSpeed = 19;
        MoveEnemy_Stoned(&crow, 0x8000);
        EXPECT_EQ(crow.on, 0);
        // Counted after both the mutant and the crow have broken, so the pieces may come from
        // either.
        int debris = 0;
        for (const SpriteGH& s : _SPEC)
            debris += s.on && s.action == FrameId::stoneFRAME;
        EXPECT_GT(debris, 0);
    });
}

TEST_F(CombatTest, TheStoneHeroBreaksOnAFallOfEightyEightPixels) {
    InEffects([] {
        const Rect start = {360, 190, 410, 222};
        // The hero starts 6 px above the floor with enough speed to land in one tick, so only
        // fallStart differs between the runs. The drop is measured from fallStart to where the
        // feet land.
        auto fall = [&](int16_t fallStart) {
            HeroAt(start);
            Stone(HERO, FrameId::fallFRAME, start);
            HERO.vSpeed = 8;
            HERO.fallStart = fallStart;
            MoveEnemy_Stoned(&HERO, 0x10000);
            return HERO.rect.bottom;
        };
        // A fallStart far below the floor makes the drop negative, so the hero survives and the
        // landing height can be read. The limit is then tried on both sides: 87 px holds, 88
        // breaks.
        const short landed = fall(10000);
        ASSERT_EQ(HERO.on, 1);
        fall(int16_t(landed - 87));
        EXPECT_EQ(HERO.on, 1);
        fall(int16_t(landed - 88));
        EXPECT_EQ(HERO.on, 0);
        // The last run leaves the hero broken and switched off, so he is put back in his usual
        // place.
        HeroAt(kHeroRect);
    });
}

TEST_F(CombatTest, AStoneSlidesThroughWallsUntilFrictionOrTheEdge) {
    InEffects([] {
        SpriteGH& s = Stone(_BROOM[0], 1, kOnFloor);
        // The move comes before the friction: 190 + 3 = 193, then + 2 = 195, then + 1 = 196, where
        // the stone stops.
        s.hSpeed = 3;
        const int32_t speeds[] = {2, 1, 0};
        const short lefts[] = {193, 195, 196};
        for (int tick = 0; tick < 3; ++tick) {
            MoveEnemy_Stoned(&s, 0x8000);
            EXPECT_EQ(s.hSpeed, speeds[tick]);
            EXPECT_EQ(s.rect.left, lefts[tick]);
        }

        Boss& gargoyle = Stone(_BOSS[2], FrameId::gargflapFRAME, Rect{396, 0, 416, 20});
        // One step takes the right edge from 20 to -40, wholly out of the room. The gargoyle keeps
        // its slot and waits with action -1, while the ordinary enemy below, pushed out in the
        // same way, is switched off.
        gargoyle.hSpeed = -60;
        MoveEnemy_Stoned(&gargoyle, 0x10000);
        EXPECT_EQ(gargoyle.action, -1) << "back to waiting";
        EXPECT_EQ(gargoyle.on, 1);
        SpriteGH& other = Stone(_ENEMY[0], FrameId::buckethopFRAME, Rect{396, 0, 416, 20});
        other.hSpeed = -60;
        MoveEnemy_Stoned(&other, 0x10000);
        EXPECT_EQ(other.on, 0);
    });
}

// Slots are taken from the top of the table, smoke first and fire second, which gives 31 and 30
// when all are free.
TEST_F(CombatTest, AFireBlastTakesTwoEffectSlotsOrOnlyTheSmoke) {
    InEffects([] {
        DoSmallFireBlast(300, 200, nullptr);
        const SpriteGH& smoke = _SPEC[31];
        const SpriteGH& fire = _SPEC[30];
        EXPECT_EQ(smoke.action, FrameId::smokecloudFRAME);
        EXPECT_EQ(smoke.vSpeed, -1);
        EXPECT_EQ(smoke.animCount, 1);
        EXPECT_EQ(smoke.tint.a, 8);
        EXPECT_EQ(fire.action, FrameId::bombfireFRAME);
        // The fire starts at frame 4 and runs backwards.
        EXPECT_EQ(fire.frameIndex, 4);
        EXPECT_EQ(fire.animDir, -1);
        EXPECT_EQ(fire.glowColor, 0x7311);
        EXPECT_EQ(fire.fadeLevel, 24);
        EXPECT_EQ(fire.rect.left + (fire.rect.right - fire.rect.left) / 2, 300);
        EXPECT_NE(ChannelOf(&flameSND), nullptr);

        for (SpriteGH& s : _SPEC)
            s.on = 1;
        // With a single slot free the smoke gets it, since it is made first. The search for the
        // fire then fails and leaves specNum at -1.
        _SPEC[7].on = 0;
        DoSmallFireBlast(300, 200, nullptr);
        EXPECT_EQ(_SPEC[7].action, FrameId::smokecloudFRAME);
        EXPECT_EQ(specNum, -1);
    });
}
