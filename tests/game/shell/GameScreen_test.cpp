// The game screen's pass: the pacing of logic ticks against passes, the
// frame rate, the drawing while paused and the screen shake, and the order
// of a logic tick's calls.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/QN_Demo.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Present.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"
#include "engine/sound/QN_Music.h"
#include "engine/sound/QN_Sounds.h"
#include "game/hero/GH3_HeroMainScreen.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Composition.h"
#include "game/render/GH3_Fades.h"
#include "game/render/GH3_GameView.h"
#include "game/shell/GH3_Handbook.h"
#include "game/shell/GH3_HelpBox.h"
#include "game/shell/GH3_MainNib.h"
#include "game/shell/GH3_PrefsDialog.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_LevelMusic.h"
#include "game/world/GH3_RoomSpecials.h"
#include "tests/game/PlayFixture.h"
#include "tests/game/WindowClose.h"
#include "tests/support/MapPixels.h"
#include "tests/support/QuitSignals.h"

extern Level mainLEVEL;

namespace {

const std::vector<std::string> kPlainTick = {"DoSideExit",
                                             "SetSpriteOldRects",
                                             "AnimateEnemies",
                                             "AnimateHero",
                                             "AnimateTavrin",
                                             "AnimateDoor",
                                             "AnimateSwitches",
                                             "AnimateRocks",
                                             "AnimateLifts",
                                             "HandleInputs",
                                             "ActivateViewSprites",
                                             "HealthCountdown",
                                             "RefillLives",
                                             "DayNightProcess",
                                             "HeroActions",
                                             "CheckGenerators",
                                             "MoveBricks",
                                             "MoveRopes",
                                             "MoveHero",
                                             "MoveWeapons",
                                             "MoveRocks",
                                             "MoveEnemies",
                                             "MoveTraps",
                                             "MoveLifts",
                                             "BounceLifts",
                                             "CheckSpriteWarpExits",
                                             "SetHeroReal",
                                             "HeroCheckHits",
                                             "AnimateLevelPieces",
                                             "AnimateStoryText",
                                             "CheckHeroScroll",
                                             "UpdateScrollView",
                                             "CheckHeroScroll",
                                             "UpdateScrollView"};

constexpr uint64_t kPeriodUs = 66666;

class GameScreenTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        drawPictures = true;
    }
    void TearDown() override { SetPresentedFrameProc(nullptr, nullptr); }

    // Logic ticks run in each of the first n passes.
    std::vector<int> TicksByPass(uint32_t n) const {
        std::vector<int> count(n, 0);
        for (const Tick& t : ticks)
            if (t.pass >= 1 && t.pass <= n)
                ++count[t.pass - 1];
        return count;
    }
};

TEST_F(GameScreenTest, APlainTickCallsEverySubsystemInItsOrderThenTheCameraTwice) {
    Play("Trouble 3", 3);
    ASSERT_EQ(ticks.size(), 3u);
    for (const Tick& t : ticks)
        EXPECT_EQ(t.calls, kPlainTick);
}

TEST_F(GameScreenTest, APausedTickReadsInputRunsTrainingAndAsksToQuit) {
    heroFILE.temporary = 0; // a saved hero is asked
    PlatformQueueDialogAnswer({DialogStep::ClickTitle("Quit")});
    Play("Trouble 3", 20, [this] {
        gamePAUSE = 1;
        helpSYST.active = passes == 2;
        if (passes == 3)
            gameQUIT = 1;
    });
    helpSYST.active = 0;
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0].calls, (std::vector<std::string>{"HandleInputs"}));
    EXPECT_EQ(ticks[1].calls, (std::vector<std::string>{"TrainingProcess", "HandleInputs"}));
    EXPECT_EQ(ticks[2].calls, (std::vector<std::string>{"HelpBox", "FlushToScreen_GH",
                                                        "CloseScreen", "HandleInputs"}));
    ASSERT_EQ(PlatformShownDialogs().size(), 1u);
}

