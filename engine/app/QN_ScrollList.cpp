/*
 * Runs a scrolling list and its scroll bar, both drawn by procs the owner installs, over an
 * ItemList that filterProc can thin out. No item positions are stored: layout, hit tests and
 * scrolling walk the shown items from the first and let itemProc move one rectangle along. scrollV
 * is the single vertical position; UpdateList derives the thumb and the page areas from it, so it
 * must run after scrolling and before the bar is drawn or hit-tested. HandleEvents turns clicks
 * and keys into a result code, PartAction does the scrolling for that code, and the code goes back
 * to the caller.
 */
#include "engine/app/QN_ScrollList.h"

#include <algorithm>
#include <cstdint>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_Startup.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/core/QN_SoundLink.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"

namespace {

constexpr uint8_t kReturnKey = 0x24;
constexpr uint8_t kEnterKey = 0x4C;
constexpr uint8_t kUpArrowKey = 0x7E;
constexpr uint8_t kDownArrowKey = 0x7D;
constexpr uint16_t kMouseKinds = mDownMask | mUpMask;
constexpr uint16_t kKeyKinds = keyDownMask | keyUpMask | autoKeyMask;
// What the thumb's drag fetches: mouse down and up, key down and up, auto-key.
constexpr uint16_t kTrackMask = 62;

// Rectangles hold 16-bit coordinates; a far position sticks at the limit instead of wrapping round
// to a visible place.
int16_t Clamp16(int64_t value) {
    return int16_t(std::clamp<int64_t>(value, -32768, 32767));
}

// The message holds the key code in bits 8 to 15 and the character below: 0x7E1E gives 0x7E.
uint8_t KeyCodeOf(const EventRecord& ev) {
    return uint8_t((ev.message & keyCodeMask) >> 8);
}

bool IsKey(const EventRecord& ev, uint8_t code, bool repeats) {
    return (ev.what == keyDown || (repeats && ev.what == autoKey)) && KeyCodeOf(ev) == code;
}

// The list's pixel map as the port, with its text settings and, when
// given, a clip; all put back when it ends.
class ListPort {
public:
    ListPort(const ScrollingList& list, const Rect* clip) {
        PushPort();
        SetPort_(list.port, nullptr);
        PushTextParams();
        TextFont(list.textFont);
        TextSize(list.textSize);
        TextFace(list.textFace);
        if (clip) {
            saved_ = NewRgn();
            GetClip(saved_);
            ClipRect(clip);
        }
    }
    ~ListPort() {
        // Undone in reverse: clip and text settings go back while the list's port is still
        // current, and the port last.
        if (saved_) {
            SetClip(saved_);
            DisposeRgn(saved_);
        }
        PopTextParams();
        PopPort();
    }
    ListPort(const ListPort&) = delete;
    ListPort& operator=(const ListPort&) = delete;

private:
    RgnHandle saved_ = nullptr;
};

struct PartAndAction {
    int32_t part;
    int32_t action;
};
// Tried in order on a press, the first part under the mouse winning. The list part is missing
// because a click there selects instead of scrolling.
constexpr PartAndAction kScrollParts[] = {{kUpArrowPart, kListUpClicked},
                                          {kPageUpPart, kListPageUpClicked},
                                          {kThumbPart, kListThumbDragged},
                                          {kPageDownPart, kListPageDownClicked},
                                          {kDownArrowPart, kListDownClicked}};

} // namespace

ScrollingList::ScrollingList(unsigned char flush) {
    wheelUPP = nullptr;
    Init(flush);
}

ScrollingList::~ScrollingList() {
    Dispose();
}

void ScrollingList::Init(unsigned char flush) {
    openSound = selectSound = scrollSound = nullptr;
    contentRect = upRect = downRect = pageUpRect = pageDownRect = thumbRect = thumbMinRect =
        Rect{0, 0, 0, 0};
    itemProc = nullptr;
    filterProc = nullptr;
    partProc = nullptr;
    scrollH = scrollV = 0;
    items = nullptr;
    currentItem = previousItem = nullptr;
    currentPart = 0;
    cycle = 0;
    lastClickTime = 0;
    autoRepeat = holdCount = 0;
    textFont = genevaFONT;
    textSize = 14;
    textFace = 0;
    autoFlush = flush;
    cyclePeriod = 24;
    visible = 1;
    if (mainWIND)
        lastMouse = GetGameMouse();
    // A later Init keeps the handler already installed. The handler holds this object's address,
    // so the list must stay in place until Dispose.
    if (!wheelUPP) {
        wheelUPP = ScrollWheelHandler;
        wheelHandler = PlatformInstallWheelHandler(wheelUPP, this);
    }
}

