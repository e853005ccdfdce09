/*
 * Builds two controls on ButtonList: thumbs that slide along a track, and boxes that carry a mark.
 * In ThumbList every change of value, from a drag, a new limit or a single step, goes through
 * SetState, which clamps it, moves the thumb's rectangle and redraws. CheckList toggles in its own
 * ClickLoop and writes the state only when the press ends. Both click loops work on current, so it
 * must name a valid item beforehand. Animate takes its pace and phase from animTicks and
 * animPhase, which belong to the whole list and not to one item.
 */
#include "engine/app/QN_SliderList.h"

#include <algorithm>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/blit/QN_Highlights.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_SoundLink.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Clock.h"

namespace {

int32_t Width(const Rect& r) {
    return int32_t(r.right) - r.left;
}

// One pulse step is due: advances the phase; false when it is not time yet.
bool PulseStep(ButtonList& list, short i) {
    // Also catches a current of -1, which Animate passes on when nothing is selected.
    if (i < 0 || i >= list.Size() || !list.visible[uint32_t(i)])
        return false;
    const uint32_t now = PlatformTickCount();
    // A step takes at least 3 ticks, so the 12 phases need 36 or more. Animating two items of one
    // list in turn does not double the pace: they share this clock.
    if (now < list.animTicks + 3)
        return false;
    list.animTicks = now;
    list.animPhase = short((list.animPhase + 1) % 12);
    return true;
}

} // namespace

// A triangle wave over phases 0 to 11. Enabled it climbs from 24 to 30 at phase 6 and falls to 25
// at phase 11; disabled the halved steps peak at 27. Both halves meet without a jump, since phase
// 11 is followed by 24 or 25.
short PulseBrightness(short phase, bool enabled) {
    if (enabled)
        return short(phase <= 5 ? 24 + phase : 36 - phase);
    return short(phase <= 5 ? 24 + phase / 2 : 30 - phase / 2);
}

// ---- ThumbList ---------------------------------------------------------------------------------

ThumbList::ThumbList() : ButtonList(0, nullptr, nullptr, 0) {}

ThumbList::~ThumbList() = default;

void ThumbList::Init(short count, SndCommand2* click, SndCommand2* move, unsigned char flush) {
    ButtonList::Init(count, click, move, flush);
    // The base class sets the number of items first; the tracks are then sized to match, as track
    // and rect are read with the same index.
    track.ManualInit(rect.Size());
    for (uint32_t i = 0; i < rect.Size(); ++i) {
        minState[i] = 0;
        maxState[i] = 0;
    }
}

void ThumbList::Add(Rect* r) {
    ButtonList::Add(r);
    // Read after the base class has added its entry, so the new thumb is n - 1. Its range of 0..0
    // holds the state at 0 until a limit is set.
    const uint32_t n = rect.Size();
    track.Resize(n);
    minState[n - 1] = 0;
    maxState[n - 1] = 0;
}

void ThumbList::Enable(short i, unsigned char) {
    if (enabled[uint32_t(i)])
        return;
    enabled[uint32_t(i)] = 1;
    if (!visible[uint32_t(i)])
        return;
    // The opaque picture covers the dimmed one in the same place, so the background need not be
    // restored first.
    CopyRoundRect(thumbPixMap, dstPixMap, &thumbPict, &rect[uint32_t(i)], srcCopy, kThumbCorner, 0);
    if (autoFlush)
        FlushToScreen();
}

void ThumbList::Disable(short i) {
    if (!enabled[uint32_t(i)])
        return;
    enabled[uint32_t(i)] = 0;
    if (!visible[uint32_t(i)])
        return;
    HiliteRoundRect(thumbPixMap, dstPixMap, &thumbPict, &rect[uint32_t(i)], kThumbCorner,
                    kButtonDimLevel, 0);
    if (autoFlush)
        FlushToScreen();
}

void ThumbList::Choose(short) {
    // The next pulse step moves on to phase 6, the brightest, so a newly chosen item lights up at
    // once.
    animPhase = 5;
}

void ThumbList::Animate(short i) {
    if (i == -1)
        i = current;
    if (!PulseStep(*this, i))
        return;
    HiliteRoundRect(thumbPixMap, dstPixMap, &thumbPict, &rect[uint32_t(i)], kThumbCorner,
                    PulseBrightness(animPhase, enabled[uint32_t(i)] != 0), 0);
    if (autoFlush)
        FlushToScreen();
}

