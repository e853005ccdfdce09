// Hits on pests and the pests against the hero, as tables of kind, state
// and hit or touch.
#include "engine/core/QN_Random.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/world/GH3_RoomSpecials.h"
#include "tests/game/pests/PestsFixture.h"

using namespace FrameId;

namespace {

// Sides are listed top, left, bottom, right, which this square hides but the narrower rectangles
// further down depend on. Both vultures of the space room test are put here as well, so only their
// slot tells them apart.
constexpr Rect kSpot = {300, 300, 340, 340};

} // namespace

// Each row refills slot 12, so no row depends on the one before it. A refused hit returns 0 and
// must leave the pest alive with its frame set and colour table unchanged: a stone rat shrugs off
// a rock or a bolt, yet a blast removes it.
TEST_F(PestsTest, EachKindTakesAHitItsOwnWay) {
    struct Case {
        uint8_t kind;
        int16_t set;
        // Holds the address of the global table pointer, not its value: the rows are filled in
        // before InCritters runs the body, and the pointer is read only inside it. Null means no
        // colour table.
        uint16_t** table;
        int8_t hit;
        int16_t result;
        int16_t setAfter; // -1: off
        uint16_t** tableAfter;
        // Compared only when the hit took effect and changed the frame set, so the 0 in the
        // hanging bat's stoneball row and in the book's row is not checked.
        int32_t vSpeed;
    } cases[] = {
        {kPestBird, whitebirdFRAME, nullptr, kHitRock, 0, whitebirdFRAME, nullptr, 0},
        {kPestBottle, bottleFRAME, nullptr, kHitSword, 0, bottleFRAME, nullptr, 0},
        {kPestPod, plantpodFRAME, nullptr, kHitBolt, 0, plantpodFRAME, nullptr, 0},
        {kPestRat, ratwalkFRAME, &stoneTABLE, kHitRock, 0, ratwalkFRAME, &stoneTABLE, 0},
        {kPestRat, ratwalkFRAME, &stoneTABLE, kHitBolt, 0, ratwalkFRAME, &stoneTABLE, 0},
        {kPestRat, ratwalkFRAME, &stoneTABLE, kHitBlast, 1, -1, &stoneTABLE, 0},
        {kPestBat, bathangFRAME, nullptr, kHitStoneball, 1, bathangFRAME, &stoneTABLE, 0},
        {kPestSnake, snakeFRAME, &medusaTABLE, kHitStoneball, 1, splatFRAME, &medusaTABLE, 0},
        {kPestRat, ratwalkFRAME, nullptr, kHitHand, 1, splatFRAME, nullptr, 0},
        {kPestRat, ratwalkFRAME, nullptr, kHitRock, 1, -1, nullptr, 0},
        {kPestRat, ratwalkFRAME, nullptr, kHitSword, 1, -1, nullptr, 0},
        {kPestBat, batflapFRAME, nullptr, kHitFireball, 1, bathangFRAME, &fireTABLE, 12},
        {kPestGrub, grubFRAME, nullptr, kHitSword, 1, splatFRAME, &splatTABLE, 0},
        {kPestMosquito, mosquitoFRAME, nullptr, kHitBolt, 1, splatFRAME, &splatTABLE, 0},
        {kPestSpider, spiderdropFRAME, nullptr, kHitRock, 1, spiderfallFRAME, nullptr, 8},
        {kPestBook, bookFRAME, nullptr, kHitRock, 1, bookFRAME, nullptr, 0},
    };
    InCritters([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.kind) << " hit " << int(c.hit));
            SpriteGH& s = Pest(12, c.kind, c.set, kSpot);
            s.colorTable = c.table ? *c.table : nullptr;
            // A speed that no compared row expects afterwards (those are 0, 8 and 12), so a hit
            // that failed to set the speed would show.
            s.vSpeed = 3;
            EXPECT_EQ(HitPest(c.hit), c.result);
            // A pest switched off has only its on flag checked; its other fields are left open.
            if (c.setAfter < 0) {
                EXPECT_EQ(s.on, 0);
                continue;
            }
            EXPECT_EQ(s.on, 1);
            EXPECT_EQ(s.action, c.setAfter);
            EXPECT_EQ(s.colorTable, c.tableAfter ? *c.tableAfter : nullptr);
            EXPECT_EQ(s.alive, c.result ? 0 : 1);
            if (c.result && c.setAfter != c.set) {
                EXPECT_EQ(s.vSpeed, c.vSpeed);
            }
            // Only the hanging bat's row gets here: the stoneball has to give it the stone table
            // and this tint as well. The snake struck by a stoneball already has the medusa table
            // and keeps it.
            if (c.hit == kHitStoneball && c.table == nullptr) {
                EXPECT_EQ(s.tint.r, 36);
            }
        }
    });
}