void ScrollingList::Dispose() {
    // wheelUPP also marks the handler as installed, which lets the destructor follow an explicit
    // Dispose without removing it twice.
    if (!wheelUPP)
        return;
    PlatformRemoveWheelHandler(wheelHandler);
    wheelHandler = nullptr;
    wheelUPP = nullptr;
}

void ScrollingList::SetList(ItemList* list) {
    items = list;
    if (list)
        SetCurrentItem(currentItem);
}

// ---- Items -------------------------------------------------------------------------------------

bool ScrollingList::Shown(void* item) const {
    // Without a filter every item shows. The walks below go through here, so counts and entry
    // numbers cover shown items alone.
    return item && (!filterProc || filterProc(const_cast<ScrollingList*>(this), item) != 0);
}

void* ScrollingList::FirstItem() const {
    if (!items)
        return nullptr;
    void* item = items->FirstItem();
    while (item && !Shown(item))
        item = items->NextItem(item);
    return item;
}

void* ScrollingList::LastItem() const {
    if (!items)
        return nullptr;
    void* item = items->LastItem();
    while (item && !Shown(item))
        item = items->PrevItem(item);
    return item;
}

void* ScrollingList::NextItem(void* item) const {
    if (!items || !item)
        return nullptr;
    do
        item = items->NextItem(item);
    while (item && !Shown(item));
    return item;
}

void* ScrollingList::PrevItem(void* item) const {
    if (!items || !item)
        return nullptr;
    do
        item = items->PrevItem(item);
    while (item && !Shown(item));
    return item;
}

int32_t ScrollingList::NumItems() const {
    int32_t n = 0;
    for (void* item = FirstItem(); item; item = NextItem(item))
        ++n;
    return n;
}

void* ScrollingList::GetItem(int32_t n) const {
    if (n < 0)
        return nullptr;
    void* item = FirstItem();
    for (int32_t i = 0; item && i < n; ++i)
        item = NextItem(item);
    return item;
}

int32_t ScrollingList::GetEntry(void* item) const {
    // The inverse of GetItem: -1 stands for null, for an item the filter hides and for one that is
    // not in the list.
    if (!item)
        return -1;
    int32_t n = 0;
    for (void* each = FirstItem(); each; each = NextItem(each), ++n)
        if (each == item)
            return n;
    return -1;
}

int32_t ScrollingList::SetCurrentItem(void* item) {
    const int32_t entry = GetEntry(item);
    currentItem = entry >= 0 ? item : nullptr;
    return entry;
}

// ---- Layout ------------------------------------------------------------------------------------

bool ScrollingList::Layout(unsigned char draw, void* stop, Rect* last, int32_t* startTop) {
    const int16_t top = Clamp16(int64_t(contentRect.top) - scrollV);
    const int16_t left = Clamp16(int64_t(contentRect.left) - scrollH);
    // Starts as an empty rectangle at the scrolled origin: content top 100 and scrollV 30 give 70.
    // itemProc gets it with the previous item's values and sets it to its own item's place,
    // drawing too when draw is set.
    Rect r{top, left, top, left};
    if (startTop)
        *startTop = top;
    bool reached = false;
    for (void* item = FirstItem(); item; item = NextItem(item)) {
        if (itemProc)
            itemProc(this, item, &r, draw, item == currentItem ? 1 : 0, 0);
        // Stops before the next item moves r, so last is the rectangle of stop. A null stop
        // matches no item, and last then belongs to the final item.
        if (item == stop) {
            reached = true;
            break;
        }
    }
    *last = r;
    return reached;
}

