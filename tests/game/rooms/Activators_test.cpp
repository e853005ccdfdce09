// The activators on "Zoo Tags", whose marker cells carry "Pieces" tags:
// items and hints, guards and mutants by column and by tags, books, plant
// pods, bottle droppers, rat holes and stalactites. Each check runs inside
// the first logic tick of a game in the room.
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Items.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "tests/game/PlayFixture.h"

using placement::CentreH;
using placement::CentreV;

namespace {

// The layer holding the markers. An activator that uses up its marker sets the cell here to 0,
// which is what MarkerAt checks.
constexpr char kMarkers = 8;
constexpr short kFloorTop = 416; // the floor rows 13 and 14 of every zoo room

// Marker cells of "Zoo Tags".
constexpr long kTimedStalactite = 110; // "Timing" "Delay" 2 s on Beginner
// A cell is row * sizeX + column, and the room is 40 cells wide: 114 is row 2, column 34, the
// column the bottle test digs out.
constexpr long kBottle = 114;
// Row 8, column 26 (8 * 40 + 26).
constexpr long kBook = 346;
constexpr long kPodLeft = 350;  // over plant piece 9775
constexpr long kPodRight = 352; // over plant piece 9519
// Row 12, column 0. The other end of the same row is kGuardLastColumn, 480 + 39.
constexpr long kGuardFirstColumn = 480;
constexpr long kGuard = 504;
constexpr long kGuardCountTwo = 506;
constexpr long kMutantCountZero = 508; // "Count" 0 on Beginner, 1 on Intermediate
constexpr long kMutantCountTwo = 510;
constexpr long kRatCountThree = 512;
constexpr long kTimedElixir = 514; // "Timing" "Delay" 3 s
constexpr long kHintWithNote = 516;
constexpr long kHintWithoutNote = 517;
constexpr long kGuardLastColumn = 519;

Level& Room() {
    return *APPL.mainLevel;
}

Rect CellRect(long cell) {
    return Room().GetPieceRect(cell);
}

uint16_t MarkerAt(long cell) {
    return Room().GetPiece(kMarkers, cell);
}

// Sums the on fields, so the result is a count as long as these hold 0 or 1. The table's size is
// deduced, so it must be passed as an array and not as a pointer.
template <typename T, int N> int OnCount(const T (&table)[N]) {
    int on = 0;
    for (const T& s : table)
        on += s.on;
    return on;
}

int ActiveGenerators() {
    int active = 0;
    for (const Generator& g : _GENER)
        active += g.active;
    return active;
}

// Clears the floor under a column, so nothing below it is floor.
void DigOut(int column) {
    // Rows 13 and 14 of layer 3 are the floor. Both have to go, or the search for a floor would
    // still end on the lower one.
    for (int row = 13; row < 15; ++row)
        Room().SetPiece(3, row * Room().sizeX + column, 0);
}

} // namespace

class ActivatorsTest : public PlayTest {
protected:
    // One tick of "Zoo Tags", its sprites then cleared.
    void InRoom(int skill, std::function<void()> check) {
        // The room's own start may already have placed sprites. Clearing them makes slot numbers
        // and counts in the checks depend on the check's own calls.
        PlayTest::InRoom("Zoo Tags", skill, [&] {
            ClearSprites(0);
            check();
        });
    }
};

TEST_F(ActivatorsTest, NewItemTakesTheHighestSlotsAndSettlesOnlyWhenAsked) {
    InRoom(1, [] {
        ASSERT_EQ(NewItem(2, 100, 200, 1), 1);
        // Slots are handed out from the top down: 31, then 30, then 29. itemNum tells which one
        // the last call used.
        EXPECT_EQ(itemNum, 31);
        EXPECT_EQ(_ITEM[31].rect.bottom, kFloorTop) << "settled on the floor";
        EXPECT_EQ(_ITEM[31].rect.bottom - _ITEM[31].rect.top, 16);
        // The item is 16 pixels wide and centred on the given 100, hence 100 - 8 = 92. The
        // unsettled top of 192 below is 200 - 8 in the same way.
        EXPECT_EQ(_ITEM[31].rect.left, 92);
        EXPECT_EQ(_ITEM[31].kind, 2);
        ASSERT_EQ(NewItem(5, 100, 200, 0), 1);
        EXPECT_EQ(itemNum, 30);
        EXPECT_EQ(_ITEM[30].rect.top, 192) << "left in mid-air for the mover";
        // Cells are 32 pixels wide, so the item spawned at 336 falls in column 10, the one dug out
        // here.
        DigOut(10);
        ASSERT_EQ(NewItem(1, 336, 200, 1), 1);
        EXPECT_EQ(_ITEM[29].rect.top, 192) << "no floor below: the spawn place kept";
        // With the whole table on there is no free slot: the call returns 0 and itemNum becomes
        // -1, which must not be used as an index.
        for (ItemGH& item : _ITEM)
            item.on = 1;
        EXPECT_EQ(NewItem(1, 100, 200, 1), 0);
        EXPECT_EQ(itemNum, -1);
    });
}

