/*
 * Answers window, monitor, cursor and text calls in terms of a platform with a single game window.
 * Window calls compare the given pointer with mainWIND and blackWind and pass only the former on
 * to the platform window, while the monitor calls report the display's depth without ever
 * switching it. The cursor calls share currentCURS and cursorVIS, which have to stay in step with
 * what the platform shows. DrawString2 measures and places a box first, then paints background,
 * outline and text in that order, each over the last, and puts the fore colour back.
 */
#include "engine/graphics/QN_ProgramUtils.h"

#include <cstdlib>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Text.h"
#include "engine/platform/QN_Window.h"

CCrsrHandle currentCURS = nullptr;
CCrsrHandle mainCURS = nullptr;

namespace {

// Passed as either h or v of DrawString2, this places the text at the current pen and the other
// coordinate is ignored.
constexpr short kAtPen = -32768;
constexpr int16_t kFirstSpinnerCursor = 2000;
constexpr int kSpinnerFrames = 4;
constexpr int16_t kOutlinedFace = kOutlineStyle | kCondenseStyle;

// The fore colour becomes entry index of mainCLUT; without mainCLUT, or for
// an index the table does not hold, it stays.
void ForeColorOfIndex(short index) {
    // ctSize is the last valid index, not the count: a table of 256 colours has ctSize 255 and
    // accepts 0 to 255.
    if (!mainCLUT || !*mainCLUT || index < 0 || index > (**mainCLUT).ctSize)
        return;
    RGBForeColor(&(**mainCLUT).ctTable[index].rgb);
}

void OffsetBox(Rect* box, int dh) {
    box->left = int16_t(box->left + dh);
    box->right = int16_t(box->right + dh);
}

// The refusal comes first, so blackWind's call changes neither the colour table nor the platform.
// A given table is reset as a whole and keeps only the content colour in entry 0; the platform's
// colour changes for mainWIND alone.
void SetContentColor(OpaqueWindowPtr* window, WinCTab** colors, const RGBColor& color,
                     ConstStringPtr refusal) {
    if (window == blackWind) {
        ErrorDialog(refusal, ""_p, 0, 1);
        return;
    }
    if (colors && *colors) {
        **colors = WinCTab{};
        (**colors).ctTable[0].rgb = color;
    }
    if (window && window == mainWIND)
        PlatformSetWindowContentColor(color);
}

GDHandle DeviceOrMain(GDHandle device) {
    if (device)
        return device;
    return mainDEVICE ? mainDEVICE : GetMainDevice();
}

} // namespace

// ---- Windows ----------------------------------------------------------------------------

Ptr GetWindowBufferBaseAddr(OpaqueWindowPtr* /*window*/) {
    return nullptr;
}

// The answer is in local coordinates, with the corner moved to 0, 0. A window other than the two
// known ones, or null, gives an empty rectangle.
Rect GetPortRect(OpaqueWindowPtr* window) {
    Rect bounds = {0, 0, 0, 0};
    if (window && window == mainWIND)
        bounds = PlatformWindowBounds();
    else if (window && window == blackWind)
        bounds = PlatformMainScreenBounds();
    return Rect{0, 0, int16_t(bounds.bottom - bounds.top), int16_t(bounds.right - bounds.left)};
}

void LockWindow(OpaqueWindowPtr* /*window*/) {}

void UnlockWindow(OpaqueWindowPtr* /*window*/) {}

uint16_t CountWindows() {
    return PlatformWindowIsOpen() ? 1 : 0;
}

void BlackenWindow(OpaqueWindowPtr* window, WinCTab** colors) {
    SetContentColor(window, colors, blackRGB, "screenWIND or blackWind is already black"_p);
}

void UnBlackenWindow(OpaqueWindowPtr* window, WinCTab** colors) {
    SetContentColor(window, colors, whiteRGB, "screenWIND or blackWind is black"_p);
}

// The order matters: the content colour is black by the time the window appears, and goes to white
// only afterwards.
void ShowWindowBlack(OpaqueWindowPtr* window, WinCTab** colors) {
    BlackenWindow(window, colors);
    if (window && window == mainWIND)
        PlatformShowWindow();
    UnBlackenWindow(window, colors);
}

// ---- The monitor ------------------------------------------------------------------------

short GetMonitorMode(GDHandle device, short* depth, unsigned char* color) {
    const short size = (**(**DeviceOrMain(device)).gdPMap).pixelSize;
    if (depth)
        *depth = size;
    if (color)
        *color = 1;
    return size;
}

// Nothing is switched. Asking for the depth the device already has, in colour, succeeds; every
// other request is refused with cDepthErr.
short SetMonitorMode(GDHandle device, short depth, unsigned char color) {
    return depth == GetMonitorMode(device, nullptr, nullptr) && color == 1 ? noErr : cDepthErr;
}

// ---- Cursors ----------------------------------------------------------------------------

void SetCCursor2(CCrsrHandle cursor, unsigned char force) {
    if (!cursor)
        return;
    // A forced set of the cursor already in use goes by way of the arrow. The cursor is hidden
    // first so that the arrow does not flash up, and it ends visible even if it was hidden before.
    if (cursor == currentCURS && force) {
        if (cursorVIS == 1) {
            PlatformHideCursor();
            cursorVIS = 0;
        }
        SetArrowCursor();
        SetCCursor(cursor);
        PlatformShowCursor();
        cursorVIS = 1;
        return;
    }
    SetCCursor(cursor);
    currentCURS = cursor;
}

