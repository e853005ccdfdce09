// The generic movers and the items: landings, lifts, the one-call option,
// walls, grave dirt, water and the item table's edges (in "Zoo Effects").
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/objects/GH3_Items.h"
#include "game/objects/GH3_Splashes.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"
#include "tests/game/objects/EffectsFixture.h"

namespace {

// A 16 x 16 rocks item centred on (h, v), its tick's start where it is.
ItemGH& ItemAt(short h, short v, int32_t vSpeed) {
    EXPECT_EQ(NewItem(1, h, v, 0), 1);
    ItemGH& item = _ITEM[itemNum];
    item.vSpeed = vSpeed;
    return item;
}

bool Resting(SpriteClass& s) {
    return CheckFloors(&s, 0, 0, 0) && !CheckFloors(&s, 0, -1, 0);
}

} // namespace

TEST_F(EffectsTest, TheVerticalMoverLandsSkipsAndIgnores) {
    InEffects([] {
        // Speed 0: nothing moves, the option is still used up.
        ItemGH& still = ItemAt(100, 300, 0);
        const Rect before = still.rect;
        movePARAMS.skipRisingFloors = 1;
        EXPECT_EQ(MoveSprite_V(&still, 0, 1), 0);
        EXPECT_EQ(still.rect.top, before.top);
        EXPECT_EQ(movePARAMS.skipRisingFloors, 0);

        // An effect sprite (type -1) is not moved.
        _EXTRA[0].Reset();
        _EXTRA[0].rect = Rect{300, 100, 316, 116};
        _EXTRA[0].vSpeed = 8;
        _EXTRA[0].Activate();
        EXPECT_EQ(MoveSprite_V(&_EXTRA[0], 0, 1), 0);
        EXPECT_EQ(_EXTRA[0].rect.top, 300);

        // A fall of 24 onto the floor of row 13 settles on it.
        ItemGH& falling = ItemAt(100, 396, 24);
        EXPECT_EQ(MoveSprite_V(&falling, 0, 1), 1);
        EXPECT_TRUE(Resting(falling));
        EXPECT_EQ(falling.vSpeed, 24) << "the caller decides the bounce";

        // Rising inside the floor: the option lets one call through, the
        // next call stops on the floor again.
        ItemGH& rising = ItemAt(100, 430, -8);
        movePARAMS.skipRisingFloors = 1;
        EXPECT_EQ(MoveSprite_V(&rising, 0, 1), 0);
        EXPECT_EQ(rising.rect.bottom, 430);
        rising.oldRect = rising.rect;
        EXPECT_EQ(MoveSprite_V(&rising, 0, 1), 1);
    });
}

TEST_F(EffectsTest, AFallOntoALiftRidesIt) {
    InEffects([] {
        SpriteGH& lift = _LIFT[3];
        lift.Reset();
        lift.rect = lift.realRect = Rect{300, 330, 316, 374};
        lift.isPlatform = 1;
        lift.Activate();
        ItemGH& item = ItemAt(352, 280, 16);
        EXPECT_EQ(MoveSprite_V(&item, 0, 1), 1);
        EXPECT_EQ(item.rideSprite, &lift);
        EXPECT_LE(item.rect.bottom, 300);
    });
}

// A wall piece (mask 255 in its left 12 columns) at column 8, row 10.
TEST_F(EffectsTest, TheHorizontalMoverStopsAtWallsItFaces) {
    InEffects([] {
        Level& room = placement::Room();
        const long cell = 10 * room.sizeX + 8;
        const uint16_t was = room.GetPiece(3, cell);
        room.SetPiece(3, cell, 20491);
        ItemGH& item = ItemAt(240, 336, 0);
        item.facing = 1;
        item.hSpeed = 16;
        EXPECT_EQ(MoveSprite_H(&item, 1), 1);
        EXPECT_EQ(placement::CentreH(item.rect) + 8, 255) << "pushed back out of the wall";
        item.oldRect = item.rect;
        item.facing = 0;
        EXPECT_EQ(MoveSprite_H(&item, 1), 0) << "facing 0 finds no wall";
        EXPECT_EQ(placement::CentreH(item.rect), 263);
        room.SetPiece(3, cell, was);
        // Past the room's outer action rectangle the item is switched off.
        ItemGH& leaving = ItemAt(short(room.drawRect.right - 4), 300, 0);
        leaving.facing = 1;
        leaving.hSpeed = 24;
        MoveSprite_H(&leaving, 1);
        EXPECT_EQ(leaving.on, 0);
        EXPECT_EQ(leaving.generator, -1);
    });
}

