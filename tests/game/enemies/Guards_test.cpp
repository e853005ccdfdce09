// Guards, their doors and arrows in "Zoo Effects" (floor from y 416):
// spawning, the walk's turns, noticing and aiming, shots and arrows,
// lying and getting up, doors on one floor line and the hit table.
#include "engine/levels/QN_Level.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/enemies/GH3_Guards.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "tests/game/combat/CombatFixture.h"

using placement::CentreH;
using placement::CentreV;

namespace {

constexpr short kFloor = 416;

// A walking guard in slot 4 made by NewGuard, centred on h, facing dir.
SpriteGH& Guard(short h, int8_t dir) {
    // NewGuard picks the slot itself. With every slot but 4 marked as taken it has to use that
    // one, and the others are released afterwards. A guard left in slot 4 by an earlier call is
    // replaced.
    for (SpriteGH& g : _GUARD)
        g.on = 1;
    _GUARD[4].on = 0;
    EXPECT_EQ(NewGuard(h, 300, -1, 0), 1);
    for (int i = 0; i < kGuards; ++i)
        if (i != 4)
            _GUARD[i].on = 0;
    SpriteGH& g = _GUARD[4];
    // NewGuard chooses the facing from the room and the hero, so the wanted one is put over it.
    // The flip has to agree with it, and the arm is placed anew because its position depends on
    // the facing.
    g.facing = dir;
    g.flipH = dir == -1;
    guardNum = 4;
    SetGuardArmPosition();
    return g;
}

void HeroOnFloorAt(short h, short bottom = kFloor) {
    // A standing hero of 32 by 64 pixels with his feet at bottom. Rect lists top, left, bottom,
    // right.
    CombatTest::HeroAt(Rect{short(bottom - 64), short(h - 16), bottom, short(h + 16)});
}

void Move(int ticks) {
    for (int i = 0; i < ticks; ++i)
        MoveGuards();
}

} // namespace

TEST_F(CombatTest, NewGuardTakesTheHighestFreeSlotFacesAndDrops) {
    InEffects([] {
        HeroOnFloorAt(100, 200); // far above: no say in the facing
        // Slots are tried from the top, so with 7 and 6 taken the guard must land in 5.
        _GUARD[7].on = _GUARD[6].on = 1;
        ASSERT_EQ(NewGuard(620, 300, -1, 1), 1);
        EXPECT_EQ(guardNum, 5);
        SpriteGH& g = _GUARD[5];
        EXPECT_EQ(g.facing, -1) << "right half of the room";
        EXPECT_EQ(g.rect.bottom, kFloor) << "dropped to the floor";
        EXPECT_EQ(g.phase, 1);
        EXPECT_EQ(g.colorTable, mgguardTABLE);
        EXPECT_EQ(g.colorTable2, mgguardTABLE);
        HeroOnFloorAt(600);
        ASSERT_EQ(NewGuard(620, kFloor, -1, 0), 1);
        EXPECT_EQ(_GUARD[guardNum].facing, 1) << "away from the hero beside it";

        // The arm bobs with the walk.
        SpriteGH& w = Guard(200, 1);
        // The arm's place in walk frame 0. Frame 1 moves it 2 pixels to the right of this and
        // frame 3 moves it 2 to the left.
        const short at0 = w.parts[0].rect.left;
        w.frameIndex = 1;
        SetGuardArmPosition();
        EXPECT_EQ(w.parts[0].rect.left, at0 + 2);
        w.frameIndex = 3;
        SetGuardArmPosition();
        EXPECT_EQ(w.parts[0].rect.left, at0 - 2);

        // With no slot free NewGuard returns 0 and leaves guardNum at -1, so guardNum must not be
        // used as an index after a failure.
        for (SpriteGH& s : _GUARD)
            s.on = 1;
        EXPECT_EQ(NewGuard(700, 300, -1, 0), 0);
        EXPECT_EQ(guardNum, -1);
    });
}