TEST_F(ActivatorsTest, AnItemMarkerLaysItsItemOnTheFloor) {
    InRoom(1, [] {
        // Row 2 ends at pixel 96, so a bottom at 416 shows that the item was moved down and not
        // merely left in its cell.
        const long cell = 2 * Room().sizeX + 12; // row 2: far above the floor
        Room().SetPiece(kMarkers, cell, 0x6);
        ActivateItem(CellRect(cell), cell, 0x6);
        const ItemGH& item = _ITEM[itemNum];
        EXPECT_EQ(item.kind, 6);
        EXPECT_EQ(item.rect.bottom, kFloorTop);
        EXPECT_EQ(CentreH(item.rect), CentreH(CellRect(cell)));
        EXPECT_EQ(item.markerCell, cell);
        EXPECT_EQ(MarkerAt(cell), 0);
    });
}

TEST_F(ActivatorsTest, HintsShowTheirNoteUntilTheHeroHasReadIt) {
    InRoom(1, [] {
        ActivateItem(CellRect(kHintWithNote), kHintWithNote, 0x8);
        const ItemGH& hint = _ITEM[itemNum];
        ASSERT_EQ(hint.on, 1);
        // noteText is a Pascal string: byte 0 holds the length and the text starts at byte 1.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(hint.noteText + 1), hint.noteText[0]),
                  "Mind the roots.");
        EXPECT_EQ(hint.cell, kHintWithNote);
        EXPECT_EQ(MarkerAt(kHintWithNote), 0);

        ActivateItem(CellRect(kHintWithoutNote), kHintWithoutNote, 0x8);
        // itemNum still names a slot after the refusal, so the check is on its on field. The
        // marker stays in the room, unlike that of a hint that was shown.
        EXPECT_EQ(_ITEM[itemNum].on, 0) << "no note, no lasting item";
        EXPECT_EQ(MarkerAt(kHintWithoutNote), 0x8);

        // Records the note as read under the level's name and the cell, which is how the later
        // scans recognise it.
        heroFILE.SaveHint(levelNAME, int16_t(kHintWithNote), hint.noteText);
        for (int scan = 0; scan < 2; ++scan) {
            ClearSprites(0);
            // The first activation used up this marker, so it is put back before each scan. A read
            // hint then leaves it in place.
            Room().SetPiece(kMarkers, kHintWithNote, 0x8);
            ActivateItem(CellRect(kHintWithNote), kHintWithNote, 0x8);
            EXPECT_EQ(OnCount(_ITEM), 0) << "a read hint never shows again";
            EXPECT_EQ(MarkerAt(kHintWithNote), 0x8);
        }
    });
}

TEST_F(ActivatorsTest, ATimedItemBecomesAGeneratorOfItsKind) {
    InRoom(1, [] {
        ActivateItem(CellRect(kTimedElixir), kTimedElixir, 0x2);
        EXPECT_EQ(OnCount(_ITEM), 0);
        const Generator& g = _GENER[generNum];
        EXPECT_EQ(g.active, 1);
        EXPECT_EQ(g.kind, 2);
        // Three seconds at 15 ticks a second are 45. Both delays and the first wait are the same,
        // so a tag's delay leaves no random spread.
        EXPECT_EQ(g.delayA, 45);
        EXPECT_EQ(g.delayB, 45);
        EXPECT_EQ(g.timer, 45);
        EXPECT_EQ(g.markerCell, kTimedElixir);
        EXPECT_EQ(MarkerAt(kTimedElixir), 0);
    });
}

