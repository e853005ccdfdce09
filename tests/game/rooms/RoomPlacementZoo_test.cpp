// The room placement in the game on the zoo rooms of the sample data: the
// boss sheets, the traps, the free sprites, treasure, trophies, the throne's
// armour, the skull jaw and a marker layer full of every marker, at every
// skill. Each check runs inside the first logic tick of a game in the room,
// where the room, its sheets and the object tables are live.
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_PieceSet.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Pounders.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/PlayFixture.h"

namespace {

Level& Current() {
    return *APPL.mainLevel;
}

int32_t CellAt(int column, int row) {
    return row * Current().sizeX + column;
}

uint16_t GetPixel16(PixMapHandle map, int h, int v) {
    uint16_t pixel = 0;
    std::memcpy(&pixel, PixMapBaseOf(map) + v * PixMapRowOf(map) + 2 * h, 2);
    return pixel;
}

void Replace(int skill) {
    heroFILE.skill = int8_t(skill);
    ClearSprites(0);
    PlaceObjects();
}

} // namespace

class RoomPlacementZooTest : public PlayTest {};

TEST_F(RoomPlacementZooTest, BossSheetsGoToTheFirstTwoBosses) {
    // A seed whose first reading step draws no page turn.
    mainSEED = 2;
    InRoom("Zoo Bosses", 1, [] {
        EXPECT_EQ(_BOSS[2].action, 353);
        EXPECT_EQ(_BOSS[2].kind, 12);
        EXPECT_EQ(_BOSS[2].frameIndex, 2) << "placed at frame 1, then one reading step";
        EXPECT_EQ(_BOSS[2].pixMap, bossPMAP[0]);
        EXPECT_EQ(_BOSS[1].action, 346);
        EXPECT_EQ(_BOSS[1].pixMap, bossPMAP[1]);
        EXPECT_EQ(_BOSS[0].action, -1) << "the dragon found no sheet; the gargoyle took slot 0";
        const int32_t desk = _BOSS[2].cell;
        EXPECT_EQ(Current().GetPiece(4, desk - 1), 8615);
        EXPECT_EQ(Current().GetPiece(4, desk), 8616);
        EXPECT_EQ(Current().GetPiece(4, desk + 1), 8617);

        // After a reset the wizard's sheet is not drawn again.
        uint8_t* first = PixMapBaseOf(bossPMAP[0]);
        const uint8_t saved = first[0];
        first[0] = uint8_t(saved ^ 0x5A);
        Replace(1);
        EXPECT_EQ(first[0], uint8_t(saved ^ 0x5A));
        first[0] = saved;

        // Both sheets taken: the wizard leaves only his desk.
        ClearSprites(0);
        for (int dh = -1; dh <= 1; ++dh)
            Current().SetPiece(4, desk + dh, 0);
        SetPixMapInUse(bossPMAP[0], 1);
        SetPixMapInUse(bossPMAP[1], 1);
        PlaceObjects();
        for (const Boss& boss : _BOSS)
            EXPECT_FALSE(boss.on && boss.kind == 12);
        EXPECT_EQ(Current().GetPiece(4, desk), 8616);
    });
}

TEST_F(RoomPlacementZooTest, DragonAndTentacleStandBesideTheirCell) {
    InRoom("Zoo Bosses", 2, [] {
        // Without the wizard the dragon (column 8, row 10) gets a sheet.
        Current().SetPiece(8, CellAt(16, 12), 0);
        Replace(2);
        const Boss& tentacle = _BOSS[2];
        const Boss& dragon = _BOSS[1];
        ASSERT_EQ(dragon.action, 57);
        EXPECT_EQ(dragon.facing, 1);
        EXPECT_EQ(dragon.rect.right, 8 * 32) << "ends at the cell's left edge";
        EXPECT_EQ(dragon.rect.bottom, 11 * 32 - 8);
        EXPECT_EQ(dragon.homeRect.top, 10 * 32 - 64);
        EXPECT_EQ(dragon.hSpeed, 12);
        ASSERT_EQ(tentacle.action, 346);
        const int centre = (tentacle.rect.left + tentacle.rect.right) / 2;
        EXPECT_GE(centre, 12 * 32 - 96);
        EXPECT_LT(centre, 13 * 32 + 96);
        EXPECT_GE(tentacle.rect.top, tentacle.clip.bottom) << "hidden below its clip";
        EXPECT_EQ(tentacle.clip.bottom, 13 * 32 - 16 - 12);
    });
}

