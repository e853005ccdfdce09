// The training lessons and their marker: each lesson's text, controls and
// marker; the reminders; the counted lessons; the marker's bob, touch and
// fade; a hero reset bringing the lesson back; the door and stairs lessons'
// markers over the places where their moves work; the ladders kept on
// through the rope lessons; a hero who fell to his death coming back.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "game/hero/GH3_ActionKeyObjects.h"
#include "game/hero/GH3_HeroDoors.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_Stairs.h"
#include "game/mechanisms/GH3_Doors.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/render/GH3_GameTicks.h"
#include "game/render/GH3_GameView.h"
#include "game/shell/GH3_Training.h"
#include "tests/game/PlayFixture.h"

extern Level mainLEVEL;

namespace {

std::string Text(ConstStringPtr s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

class TrainingTest : public PlayTest {
protected:
    void TearDown() override {
        helpSYST.EnableAll();
        helpSYST.EndTraining();
    }

    // A check run inside one tick of Holvik's House with training on.
    void InHouse(std::function<void()> check) {
        InRoom("Holvik's House", 1, [&] {
            helpSYST.StartTraining();
            check();
        });
    }

    // The lesson set up and shown at once; the help boxes shown so far.
    static size_t ShowLesson(int8_t stage) {
        helpSYST.stage = stage;
        helpSYST.delay = 0;
        helpSYST.subStep = 0;
        TrainingProcess();
        return PlatformShownDialogs().size();
    }

    static Point CellPoint(int32_t cell, int16_t dx, int16_t dy) {
        const Rect r = mainLEVEL.GetPieceRect(cell);
        return Point{int16_t(r.top + dy), int16_t(r.left + (r.right - r.left) / 2 + dx)};
    }
};

TEST_F(TrainingTest, EachLessonShowsItsTextSwitchesItsControlsAndPlacesItsMarker) {
    using H = HelpSystem;
    struct Case {
        int8_t stage;
        const char* text; // a part of the text, its keys named
        std::vector<uint8_t H::*> on, off;
        int32_t cell; // the marker's; 0 none
        int16_t dx, dy;
        float remind;
    };
    const Case cases[] = {
        {1, "using the [A] and [D] keys.", {&H::allowRun}, {}, 185, 0, 0, 20},
        {2, "press the [Q] key to open it.", {&H::allowAction}, {}, 190, 0, -16, 20},
        {3,
         "press the [W] key to go inside.",
         {&H::allowDoors, &H::allowUp},
         {&H::allowPickup},
         190,
         -8,
         -16,
         20},
        {4,
         "the [S] key to descend and the [W] key to ascend.",
         {&H::allowStairs},
         {&H::allowDoors},
         192,
         -16,
         0,
         20},
        {5,
         "hold the [E] key to duck",
         {&H::allowDuck},
         {&H::allowRun, &H::allowStairs, &H::allowUp},
         0,
         0,
         0,
         20},
        {6, "try crawling under the table.", {&H::allowCrawl}, {}, 253, 0, 0, 20},
        {7,
         "press the [Q] key to pick it up.",
         {&H::allowPickup, &H::allowRun},
         {},
         246,
         0,
         -16,
         20},
        {8,
         "press the [W] key to leave.",
         {&H::allowDoors, &H::allowStairs, &H::allowUp},
         {},
         190,
         -8,
         -16,
         20},
        {9,
         "holding the [S] key.",
         {&H::allowJump},
         {&H::allowDoors, &H::allowAction, &H::allowStairs, &H::allowLadders},
         0,
         0,
         0,
         30},
        {10, "head down the stairs to the river", {&H::allowStairs}, {}, 185, -16, 0, 20},
        {17,
         "click the mouse button to throw a rock.",
         {&H::allowAim, &H::allowCrawl},
         {&H::allowRun, &H::allowJump, &H::allowDuck, &H::allowExits, &H::allowStairs,
          &H::allowBombs},
         75,
         0,
         -24,
         10},
        {22,
         "Press the [tab] key to get out your weapon.",
         {&H::allowWeapon, &H::allowAim, &H::allowPickup},
         {},
         182,
         -4,
         -52,
         60},
        {26, "Press the [rtn] key to drink the potion", {&H::allowTeleport}, {}, 0, 0, 0, 20},
    };
    InHouse([&] {
        for (const Case& c : cases) {
            helpSYST.EnableAll();
            for (auto flag : c.on)
                helpSYST.*flag = 0;
            trainMARK.SetOn(0);
            const size_t before = PlatformShownDialogs().size();
            EXPECT_EQ(ShowLesson(c.stage), before + 1) << int(c.stage);
            EXPECT_NE(Text(helpTEXT).find(c.text), std::string::npos) << Text(helpTEXT);
            for (auto flag : c.on)
                EXPECT_EQ(helpSYST.*flag, 1) << int(c.stage);
            for (auto flag : c.off)
                EXPECT_EQ(helpSYST.*flag, 0) << int(c.stage);
            EXPECT_EQ(helpSYST.delay, GameSecs(c.remind)) << int(c.stage);
            EXPECT_EQ(trainMARK.on, c.cell ? 1 : 0) << int(c.stage);
            if (c.cell) {
                const Point at = CellPoint(c.cell, c.dx, c.dy);
                EXPECT_EQ(trainMARK.homeH, at.h) << int(c.stage);
                EXPECT_EQ(trainMARK.homeV, at.v) << int(c.stage);
            }
        }
        // Lesson 17 hands out ten rocks to throw.
        EXPECT_GE(heroFILE.info.rocks, 10);
        // The welcome moves on to lesson 1 half a second after its box.
        ShowLesson(0);
        EXPECT_EQ(helpSYST.stage, 1);
        EXPECT_EQ(helpSYST.delay, GameSecs(0.5f));
    });
}

TEST_F(TrainingTest, TheRopeLessonsKeepTheLaddersOnForAHeroWhoFellToClimbBack) {
    InHouse([&] {
        helpSYST.EnableAll();
        for (int8_t stage : {13, 14, 15}) {
            ShowLesson(stage);
            EXPECT_EQ(helpSYST.allowLadders, 1) << int(stage);
        }
    });
}

// The hero's centres, standing on the floor at bottom, at which a move
// starts; empty when it starts nowhere from 0 to 639.
struct Window {
    int first = -1, last = -1;
};

Window MoveWindow(short bottom, bool (*starts)()) {
    Window w;
    for (short left = -8; left < 632; ++left) {
        HeroStand();
        HERO.rect = Rect{short(bottom - 40), left, bottom, short(left + 16)};
        HERO.action = FrameId::standFRAME;
        HERO.nextAction = 0;
        DOOR.on = 0;
        if (!starts())
            continue;
        if (w.first < 0)
            w.first = left + 8;
        w.last = left + 8;
    }
    return w;
}

bool OpensTheDoor() {
    return DoorsAndLocks(19) && HERO.nextAction == FrameId::opendoorFRAME;
}

bool GoesThroughTheDoorway() {
    HeroUpThroughDoors();
    return HERO.nextAction == FrameId::enterdoorFRAME;
}

bool TakesTheStairsDown() {
    CheckStairsDown();
    return HERO.action == FrameId::downstairFRAME;
}

TEST_F(TrainingTest, TheDoorAndStairsLessonsMarkersPointAtTheMiddleOfWhereTheirMovesWork) {
    struct Case {
        const char* room;
        int8_t stage;
        int32_t openDoor; // the door's cell opened first, or -1
        bool (*starts)();
        int headLeft; // the left edge of the stairs' two head blocks, or -1
    };
    const Case cases[] = {
        {"Holvik's House", 2, -1, OpensTheDoor, -1},
        {"Holvik's House", 3, 170, GoesThroughTheDoorway, -1},
        {"Holvik's House", 10, -1, TakesTheStairsDown, 128},
        {"Holvik's Cellar", 4, -1, TakesTheStairsDown, 352},
        {"Holvik's Cellar", 8, -1, GoesThroughTheDoorway, -1},
    };
    for (const Case& c : cases) {
        InRoom(c.room, 1, [&] {
            helpSYST.StartTraining();
            helpSYST.EnableAll();
            ShowLesson(c.stage);
            const Rect marker = trainMARK.rect;
            if (c.openDoor >= 0) {
                OpenDoor(c.openDoor, 0);
                while (DOOR.on)
                    AnimateDoor();
            }
            // The arrow points at the middle of the places where the move
            // works, and a hero standing right under it makes the move.
            const Window w = MoveWindow(320, c.starts);
            const int middle = (marker.left + marker.right) / 2;
            ASSERT_GE(w.first, 0) << c.room << " " << int(c.stage);
            EXPECT_NEAR((w.first + w.last) / 2, middle, 4) << c.room << " " << int(c.stage);
            EXPECT_LE(w.first, middle - 8) << c.room << " " << int(c.stage);
            EXPECT_GE(w.last, middle + 8) << c.room << " " << int(c.stage);
            if (c.headLeft >= 0) {
                // A hero whose middle stands over either head block, up to
                // a few pixels from its outer edges, takes the stairs.
                EXPECT_LE(w.first, c.headLeft + 4) << c.room << " " << int(c.stage);
                EXPECT_GE(w.last, c.headLeft + 64 - 4) << c.room << " " << int(c.stage);
            }
            helpSYST.EnableAll();
            helpSYST.EndTraining();
        });
    }
}

TEST_F(TrainingTest, AHeroWhoFellToHisDeathComesBackAliveClimbsOutAndShakesTheWaterOff) {
    using namespace FrameId;
    std::vector<int16_t> actions;
    bool wetAtTheEnd = true;
    helpSYST.StartTraining();
    Play("Holvik's House", 150, {}, [&] {
        if (logicTICKS == 2) {
            // The first rope lesson, the controls it leaves on; he came into
            // the yard by the house's door, where the ladder out of the
            // river comes up.
            helpSYST.EnableAll();
            helpSYST.stage = 14;
            helpSYST.delay = GameSecs(20);
            OffsetSprite(HERO, short(312 - HERO.rect.left), 0);
            heroSTART.SetTo(HERO);
        }
        if (logicTICKS == 3) {
            // A fall that ends his life, not in water.
            HERO.headFlag = 1;
            HERO.alive = 0;
            HERO.health = 0;
            HERO.deathCount = 1;
        }
        if (logicTICKS > 3 && (actions.empty() || actions.back() != HERO.action))
            actions.push_back(HERO.action);
        // The water's tint: his colours, or the tint fading off him.
        wetAtTheEnd = HERO.colorTable == waterTABLE || HERO.fadeCount != 0;
    });
    const bool alive = HERO.alive != 0;
    const bool lessonsRun = helpSYST.active && helpSYST.delay < GameSecs(30);
    auto seen = [&](int16_t action) {
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    };
    EXPECT_TRUE(seen(climbFRAME));
    EXPECT_TRUE(seen(shakeFRAME));
    EXPECT_EQ(actions.back(), standFRAME);
    EXPECT_TRUE(alive);
    EXPECT_TRUE(lessonsRun);
    EXPECT_FALSE(wetAtTheEnd);
}

TEST_F(TrainingTest, AnUnfinishedLessonComesBackAfterItsReminderLessonsOneAndThreeATickLater) {
    InHouse([&] {
        for (int8_t stage : {2, 3}) {
            const size_t first = ShowLesson(stage);
            const int16_t remind = helpSYST.delay;
            for (int16_t t = 0; t < remind; ++t)
                TrainingProcess();
            EXPECT_EQ(PlatformShownDialogs().size(), first) << int(stage);
            TrainingProcess();
            const size_t extra = stage == 3 ? 0 : 1;
            EXPECT_EQ(PlatformShownDialogs().size(), first + extra) << int(stage);
            TrainingProcess();
            EXPECT_EQ(PlatformShownDialogs().size(), first + 1) << int(stage);
        }
        // Ended training (delay -1) shows nothing, even switched back on.
        helpSYST.EndTraining();
        helpSYST.active = 1;
        const size_t shown = PlatformShownDialogs().size();
        TrainingProcess();
        EXPECT_EQ(PlatformShownDialogs().size(), shown);
        EXPECT_EQ(helpSYST.delay, -1);
    });
}

TEST_F(TrainingTest, AHeroResetBringsTheLessonsTextAndMarkerBack) {
    InHouse([&] {
        const size_t first = ShowLesson(6);
        trainMARK.SetOn(0);
        ResetHero();
        EXPECT_EQ(helpSYST.delay, 0);
        TrainingProcess();
        EXPECT_EQ(PlatformShownDialogs().size(), first + 1);
        EXPECT_EQ(trainMARK.on, 1);
    });
}

TEST_F(TrainingTest, FourRockHitsEndTheRockLessonEachHitPuttingTheReminderOff) {
    InHouse([&] {
        helpSYST.stage = 17;
        for (int hit = 1; hit <= 3; ++hit) {
            helpSYST.delay = 3;
            CheckTraining_Rocks();
            EXPECT_EQ(helpSYST.count, hit);
            EXPECT_EQ(helpSYST.delay, GameSecs(30));
            EXPECT_EQ(helpSYST.stage, 17);
        }
        CheckTraining_Rocks();
        EXPECT_EQ(helpSYST.stage, 18);
        EXPECT_EQ(helpSYST.delay, GameSecs(1));
        // Outside the lesson a hit counts nothing.
        CheckTraining_Rocks();
        EXPECT_EQ(helpSYST.count, 0);
    });
}

TEST_F(TrainingTest, TheMarkerBobsTwelveTicksAndIsNeverShownOutsideTraining) {
    InHouse([&] {
        SetTrainingMarker(185, 0, 0);
        const int16_t top = trainMARK.rect.top;
        std::vector<int> offsets;
        for (int t = 0; t < 12; ++t) {
            MoveMarker();
            offsets.push_back(trainMARK.rect.top - top);
        }
        EXPECT_EQ(offsets, (std::vector<int>{0, 1, 3, 6, 8, 9, 9, 8, 6, 3, 1, 0}));
        helpSYST.EndTraining();
        SetTrainingMarker(195, 0, 0);
        EXPECT_EQ(trainMARK.on, 0);
    });
}

TEST_F(TrainingTest, TouchingTheMarkerWithTheLessonsMoveStartsItsFade) {
    using namespace FrameId;
    struct Case {
        int8_t stage;
        int8_t count;
        int16_t action;
        bool counts;
        int8_t stageAfter;
    };
    const Case cases[] = {
        {1, 0, standFRAME, true, 1},      {1, 1, runFRAME, true, 2},
        {1, 0, duckFRAME, false, 1},      {3, 0, enterdoorFRAME, true, 4},
        {3, 0, standFRAME, false, 3},     {4, 2, upstairFRAME, true, 4},
        {4, 3, upstairFRAME, false, 4},   {4, 3, downstairFRAME, true, 5},
        {4, 0, standFRAME, false, 4},     {6, 0, crawlFRAME, true, 7},
        {13, 0, endclimbFRAME, true, 14}, {14, 0, landFRAME, true, 15},
        {2, 0, standFRAME, false, 2},
    };
    InHouse([&] {
        for (const Case& c : cases) {
            helpSYST.stage = c.stage;
            helpSYST.count = c.count;
            helpSYST.delay = 5;
            SetTrainingMarker(185, 0, 0);
            HERO.action = c.action;
            HERO.rect = trainMARK.realRect;
            AnimateMarker();
            EXPECT_EQ(int16_t(trainMARK.tint.a), c.counts ? 31 : 32)
                << int(c.stage) << " " << c.action;
            EXPECT_EQ(helpSYST.stage, c.stageAfter) << int(c.stage) << " " << c.action;
            // Once touched it only fades: a second touch changes nothing.
            const int8_t stage = helpSYST.stage;
            AnimateMarker();
            EXPECT_EQ(helpSYST.stage, stage);
        }
    });
}

TEST_F(TrainingTest, TheFirstLessonsMarkerMovesOnOnceFadedAfterABox) {
    InHouse([&] {
        helpSYST.stage = 1;
        helpSYST.count = 0;
        helpSYST.boxClosed = 1;
        SetTrainingMarker(185, 0, 0);
        HERO.action = FrameId::standFRAME;
        HERO.rect = trainMARK.realRect;
        AnimateMarker();
        EXPECT_EQ(helpSYST.delay, GameSecs(20));
        // 31, 28, ... 1, then -2: gone after eleven steps.
        HERO.rect = {0, 0, 0, 0};
        int steps = 0;
        while (trainMARK.on && int16_t(trainMARK.tint.a) < 32 && steps < 20) {
            AnimateMarker();
            ++steps;
        }
        EXPECT_EQ(steps, 11);
        EXPECT_EQ(helpSYST.count, 1);
        EXPECT_EQ(trainMARK.on, 1);
        const Point at = CellPoint(195, 0, 0);
        EXPECT_EQ(trainMARK.homeH, at.h);
    });
}

TEST_F(TrainingTest, TheFirstLessonsMarkerStandsInTheBoxBesideTheTextWhereverTheRoomScrolled) {
    for (short scroll : {0, 40}) {
        InHouse([&] {
            mainLEVEL.SetXY(0, scroll);
            // Two passes of the box draw the marker; each picture notes it.
            static std::vector<Rect> drawn;
            drawn.clear();
            SetPresentedFrameProc(
                [](void*) {
                    if (trainMARK.on)
                        drawn.push_back(trainMARK.drawRect);
                },
                nullptr);
            PlatformQueueDialogAnswer(
                {DialogStep::Wait(1), DialogStep::Wait(1), DialogStep::ClickTitle("Continue")});
            ShowLesson(1);
            SetPresentedFrameProc(nullptr, nullptr);
            ASSERT_FALSE(drawn.empty()) << scroll;
            for (const Rect& r : drawn) {
                // Centred on (416, 208) of the picture, bobbing below it: in
                // the box's marker area, right of and below the text's lines.
                EXPECT_EQ((r.left + r.right) / 2, 416) << scroll;
                EXPECT_GE(r.top, 196) << scroll;
                EXPECT_LE(r.bottom, 254) << scroll;
            }
        });
    }
}

} // namespace
