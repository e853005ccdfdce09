/*
 * Shows a modal panel of 256 colour swatches and returns the chosen index, or -1 for Cancel,
 * Escape or a quit. Panel saves the picture beneath it, draws in its own coordinates and puts the
 * old picture back when it is destroyed. GetColorDialog loops over it: hovering marks a swatch and
 * shows its number, a held button is tracked, and the place of release decides the answer.
 * ColorPickerBounds sets where the panel lies and SwatchRect lays out the grid for both drawing
 * and hit testing.
 */
#include "engine/app/QN_ColorPicker.h"

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_Startup.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/platform/QN_Cursors.h"
#include "engine/platform/QN_Text.h"
#include "engine/platform/QN_Window.h"

namespace {

constexpr int16_t kSwatchCount = 256;
// 256 swatches in 32 columns make 8 rows.
constexpr int16_t kColumns = 32;
constexpr Rect kGridFrame = {0, 0, 100, 388};
constexpr Rect kNumberArea = {100, 0, 124, 48};
constexpr RGBColor kBlack = {0, 0, 0};
constexpr RGBColor kPanel = {0xDDDD, 0xDDDD, 0xDDDD};
constexpr const char* kWaitName = "ColorPicker";

// The panel: its place in the game area, the build picture it is drawn
// into, and what lay there before.
class Panel {
public:
    // The picture beneath is saved before anything is drawn over it. Without a build picture
    // under_ stays null, and the destructor then has nothing to restore.
    explicit Panel(unsigned char current)
        : origin_(ColorPickerBounds()), current_(current),
          cancel_(ButtonPosition_Dlog(&kPanelBounds, 0)) {
        if (buildPMAP) {
            Rect local = kPanelBounds;
            // Made at the build picture's own pixel depth, so copying back needs no depth
            // conversion.
            CreatePixMap(int8_t((**buildPMAP).pixelSize), &under_, &local, 0, 0, 0);
            CopyBits(buildPMAP, under_, &origin_, &local, srcCopy, nullptr);
        }
        PushPort();
        SetPort_(buildPMAP, nullptr);
        PushTextParams();
        GetForeColor(&fore_);
    }
    ~Panel() {
        // Undone in the reverse order of the constructor: the colour belongs to the port set
        // there, so it is restored before PopPort.
        RGBForeColor(&fore_);
        PopTextParams();
        PopPort();
        if (under_) {
            Rect local = kPanelBounds;
            CopyBits(under_, buildPMAP, &local, &origin_, srcCopy, nullptr);
            DestroyPixMap(&under_);
            Present();
        }
    }
    // A copy would share under_, and both destructors would destroy it.
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    Point Mouse() const {
        const Point game = GetGameMouse();
        // Point takes v before h. Above or left of the panel the values are negative and match no
        // swatch.
        return Point{int16_t(game.v - origin_.top), int16_t(game.h - origin_.left)};
    }
    const Rect& Cancel() const { return cancel_; }

    // The swatch under the point, searched from the top down or up; -1
    // for none. The Cancel button lies over the grid's corner.
    int16_t SwatchAt(Point p, bool downward) const {
        if (PointInRect(p, cancel_))
            return -1;
        for (int16_t k = 0; k < kSwatchCount; ++k) {
            // Downward, k = 0 tests swatch 255 first. The direction matters only for a point that
            // lies in two swatches.
            const int16_t i = downward ? int16_t(kSwatchCount - 1 - k) : k;
            if (PointInRect(p, SwatchRect(i)))
                return i;
        }
        return -1;
    }

    void DrawAll() {
        RGBForeColor(&kPanel);
        Paint(kPanelBounds);
        for (int16_t i = 0; i < kSwatchCount; ++i)
            Plain(i);
        Mark(current_);
        RGBForeColor(&kBlack);
        Frame(kGridFrame);
        // Drawn after the grid because the button covers part of it.
        DrawCancel();
        Present();
    }

    void Plain(int16_t i) {
        RGBColor color = fore_;
        // ctSize is the index of the last entry, not the count, hence <=. An index beyond the
        // table is painted in the saved foreground colour.
        if (mainCLUT && i <= (**mainCLUT).ctSize)
            color = (**mainCLUT).ctTable[i].rgb;
        RGBForeColor(&color);
        Paint(SwatchRect(i));
    }

