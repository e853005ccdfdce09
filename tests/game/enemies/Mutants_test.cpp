// Mutants in "Zoo Effects" (floor from y 416, the pit at x 320 to 383, water
// at x 448 to 575): spawning, the walk's turns, exits and throws, falls and
// landings, the floating mutant, the wave and throw animations, the air
// drop's books and the hit table.
#include "engine/levels/QN_Level.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/combat/CombatFixture.h"

using placement::CentreH;
using placement::CentreV;

namespace {

// Tests compare it with rect.bottom, so a sprite whose rect ends at exactly 416 counts as
// standing.
constexpr short kFloor = 416;

// A walking mutant in slot 3 standing on the floor centred on h, facing dir.
SpriteGH& Walker(short h, int8_t dir = 1) {
    // Rects here run top, left, bottom, right. The 300 passed to CentreOn is only a temporary
    // height: the offset below is measured from the bottom edge that results, so the feet land on
    // 416 whatever the height of the frame.
    SpriteGH& m = CombatTest::Placed(_MUTANT[3], FrameId::mutwalkFRAME, Rect{0, 0, 0, 0});
    placement::CentreOn(m, h, 300);
    OffsetSprite(m, 0, short(kFloor - m.rect.bottom));
    m.facing = dir;
    m.flipH = dir == -1;
    // Speed and flip both follow dir, so the walker moves 2 px a tick the way it looks. A test
    // that changes one of the three must change the others too.
    m.hSpeed = 2 * dir;
    m.kind = 1;
    m.inBounds = 1;
    m.cell = -1;
    // MutantFall, MutantFalling, HitMutant and UpdateGenerator_MutantParachute take no sprite and
    // work on the slot in mutantNum. MoveMutants leaves -1 there, so a test has to set it again
    // before calling one of them after a move.
    mutantNum = 3;
    return m;
}

// The slot is reset first, so counts left by an earlier use don't leak into what the test then
// reads, such as liveCount.
Generator& GeneratorAt(int slot, short h, short v) {
    Generator& g = _GENER[slot];
    g.Reset();
    g.active = 1;
    g.h = h;
    g.v = v;
    return g;
}

// One tick animates first and moves second. Tests that need only one of the two call it directly.
void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
        AnimateMutants();
        MoveMutants();
    }
}

} // namespace

// The same 85 gives a walker in the first call, with no generator and flag 1, and a slider in the
// second, with generator 4 and flag 0. The number alone therefore doesn't decide how a mutant
// starts.
TEST_F(CombatTest, NewMutantStartsByGeneratorAndFlag) {
    InEffects([] {
        // Without a generator a mutant walks, settled on the floor.
        ASSERT_EQ(NewMutant(200, 400, -1, 85, 1), 1);
        SpriteGH& walker = _MUTANT[mutantNum];
        // NewMutant returns only success and reports the slot through mutantNum. The first spawn
        // gets slot 7.
        EXPECT_EQ(mutantNum, 7);
        EXPECT_EQ(walker.action, FrameId::mutwalkFRAME);
        EXPECT_EQ(walker.rect.bottom, kFloor);
        EXPECT_EQ(walker.hSpeed, 2 * walker.facing);
        EXPECT_EQ(walker.kind, 1);
        EXPECT_EQ(walker.timer, 1);
        EXPECT_EQ(walker.generator, -1);

        // A generator left of the room faces its mutants right, one right of
        // it left; sliding and falling starts are 8 px inward, 16 up.
        GeneratorAt(4, -32, 380);
        ASSERT_EQ(NewMutant(-32, 385, 4, 85, 0), 1);
        SpriteGH& slider = _MUTANT[mutantNum];
        EXPECT_EQ(slider.facing, 1);
        EXPECT_EQ(slider.action, FrameId::mutslideFRAME);
        EXPECT_EQ(slider.hSpeed, 12);
        EXPECT_EQ(slider.vSpeed, 12);
        EXPECT_EQ(slider.count2, 4);
        // A successful spawn is booked on its generator. The failed one in the next test must
        // leave the same count alone.
        EXPECT_EQ(_GENER[4].liveCount, 1);
        EXPECT_EQ(slider.genLinkA, -32);
        GeneratorAt(5, 992, 380);
        ASSERT_EQ(NewMutant(992, 385, 5, 81, 0), 1);
        SpriteGH& faller = _MUTANT[mutantNum];
        EXPECT_EQ(faller.facing, -1);
        EXPECT_EQ(faller.action, FrameId::mutfallFRAME);
        // Inward follows the facing: 992 - 8 = 984 for a mutant that looks left.
        EXPECT_EQ(CentreH(faller.rect), 984);

        // Parachutes face right, bomb-tinted, held 8 to 22 ticks.
        for (int n = 0; n < 20; ++n) {
            // The hold time varies from spawn to spawn, so twenty are made and each is checked
            // against both ends of the range.
            ASSERT_EQ(NewMutant(200, 100, 4, 125, 1), 1);
            SpriteGH& chute = _MUTANT[mutantNum];
            EXPECT_EQ(chute.facing, 1);
            EXPECT_EQ(chute.flipH, 0);
            EXPECT_EQ(chute.vSpeed, 8);
            EXPECT_EQ(chute.colorTable, bombMutantTABLE);
            EXPECT_GE(chute.animCount, 8);
            EXPECT_LE(chute.animCount, 22);
            // Gives the slot back, so the loop doesn't need room for twenty mutants at once.
            chute.on = 0;
        }
    });
}

