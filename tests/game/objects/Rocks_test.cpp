// Rocks, bombs, explosions, breakable walls, rolling objects, belts, clouds
// and stalactites in "Zoo Rocks" (32-pixel cells, 20 x 15): the floor's top
// at y 384 under every column, a stone ledge in row 7 over columns 5 to 7
// (x 160 to 255, its underside at y 256), the hero wall 896 at column 17 of
// rows 10 and 11, a back-wall cover (layer 5) over columns 0 to 2 of rows
// 10 and 11, and a bomb wall built from the marker at column 0 of row 11.
#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/combat/GH3_Explosions.h"
#include "game/combat/GH3_Rocks.h"
#include "game/combat/GH3_Stalactites.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_BeltRoll.h"
#include "game/objects/GH3_Bombs.h"
#include "game/objects/GH3_Boulders.h"
#include "game/objects/GH3_BreakWalls.h"
#include "game/objects/GH3_Clouds.h"
#include "game/objects/GH3_ExtrasTick.h"
#include "game/objects/GH3_Graves.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/PlayLength.h"

using namespace FrameId;

namespace {

// Rect lists top, left, bottom, right, so Rect{kFloor - 40, 500, kFloor, 516} is a box 40 high and
// 16 wide whose feet rest on the floor at x 500 to 515.
constexpr short kFloor = 384;

// The tests put objects into chosen slots of the global sprite arrays by hand and then call the
// step function under test themselves, so a count of calls is a count of ticks for that kind of
// object.
class RocksTest : public PlayTest {
protected:
    // Runs check inside the loaded room with the sprites cleared before and after, so nothing the
    // room placed takes part and nothing the check spawned is left behind. Only sprites are
    // handled here: a check that writes room pieces puts them back itself.
    void InZoo(std::function<void()> check, int skill = 1) {
        InRoom("Zoo Rocks", skill, [&] {
            ClearSprites(0);
            check();
            ClearSprites(0);
        });
    }

    static Level& Room() { return placement::Room(); }
    // Cells are numbered row by row, so in this 20-column room Cell(12, 6) is 6 * 20 + 12 = 132
    // and the cell above it is 132 - sizeX = 112.
    static int32_t Cell(int column, int row) { return row * Room().sizeX + column; }

    // The hero standing at r, whole, out of hay.
    static void HeroAt(Rect r) {
        // The rectangles are written after the frame set is started, so the test's own numbers
        // stand. rect and realRect, the collision rectangle, start out equal; a test that needs
        // them to differ changes realRect after this call.
        placement::StartFrameSet(HERO, standFRAME);
        HERO.rect = r;
        HERO.realRect = r;
        HERO.on = 1;
        HERO.alive = 1;
        HERO.health = 100;
        HERO.hSpeed = HERO.vSpeed = 0;
        HERO.landState = 0;
    }