// How a quit reaches a game with a saved hero, and what it ends: Escape
// ends the game alone; the window's close asks the question and its Quit
// ends the program too; a quit signal ends both without asking.
TEST_F(GameScreenTest, AQuitRequestAsksAndEndsTheProgramAndASignalDoesNotAsk) {
    enum class From { Escape, CloseRequest, Signal };
    struct Case {
        const char* name;
        From from;
        const char* answer; // the question's button; null: no question
        bool gameEnds;
        bool programEnds;
    };
    const Case cases[] = {
        {"Escape, Quit", From::Escape, "Quit", true, false},
        {"close, Cancel", From::CloseRequest, "Cancel", false, false},
        {"close, Quit", From::CloseRequest, "Quit", true, true},
        {"signal", From::Signal, nullptr, true, true},
    };
    // As the game binary does: requests reach a game while it owns input.
    AddEventType({kEventClassAppleEvent, kEventAppleEvent});
    const QuitSignalsInstalled quitSignals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heroFILE.temporary = 0;
        quitAfterGAME = 0;
        PlatformResetDialogScript();
        if (c.answer)
            PlatformQueueDialogAnswer({DialogStep::ClickTitle(c.answer)});
        Play("Trouble 3", 10, [this, &c] {
            if (passes != 3)
                return;
            switch (c.from) {
            case From::Escape:
                gameQUIT = 1;
                break;
            case From::CloseRequest:
                PlatformPostWindowClose();
                break;
            case From::Signal:
                std::raise(SIGTERM);
                break;
            }
        });
        EXPECT_EQ(PlatformShownDialogs().size(), c.answer ? 1u : 0u);
        EXPECT_EQ(ticks.size() < 10, c.gameEnds);
        EXPECT_EQ(quitAfterGAME != 0, c.programEnds);
        // Nothing of this quit reaches the next test.
        PlatformForgetQuitSignal();
        PlatformClearAppleRequests();
        applQUIT = quitEVENT = 0;
    }
    quitAfterGAME = 0;
    RemoveEventType({kEventClassAppleEvent, kEventAppleEvent});
}

namespace {

// The quit questions the game asked: each is a box with Quit and Cancel.
int QuitQuestions() {
    int asked = 0;
    for (const DialogRecord& record : PlatformShownDialogs())
        for (const DialogItem& item : record.first.items)
            asked += item.text == "Quit" && item.visible;
    return asked;
}

} // namespace

// In a game the player plays, the window's close closes what stands over
// the play (a box, an alert, the handbook, a lesson) as its Cancel does and
// asks the quit question at once; the question's Cancel plays on, and
// nothing of the close is left to act later. A close while the question
// itself stands is its Quit, and ends the program with the game.
TEST_F(GameScreenTest, AWindowCloseInAGameClosesWhatStandsAndAsksToQuitAtOnce) {
    struct Case {
        const char* name;
        // At the third pass: opens the place, and says when it stands.
        std::function<void(WindowCloser&)> open;
        bool closeIsQuit;
    };
    // The question's answer: Cancel.
    const auto cancel = [] { PlatformQueueDialogAnswer({DialogStep::ClickTitle("Cancel")}); };
    // What stands answers after ten seconds.
    const auto slow = [](const char* button) {
        std::vector<DialogStep> steps(600, DialogStep::Wait(1));
        steps.push_back(DialogStep::ClickTitle(button));
        PlatformQueueDialogAnswer(steps);
    };
    const auto dialogStands = [] { return PlatformDialogRunning(); };
    const Case cases[] = {
        {"play",
         [&](WindowCloser& c) {
             cancel();
             c.Arm([] { return true; });
         },
         false},
        {"paused",
         [&](WindowCloser& c) {
             cancel();
             gamePAUSE = 1;
             c.Arm([] { return true; });
         },
         false},
        {"a help box",
         [&](WindowCloser& c) {
             slow("Continue");
             cancel();
             c.Arm(dialogStands);
             HelpBox("A note."_p, 0, 0, 0);
         },
         false},
        {"a lesson in training",
         [&](WindowCloser& c) {
             mainScreenMode = kToTraining;
             slow("Continue");
             cancel();
             c.Arm(dialogStands);
             HelpBox("A lesson."_p, 1, 0, 0);
         },
         false},
        {"an alert",
         [&](WindowCloser& c) {
             slow("OK");
             cancel();
             c.Arm(dialogStands);
             AlertDialog("Something to say."_p, ""_p, "OK"_p);
         },
         false},
        {"the handbook",
         [&](WindowCloser& c) {
             cancel();
             c.Arm([&c] { return c.WaitStands("ShowHandbook"); });
             ShowHandbook(0, 0);
         },
         false},
        {"the quit question",
         [&](WindowCloser& c) {
             slow("Cancel");
             c.Arm([] { return confirmQuit != 0 && PlatformDialogRunning(); });
             gameQUIT = 1;
         },
         true},
    };
    AddEventType({kEventClassAppleEvent, kEventAppleEvent});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heroFILE.temporary = 0;
        quitAfterGAME = 0;
        PlatformResetDialogScript();
        WindowCloser close;
        close.Watch([] { return confirmQuit != 0; });
        Play("Trouble 3", 40, [this, &c, &close] {
            if (passes == 3)
                c.open(close);
        });
        gamePAUSE = 0;
        mainScreenMode = 0;
        ASSERT_TRUE(close.Made());
        EXPECT_EQ(QuitQuestions(), 1);
        if (c.closeIsQuit) {
            EXPECT_LT(ticks.size(), 40u) << "the game did not end";
            EXPECT_EQ(quitAfterGAME, 1) << "the program goes on";
        } else {
            EXPECT_GT(close.SeenAt(), 0u) << "no question after the close";
            // What stood closes as its Cancel does (the handbook's closing
            // takes a second); standing on, it would have taken ten.
            EXPECT_LT(close.SeenAt() - close.MadeAt(), 120u) << "the question waited";
            EXPECT_EQ(ticks.size(), 40u) << "the game did not play on";
            EXPECT_EQ(quitAfterGAME, 0);
        }
        // Nothing of the close is left to act later.
        EXPECT_FALSE(PlatformWindowCloseWaiting());
        EXPECT_EQ(PlatformPendingAppleRequests(), 0u);
        EXPECT_EQ(quitEVENT, 0);
        EXPECT_EQ(applQUIT, 0);
        quitAfterGAME = 0;
        PlatformClearAppleRequests();
        applQUIT = quitEVENT = 0;
    }
    RemoveEventType({kEventClassAppleEvent, kEventAppleEvent});
}