TEST_F(CombatTest, ABusyDoorRestartsAtTheNewPoint) {
    InEffects([] {
        // A door takes the index of a free guard slot, whether or not the door sprite there is in
        // use. Guard 7 is free, so door 7 is taken over in the middle of closing and starts again
        // from frame 0.
        SpriteGH& door = _GDOOR[7];
        door.on = 1;
        door.frameIndex = 4;
        door.animDir = -1;
        ASSERT_EQ(NewGuardDoor(620, 380, 2), 1);
        EXPECT_EQ(guardNum, 7);
        EXPECT_EQ(door.frameIndex, 0);
        EXPECT_EQ(door.animDir, 1);
        // The door keeps the h of its point here and later hands it on to its guard.
        EXPECT_EQ(door.genLinkA, 620);
        EXPECT_EQ(door.facing, -1);
        EXPECT_EQ(door.rect.bottom, kFloor);
        EXPECT_EQ(door.generator, 2);
    });
}

TEST_F(CombatTest, AGuardTurnsAtAHighWallSoonerWithItsCrossbowUp) {
    InEffects([] {
        Level& room = placement::Room();
        room.SetPiece(3, room.GetPieceNumber(240, 400), 2929); // x 224 to 255, mask 255
        // Far above the guard, so the hero is not noticed and the wall alone decides the turn.
        HeroOnFloorAt(100, 100);
        // The guard's centre at 211 is 13 pixels short of the wall at 224. Walking (phase 1) he
        // still takes his step of 3. With the crossbow up (phase 2) he needs more room and turns,
        // and in the turning tick he does not move.
        for (const auto& [phase, turns] : {std::pair{1, false}, {2, true}}) {
            SpriteGH& g = Guard(211, 1);
            g.phase = uint8_t(phase);
            const short left = g.rect.left;
            MoveGuards();
            EXPECT_EQ(g.facing == -1, turns) << phase;
            EXPECT_EQ(g.rect.left, turns ? left : left + 3) << phase;
        }
    });
}

TEST_F(CombatTest, NoticingNeedsTheHeroWithin39PixelsAndAimsIn3Ticks) {
    InEffects([] {
        // Rise of the hero's feet above the guard's floor: 39 pixels up or down is noticed, 40 is
        // not. The guard faces left while the hero is on his right, so facing away does not
        // prevent it.
        for (const auto& [rise, noticed] : {std::pair{39, 1}, {40, 0}, {-39, 1}, {-40, 0}}) {
            SpriteGH& g = Guard(200, -1);
            HeroOnFloorAt(600, short(kFloor - rise));
            MoveGuards();
            EXPECT_EQ(g.toggle, noticed) << rise;
        }
        SpriteGH& g = Guard(200, -1);
        HeroOnFloorAt(600);
        MoveGuards();
        // The delay of 30 is set and counted once in the same tick, hence 29.
        EXPECT_EQ(g.guardTimer, 29) << "first sight: 30 ticks";
        Move(2);
        EXPECT_EQ(g.phase, 4);
        // A jumping hero keeps the flag, wherever he is.
        placement::StartFrameSet(HERO, FrameId::jumpFRAME);
        // At the top of the room the hero is far beyond the 39 pixels. Only his jumping set keeps
        // the flag up.
        HERO.rect = Rect{0, 600, 64, 632};
        MoveGuards();
        EXPECT_EQ(g.toggle, 1);
    });
}

