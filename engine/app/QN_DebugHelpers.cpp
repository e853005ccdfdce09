/*
 * Paints a memory bar, turns numbers into text for the alert and debug dialogs, and looks through
 * the mixer channels for a playing sound whose data is unlocked. The number overloads have no
 * dialog code of their own: they fill local strings through NumberText and pass them to the
 * overloads that take text. The bar's painting helpers share the port's foreground colour and
 * leave it black.
 */
#include "engine/app/QN_DebugHelpers.h"


#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"

RGBColor usedColor = {0, 0, 0};
RGBColor fragColor = {0, 0, 0};

namespace {

const RGBColor kBlack = {0, 0, 0};
const RGBColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};

// AddNumToString appends, so the string must be emptied first; out arrives uninitialised from the
// callers here.
void NumberText(int32_t number, Str255 out) {
    out[0] = 0;
    AddNumToString(number, out);
}

void PaintPart(Rect part, const RGBColor& color) {
    RGBForeColor(&color);
    PaintRect(&part);
    RGBForeColor(&kBlack);
}

// Four filled rectangles, one pixel thick, all inside the bar, so the frame adds nothing to its
// size.
void FrameBar(const Rect& bar) {
    const Rect edges[] = {{bar.top, bar.left, int16_t(bar.top + 1), bar.right},
                          {int16_t(bar.bottom - 1), bar.left, bar.bottom, bar.right},
                          {bar.top, bar.left, bar.bottom, int16_t(bar.left + 1)},
                          {bar.top, int16_t(bar.right - 1), bar.bottom, bar.right}};
    RGBForeColor(&kBlack);
    for (const Rect& edge : edges)
        PaintRect(&edge);
}

} // namespace

void DrawMemoryBar(Rect bar, int32_t total, int32_t free, int32_t largest) {
    const int16_t width = int16_t(bar.right - bar.left);
    // The shares are nested: free is taken of the width, largest of the free part. With width 200,
    // total 1000, free 500 and largest 125, used is 100, rest is 100 and fragmented is 100 - 25 =
    // 75, leaving 25 white.
    const int16_t used = int16_t(width - int16_t(float(width) * (float(free) / float(total))));
    const int16_t rest = int16_t(width - used);
    const int16_t fragmented =
        int16_t(rest - int16_t(float(rest) * (float(largest) / float(free))));
    const int16_t fragLeft = int16_t(bar.left + used);
    const int16_t whiteLeft = int16_t(fragLeft + fragmented);
    PaintPart({bar.top, bar.left, bar.bottom, fragLeft}, usedColor);
    PaintPart({bar.top, fragLeft, bar.bottom, whiteLeft}, fragColor);
    PaintPart({bar.top, whiteLeft, bar.bottom, bar.right}, kWhite);
    // Drawn last, as the parts reach the bar's edges and would cover it.
    FrameBar(bar);
}

void AlertDialog(ConstStringPtr message, int32_t number, ConstStringPtr buttonTitle) {
    Str255 text;
    NumberText(number, text);
    AlertDialog(message, text, buttonTitle);
}

void AlertDialog(int32_t first, int32_t second, ConstStringPtr buttonTitle) {
    Str255 a;
    Str255 b;
    NumberText(first, a);
    NumberText(second, b);
    AlertDialog(a, b, buttonTitle);
}

void DebugDialog(ConstStringPtr message, int32_t number, unsigned char flag) {
    Str255 text;
    NumberText(number, text);
    DebugDialog(message, text, flag);
}

void DebugDialog(int32_t first, int32_t second, unsigned char flag) {
    Str255 a;
    Str255 b;
    NumberText(first, a);
    NumberText(second, b);
    DebugDialog(a, b, flag);
}

void CheckSoundMemory() {
    s_channelLIST.ForEach([](auto* link) {
        const MixerChannel* channel = link->item;
        const SndCommand2* sound = channel ? channel->sound : nullptr;
        // A sound with a use count of 0 may be unlocked, so the count is tested before the lock.
        if (sound && sound->useCount != 0 && !HIsLocked(sound->data)) {
            ErrorDialog("An active sound is unlocked!"_p, sound->name, 0, 1);
            return false;
        }
        return true;
    });
}