TEST_F(CombatTest, AFloorSearchPastTheActivationAreaMakesNothing) {
    InEffects([] {
        // Above the room, facing the pit: no floor ahead all the way down.
        Generator& g = GeneratorAt(6, 2000, 0);
        // Taken before the call to show that a failed spawn is not booked on the generator.
        const int8_t live = g.liveCount;
        // h 360 lies inside the pit's 320 to 383. The failure has to show everywhere at once: a 0
        // result, mutantNum at -1, no slot left switched on and the generator's count unchanged.
        EXPECT_EQ(NewMutant(360, -100, 6, 81, 1), 0);
        EXPECT_EQ(mutantNum, -1);
        for (const SpriteGH& m : _MUTANT)
            EXPECT_EQ(m.on, 0);
        EXPECT_EQ(g.liveCount, live);
    });
}

TEST_F(CombatTest, AMutantOverhangingTheRoomIsPulledBackToTurn) {
    InEffects([] {
        SpriteGH& m = Walker(8, -1);
        // The setup only works if the walking frame is wider than 16 px, as the mutant is centred
        // at h 8. If the frame ever shrinks, this stops the test before it checks a turn that had
        // no cause.
        ASSERT_LT(m.rect.left, 0);
        // A fixed seed keeps any random choice in the move the same from run to run.
        mainSEED = 1;
        MoveMutants();
        // The overhang is taken back to exactly 0 in the same tick as the turn, and the speed
        // changes sign with the facing, from -2 to 2.
        EXPECT_EQ(m.rect.left, 0);
        EXPECT_EQ(m.facing, 1);
        EXPECT_EQ(m.hSpeed, 2);
        EXPECT_EQ(mutantNum, -1);
    });
}

TEST_F(CombatTest, AnExitCountsFromSevenPixelsOff) {
    InEffects([] {
        Level& room = placement::Room();
        // 412 is just above the floor, so this is the cell the mutant stands in and not the floor
        // piece beneath it.
        const int32_t cell = room.GetPieceNumber(200, kFloor - 4);
        room.SetPiece(placement::kMarkerLayer, cell, 3601);
        // Offsets are measured from the middle of the cell, not from the point at h 200 used to
        // find it.
        const short exitH = CentreH(room.GetPieceRect(cell));
        // Both sides are tried at the limit: a centre 7 px off still counts as being at the exit,
        // 8 px off does not.
        for (const auto& [off, exited] : {std::pair{8, 0}, {-8, 0}, {7, 1}, {-7, 1}}) {
            SpriteGH& m = Walker(short(exitH + off));
            EXPECT_EQ(CheckMutantExit(&m), exited) << off;
        }
    });
}

