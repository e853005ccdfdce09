// Switch pieces and actions, chains, levers and the pressure plate, played
// in "Zoo Switches". Waiting lifts (one per action) show which action ran.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/QN_Demo.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_ShellLink.h"
#include "game/model/GH3_SoundList.h"
#include "game/world/GH3_JumpPuzzle.h"
#include "tests/game/mechanisms/MechanismsFixture.h"

namespace {

constexpr char kMarkers = 8;

} // namespace

// A switch fires the action of its marker's low byte: 1802 + N is action N,
// 2576 (low byte 16) action 6, 2058 action 0; 0, 2048 and 1810 fire nothing
// from a cell. The switch is never its own target, a second cell with the
// stamp is.
TEST_F(MechanismsTest, TheMarkersLowByteNamesTheAction) {
    InSwitches([] {
        struct Case {
            uint16_t marker;
            std::vector<int> fired;
            uint8_t result;
        } cases[] = {
            {1802, {0}, 1}, {1805, {3}, 1}, {1809, {7}, 1}, {2576, {6}, 1},
            {2058, {0}, 1}, {0, {}, 0},     {2048, {}, 0},  {1810, {}, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.marker);
            Clear();
            WaitingLifts();
            Put(kMarkers, 10, 6, c.marker);
            EXPECT_EQ(DoSwitchPiece(uint16_t(Cell(10, 6)), 0), c.result);
            EXPECT_EQ(Released(), c.fired);
            Put(kMarkers, 10, 6, 0);
        }
        // Two waiting lifts of one action: only the higher slot goes.
        Clear();
        WaitingLift(5, 2);
        WaitingLift(3, 2);
        EXPECT_EQ(DoSwitchAction(2, -1, 0), 1);
        EXPECT_EQ(_LIFT[5].restFlag, 0);
        EXPECT_EQ(_LIFT[3].restFlag, 1);
        EXPECT_EQ(liftNum, 5);
        // Actions outside 0 to 8 act on nothing.
        EXPECT_EQ(DoSwitchAction(9, -1, 0), 0);
        EXPECT_EQ(DoSwitchAction(-3, -1, 0), 0);
    });
}

// Targets: a rope winch acts on every firing; the switch cell is left out,
// and of two targets the first that acts ends the scan.
TEST_F(MechanismsTest, TargetsActInCellOrderAndTheSwitchIsNotOne) {
    InSwitches([] {
        Put(kMarkers, 12, 6, 1804);
        Put(4, 12, 6, 28);
        Put(kMarkers, 14, 6, 1804);
        Put(4, 14, 6, 28);
        EXPECT_EQ(DoSwitchPiece(uint16_t(Cell(12, 6)), 0), 1);
        EXPECT_EQ(At(4, 12, 6), 28) << "its own cell is no target";
        EXPECT_EQ(At(4, 14, 6), 26);
        EXPECT_TRUE(WINCH.on);
        WINCH.on = 0;
        EXPECT_EQ(DoSwitchAction(2, -1, 0), 1);
        EXPECT_EQ(At(4, 12, 6), 26) << "the first in cell order";
        for (int column : {12, 14}) {
            Put(kMarkers, column, 6, 0);
            Put(4, column, 6, 0);
        }
    });
}

// The blade is a target when its pivot lies in the target cell widened by
// 8 pixels left and right (half-open): its stop request is set, on every
// firing (no switchReady test).
TEST_F(MechanismsTest, ASwitchOverTheBladesPivotAsksItToStop) {
    InSwitches([] {
        Put(kMarkers, 5, 3, 1805); // the cell spans 160 to 191 across, 96 to 127 down
        const struct {
            int h, v;
            bool stops;
        } cases[] = {{152, 100, true},  {151, 100, false}, {199, 127, true},
                     {200, 100, false}, {170, 128, false}, {170, 95, false}};
        for (const auto& c : cases) {
            swingBLADE.active = 1;
            swingBLADE.stopRequest = 0;
            swingBLADE.quad.pivotH = c.h * 256;
            swingBLADE.quad.pivotV = c.v * 256;
            EXPECT_EQ(DoSwitchAction(3, -1, 0) != 0, c.stops) << c.h << "," << c.v;
            EXPECT_EQ(swingBLADE.stopRequest, c.stops ? 1 : 0) << c.h << "," << c.v;
        }
        EXPECT_EQ(levelEXTRA.switchReady[3], 1);
        swingBLADE.active = 0;
        swingBLADE.stopRequest = 0;
        Put(kMarkers, 5, 3, 0);
    });
}

