// The henchmen, torches, orb glows, hand weapons and row boats that the
// room reset and the view scan make, on "Zoo Props": each check runs inside
// the first logic tick of a game in the room.
#include <array>
#include <functional>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_RoomReset.h"
#include "tests/game/PlayFixture.h"

namespace {

// Puts marker pieces into the live room, runs the activation code on them, and reads back the
// sprite tables and the marker layer. Most checks call OnlyMarker, then one Activate routine, then
// look at a fixed slot: the tables fill from the highest index down, so after a clear the first
// sprite made is in the top slot. A marker that reads 0 afterwards was taken, and one that still
// has its value was left for another scan. The room and globals such as helpSYST and levelNAME
// belong to the running game, so checks that change those two put them back.
constexpr char kHolders = 2;
constexpr char kObjects = 4;
constexpr char kMarkers = 8;
// Cells are 32 pixels high, so 13 * 32 = 416, which is also the bottom edge of the row 12 cells
// most checks use.
constexpr short kFloorTop = 416;     // row 13's bricks
// Fits only a room 40 columns wide: 12 * 40 + 4 = 484. If the room's width changes, this number
// must change with it.
constexpr int32_t kTaggedCell = 484; // (4, 12): "Lob Boulders" and no "Pass Floors"

Level& Room() {
    return *APPL.mainLevel;
}

// Cells are numbered row by row, so in a room 40 wide column 24 of row 12 is 12 * 40 + 24 = 504.
// There is no range check: a column past the width lands in the next row.
int32_t CellAt(int column, int row) {
    return row * Room().sizeX + column;
}

Rect CellRect(int32_t cell) {
    return Room().GetPieceRect(cell);
}

// Adds half the width, rounded toward zero, to the left edge. A rect from 10 to 15 gives 12, so
// odd widths lean left.
short CentreH(const Rect& r) {
    return short(r.left + (r.right - r.left) / 2);
}

short CentreV(const Rect& r) {
    return short(r.top + (r.bottom - r.top) / 2);
}

// std::array has its own == and prints its elements, so one EXPECT_EQ compares all four edges and
// shows them when it fails.
std::array<short, 4> Sides(const Rect& r) {
    return {r.top, r.left, r.bottom, r.right};
}

// No sprite on and the cell's marker put down.
void OnlyMarker(int32_t cell, uint16_t marker) {
    // Frees every slot first, so the next sprite lands in the top one again. Without this, the
    // second case of a loop would go one slot lower and the fixed index would still show the first
    // case's sprite.
    ClearSprites(0);
    Room().SetPiece(kMarkers, cell, marker);
}

// Adds up the flags themselves, so the result is a count only while on is 0 or 1.
int OnCount(const auto& table) {
    int n = 0;
    for (const auto& s : table)
        n += s.on;
    return n;
}

} // namespace

class PropActivationTest : public PlayTest {
protected:
    void InProps(std::function<void()> check) { InRoom("Zoo Props", heroFILE.skill, check); }
};

// ---- Henchmen ------------------------------------------------------------------------------

TEST_F(PropActivationTest, TheResetMakesTwoHenchmenTheLaterCellFirst) {
    InProps([] {
        // Three markers compete for two henchman slots. In cell order they are a = 486, b = 504
        // and c = 516.
        const int32_t a = CellAt(6, 12), b = CellAt(24, 12), c = CellAt(36, 12);
        OnlyMarker(a, 0x508);
        Room().SetPiece(kMarkers, b, 0x408);
        Room().SetPiece(kMarkers, c, 0x608);
        // The reset goes from the last cell to the first and from the top slot down: c takes slot
        // 1, b takes slot 0, and a finds no slot and keeps its marker.
        ActivateLevelSprites();
        EXPECT_EQ(_HENCH[1].markerCell, c);
        EXPECT_EQ(_HENCH[0].markerCell, b);
        EXPECT_EQ(Room().GetPiece(kMarkers, a), 0x508) << "the third marker stays";
        EXPECT_EQ(Room().GetPiece(kMarkers, b), 0);
    });
}

