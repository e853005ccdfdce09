// Fire, candle glows, debris, splashes and the specials' animation.
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_Orbs.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/objects/GH3_BeltRoll.h"
#include "game/objects/GH3_Clouds.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Specials.h"
#include "game/objects/GH3_Splashes.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "tests/game/objects/EffectsFixture.h"

namespace {

constexpr char kMarkers = 8;

int CountOn(const SpriteGH (&table)[kExtras], int16_t set) {
    int n = 0;
    for (const SpriteGH& s : table)
        n += s.on && s.action == set;
    return n;
}

// A debris piece of the kind standing with its bottom at `bottom`, centred
// on h.
SpriteGH& Piece(int slot, int16_t set, short h, short bottom, int32_t hSpeed, int32_t vSpeed) {
    SpriteGH& s = _SPEC[slot];
    s.Reset();
    placement::StartFrameSet(s, set);
    placement::CentreOn(s, h, 0);
    const short height = short(s.rect.bottom - s.rect.top);
    s.rect.bottom = bottom;
    s.rect.top = short(bottom - height);
    s.hSpeed = hSpeed;
    s.vSpeed = vSpeed;
    s.Activate();
    return s;
}

} // namespace

TEST(FireTest, ABurningTintDarkensToThree) {
    struct Case {
        uint16_t in[3];
        uint16_t out[3];
        bool changed;
    };
    SpriteGH& s = _BOSSPOW[0];
    for (const Case c : {Case{{9, 8, 7}, {5, 4, 3}, true}, Case{{3, 3, 3}, {3, 3, 3}, false},
                         Case{{32, 2, 3}, {28, 3, 3}, true}}) {
        s.tint.r = c.in[0];
        s.tint.g = c.in[1];
        s.tint.b = c.in[2];
        s.tint.a = 20;
        EXPECT_EQ(AnimateSprite_Fire(&s, 0), c.changed);
        EXPECT_EQ(s.tint.r, c.out[0]);
        EXPECT_EQ(s.tint.g, c.out[1]);
        EXPECT_EQ(s.tint.b, c.out[2]);
        EXPECT_EQ(s.tint.a, 20);
    }
}

TEST_F(EffectsTest, FlamesAndSmokeDrawInOrderAndFillWhatIsFree) {
    InEffects([] {
        Rect area = {300, 100, 340, 140};
        Rect line = {300, 100, 340, 100};
        // Speeds, column, tint, two mirrors; no column on an area of width 0.
        EXPECT_EQ(DrawsOf([&] { DoSmallFlames(&area, 2); }), 12);
        ClearSprites(0);
        EXPECT_EQ(DrawsOf([&] { DoSmallFlames(&line, 2); }), 10);
        for (const SpriteGH& f : _BOSSPOW) {
            if (f.on) {
                EXPECT_EQ(f.posH, 100 * 256);
            }
        }
        EXPECT_EQ(_BOSSPOW[99].aux, 100);
        EXPECT_EQ(_BOSSPOW[99].posV, 332 * 256);
        ClearSprites(0);
        // A count of -1 is 255 attempts: 32 puffs, the rest find no slot.
        EXPECT_EQ(DrawsOf([&] { DoFireSmoke(&area, uint8_t(-1)); }), 32 * 5);
        EXPECT_EQ(CountOn(_EXTRA, FrameId::puffFRAME), 32);
        EXPECT_EQ(_EXTRA[0].animDir, -1);
        EXPECT_EQ(_EXTRA[0].tint.a, 16);
        // With 31 extras on, three requests make one puff.
        ClearSprites(0);
        for (int i = 1; i < kExtras; ++i)
            _EXTRA[i].on = 1;
        DoFireSmoke(&area, 3);
        EXPECT_EQ(_EXTRA[0].on, 1);
        EXPECT_EQ(extraNum, -1);
    });
}

