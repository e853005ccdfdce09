// The scrolling list on the sample widget screen: items 20 pixels high in
// a content area of 240 (12 shown at once), driven by scripted clicks,
// keys and wheel movement: scrolling by item, page, thumb and wheel within
// its limits, double clicks, keyboard focus, and the filter.
#include "engine/app/QN_ScrollList.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/QN_Mouse.h"
#include "tests/app/WidgetFixture.h"

namespace {

constexpr int kItemHeight = 20;
uint8_t gOpen, gSelect, gScroll;
SndCommand2* const kOpen = reinterpret_cast<SndCommand2*>(&gOpen);
SndCommand2* const kSelect = reinterpret_cast<SndCommand2*>(&gSelect);
SndCommand2* const kScroll = reinterpret_cast<SndCommand2*>(&gScroll);

// Each item a band of the content's width, drawn in a shade of its own.
void ItemProc(ScrollingList* list, void* item, Rect* rect, unsigned char draw,
              unsigned char selected, long) {
    if (!item)
        return;
    *rect = Rect{rect->bottom, list->contentRect.left, int16_t(rect->bottom + kItemHeight),
                 list->contentRect.right};
    if (draw) {
        const int n = *static_cast<int*>(item);
        const RGBColor color = selected ? RGBColor{0xFFFF, 0xE000, 0x8000}
                                        : RGBColor{uint16_t(0x4000 + n * 0x300), 0x8000, 0xA000};
        RGBForeColor(&color);
        PaintRect(rect);
    }
}

void PartProc(ScrollingList* list, long part, unsigned char highlighted, unsigned char) {
    const Rect* r = part == kUpArrowPart    ? &list->upRect
                    : part == kPageUpPart   ? &list->pageUpRect
                    : part == kThumbPart    ? &list->thumbRect
                    : part == kPageDownPart ? &list->pageDownRect
                                            : &list->downRect;
    const RGBColor color = part == kThumbPart ? RGBColor{0xB000, 0x3000, 0x2000}
                           : highlighted      ? RGBColor{0xFFFF, 0xFFFF, 0x8000}
                                              : RGBColor{0x9000, 0x8000, 0x6000};
    RGBForeColor(&color);
    PaintRect(r);
}

class Scrolling : public WidgetScreen {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WidgetScreen::SetUp());
        list.port = buildPMAP;
        list.openSound = kOpen;
        list.selectSound = kSelect;
        list.scrollSound = kScroll;
        list.contentRect = widgets::kListContent;
        list.upRect = widgets::kListUp;
        list.downRect = widgets::kListDown;
        list.pageUpRect = {widgets::kListUp.bottom, 560, widgets::kListUp.bottom, 576};
        list.pageDownRect = {widgets::kListDown.top, 560, widgets::kListDown.top, 576};
        list.thumbRect = {0, 560, 0, 576};
        list.thumbMinRect = {0, 0, 10, 16};
        list.itemProc = ItemProc;
        list.partProc = PartProc;
        Fill(40);
    }
    void TearDown() override {
        list.FreeList();
        WidgetScreen::TearDown();
    }

    void Fill(int n) {
        list.FreeList();
        values.resize(size_t(n));
        while (items.FirstItem())
            items.RemoveItem(items.FirstItem());
        for (int i = 0; i < n; ++i) {
            values[size_t(i)] = i;
            items.AddItem(&values[size_t(i)]);
        }
        list.SetList(&items);
        list.scrollV = 0;
        list.DrawEntries();
        list.DrawControls();
        played().clear();
    }
    void* Item(int i) { return &values[size_t(i)]; }

    // A press and release at the pointer, handled by the list.
    int32_t ClickHere() {
        PressHere();
        HeadlessMouseUp();
        return list.HandleEvents(mDownMask | mUpMask, &theEVENT);
    }
    int32_t Key(uint8_t code) {
        PlatformFlushEvents(everyEvent);
        HeadlessKeyDown(code);
        GetEvent(keyDownMask);
        HeadlessKeyUp(code);
        return list.HandleEvents(keyDownMask | autoKeyMask, &theEVENT);
    }

    ScrollingList list{0};
    ScrollingList::ItemList items;
    std::vector<int> values;
};

