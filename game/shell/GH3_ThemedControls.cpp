/*
 * Paints push buttons, handbook icons, check boxes and radios from guiPMAP, and turns heroINPUT
 * into highlight moves and clicks. A pad move changes the current item first and then puts the
 * pointer on it, so mouse tracking agrees with the pad. Latches stop a held direction from
 * repeating: push-button lists share inputMove, while check lists and radios use their own
 * navLatch. Push buttons, boxes and radios copy their background from backPMAP before drawing, so
 * repeated draws do not pile up. Drawing goes to an offscreen map and is presented only through
 * autoFlush, a flush argument or the owner.
 */
#include "game/shell/GH3_ThemedControls.h"

#include "engine/app/QN_Events.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Text.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Resources.h"
#include "game/render/GH3_GameView.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/shell/GH3_RoundRects.h"

uint8_t bookICONS = 0;

namespace {

constexpr int8_t kHighlight = 32;
constexpr int8_t kPressed = 24;
constexpr int8_t kDimmed = 14;
constexpr int16_t kLabelSize = 12;
constexpr int16_t kCheckLabelSize = 9;
constexpr int16_t kRingInset = 4;
constexpr int16_t kRingCorner = 16;
constexpr long kRingOuter = 136;
constexpr long kRingInner = 137;
// A faint handbook icon while the icon flag is set.
constexpr uint16_t kFaintIcon = 8;
// CopySpriteRGB's modes: plain, and key-colour pixels skipped.
constexpr int32_t kPlain = 0;
constexpr int32_t kKeyed = 1;

// Shared by every push-button list: one move per held direction.
uint8_t inputMove = 0;
// One per family: a press held since start-up counts only after a release.
uint8_t checkClickTrig = 1;
uint8_t radioClickTrig = 1;

// Zero leaves the tint as RGBAColor constructs it; only a non-zero brightness goes through
// SetBright.
RGBAColor EffectColor(int8_t brightness) {
    RGBAColor tint;
    if (brightness != 0)
        tint.SetBright(char(brightness));
    return tint;
}

int16_t Width(const Rect& r) {
    return int16_t(r.right - r.left);
}

int16_t Height(const Rect& r) {
    return int16_t(r.bottom - r.top);
}

// Draws the picture src of guiPMAP with its top-left corner at (h, v).
void DrawPiece(PixMapHandle dst, const Rect& src, int16_t h, int16_t v, int32_t mode,
               const RGBAColor* tint) {
    // The target takes the source's size, so pieces are never scaled.
    const Rect to = {v, h, int16_t(v + Height(src)), int16_t(h + Width(src))};
    spriteBLITS->copySpriteRGB(guiPMAP, dst, nullptr, &src, &to, &mainRECT, mode, -1, nullptr, tint,
                               0, 0, 0, nullptr, GetPixMapAlpha(guiPMAP), nullptr);
}

void RestoreBackground(const Rect& r) {
    // One rectangle serves as source and target, so backPMAP and buildPMAP must share coordinates.
    CopyBits(backPMAP, buildPMAP, &r, &r, srcCopy, nullptr);
}

void RingColor(long entry) {
    // Without a colour table the pen colour stays as it was, which is black when Paint draws the
    // ring.
    if (!mainCLUT)
        return;
    RGBColor color;
    Index2Color(entry, &color);
    RGBForeColor(&color);
}

// The highlight ring inside a push button.
void DrawRing(const Rect& bounds) {
    const Rect ring = {int16_t(bounds.top + kRingInset), int16_t(bounds.left + kRingInset),
                       int16_t(bounds.bottom - kRingInset), int16_t(bounds.right - kRingInset)};
    RingColor(kRingOuter);
    FrameRoundRect(ring, kRingCorner, 2);
    RingColor(kRingInner);
    FrameRoundRect(ring, kRingCorner, 1);
}

// Moves the pointer onto the current button at (dh from the left or, with
// fromRight, from the right edge; dv below the centre).
void AlignTo(const ButtonList& list, int16_t dh, bool fromRight, int16_t dv) {
    const short i = list.Current();
    // With no current button the pointer stays where it is.
    if (i < 0 || i >= list.Size())
        return;
    const Rect r = list.GetBounds(i);
    const int16_t h = fromRight ? int16_t(r.right - dh) : int16_t(r.left + dh);
    // For a button from (100, 50) to (200, 74), a push button's offsets of 12 from the right and 4
    // down give h = 188 and v = 50 + 12 + 4 = 66.
    SetMouse(Point{int16_t(r.top + Height(r) / 2 + dv), h});
}

// The edge-triggered confirmation of check boxes and radios.
void ClickOnce(uint8_t* trig, uint8_t* click) {
    // Shoot and action count as one control: pressing the second while the first is held is no new
    // press. *click is only ever set here, so the caller clears it.
    const bool held = heroINPUT.shoot || heroINPUT.action;
    if (held && !*trig)
        *click = 1;
    *trig = held ? 1 : 0;
}

// The pad's left and right (or up and down) moving the highlight one
// button per hold; direction[1] asks to leave past the ends.
void StepList(ButtonList& list, uint8_t prev, uint8_t next, uint8_t* latch, int16_t* direction,
              void (*align)(ButtonList&)) {
    // Prev wins when both directions are held. The latch opens only once both are up, so rolling
    // straight from left to right makes no second move.
    if (prev && !*latch) {
        // The end is tested before the move, because Previous may change the current index. The
        // move is made even at the end; the owner decides whether to follow direction[1].
        if (direction && list.Current() == 0)
            direction[1] = -1;
        list.Previous();
        align(list);
    } else if (next && !*latch) {
        if (direction && list.Current() == list.Size() - 1)
            direction[1] = 1;
        list.Next();
        align(list);
    }
    *latch = prev || next ? 1 : 0;
}

void AlignButton(ButtonList& list) {
    // The cast holds because only GH3Buttons_Base::CheckInputs passes this function, with itself
    // as the list.
    static_cast<GH3Buttons_Base&>(list).AlignMouse();
}

void AlignCheck(ButtonList& list) {
    // Likewise only for GH3CheckList::CheckInputs. GH3Radios is not a GH3CheckList and does its
    // own stepping.
    static_cast<GH3CheckList&>(list).AlignMouse();
}

} // namespace

