// The view activation on the zoo rooms: markers become sprites just
// outside the view, far sprites go off and give their markers back, and
// sprites wrap through the side warps. Each check runs inside the first
// logic tick of a game in the room, with the view set by hand.
#include <array>
#include <functional>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_ObjectListing.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/PlayFixture.h"

namespace {

// The layer handed to GetPiece and SetPiece for markers; the moon gate test writes its gates to
// layer 3 instead.
constexpr char kMarkers = 8;
constexpr uint16_t kBat = 0x100;

Level& Room() {
    return *APPL.mainLevel;
}

// Cells count row by row: in a room 40 cells wide, column 8 of row 3 is 3 * 40 + 8 = 128.
int32_t CellAt(int column, int row) {
    return row * Room().sizeX + column;
}

// Counts by cell, so bats from other markers don't disturb a test. The test of on matters because
// a slot switched off keeps its markerCell.
int BatsMadeFrom(int32_t cell) {
    int n = 0;
    for (const SpriteGH& p : _PEST)
        n += p.on && p.kind == 1 && p.markerCell == cell;
    return n;
}

// An empty room of sprites with one marker put down.
void OnlyMarker(int32_t cell, uint16_t marker) {
    // Sprites made by earlier scans go first, so that one of them can't be counted as the new
    // marker's. Just the given cell is written here; markers elsewhere are not this helper's
    // concern.
    ClearSprites(0);
    Room().SetPiece(kMarkers, cell, marker);
}

// Turns a Rect into an array that gtest can compare and print whole, in the order the Rect
// initialisers use: top, left, bottom, right.
std::array<short, 4> Sides(const Rect& r) {
    return {r.top, r.left, r.bottom, r.right};
}

} // namespace

class ViewActivationTest : public PlayTest {};

TEST_F(ViewActivationTest, TheFirstScanMakesTheBatsOfTheActionAreaOnly) {
    // No scan is called here: the checks read what the game's own first scan left behind.
    InRoom("Zoo Pests", 1, [] {
        EXPECT_EQ(BatsMadeFrom(CellAt(8, 3)), 1) << "inside the first view";
        EXPECT_EQ(BatsMadeFrom(CellAt(21, 3)), 1) << "the action area's last column";
        // Column 22 is the first one past the area, so its marker must still be in the layer,
        // while the marker of a bat already made reads 0.
        EXPECT_EQ(BatsMadeFrom(CellAt(22, 3)), 0);
        EXPECT_EQ(Room().GetPiece(kMarkers, CellAt(22, 3)), kBat);
        EXPECT_EQ(Room().GetPiece(kMarkers, CellAt(8, 3)), 0) << "consumed";
        int listed = 0;
        for (const std::string& line : ListRoomObjects())
            listed += line.find("obj _PEST") == 0 &&
                      line.find(" action 106 ") != std::string::npos &&
                      line.find(" marker 0x100 ") != std::string::npos;
        // The bats of columns 8 and 21. Their lines still show marker 0x100 although the cells are
        // now 0, since the sprite keeps the piece it came from.
        EXPECT_EQ(listed, 2);
    });
}

TEST_F(ViewActivationTest, AVisibleMarkerWaitsUntilTheViewLeavesIt) {
    InRoom("Zoo Pests", 1, [] {
        const int32_t cell = CellAt(8, 3);
        OnlyMarker(cell, kBat);
        Room().SetXY(0, 0);
        ActivateViewSprites(0);
        EXPECT_EQ(BatsMadeFrom(cell), 0) << "inside the view";
        // Argument 1 marks a first scan, which also makes the markers in plain view. The view
        // hasn't moved since the scan above, so the argument alone makes the difference.
        ActivateViewSprites(1);
        EXPECT_EQ(BatsMadeFrom(cell), 1) << "at once on a first scan";
        // The scan above used the marker up and left its bat on; both have to be undone before the
        // third scan can prove anything.
        OnlyMarker(cell, kBat);
        Room().SetXY(300, 0); // the cell (256..288) left of the view, inside the action area
        ActivateViewSprites(0);
        EXPECT_EQ(BatsMadeFrom(cell), 1);
    });
}

