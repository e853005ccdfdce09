// The button, slider and check-box lists on the sample widget screen,
// driven by scripted keys and mouse on the headless back end with a fake
// clock: navigation and its edges, the mouse's highlight, presses held at
// least 8 ticks, releases outside, the quick and minimised cases, the
// thumbs' places and drags, the check boxes' toggles, and a press held
// for good that a quit ends.
#include "engine/app/QN_ButtonList.h"

#include <gtest/gtest.h>

#include <csignal>

#include "engine/app/QN_Keys.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_SliderList.h"
#include "engine/platform/QN_AppleEvents.h"
#include "tests/app/WidgetFixture.h"
#include "tests/support/QuitSignals.h"

namespace {

// Fake loaded sounds: the lists only pass them on.
uint8_t gClick, gMove;
SndCommand2* const kClick = reinterpret_cast<SndCommand2*>(&gClick);
SndCommand2* const kMove = reinterpret_cast<SndCommand2*>(&gMove);

int Width(const Rect& r) {
    return r.right - r.left;
}

// How a quit comes to a press held for good: a quit signal, or the
// window's close (a request for the screen under the widget).
enum class QuitBy { Signal, WindowClose };
constexpr QuitBy kQuits[] = {QuitBy::Signal, QuitBy::WindowClose};

// The button held down for good, as by a driver that never lets go: every
// pass of a tracking loop reaches the modal hook, and the quit on the third
// pass ends the tracking, so the program can quit.
class HeldUntilQuit {
public:
    explicit HeldUntilQuit(QuitBy by = QuitBy::Signal) {
        passes() = 0;
        by_() = by;
        SetModalWaitProc(Pass, nullptr);
        HeadlessMouseDown();
    }
    ~HeldUntilQuit() {
        SetModalWaitProc(nullptr, nullptr);
        HeadlessMouseUp();
        PlatformClearAppleRequests();
    }
    static int& passes() {
        static int n = 0;
        return n;
    }

private:
    static QuitBy& by_() {
        static QuitBy by = QuitBy::Signal;
        return by;
    }
    static void Pass(ModalStage stage, const char*, void*) {
        if (stage != ModalStage::AwaitRelease || ++passes() != 3)
            return;
        if (by_() == QuitBy::Signal)
            std::raise(SIGTERM);
        else
            PlatformPostWindowClose();
    }

    const QuitSignalsInstalled quitSignals_;
};

class Buttons : public WidgetScreen {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WidgetScreen::SetUp());
        list.Init(0, kClick, kMove, 0);
        list.srcPixMap = buttonsMap;
        list.copyPixMap = copyMap;
        list.backPixMap = buttonsMap;
        list.TurnOff(1);
        for (Rect r : {widgets::kPlay, widgets::kOptions, widgets::kQuit})
            list.Add(&r);
        list.TurnOn(0);
        played().clear();
    }

    ButtonList list{0, nullptr, nullptr, 0};
};

// The game's rule for direction keys: the latch is cleared while no
// direction key is held, and the highlight moves only while it is clear.
void PollDirectionKeys(ButtonList& list) {
    const bool down = KeyDown(int16_t(KeyIndexOfKeyCode(kKeyCodeDownArrow)));
    const bool up = KeyDown(int16_t(KeyIndexOfKeyCode(kKeyCodeUpArrow)));
    if (!down && !up)
        list.navLatch = 0;
    else if (!list.navLatch)
        down ? list.Next() : list.Previous();
}