// ---- Push buttons ---------------------------------------------------------------------------

GH3Buttons_Base::GH3Buttons_Base() : ButtonList(0, nullptr, nullptr, 0) {}

uint8_t GH3Buttons_Base::CheckInputs(uint8_t* click, int16_t* direction, uint8_t swap) {
    const uint8_t prev = swap ? heroINPUT.right : heroINPUT.left;
    const uint8_t next = swap ? heroINPUT.left : heroINPUT.right;
    if (direction) {
        // Up and down are not latched, so they are reported on each pass while held; with both
        // held, down wins.
        if (heroINPUT.up)
            direction[0] = -1;
        if (heroINPUT.down)
            direction[0] = 1;
    }
    StepList(*this, prev, next, &inputMove, direction, AlignButton);
    // Unlike the check boxes and radios, this is not edge-triggered: a held button sets *click on
    // each pass. The answer also carries whatever *click held on entry.
    if (heroINPUT.shoot || heroINPUT.action)
        *click = 1;
    return *click;
}

void GH3Buttons_Base::AlignMouse() {
    AlignTo(*this, 12, true, 4);
}

GH3Buttons::GH3Buttons() {
    clickSound = nullptr;
    moveSound = nullptr;
}

void GH3Buttons::Paint(short i, int8_t brightness, bool ring) {
    // A hidden or out-of-range button is skipped before the port is touched, so no push is left
    // without its pop.
    if (i < 0 || i >= Size() || !visible[uint32_t(i)])
        return;
    srcPixMap = guiPMAP;
    const RGBAColor tint = EffectColor(brightness);
    const Rect r = rect[uint32_t(i)];
    PushPort();
    SetPort_(buildPMAP, nullptr);
    // Clears the previous label and ring before the new look goes on.
    RestoreBackground(r);
    const Rect& left = buttonPICT[0];
    const Rect& middle = buttonPICT[1];
    const Rect& right = buttonPICT[2];
    DrawPiece(buildPMAP, left, r.left, r.top, kPlain, &tint);
    // Tiles while one ends left of the right edge less a tile: the cap, two
    // tiles wide and drawn last, covers what is left, so there is no gap.
    for (int16_t h = int16_t(r.left + Width(left));
         Width(middle) > 0 && h + Width(middle) < r.right - Width(middle);
         h = int16_t(h + Width(middle)))
        DrawPiece(buildPMAP, middle, h, r.top, kPlain, &tint);
    // With a button from 0 to 100, a left cap and tiles 10 wide and a right cap 20 wide, the last
    // tile starts at 70 and ends at 80, just where this cap begins.
    DrawPiece(buildPMAP, right, int16_t(r.right - Width(right)), r.top, kPlain, &tint);
    PushTextParams();
    TextFont(castleFONT);
    TextSize(kLabelSize);
    TextFace(0);
    RGBForeColor(&blackRGB);
    const ConstStringPtr label = text[uint32_t(i)];
    // Centres by halves: left 100, width 80 and a label 50 wide start the text at 100 + 40 - 25 =
    // 115. The baseline sits 4 below the middle.
    MoveTo(int16_t(r.left + Width(r) / 2 - StringWidth(label) / 2),
           int16_t(r.top + Height(r) / 2 + 4));
    DrawString(label);
    // Brightness alone does not bring the ring: the list must be active too, so an inactive list
    // shows its current button without one.
    if (ring && brightness == kHighlight && on)
        DrawRing(r);
    PopTextParams();
    RGBForeColor(&blackRGB);
    // With autoFlush clear the button stays in buildPMAP until something else presents it.
    if (autoFlush)
        FlushToScreen_GH();
    PopPort();
}

