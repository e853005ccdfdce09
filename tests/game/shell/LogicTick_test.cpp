// The logic tick's own rules: the quit question and where it is not asked,
// an Escape held on after a box closed, the end of a game, the hero's death
// countdown and where a zap sends him, and the fireplace of the witch's cave.
#include <algorithm>
#include <cstring>

#include "engine/app/QN_Demo.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "engine/sound/QN_Sounds.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroMainScreen.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/ObjectModel.h"
#include "game/shell/GH3_DemoFiles.h"
#include "game/shell/GH3_Handbook.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomSpecials.h"
#include "tests/game/PlayFixture.h"
#include "tests/game/ScriptedPad.h"
#include "tests/support/TempFolder.h"

extern Level mainLEVEL;

namespace {

class LogicTickTest : public PlayTest {
protected:
    bool Called(const char* call) const {
        for (const Tick& t : ticks)
            if (std::find(t.calls.begin(), t.calls.end(), call) != t.calls.end())
                return true;
        return false;
    }
    // The ticks (from 1) whose calls include call.
    std::vector<uint32_t> TicksCalling(const char* call) const {
        std::vector<uint32_t> found;
        for (size_t i = 0; i < ticks.size(); ++i)
            if (std::find(ticks[i].calls.begin(), ticks[i].calls.end(), call) !=
                ticks[i].calls.end())
                found.push_back(uint32_t(i + 1));
        return found;
    }
};

struct QuitCase {
    const char* name;
    const char* room;
    bool temporary;
    int16_t levelNum; // put in place of the room's number (0: the room's own)
    bool custom;      // the room counts as a custom room
    bool recording;
    const char* answer; // the button clicked when asked
    bool asked;
    bool ends;
    bool training = false;   // the main screen's walk to the training ground began it
    bool skipped = false;    // its first box is closed with "Skip Help Screens"
    bool teleported = false; // the hero lands in the castle before the quit
};

TEST_F(LogicTickTest, QuittingAsksOnlyASavedHeroOutsideTheSaveRooms) {
    const QuitCase cases[] = {
        {"temporary hero", "Trouble 3", true, 0, false, false, "Quit", false, true},
        {"saved hero, Quit", "Trouble 3", false, 0, false, false, "Quit", true, true},
        {"saved hero, Cancel", "Trouble 3", false, 0, false, false, "Cancel", true, false},
        {"save room 129", "Ante Room ll", false, 0, false, false, "Quit", false, true},
        {"save room 160", "Trouble 3", false, 160, false, false, "Quit", false, true},
        {"save room 172", "Trouble 3", false, 172, false, false, "Quit", false, true},
        {"custom room 129", "Ante Room ll", false, 0, true, false, "Cancel", true, false},
        {"recording", "Trouble 3", false, 0, false, true, "Cancel", false, true},
        {"training", "Holvik's House", false, 0, false, false, "Cancel", true, false, true},
        {"training, help screens skipped", "Holvik's House", false, 0, false, false, "Cancel", true,
         false, true, true},
        {"training, then teleported", "Holvik's House", false, 0, false, false, "Cancel", true,
         false, true, false, true},
    };
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        heroFILE.temporary = c.temporary ? 1 : 0;
        mainScreenMode = c.training ? kToTraining : kToCastle;
        if (c.training)
            helpSYST.StartTraining();
        if (c.skipped)
            PlatformQueueDialogAnswer(
                {DialogStep::ClickTitle("Skip Help Screens"), DialogStep::ClickTitle("Continue")});
        PlatformQueueDialogAnswer({DialogStep::ClickTitle(c.answer)});
        // A recording's quit saves it first: its name dialog (cancelled
        // here) asks in a folder of the test's own.
        TempFolder demos("gh3-quit-demos");
        if (c.recording) {
            FSSpec folder;
            ASSERT_EQ(FSSpecFromPath(demos.Path(), &folder), noErr);
            ASSERT_EQ(UseDemoFolder(folder), noErr);
            mainDEMO.Record();
        }
        Play(c.room, 10, [this, &c] {
            // No lesson's box before the question (the room's entry shows
            // the lesson at once), unless it is the one skipped.
            if (passes == 1 && c.training && !c.skipped)
                helpSYST.delay = 1000;
            // The teleport ends the lessons and hides the hero; his death
            // count lands him in the castle ("Trouble 3") on the next tick.
            if (passes == 2 && c.teleported) {
                helpSYST.EndTraining();
                HERO.alive = 0;
                HERO.deathCount = 1;
                HERO.action = 255;
            }
            if (passes == (c.teleported ? 4u : 2u)) {
                if (c.levelNum) {
                    // Entering "Trouble 3" asked for a save, which a save
                    // room would now make; the fixture's hero has no file.
                    levelNUM = uint16_t(c.levelNum);
                    gameSAVE = 0;
                }
                if (c.custom)
                    mainLEVEL.builtIn = 0;
                gameQUIT = 1;
            }
        });
        if (c.recording) {
            mainDEMO.Stop();
            mainDEMO.Reset();
        }
        const bool lessons = helpSYST.active != 0;
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        mainScreenMode = 0;
        EXPECT_EQ(lessons, c.training && !c.skipped && !c.teleported);
        EXPECT_EQ(PlatformShownDialogs().size(),
                  (c.asked || c.recording ? 1u : 0u) + (c.skipped ? 1u : 0u));
        EXPECT_EQ(Called("HelpBox"), c.asked);
        EXPECT_EQ(ticks.size() < 10, c.ends);
        EXPECT_EQ(gameQUIT, 0);
        if (c.asked) {
            const DialogFrame& frame = PlatformShownDialogs().back().first;
            // Training has its own question, skipped help screens or not:
            // it saves nothing and has no save room to go back to. Landed
            // in the castle, the hero is asked the castle's.
            const char* asks =
                c.training && !c.teleported ? "quit the training?" : "quit without saving?";
            bool question = false;
            for (const DialogItem& item : frame.items)
                question = question || item.text.find(asks) != std::string::npos;
            EXPECT_TRUE(question);
        }
    }
}

