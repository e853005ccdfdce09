// Weapons lying and flying: a drop pushed out of a wall, the lying frames
// and the mirrored hammer, the crossbow's landing rebound, the hero-drop
// mark, the stored weapon dropped beside the hero, a belt's open end.
// Played inside a game in "Zoo Weapons" (the belt in "Physics Run").
#include <functional>

#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Weapons.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"
#include "tests/game/PlayFixture.h"

extern Level mainLEVEL;

namespace {

class WeaponsTest : public PlayTest {
protected:
    void InGame(const std::function<void()>& body, const char* room = "Zoo Weapons") {
        heroFILE.New(1);
        heroFILE.temporary = 1;
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        bool ran = false;
        Play(room, 1, {}, [&] {
            if (ran)
                return;
            ran = true;
            HeroStand();
            for (Weapon& w : _WEAP)
                w.on = 0;
            HERO.UnlinkWeapon();
            body();
        });
        EXPECT_TRUE(ran);
    }

    static Weapon& Loose(int16_t kind, int8_t frame) {
        Weapon& w = _WEAP[9];
        w.Reset();
        placement::StartFrameSet(w, kind, frame);
        placement::CentreOn(w, 8 * 32, 10 * 32);
        w.Activate();
        return w;
    }
};

TEST_F(WeaponsTest, ADropAgainstTheRoomsRightWallEndsOutOfIt) {
    InGame([] {
        // The hero faces right at the room's right edge (the tombstone's
        // column): the push stops at the room's edge, never past it.
        weapNum = 9;
        HeroHoldWeapon(320);
        HERO.facing = 1;
        Weapon& w = _WEAP[9];
        w.rect = placement::Offset(w.rect, short(mainLEVEL.levelRect.right - w.rect.right + 20), 0);
        DropWeapon(&HERO, 1, 0, 0);
        EXPECT_EQ(HERO.HasWeapon(0), nullptr);
        EXPECT_EQ(w.heroDrop, 1);
        EXPECT_EQ(w.falling, 1);
        EXPECT_GE(w.rect.left, mainLEVEL.levelRect.left);
        EXPECT_EQ(heroFILE.info.weaponHeld, 0);
    });
}

TEST_F(WeaponsTest, LyingFramesAndTheMirroredHammer) {
    InGame([] {
        const struct {
            int16_t kind;
            int16_t angle;
            int8_t frame;
            int16_t flip;
        } cases[] = {{328, 0, 1, 0}, {320, 0, 9, 0}, {325, 2, 9, 1},
                     {325, 3, 9, 1}, {334, 0, 3, 0}, {326, 1, 1, 0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.kind);
            Weapon& w = Loose(c.kind, c.kind == 334 ? 3 : 1);
            w.angle = c.angle;
            w.flipH = 0;
            WeaponOnFloor(&w);
            EXPECT_EQ(w.frameIndex, c.frame) << "the crossbow and the cleaver keep their frame";
            EXPECT_EQ(w.flipH, c.flip);
            EXPECT_EQ(w.angle, 0);
            EXPECT_EQ(w.onFloor, 1);
        }
    });
}

TEST_F(WeaponsTest, TheCrossbowReboundsOnlyFromAHardLanding) {
    InGame([] {
        for (const auto& c : {std::pair<int, int>{12, -3}, {11, 0}}) {
            SCOPED_TRACE(c.first);
            Weapon& w = Loose(334, 0);
            // Just above the floor of row 13.
            placement::CentreOn(w, 6 * 32, short(13 * 32 - placement::FrameHeight(w) / 2 - 2));
            w.vSpeed = c.first;
            MoveWeapons();
            EXPECT_EQ(w.vSpeed, c.second == 0 ? 0 : c.second) << "landed";
            w.on = 0;
        }
    });
}

// "Physics Run" has a belt running right over columns 1 to 3 (surface y
// 160) with a ledge 36 pixels lower beyond it: a sword lying on the belt
// rides it 3 pixels a tick, drops off its open end and lies on the ledge.
TEST_F(WeaponsTest, ALyingWeaponRidesTheBeltAndDropsOffItsEnd) {
    InGame(
        [] {
            Weapon& w = Loose(328, 1);
            effects::StandOn(w, 48, 160);
            w.falling = 1;
            w.onFloor = 1;
            int ticks = 0;
            while (w.onFloor && ticks < 40) {
                const short before = placement::CentreH(w.rect);
                MoveWeapons();
                ++ticks;
                if (w.onFloor) {
                    ASSERT_EQ(placement::CentreH(w.rect), before + 3) << "tick " << ticks;
                }
            }
            // Carried to a centre of 126, where 4 pixels on lies open, then
            // moved on 2 and down 4.
            EXPECT_EQ(ticks, 26);
            EXPECT_EQ(placement::CentreH(w.rect), 128);
            EXPECT_EQ(w.rect.bottom, 164);
            EXPECT_EQ(w.vSpeed, 4);
            EXPECT_EQ(w.falling, 2);
            for (int n = 0; n < 20 && !w.onFloor; ++n)
                MoveWeapons();
            EXPECT_EQ(w.onFloor, 1);
            EXPECT_EQ(w.rect.bottom, 196) << "on the ledge";
            w.on = 0;
        },
        "Physics Run");
}

TEST_F(WeaponsTest, TheStoredWeaponDropsBesideTheHeroAndLeavesTheSlot) {
    InGame([] {
        heroFILE.weapon = 325;
        DropStoredWeapon();
        EXPECT_EQ(heroFILE.weapon, 0);
        EXPECT_EQ(_WEAP[9].on, 1);
        EXPECT_EQ(_WEAP[9].action, 325);
        EXPECT_EQ(_WEAP[9].frameIndex, 5);
        for (Weapon& w : _WEAP)
            w.on = 1;
        heroFILE.weapon = 320;
        DropStoredWeapon();
        EXPECT_EQ(heroFILE.weapon, 0) << "with every slot busy the stored weapon is gone";
        for (Weapon& w : _WEAP)
            w.on = 0;
    });
}

} // namespace