// The hero's feet must be 1 to 95 px above the mutant's, and his centre less than 64 px to either
// side. The cases sit on both edges of these ranges.
TEST_F(CombatTest, ABombMutantThrowsOnlyAtAHeroCloseAbove) {
    InEffects([] {
        struct Case {
            short rise, aside;
            bool throws;
        };
        for (const Case c :
             {Case{1, 0, true}, Case{95, 0, true}, Case{0, 0, false}, Case{96, 0, false},
              Case{40, 63, true}, Case{40, 64, false}, Case{40, -64, false}}) {
            // A throw reserves a fire slot, so the reservation of the case before has to be
            // cleared away.
            for (SpriteGH& f : _FIRE)
                f.Reset();
            SpriteGH& m = Walker(200);
            m.colorTable = bombMutantTABLE;
            // Every case uses slot 3 and a throw leaves 45 here, so the count is put back to 0
            // before each move.
            m.count1 = 0;
            m.rect = placement::Offset(m.rect, 0, 0);
            const short h = short(CentreH(m.rect) + 2 + c.aside); // after its step
            // The hero is 64 px tall and 32 wide. A rise of 95 puts his feet at 416 - 95 = 321,
            // and a rise of 0 puts them level with the mutant's.
            HeroAt(Rect{short(kFloor - c.rise - 64), short(h - 16), short(kFloor - c.rise),
                        short(h + 16)});
            HERO.flying = 0;
            MoveMutants();
            EXPECT_EQ(m.action == FrameId::mutthrowFRAME, c.throws) << c.rise << " " << c.aside;
            if (c.throws) {
                EXPECT_EQ(m.count1, 45);
                ASSERT_NE(m.linkedSprite, nullptr);
                // The two sprites point at each other from the start of the throw, before the rock
                // is in flight. The throw test further down sets up the same pair of links by
                // hand.
                EXPECT_EQ(m.linkedSprite->linkedSprite, &m) << "the rock slot is reserved";
            }
        }
    });
}

// The speed is raised before the move, so each tick shifts the rect by the new value. The limit
// can be passed once: a plain mutant gains 8 a tick and goes 2, 10, 18, 26, then is held at 24. A
// bomb mutant gains 4 and goes 2, 6, 10, 14, then 12.
TEST_F(CombatTest, FallsSpeedUpToTheirLimitsAndEndByCondition) {
    InEffects([] {
        for (const bool bomb : {false, true}) {
            SpriteGH& m = Walker(200);
            // The longest run covers 10 + 18 + 26 + 24 = 78 px, so a start 300 px up keeps the
            // floor out of the speed check.
            m.rect = placement::Offset(m.rect, 0, -300);
            mutantNum = 3;
            MutantFall();
            // Set after MutantFall so that both runs start their sums from the same speed.
            m.vSpeed = 2;
            if (bomb)
                m.colorTable = bombMutantTABLE;
            const std::vector<int32_t> want =
                bomb ? std::vector<int32_t>{6, 10, 14, 12} : std::vector<int32_t>{10, 18, 26, 24};
            for (const int32_t speed : want) {
                const short top = m.rect.top;
                mutantNum = 3;
                MutantFalling();
                EXPECT_EQ(m.vSpeed, speed);
                EXPECT_EQ(m.rect.top - top, speed);
            }
        }
        // Alive: the landing pose; dead: 4 px back and dying.
        SpriteGH& m = Walker(200);
        m.rect = placement::Offset(m.rect, 0, -20);
        mutantNum = 3;
        MutantFall();
        MutantFalling();
        MutantFalling();
        EXPECT_EQ(m.action, FrameId::mutwaveFRAME);
        EXPECT_EQ(m.frameIndex, 1);
        // The cast makes the stored byte read as -1 whether or not the field is signed.
        EXPECT_EQ(int8_t(m.kind), -1);
        EXPECT_EQ(m.rect.bottom, kFloor);

        SpriteGH& dead = Walker(200);
        dead.rect = placement::Offset(dead.rect, 0, -8);
        mutantNum = 3;
        MutantFall();
        // Cleared only once the fall has begun, so what is tested is how the landing treats a dead
        // mutant. It faces right, so 4 px back is h - 4.
        dead.alive = 0;
        const short h = CentreH(dead.rect);
        MutantFalling();
        EXPECT_EQ(dead.action, FrameId::mutdieFRAME);
        EXPECT_EQ(CentreH(dead.rect), h - 4);
        EXPECT_EQ(dead.hSpeed, 0);
    });
}

