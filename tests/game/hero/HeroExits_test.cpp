// Leaving rooms by their side exits, the exit marker, the drop below a
// room, and the chain of sample rooms walked through with gh3sim's keys.
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_SideExits.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomBuild.h"
#include "tests/game/PlayFixture.h"
#include "tools/gh3sim/GameSim.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

class HeroExitsTest : public PlayTest {
protected:
    void InRoom(const char* room, std::function<void()> body) { Play(room, 1, std::move(body)); }

    // The hero running (or in state) with his left edge at `left` on the
    // exit's bottom row, no exit pending.
    static void At(const Rect& exit, short left, int16_t state, int8_t facing) {
        helpSYST.EnableAll();
        HERO.rect = heroSTART.rect;
        HeroStand();
        SetHeroFrameSet(state, 0);
        HERO.facing = facing;
        HERO.alive = 1;
        OffsetSprite(HERO, short(left - HERO.rect.left), short(exit.bottom - HERO.rect.bottom));
        heroFILE.info.exitCode = heroFILE.info.exitPiece = 0;
        HERO.viaDoor = 0;
        HERO.dizzy = 0;
    }
};

TEST_F(HeroExitsTest, ARunnerLeavesAtFourPixelsInsideTheExitButNotAtFive) {
    InRoom("Trouble 3", [] {
        struct Case {
            short inside;
            int16_t state;
            int8_t facing;
            int16_t target;
        } const cases[] = {
            {4, runFRAME, -1, 131},     {5, runFRAME, -1, 0},       {4, jumpFRAME, 1, 0},
            {4, sidestepFRAME, 1, 131}, {4, fallbackFRAME, 1, 131}, // leaving backwards
        };
        for (const Case& c : cases) {
            At(leftEXIT, short(leftEXIT.left + c.inside), c.state, c.facing);
            CheckSideExit();
            EXPECT_EQ(heroFILE.info.exitCode, c.target) << c.inside << " " << c.state;
            if (c.target) {
                EXPECT_EQ(heroFILE.info.prevRoom, 130);
            }
        }
    });
}

TEST_F(HeroExitsTest, TheSecondLeftExitsTargetWins) {
    InRoom("Trouble 3", [] {
        static_cast<Rect&>(left2EXIT) = leftEXIT;
        levelEXTRA.sideExit2[0] = 140;
        At(leftEXIT, short(leftEXIT.left + 2), runFRAME, -1);
        CheckSideExit();
        EXPECT_EQ(heroFILE.info.exitCode, 140);
    });
}

TEST_F(HeroExitsTest, TheRightExitOfRoom128EndsTheGame) {
    InRoom("Exit Gate", [] {
        At(rightEXIT, short(rightEXIT.right - 20), weaprunFRAME, 1);
        CheckSideExit();
        EXPECT_EQ(gameOVER, 1);
        EXPECT_EQ(HERO.action, runFRAME);
        EXPECT_EQ(heroFILE.info.exitCode, 0);
    });
}

TEST_F(HeroExitsTest, TheMarkerShowsBesideAnOpenExitOnly) {
    InRoom("Holvik's House", [] {
        heroFILE.temporary = 0; // a temporary hero is shown no marker
        EXPECT_EQ(rightEXIT.secret, 1);
        At(rightEXIT, short(rightEXIT.right - 60), runFRAME, 1);
        exitMARK.on = 0;
        CheckSideExit();
        EXPECT_EQ(exitMARK.on, 0); // a secret exit shows none...
        At(rightEXIT, short(rightEXIT.right - 20), runFRAME, 1);
        CheckSideExit();
        EXPECT_EQ(heroFILE.info.exitCode, 130); // ...but is taken
    });
    InRoom("Trouble 3", [] {
        heroFILE.temporary = 0;
        At(leftEXIT, short(leftEXIT.left + 60), standFRAME, -1);
        exitMARK.on = 0;
        CheckSideExit();
        EXPECT_EQ(exitMARK.on, 1);
        EXPECT_EQ(exitMARK.animDir, 1);
        EXPECT_EQ(exitMARK.facing, -1);
        HERO.dizzy = 1;
        CheckSideExit();
        EXPECT_EQ(exitMARK.animDir, -1); // fading while dizzy
    });
}

