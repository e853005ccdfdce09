// Enemies leaving play: the live count, the re-arm rules by type, kill and
// skill, the vultures that hide, and the spawners' slot conventions.
#include "engine/core/QN_Random.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/enemies/GH3_Crows.h"
#include "game/enemies/GH3_Guards.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/enemies/GH3_Vultures.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

// The countdown of 999 is a marker: it lies outside the re-arm ranges tested here, so finding it
// again means the timer was not written. With the default delays a re-arm gives 40 to 49, as the
// upper delay itself is not drawn. One live enemy lets a single removal bring the count to 0.
Generator& Armed(int slot, int16_t kind, int16_t delayA = 40, int16_t delayB = 50) {
    Generator& g = _GENER[slot];
    g.Reset();
    g.active = 1;
    g.kind = kind;
    g.maxCount = 3;
    g.liveCount = 1;
    g.timer = 999;
    g.delayA = delayA;
    g.delayB = delayB;
    return g;
}

// The states the re-arm rules tell apart when an enemy leaves: still alive, already dead, or
// turned to stone.
enum class Leaves { Walked, Dead, Stone };

// Wipes the sprite, so type, kind and action must be set afterwards when a test needs them. A slot
// of -1 makes an enemy that belongs to no generator.
SpriteGH& Made(SpriteGH& s, int slot, Leaves how) {
    s.Reset();
    s.on = 1;
    s.alive = how == Leaves::Dead ? 0 : 1;
    s.colorTable = how == Leaves::Stone ? stoneTABLE : nullptr;
    s.generator = int8_t(slot);
    return s;
}

} // namespace

TEST_F(CombatTest, RemovalLowersTheCountAndReArmsByTypeKillAndSkill) {
    struct Case {
        int16_t kind;
        Leaves how;
        int skill;
        uint8_t fixed;
        int lo, hi; // the new countdown lies in lo .. hi
    };
    // Rows with 40 to 49 use the generator's own delays; the other ranges come from the kind and
    // skill. Kind 109 shows the choice: walking off gives 40 to 49, dying on skill 3 does not, and
    // the fixed flag brings a death on skill 3 back to 40 to 49. Rows with 999 leave the countdown
    // alone.
    const Case cases[] = {
        {81, Leaves::Walked, 1, 0, 75, 149},  {81, Leaves::Dead, 1, 0, 75, 149},
        {78, Leaves::Walked, 0, 0, 150, 150}, {78, Leaves::Stone, 3, 0, 75, 75},
        {109, Leaves::Walked, 1, 0, 40, 49},  {109, Leaves::Dead, 0, 0, 150, 179},
        {109, Leaves::Stone, 3, 0, 60, 89},   {109, Leaves::Dead, 3, 1, 40, 49},
        {96, Leaves::Walked, 2, 0, 40, 49},   {96, Leaves::Dead, 1, 0, 195, 255},
        {151, Leaves::Dead, 3, 0, 75, 90},    {151, Leaves::Dead, 3, 1, 40, 49},
        {125, Leaves::Dead, 1, 0, 999, 999},  {139, Leaves::Walked, 1, 0, 999, 999},
    };
    for (const Case& c : cases) {
        InEffects(
            [&] {
                Generator& g = Armed(5, c.kind);
                g.multiSpawn = c.fixed;
                SpriteGH& s = Made(_PEST[3], 5, c.how);
                EnemyOff(&s);
                EXPECT_EQ(g.liveCount, 0) << c.kind;
                EXPECT_GE(g.timer, c.lo) << c.kind << " skill " << c.skill;
                EXPECT_LE(g.timer, c.hi) << c.kind << " skill " << c.skill;
                EXPECT_EQ(s.on, 0);
                EXPECT_EQ(s.generator, -1);
                // A second removal touches no generator.
                g.timer = 7;
                EnemyOff(&s);
                EXPECT_EQ(g.timer, 7);
                EXPECT_EQ(g.liveCount, 0) << "never below 0";
            },
            c.skill);
    }
}

TEST_F(CombatTest, KilledSnakesOnIntermediateComeBackInWholeSeconds) {
    InEffects(
        [] {
            // Records which of the two values turned up: the comparison gives index 0 for 120 and
            // 1 for 135. Both are multiples of 15, and trying 39 seeds shows that the draw reaches
            // each of them.
            bool seen[2] = {};
            for (uint32_t seed = 1; seed < 40; ++seed) {
                mainSEED = seed;
                Generator& g = Armed(0, 96);
                // The sprite is still alive when passed in, yet the countdown follows the rule for
                // a kill. EnemyKill counts as a death by itself, where EnemyOff goes by the state
                // it finds.
                EnemyKill(&Made(_PEST[0], 0, Leaves::Walked));
                ASSERT_TRUE(g.timer == 120 || g.timer == 135) << g.timer;
                seen[g.timer == 135] = true;
            }
            EXPECT_TRUE(seen[0] && seen[1]);
        },
        2);
}

