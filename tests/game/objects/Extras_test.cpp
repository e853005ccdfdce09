// The extras' tick, the effect sprites and the sparks.
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_Sprites.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameState.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_ExtrasTick.h"
#include "game/objects/GH3_Items.h"
#include "game/objects/GH3_Sparks.h"
#include "game/objects/GH3_Specials.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"
#include "tests/game/objects/EffectsFixture.h"

namespace {

// One movement pass as the tick makes it: the rectangles' start first.
void MoveTick() {
    SetSpriteOldRects();
    MoveExtras();
}

// The alpha of 20 is what the bounce check in the last test counts on: one MoveSparks must leave
// 19.
RGBAColor White() {
    RGBAColor c;
    c.r = c.g = c.b = 31;
    c.a = 20;
    return c;
}

// Adds up the active fields instead of testing them, so the sum is a count only while active holds
// 0 or 1.
int SparksOn() {
    int n = 0;
    for (const Spark& s : _SPARK)
        n += s.active;
    return n;
}

} // namespace

TEST_F(EffectsTest, ATreasureShinesEveryFifthTickWhileTheSpecialsHaveRoom) {
    InEffects([] {
        ASSERT_EQ(NewItem(-1, 100, 300, 0), 1);
        ItemGH& treasure = _ITEM[itemNum];
        placement::StartFrameSet(treasure, FrameId::treasureFRAME);
        treasure.restFlag = 1; // held: no gravity
        std::vector<int> shone;
        for (int tick = 1; tick <= 11; ++tick) {
            MoveTick();
            // Shines take _SPEC from slot 31 downwards, and nothing steps the specials in this
            // loop, so none ends. The next one must therefore appear in slot 31 less the number
            // already seen: 31, 30, then 29.
            if (_SPEC[31 - int(shone.size())].on)
                shone.push_back(tick);
        }
        EXPECT_EQ(shone, (std::vector<int>{1, 6, 11}));
        EXPECT_EQ(_SPEC[31].action, FrameId::orbshineFRAME);
        EXPECT_EQ(_SPEC[31].sizeScale, 0x8000);
        EXPECT_EQ(_SPEC[31].tint.g, 24);
        // Each shine ends at its dark point: the treasure keeps a few at a
        // time and never fills the specials.
        for (int tick = 12; tick <= 200; ++tick) {
            MoveTick();
            // Without this step the shines would stay on for good and fill the table.
            AnimateSpecials();
        }
        int shines = 0;
        for (const SpriteGH& s : _SPEC)
            shines += s.on && s.action == FrameId::orbshineFRAME;
        // A one-shot shine that starts dark lasts 12 steps, as the specials' test shows. At one
        // new shine every five ticks no more than three overlap, and at least one shows that the
        // treasure is still shining long after the first three ended.
        EXPECT_GE(shines, 1);
        EXPECT_LE(shines, 3);
        ClearSprites(0);
        ASSERT_EQ(NewItem(-1, 100, 300, 0), 1);
        ItemGH& again = _ITEM[itemNum];
        placement::StartFrameSet(again, FrameId::treasureFRAME);
        again.restFlag = 1;
        // With every slot taken no shine can start, so the treasure must not begin its wait
        // between shines either.
        for (SpriteGH& s : _SPEC)
            s.on = 1;
        for (int tick = 0; tick < 6; ++tick)
            MoveTick();
        EXPECT_EQ(again.animCount, 0) << "tries again every tick";
    });
}

