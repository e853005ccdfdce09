// The object, enemy, switch and trap drawers, through a recording blitter:
// what each table row draws from which sheet, and in which pass; and every
// drawer over tables full of out-of-range actions, kinds and frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/levels/QN_Frames.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/render/GH3_Drawers.h"
#include "game/render/GH3_EnemyDrawers.h"
#include "game/render/GH3_SpriteDraw.h"
#include "tests/game/BlitRecorder.h"
#include "tests/game/PlayFixture.h"

namespace {

class DrawersTest : public PlayTest {
protected:
    // The check runs in the first tick of "Zoo Swings" with every object off.
    // The training marker is put back as well: clearing the sprites keeps it
    // on, and a check that turned it on would leave it drawn in every later
    // game of the process.
    void InRoomCleared(std::function<void()> check) {
        InRoom("Zoo Swings", 1, [&] {
            ClearSprites(0);
            const uint8_t interpolate = fpsInterpolate;
            const uint8_t marker = trainMARK.on;
            fpsInterpolate = 0;
            check();
            fpsInterpolate = interpolate;
            shadowMode = 0;
            ClearSprites(0);
            trainMARK.on = marker;
        });
    }

    // The sprite on, in frame set id at step, at a place in the view; reset
    // first, as a room places it, so that nothing an earlier game left in
    // the slot (a beam's growth, a trap's delay) is drawn.
    template <typename Sprite> static void Show(Sprite& s, int16_t id, int8_t step = 0) {
        s.Reset();
        s.SetFrame(FrameSetHead(id));
        s.action = id;
        s.frameIndex = step;
        s.rect = Rect{100, 100, 140, 140};
        s.drawRect = s.rect;
        s.drawClip = viewRECT;
        s.on = 1;
    }
};

} // namespace

TEST_F(DrawersTest, ItemsBobAndTrophiesAreTreasure) {
    InRoomCleared([] {
        BlitRecorder blits;
        ItemGH& item = _ITEM[3];
        Show(item, FrameId::armorFRAME);
        item.action = 0;
        item.kind = 2;
        item.bobOffset = -3;
        DrawItems(0);
        ASSERT_EQ(blits.records.size(), 1u);
        EXPECT_EQ(blits.records[0].dstRect.top, 97);
        EXPECT_EQ(blits.records[0].srcRect.top, itemPICT[1].top);
        EXPECT_EQ(item.drawRect.top, 100);
        // A kind with no picture, and a trophy, draw nothing here.
        blits.records.clear();
        item.kind = 12;
        DrawItems(0);
        item.kind = 2;
        item.action = FrameId::trophyFRAME;
        DrawItems(0);
        EXPECT_TRUE(blits.records.empty());
        DrawTreasure(0);
        EXPECT_EQ(blits.records.size(), 1u);
    });
}

TEST_F(DrawersTest, BombFiresGlowFromTheirThirdStep) {
    InRoomCleared([] {
        BlitRecorder blits;
        SpriteGH& fire = _SPEC[0];
        Show(fire, FrameId::bombfireFRAME);
        const int expected[] = {0, 0, 1, 1};
        for (int8_t step = 0; step < 4; ++step) {
            fire.frameIndex = step;
            blits.records.clear();
            DrawLights();
            ASSERT_EQ(int(blits.records.size()), expected[step]) << int(step);
            if (expected[step]) {
                EXPECT_EQ(blits.records[0].tint.a, step == 2 ? 8 : 16);
            }
        }
    });
}

TEST_F(DrawersTest, NarrowLasersDrawTheirEndsOnly) {
    InRoomCleared([] {
        BlitRecorder blits;
        SpriteGH& laser = _LASER[0];
        Show(laser, FrameId::laserFRAME);
        laser.facing = 1;
        laser.fadeLevel = 32;
        for (int16_t width : {int16_t(36), int16_t(72)}) {
            laser.drawRect.right = int16_t(laser.drawRect.left + width);
            blits.records.clear();
            DrawBoulders();
            EXPECT_EQ(int(blits.records.size()), 2 + std::max(0, (width - 32) / 8)) << width;
            EXPECT_NE(blits.records.front().flipH, blits.records.back().flipH);
        }
        // Not in the shadow pass; the flicker is the tick's.
        blits.records.clear();
        shadowMode = 1;
        DrawBoulders();
        shadowMode = 0;
        EXPECT_TRUE(blits.records.empty());
        LasersTickEnd();
        EXPECT_EQ(laser.fadeLevel, 40);
        LasersTickEnd();
        EXPECT_EQ(laser.fadeLevel, 32);
    });
}