TEST_F(PropActivationTest, EachRockThrowerMarkerGivesItsKindAndColours) {
    struct Case {
        uint16_t marker;
        int kind;
        int table;
    };
    InProps([] {
        // 0x408 and 0x608 both give kind 3 and differ only in their colour table, so kind alone
        // can't tell these markers apart.
        for (const Case k :
             {Case{0x607, 1, 0}, Case{0x408, 3, 1}, Case{0x508, 4, 2}, Case{0x608, 3, 3}}) {
            const int32_t cell = CellAt(24, 12);
            OnlyMarker(cell, k.marker);
            ActivateRockHench(CellRect(cell), cell, k.marker);
            const Henchman& h = _HENCH[1];
            ASSERT_EQ(h.on, 1) << k.marker;
            EXPECT_EQ(h.kind, k.kind) << k.marker;
            EXPECT_EQ(h.colorTable, henchTABLE[k.table]) << k.marker;
            EXPECT_NE(h.pixMap, nullptr);
            EXPECT_EQ(h.action, 281);
            EXPECT_EQ(h.health, 100);
            EXPECT_EQ(h.toggle, 1);
            EXPECT_EQ(h.count1, 2);
            EXPECT_EQ(h.alive, 1);
            EXPECT_EQ(h.rect.bottom, kFloorTop) << "stands on the floor";
            // The home rect stays the marker's whole cell, even though the henchman's own rect has
            // been placed to stand on the floor.
            EXPECT_EQ(Sides(h.homeRect), Sides(CellRect(cell)));
            EXPECT_EQ(h.markerPiece, int16_t(k.marker));
            EXPECT_EQ(Room().GetPiece(kMarkers, cell), 0);
        }
    });
}

TEST_F(PropActivationTest, ARockThrowerKeepsTwentyPixelsFromTheLeftEdge) {
    InProps([] {
        const int32_t cell = CellAt(0, 12);
        OnlyMarker(cell, 0x607);
        ActivateRockHench(CellRect(cell), cell, 0x607);
        EXPECT_EQ(_HENCH[1].rect.left, 20);
        // homeH has to be taken after the push away from the edge. The centre of cell 0 is 16,
        // which is already left of the henchman's left side at 20.
        EXPECT_EQ(_HENCH[1].homeH, CentreH(_HENCH[1].rect));
    });
}

TEST_F(PropActivationTest, RockThrowersReadTheirCellsHenchmanOptions) {
    InProps([] {
        struct Case {
            int32_t cell;
            uint8_t lob;
        };
        // The marker is the same in both cases and only the cell differs, so a different
        // lobBoulders can come only from the options at the cell.
        for (const Case c : {Case{kTaggedCell, 1}, Case{CellAt(24, 12), 0}}) {
            OnlyMarker(c.cell, 0x408);
            ActivateRockHench(CellRect(c.cell), c.cell, 0x408);
            EXPECT_EQ(_HENCH[1].lobBoulders, c.lob) << c.cell;
            EXPECT_EQ(_HENCH[1].passFloors, 0) << c.cell;
        }
    });
}

TEST_F(PropActivationTest, TheWhipHenchmanHoldsHisWhipAndKeepsHisMarker) {
    InProps([] {
        const int32_t cell = CellAt(24, 12);
        OnlyMarker(cell, 0x407);
        ActivateWhipHench(CellRect(cell), cell, 0x407);
        const Henchman& h = _HENCH[1];
        ASSERT_EQ(h.on, 1);
        EXPECT_EQ(h.kind, 0);
        EXPECT_EQ(h.colorTable, nullptr);
        EXPECT_EQ(h.toggle, 1);
        EXPECT_EQ(h.timer, 2) << "a bout of two cracks first";
        EXPECT_EQ(h.animCount, 2);
        EXPECT_EQ(h.rect.bottom, kFloorTop);
        ASSERT_NE(h.weapon, nullptr);
        EXPECT_EQ(h.weapon, &_WEAP[9]);
        // The link runs both ways, henchman to whip and whip to henchman, so code that frees or
        // moves one of them has to keep the other in step.
        EXPECT_EQ(_WEAP[9].master, &h);
        EXPECT_EQ(_WEAP[9].on, 1);
        EXPECT_EQ(_WEAP[9].action, 316);
        EXPECT_EQ(_WEAP[9].drawPass, 1);
        EXPECT_EQ(_WEAP[9].flipH, 1) << "mirrored opposite to him";
        // No marker was taken, so no cell is recorded. The rock throwers store their cell here
        // because theirs is cleared from the layer.
        EXPECT_EQ(h.markerCell, -1);
        EXPECT_EQ(Room().GetPiece(kMarkers, cell), 0x407) << "kept";

        ActivateWhipHench(CellRect(cell), cell, 0x407);
        EXPECT_EQ(_HENCH[0].on, 1) << "a later scan makes a second one";
        // Both henchman slots are full by now. The weapon count staying at 2 shows that a failed
        // activation doesn't leave a whip without a master.
        ActivateWhipHench(CellRect(cell), cell, 0x407);
        EXPECT_EQ(OnCount(_WEAP), 2) << "no slot, no third henchman";
    });
}