// Dropped from rest, the bomb item lands at 16 from 30 pixels up, at the
// capped 24 from 70: only that one explodes.
TEST_F(EffectsTest, ABombItemExplodesOnlyLandingAt24) {
    struct Case {
        short height;
        bool explodes;
    };
    InEffects([] {
        for (const Case c : {Case{30, false}, Case{70, true}}) {
            ClearSprites(0);
            // The position is the item's centre: the 8 is half its height, which puts its bottom
            // c.height pixels above the floor at y 416.
            ASSERT_EQ(NewItem(5, 100, short(416 - c.height - 8), 0), 1);
            ItemGH& item = _ITEM[itemNum];
            // Eight ticks are enough for both drops. The landing speeds fit a gain of 4 a tick: 4
            // + 8 + 12 is 24, so the step of 16 crosses 30 pixels; up to 20 the sum is 60, so the
            // step of 24 crosses 70.
            for (int tick = 0; tick < 8; ++tick)
                MoveTick();
            EXPECT_EQ(item.on, c.explodes ? 0 : 1) << c.height;
            EXPECT_EQ(_BOMB[3].on, c.explodes ? 1 : 0);
            if (c.explodes) {
                EXPECT_EQ(_BOMB[3].action, FrameId::bombexplFRAME);
                // The item is off by now but its rectangle still holds the landing place, so it
                // can be compared with the explosion's.
                EXPECT_EQ(_BOMB[3].rect.bottom, item.rect.bottom);
                EXPECT_EQ(item.vSpeed, 0);
            } else {
                EXPECT_EQ(item.rect.bottom, 416);
            }
        }
    });
}

TEST_F(EffectsTest, AFallingBombLeavingPlayStopsWithoutExploding) {
    InEffects([] {
        SpriteGH& bomb = _BOMB[0];
        bomb.Reset();
        placement::StartFrameSet(bomb, FrameId::bombFRAME);
        // x 352 is the middle of the pit, so no floor stops the bomb, and 10 pixels above the edge
        // a speed of 20 takes its centre out in one tick.
        placement::CentreOn(bomb, 352, short(placement::Room().drawRect.bottom - 10));
        bomb.Activate();
        bomb.vSpeed = 20;
        MoveTick();
        EXPECT_EQ(bomb.on, 0);
        EXPECT_EQ(bomb.action, FrameId::bombfallFRAME) << "not exploded";
    });
}

// A ceiling piece at column 5, row 5 (y 160 to 191): the moth's top at 185
// is pushed below it and its vertical speed turns at two thirds. A moth
// with no generator in the table keeps its speeds.
TEST_F(EffectsTest, AMothBouncesOffACeilingAtTwoThirds) {
    struct Case {
        int32_t in;
        int32_t out;
    };
    InEffects([] {
        Level& room = placement::Room();
        const long cell = 5 * room.sizeX + 5;
        room.SetPiece(3, cell, 2928);
        // The bounce turns the speed whichever way it points: 301, already downwards, becomes
        // -200. Two thirds of 301 is 200.67, and the fraction is cut towards zero for both signs.
        for (const Case c : {Case{-300, 200}, Case{-301, 200}, Case{301, -200}}) {
            SpriteGH& moth = _FLY[15];
            moth.Reset();
            placement::StartFrameSet(moth, FrameId::mothFRAME);
            placement::CentreOn(moth, 176, 200);
            const short h = short(moth.rect.bottom - moth.rect.top);
            // Only the top is given; the bottom follows from the frame's height, so the moth keeps
            // its size.
            moth.rect.top = 185;
            moth.rect.bottom = short(185 + h);
            moth.Activate();
            moth.generator = 77;
            moth.vSpeed = c.in;
            moth.fadeLevel = 32;
            MoveTick();
            EXPECT_EQ(moth.vSpeed, c.out) << c.in;
            // Pushed to y 192, then moved by its new speed (-200 is a pixel up).
            EXPECT_EQ(moth.rect.top, c.out < 0 ? 191 : 192);
            EXPECT_EQ(moth.fadeLevel, 33);
        }
        // InEffects clears sprites and sounds around a check, so the test takes its own room piece
        // out again.
        room.SetPiece(3, cell, 0);
    });
}

