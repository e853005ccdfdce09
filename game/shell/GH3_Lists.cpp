/*
 * Keeps the state behind the scrolling lists: where rows and arrows lie, which position is
 * selected, how far the list is scrolled and where the pad's highlight stands. Three kinds of
 * index meet here: a row on screen, a position in the displayed order and an entry in the data
 * arrays, with sort leading from position to entry. Input code leaves a step in scrollDelta, which
 * Scroll applies to top. The hero list adds parallel arrays indexed by entry, and owns the lookup
 * tables in one of them.
 */
#include "game/shell/GH3_Lists.h"

#include "engine/app/QN_Events.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Text.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_HeroFile.h"

HeroList heroLIST;

namespace {

constexpr int8_t kRows = 10;
constexpr int16_t kRowWidth = 196;
constexpr int16_t kRowHeight = 20;
// Two more than the row height, which leaves a gap of 2 pixels between rows; the mouse test grows
// each row by 1 pixel above and below to cover it.
constexpr int16_t kRowPitch = 22;
// The first row's offsets inside the scroll picture.
constexpr int16_t kRowsLeft = 28;
constexpr int16_t kRowsTop = 48;
// Rows from here on follow the scroll's curve to the right.
constexpr int16_t kFirstCurvedRow = 6;
constexpr int16_t kZoneWidth = 200;
constexpr int16_t kZoneHeight = 32;
constexpr int16_t kArrowWidth = 16;
constexpr int16_t kArrowHeight = 12;
constexpr int16_t kEntrySize = 16;
constexpr uint8_t kNote = 60;

// A width by height rectangle centred horizontally on row with its top at top.
Rect CentredOn(const Rect& row, int16_t width, int16_t height, int16_t top) {
    const int16_t left = int16_t(row.left + (row.right - row.left) / 2 - width / 2);
    return Rect{top, left, int16_t(top + height), int16_t(left + width)};
}

} // namespace

// ---- GH3List --------------------------------------------------------------------------------

GH3List::GH3List() = default;

GH3List::~GH3List() = default;

// Needs frameRect set beforehand, since every rectangle is derived from it. Moving the frame later
// means calling this again.
void GH3List::SetupRects(uint8_t curved) {
    rows = kRows;
    entryRect.ManualInit(uint32_t(rows));
    entryRect.SetName("this->entryRect"_p, -1);
    for (int16_t r = 0; r < rows; ++r) {
        // The curve shifts row 6 by 2 pixels, row 7 by 4 and row 9 by 8; earlier rows stay
        // straight.
        const int16_t bend = curved && r >= kFirstCurvedRow ? int16_t(2 * r - 10) : 0;
        const int16_t left = int16_t(frameRect.left + kRowsLeft + bend);
        const int16_t rowTop = int16_t(frameRect.top + kRowsTop + kRowPitch * r);
        entryRect[r] = {rowTop, left, int16_t(rowTop + kRowHeight), int16_t(left + kRowWidth)};
    }
    const Rect& first = entryRect[0];
    const Rect& last = entryRect[rows - 1];
    // The zones are wider than a row by 2 pixels on each side and stop 2 pixels short of it: the
    // upper one runs from 34 to 2 above the first row.
    upZoneRect = CentredOn(first, kZoneWidth, kZoneHeight, int16_t(first.top - 34));
    downZoneRect = CentredOn(last, kZoneWidth, kZoneHeight, int16_t(last.bottom + 2));
    // The arrows lie inside the zones but reach into the end rows, by 2 pixels at the top and 4 at
    // the bottom, so hit tests must try them before the rows.
    upArrowRect = CentredOn(first, kArrowWidth, kArrowHeight, int16_t(first.top - 10));
    downArrowRect = CentredOn(last, kArrowWidth, kArrowHeight, int16_t(last.bottom - 4));
}

// A negative n counts as an empty list. The list starts inactive, in entry order, with nothing
// selected or highlighted.
void GH3List::Init(int16_t n) {
    count = n < 0 ? 0 : n;
    entryStr.ManualInit(uint32_t(count));
    entryStr.SetName("entryStr"_p, -1);
    sort.ManualInit(uint32_t(count));
    sort.SetName("sort"_p, -1);
    for (int16_t i = 0; i < count; ++i)
        sort[i] = i;
    top = 0;
    selection = -1;
    cursorRow = -1;
    cursorArrow = -1;
    scrollDelta = 0;
    scrollSound = nullptr;
    drawMap = buildPMAP;
    font = genevaFONT;
    // With the tint at 0 and the direction upward, the first DrawArrows pass gives a tint of 8.
    pulseDir = 1;
    arrowTint.a = 0;
    // DrawChoice blinks only while chosen is set and done is not, so both must be cleared along
    // with blinkCount before a new choice.
    active = done = details = quickChoose = chosen = 0;
    blinkCount = 0;
}

