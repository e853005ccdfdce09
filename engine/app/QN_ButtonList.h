// ButtonList: a group of on-screen buttons the game draws itself into the
// build picture. Each button is a rectangle with an enabled and a visible
// flag, a state value, its limits and a label. One button is current
// (highlighted); keys move the highlight without wrapping, the mouse
// highlights the button under it, and a press plays the click sound, shows
// the pressed look at least 8 ticks and follows the mouse until the button
// is released: released over the button it is a click, elsewhere nothing.
//
// The base class draws by copying a button's rectangle between pixel maps:
// srcPixMap holds the buttons' normal look at their screen places; the
// dimmed and pressed looks are that picture darkened in a rounded
// rectangle (HiliteRoundRect). Subclasses replace the drawing and state
// operations (QN_SliderList.h, and the game's themed controls).
//
// Indexes are not checked, except where -1 is taken and by GoTo: every
// other operation expects 0 <= i < Size(). Main thread only; ClickLoop and
// the tracking form of Click run their own loop until the button is
// released.
#pragma once

#include <cstdint>

#include "engine/core/QN_Array.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

struct SndCommand2;

// A press is shown at least this long.
constexpr uint32_t kButtonPressTicks = 8;
// The brightness level of the dimmed and pressed looks (24 is unchanged).
constexpr short kButtonDimLevel = 16;
// The corner size of the buttons' rounded looks.
constexpr short kButtonCorner = 20;
// The event mask the tracking loops fetch with: mouse down and up, key
// down and up, auto-key.
constexpr uint16_t kTrackEventMask = 62;

class ButtonList {
public:
    using TrackProc = void (*)();

    ButtonList(short count, SndCommand2* clickSound, SndCommand2* moveSound,
               unsigned char autoFlush);
    ~ButtonList();
    ButtonList(const ButtonList&) = delete;
    ButtonList& operator=(const ButtonList&) = delete;

    // ---- The virtual operations, in slot order ----

    // Sizes the lists for count buttons (enabled, visible, state 0, range
    // 0..1, empty rectangles and texts), makes button 0 current, the list
    // active, dstPixMap the build picture and srcPixMap and copyPixMap null.
    virtual void Init(short count, SndCommand2* clickSound, SndCommand2* moveSound,
                      unsigned char autoFlush);
    // Appends a button over the rectangle (also its picture rectangle).
    virtual void Add(Rect* r);
    // Enables button i and draws its normal look (also into copyPixMap);
    // nothing when it is enabled already. flag is for subclasses.
    virtual void Enable(short i, unsigned char flag);
    // Disables button i and draws its dimmed look; nothing when it is
    // disabled already.
    virtual void Disable(short i);
    // Makes button i invisible; with draw, backPixMap's copy covers it.
    virtual void Hide(short i, unsigned char draw);
    // Makes button i visible; with draw, it is drawn.
    virtual void Show(short i, unsigned char draw);
    // Button i became current.
    virtual void Choose(short i);
    // One highlight step of button i (-1: the current one), at most every
    // 3 ticks.
    virtual void Animate(short i);
    // Shows and, with track, follows a press of the current button; 1 for
    // a press released over it.
    virtual unsigned char ClickLoop(unsigned char track);
    // Draws button i pressed.
    virtual void DrawClicked(short i, unsigned char flush);
    virtual void SetMinState(short i, short value);
    virtual void SetMaxState(short i, short value);
    // 1 when the stored state changed (the base class keeps none: 0).
    virtual unsigned char SetState(short i, short value, unsigned char pressed);
    virtual unsigned char IncState(short i);
    virtual unsigned char DecState(short i);
    // Presents the build picture.
    virtual void FlushToScreen();
    // Fetches the next event of the mask (QN_Events.h).
    virtual unsigned char GetEvent(unsigned short mask, EventRecord* rec);

    // ---- The list ----