void GH3Buttons::DrawButton(short i, int8_t brightness) {
    Paint(i, brightness, true);
}

void GH3Buttons::DrawDisabled(short i) {
    Paint(i, kDimmed, false);
}

void GH3Buttons::Enable(short i, unsigned char checkMouse) {
    // An enabled button is not drawn again. The index must be valid here, since enabled is read
    // before Paint checks the range.
    if (enabled[uint32_t(i)])
        return;
    DrawButton(i, 0);
    enabled[uint32_t(i)] = 1;
    // Comes after the flag is set, so the mouse check already finds the button enabled.
    if (checkMouse)
        CheckMouse(1);
}

void GH3Buttons::Disable(short i) {
    if (!enabled[uint32_t(i)])
        return;
    // The highlight is given up while the button still counts as enabled, and the dimmed look is
    // drawn afterwards so that it is the one that stays.
    if (i == current)
        Deselect();
    DrawDisabled(i);
    enabled[uint32_t(i)] = 0;
}

void GH3Buttons::Animate(short) {}

void GH3Buttons::DrawClicked(short i, unsigned char flush) {
    DrawButton(i, kPressed);
    if (flush)
        FlushToScreen_GH();
}

// ---- Handbook buttons -----------------------------------------------------------------------

BookButtons::BookButtons() {
    clickSound = nullptr;
    moveSound = nullptr;
}

void BookButtons::DrawButton(short i, int8_t brightness) {
    srcPixMap = guiPMAP;
    RGBAColor tint = EffectColor(brightness);
    // Only the highlighted icon keeps the tint's own alpha; otherwise the handbook's flag decides
    // it.
    if (brightness != kHighlight)
        tint.a = bookICONS ? kFaintIcon : 0;
    // Indices outside 0 to 2, negative ones included, get no icon, which also keeps rect from
    // being read with them.
    const Frame* icon = i == 0   ? &canceliconFRAME[0]
                        : i == 1 ? &handiconFRAME[0]
                        : i == 2 ? &handiconFRAME[1]
                                 : nullptr;
    if (icon && i < Size()) {
        const Rect& src = icon->frameRect;
        const Rect& r = rect[uint32_t(i)];
        // Only the top-left corner of the button's rectangle is used; the size comes from the
        // icon's frame.
        const Rect to = {r.top, r.left, int16_t(r.top + Height(src)), int16_t(r.left + Width(src))};
        spriteBLITS->copySpriteRGB(guiPMAP, dstPixMap, nullptr, &src, &to, &mainRECT, kPlain, -1,
                                   nullptr, &tint, 0, 0, 0, nullptr, GetPixMapAlpha(guiPMAP),
                                   nullptr);
    }
    RGBForeColor(&blackRGB);
    if (autoFlush)
        FlushToScreen_GH();
}

