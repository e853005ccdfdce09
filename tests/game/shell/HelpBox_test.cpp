// The themed controls (the push button's slices, the brightness tints, pad
// navigation and its latches) and the help box (its answers to keys,
// scripts and the check box, the input delay, what it leaves behind).
#include <csignal>
#include <string>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/shell/GH3_HelpBox.h"
#include "game/shell/GH3_ThemedControls.h"
#include "tests/game/BlitRecorder.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/QuitSignals.h"

namespace {

bool Same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

class ThemedControlsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        heroINPUT.Reset();
    }
    void TearDown() override { heroINPUT.Reset(); }

    // A list of n buttons 96 wide in a row, the first current.
    static void MakeRow(GH3Buttons* list, short n) {
        list->Init(0, nullptr, nullptr, 0);
        list->backPixMap = backPMAP;
        for (short i = 0; i < n; ++i) {
            Rect r = {100, int16_t(100 + 100 * i), 132, int16_t(196 + 100 * i)};
            list->Add(&r);
        }
        list->TurnOn(0);
    }
};

TEST_F(ThemedControlsTest, APushButtonIsItsCapsAndTilesWithoutAGap) {
    struct Case {
        int16_t width;
        std::vector<int16_t> tiles; // the middle tiles' left edges, from the button's
    };
    const Case cases[] = {
        {32, {}},
        {96, {16, 24, 32, 40, 48, 56, 64, 72}},
        {44, {16, 24}}, // the second tile runs under the right cap at 28
    };
    for (const Case& c : cases) {
        GH3Buttons list;
        list.Init(0, nullptr, nullptr, 0);
        list.backPixMap = backPMAP;
        Rect r = {200, 100, 232, int16_t(100 + c.width)};
        list.Add(&r);
        BlitRecorder blits;
        list.DrawButton(0, 0);
        ASSERT_EQ(blits.records.size(), c.tiles.size() + 2) << c.width;
        EXPECT_EQ(blits.records.front().dstRect.left, 100);
        EXPECT_TRUE(Same(blits.records.front().srcRect, buttonPICT[0]));
        for (size_t k = 0; k < c.tiles.size(); ++k) {
            EXPECT_TRUE(Same(blits.records[k + 1].srcRect, buttonPICT[1]));
            EXPECT_EQ(blits.records[k + 1].dstRect.left, 100 + c.tiles[k]) << c.width << " " << k;
        }
        EXPECT_TRUE(Same(blits.records.back().srcRect, buttonPICT[2]));
        EXPECT_EQ(blits.records.back().dstRect.right, r.right) << c.width;
        list.Dispose();
    }
}

TEST_F(ThemedControlsTest, BrightnessZeroAndThirtyTwoAreNeutralPressedAndDisabledDarken) {
    struct Case {
        int8_t brightness;
        bool disabled;
        uint16_t level; // the tint's r, g and b
    };
    const Case cases[] = {{0, false, 32}, {32, false, 32}, {24, false, 24}, {0, true, 14}};
    for (const Case& c : cases) {
        GH3Buttons list;
        MakeRow(&list, 1);
        BlitRecorder blits;
        if (c.disabled)
            list.DrawDisabled(0);
        else
            list.DrawButton(0, c.brightness);
        ASSERT_FALSE(blits.records.empty());
        const RGBAColor& tint = blits.records.front().tint;
        EXPECT_EQ(tint.r, c.level) << int(c.brightness);
        EXPECT_EQ(tint.g, c.level);
        EXPECT_EQ(tint.b, c.level);
        EXPECT_EQ(tint.a, 32);
        list.Dispose();
    }
}

// Polls of the pad: what is held, then the highlight and the click after it.
struct Poll {
    uint8_t left, right, shoot;
    short current;
    uint8_t click;
    int16_t leave; // direction[1] after the poll
};

void HoldPad(const Poll& p) {
    heroINPUT.left = p.left;
    heroINPUT.right = p.right;
    heroINPUT.shoot = p.shoot;
}

