// The flying pack on the hero in "Zoo Pack": strapping it on at a station,
// the take-off and the climb, the fuel it burns, a broken propeller, the
// crash of an empty pack, the tumble off the hero and the wreck.
#include <functional>

#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_AnimateHero.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroPackParts.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_MoveHero.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_PackTumble.h"
#include "tests/game/PlayFixture.h"

// Stages the hero and his pack directly inside a played room, then calls the game's own hero and
// pack functions and reads the shared state they leave. The tests share the globals HERO, CHOP,
// freeCHOP, heroFILE and mainLEVEL, so a test sets the fields its case depends on before the first
// call. Place and Fly give the common starting poses. Time passes only as a test calls a step
// function in a loop, and the number of calls is the tick count it checks.
extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint16_t kTakeStation = 2965;
// 0xb91 is 2961, not the 2964 that a completed strapping-on leaves in the same cell, so the two
// outcomes can be told apart.
constexpr uint16_t kEmptyStation = 0xb91;

class HeroPackTest : public PlayTest {
protected:
    // The body runs from within Play, with the room's level in place; a failed ASSERT in it leaves
    // only the body, not the test around it.
    void InRoom(std::function<void()> body) { Play("Zoo Pack", 1, std::move(body)); }

    // Puts the hero's centre at h and his bottom at b. The frame set is chosen before the offset
    // is worked out, because the offset is measured from the rectangle as it stands then.
    static void Place(int16_t state, short h, short b) {
        HERO.rect = heroSTART.rect;
        SetHeroFrameSet(state, 0);
        HERO.facing = 1;
        HERO.flipH = 0;
        HERO.alive = 1;
        HERO.on = 1;
        HERO.hSpeed = HERO.vSpeed = 0;
        OffsetSprite(HERO, short(h - (HERO.rect.left + HERO.rect.right) / 2),
                     short(b - HERO.rect.bottom));
        // With the old rectangle equal to the new one, the jump to the staged place does not look
        // like a movement.
        HERO.oldRect = HERO.rect;
    }

    // Flying with a running engine, the pack above his head.
    static void Fly(short h, short b, uint8_t gas = 20) {
        Place(chopflyFRAME, h, b);
        // Reset comes before the flags, so that the running engine set here is what stands.
        CHOP.Reset();
        CHOP.engineOn = CHOP.propRow = 1;
        HERO.flying = 1;
        HERO.chopState = 0;
        heroFILE.info.gas = gas;
        AlignChopperParts_Fly(&HERO);
    }

    // Cells count row by row, so Cell(3, 11) is the cell directly above Cell(3, 12), sizeX lower.
    static int32_t Cell(int column, int row) { return row * mainLEVEL.sizeX + column; }
};

TEST_F(HeroPackTest, StrappingOnAtAStationReachesTheStandOnThe28thTick) {
    InRoom([] {
        heroFILE.info.gas = 20;
        HERO.flying = 0;
        HERO.cell = Cell(3, 12);
        HERO.emitterPiece = int16_t(kTakeStation);
        SetHeroFrameSet(chopgetFRAME, 0);
        HERO.animDir = 1;
        int tick = 0;
        // The limit of 60 ends the loop if the stand is never reached; the count then fails the
        // check for 28.
        while (HERO.action != choplandFRAME && tick < 60) {
            ++tick;
            AnimateHero();
        }
        EXPECT_EQ(tick, 28);
        EXPECT_EQ(HERO.flying, 1);
        EXPECT_EQ(CHOP.engineOn, 1);
        EXPECT_EQ(mainLEVEL.GetPiece(4, Cell(3, 12)), 2964); // the pack is off the station
        EXPECT_EQ(mainLEVEL.GetPiece(4, Cell(3, 11)), 0);
    });
}

