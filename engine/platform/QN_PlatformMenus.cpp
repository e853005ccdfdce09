/*
 * Keeps the menu bar last shown and a queue of test choices in one function-local state, and
 * passes showing and tracking on to the Dear ImGui back end unless the platform is headless. A
 * press takes a queued choice first, whichever back end runs, and reaches the drawn bar only when
 * the queue is empty.
 */
#include "engine/platform/QN_PlatformMenus.h"

#include <deque>

#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/sdl/QN_SdlImGui.h"

namespace {

struct MenuBarState {
    bool shown = false;
    std::vector<PlatformMenu> menus;
    std::deque<int32_t> queued;
};

MenuBarState& State() {
    static MenuBarState state;
    return state;
}

bool Sdl() {
    return !PlatformIsHeadless();
}

} // namespace

Rect PlatformMenuBarBounds(int16_t height) {
    // Without a desktop menu bar of its own, the game window carries the
    // bar along its top edge.
    Rect strip =
        Sdl() && PlatformWindowIsOpen() ? PlatformWindowBounds() : PlatformMainScreenBounds();
    strip.bottom = int16_t(strip.top + height);
    return strip;
}

void PlatformShowMenuBar(const std::vector<PlatformMenu>& menus, bool shown) {
    PlatformRequireMainThread("PlatformShowMenuBar");
    State().shown = shown;
    // Hiding drops the kept copy, so PlatformShownMenuBar then answers an empty list; the SDL side
    // still gets the full list.
    State().menus = shown ? menus : std::vector<PlatformMenu>{};
    if (Sdl())
        SdlImGuiShowMenuBar(menus, shown);
}

bool PlatformMenuBarShown() {
    return State().shown;
}

const std::vector<PlatformMenu>& PlatformShownMenuBar() {
    return State().menus;
}

int32_t PlatformTrackMenuBar(const std::vector<PlatformMenu>& menus, Point where) {
    PlatformRequireMainThread("PlatformTrackMenuBar");
    auto& queued = State().queued;
    if (!queued.empty()) {
        const int32_t choice = queued.front();
        queued.pop_front();
        return choice;
    }
    return Sdl() ? SdlImGuiTrackMenuBar(menus, where) : 0;
}

void PlatformQueueMenuChoice(int16_t menu, int16_t item) {
    // Going through uint16_t keeps a negative item from spreading its sign bits over the menu id.
    // Menu 128, item 3 gives 0x00800003.
    State().queued.push_back(int32_t(uint32_t(uint16_t(menu)) << 16 | uint16_t(item)));
}
