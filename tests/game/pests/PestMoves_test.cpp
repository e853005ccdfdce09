// The pests' passes and movers, brooms and hopping buckets as tick
// timelines, and whole games in "Zoo Critters".
#include <algorithm>
#include <random>

#include "engine/core/QN_Random.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/enemies/GH3_Brooms.h"
#include "game/enemies/GH3_HoppingBuckets.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_ExtrasTick.h"
#include "game/pests/GH3_PestCommon.h"
#include "game/rooms/GH3_ObjectListing.h"
#include "game/world/GH3_MaskProbes.h"
#include "tests/game/pests/PestsFixture.h"
#include "tests/support/PlayLength.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

// A pest or broom spawned at a place drawn from the test's own generator,
// inside the room or not, or a hit of any kind on any slot.
void Spawn(std::mt19937& rng) {
    const short h = short(int(rng() % 1600) - 160), v = short(int(rng() % 640) - 80);
    switch (rng() % 12) {
    case 0:
        NewRat(h, v, short(int(rng() % 20) - 2), uint8_t(rng() % 2), char(2 + 2 * (rng() % 2)));
        break;
    case 1:
        NewGrub(h, v, -1, uint8_t(rng() % 2));
        break;
    case 2:
        NewSpider(h, v, -1);
        break;
    case 3:
        NewBottle(h, v, short(int(rng() % 20) - 2));
        break;
    case 4:
        NewMosquitoBird(char(rng() % 2 ? 3 : 6), h, v);
        break;
    case 5:
        pestNum = int8_t(rng() % kPests);
        if (_PEST[pestNum].on)
            HitPest(int8_t(rng() % 8));
        break;
    case 6:
        broomNum = int8_t(rng() % kBrooms);
        if (_BROOM[broomNum].on)
            HitBroom(int8_t(rng() % 8));
        break;
    case 7:
        NewBroom(h, v, int8_t(rng() % 2 ? 1 : -1), int8_t(rng() % 3), int8_t(int(rng() % 61) - 30));
        break;
    default:
        break;
    }
}

} // namespace

TEST_F(PestsTest, WhiteBirdsDriftAThirdOfTheScrollAndSplatsLastFiveTicks) {
    InCritters([] {
        struct Case {
            short from, to;
            int drift;
        } cases[] = {{100, 98, 0}, {100, 102, 0}, {100, 96, -1}, {96, 105, 3}};
        for (const Case& c : cases) {
            SpriteGH& bird = Pest(15, kPestBird, whitebirdFRAME, Rect{200, 300, 216, 316});
            bird.colorTable = c.to == 105 ? stoneTABLE : nullptr;
            Room().SetXY(c.from, 0);
            Room().SetXY(c.to, 0);
            const short before = bird.rect.left;
            MovePests();
            EXPECT_EQ(bird.rect.left - before, c.drift) << c.from << " to " << c.to;
            EXPECT_EQ(pestNum, -1);
        }
        SpriteGH& rat = Pest(16, kPestRat, splatFRAME, Rect{400, 300, 416, 316});
        rat.alive = 0;
        for (int t = 1; t <= 4; ++t) {
            AnimatePests();
            EXPECT_EQ(rat.frameIndex, t);
        }
        EXPECT_EQ(rat.on, 1);
        AnimatePests();
        EXPECT_EQ(rat.on, 0) << "gone on the fifth tick";
        EXPECT_EQ(pestNum, -1);
    });
}

// A bat that takes off moves nothing in its first flying tick; its speeds
// become 1 toward the hero there and change again three ticks later.
TEST_F(PestsTest, ABatTakesOffFromRestAndSteersEveryThirdTick) {
    InCritters([] {
        HeroAt(Rect{320, 800, 416, 832});
        SpriteGH& bat = Pest(20, kPestBat, bathangFRAME, Rect{200, 600, 216, 616});
        bat.timer = 1;
        MovePests();
        EXPECT_EQ(bat.action, batflapFRAME);
        EXPECT_EQ(bat.state, 1);
        EXPECT_EQ(bat.timer3, 15);
        const short h = CentreH(bat.rect), v = CentreV(bat.rect);
        std::vector<int32_t> speeds;
        for (int t = 0; t < 5; ++t) {
            MovePests();
            speeds.push_back(bat.hSpeed);
            if (t == 0) {
                EXPECT_EQ(CentreH(bat.rect), h) << "no move in the first flying tick";
                EXPECT_EQ(bat.vSpeed, 1);
            }
        }
        EXPECT_EQ(speeds, (std::vector<int32_t>{1, 1, 1, 2, 2}));
        EXPECT_GT(CentreV(bat.rect), v);
    });
}

