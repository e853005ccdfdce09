// The view activation's cell effects on their zoo rooms: leaves and grubs
// under roots ("Zoo Roots"), water sparks ("Zoo Sparks"), the sword marker,
// the item generator's marker, the flight sound, and a floating log through
// the side warps of a wrapping room ("Zoo Warps"). Each check runs inside
// the first logic tick of a game in the room, with the view set by hand.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/PlayFixture.h"

namespace {

constexpr char kMarkers = 8;

Level& Room() {
    return *APPL.mainLevel;
}

long CellAt(int column, int row) {
    return long(row) * Room().sizeX + column;
}

// The grubs dropped into _PEST (their centres), and the pool cleared.
std::vector<std::vector<long>> MadeGrubs() {
    std::vector<std::vector<long>> found;
    for (SpriteGH& pest : _PEST) {
        if (pest.on && pest.kind == 11)
            found.push_back({placement::CentreH(pest.rect), placement::CentreV(pest.rect)});
        pest.on = 0;
    }
    return found;
}

// The leaves the last scans dropped (their centres, where DoLeaf was
// asked for them), taken out of _EXTRA so that the next scan has room.
std::vector<std::vector<long>> TakeLeaves() {
    std::vector<std::vector<long>> found;
    for (SpriteGH& s : _EXTRA) {
        if (!s.on || s.action != FrameId::leafFRAME)
            continue;
        found.push_back({placement::CentreH(s.rect), placement::CentreV(s.rect)});
        s.on = 0;
    }
    return found;
}

// The point lies in a root cell (rows 1 to 12: the build copies the
// markers of row 1 down to the floor) whose column is in [from, to].
bool InRootCell(long h, long v, int from, int to) {
    return v >= 32 && v < 13 * 32 && h >= from * 32 && h < (to + 1) * 32;
}

} // namespace

class ViewActivationRoomsTest : public PlayTest {
protected:
    // One tick of the room, its sprites then cleared so that each check
    // scans from nothing.
    void InRoom(const char* room, int skill, std::function<void()> check) {
        PlayTest::InRoom(room, skill, [&] {
            ClearSprites(0);
            check();
        });
    }
};

// With the view 32 pixels down, the root cells of row 1 (columns 4 to 35)
// sit right under the view's top edge; the cells of columns 4 to 19 are in
// the view, those of 20 and 21 in the action area outside it.
TEST_F(ViewActivationRoomsTest, AFirstScanDropsLeavesInTheViewOnlyAndNoGrubs) {
    InRoom("Zoo Roots", 1, [] {
        ASSERT_TRUE(levelEXTRA.hasRoots);
        Room().SetXY(0, 32);
        mainSEED = 4242;
        grubDelay = 0;
        MadeGrubs();
        constexpr int kCalls = 400;
        std::vector<std::vector<long>> leaves;
        for (int i = 0; i < kCalls; ++i) {
            ActivateViewSprites(1);
            for (auto& leaf : TakeLeaves())
                leaves.push_back(leaf);
        }
        EXPECT_TRUE(MadeGrubs().empty());
        for (const auto& leaf : leaves)
            EXPECT_TRUE(InRootCell(leaf[0], leaf[1], 4, 19)) << leaf[0] << ", " << leaf[1];
        // One in 40 for each of the 16 x 12 visible root cells: 1920 expected.
        EXPECT_GT(leaves.size(), 1750u);
        EXPECT_LT(leaves.size(), 2100u);
    });
}

TEST_F(ViewActivationRoomsTest, OrdinaryScansDropGrubsAndLeavesOffTheView) {
    InRoom("Zoo Roots", 1, [] {
        Room().SetXY(0, 32);
        mainSEED = 4242;
        grubDelay = 0;
        MadeGrubs();
        std::vector<std::vector<long>> leaves;
        std::vector<std::vector<long>> grubs;
        for (int i = 0; i < 4000; ++i) {
            ActivateViewSprites(0);
            for (auto& leaf : TakeLeaves())
                leaves.push_back(leaf);
            for (auto& grub : MadeGrubs())
                grubs.push_back(grub);
        }
        EXPECT_FALSE(grubs.empty());
        for (const auto& grub : grubs) {
            EXPECT_TRUE(InRootCell(grub[0], 32, 4, 19)) << "under a grub marker in the view";
            EXPECT_EQ(grub[1], 0) << "at the view's top less a cell";
        }
        int offView = 0, atTop = 0;
        for (const auto& leaf : leaves) {
            offView += InRootCell(leaf[0], leaf[1], 20, 21);
            atTop += leaf[1] == 24 && InRootCell(leaf[0], 32, 4, 19);
        }
        EXPECT_GT(offView, 0);
        EXPECT_GT(atTop, 0) << "leaves from the view's top edge";
    });
}