TEST_F(ViewActivationTest, TheScanTakesOneMoreColumnOffTheCellGrid) {
    InRoom("Zoo Pests", 1, [] {
        const int32_t cell = CellAt(24, 3);
        struct Case {
            short h;
            int bats;
        };
        // Cells are 32 pixels wide. At h 64 the view starts exactly on column 2 and the scan ends
        // at column 23, two past the 21 it reaches from h 0. At h 70 it starts 6 pixels into
        // column 2, so one more column, 24, is scanned.
        for (const Case c : {Case{64, 0}, Case{70, 1}}) {
            OnlyMarker(cell, kBat);
            Room().SetXY(c.h, 0);
            ActivateViewSprites(0);
            EXPECT_EQ(BatsMadeFrom(cell), c.bats) << c.h;
        }
    });
}

TEST_F(ViewActivationTest, SkillTiersGateTheMarkers) {
    struct Case {
        int skill;
        uint16_t marker;
        int bats;
    };
    // Markers 0x200 and 0x300 are each tried one skill below their tier and at it: 0x200 is
    // refused at skill 1 and made at 2, 0x300 refused at 2 and made at 3.
    for (const Case c :
         {Case{1, 0x200, 0}, Case{2, 0x200, 1}, Case{2, 0x300, 0}, Case{3, 0x300, 1}})
        InRoom("Zoo Pests", c.skill, [c] {
            // Column 21 lies outside a view at h 0 but inside the action area, so an ordinary scan
            // may make it and skill is the one thing left to decide.
            const int32_t cell = CellAt(21, 3);
            OnlyMarker(cell, c.marker);
            Room().SetXY(0, 0);
            ActivateViewSprites(0);
            EXPECT_EQ(BatsMadeFrom(cell), c.bats) << c.skill << " " << c.marker;
            if (!c.bats) {
                EXPECT_EQ(Room().GetPiece(kMarkers, cell), c.marker) << "stays";
            }
        });
}

TEST_F(ViewActivationTest, AFullPestTableLeavesTheMarkerForALaterScan) {
    InRoom("Zoo Pests", 1, [] {
        const int32_t cell = CellAt(21, 3);
        OnlyMarker(cell, kBat);
        for (SpriteGH& p : _PEST)
            p.on = 1;
        // With every slot taken the call returns 0 and must not consume the marker, or the bat
        // would be lost for good.
        EXPECT_EQ(ActivateBat(Room().GetPieceRect(cell), cell, kBat), 0);
        EXPECT_EQ(Room().GetPiece(kMarkers, cell), kBat);
        // One free slot leaves no choice, so the expected cursor of 3 doesn't depend on the
        // direction in which the table is searched.
        _PEST[3].on = 0;
        Room().SetXY(0, 0);
        ActivateViewSprites(0);
        EXPECT_EQ(pestNum, 3);
        EXPECT_EQ(_PEST[3].markerCell, cell);
        EXPECT_EQ(Room().GetPiece(kMarkers, cell), 0);
    });
}

TEST_F(ViewActivationTest, FarSpritesGoOffAndGiveTheirMarkersBack) {
    InRoom("Zoo Pests", 1, [] {
        ClearSprites(0);
        Room().SetXY(0, 0);
        // Taken after SetXY, because the rectangles below are placed against the draw area of this
        // view.
        const Rect draw = Room().drawRect;
        const int32_t cell = CellAt(30, 3);
        SpriteGH& s = _MUTANT[0];
        s.Reset();
        s.on = 1;
        // The sprite lies 10 pixels beyond the draw area, so alive being 0 is all that keeps it
        // on; the marker cell must stay empty too.
        s.alive = 0;
        s.markerCell = cell;
        s.markerPiece = 0x10b;
        s.rect = Rect{100, short(draw.right + 10), 140, short(draw.right + 40)};
        CheckSpriteBounds(&s);
        EXPECT_EQ(s.on, 1) << "a dying mutant stays on";
        EXPECT_EQ(Room().GetPiece(kMarkers, cell), 0);
        s.alive = 1;
        // One pixel column is still shared with the draw area, which is enough to stay on.
        s.rect = Rect{100, short(draw.right - 1), 140, short(draw.right + 30)};
        CheckSpriteBounds(&s);
        EXPECT_EQ(s.on, 1) << "still overlapping";
        // The right side equals the draw area's left side. Right edges are exclusive, so no pixel
        // is shared and the sprite goes off, writing markerPiece back to its cell.
        s.rect = Rect{100, short(draw.left - 30), 140, draw.left};
        CheckSpriteBounds(&s);
        EXPECT_EQ(s.on, 0) << "touching the edge is outside";
        EXPECT_EQ(Room().GetPiece(kMarkers, cell), 0x10b);
        EXPECT_EQ(s.markerCell, cell);
    });
}