TEST_F(Buttons, KeysMoveOneStepAPressAndNeverWrap) {
    EXPECT_EQ(list.Current(), 0);
    list.navLatch = 0;
    HeadlessKeyDown(kKeyCodeDownArrow);
    for (int i = 0; i < 3; ++i) // held: one step
        PollDirectionKeys(list);
    EXPECT_EQ(list.Current(), 1);
    HeadlessKeyUp(kKeyCodeDownArrow);
    PollDirectionKeys(list);
    HeadlessKeyDown(kKeyCodeDownArrow);
    PollDirectionKeys(list);
    EXPECT_EQ(list.Current(), 2);
    EXPECT_EQ(list.Next(), 0); // the last button: no wrap
    EXPECT_EQ(list.Current(), 2);
    HeadlessKeyUp(kKeyCodeDownArrow);
    // Each move played the move sound at the new button.
    ASSERT_EQ(played().size(), 2u);
    EXPECT_EQ(played()[1].sound, kMove);
    EXPECT_EQ(played()[1].rect.top, widgets::kQuit.top);

    list.Disable(1);
    EXPECT_EQ(list.Previous(), 1); // skips the disabled button
    EXPECT_EQ(list.Current(), 0);
    EXPECT_EQ(list.Previous(), 0); // the first: no wrap
    list.current = -1;
    EXPECT_EQ(list.Previous(), 0);
    EXPECT_EQ(list.Next(), 1); // from none, the first selectable
    EXPECT_EQ(list.Current(), 0);
}

TEST_F(Buttons, GoToRefusesWhatCannotBeCurrentButAlwaysSetsTheLatch) {
    list.animPhase = 9;
    list.navLatch = 0;
    EXPECT_EQ(list.GoTo(0, 1), 0); // already current: no Choose, no sound
    EXPECT_EQ(list.animPhase, 9);
    EXPECT_EQ(list.navLatch, 1);
    list.Hide(2, 1);
    for (short i : {short(-1), short(2), short(3)}) {
        list.navLatch = 0;
        EXPECT_EQ(list.GoTo(i, 1), 0) << i;
        EXPECT_EQ(list.Current(), 0);
        EXPECT_EQ(list.navLatch, 1);
    }
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(list.GoTo(1, 1), 1);
    EXPECT_EQ(list.animPhase, 5); // Choose
    // Silent without sound, without a move sound, and while inactive.
    list.GoTo(0, 0);
    list.moveSound = nullptr;
    list.GoTo(1, 1);
    list.moveSound = kMove;
    list.TurnOff(1);
    list.GoTo(0, 1);
    EXPECT_EQ(played().size(), 1u);
}

TEST(ButtonListAlone, AnEmptyListHasNothingToTurnOnOrOff) {
    ButtonList empty(0, nullptr, nullptr, 0);
    empty.Init(0, nullptr, nullptr, 0);
    EXPECT_EQ(empty.TurnOn(1), 0);
    EXPECT_EQ(empty.Current(), -1);
    empty.current = 0;
    empty.TurnOff(1);
    EXPECT_EQ(empty.Current(), -1);
}

TEST_F(Buttons, TheMouseHighlightsTheButtonUnderItOnlyWhenItMoves) {
    MoveInto(widgets::kQuit);
    EXPECT_EQ(list.CheckMouse(0), 1);
    EXPECT_EQ(list.Current(), 2);
    EXPECT_EQ(list.CheckMouse(0), 0); // standing still
    list.GoTo(0, 0);
    EXPECT_EQ(list.CheckMouse(0), 0); // still still: nothing, though not over 0
    EXPECT_EQ(list.Current(), 0);
    EXPECT_EQ(list.CheckMouse(1), 1); // forced
    EXPECT_EQ(list.Current(), 2);
    list.Disable(1);
    MoveInto(widgets::kOptions);
    EXPECT_EQ(list.CheckMouse(0), 0); // disabled buttons are not found
    MoveTo(300, 300);
    EXPECT_EQ(list.CheckMouse(0), 0);
}