TEST_F(ThemedControlsTest, AHeldDirectionMovesOneButtonAndShootConfirmsEveryPoll) {
    GH3Buttons list;
    MakeRow(&list, 2);
    // Swapped, as the quit question's row: left goes from "Quit" (0) to
    // "Cancel" (1), and left again asks to leave past the last.
    const Poll polls[] = {
        {0, 0, 0, 0, 0, 0}, // a release first: the latch is every push-button list's
        {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 0},
        {1, 0, 0, 1, 0, 1}, {0, 1, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 0},
        {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 0}, {0, 0, 1, 0, 1, 0},
    };
    int n = 0;
    for (const Poll& p : polls) {
        HoldPad(p);
        uint8_t click = 0;
        int16_t leave[2] = {0, 0};
        list.CheckInputs(&click, leave, 1);
        EXPECT_EQ(list.Current(), p.current) << "poll " << n;
        EXPECT_EQ(click, p.click) << "poll " << n;
        EXPECT_EQ(leave[1], p.leave) << "poll " << n;
        ++n;
    }
    list.Dispose();
}

TEST_F(ThemedControlsTest, ACheckBoxConfirmsOncePerPressNotForAPressHeldFromTheStart) {
    GH3CheckList list;
    list.Init(0, nullptr, nullptr, 0);
    Rect r = {100, 100, 116, 196};
    list.Add(&r);
    list.TurnOn(0);
    // The first press was held when the program started: it needs a release.
    const uint8_t held[] = {1, 1, 0, 1, 1, 0, 1};
    const uint8_t clicks[] = {0, 0, 0, 1, 0, 0, 1};
    for (size_t i = 0; i < sizeof held; ++i) {
        heroINPUT.shoot = held[i];
        uint8_t click = 0;
        list.CheckInputs(&click, nullptr);
        EXPECT_EQ(click, clicks[i]) << "poll " << i;
    }
    list.Dispose();
}

// ---- The help box ------------------------------------------------------------------------

class HelpBoxTest : public ThemedControlsTest {
protected:
    void TearDown() override {
        confirmQuit = 0;
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        ThemedControlsTest::TearDown();
    }
    static std::vector<DialogStep> Steps(std::initializer_list<DialogStep> steps) {
        return std::vector<DialogStep>(steps);
    }
};

TEST_F(HelpBoxTest, KeysAndScriptsChooseTheButtonsAndOnlyTheQuitQuestionShowsCancel) {
    struct Case {
        const char* name;
        uint8_t quit;
        std::vector<DialogStep> answer;
        int16_t result;
    };
    const Case cases[] = {
        {"Return", 0, {DialogStep::Press(kKeyCodeReturn)}, 0},
        {"Enter", 0, {DialogStep::Press(0x4C)}, 0},
        {"Escape", 0, {DialogStep::Press(kKeyCodeEscape)}, 0},
        {"unanswered", 0, {}, 0},
        {"quit: Escape", 1, {DialogStep::Press(kKeyCodeEscape)}, 1},
        {"quit: Return", 1, {DialogStep::Press(kKeyCodeReturn)}, 0},
        {"quit: Cancel", 1, {DialogStep::ClickTitle("Cancel")}, 1},
        {"quit: Quit", 1, {DialogStep::ClickTitle("Quit")}, 0},
    };
    for (const Case& c : cases) {
        PlatformResetDialogScript();
        if (!c.answer.empty())
            PlatformQueueDialogAnswer(c.answer);
        confirmQuit = c.quit;
        EXPECT_EQ(HelpBox("Hello."_p, 0, 0, 0), c.result) << c.name;
        EXPECT_EQ(confirmQuit, 0) << c.name;
        ASSERT_EQ(PlatformShownDialogs().size(), 1u) << c.name;
        const DialogFrame& frame = PlatformShownDialogs()[0].first;
        ASSERT_EQ(frame.items.size(), 3u);
        EXPECT_EQ(frame.items[0].text, "Hello.");
        EXPECT_EQ(frame.items[1].text, c.quit ? "Quit" : "Continue") << c.name;
        EXPECT_EQ(frame.items[2].visible, c.quit != 0) << c.name;
    }
}

