// ScrollingList: an owner-drawn list view. It shows the items of an atomic
// item list one below the other in a content rectangle, with a vertical
// scroll bar of five parts beside them, and keeps the selection, the
// vertical scroll position, a keyboard focus that moves between the items
// and the scroll-bar parts, double clicks, its sounds and mouse-wheel
// scrolling. The list knows nothing of what an item looks like: itemProc
// lays out and draws each item, partProc draws the scroll-bar parts, and
// filterProc (when set) hides items.
//
// Layout: itemProc gets the rectangle of the previous item (for the first,
// an empty one at contentRect's top left moved by the scroll offsets) and
// replaces it with its item's own, below the previous one; with draw set it
// also draws the item. Called with a null item, it is told that a drawing
// pass begins. The total height is the last item's bottom less the first
// rectangle's top.
//
// The caller feeds the list one event per pass (HandleEvents) and redraws
// it (DrawEntries, DrawControls) as the answer says; only the thumb's drag
// and the wheel redraw by themselves. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_AtomicList.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Mouse.h"
#include "engine/platform/QN_Offscreen.h"

struct SndCommand2;

// Parts: the items and the five parts of the scroll bar.
constexpr int32_t kListPart = 14;
constexpr int32_t kUpArrowPart = 15;
constexpr int32_t kPageUpPart = 16;
constexpr int32_t kThumbPart = 17;
constexpr int32_t kPageDownPart = 18;
constexpr int32_t kDownArrowPart = 19;

// The answers of HandleEvents.
constexpr int32_t kListNoAction = 0;
constexpr int32_t kListItemSelected = 1;
constexpr int32_t kListItemOpened = 2; // double click
constexpr int32_t kListItemOpenedByKey = 3;
constexpr int32_t kListUpClicked = 4; // 4, 6, 8, 10, 12: clicked;
constexpr int32_t kListUpByKey = 5;   // 5, 7, 9, 11, 13: by Return or Enter
constexpr int32_t kListPageUpClicked = 6;
constexpr int32_t kListPageUpByKey = 7;
constexpr int32_t kListThumbDragged = 8;
constexpr int32_t kListThumbByKey = 9;
constexpr int32_t kListPageDownClicked = 10;
constexpr int32_t kListPageDownByKey = 11;
constexpr int32_t kListDownClicked = 12;
constexpr int32_t kListDownByKey = 13;

class ScrollingList {
public:
    using ItemList = AtomicItemListTemplate<void*>;
    using ItemProc = void (*)(ScrollingList* list, void* item, Rect* rect, unsigned char draw,
                              unsigned char selected, long unused);
    using FilterProc = long (*)(ScrollingList* list, void* item);
    using PartProc = void (*)(ScrollingList* list, long part, unsigned char highlighted,
                              unsigned char pressed);

    explicit ScrollingList(unsigned char autoFlush);
    ~ScrollingList();
    ScrollingList(const ScrollingList&) = delete;
    ScrollingList& operator=(const ScrollingList&) = delete;

    // Clears every sound, rectangle, procedure, offset and the selection;
    // Geneva 14 plain, visible; installs the wheel handler once.
    void Init(unsigned char autoFlush);
    // Removes the wheel handler.
    void Dispose();
    unsigned char Visible() const { return visible; }
    void Show() { visible = 1; }
    void Hide() { visible = 0; }
    // The items shown (not owned); null for none.
    void SetList(ItemList* list);
    void FreeList() { items = nullptr; }

    // Items are the entries of the list that filterProc (when set) passes.
    int32_t NumItems() const;
    void* FirstItem() const;
    void* LastItem() const;
    void* NextItem(void* item) const;
    void* PrevItem(void* item) const;
    // The item at position n (from 0); null for -1 or past the end.
    void* GetItem(int32_t n) const;
    // The item's position; -1 when it is not an item of the list.
    int32_t GetEntry(void* item) const;
    void* CurrentItem() const { return currentItem; }
    // Selects the item when it is in the list, else nothing; its position or -1.
    int32_t SetCurrentItem(void* item);
    int32_t CurrentPart() const { return currentPart; }
    void SetPart(int32_t part) { currentPart = part; }
    int32_t GetScroll() const { return scrollV; }

