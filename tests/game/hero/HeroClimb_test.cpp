// Stairs and ladders: the up and down controls' starts, the turn on the
// stairs, the climbing steps, and the flights and the ladder between
// "Physics Ladder" and "Physics Stairs" walked with gh3sim's keys.
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_HeroActionUp.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/hero/GH3_MoveHero.h"
#include "game/hero/GH3_Stairs.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"
#include "tools/gh3sim/GameSim.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint16_t kSolid1 = 26114;
constexpr uint16_t kSolid2 = 26115;

struct TickLine {
    int action = 0, frame = 0, top = 0, left = 0, bottom = 0, right = 0;
    int Centre() const { return (left + right) / 2; }
};

class HeroClimbTest : public PlayTest {
protected:
    void InRoom(const char* room, std::function<void()> body) { Play(room, 1, std::move(body)); }

    // The hero standing with his centre at h and his bottom at b.
    static void StandAt(short h, short b) {
        helpSYST.EnableAll();
        HERO.rect = heroSTART.rect;
        HeroStand();
        HERO.facing = 1;
        HERO.flipH = 0;
        HERO.moveH = HERO.moveV = 0;
        OffsetSprite(HERO, short(h - (HERO.rect.left + HERO.rect.right) / 2),
                     short(b - HERO.rect.bottom));
    }

    static std::map<int, TickLine> Sim(const char* room, const char* keys, uint32_t ticks,
                                       std::string* rooms = nullptr) {
        std::map<int, TickLine> lines;
        for (const std::string& line : SimLines(room, keys, ticks)) {
            TickLine t;
            int tick = 0;
            if (std::sscanf(line.c_str(), "%d act=%d frame=%d rect=%d,%d,%d,%d", &tick, &t.action,
                            &t.frame, &t.top, &t.left, &t.bottom, &t.right) == 7)
                lines[tick] = t;
            else if (rooms && line.rfind("# room", 0) == 0)
                *rooms += line.substr(7) + ";";
        }
        return lines;
    }
};

TEST_F(HeroClimbTest, AFlightUpAndAFlightDownStrideTwelveAcrossAndEight) {
    // Up from the start (tick 2), along the ledge, down from its end (tick 35).
    auto t = Sim("Physics Stairs", ". up*16 right*17 down*28", 62);
    ASSERT_EQ(t[2].action, 162);
    for (int tick : {5, 9, 13}) { // footfalls on steps 3 and 7
        EXPECT_EQ(t[tick].frame % 4, 3) << tick;
        EXPECT_EQ(t[tick + 4].Centre() - t[tick].Centre(), tick == 13 ? 14 : 12) << tick;
    }
    EXPECT_EQ(t[9].bottom - t[5].bottom, -8);
    EXPECT_EQ(t[17].action, 154); // standing on the ledge
    EXPECT_EQ(t[17].bottom, 378);
    ASSERT_EQ(t[35].action, 161);
    EXPECT_EQ(t[35].bottom, 374);
    for (int tick : {38, 42, 46}) {
        EXPECT_EQ(t[tick].frame % 4, 3) << tick;
        EXPECT_EQ(t[tick + 4].Centre() - t[tick].Centre(), 12) << tick;
        EXPECT_EQ(t[tick + 4].bottom - t[tick].bottom, 8) << tick;
    }
    EXPECT_EQ(t[54].action, 154); // standing on the lower floor
    EXPECT_EQ(t[54].bottom, 412);
}

// A turn mid-flight shifts the stride a few pixels off the landing's row;
// the footfall still finds the landing (at the ledge's top, 378, and the
// lower floor, 412) instead of walking on into the air or the floor.
TEST_F(HeroClimbTest, AFlightOffItsStrideStillEndsOnTheLanding) {
    struct Case {
        int16_t action;
        int8_t step;
        short centre, bottom; // 2 px below the stride of a straight flight
        int steps;            // to the footfall that lands
        short landed;
    };
    const Case cases[] = {{upstairFRAME, 6, 132, 388, 5, 378},
                          {downstairFRAME, 2, 341, 413, 1, 412}};
    for (const Case& c : cases) {
        InRoom("Physics Stairs", [&] {
            StandAt(c.centre, c.bottom);
            SetHeroFrameSet(c.action, c.step);
            OffsetSprite(HERO, short(c.centre - (HERO.rect.left + HERO.rect.right) / 2),
                         short(c.bottom - HERO.rect.bottom));
            for (int i = 0; i < c.steps; ++i) {
                HERO.moveH = 1;
                HeroSteps_Climb();
            }
            EXPECT_EQ(HERO.action, standFRAME) << c.action;
            EXPECT_EQ(HERO.rect.bottom, c.landed) << c.action;
        });
    }
}