// Keeps the strings of surviving entries and empties the added ones. The order falls back to entry
// order, so a sorted list has to be sorted again.
void GH3List::Resize(int16_t n) {
    const int16_t old = count;
    count = n < 0 ? 0 : n;
    entryStr.Resize(uint32_t(count));
    for (int16_t i = old; i < count; ++i)
        entryStr[i][0] = 0;
    sort.Resize(uint32_t(count));
    for (int16_t i = 0; i < count; ++i)
        sort[i] = i;
}

uint8_t GH3List::ArrowOn(int8_t which) const {
    if (which == 0)
        return top != 0 ? 1 : 0;
    // With 15 entries and 10 rows the down arrow shows while top is below 5.
    return count > rows && top < count - rows ? 1 : 0;
}

void GH3List::SelectEntry(int16_t row) {
    selection = PositionOf(row);
    cursorRow = row;
}

// Leaves selection at -1 when the name is null, empty or not found; of equal names the first in
// displayed order wins.
void GH3List::SelectEntryString(ConstStringPtr name, uint8_t sound) {
    selection = -1;
    if (!name || name[0] == 0)
        return;
    for (int16_t p = 0; p < count; ++p) {
        // The loop runs over positions because selection holds a position; in a sorted list the
        // string must be looked up through sort.
        const int16_t entry = sortMode ? sort[p] : p;
        if (EqualStr(entryStr[entry], name, true, true)) {
            selection = p;
            ScrollToSelection(sound);
            return;
        }
    }
}

void GH3List::Scroll(uint8_t sound) {
    // Without rows (before SetupRects) there is nothing to scroll.
    if (scrollDelta == 0 || count <= rows || rows <= 0)
        return;
    const int16_t old = top;
    // Worked out in 32 bits so that a large step can't wrap before the clamp. With 15 entries, 10
    // rows, top 3 and a step of 4, the 7 becomes 5.
    int32_t next = top + scrollDelta;
    if (next < 0)
        next = 0;
    if (next > count - rows)
        next = count - rows;
    top = int16_t(next);
    scrollDelta = 0;
    if (top != old && scrollSound && sound)
        PlaySound(scrollSound, NextChan(), kNote);
}

void GH3List::ScrollToSelection(uint8_t sound) {
    if (selection == -1)
        return;
    if (selection < top)
        scrollDelta -= top - selection;
    else if (selection - top >= rows)
        scrollDelta += selection - top - rows + 1;
    Scroll(sound);
}

// Gives an empty rectangle when nothing is selected or the selection is scrolled out of view.
Rect GH3List::EntryRect() const {
    const int16_t row = int16_t(selection - top);
    if (selection < 0 || row < 0 || row >= rows)
        return Rect{0, 0, 0, 0};
    return entryRect[row];
}

Rect GH3List::Bounds(int16_t row) const {
    if (row < 0 || row >= rows)
        return Rect{0, 0, 0, 0};
    return entryRect[row];
}

// ---- The pad's highlight ----------------------------------------------------------------------

uint8_t GH3List::GoTo(int16_t row) {
    // Row and arrow highlights exclude each other: this clears the arrow even if the row is
    // refused, and GoToArrow clears the row.
    cursorArrow = -1;
    if (row == cursorRow || row < 0 || row >= rows)
        return 0;
    cursorRow = row;
    return 1;
}

void GH3List::GoToFirst() {
    GoTo(0);
}

uint8_t GH3List::GoToLast() {
    if (ArrowOn(1))
        return GoToArrow(1);
    // An empty list asks for row -1, which GoTo refuses.
    return GoTo(int16_t((count < rows ? count : rows) - 1));
}

uint8_t GH3List::GoToArrow(int8_t which) {
    cursorRow = -1;
    if (which == cursorArrow)
        return 0;
    cursorArrow = which;
    AlignMouse();
    return 1;
}

uint8_t GH3List::Next() {
    if (cursorArrow == 0)
        return GoTo(0);
    // Once on the down arrow the highlight stays there, and GoToArrow returns 0 for no change.
    if ((cursorRow == rows - 1 && ArrowOn(1)) || cursorArrow == 1)
        return GoToArrow(1);
    if (cursorRow < rows - 1 && cursorRow + 1 < count)
        return GoTo(int16_t(cursorRow + 1));
    return 0;
}