// The window's close while a demo records is dropped as it comes, wherever
// it is made: in the play, in the name dialog at the recording's end, in the
// alert that refuses a name the folder holds. The recording ends as the
// player ends it (by Escape, or by the last life lost), is kept under the
// name given, and the program goes on: nothing of the close is left.
TEST_F(GameScreenTest, AWindowCloseDuringARecordingIsDroppedWhereverItComes) {
    enum class End { Escape, GameOver };
    struct Case {
        const char* name;
        End end;
        const char* closedIn; // the text of the dialog it is made over; null: the play
        bool nameTaken;       // "Rec" is in the folder already
        const char* kept;
    };
    const Case cases[] = {
        {"play, Escape", End::Escape, nullptr, false, "Rec"},
        {"play, game over", End::GameOver, nullptr, false, "Rec"},
        {"the name dialog", End::Escape, "Save demo as:", false, "Rec"},
        {"the name taken alert", End::Escape, "already exists", true, "Other"},
    };
    AddEventType({kEventClassAppleEvent, kEventAppleEvent});
    TempFolder demos("gh3-refused-quit");
    FSSpec folder;
    ASSERT_EQ(FSSpecFromPath(demos.Path(), &folder), noErr);
    ASSERT_EQ(UseDemoFolder(folder), noErr);
    // The place's text, in the active dialog.
    const auto dialogSays = [](const char* text) {
        const DialogFrame* shown = PlatformActiveDialog();
        if (!shown)
            return false;
        for (const DialogItem& item : shown->items)
            if (item.text.find(text) != std::string::npos)
                return true;
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(demos.Path());
        std::filesystem::create_directory(demos.Path());
        if (c.nameTaken)
            std::ofstream(demos.Path() + "/Rec") << "taken";
        heroFILE.temporary = 0;
        quitAfterGAME = 0;
        PlatformResetDialogScript();
        // The name typed slowly; a taken one refused with an alert as slow,
        // and then another.
        std::vector<DialogStep> typed(30, DialogStep::Wait(1));
        typed.push_back(DialogStep::Type("Rec"));
        typed.push_back(DialogStep::ClickTitle("OK"));
        PlatformQueueDialogAnswer(typed);
        if (c.nameTaken) {
            std::vector<DialogStep> read(30, DialogStep::Wait(1));
            read.push_back(DialogStep::ClickTitle("OK"));
            PlatformQueueDialogAnswer(read);
            PlatformQueueDialogAnswer({DialogStep::Type("Other"), DialogStep::ClickTitle("OK")});
        }
        WindowCloser close;
        if (c.closedIn)
            close.Arm([&] { return dialogSays(c.closedIn); });
        mainDEMO.Record();
        Play("Trouble 3", 60, [this, &c, &close] {
            if (passes == 3 && !c.closedIn)
                close.Arm([] { return true; });
            if (passes == 12 && c.end == End::Escape)
                HeadlessKeyDown(kKeyCodeEscape);
            if (passes == 13)
                HeadlessKeyUp(kKeyCodeEscape);
            if (passes == 12 && c.end == End::GameOver) {
                gameOVER = 1;
                gameQUIT = 1;
            }
        });
        if (mainDEMO.GetState() == kDemoRecording)
            APPL.SaveDemo();
        mainDEMO.Stop();
        mainDEMO.Reset();
        EXPECT_TRUE(close.Made());
        EXPECT_LT(ticks.size(), 60u) << "the recording did not end";
        EXPECT_TRUE(std::filesystem::exists(demos.Path() + "/" + c.kept));
        EXPECT_EQ(quitAfterGAME, 0);
        EXPECT_EQ(quitEVENT, 0);
        EXPECT_EQ(applQUIT, 0);
        EXPECT_FALSE(PlatformQuitAsked());
        EXPECT_EQ(PlatformPendingAppleRequests(), 0u);
        PlatformClearAppleRequests();
        applQUIT = quitEVENT = quitAfterGAME = 0;
    }
    RemoveEventType({kEventClassAppleEvent, kEventAppleEvent});
}