TEST_F(Buttons, APressShowsAtLeastEightTicksAndClicksWhenReleasedOver) {
    MoveInto(widgets::kOptions);
    PressHere();
    const uint32_t start = PlatformTickCount();
    uint32_t pressedLook = 0;
    unsigned char downDuringPress = 0, clickedDuringPress = 0;
    list.trackProc = nullptr;
    // Each pass of the tracking loop polls three times: the button, idle
    // time, the next event.
    Script({Ticks(2), Until([&] { return list.Clicked(1) != 0; }), Do([&] {
                pressedLook = Sample(widgets::kOptions);
                downDuringPress = list.MouseDown();
                clickedDuringPress = list.Clicked(1);
                HeadlessMouseUp();
            })});
    EXPECT_EQ(list.CheckClick(0, nullptr), 1);
    EXPECT_GE(PlatformTickCount() - start, kButtonPressTicks);
    EXPECT_NE(pressedLook, PixelAt(buttonsMap, widgets::kOptions.left + 12,
                                   (widgets::kOptions.top + widgets::kOptions.bottom) / 2));
    EXPECT_EQ(downDuringPress, 1);
    EXPECT_EQ(clickedDuringPress, 1);
    EXPECT_EQ(list.MouseDown(), 0);
    EXPECT_EQ(list.Clicked(1), 0);
    EXPECT_TRUE(ShowsNormal(widgets::kOptions));
    ASSERT_FALSE(played().empty());
    EXPECT_EQ(played().back().sound, kClick);
}

TEST_F(Buttons, AReleaseOutsideClicksNothingAndLeavesTheNormalLook) {
    MoveInto(widgets::kPlay);
    PressHere();
    Script({Do([] { MoveTo(400, 400); }), Polls(8), Do([] { HeadlessMouseUp(); })});
    EXPECT_EQ(list.CheckClick(0, nullptr), -1);
    EXPECT_EQ(list.Clicked(0), 0);
    EXPECT_TRUE(ShowsNormal(widgets::kPlay));
    // Back over the button before the release: a click after all.
    MoveInto(widgets::kPlay);
    PressHere();
    Script({Until([this] { return list.Clicked(0) != 0; }), Do([] { MoveTo(400, 400); }),
            Until([this] { return list.Clicked(0) == 0; }), Do([] { MoveInto(widgets::kPlay); }),
            Until([this] { return list.Clicked(0) != 0; }), Do([] { HeadlessMouseUp(); })});
    EXPECT_EQ(list.CheckClick(0, nullptr), 0);
}

TEST_F(Buttons, AQuickClickAnswersAtOnceAndKeepsThePressedLook) {
    list.QuickClick(1);
    HeadlessMouseDown(); // held throughout: a tracking loop would never end
    EXPECT_EQ(list.ClickLoop(1), 1);
    EXPECT_FALSE(ShowsNormal(widgets::kPlay));
    EXPECT_EQ(list.MouseDown(), 0);
    HeadlessMouseUp();
}

// The quit ends the press as a release outside the button would: the
// button does nothing.
TEST_F(Buttons, APressHeldForGoodEndsWithdrawnAtAQuit) {
    for (const QuitBy by : kQuits) {
        MoveInto(widgets::kPlay);
        list.GoTo(0, 0);
        HeldUntilQuit held(by);
        EXPECT_EQ(list.ClickLoop(1), 0);
        EXPECT_EQ(HeldUntilQuit::passes(), 3);
        EXPECT_EQ(list.MouseDown(), 0);
    }
}

TEST_F(Buttons, AConfirmingKeyClicksTheCurrentButtonAtOnce) {
    list.GoTo(2, 0);
    const uint32_t start = PlatformTickCount();
    EXPECT_EQ(list.CheckClick(1, nullptr), 2);
    EXPECT_GE(PlatformTickCount() - start, kButtonPressTicks);
    EXPECT_TRUE(ShowsNormal(widgets::kQuit));
    list.Disable(2);
    EXPECT_EQ(list.CheckClick(1, nullptr), -1);
}

