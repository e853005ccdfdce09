// The engine's dialogs as Dear ImGui windows over the game picture, a
// message box when there is no game window, and the file choosers.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <fcntl.h>
#include <imgui.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_DialogMeasure.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_WaitingTasks.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessDialogs.h"
#include "engine/platform/sdl/QN_SdlBackend.h"
#include "engine/platform/sdl/QN_SdlDialogs.h"
#include "engine/platform/sdl/QN_SdlDropDown.h"
#include "engine/platform/sdl/QN_SdlImGui.h"

namespace {

namespace fs = std::filesystem;

// These colours go straight to the draw list, which does not apply the fading of BeginDisabled.
// Code that uses them for text therefore picks a grey itself when the item is not enabled.
const ImU32 kLinkColor = IM_COL32(0, 0, 255, 255);
const ImU32 kFieldColor = IM_COL32(255, 255, 255, 255);
const ImU32 kFieldBorder = IM_COL32(120, 120, 120, 255);
const ImU32 kSelectionColor = IM_COL32(170, 200, 255, 255);
const ImU32 kTextColor = IM_COL32(0, 0, 0, 255);

// ---- Images -----------------------------------------------------------------------------------

// Textures of the icons and pictures shown, by their pixels; made in the
// window's context and kept for the run of the program's dialogs.
std::map<uint64_t, GLuint>& Textures() {
    static std::map<uint64_t, GLuint> textures;
    return textures;
}
// The context the names in Textures() were made in. TextureOf compares it with the window's
// present context before it trusts a name.
void* gTextureContext = nullptr;

// The key of a picture in Textures(). Each value is mixed in by an exclusive or and a
// multiplication, so the order of the pixels counts as well as their values.
uint64_t HashOf(const DialogItem& item) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    // The size goes in first, so that the same pixels in another shape (2 x 8 against 4 x 4) get
    // another key. A 32 x 32 image mixes in 32 << 16 | 32 = 2097184.
    mix(uint64_t(item.imageWidth) << 16 | uint16_t(item.imageHeight));
    for (uint32_t pixel : item.image)
        mix(pixel);
    return hash;
}

// Uploads a picture the first time it is drawn and answers the kept name on later passes. The
// caller must have checked that there are pixels and that both sides are positive, as DrawImage
// does, and the window's context must be current for the GL calls.
ImTextureID TextureOf(const DialogItem& item) {
    if (gTextureContext != SdlGameGLContext()) {
        // Names of another context mean nothing here.
        Textures().clear();
        // The old names are only forgotten, not deleted: glDeleteTextures would act on textures of
        // the present context that happen to bear the same numbers.
        gTextureContext = SdlGameGLContext();
    }
    const uint64_t key = HashOf(item);
    auto& textures = Textures();
    auto found = textures.find(key);
    if (found != textures.end())
        return reinterpret_cast<ImTextureID>(uintptr_t(found->second));
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter reads mipmaps. Only level 0 is uploaded here, so without this
    // line the texture would be incomplete and would not show its pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Unpack settings belong to the context and outlast the code that set them, so they are put
    // back to tightly packed rows of 32-bit pixels before the upload.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Each pixel is read as one 32-bit number 0xAARRGGBB whatever the machine's byte order:
    // 0xFF0000FF is opaque blue. The top byte is the opacity, so a pixel with zero there does not
    // show.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, item.imageWidth, item.imageHeight, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, item.image.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    textures[key] = name;
    return reinterpret_cast<ImTextureID>(uintptr_t(name));
}

// ---- Drawing the items ------------------------------------------------------------------------

struct Placement {
    ImVec2 origin; // the screen place of the window's (0, 0)
};

// Turns a place in the dialog's coordinates into one on ImGui's screen. With the origin at (100,
// 80), h 20 and v 10 give (120, 90). The horizontal value comes first here.
ImVec2 Corner(const Placement& at, int16_t h, int16_t v) {
    return ImVec2(at.origin.x + h, at.origin.y + v);
}

// ImGui shows only what stands before "##" but makes the widget's identity from the whole string.
// Two buttons titled OK stay apart as "OK##3" and "OK##5", and an item without text still has an
// identity.
std::string Label(const DialogItem& item, size_t index) {
    return MacRomanToUtf8(item.text) + "##" + std::to_string(index);
}

// Draws one of the alert icons from shapes, as large as the shorter side of the box allows: a 32 x
// 32 box gives a radius of 16. Numbers other than stop and caution get the round note icon.
void DrawSystemIcon(ImDrawList* draw, ImVec2 a, ImVec2 b, int16_t icon) {
    const ImVec2 centre((a.x + b.x) / 2, (a.y + b.y) / 2);
    const float r = std::min(b.x - a.x, b.y - a.y) / 2;
    const ImFont* font = ImGui::GetFont();
    const float glyph = ImGui::GetFontSize() * 1.6f;
    // Centres the sign by its measured size, then lowers it by a tenth of the radius, which also
    // puts it nearer the middle of the caution triangle's wide part.
    auto mark = [&](const char* text, ImU32 colour) {
        const ImVec2 size = font->CalcTextSizeA(glyph, FLT_MAX, 0, text);
        draw->AddText(font, glyph, ImVec2(centre.x - size.x / 2, centre.y - size.y / 2 + r * 0.1f),
                      colour, text);
    };
    switch (icon) {
    case kStopIcon:
        // Eight sides make the octagon of a stop sign.
        draw->AddNgonFilled(centre, r, IM_COL32(200, 30, 30, 255), 8);
        mark("!", IM_COL32(255, 255, 255, 255));
        break;
    case kCautionIcon:
        draw->AddTriangleFilled(ImVec2(centre.x, a.y + 1), ImVec2(b.x - 1, b.y - 2),
                                ImVec2(a.x + 1, b.y - 2), IM_COL32(250, 200, 30, 255));
        draw->AddTriangle(ImVec2(centre.x, a.y + 1), ImVec2(b.x - 1, b.y - 2),
                          ImVec2(a.x + 1, b.y - 2), IM_COL32(90, 70, 0, 255), 1.5f);
        mark("!", IM_COL32(0, 0, 0, 255));
        break;
    default:
        draw->AddCircleFilled(centre, r - 1, IM_COL32(70, 130, 220, 255));
        mark("i", IM_COL32(255, 255, 255, 255));
        break;
    }
}