// Holvik's cellar stairs run down to the left under the thin ground floor
// that the hero runs over. From their head the down control takes them, and
// the first footfall, which passes that floor's top, does not stand him back
// on it; the flight ends on the cellar floor (416), and from there the up
// control takes it back up to the ground floor (320).
TEST_F(HeroClimbTest, AFlightUnderTheFloorItLeavesFromRunsToItsFoot) {
    InRoom("Holvik's Cellar", [] {
        StandAt(404, 320);
        CheckStairsDown();
        ASSERT_EQ(HERO.action, downstairFRAME);
        EXPECT_EQ(HERO.facing, -1);
        EXPECT_EQ((HERO.rect.left + HERO.rect.right) / 2, 400);
        int steps = 0;
        for (; HERO.action == downstairFRAME && steps < 100; ++steps) {
            HERO.moveV = 1;
            HeroSteps_Climb();
            if (steps == 3) {
                EXPECT_EQ(HERO.action, downstairFRAME) << "stood on the floor over the head";
            }
        }
        EXPECT_EQ(HERO.action, standFRAME);
        EXPECT_EQ(HERO.rect.bottom, 416);
        EXPECT_GT(steps, 40);

        StandAt(250, 416);
        CheckStairsUp();
        ASSERT_EQ(HERO.action, upstairFRAME);
        EXPECT_EQ(HERO.facing, 1);
        for (steps = 0; HERO.action == upstairFRAME && steps < 100; ++steps) {
            HERO.moveV = 1;
            HeroSteps_Climb();
        }
        EXPECT_EQ(HERO.action, standFRAME);
        EXPECT_EQ(HERO.rect.bottom, 320);
    });
}

TEST_F(HeroClimbTest, StairStartsReadTheLeftProbesAndLayerFourFirst) {
    InRoom("Physics Stairs", [] {
        // Left probes first: code 2 at c - 16 beats code 1 at c - 8.
        const short c = 32 * 5 + 12, b = 3 * 32;
        mainLEVEL.SetPiece(4, mainLEVEL.GetPieceNumber(short(c - 16), short(b - 4)), kSolid2);
        mainLEVEL.SetPiece(4, mainLEVEL.GetPieceNumber(short(c - 8), short(b - 4)), kSolid1);
        StandAt(c, b);
        CheckStairsUp();
        EXPECT_EQ(HERO.action, upstairFRAME);
        EXPECT_EQ(HERO.facing, -1);

        // Layer 4's code 2 over layer 8's code 1: down to the left, the
        // centre on the run's right end at x 200.
        StandAt(204, 160);
        CheckStairsDown();
        EXPECT_EQ(HERO.action, downstairFRAME);
        EXPECT_EQ(HERO.facing, -1);
        EXPECT_EQ((HERO.rect.left + HERO.rect.right) / 2, 200);
    });
}

TEST_F(HeroClimbTest, TurningOnTheStairsMirrorsTheStep) {
    InRoom("Physics Stairs", [] {
        StandAt(300, 300);
        SetHeroFrameSet(upstairFRAME, 2);
        const Rect before = HERO.rect;
        TurnOnStairs(-1, downstairFRAME);
        EXPECT_EQ(HERO.action, downstairFRAME);
        EXPECT_EQ(HERO.frameIndex, 5);
        EXPECT_EQ(HERO.rect.left - before.left, 2); // -2 x the new facing
        EXPECT_EQ(HERO.rect.top - before.top, -4);

        SetHeroFrameSet(upstairFRAME, 1);
        const Rect kept = HERO.rect;
        TurnOnStairs(1, standFRAME);
        EXPECT_EQ(HERO.action, standFRAME);
        EXPECT_EQ(HERO.frameIndex, 6);
        EXPECT_EQ(HERO.rect.left, kept.left);
        EXPECT_EQ(HERO.rect.top, kept.top);
    });
}

TEST_F(HeroClimbTest, AWeaponRefusesTheLadderButNotTheStairs) {
    InRoom("Physics Ladder", [] {
        StandAt(528, 416);
        HERO.LinkWeapon(&_WEAP[0]);
        HeroActionUp();
        EXPECT_EQ(HERO.action, standFRAME);
        HERO.UnlinkWeapon();
        HeroActionUp();
        EXPECT_EQ(HERO.action, turnbackFRAME);
        EXPECT_EQ(HERO.nextAction, climbFRAME);
        EXPECT_EQ(HERO.dirV, -1);

        StandAt(352, 416); // at 17893, the ladder's left foot
        HeroActionUp();
        EXPECT_EQ(HERO.nextAction, endclimbFRAME);

        StandAt(224, 416); // the rung ladder half a cell to the left
        HeroActionUp();
        EXPECT_EQ(HERO.nextAction, climbFRAME);
        EXPECT_EQ(HERO.stairState, 1);
    });
    InRoom("Physics Stairs", [] {
        HERO.LinkWeapon(&_WEAP[0]);
        HeroActionUp();
        EXPECT_EQ(HERO.action, upstairFRAME);
        HERO.UnlinkWeapon();
    });
}

