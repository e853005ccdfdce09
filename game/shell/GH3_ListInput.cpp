// The lists' input: the mouse and the keys through the event their owner
// hands them (HandleEvents), the pad through heroINPUT (CheckInputs).
#include "engine/app/QN_Events.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/platform/QN_Mouse.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_SoundList.h"
#include "game/shell/GH3_Lists.h"

namespace {

constexpr int32_t kReturnKey = 0x2400;
constexpr int32_t kEnterKey = 0x4C00;
constexpr int32_t kUpArrowKey = 0x7E00;
constexpr int32_t kDownArrowKey = 0x7D00;
constexpr uint8_t kNote = 60;
// Passes a held button waits after the press before it repeats.
constexpr uint8_t kRepeatDelay = 5;

// One for the program, not per list: only one list is active at a time.
uint32_t lastPressTime = 0;
uint8_t repeatOn = 0;
uint8_t repeatCount = 0;
uint8_t padMoveHeld = 0;
uint8_t padPressHeld = 0;

void PlayToggle(const GH3List& list) {
    const Rect row = list.EntryRect();
    PlaySound_Stereo(&toggleSND, NextChan(), &row, 255, kNote, -1, -1);
}

// Row r's rectangle grown by a pixel above and below, so that the gaps
// between rows belong to a row.
bool OnRow(const Rect& row, Point where) {
    const Rect grown = {int16_t(row.top - 1), row.left, int16_t(row.bottom + 1), row.right};
    return PointInRect(where, grown);
}

} // namespace

uint8_t GH3List::HandleEvents(uint8_t* kindOut, uint8_t sound, EventRecord* event) {
    if (!active)
        return 0;
    PushEventRecord();
    SetEventRecord(event);
    const uint32_t when = gEventREC->when;
    const int16_t old = selection;
    bool pressed = false;
    bool keyMoved = false;

    int16_t h = 0, v = 0;
    const bool click = ClickEvent(&h, &v);
    // The repeat needs the button still down: a release since the last pass
    // scrolls no further.
    const bool repeat = repeatOn && StillDown2();
    if ((click || repeat) && !done) {
        if (click)
            theMOUSE = Point{v, h};
        if (PointInRect(theMOUSE, frameRect)) {
            if (PointInRect(theMOUSE, upZoneRect) || PointInRect(theMOUSE, upArrowRect)) {
                scrollDelta = -1;
            } else if (PointInRect(theMOUSE, downZoneRect) ||
                       PointInRect(theMOUSE, downArrowRect)) {
                scrollDelta = 1;
            } else if (!repeat) {
                selection = -1;
                for (int16_t r = 0; r < rows; ++r) {
                    if (!OnRow(entryRect[r], theMOUSE) || PositionOf(r) >= count)
                        continue;
                    SelectEntry(r);
                    if ((when - lastPressTime < GetDblTime() && old == selection) || quickChoose) {
                        if (kindOut)
                            *kindOut = 2;
                        chosen = 2;
                    } else {
                        pressed = true;
                    }
                    break;
                }
            }
        }
        lastPressTime = when;
        if (click)
            repeatCount = 0;
    }

    // A held button repeats from the sixth pass after the press, wherever
    // the pointer has gone.
    if (StillDown2()) {
        if (repeatCount < kRepeatDelay) {
            ++repeatCount;
        } else {
            theMOUSE = GetGameMouse();
            repeatOn = 1;
        }
    } else {
        repeatOn = 0;
    }

    if (selection >= 0 && (KeyEvent(kReturnKey, -1) || KeyEvent(kEnterKey, -1))) {
        if (kindOut)
            *kindOut = 1;
        chosen = 1;
    }
    if (AutoKeyEvent(kUpArrowKey)) {
        if (selection > 0)
            --selection;
        keyMoved = true;
    } else if (AutoKeyEvent(kDownArrowKey)) {
        if (selection >= 0 && selection < count - 1)
            ++selection;
        keyMoved = true;
    }
    PopEventRecord();

    const bool changed = selection != old;
    if ((changed || pressed || chosen != 0 || keyMoved) && selection != -1)
        ScrollToSelection(1);
    Scroll(sound);
    if ((changed || pressed) && selection != -1 && sound)
        PlayToggle(*this);
    return changed || pressed ? 1 : 0;
}

uint8_t GH3List::CheckInputs(Point* dirOut, uint8_t* kindOut) {
    uint8_t result = 0;
    if (dirOut) {
        if (heroINPUT.left)
            dirOut->h = -1;
        if (heroINPUT.right)
            dirOut->h = 1;
    }
    if (heroINPUT.up) {
        if (!padMoveHeld) {
            Previous();
            AlignMouse();
        }
    } else if (heroINPUT.down) {
        if (!padMoveHeld) {
            const bool atEnd = (cursorRow == count - 1 || cursorRow == rows - 1) && !ArrowOn(1);
            if (dirOut && (atEnd || cursorArrow == 1))
                dirOut->v = 1;
            Next();
            AlignMouse();
        }
    }
    padMoveHeld = heroINPUT.up || heroINPUT.down ? 1 : 0;

    const bool press = heroINPUT.shoot || heroINPUT.action;
    if (press && !padPressHeld) {
        if (cursorArrow == -1 && cursorRow != -1) {
            if (quickChoose) {
                chosen = 2;
                if (kindOut)
                    *kindOut = 2;
            }
            SelectEntry(cursorRow);
            PlayToggle(*this);
            result = 1;
        } else if (cursorArrow == 0) {
            scrollDelta = -1;
        } else if (cursorArrow == 1) {
            scrollDelta = 1;
        }
    }
    padPressHeld = press ? 1 : 0;
    return result;
}