int32_t ScrollingList::UpdateList(unsigned char draw) {
    // A hidden list is still measured, so its height and thumb stay current for when it shows.
    if (!visible)
        draw = 0;
    int32_t total;
    {
        const ListPort scope(*this, &contentRect);
        // A call with neither item nor rectangle comes before the items; an itemProc has to accept
        // it.
        if (itemProc)
            itemProc(this, nullptr, nullptr, draw, 0, 0);
        Rect last;
        int32_t startTop;
        Layout(draw, nullptr, &last, &startTop);
        total = int32_t(last.bottom) - startTop;
    }
    // The track's ends are pageUpRect.top and pageDownRect.bottom, which stay put; the edges
    // between them follow the thumb below.
    const int64_t trackLength = int64_t(pageDownRect.bottom) - pageUpRect.top;
    const int64_t shown = int64_t(contentRect.bottom) - contentRect.top;
    // The thumb takes the visible share of the track: 100 of 400 pixels shown on a track of 200
    // give 50.
    int64_t length = total > 0 ? shown * trackLength / total : trackLength;
    length = std::max<int64_t>(length, int64_t(thumbMinRect.bottom) - thumbMinRect.top);
    // Applied last, so that even the minimum thumb cannot outgrow a short track.
    length = std::min(length, trackLength);
    int64_t thumbTop = pageUpRect.top;
    // Maps scrollV from 0 to total - shown onto the free part of the track, rounded: with the
    // numbers above, scrollV 150 gives (150 * 150 + 150) / 300 = 75. A list that fits keeps the
    // thumb at the top.
    if (shown < total)
        thumbTop += ((trackLength - length) * scrollV + (total - shown) / 2) / (total - shown);
    thumbRect.top = Clamp16(thumbTop);
    thumbRect.bottom = Clamp16(thumbTop + length);
    pageUpRect.bottom = thumbRect.top;
    pageDownRect.top = thumbRect.bottom;
    return total;
}

void ScrollingList::DrawControls() {
    if (!visible)
        return;
    UpdateList(0);
    PushPort();
    SetPort_(port, nullptr);
    if (partProc)
        for (int32_t part = kUpArrowPart; part <= kDownArrowPart; ++part)
            partProc(this, part, part == currentPart ? 1 : 0, 0);
    PopPort();
}

void* ScrollingList::FindItem(short h, short v) {
    // Measures without a clip but with the list's text settings, on which itemProc's sizes may
    // depend.
    const ListPort scope(*this, nullptr);
    const int16_t top = Clamp16(int64_t(contentRect.top) - scrollV);
    const int16_t left = Clamp16(int64_t(contentRect.left) - scrollH);
    Rect r{top, left, top, left};
    const Point p{v, h};
    for (void* item = FirstItem(); item; item = NextItem(item)) {
        if (itemProc)
            itemProc(this, item, &r, 0, item == currentItem ? 1 : 0, 0);
        if (PointInRect(p, r))
            return item;
    }
    return nullptr;
}

void* ScrollingList::TopItem() {
    return FindItem(contentRect.left, contentRect.top);
}

void* ScrollingList::BottomItem() {
    // The bottom edge itself is outside a rectangle, so the last row inside is asked. The answer
    // is null when the items end above it.
    return FindItem(contentRect.left, short(contentRect.bottom - 1));
}

unsigned char ScrollingList::GetItemRect(void* item, Rect* r) {
    if (!item || !r)
        return 0;
    const ListPort scope(*this, nullptr);
    Rect last;
    // Measured into a local, so a failed search leaves r as it was.
    if (!Layout(0, item, &last, nullptr))
        return 0;
    *r = last;
    return 1;
}

// ---- Scrolling ---------------------------------------------------------------------------------

int32_t ScrollingList::ScrollToItem(void* item) {
    Rect r;
    if (!GetItemRect(item, &r))
        return 0;
    int32_t delta = 0;
    if (r.top < contentRect.top)
        delta = int32_t(contentRect.top) - r.top;
    // Second, so that it wins for an item taller than the content.
    if (r.bottom > contentRect.bottom)
        delta = int32_t(contentRect.bottom) - r.bottom;
    // A positive delta moves the items down and so lowers scrollV. Content from 100 to 200 and an
    // item from 190 to 220 give -20, and scrollV grows by 20.
    scrollV -= delta;
    return delta;
}