TEST_F(PropActivationTest, AWhipHenchmanWithoutAWeaponSlotHasNoWhip) {
    InProps([] {
        const int32_t cell = CellAt(24, 12);
        OnlyMarker(cell, 0x407);
        for (Weapon& w : _WEAP)
            w.on = 1;
        ActivateWhipHench(CellRect(cell), cell, 0x407);
        EXPECT_EQ(_HENCH[1].on, 1);
        // The henchman is made even when no weapon slot is free, so code that uses his weapon must
        // allow for null.
        EXPECT_EQ(_HENCH[1].weapon, nullptr);
    });
}

TEST_F(PropActivationTest, TheShovelHenchmanSkipsTheLateTrainingLessons) {
    struct Case {
        uint8_t training;
        int8_t stage;
        int made;
    };
    InProps([] {
        // The checks below are EXPECTs, which carry on after a failure, so the restore at the end
        // is still reached.
        const HelpSystem saved = helpSYST;
        // Stage 30 with training off still makes him, so the stage counts only while training is
        // active. There the limit lies between 22, the last stage that makes him, and 23.
        for (const Case c : {Case{0, 30, 1}, Case{1, 22, 1}, Case{1, 23, 0}}) {
            const int32_t cell = CellAt(24, 12);
            OnlyMarker(cell, 0x507);
            helpSYST.active = c.training;
            helpSYST.stage = c.stage;
            ActivateShovHench(CellRect(cell), cell, 0x507);
            EXPECT_EQ(_HENCH[1].on, c.made) << int(c.training) << " " << int(c.stage);
            EXPECT_EQ(Room().GetPiece(kMarkers, cell), c.made ? 0 : 0x507);
            if (c.made) {
                EXPECT_EQ(_HENCH[1].kind, 2);
                EXPECT_EQ(_HENCH[1].alive, 0);
                EXPECT_EQ(_HENCH[1].animCount, 30);
                EXPECT_EQ(_HENCH[1].colorTable, henchTABLE[1]);
                EXPECT_EQ(Sides(_HENCH[1].homeRect), Sides(CellRect(cell)));
            }
        }
        helpSYST = saved;
    });
}

TEST_F(PropActivationTest, WithBothBossSheetsTakenNoHenchmanIsMade) {
    InProps([] {
        const int32_t cell = CellAt(24, 12);
        OnlyMarker(cell, 0x507);
        // Remembers the current file, so that PopFile can bring it back once the two sheets have
        // been claimed from grafxFILE.
        PushFile();
        SwitchFile(&grafxFILE);
        ASSERT_NE(BossPixmap("Rock Henchman"_p, nullptr), nullptr);
        ASSERT_NE(BossPixmap("Brewery Henchman"_p, nullptr), nullptr);
        PopFile();
        ActivateShovHench(CellRect(cell), cell, 0x507);
        EXPECT_EQ(OnCount(_HENCH), 0);
        EXPECT_EQ(Room().GetPiece(kMarkers, cell), 0x507);
        ActivateWhipHench(CellRect(cell), cell, 0x407);
        EXPECT_EQ(OnCount(_HENCH), 0) << "a sheet in use is not shared";
        // The missing sheet stops the whole activation, so no whip is left in the weapon table
        // either.
        EXPECT_EQ(OnCount(_WEAP), 0);
    });
}

// ---- Torches and glows ---------------------------------------------------------------------