TEST_F(ViewActivationTest, ALiftWarpsWithItsRidersByOneDisplacement) {
    InRoom("Zoo Pests", 1, [] {
        ClearSprites(0);
        const Rect room = Room().levelRect;
        // The two warps are equally tall, but the right one sits 32 lower (96..288 against
        // 64..256). That offset is the dy expected below.
        warpRectLEFT = Rect{64, short(room.left - 64), 256, room.left};
        warpRectRIGHT = Rect{96, room.right, 288, short(room.right + 64)};
        SpriteGH& lift = _LIFT[5];
        lift.Reset();
        placement::StartFrameSet(lift, 242);
        placement::CentreOn(lift, short(room.left - 24), 208);
        lift.on = 1;
        // An old position different from the present one makes the lift a moving sprite. The pest
        // further down also lies in the left warp, but its two rectangles are equal, so it must
        // stay.
        lift.oldRect = placement::Offset(lift.rect, 4, 0);
        HERO.on = 1;
        // The hero stands in the left warp as well; riding the lift, he must move by the lift's dx
        // and dy and keep his place on it.
        HERO.rideSprite = &lift;
        HERO.rect = Rect{150, short(room.left - 30), 200, short(room.left - 10)};
        const Rect heroBefore = HERO.rect;
        SpriteGH& still = _PEST[0];
        still.Reset();
        still.on = 1;
        still.rect = Rect{100, short(room.left - 40), 120, short(room.left - 20)};
        still.oldRect = still.rect;
        const Rect liftBefore = lift.rect;
        CheckSpriteWarpExits();
        const short dx = short(lift.rect.left - liftBefore.left);
        const short dy = short(lift.rect.top - liftBefore.top);
        EXPECT_EQ(lift.rect.left, warpRectRIGHT.left) << "its left edge at the right warp's";
        EXPECT_EQ(dy, 32) << "the same height above the warp's bottom";
        EXPECT_NE(dx, 0);
        EXPECT_EQ(HERO.rect.left - heroBefore.left, dx);
        EXPECT_EQ(HERO.rect.top - heroBefore.top, dy);
        // fineH holds the horizontal centre in 256ths of a pixel: left 100 and right 120 give 110
        // * 256 = 28160. It has to follow the warp along with the rectangle.
        EXPECT_EQ(HERO.fineH, (HERO.rect.left + (HERO.rect.right - HERO.rect.left) / 2) * 256);
        EXPECT_EQ(still.rect.left, room.left - 40) << "a still sprite stays";
        // The hero and the warp rectangles are globals that outlive this body, so the ride and the
        // warps are taken down again.
        HERO.rideSprite = nullptr;
        warpRectLEFT = warpRectRIGHT = Rect{0, 0, 0, 0};
    });
}

TEST_F(ViewActivationTest, RockHenchmenAreMadeAtResetTheLaterCellFirst) {
    InRoom("Zoo Pests", 1, [] {
        // Cell b is later because row 12 comes after row 2 in the row by row numbering; its column
        // plays no part.
        const int32_t a = CellAt(35, 2), b = CellAt(38, 12);
        OnlyMarker(a, 0x408);
        Room().SetPiece(kMarkers, b, 0x607);
        // These markers are made by the level's own activation, with no view scan involved. Slots
        // fill from the top, so slot 1 shows which cell was handled first.
        ActivateLevelSprites();
        EXPECT_EQ(_HENCH[1].markerCell, b) << "the later cell takes the top slot";
        EXPECT_EQ(_HENCH[1].markerPiece, 0x607);
        EXPECT_EQ(_HENCH[0].markerCell, a);
        EXPECT_EQ(_HENCH[0].markerPiece, 0x408);
    });
}

TEST_F(ViewActivationTest, TheSlaveGangStandsBesideItsCell) {
    InRoom("Zoo Pests", 1, [] {
        ActivateSlaves(Rect{64, 320, 96, 352}, 0, 0xfc8);
        // From the cell's corner at top 64 and left 320, the first head is 26 down and 20 across,
        // and the others follow 40 apart. The heads span 340..428 and the group 232..536, both
        // centred on 384.
        EXPECT_EQ(Sides(SLAVES.heads[0]), Sides(Rect{90, 340, 106, 348}));
        EXPECT_EQ(Sides(SLAVES.heads[1]), Sides(Rect{90, 380, 106, 388}));
        EXPECT_EQ(Sides(SLAVES.heads[2]), Sides(Rect{90, 420, 106, 428}));
        EXPECT_EQ(Sides(SLAVES.groupRect), Sides(Rect{56, 232, 156, 536}));
        EXPECT_EQ(SLAVES.active, 1);
    });
}