// The combination (2, 0, 1): right opens with action 8 and is not recorded
// again; wrong flashes the barrier at the first 1810 cell; a busy side gate
// uses up switchReady, after which its switch counts as a step.
TEST_F(MechanismsTest, TheThreeSwitchCombination) {
    InSwitches([] {
        const uint16_t a = uint16_t(Cell(2, 5)), b = uint16_t(Cell(4, 5)), c = uint16_t(Cell(6, 5));
        Put(kMarkers, 2, 5, 1802);
        Put(kMarkers, 4, 5, 1803);
        Put(kMarkers, 6, 5, 1804);
        Put(kMarkers, 16, 2, 1810);
        Put(4, 16, 2, 285);
        levelEXTRA.comboMatch[0] = 2;
        levelEXTRA.comboMatch[1] = 0;
        levelEXTRA.comboMatch[2] = 1;

        // Wrong: 0, 2, 1.
        for (uint16_t cell : {a, c, b})
            EXPECT_EQ(DoSwitchPiece(cell, 0), 0);
        EXPECT_EQ(levelEXTRA.comboStep, 0);
        EXPECT_EQ(levelEXTRA.comboSolved, 0);
        EXPECT_TRUE(BARRIER.on) << "the barrier flashes";
        EXPECT_NE(ChannelOf(&barrierSND[0]), nullptr);
        BARRIER.on = 0;
        Put(4, 16, 2, 0);

        // Right: 2, 0, 1 runs action 8 once.
        WaitingLift(8, 8);
        EXPECT_EQ(DoSwitchPiece(c, 0), 0);
        EXPECT_EQ(DoSwitchPiece(a, 0), 0);
        EXPECT_EQ(levelEXTRA.comboStep, 2);
        EXPECT_EQ(DoSwitchPiece(b, 0), 0);
        EXPECT_EQ(levelEXTRA.comboSolved, 1);
        EXPECT_EQ(_LIFT[8].restFlag, 0);
        EXPECT_EQ(levelEXTRA.comboStep, 0);
        EXPECT_EQ(DoSwitchPiece(c, 0), 0);
        EXPECT_EQ(levelEXTRA.comboStep, 0) << "no attempt after solving";

        // A side gate whose sprite is busy: the first firing uses switchReady.
        levelEXTRA.comboSolved = 0;
        Put(kMarkers, 10, 10, 1804);
        Put(4, 10, 10, 2126);
        DOOR.on = 1;
        EXPECT_EQ(DoSwitchPiece(c, 0), 1);
        EXPECT_EQ(levelEXTRA.switchReady[2], 0);
        EXPECT_EQ(levelEXTRA.comboStep, 0);
        EXPECT_EQ(DoSwitchPiece(c, 0), 0);
        EXPECT_EQ(levelEXTRA.comboStep, 1);
        DOOR.on = 0;
        const int cells[][2] = {{2, 5}, {4, 5}, {6, 5}, {16, 2}, {10, 10}};
        for (const auto& cell : cells)
            Put(kMarkers, cell[0], cell[1], 0);
        Put(4, 10, 10, 0);
    });
}

