// Checks that a dialog shows its texts whole, and the longest texts the
// game's refusals and failed saves put in an alert.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/QN_DialogMeasure.h"
#include "engine/platform/QN_PlatformDialogs.h"

// Every static text of the frame fits its rectangle as the back end wraps
// it, no two texts overlap, no text runs under a push button, and the
// frame fits the game window (640 x 480).
inline void ExpectTextsShowWhole(const DialogFrame& frame) {
    std::vector<const DialogItem*> texts;
    std::vector<const DialogItem*> buttons;
    for (const DialogItem& item : frame.items) {
        if (item.kind == DialogItemKind::StaticText && !item.text.empty())
            texts.push_back(&item);
        if (item.kind == DialogItemKind::PushButton && item.visible)
            buttons.push_back(&item);
    }
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    const int width = frame.bounds.right - frame.bounds.left;
    const int height = frame.bounds.bottom - frame.bounds.top;
    EXPECT_LE(width, 640);
    EXPECT_LE(height, 480);
    for (const DialogItem* text : texts) {
        const Rect& r = text->bounds;
        const int need = PlatformDialogTextHeight(text->text, int16_t(r.right - r.left));
        EXPECT_LE(need, r.bottom - r.top) << "cut: " << text->text;
        EXPECT_LE(r.bottom, height) << text->text;
        EXPECT_LE(r.right, width) << text->text;
        // The lines the text takes must stay clear of the others' lines
        // (the error report's two texts share a row of their rectangles).
        auto used = [](const DialogItem* item) {
            const Rect& b = item->bounds;
            const int lines = PlatformDialogTextHeight(item->text, int16_t(b.right - b.left));
            return Rect{b.top, b.left, int16_t(b.top + std::max(0, lines - 1)), b.right};
        };
        for (const DialogItem* other : texts) {
            if (other != text) {
                EXPECT_FALSE(overlap(used(text), used(other)))
                    << text->text << " / " << other->text;
            }
        }
        for (const DialogItem* button : buttons)
            EXPECT_FALSE(overlap(used(text), button->bounds))
                << text->text << " / " << button->text;
    }
}

// A file name as long as the finders make one (31 characters).
inline std::string LongName(char letter) {
    return std::string(31, letter);
}

// The second line of the roster's alert with as many refused files as its
// 255 characters hold, and the longest refusals of demos and custom levels.
struct LongAlert {
    std::string message;
    std::string info;
};
inline std::vector<LongAlert> LongestAlerts() {
    std::string roster;
    for (char c : std::string("ABCD")) {
        if (!roster.empty())
            roster += ", ";
        roster += "\"" + LongName(c) + "\": it is not a hero profile";
    }
    roster = roster.substr(0, 235) + ", and 3 more";
    return {
        {"An error occured while trying to open the hero file.", roster},
        {"The demo file \"" + LongName('D') + "\" could not be read.",
         "\"" + LongName('D') + "\": it is far larger than such a file can be"},
        {"The room \xD2" + LongName('R') + "\xD3 of the custom levels file \xD2" + LongName('F') +
             "\xD3 could not be read.",
         "\"" + LongName('F') + "\": it has no room of that name"},
        {"Couldn't save hero file.",
         "\"" + LongName('H') + "\": it is not a regular file (a pipe, device or socket)"},
        {std::string(255, 'W'), std::string(255, 'w')},
        {std::string(120, 'x') + " " + std::string(120, 'y'), ""},
    };
}