// ---- An Escape held on after a box closed ----------------------------------------------

constexpr uint32_t kEscapeNeed = 14;

// The box Escape closes: the quit question (a tap of Escape asks it), the
// training's first lesson (shown as the game opens), the handbook opened
// in play or an engine's alert shown in play.
enum class EscapedBox { Question, Lesson, Handbook, Alert };

// A player's Escape, the key or the pad's, moved on the fake clock from a
// pump hook, which runs at every event fetch of the game's passes and of
// the box's: once the box is up (and a tap that asked is let go), a press
// held for `hold` ticks of 1/60 s (the key auto-repeating after half a
// second, as a keyboard's does) closes it; with `again`, a tap follows a
// moment after the press is let go.
class EscapePlayer {
public:
    EscapePlayer(bool pad, uint32_t hold, bool again) : pad_(pad), hold_(hold), again_(again) {
        current_ = this;
        HeadlessSetPumpHook(Pump, nullptr);
        SetModalWaitProc(BookWait, nullptr);
    }
    ~EscapePlayer() {
        HeadlessSetPumpHook(nullptr, nullptr);
        SetModalWaitProc(nullptr, nullptr);
        if (down_ && !pad_)
            HeadlessKeyUp(kKeyCodeEscape);
        current_ = nullptr;
    }

    void Down() {
        down_ = true;
        if (pad_)
            ScriptedPad::events.push_back({0, 0, kEscapeNeed + 1, kEscapeNeed, 1});
        else
            HeadlessKeyDown(kKeyCodeEscape);
    }
    // Every step made.
    bool Done() const { return step_ == Step::Done; }
    // The player holds Escape down.
    bool Holding() const { return down_; }

private:
    enum class Step { AwaitBox, Holding, LetGo, Tapping, Done };
    static constexpr uint32_t kPause = 6;        // ticks between moves
    static constexpr uint32_t kRepeatDelay = 30; // the key's auto-repeat
    static constexpr uint32_t kRepeatEvery = 2;

    void Up() {
        down_ = false;
        if (pad_)
            ScriptedPad::events.push_back({0, 0, kEscapeNeed + 1, kEscapeNeed, 0});
        else
            HeadlessKeyUp(kKeyCodeEscape);
    }
    static bool BoxUp() { return PlatformActiveDialog() != nullptr || bookOpen_; }
    static void BookWait(ModalStage stage, const char*, void*) {
        if (stage == ModalStage::Begin)
            bookOpen_ = true;
        if (stage == ModalStage::End)
            bookOpen_ = false;
    }
    static void Pump(void*) { current_->Move(PlatformTickCount()); }

