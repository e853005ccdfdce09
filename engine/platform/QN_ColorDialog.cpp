// The colour picker: one modal window of a prompt, a colour well and OK and
// Cancel, run through the dialog service of both back ends (SDL draws the
// well as Dear ImGui's picker; headless, a script types the colour).
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_HexDigits.h"
#include "engine/platform/QN_PlatformDialogs.h"

namespace {

constexpr int16_t kWidth = 300;
constexpr int16_t kHeight = 330;
constexpr int16_t kMargin = 12;
constexpr int16_t kPromptHeight = 20;
constexpr int16_t kButtonWidth = 80;
constexpr int16_t kButtonHeight = 22;
constexpr size_t kHexDigits = 6;
constexpr OSType kOKCommand = FourCC("ok  ");
constexpr OSType kCancelCommand = FourCC("not!");

// These are indexes into the frame's items, and each action names its item by the same number. A
// new item needs a place here and a larger resize in PickerFrame.
enum Item : size_t { kPromptItem, kWellItem, kCancelItem, kOKItem };

// Keeps the high byte of each 16-bit channel, so 0x1234 becomes 0x12. The low byte is lost, which
// matters when the colour is handed back.
uint32_t Rgb24Of(const RGBColor& c) {
    return uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
}

// 8 bits to 16 by repeating the byte, so that 0xFF is full.
RGBColor RgbOf(uint32_t rgb24) {
    auto channel = [rgb24](int shift) { return uint16_t(((rgb24 >> shift) & 0xFF) * 0x101); };
    return RGBColor{channel(16), channel(8), channel(0)};
}

std::string HexOf(uint32_t rgb24) {
    char text[8];
    // The mask holds the text to six digits, which with the terminator take 7 of the 8 bytes.
    std::snprintf(text, sizeof text, "%06X", unsigned(rgb24 & 0xFFFFFF));
    return text;
}

// Lays a button out leftwards from its right edge, along the bottom of the window. With the sizes
// above, both buttons span 296 to 318 down; OK runs from 208 to 288 across and Cancel from 116 to
// 196, one margin apart.
DialogItem Button(const char* title, OSType command, int16_t right, bool isDefault) {
    DialogItem item;
    item.kind = DialogItemKind::PushButton;
    item.text = title;
    item.command = command;
    item.isDefault = isDefault;
    item.bounds = {int16_t(kHeight - kMargin - kButtonHeight), int16_t(right - kButtonWidth),
                   int16_t(kHeight - kMargin), right};
    return item;
}

DialogFrame PickerFrame(Point where, ConstStringPtr prompt, uint32_t rgb24) {
    DialogFrame frame;
    // Rectangles are ordered top, left, bottom, right. The frame's own is placed at the given
    // point, while the items' are measured from the window's corner.
    frame.bounds = {where.v, where.h, int16_t(where.v + kHeight), int16_t(where.h + kWidth)};
    frame.items.resize(4);
    DialogItem& text = frame.items[kPromptItem];
    text.kind = DialogItemKind::StaticText;
    // The prompt is a Pascal string: its first byte is the length and the characters follow
    // without a terminator. Null leaves the text empty.
    if (prompt)
        text.text.assign(reinterpret_cast<const char*>(prompt + 1), prompt[0]);
    text.bounds = {kMargin, kMargin, int16_t(kMargin + kPromptHeight), int16_t(kWidth - kMargin)};
    DialogItem& well = frame.items[kWellItem];
    well.kind = DialogItemKind::ColorWell;
    // The well fills what the prompt and buttons leave: 44 to 284 down and 12 to 288 across.
    well.bounds = {int16_t(kMargin * 2 + kPromptHeight), kMargin,
                   int16_t(kHeight - kMargin * 2 - kButtonHeight), int16_t(kWidth - kMargin)};
    well.value = int32_t(rgb24);
    well.text = HexOf(rgb24);
    frame.items[kCancelItem] =
        Button("Cancel", kCancelCommand, int16_t(kWidth - kMargin * 2 - kButtonWidth), false);
    frame.items[kOKItem] = Button("OK", kOKCommand, int16_t(kWidth - kMargin), true);
    return frame;
}

} // namespace

// Runs passes until something answers, taking the dialog's actions first and then the queued keys.
// On a cancel *chosen is left untouched.
bool PlatformGetColor(Point where, ConstStringPtr prompt, const RGBColor& initial,
                      RGBColor* chosen) {
    PlatformRequireMainThread("PlatformGetColor");
    uint32_t colour = Rgb24Of(initial);
    // Set once a colour is picked or typed. Without it, confirming an untouched 0x1234 channel
    // would give back 0x1212 instead of the caller's exact value.
    bool changed = false;
    std::string typed;
    DialogFrame frame = PickerFrame(where, prompt, colour);
    PlatformDialogBegin(frame);
    int answer = -1; // 1 confirmed, 0 cancelled
    while (answer < 0) {
        std::vector<DialogAction> actions;
        PlatformDialogPass({&frame}, &actions);
        // The whole batch is applied even after an answer, so a colour set in the same pass as the
        // OK click still counts, and the last answer in the batch wins.
        for (const DialogAction& action : actions) {
            if (action.kind == DialogActionKind::Abandon)
                answer = 0;
            else if (action.kind == DialogActionKind::SetValue && action.item == kWellItem) {
                colour = uint32_t(action.value) & 0xFFFFFF;
                changed = true;
            } else if (action.kind == DialogActionKind::Click && action.item == kOKItem)
                answer = 1;
            else if (action.kind == DialogActionKind::Click && action.item == kCancelItem)
                answer = 0;
        }
        EventRecord key;
        // Stops at the first answer; keys still queued then are thrown away by the flush below.
        while (answer < 0 && PlatformGetNextEvent(keyDownMask | autoKeyMask, &key)) {
            // A key event's message holds the key code in bits 8 to 15 and the character in the
            // low byte.
            const uint8_t code = uint8_t(key.message >> 8);
            const int digit = HexDigitValue(char(key.message & 0xFF));
            // Confirming with fewer than six digits typed drops them and keeps the last complete
            // colour.
            if (code == kKeyCodeReturn || code == kKeyCodeEnter) {
                answer = 1;
            } else if (code == kKeyCodeEscape) {
                answer = 0;
            } else if (code == kKeyCodeDelete && !typed.empty()) {
                typed.pop_back();
            } else if (digit >= 0) {
                typed += char(key.message & 0xFF);
                // The sixth digit applies the colour at once and empties the buffer, so a seventh
                // starts a new one: F, F, 8, 0, 0, 0 gives 0xFF8000.
                if (typed.size() == kHexDigits) {
                    colour = uint32_t(std::stoul(typed, nullptr, 16));
                    changed = true;
                    typed.clear();
                }
            }
        }
        // Written back after every pass, so that the next one shows a colour that came from the
        // keys.
        frame.items[kWellItem].value = int32_t(colour);
        frame.items[kWellItem].text = HexOf(colour);
    }
    PlatformDialogEnd(frame);
    // What was clicked and typed while the picker was open was the picker's:
    // a click on the window behind it must not reach that window afterwards.
    PlatformFlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask);
    if (answer == 1)
        *chosen = changed ? RgbOf(colour) : initial;
    return answer == 1;
}