struct PacingCase {
    const char* name;
    uint8_t enhanced;
    uint8_t skip;
    bool paused;
    uint32_t slowPass; // this pass starts late (0: none)
    std::vector<int> ticksByPass;
    uint32_t latePeriods = 2;
};

TEST_F(GameScreenTest, LogicTicksPerPassFollowTheOptions) {
    const PacingCase cases[] = {
        {"plain", 0, 0, false, 0, {1, 1, 1, 1, 1, 1}},
        {"enhanced: every second pass", 1, 0, false, 0, {0, 1, 0, 1, 0, 1}},
        {"enhanced and paused: every pass", 1, 0, true, 0, {1, 1, 1, 1, 1, 1}},
        {"a late pass without skip", 0, 0, false, 4, {1, 1, 1, 1, 1, 1}},
        {"a late pass with skip", 0, 1, false, 4, {1, 1, 1, 3, 1, 1}},
        // A stall longer than a second is not caught up.
        {"a stall with skip", 0, 1, false, 4, {1, 1, 1, 15, 1, 1}, 14},
        {"a longer stall with skip", 0, 1, false, 4, {1, 1, 1, 1, 1, 1}, 15},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        PREFS.option[Preferences::kEnhancedFPS] = c.enhanced;
        PREFS.option[Preferences::kSkipFrames] = c.skip;
        Play("Trouble 3", 40, [this, &c] {
            if (c.paused)
                gamePAUSE = 1;
            if (passes == c.slowPass)
                Clock().Advance(c.latePeriods * (kPeriodUs / (c.enhanced + 1)));
            if (passes > 6)
                CloseScreen();
        });
        EXPECT_EQ(TicksByPass(6), c.ticksByPass);
    }
}

// The clock steps 4 s on each tick the game runs; a paused tick stops
// before the clock, its count included, so that resuming takes up the
// clock where the pause left it.
TEST_F(GameScreenTest, ThePauseStopsTheGameClockWithTheRestOfTheTick) {
    drawPictures = false;
    struct Seen {
        uint32_t count;
        Time clock;
    };
    std::vector<Seen> seen;
    Play(
        "Trouble 3", 40, [this] { gamePAUSE = passes > 5 && passes <= 25; },
        [&seen] {
            seen.push_back(Seen{logicTICKS, gameTIME});
        });
    ASSERT_EQ(seen.size(), 40u);
    uint32_t run = 0;
    for (uint32_t tick = 1; tick <= 40; ++tick) {
        SCOPED_TRACE(tick);
        if (tick <= 5 || tick > 25)
            ++run;
        const Seen& s = seen[tick - 1];
        EXPECT_EQ(s.count, run);
        const int seconds = s.clock.minute * 60 + s.clock.second;
        EXPECT_EQ(seconds, int(run) * 4);
    }
}

TEST_F(GameScreenTest, TheScreenSaverIsHeldOffWhileTheGameIsPlayed) {
    bool held = false;
    Play("Trouble 3", 2, {}, [&held] { held = PlatformScreenSaverHeld(); });
    EXPECT_TRUE(held);
    EXPECT_FALSE(PlatformScreenSaverHeld());
}