void BookButtons::Enable(short i, unsigned char) {
    // Draws whether or not the button was enabled before, while Disable only clears the flag and
    // leaves the picture to the next redraw.
    DrawButton(i, 0);
    enabled[uint32_t(i)] = 1;
}

void BookButtons::Disable(short i) {
    enabled[uint32_t(i)] = 0;
}

void BookButtons::Animate(short) {}

void BookButtons::DrawClicked(short i, unsigned char flush) {
    DrawButton(i, kPressed);
    if (flush)
        FlushToScreen_GH();
}

// ---- Check boxes ----------------------------------------------------------------------------

GH3CheckList::GH3CheckList() {
    clickSound = nullptr;
    moveSound = nullptr;
}

void GH3CheckList::Enable(short i, unsigned char) {
    enabled[uint32_t(i)] = 1;
}

void GH3CheckList::Disable(short i) {
    enabled[uint32_t(i)] = 0;
}

void GH3CheckList::Animate(short) {}

void GH3CheckList::DrawClicked(short i, unsigned char flush) {
    DrawCheckbox(i, kPressed);
    if (flush)
        FlushToScreen_GH();
}

void GH3CheckList::DrawCheckbox(short i, int8_t brightness) {
    if (i < 0 || i >= Size())
        return;
    srcPixMap = guiPMAP;
    const RGBAColor tint = EffectColor(brightness);
    // A reference, not a copy, because the draw widens the stored rectangle below.
    Rect& r = rect[uint32_t(i)];
    // Uses the width the previous draw left, so the old label is wiped along with the box.
    RestoreBackground(r);
    const Rect& box = checkboxPICT[state[uint32_t(i)] ? 1 : 0];
    DrawPiece(buildPMAP, box, r.left, r.top, kKeyed, &tint);
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PushTextParams();
    TextFont(berlinFONT);
    TextSize(kCheckLabelSize);
    TextFace(0);
    RGBForeColor(&blackRGB);
    const ConstStringPtr label = text[uint32_t(i)];
    // With r.left 50, a box 16 wide and a label 40 wide, the text runs from 70 to 110 and r.right
    // becomes 66 + 40 + 8 = 114, a gap of 4 on either side.
    const int16_t boxRight = int16_t(r.left + Width(box));
    MoveTo(int16_t(boxRight + 4), int16_t(r.top + Height(r) / 2 + 4));
    DrawString(label);
    // The label is part of the box: clickable, and restored by the next draw.
    r.right = int16_t(boxRight + StringWidth(label) + 8);
    PopTextParams();
    PopPort();
}

uint8_t GH3CheckList::CheckInputs(uint8_t* click, int16_t* direction) {
    if (direction) {
        if (heroINPUT.up)
            direction[0] = -1;
        if (heroINPUT.down)
            direction[0] = 1;
    }
    StepList(*this, heroINPUT.left, heroINPUT.right, &navLatch, direction, AlignCheck);
    // Check lists share checkClickTrig: if two are polled in one pass, only the first sees a new
    // press.
    ClickOnce(&checkClickTrig, click);
    return *click;
}

void GH3CheckList::AlignMouse() {
    AlignTo(*this, 8, false, 0);
}

// ---- Radios ---------------------------------------------------------------------------------

GH3Radios::GH3Radios() {
    clickSound = nullptr;
    moveSound = nullptr;
}

void GH3Radios::Enable(short i, unsigned char) {
    enabled[uint32_t(i)] = 1;
}

