// The hero's drawing through a recording double of the blitters: what each
// action draws from which sheet, with which clip, colours and tint, what the
// shadow pass leaves out, and the effects (the teleport's alphas, the run's
// bob, the rolled head, the ring of a pick-up).
#include <string>
#include <vector>

#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteRects.h"
#include "game/hero/GH3_DrawHero.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_SpriteDraw.h"
#include "tests/game/BlitRecorder.h"
#include "tests/game/PlayFixture.h"

namespace {

namespace F = FrameId;

// Poses the global HERO, runs DrawHero against a recording double of the blitters, and compares
// the recorded lines or traced call names with what is expected. Pose resets and fills HERO, a
// case may then override single fields, and Draw runs one normal or shadow pass and hands back its
// lines. State that moves on from tick to tick, such as the fade, the ring's size and the dizzy
// flag, is checked through HeroDrawingTickEnd, apart from drawing. The last test instead plays a
// real room and counts pixels in buildPMAP. The colour tables hold one entry because they are told
// apart by address.
uint16_t heroColors[1];
uint16_t fadeColors[1];
uint16_t spellColors[1];
// Rects run top, left, bottom, right, so he is 40 high and 20 wide with his middle at x = 210; the
// bob and head checks work from these numbers.
const Rect kDraw = {100, 200, 140, 220};
const Rect kClip = {0, 0, 400, 600};

// SetUp switches off the other sprites, among them the free pack, MORGRATH, SPELL and the rocks,
// so that a stray one cannot add to the hero's own lines. A test that wants one turns it on
// itself.
class DrawHeroTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        drawPictures = true;
        // heroFILE outlives this object, so TearDown has to put the old pointer back; the member
        // array's address would dangle once the test object is destroyed.
        saved_ = heroFILE.colorTable;
        heroFILE.colorTable = ownColors_;
        gamePLAY = 1;
        shadowMode = 0;
        freeCHOP.active = 0;
        MORGRATH.on = 0;
        SPELL.Reset();
        for (SpriteGH& rock : _ROCK)
            rock.on = 0;
        CHOP.Reset();
        // The trace proc keeps a pointer to this object's vector, so TearDown has to clear it as
        // well.
        SetDrawTraceProc(Collect, &trace);
        // The first entry spells out std::pair to give the list a type; the bare braces after it
        // could not supply one.
        for (auto [map, name] : {std::pair{heroPMAP, "heroPMAP"},
                                 {heroPMAP2, "heroPMAP2"},
                                 {overlayPMAP, "overlayPMAP"},
                                 {chopperPMAP, "chopperPMAP"},
                                 {chopOverlayPMAP, "chopOverlayPMAP"},
                                 {otherPMAP, "otherPMAP"},
                                 {shieldPMAP, "shieldPMAP"}})
            blits.names[map] = name;
        blits.names[heroColors] = "colors";
        blits.names[fadeColors] = "fade";
        blits.names[spellColors] = "spell";
        blits.names[ownColors_] = "own";
        blits.names[teleportTABLE] = "teleport";
        // A blit given the hero's own tint reads "tint" in the expected lines, another tint reads
        // with its four values, as in tint20,20,20,32, and none reads "notint".
        blits.names[&HERO.tint] = "tint";
        // Clips are named by their rect, and one that matches none of these three reads "clip?",
        // as the ring's do.
        blits.clips["view"] = viewRECT;
        blits.clips["drawClip"] = kClip;
        blits.clips["main"] = mainRECT;
    }

    void TearDown() override {
        SetDrawTraceProc(nullptr, nullptr);
        heroFILE.colorTable = saved_;
        gamePLAY = 0;
        HERO.Reset();
        SPELL.Reset();
    }

    // The hero on in the action at the step, at kDraw, facing right.
    static void Pose(int16_t action, int8_t step = 0) {
        HERO.Reset();
        const int16_t set = action < 0 ? int16_t(F::standFRAME) : action;
        SetHeroFrameSet(HERO, set, step);
        HERO.action = action;
        HERO.frameIndex = step;
        HERO.on = 1;
        HERO.facing = 1;
        HERO.flipH = 0;
        HERO.drawRect = kDraw;
        HERO.drawClip = kClip;
        HERO.colorTable = heroColors;
        HERO.colorTable2 = fadeColors;
        // 32 is full brightness. The doorway cases lower it to 20, which dims the picture and
        // drops it from the shadow pass.
        HERO.fadeLevel = 32;
        HERO.headPose = 0;
    }

    // Runs a single pass and returns its lines. Both logs are emptied first, so a result never
    // holds blits of an earlier call, and shadowMode is put back to 0 for whatever runs next.
    std::vector<std::string> Draw(uint8_t shadow = 0) {
        blits.records.clear();
        trace.clear();
        shadowMode = shadow;
        DrawHero();
        shadowMode = 0;
        return blits.Lines();
    }

    static void Collect(const char* call, void* user) {
        static_cast<std::vector<std::string>*>(user)->emplace_back(call);
    }

    BlitRecorder blits;
    std::vector<std::string> trace;
    uint16_t ownColors_[1] = {0};
    uint16_t* saved_ = nullptr;
};