    // A black frame around the swatch and, one pixel inside, one in
    // colour 0.
    void Mark(int16_t i) {
        Frame(SwatchRect(i), kBlack);
        Rect inner = SwatchRect(i);
        // Swatch 0 is {2, 2, 14, 14}, so its inner frame is {3, 3, 13, 13}.
        inner = {int16_t(inner.top + 1), int16_t(inner.left + 1), int16_t(inner.bottom - 1),
                 int16_t(inner.right - 1)};
        Frame(inner, ColorZero());
    }

    void Frame(const Rect& r, const RGBColor& color) {
        RGBForeColor(&color);
        Frame(r);
    }

    RGBColor ColorZero() const {
        return mainCLUT ? (**mainCLUT).ctTable[0].rgb : RGBColor{65535, 65535, 65535};
    }

    void ShowNumber(int16_t hovered) {
        RGBForeColor(&kPanel);
        Paint(kNumberArea);
        // With -1 the area has just been cleared, which removes the previous number.
        if (hovered >= 0) {
            RGBForeColor(&kBlack);
            // DrawString2 does not go through Global, so the panel's origin is added here.
            DrawString2(long(hovered), int16_t(origin_.left + kNumberArea.left),
                        int16_t(origin_.top + kNumberArea.top + 6), 0, -1, -1, 4);
        }
    }

    static void Present() { FlushToScreen(); }

private:
    static constexpr Rect kPanelBounds = {0, 0, kPickerHeight, kPickerWidth};

    Rect Global(const Rect& r) const {
        return Rect{int16_t(r.top + origin_.top), int16_t(r.left + origin_.left),
                    int16_t(r.bottom + origin_.top), int16_t(r.right + origin_.left)};
    }
    void Paint(const Rect& r) const {
        const Rect g = Global(r);
        PaintRect(&g);
    }
    void Frame(const Rect& r) const {
        // Four strips one pixel thick, all inside r: for {2, 2, 14, 14} the top one is {2, 2, 3,
        // 14}. Staying inside lets Plain erase a frame by repainting the swatch.
        Paint({r.top, r.left, int16_t(r.top + 1), r.right});
        Paint({int16_t(r.bottom - 1), r.left, r.bottom, r.right});
        Paint({r.top, r.left, r.bottom, int16_t(r.left + 1)});
        Paint({r.top, int16_t(r.right - 1), r.bottom, r.right});
    }
    void DrawCancel() {
        const RGBColor face{0xF4F4, 0xF4F4, 0xF4F4};
        RGBForeColor(&face);
        Paint(cancel_);
        RGBForeColor(&kBlack);
        Frame(cancel_);
        // The font is set before StringWidth, whose result depends on it; the destructor restores
        // the text settings.
        TextFont(genevaFONT);
        TextSize(12);
        TextFace(0);
        const int16_t width = StringWidth("Cancel"_p);
        // Half the spare width goes to the left: a 40-pixel text in a 60-pixel button starts 10
        // pixels in.
        MoveTo(int16_t(origin_.left + cancel_.left + (cancel_.right - cancel_.left - width) / 2),
               int16_t(origin_.top + cancel_.bottom - 6));
        DrawString("Cancel"_p);
    }

    Rect origin_;
    unsigned char current_;
    Rect cancel_;
    PixMapHandle under_ = nullptr;
    RGBColor fore_ = {0, 0, 0};
};

} // namespace

// Gives a 12 by 12 square in panel coordinates. Index 33 is column 1, row 1, so its top and left
// are both kSwatchSize + 2.
Rect SwatchRect(int16_t i) {
    const int16_t column = int16_t(i % kColumns);
    const int16_t row = int16_t(i / kColumns);
    return Rect{int16_t(kSwatchSize * row + 2), int16_t(kSwatchSize * column + 2),
                int16_t(kSwatchSize * row + 14), int16_t(kSwatchSize * column + 14)};
}

