// The spawn points' tick: countdowns, limits, the spawn rules that draw,
// the switch-off at the activation area's edge, and countdowns that wrap.
#include <vector>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/combat/GH3_Generators.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_Lifts.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

// A generator in slot 15 at a point well inside the view.
Generator& At(int16_t kind, int16_t timer = 0) {
    // Each call resets and returns the same slot, so references from earlier calls in one test all
    // point at the newest generator. The default countdown of 0 makes the next check try to spawn
    // at once.
    Generator& g = _GENER[15];
    g.Reset();
    g.active = 1;
    g.kind = kind;
    g.h = 300;
    g.v = 300;
    g.area = Rect{280, 240, 312, 272};
    g.timer = timer;
    g.maxCount = 2;
    g.delayA = 20;
    g.delayB = 25;
    return g;
}

// Adds up the on fields, which are 0 or 1, over the first n entries; the caller passes the size of
// the table.
int Live(const SpriteGH* table, int n) {
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += table[i].on;
    return count;
}

} // namespace

TEST_F(CombatTest, ACountdownOfOneSpawnsOnTheSecondTick) {
    InEffects([] {
        // The tick that brings the countdown from 1 to 0 does not spawn; the next tick finds 0 and
        // does. The new countdown of 30 to 89 belongs to this kind, not to the delays 20 and 25
        // set by At.
        Generator& g = At(81, 1);
        CheckGenerators();
        EXPECT_EQ(g.timer, 0);
        EXPECT_EQ(Live(_MUTANT, kMutants), 0);
        CheckGenerators();
        EXPECT_EQ(Live(_MUTANT, kMutants), 1);
        EXPECT_EQ(g.liveCount, 1);
        EXPECT_GE(g.timer, 30);
        EXPECT_LE(g.timer, 89);
        EXPECT_EQ(generNum, -1);
    });
}

TEST_F(CombatTest, LimitsHoldExceptForUnlimitedPests) {
    InEffects([] {
        Generator& full = At(81);
        // The live count already equals the limit of 2. The generator still re-arms without
        // spawning, so a place that comes free is filled only after a fresh wait.
        full.liveCount = 2;
        CheckGenerators();
        EXPECT_EQ(Live(_MUTANT, kMutants), 0);
        EXPECT_GE(full.timer, 30);
        EXPECT_LE(full.timer, 89);

        Generator& rats = At(109);
        // A limit of 0 means no limit for this kind, so three spawns succeed in a row. Its
        // countdown does come from the generator's delays: 20 up to, but not including, 25.
        rats.maxCount = 0;
        for (int spawn = 0; spawn < 3; ++spawn) {
            rats.timer = 0;
            CheckGenerators();
        }
        EXPECT_EQ(Live(_PEST, kPests), 3);
        EXPECT_EQ(rats.liveCount, 3);
        EXPECT_GE(rats.timer, 20);
        EXPECT_LE(rats.timer, 24);
    });
}

TEST_F(CombatTest, TheParachuteCountdownShrinksWithItsSpeedUp) {
    InEffects([] {
        levelEXTRA.airborne = 0;
        Generator& g = At(125);
        g.speedUp = 128;
        g.maxCount = 8;
        // Twenty re-arms against a limit of 8, so the range has to hold whether or not a mutant is
        // made. Forcing the timer to 0 makes every pass a spawning tick.
        for (int tick = 0; tick < 20; ++tick) {
            g.timer = 0;
            CheckGenerators();
            EXPECT_GE(g.timer, 30);
            EXPECT_LT(g.timer, 60);
        }
        g.speedUp = 256;
        // Switching sprites off directly does not lower the generator's count, as EnemyOff would,
        // so the count is cleared by hand below. Otherwise the limit could block the next two
        // spawns.
        for (SpriteGH& m : _MUTANT)
            m.on = 0;
        g.liveCount = 0;
        g.timer = 0;
        // At a speed-up of 256 the first spawn re-arms to 0, so the very next check spawns again.
        CheckGenerators();
        CheckGenerators();
        EXPECT_EQ(g.timer, 0);
        EXPECT_EQ(Live(_MUTANT, kMutants), 2) << "a mutant every tick";
        // The wave's last drop puts the generator out.
        levelEXTRA.airborne = 1;
        levelEXTRA.parachutes = 1;
        CheckGenerators();
        EXPECT_EQ(g.active, 0);
        levelEXTRA.airborne = 0;
    });
}