TEST_F(EffectsTest, ACandleKeepsOneGlowAndClearsItsMarker) {
    InEffects([] {
        Level& room = placement::Room();
        const long cell = 11 * room.sizeX + 6;
        room.SetPiece(kMarkers, cell, 0x1234);
        CandleLight(cell, 0x41C, 208, 368, 0);
        const SpriteGH& glow = _EXTRA[31];
        EXPECT_EQ(glow.action, FrameId::glowFRAME);
        EXPECT_EQ(glow.fadeLevel, 10);
        EXPECT_EQ(glow.glowColor, (31 << 10) | (23 << 5) | 9);
        EXPECT_EQ(glow.markerCell, cell);
        EXPECT_EQ(placement::CentreV(glow.rect), 368);
        EXPECT_EQ(room.GetPiece(kMarkers, cell), 0);
        // Every later scan asks again: still one glow.
        for (int i = 0; i < 5; ++i)
            CandleLight(cell, 0x41C, 208, 368, 0);
        EXPECT_EQ(CountOn(_EXTRA, FrameId::glowFRAME), 1);
        // A flash going out, and a cell outside the room, touch no marker.
        room.SetPiece(kMarkers, cell, 0x1234);
        CandleLight(cell, 0x41C, 208, 368, 1);
        EXPECT_EQ(_EXTRA[30].timer, 1);
        EXPECT_EQ(_EXTRA[30].fadeLevel, 16);
        EXPECT_EQ(_EXTRA[30].markerCell, -1);
        CandleLight(room.NumPieces(), 0x41C, 208, 368, 0);
        CandleLight(-1, 0x41C, 208, 368, 0);
        EXPECT_EQ(CountOn(_EXTRA, FrameId::glowFRAME), 4);
        EXPECT_EQ(room.GetPiece(kMarkers, cell), 0x1234);
        room.SetPiece(kMarkers, cell, 0);
    });
}

TEST_F(EffectsTest, DebrisScattersBouncesSlidesAndFades) {
    InEffects([] {
        Rect area = {300, 100, 340, 140};
        EXPECT_EQ(DrawsOf([&] { DoShatter(&area, FrameId::stoneFRAME, 0, 0, 0, 1); }), 0);
        EXPECT_EQ(DrawsOf([&] { DoShatter(&area, FrameId::stoneFRAME, -3, 0, 0, 1); }), 0);
        DoShatter(&area, FrameId::stoneFRAME, 4, 1, 1, 1);
        for (int i = 28; i < kSpecials; ++i) {
            EXPECT_EQ(_SPEC[i].restFlag, 1) << "all small";
            EXPECT_EQ(_SPEC[i].colorTable, stoneTABLE);
            EXPECT_EQ(_SPEC[i].tint.r, 16) << "dark";
        }
        ClearSprites(0);
        DoShatter(&area, FrameId::woodFRAME, 2, 1, 0, 0);
        EXPECT_EQ(_SPEC[31].restFlag, 0) << "only stone breaks small";
        EXPECT_EQ(_SPEC[31].vSpeed, 0) << "not flung";
        ClearSprites(0);

        // Landing at 17 from 12 pixels above the floor of y 416.
        struct Landing {
            int16_t set;
            int32_t speed;
            int32_t bounce;
        };
        for (const Landing c :
             {Landing{FrameId::stoneFRAME, 17, -4}, Landing{FrameId::stoneFRAME, 6, 0},
              Landing{FrameId::woodFRAME, 17, -8}, Landing{FrameId::woodFRAME, 4, 0}}) {
            // Slow pieces start just above so that their one step ends inside.
            const short bottom = short(c.speed > 8 ? 416 - 12 : 416 - c.speed + 2);
            SpriteGH& s = Piece(31, c.set, 100, bottom, 0, c.speed);
            MoveBricks();
            EXPECT_EQ(s.vSpeed, c.bounce) << c.set << " " << c.speed;
            EXPECT_EQ(s.rect.bottom, 416);
        }
        // Resting with speed 3: slides 3, 2, 1 (the move before the
        // friction), fades 2 a tick from the tick it stops, and ends.
        SpriteGH& s = Piece(31, FrameId::brickFRAME, 100, 416, 3, 0);
        for (short left = s.rect.left; const int slide : {3, 2, 1}) {
            MoveBricks();
            EXPECT_EQ(s.rect.left, left + slide);
            left = s.rect.left;
        }
        EXPECT_EQ(s.tint.a, 30);
        for (int i = 0; i < 15; ++i)
            MoveBricks();
        EXPECT_EQ(s.tint.a, 0);
        EXPECT_EQ(s.on, 1);
        MoveBricks();
        EXPECT_EQ(s.on, 0);
    });
}