// HitPest acts on the slot in pestNum, which Pest leaves at the slot it has just filled. The first
// shot therefore fells slot 4 while slot 3 still flies, and the secret sound must wait for the
// second.
TEST_F(PestsTest, InTheSpaceRoomOnlyTheLastVultureShotOpensTheWay) {
    InCritters([] {
        spaceLevel = 1;
        Pest(3, kPestVulture, vultflapFRAME, kSpot);
        Pest(4, kPestVulture, vultflapFRAME, kSpot);
        EXPECT_EQ(HitPest(kHitRock), 1);
        EXPECT_EQ(_PEST[4].action, vultfallFRAME);
        EXPECT_EQ(ChannelOf(&secretSND), nullptr);
        // Chosen by hand, since no new pest is placed before this shot.
        pestNum = 3;
        EXPECT_EQ(HitPest(kHitRock), 1);
        EXPECT_NE(ChannelOf(&secretSND), nullptr);
        // A global, put back so that later tests don't run as the space room.
        spaceLevel = 0;
    });
}

// A rat touching the hero bites at once and then every 10 ticks (his guard
// counts down once a tick); elixirs are used up first, with a 25-tick guard.
TEST_F(PestsTest, RatsBiteEveryTenTicksAndElixirsGoFirst) {
    InCritters([] {
        for (uint8_t elixirs : {uint8_t(0), uint8_t(2)}) {
            HeroAt(kHeroRect);
            heroFILE.info.elixirs = elixirs;
            Pest(7, kPestRat, ratwalkFRAME, Rect{400, 210, 416, 226});
            std::vector<int> bites;
            // Only the touch pass runs here, not a whole game tick, so the loop counts the guard
            // down itself. It does so after the touch: a bite in tick 0 is followed by ten
            // countdowns, in ticks 0 to 9, and the next bite falls in tick 10.
            for (int t = 0; t < 60; ++t) {
                const uint8_t health = HERO.health, stock = heroFILE.info.elixirs;
                HeroTouchPests();
                EXPECT_EQ(pestNum, -1);
                // A bite paid for with an elixir leaves the health alone, so both stocks are
                // watched.
                if (HERO.health != health || heroFILE.info.elixirs != stock)
                    bites.push_back(t);
                if (HERO.hitDelay > 0)
                    --HERO.hitDelay;
            }
            if (elixirs == 0) {
                // Each bite takes 20 of 100 health, so the one in tick 40 is the last: a dead hero
                // is not bitten again in tick 50.
                EXPECT_EQ(bites, (std::vector<int>{0, 10, 20, 30, 40}));
                EXPECT_EQ(HERO.alive, 0) << "the fifth bite kills";
            } else {
                EXPECT_EQ(bites, (std::vector<int>{0, 25, 50}));
                EXPECT_EQ(HERO.health, 80) << "the third bite, after the elixirs";
                EXPECT_EQ(heroFILE.info.elixirs, 0);
            }
        }
    });
}

// The damage ignores the hero's guard, which here only spaces out the cries: a snake at skill 0
// takes 3 in each of 12 ticks and leaves 64.
TEST_F(PestsTest, SnakesAndGrubsHurtEveryTickTheOwAtMostEveryElevenTicks) {
    struct Case {
        uint8_t kind;
        int skill;
        int perTick;
    } cases[] = {{kPestSnake, 0, 3}, {kPestSnake, 3, 5}, {kPestGrub, 0, 2}, {kPestGrub, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " skill " << c.skill);
        // The skill is an argument of InCritters, so each row needs a game of its own.
        InCritters(
            [&] {
                HeroAt(kHeroRect);
                SpriteGH& s = Pest(9, c.kind, c.kind == kPestSnake ? snakeFRAME : grubFRAME,
                                   Rect{400, 220, 416, 240});
                s.facing = 1;
                s.hSpeed = 6;
                std::vector<int> cries;
                for (int t = 0; t < 12; ++t) {
                    HeroTouchPests();
                    // The guard reads 11 only straight after a cry has set it, so this check must
                    // come before the countdown below.
                    if (HERO.hitDelay == 11)
                        cries.push_back(t);
                    if (HERO.hitDelay > 0)
                        --HERO.hitDelay;
                }
                EXPECT_EQ(HERO.health, 100 - 12 * c.perTick);
                EXPECT_EQ(cries, (std::vector<int>{0, 11}));
                if (c.kind == kPestSnake) {
                    EXPECT_EQ(s.facing, -1) << "the snake turned to face the hero";
                    EXPECT_EQ(s.hSpeed, -6);
                }
            },
            c.skill);
    }
}