// Blocks the caller for the given number of ticks while the cursor spins. It leaves the last frame
// set and does not touch currentCURS, so the caller sets its own cursor again afterwards.
void BeachballCursor(long ticks, char delay) {
    PushFile();
    SwitchFile(&qnelFILE);
    InitCursor();
    cursorVIS = 1;

    CursHandle frames[kSpinnerFrames] = {};
    for (int i = 0; i < kSpinnerFrames; ++i) {
        frames[i] = GetCursor(int16_t(kFirstSpinnerCursor + i));
        if (!frames[i]) {
            for (CursHandle loaded : frames)
                DisposeCursor(loaded);
            // Both ways out need this to balance the PushFile above, or qnelFILE would stay the
            // current file.
            PopFile();
            Str255 number = {0};
            AddNumToString(kFirstSpinnerCursor + i, number);
            ParamText_(number, nullptr, nullptr, nullptr);
            ErrorDialog("Failed to load cursor resource #^0."_p, ""_p, 0, 1);
            return;
        }
    }

    SetCursor(*frames[0]);
    const uint32_t start = PlatformTickCount();
    uint32_t last = start;
    int frame = 0;
    int wait = 0;
    // The unsigned difference survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 is 32
    // ticks. Zero or negative ticks skip the loop.
    while (int64_t(int32_t(PlatformTickCount() - start)) < int64_t(ticks)) {
        const uint32_t now = PlatformTickCount();
        if (int32_t(now - last) > 0) {
            // Each frame is held for delay + 1 ticks: with delay 2, two ticks count wait down and
            // the third changes the frame. As wait starts at 0, the first change comes at the
            // first new tick.
            if (wait > 0) {
                --wait;
            } else {
                frame = (frame + 1) % kSpinnerFrames;
                SetCursor(*frames[frame]);
                wait = delay;
            }
            last = now;
        }
        PlatformSleepUntilTick(last + 1);
    }

    for (CursHandle loaded : frames)
        DisposeCursor(loaded);
    PopFile();
}

// ---- Text -------------------------------------------------------------------------------

Rect DrawString2(const unsigned char* text, short h, short v, char justify, short backColor,
                 short textColor, short margin, short outlineColor) {
    const int width = StringWidth(text);
    FontInfo info;
    GetFontInfo(&info);
    const int height = info.ascent + info.descent;
    RGBColor saved;
    GetForeColor(&saved);

    Rect box;
    if (h != kAtPen && v != kAtPen) {
        // With h 100, v 50, margin 2, width 40, ascent 12 and descent 3, the box runs from 100 to
        // 144 across and 50 to 69 down. The pen goes to 102, 64, since text is drawn from its
        // baseline and not its top.
        box = Rect{v, h, int16_t(v + height + 2 * margin), int16_t(h + width + 2 * margin)};
        MoveTo(int16_t(h + margin), int16_t(v + margin + info.ascent));
    } else {
        Point pen;
        GetPen(&pen);
        // Here the pen already marks the start of the baseline, so the box is built around it and
        // the margin reaches out to its left. No background is painted in this case.
        box = Rect{int16_t(pen.v - info.ascent - margin), int16_t(pen.h - margin),
                   int16_t(pen.v + info.descent + margin), int16_t(pen.h + width + margin)};
        backColor = -1;
    }

    if (justify == 1 || justify == 2) {
        // span is the negative box width. For a box from 100 to 144 it is -44: justify 1 shifts by
        // -22, centring the box on 100, and justify 2 shifts by -44, ending it at 100. The pen
        // moves along so that the text stays inside.
        const int span = box.left - box.right;
        const int d = justify == 1 ? -std::abs(span / 2) : span;
        OffsetBox(&box, d);
        Move(int16_t(d), 0);
    }

    if (backColor != -1) {
        ForeColorOfIndex(backColor);
        PaintRect(&box);
        RGBForeColor(&saved);
    }
    if (outlineColor != -1) {
        const int16_t face = GetTextFace();
        Point pen;
        GetPen(&pen);
        ForeColorOfIndex(outlineColor);
        TextFace(int16_t(face | kOutlinedFace));
        DrawString(text);
        // Drawing the outline advanced the pen; the text itself has to start from the same point
        // to lie over it.
        MoveTo(pen.h, pen.v);
        TextFace(face);
        RGBForeColor(&saved);
    }
    if (textColor != -1)
        ForeColorOfIndex(textColor);
    DrawString(text);
    RGBForeColor(&saved);
    return box;
}

Rect DrawString2(long number, short h, short v, char justify, short backColor, short textColor,
                 short margin, short outlineColor) {
    // The zeroed buffer is an empty Pascal string, so the text holds only the number, which is
    // narrowed to 32 bits.
    Str255 text = {0};
    AddNumToString(int32_t(number), text);
    return DrawString2(text, h, v, justify, backColor, textColor, margin, outlineColor);
}