TEST_F(GameScreenTest, TheLastRoomsStoppersGoWhenTheGameCloses) {
    for (int skill = 1; skill <= 3; ++skill) {
        SCOPED_TRACE(skill);
        heroFILE.skill = int8_t(skill);
        long inRoom = 0;
        Play("Walls and Ladders", 3, {}, [&inRoom] { inRoom = stopLIST.Count(); });
        EXPECT_GT(inRoom, 0);
        EXPECT_EQ(stopLIST.Count(), 0);
    }
}

// The save room's fire seats the skull jaw in a boss slot while the game
// plays there; closed there, the game leaves neither the fire lit nor the
// jaw seated, so objects placed after it find every boss slot free.
TEST_F(GameScreenTest, AGameClosedByTheFireLeavesItOutAndNoBossSeated) {
    bool burning = false, jawSeated = false;
    Play("Ante Room ll", 1, {}, [&] {
        burning = FPLACE.on;
        for (const Boss& boss : _BOSS)
            jawSeated |= boss.on && boss.action == FrameId::skulljawFRAME;
    });
    EXPECT_TRUE(burning);
    EXPECT_TRUE(jawSeated);
    EXPECT_FALSE(FPLACE.on);
    for (const Boss& boss : _BOSS)
        EXPECT_FALSE(boss.on);
}

// "Entry Hall" has exit markers but no exits in its record: in a game after
// one in "Trouble 3" its exits lead nowhere, not where Trouble 3's did.
TEST_F(GameScreenTest, AGameStartsWithoutTheLastGamesExits) {
    auto exits = [] {
        std::vector<short> all;
        for (const Array<short>* a :
             {&levelEXTRA.sideExit, &levelEXTRA.sideExit2, &levelEXTRA.doorExit})
            for (uint32_t i = 0; i < a->Size(); ++i)
                all.push_back((*a)[i]);
        return all;
    };
    std::vector<short> before, after;
    Play("Trouble 3", 1, {}, [&] { before = exits(); });
    Play("Entry Hall", 1, {}, [&] { after = exits(); });
    EXPECT_NE(std::count(before.begin(), before.end(), 0), long(before.size()));
    EXPECT_EQ(std::count(after.begin(), after.end(), 0), long(after.size()));
}

// A game lets go of its room's music and loop sounds when it closes, and
// the next one starts outside the custom rooms whatever slot the last one
// played.
TEST_F(GameScreenTest, AGameLetsGoOfItsMusicAndLoopsAndTheNextStartsInNoCustomSlot) {
    // The marsh plays two tracks; the save room's fireplace loops.
    for (const char* room : {"Mosquito Marsh", "Ante Room ll"}) {
        SCOPED_TRACE(room);
        bool hadMusic = false, hadSecondTrack = false, hadLoop = false;
        Play(room, 3, {}, [&] {
            hadMusic |= mainMUSIC.fileName[0] != 0;
            hadSecondTrack |= altMUSIC.fileName[0] != 0;
            hadLoop |= loopSND[0] != nullptr;
        });
        EXPECT_TRUE(hadMusic);
        EXPECT_EQ(hadSecondTrack, room[0] == 'M');
        EXPECT_EQ(hadLoop, room[0] == 'A');
        EXPECT_EQ(mainMUSIC.fileName[0], 0);
        EXPECT_EQ(altMUSIC.fileName[0], 0);
        EXPECT_EQ(loopSND[0], nullptr);
        EXPECT_EQ(loopSND[1], nullptr);
    }

    heroFILE.customSlot = 2;
    int8_t slotAtFirstRoom = 0;
    SetFirstRoomProc([](void* slot) { *static_cast<int8_t*>(slot) = heroFILE.customSlot; },
                     &slotAtFirstRoom);
    Play("Trouble 3", 1);
    SetFirstRoomProc(nullptr, nullptr);
    EXPECT_EQ(slotAtFirstRoom, -1);
}

