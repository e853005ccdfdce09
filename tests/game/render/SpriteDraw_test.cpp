// The drawing front-ends: what each draws in and out of the shadow pass,
// the copy-or-scale choice, the ground shadow, the shadow's masks in a real
// room, the forest strip's two pieces, and the glows.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_ScrollForeground.h"
#include "game/render/GH3_ScrollLayer.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/render/GH3_SpriteEffects.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/BlitRecorder.h"
#include "tests/game/PlayFixture.h"

extern Level mainLEVEL;

namespace {

// Rects are top, left, bottom, right, so both are 40 high and 20 wide. Equal sizes make an
// unturned draw a plain copy.
const Rect kSource = {0, 0, 40, 20};
const Rect kDest = {100, 200, 140, 220};

class SpriteDrawTest : public ::testing::Test {
protected:
    // shadowMode is a global that the drawing reads. Left at 1, it would turn the next test's
    // sprites into shadows.
    void TearDown() override { shadowMode = 0; }
    // Keeps a record of the blits in call order, so the tests can check rectangles, modes and
    // tints without reading pixels.
    BlitRecorder blits;
};

TEST_F(SpriteDrawTest, TheFrontEndsDrawOrLayTheirShadows) {
    RGBAColor tint;
    // The three front-ends run once per pass, so records 0 to 2 are the real drawings and 3 to 5
    // the shadows, in the same order.
    for (uint8_t shadow : {uint8_t(0), uint8_t(1)}) {
        shadowMode = shadow;
        DrawSprite(nullptr, nullptr, nullptr, &kSource, &kDest, &kDest, 1, -1, nullptr, &tint, 1, 0,
                   0);
        DrawSpriteFadeShadow(nullptr, nullptr, nullptr, &kSource, &kDest, &kDest, 1, -1, nullptr,
                             &tint, 0, 0, 0, 5);
        DrawScaleSprite(nullptr, nullptr, nullptr, &kSource, &kDest, &kDest, 1, -1, nullptr, &tint,
                        0, 0, 0, nullptr, nullptr);
    }
    shadowMode = 0;
    ASSERT_EQ(blits.records.size(), 6u);
    EXPECT_EQ(blits.records[0].kind, "rgb");
    EXPECT_EQ(blits.records[1].kind, "rgb");
    EXPECT_EQ(blits.records[2].kind, "rgb"); // sizes match: a copy
    for (size_t i = 3; i < 6; ++i) {
        const BlitRecord& r = blits.records[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.kind, "level");
        EXPECT_EQ(r.mode, 17);
        EXPECT_EQ(r.color, 0);
        // A shadow is the sprite's shape in colour 0, moved 6 pixels right and 6 down from where
        // the sprite goes.
        EXPECT_EQ(r.dstRect.left, kDest.left + 6);
        EXPECT_EQ(r.dstRect.top, kDest.top + 6);
        // Record 4 comes from DrawSpriteFadeShadow, whose last argument, 5, is the shadow's
        // opacity. The other two use 16.
        EXPECT_EQ(int(r.tint.a), i == 4 ? 5 : 16);
    }
    // The shadow keeps the sprite's mirroring: DrawSprite was called with a horizontal flip of 1.
    EXPECT_EQ(blits.records[3].flipH, 1);
}

TEST_F(SpriteDrawTest, AnAlphaSpritesShadowIsAtMostHalfOpaque) {
    shadowMode = 1;
    for (uint16_t alpha : {uint16_t(8), uint16_t(15), uint16_t(16), uint16_t(32)}) {
        RGBAColor tint;
        tint.a = alpha;
        DrawSpriteAlpha(nullptr, nullptr, nullptr, &kSource, &kDest, nullptr, 1, -1, nullptr, &tint,
                        0, 0, 0, nullptr, nullptr);
    }
    std::vector<int> shadows;
    for (const BlitRecord& r : blits.records)
        shadows.push_back(r.tint.a);
    // The shadow takes the smaller of the sprite's alpha and 16, so 8 and 15 pass through while 32
    // is cut to 16.
    EXPECT_EQ(shadows, (std::vector<int>{8, 15, 16, 16}));
}

TEST_F(SpriteDrawTest, TheGroundShadowLiesUpsideDownUnderTheFeet) {
    shadowMode = 1;
    RGBAColor tint;
    DrawSprite2(nullptr, nullptr, nullptr, &kSource, &kDest, &kDest, 1, -1, nullptr, &tint, 1, 0,
                0);
    ASSERT_EQ(blits.records.size(), 1u);
    const BlitRecord& r = blits.records[0];
    // With kDest from 100 to 140, the shadow starts at 138, two pixels above the feet, and is 20
    // high, so it ends at 158. Unlike the other front-ends' shadows it isn't shifted sideways.
    EXPECT_EQ(r.dstRect.top, kDest.bottom - 2);
    EXPECT_EQ(r.dstRect.bottom - r.dstRect.top, (kDest.bottom - kDest.top) / 2);
    EXPECT_EQ(r.dstRect.left, kDest.left);
    EXPECT_EQ(r.flipV, 1);
    EXPECT_EQ(r.flipH, 1);
    EXPECT_EQ(r.color, 0);
    EXPECT_EQ(int(r.tint.a), 16);
    EXPECT_EQ(r.kind, "scaleRGB"); // squashed to half its height
    // Outside the shadow pass the same call draws the sprite itself. Clearing the records first
    // makes index 0 refer to this second call.
    shadowMode = 0;
    blits.records.clear();
    DrawSprite2(nullptr, nullptr, nullptr, &kSource, &kDest, &kDest, 1, -1, nullptr, &tint, 0, 0,
                0);
    EXPECT_EQ(blits.records[0].kind, "rgb");
}

// The source is tall in every case. A turn of 1 or 3 exchanges its 40 by 20 for 20 by 40, so it
// then fits the wide destination without scaling and no longer fits the tall one.
TEST_F(SpriteDrawTest, OddTurnsCopyWhenWidthAndHeightAreExchanged) {
    const Rect wide = {0, 0, 20, 40};
    const Rect tall = {0, 0, 40, 20};
    struct Case {
        const Rect* dst;
        int8_t rotation;
        const char* kind;
    } cases[] = {{&tall, 0, "copy"}, {&wide, 0, "scale"}, {&wide, 1, "copy"},
                 {&wide, 3, "copy"}, {&wide, 2, "scale"}, {&tall, 1, "scale"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.rotation));
        blits.records.clear();
        CopyScaleSprite(nullptr, nullptr, nullptr, &tall, c.dst, nullptr, 1, -1, nullptr, nullptr,
                        0, 0, c.rotation, nullptr);
        CopyScaleSpriteRGB(nullptr, nullptr, nullptr, &tall, c.dst, nullptr, 1, -1, nullptr,
                           nullptr, 0, 0, c.rotation, nullptr, nullptr, nullptr);
        ASSERT_EQ(blits.records.size(), 2u);
        EXPECT_EQ(blits.records[0].kind, c.kind);
        // Both front-ends must choose alike for the same rectangles; they differ only in the name
        // of the blit they end in.
        EXPECT_EQ(blits.records[1].kind, std::string(c.kind) == "copy" ? "rgb" : "scaleRGB");
    }
}

class ShadowPixelsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        drawPictures = true;
    }
};

// In the hall the back wall (layer 1) takes a shadow; the floor's bricks
// (layer 3, mask code 140) and the sky do not.
TEST_F(ShadowPixelsTest, AShadowFallsOnTheWallButNotOnTheFloor) {
    Play("Camera Hall", 2, {}, [] {
        if (logicTICKS != 2)
            return;
        short h = 0, v = 0;
        mainLEVEL.GetXY(&h, &v);
        // A solid 32 x 64 block whose shadow spans wall and floor.
        Rect source = {0, 0, 64, 32};
        PixMapHandle block = nullptr;
        ASSERT_EQ(CreatePixMap(16, &block, &source, 0, 0, 0), noErr);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 32; ++x)
                SetPixelValue(*block, x, y, 0x1234);
        // The floor starts at room row 416. Taking off the view's v gives its row in the build
        // picture; only the top of this Rect is used.
        const Rect floorTop = {int16_t(416 - v), 0, 0, 0};
        // The block reaches from 40 pixels above the floor's top to 24 below. Its shadow, 6 lower
        // and 6 to the right, covers 34 above to 30 below and columns 306 to 338, so both probes
        // at column 320 lie inside it.
        Rect dest = {int16_t(floorTop.top - 40), 300, int16_t(floorTop.top + 24), 332};
        // The room is drawn first, so the two pixels read next are bare wall and bare floor to
        // compare with.
        for (short layer = 0; layer <= 7; ++layer)
            mainLEVEL.Draw(layer);
        const PixMap* build = *buildPMAP;
        auto wall = GetPixelValue(build, 320, floorTop.top - 10);
        auto floor = GetPixelValue(build, 320, floorTop.top + 20);
        // In this pass DrawSprite lays the shadow alone, so a changed wall pixel can't come from
        // the block's own colour.
        shadowMode = 1;
        DrawSprite(block, buildPMAP, nullptr, &source, &dest, &viewRECT, 1, -1, nullptr, nullptr, 0,
                   0, 0);
        shadowMode = 0;
        EXPECT_NE(GetPixelValue(build, 320, floorTop.top - 10), wall);
        EXPECT_EQ(GetPixelValue(build, 320, floorTop.top + 20), floor);
        DestroyPixMap(&block);
    });
}

