// The hero's steps at doors, locks, keys, switches, the slot machine, the
// telescope and the cogwheel, and his passages through doorways and low
// exits: each call is one step, as the dispatcher makes it. Played inside
// games in "Zoo Doorways".
#include <functional>
#include <string>
#include <vector>

#include "engine/app/QN_ModalWait.h"
#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/PlayFixture.h"

// Drives the hero's door and reach steps by hand and reads back the step, direction, wait and mode
// that each call leaves. A test enters the room through InGame, places him with Start, then calls
// HeroSteps_Doors or HeroSteps_Reach once per step, so the waits stored in animCount are checked
// but not sat through. What he is standing at is told by HERO.mode, with the cell, emitterPiece or
// index naming the exact thing. The door, the clock, the input, the map pieces and the profile are
// globals, so the tests set what they need and clear up what could reach the next one. The last
// test instead plays whole key scripts and compares health tick by tick.
extern Level mainLEVEL;

namespace {

using namespace FrameId;

// Where his feet go: the bottom of row 11 with cells of 32 px, 12 * 32.
constexpr short kFloor = 384;

class HeroStepsDoorsTest : public PlayTest {
protected:
    // These globals outlive the room: a held action, a night hour or an open door would otherwise
    // carry over into the next test.
    void TearDown() override {
        heroINPUT.Reset();
        gameTIME = Time{};
        DOOR.on = 0;
    }

    // The callback can be called again while the room plays, so ran lets the body through only the
    // first time. The check at the end matters just as much: if the room never started, the body's
    // expectations would never run and the test would pass without testing anything.
    void InGame(const std::function<void()>& body) {
        heroFILE.New(1);
        heroFILE.temporary = 1;
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        bool ran = false;
        Play("Zoo Doorways", 1, {}, [&] {
            if (ran)
                return;
            ran = true;
            body();
        });
        EXPECT_TRUE(ran);
    }

    // The hero at (h, floor), in the action at step, going forward.
    static void Start(int16_t action, int8_t step, short h, int16_t mode, int32_t cell) {
        // Standing first gives him the size of a known pose, from which the rectangle is placed;
        // the change of frame set below then resizes him with his feet kept on the floor.
        HeroStand();
        const short w = short(HERO.rect.right - HERO.rect.left);
        const short ht = short(HERO.rect.bottom - HERO.rect.top);
        // The right edge is built from the left one plus w, not from h + w / 2, so an odd width is
        // kept: 31 gives h - 15 to h + 16.
        HERO.rect = {short(kFloor - ht), short(h - w / 2), kFloor, short(h - w / 2 + w)};
        SetHeroFrameSet(action, step);
        // Set after the two state changes, so that the step under test sees exactly these values
        // and nothing those calls may have left.
        HERO.animDir = 1;
        HERO.mode = mode;
        HERO.cell = cell;
        HERO.timer = 0;
    }