// The game's pane opened while the game is paused: closed, it leaves the
// pause screen drawn again with the options it set (here without the
// sprites' shadows and the sky's objects), and a cursor it showed hidden
// again.
TEST_F(GameScreenTest, TheGamePaneRedrawsThePauseScreenWithItsOptions) {
    RegisterNib(&kMainNib);
    ASSERT_EQ(CreateNibReference("Main", &mainNIB), noErr);
    const uint8_t shadows = PREFS.option[Preferences::kSpriteShadows];
    const uint8_t sky = PREFS.option[Preferences::kSkyObjects];
    PREFS.option[Preferences::kSpriteShadows] = PREFS.option[Preferences::kSkyObjects] = 1;
    bool checked = false;
    Play("Trouble 3", 40, [this, &checked] {
        if (passes != 20)
            return;
        PauseGame();
        const std::vector<uint16_t> before = MapPixels16(buildPMAP, viewRECT);
        const uint32_t presented = PlatformPresentedFrames();
        PlatformQueueDialogAnswer({DialogStep::SetCommandValue(FourCC("shad"), 0),
                                   DialogStep::SetCommandValue(FourCC("sobj"), 0),
                                   DialogStep::ClickCommand(FourCC("ok  "))});
        EXPECT_EQ(PrefsDialog(nullptr), 32);
        PlatformResetDialogScript();
        EXPECT_GT(PlatformPresentedFrames(), presented);
        EXPECT_NE(MapPixels16(buildPMAP, viewRECT), before);
        PauseGame();

        // Outside a pause nothing is drawn, and a hidden cursor stays hidden.
        PlatformHideCursor();
        cursorVIS = 0;
        PlatformQueueDialogAnswer({DialogStep::ClickCommand(FourCC("not!"))});
        const uint32_t unpaused = PlatformPresentedFrames();
        EXPECT_EQ(PrefsDialog(nullptr), 33);
        PlatformResetDialogScript();
        EXPECT_EQ(PlatformPresentedFrames(), unpaused);
        EXPECT_EQ(cursorVIS, 0);
        checked = true;
        CloseScreen();
    });
    PREFS.option[Preferences::kSpriteShadows] = shadows;
    PREFS.option[Preferences::kSkyObjects] = sky;
    EXPECT_TRUE(checked);
}

// A translucent piece on a room's lowest layer (the castle's window glass)
// is blended into its cell as the layers above are, so the sky shows
// through it; copied whole it would hide the sky behind opaque glass.
TEST_F(GameScreenTest, ATranslucentPieceOnTheLowestLayerShowsTheSkyThroughIt) {
    constexpr uint16_t kWindow = 2933;
    bool checked = false;
    Play("Trouble 3", 3, [this, &checked] {
        if (passes != 2)
            return;
        ASSERT_EQ(mainLEVEL.layerZeroByProp, 1);
        // The first cell wholly in the view with nothing on any layer: open
        // sky.
        long cell = -1;
        const int16_t cols = int16_t(mainLEVEL.sizeX);
        const int16_t left = int16_t((mainLEVEL.levelX + 31) / 32);
        const int16_t top = int16_t((mainLEVEL.levelY + 31) / 32);
        for (int16_t r = top; r < top + 12 && cell < 0; ++r)
            for (int16_t c = left; c < left + 19 && cell < 0; ++c) {
                bool empty = true;
                for (char l = 0; l < 9; ++l)
                    empty = empty && mainLEVEL.GetPiece(l, long(r) * cols + c) == 0;
                if (empty)
                    cell = long(r) * cols + c;
            }
        ASSERT_GE(cell, 0);
        const int16_t h = int16_t((cell % cols) * 32 - mainLEVEL.levelX);
        const int16_t v = int16_t((cell / cols) * 32 - mainLEVEL.levelY);
        const Rect at = {v, h, int16_t(v + 32), int16_t(h + 32)};
        auto drawn = [&at] {
            mainLEVEL.PrepareTempPmap(1);
            DrawGameView();
            return MapPixels16(buildPMAP, at);
        };
        const std::vector<uint16_t> sky = drawn();
        SetUpdatePiece(0, cell, kWindow);
        const std::vector<uint16_t> blended = drawn();
        mainLEVEL.layerZeroByProp = 0;
        const std::vector<uint16_t> copied = drawn();
        mainLEVEL.layerZeroByProp = 1;
        SetUpdatePiece(0, cell, 0);
        drawn();
        auto skyShown = [&sky](const std::vector<uint16_t>& pixels) {
            int same = 0;
            for (size_t i = 0; i < pixels.size(); ++i)
                same += pixels[i] == sky[i];
            return same;
        };
        EXPECT_NE(blended, sky);
        EXPECT_NE(blended, copied);
        EXPECT_GT(skyShown(blended), skyShown(copied));
        checked = true;
        CloseScreen();
    });
    EXPECT_TRUE(checked);
}

