#include <cstdio>
#include <string>

#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/headless/QN_HeadlessDialogs.h"

namespace {

// Dialog texts break their lines with carriage returns, which a terminal
// takes as "back to the start of this line", writing the next line over the
// last: on stderr they become newlines.
std::string TerminalLines(std::string text) {
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

} // namespace

// Headless, nobody can answer a dialog: its text goes to stderr and it
// takes its default button at once.
void PlatformShowErrorReport(ConstStringPtr mainText, ConstStringPtr contextLine) {
    std::string text = TerminalLines(PascalToUtf8(mainText));
    std::string context = TerminalLines(PascalToUtf8(contextLine));
    if (context.empty())
        std::fprintf(stderr, "%s\n", text.c_str());
    else
        std::fprintf(stderr, "%s\n    (%s)\n", text.c_str(), context.c_str());
    std::fflush(stderr);
}

void PlatformBeep() {}

void HeadlessDescribeDialog(const DialogFrame& frame) {
    // As a report reads: the main text, then the further lines, then the
    // buttons.
    bool first = true;
    std::string buttons;
    for (const DialogItem& item : frame.items) {
        if (!item.visible)
            continue;
        const std::string text = TerminalLines(MacRomanToUtf8(item.text));
        switch (item.kind) {
        case DialogItemKind::StaticText:
        case DialogItemKind::TextView:
            if (text.empty())
                break;
            if (first)
                std::fprintf(stderr, "%s\n", text.c_str());
            else
                std::fprintf(stderr, "    (%s)\n", text.c_str());
            first = false;
            break;
        case DialogItemKind::EditText:
        case DialogItemKind::ColorWell:
            std::fprintf(stderr, "    > %s\n", text.c_str());
            break;
        case DialogItemKind::PushButton:
        case DialogItemKind::Link:
            buttons += (buttons.empty() ? "    [" : " [") + text + "]";
            break;
        default:
            break;
        }
    }
    if (!buttons.empty())
        std::fprintf(stderr, "%s\n", buttons.c_str());
    std::fflush(stderr);
}

namespace {

std::string TypeText(OSType type) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((type >> shift) & 0xFF);
    return MacRomanToUtf8(text);
}

} // namespace

std::string HeadlessChooseFile(const std::vector<OSType>& types) {
    std::string list;
    for (OSType type : types) {
        if (!list.empty())
            list += ", ";
        list += '\'';
        list += TypeText(type);
        list += '\'';
    }
    std::fprintf(stderr, "Choose a file%s%s: cancelled (no window)\n",
                 list.empty() ? "" : " of type ", list.c_str());
    std::fflush(stderr);
    return {};
}

std::string HeadlessChooseNewFile(const std::string& promptUtf8, const std::string& nameUtf8) {
    std::fprintf(stderr, "%s%s\"%s\": cancelled (no window)\n",
                 promptUtf8.empty() ? "Save as" : promptUtf8.c_str(),
                 promptUtf8.empty() ? " " : " ", nameUtf8.c_str());
    std::fflush(stderr);
    return {};
}
