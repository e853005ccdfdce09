// The handbook: an illustrated book opened from the main screen's Info
// button or by reading it in play. The closed cover slides in over the
// darkened picture, opens, and shows two pages at a time, turned with three
// icon buttons (Cancel, Previous, Next). Pages 0 to 18 are pictures of the
// graphics file; the pages after them are written from the current hero
// profile: the rooms of the ten quest orbs and the fifteen extra orbs, the
// treasures found and every hint read, two hints a page. The book plays its
// own music and gives the previous picture and music back when it closes.
//
// A modal wait ("ShowHandbook"): headless without a driver, the book closes
// at its first pass.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class BookButtons;

struct Handbook {
    // One page of the book: a picture (p <= 18) or text written from the
    // profile, drawn into fxBuildPMAP; nothing past lastPage.
    void LoadPage(int16_t p);
    // The spread of `page` into fxBuildPMAP (withBook: on a fresh book),
    // the buttons enabled for it and drawn faintly into its pages.
    void LoadPages(uint8_t withBook);
    void LoadCover();
    // side 0 left, 1 right.
    void DrawTitle(ConstStringPtr text, int16_t side);
    void DrawHint(int16_t index, int16_t slot);
    // direction 1: in, open, forward; -1: out, shut, back.
    void SlideIn(int8_t direction);
    void OpenBook(int8_t direction);
    void NextPage(int8_t direction, uint8_t alignMouse);
    void DrawButtons();

    int8_t page = 0;     // the left page, always even
    int8_t lastPage = 0; // the highest page that exists
    Rect leftPage{};
    Rect rightPage{};
    Rect coverSource{}; // the cover without its rightmost 20 pixels: the part that flips
    Rect flipRect{};
    Rect leftHalf{}; // halves of the 640 x 480 picture
    Rect rightHalf{};
    Rect bookRect{};  // the open book on screen
    Rect coverPict{}; // the cover in fxBuildPMAP
    Rect coverRect{}; // the cover on screen while it slides
    Rect textRect[2]{};
    Rect hintRect[4]{};   // 0, 1 the upper and lower left slots; 2, 3 the right
    uint8_t iconFlag = 0; // the buttons are being drawn into the pages
};

extern Handbook handBOOK;
// Per side (0 left, 1 right): 1 for a written page, 0 for a picture.
extern uint8_t specialPage[2];
// The book's buttons while it is shown, else null.
extern BookButtons* bookButtons;

// The highest page for a profile of that many hints: the hints start on
// page 23, two a page. Held at 127, the most a page number holds.
int8_t HandbookLastPage(int16_t hints);

// Runs the handbook. openAtSpecial (or Option held) opens at pages 18 and
// 19; alignMouse puts the pointer on the highlighted button once the book
// is open. Answers whether the pad confirmed in the last pass.
uint8_t ShowHandbook(int16_t openAtSpecial, uint8_t alignMouse);
