// The game over: no scene for a temporary hero or a running demo, the
// scene's 66 steps before input counts, the look of death kept, the draws
// of mainSEED, and the rats' turns and opacity.
#include <vector>

#include "engine/app/QN_Demo.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Frames.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/pests/GH3_Rats.h"
#include "game/render/GH3_EnemyDrawers.h"
#include "game/render/GH3_GameOver.h"
#include "game/render/GH3_GameView.h"
#include "tests/game/PlayFixture.h"

extern uint16_t* poisonTABLE;

namespace {

// Lets GameOver run to its end without a player: Scene watches the pictures and answers the wait,
// while Reset and PlaceRat set up known starting states.
class GameOverTest : public PlayTest {
protected:
    // Counts the pictures presented and the wait's passes; the pass given
    // presses the button, which ends the wait.
    struct Scene {
        // The hooks are plain functions that reach the object through the static current, so one
        // Scene can be alive at a time. current is set before the hooks go in, because they use it
        // without a check.
        explicit Scene(int answerAt) : answerAt(answerAt) {
            current = this;
            SetPresentedFrameProc([](void*) { ++current->pictures; }, nullptr);
            SetModalWaitProc(Wait, nullptr);
        }
        // Both hooks are removed before current is cleared. The button is let go here, so the next
        // Scene starts with it up.
        ~Scene() {
            SetPresentedFrameProc(nullptr, nullptr);
            SetModalWaitProc(nullptr, nullptr);
            HeadlessMouseUp();
            current = nullptr;
        }
        static void Wait(ModalStage stage, const char*, void*) {
            Scene& s = *current;
            if (stage == ModalStage::Begin)
                s.picturesBeforeWait = s.pictures;
            // Other stages of the wait are not counted, so passes tells how often the wait looked
            // for a press.
            if (stage != ModalStage::AwaitPress)
                return;
            // The press comes during pass number answerAt and the button stays down until the
            // Scene ends. With answerAt 3, two passes go by unanswered and the third ends the
            // wait.
            if (++s.passes == s.answerAt)
                HeadlessMouseDown();
        }
        int answerAt;
        int pictures = 0;
        // Stays -1 if the wait never begins, which can't be mistaken for a count of pictures.
        int picturesBeforeWait = -1;
        int passes = 0;
        static inline Scene* current = nullptr;
    };

    // Undoes what a game over leaves on the shared state, so the next case starts with a living,
    // unpoisoned hero in his own colours.
    static void Reset() {
        gameOVER = gameQUIT = 0;
        HERO.colorTable = heroFILE.colorTable;
        HERO.poisonKind = 0;
    }

    // A rat walking at the point given, facing dir.
    static SpriteGH& PlaceRat(int slot, int16_t h, int8_t dir) {
        SpriteGH& rat = _PEST[slot];
        rat.Reset();
        rat.SetFrame(ratwalkFRAME);
        rat.action = FrameId::ratwalkFRAME;
        rat.frameIndex = 0;
        // Centred on h, with a height taken from the hero's feet, so a test chooses just the
        // horizontal distance to him.
        CenterRectToFrame(&rat.rect, h, int16_t(HERO.rect.bottom - 6), *rat.GetFrame(0));
        rat.Activate();
        rat.facing = dir;
        // The speed carries the direction: 2 to the right for dir 1, -2 to the left for dir -1.
        rat.hSpeed = 2 * dir;
        rat.colorTable = nullptr;
        return rat;
    }
};

TEST_F(GameOverTest, ATemporaryHeroOrARunningDemoGetsNoSceneAndIsNeverSaved) {
    Play("Trouble 3", 1, {}, [] {
        struct Case {
            uint8_t temporary;
            int16_t recorder;
        } cases[] = {{1, kDemoIdle}, {0, kDemoRecording}, {0, kDemoPlaying}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.recorder);
            Reset();
            // The last two cases have a permanent hero, so there the demo's state alone has to
            // stop the scene.
            heroFILE.temporary = c.temporary;
            heroFILE.special[kDemoComplete] = 0;
            mainDEMO.state = c.recorder;
            // Answers at the first pass, so a wait that opened by mistake would end and show up in
            // the picture count instead of hanging the test.
            Scene scene(1);
            GameOver();
            mainDEMO.state = kDemoIdle;
            EXPECT_EQ(scene.pictures, 0);
            EXPECT_EQ(gameOVER, 1);
            EXPECT_EQ(gameQUIT, 1);
        }
        // The play itself runs with a temporary hero, so the flag is put back before the lambda
        // returns.
        heroFILE.temporary = 1;
        Reset();
    });
}

