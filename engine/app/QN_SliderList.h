// Two button lists that give a button's state value a meaning and a
// picture. In a ThumbList each button is the thumb of a horizontal slider:
// it slides along its track, its place shows the value between the
// button's limits, and dragging it changes the value. In a CheckList each
// button is a check box: the state 0 or 1 picks one of two mark pictures,
// drawn at the button's left end, and a press released over the box
// toggles it. Both keep the base class's highlight, mouse and polling
// behaviour; the current button pulses (brightness 24 to 30 and back, one
// step every 3 ticks at most).
//
// The user sets thumbPixMap, thumbPict and the track entries (thumbs), or
// markPixMap and markPict (check boxes), before buttons are drawn, and
// backPixMap before a thumb's value is set. Main thread only.
#pragma once

#include "engine/app/QN_ButtonList.h"

// The corner size of a thumb's rounded look.
constexpr short kThumbCorner = 8;

class ThumbList : public ButtonList {
public:
    using ChangeProc = void (*)(ThumbList* list);

    ThumbList();
    ~ThumbList();

    // Every thumb's range is 0..0 until the user sets it: SetMaxState first
    // (to a value above the minimum), then SetMinState; each places the
    // thumb again.
    void Init(short count, SndCommand2* clickSound, SndCommand2* moveSound,
              unsigned char autoFlush) override;
    void Add(Rect* r) override;
    void Enable(short i, unsigned char flag) override;
    void Disable(short i) override;
    void Choose(short i) override;
    void Animate(short i) override;
    // Follows the mouse, stepping the value once per pass with a click
    // sound and changeProc for each change; always 1.
    unsigned char ClickLoop(unsigned char track) override;
    void DrawClicked(short i, unsigned char flush) override;
    // On an empty list, first adds a thumb with an empty rectangle, makes it
    // current and clears changeProc.
    void SetMinState(short i, short value) override;
    void SetMaxState(short i, short value) override;
    // Clamps the value into the limits, stores it and moves the thumb: its
    // left edge at track.left + travel x (value - min) / (max - min), where
    // travel is the track's width less the thumb's. A range of one value
    // puts the thumb at the track's left.
    unsigned char SetState(short i, short value, unsigned char pressed) override;
    unsigned char IncState(short i) override;
    unsigned char DecState(short i) override;

    PixMapHandle thumbPixMap = nullptr;
    Rect thumbPict = {0, 0, 0, 0}; // its width is the thumb's width
    Array<Rect> track;             // per thumb; its top and bottom are the thumb's
    ChangeProc changeProc = nullptr;

private:
    void SetLimit(short i, short value, bool maximum);
};

class CheckList : public ButtonList {
public:
    CheckList();
    ~CheckList();

    void Enable(short i, unsigned char flag) override;
    void Disable(short i) override;
    void Choose(short i) override;
    void Animate(short i) override;
    // The press toggles the box only when released over it; 1 then.
    unsigned char ClickLoop(unsigned char track) override;
    void DrawClicked(short i, unsigned char flush) override;
    unsigned char SetState(short i, short value, unsigned char pressed) override;
    // Checks (IncState) or unchecks (DecState) the box.
    unsigned char IncState(short i) override;
    unsigned char DecState(short i) override;

    // The mark rectangle of button i: its left end, as wide as the mark
    // picture of its state, over the button's full height.
    Rect MarkRect(short i) const;

    PixMapHandle markPixMap = nullptr;
    Rect markPict[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}}; // unchecked, checked

private:
    const Rect& MarkPictOf(short i) const;
};

// The pulse brightness of the animation phase (0 to 11): 24 to 30 and back
// for an enabled button, half the swing for a disabled one.
short PulseBrightness(short phase, bool enabled);