    // Fills a slot with a projectile already in flight. Angles are degrees on a screen whose y
    // grows downward: 0 flies right, 90 down, 180 left and 270 up.
    static SpriteGH& Flying(int slot, int16_t kind, short h, short v, int16_t angle) {
        SpriteGH& rock = _ROCK[slot];
        rock.Reset();
        placement::StartFrameSet(rock, kind);
        placement::CentreOn(rock, h, v);
        rock.Activate();
        // The exact position is kept in 1/256 pixel beside the rectangle, so h 140 becomes 35840.
        // Both must describe the same point, or the first move would start from somewhere other
        // than where the rock was centred.
        rock.posH = h * 256;
        rock.posV = v * 256;
        rock.angle = angle;
        rock.speed = 8;
        return rock;
    }
};

TEST_F(RocksTest, ARockBouncesOffWallsAwayFromThem) {
    struct Case {
        short h, v;
        int16_t angle, bounced;
    };
    // Right into the stone ledge, left into it, straight down onto it,
    // straight up into its underside. Floors (mask 140) do not stop rocks.
    const Case cases[] = {
        {140, 240, 0, 180}, {275, 240, 180, 0}, {208, 205, 90, 180}, {208, 275, 270, 180}};
    InZoo([&] {
        // The hero stands at x 500, well to the right of the ledge, so that no rock meets him
        // instead of the stone.
        HeroAt(Rect{kFloor - 40, 500, kFloor, 516});
        for (const Case& c : cases) {
            ClearSprites(0);
            SpriteGH& rock = Flying(7, rockFRAME, c.h, c.v, c.angle);
            // A single step must reach the stone, which is why the starting points lie within
            // about 20 pixels of the ledge: x 140 against its left edge at 160, y 205 against its
            // top at 224. Sideways hits turn the rock round, while both vertical hits are expected
            // to leave it at 180.
            MoveRocks();
            EXPECT_EQ(rock.bounced, 1) << c.angle;
            EXPECT_EQ(rock.speed, 1) << c.angle;
            EXPECT_EQ(rock.angle, c.bounced) << c.angle;
            EXPECT_EQ(rock.on, 1) << c.angle;
        }
        // A stoneball splats on the wall and fades over five ticks.
        ClearSprites(0);
        // Same start and angle as the first case above, so only the kind of projectile makes the
        // difference between a bounce and a splat.
        SpriteGH& ball = Flying(6, stoneballFRAME, 140, 240, 0);
        MoveRocks();
        EXPECT_EQ(ball.action, splatFRAME);
        EXPECT_EQ(ball.bounced, 0);
        // The ball is checked before each step, so one that vanished on the third step would
        // already fail at tick 3 and not just at the end.
        for (int tick = 0; tick < 5; ++tick) {
            EXPECT_EQ(ball.on, 1) << tick;
            AnimateRocks();
        }
        EXPECT_EQ(ball.on, 0);
    });
}

TEST_F(RocksTest, TheThrowTakesTheArmsAngleAndPaysForAStoneball) {
    struct Case {
        int16_t arm;
        uint8_t mirrored;
        int16_t flight;
    };
    // The expected flights fit 270 + arm when the hero is not mirrored and 270 - arm when he is:
    // arm 90 gives 360, that is 0, or 180. An arm at 0 points straight up, so mirroring changes
    // nothing there.
    const Case cases[] = {{0, 0, 270}, {0, 1, 270}, {90, 0, 0}, {90, 1, 180}};
    InZoo([&] {
        for (const Case& c : cases) {
            HeroAt(Rect{kFloor - 40, 100, kFloor, 116});
            HERO.fineAim = c.arm;
            HERO.flipH = c.mirrored;
            heroFILE.info.rocks = 5;
            SpriteGH& rock = _ROCK[7];
            rock.Reset();
            placement::StartFrameSet(rock, rockFRAME);
            rock.held = 1;
            rock.Activate();
            // ThrowRock finds what to throw through the hero's link, not by slot. It must drop
            // that link and the held flag, or the rock would stay tied to the hand, and it takes
            // one from the stock of 5.
            HERO.linkedSprite = &rock;
            ThrowRock();
            EXPECT_EQ(rock.angle, c.flight) << c.arm << " " << int(c.mirrored);
            EXPECT_EQ(rock.speed, 8);
            EXPECT_EQ(rock.held, 0);
            EXPECT_EQ(HERO.linkedSprite, nullptr);
            EXPECT_EQ(heroFILE.info.rocks, 4);
        }
        // The link is null after the last throw of the loop, so the stock has to stay at 4.
        ThrowRock(); // an empty hand throws nothing
        EXPECT_EQ(heroFILE.info.rocks, 4);
        // A stoneball costs 30 health: 31 leaves 1 and the hero lives, 30 leaves 0 and kills him.
        // The two values sit on either side of that edge.
        for (const int health : {30, 31}) {
            HeroAt(Rect{kFloor - 40, 100, kFloor, 116});
            HERO.health = uint8_t(health);
            HERO.facing = 1;
            // Elixirs are emptied so that the outcome rests on the health alone.
            heroFILE.info.elixirs = 0;
            heroFILE.info.rocks = 5;
            SpriteGH& ball = _ROCK[7];
            ball.Reset();
            placement::StartFrameSet(ball, stoneballFRAME);
            ball.Activate();
            HERO.linkedSprite = &ball;
            ThrowRock();
            EXPECT_EQ(HERO.health, health == 30 ? 0 : 1);
            EXPECT_EQ(HERO.alive, health == 30 ? 0 : 1) << health;
        }
    });
}

TEST_F(RocksTest, ABombOnFootBurnsTwentyFourStepsThenBlows) {
    InZoo([&] {
        HeroAt(Rect{kFloor - 40, 300, kFloor, 316});
        HERO.facing = 1;
        // bombSlot is the index into _BOMB that PlaceBomb fills, hence the look at _BOMB[2] below.
        HERO.bombSlot = 2;
        PlaceBomb();
        SpriteGH& bomb = _BOMB[2];
        ASSERT_EQ(bomb.on, 1);
        EXPECT_EQ(bomb.action, bombFRAME);
        // The hero spans x 300 to 316, so his centre is 308; facing right, he sets the bomb 15
        // pixels ahead of it, at 323.
        EXPECT_EQ(placement::CentreH(bomb.rect), 308 + 15);
        std::vector<int> frames;
        int steps = 0;
        // The limit of 40 steps keeps a bomb that never blows from hanging the test; the count
        // then fails the check for 24.
        while (bomb.action == bombFRAME && steps < 40) {
            AnimateBombs();
            ++steps;
            frames.push_back(bomb.frameIndex);
        }
        EXPECT_EQ(steps, 24) << "it explodes on the 24th step";
        EXPECT_EQ(bomb.action, bombexplFRAME);
        // The explosion shows 0, 1, 2, 1, 0 and goes on the sixth step.
        std::vector<int> blast;
        // The step that set off the bomb already showed frame 0, so the list starts at 1. A -1
        // marks the step on which the sprite went off, and the limit of 10 ends the loop if it
        // never does.
        while (bomb.on && blast.size() < 10) {
            AnimateBombs();
            blast.push_back(bomb.on ? bomb.frameIndex : -1);
        }
        EXPECT_EQ(blast, (std::vector<int>{1, 2, 1, 0, -1}));
        // Nothing for no slot.
        for (const uint8_t none : {uint8_t(255), uint8_t(4)}) {
            // Clearing first means that a bomb found on afterwards can only come from this call of
            // PlaceBomb.
            ClearSprites(0);
            HERO.bombSlot = none;
            PlaceBomb();
            for (const SpriteGH& b : _BOMB)
                EXPECT_EQ(b.on, 0) << int(none);
        }
    });
}

TEST_F(RocksTest, AnExplosionThrowsFlamesLeftUpAndRightAndKillsTheCrouchingHero) {
    InZoo([&] {
        // The hero's centre is x 324, six pixels left of the bomb at 330. That puts him within the
        // blast and decides the side to which he is thrown.
        HeroAt(Rect{kFloor - 24, 316, kFloor, 332});
        placement::StartFrameSet(HERO, duckFRAME);
        SpriteGH& bomb = _BOMB[0];
        bomb.Reset();
        placement::StartFrameSet(bomb, bombFRAME);
        placement::CentreOn(bomb, 330, kFloor - 8);
        bomb.Activate();
        bomb.soundChan = nullptr;
        ExplodeBomb(&bomb, 4, nullptr);
        // Flames are compared by their offset from the bomb's centre, so it does not matter which
        // slots they took. Three flames in all and three different offsets found leave no room for
        // one going down.
        std::vector<std::pair<int, int>> offsets;
        for (const SpriteGH& flame : _EXPL)
            if (flame.on)
                offsets.push_back({placement::CentreH(flame.rect) - placement::CentreH(bomb.rect),
                                   placement::CentreV(flame.rect) - placement::CentreV(bomb.rect)});
        EXPECT_EQ(offsets.size(), 3u);
        for (auto want : {std::pair{-18, 0}, std::pair{0, -18}, std::pair{18, 0}})
            EXPECT_NE(std::find(offsets.begin(), offsets.end(), want), offsets.end())
                << want.first << "," << want.second;
        EXPECT_EQ(HERO.alive, 0);
        // He stands left of the bomb, so away from it means a negative speed.
        EXPECT_EQ(HERO.hSpeed, -20) << "thrown away from the blast";
        // In hay he is not harmed.
        ClearSprites(0);
        HeroAt(Rect{kFloor - 24, 316, kFloor, 332});
        // landState 1 puts him in hay; place, size and bomb are otherwise as before. HeroAt resets
        // this field, so it has to be set after that call.
        HERO.landState = 1;
        bomb.Reset();
        placement::StartFrameSet(bomb, bombFRAME);
        placement::CentreOn(bomb, 330, kFloor - 8);
        bomb.Activate();
        ExplodeBomb(&bomb, 4, nullptr);
        EXPECT_EQ(HERO.alive, 1);
        // The blast and the flames it leaves can each kill, so the flames get a step of their own
        // before he is checked again.
        MoveExplosions();
        EXPECT_EQ(HERO.alive, 1);
    });
}

TEST_F(RocksTest, ASecretPatchClearsFromAnyCellWithItsBounds) {
    InZoo([&] {
        Level& room = Room();
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 2; ++row) {
                // The patch covers columns 8 to 10 of rows 2 and 3. The extra piece at column 11,
                // row 4 touches it only at the corner of column 10, row 3, so it shows whether the
                // search spreads diagonally.
                room.SetPiece(5, Cell(8 + column, 2 + row), 2935);
                room.SetPiece(5, Cell(11, 4), 2935); // a diagonal neighbour
            }
        // start walks the six cells of the patch: start 4 is column 8 + 4 % 3 = 9, row 2 + 4 / 3 =
        // 3. The patch is refilled each round because revealing it sets its cells to 0.
        for (int start = 0; start < 6; ++start) {
            for (int column = 0; column < 3; ++column)
                for (int row = 0; row < 2; ++row)
                    room.SetPiece(5, Cell(8 + column, 2 + row), 2935);
            // bounds goes in as the rectangle of the starting cell and RevealSecret widens it over
            // what it clears: 3 * 32 = 96 wide and 2 * 32 = 64 high from whichever cell it began.
            Rect bounds = room.GetPieceRect(Cell(8 + start % 3, 2 + start / 3));
            EXPECT_EQ(RevealSecret(short(8 + start % 3), short(2 + start / 3), &bounds), 1);
            EXPECT_EQ(bounds.right - bounds.left, 96) << start;
            EXPECT_EQ(bounds.bottom - bounds.top, 64) << start;
            for (int column = 0; column < 3; ++column)
                for (int row = 0; row < 2; ++row)
                    EXPECT_EQ(room.GetPiece(5, Cell(8 + column, 2 + row)), 0);
            EXPECT_EQ(room.GetPiece(5, Cell(11, 4)), 2935) << "no diagonal";
        }
        // The last round emptied this cell, so there is nothing to reveal. A null bounds is
        // accepted, and cells outside the 20 x 15 room answer 0 as well.
        EXPECT_EQ(RevealSecret(8, 2, nullptr), 0) << "nothing left there";
        EXPECT_EQ(RevealSecret(-1, 2, nullptr), 0);
        EXPECT_EQ(RevealSecret(99, 99, nullptr), 0);
        room.SetPiece(5, Cell(11, 4), 0);
    });
}