    // Lays out (and with draw, draws) every item and places the thumb;
    // answers the total height. A hidden list does not draw.
    int32_t UpdateList(unsigned char draw);
    int32_t GetHeight() { return UpdateList(0); }
    int32_t DrawEntries() { return UpdateList(1); }
    // Draws the five scroll-bar parts of a visible list.
    void DrawControls();
    // The first item whose rectangle holds the point.
    void* FindItem(short h, short v);
    void* TopItem();
    void* BottomItem();
    // The item's rectangle in the present layout; 0 when it is not an item.
    unsigned char GetItemRect(void* item, Rect* r);
    // Scrolls just far enough to show the item; the pixels moved.
    int32_t ScrollToItem(void* item);
    // One item down or up; the change of the scroll position.
    int32_t ScrollNext();
    int32_t ScrollPrev();
    int32_t ScrollFirst() { return ScrollToItem(FirstItem()); }
    int32_t ScrollLast() { return ScrollToItem(LastItem()); }
    int32_t ScrollToSelection() { return ScrollToItem(currentItem); }
    // Moves the scroll position by d, kept between 0 and the total height
    // less the visible height; the change.
    int32_t ScrollPixels(int32_t d);
    int32_t ScrollToPixel(int32_t p) { return ScrollPixels(p - scrollV); }
    // Focuses the part under the mouse when the mouse moved or a click is
    // pending; its code, or 0.
    int32_t CheckMouse();
    // One event step for the event kinds of the mask (mouse down 2, up 4,
    // key down 8, up 16, auto-key 32); an action code (kList...).
    int32_t HandleEvents(unsigned short mask, EventRecord* ev);
    // The wheel handler: scrolls a visible list with items by the first
    // item's height per step when the pointer is over one of its parts.
    static OSStatus ScrollWheelHandler(const WheelEvent* event, void* list);

    // ---- Fields ----

    PixMapHandle port = nullptr; // the list draws into this map's world
    SndCommand2* openSound = nullptr;
    SndCommand2* selectSound = nullptr;
    SndCommand2* scrollSound = nullptr;
    Rect contentRect = {0, 0, 0, 0};
    Rect upRect = {0, 0, 0, 0};
    Rect downRect = {0, 0, 0, 0};
    Rect pageUpRect = {0, 0, 0, 0};   // its top is the track's top
    Rect pageDownRect = {0, 0, 0, 0}; // its bottom is the track's bottom
    Rect thumbRect = {0, 0, 0, 0};
    Rect thumbMinRect = {0, 0, 0, 0}; // its height is the thumb's least length
    short textFont = 0;
    short textSize = 0;
    short textFace = 0;
    unsigned char autoFlush = 0; // 0: the thumb's drag presents each pass
    int32_t cycle = 0;
    ItemProc itemProc = nullptr;
    FilterProc filterProc = nullptr;
    PartProc partProc = nullptr;
    uint32_t lastClickTime = 0;
    int32_t cyclePeriod = 24;
    int32_t scrollH = 0;
    int32_t scrollV = 0;
    ItemList* items = nullptr;
    void* currentItem = nullptr;
    void* previousItem = nullptr;
    unsigned char autoRepeat = 0;
    unsigned char holdCount = 0;
    int32_t currentPart = 0;
    Point lastMouse = {0, 0};
    unsigned char visible = 0;
    WheelHandler wheelUPP = nullptr;
    WheelHandlerRef wheelHandler = nullptr;

private:
    bool Shown(void* item) const;
    // Lays the items out up to stop (all when null); the rectangle of the
    // last item laid out, and whether stop was reached.
    bool Layout(unsigned char draw, void* stop, Rect* last, int32_t* startTop);
    void PlayAt(SndCommand2* sound, const Rect& r);
    void PartAction(int32_t result);
    Rect* PartRect(int32_t part);
};