TEST_F(CombatTest, TheFloatingMutantBobsWithAPeriodOf32Ticks) {
    InEffects([] {
        SpriteGH& m = Placed(_MUTANT[2], FrameId::mutfallFRAME, Rect{0, 0, 0, 0});
        m.frameIndex = 1;
        // The home position is kept in 256ths of a pixel: 200 * 256 is h 200, and the added 128
        // puts the vertical home half a pixel lower, at 200.5.
        m.homeH = 200 * 256;
        m.homeV = 200 * 256 + 128;
        placement::CentreOn(m, 200, 200);
        m.mode = 10;
        m.dirV = 1;
        m.alive = 0;
        const Rect start = m.rect;
        short low = start.top, high = start.top;
        for (int tick = 1; tick <= 32; ++tick) {
            Ticks(1);
            // v grows downwards, so the lowest point of the bob is the largest top and the highest
            // point the smallest.
            low = std::max(low, m.rect.top);
            high = std::min(high, m.rect.top);
        }
        EXPECT_EQ(m.rect.top, start.top);
        // Position alone could match partway through a bob. Top and speed both back at their
        // starting values show a whole period.
        EXPECT_EQ(m.vSpeed, 0);
        EXPECT_EQ(m.on, 1);
        EXPECT_EQ(m.frameIndex, 1) << "its animation does nothing";
        EXPECT_EQ(low - high, 4);
    });
}

// The timer of 10 holds the wave for ten ticks, so the first hop starts at tick 11. Six ticks
// later comes the second, at 17, and after six more the walk, at 23.
TEST_F(CombatTest, AWaveHopsTwiceAndWalksAtTick23) {
    InEffects([] {
        SpriteGH& m = Walker(200);
        mutantNum = 3;
        placement::StartFrameSet(m, FrameId::mutwaveFRAME, 0);
        m.timer = 10;
        m.kind = 2;
        std::vector<int> hops;
        for (int tick = 1; tick <= 23; ++tick) {
            // MoveMutants is left out, so the rise and drop of a hop come from the animation
            // alone, and the last check shows that they cancel out.
            AnimateMutants();
            // A hop lasts several ticks. Coming from the wave, on frame 0 and still animating
            // forwards, picks out its first tick, so each hop is noted once.
            if (m.action == FrameId::mutjumpFRAME && m.prevAction == FrameId::mutwaveFRAME &&
                m.frameIndex == 0 && m.animDir == 1)
                hops.push_back(tick);
            EXPECT_EQ(m.action == FrameId::mutwalkFRAME, tick == 23) << tick;
        }
        EXPECT_EQ(hops, (std::vector<int>{11, 17}));
        EXPECT_EQ(m.rect.bottom, kFloor) << "every hop comes back down";
    });
}

TEST_F(CombatTest, AThrowLaunchesItsRockHighOrFlat) {
    InEffects([] {
        struct Case {
            // dh and dv place the hero's centre relative to the mutant's, with negative dv above
            // it. frame is the pose of the throw, and ahead is how far in front of the mutant's
            // centre the rock appears.
            short dh, dv;
            int8_t frame;
            short ahead;
        };
        // Within 45 degrees of straight up the throw is high; level, flat.
        for (const Case c : {Case{0, -150, 2, 12}, Case{-100, -110, 2, 12}, Case{100, -110, 2, 12},
                             Case{150, 0, 3, 16}, Case{-150, 0, 3, 16}}) {
            for (SpriteGH& f : _FIRE)
                f.Reset();
            SpriteGH& m = Walker(300);
            const short h = CentreH(m.rect), v = CentreV(m.rect);
            HeroAt(Rect{short(v + c.dv - 10), short(h + c.dh - 10), short(v + c.dv + 10),
                        short(h + c.dh + 10)});
            placement::StartFrameSet(m, FrameId::mutthrowFRAME, 0);
            m.animDir = 1;
            m.animCount = 1;
            // Stands for the reservation that MoveMutants makes when it starts a throw; the
            // animation launches the rock from this linked slot.
            m.linkedSprite = &_FIRE[9];
            _FIRE[9].linkedSprite = &m;
            for (int tick = 1; tick <= 4; ++tick)
                AnimateMutants();
            EXPECT_EQ(m.frameIndex, c.frame) << c.dh << "," << c.dv;
            const SpriteGH& rock = _FIRE[9];
            ASSERT_EQ(rock.on, 1);
            EXPECT_EQ(rock.action, FrameId::rockFRAME);
            // Once launched, the rock no longer belongs to the mutant, so the link is gone.
            EXPECT_EQ(rock.linkedSprite, nullptr);
            // The facing is read after the throw, so the check holds for heroes on either side:
            // the rock starts in front of the mutant, 12 px for a high throw and 16 for a flat
            // one.
            EXPECT_EQ(CentreH(rock.rect), CentreH(m.rect) + m.facing * c.ahead);
            EXPECT_EQ(CentreV(rock.rect), CentreV(m.rect) - 8);
            EXPECT_EQ(rock.count1, 1);
            EXPECT_EQ(rock.speed, 6);
            for (int tick = 5; tick <= 8; ++tick)
                AnimateMutants();
            EXPECT_EQ(m.action, FrameId::mutwalkFRAME);
        }
    });
}