TEST_F(HeroPackTest, UpTakesOffEightTicksLaterOnlyWithFuelAnEngineAndAnIntactPack) {
    InRoom([] {
        const struct {
            uint8_t gas, engine, broken;
            bool flies;
        } cases[] = {{20, 1, 0, true}, {0, 1, 0, false}, {20, 0, 0, false}, {20, 1, 1, false}};
        // The first case has all three conditions; each later one takes away just one, so a
        // refusal has a single cause.
        for (const auto& c : cases) {
            Place(choplandFRAME, 112, 416);
            CHOP.Reset();
            CHOP.engineOn = c.engine;
            CHOP.broken = c.broken;
            HERO.flying = 1;
            heroFILE.info.gas = c.gas;
            HeroPackUp();
            int tick = 0;
            // A refused take-off leaves him standing until the limit of 12, three ticks past the
            // expected ninth.
            while (HERO.action == choplandFRAME && tick < 12) {
                ++tick;
                AnimateHero();
            }
            EXPECT_EQ(HERO.action == chopflyFRAME, c.flies);
            if (c.flies) {
                EXPECT_EQ(tick, 9); // eight ticks of waiting, the take-off on the ninth
            }
        }
        // Flying, up climbs by 3 to at most -10.
        Fly(300, 300);
        // A full step of 3 would give -12, so this shows the limit at work.
        HERO.vSpeed = -9;
        HeroPackUp();
        EXPECT_EQ(HERO.vSpeed, -10);
        CHOP.sinkTarget = 3; // a sputter takes the steering away
        HERO.vSpeed = 0;
        HeroPackUp();
        EXPECT_EQ(HERO.vSpeed, 0);
    });
}

TEST_F(HeroPackTest, AFuelUnitLasts26TicksWithThrustAnd91Idle) {
    InRoom([] {
        for (uint8_t fast : {uint8_t(1), uint8_t(0)}) {
            Fly(300, 300, 5);
            CHOP.propFast = fast;
            // An expired timer makes the next call burn at once, 5 to 4, so the count below starts
            // from a freshly loaded timer and includes the call that burns the next unit.
            CHOP.fuelTimer = 0;
            AnimateHeroPackParts(); // burns one, reloads the timer
            ASSERT_EQ(heroFILE.info.gas, 4);
            int ticks = 0;
            while (heroFILE.info.gas == 4 && ticks < 200) {
                ++ticks;
                AnimateHeroPackParts();
            }
            EXPECT_EQ(ticks, fast ? 26 : 91);
        }
    });
}

TEST_F(HeroPackTest, ThePlainFloorCodeBreaksThePropellerAHigherOneDoesNot) {
    // Row 3 is a ceiling of mask 140 over columns 0 to 9, of 141 beyond.
    for (short h : {short(160), short(480)}) {
        SCOPED_TRACE(h);
        InRoom([h] {
            // With cells of 32 pixels, x 160 is column 5 and x 480 is column 15, one under each
            // kind of ceiling. Row 3 spans y 96 to 127 and his bottom starts at 188, so three
            // moves at -16 drive him up into it.
            Fly(h, 4 * 32 + 60);
            HERO.vSpeed = -16;
            for (int i = 0; i < 3; ++i)
                MoveHero();
            EXPECT_EQ(CHOP.broken, h < 320 ? 1 : 0);
        });
    }
}

