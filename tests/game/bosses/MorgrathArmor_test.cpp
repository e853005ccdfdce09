// The armour chase: the pieces' drift (momentum, the drift factor's
// truncation and growth, the wandering target's clamp), their making in
// "The End" on the ending's clock and in "The End 2" at the room's reset,
// the chase music and the closing fade.
#include "engine/graphics/QN_GLFader.h"
#include "engine/sound/QN_Music.h"
#include "game/bosses/GH3_BossDispatch.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/bosses/GH3_MorgrathArmor.h"
#include "game/model/GH3_PlayState.h"
#include "game/world/GH3_LevelMusic.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

// Counts the armour pieces alone, since other projectiles can share _BOSSPOW.
int Pieces() {
    int n = 0;
    for (const SpriteGH& s : _BOSSPOW)
        n += s.on && s.action == FrameId::mgarmorFRAME;
    return n;
}

// A visible piece (frame 0) centred on (h, v), at rest.
SpriteGH& Piece(short h, short v, float drift, int32_t scale = 65536) {
    SpriteGH* p = NewArmourPiece(0);
    EXPECT_NE(p, nullptr);
    placement::CentreOn(*p, h, v);
    p->bounceFactor = drift;
    p->sizeScale = scale;
    FinishArmourPiece(*p);
    return *p;
}

// Sets the ending's clock to a given tick, 15 to the second. armorChase reads 1 once the pieces
// are made, so it is cleared to begin before that.
void Ending(int16_t clock) {
    morgrathDEFEAT = 1;
    endGameTIME = clock;
    armorChase = 0;
}

// The defeat, the clock and the brightness are globals and would carry over into the next test.
void Calm() {
    morgrathDEFEAT = 0;
    endGameTIME = 0;
    armorChase = 0;
    NormBright_GL();
}

} // namespace

// A tick first changes the speed by 1 toward the target, then moves by speed times drift with the
// fraction cut off toward zero, and lastly lets the drift grow by 0.025, up to 2.0. From rest with
// drift 1.99 the piece moves 1 px, and 2.015 is held at 2.0.
TEST_F(CombatTest, APieceMovesBySpeedTimesDriftTruncatedAndSpeedsUpToTwo) {
    InEffects([] {
        // Wide enough that the bounds do not disturb the targets set below.
        armorBounds = Rect{0, 0, 480, 1000};
        struct Case {
            int32_t speed; // before the momentum step
            int16_t targetDH;
            float drift;
            int16_t moved;
            float driftAfter;
        } const cases[] = {
            {0, 200, 0.25f, 0, 0.275f}, // speed 1 x 0.25: nothing
            {-2, -200, 2.0f, -6, 2.0f}, // speed -3 x 2.0: 6 px left, the factor stays 2.0
            {3, 200, 1.0f, 4, 1.025f},  // speed 4 x 1.0
            {0, 200, 1.99f, 1, 2.0f},   // grows past 2.0: held there
        };
        for (const Case& c : cases) {
            SpriteGH& p = Piece(400, 200, c.drift);
            p.hSpeed = c.speed;
            p.driftTargetH = 400 + c.targetDH;
            // The target is level with the piece, so only the horizontal axis is pulled.
            p.driftTargetV = 200;
            const short left = p.rect.left;
            DriftArmourPiece(p);
            EXPECT_EQ(p.rect.left - left, c.moved) << c.speed << " x " << c.drift;
            EXPECT_FLOAT_EQ(p.bounceFactor, c.driftAfter);
            p.on = 0;
        }
        // Half size: the factor never grows and the rectangle is half the
        // frame's.
        SpriteGH& half = Piece(100, 100, 0.5f, 32768);
        const short w = placement::FrameWidth(half);
        // At 0.025 a tick, 80 ticks would take the factor to its limit of 2.0, so any growth would
        // show.
        for (int n = 0; n < 80; ++n)
            DriftArmourPiece(half);
        EXPECT_FLOAT_EQ(half.bounceFactor, 0.5f);
        EXPECT_EQ(half.rect.right - half.rect.left, w / 2);
    });
}

// The bounds come from ActivateTavrin, which also makes the 12 pieces of skill 3. The targets must
// lie within them from the first tick on, and not only once they have wandered for a while.
TEST_F(CombatTest, TargetsWanderInsideTheBoundsFromTheFirstDriftingTick) {
    InEffects([] {
        heroFILE.skill = 3;
        CombatTest::Placed(MORGRATH, FrameId::mgwalkFRAME, {300, 300, 400, 360});
        ActivateTavrin();
        const Rect b = armorBounds;
        EXPECT_TRUE(b.top == 256 && b.left == 64 && b.bottom == 320 && b.right == 576);
        EXPECT_EQ(Pieces(), 12);
        for (int tick = 0; tick < 40; ++tick) {
            MoveMorgrathArmor();
            for (const SpriteGH& s : _BOSSPOW) {
                if (!s.on || s.action != FrameId::mgarmorFRAME)
                    continue;
                ASSERT_TRUE(s.driftTargetH >= b.left && s.driftTargetH <= b.right);
                ASSERT_TRUE(s.driftTargetV >= b.top && s.driftTargetV <= b.bottom);
            }
        }
        EXPECT_EQ(bossPowNum, -1);
        // Activating Tavrin changes state that other tests share, so it is undone here.
        TAVRIN.on = 0;
        whiteFade = 0;
        Calm();
    });
}