TEST_F(DrawHeroTest, EachActionDrawsItsBody) {
    // A line gives the blit's kind, sheet, clip, colour table, tint and mirroring (m0 or m1), then
    // extras such as rot3 or alpha; the lines stand in the order drawn. The setups capture
    // nothing, so they fit a plain function pointer and reach only globals such as HERO.
    struct Case {
        const char* what;
        int16_t action;
        int8_t step;
        void (*setup)();
        std::vector<std::string> lines;
    } cases[] = {
        {"turning forward", F::turnforwFRAME, 0, nullptr, {"rgb heroPMAP view colors notint m0"}},
        {"turning back",
         F::turnbackFRAME,
         0,
         nullptr,
         {"rgb heroPMAP drawClip colors notint m0", "rgb heroPMAP drawClip colors notint m0"}},
        {"standing",
         F::standFRAME,
         0,
         nullptr,
         {"rgb heroPMAP view colors tint m0", "rgb heroPMAP view colors tint m0"}},
        {"with the morning star",
         F::mstarStand,
         0,
         [] { HERO.flipH = HERO.facing = 1; },
         {"rgb heroPMAP view colors tint m1", "rgb heroPMAP view colors tint m1"}},
        {"flying",
         F::chopflyFRAME,
         0,
         nullptr,
         {"rgb chopperPMAP view colors notint m0", "copy chopOverlayPMAP view none notint m0",
          "rgb heroPMAP view colors notint m0"}},
        {"leaning out, no head",
         F::chopleanFRAME,
         0,
         nullptr,
         {"rgb chopperPMAP view colors notint m0", "copy chopOverlayPMAP view none notint m0"}},
        {"strapping the pack on",
         F::chopstrapFRAME,
         0,
         nullptr,
         {"rgb chopperPMAP drawClip colors notint m0",
          "copy chopOverlayPMAP drawClip none notint m0"}},
        {"running", F::runFRAME, 0, nullptr, {"rgb heroPMAP view colors tint m0"}},
        {"running armed", F::weaprunFRAME, 2, nullptr, {"rgb heroPMAP view colors tint m0"}},
        {"climbing", F::climbFRAME, 1, nullptr, {"rgb heroPMAP drawClip colors notint m0"}},
        {"falling", F::fallFRAME, 0, nullptr, {"rgb heroPMAP drawClip colors notint m0"}},
        {"launched by a tube",
         F::fallFRAME,
         0,
         [] { HERO.mode = 9; },
         {"rgb heroPMAP drawClip colors notint m0",
          "rgb heroPMAP drawClip colors tint36,40,40,32 m0"}},
        {"shaking", F::shakeFRAME, 0, nullptr, {"rgb heroPMAP view colors tint m0"}},
        {"shaking off water",
         F::shakeFRAME,
         0,
         [] { HERO.fadeCount = 20; },
         {"rgb heroPMAP drawClip colors tint m0", "rgb heroPMAP drawClip fade tint32,32,32,20 m0"}},
        {"rolling",
         F::rollFRAME,
         0,
         [] { HERO.angle = 3; },
         {"rgb heroPMAP view colors notint m0 rot3"}},
        {"in a doorway",
         F::enterdoorFRAME,
         0,
         [] {
             // The level goes into the first three tint values and the fourth stays 32, giving
             // 20,20,20,32. The line still ends in m0 although flipH is set here.
             HERO.fadeLevel = 20;
             HERO.flipH = 1;
         },
         {"rgb heroPMAP drawClip colors tint20,20,20,32 m0"}},
        {"with the shield",
         F::shieldholdFRAME,
         0,
         nullptr,
         {"rgb heroPMAP2 drawClip colors tint m0", "copy overlayPMAP drawClip none notint m0"}},
        {"hanging from a bar",
         F::hangbarFRAME,
         0,
         [] {
             // Pose places only the hero himself, so the legs need a frame, an on flag and a draw
             // rect of their own.
             Part& legs = HERO.parts[3];
             legs.SetFrame(FrameSetHead(F::legshangFRAME));
             legs.on = 1;
             legs.drawRect = kDraw;
         },
         {"rgb heroPMAP2 view colors notint m0", "rgb heroPMAP2 drawClip colors tint m0",
          "copy overlayPMAP drawClip none notint m0"}},
        {"in his stance",
         F::stanceFRAME,
         2,
         [] { HERO.facing = 0; },
         {"scaleRGB heroPMAP2 view colors tint m0"}},
        {"running in",
         F::runenterFRAME,
         1,
         [] { HERO.flipH = 1; },
         {"scaleRGB heroPMAP2 main colors tint m0"}},
        {"using the shield",
         F::shielduseFRAME,
         1,
         nullptr,
         {"rgb shieldPMAP view none notint m0 mode0 alpha"}},
        {"shocked", F::shockFRAME, 0, nullptr, {"rgb otherPMAP view colors tint m0"}},
        {"burning", F::burnFRAME, 0, nullptr, {"rgb otherPMAP view colors tint m0 mode0 alpha"}},
        {"bones", F::bonesFRAME, 0, nullptr, {"rgb otherPMAP drawClip none notint m0"}},
        {"any other", F::duckFRAME, 1, nullptr, {"rgb heroPMAP drawClip colors tint m0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pose comes before the setup, since its Reset would wipe out what the setup changed.
        Pose(c.action, c.step);
        if (c.setup)
            c.setup();
        EXPECT_EQ(Draw(), c.lines);
    }
}

TEST_F(DrawHeroTest, TheShadowPassLeavesOutWhatCastsNoShadow) {
    // Only the number of blits is compared, so the gap between the two counts is what the shadow
    // pass leaves out: 2 and 1 means one blit less.
    struct Case {
        const char* what;
        int16_t action;
        void (*setup)();
        size_t normal, shadow;
    } cases[] = {
        {"the tube copy", F::fallFRAME, [] { HERO.mode = 9; }, 2, 1},
        {"the teleport overlay", F::teleportFRAME, [] { HERO.timer = 2; }, 2, 1},
        {"the near arm, part 1", F::standFRAME,
         [] {
             // Standing alone takes two blits, body and head. Both arms make it four, and without
             // part 1 the shadow pass has three.
             for (int n : {0, 1}) {
                 Part& arm = HERO.parts[uint32_t(n)];
                 arm.SetFrame(FrameSetHead(F::armstillFRAME));
                 arm.on = 1;
             }
         },
         4, 3},
        {"the doorway in the dark", F::crawlenterFRAME, [] { HERO.fadeLevel = 20; }, 1, 0},
        {"the doorway at full brightness", F::crawlenterFRAME, nullptr, 1, 1},
        {"the ring", F::turnforwFRAME,
         [] {
             HERO.mode = 5;
             SPELL.Reset();
             SPELL.SetFrame(FrameSetHead(F::fbringFRAME));
             SPELL.action = F::fbringFRAME;
             SPELL.on = 1;
             SPELL.rect = HERO.rect;
             SPELL.colorTable = spellColors;
         },
         3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pose(c.action);
        if (c.setup)
            c.setup();
        EXPECT_EQ(Draw(0).size(), c.normal);
        const std::vector<std::string> shadow = Draw(1);
        EXPECT_EQ(shadow.size(), c.shadow);
    }
    // The overlays and the shield draw as pictures in both passes.
    Pose(F::shieldholdFRAME);
    // The body goes from an rgb blit in his colours to a level blit with no colour table and 16 as
    // its last tint value; the overlay's line is the same as in the normal pass.
    EXPECT_EQ(Draw(1), (std::vector<std::string>{"level heroPMAP2 drawClip none tint32,32,32,16 "
                                                 "m0 mode17",
                                                 "copy overlayPMAP drawClip none notint m0"}));
    Pose(F::shielduseFRAME);
    EXPECT_EQ(Draw(1).size(), 1u);
    EXPECT_EQ(blits.records[0].kind, "rgb");
}

// The pack and the stars are followed through the trace, which logs call names in order: the hero
// first, then the pack, then the stars. In the shadow pass DrawHero is the only entry.
TEST_F(DrawHeroTest, TheTumblingPackAndTheStarsAreDrawnOnlyForReal) {
    Pose(F::dizzyFRAME);
    HERO.dizzy = 1;
    freeCHOP.active = 1;
    Draw(0);
    EXPECT_EQ(trace, (std::vector<std::string>{"DrawHero", "DrawFreeSprite", "DrawDizzyStars"}));
    Draw(1);
    EXPECT_EQ(trace, std::vector<std::string>{"DrawHero"});
    freeCHOP.active = 0;
    // Out of the dizzy actions the stars are out, and the tick's end clears them.
    Pose(F::standFRAME);
    // Set again because Pose resets HERO. Drawing must skip the stars here without touching the
    // flag; clearing it is left to the tick's end.
    HERO.dizzy = 1;
    Draw(0);
    EXPECT_EQ(trace, std::vector<std::string>{"DrawHero"});
    HeroDrawingTickEnd();
    EXPECT_EQ(HERO.dizzy, 0);
    // Shaking counts among the dizzy actions, so here the tick's end must leave the flag at 1.
    Pose(F::shakeFRAME);
    HERO.dizzy = 1;
    HeroDrawingTickEnd();
    EXPECT_EQ(HERO.dizzy, 1);
    // Inactive, only the pack.
    freeCHOP.active = 1;
    // No blit is recorded in this case, so the trace alone shows that the pack is still reached
    // when the hero is off.
    HERO.on = 0;
    EXPECT_TRUE(Draw(0).empty());
    EXPECT_EQ(trace, (std::vector<std::string>{"DrawHero", "DrawFreeSprite"}));
    freeCHOP.active = 0;
}

TEST_F(DrawHeroTest, TheTeleportFlashesThenFades) {
    // While the counter runs down, the flash's alpha rises from 0 at 4 to 23 at 1. At counter 0
    // the alpha follows the step instead: 31 at step 0, 2 at step 11, and at step 12 there is
    // nothing left to draw.
    struct Case {
        int16_t counter;
        int8_t step;
        int alpha; // -1: nothing drawn
    } cases[] = {{4, 0, 0}, {1, 0, 23}, {0, 0, 31}, {0, 11, 2}, {0, 12, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counter << " step " << int(c.step));
        // The frame set is loaded with a step it has, then frameIndex alone is moved, so that step
        // 12 is met by the drawing code and not by the loading.
        Pose(F::teleportFRAME, c.step < 12 ? c.step : 0);
        HERO.frameIndex = c.step;
        HERO.timer = c.counter;
        const std::vector<std::string> lines = Draw();
        if (c.alpha < 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_FALSE(blits.records.empty());
        // The flash is laid over the body, so its blit is the last one; with the counter at 0 the
        // last blit is the fading hero in his own colours.
        const BlitRecord& last = blits.records.back();
        EXPECT_EQ(int(last.tint.a), c.alpha);
        EXPECT_EQ(last.lookup, c.counter ? (const void*)teleportTABLE : (const void*)heroColors);
        EXPECT_EQ(int(HERO.tint.a), 32) << "the hero's own tint is left alone";
    }
    // The fade takes the teleport's colours at the tick's end.
    Pose(F::teleportFRAME, 3);
    HERO.timer = 0;
    HeroDrawingTickEnd();
    EXPECT_EQ(HERO.colorTable, teleportTABLE);
}

// On steps 1 and 5 the blit covers rows 98 to 138 instead of 100 to 140. Only the blit's rect is
// raised: HERO.drawRect must come out unchanged, or the bob would add up over repeated draws.
TEST_F(DrawHeroTest, TheRunBobsTwoPixelsOnStepsOneAndFive) {
    for (int8_t step = 0; step < 8; ++step) {
        SCOPED_TRACE(int(step));
        Pose(F::runFRAME, step);
        Draw();
        ASSERT_EQ(blits.records.size(), 1u);
        const int raised = step == 1 || step == 5 ? 2 : 0;
        EXPECT_EQ(blits.records[0].dstRect.top, kDraw.top - raised);
        EXPECT_EQ(blits.records[0].dstRect.bottom, kDraw.bottom - raised);
        // F::runFRAME is the id of the set, while the plain runFRAME is the table of its frames.
        EXPECT_EQ(blits.records[0].srcRect.left, runFRAME[step].frameRect.left);
        EXPECT_EQ(HERO.drawRect.top, kDraw.top);
        EXPECT_EQ(HERO.drawRect.bottom, kDraw.bottom);
    }
    // Off the game (the main screen) the run casts a ground shadow.
    gamePLAY = 0;
    Pose(F::runFRAME, 3);
    Draw(1);
    ASSERT_EQ(blits.records.size(), 1u);
    // This shadow is the picture turned upside down, still in a single blit.
    EXPECT_EQ(blits.records[0].flipV, 1);
}

TEST_F(DrawHeroTest, TheStandingHeadRollsOnAMovingBeltUnlessAiming) {
    // A moving belt rolls the head only while aimHold is 0, so belt 3 with aim 5 keeps the posed
    // head. A laughing MORGRATH rolls it even with the belt at rest.
    struct Case {
        int8_t belt;
        int16_t aim;
        uint8_t laughing;
        bool rolled;
    } cases[] = {{0, 0, 0, false}, {3, 0, 0, true}, {3, 5, 0, false}, {0, 0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.belt) << " " << c.aim << " " << int(c.laughing));
        Pose(F::standFRAME);
        HERO.headPose = 2;
        HERO.conveyorH = c.belt;
        HERO.aimHold = c.aim;
        MORGRATH.on = c.laughing;
        MORGRATH.action = F::mglaughFRAME;
        Draw();
        ASSERT_EQ(blits.records.size(), 2u);
        // The body is record 0 and the head record 1. With headPose at 2 an unrolled head must
        // come from headPICT[2].
        const Rect& src = blits.records[1].srcRect;
        const Rect& want = c.rolled ? headrollPICT : headPICT[2];
        EXPECT_EQ(src.top, want.top);
        EXPECT_EQ(src.left, want.left);
        // The 12 x 12 head two pixels toward his facing, two above the body.
        const Rect& at = blits.records[1].dstRect;
        // His middle is (200 + 220) / 2 = 210; two pixels to the right for his facing and half the
        // head's width back give 206. The top is 100 - 2 = 98.
        EXPECT_EQ(at.left, (kDraw.left + kDraw.right) / 2 + 2 - 6);
        EXPECT_EQ(at.top, kDraw.top - 2);
        EXPECT_EQ(at.right - at.left, 12);
    }
    MORGRATH.on = 0;
    // A pose outside the table draws no head.
    Pose(F::standFRAME);
    HERO.headPose = 7;
    EXPECT_EQ(Draw().size(), 1u);
}

TEST_F(DrawHeroTest, TheRingNarrowsByHowFarDownItIsAndSetsWhereTheHeroLooks) {
    // The ring is full size at 16 and 24 below his top, 16 narrower at 0 and 8 narrower at 40, and
    // loses one pixel of height for every 8 of width. The head pose changes from 1 to 2 between 16
    // and 24.
    struct Case {
        int16_t below; // the ring's line below the hero's top
        int16_t narrower, shorter;
        int8_t headPose;
    } cases[] = {{0, 16, 2, 1}, {8, 8, 1, 1}, {16, 0, 0, 1}, {24, 0, 0, 2}, {40, 8, 1, 2}};
    // The expected size is taken from the ring's own frame, not from the rect set in the loop, so
    // shrinking must not build up from tick to tick.
    const Rect& ring = fbringFRAME[0].frameRect;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.below);
        Pose(F::turnforwFRAME, 1);
        HERO.mode = 12;
        HERO.rect = Rect{300, 500, 340, 520};
        SPELL.Reset();
        SPELL.SetFrame(FrameSetHead(F::fbringFRAME));
        SPELL.action = F::fbringFRAME;
        SPELL.on = 1;
        SPELL.colorTable = shieldTABLE;
        const int16_t line = int16_t(300 + c.below);
        // Four pixels either way put the middle on the line, and 490 to 530 shares the hero's
        // middle at 510, which the resized ring has to keep.
        SPELL.rect = Rect{int16_t(line - 4), 490, int16_t(line + 4), 530};
        HeroDrawingTickEnd();
        EXPECT_EQ(HERO.headPose, c.headPose);
        EXPECT_EQ(SPELL.rect.right - SPELL.rect.left, ring.right - ring.left - c.narrower);
        EXPECT_EQ(SPELL.rect.bottom - SPELL.rect.top, ring.bottom - ring.top - c.shorter);
        EXPECT_EQ((SPELL.rect.left + SPELL.rect.right) / 2, 510);
    }
    // Drawn: the body, the body again below the ring in its colours, the
    // looking head, the head again below the ring, and the ring scaled.
    Pose(F::turnforwFRAME, 1);
    HERO.mode = 12;
    // With rect and drawRect alike, the ring's line can be compared directly with the clip of a
    // blit. SPELL keeps its frame, action and colours from the loop, as Pose resets only HERO.
    HERO.rect = HERO.drawRect = Rect{300, 500, 340, 520};
    SPELL.rect = Rect{320, 490, 328, 530};
    HeroDrawingTickEnd();
    // Read after the tick's end, which has resized the ring's rect. It started at 320 to 328, 24
    // below his top, hence the headlookPICT[2] expected further down.
    const int16_t line = int16_t((SPELL.rect.top + SPELL.rect.bottom) / 2);
    blits.names[shieldTABLE] = "shield";
    const std::vector<std::string> lines = Draw();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "rgb heroPMAP clip? shield notint m0");
    // The second body blit is clipped from the ring's line down to his bottom at 340, so only the
    // part below the ring shows the ring's colours.
    EXPECT_EQ(blits.records[1].clip.top, line);
    EXPECT_EQ(blits.records[1].clip.bottom, 340);
    EXPECT_EQ(blits.records[1].srcRect.left, turnforwFRAME[1].frameRect.left);
    // The looking head takes heroFILE's table, named "own", and not the HERO.colorTable that Pose
    // set.
    EXPECT_EQ(lines[2], "rgb heroPMAP view own notint m0");
    EXPECT_EQ(blits.records[2].srcRect.top, headlookPICT[2].top);
    EXPECT_EQ(lines[3], "rgb heroPMAP clip? shield notint m0");
    EXPECT_EQ(blits.records[4].kind, "scaleRGB");
    EXPECT_EQ(int(blits.records[4].tint.a), 16);
}