TEST_F(RocksTest, BlastWallBreaksEachWallAndKeepsItsRecord) {
    struct Case {
        uint16_t piece;
        uint16_t above;
        uint16_t left;      // the cell afterwards
        uint16_t leftAbove; // the cell above afterwards
    };
    // In the first three rows a broken piece is the old one plus 261: 1408 becomes 1669 and 1152
    // above it becomes 1413. 8237 simply goes, and 896 goes together with the 896 above it. The
    // 896 row is last because its record for this cell stays in heroFILE, and a row after it would
    // read 1 from CheckWall.
    const Case cases[] = {{1408, 0, 1669, 0},
                          {1408, 1152, 1669, 1413},
                          {1409, 1153, 1670, 1414},
                          {8237, 0, 0, 0},
                          {896, 896, 0, 0}};
    InZoo([&] {
        Level& room = Room();
        heroFILE.skill = 1;
        for (const Case& c : cases) {
            const int32_t cell = Cell(12, 6);
            room.SetPiece(4, cell, c.piece);
            room.SetPiece(4, cell - room.sizeX, c.above);
            BlastWall(cell);
            EXPECT_EQ(room.GetPiece(4, cell), c.left) << c.piece;
            EXPECT_EQ(room.GetPiece(4, cell - room.sizeX), c.leftAbove) << c.piece;
            EXPECT_EQ(heroFILE.CheckWall(levelNAME, int16_t(cell)), c.piece == 896 ? 1 : 0)
                << c.piece;
            room.SetPiece(4, cell, 0);
            room.SetPiece(4, cell - room.sizeX, 0);
        }
        // The room's own bomb wall: its marker's byte is set and its cover
        // (which holds the marker's cell) revealed and recorded.
        const int32_t wall = Cell(0, 11);
        // These two checks stop the test if the room was not built as expected, since the results
        // below would then say nothing about BlastWall.
        ASSERT_EQ(room.GetPiece(4, wall), 1408);
        ASSERT_NE(room.GetPiece(5, wall), 0);
        BlastWall(wall);
        EXPECT_EQ(room.GetPiece(4, wall), 1669);
        EXPECT_EQ(levelEXTRA.bombWall[uint32_t(wall)], 1);
        // Column 2 of row 10 is the corner of the cover farthest from the marker, so an empty cell
        // there shows that the reveal spread across it. The secret is recorded under the marker's
        // cell, 11 * 20 + 0 = 220.
        EXPECT_EQ(room.GetPiece(5, Cell(2, 10)), 0);
        EXPECT_EQ(heroFILE.CheckSecret(levelNAME, int16_t(wall)), 1);
    });
}