TEST_F(ViewActivationTest, OneViewPathFromOneSeedGivesTheSameTables) {
    std::vector<uint16_t> markers;
    auto run = [&markers](std::vector<std::string>* out) {
        // Both runs must start alike: same seed, no sprites, delays at 0 and every marker put
        // back, since the first run consumes markers. Anything carried over would show as a false
        // difference.
        mainSEED = 12345;
        ClearSprites(0);
        levelEXTRA.holeDelay = levelEXTRA.flyerDelay = grubDelay = 0;
        for (long c = 0; c < long(markers.size()); ++c)
            Room().SetPiece(kMarkers, c, markers[size_t(c)]);
        // 100 scans, h from 0 to 693, while v creeps down one pixel for every 20 across, reaching
        // 34.
        for (short h = 0; h < 700; h += 7) {
            Room().SetXY(h, short(h / 20));
            ActivateViewSprites(0);
        }
        *out = ListRoomObjects();
        for (const Spark& spark : _SPARK)
            if (spark.active)
                out->push_back("spark " + std::to_string(spark.x) + " " + std::to_string(spark.y) +
                               " " + std::to_string(spark.angle));
        // The seed at the end catches runs that drew a different number of random values even
        // where their sprites came out the same.
        out->push_back("seed " + std::to_string(mainSEED));
    };
    // The rooms whose markers the sweep meets; in the others the reset's
    // scan or the placement used them all.
    struct Case {
        const char* room;
        bool sweepMakes;
    };
    for (const Case c :
         {Case{"Zoo Pests", true}, Case{"Zoo Enemies", true}, Case{"Zoo Small", false},
          Case{"Zoo Warps", false}, Case{"Zoo Roots", true}, Case{"Zoo Sparks", true},
          Case{"Zoo Tags", true}, Case{"Zoo Props", true}})
        InRoom(c.room, 3, [&] {
            // Copied after the reset, so markers its scan has already used are missing from both
            // runs alike.
            markers.clear();
            for (long cell = 0; cell < Room().NumPieces(); ++cell)
                markers.push_back(Room().GetPiece(kMarkers, cell));
            std::vector<std::string> first, second;
            run(&first);
            run(&second);
            EXPECT_EQ(first, second) << c.room;
            // Two empty runs would compare equal. More than 4 lines, one of them the seed, shows
            // that the sweep really made something.
            if (c.sweepMakes) {
                EXPECT_GT(first.size(), 4u) << c.room;
            }
        });
}

TEST_F(ViewActivationTest, MoonGatesFollowTheClock) {
    struct Case {
        uint16_t gate;
        int8_t minute;
        int8_t direction; // the moving gate's, 0 none
    };
    InRoom("Zoo Pests", 1, [] {
        const int32_t cell = CellAt(5, 5);
        // Minute 15 is the turning point: gate 0x16dc moves with direction 1 at minute 14 and no
        // longer at 15, gate 0x16e0 with direction -1 at 15 and not yet at 14.
        for (const Case c : {Case{0x16dc, 14, 1}, Case{0x16dc, 15, 0}, Case{0x16e0, 15, -1},
                             Case{0x16e0, 14, 0}}) {
            Room().SetPiece(3, cell, c.gate);
            Time::Set(&gameTIME, 0, c.minute, 0);
            // A door left on by anything earlier would be taken for this case's gate.
            DOOR.on = 0;
            Room().SetXY(0, 0);
            ActivateViewSprites(0);
            const bool moving = DOOR.on && DOOR.action == FrameId::moongateFRAME;
            EXPECT_EQ(moving, c.direction != 0) << c.gate << " 00:" << int(c.minute);
            if (moving) {
                EXPECT_EQ(DOOR.animDir, c.direction);
                EXPECT_EQ(DOOR.cell, cell);
            }
            DOOR.on = 0;
            // Wipes 3 rows of 4 columns, from one left of the cell to two right of it, so no gate
            // piece is left for the next case to find.
            for (int row = 0; row < 3; ++row)
                for (int column = -1; column < 3; ++column)
                    Room().SetPiece(3, cell + row * Room().sizeX + column, 0);
        }
    });
}