// An item's own pixels come before its icon number, and a negative number without pixels draws
// nothing.
void DrawImage(ImDrawList* draw, ImVec2 a, ImVec2 b, const DialogItem& item) {
    // This test also keeps the divisions below from a zero side and fulfils what TextureOf asks of
    // its caller.
    if (item.image.empty() || item.imageWidth <= 0 || item.imageHeight <= 0) {
        if (item.iconNumber >= 0)
            DrawSystemIcon(draw, a, b, item.iconNumber);
        return;
    }
    // Scaled to fit, keeping its shape.
    const float scale = std::min((b.x - a.x) / item.imageWidth, (b.y - a.y) / item.imageHeight);
    // A 32 x 32 image in a box 64 wide and 40 high has the scale min(2, 1.25) = 1.25. It is drawn
    // 40 x 40, and the 24 pixels left over are split, so it starts 12 pixels in.
    const float w = item.imageWidth * scale;
    const float h = item.imageHeight * scale;
    const ImVec2 at(a.x + ((b.x - a.x) - w) / 2, a.y + ((b.y - a.y) - h) / 2);
    draw->AddImage(TextureOf(item), at, ImVec2(at.x + w, at.y + h));
}

// The character an x position falls before, in a line of UTF-8 text that
// stands for Mac Roman characters one to one.
int CaretAt(const std::string& macRoman, float x) {
    // Stays 0 for an empty text, the one place a caret can have there.
    int best = 0;
    // Whole prefixes are measured, as DrawEditText does for the caret, so a click and the caret
    // drawn after it agree. With characters ending at 8 and 16, x = 5 is past the first middle (4)
    // but before the second (12) and answers 1; x = 20 passes both and answers 2.
    for (size_t i = 1; i <= macRoman.size(); ++i) {
        const std::string prefix = MacRomanToUtf8(macRoman.substr(0, i));
        const std::string before = MacRomanToUtf8(macRoman.substr(0, i - 1));
        const float right = ImGui::CalcTextSize(prefix.c_str()).x;
        const float left = ImGui::CalcTextSize(before.c_str()).x;
        if (x < (left + right) / 2)
            return int(i - 1);
        best = int(i);
    }
    return best;
}

// Draws the field from the item's text, selection and focus, and keeps no editing state of its
// own. Keys are not read here; a press is reported as a click carrying the character position, and
// the owner of the dialog decides what becomes of the selection.
void DrawEditText(ImDrawList* draw, const Placement& at, const DialogItem& item, size_t index,
                  std::vector<DialogAction>* actions) {
    const ImVec2 a = Corner(at, item.bounds.left, item.bounds.top);
    const ImVec2 b = Corner(at, item.bounds.right, item.bounds.bottom);
    // The white ground and the border lie 2 and 3 pixels outside the item's bounds, which leaves
    // the whole of the bounds for the text.
    draw->AddRectFilled(ImVec2(a.x - 2, a.y - 2), ImVec2(b.x + 2, b.y + 2), kFieldColor);
    draw->AddRect(ImVec2(a.x - 3, a.y - 3), ImVec2(b.x + 3, b.y + 3),
                  item.focused ? IM_COL32(80, 130, 220, 255) : kFieldBorder, 0.0f, 0,
                  item.focused ? 2.0f : 1.0f);
    const std::string& text = item.text;
    // The selection is forced into the text and into order, since substr and the drawing below
    // count on it. In a text of 5 characters, 3..9 becomes 3..5, and a reversed 4..2 becomes a
    // caret at 4.
    const int selStart = std::clamp<int>(item.selStart, 0, int(text.size()));
    const int selEnd = std::clamp<int>(item.selEnd, selStart, int(text.size()));
    // Counts Mac Roman characters and converts the prefix only then: one Mac Roman byte may become
    // several in UTF-8, so the UTF-8 string cannot be cut at the same count.
    auto widthOf = [&](int count) {
        return ImGui::CalcTextSize(MacRomanToUtf8(text.substr(0, size_t(count))).c_str()).x;
    };
    // Scrolled so that the caret stays in view.
    const float room = b.x - a.x - 2;
    // The end of the selection is what is kept in view. In a field 100 pixels wide the room is 98,
    // so a caret at 130 scrolls the text by 32; a caret within the room scrolls nothing.
    const float caretX = widthOf(selEnd);
    const float scroll = std::max(0.0f, caretX - room);
    const float textY = a.y + ((b.y - a.y) - ImGui::GetFontSize()) / 2;
    // The scrolled text begins left of the field and may run past its right edge. The clip keeps
    // both ends out of the neighbouring items.
    draw->PushClipRect(a, b, true);
    if (item.focused && selEnd > selStart)
        draw->AddRectFilled(ImVec2(a.x + widthOf(selStart) - scroll, textY),
                            ImVec2(a.x + caretX - scroll, textY + ImGui::GetFontSize()),
                            kSelectionColor);
    const std::string utf8 = MacRomanToUtf8(text);
    draw->AddText(ImVec2(a.x - scroll, textY),
                  item.enabled ? kTextColor : IM_COL32(140, 140, 140, 255), utf8.c_str());
    // The caret shows for half a second and hides for the next, by the clock and not by the number
    // of passes, so its pace does not depend on how often the loop draws.
    const bool blinkOn = (CurrentClock().Microseconds() / 500000) % 2 == 0;
    if (item.focused && selEnd == selStart && blinkOn)
        draw->AddLine(ImVec2(a.x + caretX - scroll, textY),
                      ImVec2(a.x + caretX - scroll, textY + ImGui::GetFontSize()), kTextColor);
    draw->PopClipRect();

    // The part that takes the mouse is laid over what was drawn. ImGui refuses an invisible button
    // with a zero side, hence the least size of 1. It is made even when no actions are wanted, so
    // the field has the same widgets in every pass.
    ImGui::SetCursorScreenPos(a);
    if (ImGui::InvisibleButton(("##field" + std::to_string(index)).c_str(),
                               ImVec2(std::max(1.0f, b.x - a.x), std::max(1.0f, b.y - a.y))) &&
        actions) {
        // Turns the pointer's place back into one along the unscrolled text: 10 pixels into a
        // field scrolled by 32 is 42 in the text.
        const float x = ImGui::GetIO().MousePos.x - a.x + scroll;
        actions->push_back({DialogActionKind::Click, int(index), CaretAt(text, x)});
    }
}