TEST_F(CombatTest, AGuardShootsAfterItsDelayButNotAtASafeCell) {
    InEffects([] {
        for (const bool safe : {false, true}) {
            // An arrow left over from the first round would pass for a shot in the second.
            for (SpriteGH& a : _ARROW)
                a.Reset();
            Level& room = placement::Room();
            // The cell just above the floor at x 600, where the hero's feet are. The marker piece
            // is written in both rounds, 0 for the plain one, so that nothing already in the cell
            // decides the result.
            const int32_t cell = room.GetPieceNumber(600, kFloor - 8);
            room.SetPiece(placement::kMarkerLayer, cell, safe ? 3084 : 0);
            SpriteGH& g = Guard(300, 1);
            HeroOnFloorAt(600);
            int shotAt = 0;
            for (int tick = 1; tick <= 400 && !shotAt; ++tick) {
                MoveGuards();
                // A guard's arrow has the same index as the guard, so guard 4 shoots arrow 4.
                if (_ARROW[4].on)
                    shotAt = tick;
            }
            if (safe) {
                EXPECT_EQ(shotAt, 0);
                continue;
            }
            ASSERT_GT(shotAt, 30) << "not before the first-sight delay";
            const SpriteGH& a = _ARROW[4];
            EXPECT_EQ(a.hSpeed, 20);
            EXPECT_EQ(a.rect.right - a.rect.left, 24);
            // After the shot the timer holds 60 ticks before the next one.
            EXPECT_EQ(g.guardTimer, 60);
        }
    });
}

TEST_F(CombatTest, ArrowsFlyInStepsStickQuiverAndBounceOffABarrier) {
    InEffects([] {
        SpriteGH& a = Placed(_ARROW[2], FrameId::arrowFRAME, Rect{300, 100, 304, 124});
        a.facing = 1;
        a.hSpeed = 20;
        a.timer = 10;
        MoveGuards();
        EXPECT_EQ(a.rect.left, 120) << "8 + 8 + 4";

        // Stuck in the room's wall: quivers 8 ticks, rests 11, gone on the 20th.
        Level& room = placement::Room();
        // Cells are 32 pixels wide, so this one covers x 384 to 415. The arrow's tip starts at 374
        // and goes to 382 and then 390, so the wall is met in the second part of the step and not
        // at its end.
        const int32_t wall = room.GetPieceNumber(400, 300);
        room.SetPiece(3, wall, 2929);
        a.rect = Rect{300, 350, 304, 374};
        MoveGuards();
        ASSERT_EQ(a.action, FrameId::arrowstickFRAME);
        EXPECT_EQ(a.timer, 19) << "counted in the tick it sticks";
        int quivers = 0, rests = 0, tick = 0;
        // Frames other than 0 count as quivering. Adding a.on leaves out the tick in which the
        // arrow goes, so the counts are 8 + 11 = 19 while the loop runs 20 ticks.
        while (a.on && tick < 40) {
            MoveGuards();
            ++tick;
            (a.frameIndex != 0 ? quivers : rests) += a.on;
        }
        EXPECT_EQ(tick, 20);
        EXPECT_EQ(quivers, 8);
        EXPECT_EQ(rests, 11);

        // A barrier bar in the wall sends it back.
        room.SetPiece(4, wall, 541);
        SpriteGH& b = Placed(_ARROW[3], FrameId::arrowFRAME, Rect{300, 350, 304, 374});
        b.facing = 1;
        b.hSpeed = 20;
        MoveGuards();
        EXPECT_EQ(b.facing, -1);
        EXPECT_EQ(b.hSpeed, -20);
        EXPECT_EQ(b.action, FrameId::arrowFRAME);
    });
}