TEST_F(GameScreenTest, TheFirstPassDoesNotWaitAndLaterOnesComeAPeriodApart) {
    std::vector<uint64_t> starts;
    Play("Trouble 3", 4, [&starts] { starts.push_back(Clock().Microseconds()); });
    ASSERT_GE(starts.size(), 4u);
    EXPECT_EQ(starts[1] - starts[0], 0u);
    EXPECT_EQ(starts[2] - starts[1], kPeriodUs);
    EXPECT_EQ(starts[3] - starts[2], kPeriodUs);
}

// A game keeps its own pace whatever the last game left: its first pass
// waits for nothing, its passes come a period apart and its frame rate is
// measured, on the clock the last game played on as on one an hour behind
// it (tests put clocks in and take them out; the window tests play on the
// real one after games on a fake one).
TEST_F(GameScreenTest, AGameKeepsItsOwnPaceWhateverClockTheLastGamePlayedOn) {
    FakeClock& clock = Clock();
    for (const bool anHourAhead : {false, true}) {
        SCOPED_TRACE(anHourAhead ? "the last game an hour ahead" : "the last game on this clock");
        FakeClock ahead;
        ahead.Advance(clock.Microseconds() + 3600000000u);
        SetClock(anHourAhead ? &ahead : &clock);
        Play("Trouble 3", 12);
        SetClock(&clock);

        std::vector<uint64_t> starts;
        currentFps = 0;
        fpsSTR[0] = 0;
        Play("Trouble 3", 20, [&starts, &clock] { starts.push_back(clock.Microseconds()); });
        ASSERT_EQ(starts.size(), 20u);
        EXPECT_EQ(starts[1] - starts[0], 0u);
        for (size_t pass = 2; pass < starts.size(); ++pass)
            EXPECT_EQ(starts[pass] - starts[pass - 1], kPeriodUs) << "pass " << pass + 1;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(fpsSTR + 1), fpsSTR[0]), "15 fps");
    }
}

TEST_F(GameScreenTest, TheFrameRateIsMeasuredEveryHalfSecondAndKeptWhenNoTimePassed) {
    Play("Trouble 3", 20, [this] {
        if (passes == 2) {
            // The first two passes read one time: the rate is kept.
            currentFps = 42;
            fpsTimer = -1000;
        }
    });
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fpsSTR + 1), fpsSTR[0]), "15 fps");

    Play("Trouble 3", 2, [this] {
        currentFps = 42;
        fpsTimer = -1000;
        if (passes == 2)
            CloseScreen();
    });
    EXPECT_EQ(currentFps, 42);
}

// A modal wait inside a pass, after the pass read the clock (a help box its
// logic tick opens, which presents pictures of its own), is measured neither
// by that pass nor by the next: the rate shown after it, and under a box
// that follows, is the passes' own, never the wait's "0 fps".
TEST_F(GameScreenTest, AWaitInsideAPassIsNotMeasuredAsAFrame) {
    std::vector<int32_t> shown;
    Play(
        "Trouble 3", 40, [&shown] { shown.push_back(currentFps); },
        [this] {
            if (passes != 20)
                return;
            for (int i = 0; i < 3; ++i) {
                FlushToScreen();
                Clock().Advance(1000000);
            }
        });
    ASSERT_EQ(shown.size(), 40u);
    for (size_t pass = 15; pass < shown.size(); ++pass)
        EXPECT_EQ(shown[pass], 15) << "before pass " << pass + 1;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fpsSTR + 1), fpsSTR[0]), "15 fps");
}

struct Frame {
    uint8_t shake;
    uint64_t hash;
};

void RecordFrame(void* user) {
    uint64_t hash = 1469598103934665603ull;
    for (int v = 0; v < 440; v += 2)
        for (int h = 0; h < 640; h += 2)
            hash = (hash ^ GetPixelValue(*buildPMAP, h, v)) * 1099511628211ull;
    static_cast<std::vector<Frame>*>(user)->push_back(Frame{shakeCOUNT, hash});
}