// Wraps at the item's width and cuts off what does not fit its height. SdlDialogTextHeight
// measures with the same wrap, so a change here must be made there too. The width is at least 1
// because ImGui takes a wrap width of 0 as no wrapping.
void DrawWrappedText(const Placement& at, const DialogItem& item, ImU32 colour) {
    const ImVec2 a = Corner(at, item.bounds.left, item.bounds.top);
    const ImVec2 b = Corner(at, item.bounds.right, item.bounds.bottom);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const std::string utf8 = MacRomanToUtf8(item.text);
    draw->PushClipRect(a, ImVec2(b.x + 1, b.y + 1), true);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), a, colour, utf8.c_str(), nullptr,
                  std::max(1.0f, b.x - a.x));
    draw->PopClipRect();
}

// A null list means that this pass does not take input from the dialog: a script is answering, or
// another dialog lies above it. The item is drawn all the same and the press is dropped.
void Click(std::vector<DialogAction>* actions, size_t index) {
    if (actions)
        actions->push_back({DialogActionKind::Click, int(index), 0});
}

// Reports the value the user asked for. The frame is constant here, so the item shows the new
// value only when the caller passes a frame that has it.
void SetValue(std::vector<DialogAction>* actions, size_t index, int32_t value) {
    if (actions)
        actions->push_back({DialogActionKind::SetValue, int(index), value});
}

