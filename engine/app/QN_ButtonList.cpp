/*
 * Runs a group of buttons kept as parallel arrays, where one index picks out the same button in
 * each. Init has to come first, and srcPixMap must be set before anything is drawn, because Init
 * leaves it null. A caller then polls CheckClick, which lets CheckMouse move the highlight through
 * GoTo, steps Animate and hands a press to Click and ClickLoop. Highlights are removed through
 * Draw, which repaints by way of the virtual Enable or Disable. The results land in dstPixMap and
 * reach the screen at a flush.
 */
#include "engine/app/QN_ButtonList.h"

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_Startup.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/blit/QN_Highlights.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_SoundLink.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Clock.h"

// Keeps just autoFlush; the count and sounds are ignored, so the arrays are not sized until Init
// is called.
ButtonList::ButtonList(short, SndCommand2*, SndCommand2*, unsigned char autoFlush)
    : autoFlush(autoFlush) {}

ButtonList::~ButtonList() = default;

bool ButtonList::Minimised() {
    return windowMINI != 0;
}

void ButtonList::EndTracking() {
    PlatformFlushEvents(kTrackEventMask);
    theEVENT.what = nullEvent;
}

Point ButtonList::Mouse() {
    return GetGameMouse();
}

bool ButtonList::Selectable(short i) const {
    return enabled[uint32_t(i)] && visible[uint32_t(i)];
}

// ---- Virtual operations ------------------------------------------------------------------------

void ButtonList::Init(short count, SndCommand2* click, SndCommand2* move, unsigned char flush) {
    copyPixMap = nullptr;
    srcPixMap = nullptr;
    dstPixMap = buildPMAP;
    // A negative count is taken as 0; converted directly, -1 would ask for 4294967295 entries.
    const uint32_t n = count > 0 ? uint32_t(count) : 0;
    enabled.ManualInit(n);
    visible.ManualInit(n);
    state.ManualInit(n);
    minState.ManualInit(n);
    maxState.ManualInit(n);
    rect.ManualInit(n);
    pict.ManualInit(n);
    text.ManualInit(n);
    clicked.ManualInit(n);
    rect.SetName("rect"_p, -1);
    enabled.SetName("enabled"_p, -1);
    visible.SetName("visible"_p, -1);
    pict.SetName("pict"_p, -1);
    text.SetName("text"_p, -1);
    clicked.SetName("clicked"_p, -1);
    for (uint32_t i = 0; i < n; ++i) {
        enabled[i] = 1;
        visible[i] = 1;
        maxState[i] = 1;
    }
    // Button 0 is current even in an empty list, so code that uses current has to compare it with
    // Size() as well.
    current = 0;
    animPhase = 0;
    clickSound = click;
    moveSound = move;
    autoFlush = flush;
    lastMouse = Mouse();
    animTicks = 0;
    on = 1;
}

void ButtonList::Add(Rect* r) {
    const uint32_t n = rect.Size();
    enabled.Resize(n + 1);
    visible.Resize(n + 1);
    state.Resize(n + 1);
    minState.Resize(n + 1);
    maxState.Resize(n + 1);
    rect.Resize(n + 1);
    pict.Resize(n + 1);
    text.Resize(n + 1);
    clicked.Resize(n + 1);
    rect[n] = *r;
    pict[n] = *r;
    text[n][0] = 0;
    clicked[n] = 0;
    enabled[n] = 1;
    visible[n] = 1;
    state[n] = 0;
    minState[n] = 0;
    maxState[n] = 1;
}

void ButtonList::Enable(short i, unsigned char) {
    if (enabled[uint32_t(i)])
        return;
    // Stored before the visibility test, so a hidden button remembers the change and Show later
    // draws the right look.
    enabled[uint32_t(i)] = 1;
    if (!visible[uint32_t(i)])
        return;
    Rect* r = &rect[uint32_t(i)];
    CopyBits(srcPixMap, copyPixMap, r, r, srcCopy, nullptr);
    if (Minimised())
        return;
    CopyBits(srcPixMap, dstPixMap, r, r, srcCopy, nullptr);
    if (autoFlush)
        FlushToScreen();
}