TEST_F(Scrolling, ItemsCountOnlyWhatTheFilterShows) {
    EXPECT_EQ(list.NumItems(), 40);
    EXPECT_EQ(list.GetItem(5), Item(5));
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(40), nullptr);
    EXPECT_EQ(list.GetEntry(Item(7)), 7);
    int stranger = 99;
    EXPECT_EQ(list.GetEntry(&stranger), -1);
    EXPECT_EQ(list.SetCurrentItem(&stranger), -1);
    EXPECT_EQ(list.CurrentItem(), nullptr);
    // Odd items only.
    list.filterProc = [](ScrollingList*, void* item) { return long(*static_cast<int*>(item) % 2); };
    EXPECT_EQ(list.NumItems(), 20);
    EXPECT_EQ(list.FirstItem(), Item(1));
    EXPECT_EQ(list.NextItem(Item(1)), Item(3));
    EXPECT_EQ(list.PrevItem(Item(3)), Item(1));
    EXPECT_EQ(list.LastItem(), Item(39));
    EXPECT_EQ(list.GetEntry(Item(2)), -1);
    // None at all: nothing to find, and the wheel passes the event on.
    list.filterProc = [](ScrollingList*, void*) { return 0L; };
    EXPECT_EQ(list.NumItems(), 0);
    EXPECT_EQ(list.FirstItem(), nullptr);
    EXPECT_EQ(list.GetEntry(Item(1)), -1);
    const WheelEvent wheel{{150, 400}, kWheelAxisVertical, -1, 0};
    EXPECT_EQ(ScrollingList::ScrollWheelHandler(&wheel, &list), kWheelNotHandled);
    EXPECT_EQ(list.GetHeight(), 0);
}

TEST_F(Scrolling, ScrollPixelsStaysBetweenTheTopAndTheLastItemAtTheBottom) {
    EXPECT_EQ(list.GetHeight(), 800);
    EXPECT_EQ(list.ScrollPixels(100000), 560); // the last item ends at the content's bottom
    Rect last;
    ASSERT_TRUE(list.GetItemRect(list.LastItem(), &last));
    EXPECT_EQ(last.bottom, widgets::kListContent.bottom);
    EXPECT_EQ(list.ScrollPixels(-100000), -560);
    EXPECT_EQ(list.GetScroll(), 0);
    EXPECT_EQ(list.ScrollToPixel(45), 45);
    // An item fully shown does not move the list.
    EXPECT_EQ(list.ScrollToItem(Item(5)), 0);
    EXPECT_EQ(list.GetScroll(), 45);
    // Content shorter than the view stays at the top.
    Fill(5);
    EXPECT_EQ(list.ScrollPixels(50), 0);
    EXPECT_EQ(list.GetScroll(), 0);
}

TEST_F(Scrolling, TheThumbShowsTheShareAndThePlaceOfTheView) {
    // Track 76..284 (208); 240 of 800 shown: a thumb of 62.
    list.UpdateList(0);
    EXPECT_EQ(list.thumbRect.top, 76);
    EXPECT_EQ(list.thumbRect.bottom - list.thumbRect.top, 62);
    EXPECT_EQ(list.pageUpRect.bottom, list.thumbRect.top);
    EXPECT_EQ(list.pageDownRect.top, list.thumbRect.bottom);
    list.ScrollToPixel(560);
    list.UpdateList(0);
    EXPECT_EQ(list.thumbRect.bottom, 284);
    // Content that fits: the thumb covers the whole track.
    Fill(5);
    list.UpdateList(0);
    EXPECT_EQ(list.thumbRect.top, 76);
    EXPECT_EQ(list.thumbRect.bottom, 284);
}

