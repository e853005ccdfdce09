// Pest spawning, the bounds test, the smashed bottle and the walkers'
// helpers (exits, turning, bomb walls).
#include "engine/core/QN_Random.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SpriteMoves.h"
#include "tests/game/pests/PestsFixture.h"

using namespace FrameId;

// Exercises pests one call at a time in a room whose sprites were cleared beforehand. Pests come
// either from the spawners, which return 1 or 0 and leave pestNum on the new slot, or from Pest,
// which puts one straight into a chosen slot of _PEST. The functions under test share that table,
// pestNum and the room's piece layers, so a check through _PEST[pestNum] has to come before the
// next spawn. Rectangles are written top, left, bottom, right.
TEST_F(PestsTest, SpawnersFillFromTheTopTakeTheGeneratorsSettingsAndDropWhenFull) {
    InCritters([] {
        Generator& g = _GENER[5];
        g.Reset();
        g.active = 1;
        g.area = {380, 300, 400, 332};
        g.facing = 1;
        g.ratFlag = 3;
        ASSERT_EQ(NewRat(400, 400, 5, 1, 2), 1);
        EXPECT_EQ(pestNum, 35);
        const SpriteGH& rat = _PEST[35];
        EXPECT_EQ(rat.action, ratwalkFRAME);
        EXPECT_EQ(rat.facing, 1);
        EXPECT_EQ(rat.hSpeed, 2);
        EXPECT_EQ(rat.flipH, 0);
        EXPECT_EQ(rat.rect.bottom, kFloor) << "let down onto the floor";
        EXPECT_GE(rat.ropeSlot, 1);
        EXPECT_LE(rat.ropeSlot, 3);
        EXPECT_EQ(rat.generator, 5);
        EXPECT_EQ(g.liveCount, 1);

        // A bottle from a slot outside the table has no shelf zone; one
        // from a generator takes its rectangle; breaking it keeps the count.
        ASSERT_EQ(NewBottle(300, 200, 20), 1);
        EXPECT_EQ(_PEST[pestNum].auxRect, (Rect{0, 0, 0, 0}));
        ASSERT_EQ(NewBottle(300, 200, 5), 1);
        EXPECT_EQ(_PEST[pestNum].auxRect, g.area);
        EXPECT_EQ(_PEST[pestNum].timer, 15);
        // The rat and the second bottle make 2; the bottle given slot 20 did not add to this
        // generator.
        EXPECT_EQ(g.liveCount, 2);
        // Takes no argument: it breaks the pest pestNum is on, here the bottle just spawned.
        BreakBottle();
        EXPECT_EQ(_PEST[pestNum].on, 0);
        EXPECT_EQ(g.liveCount, 2);

        // With no slot free a spawner returns 0, sets pestNum to -1 and leaves the generator's
        // count alone, so pestNum must not index the table after a failed spawn.
        for (SpriteGH& s : _PEST)
            s.on = 1;
        EXPECT_EQ(NewRat(400, 400, 5, 1, 2), 0);
        EXPECT_EQ(pestNum, -1);
        EXPECT_EQ(g.liveCount, 2);
        for (char kind : {char(4), char(11)})
            EXPECT_EQ(NewRat(400, 400, -1, 1, kind), 0);
        EXPECT_EQ(NewSpider(400, 140, -1), 0);
        EXPECT_EQ(NewMosquitoBird(3, 400, 200), 0);
        g.active = 0;
    });
}

TEST_F(PestsTest, OnARopeRatsClimbDownAndSnakesTwistBehindTheSpawnPoint) {
    InCritters([] {
        // Column 12 starts at x 384 and rows 9 to 12 span y 288 to 415, so the spawn point (400,
        // 340) lies on the rope.
        for (int row = 9; row <= 12; ++row)
            Room().SetPiece(4, Cell(12, row), kRopePiece);
        // The rope's mask covers x 396 to 403.
        struct Case {
            char kind;
            int16_t set;
            int behind;
        } cases[] = {{2, ratfallFRAME, 6}, {4, snaketwistFRAME, 2}, {11, grubfallFRAME, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.kind));
            ASSERT_EQ(NewRat(400, 340, -1, 0, c.kind), 1);
            const SpriteGH& s = _PEST[pestNum];
            EXPECT_EQ(s.action, c.set);
            // No generator fixes the facing here, so the expected place is worked out from the
            // facing the pest got: a rat facing right is centred at 394, one facing left at 406.
            EXPECT_EQ(placement::CentreH(s.rect), 400 - c.behind * s.facing);
            EXPECT_EQ(placement::CentreV(s.rect), 340) << "not dropped to the floor";
            EXPECT_EQ(s.vSpeed, c.kind == 2 ? 10 : 0);
            EXPECT_EQ(s.flipH, s.facing < 0 ? 1 : 0);
        }
    });
}