TEST_F(EffectsTest, TheSpikeWallShakesSixTicksThenSinks) {
    InEffects([] {
        BARRIER.Reset();
        placement::StartFrameSet(BARRIER, FrameId::spikewallFRAME);
        // The order is top, left, bottom, right: the wall is 64 pixels high and stands on the
        // floor line at y 416.
        BARRIER.rect = Rect{352, 300, 416, 332};
        BARRIER.clip = BARRIER.rect;
        // Seven gives six ticks of shaking with the top held at 352; the seventh tick makes the
        // first pixel of sinking.
        BARRIER.count1 = 7;
        BARRIER.Activate();
        for (int tick = 1; tick <= 6; ++tick) {
            MoveTick();
            EXPECT_EQ(BARRIER.rect.top, 352) << tick;
        }
        EXPECT_EQ(BARRIER.rect.left, 300);
        MoveTick();
        EXPECT_EQ(BARRIER.rect.top, 353);
        int ticks = 7;
        // From 353 on tick 7, a pixel a tick reaches 416 on tick 70, so the limit of 100 only
        // stops a wall that never goes off.
        while (BARRIER.on && ticks < 100) {
            MoveTick();
            ++ticks;
        }
        EXPECT_EQ(BARRIER.on, 0);
        EXPECT_GE(BARRIER.rect.top, 416) << "off once out of its starting place";
    });
}

TEST_F(EffectsTest, EffectSpritesStartAsTheirKindsAsk) {
    InEffects([] {
        EXPECT_EQ(DoDust(200, 300, -1), 1);
        SpriteGH& dust = _EXTRA[31];
        EXPECT_EQ(dust.flipH, 1);
        // Speeds here are in 1/256 pixel: -768 is three pixels to the left.
        EXPECT_EQ(dust.hSpeed, -768);
        EXPECT_EQ(placement::CentreV(dust.rect), 297);
        EXPECT_EQ(DoSmokePuff(200, 300), 1);
        EXPECT_EQ(_EXTRA[30].rect.bottom, 300);
        // Repeated so that the leaf's limit on sideways speed is tried over many calls, not one
        // lucky draw.
        for (int i = 0; i < 50; ++i) {
            ClearSprites(0);
            ASSERT_EQ(DoLeaf(200, 300, 1), 1);
            EXPECT_LT(_EXTRA[31].hSpeed, 4);
            EXPECT_EQ(_EXTRA[31].vSpeed, 2);
        }
        // The last leaf of the loop still holds slot 31, so the fire lands in slot 30.
        NewFire(200, 300);
        EXPECT_EQ(_EXTRA[30].animCount, 1);
        EXPECT_LE(_EXTRA[30].frameIndex, 3);

        // Dust fading in: 768 keeps 652 (and -768 -652) once opaque.
        for (const int8_t dir : {1, -1}) {
            ClearSprites(0);
            DoDust(200, 300, dir);
            SpriteGH& d = _EXTRA[31];
            // Puts the dust at the very start of its fade-in; animDir turns to 1 once it is
            // opaque, which must happen within the 16 steps.
            d.animDir = -1;
            d.tint.a = 0;
            d.animCount = 0;
            for (int step = 0; step < 16; ++step)
                AnimateExtras();
            EXPECT_EQ(d.animDir, 1);
            // Both directions are tried because the slowing must be symmetrical; rounding down
            // instead of towards zero could leave the left-going dust one unit faster.
            EXPECT_EQ(d.hSpeed, dir * 652);
        }

        // Full: every spawner leaves the table and extraNum -1.
        for (SpriteGH& e : _EXTRA)
            e.on = 1;
        EXPECT_EQ(DoDust(1, 1, 1), 0);
        EXPECT_EQ(DoLeaf(1, 1, 1), 0);
        DoFlash(1, 1);
        EXPECT_EQ(extraNum, -1);
    });
}