    void Move(uint32_t now) {
        switch (step_) {
        case Step::AwaitBox:
            if (!BoxUp())
                return;
            if (!seen_) {
                seen_ = true;
                since_ = now;
                if (down_)
                    Up();
            }
            if (now - since_ >= kPause) {
                Down();
                since_ = now;
                step_ = Step::Holding;
            }
            return;
        case Step::Holding:
            if (now - since_ >= hold_) {
                Up();
                since_ = now;
                step_ = again_ ? Step::LetGo : Step::Done;
            } else if (!pad_ && now - since_ >= kRepeatDelay && now != lastRepeat_ &&
                       (now - since_) % kRepeatEvery == 0) {
                HeadlessKeyRepeat(kKeyCodeEscape);
                lastRepeat_ = now;
            }
            return;
        case Step::LetGo:
            if (now - since_ >= 2 * kPause) {
                Down();
                since_ = now;
                step_ = Step::Tapping;
            }
            return;
        case Step::Tapping:
            if (now - since_ >= kPause) {
                Up();
                step_ = Step::Done;
            }
            return;
        case Step::Done:
            return;
        }
    }

    bool pad_;
    uint32_t hold_;
    bool again_;
    Step step_ = Step::AwaitBox;
    bool down_ = false;
    bool seen_ = false;
    uint32_t since_ = 0;
    uint32_t lastRepeat_ = 0;
    static inline EscapePlayer* current_ = nullptr;
    static inline bool bookOpen_ = false;
};

// The press that closed a box, held on, is not read again as a request to
// quit: the quit question it cancelled is not asked again, and a lesson or
// the handbook it closed asks nothing. Let go and pressed again, Escape asks.
TEST_F(LogicTickTest, AnEscapeThatClosedABoxAsksToQuitOnlyWhenPressedAgain) {
    struct Case {
        const char* name;
        EscapedBox box;
        bool pad;
        uint32_t hold; // ticks of 1/60 s
        bool again;
        size_t questions; // the quit questions asked
    };
    using B = EscapedBox;
    const Case cases[] = {
        {"question, key held 150 ms", B::Question, false, 9, false, 1},
        {"question, key held 1 s", B::Question, false, 60, false, 1},
        {"question, key let go and pressed again", B::Question, false, 9, true, 2},
        {"question, pad held 1 s", B::Question, true, 60, false, 1},
        {"question, pad let go and pressed again", B::Question, true, 9, true, 2},
        {"lesson, key held 150 ms", B::Lesson, false, 9, false, 0},
        {"lesson, key held 1 s", B::Lesson, false, 60, false, 0},
        {"lesson, key let go and pressed again", B::Lesson, false, 9, true, 1},
        {"lesson, pad held 1 s", B::Lesson, true, 60, false, 0},
        // The book takes a second to shut and fade its music after the
        // press: held on into the game.
        {"handbook, key held 2 s", B::Handbook, false, 120, false, 0},
        {"handbook, pad held 2 s", B::Handbook, true, 120, false, 0},
        {"handbook, pad let go and pressed again", B::Handbook, true, 9, true, 1},
        {"alert, key held 1 s", B::Alert, false, 60, false, 0},
        {"alert, key let go and pressed again", B::Alert, false, 9, true, 1},
    };
    const uint8_t padsWereReady = ispREADY;
    constexpr uint32_t kTicks = 45;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        heroFILE.temporary = 0;
        const bool training = c.box == B::Lesson;
        mainScreenMode = training ? kToTraining : kToCastle;
        if (training)
            helpSYST.StartTraining();
        // The help box Escape closes waits for the player; a question asked
        // after it is cancelled at once.
        if (c.box != B::Handbook)
            PlatformQueueDialogAnswer(std::vector<DialogStep>(600, DialogStep::Wait(1)));
        for (int n = 0; n < 4; ++n)
            PlatformQueueDialogAnswer({DialogStep::ClickTitle("Cancel")});
        ScriptedPad::Reset();
        SetPadSource(&kScriptedPad);
        ispREADY = c.pad ? 1 : 0;
        {
            EscapePlayer player(c.pad, c.hold, c.again);
            Play(training ? "Holvik's House" : "Trouble 3", kTicks, [this, &c, &player] {
                if (passes != 2)
                    return;
                if (c.box == B::Question)
                    player.Down();
                if (c.box == B::Handbook)
                    ShowHandbook(1, 1);
                if (c.box == B::Alert)
                    AlertDialog("A note."_p, ""_p, "OK"_p);
            });
            EXPECT_TRUE(player.Done());
        }
        SetPadSource(nullptr);
        ispREADY = padsWereReady;
        heroINPUT.Reset();
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        mainScreenMode = 0;
        const char* asks = training ? "quit the training?" : "quit without saving?";
        size_t questions = 0;
        for (const DialogRecord& shown : PlatformShownDialogs())
            for (const DialogItem& item : shown.first.items)
                if (item.text.find(asks) != std::string::npos)
                    ++questions;
        EXPECT_EQ(questions, c.questions);
        // Every question was cancelled: the game played on.
        EXPECT_EQ(ticks.size(), kTicks);
    }
}

