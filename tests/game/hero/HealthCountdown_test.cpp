// The hero's health countdown: its pace, the killing point and the beeps;
// the refill of lives and the saving in a save room.
#include <cmath>

#include "engine/app/QN_Demo.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HealthCountdown.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

namespace {

// Drives the hero's HealthCountdown and RefillLives one tick at a time inside a played room and
// checks the counters they leave in HERO, heroFILE and statusBAR. Prepare puts him one call away
// from losing a point, and TicksToNextPoint then measures the pace from the point just taken. The
// refill is followed by its lives and by the note sounding on the mixer channels, the saving by
// whether gameSAVE is cleared. The state is global, so Prepare has to come before a case's own
// changes.
class HealthCountdownTest : public PlayTest {
protected:
    // A living hero at `health`, the countdown about to take a point.
    static void Prepare(uint8_t health, uint8_t poison, int8_t skill) {
        HERO.alive = 1;
        HERO.sunk = 0;
        HERO.health = health;
        HERO.poisonKind = poison;
        HERO.drainCount = 0;
        HERO.beepCount = 0;
        HERO.deathCount = 0;
        heroFILE.skill = skill;
    }
    // Ticks until the next point after the one just taken.
    static int TicksToNextPoint() {
        const uint8_t start = HERO.health;
        int ticks = 0;
        // The limit turns a countdown that never takes a point into a failed comparison instead of
        // an endless loop.
        while (HERO.health == start && ticks < 1000) {
            HealthCountdown();
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(HealthCountdownTest, APointEvery58TicksOrFasterPoisoned) {
    Play("Trouble 3", 1, {}, [] {
        // Poison 1 keeps the normal 58 ticks. Poison 2 takes a point every 6 ticks at skills 1 and
        // 3, but every 11 at skill 0.
        struct Case {
            uint8_t poison;
            int8_t skill;
            int interval;
        } cases[] = {{0, 1, 58}, {0, 0, 58}, {1, 1, 58}, {2, 1, 6}, {2, 3, 6}, {2, 0, 11}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "poison " << int(c.poison) << " skill " << int(c.skill));
            Prepare(90, c.poison, c.skill);
            // The first call takes a point at once, since drainCount is 0, and reloads the
            // counter; only from there is a full interval measured.
            HealthCountdown();
            EXPECT_EQ(HERO.health, 89);
            EXPECT_EQ(TicksToNextPoint(), c.interval);
        }
    });
}

TEST_F(HealthCountdownTest, ThePointToZeroKillsAndZeroDoesNotKillAgain) {
    Play("Trouble 3", 1, {}, [] {
        heroFILE.info.lives = 3;
        Prepare(1, 0, 1);
        HealthCountdown();
        EXPECT_EQ(HERO.health, 0);
        EXPECT_EQ(HERO.alive, 0);
        // Killed: thrown down; the countdown starts when he comes to rest.
        EXPECT_TRUE(HERO.action == 164 || HERO.action == 168 || HERO.action == 169);
        EXPECT_EQ(HERO.deathCount, 0);

        Prepare(0, 0, 1);
        HealthCountdown();
        EXPECT_EQ(HERO.alive, 1);
        EXPECT_EQ(HERO.deathCount, 0);
        // The counter is reloaded even with no point left to take. 57 ticks bring it to 0 and the
        // next one acts, which makes the interval of 58.
        EXPECT_EQ(HERO.drainCount, 57);
    });
}

TEST_F(HealthCountdownTest, NothingDrainsDeadSunkOrInAStory) {
    Play("Trouble 3", 1, {}, [] {
        struct Case {
            // One condition at a time stops the countdown. drainCount staying at 0 shows that the
            // whole call was skipped, as a running countdown would have reloaded it.
            uint8_t alive, sunk, story;
        } cases[] = {{0, 0, 0}, {1, 1, 0}, {1, 0, 1}};
        for (const Case& c : cases) {
            Prepare(50, 0, 1);
            HERO.alive = c.alive;
            HERO.sunk = c.sunk;
            storyMODE = c.story;
            HealthCountdown();
            EXPECT_EQ(HERO.health, 50);
            EXPECT_EQ(HERO.drainCount, 0);
        }
        storyMODE = 0;
    });
}

TEST_F(HealthCountdownTest, BeepsFrom20EveryHealthPlusOneTicks) {
    Play("Trouble 3", 1, {}, [] {
        Prepare(21, 0, 1);
        HERO.drainCount = 200; // no point taken while the beeps are counted
        HealthCountdown();
        EXPECT_EQ(HERO.beepCount, 0); // above 20: no beep
        HERO.health = 20;
        HealthCountdown();
        EXPECT_EQ(HERO.beepCount, 20); // the first beep at once
        int ticks = 0;
        // The count is already 20 on entry, so the body has to run before the test. It falls to 0
        // in 20 ticks, and the 21st beeps and reloads it.
        do {
            HealthCountdown();
            ++ticks;
        } while (HERO.beepCount != 20 && ticks < 100);
        EXPECT_EQ(ticks, 21);
        HERO.health = 0;
        HERO.beepCount = 0;
        HealthCountdown();
        EXPECT_EQ(HERO.beepCount, 0);
    });
}

// The note the channel playing the sound was set to, or -1 when none plays it.
int PlayedNote(const SndCommand2* sound) {
    // The pitch comes from the ratio of step to baseStep, 12 notes to a doubling: equal steps give
    // 60, twice the base gives 72. A zero baseStep is passed over, as it cannot be divided by.
    for (MixerChannel* chan : sndCHAN)
        if (chan && chan->CurrentSound() == sound && chan->started && chan->baseStep != 0)
            return 60 + int(std::lround(12 * std::log2(double(chan->step) / chan->baseStep)));
    return -1;
}

TEST_F(HealthCountdownTest, ARefillFromTwoToFiveAddsALifeEverySecondTickOnARisingScale) {
    Play("Trouble 3", 1, {}, [] {
        QuietAllChans();
        heroFILE.info.lives = 2;
        heroFILE.maxLives = 5;
        statusBAR.refillStep = 1;
        statusBAR.refillDelay = 0;
        const int lives[] = {3, 3, 4, 4, 5, 5, 5};
        // Lives 3, 4 and 5 sound 62, 63 and 64, one note higher for each life, with a silent tick
        // between them.
        const int notes[] = {62, -1, 63, -1, 64, -1, -1};
        for (int tick = 0; tick < 7; ++tick) {
            SCOPED_TRACE(tick + 1);
            // Silences the last tick's tone, which could otherwise be taken for a new one on a
            // tick that should play none.
            QuietAllChans();
            RefillLives();
            EXPECT_EQ(heroFILE.info.lives, lives[tick]);
            EXPECT_EQ(PlayedNote(&toneSND), notes[tick]);
            // The step stays on through the sixth tick, although the fifth already filled the
            // lives, and is cleared on the seventh.
            EXPECT_EQ(statusBAR.refillStep, tick < 6 ? 1 : 0);
        }
        QuietAllChans();
    });
}

TEST_F(HealthCountdownTest, ASaveRoomSavesAndMarksTheHeroOnceTheStatsAndRefillAreOver) {
    Play("Ante Room ll", 1, {}, [] {
        // A temporary hero is saved but not marked, unless a demo is playing. A refill asked for
        // or under way holds back both, and gameSAVE stays 1.
        struct Case {
            uint8_t temporary;
            int16_t recorder;
            uint8_t refillAsk, refillStep;
            uint8_t marked, saved;
        } cases[] = {
            {1, kDemoIdle, 0, 0, 0, 1}, {0, kDemoIdle, 0, 0, 1, 1}, {1, kDemoPlaying, 0, 0, 1, 1},
            {0, kDemoIdle, 5, 0, 0, 0}, {0, kDemoIdle, 0, 1, 0, 0},
        };
        const uint8_t wasTemporary = heroFILE.temporary;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.temporary) << " " << c.recorder << " "
                                            << int(c.refillAsk) << " " << int(c.refillStep));
            heroFILE.temporary = c.temporary;
            heroFILE.special[kDemoComplete] = 0;
            // A refill under way still has a life to add.
            heroFILE.info.lives = uint8_t(heroFILE.MaxLives() - c.refillStep);
            statusBAR.refillDelay = 0;
            statusBAR.refillAsk = c.refillAsk;
            statusBAR.refillStep = c.refillStep;
            mainDEMO.state = c.recorder;
            gameSAVE = 1;
            RefillLives();
            mainDEMO.state = kDemoIdle;
            EXPECT_EQ(heroFILE.special[kDemoComplete], c.marked);
            EXPECT_EQ(gameSAVE, c.saved ? 0 : 1);
        }
        heroFILE.temporary = wasTemporary;
        statusBAR.refillAsk = statusBAR.refillStep = 0;
        gameSAVE = 0;
    });
}

} // namespace