// The marker beside Trouble 3's left exit, the hero standing 60 px inside
// it and facing it: placed by the side-exit check, then swayed and faded by
// the per-tick steps alone.
TEST_F(HeroExitsTest, TheMarkerSwaysAndFadesInFourTicksEachWay) {
    InRoom("Trouble 3", [] {
        heroFILE.temporary = 0;
        At(leftEXIT, short(leftEXIT.left + 60), standFRAME, -1);
        exitMARK.on = 0;
        CheckSideExit();
        ASSERT_EQ(exitMARK.on, 1);
        EXPECT_EQ(exitMARK.swayLimit, 2);
        const short home = exitMARK.rect.left;
        MoveMarker(); // later in the tick that placed it
        struct Step {
            bool dizzy; // over the hero in the side-exit check after this step
            uint8_t on;
            uint16_t alpha;
            short sway; // from where it was placed
        } const steps[] = {
            {false, 1, 8, 0},  {false, 1, 16, 1}, {false, 1, 24, 3}, {false, 1, 32, 4},
            {false, 1, 32, 4}, {true, 1, 32, 3},  {false, 1, 24, 1}, {false, 1, 16, 0},
            {false, 1, 8, 0},  {false, 0, 0, 0}, // the fourth tick of the fade: off
        };
        int tick = 0;
        for (const Step& step : steps) {
            ++tick;
            AnimateMarker();
            EXPECT_EQ(exitMARK.on, step.on) << tick;
            EXPECT_EQ(exitMARK.tint.a, step.alpha) << tick;
            EXPECT_EQ(exitMARK.fadeLevel, step.alpha) << tick;
            if (!step.on)
                break;
            EXPECT_EQ(exitMARK.rect.left - home, step.sway) << tick;
            HERO.dizzy = step.dizzy ? 1 : 0;
            CheckSideExit(); // a marker already on stays where it sways
            MoveMarker();
        }
        // Back in view of the exit, the next check places it afresh, faded out.
        CheckSideExit();
        EXPECT_EQ(exitMARK.on, 1);
        EXPECT_EQ(exitMARK.rect.left, home);
        EXPECT_EQ(exitMARK.tint.a, 0);
    });
}

TEST_F(HeroExitsTest, NoMarkerShowsWhileTheHeroIsDizzy) {
    InRoom("Trouble 3", [] {
        heroFILE.temporary = 0;
        At(leftEXIT, short(leftEXIT.left + 60), standFRAME, -1);
        HERO.dizzy = 1;
        exitMARK.on = 0;
        for (int tick = 0; tick < 6; ++tick) {
            AnimateMarker();
            CheckSideExit();
            MoveMarker();
            EXPECT_EQ(exitMARK.animDir, -1);
            EXPECT_EQ(exitMARK.tint.a, 0) << tick;
        }
        AnimateMarker();
        EXPECT_EQ(exitMARK.on, 0);
    });
}

// Through the game's own ticks: the marker fades in over the four ticks
// after the one that placed it, while the hero stands before the exit.
TEST_F(HeroExitsTest, TheGameTicksFadeTheMarkerIn) {
    std::vector<uint16_t> alphas;
    Play(
        "Trouble 3", 6,
        [this] {
            if (passes != 1)
                return;
            heroFILE.temporary = 0;
            heroFILE.showExitMarker = 1;
            At(leftEXIT, short(leftEXIT.left + 60), standFRAME, -1);
            exitMARK.on = 0;
        },
        [&alphas] { alphas.push_back(exitMARK.on ? exitMARK.tint.a : uint16_t(999)); });
    EXPECT_EQ(alphas, (std::vector<uint16_t>{0, 8, 16, 24, 32, 32}));
}

