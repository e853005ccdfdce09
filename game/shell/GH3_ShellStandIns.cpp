/*
 * Lays out, draws and hit-tests a scrolling list of titled rows, and answers that no demo was
 * chosen. SetupRects has to run first: it works out rows and entryRect from frameRect, and clicks,
 * scrolling and drawing depend on them. Selection and lastClickRow hold list positions (top plus
 * the row on screen), not entry numbers; DrawEntries turns a position into an entry through sort
 * when sortMode is set. HandleEvents changes top and selection but draws nothing, so a change
 * shows at the next DrawEntries.
 */
#include "game/shell/GH3_ShellStandIns.h"

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Text.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Fades.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_Main.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/world/GH3_JumpPuzzle.h"
#include <filesystem>

namespace {

constexpr RGBColor kLabel = {0xFFFF, 0xF000, 0xC000};
constexpr RGBColor kInk = {0x1000, 0x0800, 0x0000};
constexpr RGBColor kSelection = {0x8000, 0x2000, 0x1000};
constexpr int16_t kRowHeight = 20;
constexpr int16_t kTitleHeight = 36;
constexpr int16_t kListMargin = 20;
constexpr int16_t kFontSize = 12;

void Label(ConstStringPtr text, int16_t h, int16_t baseline, const RGBColor& color) {
    RGBForeColor(&color);
    MoveTo(h, baseline);
    DrawString(text);
}

// A negative row count reads as zero, so the result can size entryRect and bound the loops
// directly.
int16_t VisibleRows(const GH3List& list) {
    return list.rows > 0 ? list.rows : 0;
}

} // namespace

// Stand-in: the scrolling list widget.
void GH3List::SetupRects(uint8_t) {
    // A frame 256 high leaves 256 - 36 - 20 = 200, which is 10 rows of 20. A frame too small for
    // the title and margin gives 0 rows, and then neither clicks nor drawing do anything.
    const int16_t inner = int16_t(frameRect.bottom - frameRect.top - kTitleHeight - kListMargin);
    rows = int8_t(inner > 0 ? inner / kRowHeight : 0);
    entryRect.ManualInit(uint32_t(VisibleRows(*this)));
    for (int16_t r = 0; r < VisibleRows(*this); ++r) {
        const int16_t top = int16_t(frameRect.top + kTitleHeight + r * kRowHeight);
        entryRect[r] = {top, int16_t(frameRect.left + kListMargin), int16_t(top + kRowHeight),
                        int16_t(frameRect.right - kListMargin)};
    }
}

// Stand-in: the scrolling list widget.
bool GH3List::HandleEvents(int16_t* clickCount, uint8_t, EventRecord* event) {
    // A pending scroll moves one row whatever the size of scrollDelta, positive towards the start.
    // It is used up before the event is looked at, so a null event still scrolls.
    if (scrollDelta != 0) {
        // With 15 entries and 10 rows the last top is 5; a list that fits stays at 0.
        const int16_t lastTop = int16_t(count > rows ? count - rows : 0);
        int32_t next = top + (scrollDelta > 0 ? -1 : 1);
        top = int16_t(next < 0 ? 0 : (next > lastTop ? lastTop : next));
        scrollDelta = 0;
    }
    int16_t h = 0, v = 0;
    if (!event || !ClickEvent(&h, &v))
        return false;
    for (int16_t r = 0; r < VisibleRows(*this); ++r) {
        const int16_t position = int16_t(top + r);
        if (position >= count || !PointInRect(Point{v, h}, entryRect[r]))
            continue;
        // The second click must hit the same list position within the double-click time. A third
        // quick click counts as double again, since the stored time is renewed at each hit.
        const bool again = position == lastClickRow && event->when - lastClickTime <= GetDblTime();
        selection = position;
        lastClickRow = position;
        lastClickTime = event->when;
        if (clickCount)
            *clickCount = again ? 2 : 1;
        return true;
    }
    return false;
}

// Stand-in: the scrolling list widget.
void GH3List::CheckInputs(Point* edge) {
    *edge = {0, 0};
}

// Stand-in: the scrolling list widget.
void GH3List::GoToLast() {
    // An empty list gives -1.
    cursorRow = int16_t(count - 1);
}

// Stand-in: the scrolling list widget.
void GH3List::AlignMouse() {}

// Stand-in: the scrolling list widget.
void GH3List::ScrollToSelection(uint8_t) {
    if (selection < 0 || rows <= 0)
        return;
    // Moves top by the least that shows the selection: with 10 rows, top 0 and selection 12, top
    // becomes 3 and rows 3 to 12 show.
    if (selection < top)
        top = selection;
    else if (selection >= top + rows)
        top = int16_t(selection - rows + 1);
}

// Stand-in: the scrolling list widget.
void GH3List::DrawTitle(PixMapHandle map) {
    PushPort();
    SetPort_(map, nullptr);
    TextFont(genevaFONT);
    TextSize(kFontSize);
    Label(title, int16_t((frameRect.left + frameRect.right) / 2 - StringWidth(title) / 2),
          int16_t(frameRect.top + kTitleHeight - 12), kInk);
    RGBForeColor(&blackRGB);
    PopPort();
}

// Stand-in: the scrolling list widget.
void GH3List::DrawArrows() {}

// Stand-in: the scrolling list widget.
void GH3List::DrawEntries() {
    if (VisibleRows(*this) == 0 || !drawMap)
        return; // no rows set up: not on a screen
    PushPort();
    // The font and size belong to the current port, so they are set after the switch and the
    // caller's port comes back with PopPort.
    SetPort_(drawMap, nullptr);
    TextFont(genevaFONT);
    TextSize(kFontSize);
    for (int16_t r = 0; r < VisibleRows(*this); ++r) {
        const int16_t position = int16_t(top + r);
        if (position >= count)
            break;
        const Rect& row = entryRect[r];
        if (position == selection) {
            RGBForeColor(&kSelection);
            PaintRect(&row);
        }
        // The highlight compares positions, while the text is looked up by entry: with sort[0] =
        // 4, the first row shows entryStr[4].
        const short entry = sortMode ? sort[position] : position;
        Label(entryStr[entry], int16_t(row.left + 4), int16_t(row.bottom - 5),
              position == selection ? kLabel : kInk);
    }
    RGBForeColor(&blackRGB);
    PopPort();
}

// Stand-in: the scrolling list widget.
void HeroList::DrawEntries() {
    GH3List::DrawEntries();
}

// Stand-in: demo chooser and custom-levels chooser.
uint8_t ChooseDemo(uint8_t*, void*) {
    return 0;
}