TEST_F(CombatTest, BottlesRetryTheirChanceEveryTick) {
    InEffects([] {
        Generator& g = At(139);
        g.bottleValue = 1000;
        int made = 0;
        for (int tick = 0; tick < 20 && !made; ++tick) {
            CheckGenerators();
            made = Live(_PEST, kPests);
            // A failed chance leaves the countdown at 0 so that the next tick tries again, where a
            // full limit would have started a new wait.
            if (!made) {
                EXPECT_EQ(g.timer, 0);
            }
        }
        // With a value of 0 the chance is settled without a draw, so the single draw counted is
        // the new countdown. An extra one would shift every later result taken from the same seed.
        g.bottleValue = 0;
        g.timer = 0;
        EXPECT_EQ(DrawsOf([] { CheckGenerators(); }), 1) << "no chance drawn, one re-arm";
    });
}

TEST_F(CombatTest, SpawnPointsOnTheAreasEdgeGoOutAndLeaveTheirMarker) {
    InEffects([] {
        const Rect area = effects::OuterActionRect();
        Level& room = placement::Room();
        struct Case {
            int16_t kind;
            short h, v;
            bool out;
        };
        // The area includes its left and top edges but not its right and bottom ones: a point at
        // right is out and one at right - 1 is in. Kinds 139, 270 and 79 stay active outside it,
        // the last even 100 pixels away.
        const Case cases[] = {
            {81, short(area.right), 300, true},        {81, short(area.right - 1), 300, false},
            {81, 300, short(area.bottom), true},       {81, short(area.left - 1), 300, true},
            {139, short(area.right), 300, false},      {270, short(area.right), 300, false},
            {79, short(area.right + 100), 300, false},
        };
        for (const Case& c : cases) {
            // A countdown of 50 keeps the generator from spawning on this tick, so only the edge
            // test can change anything.
            Generator& g = At(c.kind, 50);
            g.h = c.h;
            g.v = c.v;
            g.markerCell = 33;
            g.markerPiece = 267;
            // Clears the cell first, so that finding 267 there proves the marker was put back by
            // the switch-off.
            room.SetPiece(placement::kMarkerLayer, 33, 0);
            // A sprite linked to the slot must be cut loose when the generator goes out. If it
            // kept 15, its later removal would lower the count of whatever generator used that
            // slot next.
            SpriteGH& linked = Placed(_CROW[0], 149, Rect{0, 0, 8, 8});
            linked.generator = 15;
            CheckGenerators();
            EXPECT_EQ(g.active, c.out ? 0 : 1) << c.kind << " at " << c.h << "," << c.v;
            EXPECT_EQ(room.GetPiece(placement::kMarkerLayer, 33), c.out ? 267 : 0);
            EXPECT_EQ(linked.generator, c.out ? -1 : 15);
        }
        // A generator made without a marker writes none back over cell 0.
        room.SetPiece(placement::kMarkerLayer, 0, 0);
        Generator& bare = At(81, 50);
        bare.h = short(area.right);
        CheckGenerators();
        EXPECT_EQ(bare.active, 0);
        EXPECT_EQ(room.GetPiece(placement::kMarkerLayer, 0), 0);
    });
}