TEST_F(PropActivationTest, TorchMarkersGiveTorchesFlamesAndHalfFlames) {
    struct Case {
        uint16_t marker;
        uint8_t flame;
        uint8_t half;
        int16_t set;
        short width;
        short height;
    };
    InProps([] {
        for (const Case c : {Case{0x10, 0, 0, 347, 16, 32}, Case{0x0f, 1, 0, 348, 16, 16},
                             Case{0x0e, 1, 1, 348, 8, 8}}) {
            const int32_t cell = CellAt(3, 9);
            OnlyMarker(cell, c.marker);
            ActivateTorch(CellRect(cell), cell, c.marker, c.flame, -1, c.half);
            const SpriteGH& t = _TORCH[7];
            ASSERT_EQ(t.on, 1) << c.marker;
            EXPECT_EQ(t.action, c.set) << c.marker;
            EXPECT_EQ(t.rect.right - t.rect.left, c.width) << c.marker;
            EXPECT_EQ(t.rect.bottom - t.rect.top, c.height) << c.marker;
            EXPECT_EQ(CentreH(t.rect), CentreH(CellRect(cell))) << c.marker;
            EXPECT_EQ(CentreV(t.rect), CentreV(CellRect(cell)) - 1) << c.marker;
            // The scale is 16.16 fixed point: 0x10000 is 1 and 0x8000 is one half, which turns the
            // 16 by 16 flame into the 8 by 8 one.
            EXPECT_EQ(t.sizeScale, c.half ? 0x8000 : 0x10000);
            EXPECT_EQ(t.markerPiece, int16_t(c.marker));
            EXPECT_EQ(Room().GetPiece(kMarkers, cell), 0);
        }
    });
}

TEST_F(PropActivationTest, TorchHoldersLiftAndShiftTheirTorches) {
    struct Case {
        uint16_t holder;
        short dh;
        short dv;
    };
    InProps([] {
        const int32_t bare = CellAt(3, 9);
        OnlyMarker(bare, 0x10);
        ActivateTorch(CellRect(bare), bare, 0x10, 0, -1, 0);
        // This must be a copy and not a reference, because the loop below clears slot 7 and fills
        // it again.
        const Rect onWall = _TORCH[7].rect;
        const int32_t cell = CellAt(14, 9);
        // Takes out the distance between the two cells: (14 - 3) * 32 = 352. Both are in row 9, so
        // the vertical check needs no such correction.
        const short across = short(CellRect(cell).left - CellRect(bare).left);
        for (const Case c : {Case{3104, 20, -22}, Case{3102, 4, -22}, Case{3103, -4, -22},
                             Case{3107, -20, -22}, Case{3105, 0, 0}}) {
            OnlyMarker(cell, 0x10);
            Room().SetPiece(kHolders, cell, c.holder);
            ActivateTorch(CellRect(cell), cell, 0x10, 0, -1, 0);
            // For holder 3104 the torch is 372 pixels right of the bare one, and 372 - 352 leaves
            // its shift of 20. Holder 3105 shifts nothing.
            EXPECT_EQ(_TORCH[7].rect.left - onWall.left - across, c.dh) << c.holder;
            EXPECT_EQ(_TORCH[7].rect.top - onWall.top, c.dv) << c.holder;
        }
    });
}

TEST_F(PropActivationTest, TorchesStartOnTheFrameOfTheirSlot) {
    InProps([] {
        const int32_t cell = CellAt(3, 9);
        // Cleared once, before the loop, so that the three torches take slots 7, 6 and 5.
        // OnlyMarker in the loop would put each of them in slot 7.
        ClearSprites(0);
        for (int i = 0; i < 3; ++i) {
            // Each activation takes the marker, so it has to be put down again for the next torch.
            Room().SetPiece(kMarkers, cell, 0x10);
            ActivateTorch(CellRect(cell), cell, 0x10, 0, -1, 0);
        }
        // The start frame is the slot modulo 3: 7 gives 1, 6 gives 0 and 5 gives 2, so
        // neighbouring torches don't flicker in step.
        EXPECT_EQ(_TORCH[7].frameIndex, 1);
        EXPECT_EQ(_TORCH[6].frameIndex, 0);
        EXPECT_EQ(_TORCH[5].frameIndex, 2);
    });
}

TEST_F(PropActivationTest, FullTablesLeaveTheMarkersForALaterScan) {
    struct Case {
        uint16_t marker;
        std::function<void()> fill;
        std::function<void(Rect, int32_t)> activate;
    };
    InProps([] {
        const int32_t cell = CellAt(24, 12);
        const Case cases[] = {
            {0x10,
             [] {
                 for (SpriteGH& s : _TORCH)
                     s.on = 1;
             },
             [](Rect r, int32_t c) { ActivateTorch(r, c, 0x10, 0, -1, 0); }},
            {0x0b,
             [] {
                 for (Weapon& w : _WEAP)
                     w.on = 1;
             },
             [](Rect r, int32_t c) { ActivateMace(r, c, 0x0b); }},
            {0xe02,
             [] {
                 for (SpriteGH& s : _LIFT)
                     s.on = 1;
             },
             [](Rect r, int32_t c) { ActivateRowBoat(r, c, 0xe02); }},
            {0x407,
             [] {
                 for (Henchman& h : _HENCH)
                     h.on = 1;
             },
             [](Rect r, int32_t c) { ActivateWhipHench(r, c, 0x407); }},
        };
        for (const Case& c : cases) {
            OnlyMarker(cell, c.marker);
            // Has to come after OnlyMarker, whose clearing would empty the table again.
            c.fill();
            c.activate(CellRect(cell), cell);
            EXPECT_EQ(Room().GetPiece(kMarkers, cell), c.marker) << c.marker;
        }
    });
}