// Draws one item and reports what the user did to it. Some kinds are ImGui widgets, which start at
// ImGui's cursor, and others are drawn directly between the corners a and b; both therefore have
// to be set up before the switch.
void DrawItem(const Placement& at, const DialogItem& item, size_t index,
              std::vector<DialogAction>* actions) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 a = Corner(at, item.bounds.left, item.bounds.top);
    const ImVec2 b = Corner(at, item.bounds.right, item.bounds.bottom);
    // ImGui reads a size of 0 as "choose one" and a negative size as a distance from the window's
    // edge, so an empty or reversed rectangle becomes 1 pixel instead.
    const ImVec2 size(std::max(1.0f, b.x - a.x), std::max(1.0f, b.y - a.y));
    ImGui::SetCursorScreenPos(a);
    // The index becomes part of the identity of each widget made until PopID. Fixed names such as
    // "##p" and "##link" can thus be used by several items of one dialog.
    ImGui::PushID(int(index));
    ImGui::BeginDisabled(!item.enabled);
    switch (item.kind) {
    case DialogItemKind::PushButton:
    case DialogItemKind::BevelButton: {
        // The default button stands out by three pushed colours. The pop after the button has the
        // same condition and the same count, and ImGui's colour stack goes wrong if the two ever
        // differ.
        if (item.isDefault) {
            ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(90, 150, 235, 255));
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(110, 170, 250, 255));
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
        }
        // A button that shows a picture is an untitled ImGui button with the picture drawn over
        // it. A bevel button with an icon number but no pixels comes here only without a text;
        // with a text it is an ordinary titled button.
        if (!item.image.empty() || (item.kind == DialogItemKind::BevelButton &&
                                    item.iconNumber >= 0 && item.text.empty())) {
            if (ImGui::Button(("##" + std::to_string(index)).c_str(), size))
                Click(actions, index);
            if (item.kind == DialogItemKind::BevelButton && !item.text.empty()) {
                // The title below the icon.
                const std::string title = MacRomanToUtf8(item.text);
                const ImVec2 extent = ImGui::CalcTextSize(title.c_str());
                // The title takes its height from the bottom and the picture gets the rest: with
                // the bottom at 100 and a text 13 high, the title starts at 85 and the picture
                // ends at 84.
                const float textTop = b.y - 2 - extent.y;
                DrawImage(draw, ImVec2(a.x + 4, a.y + 4), ImVec2(b.x - 4, textTop - 1), item);
                draw->AddText(ImVec2((a.x + b.x - extent.x) / 2, textTop),
                              ImGui::GetColorU32(ImGuiCol_Text), title.c_str());
            } else {
                DrawImage(draw, ImVec2(a.x + 2, a.y + 2), ImVec2(b.x - 2, b.y - 2), item);
            }
        } else if (ImGui::Button(Label(item, index).c_str(), size)) {
            Click(actions, index);
        }
        if (item.isDefault)
            ImGui::PopStyleColor(3);
        break;
    }
    case DialogItemKind::CheckBox: {
        // ImGui flips this copy, which is then thrown away. Only the click is reported, and the
        // box changes when a later frame carries another value.
        bool checked = item.value != 0;
        if (ImGui::Checkbox(Label(item, index).c_str(), &checked))
            Click(actions, index);
        break;
    }
    case DialogItemKind::RadioButton:
        if (ImGui::RadioButton(Label(item, index).c_str(), item.value != 0))
            Click(actions, index);
        break;
    case DialogItemKind::EditText:
        DrawEditText(draw, at, item, index, actions);
        break;
    case DialogItemKind::StaticText:
    case DialogItemKind::TextView:
        DrawWrappedText(at, item, item.enabled ? kTextColor : IM_COL32(140, 140, 140, 255));
        break;
    case DialogItemKind::Icon:
    case DialogItemKind::Picture:
        DrawImage(draw, a, b, item);
        // A picture without pixels gets a border, so that its place in the dialog can still be
        // seen.
        if (item.kind == DialogItemKind::Picture && item.image.empty())
            draw->AddRect(a, b, kFieldBorder);
        break;
    case DialogItemKind::GroupBox:
    case DialogItemKind::CheckGroupBox: {
        // The frame starts half a line down, so that the title or check box set at the item's top
        // straddles its upper edge.
        const float title = ImGui::GetFontSize() / 2;
        draw->AddRect(ImVec2(a.x, a.y + title), b, IM_COL32(150, 150, 150, 255), 4.0f);
        ImGui::SetCursorScreenPos(ImVec2(a.x + 8, a.y));
        if (item.kind == DialogItemKind::CheckGroupBox) {
            bool checked = item.value != 0;
            if (ImGui::Checkbox(Label(item, index).c_str(), &checked))
                Click(actions, index);
        } else if (!item.text.empty()) {
            const std::string utf8 = MacRomanToUtf8(item.text);
            const ImVec2 text = ImGui::CalcTextSize(utf8.c_str());
            // Paints the window's ground over the frame's upper line where the title goes, leaving
            // a gap of 2 pixels on either side of the text. It must come after the frame and
            // before the text.
            draw->AddRectFilled(ImVec2(a.x + 6, a.y), ImVec2(a.x + 10 + text.x, a.y + text.y),
                                ImGui::GetColorU32(ImGuiCol_WindowBg));
            draw->AddText(ImVec2(a.x + 8, a.y), kTextColor, utf8.c_str());
        }
        break;
    }
    case DialogItemKind::Disclosure:
        if (ImGui::ArrowButton(("##d" + std::to_string(index)).c_str(),
                               item.value != 0 ? ImGuiDir_Down : ImGuiDir_Right))
            Click(actions, index);
        break;
    case DialogItemKind::PopupButton: {
        std::vector<std::string> entries;
        // SdlDropDown takes UTF-8. The order is kept, so the number it answers, counted from 1, is
        // also the item's number in the original list.
        for (const std::string& entry : item.menuItems)
            entries.push_back(MacRomanToUtf8(entry));
        if (const int chosen = SdlDropDown("##p", size.x, entries, item.menuEnabled, item.value))
            SetValue(actions, index, chosen);
        break;
    }
    case DialogItemKind::Slider: {
        // The slider moves a copy and reports each change at once, so a drag can send several
        // values. A maximum below the minimum is raised to it, which gives the slider a range of
        // one value.
        int value = item.value;
        ImGui::SetNextItemWidth(size.x);
        if (ImGui::SliderInt(("##s" + std::to_string(index)).c_str(), &value, item.minimum,
                             std::max(item.minimum, item.maximum)))
            SetValue(actions, index, value);
        break;
    }
    case DialogItemKind::Tabs: {
        // Each tab is as wide as its title, so the next one's place is known only once the button
        // is drawn. GetItemRectSize speaks of the last widget made: no other widget may come
        // between the button and that call.
        float x = a.x;
        for (size_t t = 0; t < item.menuItems.size(); ++t) {
            ImGui::SetCursorScreenPos(ImVec2(x, a.y));
            // Tabs are numbered from 1 in the item's value and from 0 in the list, so a value of 0
            // marks none of them as chosen.
            const bool chosen = int(t + 1) == item.value;
            if (chosen)
                ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetColorU32(ImGuiCol_ButtonActive));
            if (ImGui::Button(
                    (MacRomanToUtf8(item.menuItems[t]) + "##t" + std::to_string(t)).c_str()))
                SetValue(actions, index, int32_t(t + 1));
            if (chosen)
                ImGui::PopStyleColor();
            x += ImGui::GetItemRectSize().x + 4;
        }
        const float below = a.y + ImGui::GetFrameHeight();
        draw->AddRect(ImVec2(a.x, below), b, IM_COL32(150, 150, 150, 255), 4.0f);
        break;
    }
    case DialogItemKind::ProgressBar: {
        // The range is at least 1, so equal limits do not divide by zero. With limits 0 and 200, a
        // value of 50 fills a quarter of the bar; values outside the limits are clamped when it is
        // drawn.
        const float range = float(std::max(1, item.maximum - item.minimum));
        float fraction = float(item.value - item.minimum) / range;
        // Without a known end the bar fills by a hundredth every 20 ms and starts again after 2
        // seconds, whatever the item's value is.
        if (item.indeterminate)
            fraction = float((CurrentClock().Microseconds() / 20000) % 100) / 100.0f;
        ImGui::ProgressBar(std::clamp(fraction, 0.0f, 1.0f), size, "");
        break;
    }
    case DialogItemKind::Separator:
        draw->AddLine(a, ImVec2(b.x, a.y), IM_COL32(150, 150, 150, 255));
        break;
    case DialogItemKind::Link: {
        const std::string utf8 = MacRomanToUtf8(item.text);
        const ImVec2 text = ImGui::CalcTextSize(utf8.c_str());
        draw->AddText(a, kLinkColor, utf8.c_str());
        draw->AddLine(ImVec2(a.x, a.y + text.y), ImVec2(a.x + text.x, a.y + text.y), kLinkColor);
        // The place to click is as large as the text and not as the item's bounds, so the empty
        // space after a short link does nothing.
        if (ImGui::InvisibleButton("##link", ImVec2(std::max(1.0f, text.x), text.y)))
            Click(actions, index);
        // The pointing hand over the link only.
        if (ImGui::IsItemHovered())
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        break;
    }
    case DialogItemKind::ColorWell: {
        // The value holds the colour as 0x00RRGGBB: 0x3366CC gives 51, 102 and 204, which the
        // picker sees as 0.2, 0.4 and 0.8.
        float rgb[3] = {float((item.value >> 16) & 0xFF) / 255.0f,
                        float((item.value >> 8) & 0xFF) / 255.0f,
                        float(item.value & 0xFF) / 255.0f};
        // The picker is about as high as it is wide (its square, then the
        // hexadecimal field): it keeps inside the item.
        ImGui::SetNextItemWidth(std::min(size.x, size.y));
        if (ImGui::ColorPicker3("##c", rgb,
                                ImGuiColorEditFlags_DisplayHex | ImGuiColorEditFlags_NoSidePreview |
                                    ImGuiColorEditFlags_PickerHueBar)) {
            // Rounds to the nearest step instead of cutting off, so a part the user did not touch
            // comes back as the byte it was even when the fraction falls slightly short of it.
            auto byte = [](float f) {
                return int32_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255));
            };
            SetValue(actions, index, byte(rgb[0]) << 16 | byte(rgb[1]) << 8 | byte(rgb[2]));
        }
        break;
    }
    // Nothing is drawn, but the item keeps its index, and so those after it keep theirs.
    case DialogItemKind::Other:
        break;
    }
    ImGui::EndDisabled();
    ImGui::PopID();
}