    // Pieces are numbered row by row, so adding or subtracting pieceROW moves one cell down or up.
    static int32_t Cell(int column, int row) { return row * pieceROW + column; }
};

// The calls run 0 to 1, back to 0, then out into the turn. The door itself appears on the first of
// them, and its wait of 4 is only stored, since the calls are made by hand.
TEST_F(HeroStepsDoorsTest, ADoorOpensInThreeCalls) {
    InGame([] {
        heroFILE.info.doorLocked = 0;
        Start(opendoorFRAME, 0, 368, 0, Cell(11, 10));
        // The piece he stands at picks the look of the door: this one gives doorFRAME, 11096 below
        // gives squaredoorFRAME.
        HERO.emitterPiece = 0xd47;
        HeroSteps_Doors();
        EXPECT_EQ(HERO.frameIndex, 1);
        EXPECT_EQ(HERO.animCount, 4);
        EXPECT_TRUE(DOOR.on) << "the door opens on the first step";
        EXPECT_EQ(DOOR.action, doorFRAME);
        HeroSteps_Doors();
        EXPECT_EQ(HERO.frameIndex, 0);
        EXPECT_EQ(HERO.animDir, -1);
        HeroSteps_Doors();
        EXPECT_EQ(HERO.action, turnbackFRAME);
        EXPECT_EQ(HERO.frameIndex, 1);
        EXPECT_EQ(HERO.nextAction, standFRAME);
        // Switched off so that the second round starts without the first round's door.
        DOOR.on = 0;
        Start(opendoorFRAME, 0, 368, 0, Cell(11, 10));
        HERO.emitterPiece = 11096;
        HeroSteps_Doors();
        EXPECT_EQ(DOOR.action, squaredoorFRAME) << "11096 is the square door";
    });
}

// Mode 0 is a locked door and asks for a key; mode slotsFRAME is the machine and asks for five
// rocks, so 4 is the nearest miss. Success leads to another action at step 0, failure stays in the
// pocket at step 3, where the empty-handed half begins.
TEST_F(HeroStepsDoorsTest, ThePocketFindsAKeyOrRocksOrNothing) {
    InGame([] {
        struct Case {
            const char* what;
            int16_t mode;
            uint8_t keys, rocks;
            int16_t action; // after the decision
            int8_t step;
        };
        const Case cases[] = {
            {"a locked door with a key", 0, 1, 0, usekeyFRAME, 0},
            {"a locked door without", 0, 0, 0, reachpocketFRAME, 3},
            {"the slot machine with 5 rocks", slotsFRAME, 0, 5, opendoorFRAME, 0},
            {"the slot machine with 4", slotsFRAME, 0, 4, reachpocketFRAME, 3},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            heroFILE.info.keys = c.keys;
            heroFILE.info.rocks = c.rocks;
            Start(reachpocketFRAME, 0, 476, c.mode, Cell(14, 10));
            // 0, 1, 2, 1, 0, the decision.
            for (int n = 0; n < 5; ++n)
                HeroSteps_Doors();
            EXPECT_EQ(HERO.action, c.action);
            EXPECT_EQ(HERO.frameIndex, c.step);
            // A key is used up at the decision itself, 1 to 0, while the rocks are only looked at
            // there and are taken by the next action's first step.
            EXPECT_EQ(heroFILE.info.keys, c.keys ? c.keys - 1 : 0);
        }
        // Paying: the first step of 181 takes the five rocks.
        heroFILE.info.rocks = 5;
        Start(opendoorFRAME, 0, 852, slotsFRAME, Cell(26, 6));
        HeroSteps_Doors();
        EXPECT_EQ(heroFILE.info.rocks, 0);
        // The empty hand: 3, 4, 5, 4, 3, then the turn back to the shrug.
        Start(reachpocketFRAME, 0, 476, 0, Cell(14, 10));
        heroFILE.info.keys = 0;
        // Ten is exactly the calls needed: five to the decision, which leaves step 3, four through
        // 4, 5, 4, 3, and one for the turn. The bound also keeps a wrong step from looping for
        // ever.
        for (int n = 0; n < 10 && HERO.action == reachpocketFRAME; ++n)
            HeroSteps_Doors();
        EXPECT_EQ(HERO.action, turnbackFRAME);
        EXPECT_EQ(HERO.prevAction, reachpocketFRAME);
        EXPECT_EQ(HERO.mode, 202);
    });
}

TEST_F(HeroStepsDoorsTest, TheTelescopeShowsTheSkyOnlyByNight) {
    // Static so that the lambda can count without capturing, as it is handed over as a plain
    // function with a null context.
    static int views;
    SetModalWaitProc(
        [](ModalStage stage, const char* name, void*) {
            if (stage == ModalStage::Begin && std::string(name) == "Telescope")
                ++views;
        },
        nullptr);
    InGame([] {
        struct Case {
            int8_t hour, minute;
            bool view;
        };
        // The night runs across midnight, from 18:15 up to and including 4:59, so the cases sit on
        // both sides of each end.
        const Case cases[] = {
            {18, 14, false}, {18, 15, true}, {19, 0, true}, {4, 59, true}, {5, 0, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.hour) << ":" << int(c.minute));
            gameTIME.hour = c.hour;
            gameTIME.minute = c.minute;
            Start(opendoorFRAME, 0, 1200, 14, Cell(37, 11));
            // Cleared for each case, so that the count of 1 below means exactly one view opened by
            // this one step.
            views = 0;
            HeroSteps_Doors();
            const bool viewed = views == 1;
            EXPECT_EQ(viewed, c.view);
            // When there is nothing to see he waits 15 at the eyepiece instead; the mode he is
            // left in, 202, is the same either way.
            EXPECT_EQ(HERO.animCount, c.view ? 0 : 15);
            EXPECT_EQ(HERO.mode, 202);
            EXPECT_EQ(HERO.frameIndex, 0);
        }
    });
    // The hook is global, so it is taken out again before other tests open modal views.
    SetModalWaitProc(nullptr, nullptr);
}