TEST_F(GameScreenTest, NothingIsDrawnWhilePausedAndAShakeMovesEverySecondPicture) {
    PREFS.option[Preferences::kEnhancedFPS] = 1;
    std::vector<Frame> frames;
    SetPresentedFrameProc(RecordFrame, &frames);
    uint8_t interpolate = 0;
    Play("Trouble 3", 40, [this, &interpolate, &frames] {
        if (passes == 2) {
            // A still sky and a stopped clock: only the shake may change
            // the picture.
            mainLEVEL.skyMap.driftH = 0;
            timeINFO.running = 0;
            gamePAUSE = 1;
            interpolate = fpsInterpolate;
            frames.clear();
        }
        if (passes == 5) {
            EXPECT_TRUE(frames.empty());
            EXPECT_EQ(fpsInterpolate, interpolate);
            gamePAUSE = 0;
            shakeCOUNT = 5;
            shakeDIR = Point{0, 8};
        }
        if (passes == 11)
            CloseScreen();
    });
    timeINFO.running = 1;
    // Presented at counts 4, 3, 2, 1 and then 0 (the last is plain).
    ASSERT_GE(frames.size(), 6u);
    const uint64_t plain = frames.back().hash;
    for (const Frame& f : frames) {
        SCOPED_TRACE(int(f.shake));
        if (f.shake == 4 || f.shake == 2)
            EXPECT_NE(f.hash, plain);
        else
            EXPECT_EQ(f.hash, plain);
    }
}

} // namespace

namespace {

struct PadTick {
    std::vector<std::string> calls;
    uint8_t left, right, jump, shoot, aimUp;
    Point mouse;

    bool operator==(const PadTick& o) const {
        return calls == o.calls && left == o.left && right == o.right && jump == o.jump &&
               shoot == o.shoot && aimUp == o.aimUp && mouse.h == o.mouse.h && mouse.v == o.mouse.v;
    }
};

// The headless player's hero is a new hero of the skill: no orbs, so the
// two lives such a hero starts with, whatever the record held before; and a
// room where the entry finds no start marker says so.
TEST_F(GameScreenTest, TheHeadlessPlayersHeroHasANewHerosLivesAndAMissingStartIsNamed) {
    heroFILE.info.lives = 7;
    const std::vector<std::string> lines = SimLines("Trouble 3", ".", 1);
    EXPECT_EQ(heroFILE.MaxLives(), 2);
    EXPECT_EQ(heroFILE.info.lives, 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "# warning no start marker"), 0);
    // "Probe Exits" has none: it is entered by its doors.
    const std::vector<std::string> doors = SimLines("Probe Exits", ".", 1);
    EXPECT_EQ(std::count(doors.begin(), doors.end(), "# warning no start marker"), 1);
}

class DemoPadTest : public PlayTest {
protected:
    std::vector<PadTick> Snapshots() const { return snapshots_; }
    void Snap() {
        snapshots_.push_back(PadTick{ticks.back().calls, heroINPUT.left, heroINPUT.right,
                                     heroINPUT.jump, heroINPUT.shoot, heroINPUT.aimUp, theMOUSE});
    }
    std::vector<PadTick> snapshots_;
};

TEST_F(DemoPadTest, ADemoRecordedWithPadInputReplaysTheSameTicks) {
    constexpr uint32_t kTicks = 12;
    // Aiming moves the aim point from where the pointer stands as the game
    // opens: the middle of the window, wherever a test before left it.
    const Rect window = PlatformWindowBounds();
    PlatformWarpGlobalMouse(
        {int16_t((window.top + window.bottom) / 2), int16_t((window.left + window.right) / 2)});
    mainDEMO.Record();
    Play(
        "Trouble 3", kTicks,
        [this] {
            // The pad's buttons as a script: right for a while, a jump, a
            // shot, aiming up.
            heroINPUT.Reset();
            heroINPUT.right = passes >= 2 && passes < 8;
            heroINPUT.jump = passes == 5;
            heroINPUT.shoot = passes == 9;
            heroINPUT.aimUp = passes >= 10;
        },
        [this] { Snap(); });
    mainDEMO.Stop();
    mainDEMO.Reset();
    const std::vector<PadTick> recorded = Snapshots();
    ASSERT_EQ(recorded.size(), kTicks);
    EXPECT_EQ(recorded[3].right, 1);
    EXPECT_EQ(recorded[10].aimUp, 1);
    EXPECT_NE(recorded[11].mouse.v, recorded[8].mouse.v);

    snapshots_.clear();
    mainDEMO.Play();
    Play(
        "Trouble 3", kTicks + 10,
        [] {
            // Nothing live: every value comes from the stream.
            heroINPUT.Reset();
        },
        [this] { Snap(); });
    mainDEMO.Reset();
    ASSERT_GE(snapshots_.size(), kTicks);
    for (uint32_t i = 0; i < kTicks; ++i)
        EXPECT_TRUE(snapshots_[i] == recorded[i]) << "tick " << i + 1;
}

} // namespace