int32_t ScrollingList::ScrollNext() {
    const int32_t old = scrollV;
    void* bottom = BottomItem();
    ScrollToItem(bottom);
    // A bottom item that was cut off is brought into view first; only when it already showed in
    // full does the next one follow. At the end of the list nothing moves and the answer is 0.
    if (scrollV == old)
        ScrollToItem(NextItem(bottom));
    return scrollV - old;
}

int32_t ScrollingList::ScrollPrev() {
    const int32_t old = scrollV;
    void* top = TopItem();
    ScrollToItem(top);
    if (scrollV == old)
        ScrollToItem(PrevItem(top));
    return scrollV - old;
}

int32_t ScrollingList::ScrollPixels(int32_t d) {
    const int32_t old = scrollV;
    const int32_t wanted = int32_t(std::clamp<int64_t>(int64_t(scrollV) + d, 0, INT32_MAX));
    // The last item is measured unscrolled: far scroll positions would not
    // fit the rectangles' 16 bits.
    scrollV = 0;
    Rect last;
    const bool found = GetItemRect(GetItem(NumItems() - 1), &last);
    scrollV = wanted;
    if (!found) {
        scrollV = 0;
    } else {
        // With content from 0 to 100, a last item ending at 400 and 350 wanted, bottom is 50 and
        // scrollV goes back by 50 to 300.
        const int32_t bottom = int32_t(last.bottom) - scrollV;
        // The last item ends at the content's bottom, never above it.
        if (bottom < contentRect.bottom)
            scrollV = std::max(0, scrollV - (int32_t(contentRect.bottom) - bottom));
    }
    return scrollV - old;
}

// ---- Mouse and keys ----------------------------------------------------------------------------

Rect* ScrollingList::PartRect(int32_t part) {
    switch (part) {
    case kListPart:
        return &contentRect;
    case kUpArrowPart:
        return &upRect;
    case kPageUpPart:
        return &pageUpRect;
    case kThumbPart:
        return &thumbRect;
    case kPageDownPart:
        return &pageDownRect;
    case kDownArrowPart:
        return &downRect;
    default:
        return nullptr;
    }
}

void ScrollingList::PlayAt(SndCommand2* sound, const Rect& r) {
    PlaySoundAtRect(sound, &r);
}

int32_t ScrollingList::CheckMouse() {
    const Point p = GetGameMouse();
    const bool click = ClickEvent(nullptr, nullptr) != 0;
    // A mouse at rest is ignored, so it does not take currentPart back after the arrow keys have
    // moved it.
    if (p.h == lastMouse.h && p.v == lastMouse.v && !click)
        return 0;
    lastMouse = p;
    for (int32_t part :
         {kUpArrowPart, kPageUpPart, kThumbPart, kPageDownPart, kDownArrowPart, kListPart}) {
        const Rect* r = PartRect(part);
        // Only entering a part that is not current counts; over none of them currentPart stays.
        if (part != currentPart && PointInRect(p, *r)) {
            PlayAt(selectSound, *r);
            currentPart = part;
            return part;
        }
    }
    return 0;
}

OSStatus ScrollingList::ScrollWheelHandler(const WheelEvent* event, void* data) {
    auto* list = static_cast<ScrollingList*>(data);
    if (!event || !list || event->axis != kWheelAxisVertical || !list->visible)
        return kWheelNotHandled;
    void* first = list->FirstItem();
    if (!first)
        return kWheelNotHandled;
    const Point p = GlobalToGame(event->where);
    bool over = false;
    for (const Rect* r : {&list->upRect, &list->pageUpRect, &list->thumbRect, &list->pageDownRect,
                          &list->downRect, &list->contentRect})
        over = over || PointInRect(p, *r);
    if (!over)
        return kWheelNotHandled;
    Rect r;
    if (list->GetItemRect(first, &r)) {
        // One step is the first item's height; up the wheel, toward the top.
        list->ScrollPixels((int32_t(r.top) - r.bottom) * event->delta);
        list->DrawEntries();
    }
    return noErr;
}