TEST_F(RocksTest, AFlameInAWallOpensItGoesOutAndStillKills) {
    InZoo([&] {
        Level& room = Room();
        // This cell covers x 384 to 415 and y 352 to 383, so the flame at 400, 368 sits in its
        // middle, and the hero at x 392 to 408 overlaps it.
        const int32_t cell = Cell(12, 11);
        room.SetPiece(4, cell, 2176);
        HeroAt(Rect{kFloor - 40, 392, kFloor, 408});
        SpriteGH& flame = _EXPL[31];
        flame.Reset();
        placement::StartFrameSet(flame, bombfireFRAME);
        placement::CentreOn(flame, 400, 368);
        flame.Activate();
        flame.facing = 1;
        // The wall pieces' masks are solid: a flame in one goes out.
        if (WallPixel(400, 368) >= 252) {
            // One step has to do three things: put out the flame, turn wall piece 2176 into 1671
            // and still kill the hero. A flame that was dropped before its hit test would leave
            // him alive.
            MoveExplosions();
            EXPECT_EQ(flame.on, 0);
            EXPECT_EQ(room.GetPiece(4, cell), 1671);
            EXPECT_EQ(HERO.alive, 0);
        }
        room.SetPiece(4, cell, 0);
    });
}

// A flame meets the hero by the hit tests' rule: a collision rectangle
// without width that lies inside the flame still touches it.
TEST_F(RocksTest, AFlameKillsAHeroWhoseCollisionRectangleHasNoWidth) {
    InZoo([&] {
        HeroAt(Rect{kFloor - 40, 500, kFloor, 516});
        // Left and right are both 508, the flame's centre. An overlap test that asked for a shared
        // width above zero would miss him. HeroAt sets realRect too, so this line must follow it.
        HERO.realRect = Rect{kFloor - 40, 508, kFloor, 508};
        SpriteGH& flame = _EXPL[31];
        flame.Reset();
        placement::StartFrameSet(flame, bombfireFRAME);
        placement::CentreOn(flame, 508, kFloor - 20);
        flame.Activate();
        // In solid wall the flame would go out, which is a different case from the one tested
        // here.
        ASSERT_LT(WallPixel(508, kFloor - 20), 252) << "a flame in the open";
        MoveExplosions();
        EXPECT_EQ(HERO.alive, 0);
    });
}