TEST_F(ViewActivationTest, FlightsRestAfterEachStartAndWhiteBirdsKeepTheirHours) {
    InRoom("Zoo Pests", 1, [] {
        ClearSprites(0);
        Room().SetXY(0, 0);
        levelEXTRA.birdKinds[0] = levelEXTRA.birdKinds[1] = levelEXTRA.birdKinds[2] = 0;
        levelEXTRA.birdKinds[1] = 1;
        levelEXTRA.birdZone = Room().levelRect;
        HERO.realRect = Rect{300, 300, 340, 320};
        levelEXTRA.flyerDelay = 0;
        int calls = 0;
        // A flight may take many scans to start, and flyerDelay turning nonzero is the sign of it.
        // The cap ends the loop if none starts, and the check for 45 then fails on 0.
        while (levelEXTRA.flyerDelay == 0 && calls < 3000) {
            ActivateViewSprites(0);
            ++calls;
        }
        // 45 ticks for 3 seconds means 15 ticks a second.
        EXPECT_EQ(levelEXTRA.flyerDelay, 45) << "Beginner rests 3 s";
        ActivateViewSprites(0);
        EXPECT_EQ(levelEXTRA.flyerDelay, 44) << "no flight on the next tick";
        levelEXTRA.birdKinds[2] = 1;
        levelEXTRA.flyerDelay = 0;
        // At hour 6, before the white birds' time, a delay still at 0 after 2000 scans means that
        // no flight started, as a start would have set it.
        Time::Set(&gameTIME, 6, 0, 0);
        for (int i = 0; i < 2000; ++i)
            ActivateViewSprites(0);
        EXPECT_EQ(levelEXTRA.flyerDelay, 0) << "white birds fly from 7 to 16 only";
        levelEXTRA.birdKinds[1] = levelEXTRA.birdKinds[2] = 0;
    });
}

TEST_F(ViewActivationTest, CrowsPerchOnlyRightAboveTheFloor) {
    InRoom("Zoo Pests", 1, [] {
        struct Case {
            int row;
            int16_t action;
        };
        // One row decides it: at row 12 the crow gets the perching action 148, one row higher it
        // gets 149.
        for (const Case c : {Case{12, 148}, Case{11, 149}}) {
            ClearSprites(0);
            const int32_t cell = CellAt(30, c.row);
            ActivateCrow(Room().GetPieceRect(cell), cell, 0x103);
            EXPECT_EQ(_CROW[crowNum].action, c.action) << c.row;
            EXPECT_EQ(_CROW[crowNum].markerCell, cell);
        }
        // Same row as the perching crow above, so the different action comes from the marker 0x60b
        // and not from the height.
        ActivateCrow(Room().GetPieceRect(CellAt(31, 12)), CellAt(31, 12), 0x60b);
        EXPECT_EQ(_CROW[crowNum].action, 145) << "the crow face never perches";
        EXPECT_EQ(_CROW[crowNum].restFlag, 1);
    });
}

TEST_F(ViewActivationTest, HolesAndSinglePestsFollowTheirMarkers) {
    InRoom("Zoo Pests", 0, [] {
        ClearSprites(0);
        const int32_t rat = CellAt(30, 12), hole = CellAt(33, 12);
        ActivateRat(Room().GetPieceRect(rat), rat, 0x101, 2);
        EXPECT_EQ(_PEST[pestNum].kind, 2);
        EXPECT_EQ(_PEST[pestNum].markerCell, rat);
        // The same call with marker 0x109 fills a generator where 0x101 made a pest, so the result
        // is read through generNum instead of pestNum.
        ActivateRat(Room().GetPieceRect(hole), hole, 0x109, 2);
        const Generator& g = _GENER[generNum];
        EXPECT_EQ(g.active, 1);
        EXPECT_EQ(g.maxCount, 0) << "a multi-hole has no limit";
        EXPECT_EQ(g.delayA, 75);
        EXPECT_EQ(g.delayB, 105);
        // The first wait is known just as a range, from 0 up to but not including delayA.
        EXPECT_GE(g.timer, 0);
        EXPECT_LT(g.timer, 75);
        // Decimal 109, not the marker's hexadecimal 0x109, which is 265.
        EXPECT_EQ(g.kind, 109);
        EXPECT_EQ(Room().GetPiece(kMarkers, hole), 0);
    });
}