TEST_F(RoomPlacementZooTest, WitchBansheeAndBigBird) {
    InRoom("Zoo Witch", 3, [] {
        EXPECT_EQ(_BOSS[2].kind, 13);
        EXPECT_EQ(_BOSS[2].action, 349);
        EXPECT_EQ(_BOSS[2].zoneRect.left, _BOSS[2].zoneRect.right - 32);
        EXPECT_EQ(_BOSS[1].action, 134);
        EXPECT_EQ(_BOSS[1].mode, -1);
        EXPECT_EQ(_BOSS[0].action, -2);
        EXPECT_EQ(_BOSS[0].facing, -1);
    });
}

TEST_F(RoomPlacementZooTest, PounderAdvanceAndCloudByDaytime) {
    struct Row {
        int skill;
        int16_t advance;
    };
    for (Row row : {Row{0, 12}, Row{3, 7}}) {
        InRoom("Zoo Mechanisms", row.skill, [&] {
            // The pounder at rest, run ahead by hand, meets the advanced one.
            std::vector<int> pounders;
            for (int t = 0; t < kTraps; ++t)
                if (_TRAP[t].on && _TRAP[t].action == 345)
                    pounders.push_back(t);
            ASSERT_EQ(pounders.size(), 2u);
            int rest = pounders[0], ahead = pounders[1];
            if (_TRAP[ahead].rect.left < _TRAP[rest].rect.left)
                std::swap(rest, ahead);
            EXPECT_NE(_TRAP[rest].rect.top, _TRAP[ahead].rect.top);
            trapNum = int8_t(rest);
            MovePounder(row.advance);
            EXPECT_EQ(_TRAP[rest].rect.top, _TRAP[ahead].rect.top) << row.skill;
            EXPECT_EQ(_TRAP[rest].vSpeed, _TRAP[ahead].vSpeed) << row.skill;
            Time::Set(&gameTIME, 18, 14, 0);
            Replace(row.skill);
            EXPECT_EQ(_CLOUD[1].tint.a, 0);
            EXPECT_LT(_CLOUD[1].rect.bottom, 1);
            Time::Set(&gameTIME, 18, 15, 0);
            Replace(row.skill);
            EXPECT_EQ(_CLOUD[1].tint.a, 32);
            EXPECT_EQ(_CLOUD[1].rect.top, 0);
            EXPECT_GE(_TRAP[31].timer, 30);
            EXPECT_LE(_TRAP[31].timer, 59);
            EXPECT_EQ(int8_t(_GENER[15].option), 1) << "the water drifts right";
        });
    }
}

TEST_F(RoomPlacementZooTest, FreeSpritesTakeTheirStart) {
    InRoom("Zoo Swings", 1, [] {
        // The bowl's pivot on the arm's align point 1, turned with it.
        const Point p = CATAPULT.quad.alignPoints[1];
        EXPECT_EQ(cataBOWL.quad.pivotH, p.h * 256);
        EXPECT_EQ(cataBOWL.quad.pivotV, p.v * 256);
        EXPECT_FLOAT_EQ(cataBOWL.quad.angle, 334.0f);
        EXPECT_FLOAT_EQ(CATAPULT.quad.angle, 334.0f);
        EXPECT_EQ(CATAPULT.quad.scale, 0x8000);
        // The blade's pivot moved 16 pixels right by the stamp above it.
        EXPECT_EQ(swingBLADE.quad.pivotH, (3 * 32 + 16 + 16) * 256);
        EXPECT_EQ(CHAND.frameSet, 1);
        // The chandelier, placed at 93 degrees, sways back toward 90 in the
        // three moves below: by -0.1485, then -0.2882 degrees.
        EXPECT_NEAR(CHAND.Angle(), 92.5633f, 1e-3);
        // The free sprites have moved three times: at the placement's end,
        // as the view was set up and in the first tick. The blade from 128
        // by 1, 2 and 3 degrees; the ropes from 35 by 2, 2 and 3 and from
        // 45 by 5, 7 and 9.
        EXPECT_FLOAT_EQ(swingBLADE.Angle(), 122.0f);
        // Two ropes from the last cell down; the third marker finds none.
        EXPECT_EQ(_ROPE[1].swingDir, -1);
        EXPECT_FLOAT_EQ(_ROPE[1].Angle(), 42.0f);
        EXPECT_EQ(_ROPE[0].swingDir, -1);
        EXPECT_FLOAT_EQ(_ROPE[0].Angle(), 66.0f);
        EXPECT_EQ(_ROPE[0].anchorH, 16 * 32 + 16);
    });
}