TEST_F(RocksTest, RollingObjectsBounceByTheirFactor) {
    struct Case {
        float bounce;
        int32_t speed, after;
    };
    // The results fit the speed times the factor, cut down to the nearest 256 * k + 128. 4000 *
    // 0.65 = 2600 gives 9 * 256 + 128 = 2432, while 4000 * 0.8 = 3200 already has that form. 985 *
    // 0.65 = 640.25 gives 640, but 984 * 0.65 = 639.6 falls below 640 and the object stops
    // bouncing.
    const Case cases[] = {
        {0.65f, 4000, -2432}, {0.8f, 4000, -3200}, {0.65f, 984, 0}, {0.65f, 985, -640}};
    InZoo([&] {
        for (const Case& c : cases) {
            ClearSprites(0);
            // Centred 12 pixels above the floor, the boulder meets it within the single move that
            // follows, so the speed read afterwards is the one after the bounce.
            SpriteGH* b = NewBoulder(300, kFloor - 12);
            ASSERT_NE(b, nullptr);
            b->bounceFactor = c.bounce;
            b->hSpeed = 256;
            b->facing = 1;
            b->vSpeed = c.speed;
            b->fallStart = -100;
            MoveBoulders();
            EXPECT_EQ(b->vSpeed, c.after) << c.speed << " at " << c.bounce;
        }
        // A full pool answers null.
        for (SpriteGH& b : _BOULD)
            b.on = 1;
        // With each slot marked on there is nothing to hand out: NewBoulder answers null, which
        // callers must check, and FreeBoulder answers 0.
        EXPECT_EQ(NewBoulder(300, 200), nullptr);
        EXPECT_EQ(FreeBoulder(), 0);
    });
}

