// Slot machines and the bucket's stream: the odds at their edges (one
// random number per spin, none for a kind outside the odds), the sixth win
// firing the combination once and re-arming; the stream over a dragon put
// to sleep for the skill's time. Played inside games in "Zoo Doorways";
// the bucket of "Zoo Dragon" tipped, pouring and hanging again.
#include <functional>
#include <vector>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Buckets.h"
#include "game/objects/GH3_SlotMachines.h"
#include "game/objects/GH3_Spells.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/PlayFixture.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

class SlotsAndBucketsTest : public PlayTest {
protected:
    void InGame(int8_t skill, const std::function<void()>& body) {
        heroFILE.New(skill);
        heroFILE.temporary = 1;
        bool ran = false;
        Play("Zoo Doorways", 1, {}, [&] {
            if (ran)
                return;
            ran = true;
            body();
        });
        EXPECT_TRUE(ran);
    }

    // A seed whose next SubRandom() mod 100 is want.
    static uint32_t SeedFor(uint32_t want) {
        for (uint32_t seed = 1;; ++seed) {
            uint32_t s = seed;
            if (SubRandom_Seed(&s) % 100 == want)
                return seed;
        }
    }

    // A symbol of machine n (its cell at column 26 + n, row 6) paying kind,
    // one step before its third reel stops.
    static SpriteGH& Spin(int n, int16_t kind) {
        SpriteGH& s = _EXTRA[20];
        s.Reset();
        placement::StartFrameSet(s, slotsFRAME);
        s.rect = {180, short(832 + 32 * n), 200, short(848 + 32 * n)};
        s.clip = s.rect;
        s.on = 1;
        s.cell = 6 * pieceROW + 26 + n;
        s.kind = uint8_t(kind);
        s.index = int16_t(n);
        s.timer = 1;
        return s;
    }
};

TEST_F(SlotsAndBucketsTest, OddsAtTheirEdgesOneNumberPerSpin) {
    InGame(1, [] {
        struct Case {
            int16_t kind;
            uint32_t draw;
            bool win;
        };
        const Case cases[] = {
            {9, 0, true}, {9, 19, true}, {9, 20, false}, {1, 59, true}, {1, 60, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.kind << " at " << c.draw);
            SpriteGH& s = Spin(0, c.kind);
            const uint32_t seed = SeedFor(c.draw);
            mainSEED = seed;
            uint32_t after = seed;
            SubRandom_Seed(&after);
            levelEXTRA.switchReady[0] = 1;
            AnimateSlots(&s);
            EXPECT_EQ(mainSEED, after) << "one number";
            EXPECT_EQ(s.on, c.win ? 1 : 0) << "a loss ends at once";
            EXPECT_EQ(s.clip.left, s.rect.left + 6) << "the third reel narrows the clip";
            EXPECT_EQ(mainLEVEL.GetPiece(6, s.cell - pieceROW),
                      c.win ? 2015 : (c.kind == 9 ? 2269 : 2013));
            s.on = 0;
        }
        SpriteGH& s = Spin(6, 8);
        mainSEED = 1234;
        AnimateSlots(&s);
        EXPECT_EQ(mainSEED, 1234u) << "kind 8 never wins and draws nothing";
        EXPECT_EQ(s.on, 0);
    });
}

// The symbol is drawn inside its reels' window: each reel stop (35, 40
// and 45 steps into the spin) narrows the drawing clip by 6 px from the
// left, and the picture's clip follows it.
TEST_F(SlotsAndBucketsTest, EachReelStopNarrowsTheSymbolsDrawingClip) {
    InGame(1, [] {
        SpriteGH& s = Spin(0, 8); // kind 8 never wins: the spin ends at the third stop
        // In the view, so that the picture's clip is not cut to nothing.
        short h = 0, v = 0;
        mainLEVEL.GetXY(&h, &v);
        s.rect = {short(v + 100), short(h + 100), short(v + 120), short(h + 116)};
        s.clip = s.rect;
        s.timer = GameSecs(3.0f);
        const Rect whole = s.rect;
        std::vector<int> narrowedAt;
        for (int step = 1; step <= 45; ++step) {
            const int16_t before = s.clip.left;
            AnimateSlots(&s);
            if (s.clip.left != before)
                narrowedAt.push_back(step);
            if (!s.on)
                break;
            s.SetDrawRect();
            EXPECT_EQ(s.drawClip.left - s.drawRect.left, s.clip.left - whole.left) << step;
            EXPECT_EQ(s.drawClip.right, s.drawRect.right) << step;
        }
        EXPECT_EQ(narrowedAt, (std::vector<int>{35, 40, 45}));
        EXPECT_EQ(s.clip.left, whole.left + 18);
        s.on = 0;
    });
}

TEST_F(SlotsAndBucketsTest, TheSixthWinFiresOnceAndReArms) {
    InGame(1, [] {
        for (int n = 0; n < 6; ++n)
            levelEXTRA.switchReady[uint32_t(n)] = 1;
        for (int round = 0; round < 2; ++round)
            for (int n = 0; n < 6; ++n) {
                SCOPED_TRACE(testing::Message() << "round " << round << " machine " << n);
                SpriteGH& s = Spin(n, 1);
                mainSEED = SeedFor(0);
                AnimateSlots(&s);
                const bool sixth = n == 5;
                EXPECT_EQ(levelEXTRA.switchReady[uint32_t(n)], sixth ? 1 : 0);
                if (sixth) {
                    for (int m = 0; m < 6; ++m) {
                        EXPECT_EQ(levelEXTRA.switchReady[uint32_t(m)], 1) << "re-armed";
                    }
                }
                // The win shows 10 steps, then rests.
                for (int step = 0; step < 10 && s.on; ++step)
                    AnimateSlots(&s);
                EXPECT_EQ(s.on, 0);
                EXPECT_EQ(mainLEVEL.GetPiece(6, s.cell - pieceROW), 2013);
            }
    });
}