TEST_F(RoomPlacementZooTest, ArmourSitsOnTheThrone) {
    InRoom("Zoo Throne", 1, [] {
        EXPECT_EQ(CHAND.frameSet, 31) << "the throne, not the chandelier";
        EXPECT_EQ(CHAND.quad.scale, 0x10000);
        const int32_t helmet = CellAt(6, 12);
        ASSERT_EQ(PlaceArmor(helmet, 0), 1);
        const ItemGH& item = _ITEM[itemNum];
        const Rect throne = CHAND.GetBounds();
        EXPECT_EQ(item.restFlag, 1);
        EXPECT_EQ((item.rect.left + item.rect.right) / 2,
                  throne.left + (throne.right - throne.left) / 2);
        EXPECT_EQ(item.rect.top + (item.rect.bottom - item.rect.top) / 2,
                  throne.top + (throne.bottom - throne.top) / 2 + 8);
        heroFILE.armor[0] = 1;
        EXPECT_EQ(PlaceArmor(helmet, 0), 0);
        EXPECT_EQ(Current().GetPiece(8, helmet), 0);
        heroFILE.armor[0] = 0;
    });
}

TEST_F(RoomPlacementZooTest, TreasureTrophiesAndClock) {
    InRoom("Zoo Treasure", 1, [] {
        const int32_t cell = CellAt(5, 12);
        EXPECT_EQ(Current().GetPiece(4, cell), 0);
        EXPECT_EQ(_ITEM[29].action, 340);
        // The treasure's frame shows the room's own piece, copied (and
        // scaled) into it as a plain copy would.
        PieceSet* set = Current().HasPieceSet("Zoo Treasures"_p);
        ASSERT_NE(set, nullptr);
        const Rect from = set->PieceRect(set->LocalPiece(3925));
        const Rect to = treasureFRAME[0].frameRect;
        Rect local = {0, 0, short(to.bottom - to.top), short(to.right - to.left)};
        PixMapHandle expected = nullptr;
        ASSERT_EQ(CreatePixMap(16, &expected, &local, 0, 0, 0), noErr);
        CopyBits(set->pict, expected, &from, &local, srcCopy, nullptr);
        int differing = 0;
        for (int y = 0; y < local.bottom; ++y)
            for (int x = 0; x < local.right; ++x)
                differing +=
                    GetPixel16(expected, x, y) != GetPixel16(specPMAP, to.left + x, to.top + y);
        EXPECT_EQ(differing, 0);
        DestroyPixMap(&expected);
        // The stand nearest the end is trophy 0.
        EXPECT_EQ(_ITEM[31].index, 0);
        EXPECT_EQ(_ITEM[31].cell, CellAt(14, 12));
        EXPECT_EQ(_ITEM[30].index, 1);
        EXPECT_EQ(_EXTRA[31].moveDeltaV, 0);
        EXPECT_EQ(_EXTRA[31].rect.bottom, 13 * 32);

        // Taken on this skill: neither piece nor item; on another, both.
        heroFILE.SaveTreasure(levelNAME);
        Current().SetPiece(4, cell, 3925);
        Replace(1);
        EXPECT_EQ(Current().GetPiece(4, cell), 0);
        for (const ItemGH& item : _ITEM)
            EXPECT_FALSE(item.on && item.action == 340);
        Current().SetPiece(4, cell, 3925);
        Replace(2);
        EXPECT_EQ(_ITEM[29].action, 340);
    });
}

TEST_F(RoomPlacementZooTest, SkullJawDropsWithAllOrbsInTheBuiltInRoom) {
    InRoom("Ante Room ll", 1, [] {
        const Boss& jaw = _BOSS[2];
        ASSERT_EQ(jaw.action, 295);
        EXPECT_EQ(jaw.homeRect.top + 74, jaw.rect.top);
        const int32_t cell =
            Current().GetPieceNumber(short(jaw.rect.left + 16), short(jaw.rect.top + 16));
        EXPECT_EQ(Current().GetPiece(3, cell), 0x45E5);
        EXPECT_EQ(Current().GetPiece(3, cell + 1), 0x45E6);
    });
}