TEST_F(HeroExitsTest, TheEdgeOpensUpTo64PixelsBeyondAnExit) {
    InRoom("Trouble 3", [] {
        for (short beyond : {short(60), short(70)}) {
            At(leftEXIT, short(leftEXIT.left - beyond), standFRAME, -1);
            const short shift =
                short(leftEXIT.left - beyond - (HERO.rect.left + HERO.rect.right) / 2);
            OffsetSprite(HERO, shift, 0);
            EXPECT_EQ(HeroCheckExitPiece(), beyond <= 64 ? 1 : 0) << beyond;
        }
    });
}

TEST_F(HeroExitsTest, ADropBelowTheRoomReentersItByNameOrEndsTheLife) {
    struct Case {
        const char* fallLevel;
        uint8_t alive;
        uint8_t lives;
        int16_t state;
        uint16_t room;     // entered afterwards, 0 none
        uint8_t livesLeft; // afterwards
        uint8_t countdown;
    } const cases[] = {
        {"Trouble 3", 1, 2, fallFRAME, 130, 2, 0}, // alive: no life taken
        {"Trouble 3", 0, 2, fallFRAME, 130, 1, 0}, // dead: a life first
        {"Trouble 3", 0, 0, fallFRAME, 129, 0, 0}, // after the last: the ante room
        {"", 1, 2, fallFRAME, 0, 2, 30},           // no name: the death
        {"Trouble 3", 0, 2, bonesFRAME, 0, 2, 30}, // bones: the death
    };
    for (const Case& c : cases) {
        InRoom("Physics Run", [&c] {
            const size_t n = std::strlen(c.fallLevel);
            levelEXTRA.fallLevel[0] = uint8_t(n);
            std::memcpy(levelEXTRA.fallLevel + 1, c.fallLevel, n);
            heroFILE.info.lives = c.lives;
            HERO.rect = heroSTART.rect;
            SetHeroFrameSet(c.state, 0);
            HERO.alive = c.alive;
            HERO.deathCount = 0;
            HERO.sunk = 0;
            heroFILE.info.exitCode = 0;
            OffsetSprite(HERO, 0, short(mainLEVEL.levelRect.bottom + 1 - HERO.rect.top));
            DoSideExit();
            EXPECT_EQ(levelNUM, c.room ? c.room : 180) << c.fallLevel << int(c.lives);
            EXPECT_EQ(heroFILE.info.lives, c.livesLeft);
            if (!c.room) {
                EXPECT_EQ(HERO.deathCount, c.countdown);
            }
            EXPECT_EQ(gameOVER, 0);
        });
    }
}

TEST_F(HeroExitsTest, TheHeroRunsThroughTheChainAndBackOnTheSameRow) {
    const auto lines = SimLines("Trouble 3", "left*14 right*8", 22);
    // The exit taken in tick 14 is carried out at the start of tick 15.
    std::vector<std::string> rooms;
    int leftAt = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("# room", 0) == 0) {
            rooms.push_back(lines[i]);
            if (rooms.size() == 2)
                leftAt = std::atoi(lines[i + 1].c_str());
        }
    }
    ASSERT_EQ(rooms.size(), 3u);
    EXPECT_EQ(rooms[1], "# room \"Holvik's House\" 131");
    EXPECT_EQ(rooms[2], "# room \"Trouble 3\" 130");
    EXPECT_EQ(leftAt, 15);
    // Same row: the bottom 512 in Trouble 3, its row in Holvik's House.
    EXPECT_EQ(lines[lines.size() - 2].rfind("22 act=155 frame=", 0), 0u);
    EXPECT_NE(lines[lines.size() - 2].find("rect=472,"), std::string::npos);
}

} // namespace
