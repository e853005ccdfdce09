// Drawing a free sprite in "Zoo Swings": the shadow switch, the half-step
// turn between ticks, the in-between picture's half move back, the view
// test, and the hero drawn with the rope he hangs on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/platform/QN_GameWindowState.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Swings.h"
#include "game/render/GH3_DrawRects.h"
#include "game/render/GH3_Drawers.h"
#include "game/render/GH3_SpriteDraw.h"
#include "tests/game/PlayFixture.h"

namespace {

using namespace FrameId;

// Takes a copy of the whole pixel buffer, padding at the row ends included, so two copies compare
// equal when no byte changed between them. The top two bits of rowBytes are flags in a PixMap, so
// they are masked off before the row length is used.
std::vector<uint8_t> Pixels(PixMapHandle map) {
    const PixMap& m = **map;
    const size_t size = size_t(m.rowBytes & 0x3FFF) * size_t(m.bounds.bottom - m.bounds.top);
    return std::vector<uint8_t>(m.baseAddr, m.baseAddr + size);
}

class FreeSpriteDrawTest : public PlayTest {
protected:
    // Runs the check in the room with interpolation off, so a test that wants the in-between
    // picture has to switch it on itself. A fatal assertion inside the check leaves just that
    // lambda, so the lines after check() still put the switches back.
    void InSwings(std::function<void()> check) {
        const Preferences kept = PREFS;
        InRoom("Zoo Swings", 1, [&] {
            const uint8_t interpolate = fpsInterpolate;
            fpsInterpolate = 0;
            check();
            fpsInterpolate = interpolate;
            shadowMode = 0;
        });
        // The tests change drawing options in PREFS, so the whole structure goes back once the
        // room has been left.
        PREFS = kept;
    }
};

} // namespace

TEST_F(FreeSpriteDrawTest, ShadowsOffDrawNothingInTheShadowPassButTheRopeIsDrawn) {
    InSwings([] {
        PREFS.option[Preferences::kSpriteShadows] = 0;
        const std::vector<uint8_t> before = Pixels(buildPMAP);
        const FreeRect quad = _ROPE[0].drawQuad;
        shadowMode = 1;
        DrawFreeSprite(&_ROPE[0], 1);
        shadowMode = 0;
        EXPECT_EQ(Pixels(buildPMAP), before);
        // The drawn quad is compared byte for byte: with the option off, the shadow pass must
        // leave even the turned copy of the rope alone.
        EXPECT_EQ(std::memcmp(&quad, &_ROPE[0].drawQuad, sizeof quad), 0);
        // The normal pass draws the rope, directly or through the scratch picture.
        const std::vector<uint8_t> shadowed = before;
        for (uint8_t smooth : {uint8_t(0), uint8_t(1)}) {
            PREFS.option[Preferences::kSmoothScaling] = smooth;
            DrawFreeSprite(&_ROPE[0], 1);
            EXPECT_NE(Pixels(buildPMAP), shadowed) << int(smooth);
        }
    });
}

TEST_F(FreeSpriteDrawTest, TheDrawnQuadTurnsHalfAStepAhead) {
    struct Case {
        // prev and angle give the turn of this tick, field is the angle set on the quad, and drawn
        // is field plus half the turn. In the last row, 350 - 10 = 340 folds to -20, so the quad
        // is drawn at 350 - 10 = 340.
        float prev, angle, field, drawn;
    } cases[] = {
        {350.0f, 10.0f, 10.0f, 20.0f}, // -340 folds to 20: +10
        {4.5f, 5.0f, 5.0f, 5.0f},      // half a degree is not smoothed
        {359.0f, 3.0f, 359.0f, 1.0f},  // 361 wraps to 1
        {10.0f, 350.0f, 350.0f, 340.0f},
    };
    InSwings([&] {
        FreeSprite& rope = _ROPE[0];
        for (const Case& c : cases) {
            rope.prevAngle = c.prev;
            rope.angle = c.angle;
            // Sets an absolute angle, so what the previous case left in the quad doesn't matter.
            RotateFreeRect(&rope.quad, c.field);
            const FreeRect level = rope.quad;
            DrawFreeSprite(&rope, 1);
            EXPECT_FLOAT_EQ(rope.drawQuad.angle, c.drawn) << c.prev << " " << c.angle;
            // The level quad is the logic's: never turned by the drawing.
            EXPECT_EQ(std::memcmp(&level, &rope.quad, sizeof level), 0);
        }
    });
}