TEST_F(Buttons, WhileMinimisedPressesCountButOnlyTheCopyIsDrawn) {
    HeadlessSetMinimised(true);
    FetchEvent();
    ASSERT_EQ(windowMINI, 1);
    list.Disable(1);
    EXPECT_TRUE(ShowsNormal(widgets::kOptions)); // the dimmed look is not drawn
    // Enabling draws into the copy only.
    const Rect wipe = widgets::kOptions;
    CopyBits(thumbMap, copyMap, &widgets::kThumb, &wipe, srcCopy, nullptr);
    list.Enable(1, 0);
    EXPECT_TRUE(ShowsAsIn(buttonsMap, widgets::kOptions, widgets::kOptions));
    EXPECT_EQ(PixelAt(copyMap, wipe.left + 3, wipe.top + 3),
              PixelAt(buttonsMap, wipe.left + 3, wipe.top + 3));
    MoveInto(widgets::kOptions);
    list.GoTo(1, 0);
    PressHere();
    Script({Do([] { HeadlessMouseUp(); })});
    EXPECT_EQ(list.CheckClick(0, nullptr), 1);
    EXPECT_TRUE(ShowsNormal(widgets::kOptions));
}

TEST_F(Buttons, HiddenButtonsTakeTheBackgroundAndComeBackDrawn) {
    list.GoTo(1, 0);
    list.Hide(1, 1);
    EXPECT_EQ(list.Visible(1), 0);
    EXPECT_EQ(list.Visible(-1), 0);
    EXPECT_EQ(list.Enabled(-1), 0);
    EXPECT_EQ(list.Current(), 1); // hiding does not move the highlight
    list.Show(1, 1);
    EXPECT_TRUE(ShowsNormal(widgets::kOptions));
}

TEST_F(Buttons, LabelsKeepAtMostThirtyOneCharacters) {
    const unsigned char longLabel[] = "\x28"
                                      "A label far longer than a button can hold";
    list.SetText(0, longLabel);
    Str255 back;
    list.GetText(0, back);
    EXPECT_EQ(back[0], 31);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back + 1), 31),
              std::string(reinterpret_cast<const char*>(longLabel + 1), 31));
    list.SetText(1, "Options"_p);
    list.GetText(1, back);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back + 1), back[0]), "Options");
}

// ---- Sliders ----------------------------------------------------------------------------------

class Thumbs : public WidgetScreen {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WidgetScreen::SetUp());
        thumbs.Init(0, kClick, nullptr, 0);
        thumbs.srcPixMap = buttonsMap;
        thumbs.copyPixMap = copyMap;
        thumbs.backPixMap = buttonsMap;
        thumbs.thumbPixMap = thumbMap;
        thumbs.thumbPict = widgets::kThumb;
        Rect r = {widgets::kTrack.top, widgets::kTrack.left, widgets::kTrack.bottom,
                  short(widgets::kTrack.left + 10)};
        thumbs.Add(&r);
        thumbs.track[0] = widgets::kTrack;
        thumbs.changeProc = [](ThumbList*) { ++changes(); };
        changes() = 0;
        played().clear();
    }
    static int& changes() {
        static int n = 0;
        return n;
    }

    ThumbList thumbs;
};

TEST_F(Thumbs, AFreshThumbWithNoRangeOrNoTrackStaysAtTheTracksLeft) {
    EXPECT_EQ(thumbs.GetMinState(0), 0);
    EXPECT_EQ(thumbs.GetMaxState(0), 0);
    EXPECT_EQ(thumbs.SetState(0, 7, 0), 0); // clamped to 0..0: no division by zero
    EXPECT_EQ(thumbs.GetBounds(0).left, widgets::kTrack.left);
    // A track 0 pixels wide, dragged.
    thumbs.SetMaxState(0, 10);
    thumbs.track[0].right = thumbs.track[0].left;
    MoveInto(thumbs.GetBounds(0));
    PressHere();
    Script({Do([] { MoveTo(300, 290); }), Polls(8), Do([] { HeadlessMouseUp(); })});
    EXPECT_EQ(thumbs.Click(0, 1), 1);
    EXPECT_EQ(thumbs.GetState(0), 0);
}