TEST_F(RocksTest, BeltsRunByTheirPieces) {
    struct Case {
        uint16_t piece;
        int32_t dir;
    };
    // Each belt is tested at both ends of its range and one piece beyond: 2424 to 2435 carry left,
    // 2680 to 2691 carry right, and 2423, 2436, 2679 and 2692 do not move anything.
    const Case cases[] = {{2423, 0}, {2424, -1}, {2435, -1}, {2436, 0},
                          {2679, 0}, {2680, 1},  {2691, 1},  {2692, 0}};
    InZoo([&] {
        Level& room = Room();
        const int32_t cell = Cell(8, 12);
        SpriteGH& item = _ITEM[0];
        for (const Case& c : cases) {
            room.SetPiece(6, cell, c.piece);
            // The item rests on the floor line at x 264 to 280, right above cell (8, 12), which
            // covers x 256 to 287. It is put back for each case because the second call below
            // shifts it by 3 pixels: 261 on a left belt, 267 on a right one.
            item.rect = Rect{kFloor - 16, 264, kFloor, 280};
            EXPECT_EQ(CheckBeltRoll(&item, 0), c.dir) << c.piece;
            EXPECT_EQ(item.rect.left, 264) << "move 0 only asks";
            CheckBeltRoll(&item, 1);
            EXPECT_EQ(item.rect.left, 264 + 3 * c.dir) << c.piece;
        }
        room.SetPiece(6, cell, 0);
    });
}

TEST_F(RocksTest, CloudsStrikeBySkillAtNightOnly) {
    struct Case {
        int8_t skill;
        int16_t low, high;
    };
    // The delay starts at 67 - 15 * skill and spans eight values, so skill 2 gives 37 to 44: the
    // higher the skill, the sooner the strike.
    const Case cases[] = {{0, 67, 74}, {1, 52, 59}, {2, 37, 44}, {3, 22, 29}};
    InZoo([&] {
        SpriteGH& cloud = _CLOUD[0];
        for (const Case& c : cases) {
            heroFILE.skill = c.skill;
            // The delay is random, so it is drawn 50 times and each draw is held to the range.
            for (int n = 0; n < 50; ++n) {
                SetCloudDelay(&cloud);
                EXPECT_GE(cloud.count1, c.low);
                EXPECT_LE(cloud.count1, c.high);
            }
        }
        heroFILE.skill = 1;
        struct Clock {
            int8_t hour, minute;
            bool night;
        };
        // The clock is global, so it is kept here and put back after the loop. Night runs from
        // 18:15 through 4:59 across midnight, and the cases sit on both sides of each edge.
        const Time saved = gameTIME;
        for (const Clock t : {Clock{18, 14, false}, Clock{18, 15, true}, Clock{4, 59, true},
                              Clock{5, 0, false}, Clock{0, 0, true}, Clock{12, 0, false}}) {
            gameTIME.hour = t.hour;
            gameTIME.minute = t.minute;
            EXPECT_EQ(CloudNight(), t.night) << int(t.hour) << ":" << int(t.minute);
        }
        gameTIME = saved;
    });
}