    // Releases the buttons; the list is inactive with no current button.
    void Dispose();
    Rect* operator[](short i) { return &rect[uint32_t(i)]; }
    short Size() const { return short(rect.Size()); }
    short Current() const { return current; }
    // Redraws button i in its present look; -1 and hidden buttons are skipped.
    void Draw(short i);
    // Makes button i current (with the move sound when sound is set and the
    // list is active); 0 when it is current already, out of range, or not
    // both enabled and visible. Always sets navLatch.
    unsigned char GoTo(short i, unsigned char sound);
    // The next or previous selectable button; no wrapping.
    unsigned char Next();
    unsigned char Previous();
    unsigned char On() const { return on; }
    // Activates the list and highlights its current button afresh.
    unsigned char TurnOn(unsigned char sound);
    // Deactivates the list; without retain, no button stays current.
    void TurnOff(unsigned char retain);
    // Removes the highlight of an active list.
    void Deselect();
    // The flags of button i; 0 for -1.
    unsigned char Enabled(short i) const;
    unsigned char Visible(short i) const;
    // Highlights the button under the mouse when the mouse moved, a click
    // is pending or force is set; 1 when it moved the highlight.
    unsigned char CheckMouse(unsigned char force);
    // Presses button i (-1: the current one): without track at once, with
    // track only for a pending mouse-down inside it. 1 for a click.
    unsigned char Click(short i, unsigned char track);
    // One polling step: with key a confirming key was seen. The index of
    // the pressed button or -1; *mouseOut (when given) is whether the mouse
    // moved the highlight.
    short CheckClick(unsigned char key, unsigned char* mouseOut);
    short GetState(short i) const { return state[uint32_t(i)]; }
    short GetMinState(short i) const { return minState[uint32_t(i)]; }
    short GetMaxState(short i) const { return maxState[uint32_t(i)]; }
    Rect GetBounds(short i) const { return rect[uint32_t(i)]; }
    void SetBounds(short i, Rect* r) { rect[uint32_t(i)] = *r; }
    void Offset(short i, short dh, short dv);
    // 8-bit indexes: only the first 256 buttons' picture rectangles.
    Rect GetPict(unsigned char i) const { return pict[i]; }
    void SetPict(unsigned char i, Rect* r) { pict[i] = *r; }
    void GetText(short i, StringPtr out) const;
    // Labels hold 31 characters: a longer text is cut.
    void SetText(short i, ConstStringPtr s);
    void QuickClick(unsigned char flag) { quickClick = flag; }
    void Sticky(unsigned char flag) { sticky = flag; }
    unsigned char Clicked(short i) const { return clicked[uint32_t(i)]; }
    unsigned char MouseDown() const { return mouseDown; }

    // ---- Fields (the game reads and sets several directly) ----

    TrackProc trackProc = nullptr;
    PixMapHandle srcPixMap = nullptr;
    PixMapHandle dstPixMap = nullptr;
    PixMapHandle backPixMap = nullptr;
    PixMapHandle copyPixMap = nullptr;
    SndCommand2* clickSound = nullptr;
    SndCommand2* moveSound = nullptr;
    short animPhase = 0; // 0 to 11
    short current = 0;   // -1: none
    uint32_t animTicks = 0;
    Point lastMouse = {0, 0}; // game coordinates
    Array<unsigned char> enabled;
    Array<unsigned char> visible;
    unsigned char on = 0;
    Array<short> state;
    Array<short> minState;
    Array<short> maxState;
    Array<Rect> rect;
    Array<Rect> pict;
    Array<Str31> text;
    unsigned char quickClick = 0;
    unsigned char sticky = 0;
    unsigned char mouseDown = 0;
    Array<unsigned char> clicked;
    unsigned char autoFlush = 0;
    // Set by the constructor and every GoTo; the list's user clears it while
    // no direction key is held and moves the highlight only while it is
    // clear, so that one key press moves one step.
    unsigned char navLatch = 1;

protected:
    // The game window is minimised (windowMINI).
    static bool Minimised();
    // Ends a tracking loop: flushes the mouse and key events it left and
    // makes the current event a null event.
    static void EndTracking();
    // The mouse in game coordinates.
    static Point Mouse();
    bool Selectable(short i) const;
};