TEST_F(HeroClimbTest, PlainLaddersSoundEveryElevenTicksRungsEveryThirdStep) {
    InRoom("Physics Ladder", [] {
        StandAt(528, 416);
        SetHeroFrameSet(climbFRAME, 0);
        HERO.stairState = 0;
        HERO.soundDelay = 0;
        int sounds = 0;
        for (int tick = 0; tick < 22; ++tick) {
            HERO.moveV = 1;
            HERO.dirV = -1;
            HeroSteps_Climb();
            sounds += HERO.soundDelay == 10 ? 1 : 0;
        }
        EXPECT_EQ(sounds, 2);

        StandAt(224, 416);
        SetHeroFrameSet(climbFRAME, 0);
        HERO.stairState = 1;
        int zeros = 0;
        for (int tick = 0; tick < 9; ++tick) {
            HERO.moveV = 1;
            HERO.dirV = -1;
            HeroSteps_Climb();
            zeros += HERO.frameIndex == 0 ? 1 : 0;
            EXPECT_EQ(HERO.soundDelay, 0);
        }
        EXPECT_EQ(zeros, 3);
    });
}

// A standing hero whose right side overhangs the top of stairs running
// down to his right (code 1 under it, no floor at his feet) is pushed back
// onto the ledge when he faces right, one pixel at a time until floor lies
// under the point 7 pixels inside his right edge; facing left that guard
// leaves him.
TEST_F(HeroClimbTest, TheStairEdgePushesBackOnlyAHeroFacingItsWay) {
    InRoom("Physics Stairs", [] {
        constexpr short kLedgeEnd = 287; // the ledge's last floor column, y 378
        struct Case {
            int8_t facing;
            short overhang;
            bool pushed;
        } const cases[] = {{1, 8, true}, {1, 3, true}, {1, 0, false}, {-1, 8, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.facing) << " over " << c.overhang);
            StandAt(0, 378);
            OffsetSprite(HERO, short(kLedgeEnd + c.overhang + 7 - HERO.rect.right), 0);
            HERO.facing = c.facing;
            HERO.flipH = c.facing < 0 ? 1 : 0;
            HERO.hSpeed = HERO.vSpeed = 0;
            const short right = HERO.rect.right;
            MoveHero();
            if (c.pushed)
                EXPECT_EQ(HERO.rect.right - 7, kLedgeEnd);
            else
                EXPECT_GE(HERO.rect.right, right);
        }
        StandAt(200, 378);
    });
}

TEST_F(HeroClimbTest, AnEntryClimbingUpHoldsTheUpControl) {
    InRoom("Physics Stairs", [] {
        // The entry keeps the start rectangle's bottom and takes the frame's
        // height, so the cases give the top the hero has afterwards.
        struct Case {
            int16_t state;
            short top;
            uint8_t held;
        } const cases[] = {{climbFRAME, 384 - 12 + 4, 1}, // under the ladder top (row 12)
                           {climbFRAME, 448 - 12 + 4, 0},
                           {upstairFRAME, 300, 1},
                           {standFRAME, 300, 0}};
        for (const Case& c : cases) {
            const Rect& frame = FrameSetHead(c.state)->frameRect;
            const short height = short(frame.bottom - frame.top);
            heroSTART.rect = Rect{c.top, 520, short(c.top + height), 536};
            heroSTART.action = c.state;
            heroSTART.frameIndex = 0;
            ResetHero();
            EXPECT_EQ(HERO.downBlocked, c.held) << c.state << " " << c.top;
        }
    });
}

// Up held at the left ladder foot 17893 climbs onto the step beside it (its
// floor at y 395) once, from whichever side the hero comes: coming from the
// right he faced away from the step, was set down at the foot again and
// climbed on for as long as up was held.
TEST_F(HeroClimbTest, TheClimbAtTheLeftFootEndsOnTheStepFromEitherSide) {
    struct Case {
        const char* keys;
        int climbStarts; // the tick the climb starts in
    } const cases[] = {{"right*30 up*40", 32}, {"right*45 .*5 left*14 up*40", 67}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto t = Sim("Physics Ladder", c.keys, 100);
        int climbs = 0;
        for (const auto& [tick, line] : t)
            climbs += line.action == endclimbFRAME && line.frame == 0;
        EXPECT_EQ(climbs, 1);
        EXPECT_EQ(t[c.climbStarts].action, endclimbFRAME);
        EXPECT_EQ(t[100].action, standFRAME);
        EXPECT_EQ(t[100].bottom, 395);
    }
}

TEST_F(HeroClimbTest, TheLadderLeadsThroughTheTopAndBackDownToItsFoot) {
    std::string rooms;
    auto t = Sim("Physics Ladder", "right*49 .*2 up*62 .*3 down*75 .*3", 195, &rooms);
    EXPECT_EQ(rooms, "\"Physics Ladder\" 186;\"Physics Stairs\" 185;\"Physics Ladder\" 186;");
    EXPECT_EQ(t[53].action, 159);
    EXPECT_EQ(t[114].action, 154); // off the top in "Physics Stairs"
    EXPECT_EQ(t[114].bottom, 412);
    EXPECT_EQ(t[195].action, 154);        // back at the foot
    EXPECT_NEAR(t[195].Centre(), 528, 2); // the ladder's column
}

} // namespace