TEST_F(HeroStepsDoorsTest, TheCogGroansAtTheEndOfTheArmsTravel) {
    InGame([] {
        SpriteGH& cog = _EXTRA[7];
        cog.Reset();
        cog.action = cogwheelFRAME;
        cog.rect = {340, 600, 380, 640};
        cog.on = 1;
        struct Case {
            float angle;
            short h;
            bool turns;
        };
        // The cog's rectangle spans 600 to 640, centre 620, so 590 is its left side and 650 its
        // right. From the left he turns it by -1, refused at 315 degrees; from the right by 1,
        // refused at 355. Each end thus blocks one side only.
        const Case cases[] = {
            {315.0f, 590, false}, {315.0f, 650, true}, {355.0f, 650, false}, {355.0f, 590, true}};
        for (const Case& c : cases) {
            CATAPULT.quad.angle = c.angle;
            cog.animDir = 0;
            Start(opendoorFRAME, 0, c.h, cogwheelFRAME, 0);
            // The slot in _EXTRA of the cog he is working, set above.
            HERO.index = 7;
            HeroSteps_Doors();
            // A refused turn leaves the cog's direction at the 0 set before the step and stores a
            // wait of 8; an accepted one stores no wait.
            EXPECT_EQ(cog.animDir, c.turns ? (c.h < 620 ? -1 : 1) : 0);
            EXPECT_EQ(HERO.animCount, c.turns ? 0 : 8);
        }
        // Held, the cycle turns again instead of turning away.
        HERO.animCount = 0;
        HeroSteps_Doors();
        EXPECT_EQ(HERO.animDir, -1);
        heroINPUT.action = 1;
        HeroSteps_Doors();
        EXPECT_EQ(HERO.action, opendoorFRAME);
        EXPECT_EQ(HERO.animDir, 1);
        // Letting go does not cut the cycle short: it runs out first, and only at its end does he
        // turn away.
        heroINPUT.action = 0;
        HeroSteps_Doors();
        HeroSteps_Doors();
        HeroSteps_Doors();
        EXPECT_EQ(HERO.action, turnbackFRAME) << "released, he turns away";
        cog.on = 0;
    });
}