TEST_F(DrawersTest, TheTopWeaponComesLastAndWallWeaponsCastNoShadow) {
    InRoomCleared([] {
        BlitRecorder blits;
        for (int i : {2, 5, 7}) {
            Show(_WEAP[i], FrameId::swordFRAME);
            _WEAP[i].drawPass = 1;
            _WEAP[i].drawRect.left = int16_t(10 * i);
        }
        topWEAP = &_WEAP[7];
        DrawWeaponsB();
        ASSERT_GE(blits.records.size(), 3u);
        EXPECT_EQ(blits.records[2].dstRect.left, 70);
        topWEAP = nullptr;
        blits.records.clear();
        Show(_WEAP[1], FrameId::maceFRAME);
        _WEAP[1].targetPiece = 1564;
        shadowMode = 1;
        DrawWeaponsA();
        shadowMode = 0;
        EXPECT_TRUE(blits.records.empty());
        DrawWeaponsA();
        EXPECT_EQ(blits.records.size(), 1u);
    });
}

TEST_F(DrawersTest, GuardsEyesAndTraps) {
    InRoomCleared([] {
        BlitRecorder blits;
        SpriteGH& guard = _GUARD[0];
        Show(guard, FrameId::guardwalkFRAME);
        guard.facing = 0;
        DrawGuards();
        EXPECT_TRUE(blits.records.empty());
        guard.facing = -1;
        DrawGuards();
        EXPECT_EQ(blits.records.size(), 3u); // arm, body, the arm over it
        guard.on = 0;

        blits.records.clear();
        SpriteGH& eye = _EYE[0];
        Show(eye, FrameId::burneyeFRAME);
        eye.eyeState = 2; // staring: no look offsets
        for (uint8_t kind : {uint8_t(0), uint8_t(1)}) {
            eye.kind = kind;
            blits.records.clear();
            DrawEyes();
            ASSERT_EQ(blits.records.size(), 2u);
            EXPECT_EQ(blits.records[0].flipV, kind);
            const Rect& pupil = blits.records[1].dstRect;
            const int centre = (pupil.top + pupil.bottom) / 2;
            EXPECT_NEAR(centre, 120 + (kind ? -10 : 10), 1) << int(kind);
        }
        eye.on = 0;

        // A trap door darkens as it opens; each trap is drawn in one pass only.
        SpriteGH& door = _TRAP[4];
        Show(door, FrameId::trapdoorFRAME);
        const int shades[][2] = {{24, 32}, {20, 26}, {16, 21}, {12, 16}};
        for (const auto& s : shades) {
            door.fadeLevel = uint8_t(s[0]);
            blits.records.clear();
            DrawTraps(0);
            DrawTraps(1);
            ASSERT_EQ(blits.records.size(), 1u);
            EXPECT_EQ(blits.records[0].tint.r, s[1]);
        }
        door.timer = 3; // waiting for its delay
        blits.records.clear();
        DrawTraps(1);
        EXPECT_TRUE(blits.records.empty());
        door.on = 0;
        for (int16_t id : {FrameId::weightFRAME, FrameId::gearsFRAME, FrameId::pounderFRAME,
                           FrameId::flagFRAME, FrameId::spikesFRAME, FrameId::bucketFRAME}) {
            Show(_TRAP[1], id);
            blits.records.clear();
            DrawTraps(0);
            DrawTraps(1);
            EXPECT_EQ(blits.records.size(), 1u) << id;
        }
    });
}

TEST_F(DrawersTest, ClocksSwitchesAndExtras) {
    InRoomCleared([] {
        BlitRecorder blits;
        // The wall clock is DrawClock's, never DrawExtras'.
        Show(_EXTRA[2], FrameId::wallclockFRAME);
        DrawExtras();
        EXPECT_TRUE(blits.records.empty());
        DrawSwitch();
        EXPECT_EQ(blits.records.size(), 1u);
        _EXTRA[2].on = 0;

        // The chain's shadow lies 4 and 4 off; the offsets come back.
        blits.records.clear();
        Show(SWITCH, FrameId::chainFRAME);
        shadowMode = 1;
        DrawSwitch();
        shadowMode = 0;
        ASSERT_EQ(blits.records.size(), 1u);
        EXPECT_EQ(blits.records[0].dstRect.left, SWITCH.drawRect.left + 4);
        EXPECT_EQ(blits.records[0].dstRect.top, SWITCH.drawRect.top + 4);
        EXPECT_EQ(shadOffsH, 6);
        // An unknown switch draws nothing and ends nothing.
        blits.records.clear();
        SWITCH.action = 400;
        DrawSwitch();
        EXPECT_TRUE(blits.records.empty());
        SWITCH.on = 0;

        struct Case {
            int8_t hour, minute;
            int32_t hourA, minuteA;
        } cases[] = {{12, 0, 2250, 2250}, {0, 0, 2250, 2250}, {15, 0, 0, 2250}, {6, 30, 875, 750}};
        for (const Case& c : cases) {
            Time::Set(&gameTIME, c.hour, c.minute, 0);
            int32_t h = 0, m = 0;
            ClockHandAngles(&h, &m);
            EXPECT_EQ(h, c.hourA) << int(c.hour);
            EXPECT_EQ(m, c.minuteA) << int(c.hour);
        }
        // Twelve points up, three o'clock right.
        const Point up = ClockHandEnd(Point{20, 20}, 2250, 10);
        EXPECT_EQ(up.h, 20);
        EXPECT_EQ(up.v, 10);
        const Point right = ClockHandEnd(Point{20, 20}, 0, 10);
        EXPECT_EQ(right.h, 30);
        EXPECT_EQ(right.v, 20);
    });
}