// A resting spider runs from a projectile within 96 px at 8 px a tick while
// its run countdown lasts, then slows by 2 a tick; the projectile in the
// lower slot chooses the way.
TEST_F(PestsTest, ASpiderFleesTheLowerRockSlotAndSlowsDown) {
    InCritters([] {
        HeroAt(Rect{0, 1100, 96, 1132});
        ASSERT_EQ(NewSpider(330, 140, -1), 1);
        SpriteGH& spider = _PEST[pestNum];
        EXPECT_GE(WallPixel(330, short(spider.rect.top - 1)), 140) << "hung under the ceiling";
        const int8_t slot = pestNum;
        for (int r : {1, 5}) {
            _ROCK[r].Reset();
            placement::StartFrameSet(_ROCK[r], rockFRAME);
            _ROCK[r].rect = r == 1 ? Rect{130, 280, 140, 290} : Rect{130, 380, 140, 390};
            _ROCK[r].on = 1;
        }
        std::vector<int> moves;
        for (int t = 0; t < 20; ++t) {
            const short left = spider.rect.left;
            pestNum = slot;
            MoveSpider();
            moves.push_back(spider.rect.left - left);
            _ROCK[1].on = _ROCK[5].on = 0;
        }
        EXPECT_EQ(rockNum, -1);
        std::vector<int> expected(16, 8);
        for (int m : {6, 4, 2, 0})
            expected.push_back(m);
        EXPECT_EQ(moves, expected);
        EXPECT_EQ(spider.facing, 1);
    });
}

TEST_F(PestsTest, ASpiderDropsOnTheHeroAtOnceAndWaitsThirtyTicksWhenBack) {
    InCritters([] {
        ASSERT_EQ(NewSpider(400, 140, -1), 1);
        SpriteGH& spider = _PEST[pestNum];
        const int8_t slot = pestNum;
        const short top = spider.rect.top;
        HeroAt(Rect{spider.rect.top, spider.rect.left, 416, spider.rect.right});
        MoveSpider();
        EXPECT_EQ(spider.action, spiderdropFRAME) << "touching: at once";
        EXPECT_EQ(spider.homeH, CentreH(spider.rect));
        HeroAt(Rect{320, 200, 416, 232});
        int ticks = 0;
        while (spider.action == spiderdropFRAME && ticks < 200) {
            pestNum = slot;
            MoveSpider();
            ++ticks;
        }
        ASSERT_EQ(spider.action, spiderFRAME) << "back under the ceiling";
        EXPECT_EQ(spider.timer, 30);
        EXPECT_EQ(spider.rect.top, top);
    });
}

// A twist cycle carries a snake 18 px down its pole and back to its x.
TEST_F(PestsTest, ASnakeWindsEighteenPixelsDownAPolePerCycle) {
    InCritters([] {
        for (int row = 4; row <= 12; ++row)
            Room().SetPiece(4, Cell(12, row), kRopePiece);
        SpriteGH& snake = Pest(18, kPestSnake, snaketwistFRAME, Rect{190, 392, 200, 408});
        snake.facing = 1;
        snake.frameIndex = 3;
        pests::Fit(snake, pests::FitH::Centre, pests::FitV::Centre);
        const short h = CentreH(snake.rect), v = CentreV(snake.rect);
        for (int t = 0; t < 4; ++t) {
            pestNum = 18;
            MoveSnakes();
            ASSERT_EQ(snake.action, snaketwistFRAME) << t;
        }
        EXPECT_EQ(CentreH(snake.rect), h);
        EXPECT_EQ(CentreV(snake.rect) - v, 18);
    });
}

