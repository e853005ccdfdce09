/*
 * Turns characters and device movement into queued input events, and tests points against regions.
 * PostKeyboardEvent refills both character tables, searches them and hands the key it finds to
 * PostKey, which stamps the events with the tick count and pointer position. MouseTasks carries
 * its pointer remainders and last button states from call to call in file statics.
 */
#include "engine/app/QN_InputPosting.h"

#include <cstdio>
#include <cstring>

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Window.h"

uint8_t keyCodeChars[128];
uint8_t keyCodeShiftChars[128];

namespace {

// Device deltas gather here until they make a whole pixel (3 units each).
int16_t gAccumulated[2] = {0, 0};
uint8_t gLastButtons[3] = {0, 0, 0};

// The message holds the key code above the character: code 0x24 with character 0x0D gives 0x240D.
void PostKey(uint16_t what, uint8_t keyCode, uint8_t ch, uint16_t modifiers) {
    PlatformPostEvent({what, uint32_t(keyCode) << 8 | ch, PlatformTickCount(),
                       PlatformGetGlobalMouse(), modifiers});
}

// One axis: a pause or a turn starts again from 0; every 3 units move the
// pointer one pixel.
int16_t Steer(int16_t* accumulated, int16_t delta) {
    if (delta == 0 || (delta > 0) != (*accumulated > 0))
        *accumulated = 0;
    *accumulated = int16_t(*accumulated + delta);
    // Division truncates toward zero, so the remainder keeps its sign. Deltas of 2 and 2 give 0
    // pixels, then 1 with 1 unit left over; a following -2 drops that unit and starts from 0.
    const int16_t pixels = int16_t(*accumulated / 3);
    *accumulated = int16_t(*accumulated - pixels * 3);
    return pixels;
}

} // namespace

void InitKeyCodesChars() {
    for (uint8_t code = 0; code < 128; ++code) {
        keyCodeChars[code] = PlatformCharForKey(code, 0);
        keyCodeShiftChars[code] = PlatformCharForKey(code, shiftKey);
    }
}

void PostKeyboardEvent(uint8_t ch) {
    // A 0 would match the first table entry that holds no character.
    if (ch == 0)
        return;
    InitKeyCodesChars();
    // The plain table is searched first and the lowest code wins, so a character found on several
    // keys is typed once, without Shift where possible.
    for (int pass = 0; pass < 2; ++pass) {
        const uint8_t* table = pass == 0 ? keyCodeChars : keyCodeShiftChars;
        const uint16_t modifiers = pass == 0 ? 0 : shiftKey;
        for (uint8_t code = 0; code < 128; ++code) {
            if (table[code] == ch) {
                PostKey(keyDown, code, ch, modifiers);
                PostKey(keyUp, code, ch, modifiers);
                return;
            }
        }
    }
}

void PostWholeEvent(uint16_t, uint32_t, uint16_t) {}

void SetPort_Window(WindowRef window, GDHandle device) {
    SetPort_(window, device);
}

void MouseTasks() {
    if (!inputMouseON) {
        inputMouseMODE = 0;
        return;
    }
    // No device reading is wired in: delta and buttons stay 0.
    const int16_t delta[2] = {0, 0};
    const uint8_t buttons[3] = {0, 0, 0};
    const int16_t dh = Steer(&gAccumulated[0], delta[0]);
    const int16_t dv = Steer(&gAccumulated[1], delta[1]);
    if (dh != 0 || dv != 0) {
        OffsetGlobalMouse(dh, dv);
        inputMouseMODE = 1;
    }
    // Buttons count only once a device has moved the pointer.
    if (inputMouseMODE) {
        const Point where = PlatformGetGlobalMouse();
        if (buttons[0] && !gLastButtons[0]) {
            PlatformPostEvent({mouseDown, 0, PlatformTickCount(), where, 0});
            PlatformPostEvent({mouseUp, 0, PlatformTickCount(), where, 0});
        }
        if (buttons[1] && !gLastButtons[1])
            PlatformPostEvent({keyDown, 0x2400, PlatformTickCount(), where, 0});
        if (buttons[2] && !gLastButtons[2])
            PlatformPostEvent({keyDown, 0x3500, PlatformTickCount(), where, 0});
    }
    // Copied in either mode, so a button already held when the mode turns on is not taken for a
    // new press.
    std::memcpy(gLastButtons, buttons, sizeof gLastButtons);
}

// With the pointer at h 300, v 200 and the window's corner at h 100, v 50, the point is h 200, v
// 150 before scaling. A null region answers 0.
uint8_t MouseInRgn(RgnHandle region) {
    const Point global = PlatformGetGlobalMouse();
    const Rect window = PlatformWindowBounds();
    Point where{int16_t(global.v - window.top), int16_t(global.h - window.left)};
    ScaleMouseForOpenGL(&where, 0);
    return region && PtInRgn(where, region) ? 1 : 0;
}

// Point stores v before h, the reverse of the arguments.
uint8_t CoordInRgn(int16_t h, int16_t v, RgnHandle region) {
    return region && PtInRgn(Point{v, h}, region) ? 1 : 0;
}

void EmptyCallback() {
    std::fprintf(stderr, "testing\n");
    WaitTicks(60);
}

void Initializer(void* block, size_t size) {
    if (block)
        std::memset(block, 0, size);
}