TEST_F(GameOverTest, TheSceneKeepsTheLookOfDeathAndLooksAtInputOnlyAfter66Steps) {
    Play("Trouble 3", 1, {}, [] {
        struct Case {
            bool stone;
            uint8_t poison;
            int answerAt;
        } cases[] = {{false, 0, 1}, {true, 2, 3}, {false, 1, 1}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.stone << " " << int(c.poison));
            Reset();
            heroFILE.temporary = 0;
            // In the poison case the hero starts in his own colours, so finding poisonTABLE
            // afterwards shows that GameOver put it on.
            HERO.colorTable = c.stone ? stoneTABLE : heroFILE.colorTable;
            HERO.poisonKind = c.poison;
            // Stone goes before poison: the second case has both and must keep stoneTABLE.
            void* look = c.stone    ? static_cast<void*>(stoneTABLE)
                         : c.poison ? static_cast<void*>(poisonTABLE)
                                    : heroFILE.colorTable;
            Scene scene(c.answerAt);
            GameOver();
            heroFILE.temporary = 1;
            EXPECT_EQ(scene.picturesBeforeWait, 66);
            EXPECT_EQ(scene.passes, c.answerAt);
            // The scene presents one more picture in each pass of the wait, so an answer at pass 3
            // gives 66 + 3 = 69.
            EXPECT_EQ(scene.pictures, 66 + c.answerAt);
            EXPECT_EQ(gameOVER, 1);
            EXPECT_EQ(HERO.colorTable, look);
            // Two rats in the top pests, and no other pest.
            int rats = 0;
            // Counts over the whole array, so a pest left from the room would make the total more
            // than two.
            for (const SpriteGH& pest : _PEST)
                rats += pest.on ? 1 : 0;
            EXPECT_EQ(rats, 2);
            EXPECT_TRUE(_PEST[kPests - 1].on && _PEST[kPests - 2].on);
            EXPECT_EQ(_PEST[kPests - 1].action, FrameId::ratwalkFRAME);
        }
        for (SpriteGH& pest : _PEST)
            pest.on = 0;
        Reset();
    });
}

TEST_F(GameOverTest, OnlyTheRatsDrawFromTheSeedThreeEachThenOneEachPerStep) {
    Play("Trouble 3", 1, {}, [] {
        for (int answerAt : {1, 4}) {
            SCOPED_TRACE(answerAt);
            Reset();
            heroFILE.temporary = 0;
            // A known seed lets the draws be counted afterwards by replaying them.
            mainSEED = 12345;
            Scene scene(answerAt);
            GameOver();
            heroFILE.temporary = 1;
            // Kept before the seed is set again for the replay. One draw more or less anywhere in
            // the scene would leave a different value.
            const uint32_t after = mainSEED;
            mainSEED = 12345;
            // Two rats placed, then moved in 33 steps and each wait pass.
            for (int draw = 0; draw < 2 * 3 + 2 * (33 + answerAt); ++draw)
                SubRandom();
            EXPECT_EQ(after, mainSEED);
        }
        for (SpriteGH& pest : _PEST)
            pest.on = 0;
        Reset();
    });
}