// An ordinary snake stops while it touches a living hero; a medusa snake
// goes on. At an unmarked ledge an ordinary snake turns.
TEST_F(PestsTest, SnakesStopAtTheHeroAndTurnAtUnmarkedLedges) {
    InCritters([] {
        HeroAt(kHeroRect);
        for (bool medusa : {false, true}) {
            SpriteGH& snake = Pest(19, kPestSnake, snakeFRAME, Rect{400, 210, 416, 230});
            snake.facing = 1;
            snake.hSpeed = 6;
            snake.colorTable = medusa ? medusaTABLE : nullptr;
            const short left = snake.rect.left;
            MoveSnakes();
            EXPECT_EQ(snake.rect.left - left, medusa ? 6 : 0);
        }
        // A ledge: no floor in columns 25 to 39 of row 13 and 14.
        for (int col = 25; col < 40; ++col)
            for (int row : {13, 14})
                Room().SetPiece(3, Cell(col, row), 0);
        HeroAt(Rect{320, 100, 416, 132});
        SpriteGH& snake = Pest(19, kPestSnake, snakeFRAME, Rect{400, 770, 416, 790});
        snake.facing = 1;
        snake.hSpeed = 6;
        bool turned = false;
        for (int t = 0; t < 20 && !turned; ++t) {
            pestNum = 19;
            MoveSnakes();
            turned = snake.facing == -1;
            EXPECT_EQ(snake.action, snakeFRAME);
        }
        EXPECT_TRUE(turned);
        EXPECT_LE(snake.rect.right, 800 + 6);
    });
}

// A dropping grub lands on the floor crawling, with its squelch an octave
// above the recorded pitch.
TEST_F(PestsTest, ADroppingGrubLandsCrawlingWithAHighSquelch) {
    InCritters([] {
        HeroAt(Rect{320, 900, 416, 932});
        SpriteGH& grub = Pest(20, kPestGrub, grubfallFRAME, Rect{300, 400, 312, 416});
        for (int t = 0; t < 20 && grub.action == grubfallFRAME; ++t) {
            pestNum = 20;
            MoveGrubs();
        }
        ASSERT_EQ(grub.action, grubFRAME);
        EXPECT_EQ(grub.rect.bottom, kFloor);
        EXPECT_EQ(grub.vSpeed, 0);
        EXPECT_EQ(grub.animDir, grub.frameIndex == 3 ? -1 : 1);
        const MixerChannel* squelch = ChannelOf(&mudSND);
        ASSERT_NE(squelch, nullptr);
        MixerChannel expected;
        PlayLevelSound_GH3(&mudSND, &expected, &grub.rect, 256, 72, -1, -1);
        EXPECT_EQ(squelch->step, expected.step);
        EXPECT_NE(squelch->step, int32_t(squelch->baseStep)) << "not the recorded pitch";
        EXPECT_EQ(squelch->left, expected.left);
        EXPECT_EQ(squelch->right, expected.right);
        expected.Stop();
    });
}

// A pod opens for a hero within 64 px on the side it faces (by the hit
// tests' rule, so also for a collision rectangle without width), not for
// one behind it, and breathes gas on the three ticks that reach frames 3 to 5.
TEST_F(PestsTest, APodOpensOnItsOpenSideAndGassesThreeTimes) {
    InCritters([] {
        SpriteGH& pod = Pest(21, kPestPod, plantpodFRAME, Rect{384, 400, 416, 416});
        pod.facing = 1;
        HeroAt(Rect{320, 360, 416, 392});
        MovePests();
        EXPECT_EQ(pod.state, 0) << "the hero stands behind it";
        HeroAt(Rect{320, 440, 416, 472});
        HERO.realRect = Rect{320, 440, 416, 440};
        MovePests();
        ASSERT_EQ(pod.state, 1);
        for (int t = 1; t <= 6; ++t) {
            AnimatePests();
            int gas = 0;
            for (const SpriteGH& s : _BOSSPOW)
                gas += s.on && s.action == smokecloudFRAME;
            EXPECT_EQ(pod.frameIndex, std::min(t, 5)) << t;
            EXPECT_EQ(gas, std::clamp(t - 2, 0, 3)) << t;
        }
        EXPECT_EQ(pod.alive, 0);
    });
}