// Unlike Enable, leaves copyPixMap alone. The dimmed look is made from srcPixMap, not from what
// dstPixMap holds, so drawing it again does not darken it further.
void ButtonList::Disable(short i) {
    if (!enabled[uint32_t(i)])
        return;
    enabled[uint32_t(i)] = 0;
    if (!visible[uint32_t(i)] || Minimised())
        return;
    Rect* r = &rect[uint32_t(i)];
    HiliteRoundRect(srcPixMap, dstPixMap, r, r, kButtonCorner, kButtonDimLevel, 0);
    if (autoFlush)
        FlushToScreen();
}

// Does not flush, even with autoFlush set. A hidden button can stay current; Animate and Click
// then refuse it.
void ButtonList::Hide(short i, unsigned char draw) {
    if (!visible[uint32_t(i)])
        return;
    visible[uint32_t(i)] = 0;
    if (draw)
        CopyBits(backPixMap, dstPixMap, &rect[uint32_t(i)], &rect[uint32_t(i)], srcCopy, nullptr);
}

void ButtonList::Show(short i, unsigned char draw) {
    if (visible[uint32_t(i)])
        return;
    visible[uint32_t(i)] = 1;
    if (draw)
        Draw(i);
}

void ButtonList::Choose(short) {
    animPhase = 5;
}

void ButtonList::Animate(short i) {
    if (i == -1)
        i = current;
    if (i < 0 || i >= Size() || !visible[uint32_t(i)])
        return;
    const uint32_t now = PlatformTickCount();
    // With animTicks at 100, calls at 101 and 102 do nothing and one at 103 takes the step.
    if (now < animTicks + 3)
        return;
    animTicks = now;
    animPhase = short((animPhase + 1) % 12);
    // The step redraws the current button, whichever was asked for.
    if (current < 0 || current >= Size())
        return;
    Rect* r = &rect[uint32_t(current)];
    CopySprite(srcPixMap, dstPixMap, nullptr, r, r, &mainRECT, 0, -1, nullptr, nullptr, 0, 0, 0,
               nullptr);
    if (!Minimised())
        CopyRoundRect(srcPixMap, dstPixMap, r, r, srcCopy, kButtonCorner, 1);
    if (autoFlush)
        FlushToScreen();
}

// Presses whichever button is current, so current must be a valid index. The result is 1 unless a
// tracked press ends off the button or by a quit.
unsigned char ButtonList::ClickLoop(unsigned char track) {
    Rect* r = &rect[uint32_t(current)];
    PlaySoundAtRect(clickSound, r);
    if (!Minimised())
        DrawClicked(current, 1);
    // Leaves before the final redraw too, so the pressed look stays until the caller draws the
    // button again.
    if (quickClick)
        return 1;
    unsigned char inside = 1;
    if (track) {
        mouseDown = 1;
        while (ModalTrackingHeld("ButtonList")) {
            SystemIdle();
            const bool over = PointInRect(Mouse(), *r);
            if (over) {
                if (!inside && !Minimised())
                    DrawClicked(current, 0);
                inside = 1;
                clicked[uint32_t(current)] = 1;
            } else {
                if (inside && !Minimised())
                    Draw(current);
                inside = 0;
                clicked[uint32_t(current)] = 0;
            }
            if (trackProc)
                trackProc();
            // With autoFlush the drawing calls present their own changes; otherwise this shows
            // them once per pass.
            if (!autoFlush)
                FlushToScreen();
            GetEvent(kTrackEventMask, nullptr);
        }
        EndTracking();
        // Ended by a quit, the press is withdrawn: the button does nothing.
        if (ModalWaitQuitAsked())
            inside = 0;
        mouseDown = 0;
        clicked[uint32_t(current)] = 0;
    }
    // With sticky, replacing the pressed look is left to the caller. Without autoFlush, this
    // redraw is not seen until the next flush.
    if (!sticky)
        Draw(current);
    return inside;
}