TEST_F(CombatTest, DyingTakesTwelveTicks) {
    InEffects([] {
        SpriteGH& m = Walker(200);
        placement::StartFrameSet(m, FrameId::mutdieFRAME, 0);
        m.alive = 0;
        // Each of the first eleven ticks is checked, so a mutant removed too early fails with the
        // number of the tick.
        for (int tick = 1; tick <= 11; ++tick) {
            AnimateMutants();
            ASSERT_EQ(m.on, 1) << tick;
        }
        AnimateMutants();
        EXPECT_EQ(m.on, 0);
    });
}

TEST_F(CombatTest, ExplosionsSpeedTheGeneratorAndTheLastEndsTheAirDrop) {
    InEffects([] {
        Generator& g = GeneratorAt(3, 100, 0);
        // Three explosions follow but only two mutants are booked. The count goes 2, 1, 0 and then
        // stays at 0.
        g.liveCount = 2;
        // Each explosion adds 8 up to a limit of 256: 248 becomes 256, 256 stays and 0 becomes 8.
        for (const auto& [before, after] : {std::pair{248, 256}, {256, 256}, {0, 8}}) {
            g.speedUp = before;
            SpriteGH& m = Walker(200);
            m.generator = 3;
            mutantNum = 3;
            UpdateGenerator_MutantParachute();
            EXPECT_EQ(g.speedUp, after);
        }
        EXPECT_EQ(g.liveCount, 0);

        // The drop is still on but has no parachutes left to come, so only mutants still in the
        // room can keep it open.
        levelEXTRA.airborne = 1;
        levelEXTRA.parachutes = 0;
        SpriteGH& boom = Walker(200);
        placement::StartFrameSet(boom, FrameId::bombexplFRAME, 0);
        SpriteGH& other = Placed(_MUTANT[6], FrameId::mutwalkFRAME, Rect{0, 100, 40, 130});
        mutantNum = 3;
        UpdateGenerator_MutantParachute();
        EXPECT_EQ(levelEXTRA.airborne, 1) << "another mutant is still about";
        EXPECT_EQ(g.active, 1);
        other.on = 0;
        // With slot 6 off, only the exploding mutant in slot 3 is left, and that one doesn't
        // count. The drop ends, its generator is switched off and the secret sound plays.
        UpdateGenerator_MutantParachute();
        EXPECT_EQ(levelEXTRA.airborne, 0);
        EXPECT_EQ(g.active, 0);
        EXPECT_NE(ChannelOf(&secretSND), nullptr);
    });
}

