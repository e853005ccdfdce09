// Doors, locks, gates, moon gates, secret passages, barriers and spike
// walls, played in the sample room "Zoo Doors" (30 cells a row).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/PlayFixture.h"

namespace {

// Starts doors, bolts, gates, passages and barriers in a played room, steps them with AnimateDoor
// and reads the room's pieces before, during and after. The work runs through three shared
// sprites, DOOR, BOLT and BARRIER: a start takes one of them and changes pieces at once, and the
// later steps write the final pieces and turn the sprite off. A busy sprite can refuse or delay a
// start, so tests run it out or call StopAll before the next one. Pieces written by one step stay
// in the room for the next.
Level& Room() {
    return *APPL.mainLevel;
}
// With 30 cells a row, column 14 of row 11 is cell 11 * 30 + 14 = 344.
int32_t Cell(int column, int row) {
    return row * Room().sizeX + column;
}
// The layer is a small number held in a char, 3 and not '3'. A cell outside the room reads as
// 0xFFFF.
uint16_t At(char layer, int column, int row) {
    return Room().GetPiece(layer, Cell(column, row));
}
// Frees the sprites for a new start by their on flags alone; their other fields and the room's
// pieces stay as they are.
void StopAll() {
    DOOR.on = BOLT.on = BARRIER.on = 0;
}
// AnimateDoor until the sprite is off; the calls it took.
int RunUntilOff(SpriteGH& s, int limit = 200) {
    int calls = 0;
    while (s.on && calls < limit) {
        AnimateDoor();
        ++calls;
    }
    return calls;
}
// Tests compare centres rather than left edges, so the width of the frame shown does not matter.
short CentreH(const Rect& r) {
    return short(r.left + (r.right - r.left) / 2);
}

class DoorsTest : public PlayTest {
protected:
    // A failed ASSERT inside check returns from check alone, so the StopAll after it still runs
    // and no sprite is left on.
    void InDoors(std::function<void()> check) {
        InRoom("Zoo Doors", 1, [&] {
            StopAll();
            heroFILE.info.doorLocked = 0;
            check();
            StopAll();
        });
    }
};

TEST_F(DoorsTest, DoorsOpenByTheirKindAndABusySpriteDropsTheStart) {
    InDoors([] {
        // A door whose lock the room build wrote: its middle-right cell.
        ASSERT_EQ(At(3, 14, 11), 3399);
        OpenDoor(Cell(14, 11), 0);
        // The offset of the sprite's centre from the cell passed in, kept to compare with the wide
        // door below.
        const short door = short(CentreH(DOOR.rect) - Room().GetPieceRect(Cell(14, 11)).left);
        EXPECT_EQ(At(3, 13, 10), 0);
        EXPECT_EQ(At(3, 14, 12), 0);
        EXPECT_GT(RunUntilOff(DOOR), 6);
        // A piece one row down is numbered 256 higher and one column right 1 higher: 3144, 3400,
        // 3656 here, and 3148 + 256 + 1 = 3405 for the wide door.
        EXPECT_EQ(At(3, 13, 10), 3144);
        EXPECT_EQ(At(3, 13, 11), 3400);
        EXPECT_EQ(At(3, 13, 12), 3656);

        // A wide door clears nine cells, 16 pixels further left.
        OpenDoor(Cell(18, 11), 0);
        const short wide = short(CentreH(DOOR.rect) - Room().GetPieceRect(Cell(18, 11)).left);
        // The cell passed in lies in the door's right column. Three columns of 32 pixels have
        // their centre 16 pixels further left of that column than two.
        EXPECT_EQ(wide, door - 16);
        for (int column = 16; column <= 18; ++column)
            for (int row = 10; row <= 12; ++row)
                EXPECT_EQ(At(3, column, row), 0) << column << "," << row;
        // Busy: a second start changes nothing.
        OpenSquareDoor(Cell(21, 11), 0);
        EXPECT_EQ(At(3, 21, 11), 11096);
        RunUntilOff(DOOR);
        EXPECT_EQ(At(3, 16, 10), 3148);
        EXPECT_EQ(At(3, 17, 11), 3405);
        EXPECT_EQ(At(3, 17, 12), 3661);

        OpenSquareDoor(Cell(21, 11), 0);
        EXPECT_EQ(At(3, 20, 12), 0);
        RunUntilOff(DOOR);
        EXPECT_EQ(At(3, 20, 10), 10841);
        EXPECT_EQ(At(3, 20, 11), 11097);
        EXPECT_EQ(At(3, 20, 12), 11353);

        // A door opened while a gate falls does nothing.
        CloseGate(Cell(23, 10));
        OpenDoor(Cell(18, 11), 0);
        EXPECT_EQ(DOOR.action, FrameId::gateFRAME);
    });
}

TEST_F(DoorsTest, ClosingADoorSetsItsSwitchesAndTakesItsLockAway) {
    InDoors([] {
        // Closing takes the top left cell of the door, while OpenDoor takes the middle right one.
        const int32_t t = Cell(16, 10);
        for (uint32_t i = 0; i < levelEXTRA.startSwitch.Size(); ++i)
            levelEXTRA.startSwitch[i] = 0;
        // Markers under the door name switches counted from 1802: 1802 sets switch 0 and 1805 sets
        // switch 3.
        Room().SetPiece(8, Cell(16, 11), 1802);
        Room().SetPiece(8, Cell(18, 12), 1805);
        CloseDoor(t, 0);
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(levelEXTRA.startSwitch[i], i == 0 || i == 3 ? 1 : 0) << i;
        EXPECT_EQ(DOOR.variant, 1);
        RunUntilOff(DOOR);
        EXPECT_EQ(At(3, 16, 10), 3145);
        EXPECT_EQ(At(3, 18, 11), 3403);
        EXPECT_EQ(At(3, 18, 12), 3659);

        // A door showing its lock: the lock goes, the wall returns under its
        // right column (532 above, 276 below).
        const int32_t d = Cell(13, 10);
        Room().SetPiece(4, Cell(12, 11), 2952);
        Room().SetPiece(4, Cell(15, 11), 2439);
        Room().SetPiece(4, Cell(15, 12), 2696);
        // The lock pieces are read before the sprite has run, so they have to change when the
        // closing starts, not when it ends.
        CloseDoor(d, 0);
        EXPECT_EQ(At(4, 12, 11), 0);
        EXPECT_EQ(At(4, 15, 11), 532);
        EXPECT_EQ(At(4, 15, 12), 276);
        EXPECT_EQ(At(4, 14, 12), 0);
        RunUntilOff(DOOR);
    });
}

TEST_F(DoorsTest, TheBoltOpensInEightFramesAndHandsOverToTheDoor) {
    InDoors([] {
        const int32_t a = Cell(14, 11);
        ASSERT_EQ(At(8, 14, 11), 0); // the build took the lock marker
        // OpenLock takes this marker away as it starts the bolt, so it has to be put there first.
        Room().SetPiece(8, a, 2886);
        OpenLock(a);
        ASSERT_TRUE(BOLT.on);
        EXPECT_EQ(BOLT.frameIndex, 8);
        EXPECT_EQ(At(8, 14, 11), 0);
        EXPECT_EQ(At(4, 14, 11), 2441);
        EXPECT_EQ(At(4, 15, 12), 2698);
        DOOR.on = 1; // busy: the bolt waits at step 0
        DOOR.action = FrameId::gateFRAME;
        // A delay longer than the calls below, so the gate stays busy throughout.
        DOOR.animCount = 100;
        for (int i = 0; i < 8; ++i)
            AnimateDoor();
        EXPECT_EQ(BOLT.frameIndex, 0);
        // One call more than the bolt needs: it must leave the busy DOOR alone. Only after DOOR.on
        // is cleared does the next call start the door.
        AnimateDoor();
        EXPECT_EQ(DOOR.action, FrameId::gateFRAME);
        DOOR.on = 0;
        AnimateDoor();
        EXPECT_EQ(DOOR.action, FrameId::doorFRAME);
        heroFILE.info.doorLocked = 1;
        RunUntilOff(DOOR);
        EXPECT_FALSE(BOLT.on);
        EXPECT_EQ(At(4, 12, 9), 2949);
        EXPECT_EQ(At(4, 13, 12), 3718);
    });
}

TEST_F(DoorsTest, AWrongAlternativeDoorMakesTheHeroGiveUp) {
    InDoors([] {
        const int32_t a = Cell(14, 11);
        levelEXTRA.doorChoice = 1;
        // With doorChoice at 1, the marker 2059 in the door's top left cell lets the bolt start,
        // and 2058 makes the hero give up instead.
        for (const uint16_t marker : {uint16_t(2058), uint16_t(2059)}) {
            StopAll();
            HERO.mode = 0;
            Room().SetPiece(8, Cell(13, 10), marker);
            OpenLock(a);
            EXPECT_EQ(bool(BOLT.on), marker == 2059) << marker;
            EXPECT_EQ(HERO.mode == FrameId::giveupFRAME, marker == 2058) << marker;
        }
        // The choice and the marker would change how later locks behave, so both are cleared.
        levelEXTRA.doorChoice = 0;
        Room().SetPiece(8, Cell(13, 10), 0);
    });
}

TEST_F(DoorsTest, TheRelockingBoltShutsAfterTheDoorAndWritesTheLock) {
    InDoors([] {
        const int32_t t = Cell(13, 10);
        OpenDoor(Cell(14, 11), 0);
        RunUntilOff(DOOR);
        // The open door's exit opening lies where the closed door stood.
        Room().SetPiece(3, t, 3142);
        CloseDoor(t, 1);
        ASSERT_TRUE(BOLT.on);
        // The bolt is taken at once but stands still, with animDir 0, until the door has shut.
        EXPECT_EQ(BOLT.animDir, 0);
        RunUntilOff(DOOR);
        EXPECT_EQ(BOLT.animDir, 1);
        // RunUntilOff stopped at the call that turned DOOR off, so the nine calls count the bolt's
        // own closing.
        int calls = 0;
        while (BOLT.on && calls < 20) {
            AnimateDoor();
            ++calls;
        }
        EXPECT_EQ(calls, 9);
    });
}

TEST_F(DoorsTest, AnAnimationDelayHoldsTheDoorSpriteButNotTheBoltOrTheBar) {
    InDoors([] {
        OpenGate(Cell(23, 10), 0);
        // Two calls are used up by the delay and the third moves the gate. The bar's counter is
        // read after the same two calls.
        DOOR.animCount = 2;
        const Rect before = DOOR.rect;
        DoBarrier(Cell(29, 10), 285, 1, 0);
        AnimateDoor();
        AnimateDoor();
        EXPECT_EQ(DOOR.rect.top, before.top);
        EXPECT_EQ(BARRIER.count1, 6);
        AnimateDoor();
        EXPECT_NE(DOOR.rect.top, before.top);
    });
}

TEST_F(DoorsTest, BarriersFlickerOpenFlashShutAndIgnoreASecondHit) {
    InDoors([] {
        const int32_t top = Cell(29, 10);
        // The hit is on the middle piece, 541; 285 above and 797 below belong to the same bar. The
        // rectangle is worked out from the top cell whichever piece was hit: 80 pixels high, from
        // 16 below the cell's top to the end of the third row.
        const Rect bar = DoBarrier(Cell(29, 11), 541, 1, 1);
        const Rect cell = Room().GetPieceRect(top);
        EXPECT_EQ(bar.top, cell.top + 16);
        EXPECT_EQ(bar.bottom, cell.top + 96);
        EXPECT_EQ(bar.right - bar.left, 8);
        // A hit on a busy bar returns an empty rectangle.
        const Rect again = DoBarrier(top, 285, 0, 1);
        EXPECT_EQ(again.bottom - again.top, 0);
        std::vector<int> shown;
        while (BARRIER.on) {
            AnimateDoor();
            // The call that turns the bar off shows no frame, so it is left out of the list.
            if (BARRIER.on)
                shown.push_back(BARRIER.frameIndex);
        }
        EXPECT_EQ(shown, (std::vector<int>{24, 40, 24, 28, 24, 16, 24, 4}));
        EXPECT_EQ(At(4, 29, 10), 284);
        EXPECT_EQ(At(4, 29, 11), 0);
        // A flash of the open barrier writes the closed one back.
        DoBarrier(top, 285, 0, 0);
        EXPECT_EQ(RunUntilOff(BARRIER), 2);
        EXPECT_EQ(At(4, 29, 10), 285);
        EXPECT_EQ(At(4, 29, 11), 541);
        EXPECT_EQ(At(4, 29, 12), 797);
    });
}

TEST_F(DoorsTest, EitherSpikeWallCellStartsOneWall) {
    InDoors([] {
        for (const int row : {6, 7}) {
            StopAll();
            // The first round has rewritten both cells, so the wall is put back for the second.
            Room().SetPiece(4, Cell(21, 6), 1309);
            Room().SetPiece(4, Cell(21, 7), 1565);
            EXPECT_EQ(LowerSpikeWall(Cell(21, row), row == 6 ? 1309 : 1565), 1);
            // Whichever cell is hit, the sprite remembers the lower one: 1565 is the piece under
            // 1309, 256 higher.
            EXPECT_EQ(BARRIER.cell, Cell(21, 7));
            EXPECT_EQ(BARRIER.count1, 7);
            EXPECT_EQ(At(4, 21, 6), 0);
            EXPECT_EQ(At(4, 21, 7), 1053);
            EXPECT_EQ(LowerSpikeWall(Cell(21, 7), 1565), 0);
        }
    });
}

TEST_F(DoorsTest, GatesKeepTheirOpenTopUntilTheyHaveFallen) {
    InDoors([] {
        const int32_t a = Cell(23, 10);
        EXPECT_EQ(OpenGate(a, 1), 1);
        EXPECT_EQ(At(3, 24, 12), 0);
        RunUntilOff(DOOR);
        EXPECT_EQ(At(3, 23, 10), 2894);
        EXPECT_EQ(At(3, 24, 10), 2895);
        CloseGate(a);
        // One step into the fall the open top must still be there; the closed top, 3150, comes
        // only at the end.
        AnimateDoor();
        EXPECT_EQ(At(3, 23, 10), 2894);
        EXPECT_EQ(At(3, 24, 10), 2895);
        RunUntilOff(DOOR);
        EXPECT_EQ(At(3, 23, 10), 3150);
        EXPECT_EQ(At(3, 24, 12), 3407);
        // Side gates: the right half stands 16 pixels further right.
        OpenSideGate(Cell(26, 10), 0, 0);
        const short left = CentreH(DOOR.rect);
        // Only the starting places are compared, so the left half is stopped before it moves; the
        // right half could not start while DOOR is busy.
        StopAll();
        OpenSideGate(Cell(26, 10), 1, 0);
        EXPECT_EQ(CentreH(DOOR.rect) - left, 16);
        RunUntilOff(DOOR);
        EXPECT_EQ(At(4, 26, 10), 1871);
        CloseSideGate(Cell(26, 10), 1);
        RunUntilOff(DOOR);
        EXPECT_EQ(At(4, 26, 12), 2639);
    });
}

TEST_F(DoorsTest, MoonGatesOpenAndCloseFrameByFrame) {
    InDoors([] {
        const int32_t g = Cell(6, 10);
        // State 2 clears the gate's cells and state 0 writes the closed gate, three by three from
        // g: 6366 in its last cell is 5852 + 2 + 512.
        SetMoonGatePieces(g, 2, 1);
        EXPECT_EQ(At(3, 6, 10), 0);
        SetMoonGatePieces(g, 0, 1);
        EXPECT_EQ(At(3, 8, 12), 6366);
        OpenMoonGate(g);
        EXPECT_EQ(At(3, 6, 10), 0);
        EXPECT_EQ(RunUntilOff(DOOR), 12);
        // The open picture begins one column left of g, so 6368 in column 6 is 5855 + 1 + 512.
        EXPECT_EQ(At(3, 5, 10), 5855);
        EXPECT_EQ(At(3, 6, 12), 6368);
        CloseMoonGate(g);
        int calls = 0;
        int sounded = -1;
        while (DOOR.on) {
            AnimateDoor();
            ++calls;
            // Keeps the first call after which frame 2 shows: the ninth of twelve.
            if (DOOR.frameIndex == 2 && sounded < 0)
                sounded = calls;
        }
        EXPECT_EQ(sounded, 9);
        EXPECT_EQ(calls, 12);
        EXPECT_EQ(At(3, 6, 10), 5852);
    });
}

TEST_F(DoorsTest, PassagesSlideIntoTheirSlotAndBack) {
    InDoors([] {
        // The two-cell passage behind is a row high: clipped to its row.
        const int32_t low = Cell(17, 7);
        ASSERT_EQ(OpenSecret(low, 2, 1), 1);
        // Two rows of 32 less 3 and less one row leave a clip 29 pixels high.
        EXPECT_EQ(DOOR.clip.bottom - DOOR.clip.top, 64 - 3 - 32);
        const short two = CentreH(DOOR.rect);
        EXPECT_EQ(At(2, 17, 7), 137);
        EXPECT_EQ(At(2, 18, 7), 138);
        EXPECT_EQ(At(2, 17, 8), 0);
        RunUntilOff(DOOR);
        CloseSecret(low, 2);
        RunUntilOff(DOOR);
        EXPECT_EQ(At(2, 17, 7), 2636);
        EXPECT_EQ(At(2, 18, 8), 2893); // closing writes both rows
        // Row 8 was empty before, so the pieces that closing wrote there are taken out again.
        Room().SetPiece(2, Cell(17, 8), 0);
        Room().SetPiece(2, Cell(18, 8), 0);

        const int32_t one = Cell(14, 6);
        ASSERT_EQ(OpenSecret(one, 3, 0), 1);
        // Columns 17 and 14 are three cells, 96 pixels, apart, and the centre of a two-cell
        // passage lies 16 pixels further right of its first column than that of a single cell.
        EXPECT_EQ(two - CentreH(DOOR.rect), 16 + 3 * 32);
        EXPECT_EQ(At(3, 14, 7), 392);
        EXPECT_GT(RunUntilOff(DOOR), 3);
        CloseSecret(one, 3);
        EXPECT_EQ(DOOR.timer, 1);
        AnimateDoor();
        EXPECT_EQ(DOOR.timer, 0);
        RunUntilOff(DOOR);
        EXPECT_EQ(At(3, 14, 6), 2632);
        EXPECT_EQ(At(3, 14, 7), 2888);
    });
}

// The drawbridge is heard from where it is, even before its first frame is
// drawn: a drawn rectangle left from another sprite does not move its creak.
TEST_F(DoorsTest, TheDrawbridgeCreaksFromItsPlaceAndStaysDown) {
    InDoors([] {
        Rect view = {0, 0, 0, 0};
        // Mapping an empty rectangle at the origin gives the level's offset on the screen.
        // Subtracting it below puts DOOR.rect near the left edge of the view, at 8 to 40, while
        // drawRect claims 600 to 632.
        MapLevelRect(&Room(), &view);
        DOOR.Reset();
        DOOR.action = FrameId::drawbridgeFRAME;
        DOOR.frameIndex = 0;
        DOOR.rect = {short(200 - view.top), short(8 - view.left), short(240 - view.top),
                     short(40 - view.left)};
        DOOR.drawRect = {200, 600, 240, 632};
        DOOR.on = 1;
        // The main screen loads the drawbridge's sounds.
        ASSERT_EQ(LoadGHSound(&dbridgeSND[0], "Screens/DB Creak"), noErr);
        // With the channels silenced, one that holds this sound afterwards was started by the call
        // below.
        QuietAllChans();
        AnimateDoor();
        const MixerChannel* creak = nullptr;
        for (MixerChannel* chan : sndCHAN)
            if (chan && chan->sound == &dbridgeSND[0])
                creak = chan;
        ASSERT_NE(creak, nullptr);
        // Louder on the left, so the place came from rect and not from drawRect.
        EXPECT_GT(creak->left, creak->right);
        for (int i = 0; i < 20; ++i)
            AnimateDoor();
        EXPECT_EQ(DOOR.on, 1);
        EXPECT_EQ(DOOR.frameIndex, 10);
        StopAll();
        // The channels point at the sound itself, so they are silenced before it is disposed of.
        QuietAllChans();
        DisposeSound(&dbridgeSND[0]);
    });
}

// Bad input: every start on every cell of the room, each run to its end,
// reads and writes only inside the room (the sanitizers watch).
TEST_F(DoorsTest, EveryStartOnEveryCellStaysInsideTheRoom) {
    InDoors([] {
        const int32_t cells = int32_t(Room().NumPieces());
        const std::vector<std::function<void(int32_t)>> starts = {
            [](int32_t c) { OpenDoor(c, 0); },          [](int32_t c) { OpenSquareDoor(c, 0); },
            [](int32_t c) { CloseDoor(c, 1); },         [](int32_t c) { OpenLock(c); },
            [](int32_t c) { CloseLock(c, 1); },         [](int32_t c) { OpenMoonGate(c); },
            [](int32_t c) { CloseMoonGate(c); },        [](int32_t c) { OpenSecret(c, 3, 1); },
            [](int32_t c) { CloseSecret(c, 2); },       [](int32_t c) { CloseGate(c); },
            [](int32_t c) { CloseSideGate(c, 1); },     [](int32_t c) { DoBarrier(c, 797, 1, 1); },
            [](int32_t c) { LowerSpikeWall(c, 1309); },
        };
        for (const auto& start : starts)
            for (int32_t c = -2; c < cells + 2; ++c) {
                // Without this a sprite still busy from the last cell would drop the start, and
                // the cell would go untested.
                StopAll();
                start(c);
                // The limit of 40 steps bounds each start, even one whose sprite would stay on.
                for (int i = 0; i < 40 && (DOOR.on || BOLT.on || BARRIER.on); ++i)
                    AnimateDoor();
            }
        EXPECT_EQ(Room().GetPiece(3, -1), 0xFFFF);
    });
}

} // namespace