Rect ColorPickerBounds() {
    // An empty mainRECT is treated as a 640 by 480 area.
    const int32_t width = mainRECT.right > mainRECT.left ? mainRECT.right - mainRECT.left : 640;
    const int32_t height = mainRECT.bottom > mainRECT.top ? mainRECT.bottom - mainRECT.top : 480;
    const int32_t left = width / 2 - kPickerWidth / 2;
    const int32_t centred = height / 2 - kPickerHeight / 2;
    // Raises the panel by a third of the centred margin: 150 becomes 100.
    const int32_t top = centred - centred / 3;
    return Rect{int16_t(mainRECT.top + top), int16_t(mainRECT.left + left),
                int16_t(mainRECT.top + top + kPickerHeight),
                int16_t(mainRECT.left + left + kPickerWidth)};
}

short GetColorDialog(unsigned char current) {
    const uint8_t cursorWasShown = cursorVIS;
    SetArrowCursor();
    if (!cursorVIS) {
        PlatformShowCursor();
        cursorVIS = 1;
    }
    short answer = -1;
    {
        // The inner scope ends Panel's life, and so restores the picture, before the cursor and
        // events are dealt with.
        Panel panel(current);
        panel.DrawAll();
        // Drops input from before the panel appeared, so an earlier click cannot choose a colour.
        PlatformFlushEvents(kInputEventsMask);
        int16_t hovered = -1;
        ModalWaitBegin(kWaitName);
        for (;;) {
            ModalWaitPass(kWaitName, ModalStage::AwaitPress);
            GetEvent(everyEvent);
            if (ModalWaitQuitAsked()) {
                answer = -1;
                break;
            }
            const int16_t over = panel.SwatchAt(panel.Mouse(), true);
            if (over != hovered) {
                // The swatch passed in as current keeps its mark when the mouse leaves it; another
                // is repainted plain.
                if (hovered >= 0 && hovered != current)
                    panel.Plain(hovered);
                panel.ShowNumber(over);
                if (over >= 0)
                    panel.Mark(over);
                hovered = over;
                Panel::Present();
            }
            if (theEVENT.what == keyDown &&
                ((theEVENT.message & keyCodeMask) >> 8) == kKeyCodeEscape) {
                answer = -1;
                break;
            }
            if (!Button2())
                continue;
            int16_t pressed = -1;
            while (ModalTrackingHeld(kWaitName)) {
                const int16_t under = panel.SwatchAt(panel.Mouse(), false);
                if (under != pressed) {
                    if (pressed >= 0)
                        panel.Plain(pressed);
                    if (under >= 0)
                        panel.Frame(SwatchRect(under), RGBColor{0, 0, 0});
                    pressed = under;
                    Panel::Present();
                }
                SystemIdle();
            }
            if (pressed >= 0)
                panel.Plain(pressed);
            // A quit also ends the tracking loop, so it is checked before the mouse position is
            // taken as a choice.
            if (ModalWaitQuitAsked()) {
                answer = -1;
                break;
            }
            // Read again after the release, so sliding to another swatch while holding the button
            // changes the choice.
            const Point at = panel.Mouse();
            const int16_t chosen = panel.SwatchAt(at, false);
            if (chosen >= 0) {
                panel.Frame(SwatchRect(chosen), RGBColor{0, 0, 0});
                // Three flashes of 3 + 3 ticks hold the panel for about 18 ticks before it closes.
                for (int flash = 0; flash < 3; ++flash) {
                    panel.Frame(SwatchRect(chosen), panel.ColorZero());
                    Panel::Present();
                    SleepTicks(3);
                    panel.Frame(SwatchRect(chosen), RGBColor{0, 0, 0});
                    Panel::Present();
                    SleepTicks(3);
                }
                answer = chosen;
                break;
            }
            if (PointInRect(at, panel.Cancel())) {
                answer = -1;
                break;
            }
            // Reached when the release hit neither a swatch nor Cancel; the panel stays open and
            // the loop waits for another press.
            Beep();
        }
        // The ways out of the loop are breaks, not returns, so this call still matches
        // ModalWaitBegin.
        ModalWaitEnd(kWaitName);
    }
    HideCursorIfHiddenBefore(cursorWasShown);
    // Leftover clicks and keys are dropped so that they do not reach the caller.
    PlatformFlushEvents(kInputEventsMask);
    return answer;
}