// The key of a binding slot (4 action, 1 right).
uint8_t KeyOfBinding(int slot) {
    for (uint8_t code = 0; code < 0x80; ++code)
        if (KeyIndexOfKeyCode(code) == heroFILE.keyNums[uint32_t(slot)])
            return code;
    return 0xFF;
}

// The hero and the quit request after a tick.
std::string HeroAndQuit() {
    const Rect& r = HERO.rect;
    return "act=" + std::to_string(HERO.action) + " frame=" + std::to_string(HERO.frameIndex) +
           " rect=" + std::to_string(r.top) + "," + std::to_string(r.left) + "," +
           std::to_string(r.bottom) + "," + std::to_string(r.right) +
           " quit=" + std::to_string(gameQUIT);
}

// A recording's notice (a custom-levels chain pulled) closed by Escape,
// which is held on while the hero walks away: the recording goes on, and
// its playback, which passes over the notice, reads the held Escape from
// the stream as the recording did.
TEST_F(LogicTickTest, ADemoWithEscapeHeldAcrossANoticeReplaysTheSame) {
    constexpr uint32_t kTicks = 40;
    helpSYST.EnableAll();
    helpSYST.EndTraining();
    const uint8_t action = KeyOfBinding(4);
    const uint8_t right = KeyOfBinding(1);
    auto walk = [right](uint32_t tick) {
        if (tick == 12)
            HeadlessKeyDown(right);
        if (tick == 30)
            HeadlessKeyUp(right);
    };
    TempFolder demos("gh3-escape-demos");
    FSSpec folder;
    ASSERT_EQ(FSSpecFromPath(demos.Path(), &folder), noErr);
    ASSERT_EQ(UseDemoFolder(folder), noErr);

    std::vector<std::string> recorded;
    bool ranWhileHeld = false;
    PlatformQueueDialogAnswer(std::vector<DialogStep>(600, DialogStep::Wait(1)));
    {
        EscapePlayer player(false, 60, false);
        mainDEMO.Record();
        HeadlessKeyDown(action);
        Play("Zoo Custom Levels", kTicks, {}, [&] {
            if (logicTICKS == 1)
                HeadlessKeyUp(action);
            recorded.push_back(HeroAndQuit());
            ranWhileHeld = ranWhileHeld || (HERO.action == FrameId::runFRAME && player.Holding());
            walk(logicTICKS);
        });
        EXPECT_TRUE(player.Done());
    }
    mainDEMO.Stop();
    mainDEMO.Reset();
    ASSERT_EQ(PlatformShownDialogs().size(), 1u);
    EXPECT_NE(PlatformShownDialogs()[0].first.items[0].text.find("not used during demo"),
              std::string::npos);
    ASSERT_EQ(recorded.size(), kTicks) << "the recording ended";

    HeadlessResetInput();
    std::vector<std::string> played;
    mainDEMO.Play();
    Play("Zoo Custom Levels", kTicks + 5, {}, [&played] { played.push_back(HeroAndQuit()); });
    mainDEMO.Reset();
    played.resize(std::min<size_t>(played.size(), kTicks));
    EXPECT_EQ(played, recorded);
    // The hero ran while the Escape that closed the notice was still held.
    EXPECT_TRUE(ranWhileHeld);
}

TEST_F(LogicTickTest, QuittingAfterTheFinalBossReturnsToTheMainScreenNotTheEnd) {
    Play("Trouble 3", 10, [this] {
        if (passes == 2) {
            morgrathDEFEAT = 1;
            gameQUIT = 1;
        }
    });
    EXPECT_EQ(morgrathDEFEAT, 0);
    EXPECT_TRUE(Called("CloseScreen"));
    EXPECT_FALSE(Called("OpenScreen"));
}

TEST_F(LogicTickTest, ADeathOnABeltIsLengthenedOnceTo75Ticks) {
    struct Case {
        const char* name;
        int8_t belt;
        int16_t action;
    } cases[] = {{"on a belt", 1, 0}, {"rolling off", 0, 211}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Play("Trouble 3", 120, {}, [&c] {
            if (logicTICKS == 2 || logicTICKS == 77) {
                HERO.alive = 0;
                HERO.deathCount = 30;
                HERO.conveyorH = c.belt;
                if (c.action)
                    HERO.action = c.action;
            }
        });
        // 75 ticks the first time, 30 the second: deathExtend stays set.
        EXPECT_EQ(TicksCalling("HeroLoseLife"), (std::vector<uint32_t>{77, 107}));
        EXPECT_EQ(heroFILE.info.lives, 1);
        deathExtend = 0;
    }
}