// A 1304 hook gives one key and a 1560 hook five, with 9 as the limit: 7 + 5 is held at 9. At 9
// already, nothing is taken and the hook stays full. A live trap gives no key but still empties
// the hook, so it can't be sprung twice from there.
TEST_F(HeroStepsDoorsTest, AReachTakesKeysUpToTheLimitOrDropsTheTrapsWeight) {
    InGame([] {
        struct Case {
            const char* what;
            uint16_t hook;
            uint16_t hanger;
            uint8_t side;
            uint8_t keys, after;
            uint16_t left; // the piece the hook leaves
        };
        const Case cases[] = {
            {"full: a groan", 1304, 0, 0, 9, 9, 1304},
            {"one key", 1304, 0, 0, 3, 4, 1916},
            {"7 + 5 is 9", 1560, 0, 0, 7, 9, 1916},
            {"the live trap", 1304, 4303, 0, 3, 3, 1916},
            {"the trap of the other side", 1304, 4303, 1, 3, 4, 1916},
            {"a second-kind hook under the first kind's hanger", 1305, 4303, 1, 3, 4, 1917},
        };
        const int32_t hook = Cell(6, 10);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            mainLEVEL.SetPiece(4, hook, c.hook);
            // The hanger sits in layer 7, one row above the hook in layer 4. Whether 4303 is live
            // depends on itemChoice: 0 drops the weight, 1 makes it an ordinary hook.
            mainLEVEL.SetPiece(7, hook - pieceROW, c.hanger);
            levelEXTRA.itemChoice = c.side;
            heroFILE.info.keys = c.keys;
            // All weights go off first, so any one found on after the reach was dropped by it.
            for (SpriteGH& t : _TRAP)
                t.on = 0;
            Start(reachFRAME, 0, 219, 1, hook);
            HeroSteps_Reach();
            EXPECT_EQ(HERO.frameIndex, 1);
            HeroSteps_Reach();
            EXPECT_EQ(heroFILE.info.keys, c.after);
            EXPECT_EQ(mainLEVEL.GetPiece(4, hook), c.left);
            bool weight = false;
            for (const SpriteGH& t : _TRAP)
                weight = weight || t.on;
            // A weight is expected just where there was a hanger, he had room for a key and yet
            // got none; of these cases that is the live trap alone.
            EXPECT_EQ(weight, c.hanger != 0 && c.keys != 9 && c.after == c.keys);
            EXPECT_EQ(HERO.animDir, -1);
        }
        // Finishes the last case's reach: the arm comes back down and he turns away with the mode
        // cleared.
        HeroSteps_Reach();
        HeroSteps_Reach();
        EXPECT_EQ(HERO.action, turnbackFRAME);
        EXPECT_EQ(HERO.mode, 0);
        mainLEVEL.SetPiece(7, hook - pieceROW, 0);
        for (SpriteGH& t : _TRAP)
            t.on = 0;
    });
}

TEST_F(HeroStepsDoorsTest, ADoorWalkTakesEighteenCallsAndItsStepsFade) {
    InGame([] {
        // The door walk takes its destination from the profile's exitCode; the crawl in the next
        // test takes it from HERO.index.
        heroFILE.info.exitCode = 130;
        Start(enterdoorFRAME, 0, 112, 0, 0);
        HERO.fadeLevel = 31;
        HERO.stepVolume = 255;
        HERO.viaDoor = 1;
        std::vector<int> volumes;
        int calls = 0;
        // The footstep sounds on the calls that reach step 2, at the volume
        // held before the call.
        while (IsLevel("Zoo Doorways"_p) && calls < 40) {
            const bool toTwo = (HERO.frameIndex == 1 && HERO.animDir == 1) ||
                               (HERO.frameIndex == 3 && HERO.animDir == -1);
            if (toTwo)
                volumes.push_back(HERO.stepVolume);
            HeroSteps_Doors();
            ++calls;
        }
        EXPECT_EQ(calls, 18);
        EXPECT_TRUE(IsLevel(130));
        // Each footstep is 64 quieter than the one before, and the last drop, 63 - 64, stops at 0
        // rather than going below.
        EXPECT_EQ(volumes, (std::vector<int>{255, 191, 127, 63, 0}));
    });
}

TEST_F(HeroStepsDoorsTest, ACrawlInTakesEightCalls) {
    InGame([] {
        Start(crawlenterFRAME, 0, 528, 0, 0);
        HERO.fadeLevel = 32;
        HERO.stepVolume = 255;
        HERO.index = 130;
        HERO.viaDoor = 1;
        std::vector<int> volumes;
        int calls = 0;
        while (IsLevel("Zoo Doorways"_p) && calls < 20) {
            // The sound belongs to step 1 here, and four of the eight calls start on it, so four
            // volumes are heard before the room changes.
            if (HERO.frameIndex == 1)
                volumes.push_back(HERO.stepVolume);
            HeroSteps_Doors();
            ++calls;
        }
        EXPECT_EQ(calls, 8);
        EXPECT_EQ(volumes, (std::vector<int>{255, 191, 127, 63}));
        EXPECT_TRUE(IsLevel(130));
    });
}