TEST_F(Thumbs, ValuesPlaceTheThumbAtTheirShareOfTheTrack) {
    thumbs.SetMaxState(0, 10);
    thumbs.SetMinState(0, 0);
    const struct {
        short value;
        int offset; // from the track's left
    } cases[] = {{0, 0}, {5, 50}, {10, 100}, {-4, 0}, {99, 100}};
    for (const auto& c : cases) {
        thumbs.SetState(0, c.value, 0);
        const Rect r = thumbs.GetBounds(0);
        EXPECT_EQ(r.left - widgets::kTrack.left, c.offset) << c.value;
        EXPECT_EQ(Width(r), 10);
        EXPECT_EQ(r.top, widgets::kTrack.top);
        EXPECT_EQ(r.bottom, widgets::kTrack.bottom);
    }
    EXPECT_EQ(thumbs.GetState(0), 10);
    EXPECT_EQ(thumbs.SetState(0, 12, 0), 0); // clamped to the same value
    EXPECT_EQ(thumbs.DecState(0), 1);
    EXPECT_EQ(thumbs.GetState(0), 9);
    EXPECT_EQ(thumbs.IncState(0), 1);
    // The thumb is drawn at its place, and its old place shows the track.
    const Rect r = thumbs.GetBounds(0);
    EXPECT_EQ(PixelAt(buildPMAP, r.left + 2, r.top + 10), PixelAt(thumbMap, 2, 10));
    EXPECT_EQ(PixelAt(buildPMAP, widgets::kTrack.left + 92, 290),
              PixelAt(buttonsMap, widgets::kTrack.left + 92, 290));
}

TEST_F(Thumbs, DraggingStepsTheValueWithASoundAndChangeEachAndStopsAtTheEnds) {
    thumbs.SetMaxState(0, 10);
    thumbs.SetState(0, 5, 0);
    MoveInto(thumbs.GetBounds(0));
    PressHere();
    // Grabbed in its middle: past the right end, then past the left one.
    short atRight = -1;
    Script({Do([] { MoveTo(widgets::kTrack.left + 300, 290); }),
            Until([this] { return thumbs.GetState(0) == 10; }), Do([&] {
                atRight = thumbs.GetState(0);
                MoveTo(0, 290);
            }),
            Until([this] { return thumbs.GetState(0) == 0; }), Do([] { HeadlessMouseUp(); })});
    EXPECT_EQ(thumbs.Click(0, 1), 1);
    EXPECT_EQ(atRight, 10);
    EXPECT_EQ(thumbs.GetState(0), 0);
    // Each change (5 to 10, 10 to 0) played one click and called changeProc.
    EXPECT_EQ(changes(), 2);
    EXPECT_EQ(played().size(), 1u + 2u); // the press's click, then one per change
}

TEST_F(Thumbs, ADragHeldForGoodEndsAtAQuit) {
    for (const QuitBy by : kQuits) {
        thumbs.SetMaxState(0, 10);
        MoveInto(thumbs.GetBounds(0));
        thumbs.GoTo(0, 0);
        HeldUntilQuit held(by);
        EXPECT_EQ(thumbs.ClickLoop(1), 1);
        EXPECT_EQ(HeldUntilQuit::passes(), 3);
    }
}

TEST(ThumbListAlone, SettingALimitOnAnEmptyListMakesOneThumb) {
    ThumbList thumbs;
    thumbs.Init(0, nullptr, nullptr, 0);
    thumbs.changeProc = [](ThumbList*) {};
    thumbs.current = -1;
    thumbs.SetMaxState(3, 8);
    ASSERT_EQ(thumbs.Size(), 1);
    EXPECT_EQ(thumbs.Current(), 0);
    EXPECT_EQ(thumbs.changeProc, nullptr);
    EXPECT_EQ(thumbs.GetMaxState(0), 8);
    const Rect r = thumbs.GetBounds(0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 0);
}