// A flying checkpoint moves the restart ahead of the hero once, with a
// chime heard alike on both sides wherever he flies.
TEST_F(HeroPackTest, AFlyingCheckpointMovesTheRestartOnceWithAChime) {
    InRoom([] {
        Fly(100, 300);
        // The real rectangle must match the new place first, since the cell below is chosen from
        // its centre.
        SetHeroReal();
        CHOP.checkpoints = 3;
        const int32_t cell = mainLEVEL.GetPieceNumber(
            short((HERO.realRect.left + HERO.realRect.right) / 2), short(viewRECT.bottom - 64));
        const uint16_t was = mainLEVEL.GetPiece(3, cell);
        mainLEVEL.SetPiece(3, cell, 0x3254);
        // Silences what was playing, so a checkpoint sound found later comes from the two calls
        // below.
        QuietAllChans();
        PackCheckpoints();
        PackCheckpoints(); // the same piece again: it counts only at three
        // The room's own piece goes back before the checks, so a failed ASSERT cannot leave the
        // checkpoint in the level.
        mainLEVEL.SetPiece(3, cell, was);
        EXPECT_EQ(CHOP.checkpoints, 2);
        EXPECT_EQ(heroSTART.action, chopflyFRAME);
        const Rect r = mainLEVEL.GetPieceRect(cell);
        // The restart's centre lies 128 pixels from the piece's centre on the side he faces, here
        // to the right; the tolerance of 1 absorbs the halving of odd sums.
        EXPECT_NEAR((heroSTART.rect.left + heroSTART.rect.right) / 2,
                    (r.left + r.right) / 2 + 128 * HERO.facing, 1);
        EXPECT_NEAR((heroSTART.rect.top + heroSTART.rect.bottom) / 2, 128, 1);
        const MixerChannel* chime = nullptr;
        for (MixerChannel* chan : sndCHAN)
            if (chan && chan->sound == &checkpointSND)
                chime = chan;
        ASSERT_NE(chime, nullptr);
        EXPECT_EQ(chime->left, chime->right);
        QuietAllChans();
    });
}

TEST_F(HeroPackTest, ASecondBreakChangesNothing) {
    InRoom([] {
        Fly(300, 300);
        HeroBreakChopper();
        EXPECT_EQ(CHOP.broken, 1);
        EXPECT_EQ(CHOP.sputters, 1);
        EXPECT_EQ(HERO.chopState, 50);
        // Neither 7 nor the -3 below is a value to expect from a break, so a second one that acted
        // would show.
        CHOP.sputters = 7;
        HERO.vSpeed = -3;
        HeroBreakChopper();
        EXPECT_EQ(CHOP.sputters, 7);
        EXPECT_EQ(HERO.vSpeed, -3);
    });
}

TEST_F(HeroPackTest, AnEmptyPackStoodWithCrashesAtTwentyAndThrowsTheHeroUp) {
    InRoom([] {
        Place(choplandFRAME, 112, 416);
        CHOP.Reset();
        HERO.flying = 1;
        heroFILE.info.gas = 0;
        HERO.chopState = 21;
        // Cleared first, so that finding it active afterwards proves this call made the wreck.
        freeCHOP.active = 0;
        AnimateHeroPackParts();
        EXPECT_EQ(freeCHOP.active, 1);
        EXPECT_EQ(freeCHOP.frameSet, chopcrashFRAME);
        EXPECT_EQ(HERO.vSpeed, -16);
        EXPECT_EQ(HERO.alive, 0);
        // The wreck is not made again.
        const Rect wreck = freeCHOP.GetBounds();
        // The point is 100 pixels right of and 50 above the wreck's corner, so a wreck made anew
        // would show in its bounds.
        CrashChopper(short(wreck.left + 100), short(wreck.top - 50));
        EXPECT_EQ(freeCHOP.GetBounds().left, wreck.left);
        EXPECT_EQ(freeCHOP.GetBounds().top, wreck.top);
    });
}

TEST_F(HeroPackTest, APackKnockedOffWhileStrappingEmptiesTheStationOnlyAtTheFirstSteps) {
    // Step 1 is the last that empties the station and step 2 the first that leaves it alone. Each
    // step plays the room anew, because the second needs the full station that the first has
    // emptied.
    for (int8_t step : {int8_t(1), int8_t(2)}) {
        SCOPED_TRACE(step);
        InRoom([step] {
            Place(chopstrapFRAME, 112, 416);
            HERO.frameIndex = step;
            HERO.cell = Cell(3, 12);
            ChopperTumble(112, 380, choplostFRAME);
            EXPECT_EQ(mainLEVEL.GetPiece(4, Cell(3, 12)), step <= 1 ? kEmptyStation : kTakeStation);
            EXPECT_EQ(freeCHOP.speedV, -4); // tossed up from the ground
            EXPECT_EQ(HERO.flying, 0);
        });
    }
}

} // namespace