// What the last pass showed of the active dialog: where its (0, 0) was
// drawn in the window, and whether a list stood open over it.
struct ActiveShown {
    // The origin has a meaning only once this is set.
    bool drawn = false;
    ImVec2 origin;
    bool listOpen = false;
};
// Written during and after each pass, and read between passes by SdlDialogOrigin and
// SdlDialogListOpen. It is cleared at both ends of a run, so the place of an earlier dialog is not
// taken for the present one's.
ActiveShown gShown;

struct Pass {
    // The dialogs from back to front, the last one being active. Both pointers are borrowed from
    // the caller of SdlDialogPass and hold for that one pass.
    const std::vector<const DialogFrame*>* frames;
    std::vector<DialogAction>* actions;
    bool listOpen = false; // a drop-down list was open as the pass began
};

// Builds one ImGui frame of all the dialogs, called back by SdlImGuiPass. Each dialog becomes a
// window of its own, and only the last one is enabled and given the action list.
void BuildDialogs(void* user) {
    auto* pass = static_cast<Pass*>(user);
    // Read before any item is drawn, because drawing a pop-up button can open or close its list,
    // and the choice of focus below needs the state the pass started with.
    pass->listOpen = SdlDropDownOpen();
    const Rect window = PlatformWindowBounds();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const size_t count = pass->frames->size();
    for (size_t f = 0; f < count; ++f) {
        const DialogFrame& frame = *(*pass->frames)[f];
        const bool active = f + 1 == count;
        const bool titled = !frame.title.empty();
        // ImGui counts the title bar as part of a window's height, while the frame's bounds hold
        // the content alone. The bar's height is added to the size and taken into account again in
        // the placing.
        const float titleHeight = titled ? ImGui::GetFrameHeight() : 0.0f;
        const float width = float(frame.bounds.right - frame.bounds.left);
        const float height = float(frame.bounds.bottom - frame.bounds.top) + titleHeight;
        // At its place on the screen, kept inside the game window. A window's
        // title bar lies above its content; a sheet's title bar starts at its
        // top, where it hangs from its parent, under the parent's title.
        float left = float(frame.bounds.left - window.left);
        // With the game window's top at 50, a dialog's top at 200 and a bar of 19, the ImGui
        // window starts at 131 and its content at 150, which is 200 on the screen. A sheet starts
        // at 150 and its content at 169.
        float top = float(frame.bounds.top - window.top) - (frame.sheet ? 0.0f : titleHeight);
        // For a dialog larger than the game window the upper limit would be negative. It is held
        // at 0, which keeps the limits of the clamp in order and shows the dialog's top left
        // corner.
        left = std::clamp(left, 0.0f, std::max(0.0f, display.x - width));
        top = std::clamp(top, 0.0f, std::max(0.0f, display.y - height));

        ImGui::SetNextWindowPos(ImVec2(left, top));
        ImGui::SetNextWindowSize(ImVec2(width, height));
        // The active dialog keeps the focus, but for its open drop-down
        // list: focused again, the dialog would close the list.
        if (active && !pass->listOpen)
            ImGui::SetNextWindowFocus();
        // Without padding, the window's content area reaches its edges, as the items' coordinates
        // assume. The style is read by Begin, so it has to be pushed before it.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        const ImGuiWindowFlags flags =
            ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
            ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
            ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNav |
            (titled ? 0 : ImGuiWindowFlags_NoTitleBar) |
            // A click on a window under the active one leaves it under.
            (active ? 0 : ImGuiWindowFlags_NoBringToFrontOnFocus);
        // After "###" ImGui takes only what follows as the window's identity. A dialog whose title
        // changes between passes stays the same window, and two dialogs with one title stay two.
        const std::string name = (titled ? MacRomanToUtf8(frame.title) : std::string()) +
                                 "###dialog" + std::to_string(f);
        // A window under the active one stays solid, its items dimmed: the
        // game picture never shows through it.
        if (ImGui::Begin(name.c_str(), nullptr, flags)) {
            // This is the corner of the title bar, after any clamping above. The items count from
            // below the bar, and that place is also what SdlDialogOrigin reports.
            const ImVec2 origin = ImGui::GetWindowPos();
            const Placement at{ImVec2(origin.x, origin.y + titleHeight)};
            if (active) {
                gShown.drawn = true;
                gShown.origin = at.origin;
            }
            // Disabling nests: an enabled item inside a disabled dialog stays disabled, as
            // DrawItem's own BeginDisabled(false) does not lift this one.
            ImGui::BeginDisabled(!active);
            // Hidden items are passed over but still counted, so the index in an action is the
            // item's place in the frame's own list.
            for (size_t i = 0; i < frame.items.size(); ++i)
                if (frame.items[i].visible)
                    DrawItem(at, frame.items[i], i, active ? pass->actions : nullptr);
            ImGui::EndDisabled();
        }
        // ImGui wants End after every Begin, also after one that answered false, so this stands
        // outside the condition.
        ImGui::End();
        ImGui::PopStyleVar();
    }
}