int32_t ScrollingList::HandleEvents(unsigned short mask, EventRecord* ev) {
    if (!ev)
        return kListNoAction;
    int32_t result = kListNoAction;
    // The event's place is global; the parts are in game coordinates.
    Point point = GlobalToGame(ev->where);
    // Steps from 0 to cyclePeriod - 1 and round again, once per call with an event; a period of 0
    // holds it at 0.
    cycle = cyclePeriod > 0 ? (cycle + 1) % cyclePeriod : 0;

    if (mask & kMouseKinds) {
        PushPort();
        const bool clicked = ClickEvent(&point.h, &point.v) != 0;
        const bool pressed = clicked || autoRepeat;
        const PartAndAction* hit = nullptr;
        if (pressed)
            for (const PartAndAction& each : kScrollParts)
                if (PointInRect(point, *PartRect(each.part))) {
                    hit = &each;
                    break;
                }
        if (hit) {
            // Where the mouse took hold of the thumb is kept for the drag, so the thumb does not
            // jump to the mouse.
            const Point click = point;
            const int16_t thumbTopAtClick = thumbRect.top;
            Point seen = click;
            // Only the other parts update this, so a thumb drag counts wherever the button is
            // released.
            unsigned char inside = 1;
            SetPort_(port, nullptr);
            result = hit->action;
            currentPart = hit->part;
            if (partProc)
                partProc(this, hit->part, 1, 1);
            while (ModalTrackingHeld("ScrollList")) {
                GetEvent(everyEvent);
                const Point mouse = GetGameMouse();
                if (hit->part == kThumbPart) {
                    // How far the thumb's top can move: track length less thumb height.
                    const int64_t travel = (int64_t(pageDownRect.bottom) -
                                            (int64_t(thumbRect.bottom) - thumbRect.top)) -
                                           pageUpRect.top;
                    const int64_t total = GetHeight();
                    const int64_t shown = int64_t(contentRect.bottom) - contentRect.top;
                    if (mouse.h != seen.h || mouse.v != seen.v) {
                        // The thumb fills the track, so there is nothing to scroll and no travel
                        // to divide by.
                        if (travel < 1) {
                            ScrollToPixel(0);
                        } else {
                            // The thumb top wanted, measured from the top of the track. The scroll
                            // position then reverses UpdateList's mapping: with travel 150 and 300
                            // pixels hidden, d = 75 gives (75 * 300 + 75) / 150 = 150.
                            const int64_t d =
                                int64_t(mouse.v) - (click.v - thumbTopAtClick) - pageUpRect.top;
                            ScrollToPixel(int32_t((d * (total - shown) + travel / 2) / travel));
                        }
                    }
                    seen = mouse;
                    DrawEntries();
                    if (partProc) {
                        partProc(this, kPageUpPart, 0, 0);
                        partProc(this, kThumbPart, PointInRect(mouse, thumbRect) ? 1 : 0, 1);
                        partProc(this, kPageDownPart, 0, 0);
                    }
                } else {
                    const unsigned char now = PointInRect(mouse, *PartRect(hit->part)) ? 1 : 0;
                    if (now != inside) {
                        inside = now;
                        if (partProc)
                            partProc(this, hit->part, inside, 1);
                    }
                }
                // The loop keeps control while the button is held, so without autoFlush it has to
                // present the picture itself.
                if (!autoFlush)
                    ::FlushToScreen();
                GetEvent(kTrackMask);
            }
            // Let go outside the part, or ended by a quit, the press does
            // nothing more.
            if (!inside || ModalWaitQuitAsked())
                result = kListNoAction;
            if (inside && partProc)
                partProc(this, hit->part, 1, 0);
            // Events left over from the press must not be taken for a new one.
            PlatformFlushEvents(kTrackMask);
            theEVENT.what = nullEvent;
        } else if (clicked && !autoRepeat && PointInRect(point, contentRect)) {
            void* item = FindItem(point.h, point.v);
            Rect r;
            if (item && GetItemRect(item, &r)) {
                currentItem = item;
                // Opens on a second click on the same item within the double-click time.
                // lastClickTime is renewed below either way, so a quick third click opens it
                // again.
                if (ev->when - lastClickTime < GetDblTime() && item == previousItem) {
                    PlayAt(openSound, r);
                    result = kListItemOpened;
                } else {
                    result = kListItemSelected;
                }
                currentPart = kListPart;
                lastClickTime = ev->when;
            }
        }
        if (pressed && !autoRepeat)
            holdCount = 0;
        PopPort();
        // Held through more than five calls, the button acts as a press at
        // the event's place on every call, without selecting items.
        if (StillDown2()) {
            if (holdCount < 5)
                ++holdCount;
            else
                autoRepeat = 1;
        } else {
            autoRepeat = 0;
        }
    }

    if (mask & kKeyKinds) {
        if (IsKey(*ev, kUpArrowKey, true)) {
            // In the list part the arrows move the selection and stop at the ends; with nothing
            // selected, up begins at the last item and down at the first. Elsewhere they step
            // through the scroll parts, which Return and Enter then work.
            if (currentPart == kListPart) {
                void* previous = PrevItem(currentItem);
                if (!currentItem)
                    currentItem = LastItem();
                else if (previous)
                    currentItem = previous;
            } else if (currentPart > kUpArrowPart && currentPart <= kDownArrowPart) {
                --currentPart;
            }
        } else if (IsKey(*ev, kDownArrowKey, true)) {
            if (currentPart == kListPart) {
                void* next = NextItem(currentItem);
                if (!currentItem)
                    currentItem = FirstItem();
                else if (next)
                    currentItem = next;
            } else if (currentPart >= kUpArrowPart && currentPart < kDownArrowPart) {
                ++currentPart;
            }
        }
    }

    // Only a changed selection pulls the list to it, so scrolling by wheel or bar can leave the
    // selection out of view.
    if (currentItem != previousItem && currentItem)
        ScrollToSelection();

    if ((mask & kKeyKinds) && (IsKey(*ev, kReturnKey, false) || IsKey(*ev, kEnterKey, false))) {
        if (currentPart == kListPart && currentItem) {
            Rect r;
            if (GetItemRect(currentItem, &r))
                PlayAt(openSound, r);
            result = kListItemOpenedByKey;
        } else if (currentPart >= kUpArrowPart && currentPart <= kDownArrowPart) {
            // The codes for keys lie two apart in the order of the parts, so the third part adds
            // 4.
            result = kListUpByKey + 2 * (currentPart - kUpArrowPart);
        }
    }

    PartAction(result);

    if ((currentItem != previousItem || result == kListItemSelected) && currentItem &&
        selectSound) {
        Rect r;
        if (GetItemRect(currentItem, &r))
            PlayAt(selectSound, r);
    }
    previousItem = currentItem;
    return result;
}