TEST_F(RoomPlacementZooTest, VulturesInTheMazeAndInTraining) {
    InRoom("Zoo Traps", 3, [] {
        inMAZE = 1;
        Replace(3);
        inMAZE = 0;
        for (const SpriteGH& v : _PEST)
            if (v.on) {
                EXPECT_EQ(v.action, 101);
                EXPECT_EQ(v.hSpeed, 0);
                EXPECT_EQ((v.rect.left + v.rect.right) / 2, v.homeH);
            }
        helpSYST.active = 1;
        helpSYST.stage = 17;
        Replace(3);
        for (const SpriteGH& v : _PEST) {
            if (v.on) {
                EXPECT_EQ(v.diveFlag, 0);
            }
        }
        helpSYST.stage = 18;
        Replace(3);
        for (const SpriteGH& v : _PEST)
            EXPECT_FALSE(v.on);
        helpSYST.active = 0;
        helpSYST.stage = 0;
    });
}

TEST_F(RoomPlacementZooTest, LiftsAlignOnTheirTrackAndRockLiftsWaitLower) {
    InRoom("Zoo Lifts", 1, [] {
        const short trackW =
            short(platformFRAME[1].frameRect.right - platformFRAME[1].frameRect.left);
        // Slots from the top, cells from the last: the rock lifts first.
        const SpriteGH& plain = _LIFT[15];
        const SpriteGH& tied = _LIFT[14];
        EXPECT_EQ(plain.action, 280);
        EXPECT_EQ(plain.rect.bottom, 13 * 32);
        EXPECT_EQ(tied.rect.bottom, 13 * 32 + (tied.rect.bottom - tied.rect.top));
        EXPECT_EQ(tied.index, 3);
        EXPECT_EQ(tied.restFlag, 1);
        EXPECT_EQ(tied.isPlatform, 0);
        EXPECT_EQ(_LIFT[13].index, 2) << "the sliding platform's switch";
        const SpriteGH& right = _LIFT[12]; // 0x901 at column 6
        const SpriteGH& left = _LIFT[11];  // 0x900 at column 3
        // Placed on their track, then one tick of motion.
        EXPECT_EQ(right.facing, 1);
        EXPECT_EQ((right.rect.left + right.rect.right) / 2, 6 * 32 + trackW / 2 + 3);
        EXPECT_EQ(left.facing, -1);
        EXPECT_EQ((left.rect.left + left.rect.right) / 2, 4 * 32 - trackW / 2 - 3);
        EXPECT_EQ(levelEXTRA.bigEcho, 1);
        EXPECT_EQ(warpRectLEFT.top, 6 * 32);
        EXPECT_EQ(warpRectLEFT.bottom, 11 * 32);
        EXPECT_EQ(warpRectRIGHT.left, 20 * 32);
        EXPECT_EQ(warpRectRIGHT.right, 20 * 32 + 352);
    });
}

TEST_F(RoomPlacementZooTest, EveryMarkerEverywhereAtEverySkill) {
    static const uint16_t kMarkers[] = {
        0x00A, 0x107, 0x108, 0x207, 0x208,  0x307,  0x308,  0x400,  0x500,  0x600,  0x40B,
        0x40C, 0x40D, 0x509, 0x50A, 0x50B,  0x50C,  0x50D,  0x50F,  0x512,  0x513,  0x60F,
        0x610, 0x611, 0x612, 0x613, 0x708,  0x709,  0x900,  0x901,  0x902,  0x903,  0x904,
        0x905, 0xA00, 0xA01, 0xA02, 0xA03,  0xA04,  0xA05,  0xA06,  0xA07,  0xA0C,  0xA0D,
        0xA0E, 0xA0F, 0xB05, 0xB06, 0xB07,  0xB0A,  0xB0B,  0xB0C,  0xB0D,  0xB0E,  0xB0F,
        0xD00, 0xD01, 0xD02, 0xD03, 0xD04,  0xD05,  0xD06,  0xE00,  0xE01,  0xE03,  0xE04,
        0xE06, 0xE07, 0xE08, 0xE09, 0x21A6, 0x2743, 0x2744, 0x342E, 0x342F, 0x3B8B, 0x4AB5};
    InRoom("Zoo Traps", 1, [] {
        Level& room = Current();
        size_t next = 0;
        for (long c = 0; c < room.NumPieces(); ++c) {
            room.SetPiece(8, c, kMarkers[next++ % std::size(kMarkers)]);
            room.SetPiece(4, c, uint16_t(0xF50 + c % 20)); // treasure no set owns
        }
        for (int skill = 0; skill <= 3; ++skill) {
            Replace(skill);
            // The lift markers among them were placed.
            bool lift = false;
            for (const SpriteGH& l : _LIFT)
                lift = lift || l.on;
            EXPECT_TRUE(lift) << "skill " << skill;
        }
    });
}