// Guards in the room's first and last columns and guards with "Generator"
// tags become spawn points; any other makes one guard at once.
TEST_F(ActivatorsTest, GuardsByColumnAndTags) {
    // One marker cell with the guards expected at once and the generator's limit. The two outcomes
    // exclude each other: a guard or a spawn point.
    struct Case {
        long cell;
        int guards;
        int maxCount; // of the generator, -1 for none
    };
    // The edge columns give a limit of 1, while the tagged cell inside the room takes its own
    // count, 2.
    for (const Case c : {Case{kGuardFirstColumn, 0, 1}, Case{kGuardLastColumn, 0, 1},
                         Case{kGuard, 1, -1}, Case{kGuardCountTwo, 0, 2}})
        InRoom(1, [c] {
            ActivateGuard(CellRect(c.cell), c.cell, 0x10c, 0);
            EXPECT_EQ(OnCount(_GUARD), c.guards) << c.cell;
            EXPECT_EQ(ActiveGenerators(), c.maxCount < 0 ? 0 : 1) << c.cell;
            if (c.maxCount >= 0) {
                EXPECT_EQ(_GENER[generNum].maxCount, c.maxCount) << c.cell;
                EXPECT_EQ(_GENER[generNum].kind, 78);
                // The first wait is random, from 15 to 44 ticks: one second to just under three.
                EXPECT_GE(_GENER[generNum].timer, 15);
                EXPECT_LE(_GENER[generNum].timer, 44);
            }
            EXPECT_EQ(MarkerAt(c.cell), 0) << c.cell;
        });
}

// "Count" 0 for the skill makes nothing and keeps the marker, for mutants
// and rats alike; the next skill's count makes the spawn point.
TEST_F(ActivatorsTest, ACountOfZeroMakesNothing) {
    struct Case {
        int skill;
        uint16_t marker;
        int generators;
    };
    for (const Case c : {Case{1, 0x10b, 0}, Case{1, 0x101, 0}, Case{2, 0x10b, 1}})
        InRoom(c.skill, [c] {
            const long cell = kMutantCountZero;
            // The cell is tagged for the count but is used here for rats as well as mutants, so
            // the marker under test is written into it first.
            Room().SetPiece(kMarkers, cell, c.marker);
            if (c.marker == 0x101)
                ActivateRat(CellRect(cell), cell, c.marker, 2);
            else
                ActivateMutant(CellRect(cell), cell, c.marker);
            EXPECT_EQ(ActiveGenerators(), c.generators) << c.skill << " " << c.marker;
            EXPECT_EQ(OnCount(_MUTANT) + OnCount(_PEST), 0);
            // The marker is used up only when a spawn point was made. With a count of 0 it stays
            // as it was.
            EXPECT_EQ(MarkerAt(cell), c.generators ? 0 : c.marker);
        });
}

// A spawn point made again where an earlier one stood takes back the
// mutants of that point still on.
TEST_F(ActivatorsTest, AMutantGeneratorCountsTheMutantsOfItsPoint) {
    InRoom(1, [] {
        const Rect cell = CellRect(kMutantCountTwo);
        const short h = CentreH(cell), v = CentreV(cell);
        struct Mutant {
            int slot;
            int8_t generator;
            short linkH;
        };
        // Slots 7 and 5 carry a generator number and this point's position, so they are taken
        // back. Slot 4 has the position but no generator, and slot 2 belongs to a point 32 pixels
        // further right.
        for (const Mutant m :
             {Mutant{7, 3, h}, Mutant{5, 3, h}, Mutant{4, -1, h}, Mutant{2, 3, short(h + 32)}}) {
            SpriteGH& s = _MUTANT[m.slot];
            s.Reset();
            s.on = 1;
            s.generator = m.generator;
            s.genLinkA = m.linkH;
            s.genLinkB = v;
        }
        ActivateMutant(cell, kMutantCountTwo, 0x10b);
        const Generator& g = _GENER[generNum];
        EXPECT_EQ(g.maxCount, 2);
        EXPECT_EQ(g.h, h);
        EXPECT_EQ(g.v, v);
        // The two mutants taken back already fill the limit of 2. Their old generator number, 3,
        // is replaced by the new slot, since the position is what identifies a point.
        EXPECT_EQ(g.liveCount, 2);
        EXPECT_EQ(_MUTANT[7].generator, generNum);
        EXPECT_EQ(_MUTANT[5].generator, generNum);
        EXPECT_EQ(_MUTANT[4].generator, -1) << "a mutant of no generator stays alone";
        EXPECT_EQ(_MUTANT[2].generator, 3);
        EXPECT_EQ(OnCount(_MUTANT), 4) << "no mutant made now";
    });
}