TEST_F(DrawHeroTest, AFrameIndexPastItsSetDrawsNothing) {
    for (int16_t action : {int16_t(F::climbFRAME), int16_t(F::runFRAME), int16_t(F::stanceFRAME),
                           int16_t(F::standFRAME)}) {
        SCOPED_TRACE(action);
        Pose(action);
        // The index, the facing and the head pose are all out of range together. Standing ignores
        // the index and loses only its head, so one blit is left.
        HERO.frameIndex = 50;
        HERO.facing = 3;
        HERO.headPose = 9;
        const std::vector<std::string> lines = Draw();
        // The standing hero always shows his one standing frame.
        EXPECT_EQ(lines.size(), action == F::standFRAME ? 1u : 0u);
    }
}

// The count goes 10, 6, 2 and then 0, stopping there instead of falling to -2. Pose had set
// heroColors, so finding heroFILE's table afterwards shows that the reset took place.
TEST_F(DrawHeroTest, TheSecondColoursFadeFourStepsATickThenTheColoursReset) {
    Pose(F::shakeFRAME);
    HERO.fadeCount = 10;
    HeroDrawingTickEnd();
    EXPECT_EQ(HERO.fadeCount, 6);
    HeroDrawingTickEnd();
    HeroDrawingTickEnd();
    EXPECT_EQ(HERO.fadeCount, 0);
    EXPECT_EQ(HERO.colorTable, heroFILE.colorTable);
    // Drawing leaves it alone.
    Pose(F::duckFRAME);
    HERO.fadeCount = 12;
    // Both passes are run, because a tick may draw the hero more than once and the fade must not
    // speed up with it.
    Draw();
    Draw(1);
    EXPECT_EQ(HERO.fadeCount, 12);
    // An action that never draws the second colours does not fade them.
    Pose(F::climbFRAME);
    HERO.fadeCount = 12;
    HeroDrawingTickEnd();
    EXPECT_EQ(HERO.fadeCount, 12);
}