// A bucket that lands moving 7 px a tick slides 6, 5, 4, 3, 2, 1 and steps
// its next frame in the seventh tick, unless the hero is busy.
TEST_F(PestsTest, ABucketSlidesToAStopThenStepsTowardANearHero) {
    InCritters([] {
        for (uint8_t busy : {uint8_t(0), uint8_t(1)}) {
            HeroAt(Rect{320, 700, 416, 732});
            HERO.posV = kFloor;
            HERO.holdFlag = busy;
            SpriteGH& bucket = Placed(_ENEMY[3], buckethopFRAME, Rect{0, 600, 0, 600});
            bucket.frameIndex = 2;
            effects::StandOn(bucket, 600, kFloor);
            bucket.state = 1;
            bucket.animDir = -1;
            bucket.hSpeed = 7;
            std::vector<int> moves;
            for (int t = 0; t < 7; ++t) {
                const short left = bucket.rect.left;
                MoveBuckets();
                moves.push_back(bucket.rect.left - left);
            }
            EXPECT_EQ(moves, (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
            EXPECT_EQ(bucket.frameIndex, busy ? 2 : 1);
            EXPECT_EQ(enemyNum, -1);
        }
        HERO.holdFlag = 0;
        // 128 px aside and a ground line 32 px below stir it; 129 or 33 do not.
        struct Case {
            short dh, dv;
            uint8_t stirs;
        } cases[] = {{128, 0, 1}, {129, 0, 0}, {0, 32, 1}, {0, 33, 0}};
        for (const Case& c : cases) {
            SpriteGH& bucket = Placed(_ENEMY[3], buckethopFRAME, Rect{0, 600, 0, 600});
            bucket.frameIndex = 1;
            effects::StandOn(bucket, 600, kFloor);
            const short hc = short(CentreH(bucket.rect) + c.dh);
            HeroAt(Rect{320, short(hc - 16), 416, short(hc + 16)});
            HERO.posV = short(kFloor + c.dv);
            MoveBuckets();
            EXPECT_EQ(bucket.state, c.stirs) << c.dh << " " << c.dv;
        }
    });
}

// A struck large broom holds 4 ticks and splits in the fifth; the split
// makes three middle brooms that stand 9 ticks. A small broom holds 17.
TEST_F(PestsTest, StruckBroomsHoldThenSplitOrWalkOn) {
    InCritters([] {
        SpriteGH& broom = Placed(_BROOM[11], broomFRAME, Rect{0, 0, 0, 0});
        broom.frameRow = 0;
        effects::StandOn(broom, 450, kFloor);
        broom.facing = 1;
        broom.hSpeed = 2;
        broomNum = 11;
        EXPECT_EQ(HitBroom(kHitSword), 1);
        for (int t = 0; t < 4; ++t) {
            MoveBrooms();
            EXPECT_EQ(broom.on, 1) << t;
        }
        MoveBrooms();
        EXPECT_EQ(broom.on, 0) << "split in the fifth tick";
        int made = 0;
        for (int t = 0; t < 20 && made == 0; ++t) {
            AnimateExtras();
            for (const SpriteGH& b : _BROOM)
                made += b.on && b.frameRow == 1;
        }
        ASSERT_EQ(made, 3);
        std::vector<Rect> at;
        for (const SpriteGH& b : _BROOM)
            if (b.on)
                at.push_back(b.rect);
        for (int t = 0; t < 9; ++t)
            MoveBrooms();
        size_t i = 0;
        for (const SpriteGH& b : _BROOM)
            if (b.on) {
                EXPECT_EQ(b.rect, at[i++]) << "standing its first 9 ticks";
                EXPECT_EQ(b.broomFlag, 0);
            }

        SpriteGH& small = Placed(_BROOM[0], broomFRAME, Rect{0, 0, 0, 0});
        small.frameRow = 2;
        effects::StandOn(small, 200, kFloor);
        small.facing = 1;
        small.hSpeed = 2;
        broomNum = 0;
        EXPECT_EQ(HitBroom(kHitHand), 1);
        int held = 0;
        while (small.broomFlag && held < 40) {
            MoveBrooms();
            ++held;
        }
        EXPECT_EQ(held, 17);
        EXPECT_EQ(small.on, 1);
    });
}

TEST_F(PestsTest, StoneBroomsShatterIntoPiecesByTheirSize) {
    InCritters([] {
        for (int8_t size = 0; size < 3; ++size) {
            for (SpriteGH& piece : _SPEC)
                piece.on = 0;
            SpriteGH& broom = Placed(_BROOM[5], broomFRAME, Rect{360, 300, 416, 340});
            broom.frameRow = size;
            broom.colorTable = stoneTABLE;
            broomNum = 5;
            EXPECT_EQ(HitBroom(kHitRock), 0);
            EXPECT_EQ(HitBroom(kHitBlast), 1);
            EXPECT_EQ(broom.on, 0);
            int pieces = 0;
            for (const SpriteGH& piece : _SPEC)
                pieces += piece.on && piece.action == stoneFRAME;
            EXPECT_EQ(pieces, (3 - size) * 3);
        }
    });
}

// Dust drifts by its centre in 1/256 pixel; the smoke that MoveExtras moves
// is left alone here.
TEST_F(PestsTest, TheBroomsPassDriftsDustButNotSmoke) {
    InCritters([] {
        ASSERT_EQ(DoDust(300, 400, 1), 1);
        SpriteGH& dust = _EXTRA[extraNum];
        const short h = CentreH(dust.rect);
        MoveBrooms();
        EXPECT_EQ(CentreH(dust.rect) - h, 3);
        SpriteGH& smoke = Placed(_EXTRA[3], smokecloudFRAME, Rect{300, 300, 316, 316});
        smoke.vSpeed = -2;
        MoveBrooms();
        EXPECT_EQ(smoke.rect.top, 300);
    });
}

// Two games from one seed list the same objects after 300 ticks; in each
// the bat takes off and the rat, the snake and the broom walk.
TEST_F(PestsTest, TwoGamesFromOneSeedAgree) {
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& run : runs) {
        heroFILE.skill = 1;
        uint32_t tick = 0;
        bool batFlew = false;
        mainSEED = 4711;
        Play(
            "Zoo Critters", 300,
            [&] {
                if (tick == 0)
                    mainSEED = 4711;
            },
            [&] {
                for (const SpriteGH& p : _PEST)
                    batFlew = batFlew || (p.on && p.action == batflapFRAME);
                if (++tick == 300) {
                    run = ListRoomObjects();
                    run.push_back("seed " + std::to_string(mainSEED));
                }
            });
        EXPECT_TRUE(batFlew);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i)
        EXPECT_EQ(runs[0][i], runs[1][i]) << i;
}

// Every skill plays "Zoo Critters" for 5 000 ticks (a game the pests end
// is followed by another) with markers, poles and bomb walls strewn over the
// room (edges included), pests and brooms spawned anywhere, inside the room
// or not, and hits of every kind (the sanitizers watch).
TEST_F(PestsTest, TheCrittersZooSurvivesALongGameAtEverySkill) {
    const uint32_t ticks = ByPlayLength(800u, 5000u);
    constexpr uint16_t kMarkers[] = {2311, 3598, 3085, 3342, 3600, 0, 0, 0};
    constexpr uint16_t kLayer4[] = {20487, 1408, 1409, 2176, 2177, 0, 0, 0, 0, 0};
    for (int skill = 0; skill < 4; ++skill) {
        SCOPED_TRACE(skill);
        std::mt19937 rng(uint32_t(59 + skill));
        uint32_t played = 0;
        while (played < ticks) {
            heroFILE.New(int8_t(skill));
            heroFILE.temporary = 1;
            uint32_t tick = 0;
            Play("Zoo Critters", ticks - played, {}, [&] {
                Level& room = Room();
                if (++tick == 1)
                    for (long c = 0; c < room.NumPieces(); ++c) {
                        if (rng() % 4 == 0)
                            room.SetPiece(8, c, kMarkers[rng() % std::size(kMarkers)]);
                        if (c / room.sizeX < 12 && rng() % 6 == 0)
                            room.SetPiece(4, c, kLayer4[rng() % std::size(kLayer4)]);
                    }
                Spawn(rng);
            });
            ASSERT_GT(tick, 0u);
            played += tick;
        }
    }
}