// The view at (400, 0): brimming surface cells in columns 12 to 25 are
// visible, low ones in 26 to 32, brimming ones in 10 and 11 lie in the
// action area outside the view.
TEST_F(ViewActivationRoomsTest, SparksRiseFromVisibleBrimmingWaterOnly) {
    InRoom("Zoo Sparks", 1, [] {
        ASSERT_TRUE(levelEXTRA.hasWater);
        Room().SetXY(400, 0);
        ActivateViewSprites(0);
        int made = 0;
        for (const Spark& spark : _SPARK) {
            if (!spark.active)
                continue;
            ++made;
            EXPECT_GE(spark.x >> 8, 12 * 32);
            EXPECT_LT(spark.x >> 8, 26 * 32);
            EXPECT_GE(spark.y >> 8, 8 * 32 + 4);
            EXPECT_LT(spark.y >> 8, 8 * 32 + 8);
            EXPECT_EQ(spark.angle, 359) << "drawn from -1 up to 0";
            EXPECT_EQ(spark.speedStep, 0);
            EXPECT_EQ(spark.dx, 0) << "a glint starts at rest";
            EXPECT_EQ(spark.dy, 0);
            EXPECT_EQ(spark.falls, 1) << "the spark falls";
        }
        EXPECT_EQ(made, 14) << "one for each visible brimming cell";
        levelEXTRA.hasWater = 0;
        ClearSprites(0);
        ActivateViewSprites(0);
        for (const Spark& spark : _SPARK)
            EXPECT_FALSE(spark.active) << "a room without the set";
        levelEXTRA.hasWater = 1;
    });
}

// The throne room's sword lies there whether or not the hero has won one;
// elsewhere only a hero who has.
TEST_F(ViewActivationRoomsTest, TheSwordMarkerNeedsTheSwordOrTheThroneRoom) {
    struct Case {
        uint8_t gotSword;
        bool throneRoom;
        bool made;
    };
    InRoom("Zoo Sparks", 1, [] {
        Str255 ownName;
        CopyString(levelNAME, ownName);
        const long cell = CellAt(21, 5);
        for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{0, true, true}}) {
            ClearSprites(0);
            Room().SetPiece(kMarkers, cell, 0x21a0);
            heroFILE.special[kGotSword] = c.gotSword;
            CopyString(c.throneRoom ? "Morgrath's Throne Room"_p : ownName, levelNAME);
            Room().SetXY(0, 0);
            ActivateViewSprites(0);
            bool made = false;
            for (const Weapon& w : _WEAP)
                made |= w.on && w.action == FrameId::swordFRAME && w.markerCell == cell;
            EXPECT_EQ(made, c.made) << int(c.gotSword) << " " << c.throneRoom;
            EXPECT_EQ(Room().GetPiece(kMarkers, cell) == 0, c.made) << "the marker consumed";
        }
        CopyString(ownName, levelNAME);
        heroFILE.special[kGotSword] = 0;
        Room().SetPiece(kMarkers, cell, 0);
    });
}

// The room's warps: left markers in rows 4 to 10 of column 0, right ones
// in rows 4 to 9 of column 39, so a sprite crossing leftwards rises 32
// pixels.
TEST_F(ViewActivationRoomsTest, AFloatingLogKeepsItsWaterLineThroughTheWarp) {
    InRoom("Zoo Warps", 1, [] {
        const Rect room = Room().levelRect;
        ASSERT_EQ(warpRectLEFT.bottom, 11 * 32);
        ASSERT_EQ(warpRectRIGHT.bottom, 10 * 32);
        SpriteGH& log = _LIFT[4];
        log.Reset();
        placement::StartFrameSet(log, 270);
        placement::CentreOn(log, short(room.left - 40), 340);
        log.on = 1;
        log.oldRect = placement::Offset(log.rect, 3, 0);
        log.floatLine = 352;
        log.clip = room;
        const Rect before = log.rect;
        CheckSpriteWarpExits();
        const short dy = short(log.rect.top - before.top);
        EXPECT_EQ(dy, -32);
        EXPECT_EQ(log.rect.left, warpRectRIGHT.left);
        EXPECT_EQ(log.floatLine, 352 - 32);
        EXPECT_EQ(log.clip.top, room.top);
        EXPECT_EQ(log.clip.left, room.left);
        EXPECT_EQ(log.clip.right, room.right);
        EXPECT_EQ(log.clip.bottom, 352 - 32 + 8) << "clipped 8 pixels below the water line";
        EXPECT_EQ(log.fineV, placement::CentreV(log.rect) * 256);
        EXPECT_EQ(log.oldRect.top, log.rect.top) << "its next move starts at its new place";
        log.on = 0;
    });
}