void GH3Radios::Disable(short i) {
    enabled[uint32_t(i)] = 0;
}

void GH3Radios::Animate(short) {}

void GH3Radios::DrawClicked(short i, unsigned char flush) {
    DrawRadio(i, kPressed);
    if (flush)
        FlushToScreen_GH();
}

void GH3Radios::DrawRadio(short i, int8_t brightness) {
    if (i < 0 || i >= Size())
        return;
    srcPixMap = guiPMAP;
    const RGBAColor tint = EffectColor(brightness);
    const Rect& r = rect[uint32_t(i)];
    // Restores just the stored rectangle, which is not widened here as a check box's is; it must
    // already cover the label picture.
    RestoreBackground(r);
    DrawPiece(buildPMAP, radioPICT[state[uint32_t(i)] ? 1 : 0], r.left, r.top, kKeyed, &tint);
    // Labels are pictures for indices 0 to 3 only. They are drawn without a tint, so pressing a
    // radio changes the button and not its label.
    if (i < 4)
        DrawPiece(buildPMAP, mainSkillPICT[i], int16_t(r.left + 16), r.top, kPlain, nullptr);
}

uint8_t GH3Radios::CheckInputs(uint8_t* click, int16_t* direction) {
    const uint8_t prev = vertical ? heroINPUT.up : heroINPUT.left;
    const uint8_t next = vertical ? heroINPUT.down : heroINPUT.right;
    // Requests across the group's axis are taken only while unlatched, so a direction rolled
    // sideways after a move does not leave the group. They do not close the latch themselves and
    // repeat while held.
    if (direction && !navLatch) {
        if (vertical) {
            if (heroINPUT.left)
                direction[1] = -1;
            if (heroINPUT.right)
                direction[1] = 1;
        } else {
            if (heroINPUT.up)
                direction[0] = -1;
            if (heroINPUT.down)
                direction[0] = 1;
        }
    }
    int16_t unused = 0;
    // direction[0] is the vertical axis and direction[1] the horizontal, so running past an end
    // reports on the axis the group lies along.
    int16_t* leave = !direction ? &unused : (vertical ? &direction[0] : &direction[1]);
    if (prev) {
        if (!navLatch) {
            if (direction && current == 0)
                *leave = -1;
            // As in StepList, the move happens even when leaving was asked for.
            Previous();
            AlignMouse();
        }
        navLatch = 1;
    } else if (next) {
        if (!navLatch) {
            if (direction && current == Size() - 1)
                *leave = 1;
            Next();
            AlignMouse();
        }
        navLatch = 1;
    }
    // Stricter than StepList: all four directions must be released before the next move.
    if (!heroINPUT.left && !heroINPUT.right && !heroINPUT.up && !heroINPUT.down)
        navLatch = 0;
    ClickOnce(&radioClickTrig, click);
    return *click;
}

void GH3Radios::AlignMouse() {
    AlignTo(*this, 8, false, 0);
}

short GH3Radios::CheckClick(uint8_t keyConfirm, uint8_t* mouseSelected) {
    // An inactive group answers -1 and leaves *mouseSelected untouched.
    if (!on)
        return -1;
    // Clears the whole group before setting the current radio, which keeps exactly one set.
    // Current must be in range; both callers below check that first.
    const auto choose = [this] {
        for (short i = 0; i < Size(); ++i) {
            SetState(i, 0, 0);
            Draw(i);
        }
        SetState(current, 1, 0);
        return current;
    };
    // A key choice returns before the mouse is polled, so *mouseSelected is not written on this
    // path.
    if (current >= 0 && current < Size() && Selectable(current) && keyConfirm && Click(current, 0))
        return choose();
    const uint8_t moved = CheckMouse(0);
    if (mouseSelected)
        *mouseSelected = moved;
    // Checked again because CheckMouse may have changed the current radio, or left none.
    if (current < 0 || current >= Size())
        return -1;
    Animate(current);
    if (!Selectable(current) || !Click(current, 1))
        return -1;
    return choose();
}