unsigned char ThumbList::ClickLoop(unsigned char trackMouse) {
    PlaySoundAtRect(clickSound, &rect[uint32_t(current)]);
    if (!Minimised())
        DrawClicked(current, 1);
    if (autoFlush)
        FlushToScreen();
    if (trackMouse) {
        Point click{0, 0};
        ClickEvent(&click.h, &click.v);
        // How far into the thumb the click fell. Taking it off the mouse position keeps the thumb
        // from jumping to the pointer when the drag starts.
        const int32_t grab = int32_t(click.h) - rect[uint32_t(current)].left;
        while (ModalTrackingHeld("ThumbList")) {
            SystemIdle();
            const uint32_t i = uint32_t(current);
            const short old = state[i];
            const int64_t minimum = minState[i];
            const int64_t maximum = maxState[i];
            // Counts the places, both ends included. The sums are 64 bits wide because a full
            // short range times a wide track does not fit in 32.
            const int64_t range = maximum - minimum + 1;
            const Rect& along = track[i];
            const int64_t w = Width(along);
            const int64_t left = int64_t(Mouse().h) - grab;
            // A track 0 pixels wide (or a range that is empty) has one place:
            // the minimum.
            int64_t value = minimum;
            if (w > 0 && range > 0)
                value = minimum + ((left + (w / range) / 2 - along.left) * range) / w;
            // Half a place is added above so that the value changes midway between places. With a
            // track 100 wide from 0 and a range of 0..4, a place is 20: left 29 gives 39 * 5 / 100
            // = 1, left 30 gives 2. Dragging past either end is held here.
            value = std::clamp(value, minimum, std::max(minimum, maximum));
            if (value != old) {
                // The state is stored before changeProc runs, so the callback reads the new value.
                SetState(current, short(value), 1);
                if (changeProc)
                    changeProc(this);
                PlaySoundAtRect(clickSound, &rect[i]);
            }
            // With autoFlush on, SetState has already presented the change.
            if (!autoFlush)
                FlushToScreen();
            GetEvent(kTrackEventMask, nullptr);
        }
        EndTracking();
    }
    Draw(current);
    return 1;
}

void ThumbList::DrawClicked(short, unsigned char) {}

// An empty list first gets one thumb with an empty rectangle, and the limit goes to that one
// whatever i was. The state is then clamped again: with state 8, a new maximum of 5 leaves 5.
void ThumbList::SetLimit(short i, short value, bool maximum) {
    if (Size() == 0) {
        Rect empty{0, 0, 0, 0};
        Add(&empty);
        current = 0;
        changeProc = nullptr;
        i = 0;
    }
    (maximum ? maxState : minState)[uint32_t(i)] = value;
    SetState(i, state[uint32_t(i)], 0);
}

void ThumbList::SetMinState(short i, short value) {
    SetLimit(i, value, false);
}

void ThumbList::SetMaxState(short i, short value) {
    SetLimit(i, value, true);
}

unsigned char ThumbList::SetState(short i, short value, unsigned char pressed) {
    const uint32_t n = uint32_t(i);
    const short old = state[n];
    // Must come before the rectangle changes: it wipes the thumb from its old place, taking the
    // background from the same coordinates.
    CopyBits(backPixMap, dstPixMap, &rect[n], &rect[n], srcCopy, nullptr);
    const short minimum = minState[n];
    // A maximum below the minimum counts as equal to it, as std::clamp needs ordered bounds. The
    // minimum can thus be raised to 10 while the maximum is still 0; the state becomes 10.
    const short maximum = std::max(minState[n], maxState[n]);
    state[n] = std::clamp(value, minimum, maximum);
    const Rect& along = track[n];
    const int32_t thumbWidth = Width(thumbPict);
    const int64_t travel = int64_t(Width(along)) - thumbWidth;
    // A fresh thumb's range is 0..0: with nothing to divide, it sits at
    // the track's left.
    int64_t left = along.left;
    // Scales by the travel, not the track's width, so that the thumb's right edge ends at the
    // track's right. Track 10..110, thumb 20 wide, range 0..4, state 3: 10 + 80 * 3 / 4 = 70.
    if (maximum > minimum)
        left += travel * (state[n] - minimum) / (int32_t(maximum) - minimum);
    Rect& r = rect[n];
    r.left = short(left);
    r.right = short(left + thumbWidth);
    r.top = along.top;
    r.bottom = along.bottom;
    if (pressed)
        DrawClicked(i, 0);
    else
        Draw(i);
    if (autoFlush)
        FlushToScreen();
    return state[n] != old ? 1 : 0;
}

// At the maximum the clamp in SetState holds the value, and the answer is 0.
unsigned char ThumbList::IncState(short i) {
    return SetState(i, short(state[uint32_t(i)] + 1), 0);
}

unsigned char ThumbList::DecState(short i) {
    return SetState(i, short(state[uint32_t(i)] - 1), 0);
}

// ---- CheckList ---------------------------------------------------------------------------------

CheckList::CheckList() : ButtonList(0, nullptr, nullptr, 0) {}

CheckList::~CheckList() = default;

const Rect& CheckList::MarkPictOf(short i) const {
    // The state picks the picture; anything but 0 counts as checked.
    return markPict[state[uint32_t(i)] != 0 ? 1 : 0];
}

// The mark sits at the item's left edge with the item's full height; its width follows the picture
// for the present state, so it must be worked out again after a change.
Rect CheckList::MarkRect(short i) const {
    Rect r = rect[uint32_t(i)];
    r.right = short(r.left + Width(MarkPictOf(i)));
    return r;
}