TEST_F(ActivatorsTest, BooksKeepTheirMarkerAndReachDownToTheFloor) {
    InRoom(1, [] {
        ActivateBook(CellRect(kBook), kBook, 0x10f);
        // The same call twice, because a book leaves its marker in place and a second scan finds
        // it again.
        ActivateBook(CellRect(kBook), kBook, 0x10f);
        EXPECT_EQ(OnCount(_PEST), 2) << "each scan makes another book";
        EXPECT_EQ(MarkerAt(kBook), 0x10f);
        const SpriteGH& book = _PEST[pestNum];
        // No marker was used up, so the book has no cell to remember and holds -1.
        EXPECT_EQ(book.markerCell, -1);
        EXPECT_EQ(book.kind, 7);
        // The book's reach goes two cells (64 pixels) past it on either side.
        EXPECT_EQ(book.auxRect.left, book.rect.left - 64);
        EXPECT_EQ(book.auxRect.right, book.rect.right + 64);
        EXPECT_GE(book.auxRect.bottom, kFloorTop);
        // The reach may run past the floor's top by up to 7 pixels, so the test accepts a range
        // rather than exactly 416.
        EXPECT_LT(book.auxRect.bottom, kFloorTop + 8);
        DigOut(26);
        ActivateBook(CellRect(kBook), kBook, 0x10f);
        EXPECT_EQ(_PEST[pestNum].auxRect.bottom, Room().levelRect.bottom)
            << "over no floor the reach ends at the room's bottom";
    });
}

TEST_F(ActivatorsTest, PlantPodsGrowOutOfTheirPlantPiece) {
    // dh and dv are the offsets of the pod's centre from the centre of its marker cell, which
    // depend on the plant piece there.
    struct Case {
        long cell;
        short dh, dv;
        int8_t facing;
        uint16_t flip;
    };
    InRoom(1, [] {
        // The left pod sits 10 pixels left and 11 up, faces left and is mirrored. The right one
        // sits 10 right and 3 up, unmirrored.
        for (const Case c : {Case{kPodLeft, -10, -11, -1, 1}, Case{kPodRight, 10, -3, 1, 0}}) {
            ActivatePlantPod(CellRect(c.cell), c.cell, 0x110);
            const SpriteGH& pod = _PEST[pestNum];
            const Rect r = CellRect(c.cell);
            EXPECT_EQ(CentreH(pod.rect), CentreH(r) + c.dh) << c.cell;
            EXPECT_EQ(CentreV(pod.rect), CentreV(r) + c.dv) << c.cell;
            EXPECT_EQ(pod.facing, c.facing);
            EXPECT_EQ(pod.flipH, c.flip);
            EXPECT_EQ(pod.kind, 8);
            EXPECT_EQ(MarkerAt(c.cell), 0);
        }
        // Two cells to the left there is no plant piece. The count staying at 2 shows that no
        // third pod was made, and the marker is kept.
        const long bare = kPodLeft - 2;
        Room().SetPiece(kMarkers, bare, 0x110);
        ActivatePlantPod(CellRect(bare), bare, 0x110);
        EXPECT_EQ(OnCount(_PEST), 2) << "no plant piece, no pod";
        EXPECT_EQ(MarkerAt(bare), 0x110);
    });
}

TEST_F(ActivatorsTest, BottleDroppersTimeBySkillAndSitOnTheFloor) {
    struct Case {
        int skill;
        int16_t delayA, delayB, odds;
    };
    // At 15 ticks a second the delays shrink from 5 and 7 seconds on skill 0 to 2 and 3 on skill
    // 3. On skill 2 they are 2.5 and 3.5 seconds, rounded down to 37 and 52.
    for (const Case c :
         {Case{0, 75, 105, 350}, Case{1, 45, 60, 300}, Case{2, 37, 52, 250}, Case{3, 30, 45, 200}})
        InRoom(c.skill, [c] {
            ActivateBottle(CellRect(kBottle), kBottle, 0x510);
            const Generator& g = _GENER[generNum];
            EXPECT_EQ(g.kind, 139);
            EXPECT_EQ(g.delayA, c.delayA) << c.skill;
            EXPECT_EQ(g.delayB, c.delayB) << c.skill;
            EXPECT_EQ(g.bottleValue, c.odds) << c.skill;
            EXPECT_EQ(g.maxCount, 0);
            EXPECT_EQ(g.area.bottom, kFloorTop) << "the area fitted to the floor";
            EXPECT_EQ(MarkerAt(kBottle), 0);
            if (c.skill == 0) {
                DigOut(34);
                // The first call used up the marker, so it is set again before the second try over
                // the dug-out column.
                Room().SetPiece(kMarkers, kBottle, 0x510);
                ActivateBottle(CellRect(kBottle), kBottle, 0x510);
                const Rect cell = CellRect(kBottle);
                EXPECT_EQ(std::memcmp(&_GENER[generNum].area, &cell, sizeof cell), 0)
                    << "no floor below: the cell's own rectangle";
            }
        });
}

