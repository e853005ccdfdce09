// The banshee: the clock window of its cries, their spacing and distance,
// the launch, the grab (a shielding hero is taken, a flying pack lost) and
// the hero carried out of the view into the game's end.
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/bosses/GH3_Banshee.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_SoundList.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/combat/CombatFixture.h"

using namespace FrameId;
using placement::CentreH;

namespace {

// As placement leaves it: hidden, switched off, four calls.
Boss& Banshee() {
    Boss& b = _BOSS[0];
    b.Reset();
    b.action = bansheeFRAME;
    b.mode = -1;
    b.facing = 0;
    b.timer = 4;
    b.timer2 = b.timer3 = -1;
    b.Activate();
    return b;
}

void MoveOnce() {
    bossNum = 0;
    MoveBanshee();
}

void At(int hour, int minute) {
    gameTIME = Time{};
    Time::Set(&gameTIME, int8_t(hour), int8_t(minute), 0);
}

} // namespace

TEST_F(CombatTest, TheBansheeCriesOnlyFrom530ToTheEndOfHour16) {
    InEffects([] {
        HeroAt(kHeroRect);
        struct Row {
            int hour, minute;
            bool cries;
        };
        for (Row row : {Row{5, 29, false}, Row{5, 30, true}, Row{12, 0, true}, Row{16, 59, true},
                        Row{17, 0, false}, Row{0, 0, false}}) {
            QuietAllChans();
            Boss& b = Banshee();
            At(row.hour, row.minute);
            MoveOnce();
            EXPECT_EQ(b.timer, row.cries ? 3 : 4) << row.hour << ":" << row.minute;
            EXPECT_EQ(b.timer2, row.cries ? 20 : -1) << row.hour << ":" << row.minute;
            if (!row.cries) {
                EXPECT_EQ(ChannelOf(&bansheeSND), nullptr);
                continue;
            }
            // The hero left of the view's centre: it comes from the right,
            // its first cry 750 px beyond the view's right edge.
            ASSERT_LT(CentreH(HERO.rect), CentreH(mainLEVEL.viewRect));
            EXPECT_EQ(b.facing, -1);
            const short h = short(viewRECT.right + 750);
            ExpectPlayed(&bansheeSND,
                         Rect{short(viewRECT.top + 32), h, short(viewRECT.top + 33), short(h + 1)},
                         255);
        }
    });
}

TEST_F(CombatTest, TheCriesCome20TicksApartAndWaitOutTheClosedWindow) {
    InEffects([] {
        HeroAt(kHeroRect);
        Boss& b = Banshee();
        At(5, 30);
        std::vector<int> cries;
        for (int t = 0; t < 30; ++t) {
            const int16_t before = b.timer;
            MoveOnce();
            if (b.timer != before)
                cries.push_back(t);
        }
        EXPECT_EQ(cries, (std::vector<int>{0, 20}));
        // From 17:00 it keeps still with the cries heard so far ...
        At(17, 0);
        for (int t = 0; t < 100; ++t)
            MoveOnce();
        EXPECT_EQ(b.timer, 2);
        EXPECT_EQ(b.timer2, -1);
        EXPECT_EQ(b.mode, -1);
        // ... and goes on at once when the window opens again.
        At(6, 0);
        MoveOnce();
        EXPECT_EQ(b.timer, 1);
        for (int t = 0; t < 19; ++t)
            MoveOnce();
        EXPECT_EQ(b.mode, -1);
        MoveOnce();
        EXPECT_EQ(b.mode, 0) << "the fourth cry launches it";
        EXPECT_EQ(b.hSpeed, -14);
        EXPECT_EQ(b.flipH, 1);
        EXPECT_EQ(b.grabFlag, 1);
        EXPECT_EQ(b.rect.bottom, kHeroRect.bottom - 56);
        EXPECT_EQ(CentreH(b.rect), CentreH(mainLEVEL.viewRect) + 350);
        EXPECT_TRUE(b.parts[0].on);
        EXPECT_EQ(b.parts[0].action, bansharmFRAME);
        EXPECT_EQ(b.parts[0].frameIndex, 0);
    });
}

TEST_F(CombatTest, TheBansheeGrabsAnAliveOrShieldingHeroAndTakesThePack) {
    InEffects([] {
        struct Row {
            const char* name;
            int16_t pose;
            uint8_t alive;
            uint8_t flying;
            bool grabbed;
        };
        for (Row row :
             {Row{"standing", standFRAME, 1, 0, true}, Row{"shield", shieldholdFRAME, 0, 0, true},
              Row{"not alive", standFRAME, 0, 0, false},
              Row{"flying pack", standFRAME, 1, 1, true}}) {
            HeroAt(kHeroRect);
            placement::StartFrameSet(HERO, row.pose);
            HERO.alive = row.alive;
            HERO.flying = row.flying;
            freeCHOP.active = 0;
            levelEXTRA.heroCarried = 0;
            Boss& b = Banshee();
            b.timer = 1;
            At(12, 0);
            MoveOnce();
            ASSERT_EQ(b.mode, 0) << row.name;
            for (int t = 0; t < 40 && !b.carrying && b.grabFlag; ++t)
                MoveOnce();
            EXPECT_EQ(b.carrying, row.grabbed ? 1 : 0) << row.name;
            EXPECT_EQ(b.grabFlag, 0) << row.name << ": one pass at the hero";
            EXPECT_EQ(levelEXTRA.heroCarried, row.grabbed ? 1 : 0) << row.name;
            if (row.grabbed) {
                EXPECT_EQ(HERO.action, herohangFRAME) << row.name;
                EXPECT_EQ(HERO.alive, 0) << row.name;
                EXPECT_EQ(b.parts[0].frameIndex, 1) << row.name << ": the arm closed";
                EXPECT_EQ(b.linkedSprite, &HERO) << row.name;
            }
            EXPECT_EQ(freeCHOP.active != 0, row.flying != 0) << row.name;
            if (row.flying) {
                EXPECT_EQ(freeCHOP.frameSet, choplostFRAME);
                EXPECT_EQ(HERO.flying, 0);
            }
        }
        levelEXTRA.heroCarried = 0;
        freeCHOP.active = 0;
    });
}

// Carried out of the view, the hero's game is over: he lies in "Ante Room
// ll" as a game that ended there shows him.
TEST_F(CombatTest, ABansheeCarryingTheHeroOutEndsTheGameInTheAnteRoom) {
    heroFILE.skill = 0;
    int tick = 0;
    int arrived = 0;
    int16_t pose = 0;
    Play("Zoo Witch", 300, {}, [&] {
        ++tick;
        if (tick == 1)
            At(5, 30);
        if (!arrived && EqualStr(levelNAME, "Ante Room ll"_p, false, true)) {
            arrived = tick;
            pose = heroSTART.mode;
        }
    });
    EXPECT_GT(arrived, 61) << "the launch comes 60 ticks after the first cry";
    EXPECT_EQ(pose, 200) << "the game-over pose";
}