// A slot machine of action 4 starts a display with prize kind 7 and 45
// ticks to spin, after its action's own targets.
TEST_F(MechanismsTest, ASlotMachineStartsItsDisplay) {
    InSwitches([] {
        WaitingLift(4, 4);
        Put(kMarkers, 11, 9, 1806);
        Put(4, 11, 9, 1759);
        EXPECT_EQ(DoSwitchPiece(uint16_t(Cell(11, 9)), 0), 1);
        EXPECT_EQ(_LIFT[4].restFlag, 0);
        const SpriteGH& display = _EXTRA[extraNum];
        EXPECT_EQ(display.action, FrameId::slotsFRAME);
        EXPECT_EQ(display.kind, 7);
        EXPECT_EQ(display.timer, 45);
        EXPECT_EQ(display.cell, Cell(11, 9));
        Put(kMarkers, 11, 9, 0);
        Put(4, 11, 9, 0);
    });
}

// A chain pull: the action fires on the 5th step, the pieces come back on
// the 11th. A lever: fires on the 7th, its piece back on the 12th. The
// double chain fires its right-hand stamp; a single chain under a stamp
// and the custom-levels piece fires the stamp only.
TEST_F(MechanismsTest, ChainAndLeverTimelines) {
    InSwitches([] {
        struct Case {
            const char* name;
            uint16_t piece;
            int fires, done;
        } cases[] = {{"chain", 794, 5, 11}, {"double chain", 795, 5, 11}, {"lever", 1556, 7, 12}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Clear();
            WaitingLifts();
            const bool lever = c.piece == 1556;
            Put(4, 10, 10, c.piece);
            if (c.piece == 794)
                Put(4, 10, 9, 538);
            if (c.piece == 795) {
                Put(4, 11, 10, 796);
                Put(4, 10, 9, 539);
                Put(4, 11, 9, 540);
            }
            if (lever)
                Put(kMarkers, 10, 10, 1802);
            else if (c.piece == 795)
                Put(kMarkers, 11, 9, 1803);
            else
                Put(kMarkers, 10, 9, 1802);
            if (c.piece == 794)
                Put(3, 10, 9, 15823);
            if (lever)
                DoPullSwitch(Cell(10, 10));
            else
                DoPullChain(Cell(10, 10));
            EXPECT_EQ(At(4, 10, 10), lever ? 1300 : 0);
            int fired = 0, done = 0;
            for (int step = 1; step <= 20 && SWITCH.on; ++step) {
                AnimateSwitches();
                if (!fired && !Released().empty())
                    fired = step;
                if (!SWITCH.on)
                    done = step;
            }
            EXPECT_EQ(fired, c.fires);
            EXPECT_EQ(done, c.done);
            EXPECT_EQ(Released(), std::vector<int>{c.piece == 795 ? 1 : 0});
            EXPECT_EQ(At(4, 10, 10), c.piece);
            if (c.piece == 795) {
                EXPECT_EQ(At(4, 11, 9), 540);
            }
            for (int column : {10, 11})
                for (int row : {9, 10}) {
                    Put(4, column, row, 0);
                    Put(kMarkers, column, row, 0);
                    Put(3, column, row, 0);
                }
        }
    });
}