TEST_F(ActivatorsTest, ARatMarkerWithACountMakesAHole) {
    InRoom(1, [] {
        ActivateRat(CellRect(kRatCountThree), kRatCountThree, 0x101, 2);
        EXPECT_EQ(OnCount(_PEST), 0);
        const Generator& g = _GENER[generNum];
        EXPECT_EQ(g.maxCount, 3);
        EXPECT_EQ(g.delayA, 30);
        EXPECT_EQ(g.delayB, 45);
        // The first wait lies between the two delays, with the upper one left out: 30 to 44 ticks.
        EXPECT_GE(g.timer, 30);
        EXPECT_LE(g.timer, 44);
        EXPECT_EQ(g.kind, 109);
        EXPECT_EQ(g.multiSpawn, 0);
        EXPECT_EQ(MarkerAt(kRatCountThree), 0);
    });
}

TEST_F(ActivatorsTest, StalactitesWaitTheirTimeAndKeepTheirTier) {
    struct Case {
        int skill;
        uint16_t marker;
        long cell;
        int16_t least, most; // the wait before the drop
        int8_t tier;
    };
    // The first cell's two-second tag gives exactly 30 ticks. The others wait a random 75 to 449
    // ticks, from 5 seconds to just under 30.
    for (const Case c : {Case{1, 0x401, kTimedStalactite, 30, 30, 0},
                         Case{1, 0x402, kTimedStalactite + 2, 75, 449, 0},
                         Case{2, 0x501, kTimedStalactite + 4, 75, 449, 1},
                         Case{3, 0x602, kTimedStalactite + 6, 75, 449, 2}})
        InRoom(c.skill, [c] {
            // The cell comes before its rectangle here, the reverse of the other activators in
            // these tests.
            ActivateStalactite(c.cell, CellRect(c.cell), c.marker);
            const SpriteGH& s = _STALAC[stalacNum];
            ASSERT_EQ(s.on, 1) << c.marker;
            EXPECT_GE(s.timer, c.least) << c.marker;
            EXPECT_LE(s.timer, c.most) << c.marker;
            // The marker's high byte sets the tier: 4, 5 and 6 give 0, 1 and 2. An odd marker is
            // the large stalactite with frame 0, an even one has frame 1.
            EXPECT_EQ(s.kind, c.tier) << c.marker;
            EXPECT_EQ(s.frameIndex, c.marker & 1 ? 0 : 1) << "the large one";
        });
}

// On Advanced no tier is the skill: a tier-2 stalactite made after an
// overlapping tier-0 one takes a lower slot and is put out at once.
TEST_F(ActivatorsTest, OnAdvancedTheLaterOverlappingStalactiteGoes) {
    InRoom(3, [] {
        const long cell = kTimedStalactite + 8;
        ActivateStalactite(cell, CellRect(cell), 0x401);
        // The same cell again, so the two overlap completely. Slots run downwards, which puts the
        // first in 23 and this one in 22.
        ActivateStalactite(cell, CellRect(cell), 0x601);
        EXPECT_EQ(_STALAC[23].on, 1);
        EXPECT_EQ(_STALAC[23].kind, 0);
        EXPECT_EQ(_STALAC[22].on, 0);
        EXPECT_EQ(MarkerAt(cell), 0) << "its marker stays consumed";
    });
}

// A crow perches when the floor lies less than a cell below its cell.
TEST_F(ActivatorsTest, CrowsPerchTwentyPixelsAboveTheFloorButNotForty) {
    struct Case {
        short above; // the cell's bottom above the floor
        int16_t action;
    };
    InRoom(1, [] {
        // A cell is 32 pixels high: a floor 20 below is within it and gives action 148, one 40
        // below is not and gives 149.
        for (const Case c : {Case{20, 148}, Case{40, 149}}) {
            const long cell = 5 * Room().sizeX + 12;
            // The rectangle is built by hand to set its height above the floor, for example 364 to
            // 396 for 20 pixels. It doesn't lie at the row the cell number names.
            const Rect r = {short(kFloorTop - c.above - 32), 384, short(kFloorTop - c.above), 416};
            ActivateCrow(r, cell, 0x103);
            EXPECT_EQ(_CROW[crowNum].action, c.action) << c.above;
        }
    });
}