// In a room with the forest marker the strip moves a third faster than the
// room: at the room's 75 it starts at its picture's 100.
TEST_F(ShadowPixelsTest, TheForestStripFollowsTheScrollAFasterThird) {
    Play("Camera Hall", 2, {}, [] {
        if (logicTICKS != 2)
            return;
        ASSERT_TRUE(levelEXTRA.forestFore);
        short h = 0, v = 0;
        mainLEVEL.GetXY(&h, &v);
        // The strip's position is four thirds of the view's: 75 * 4 / 3 = 100. The real view is
        // put back right after the drawing, before a failed assertion could leave the callback.
        mainLEVEL.SetXY(75, v);
        BlitRecorder blits;
        DrawScrollingForeground();
        mainLEVEL.SetXY(h, v);
        EXPECT_EQ(foreSCROLL.position, 100);
        // Two blits are expected because the strip wraps at 100: 540 columns go to the left of the
        // view and the remaining 100 to its right.
        ASSERT_EQ(blits.records.size(), 2u);
        const BlitRecord& a = blits.records[0];
        const BlitRecord& b = blits.records[1];
        EXPECT_EQ(a.src, scrollPMAP);
        EXPECT_EQ(a.mode, 1);
        EXPECT_EQ(a.srcRect.left, 100);
        EXPECT_EQ(a.srcRect.right, 640);
        EXPECT_EQ(a.dstRect.left, 0);
        EXPECT_EQ(a.dstRect.right, 540);
        EXPECT_EQ(a.dstRect.top, 376);
        EXPECT_EQ(b.srcRect.left, 0);
        EXPECT_EQ(b.srcRect.right, 100);
        EXPECT_EQ(b.dstRect.left, 540);
        EXPECT_EQ(b.dstRect.right, 640);
    });
}

class SpriteEffectsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        drawPictures = true;
    }

    void TearDown() override {
        shadowMode = 0;
        _ITEM[0].Reset();
    }

    // Hands out item slot 0 each time, reset and set up afresh, so a second call overwrites the
    // sprite an earlier reference points to. Changes such as frameIndex must come after the call.
    // The subFlag of 2 enters the glow opacities below as 2 * 2.
    static SpriteGH& Ball(int16_t action) {
        SpriteGH& s = _ITEM[0];
        s.Reset();
        s.SetFrame(FrameSetHead(action));
        s.action = action;
        s.on = 1;
        s.drawRect = kDest;
        s.glowColor = 0x7C00;
        s.subFlag = 2;
        return s;
    }
    BlitRecorder blits;
};

// A fireball is drawn as itself in either pass; its glow only for real.
// Splashes ignore the pass.
TEST_F(SpriteEffectsTest, TheGlowIsNeverAShadow) {
    SpriteGH& fireball = Ball(FrameId::fireballFRAME);
    DrawSprite_Fireball(&fireball);
    ASSERT_EQ(blits.records.size(), 2u);
    EXPECT_EQ(blits.records[0].src, skyStuffPMAP);
    EXPECT_EQ(blits.records[1].color, 0x7C00);
    // The fireball's glow is 2 * subFlag + 6, here 10. It is the second blit, laid over the
    // sprite.
    EXPECT_EQ(int(blits.records[1].tint.a), 2 * 2 + 6);
    EXPECT_EQ(blits.records[1].alphaMap, GetPixMapAlpha(skyStuffPMAP));
    blits.records.clear();
    shadowMode = 1;
    DrawSprite_Fireball(&fireball);
    ASSERT_EQ(blits.records.size(), 1u);
    EXPECT_EQ(blits.records[0].kind, "rgb");
    blits.records.clear();
    // shadowMode is still 1 here on purpose: the splash must come out as a normal drawing with
    // opacity 24, not as a shadow.
    DrawSprite_Splash(&Ball(FrameId::splashFRAME));
    ASSERT_EQ(blits.records.size(), 1u);
    EXPECT_NE(blits.records[0].kind, "level");
    EXPECT_EQ(int(blits.records[0].tint.a), 24);
}

TEST_F(SpriteEffectsTest, ASplatsGlowFadesWithItsStepsAndBallsTakeTheirSheet) {
    for (int8_t step : {int8_t(0), int8_t(3), int8_t(4)}) {
        SpriteGH& splat = Ball(FrameId::splatFRAME);
        splat.frameIndex = step;
        splat.colorTable = fireTABLE;
        blits.records.clear();
        DrawSprite_Splat(&splat);
        ASSERT_EQ(blits.records.size(), 2u);
        EXPECT_EQ(blits.records[0].src, enemyPMAP);
        // The glow starts at 12 and loses 2 with each step: 12, 6 and 4 for steps 0, 3 and 4.
        EXPECT_EQ(int(blits.records[1].tint.a), std::max(0, 12 - 2 * step));
    }
    blits.records.clear();
    DrawSprite_Stoneball(&Ball(FrameId::stoneballFRAME), 0);
    DrawSprite_Stoneball(&Ball(FrameId::fireballFRAME), 1);
    // Each ball makes two blits, sprite then glow, so records 0 and 1 belong to the first call and
    // 2 and 3 to the second. The last glow is 2 * 2 + 10 = 14.
    ASSERT_EQ(blits.records.size(), 4u);
    EXPECT_EQ(blits.records[0].src, skyStuffPMAP);
    EXPECT_EQ(blits.records[2].src, enemyPMAP);
    EXPECT_EQ(int(blits.records[3].tint.a), 2 * 2 + 10);
}

} // namespace