// A weapon sinks at half scale with the mud at 128, an item at a third with
// 85; a bottom more than 8 pixels above the dirt cell's bottom is not caught.
TEST_F(EffectsTest, GraveDirtSwallowsWhatFallsInByItsType) {
    struct Case {
        bool weapon;
        short bottom;
        bool caught;
        int32_t scale;
        int16_t volume;
    };
    InEffects([] {
        ASSERT_EQ(WallPixel(660, 430), 0) << "grave dirt holds no floor";
        for (const Case c : {Case{true, 444, true, 0x8000, 128}, Case{false, 442, true, 0x5555, 85},
                             Case{false, 439, false, 0, 0}}) {
            QuietAllChans();
            SpriteBaseGH* s = nullptr;
            if (c.weapon) {
                Weapon& w = _WEAP[2];
                w.Reset();
                w.SetType(kTypeWeapon);
                w.rect = Rect{short(c.bottom - 16), 660, c.bottom, 676};
                w.Activate();
                s = &w;
            } else {
                s = &ItemAt(668, short(c.bottom - 8), 0);
            }
            const Rect screen = s->drawRect;
            const int32_t scale = c.weapon ? 0x8000 : 0x5555;
            EXPECT_EQ(CheckGraveDirt_Self(s, 0, scale), c.caught ? 1 : 0) << c.bottom;
            if (!c.caught) {
                EXPECT_EQ(ChannelOf(&mudSND), nullptr);
                continue;
            }
            EXPECT_EQ(s->action, FrameId::splashFRAME);
            EXPECT_EQ(s->sizeScale, c.scale);
            EXPECT_EQ(s->colorTable, dirtTABLE);
            EXPECT_EQ(s->on, 1) << "it plays out as a splash";
            ExpectPlayed(&mudSND, screen, c.volume);
        }
        // A point below the room is no grave dirt.
        ItemGH& below = ItemAt(668, short(placement::Room().levelRect.bottom + 20), 0);
        EXPECT_EQ(CheckGraveDirt_Self(&below, 0, 0x5555), 0);
    });
}

// Raised to the surface first; with _EXTRA full the sprite still goes.
TEST_F(EffectsTest, WaterTakesTheSpriteWithOrWithoutASplash) {
    InEffects([] {
        for (bool full : {false, true}) {
            for (SpriteGH& e : _EXTRA)
                e.on = full ? 1 : 0;
            ItemGH& item = ItemAt(500, 302, 0); // bottom 310, in the water of row 9
            item.generator = 4;
            EXPECT_EQ(CheckWaterSplash_Self(&item, 0, 0x5555, nullptr, 0), 1);
            EXPECT_EQ(item.rect.bottom, 303) << "raised to the first pixel above the water";
            EXPECT_EQ(item.on, 0);
            EXPECT_EQ(item.generator, -1);
            if (full) {
                EXPECT_EQ(extraNum, -1);
                continue;
            }
            const SpriteGH& splash = _EXTRA[31];
            EXPECT_EQ(splash.action, FrameId::splashFRAME);
            EXPECT_EQ(splash.rect.bottom, 307) << "the surface, 4 pixels lower";
            EXPECT_EQ(placement::CentreH(splash.rect), 500);
        }
        ItemGH& dry = ItemAt(100, 300, 0);
        EXPECT_EQ(CheckWaterSplash_Self(&dry, 0, 0x5555, nullptr, 0), 0);
        EXPECT_EQ(dry.on, 1);
    });
}

TEST_F(EffectsTest, FoliageTurnsABombIntoLeaves) {
    InEffects([] {
        SpriteGH& bomb = _BOMB[1];
        bomb.Reset();
        placement::StartFrameSet(bomb, FrameId::bombfallFRAME);
        placement::CentreOn(bomb, 860, 320);
        bomb.Activate();
        EXPECT_EQ(CheckTreesCrash_Self(&bomb, 0, 0xC000, nullptr, 1), 1);
        EXPECT_EQ(bomb.action, FrameId::hayFRAME);
        EXPECT_FALSE(TreesPixel(860, short(bomb.rect.bottom - 4))) << "raised out, 4 lower";
        EXPECT_EQ(bomb.colorTable, slimeTABLE[0]);
        EXPECT_EQ(bomb.tint.r, 16);
        EXPECT_NE(ChannelOf(&leavesSND), nullptr);
    });
}

TEST_F(EffectsTest, ItemsTakeTheHighestSlotsAndAFullTableRefuses) {
    InEffects([] {
        EXPECT_EQ(NewItem(2, 100, 200, 0), 1);
        EXPECT_EQ(itemNum, 31);
        EXPECT_EQ(NewItem(3, 120, 200, 0), 1);
        EXPECT_EQ(itemNum, 30);
        EXPECT_EQ(_ITEM[30].kind, 3);
        EXPECT_EQ(_ITEM[30].rect.left, 112);
        EXPECT_EQ(_ITEM[30].type, kTypeItem) << "types set at start-up";
        EXPECT_EQ(rectW, 16) << "the scratch size is the item's";
        EXPECT_EQ(rectH, 16);
        for (ItemGH& item : _ITEM)
            item.on = 1;
        EXPECT_EQ(NewItem(1, 100, 200, 1), 0);
        EXPECT_EQ(itemNum, -1);
    });
}