// The hit table: the mutant's state and the hit kind give the result and
// what it becomes.
TEST_F(CombatTest, HitsOnMutantsByStateAndKind) {
    InEffects([] {
        enum State { kPlain, kStone, kBombWalking, kChute, kTorn, kClimbing };
        struct Case {
            State state;
            int8_t kind;
            // A result of 0 doesn't mean that nothing happened: a hit on a whole chute tears it
            // and still gives 0. In the same way, 1 can leave the action as it was, as a stoneball
            // does to a walking mutant.
            int16_t result;
            int16_t action; // 0: gone
            uint8_t burning;
        };
        // Stone shrugs off rocks and bolts, but a sword removes it at once. A bomb mutant explodes
        // only from the blast here, while a sword knocks it down like a plain one. A torn chute
        // ignores a further rock.
        const Case cases[] = {
            // Floor 16 px under the feet: knocked down, not dying standing.
            {kPlain, kHitRock, 1, FrameId::mutfallFRAME, 0},
            {kPlain, kHitSword, 1, FrameId::mutfallFRAME, 0},
            {kPlain, kHitFireball, 1, FrameId::mutfallFRAME, 1},
            {kPlain, kHitBlast, 1, FrameId::mutfallFRAME, 1},
            {kPlain, kHitStoneball, 1, FrameId::mutwalkFRAME, 0},
            {kStone, kHitRock, 0, FrameId::mutwalkFRAME, 0},
            {kStone, kHitBolt, 0, FrameId::mutwalkFRAME, 0},
            {kStone, kHitSword, 1, 0, 0},
            {kBombWalking, kHitBlast, 1, FrameId::bombexplFRAME, 0},
            {kBombWalking, kHitSword, 1, FrameId::mutfallFRAME, 0},
            {kChute, kHitStoneball, 0, FrameId::mutchuteripFRAME, 0},
            {kChute, kHitThrown, 0, FrameId::mutchuteripFRAME, 0},
            {kTorn, kHitRock, 0, FrameId::mutchuteripFRAME, 0},
            {kClimbing, kHitRock, 1, FrameId::mutfallFRAME, 0},
        };
        for (const Case& c : cases) {
            for (SpriteGH& r : _ROCK)
                r.Reset();
            SpriteGH& m = Walker(200);
            const short h = CentreH(m.rect);
            switch (c.state) {
            case kStone:
                m.colorTable = m.colorTable2 = stoneTABLE;
                // Stone needs both colour tables and a cleared alive flag, the same marks that
                // petrifying leaves.
                m.alive = 0;
                break;
            case kBombWalking:
                m.colorTable = bombMutantTABLE;
                break;
            case kChute:
                m.colorTable = bombMutantTABLE;
                placement::StartFrameSet(m, FrameId::mutchutefloatFRAME, 0);
                break;
            case kTorn:
                m.colorTable = bombMutantTABLE;
                placement::StartFrameSet(m, FrameId::mutchuteripFRAME, 0);
                m.alive = 0;
                break;
            case kClimbing:
                placement::StartFrameSet(m, FrameId::mutclimbFRAME, 0);
                break;
            case kPlain:
                break;
            }
            // A projectile high over the chute, so nothing is deflected.
            rockNum = 0;
            // HitMutant finds the projectile through rockNum, so slot 0 needs a position even for
            // kinds such as the sword. Its bottom at -90 is far above a mutant standing at 416.
            _ROCK[0].realRect = Rect{-100, 0, -90, 10};
            mutantNum = 3;
            const int16_t result = HitMutant(c.kind);
            const std::string what = std::to_string(c.state) + "/" + std::to_string(c.kind);
            EXPECT_EQ(result, c.result) << what;
            if (c.action == 0) {
                EXPECT_EQ(m.on, 0) << what;
                // A removed mutant has no action or burning state worth checking.
                continue;
            }
            EXPECT_EQ(m.action, c.action) << what;
            EXPECT_EQ(m.burning, c.burning) << what;
            if (c.state == kClimbing) {
                EXPECT_EQ(CentreH(m.rect), h) << "no shift while climbing";
            }
        }
    });
}

TEST_F(CombatTest, ARockBelowTheChuteBouncesOff) {
    InEffects([] {
        SpriteGH& m = Walker(200);
        m.colorTable = bombMutantTABLE;
        placement::StartFrameSet(m, FrameId::mutchutefloatFRAME, 0);
        placement::CentreOn(m, 200, 300);
        rockNum = 2;
        SpriteGH& rock = Placed(_ROCK[2], FrameId::rockFRAME, Rect{0, 0, 0, 0});
        // The rock covers only the lowest 2 px of the mutant and is centred under it. This
        // position is what separates the case from the chute hits in the table, where the
        // projectile is high above and the chute tears.
        rock.realRect = Rect{short(m.rect.bottom - 2), 195, m.rect.bottom, 205};
        rock.hSpeed = 6;
        mutantNum = 3;
        EXPECT_EQ(HitMutant(kHitRock), 0);
        EXPECT_EQ(m.action, FrameId::mutchutefloatFRAME) << "the chute holds";
        EXPECT_NE(ChannelOf(&mutantSND[0]), nullptr);
    });
}