TEST_F(FreeSpriteDrawTest, AQuadOutsideTheViewDrawsNothing) {
    InSwings([] {
        FreeSprite& rope = _ROPE[0];
        // A turn of 40 degrees would be smoothed if the sprite were drawn, so the quad's own angle
        // is checked as well as the pixels.
        rope.prevAngle = 0.0f;
        rope.angle = 40.0f;
        OffsetFreeRect(&rope.quad, 2000, 0);
        const std::vector<uint8_t> before = Pixels(buildPMAP);
        const float field = rope.quad.angle;
        DrawFreeSprite(&rope, 1);
        EXPECT_EQ(Pixels(buildPMAP), before);
        EXPECT_FLOAT_EQ(rope.quad.angle, field);
        // The ropes are shared globals, so the quad is moved back by the same distance.
        OffsetFreeRect(&rope.quad, -2000, 0);
    });
}

TEST_F(FreeSpriteDrawTest, TheInBetweenPictureShowsHalfTheMoveBack) {
    InSwings([] {
        FreeSprite& rope = _ROPE[0];
        // With no turn in this tick, the vertices of the two drawings differ by the shift alone.
        rope.prevAngle = rope.angle;
        rope.moveDeltaH = 6;
        rope.moveDeltaV = -4;
        // The drawing works from a copy of the deltas taken here. The first drawing, with
        // interpolation off, shows the full position and leaves that copy for the second one.
        TakeDrawDeltas();
        DrawFreeSprite(&rope, 1);
        const FreeVertex at = rope.drawQuad.vertices[0];
        fpsInterpolate = 1;
        DrawFreeSprite(&rope, 1);
        // Half of (6, -4) is taken back: 3 to the left and 2 down.
        EXPECT_EQ(rope.drawQuad.vertices[0].h, at.h - 3);
        EXPECT_EQ(rope.drawQuad.vertices[0].v, at.v + 2);
        // The deltas are the tick's: the drawing leaves them.
        EXPECT_EQ(rope.moveDeltaH, 6);
        EXPECT_EQ(rope.moveDeltaV, -4);
        fpsInterpolate = 0;
        // Zeroes the deltas first and then takes the copy, so no shift is left over for a later
        // picture.
        ClearMoveDeltas();
        TakeDrawDeltas();
    });
}

TEST_F(FreeSpriteDrawTest, TheHangingHeroIsDrawnWithTheTurnedRope) {
    InSwings([] {
        SetHeroFrameSet(swingFRAME);
        HERO.ropeSlot = 0;
        HERO.facing = 1;
        FreeSprite& rope = _ROPE[0];
        MoveRopes();
        // A turn of 20 degrees makes the rope be drawn 10 degrees ahead of its quad, enough to
        // move the hero's drawn rectangle with it.
        rope.prevAngle = rope.angle - 20.0f;
        HERO.SetDrawRect();
        const Rect room = HERO.rect;
        const Rect drawn = HERO.drawRect;
        DrawFreeSprite(&rope, 1);
        EXPECT_EQ(HERO.rect.left, room.left); // the logic's rectangle stays
        EXPECT_EQ(HERO.rect.top, room.top);
        EXPECT_TRUE(HERO.drawRect.left != drawn.left || HERO.drawRect.top != drawn.top);
        // Repeats the turn on a copy of the quad, using the angle the drawing chose, to get the
        // rectangle a hero hanging from the drawn rope should have.
        FreeRect turned = rope.quad;
        RotateFreeRect(&turned, rope.drawQuad.angle);
        const Rect expected = HeroHangRect(turned, 1, 4);
        EXPECT_EQ(HERO.drawRect.right - HERO.drawRect.left, expected.right - expected.left);
        HeroStand();
    });
}