TEST_F(CombatTest, ALogWaitsWhenEveryLiftIsBusy) {
    InEffects([] {
        Generator& g = At(270);
        g.option = 255; // -1, as the room's data stores it
        // With no free lift the log cannot be made, and the generator tries again after 52 ticks.
        for (SpriteGH& lift : _LIFT)
            lift.on = 1;
        CheckGenerators();
        EXPECT_EQ(g.timer, 52);
        for (SpriteGH& lift : _LIFT)
            lift.on = 0;
        g.timer = 0;
        CheckGenerators();
        // With the whole table free, the new log takes slot 15. The option of 255, read as a
        // signed byte, is -1, and the log made from it has speed -2 and is flipped.
        SpriteGH& log = _LIFT[15];
        ASSERT_EQ(log.on, 1);
        EXPECT_EQ(log.action, FrameId::logfloatFRAME);
        EXPECT_EQ(log.hSpeed, -2);
        EXPECT_EQ(log.flipH, 1);
        // The float line is the generator's v of 300, and the clip ends 8 pixels below it, at 308.
        EXPECT_EQ(log.floatLine, 300);
        EXPECT_EQ(log.clip.bottom, 308);
        // A new log floats to be stood on: a point on it finds it.
        EXPECT_EQ(log.isPlatform, 1);
        // The collision rectangle has to be filled first, because the test point is taken from its
        // top edge, midway between its sides.
        SetSpriteReal(&log, 1);
        EXPECT_EQ(CheckLifts(short((log.realRect.left + log.realRect.right) / 2), log.realRect.top),
                  1);
        EXPECT_EQ(liftNum, 15);
    });
}

TEST_F(CombatTest, MissingDelaysWaitTheWholeSixteenBitCountdown) {
    InEffects([] {
        // An item generator whose tag gave no delay (-1): it spawns, then
        // waits 65 535 ticks before the next.
        Generator& g = At(1);
        g.delayA = g.delayB = -1;
        CheckGenerators();
        EXPECT_EQ(g.timer, -1);
        int ticks = 0;
        // The timer is 16 bits and counts down through the negative values: from -1 to -32768,
        // round to 32767, then to 0, which makes 65,535 steps. Treating a negative timer as run
        // out would spawn on every tick. The cap of 70,000 only keeps a failing test from looping
        // for ever.
        while (g.timer != 0 && ticks < 70000) {
            CheckGenerators();
            ++ticks;
        }
        EXPECT_EQ(ticks, 65535);
        // Reversed delays give the range's value cut to 16 bits.
        g.delayA = 30;
        g.delayB = 10;
        g.timer = 0;
        CheckGenerators();
        EXPECT_EQ(g.active, 1);
    });
}

TEST_F(CombatTest, AFullPoolMakesNothingAndOneSeedRepeatsTheTables) {
    InEffects([] {
        Generator& g = At(81);
        // A failed spawn must not raise the live count, yet the generator re-arms as usual and
        // does not retry on each tick.
        for (SpriteGH& m : _MUTANT)
            m.on = 1;
        CheckGenerators();
        EXPECT_EQ(g.liveCount, 0);
        EXPECT_GE(g.timer, 30);
        EXPECT_LE(g.timer, 89);
        for (SpriteGH& m : _MUTANT)
            m.on = 0;

        // Spawns, kills and re-arms of four kinds, played twice from one seed.
        auto play = [] {
            // Both runs must start alike: the seed is set here, the four generators are reset
            // below, and the enemy tables are emptied at the end of each run.
            mainSEED = 5;
            const int16_t kinds[] = {81, 109, 125, 139};
            for (int i = 0; i < 4; ++i) {
                Generator& s = _GENER[12 + i];
                s.Reset();
                s.active = 1;
                s.kind = kinds[i];
                s.h = s.v = 300;
                s.area = Rect{280, 200, 312, 400};
                s.maxCount = 2;
                s.delayA = 10;
                s.delayB = 40;
                s.bottleValue = 3;
            }
            std::vector<int> seen;
            for (int tick = 0; tick < 200; ++tick) {
                CheckGenerators();
                // Killing on every seventh tick, starting with tick 0, frees places under the
                // limit of 2, so spawning goes on and the kill re-arms are exercised as well.
                if (tick % 7 == 0) {
                    for (SpriteGH& m : _MUTANT)
                        if (m.on)
                            EnemyKill(&m);
                    for (SpriteGH& p : _PEST)
                        if (p.on)
                            EnemyKill(&p);
                }
                // Four countdowns a tick for 200 ticks give 800 values. One draw too many or too
                // few would shift the values after it, so the comparison covers the order of draws
                // too.
                for (int i = 12; i < 16; ++i)
                    seen.push_back(_GENER[i].timer);
            }
            for (SpriteGH& m : _MUTANT)
                m.on = 0;
            for (SpriteGH& p : _PEST)
                p.on = 0;
            return seen;
        };
        EXPECT_EQ(play(), play());
    });
}