void CheckList::Enable(short i, unsigned char) {
    if (enabled[uint32_t(i)])
        return;
    enabled[uint32_t(i)] = 1;
    if (!visible[uint32_t(i)])
        return;
    Rect* r = &rect[uint32_t(i)];
    CopyBits(srcPixMap, dstPixMap, r, r, srcCopy, nullptr);
    Rect mark = MarkRect(i);
    CopyBits(markPixMap, dstPixMap, &MarkPictOf(i), &mark, srcCopy, nullptr);
    if (autoFlush && !Minimised())
        FlushToScreen();
}

void CheckList::Disable(short i) {
    if (!enabled[uint32_t(i)])
        return;
    enabled[uint32_t(i)] = 0;
    if (!visible[uint32_t(i)])
        return;
    Rect* r = &rect[uint32_t(i)];
    HiliteRoundRect(srcPixMap, dstPixMap, r, r, kButtonCorner, kButtonDimLevel, 0);
    // The mark goes on after the row, whose repainting would otherwise cover it.
    const Rect mark = MarkRect(i);
    CopySprite(markPixMap, dstPixMap, nullptr, &MarkPictOf(i), &mark, &mainRECT, 0, -1, nullptr,
               nullptr, 0, 0, 0, nullptr);
    if (autoFlush && !Minimised())
        FlushToScreen();
}

void CheckList::Choose(short) {
    animPhase = 5;
}

void CheckList::Animate(short i) {
    if (i == -1)
        i = current;
    if (!PulseStep(*this, i))
        return;
    Rect* r = &rect[uint32_t(i)];
    HiliteRoundRect(srcPixMap, dstPixMap, r, r, kButtonCorner,
                    PulseBrightness(animPhase, enabled[uint32_t(i)] != 0), 0);
    const Rect mark = MarkRect(i);
    // The depth of the destination picks the routine; the one for 16 bits also takes a colour.
    if (dstPixMap && (**dstPixMap).pixelSize == 16)
        CopySpriteRGB(markPixMap, dstPixMap, nullptr, &MarkPictOf(i), &mark, &mainRECT, 0, -1,
                      nullptr, TempRGBA(66, 66, 66, 32), 0, 0, 0, nullptr, nullptr, nullptr);
    else if (dstPixMap && (**dstPixMap).pixelSize == 8)
        CopySprite(markPixMap, dstPixMap, nullptr, &MarkPictOf(i), &mark, &mainRECT, 0, -1, nullptr,
                   nullptr, 0, 0, 0, nullptr);
    if (autoFlush && !Minimised())
        FlushToScreen();
}

unsigned char CheckList::ClickLoop(unsigned char trackMouse) {
    const uint32_t i = uint32_t(current);
    // Any state but 0 toggles to 0, so a 2 goes to 0 and then to 1.
    const short toggled = state[i] == 0 ? 1 : 0;
    short newState = toggled;
    PlaySoundAtRect(clickSound, &rect[i]);
    if (!Minimised())
        DrawClicked(current, 1);
    unsigned char inside = 1;
    if (trackMouse) {
        while (ModalTrackingHeld("CheckList")) {
            SystemIdle();
            const bool over = PointInRect(Mouse(), rect[i]);
            if (over && !inside) {
                newState = toggled;
                if (!Minimised())
                    DrawClicked(current, 0);
                clicked[i] = 1;
                inside = 1;
            } else if (!over && inside) {
                // Leaving the box withdraws the press.
                newState = state[i];
                if (!Minimised())
                    Draw(current);
                clicked[i] = 0;
                inside = 0;
            }
            if (!autoFlush)
                FlushToScreen();
            GetEvent(kTrackEventMask, nullptr);
        }
        EndTracking();
        // Ended by a quit, the press is withdrawn: the box keeps its mark.
        if (ModalWaitQuitAsked()) {
            newState = state[i];
            inside = 0;
        }
    }
    state[i] = newState;
    Draw(current);
    // 1 when the toggle took effect, 0 when the press was withdrawn. Without tracking the box
    // toggles at once and the answer is 1.
    return inside;
}

void CheckList::DrawClicked(short, unsigned char) {}

unsigned char CheckList::SetState(short i, short value, unsigned char pressed) {
    const uint32_t n = uint32_t(i);
    const short old = state[n];
    // The limits apply here, unlike in ClickLoop: a box whose maximum is 0 cannot be checked this
    // way.
    state[n] = std::clamp(value, minState[n], std::max(minState[n], maxState[n]));
    if (pressed)
        DrawClicked(i, 0);
    else
        Draw(i);
    return state[n] != old ? 1 : 0;
}

// Checks the box instead of adding to its state, so a second call answers 0; DecState clears it
// likewise.
unsigned char CheckList::IncState(short i) {
    return SetState(i, 1, 0);
}

unsigned char CheckList::DecState(short i) {
    return SetState(i, 0, 0);
}
