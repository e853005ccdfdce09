// The dialogs' pop-up buttons: the button, and its drop-down list as an
// ImGui pop-up window, tracked the way a pop-up menu is, by a press held
// and let go or by two clicks.
#include "engine/platform/sdl/QN_SdlDropDown.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>

namespace {

// The press that opened the open list is still held.
bool gHeldSinceOpen = false;

// The button: the item shown, and the arrow that says a list drops from it.
void DrawButton(const ImRect& box, const char* shown, bool lit) {
    const ImGuiStyle& style = ImGui::GetStyle();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float arrow = box.GetHeight();
    const ImVec2 split(box.Max.x - arrow, box.Min.y);
    draw->AddRectFilled(box.Min, ImVec2(split.x, box.Max.y),
                        ImGui::GetColorU32(lit ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg),
                        style.FrameRounding, ImDrawFlags_RoundCornersLeft);
    draw->AddRectFilled(split, box.Max,
                        ImGui::GetColorU32(lit ? ImGuiCol_ButtonHovered : ImGuiCol_Button),
                        style.FrameRounding, ImDrawFlags_RoundCornersRight);
    const float inset = (arrow - ImGui::GetFontSize()) / 2;
    ImGui::RenderArrow(draw, ImVec2(split.x + inset, box.Min.y + inset),
                       ImGui::GetColorU32(ImGuiCol_Text), ImGuiDir_Down, 1.0f);
    ImGui::RenderFrameBorder(box.Min, box.Max, style.FrameRounding);
    ImGui::RenderTextClipped(ImVec2(box.Min.x + style.FramePadding.x, box.Min.y),
                             ImVec2(split.x, box.Max.y), shown, nullptr, nullptr,
                             ImVec2(0.0f, 0.5f));
}

// The list drops below its button, or rises above it when there is more
// room there and too little below; it is never taller than that room, and
// scrolls when its items need more.
void PlaceList(const ImRect& button, size_t count) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float display = ImGui::GetIO().DisplaySize.y;
    const float needed =
        float(count) * ImGui::GetTextLineHeightWithSpacing() + 2 * style.FramePadding.y;
    const float below = display - button.Max.y;
    const float above = button.Min.y;
    const bool rise = needed > below && above > below;
    const float room = std::max(rise ? above : below, ImGui::GetFrameHeightWithSpacing());
    ImGui::SetNextWindowPos(ImVec2(button.Min.x, rise ? button.Min.y : button.Max.y),
                            ImGuiCond_Always, ImVec2(0.0f, rise ? 1.0f : 0.0f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(button.GetWidth(), 0.0f), ImVec2(FLT_MAX, room));
}

// The open list's items; answers the item chosen in this pass (from 1),
// else 0, and closes the list when the pass ends it.
int TrackList(const ImRect& button, const std::vector<std::string>& items,
              const std::vector<bool>& enabled, int current) {
    const bool released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    int chosen = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool canChoose = i >= enabled.size() || enabled[i];
        ImGui::PushID(int(i));
        // The list, not the item, decides what a click or a release does;
        // a press on an item does not hold it, so the others still light
        // under the pointer.
        const ImGuiSelectableFlags flags =
            ImGuiSelectableFlags(ImGuiSelectableFlags_DontClosePopups) |
            ImGuiSelectableFlags(ImGuiSelectableFlags_NoHoldingActiveID) |
            (canChoose ? 0 : ImGuiSelectableFlags(ImGuiSelectableFlags_Disabled));
        ImGui::Selectable(items[i].c_str(), int(i + 1) == current, flags);
        // A long list opens scrolled to the item shown.
        if (int(i + 1) == current && ImGui::IsWindowAppearing())
            ImGui::SetScrollHereY();
        if (canChoose && released && ImGui::IsItemHovered())
            chosen = int(i + 1);
        ImGui::PopID();
    }
    bool close = chosen != 0 || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    if (released) {
        // The opening press dragged off the list and let go: nothing chosen.
        // Let go over the button, it was a click, and the list stays.
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        if (gHeldSinceOpen && !ImGui::IsWindowHovered() && !button.Contains(pointer))
            close = true;
        gHeldSinceOpen = false;
    }
    if (close) {
        gHeldSinceOpen = false;
        ImGui::CloseCurrentPopup();
    }
    return chosen;
}

} // namespace

int SdlDropDown(const char* label, float width, const std::vector<std::string>& items,
                const std::vector<bool>& enabled, int current) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiID id = window->GetID(label);
    const ImVec2 at = window->DC.CursorPos;
    const ImRect box(at, ImVec2(at.x + width, at.y + ImGui::GetFrameHeight()));
    ImGui::ItemSize(box, ImGui::GetStyle().FramePadding.y);
    if (!ImGui::ItemAdd(box, id))
        return 0;
    // The list opens on the press, and the press does not hold the button:
    // the list's items follow the pointer while it is held.
    bool hovered = false, held = false;
    const bool pressed =
        ImGui::ButtonBehavior(box, id, &hovered, &held,
                              ImGuiButtonFlags_PressedOnClick | ImGuiButtonFlags_NoHoldingActiveId);
    const ImGuiID list = ImHashStr("##list", 0, id);
    bool open = ImGui::IsPopupOpen(list, ImGuiPopupFlags_None);
    if (pressed && !open) {
        ImGui::OpenPopupEx(list);
        open = true;
        gHeldSinceOpen = true;
    }
    const std::string shown = current >= 1 && size_t(current) <= items.size()
                                  ? items[size_t(current - 1)]
                                  : std::string();
    DrawButton(box, shown.c_str(), hovered || open);
    if (!open)
        return 0;
    PlaceList(box, items.size());
    // The items' text stands off the list's edges as the button's does.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImGui::GetStyle().FramePadding);
    const bool shownList =
        ImGui::BeginPopupEx(list, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    if (!shownList)
        return 0;
    const int chosen = TrackList(box, items, enabled, current);
    ImGui::EndPopup();
    return chosen;
}

bool SdlDropDownOpen() {
    return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
}