// A fadeLevel of 32 means the fade hasn't begun, so the loops run until the climb ends. Their
// bounds turn a climb that never ends into a failure instead of a hang.
TEST_F(HeroStepsDoorsTest, AStairDoorClimbsToItsThreshold) {
    InGame([] {
        heroFILE.info.exitCode = 130;
        Start(enterdoorFRAME, 0, 640, 162, 0);
        HERO.stairStepV = -8;
        HERO.fadeLevel = 32;
        HERO.stepVolume = 255;
        int calls = 0;
        while (HERO.fadeLevel == 32 && calls < 200) {
            HeroSteps_Doors();
            ++calls;
        }
        ASSERT_LT(calls, 200);
        EXPECT_EQ(HERO.fadeLevel, 16) << "31 at the threshold, 16 by the same call's fade";
        EXPECT_EQ(HERO.mode, 0);
        // Centred 23 px above the threshold cell's bottom.
        EXPECT_EQ((HERO.rect.top + HERO.rect.bottom) / 2, 9 * 32 - 23);
        // Without a threshold the walk ends at the room's top all the same.
        mainLEVEL.SetPiece(3, Cell(19, 8), 0);
        Start(enterdoorFRAME, 0, 640, 162, 0);
        HERO.stairStepV = -8;
        HERO.fadeLevel = 32;
        calls = 0;
        while (HERO.fadeLevel == 32 && calls < 400) {
            HeroSteps_Doors();
            ++calls;
        }
        EXPECT_LT(calls, 400);
    });
}

} // namespace

namespace {

// Opening the closed door and walking through it costs no health: the
// point lost on the tick he turns into the door in the first script (tick
// 58) is the health countdown's, one point every 58 ticks, which a hero
// standing still loses on the same tick (and which a hero in the door's
// passage does not).
TEST_F(HeroStepsDoorsTest, ADoorJustOpenedIsWalkedThroughWithoutHarm) {
    // The hero's health on each tick played in the room, until he leaves it.
    const auto healthInTheRoom = [](const char* keys) {
        std::vector<int> health;
        int rooms = 0;
        for (const std::string& line : SimLines("Zoo Doorways", keys, 100)) {
            // Finding the text at position 0 means the line starts with it. The first such line
            // opens this room and the second means he has left it, so later health isn't counted.
            if (line.rfind("# room", 0) == 0 && ++rooms > 1)
                break;
            const size_t at = line.find(" health=");
            if (!line.empty() && line[0] != '#' && at != std::string::npos)
                health.push_back(std::stoi(line.substr(at + 8)));
        }
        return health;
    };
    // The yardstick: the same room for 100 ticks without a key pressed.
    const std::vector<int> still = healthInTheRoom(".*100");
    for (const char* keys :
         {"right*28 .*8 action .*20 up*2 .*30", "right*28 .*8 action .*9 up*3 .*40"}) {
        SCOPED_TRACE(keys);
        const std::vector<int> walked = healthInTheRoom(keys);
        // Long enough to include tick 58, when the countdown takes its point, yet shorter than the
        // idle run, which shows that he left the room.
        ASSERT_GT(walked.size(), 58u);
        ASSERT_LT(walked.size(), still.size()); // he went through
        for (size_t i = 0; i < walked.size(); ++i)
            ASSERT_GE(walked[i], still[i]) << "tick " << i + 1;
    }
    const std::vector<int> readme = healthInTheRoom("right*28 .*8 action .*20 up*2 .*30");
    // Index 56 is tick 57, so the drop from 100 to 99 comes on tick 58: 28 + 8 + 1 + 20 ticks of
    // keys, then the first tick of up.
    EXPECT_EQ(readme[56], 100);
    EXPECT_EQ(readme[57], 99);
    EXPECT_EQ(still[57], 99);
}

} // namespace