TEST_F(EffectsTest, SplashesPlayTheirSoundAndFrames) {
    InEffects([] {
        const Rect at = {392, 192, 408, 208};
        EXPECT_EQ(DoSplash(FrameId::splashFRAME, 200, 400, 0, 5, 1, 65536), 1);
        ExpectPlayedInRoom(&splashSND[1], at, 256);
        SpriteGH& splash = _EXTRA[31];
        EXPECT_EQ(splash.frameIndex, 5);
        EXPECT_EQ(splash.tint.a, 24);
        EXPECT_EQ(splash.rect.bottom, 400);
        for (const int frame : {6, 7}) {
            AnimateSprite_Splash(&splash);
            EXPECT_EQ(splash.frameIndex, frame);
            EXPECT_EQ(splash.rect.bottom, 400);
        }
        AnimateSprite_Splash(&splash);
        EXPECT_EQ(splash.on, 0);

        QuietAllChans();
        EXPECT_EQ(DoSplash(FrameId::splashFRAME, 200, 400, 0, -5, 1, 65536), 1);
        EXPECT_EQ(_EXTRA[31].frameIndex, 5);
        EXPECT_NE(ChannelOf(&splashSND[0]), nullptr) << "a negative start, the first sound";

        // Quarter size: a quarter of the frame standing on the same point.
        ClearSprites(0);
        QuietAllChans();
        EXPECT_EQ(DoSplash(FrameId::splashFRAME, 200, 400, 1, 0, 1, 16384), 1);
        ExpectPlayedInRoom(&bloopSND, at, 64);
        SpriteGH& small = _EXTRA[31];
        EXPECT_EQ(small.colorTable, swampTABLE);
        const Frame* f = small.GetFrame(0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(small.rect.right - small.rect.left, (f->frameRect.right - f->frameRect.left) / 4);
        EXPECT_EQ(small.rect.bottom, 400);

        // A full table still plays the sound and answers 0.
        QuietAllChans();
        for (SpriteGH& e : _EXTRA)
            e.on = 1;
        EXPECT_EQ(DoSplash(FrameId::splashFRAME, 200, 400, 0, 5, 1, 65536), 0);
        EXPECT_NE(ChannelOf(&splashSND[1]), nullptr);

        // DoSplash2 keeps out of a walk of _SPEC.
        specNum = 7;
        DoSplash2(300, 400, 1);
        EXPECT_EQ(specNum, 7);
        EXPECT_EQ(_SPEC[31].action, FrameId::splashFRAME);
        EXPECT_EQ(_SPEC[31].sizeScale, 0);
    });
}

TEST_F(EffectsTest, FadingAwayEndsAtFour) {
    InEffects([] {
        SpriteGH& s = _SPEC[3];
        s.Reset();
        s.Activate();
        s.tint.a = 5;
        AnimateSprite_FadeAway(&s);
        EXPECT_EQ(s.tint.a, 5) << "no flag, no fade";
        s.fadeAway = 1;
        AnimateSprite_FadeAway(&s);
        EXPECT_EQ(s.tint.a, 1);
        s.tint.a = 4;
        AnimateSprite_FadeAway(&s);
        EXPECT_EQ(s.on, 0);
    });
}

TEST_F(EffectsTest, SpecialsStepGlowsShinesBlastsAndTheOverlays) {
    InEffects([] {
        // The orb's glow starts at 24 (a reset's brightness) with three
        // pulses: it falls at once and ends at its third peak, 24 ticks a
        // pulse later each.
        const Rect orbWas = ORB.rect;
        ORB.rect = {300, 200, 316, 216};
        DoOrbGlow();
        ORB.rect = orbWas;
        ASSERT_EQ(specNum, 31);
        SpriteGH& glow = _SPEC[31];
        EXPECT_EQ(glow.action, FrameId::glowFRAME);
        AnimateSpecials();
        EXPECT_EQ(glow.index, 2);
        EXPECT_EQ(glow.animDir, -1);
        int ticks = 1;
        while (glow.on && ticks < 200) {
            AnimateSpecials();
            ++ticks;
        }
        EXPECT_EQ(glow.on, 0);
        EXPECT_EQ(glow.index, 0);
        EXPECT_EQ(ticks, 1 + 2 * 24);

        // A fire blast from frame 0 takes 8 steps and ends on the ninth; a
        // delay holds any kind, debris included.
        SpriteGH& blast = _SPEC[11];
        blast.Reset();
        placement::StartFrameSet(blast, FrameId::bombfireFRAME);
        blast.Activate();
        for (int step = 0; step < 8; ++step) {
            AnimateSpecials();
            EXPECT_EQ(blast.on, 1);
        }
        EXPECT_EQ(blast.frameIndex, 0);
        AnimateSpecials();
        EXPECT_EQ(blast.on, 0);

        // A one-shot shine (kind 1) rises in 6 steps, falls in 6 and ends
        // at the dark point; an endless one (kind 0) waits there 15 ticks.
        for (const int8_t kind : {1, 0}) {
            SpriteGH& shine = _SPEC[12];
            shine.Reset();
            placement::StartFrameSet(shine, FrameId::orbshineFRAME);
            shine.Activate();
            shine.kind = kind;
            shine.fadeLevel = 0;
            shine.animDir = 1;
            for (int step = 0; step < 11; ++step)
                AnimateSpecials();
            EXPECT_EQ(shine.on, 1) << int(kind);
            AnimateSpecials();
            EXPECT_EQ(shine.on, kind == 0 ? 1 : 0) << int(kind);
            EXPECT_EQ(shine.fadeLevel, 0);
            if (kind == 0) {
                EXPECT_EQ(shine.animCount, 15);
            }
            shine.on = 0;
        }

        // statPOW fades in over 11 ticks to 33, out over 11 to -1.
        for (const int8_t dir : {1, -1}) {
            statPOW.Reset();
            statPOW.Activate();
            statPOW.fadeDir = dir;
            statPOW.tint.a = dir == 1 ? 0 : 32;
            int n = 0;
            while (statPOW.on && n < 50) {
                AnimateSpecials();
                ++n;
            }
            EXPECT_EQ(n, 11);
            EXPECT_EQ(int16_t(statPOW.tint.a), dir == 1 ? 33 : -1);
        }
    });
}

// Water in "Zoo Effects" fills the bottom 16 rows of each cell of columns 14
// to 17 (at y 400 to 415 in row 12, above it a dry row at 399). A crumb
// whose feet reach into it is cut off at the first dry row above its probe
// row, 4 pixels above its bottom; the clip's sides are the room's, which is
// wider than the screen, so a crumb is drawn wherever the room scrolls to.
TEST_F(EffectsTest, WaterClipsASinkingCrumbAtTheWaterLine) {
    InEffects([] {
        const Rect unclipped = {1, 2, 3, 4};
        struct Case {
            short bottom;
            bool clipped;
        };
        // Only the lowest 3 rows in water; the probe row in water with the
        // dry row 6 rows up; and 7 rows up.
        for (const Case c : {Case{403, false}, Case{409, true}, Case{410, true}}) {
            SpriteGH& crumb = _EXTRA[0];
            crumb.rect = Rect{short(c.bottom - 12), 494, c.bottom, 506};
            crumb.clip = unclipped;
            CheckWaterClipping(&crumb);
            if (!c.clipped) {
                EXPECT_EQ(crumb.clip.bottom, unclipped.bottom) << c.bottom;
                continue;
            }
            EXPECT_EQ(crumb.clip.bottom, 399) << c.bottom;
            EXPECT_EQ(crumb.clip.top, 0);
            EXPECT_EQ(crumb.clip.left, 0);
            EXPECT_EQ(crumb.clip.right, placement::Room().levelRect.right);
            EXPECT_GT(crumb.clip.right, viewRECT.right);
        }
    });
}

// "Zoo Effects" is 960 pixels wide, wider than the screen: a cloud drifts
// over the whole room and turns only at the room's sides.
TEST_F(EffectsTest, CloudsDriftToTheRoomsSidesBeyondTheScreen) {
    InEffects([] {
        const Time saved = gameTIME;
        gameTIME.hour = 12;
        gameTIME.minute = 0;
        const short roomRight = placement::Room().levelRect.right;
        ASSERT_GT(roomRight, viewRECT.right);
        SpriteGH& cloud = _CLOUD[0];
        cloud.Reset();
        placement::StartFrameSet(cloud, FrameId::lightCloudFRAME);
        const short width = placement::FrameWidth(cloud);
        const short height = placement::FrameHeight(cloud);
        cloud.rect = Rect{0, 700, height, short(700 + width)};
        cloud.Activate();
        cloud.facing = 1;
        cloud.hSpeed = 3;
        MoveClouds();
        EXPECT_EQ(cloud.rect.left, 703) << "past the screen's right edge";
        EXPECT_EQ(cloud.facing, 1);
        // At the room's right side it is pushed back inside and turns.
        cloud.rect.left = short(roomRight - width - 1);
        cloud.rect.right = short(roomRight - 1);
        MoveClouds();
        EXPECT_EQ(cloud.rect.right, roomRight);
        EXPECT_EQ(cloud.facing, -1);
        EXPECT_EQ(cloud.hSpeed, -3);
        cloud.on = 0;
        gameTIME = saved;
    });
}