TEST_F(PropActivationTest, EachPedestalGlowsOnce) {
    InProps([] {
        const int32_t left = CellAt(10, 7);
        ClearSprites(0);
        Room().SetXY(0, 0);
        ActivateViewSprites(1);
        // The pedestal pieces stay in the room, so the scan can't tell from them that a glow
        // exists. A repeat scan must notice the glow already there, or the count would be 4.
        ActivateViewSprites(1);
        int glows = 0;
        for (const SpriteGH& s : _SPEC)
            glows += s.on && s.action == 304;
        EXPECT_EQ(glows, 2);
        // The left pedestal gets the top slot, so the view scan meets lower cells first, the
        // opposite of the reset.
        const SpriteGH& l = _SPEC[31];
        const SpriteGH& r = _SPEC[30];
        EXPECT_EQ(CentreH(l.rect), CentreH(CellRect(left)) - 5);
        EXPECT_EQ(CentreV(l.rect), CentreV(CellRect(left)) + 22);
        EXPECT_EQ(r.rect.left - l.rect.left, 32 + 16) << "7841 sits 16 px further right";
        EXPECT_EQ(Room().GetPiece(kObjects, left), 7840) << "nothing consumed";
    });
}

TEST_F(PropActivationTest, AGlowLightsAtOnceOnlyWhenAnOrbWasJustPlaced) {
    InProps([] {
        const int32_t cell = CellAt(10, 7);
        for (const uint8_t placed : {0, 1}) {
            ClearSprites(0);
            // Read during the activation, so it must be set before the call. It changes only the
            // direction: the fade level starts at 0 either way.
            orbShineNow = placed;
            ActivateOrbShine(CellRect(cell), cell, 7840);
            EXPECT_EQ(_SPEC[31].animDir, placed ? 1 : -1);
            EXPECT_EQ(_SPEC[31].fadeLevel, 0);
        }
        orbShineNow = 0;
    });
}

// ---- Weapons and boats ---------------------------------------------------------------------

TEST_F(PropActivationTest, WeaponsOnRacksHangAndOthersLieOnTheFloor) {
    struct Case {
        uint16_t rack; // 0: the floor
        uint16_t marker;
        short dh;
        uint8_t restFlag;
    };
    InProps([] {
        const int32_t cell = CellAt(24, 9);
        const Rect r = CellRect(cell);
        // Racks 1306 and 1307 move the weapon 8 pixels right or left, while 1564 and 1562 leave it
        // centred. Only the 1564 case sets restFlag, and 0x21a1 lying on the floor in the next
        // test doesn't, so the marker alone doesn't decide it.
        for (const Case c : {Case{1306, 0x0b, 8, 0}, Case{1307, 0x0d, -8, 0},
                             Case{1564, 0x21a1, 0, 1}, Case{1562, 0x0c, 0, 0}}) {
            OnlyMarker(cell, c.marker);
            Room().SetPiece(kObjects, cell, c.rack);
            ActivateMace(r, cell, c.marker);
            const Weapon& w = _WEAP[9];
            ASSERT_EQ(w.on, 1) << c.rack;
            EXPECT_EQ(CentreH(w.rect), CentreH(r) + c.dh) << c.rack;
            EXPECT_EQ(CentreV(w.rect), CentreV(r) - 8) << c.rack;
            // Reads 1564 for all four racks, not the rack's own piece. A weapon on the floor has 0
            // here.
            EXPECT_EQ(w.emitterPiece, 1564) << c.rack;
            EXPECT_EQ(w.restFlag, c.restFlag) << c.rack;
            EXPECT_EQ(w.onFloor, 0) << c.rack;
            EXPECT_EQ(w.markerCell, cell);
            EXPECT_EQ(w.markerPiece, int16_t(c.marker));
        }
    });
}