TEST_F(Scrolling, TheArrowsScrollByOneItem) {
    MoveInto(widgets::kListDown);
    EXPECT_EQ(ClickHere(), kListDownClicked);
    EXPECT_EQ(list.GetScroll(), kItemHeight);
    ASSERT_FALSE(played().empty());
    EXPECT_EQ(played().back().sound, kScroll);
    MoveInto(widgets::kListUp);
    EXPECT_EQ(ClickHere(), kListUpClicked);
    EXPECT_EQ(list.GetScroll(), 0);
    played().clear();
    EXPECT_EQ(ClickHere(), kListUpClicked); // at the top: nothing moves, nothing sounds
    EXPECT_EQ(list.GetScroll(), 0);
    EXPECT_TRUE(played().empty());
}

TEST_F(Scrolling, APressReleasedOffItsArrowDoesNothing) {
    MoveInto(widgets::kListDown);
    PressHere();
    Script({Do([] { MoveTo(100, 100); }), Polls(8), Do([] { HeadlessMouseUp(); })});
    EXPECT_EQ(list.HandleEvents(mDownMask, &theEVENT), kListNoAction);
    EXPECT_EQ(list.GetScroll(), 0);
}

TEST_F(Scrolling, PagesMoveTheBottomItemToTheTopAndBack) {
    list.UpdateList(0);
    MoveTo(568, 250); // the track below the thumb
    EXPECT_EQ(ClickHere(), kListPageDownClicked);
    EXPECT_EQ(list.GetScroll(), 11 * kItemHeight); // item 11 was at the bottom
    EXPECT_EQ(list.TopItem(), Item(11));
    list.UpdateList(0);
    MoveTo(568, 80); // above the thumb
    EXPECT_EQ(ClickHere(), kListPageUpClicked);
    EXPECT_EQ(list.GetScroll(), 0);
    EXPECT_EQ(list.BottomItem(), Item(11));
}

TEST_F(Scrolling, DraggingTheThumbScrollsInProportion) {
    list.UpdateList(0);
    MoveTo(568, 76 + 10);
    PressHere();
    // 146 pixels of travel for 560 of scrolling: 73 down is half way.
    Script({Do([] { MoveTo(568, 76 + 10 + 73); }),
            Until([this] { return list.GetScroll() == 280; }), Do([] { MoveTo(568, 479); }),
            Until([this] { return list.GetScroll() == 560; }), Do([] { HeadlessMouseUp(); })});
    EXPECT_EQ(list.HandleEvents(mDownMask, &theEVENT), kListThumbDragged);
    EXPECT_TRUE(ScriptDone());
    EXPECT_EQ(list.GetScroll(), 560);
    // Content that fits: any drag scrolls to the top.
    Fill(5);
    list.UpdateList(0);
    MoveTo(568, 150);
    PressHere();
    Script({Do([] { MoveTo(568, 250); }), Polls(8), Do([] { HeadlessMouseUp(); })});
    EXPECT_EQ(list.HandleEvents(mDownMask, &theEVENT), kListThumbDragged);
    EXPECT_EQ(list.GetScroll(), 0);
}

TEST_F(Scrolling, TheWheelScrollsByTheFirstItemsHeightOverTheList) {
    MoveInto(widgets::kListContent);
    HeadlessMouseWheel(kWheelAxisVertical, -2); // toward the user: down the list
    EXPECT_EQ(list.GetScroll(), 2 * kItemHeight);
    HeadlessMouseWheel(kWheelAxisVertical, 1);
    EXPECT_EQ(list.GetScroll(), kItemHeight);
    HeadlessMouseWheel(kWheelAxisVertical, -100);
    EXPECT_EQ(list.GetScroll(), 560);
    HeadlessMouseWheel(kWheelAxisVertical, 100);
    EXPECT_EQ(list.GetScroll(), 0);
    // Sideways, or away from the list: passed on.
    HeadlessMouseWheel(kWheelAxisHorizontal, -1);
    MoveTo(100, 100);
    HeadlessMouseWheel(kWheelAxisVertical, -1);
    EXPECT_EQ(list.GetScroll(), 0);
    const WheelEvent away{{100, 100}, kWheelAxisVertical, -1, 0};
    EXPECT_FALSE(PlatformDispatchWheel(away));
    // A hidden list takes no wheel.
    list.Hide();
    MoveInto(widgets::kListContent);
    HeadlessMouseWheel(kWheelAxisVertical, -1);
    EXPECT_EQ(list.GetScroll(), 0);
}