TEST_F(CombatTest, SlidingMutantsKeepALongCountdownAndUnlimitedRatsAddASecond) {
    InEffects([] {
        Generator& slide = Armed(1, 85);
        // The threshold is 30: a countdown of 30 is kept, and one of 29 is drawn anew from 20 to
        // 39. That range has nothing to do with the slot's own delays of 40 and 50.
        slide.timer = 30;
        EnemyOff(&Made(_MUTANT[0], 1, Leaves::Walked));
        EXPECT_EQ(slide.timer, 30);
        slide.timer = 29;
        EnemyKill(&Made(_MUTANT[0], 1, Leaves::Walked));
        EXPECT_GE(slide.timer, 20);
        EXPECT_LE(slide.timer, 39);

        // Equal delays of 30 leave nothing to choose, so the random sequence is not advanced. A
        // limit of 0 means unlimited and adds 15, giving 45.
        Generator& rats = Armed(2, 109, 30, 30);
        rats.maxCount = 0;
        EXPECT_EQ(DrawsOf([&] { EnemyKill(&Made(_PEST[1], 2, Leaves::Walked)); }), 0)
            << "equal bounds draw nothing";
        EXPECT_EQ(rats.timer, 45);
    });
}

TEST_F(CombatTest, IndexesOutsideTheTableTouchNoGenerator) {
    InEffects([] {
        // Arms the whole table first, so a write to any slot would show as a count other than 1 or
        // a countdown other than 999.
        for (int slot = 0; slot < kGenerators; ++slot)
            Armed(slot, 81);
        // The values just outside either end of the table, then the lowest an int8_t can hold and
        // one far above the range.
        for (int8_t index : {int8_t(-1), int8_t(16), int8_t(-128), int8_t(100)}) {
            SpriteGH& s = Made(_MUTANT[2], 0, Leaves::Dead);
            s.generator = index;
            EnemyOff(&s);
            EXPECT_EQ(s.on, 0);
        }
        for (const Generator& g : _GENER) {
            EXPECT_EQ(g.liveCount, 1);
            EXPECT_EQ(g.timer, 999);
        }
    });
}

TEST_F(CombatTest, AVultureHidesUnlessStoneOrInTheMaze) {
    InEffects([] {
        Generator& g = Armed(4, 139);
        SpriteGH& vulture = Made(_PEST[7], 4, Leaves::Dead);
        // These fields mark the sprite as a vulture and must follow Made, which wipes them. The
        // vulture stays on with action -1 while it waits, but it has already left its generator,
        // so the live count falls at once.
        vulture.type = kTypePest;
        vulture.kind = 5;
        vulture.action = 101;
        EnemyKill(&vulture);
        EXPECT_EQ(vulture.on, 1);
        EXPECT_EQ(vulture.action, -1);
        EXPECT_EQ(vulture.generator, -1);
        EXPECT_EQ(g.liveCount, 0);
        EXPECT_EQ(vulture.count2, 300) << "its return delay, by skill";

        Made(vulture, -1, Leaves::Stone);
        EnemyOff(&vulture);
        EXPECT_EQ(vulture.on, 0);

        Made(vulture, -1, Leaves::Walked);
        // The flag is global, so it goes back to 0 straight after the one call that needs it.
        inMAZE = 1;
        EnemyOff(&vulture);
        inMAZE = 0;
        EXPECT_EQ(vulture.on, 0);
    });
}

TEST_F(CombatTest, SpawnersKeepTheGeneratorAndCountOnlyTheirEnemies) {
    InEffects([] {
        Generator& g = Armed(6, 81);
        // Armed starts the count at 1, so it is cleared here to let the spawns be counted from
        // nothing.
        g.liveCount = 0;
        // Must stop the test on failure, because the next line uses mutantNum as an index and a
        // failed spawn leaves it at -1.
        ASSERT_EQ(NewMutant(300, 300, 6, 81, 1), 1);
        EXPECT_EQ(_MUTANT[mutantNum].generator, 6);
        EXPECT_EQ(_MUTANT[mutantNum].alive, 1);
        EXPECT_EQ(g.liveCount, 1);
        ASSERT_EQ(NewGuardDoor(300, 300, 6), 1);
        EXPECT_EQ(_GDOOR[guardNum].generator, 6);
        EXPECT_EQ(g.liveCount, 1) << "the guard stepping out counts, not its door";
        // A slot of 255 becomes -1 in the sprite's signed byte, so this mutant belongs to no
        // generator and slot 6 keeps its count of 1.
        ASSERT_EQ(NewMutant(300, 300, 255, 81, 1), 1);
        EXPECT_EQ(_MUTANT[mutantNum].generator, -1);
        EXPECT_EQ(g.liveCount, 1);
        // With the table full the spawner returns 0, leaves its cursor at -1 and does not raise
        // the count. Counting an enemy that was not made would hold a place under the limit with
        // nothing to release it.
        for (SpriteGH& m : _MUTANT)
            m.on = 1;
        EXPECT_EQ(NewMutant(300, 300, 6, 81, 1), 0);
        EXPECT_EQ(mutantNum, -1);
        EXPECT_EQ(g.liveCount, 1);
    });
}