TEST_F(SlotsAndBucketsTest, AStreamPutsTheDragonToSleepForTheSkillsTime) {
    for (int8_t skill : {int8_t(0), int8_t(3)}) {
        SCOPED_TRACE(int(skill));
        InGame(skill, [skill] {
            SpriteGH& dragon = _BOSS[0];
            dragon.Reset();
            placement::StartFrameSet(dragon, dragonFRAME);
            dragon.rect = {200, 300, 280, 400};
            dragon.facing = 1;
            dragon.on = 1;
            dragon.alive = 1;
            SpriteGH& stream = _SPEC[10];
            stream.Reset();
            placement::StartFrameSet(stream, pourwaterFRAME);
            stream.rect = {100, 340, 132, 356};
            stream.toggle = 1;
            stream.timer = 6;
            stream.count2 = 2;
            stream.on = 1;
            // A fireball in the spell, far from the dragon, is no stream.
            SPELL.Reset();
            placement::StartFrameSet(SPELL, fireballFRAME);
            SPELL.rect = {40, 40, 56, 56};
            SPELL.on = 1;
            int steps = 0;
            while (dragon.action == dragonFRAME && steps < 20) {
                AnimateSpells();
                ++steps;
            }
            EXPECT_EQ(SPELL.rect.bottom, 56) << "the spell is left to its own steps";
            SPELL.on = 0;
            EXPECT_EQ(dragon.action, dragsleepFRAME);
            EXPECT_EQ(dragon.timer2, skill == 0 ? 150 : 124);
            EXPECT_EQ(stream.toggle, 0) << "stops growing there";
            // 16 px a step from 132: the first bottom whose point 32 px up
            // lies in the dragon (top 200) is 244.
            EXPECT_EQ(stream.rect.bottom, 244);
            EXPECT_EQ(steps, 7);
            EXPECT_EQ(dragon.alive, 0);
            EXPECT_EQ(dragon.rect.left, 300) << "facing right keeps the left edge";
            dragon.on = 0;
            stream.on = 0;
        });
    }
}

// The bucket of "Zoo Dragon" tipped, played through the game's ticks: its
// bulk water becomes a stream, the bulk water goes once the stream has been
// drawn, and the bucket tilts back and hangs again (its pieces back, the
// trap flag clear) before the stream has run out.
TEST_F(SlotsAndBucketsTest, ATippedBucketPoursAndHangsAgain) {
    heroFILE.New(1);
    heroFILE.temporary = 1;
    int32_t cell = -1;
    uint32_t tick = 0, waterOff = 0, hungAgain = 0, streamOff = 0;
    bool streamSeen = false;
    uint16_t tipped[2] = {0, 0}, hanging[2] = {0, 0};
    uint8_t trapSet = 1;
    Play(
        "Zoo Dragon", 120,
        [&] {
            if (tick != 0)
                return;
            for (int32_t c = 0; c < mainLEVEL.NumPieces() && cell < 0; ++c)
                if (mainLEVEL.GetPiece(7, c) == 2956)
                    cell = c;
            ASSERT_GE(cell, 0);
            levelEXTRA.trapSet = 1;
            DoBucket(cell);
            tipped[0] = mainLEVEL.GetPiece(7, cell);
            tipped[1] = mainLEVEL.GetPiece(7, cell + 1);
        },
        [&] {
            ++tick;
            bool stream = false;
            for (const SpriteGH& s : _SPEC)
                stream = stream || (s.on && s.action == pourwaterFRAME);
            streamSeen = streamSeen || stream;
            if (streamSeen && !stream && !streamOff)
                streamOff = tick;
            if (streamSeen && !WATER.on && !waterOff)
                waterOff = tick;
            bool bucket = false;
            for (const SpriteGH& t : _TRAP)
                bucket = bucket || (t.on && t.action == bucketFRAME);
            if (!bucket && !hungAgain) {
                hungAgain = tick;
                hanging[0] = mainLEVEL.GetPiece(7, cell);
                hanging[1] = mainLEVEL.GetPiece(7, cell + 1);
                trapSet = levelEXTRA.trapSet;
            }
        });
    ASSERT_TRUE(streamSeen) << "the water falls as a stream";
    ASSERT_NE(waterOff, 0u) << "the bulk water goes";
    ASSERT_NE(hungAgain, 0u) << "the bucket comes back";
    // Six steps back from frame 6, the first in the tick the water goes.
    EXPECT_EQ(hungAgain, waterOff + 5);
    EXPECT_GT(streamOff, hungAgain) << "the stream runs out after";
    EXPECT_EQ(tipped[0], 2700);
    EXPECT_EQ(tipped[1], 2701);
    EXPECT_EQ(hanging[0], 2956);
    EXPECT_EQ(hanging[1], 2957);
    EXPECT_EQ(trapSet, 0);
}

} // namespace