void ScrollingList::PartAction(int32_t result) {
    switch (result) {
    case kListUpClicked:
    case kListUpByKey:
        if (ScrollPrev() != 0)
            PlayAt(scrollSound, upRect);
        break;
    case kListPageUpClicked:
    case kListPageUpByKey:
        if (void* top = TopItem()) {
            // Back to the start, then just far enough that the old top item
            // ends at the bottom edge.
            const int32_t old = scrollV;
            // With 100 pixels shown and items 20 high, scrollV 200 becomes 120: the old top item,
            // at 200 to 220, now ends at the bottom edge.
            ScrollToPixel(0);
            ScrollToItem(top);
            if (scrollV != old)
                PlayAt(scrollSound, pageUpRect);
        }
        break;
    case kListThumbDragged:
    case kListThumbByKey:
        // A drag has scrolled already and the key does not scroll, so only the sound is left.
        PlayAt(scrollSound, thumbRect);
        break;
    case kListPageDownClicked:
    case kListPageDownByKey:
        if (void* bottom = BottomItem()) {
            // To the end, then back until the old bottom item is at the top.
            const int32_t old = scrollV;
            ScrollToPixel(GetHeight());
            // An old bottom item that is still in view at the end of the list leaves the position
            // there.
            ScrollToItem(bottom);
            if (scrollV != old)
                PlayAt(scrollSound, pageDownRect);
        }
        break;
    case kListDownClicked:
    case kListDownByKey:
        if (ScrollNext() != 0)
            PlayAt(scrollSound, downRect);
        break;
    default:
        break;
    }
}
