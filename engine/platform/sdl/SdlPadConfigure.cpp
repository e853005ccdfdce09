// The game pads' configuration window: the connected controllers and each
// need's binding, changed by pressing a pad's button or moving a stick.
#include <imgui.h>

#include <string>

#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GamePads.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_WaitingTasks.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/sdl/QN_SdlGamePads.h"
#include "engine/platform/sdl/QN_SdlImGui.h"

namespace {

uint32_t gPasses = 0;

struct Configuration {
    bool done = false;
    int waiting = -1;      // the need waiting for an input
    bool released = false; // every input was let go since the wait began
};

void Build(void* user) {
    auto& config = *static_cast<Configuration*>(user);
    if (config.waiting >= 0) {
        PadInput input;
        const bool active = SdlPadActiveInput(&input);
        // The input that was held when the wait began does not count.
        if (!active)
            config.released = true;
        else if (config.released) {
            SdlPadBind(size_t(config.waiting), input);
            config.waiting = -1;
        }
    }

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 size(std::min(460.0f, display.x), std::min(420.0f, display.y));
    ImGui::SetNextWindowPos(ImVec2((display.x - size.x) / 2, (display.y - size.y) / 3));
    ImGui::SetNextWindowSize(size);
    ImGui::SetNextWindowFocus();
    ImGui::Begin("Game Pads###pads", nullptr,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    const auto names = PwrtControllerNames();
    if (names.empty())
        ImGui::TextUnformatted("No game pad is connected.");
    for (const std::string& name : names)
        ImGui::BulletText("%s", name.c_str());
    ImGui::Separator();
    if (config.waiting >= 0)
        ImGui::TextUnformatted("Press a button or move a stick on a pad (Escape cancels).");
    else
        ImGui::TextUnformatted("Choose a control to bind it again.");
    const float footer = ImGui::GetFrameHeightWithSpacing() * 1.3f;
    if (ImGui::BeginTable("needs", 3,
                          ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY |
                              ImGuiTableFlags_BordersInnerV,
                          ImVec2(0, -footer))) {
        const auto bindings = PwrtBindings();
        for (size_t i = 0; i < bindings.size(); ++i) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(bindings[i].name.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(int(i) == config.waiting ? "..." : bindings[i].binding.c_str());
            ImGui::TableNextColumn();
            ImGui::PushID(int(i));
            if (ImGui::SmallButton("Change")) {
                config.waiting = int(i);
                config.released = false;
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    // A key held down counts once: holding Escape cancels a wait without
    // also closing the window.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        if (config.waiting >= 0)
            config.waiting = -1;
        else
            config.done = true;
    }
    if (ImGui::Button("Default Bindings")) {
        SdlPadDefaultBindings();
        config.waiting = -1;
    }
    ImGui::SameLine();
    if (ImGui::Button("Done") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false))
        config.done = true;
    ImGui::End();
}

} // namespace

uint32_t PlatformPadConfigurationPasses() {
    return gPasses;
}

bool SdlRunPadConfiguration() {
    if (!SdlImGuiBeginOwnRun())
        return false;
    Configuration config;
    // A quit, or a window close on its way to the screen under the window,
    // closes it as Escape does.
    while (!config.done && PlatformWindowIsOpen() && !PlatformModalRunsCancelled()) {
        if (!SdlImGuiPass(Build, &config, true, nullptr))
            break;
        ++gPasses;
        PlatformServeWaitingTasks();
    }
    SdlImGuiEndOwnRun();
    return true;
}