// A quit signal answers the box at its next pass with its first button
// (Quit in the quit question), whatever the player would have answered.
TEST_F(HelpBoxTest, AQuitSignalAnswersTheBoxWithItsFirstButtonAtOnce) {
    const QuitSignalsInstalled quitSignals;
    std::raise(SIGTERM);
    for (uint8_t quit : {0, 1}) {
        PlatformResetDialogScript();
        std::vector<DialogStep> slow(600, DialogStep::Wait(1));
        slow.push_back(DialogStep::ClickTitle(quit ? "Cancel" : "Continue"));
        PlatformQueueDialogAnswer(slow);
        confirmQuit = quit;
        const uint32_t start = PlatformTickCount();
        EXPECT_EQ(HelpBox("Hello."_p, 0, 0, 0), 0) << int(quit);
        EXPECT_LT(PlatformTickCount() - start, 60u) << int(quit);
    }
    // A box still in its input delay as the quit comes gives the player
    // his input back as it closes.
    PlatformResetDialogScript();
    PlatformQueueDialogAnswer(std::vector<DialogStep>(600, DialogStep::Wait(1)));
    EXPECT_EQ(HelpBox("Hello."_p, 0, 0, 30), 0);
    EXPECT_EQ(inputsLOCK, 0);
    // Nothing of this quit reaches the next test.
    PlatformClearAppleRequests();
    applQUIT = quitEVENT = 0;
}

TEST_F(HelpBoxTest, TheCheckBoxTickedAnOddNumberOfTimesEndsTheLessons) {
    for (int clicks = 0; clicks <= 3; ++clicks) {
        PlatformResetDialogScript();
        helpSYST.StartTraining();
        helpSYST.stage = 5;
        std::vector<DialogStep> steps(size_t(clicks), DialogStep::ClickTitle("Skip Help Screens"));
        steps.push_back(DialogStep::ClickTitle("Continue"));
        PlatformQueueDialogAnswer(steps);
        EXPECT_EQ(HelpBox("Lesson."_p, 1, 0, 0), 0);
        const bool skipped = clicks % 2 == 1;
        EXPECT_EQ(helpSYST.active, skipped ? 0 : 1) << clicks;
        EXPECT_EQ(helpSYST.allowRun, skipped ? 1 : 0) << clicks;
        EXPECT_EQ(helpSYST.boxClosed, 1);
    }
    // Training starts with the box unticked again.
    helpSYST.StartTraining();
    EXPECT_EQ(helpCheckList->GetState(0), 0);
}

TEST_F(HelpBoxTest, ReturnDuringTheInputDelayClosesTheBoxInItsLastPass) {
    // Passes take a tick each: a longer delay keeps the box open n - 1 more.
    auto elapsed = [](int16_t delay) {
        PlatformResetDialogScript();
        PlatformQueueDialogAnswer({DialogStep::Press(kKeyCodeReturn)});
        const uint32_t start = PlatformTickCount();
        EXPECT_EQ(HelpBox("Wait."_p, 0, 0, delay), 0);
        EXPECT_EQ(inputsLOCK, 0);
        return PlatformTickCount() - start;
    };
    const uint32_t quick = elapsed(0);
    EXPECT_EQ(elapsed(6) - quick, 5u);
}

TEST_F(HelpBoxTest, ClosingMarksTheStageAndHoldsATeleportKeyUntilReleased) {
    helpSYST.boxClosed = 0;
    helpSYST.active = 0;
    teleportTrig = 0;
    cursorVIS = 0;
    HelpBox("Note."_p, 0, 0, 0);
    EXPECT_EQ(helpSYST.boxClosed, 1);
    EXPECT_EQ(teleportTrig, 1);
    EXPECT_EQ(cursorVIS, 0); // hidden again as it was
}

} // namespace