// The catapult arm stays within 315 to 355 degrees whatever notch the cog
// turns.
TEST_F(EffectsTest, TheCogKeepsTheArmWithinItsRange) {
    struct Case {
        float start;
        int8_t notch;
        float end;
    };
    InEffects([] {
        for (const Case c :
             {Case{355, 1, 355}, Case{354, 1, 355}, Case{315, -1, 315}, Case{316, -1, 315}}) {
            ClearSprites(0);
            CATAPULT.quad.angle = c.start;
            SpriteGH& cog = _EXTRA[5];
            cog.Reset();
            // The first frame depends on the direction, so that a single AnimateExtras finishes
            // the notch, moves the arm and sets animDir back to 0.
            placement::StartFrameSet(cog, FrameId::cogwheelFRAME, c.notch == 1 ? 2 : 0);
            cog.Activate();
            cog.animDir = c.notch;
            AnimateExtras();
            // Whole degrees are exact in a float, so plain equality is enough.
            EXPECT_EQ(CATAPULT.quad.angle, c.end);
            EXPECT_EQ(cog.animDir, 0);
        }
    });
}

TEST_F(EffectsTest, SparksStartWhereTheyMayAndBounceOffFloors) {
    InEffects([] {
        ASSERT_TRUE(gamePLAY);
        ASSERT_EQ(WallPixel(100, 420), 140);
        DoSparks(5, 1, 3, White(), 100, 420, 0, -1, -1, 1);
        EXPECT_EQ(SparksOn(), 0) << "a point in the floor";
        Level& room = placement::Room();
        // Row 6, column 3 covers x 96 to 127 and y 192 to 223, with the point 112, 208 at its
        // centre.
        const long edge = 6 * room.sizeX + 3;
        room.SetPiece(4, edge, 20486);
        ASSERT_EQ(WallPixel(112, 208), 139);
        DoSparks(5, 1, 3, White(), 112, 208, 0, -1, -1, 1);
        EXPECT_EQ(SparksOn(), 5) << "a rope edge lets them start";
        room.SetPiece(4, edge, 0);

        // Ten free slots for 25: exactly the ten highest free ones.
        ClearSprites(0);
        for (Spark& s : _SPARK)
            s.active = 1;
        for (int i : {3, 50, 51, 200, 500, 700, 800, 900, 1000, 1023})
            _SPARK[i].active = 0;
        DoSparks(25, 1, 1, White(), 200, 200, 0, -1, -1, 1);
        EXPECT_EQ(SparksOn(), kSparks);

        // Angles from -5 up to 5: 355 to 359 and 0 to 4.
        ClearSprites(0);
        DoSparks(300, 2, 2, White(), 200, 200, 0, -5, 5, 1);
        for (const Spark& s : _SPARK) {
            if (s.active) {
                EXPECT_TRUE(s.angle >= 355 || s.angle <= 4) << s.angle;
            }
        }

        // A floor hit at 800 leaves the test at -600, the tick at -525 plus
        // the gravity.
        ClearSprites(0);
        // Set up by hand on the last free row, 415. A speed of 800 is just over three pixels, so
        // the step ends inside the floor at 418.
        Spark& s = _SPARK[1023];
        s.active = 1;
        s.falls = 1;
        s.speedStep = 3;
        s.x = 100 * 256;
        s.y = 415 * 256;
        s.dx = 0;
        s.dy = 800;
        s.color = White();
        MoveSparks();
        // 600 is three quarters of 800 and 525 seven eighths of 600. The gravity of 96 comes after
        // that slowing, giving -429; added before it, the result would be -441.
        EXPECT_EQ(s.dy, -525 + 32 * 3);
        EXPECT_LT(WallPixel(100, short(s.y >> 8)), 140);
        EXPECT_EQ(s.color.a, 19);
        // Buried: floor 4 pixels above the hit too.
        s.y = 430 * 256;
        s.dy = 800;
        MoveSparks();
        EXPECT_EQ(s.active, 0);
        // Water puts it out.
        s.active = 1;
        s.x = 500 * 256;
        s.y = 300 * 256;
        s.dy = 1024;
        MoveSparks();
        EXPECT_EQ(s.active, 0);
    });
}
