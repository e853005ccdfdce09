// The game's themed lists: GH3List, a scrolling list of text entries drawn
// over a parchment scroll, HeroList, its form for the roster of heroes with
// per-entry score, orbs, skill, colours and game time (the themed button,
// check-box and radio groups are GH3_ThemedControls.h's). A list draws into
// a pixel map and reads the events and the pad its owner hands it once a
// pass; the owner composes, presents and runs the loop. Records, scrolling
// and the pad's highlight are GH3_Lists.cpp's, drawing GH3_ListDraw.cpp's,
// input GH3_ListInput.cpp's.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_ButtonList.h"
#include "engine/app/QN_SliderList.h"
#include "engine/core/QN_Array.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"
#include "game/model/GH3_GameClock.h"
#include "game/shell/GH3_ThemedControls.h"

struct SndCommand2;

// Whether the lists' parchment, the "Scroll" picture, curls at its foot so
// that the lower rows must step right to follow it (SetupRects' curved). The
// data set draws it with straight sides: every row starts in one column.
constexpr uint8_t kScrollCurls = 0;

class GH3List {
public:
    GH3List();
    ~GH3List();
    GH3List(const GH3List&) = delete;
    GH3List& operator=(const GH3List&) = delete;

    // n empty entries in display order; no selection, nothing scrolled, no
    // flags; the title, pictures, rectangles and sort mode are kept.
    void Init(int16_t n);
    // Keeps the first entries, new ones empty; the display order becomes the
    // identity again.
    void Resize(int16_t n);
    int16_t Size() const { return count; }
    // Ten rows inside frameRect (the last four bent right along the scroll's
    // curve when curved), the arrows and the press zones above and below.
    void SetupRects(uint8_t curved);

    // The title in the chancery font, centred over the scroll, into the
    // current port.
    void DrawTitle();
    // The visible rows, the choice's blink and the selection's frame into
    // drawMap; nothing while not active.
    void DrawEntries();
    // The arrows' pulse, and the arrows that have more to show.
    void DrawArrows();
    // Whether the up (0) or down (1) arrow is shown.
    uint8_t ArrowOn(int8_t which) const;

    // The event for the list: presses, the held button over the arrows and
    // zones, Return and Enter, the arrow keys. kindOut (when given) receives
    // 1 for Return or Enter, 2 for a double click (a single click with
    // quickChoose). True when the selection changed or a row was pressed.
    uint8_t HandleEvents(uint8_t* kindOut, uint8_t sound, EventRecord* event);
    // The pad: up and down move the highlight (dirOut.v 1 asks to leave
    // past the end, dirOut.h follows left and right), shoot or action
    // selects the highlighted row or scrolls by the highlighted arrow. True
    // when a press selected a row.
    uint8_t CheckInputs(Point* dirOut, uint8_t* kindOut);

    void SelectEntry(int16_t row);
    // Selects the entry of that text (in display order once sorted); none
    // when no entry has it.
    void SelectEntryString(ConstStringPtr name, uint8_t sound);
    // Applies scrollDelta when there is more than a screenful; otherwise it
    // stays pending.
    void Scroll(uint8_t sound);
    void ScrollToSelection(uint8_t sound);

    // The selected row's rectangle; an empty one when the selection is not
    // on screen.
    Rect EntryRect() const;
    Rect Bounds(int16_t row) const;
    int16_t Current() const { return cursorRow; }
    // The pad's highlight: a row, the first row, the last row (or the down
    // arrow when more follow), an arrow; each answers whether it moved.
    uint8_t GoTo(int16_t row);
    void GoToFirst();
    uint8_t GoToLast();
    uint8_t GoToArrow(int8_t which);
    uint8_t Next();
    uint8_t Previous();
    // The pointer onto the highlighted row or arrow.
    void AlignMouse();
    int16_t EntryWidth(int16_t i);

    Str31 title = {0};
    Array<Str255> entryStr;
    Array<short> sort; // display position -> entry index
    PixMapHandle arrowMap = nullptr;
    PixMapHandle drawMap = nullptr;
    uint8_t active = 0;
    uint8_t done = 0; // chosen and blinked, or cancelled: presses are ignored
    uint8_t sortMode = 0;
    uint8_t details = 0;     // the roster's columns: score, orbs, skill, face
    uint8_t quickChoose = 0; // one click or pad press chooses
    uint8_t chosen = 0;      // 0 none, 1 Return or Enter, 2 a click or the pad
    int8_t blinkCount = 0;
    int16_t count = 0;
    int16_t selection = -1; // display position; -1 for none
    int16_t top = 0;
    int16_t font = 0;
    Array<Rect> entryRect;
    Rect frameRect = {0, 0, 0, 0};
    Rect upArrowRect = {0, 0, 0, 0};
    Rect downArrowRect = {0, 0, 0, 0};
    Rect upZoneRect = {0, 0, 0, 0};
    Rect downZoneRect = {0, 0, 0, 0};
    Rect arrowRect = {0, 0, 0, 0};
    int8_t pulseDir = 1;
    int8_t rows = 0;
    RGBAColor arrowTint;
    int32_t scrollDelta = 0; // rows; the wheel handler adds to it
    SndCommand2* scrollSound = nullptr;
    int16_t cursorRow = -1;
    int8_t cursorArrow = -1; // -1 none, 0 up, 1 down

protected:
    // The display position of visible row r (row r's entry is sort[it]).
    int16_t PositionOf(int16_t row) const { return int16_t(top + row); }
    // The blink after a choice and the frame round the selection, at the
    // end of either list's DrawEntries, in the frame's colour.
    void DrawChoice(const RGBColor* frameColor);
};

class HeroFile;

class HeroList : public GH3List {
public:
    HeroList();
    ~HeroList();

    // The base's, then the per-hero arrays remade (Init) or kept (Resize).
    void Init(int16_t n);
    void Resize(int16_t n);
    // Mode 1 orders the display by falling score, then by name, then by
    // folder order; 0 leaves it.
    void Sort(uint8_t mode);
    // The score, orbs, skill and time of an entry (by display position)
    // from the hero; the score and orbs are recalculated on the hero.
    void UpdateEntry(int16_t entry, HeroFile* hero);
    // The base's rows with the columns of details: score, orbs, skill and
    // the hero's face in his colours.
    void DrawEntries();

    Array<short> score;
    Array<char> orbs;
    Array<char> skill;
    Array<uint16_t*> table; // the hero's clothing table, a copy owned here
    Array<Time> time;

private:
    void DisposeTables();
};

extern HeroList heroLIST;