TEST_F(DrawersTest, PouringWaterWalksItsColumnOnceATick) {
    InRoomCleared([] {
        SpriteGH& water = _SPEC[5];
        Show(water, FrameId::pourwaterFRAME);
        water.rect = Rect{100, 200, 180, 216}; // room for five pieces
        struct Case {
            int16_t pieces;
            int row;
            bool done;
        } cases[] = {{0, 0, false}, {3, 0, false}, {5, 1, true}, {9, 5, false}};
        for (const Case& c : cases) {
            water.index = c.pieces;
            water.doneFlag = 0;
            const uint8_t phase = water.phase;
            WaterTickEnd();
            EXPECT_EQ(water.row, c.row) << c.pieces;
            EXPECT_EQ(water.doneFlag != 0, c.done) << c.pieces;
            EXPECT_NE(water.phase, phase);
        }
        BlitRecorder blits;
        water.index = 3;
        DrawTraps(1);
        EXPECT_EQ(blits.records.size(), 3u); // two pieces and the spout
    });
}

// Every drawer over every table filled with actions, kinds and frame steps
// far outside their sets, in both passes: nothing read or written out of
// bounds (the sanitizers watch), nothing ends the program.
TEST_F(DrawersTest, OutOfRangeContentDrawsSafely) {
    InRoomCleared([] {
        std::vector<SpriteClass*> all;
        for (SpriteClass* s = firstSPRITE; s; s = s->next)
            if (s != &HERO && s != &TAVRIN && s != &heroSTART)
                all.push_back(s);
        const int16_t actions[] = {-1, 0, 20, 54, 99, 238, 256, 279, 302, 304, 305, 341, 400, 9999};
        const int8_t steps[] = {0, 5, 60, -3};
        const uint8_t kinds[] = {0, 1, 4, 10, 200, 255};
        uint32_t n = 0;
        for (int16_t action : actions)
            for (int8_t step : steps) {
                for (SpriteClass* s : all) {
                    s->SetFrame(FrameSetHead(int16_t(action > 0 && action < 358 ? action : 1)));
                    s->action = action;
                    s->frameIndex = step;
                    s->kind = kinds[n++ % std::size(kinds)];
                    s->rect = Rect{int16_t(-50 + int(n % 700)), int16_t(-40 + int(n % 900)),
                                   int16_t(60 + int(n % 700)), int16_t(90 + int(n % 900))};
                    s->on = 1;
                    s->SetDrawRect();
                    if (auto* gh = dynamic_cast<SpriteGH*>(s)) {
                        gh->index = int16_t(n % 40);
                        gh->phase = uint8_t(n % 5);
                        gh->gazeH = uint8_t(n % 5);
                        gh->lastLookV = int8_t(n % 5);
                        gh->eyeState = uint8_t(n % 3);
                        gh->bombBlocked = uint8_t(n % 2);
                        gh->probeRect = s->rect;
                    }
                }
                SLAVES.active = 1;
                SLAVES.headFrame = step;
                for (uint8_t pass : {uint8_t(1), uint8_t(0)}) {
                    shadowMode = pass;
                    DrawTreasure(0);
                    DrawItems(0);
                    DrawItems(1);
                    DrawLights();
                    DrawSparks();
                    DrawTorches(&viewRECT);
                    DrawChandelier();
                    DrawRopes();
                    DrawClouds();
                    DrawRopeWinch();
                    DrawLifts();
                    DrawRocks();
                    DrawBoulders();
                    DrawWeaponsA();
                    DrawWeaponsB();
                    DrawWater();
                    DrawDoor();
                    DrawBarrier();
                    DrawEnemies();
                    DrawHenchmen();
                    DrawEyes();
                    DrawWizard();
                    DrawSkullJaw();
                    DrawGargoyle();
                    DrawSwitch();
                    DrawTraps(0);
                    DrawTraps(1);
                    DrawExtras();
                }
                shadowMode = 0;
                WaterTickEnd();
                WizardTickEnd();
                LasersTickEnd();
                SparksTickEnd();
                ClearSprites(0);
            }
        SLAVES.active = 0;
    });
}