TEST_F(LogicTickTest, ATeleportOrZapDeathMovesTheHeroWithoutLosingALife) {
    struct Case {
        const char* name;
        int16_t action;
        int16_t mode;
        bool demoComplete;
        const char* room;
    } cases[] = {
        {"teleport, new hero", 255, 0, false, "Trouble 3"},
        {"zap, new hero", 154, 356, false, "Trouble 3"},
        {"teleport, hero who saved", 255, 0, true, "Ante Room ll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        heroFILE.special[kDemoComplete] = c.demoComplete ? 1 : 0;
        Play("Great Hall", 4, {}, [&c] {
            if (logicTICKS == 2) {
                HERO.alive = 0;
                HERO.deathCount = 1;
                HERO.action = c.action;
                HERO.mode = c.mode;
            }
            if (logicTICKS == 3) {
                EXPECT_EQ(PascalToUtf8(levelNAME), c.room);
            }
        });
        EXPECT_EQ(TicksCalling("GoToLevel"), (std::vector<uint32_t>{3}));
        EXPECT_FALSE(Called("HeroLoseLife"));
        EXPECT_EQ(heroFILE.info.lives, heroFILE.MaxLives());
    }
}

TEST_F(LogicTickTest, AFireplaceBurnsFrom12To80In68TicksAndOpensOnTheNext) {
    Play("Trouble 3", 2, [] {
        const uint16_t cell = uint16_t(5 * mainLEVEL.sizeX + 5);
        Rect flame = {0, 0, 32, 32};
        int8_t heat = 12, step = 0;
        heroFILE.special[kWitchCaveOpen] = 0;
        // The burning fire's loop, let go of when the fireplace opens.
        LoadGHSound(&fireplaceSND, "Loops/Fireplace");
        ASSERT_NE(fireplaceSND.data, nullptr);
        for (int tick = 0; tick < 68; ++tick)
            FireplaceTick(&heat, &step, &flame, cell);
        EXPECT_EQ(heat, 80);
        EXPECT_EQ(mainLEVEL.GetPiece(4, cell), 0);
        EXPECT_NE(fireplaceSND.data, nullptr);
        FireplaceTick(&heat, &step, &flame, cell);
        EXPECT_EQ(heat, 0);
        EXPECT_EQ(fireplaceSND.data, nullptr);
        EXPECT_EQ(heroFILE.special[kWitchCaveOpen], 1);
        const long row = mainLEVEL.sizeX;
        EXPECT_EQ(mainLEVEL.GetPiece(4, cell - row), 8809);
        EXPECT_EQ(mainLEVEL.GetPiece(4, cell), 9065);
        for (long other : {cell + 1 - row, long(cell) + 1, long(cell) + 2})
            EXPECT_EQ(mainLEVEL.GetPiece(4, other), 0);

        // Below 12 it cools a unit every second tick.
        heat = 11;
        step = 0;
        std::vector<int> heats;
        for (int tick = 0; tick < 4; ++tick) {
            FireplaceTick(&heat, &step, &flame, cell);
            heats.push_back(heat);
        }
        EXPECT_EQ(heats, (std::vector<int>{10, 10, 9, 9}));
        CloseScreen();
    });
}

TEST_F(LogicTickTest, TheTickRunsTheRoomsFireplace) {
    uint16_t cell = 0;
    Play(
        "Trouble 3", 70,
        [this, &cell] {
            if (passes != 1)
                return;
            cell = uint16_t(5 * mainLEVEL.sizeX + 5);
            levelEXTRA.fireLevel = 12;
            levelEXTRA.fireDelay = 0;
            levelEXTRA.fireCell = int16_t(cell);
        },
        [&cell] {
            if (logicTICKS == 69) {
                EXPECT_EQ(mainLEVEL.GetPiece(4, cell), 9065);
            }
        });
    EXPECT_EQ(TicksCalling("DoSmallFlames").size(), 69u);
    EXPECT_EQ(levelEXTRA.fireLevel, 0);
}

TEST(LogicTick, IsLevelMatchesBuiltInRoomsOnly) {
    const uint16_t savedNum = levelNUM;
    const uint8_t savedBuiltIn = mainLEVEL.builtIn;
    Level* const savedMain = APPL.mainLevel;
    APPL.mainLevel = &mainLEVEL;
    levelNUM = 129;
    mainLEVEL.builtIn = 1;
    EXPECT_TRUE(IsLevel(129));
    EXPECT_FALSE(IsLevel(160));
    mainLEVEL.builtIn = 0;
    EXPECT_FALSE(IsLevel(129));
    levelNUM = savedNum;
    mainLEVEL.builtIn = savedBuiltIn;
    APPL.mainLevel = savedMain;
}

} // namespace