// A skill outside 0-3 (a profile read before profiles were checked, or a
// record set by hand) reads the first entry of every skill table.
TEST_F(ViewActivationTest, SkillsOutsideZeroToThreeReadTheNoviceTimings) {
    InRoom("Zoo Pests", 0, [] {
        const int32_t hole = CellAt(33, 12), jet = CellAt(30, 5), eye = CellAt(3, 5),
                      bottle = CellAt(20, 5);
        // Returns plain skill table values. The generator's timer is left out, because it is known
        // just as a range and could differ between equal skills.
        auto timings = [&](int8_t skill) {
            heroFILE.skill = skill;
            ClearSprites(0);
            std::array<int32_t, 6> t{};
            ActivateRat(Room().GetPieceRect(hole), hole, 0x109, 2);
            // Read before the bottle is made, because the bottle also takes a generator and is
            // read through the same cursor.
            t[0] = _GENER[generNum].delayA;
            t[1] = _GENER[generNum].delayB;
            ActivateBottle(Room().GetPieceRect(bottle), bottle, 0x510);
            t[2] = _GENER[generNum].delayA;
            t[3] = _GENER[generNum].bottleValue;
            ActivateFireJet(Room().GetPieceRect(jet), jet, 0x2643);
            t[4] = _BOSS[bossNum].timer2;
            ActivateEye(Room().GetPieceRect(eye), eye, 0x50e);
            t[5] = _EYE[eyeNum].health;
            return t;
        };
        const std::array<int32_t, 6> novice = timings(0);
        // Pins the baseline to a known value, so the comparisons below can't pass on six zeros.
        EXPECT_EQ(novice[0], 75);
        // -1 and 4 lie just outside the range; 127 and -128 are the ends of int8_t.
        for (int8_t skill : {-1, 4, 5, 127, -128})
            EXPECT_EQ(timings(skill), novice) << int(skill);
        heroFILE.skill = 0;
    });
}

TEST_F(ViewActivationTest, OverlappingStalactitesThinOutAboveNovice) {
    struct Case {
        int skill;
        int on;
    };
    for (const Case c : {Case{0, 2}, Case{1, 1}})
        InRoom("Zoo Pests", c.skill, [c] {
            ClearSprites(0);
            const int32_t cell = CellAt(30, 5);
            // Both go to the same cell and so overlap completely: skill 0 keeps the two, skill 1
            // keeps one.
            ActivateStalactite(cell, Room().GetPieceRect(cell), 0x401);
            ActivateStalactite(cell, Room().GetPieceRect(cell), 0x401);
            int on = 0;
            for (const SpriteGH& s : _STALAC)
                on += s.on;
            EXPECT_EQ(on, c.on) << c.skill;
            EXPECT_TRUE(_STALAC[23].on) << "the higher slot stays";
        });
}

TEST_F(ViewActivationTest, BroomsFaceTheNearerSideAndBossEyesTheirSlots) {
    InRoom("Zoo Pests", 2, [] {
        ClearSprites(0);
        const int32_t left = CellAt(3, 5), right = CellAt(30, 5);
        // Column 3 is near the left side and column 30 further right, so the brooms set off in
        // opposite directions, at -2 and 2.
        ActivateBroom(Room().GetPieceRect(left), left, 0x10d);
        EXPECT_EQ(_BROOM[broomNum].facing, -1);
        EXPECT_EQ(_BROOM[broomNum].hSpeed, -2);
        EXPECT_LE(_BROOM[broomNum].rect.bottom, Room().levelRect.bottom);
        ActivateBroom(Room().GetPieceRect(right), right, 0x10d);
        EXPECT_EQ(_BROOM[broomNum].hSpeed, 2);
        // The first eye takes slot 1 and the second slot 0. Direction goes by slot: slot 1 starts
        // with vSpeed -3, slot 0 with 3.
        for (int32_t cell : {left, right})
            ActivateEye(Room().GetPieceRect(cell), cell, 0x50e);
        EXPECT_EQ(_EYE[1].dirV, -1);
        EXPECT_EQ(_EYE[1].vSpeed, -3);
        EXPECT_EQ(_EYE[0].dirV, 1);
        EXPECT_EQ(_EYE[0].vSpeed, 3);
        EXPECT_EQ(_EYE[0].timer3, 15);
        EXPECT_EQ(_EYE[0].health, 8);
        const int32_t third = CellAt(20, 5);
        // Both eye slots are in use now. The marker is put down first so that the check can tell a
        // marker left waiting from one consumed.
        Room().SetPiece(kMarkers, third, 0x403);
        ActivateEye(Room().GetPieceRect(third), third, 0x403);
        EXPECT_EQ(Room().GetPiece(kMarkers, third), 0x403) << "a third eye waits";
    });
}
