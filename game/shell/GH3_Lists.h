// The game's themed lists: GH3List, a scrolling list of text entries drawn
// over a parchment scroll, HeroList, its form for the roster of heroes with
// per-entry score, orbs, skill, colours and game time (the themed button,
// check-box and radio groups are GH3_ThemedControls.h's). This file holds
// their records and construction, the
// entry arrays, selection by name and the roster's sort; their drawing and
// input belong to the screens that show them.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_ButtonList.h"
#include "engine/app/QN_SliderList.h"
#include "engine/core/QN_Array.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"
#include "game/model/GH3_GameClock.h"
#include "game/shell/GH3_ThemedControls.h"

struct SndCommand2;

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
    // Selects the entry of that text (in display order once sorted); none
    // when no entry has it.
    void SelectEntryString(ConstStringPtr name, uint8_t sound);
    // Drawing and input (GH3_MainStandIns.cpp until the themed lists land):
    // the entry rows inside frameRect; the current event for the list (true
    // when it took it; clickCount 1, or 2 for a double click); the pad's
    // movement out of the list (edge); the last entry current; the pointer
    // onto the list; the selection scrolled into view; the title into map;
    // the arrows and the rows into drawMap.
    void SetupRects(uint8_t flag);
    bool HandleEvents(int16_t* clickCount, uint8_t flag, EventRecord* event);
    void CheckInputs(Point* edge);
    void GoToLast();
    void AlignMouse();
    void ScrollToSelection(uint8_t sound);
    void DrawTitle(PixMapHandle map);
    void DrawArrows();
    void DrawEntries();

    Str31 title = {0};
    Array<Str255> entryStr;
    Array<short> sort; // display position -> entry index
    PixMapHandle arrowMap = nullptr;
    PixMapHandle drawMap = nullptr;
    uint8_t active = 0;
    uint8_t done = 0;
    uint8_t sortMode = 0;
    uint8_t details = 0;
    uint8_t quickChoose = 0;
    uint8_t chosen = 0;
    int8_t blinkCount = 0;
    uint8_t indent = 0; // entry text 16 pixels further right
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
    int32_t scrollDelta = 0;
    SndCommand2* scrollSound = nullptr;
    int16_t cursorRow = -1;
    int8_t cursorArrow = -1;
    // The last click, for double clicks.
    int16_t lastClickRow = -1;
    uint32_t lastClickTime = 0;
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