TEST(PulseBrightness, RisesToThirtyAndFallsBackHalfAsFarWhenDisabled) {
    const short enabled[12] = {24, 25, 26, 27, 28, 29, 30, 29, 28, 27, 26, 25};
    const short disabled[12] = {24, 24, 25, 25, 26, 26, 27, 27, 26, 26, 25, 25};
    for (short p = 0; p < 12; ++p) {
        EXPECT_EQ(PulseBrightness(p, true), enabled[p]) << p;
        EXPECT_EQ(PulseBrightness(p, false), disabled[p]) << p;
    }
}

// ---- Check boxes ------------------------------------------------------------------------------

class Checks : public WidgetScreen {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WidgetScreen::SetUp());
        checks.Init(0, kClick, nullptr, 0);
        checks.srcPixMap = buttonsMap;
        checks.copyPixMap = copyMap;
        checks.markPixMap = marksMap;
        checks.markPict[0] = widgets::kMarkOff;
        checks.markPict[1] = widgets::kMarkOn;
        for (Rect r : {widgets::kSound, widgets::kMusic})
            checks.Add(&r);
        checks.TurnOn(0);
    }
    bool ShowsMark(short i, const Rect& mark) {
        return ShowsAsIn(marksMap, checks.MarkRect(i), mark);
    }

    CheckList checks;
};

TEST_F(Checks, APressTogglesOnlyWhenReleasedInside) {
    checks.Draw(0);
    EXPECT_TRUE(ShowsMark(0, widgets::kMarkOff));
    MoveInto(widgets::kSound);
    PressHere();
    Script({Do([] { HeadlessMouseUp(); })});
    EXPECT_EQ(checks.CheckClick(0, nullptr), 0);
    EXPECT_EQ(checks.GetState(0), 1);
    EXPECT_TRUE(ShowsMark(0, widgets::kMarkOn));
    // Dragged out before the release: withdrawn.
    PressHere();
    Script({Do([] { MoveTo(400, 400); }), Polls(8), Do([] { HeadlessMouseUp(); })});
    EXPECT_EQ(checks.CheckClick(0, nullptr), -1);
    EXPECT_EQ(checks.GetState(0), 1);
    EXPECT_TRUE(ShowsMark(0, widgets::kMarkOn));
    // Out and back in: it counts again.
    MoveInto(widgets::kSound);
    PressHere();
    Script({Do([] { MoveTo(400, 400); }), Until([this] { return checks.Clicked(0) == 0; }),
            Polls(8), Do([] { MoveInto(widgets::kSound); }),
            Until([this] { return checks.Clicked(0) != 0; }), Do([] { HeadlessMouseUp(); })});
    EXPECT_EQ(checks.CheckClick(0, nullptr), 0);
    EXPECT_EQ(checks.GetState(0), 0);
}

// The quit ends the press as a release outside the box would: its mark
// stays as it was.
TEST_F(Checks, APressHeldForGoodEndsWithdrawnAtAQuit) {
    for (const QuitBy by : kQuits) {
        MoveInto(widgets::kSound);
        checks.GoTo(0, 0);
        const short before = checks.GetState(0);
        HeldUntilQuit held(by);
        EXPECT_EQ(checks.ClickLoop(1), 0);
        EXPECT_EQ(HeldUntilQuit::passes(), 3);
        EXPECT_EQ(checks.GetState(0), before);
    }
}

TEST_F(Checks, IncStateChecksAndDecStateUnchecks) {
    EXPECT_EQ(checks.IncState(1), 1);
    EXPECT_EQ(checks.IncState(1), 0); // checked already
    EXPECT_EQ(checks.GetState(1), 1);
    EXPECT_TRUE(ShowsMark(1, widgets::kMarkOn));
    EXPECT_EQ(checks.DecState(1), 1);
    EXPECT_EQ(checks.GetState(1), 0);
    EXPECT_EQ(checks.SetState(1, 5, 0), 1); // clamped to 1
    EXPECT_EQ(checks.GetState(1), 1);
}

} // namespace
