// The scrolling list: its rows and arrows, scrolling, the mouse (clicks,
// double clicks, the held button), the keys, the pad's highlight, the
// choice's blink and the roster's columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Mouse.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Resources.h"
#include "game/shell/GH3_Choosers.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_MainScreen.h"
#include "tests/game/PlayFixture.h"

namespace {

class ListTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        heroINPUT.Reset();
        ReleaseButton();
        // The pad's holds are the program's: a pass with nothing held ends
        // any hold an earlier test left.
        list.CheckInputs(nullptr, nullptr);
        list.frameRect = {40, 200, 400, 460};
        list.SetupRects(1);
    }
    void TearDown() override {
        heroINPUT.Reset();
        ReleaseButton();
    }

    // n entries "E0", "E1", ... on screen; no choosing by one click.
    void Fill(int16_t n) {
        list.Init(n);
        for (int16_t i = 0; i < n; ++i)
            CToPStr(("E" + std::to_string(i)).c_str(), list.entryStr[i]);
        list.active = 1;
    }

    // A mouse down at (h, v) of the picture, a second after the last event
    // unless soon is set.
    EventRecord Click(int16_t h, int16_t v, bool soon = false) {
        Clock().Advance(soon ? 100000 : 1000000);
        SetMouse(Point{v, h});
        EventRecord e = {};
        e.what = mouseDown;
        e.when = PlatformTickCount();
        e.where = GetGlobalMouse();
        return e;
    }
    static EventRecord Key(uint8_t code, uint16_t what = keyDown) {
        EventRecord e = {};
        e.what = what;
        e.message = uint32_t(code) << 8;
        e.when = PlatformTickCount();
        return e;
    }
    static EventRecord Nothing() {
        EventRecord e = {};
        e.when = PlatformTickCount();
        return e;
    }
    static void ReleaseButton() {
        if (StillDown2())
            HeadlessMouseUp();
        PlatformFlushEvents(everyEvent);
    }
    // The centre of visible row r.
    Point RowCentre(int16_t r) const {
        const Rect& b = list.entryRect[r];
        return Point{int16_t((b.top + b.bottom) / 2), int16_t((b.left + b.right) / 2)};
    }
    uint8_t ClickRow(int16_t r, uint8_t* kind, bool soon = false) {
        const Point p = RowCentre(r);
        EventRecord e = Click(p.h, p.v, soon);
        return list.HandleEvents(kind, 0, &e);
    }

    GH3List list;
};

TEST_F(ListTest, RowsBendAlongTheScrollAndTheArrowsSitAboveAndBelow) {
    EXPECT_EQ(list.rows, 10);
    const Rect& first = list.entryRect[0];
    EXPECT_EQ(first.left, 228);
    EXPECT_EQ(first.top, 88);
    EXPECT_EQ(first.right - first.left, 196);
    EXPECT_EQ(first.bottom - first.top, 20);
    const int16_t bends[10] = {0, 0, 0, 0, 0, 0, 2, 4, 6, 8};
    for (int16_t r = 0; r < 10; ++r) {
        EXPECT_EQ(list.entryRect[r].left, 228 + bends[r]) << r;
        EXPECT_EQ(list.entryRect[r].top, 88 + 22 * r) << r;
    }
    const Rect& last = list.entryRect[9];
    EXPECT_EQ(list.upZoneRect.top, 54);
    EXPECT_EQ(list.upZoneRect.left, 228 + 98 - 100);
    EXPECT_EQ(list.downZoneRect.top, last.bottom + 2);
    EXPECT_EQ(list.downZoneRect.left, 236 + 98 - 100);
    EXPECT_EQ(list.upArrowRect.top, 78);
    EXPECT_EQ(list.upArrowRect.left, 228 + 98 - 8);
    EXPECT_EQ(list.downArrowRect.top, last.bottom - 4);
    EXPECT_EQ(list.downArrowRect.right - list.downArrowRect.left, 16);
}