// The hero's clip is the room he entered: in every frame set the hero takes
// on his own, at each corner of a room larger than the view, with the view
// scrolled there, some of his pixels reach the picture.
class HeroInRoomDrawTest : public PlayTest {};

TEST_F(HeroInRoomDrawTest, EveryFrameSetShowsAtEachCornerOfALargeRoom) {
    const int16_t sets[] = {
        F::standFRAME,     F::runFRAME,      F::runjumpFRAME,    F::landFRAME,
        F::jumpFRAME,      F::climbFRAME,    F::endclimbFRAME,   F::downstairFRAME,
        F::upstairFRAME,   F::midairFRAME,   F::fallFRAME,       F::deadFRAME,
        F::dizzyFRAME,     F::fallforwFRAME, F::fallbackFRAME,   F::getupFRAME,
        F::duckFRAME,      F::swingFRAME,    F::pickupFRAME,     F::slideFRAME,
        F::ropeclimbFRAME, F::crawlFRAME,    F::dturnforwFRAME,  F::dturnbackFRAME,
        F::turnforwFRAME,  F::turnbackFRAME, F::reachFRAME,      F::sidestepFRAME,
        F::standupFRAME,   F::dustoffFRAME,  F::weapduckFRAME,   F::downclimbFRAME,
        F::hitwallFRAME,   F::bumpwallFRAME, F::duckpickupFRAME, F::getweapFRAME,
    };
    // Marks pixels not drawn on. A hero pixel that happened to have this value would go uncounted,
    // which does no harm as one other pixel is enough.
    constexpr uint16_t kBlank = 0x0421;
    Play("Trouble 3", 1, {}, [&] {
        const Rect room = mainLEVEL.levelRect;
        ASSERT_GT(room.right - room.left, viewRECT.right - viewRECT.left);
        ASSERT_GT(room.bottom - room.top, viewRECT.bottom - viewRECT.top);
        // Each corner scrolls the level, so the starting position is kept and put back before the
        // game goes on.
        short h0 = 0, v0 = 0;
        mainLEVEL.GetXY(&h0, &v0);
        for (int16_t set : sets) {
            // Bit 0 picks the right side and bit 1 the bottom, so 0 is top left and 3 is bottom
            // right.
            for (int corner = 0; corner < 4; ++corner) {
                SCOPED_TRACE(testing::Message() << "set " << set << " corner " << corner);
                SetHeroFrameSet(HERO, set, 0);
                HERO.fadeCount = 0;
                HERO.facing = 1;
                HERO.flipH = 0;
                // Taken anew for each corner: the hero still stands where the last one left him,
                // and the offsets are measured from there.
                const Rect r = HERO.rect;
                const bool right = corner & 1;
                const bool bottom = corner & 2;
                // Leaves him 8 pixels inside the edge: with his right at 120 and the room's at
                // 1000, dh is 872 and his right ends at 992.
                const short dh = short(right ? room.right - 8 - r.right : room.left + 8 - r.left);
                const short dv = short(bottom ? room.bottom - 8 - r.bottom : room.top + 8 - r.top);
                qn_sprite_rects::OffsetRect16(&HERO.rect, dh, dv);
                mainLEVEL.SetXY(right ? room.right : short(0), bottom ? room.bottom : short(0));
                // Has to follow both the move and the scroll, so that the draw rect belongs to
                // this corner.
                HERO.SetDrawRect();
                const Rect on = qn_sprite_rects::SectRect16(HERO.drawRect, viewRECT);
                ASSERT_LT(on.left, on.right);
                ASSERT_LT(on.top, on.bottom);
                // Blanked just before drawing, so pixels left from the previous corner or frame
                // set cannot pass for his.
                for (short y = on.top; y < on.bottom; ++y)
                    for (short x = on.left; x < on.right; ++x)
                        SetPixelValue(*buildPMAP, x, y, kBlank);
                DrawHero();
                int drawn = 0;
                for (short y = on.top; y < on.bottom; ++y)
                    for (short x = on.left; x < on.right; ++x)
                        drawn += GetPixelValue(*buildPMAP, x, y) != kBlank;
                EXPECT_GT(drawn, 0);
            }
        }
        mainLEVEL.SetXY(h0, v0);
    });
}

} // namespace