TEST_F(Scrolling, TheWheelHandlerLeavesWithTheList) {
    const int before = PlatformWheelHandlerCount();
    {
        ScrollingList other(0);
        EXPECT_EQ(PlatformWheelHandlerCount(), before + 1);
        other.Init(0); // once only
        EXPECT_EQ(PlatformWheelHandlerCount(), before + 1);
    }
    EXPECT_EQ(PlatformWheelHandlerCount(), before);
}

TEST_F(Scrolling, ASecondClickOnTheSameItemInTimeOpensIt) {
    MoveTo(400, 60 + 3 * kItemHeight + 5); // item 3
    EXPECT_EQ(ClickHere(), kListItemSelected);
    EXPECT_EQ(list.CurrentItem(), Item(3));
    EXPECT_EQ(list.CurrentPart(), kListPart);
    clock.Advance(10 * 1000000 / 60);
    played().clear();
    EXPECT_EQ(ClickHere(), kListItemOpened);
    ASSERT_FALSE(played().empty());
    EXPECT_EQ(played().front().sound, kOpen);
    // Another item within the time is only selected.
    MoveTo(400, 60 + 4 * kItemHeight + 5);
    clock.Advance(5 * 1000000 / 60);
    EXPECT_EQ(ClickHere(), kListItemSelected);
    EXPECT_EQ(list.CurrentItem(), Item(4));
    // The same item after the double-click time: selected again.
    clock.Advance((GetDblTime() + 2) * 1000000 / 60);
    EXPECT_EQ(ClickHere(), kListItemSelected);
}

TEST_F(Scrolling, KeysMoveTheSelectionAndTheFocusAndReturnActs) {
    list.SetPart(kListPart);
    EXPECT_EQ(Key(kKeyCodeUpArrow), kListNoAction);
    EXPECT_EQ(list.CurrentItem(), Item(39)); // none current: the last
    EXPECT_EQ(list.GetScroll(), 560);        // and scrolled into view
    list.SetCurrentItem(nullptr);
    Key(kKeyCodeDownArrow);
    EXPECT_EQ(list.CurrentItem(), Item(0)); // none current: the first
    EXPECT_EQ(list.GetScroll(), 0);
    Key(kKeyCodeDownArrow);
    EXPECT_EQ(list.CurrentItem(), Item(1));
    played().clear();
    EXPECT_EQ(Key(kKeyCodeReturn), kListItemOpenedByKey);
    EXPECT_EQ(played().front().sound, kOpen);
    // In the scroll bar the arrows move the focus, within its ends.
    list.SetPart(kPageUpPart);
    Key(kKeyCodeUpArrow);
    EXPECT_EQ(list.CurrentPart(), kUpArrowPart);
    Key(kKeyCodeUpArrow);
    EXPECT_EQ(list.CurrentPart(), kUpArrowPart);
    list.SetPart(kDownArrowPart);
    Key(kKeyCodeDownArrow);
    EXPECT_EQ(list.CurrentPart(), kDownArrowPart);
    EXPECT_EQ(Key(kKeyCodeEnter), kListDownByKey);
    EXPECT_EQ(list.GetScroll(), kItemHeight);
}

TEST_F(Scrolling, TheMouseFocusesThePartUnderIt) {
    MoveInto(widgets::kListUp);
    EXPECT_EQ(list.CheckMouse(), kUpArrowPart);
    EXPECT_EQ(list.CheckMouse(), 0); // standing still
    EXPECT_EQ(played().back().sound, kSelect);
    MoveInto(widgets::kListContent);
    EXPECT_EQ(list.CheckMouse(), kListPart);
    MoveTo(10, 10);
    EXPECT_EQ(list.CheckMouse(), 0);
    EXPECT_EQ(list.CurrentPart(), kListPart);
}

} // namespace