TEST_F(PropActivationTest, WeaponMarkersGiveTheirWeaponsOnTheFloor) {
    struct Case {
        uint16_t marker;
        int16_t set;
        int8_t frame;
    };
    InProps([] {
        const int32_t cell = CellAt(30, 12);
        for (const Case c : {Case{0x0b, 320, 16}, Case{0x0c, 321, 16}, Case{0x0d, 325, 16},
                             Case{0x21a0, 328, 16}, Case{0x21a1, 334, 4}}) {
            OnlyMarker(cell, c.marker);
            // Takes all five weapon markers, four of which the rack test gives to ActivateMace.
            // With no rack at the cell, the weapon drops to the floor.
            ActivateCrossbow(CellRect(cell), cell, c.marker);
            const Weapon& w = _WEAP[9];
            EXPECT_EQ(w.action, c.set) << c.marker;
            EXPECT_EQ(w.frameIndex, c.frame) << c.marker;
            EXPECT_EQ(w.onFloor, 1) << c.marker;
            EXPECT_EQ(w.restFlag, 0) << c.marker;
            EXPECT_EQ(w.emitterPiece, 0) << c.marker;
            EXPECT_EQ(w.rect.bottom, kFloorTop) << c.marker;
            EXPECT_EQ(Room().GetPiece(kMarkers, cell), 0) << c.marker;
        }
    });
}

TEST_F(PropActivationTest, TheSwordWaitsForTheHeroOutsideTheThroneRoom) {
    InProps([] {
        const int32_t cell = CellAt(28, 12);
        // Puts the marker down afresh each time, since a successful scan takes it. The cell starts
        // at 28 * 32 = 896, so the view is moved to 400 to bring it in. Checking the action as
        // well as the slot keeps another weapon from counting as the sword.
        auto scan = [cell] {
            OnlyMarker(cell, 0x21a0);
            Room().SetXY(400, 0);
            ActivateViewSprites(1);
            return _WEAP[9].on && _WEAP[9].action == 328;
        };
        heroFILE.special[kGotSword] = 0;
        EXPECT_FALSE(scan());
        EXPECT_EQ(Room().GetPiece(kMarkers, cell), 0x21a0);
        Str31 name;
        CopyString(levelNAME, name);
        // Only the name changes and the room stays the same, so it is the name that lets the sword
        // appear without kGotSword.
        CopyString("Morgrath's Throne Room"_p, levelNAME);
        EXPECT_TRUE(scan()) << "in the throne room at once";
        // The old name must be back before the next scan, so that kGotSword alone accounts for the
        // sword there.
        CopyString(name, levelNAME);
        heroFILE.special[kGotSword] = 1;
        EXPECT_TRUE(scan());
        heroFILE.special[kGotSword] = 0;
    });
}

TEST_F(PropActivationTest, ARowBoatFloatsClippedFourPixelsBelowItsCell) {
    InProps([] {
        const int32_t cell = CellAt(18, 12);
        const Rect r = CellRect(cell);
        OnlyMarker(cell, 0xe02);
        ActivateRowBoat(r, cell, 0xe02);
        const SpriteGH& boat = _LIFT[15];
        ASSERT_EQ(boat.on, 1);
        EXPECT_EQ(boat.action, 314);
        // The boat is 96 wide, centred 12 pixels right of the cell's centre and 4 lower than the
        // cell. For column 18, row 12 the centre is 592, so it runs from 556 to 652 across and
        // from 388 to 420 down.
        EXPECT_EQ(Sides(boat.rect), Sides(Rect{short(r.top + 4), short(CentreH(r) - 48 + 12),
                                               short(r.bottom + 4), short(CentreH(r) + 48 + 12)}));
        EXPECT_EQ(boat.clip.bottom, r.bottom + 4);
        // The clip ends at the boat's starting bottom edge, 420 here, so anything that sinks below
        // that line is not drawn.
        EXPECT_EQ(Sides(boat.clip), Sides(Rect{0, 0, short(r.bottom + 4), Room().levelRect.right}))
            << "the whole room across";
        EXPECT_EQ(boat.isPlatform, 1);
        EXPECT_EQ(boat.timer2, 1);
        EXPECT_EQ(boat.stepV, 1);
        EXPECT_EQ(boat.vSpeed, 1);
        EXPECT_EQ(boat.markerCell, cell);
        EXPECT_EQ(Room().GetPiece(kMarkers, cell), 0);
    });
}