void ButtonList::DrawClicked(short i, unsigned char flush) {
    if (!visible[uint32_t(i)])
        return;
    Rect* r = &rect[uint32_t(i)];
    HiliteRoundRect(srcPixMap, dstPixMap, r, r, kButtonCorner, kButtonDimLevel, 0);
    if (autoFlush || flush)
        FlushToScreen();
}

// The limit and state calls from here to DecState store nothing; GetState and its companions read
// what Init, Add or a direct write left in the arrays.
void ButtonList::SetMinState(short, short) {}

void ButtonList::SetMaxState(short, short) {}

unsigned char ButtonList::SetState(short, short, unsigned char) {
    return 0;
}

unsigned char ButtonList::IncState(short) {
    return 0;
}

unsigned char ButtonList::DecState(short) {
    return 0;
}

// The leading :: picks the global function; without it the method would call itself endlessly.
void ButtonList::FlushToScreen() {
    ::FlushToScreen();
}

unsigned char ButtonList::GetEvent(unsigned short mask, EventRecord* rec) {
    return ::GetEvent(mask, rec);
}

// ---- The list ----------------------------------------------------------------------------------

void ButtonList::Dispose() {
    // dstPixMap, backPixMap and the sounds keep their values. current becomes 0, not -1, so it is
    // the cleared on flag that makes CheckClick answer -1.
    enabled.Dispose();
    visible.Dispose();
    state.Dispose();
    minState.Dispose();
    maxState.Dispose();
    rect.Dispose();
    pict.Dispose();
    text.Dispose();
    clicked.Dispose();
    copyPixMap = nullptr;
    srcPixMap = nullptr;
    current = 0;
    animPhase = 0;
    animTicks = 0;
    on = 0;
    lastMouse = Mouse();
}

void ButtonList::Draw(short i) {
    if (i == -1 || !visible[uint32_t(i)])
        return;
    // The flag is turned round first, so that the look is drawn again.
    if (enabled[uint32_t(i)]) {
        // Enable sets the flag back to 1, so it ends as it began. An override that did not would
        // leave the button disabled after a mere redraw.
        enabled[uint32_t(i)] = 0;
        Enable(i, 0);
    } else {
        enabled[uint32_t(i)] = 1;
        Disable(i);
    }
}

unsigned char ButtonList::GoTo(short i, unsigned char sound) {
    // Set before the tests, so a refused move also uses up the key press.
    navLatch = 1;
    if (i == current || i < 0 || i >= Size() || !Selectable(i))
        return 0;
    if (on && sound && moveSound)
        PlaySoundAtRect(moveSound, &rect[uint32_t(i)]);
    // Takes the highlight off the old button. The new one is not drawn here: Choose sets the
    // phase, and the highlight appears with the next Animate step.
    if (current != -1)
        Draw(current);
    current = i;
    Choose(i);
    return 1;
}

unsigned char ButtonList::Next() {
    if (current >= Size() - 1)
        return 0;
    // Steps over disabled and hidden buttons: from 1, with 2 disabled, the highlight goes to 3.
    for (short i = short(current < 0 ? 0 : current + 1); i < Size(); ++i)
        if (Selectable(i))
            return GoTo(i, 1);
    return 0;
}

unsigned char ButtonList::Previous() {
    if (current < 1)
        return 0;
    for (short i = short(current - 1); i >= 0; --i)
        if (Selectable(i))
            return GoTo(i, 1);
    return 0;
}

unsigned char ButtonList::TurnOn(unsigned char sound) {
    if (current == -1)
        current = 0;
    on = 1;
    const short remembered = current;
    // GoTo refuses the button that is already current, so current is cleared first. If the
    // remembered button is not selectable, the list stays on with nothing current.
    current = -1;
    return GoTo(remembered, sound);
}