uint8_t GH3List::Previous() {
    if (cursorRow == 0 && ArrowOn(0))
        return GoToArrow(0);
    // The down arrow is reached only when entries overflow the rows, so the last row is the one
    // above it.
    if (cursorArrow == 1)
        return GoTo(int16_t(rows - 1));
    if (cursorRow >= 1)
        return GoTo(int16_t(cursorRow - 1));
    return 0;
}

void GH3List::AlignMouse() {
    if (cursorRow >= 0 && cursorRow < rows) {
        const Rect& row = entryRect[cursorRow];
        // Point takes the vertical coordinate first.
        SetMouse(Point{int16_t(row.top + (row.bottom - row.top) / 2 + 4), int16_t(row.left + 16)});
    }
    if (cursorArrow != -1) {
        const Rect& arrow = cursorArrow == 0 ? upArrowRect : downArrowRect;
        SetMouse(Point{int16_t(arrow.top + (arrow.bottom - arrow.top) / 2 + 2),
                       int16_t(arrow.right - 6)});
    }
}

// Takes an entry index, not a position, and measures in the italic face and size that DrawEntries
// starts its rows with.
int16_t GH3List::EntryWidth(int16_t i) {
    if (i < 0 || i >= count)
        return 0;
    PushTextParams();
    TextFont(font);
    TextFace(kItalicStyle);
    TextSize(kEntrySize);
    const int16_t width = StringWidth(entryStr[i]);
    PopTextParams();
    return width;
}

// ---- HeroList -------------------------------------------------------------------------------

HeroList::HeroList() = default;

HeroList::~HeroList() {
    DisposeTables();
}

void HeroList::DisposeTables() {
    for (uint32_t i = 0; i < table.Size(); ++i)
        DisposeLookupTable(&table[i]);
}

void HeroList::Init(int16_t n) {
    GH3List::Init(n);
    // Goes by the array's own size, as count is already the new one, and must come before table is
    // set up anew, while the old handles are still there.
    DisposeTables();
    score.ManualInit(uint32_t(count));
    score.SetName("score"_p, -1);
    table.ManualInit(uint32_t(count));
    table.SetName("table"_p, -1);
    orbs.ManualInit(uint32_t(count));
    orbs.SetName("orbs"_p, -1);
    skill.ManualInit(uint32_t(count));
    skill.SetName("skill"_p, -1);
    time.ManualInit(uint32_t(count));
    time.SetName("time"_p, -1);
}

void HeroList::Resize(int16_t n) {
    // Tables of the entries about to be cut off are released before the array shrinks; when the
    // list grows the loop does nothing.
    for (uint32_t i = uint32_t(n < 0 ? 0 : n); i < table.Size(); ++i)
        DisposeLookupTable(&table[i]);
    GH3List::Resize(n);
    score.Resize(uint32_t(count));
    table.Resize(uint32_t(count));
    orbs.Resize(uint32_t(count));
    skill.Resize(uint32_t(count));
    time.Resize(uint32_t(count));
}

// Highest score first, ties by name. Scores 40, 90, 40 put entry 1 in front, then entries 0 and 2
// in the order CompString gives.
void HeroList::Sort(uint8_t mode) {
    sortMode = mode;
    if (!mode)
        return;
    sort.ManualInit(uint32_t(count));
    sort.SetName("this->sort"_p, -1);
    for (int16_t i = 0; i < count; ++i)
        sort[i] = i;
    // Only a pair still in folder order is swapped, so equal heroes keep it.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int16_t p = 1; p < count; ++p) {
            const short a = sort[p - 1];
            const short b = sort[p];
            if (a < b && (score[a] < score[b] ||
                          (score[a] == score[b] && CompString(entryStr[a], entryStr[b]) == 1))) {
                sort[p - 1] = b;
                sort[p] = a;
                swapped = true;
            }
        }
    }
}

void HeroList::UpdateEntry(int16_t entry, HeroFile* hero) {
    // The argument is a position in the displayed order. The order itself isn't refreshed, so a
    // changed score moves the hero only at the next Sort.
    const short slot = sort[entry];
    score[slot] = hero->CalculateScore(-1, 0);
    orbs[slot] = hero->CalculateOrbs(-1, 0);
    skill[slot] = hero->SkillLevel();
    time[slot] = hero->time;
}