TEST_F(PestsTest, BooksBottlesSpidersAndFlyersAgainstTheHero) {
    InCritters([] {
        for (uint8_t helmet : {uint8_t(0), uint8_t(1)}) {
            HeroAt(kHeroRect);
            heroFILE.armor[0] = helmet;
            SpriteGH& book = Pest(5, kPestBook, bookFRAME, Rect{300, 205, 330, 225});
            // Frame 2 is the only one of the two tried here that hurts; the same book in the same
            // place is harmless on frame 1.
            book.frameIndex = 1;
            HeroTouchPests();
            EXPECT_EQ(HERO.health, 100) << "a book off its falling frame passes";
            book.frameIndex = 2;
            book.vSpeed = 9;
            HeroTouchPests();
            // A book costs 15 health, or 5 with the helmet; the bottle further down costs 30, or
            // 10.
            EXPECT_EQ(HERO.health, helmet ? 95 : 85);
            EXPECT_EQ(book.alive, 0);
            EXPECT_EQ(book.rect.bottom, HERO.realRect.top) << "lifted clear of his head";
            // Only the size of the sideways speed is fixed; the book may bounce off to either
            // side.
            EXPECT_EQ(std::abs(book.hSpeed), 2);
            EXPECT_EQ(book.vSpeed, -4);

            // Puts the health back to 100, so that the bottle's damage is measured apart from the
            // book's.
            HeroAt(kHeroRect);
            heroFILE.armor[0] = helmet;
            SpriteGH& bottle = Pest(6, kPestBottle, bottleslideFRAME, Rect{310, 205, 330, 225});
            HeroTouchPests();
            EXPECT_EQ(bottle.on, 1) << "a sliding bottle does nothing";
            placement::StartFrameSet(bottle, bottleFRAME);
            HeroTouchPests();
            EXPECT_EQ(HERO.health, helmet ? 90 : 70);
            EXPECT_EQ(bottle.on, 0);
        }
        heroFILE.armor[0] = 0;

        HeroAt(kHeroRect);
        Pest(8, kPestSpider, spiderFRAME, Rect{330, 205, 350, 225});
        // No guard is counted down between these touches, and each still costs 5 health.
        for (int t = 0; t < 3; ++t)
            HeroTouchPests();
        EXPECT_EQ(HERO.health, 85);
        EXPECT_EQ(HERO.poisonKind, 2);
        // A collision rectangle without width inside the hero still touches.
        HeroAt(kHeroRect);
        // Left and right are both 210. An ordinary overlap test would call this rectangle empty,
        // but the spider must still cost its 5 health.
        Pest(8, kPestSpider, spiderFRAME, Rect{330, 210, 340, 210});
        HeroTouchPests();
        EXPECT_EQ(HERO.health, 95);

        HeroAt(kHeroRect);
        Pest(9, kPestBird, whitebirdFRAME, Rect{330, 205, 350, 225});
        HeroTouchPests();
        EXPECT_EQ(HERO.alive, 1) << "a white bird never harms";
        // Flying changes the outcome for both sides: a single touch kills the hero and splats the
        // mosquito.
        HERO.flying = 1;
        SpriteGH& mosquito = Pest(10, kPestMosquito, mosquitoFRAME, Rect{330, 205, 350, 225});
        HeroTouchPests();
        EXPECT_EQ(HERO.alive, 0);
        EXPECT_EQ(mosquito.action, splatFRAME) << "splatted by the flying hero";
        EXPECT_EQ(mosquito.colorTable, splatTABLE);
        HERO.flying = 0;
    });
}

// With the boots the hero stomps a rat he comes down on from the jump's
// frame 4; in frames 0 to 3, without boots, or when the rat's bottom is
// above his feet, it bites.
TEST_F(PestsTest, TheBootsStompFromTheJumpsFifthFrame) {
    struct Case {
        uint8_t boots;
        int8_t frame;
        // 416 is level with the hero's feet and still counts as a stomp; 415, one pixel higher, is
        // already a bite.
        short ratBottom;
        bool stomped;
    } cases[] = {{1, 4, 416, true}, {1, 3, 416, false}, {0, 4, 416, false}, {1, 4, 415, false}};
    InCritters([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.boots) << " " << int(c.frame));
            HeroAt(kHeroRect);
            heroFILE.armor[3] = c.boots;
            placement::StartFrameSet(HERO, jumpFRAME, c.frame);
            SpriteGH& rat = Pest(11, kPestRat, ratwalkFRAME,
                                 Rect{short(c.ratBottom - 16), 210, c.ratBottom, 226});
            HeroTouchPests();
            EXPECT_EQ(rat.action == splatFRAME, c.stomped);
            // A stomp costs nothing, while a failed one costs the usual bite of 20.
            EXPECT_EQ(HERO.health, c.stomped ? 100 : 80);
            // The boots' status sprite comes on only when they were really used, not merely worn.
            EXPECT_EQ(statARMOR[3].on, c.stomped ? 1 : 0);
        }
        heroFILE.armor[3] = 0;
    });
}