void ButtonList::TurnOff(unsigned char retain) {
    if (!on)
        return;
    // Has to come before current is cleared, or the highlighted button could no longer be found.
    if (Size() > 0)
        Draw(current);
    else
        current = -1;
    if (!retain)
        current = -1;
    on = 0;
}

void ButtonList::Deselect() {
    if (!on)
        return;
    const short was = current;
    current = -1;
    if (Size() > 0)
        Draw(was);
}

unsigned char ButtonList::Enabled(short i) const {
    return i == -1 ? 0 : enabled[uint32_t(i)];
}

unsigned char ButtonList::Visible(short i) const {
    return i == -1 ? 0 : visible[uint32_t(i)];
}

unsigned char ButtonList::CheckMouse(unsigned char force) {
    // The mouse is read in the game window's coordinates: GetGameMouse maps
    // the pointer into them directly.
    Point point;
    // A pending click supplies its own position, so moving the mouse after the press does not
    // change which button is hit.
    const bool click = ClickEvent(&point.h, &point.v) != 0;
    if (!click)
        point = Mouse();
    if (!click && !force && point.h == lastMouse.h && point.v == lastMouse.v)
        return 0;
    lastMouse = point;
    for (short i = 0; i < Size(); ++i) {
        if (!Selectable(i) || (on && i == current))
            continue;
        if (PointInRect(point, rect[uint32_t(i)])) {
            GoTo(i, 1);
            return 1;
        }
    }
    return 0;
}

unsigned char ButtonList::Click(short i, unsigned char track) {
    if (i == -1)
        i = current;
    if (i < 0 || i >= Size() || !Selectable(i))
        return 0;
    if (!track) {
        // ClickLoop presses current, so i is made current first. A 0 from GoTo is ignored, since
        // it may mean that i was current already.
        GoTo(i, 0);
        ClickLoop(0);
        SleepTicks(kButtonPressTicks);
        if (!Minimised())
            Draw(i);
        return 1;
    }
    Point where;
    if (!ClickEvent(&where.h, &where.v) || !PointInRect(where, rect[uint32_t(i)]))
        return 0;
    const uint32_t start = PlatformTickCount();
    const unsigned char result = ClickLoop(1);
    const uint32_t held = PlatformTickCount() - start;
    // A press of 3 ticks waits 5 more. The test also keeps the unsigned subtraction from wrapping
    // after a longer one.
    if (held < kButtonPressTicks)
        SleepTicks(kButtonPressTicks - held);
    if (!Minimised())
        Draw(i);
    return result;
}

short ButtonList::CheckClick(unsigned char key, unsigned char* mouseOut) {
    if (!on)
        return -1;
    // A key is handled before the mouse is read, and *mouseOut is then left unwritten.
    if (key && current >= 0 && current < Size() && Selectable(current)) {
        Click(current, 0);
        return current;
    }
    // Moving the highlight first lets one click select another button and press it in the same
    // call. Click asks ClickEvent again, so the press must still be pending here.
    const unsigned char moved = CheckMouse(0);
    if (mouseOut)
        *mouseOut = moved;
    if (current < 0 || current >= Size())
        return -1;
    Animate(current);
    if (!Selectable(current))
        return -1;
    return Click(current, 1) == 1 ? current : -1;
}

void ButtonList::Offset(short i, short dh, short dv) {
    // Moves rect alone; pict stays where it was and nothing is redrawn.
    Rect& r = rect[uint32_t(i)];
    r.left = short(r.left + dh);
    r.right = short(r.right + dh);
    r.top = short(r.top + dv);
    r.bottom = short(r.bottom + dv);
}

void ButtonList::GetText(short i, StringPtr out) const {
    CopyString(text[uint32_t(i)], out);
}

void ButtonList::SetText(short i, ConstStringPtr s) {
    // The entry holds 31 characters; CopyString cuts a longer text there.
    CopyString(s, text[uint32_t(i)]);
}