// ---- Without a game window --------------------------------------------------------------------

enum class BoxEnd { Failed, Answered, QuitSignal };

// SDL's message box waits for the user inside SDL (on X11 in a child
// process of SDL's own), where a quit signal only sets a flag. Here it runs
// in a child process in a process group of its own, which a quit signal
// takes down with the box, so that the program quits from there as it does
// from any dialog. The child answers SDL's result and the button chosen.
BoxEnd RunMessageBox(const SDL_MessageBoxData& data, int* chosen) {
    // The pipe that carries the child's answer. Programs started through exec do not inherit its
    // ends; one that kept the writing end would hold back the end of file the parent waits for.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return BoxEnd::Failed;
    // The child gets a copy of the whole memory, so the strings and buttons that data points to
    // are there for it too.
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        close(ends[0]);
        int answer[2] = {-1, -1};
        answer[0] = SDL_ShowMessageBox(&data, &answer[1]);
        const bool written = write(ends[1], answer, sizeof answer) == ssize_t(sizeof answer);
        // _exit and not exit: the handlers and static destructors the child has inherited, such as
        // the closing of the sound device, belong to the parent and must not run here.
        _exit(written ? 0 : 1);
    }
    // The parent gives up its own writing end. While it held one, a child that died without
    // answering would never be seen as an end of file.
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return BoxEnd::Failed;
    }
    // Either side may run first; both put the child in its group.
    setpgid(child, child);
    BoxEnd end = BoxEnd::Failed;
    int answer[2] = {-1, -1};
    // How many bytes of the answer have come. A read may bring only a part, and the next one goes
    // on from there.
    size_t got = 0;
    pollfd in = {ends[0], POLLIN, 0};
    for (;;) {
        // Looked at before every wait, so a quit signal ends the box within about a tenth of a
        // second even when the poll is not interrupted.
        if (PlatformModalRunsCancelled()) {
            // A negative number names the process group, so processes that SDL started for the box
            // go with the child.
            kill(-child, SIGKILL);
            end = BoxEnd::QuitSignal;
            break;
        }
        const int ready = poll(&in, 1, 100);
        // An interrupted wait is not a failure: the loop goes round and looks at once whether the
        // signal was one to quit.
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = read(ends[0], reinterpret_cast<char*>(answer) + got, sizeof answer - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the child ended without an answer
        got += size_t(n);
        if (got == sizeof answer) {
            // The first number is SDL's result, 0 for success, and the second the button's
            // identity. A box SDL could not show counts as failed although the child did answer.
            end = answer[0] == 0 ? BoxEnd::Answered : BoxEnd::Failed;
            *chosen = answer[1];
            break;
        }
    }
    close(ends[0]);
    // Collects the ended child so that no zombie is left, and tries again when a signal interrupts
    // the wait.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return end;
}

// A dialog of texts and push buttons as the desktop's message box.
bool ShowMessageBox(const DialogFrame& frame, std::vector<DialogAction>* actions) {
    // Gathers what a message box can show and gives up at the first visible item of a kind it
    // cannot. Answering false adds no action; answering true adds exactly one, a click or the
    // abandoning of the dialog.
    std::string message;
    std::vector<SDL_MessageBoxButtonData> buttons;
    std::vector<std::string> titles;
    // Leads from a button's number in the box back to its item. With a text at 0, buttons at 1 and
    // 3 and a disabled one at 2, this holds 1 and 3, so button 1 of the box is item 3.
    std::vector<int> indexes;
    int icon = kNoteIcon;
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DialogItem& item = frame.items[i];
        if (!item.visible)
            continue;
        switch (item.kind) {
        case DialogItemKind::StaticText:
            if (!item.text.empty())
                message += (message.empty() ? "" : "\n\n") + MacRomanToUtf8(item.text);
            break;
        case DialogItemKind::PushButton:
            // A message box has no dimmed buttons, so a disabled one is left out.
            if (item.enabled) {
                titles.push_back(MacRomanToUtf8(item.text));
                indexes.push_back(int(i));
            }
            break;
        case DialogItemKind::Icon:
            icon = item.iconNumber;
            break;
        case DialogItemKind::GroupBox:
        // Pure decoration, which can be dropped without losing anything the user must read or
        // answer.
        case DialogItemKind::Separator:
            break;
        default:
            return false;
        }
    }
    // Without a button the box could not be answered.
    if (titles.empty())
        return false;
    // The box lists its buttons from the right, as the dialog places them.
    for (size_t b = 0; b < titles.size(); ++b) {
        const DialogItem& item = frame.items[size_t(indexes[b])];
        uint32_t flags = 0;
        if (item.isDefault)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (item.command == FourCC("not!"))
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // SDL gets pointers into titles. They hold because that list was completed in the loop
        // above; adding to it from here on could move the strings.
        buttons.push_back({flags, int(b), titles[b].c_str()});
    }
    const std::string title = MacRomanToUtf8(frame.title);
    // Cleared first, so the fields not set below, the parent window and the colour scheme, are
    // null and SDL uses its defaults.
    SDL_MessageBoxData data = {};
    data.flags = icon == kStopIcon      ? SDL_MESSAGEBOX_ERROR
                 : icon == kCautionIcon ? SDL_MESSAGEBOX_WARNING
                                        : SDL_MESSAGEBOX_INFORMATION;
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    // SDL leaves -1 when the box is closed without a button, which is answered below as abandoned.
    int chosen = -1;
    const BoxEnd end = RunMessageBox(data, &chosen);
    if (end == BoxEnd::Failed)
        return false;
    // A quit signal ends the box as cancelled, as it ends every dialog.
    if (end == BoxEnd::QuitSignal || chosen < 0 || size_t(chosen) >= indexes.size())
        actions->push_back({DialogActionKind::Abandon, -1, 0});
    else
        actions->push_back({DialogActionKind::Click, indexes[size_t(chosen)], 0});
    return true;
}