TEST_F(ListTest, ArrowsShowWhatIsLeftAndScrollingStopsAtTheEnds) {
    struct Case {
        int16_t count;
        int32_t delta;
        int16_t top;     // after the scroll
        int32_t pending; // what stays of the delta
        uint8_t up, down;
    };
    const Case cases[] = {
        {0, 1, 0, 1, 0, 0},  {10, 1, 0, 1, 0, 0},   {11, 0, 0, 0, 0, 1},  {11, 1, 1, 0, 1, 0},
        {11, 5, 1, 0, 1, 0}, {30, 25, 20, 0, 1, 0}, {30, -4, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Fill(c.count);
        list.scrollDelta = c.delta;
        list.Scroll(0);
        EXPECT_EQ(list.top, c.top) << c.count << " " << c.delta;
        EXPECT_EQ(list.scrollDelta, c.pending) << c.count << " " << c.delta;
        EXPECT_EQ(list.ArrowOn(0), c.up) << c.count << " " << c.delta;
        EXPECT_EQ(list.ArrowOn(1), c.down) << c.count << " " << c.delta;
    }
    // Pressing the down zone again and again never passes the end.
    Fill(11);
    for (int i = 0; i < 4; ++i) {
        EventRecord e = Click(list.downZoneRect.left + 5, list.downZoneRect.top + 5);
        list.HandleEvents(nullptr, 0, &e);
        ReleaseButton();
    }
    EXPECT_EQ(list.top, 1);
}

TEST_F(ListTest, ClicksSelectChooseOnASecondClickAndClearOffTheRows) {
    Fill(5);
    uint8_t kind = 0;
    EXPECT_EQ(ClickRow(1, &kind), 1);
    EXPECT_EQ(list.selection, 1);
    EXPECT_EQ(kind, 0);
    ReleaseButton();
    // Quickly on another row: only selected.
    EXPECT_EQ(ClickRow(3, &kind, true), 1);
    EXPECT_EQ(list.selection, 3);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(list.chosen, 0);
    ReleaseButton();
    // Quickly on the same row: chosen.
    EXPECT_EQ(ClickRow(3, &kind, true), 0);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(list.chosen, 2);
    ReleaseButton();
    // A row without an entry, inside the scroll: the selection goes.
    list.chosen = 0;
    kind = 0;
    EXPECT_EQ(ClickRow(7, &kind), 1);
    EXPECT_EQ(list.selection, -1);
    ReleaseButton();
    // Outside the scroll nothing changes.
    list.selection = 2;
    EventRecord outside = Click(10, 10);
    EXPECT_EQ(list.HandleEvents(&kind, 0, &outside), 0);
    EXPECT_EQ(list.selection, 2);
    ReleaseButton();
    // With quickChoose one click chooses.
    list.quickChoose = 1;
    EXPECT_EQ(ClickRow(4, &kind), 1);
    EXPECT_EQ(list.chosen, 2);
    EXPECT_EQ(kind, 2);
    ReleaseButton();
    // Done (after the blink, or cancelled): presses are passed by.
    list.done = 1;
    EXPECT_EQ(ClickRow(0, &kind), 0);
    EXPECT_EQ(list.selection, 4);
}

TEST_F(ListTest, AHeldArrowScrollsOnceThenWaitsFivePassesThenScrollsEachPass) {
    Fill(20);
    const Rect& arrow = list.downArrowRect;
    EventRecord press = Click(arrow.left + 4, arrow.top + 4);
    HeadlessMouseDown();
    list.HandleEvents(nullptr, 0, &press);
    std::vector<int16_t> tops = {list.top};
    for (int pass = 0; pass < 9; ++pass) {
        EventRecord idle = Nothing();
        list.HandleEvents(nullptr, 0, &idle);
        tops.push_back(list.top);
    }
    EXPECT_EQ(tops, (std::vector<int16_t>{1, 1, 1, 1, 1, 1, 2, 3, 4, 5}));
    // Let go: no more scrolling.
    ReleaseButton();
    EventRecord idle = Nothing();
    list.HandleEvents(nullptr, 0, &idle);
    list.HandleEvents(nullptr, 0, &idle);
    EXPECT_EQ(list.top, 5);
}

TEST_F(ListTest, KeysMoveAndChooseOnlyWithASelection) {
    Fill(12);
    uint8_t kind = 0;
    EventRecord down = Key(0x7D);
    EventRecord ret = Key(0x24);
    EXPECT_EQ(list.HandleEvents(&kind, 0, &ret), 0);
    EXPECT_EQ(list.HandleEvents(&kind, 0, &down), 0);
    EXPECT_EQ(list.selection, -1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(list.chosen, 0);

    list.selection = 9;
    EXPECT_EQ(list.HandleEvents(&kind, 0, &down), 1);
    EXPECT_EQ(list.selection, 10);
    EXPECT_EQ(list.top, 1); // scrolled to show it
    EventRecord repeat = Key(0x7E, autoKey);
    EXPECT_EQ(list.HandleEvents(&kind, 0, &repeat), 1);
    EXPECT_EQ(list.selection, 9);
    EventRecord enter = Key(0x4C);
    list.HandleEvents(&kind, 0, &enter);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(list.chosen, 1);
    // The last entry goes no further.
    list.selection = 11;
    EXPECT_EQ(list.HandleEvents(&kind, 0, &down), 0);
    EXPECT_EQ(list.selection, 11);
}

TEST_F(ListTest, ThePadWalksRowsAndArrowsAndAsksToLeaveAtTheEnd) {
    // A short list: down on the last entry asks to leave, before moving.
    Fill(3);
    list.GoTo(2);
    Point dir = {0, 0};
    heroINPUT.down = 1;
    list.CheckInputs(&dir, nullptr);
    EXPECT_EQ(dir.v, 1);
    EXPECT_EQ(list.cursorRow, 2);
    // Held: no second move.
    dir = {0, 0};
    list.CheckInputs(&dir, nullptr);
    EXPECT_EQ(dir.v, 0);
    heroINPUT.Reset();
    list.CheckInputs(&dir, nullptr);

    // A long one: the last row leads to the down arrow, whose press scrolls.
    Fill(15);
    list.GoTo(9);
    heroINPUT.down = 1;
    dir = {0, 0};
    list.CheckInputs(&dir, nullptr);
    EXPECT_EQ(dir.v, 0);
    EXPECT_EQ(list.cursorArrow, 1);
    EXPECT_EQ(list.cursorRow, -1);
    heroINPUT.Reset();
    list.CheckInputs(&dir, nullptr);
    heroINPUT.shoot = 1;
    EXPECT_EQ(list.CheckInputs(&dir, nullptr), 0);
    EXPECT_EQ(list.scrollDelta, 1);
    EventRecord idle = Nothing();
    list.HandleEvents(nullptr, 0, &idle);
    EXPECT_EQ(list.top, 1);
    heroINPUT.Reset();
    list.CheckInputs(&dir, nullptr);
    // Up from the arrow comes back to the last row; a press selects it.
    heroINPUT.up = 1;
    list.CheckInputs(&dir, nullptr);
    EXPECT_EQ(list.cursorRow, 9);
    heroINPUT.Reset();
    list.CheckInputs(&dir, nullptr);
    heroINPUT.action = 1;
    uint8_t kind = 0;
    EXPECT_EQ(list.CheckInputs(&dir, &kind), 1);
    EXPECT_EQ(list.selection, 10);
    EXPECT_EQ(kind, 0); // choosing needs quickChoose
    EXPECT_EQ(list.chosen, 0);
}

TEST_F(ListTest, AnEmptyListHasNoArrowsAndItsPadPressSelectsTheEmptyRow) {
    Fill(0);
    EXPECT_EQ(list.Next(), 0);
    EXPECT_EQ(list.GoToLast(), 0);
    EXPECT_EQ(list.cursorRow, -1);
    EXPECT_EQ(list.ArrowOn(0) + list.ArrowOn(1), 0);
    // The owners must not read an entry for it (the choosers cancel).
    EXPECT_EQ(list.GoTo(0), 1);
    list.quickChoose = 1;
    heroINPUT.shoot = 1;
    uint8_t kind = 0;
    EXPECT_EQ(list.CheckInputs(nullptr, &kind), 1);
    EXPECT_EQ(list.selection, 0);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(list.EntryRect().right - list.EntryRect().left, 196);
}

TEST_F(ListTest, AChoiceBlinksOnTheFirstAndThirdDrawThenTheListIsDone) {
    PixMapHandle map = nullptr;
    Rect bounds = {0, 0, 480, 640};
    ASSERT_EQ(CreatePixMap(16, &map, &bounds, 0, 1, 1), noErr);
    Fill(4);
    list.drawMap = map;
    list.selection = 1;
    list.chosen = 2;
    // A point of the row away from its text and its frame.
    const Rect row = list.entryRect[1];
    const int16_t h = int16_t(row.right - 8), v = int16_t(row.top + 10);
    std::vector<uint32_t> shades;
    std::vector<uint8_t> done;
    for (int draw = 0; draw < 4; ++draw) {
        // White, as the owner puts the background back each pass.
        PushPort();
        SetPort_(map, nullptr);
        EraseRect(&bounds);
        PopPort();
        list.DrawEntries();
        shades.push_back(GetPixelValue(*map, h, v));
        done.push_back(list.done);
    }
    const uint32_t white = 0x7FFF;
    EXPECT_NE(shades[0], white);
    EXPECT_LT(shades[0] & 0x1F, 0x1F); // darker
    EXPECT_GT(shades[0] & 0x1F, 0x14); // by about a quarter
    EXPECT_EQ(shades[1], white);
    EXPECT_EQ(shades[2], shades[0]);
    EXPECT_EQ(shades[3], white);
    EXPECT_EQ(done, (std::vector<uint8_t>{0, 0, 1, 1}));
    DestroyPixMap(&map);
}

TEST_F(ListTest, TheArrowsPulseInEightsBetweenNothingAndWhole) {
    Fill(11);
    list.arrowMap = guiPMAP;
    list.drawMap = buildPMAP;
    std::vector<uint16_t> alphas;
    for (int i = 0; i < 9; ++i) {
        list.DrawArrows();
        alphas.push_back(list.arrowTint.a);
    }
    EXPECT_EQ(alphas, (std::vector<uint16_t>{8, 16, 24, 32, 24, 16, 8, 0, 8}));
}

// The wheel goes to an open chooser's list under the pointer before the
// roster, which takes it only on the main screen.
TEST_F(ListTest, TheWheelScrollsTheOpenChoosersListFirst) {
    const Rect frame = {40, 200, 400, 460};
    demoLIST.frameRect = levelsLIST.frameRect = frame;
    demoLIST.scrollDelta = levelsLIST.scrollDelta = 0;
    SetMouse(Point{200, 300});
    WheelEvent wheel = {GetGlobalMouse(), kWheelAxisVertical, 2, 0};
    struct Case {
        uint8_t demoActive, levelsActive;
        int32_t demoDelta, levelsDelta;
    };
    const Case cases[] = {{1, 1, -2, 0}, {0, 1, 0, -2}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        demoLIST.active = c.demoActive;
        levelsLIST.active = c.levelsActive;
        demoLIST.scrollDelta = levelsLIST.scrollDelta = 0;
        EXPECT_EQ(ScrollWheelHandler(&wheel, nullptr), noErr);
        EXPECT_EQ(demoLIST.scrollDelta, c.demoDelta);
        EXPECT_EQ(levelsLIST.scrollDelta, c.levelsDelta);
    }
    demoLIST.active = levelsLIST.active = 0;
}

// The roster's columns: a skill outside 0 to 3 (a damaged profile) draws no
// abbreviation, where a known one does.
TEST_F(ListTest, TheRosterDrawsNoSkillOutsideZeroToThree) {
    HeroList roster;
    roster.frameRect = list.frameRect;
    roster.SetupRects(1);
    roster.Init(3);
    const int8_t skills[3] = {1, 7, -1};
    for (int16_t i = 0; i < 3; ++i) {
        CToPStr("A", roster.entryStr[i]);
        roster.skill[i] = skills[i];
    }
    roster.details = roster.active = 1;
    roster.font = chanceryFONT;
    roster.drawMap = buildPMAP;
    PushPort();
    SetPort_(buildPMAP, nullptr);
    EraseRect(&roster.frameRect);
    PopPort();
    roster.DrawEntries();
    for (int16_t r = 0; r < 3; ++r) {
        const Rect& row = roster.entryRect[r];
        int inked = 0;
        for (int16_t v = row.top; v < row.bottom; ++v)
            for (int16_t h = int16_t(row.right - 96); h < row.right - 68; ++h)
                inked += GetPixelValue(*buildPMAP, h, v) != 0x7FFF;
        EXPECT_EQ(inked > 0, r == 0) << "skill " << int(skills[r]);
    }
}

} // namespace