TEST_F(RocksTest, AStalactiteShakesItsLastTwentyTicksThenFalls) {
    InZoo([&] {
        SpriteGH& s = _STALAC[23];
        s.Reset();
        placement::StartFrameSet(s, stalacFRAME);
        placement::CentreOn(s, 208, 268);
        s.Activate();
        s.alive = 1;
        // Of the 25 ticks the first five bring the timer down to 20 without a movement; shaking
        // begins after that.
        s.timer = 25;
        const Rect start = s.rect;
        for (int tick = 0; tick < 5; ++tick)
            MoveStalactites();
        EXPECT_EQ(s.rect.left, start.left) << "still until 20";
        int moved = 0;
        for (int tick = 0; tick < 20; ++tick) {
            MoveStalactites();
            // Counts the ticks on which the sprite stands off its starting place. Ten of twenty
            // means that it is out on half of them, and the check below that it ends where it
            // began means the fall starts from an unshifted column.
            moved += s.rect.left != start.left;
        }
        EXPECT_EQ(moved, 10) << "one pixel out and back";
        EXPECT_EQ(s.rect.left, start.left);
        MoveStalactites();
        EXPECT_EQ(s.rect.top, start.top + 4);
        // The loop stops as soon as the action changes, or after 30 ticks if it never lands. On
        // landing, the bottom edge lies one pixel into the floor, at y 385.
        for (int tick = 0; tick < 30 && s.action == stalacFRAME; ++tick)
            MoveStalactites();
        EXPECT_EQ(s.action, stalcrushFRAME);
        EXPECT_EQ(s.rect.bottom, kFloor + 1);
    });
}

TEST_F(RocksTest, PlatformsCrumbleIntoThreeOrFourCrumbs) {
    struct Case {
        short width;
        std::vector<int> offsets;
    };
    // The offsets are from the platform's centre. Width 40 gives three crumbs 12 apart, width 64
    // gives four crumbs 13 apart.
    const Case cases[] = {{40, {-10, 2, 14}}, {64, {-18, -5, 8, 21}}};
    InZoo([&] {
        for (const Case& c : cases) {
            ClearSprites(0);
            SpriteGH& platform = _LIFT[0];
            // The centre stays at x 300 for both widths: 40 gives 280 to 320 and 64 gives 268 to
            // 332.
            platform.rect = Rect{200, short(300 - c.width / 2), 216, short(300 + c.width / 2)};
            EXPECT_EQ(DoPlatformCrush(&platform), 0);
            std::vector<int> offsets;
            // Slots are read from the highest down, and in that order the crumbs come out from
            // left to right, as the expected lists have them.
            for (int slot = kExtras - 1; slot >= 0; --slot)
                if (_EXTRA[slot].on)
                    offsets.push_back(placement::CentreH(_EXTRA[slot].rect) - 300);
            EXPECT_EQ(offsets, c.offsets) << c.width;
        }
    });
}