TEST_F(CombatTest, KnockedDownGuardsLieBySkillOrForGood) {
    // Skill and the ticks a guard lies after a rock: 150 on Novice, 75 on skill 3.
    for (const auto& [skill, lyingTicks] : {std::pair{0, 150}, {3, 75}}) {
        const int lies = lyingTicks;
        InEffects(
            [lies] {
                SpriteGH& g = Guard(200, 1);
                EXPECT_EQ(HitGuard(&HERO, kHitRock, &g.rect), 1);
                EXPECT_EQ(g.action, FrameId::guardfallFRAME);
                EXPECT_EQ(g.timer, lies);
                int walking = 0;
                for (int tick = 1; tick <= 400 && !walking; ++tick) {
                    AnimateGuards();
                    if (g.action == FrameId::guardwalkFRAME)
                        walking = tick;
                }
                // Three ticks come before the lying and three after it, and walking starts in the
                // next: 157 on Novice, 82 on skill 3.
                EXPECT_EQ(walking, 3 + lies + 3 + 1);
                EXPECT_EQ(g.phase, 1);
                EXPECT_EQ(g.parts[0].on, 1);
            },
            skill);
    }
    InEffects([] {
        SpriteGH& g = Guard(200, 1);
        guardNum = 4;
        HitGuard(&HERO, kHitHand, &g.rect);
        // A timer of -1 means for good: it is not counted down, so the guard still lies there
        // after 400 ticks.
        EXPECT_EQ(g.timer, -1);
        for (int tick = 0; tick < 400; ++tick)
            AnimateGuards();
        EXPECT_EQ(g.action, FrameId::guardfallFRAME);
        EXPECT_EQ(g.on, 1);

        SpriteGH& burnt = Guard(200, 1);
        guardNum = 4;
        // A burning guard falls too, but he ends in smoke. doneFlag marks the smoke in tick 34 and
        // the guard is off in tick 35.
        HitGuard(&HERO, kHitFireball, &burnt.rect);
        EXPECT_EQ(burnt.colorTable, fireTABLE);
        int smoked = 0, gone = 0;
        for (int tick = 1; tick <= 100 && !gone; ++tick) {
            AnimateGuards();
            if (burnt.doneFlag && !smoked)
                smoked = tick;
            if (!burnt.on)
                gone = tick;
        }
        EXPECT_EQ(smoked, 3 + 30 + 1);
        EXPECT_EQ(gone, smoked + 1);
    });
}

TEST_F(CombatTest, DoorsOnOneLineOpenInTurnAndLetTheirGuardsOut) {
    InEffects([] {
        ASSERT_EQ(NewGuardDoor(620, 380, -1), 1);
        SpriteGH& right = _GDOOR[7];
        // Only while the second door is made: the index comes from the free guard slots, so guard
        // 7 has to look taken for door 6 to be used. It is released below so that door 7 can let
        // its own guard out.
        _GUARD[7].on = 1; // the second door takes the next index
        ASSERT_EQ(NewGuardDoor(200, 380, -1), 1);
        _GUARD[7].on = 0;
        SpriteGH& left = _GDOOR[6];
        EXPECT_EQ(right.facing, -1);
        EXPECT_EQ(left.facing, 1);
        bool together = false;
        for (int tick = 1; tick <= 60; ++tick) {
            AnimateGuards();
            // A frame other than 0 means that a door is moving or open. On one floor line the
            // second must wait until the first is back at 0 or gone.
            together |= right.frameIndex != 0 && left.frameIndex != 0;
        }
        EXPECT_FALSE(together);
        EXPECT_EQ(right.on, 0);
        EXPECT_EQ(left.on, 0);
        // Each guard steps out in the slot with his door's index, and he carries the h of the
        // door's point in genLinkA.
        ASSERT_EQ(_GUARD[7].on, 1);
        ASSERT_EQ(_GUARD[6].on, 1);
        EXPECT_EQ(_GUARD[7].genLinkA, 620);
    });
}

TEST_F(CombatTest, ADoorPlacesItsGuardBesideItsPoint) {
    InEffects([] {
        // The guard appears on the side his door faces away from. The door at 620 faces left and
        // puts him at 635, the one at 200 faces right and puts him at 184.
        for (const auto& [h, offset] : {std::pair{620, 15}, {200, -16}}) {
            // Both tables are emptied for each point, so that door 7 and guard 7 are used every
            // time.
            for (SpriteGH& s : _GUARD)
                s.Reset();
            for (SpriteGH& s : _GDOOR)
                s.Reset();
            ASSERT_EQ(NewGuardDoor(short(h), 380, -1), 1);
            for (int tick = 0; tick < 5; ++tick)
                AnimateGuards();
            ASSERT_EQ(_GUARD[7].on, 1) << h;
            EXPECT_EQ(CentreH(_GUARD[7].rect), h + offset);
        }
    });
}