// ---- File choosers ----------------------------------------------------------------------------

struct Chooser {
    // The chooser's state from one pass to the next, since BuildChooser draws the window anew each
    // time. This flag picks between naming a new file and opening an existing one.
    bool saving = false;
    std::vector<OSType> types;
    std::string prompt;
    fs::path folder;
    std::vector<fs::directory_entry> entries;
    // An index into entries, or -1 for none. It holds only for the present listing, so ListFolder
    // resets it.
    int selected = -1;
    // ImGui edits the name in place in a fixed buffer: at most 255 bytes of UTF-8 and the closing
    // zero.
    char name[256] = {0};
    // Ends the loop in RunChooser. An answer left empty means cancelled.
    bool done = false;
    std::string answer;
};

// Folders are listed always, as they are the way to other files. When saving, or when no types are
// given, so is every file; otherwise a file must have one of the wanted types, and one whose type
// cannot be read is left out.
bool Shown(const Chooser& chooser, const fs::directory_entry& entry) {
    std::error_code error;
    if (entry.is_directory(error))
        return true;
    if (chooser.saving || chooser.types.empty())
        return true;
    OSType type = 0;
    OSType creator = 0;
    if (GetFileTypeCreator(entry.path().string(), &type, &creator) != noErr)
        return false;
    return std::find(chooser.types.begin(), chooser.types.end(), type) != chooser.types.end();
}

// Must be called after each change of the folder, as the list and the selection belong to the
// folder last read. A folder that cannot be opened gives an empty list instead of an exception.
void ListFolder(Chooser& chooser) {
    chooser.entries.clear();
    chooser.selected = -1;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(chooser.folder, error)) {
        const std::string leaf = entry.path().filename().string();
        // Hidden files and the companions that hold a file's type stay out.
        if (leaf.empty() || leaf[0] == '.')
            continue;
        if (Shown(chooser, entry))
            chooser.entries.push_back(entry);
    }
    // The file system hands out entries in no set order. Names are compared by their bytes, so
    // "Zoo" comes before "apple", and folders stand among the files.
    std::sort(chooser.entries.begin(), chooser.entries.end(), [](const auto& x, const auto& y) {
        return x.path().filename() < y.path().filename();
    });
}

void Choose(Chooser& chooser, const fs::path& path) {
    chooser.answer = path.string();
    chooser.done = true;
}

// Builds one frame of the chooser and changes its state by what the user did. It only marks the
// chooser as done; RunChooser ends the loop once the pass is over.
void BuildChooser(void* user) {
    auto& chooser = *static_cast<Chooser*>(user);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // At most 520 x 380, and less in a small window. In one of 800 x 600 it starts at 140 across
    // and about 73 down, a third of the free height.
    const ImVec2 size(std::min(520.0f, display.x), std::min(380.0f, display.y));
    ImGui::SetNextWindowPos(ImVec2((display.x - size.x) / 2, (display.y - size.y) / 3));
    ImGui::SetNextWindowSize(size);
    ImGui::SetNextWindowFocus();
    ImGui::Begin(chooser.saving ? "Save###chooser" : "Open###chooser", nullptr,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    if (!chooser.prompt.empty())
        ImGui::TextWrapped("%s", chooser.prompt.c_str());
    ImGui::TextWrapped("%s", chooser.folder.string().c_str());
    // The list takes the height that is left above this strip: two rows when saving (the name and
    // the buttons), one when opening.
    const float footer = ImGui::GetFrameHeightWithSpacing() * (chooser.saving ? 2.2f : 1.2f);
    if (ImGui::BeginListBox("##files", ImVec2(-1, -footer))) {
        // The root has no folder above it, so it gets no ".." row.
        if (chooser.folder.has_parent_path() && chooser.folder != chooser.folder.root_path()) {
            if (ImGui::Selectable("..", false, ImGuiSelectableFlags_AllowDoubleClick) &&
                ImGui::IsMouseDoubleClicked(0)) {
                chooser.folder = chooser.folder.parent_path();
                // The loop below then draws the new folder's entries in this same pass; it reads
                // the list's size only after this.
                ListFolder(chooser);
            }
        }
        for (int i = 0; i < int(chooser.entries.size()); ++i) {
            // A copy, because ListFolder empties the list while this entry is still in hand.
            const fs::directory_entry entry = chooser.entries[size_t(i)];
            std::error_code error;
            const bool folder = entry.is_directory(error);
            const std::string label = entry.path().filename().string() + (folder ? "/" : "");
            // Without the double-click flag ImGui does not report the second press of a pair, and
            // the test for a double click inside would miss it.
            if (ImGui::Selectable(label.c_str(), i == chooser.selected,
                                  ImGuiSelectableFlags_AllowDoubleClick)) {
                chooser.selected = i;
                // A click on a file offers its name for the new one. A click on a folder leaves
                // the typed name alone.
                if (!folder && chooser.saving)
                    std::snprintf(chooser.name, sizeof chooser.name, "%s",
                                  entry.path().filename().string().c_str());
                if (ImGui::IsMouseDoubleClicked(0)) {
                    if (folder) {
                        chooser.folder = entry.path();
                        ListFolder(chooser);
                        // The list has just been replaced, so the index of this loop no longer
                        // belongs to it.
                        break;
                    }
                    Choose(chooser, entry.path());
                }
            }
        }
        ImGui::EndListBox();
    }
    if (chooser.saving) {
        ImGui::SetNextItemWidth(-1);
        ImGui::InputText("##name", chooser.name, sizeof chooser.name);
    }
    // Saving needs a name and opening needs a selected file. A selected folder does not count: it
    // is entered by a double click.
    const bool canChoose =
        chooser.saving
            ? chooser.name[0] != 0
            : chooser.selected >= 0 && !chooser.entries[size_t(chooser.selected)].is_directory();
    if (ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
        chooser.answer.clear();
        chooser.done = true;
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!canChoose);
    // Disabling acts on the button alone, so the Enter key tests canChoose for itself.
    if (ImGui::Button(chooser.saving ? "Save" : "Open") ||
        (canChoose && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)))) {
        if (chooser.saving) {
            // A name is one item of the folder: separators have no place in it.
            std::string leaf = chooser.name;
            // A typed "a/b" becomes "a:b" in the shown folder, not a file b in a folder a.
            std::replace(leaf.begin(), leaf.end(), '/', ':');
            // These two name folders and not new files. They are ignored, and the chooser stays
            // open.
            if (leaf != "." && leaf != "..")
                Choose(chooser, chooser.folder / leaf);
        } else {
            Choose(chooser, chooser.entries[size_t(chooser.selected)].path());
        }
    }
    ImGui::EndDisabled();
    ImGui::End();
}

