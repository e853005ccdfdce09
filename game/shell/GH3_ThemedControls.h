// The game's own look for the engine's button and check-box lists: castle
// push buttons drawn from three slices of the GUI sheet, check boxes and
// radios with their labels, the handbook's icon buttons, and pad
// navigation for each (one move per held direction, the pointer following
// the highlight). The themed Animate does nothing: the owner of a list
// redraws it every pass (UpdateButtons, UpdateHelpButtons), the current
// button with brightness 32.
//
// Brightness of the draw operations: 0 and 32 neutral (32 marks the
// highlighted push button of an active list with its ring), 24 pressed, 14
// disabled; a non-zero b is the effect colour (b, b, b, 32).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_ButtonList.h"
#include "engine/app/QN_SliderList.h"

// The handbook's icon flag: an unhighlighted handbook button is drawn faint
// while it is set, not at all while it is clear (the handbook sets it).
extern uint8_t bookICONS;

class GH3Buttons_Base : public ButtonList {
public:
    GH3Buttons_Base();
    // One polling step of pad navigation from heroINPUT. left and right move
    // the highlight one button per hold (exchanged with swap); up and down
    // set direction[0] to -1 or +1, and moving past the first or last button
    // sets direction[1] to -1 or +1 (direction may be null; its values are
    // only set, never cleared). While shoot or action is held *click becomes
    // 1. Answers *click.
    uint8_t CheckInputs(uint8_t* click, int16_t* direction, uint8_t swap);
    // The pointer 12 pixels left of the current button's right edge, 4 below
    // its centre; nothing without a current button.
    void AlignMouse();
};

class GH3Buttons : public GH3Buttons_Base {
public:
    GH3Buttons();
    void Enable(short i, unsigned char checkMouse) override;
    void Disable(short i) override;
    void Animate(short i) override;
    void DrawClicked(short i, unsigned char flush) override;
    // The button over its rectangle restored from backPixMap: left cap,
    // middle tiles, right cap flush right, the label centred in castleFONT.
    void DrawButton(short i, int8_t brightness);
    void DrawDisabled(short i);

private:
    void Paint(short i, int8_t brightness, bool ring);
};

class BookButtons : public GH3Buttons_Base {
public:
    BookButtons();
    void Enable(short i, unsigned char checkMouse) override;
    void Disable(short i) override;
    void Animate(short i) override;
    void DrawClicked(short i, unsigned char flush) override;
    // Button 0 the cancel icon, 1 and 2 the pointing hands; no background.
    void DrawButton(short i, int8_t brightness);
    void DrawDisabled(short) {}
};

class GH3CheckList : public CheckList {
public:
    GH3CheckList();
    // Only the enabled flag: the owner draws the boxes.
    void Enable(short i, unsigned char checkMouse) override;
    void Disable(short i) override;
    void Animate(short i) override;
    void DrawClicked(short i, unsigned char flush) override;
    // The box of its state and its label in berlinFONT 9; the rectangle
    // widens to take the label in. Not presented.
    void DrawCheckbox(short i, int8_t brightness);
    void DrawDisabled(short) {}
    // As the push buttons', left and right only, latched on navLatch, and a
    // click once per press (not for a press held since start-up).
    uint8_t CheckInputs(uint8_t* click, int16_t* direction);
    // The pointer over the box: 8 pixels right of the left edge, centred.
    void AlignMouse();
};

class GH3Radios : public CheckList {
public:
    GH3Radios();
    void Enable(short i, unsigned char checkMouse) override;
    void Disable(short i) override;
    void Animate(short i) override;
    void DrawClicked(short i, unsigned char flush) override;
    // The radio of its state and its label picture (mainSkillPICT[i]).
    void DrawRadio(short i, int8_t brightness);
    void DrawDisabled(short) {}
    // With vertical set, up and down move and left and right ask to leave
    // the group (direction[1]); clear, the roles swap (direction[0]).
    uint8_t CheckInputs(uint8_t* click, int16_t* direction);
    void AlignMouse();
    // One polling step of the group: the index of the radio clicked (it
    // alone is set), else -1. *mouseSelected (when given) is whether the
    // mouse moved the highlight.
    short CheckClick(uint8_t keyConfirm, uint8_t* mouseSelected);

    uint8_t vertical = 1;
};