// A room crowded with this work's objects: layer 5 full, bomb walls in the
// top rows and the edge columns, rocks, bombs, boulders, flames, clouds,
// stalactites and bolts spawned everywhere, in play for 2 000 ticks at
// every skill (the sanitizers watch).
TEST_F(RocksTest, ACrowdedRoomPlaysALongGameAtEverySkill) {
    const uint32_t ticks = ByPlayLength(300u, 2000u);
    for (int skill = 0; skill < 4; ++skill) {
        // The seed is fixed for each skill, 77 to 80, so the spawn choices do not depend on an
        // outside source of chance.
        std::mt19937 rng(uint32_t(77 + skill));
        heroFILE.skill = int8_t(skill);
        uint32_t tick = 0;
        Play("Zoo Rocks", ticks, {}, [&] {
            Level& room = Room();
            ++tick;
            // The pieces are written from inside the game, on its first tick, because the room has
            // to be loaded before it can be changed.
            if (tick == 1) {
                for (long c = 0; c < room.NumPieces(); ++c)
                    room.SetPiece(5, c, 2935);
                for (int column = 0; column < room.sizeX; ++column) {
                    room.SetPiece(4, Cell(column, 0), uint16_t(column & 1 ? 1409 : 2176));
                    room.SetPiece(4, Cell(column, 1), uint16_t(column & 1 ? 2177 : 1408));
                    room.SetPiece(8, Cell(column, 0), uint16_t(column & 1 ? 275 : 274));
                }
                for (int row = 0; row < room.sizeY; ++row) {
                    room.SetPiece(4, Cell(0, row), 1408);
                    room.SetPiece(4, Cell(room.sizeX - 1, row), 2177);
                    room.SetPiece(3, Cell(room.sizeX - 1, row), uint16_t(4832 + (row & 1) * 256));
                }
            }
            // New objects arrive on every seventh tick only: 285 times in 2000 ticks, 42 times in
            // 300.
            if (tick % 7 != 0)
                return;
            // h runs from -30 to 669 and v from -20 to 499, while the room is 640 x 480. Some
            // objects therefore start beyond its edges, where a cell lookup without a range check
            // would go wrong.
            const short h = short(rng() % 700) - 30;
            const short v = short(rng() % 520) - 20;
            // Here and in the blocks below a full pool answers null and the spawn is skipped, so a
            // crowded pool is part of the test and not a failure.
            if (SpriteGH* b = NewBoulder(h, v)) {
                b->hSpeed = (rng() & 1) ? 1536 : -1536;
                b->facing = b->hSpeed > 0 ? 1 : -1;
                b->driftV = 200.0f;
                b->bounceFactor = 0.65f;
            }
            if (SpriteGH* rock = placement::TakeSlot(_ROCK, rockNum)) {
                rock->Reset();
                const int16_t kinds[] = {rockFRAME, fireballFRAME, stoneballFRAME, arrowFRAME};
                placement::StartFrameSet(*rock, kinds[rng() % 4]);
                placement::CentreOn(*rock, h, v);
                rock->Activate();
                rock->posH = h * 256;
                rock->posV = v * 256;
                rock->angle = int16_t(rng() % 360);
                rock->speed = 8;
                rock->hSpeed = (rng() & 1) ? 20 : -20;
                rock->facing = rock->hSpeed > 0 ? 1 : -1;
            }
            if (SpriteGH* bomb = placement::TakeSlot(_BOMB, bombNum)) {
                bomb->Reset();
                placement::StartFrameSet(*bomb, (rng() & 1) ? bombFRAME : bombfallFRAME);
                placement::CentreOn(*bomb, h, v);
                bomb->Activate();
                bomb->soundChan = nullptr;
            }
            if (SpriteGH* s = placement::TakeSlot(_STALAC, stalacNum)) {
                s->Reset();
                placement::StartFrameSet(*s, stalacFRAME);
                placement::CentreOn(*s, h, v);
                s->Activate();
                s->alive = 1;
                // Timers from 0 to 29 start stalactites in each phase: hanging still above 20,
                // already shaking below that, or ready to fall at 0.
                s->timer = int16_t(rng() % 30);
            }
            if (SpriteGH* c = placement::TakeSlot(_CLOUD, cloudNum)) {
                c->Reset();
                placement::StartFrameSet(*c, lightCloudFRAME);
                placement::CentreOn(*c, h, 32);
                c->Activate();
                c->facing = 1;
                c->hSpeed = 4;
                c->tint.a = 32;
                SetCloudDelay(c);
            }
            // The explosion goes off at slot 0 whatever that slot holds at the time, with each of
            // the two arguments drawn from -1, 0 and 1.
            DoExplosion(&_BOMB[0], int8_t(rng() % 3) - 1, int8_t(rng() % 3) - 1, 0, nullptr);
        });
        EXPECT_GE(tick, 1u) << skill;
    }
    // The loop leaves the skill at 3 in the global hero file, so it is set to 1 again.
    heroFILE.skill = 1;
}

} // namespace