namespace {

// The pool channel playing the sound, or null.
MixerChannel* ChannelOf(const SndCommand2* sound) {
    for (MixerChannel* chan : sndCHAN)
        if (chan && chan->sound == sound)
            return chan;
    return nullptr;
}

// Scans until a flight of mosquitoes starts, entering from the left.
void StartAFlight() {
    levelEXTRA.birdKinds[0] = 1;
    levelEXTRA.birdKinds[1] = levelEXTRA.birdKinds[2] = 0;
    levelEXTRA.birdZone = Room().levelRect;
    levelEXTRA.flyerDelay = 0;
    HERO.realRect = HERO.rect = Rect{300, 560, 340, 580};
    QuietAllChans();
    for (int calls = 0; calls < 3000 && levelEXTRA.flyerDelay == 0; ++calls)
        ActivateViewSprites(0);
    ASSERT_NE(levelEXTRA.flyerDelay, 0);
}

} // namespace

// With one pest slot free only the flight's first bird is made: the
// sound plays where that bird is; with none free no sound plays.
TEST_F(ViewActivationRoomsTest, TheFlightSoundPlaysAtTheLastBirdMade) {
    InRoom("Zoo Sparks", 1, [] {
        ASSERT_TRUE(mosquitoSND.data) << "the sample sounds are loaded";
        Room().SetXY(0, 0);
        for (SpriteGH& p : _PEST)
            p.on = 1;
        _PEST[0].on = 0;
        StartAFlight();
        ASSERT_EQ(_PEST[0].on, 1);
        ASSERT_EQ(_PEST[0].kind, 3);
        const MixerChannel* played = ChannelOf(&mosquitoSND);
        ASSERT_NE(played, nullptr);
        MixerChannel expected;
        PlaySound_GH3(&mosquitoSND, &expected, &_PEST[0].drawRect, 255, 60, -1, -1);
        EXPECT_EQ(played->left, expected.left);
        EXPECT_EQ(played->right, expected.right);
        expected.Stop();

        _PEST[0].on = 1;
        StartAFlight();
        EXPECT_EQ(ChannelOf(&mosquitoSND), nullptr) << "no bird, no sound";
        QuietAllChans();
        levelEXTRA.birdKinds[0] = 0;
    });
}

// The final room's item generator waits for a free generator slot.
TEST_F(ViewActivationRoomsTest, AnItemGeneratorMarkerWaitsForAFreeGenerator) {
    InRoom("Zoo Tags", 1, [] {
        const long cell = CellAt(21, 5);
        Room().SetPiece(kMarkers, cell, 0x3430);
        Room().SetXY(0, 0);
        for (Generator& g : _GENER)
            g.active = 1;
        for (int call = 0; call < 2; ++call) {
            ActivateViewSprites(0);
            EXPECT_EQ(Room().GetPiece(kMarkers, cell), 0x3430);
        }
        _GENER[6].active = 0;
        ActivateViewSprites(0);
        EXPECT_EQ(Room().GetPiece(kMarkers, cell), 0);
        const Generator& g = _GENER[6];
        const Rect r = Room().GetPieceRect(cell);
        EXPECT_EQ(g.kind, 18);
        EXPECT_EQ(g.h, placement::CentreH(r) + 8);
        EXPECT_EQ(g.v, placement::CentreV(r));
        EXPECT_EQ(g.timer, 0);
        EXPECT_EQ(g.markerCell, cell);
        EXPECT_EQ(g.markerPiece, 0x3430);
    });
}