TEST_F(GameOverTest, ARatTurnsOnlyBeyond96PixelsAndHeadingAway) {
    Play("Trouble 3", 1, {}, [] {
        // The distance is measured from the middle of the hero, the same point PlaceRat centres
        // the rat around.
        const int16_t hero = int16_t(HERO.rect.left + (HERO.rect.right - HERO.rect.left) / 2);
        struct Case {
            // At 100 pixels a rat turns if it is walking away from the hero: on his left facing
            // left, or on his right facing right. At 90 it is within 96 and keeps going even when
            // heading away.
            int16_t offset;
            int8_t facing;
            bool turns;
        } cases[] = {{-100, -1, true}, {-100, 1, false}, {100, 1, true},
                     {100, -1, false}, {-90, -1, false}, {90, 1, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.offset << " " << int(c.facing));
            for (SpriteGH& pest : _PEST)
                pest.on = 0;
            // A seed whose next draw is not the 1 in 100 turn.
            mainSEED = 777;
            uint32_t seed = mainSEED;
            // seed holds the state from before the draw being tested. When that draw is a multiple
            // of 100, the state after it becomes the next candidate, so the loop ends with a state
            // whose first draw is harmless.
            while (SubRandom() % 100 == 0)
                seed = mainSEED;
            mainSEED = seed;
            SpriteGH& rat = PlaceRat(kPests - 1, int16_t(hero + c.offset), c.facing);
            const int16_t left = rat.rect.left;
            MoveDeathRats();
            EXPECT_EQ(rat.facing, c.turns ? -c.facing : c.facing);
            EXPECT_EQ(rat.flipH, c.turns ? 1 : 0);
            // The step follows the turn: a rat that was facing left and turns moves 2 to the right
            // in the same call.
            EXPECT_EQ(rat.rect.left, left + 2 * rat.facing);
            EXPECT_EQ(rat.frameIndex, 1);
            EXPECT_EQ(pestNum, -1);
        }
        for (SpriteGH& pest : _PEST)
            pest.on = 0;
    });
}

TEST_F(GameOverTest, DeathRatsAtZeroAreUnseenAndAt32Opaque) {
    Play("Trouble 3", 1, {}, [] {
        for (SpriteGH& pest : _PEST)
            pest.on = 0;
        const int16_t hero = int16_t(HERO.rect.left + (HERO.rect.right - HERO.rect.left) / 2);
        SpriteGH& rat = PlaceRat(kPests - 1, hero, 1);
        // Works out the drawn rectangle and the clip, which both the pixel probe and the direct
        // copy below rely on.
        rat.SetDrawRect();
        const Rect area = rat.drawRect;
        auto picture = [&] {
            std::vector<uint32_t> pixels;
            for (int16_t v = area.top; v < area.bottom; ++v)
                for (int16_t h = area.left; h < area.right; ++h)
                    pixels.push_back(GetPixelValue(*buildPMAP, h, v));
            return pixels;
        };
        // Paints the rat's area in the build picture and then restores the caller's port. It runs
        // before each kind of drawing so that they start from the same ground.
        auto blank = [&] {
            PushPort();
            SetPort_(buildPMAP, nullptr);
            PaintRect(&area);
            PopPort();
        };
        blank();
        const std::vector<uint32_t> black = picture();
        DrawDeathRats(0);
        EXPECT_EQ(picture(), black);

        DrawDeathRats(32);
        const std::vector<uint32_t> opaque = picture();
        EXPECT_NE(opaque, black);
        blank();
        const Frame* frame = rat.GetFrame(rat.frameIndex);
        ASSERT_NE(frame, nullptr);
        // Copies the same frame to the same place without going through DrawDeathRats, as the
        // picture to compare with. Equal pixels mean that at 32 nothing of the ground shows
        // through the rat.
        CopySpriteRGB(enemyPMAP, buildPMAP, nullptr, &frame->frameRect, &rat.drawRect,
                      &rat.drawClip, 1, -1, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr);
        EXPECT_EQ(opaque, picture());
        rat.on = 0;
    });
}

} // namespace