// The hit table: armour, stone and kind give the result and the state.
TEST_F(CombatTest, HitsOnGuardsByStateAndKind) {
    InEffects([] {
        // Armour and stone are told by the colour tables, and a stone guard has alive at 0 as
        // well.
        enum State { kPlain, kArmoured, kStone };
        struct Case {
            State state;
            int8_t kind;
            int16_t result;
            int16_t action; // 0: gone
            int16_t timer;
        };
        // A timer of -1 means that he lies for good, as after a sword or a thrown weapon. Armour
        // stops rocks and fireballs, which still count as hits with result 1, but not the sword. A
        // stone guard gives 0 for rock and bolt and is destroyed by the sword. A stone ball leaves
        // a plain guard in his walking set with a timer of 10.
        const Case cases[] = {
            {kPlain, kHitRock, 1, FrameId::guardfallFRAME, 120},
            {kPlain, kHitBolt, 1, FrameId::guardfallFRAME, 120},
            {kPlain, kHitSword, 1, FrameId::guardfallFRAME, -1},
            {kPlain, kHitThrown, 1, FrameId::guardfallFRAME, -1},
            {kPlain, kHitBlast, 1, FrameId::guardfallFRAME, 30},
            {kPlain, kHitStoneball, 1, FrameId::guardwalkFRAME, 10},
            {kArmoured, kHitRock, 1, FrameId::guardwalkFRAME, 0},
            {kArmoured, kHitFireball, 1, FrameId::guardwalkFRAME, 0},
            {kArmoured, kHitSword, 1, FrameId::guardfallFRAME, -1},
            {kStone, kHitRock, 0, FrameId::guardwalkFRAME, 0},
            {kStone, kHitBolt, 0, FrameId::guardwalkFRAME, 0},
            {kStone, kHitSword, 1, 0, 0},
        };
        for (const Case& c : cases) {
            SpriteGH& g = Guard(200, 1);
            if (c.state == kArmoured)
                g.colorTable = g.colorTable2 = mgguardTABLE;
            if (c.state == kStone) {
                g.colorTable = g.colorTable2 = stoneTABLE;
                g.alive = 0;
            }
            guardNum = 4;
            const std::string what = std::to_string(c.state) + "/" + std::to_string(c.kind);
            // No attacker is passed, so state and kind alone give the result.
            EXPECT_EQ(HitGuard(nullptr, c.kind, &g.rect), c.result) << what;
            // Checked before the guards that are gone are skipped: a hit is heard even when it
            // does nothing or destroys the guard.
            EXPECT_NE(g.soundChan, nullptr) << what;
            if (c.action == 0) {
                EXPECT_EQ(g.on, 0) << what;
                continue;
            }
            EXPECT_EQ(g.action, c.action) << what;
            EXPECT_EQ(g.timer, c.timer) << what;
        }
    });
}

TEST_F(CombatTest, TheFirstShatteredGuardLeavesACrossbowAndASecret) {
    InEffects([] {
        // The secret is given only while this flag is 0, so it is cleared to make the next
        // crossbow the first.
        heroFILE.special[kGotCrossbow] = 0;
        // Weapon slots are filled from the top. With all of them empty the first crossbow lands in
        // 9 and the second in 8.
        for (Weapon& w : _WEAP)
            w.Reset();
        SpriteGH& g = Guard(200, 1);
        g.colorTable = g.colorTable2 = stoneTABLE;
        GuardShatter(&g);
        EXPECT_EQ(g.on, 0);
        EXPECT_EQ(heroFILE.special[kGotCrossbow], 1);
        EXPECT_NE(ChannelOf(&secretSND), nullptr);
        EXPECT_EQ(_WEAP[9].on, 1);
        EXPECT_EQ(_WEAP[9].action, FrameId::crossbowFRAME);
        // The first secret's sound may still be playing and would be taken for a second one.
        QuietAllChans();
        SpriteGH& again = Guard(200, 1);
        GuardShatter(&again);
        EXPECT_EQ(ChannelOf(&secretSND), nullptr);
        EXPECT_EQ(_WEAP[8].action, FrameId::crossbowFRAME);
    });
}