TEST_F(PestsTest, TheBoundsTestKeepsBottlesTheDeadAndAOnePixelOverlap) {
    InCritters([] {
        const Rect area = Room().drawRect;
        // A 16 pixel wide pest placed here ends 24 pixels short of the room's left edge, wholly
        // outside.
        const short out = short(area.left - 40);
        SpriteGH& rat = Pest(30, kPestRat, ratwalkFRAME, Rect{384, out, 400, short(out + 16)});
        rat.markerCell = int32_t(Cell(20, 12));
        rat.markerPiece = 257;
        CheckPestBounds();
        EXPECT_EQ(rat.on, 0);
        EXPECT_EQ(Room().GetPiece(8, Cell(20, 12)), 257) << "the marker is given back";

        SpriteGH& edge = Pest(29, kPestRat, ratwalkFRAME,
                              Rect{384, short(area.left - 15), 400, short(area.left + 1)});
        // One past the last valid cell index, so giving the marker back must be skipped when this
        // pest goes.
        edge.markerCell = int32_t(Room().NumPieces());
        CheckPestBounds();
        EXPECT_EQ(edge.on, 1) << "one pixel inside";
        // The right edge now equals the area's left edge. Right edges are exclusive, so nothing
        // overlaps any more.
        OffsetSprite(edge, -1, 0);
        CheckPestBounds();
        EXPECT_EQ(edge.on, 0) << "a marker cell past the room is not written";

        Pest(28, kPestBottle, bottleFRAME, Rect{384, out, 400, short(out + 16)});
        CheckPestBounds();
        EXPECT_EQ(_PEST[28].on, 1);
        // Pest returns the sprite alive, so the flag is cleared afterwards. A living pest in this
        // place would be turned off, as the rat was.
        Pest(27, kPestBat, bathangFRAME, Rect{384, out, 400, short(out + 16)}).alive = 0;
        CheckPestBounds();
        EXPECT_EQ(_PEST[27].on, 1);
    });
}

TEST_F(PestsTest, ExitsOpenWithinSevenPixelsAndBombWallsClipHalfACell) {
    InCritters([] {
        // The exit cell x 640 to 671, centre 656, row 12.
        Room().SetPiece(8, Cell(20, 12), 3600);
        // The offset is from the pest's centre to the exit's: at 7 the centre is 663 and the exit
        // opens, at 8 it is 664 and does not.
        for (const auto& [dh, exits] : {std::pair{7, 1}, {8, 0}, {-7, 1}, {-8, 0}}) {
            const short c = short(656 + dh);
            SpriteGH& s =
                Pest(20, kPestRat, ratwalkFRAME, Rect{400, short(c - 8), kFloor, short(c + 8)});
            EXPECT_EQ(CheckPestExit(&s), exits) << dh;
        }
        SpriteGH& snake = Pest(21, kPestSnake, snakeFRAME, Rect{400, 100, kFloor, 116});
        snake.colorTable = medusaTABLE;
        EXPECT_EQ(CheckPestExit(&snake), 0);
        // Moves the centre from 108, in column 3, to 12, in column 0.
        OffsetSprite(snake, -96, 0);
        EXPECT_EQ(CheckPestExit(&snake), 1) << "a medusa snake leaves by the room's first column";
        snake.exited = 1;
        OffsetSprite(snake, 300, 0);
        EXPECT_EQ(CheckPestExit(&snake), 1) << "the flag is never cleared here";

        // Cell x 704 to 735 of row 12; the pest's feet probe 8, then 16 px ahead.
        struct Case {
            // Layer 4 pieces of cells 22 and 23. The expected left and right are a 12 pixel strip
            // starting 2 pixels into one half of a cell: 704 + 2 = 706 for the left half, 720 + 2
            // = 722 for the right.
            uint16_t nearPiece, farPiece;
            uint8_t found;
            short left, right;
        } cases[] = {{1408, 0, 1, 706, 718},
                     {1409, 0, 1, 722, 734},
                     {2177, 1408, 1, 722, 734},
                     {0, 2176, 1, 738, 750},
                     {0, 0, 0, 0, 0}};
        for (const Case& c : cases) {
            Room().SetPiece(4, Cell(22, 12), c.nearPiece);
            Room().SetPiece(4, Cell(23, 12), c.farPiece);
            // Centre 696 facing right: 8 ahead is 704 (cell 22). Centre 724:
            // 8 ahead is 732 (cell 22), 16 ahead 740 (cell 23).
            const short c0 = c.farPiece && !c.nearPiece ? 724 : 696;
            // From centre 696 both probes, 704 and 712, fall in cell 22, so in the third row the
            // piece in cell 23 is out of reach.
            SpriteGH& s =
                Pest(22, kPestRat, ratwalkFRAME, Rect{400, short(c0 - 8), kFloor, short(c0 + 8)});
            s.facing = 1;
            // Zeroed so that a strip found for an earlier row cannot pass for this row's result;
            // the last row finds nothing and expects zeros.
            s.probeRect = {0, 0, 0, 0};
            EXPECT_EQ(CheckBombWalls(&s), c.found) << c.nearPiece << " " << c.farPiece;
            EXPECT_EQ(s.probeRect.left, c.left);
            EXPECT_EQ(s.probeRect.right, c.right);
            if (c.found) {
                EXPECT_EQ(s.probeRect.top, 384);
            }
        }

        SpriteGH& r = Pest(23, kPestRat, ratwalkFRAME, Rect{400, 100, kFloor, 116});
        r.facing = 1;
        r.hSpeed = 2;
        // Acts on pestNum, which Pest has just set to 23. Facing, speed and flip change together,
        // and a second call restores all three.
        PestReverse();
        EXPECT_EQ(r.facing, -1);
        EXPECT_EQ(r.flipH, 1);
        EXPECT_EQ(r.hSpeed, -2);
        PestReverse();
        EXPECT_EQ(r.facing, 1);
        EXPECT_EQ(r.flipH, 0);
        EXPECT_EQ(r.hSpeed, 2);
    });
}