// Runs the chooser as a modal loop, starting in the user's data folder or, when that is missing,
// in the current one. It answers the chosen path, or an empty string when cancelled.
std::string RunChooser(Chooser& chooser) {
    std::string start = PlatformUserDataFolder();
    std::error_code error;
    if (start.empty() || !fs::is_directory(start, error))
        start = fs::current_path(error).string();
    chooser.folder = start;
    ListFolder(chooser);
    // A run that did not begin must not be ended, so this returns before the loop and its closing
    // call.
    if (!SdlImGuiBeginOwnRun())
        return {};
    // Besides a choice, a closed game window and a quit end the loop; a pass that cannot draw
    // leaves it from inside.
    while (!chooser.done && PlatformWindowIsOpen() && !PlatformModalRunsCancelled()) {
        if (!SdlImGuiPass(BuildChooser, &chooser, true, nullptr))
            break;
        PlatformServeWaitingTasks();
    }
    // What was typed and clicked here was the chooser's.
    SdlImGuiEndOwnRun();
    // Ended by a quit or a window close, it closes as cancelled.
    return PlatformModalRunsCancelled() ? std::string() : chooser.answer;
}

} // namespace

// Pairs with SdlDialogRunEnd. The answer of SdlImGuiBegin is not needed: without a game window,
// SdlDialogPass falls back on the message box.
void SdlDialogRunBegin() {
    gShown = ActiveShown{};
    SdlImGuiBegin();
}

void SdlDialogRunEnd() {
    // After a nested run the outer dialog's place is unknown as well, until its own next pass
    // draws it.
    gShown = ActiveShown{};
    SdlImGuiEnd();
}

bool SdlDialogOrigin(Point* origin) {
    if (!gShown.drawn)
        return false;
    // The origin counts from the game window's corner, so the window's own place is added. A Point
    // takes the vertical part first: a window at top 50, left 100 and an origin 30 across and 150
    // down give 200, 130.
    const Rect window = PlatformWindowBounds();
    *origin = {int16_t(window.top + std::lround(gShown.origin.y)),
               int16_t(window.left + std::lround(gShown.origin.x))};
    return true;
}

bool SdlDialogListOpen() {
    return gShown.listOpen;
}

bool SdlDialogPass(const std::vector<const DialogFrame*>& frames,
                   std::vector<DialogAction>* actions, SdlDialogPixels* snapshot) {
    if (frames.empty())
        return false;
    // Without a shown window only the last frame, the active dialog, is put in a message box, and
    // the snapshot is left untouched.
    if (!PlatformWindowIsOpen() || !PlatformWindowIsVisible() || !SdlGameWindow()) {
        // Only a user can answer a message box; a script answers alone.
        return actions && ShowMessageBox(*frames.back(), actions);
    }
    Pass pass{&frames, actions};
    // Waits for the window system only when a user answers. A scripted pass draws without waiting.
    const bool shown = SdlImGuiPass(BuildDialogs, &pass, actions != nullptr, snapshot);
    // Asked again after the pass, since the input just taken may have opened or closed the list.
    gShown.listOpen = shown && SdlDropDownOpen();
    return shown;
}

bool SdlDialogTextHeight(const std::string& utf8, int width, int* height) {
    // The order matters: SdlImGuiReady comes last because it may make the ImGui context in the
    // game window, and GetIO below needs that context.
    if (!PlatformWindowIsOpen() || !PlatformWindowIsVisible() || !SdlGameWindow() ||
        !SdlImGuiReady())
        return false;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // The font atlas may not be built before the first frame is drawn, and an unbuilt one has no
    // character widths to measure with.
    if (!atlas->IsBuilt())
        atlas->Build();
    if (atlas->Fonts.empty())
        return false;
    // The font and wrap DrawWrappedText draws with.
    const ImFont* font = atlas->Fonts[0];
    // Rounded up below, so a text 25.2 pixels high is given 26 and its last row is not cut.
    const ImVec2 size =
        font->CalcTextSizeA(font->FontSize, FLT_MAX, float(std::max(1, width)), utf8.c_str());
    *height = int(std::ceil(size.y));
    return true;
}

std::string SdlChooseFile(const std::vector<OSType>& types) {
    if (!PlatformWindowIsOpen() || !PlatformWindowIsVisible())
        return HeadlessChooseFile(types);
    Chooser chooser;
    chooser.types = types;
    return RunChooser(chooser);
}

std::string SdlChooseNewFile(const std::string& promptUtf8, const std::string& nameUtf8) {
    if (!PlatformWindowIsOpen() || !PlatformWindowIsVisible())
        return HeadlessChooseNewFile(promptUtf8, nameUtf8);
    Chooser chooser;
    chooser.saving = true;
    chooser.prompt = promptUtf8;
    // A suggested name of more than 255 bytes is cut to fit the buffer, and the closing zero is
    // always written.
    std::snprintf(chooser.name, sizeof chooser.name, "%s", nameUtf8.c_str());
    return RunChooser(chooser);
}