// The clock runs at 15 ticks a second in whole seconds: 569 gives 37, 570 to 584 give 38, and 600
// gives 40. Without armorChase, each of the 15 ticks at 38 would make another 12 pieces.
TEST_F(CombatTest, TheEndMakesTheSwarmOnceAt38SecondsAndTheMusicAt40) {
    InRoom("The End", 3, [] {
        ClearSprites(0);
        Ending(569);
        MoveMorgrathArmor();
        EXPECT_EQ(Pieces(), 0) << "tick 569 is 37 s";
        // 570 to 584 all read 38 s: the pieces come once.
        for (int16_t t = 570; t <= 584; ++t) {
            endGameTIME = t;
            MoveMorgrathArmor();
            EXPECT_EQ(Pieces(), 12) << t;
        }
        EXPECT_EQ(armorChase, 1);
        const short h = placement::CentreH(heroSTART.rect);
        const short v = short(placement::CentreV(heroSTART.rect) - 8);
        for (int i = 0; i < 12; ++i) {
            // Slots are taken from the end of _BOSSPOW, so piece i, which shows frame i, sits in
            // slot 99 - i.
            const SpriteGH& p = _BOSSPOW[99 - i];
            EXPECT_EQ(p.frameIndex, i);
            EXPECT_EQ(placement::CentreH(p.rect), h);
            EXPECT_NEAR(placement::CentreV(p.rect), v, 1);
        }
        // Piece 0 fades in from the tick it is made (15 ticks so far);
        // piece 11 waits 33 s, counted from that tick too.
        EXPECT_EQ(_BOSSPOW[99].tint.a, 15);
        // 33 s are 495 ticks, of which 15 have passed, leaving 480. Until they are over the piece
        // stays invisible.
        EXPECT_EQ(_BOSSPOW[88].timer, 495 - 15);
        EXPECT_EQ(_BOSSPOW[88].tint.a, 0);
        const Rect b = armorBounds;
        EXPECT_TRUE(b.top == 128 && b.left == 304 && b.bottom == 192 && b.right == 576);

        EXPECT_FALSE(mainMUSIC.IsActive());
        endGameTIME = 600;
        MoveMorgrathArmor();
        EXPECT_TRUE(mainMUSIC.IsActive()) << "the chase music at 40 s";
        // The music would otherwise go on playing into the next test.
        StopMusic(&mainMUSIC);
        ClearSprites(0);
        Calm();
    });
}

TEST_F(CombatTest, TheEndTwoScattersHalfSizePiecesAndOtherRoomsDrawNothing) {
    InRoom("The End 2", 3, [] {
        EXPECT_EQ(Pieces(), 12) << "the room's reset placed them";
        // The pieces from the room's reset are cleared, so that the 12 counted below come from the
        // call whose draws are measured.
        ClearSprites(0);
        EXPECT_EQ(DrawsOf(PlaceMorgrathArmor), 24) << "x then y for each piece";
        EXPECT_EQ(Pieces(), 12);
        for (const SpriteGH& p : _BOSSPOW) {
            if (!p.on || p.action != FrameId::mgarmorFRAME)
                continue;
            EXPECT_EQ(p.sizeScale, 32768);
            EXPECT_FLOAT_EQ(p.bounceFactor, 0.5f);
            EXPECT_EQ(p.tint.a, 32);
            // Each target starts at the piece's own centre, so the ranges below are also those of
            // the scattered places: x 16 to 267 and y 48 to 111.
            EXPECT_EQ(p.driftTargetH, placement::CentreH(p.rect));
            EXPECT_EQ(p.driftTargetV, placement::CentreV(p.rect));
            EXPECT_TRUE(p.driftTargetH >= 16 && p.driftTargetH < 268);
            EXPECT_TRUE(p.driftTargetV >= 48 && p.driftTargetV < 112);
        }
        ClearSprites(0);
    });
    InEffects([] {
        // Not a single draw is made in another room, so the random sequence there is the same as
        // without the call.
        EXPECT_EQ(DrawsOf(PlaceMorgrathArmor), 0);
        EXPECT_EQ(Pieces(), 0);
    });
}

// 1259 ticks still read 83 s and 1260 read 84, where the fade begins. The room here is neither of
// the two end rooms.
TEST_F(CombatTest, PastEightyThreeSecondsThePictureFadesAndTheGameEndsInAnyRoom) {
    InEffects([] {
        NormBright_GL();
        Ending(1259);
        MoveMorgrathArmor();
        EXPECT_EQ(Brightness_GL(), 255) << "1259 is 83 s";
        endGameTIME = 1260;
        int ticks = 0;
        while (!gameOVER && ticks < 100) {
            MoveMorgrathArmor();
            ++ticks;
        }
        // 63 steps of 4 bring 255 down to 3, and the 64th ends at 0 and sets gameOVER.
        EXPECT_EQ(ticks, 64) << "4 steps a tick from 255";
        EXPECT_EQ(Brightness_GL(), 0);
        gameOVER = 0;
        // The clock alone must not start the fade: at 1300 ticks, but without the defeat, the
        // picture stays at full brightness.
        morgrathDEFEAT = 0;
        NormBright_GL();
        endGameTIME = 1300;
        MoveMorgrathArmor();
        EXPECT_EQ(Brightness_GL(), 255) << "only after the defeat";
        Calm();
    });
}