// The custom-levels chain opens the chooser (through the shell's link) of
// the slot its piece three rows above and one column left names; another
// piece there opens none. While a demo is recorded it says so and opens
// nothing; while one plays it does neither. A chain in the top row fires
// nothing.
TEST_F(MechanismsTest, TheCustomLevelsChainAndTheTopRow) {
    static std::vector<int> opened;
    static std::vector<std::string> said;
    const ShellLink kept = shellLINK;
    shellLINK.ChooseCustomLevels = [](uint8_t slot) { opened.push_back(slot); };
    shellLINK.HelpBox = [](ConstStringPtr text, uint8_t, uint8_t, int16_t) -> int16_t {
        said.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
        return 0;
    };
    InSwitches([] {
        const struct {
            uint16_t piece;
            int16_t demo;
            std::vector<int> opened;
            bool says;
        } cases[] = {
            {16073, kDemoIdle, {0}, false},   {15563, kDemoIdle, {1}, false},
            {15564, kDemoIdle, {2}, false},   {15565, kDemoIdle, {3}, false},
            {15566, kDemoIdle, {}, false},    {15564, kDemoRecording, {}, true},
            {15564, kDemoPlaying, {}, false},
        };
        for (const auto& c : cases) {
            opened.clear();
            said.clear();
            if (c.demo == kDemoRecording)
                mainDEMO.Record();
            if (c.demo == kDemoPlaying) {
                mainDEMO.Record();
                mainDEMO.Stop();
                mainDEMO.Reset();
                mainDEMO.Play();
            }
            ASSERT_EQ(mainDEMO.GetState(), c.demo);
            Put(4, 10, 10, 794);
            Put(3, 10, 9, 15823);
            Put(3, 9, 6, c.piece);
            DoPullChain(Cell(10, 10));
            for (int step = 0; step < 12; ++step)
                AnimateSwitches();
            mainDEMO.Stop();
            mainDEMO.Reset();
            EXPECT_EQ(opened, c.opened) << c.piece << " demo " << c.demo;
            EXPECT_EQ(said, c.says ? std::vector<std::string>{"These switches are not used during "
                                                              "demo recording."}
                                   : std::vector<std::string>{})
                << c.piece << " demo " << c.demo;
            EXPECT_FALSE(SWITCH.on);
        }

        WaitingLifts();
        Put(4, 5, 0, 794);
        DoPullChain(Cell(5, 0));
        for (int step = 0; step < 12; ++step)
            AnimateSwitches();
        EXPECT_TRUE(Released().empty());
        EXPECT_EQ(At(4, 5, 0), 794);
        Put(4, 5, 0, 0);
        Put(4, 10, 10, 0);
        Put(3, 10, 9, 0);
        Put(3, 9, 6, 0);
    });
    shellLINK = kept;
}

// The plate holds the switch sprite while the hero stands on it and is
// released when he steps off, or takes off with the chopper pack; its
// press fires the plate's stamp. A lever that reveals the jump puzzle
// waits 18 steps before going back, and hides it on the first step back.
TEST_F(MechanismsTest, ThePlateAndTheReveal) {
    InSwitches([] {
        WaitingLifts();
        Put(4, 3, 12, 2585);
        StartPlateSwitch(Cell(3, 12));
        EXPECT_TRUE(PlateSwitchBusy());
        EXPECT_EQ(SWITCH.action, kPlateSwitch);
        EXPECT_EQ(Released(), std::vector<int>{0});
        const Rect plate = SWITCH.rect;
        const int16_t standing = HERO.action;
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "steps off" : "takes off");
            SWITCH.on = 1;
            Put(4, 3, 12, 2585);
            HERO.realRect = plate;
            HERO.action = standing;
            AnimateSwitches();
            EXPECT_TRUE(SWITCH.on) << "held down";
            if (pass == 0)
                HERO.realRect.left = HERO.realRect.right = short(plate.right + 40);
            else
                HERO.action = FrameId::chopflyFRAME;
            AnimateSwitches();
            EXPECT_FALSE(SWITCH.on);
            EXPECT_EQ(At(4, 3, 12), 2584);
        }
        HERO.action = standing;

        Clear();
        Put(3, 14, 3, 2600);
        Put(kMarkers, 14, 3, 1807);
        Put(kMarkers, 12, 10, 1807);
        Put(4, 12, 10, 1557);
        DoPullSwitch(Cell(12, 10));
        int back = 0;
        for (int step = 1; step <= 40 && SWITCH.on; ++step) {
            AnimateSwitches();
            if (!back && SWITCH.animDir == -1 && SWITCH.frameIndex == 3)
                back = step;
        }
        EXPECT_EQ(back, 7 + 18 + 1);
        EXPECT_EQ(At(3, 14, 3), 2600) << "hidden again";
        EXPECT_EQ(jumpPuzzleREVEAL, -1);
        jumpPuzzleREVEAL = 0;
        Put(3, 14, 3, 0);
        Put(kMarkers, 14, 3, 0);
        Put(kMarkers, 12, 10, 0);
        Put(4, 12, 10, 0);
    });
}
