#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_Fonts.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_PlatformMenus.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/sdl/QN_SdlBackend.h"
#include "engine/platform/sdl/QN_SdlImGui.h"

namespace {

// The text size of the dialogs, in pixels.
constexpr float kFontSize = 13.0f;

struct ImGuiState {
    bool made = false;
    void* glContext = nullptr; // the context the renderer's objects live in
    int runs = 0;
    bool pending = false; // a built frame waits to be drawn
    SdlDialogPixels* pixels = nullptr;
    bool barShown = false;
    std::vector<PlatformMenu> bar;
    // Runs between the back end's reading of the input and the frame's
    // start, to adjust what the frame sees (the menu tracking does).
    void (*beforeFrame)(void*) = nullptr;
    void* beforeFrameUser = nullptr;
    // The keys that went down since the last frame, and the releases of
    // those keys, held back for the next frame (TakeEvent).
    std::vector<SDL_Scancode> downSinceFrame;
    std::vector<SDL_Event> heldBackReleases;
};

ImGuiState& State() {
    static ImGuiState state;
    return state;
}

// The frames take every event. A frame sees a key as down or up, so a key
// pressed and let go between two frames (a quick tap) would never be seen
// down: its release waits until a frame has seen it down, and the tap
// counts once. The keys typed and the wheel turned while a pop-up (a menu,
// a drop-down list) stands open are the pop-up's alone: Escape closes it
// and goes nowhere else, and the wheel scrolls nothing behind it.
bool TakeEvent(const SDL_Event* event) {
    auto& state = State();
    const bool key = event->type == SDL_KEYDOWN || event->type == SDL_KEYUP;
    const bool popupOnly = key || event->type == SDL_MOUSEWHEEL;
    const bool popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    if (event->type == SDL_KEYDOWN) {
        state.downSinceFrame.push_back(event->key.keysym.scancode);
    } else if (event->type == SDL_KEYUP &&
               std::find(state.downSinceFrame.begin(), state.downSinceFrame.end(),
                         event->key.keysym.scancode) != state.downSinceFrame.end()) {
        state.heldBackReleases.push_back(*event);
        return popupOpen;
    }
    ImGui_ImplSDL2_ProcessEvent(event);
    return popupOnly && popupOpen;
}

// The pop-ups open in the frame being built.
int OpenPopups() {
    return GImGui->OpenPopupStack.Size;
}

// Escape closes the topmost pop-up when nothing in the frame closed one for
// it: the drop-down lists and the menus close themselves, but ImGui's own
// pop-ups (the colour field's context menu) ignore the key, which they alone
// receive while they stand open (TakeEvent), and would hold the keyboard
// until a click outside them.
void CloseTopPopupOnEscape(int openBefore) {
    if (openBefore == 0 || OpenPopups() != openBefore ||
        !ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
        return;
    ImGui::ClosePopupToLevel(openBefore - 1, true);
}

// A frame has seen the keys that went down: the releases held back are
// taken in for the next one.
void TakeHeldBackReleases() {
    auto& state = State();
    std::vector<SDL_Event> releases;
    releases.swap(state.heldBackReleases);
    state.downSinceFrame.clear();
    for (SDL_Event& release : releases)
        ImGui_ImplSDL2_ProcessEvent(&release);
}

// The pointer as the window's events left it, over the window: the
// desktop-wide query the back end makes is not brought up to date while a
// press holds the pointer on the window. In game capture the window's own
// place for the pointer stays at its centre: the desktop's holds then.
void PointerFromWindowEvents() {
    if (SDL_GetMouseFocus() != SdlGameWindow() || SDL_GetRelativeMouseMode() == SDL_TRUE)
        return;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    ImGui::GetIO().MousePos = ImVec2(float(x), float(y));
}

// The characters of Mac Roman text: Latin-1 and the punctuation, symbols
// and letters Mac Roman adds.
const ImWchar* MacRomanRanges() {
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0131, 0x0131, 0x0152, 0x0153, 0x0178,
                                     0x0178, 0x0192, 0x0192, 0x02C6, 0x02DD, 0x03A9, 0x03C0,
                                     0x2013, 0x2044, 0x20AC, 0x20AC, 0x2122, 0x2122, 0x2202,
                                     0x2265, 0x25CA, 0x25CA, 0xFB01, 0xFB02, 0};
    return ranges;
}

// The dialogs' font, read by the engine's reader, which refuses a pipe put
// where the font was instead of waiting on it; ImGui's own font when the
// file cannot be read.
void AddDialogFont(ImGuiIO& io) {
    std::vector<uint8_t> bytes;
    const std::string font = PlatformFontFile(kGenevaFamily, false);
    if (!font.empty() && ReadWholeFile(font, bytes) == noErr && !bytes.empty() &&
        bytes.size() <= size_t(INT_MAX)) {
        // The atlas takes the copy and frees it.
        void* data = IM_ALLOC(bytes.size());
        std::memcpy(data, bytes.data(), bytes.size());
        if (io.Fonts->AddFontFromMemoryTTF(data, int(bytes.size()), kFontSize, nullptr,
                                           MacRomanRanges()))
            return;
    }
    io.Fonts->AddFontDefault();
}

void Destroy() {
    auto& state = State();
    if (!state.made)
        return;
    // Without the context its objects were made in, nothing may be deleted
    // in another: the calls go to no context instead.
    if (state.glContext == SdlGameGLContext() && SdlGameWindow())
        SdlMakeContextCurrent();
    else
        SDL_GL_MakeCurrent(SdlGameWindow(), nullptr);
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SdlSetEventObserver(nullptr);
    PlatformSetOverlayHook(nullptr, nullptr);
    state = ImGuiState{};
}

void ReadBack(int width, int height, SdlDialogPixels* out) {
    out->width = width;
    out->height = height;
    out->pixels.assign(size_t(width) * size_t(height), 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out->pixels.data());
    // OpenGL's rows start at the bottom.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(out->pixels.begin() + ptrdiff_t(top) * width,
                         out->pixels.begin() + ptrdiff_t(top + 1) * width,
                         out->pixels.begin() + ptrdiff_t(bottom) * width);
    for (uint32_t& pixel : out->pixels)
        pixel &= 0x00FFFFFF;
}

// The code of a menu's item, as the engine's menu selection has it.
int32_t ItemCode(const PlatformMenu& menu, size_t i) {
    return int32_t(uint32_t(uint16_t(menu.id)) << 16 | uint16_t(i + 1));
}

// The menus as a main menu bar; a chosen item goes into chosen, the
// enabled item under the pointer into hovered (each when given).
void BuildMenuBar(const std::vector<PlatformMenu>& menus, int32_t* chosen,
                  int32_t* hovered = nullptr) {
    if (!ImGui::BeginMainMenuBar())
        return;
    for (const PlatformMenu& menu : menus) {
        if (menu.title.empty())
            continue; // a menu that only holds keys
        const std::string title = MacRomanToUtf8(menu.title) + "##menu" + std::to_string(menu.id);
        if (!ImGui::BeginMenu(title.c_str(), menu.enabled))
            continue;
        for (size_t i = 0; i < menu.items.size(); ++i) {
            const PlatformMenuItem& item = menu.items[i];
            if (item.divider) {
                ImGui::Separator();
                continue;
            }
            const std::string label = MacRomanToUtf8(item.text) + "##item" + std::to_string(i);
            if (ImGui::MenuItem(label.c_str(),
                                item.shortcut.empty() ? nullptr : item.shortcut.c_str(),
                                item.checked, item.enabled) &&
                chosen)
                *chosen = ItemCode(menu, i);
            if (hovered && item.enabled && ImGui::IsItemHovered())
                *hovered = ItemCode(menu, i);
        }
        ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
}

// The closed bar over a frame that no dialog pass drew.
void DrawMenuBar() {
    auto& state = State();
    if (!state.barShown || PlatformIsCaptureMode())
        return;
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The closed bar answers no pointer: a title lights only while its
    // menu is open.
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
    ImGui::NewFrame();
    BuildMenuBar(state.bar, nullptr);
    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

void DrawOverlay(void*, int width, int height) {
    auto& state = State();
    if (!state.pending) {
        DrawMenuBar();
        return;
    }
    state.pending = false;
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    if (state.pixels) {
        ReadBack(width, height, state.pixels);
        state.pixels = nullptr;
    }
}

bool Make() {
    auto& state = State();
    if (!PlatformWindowIsOpen() || !SdlGameWindow() || !SdlGameGLContext())
        return false;
    if (state.made && state.glContext != SdlGameGLContext())
        Destroy();
    if (state.made)
        return true;
    if (!SdlMakeContextCurrent())
        return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The engine sets the pointer's image itself.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    AddDialogFont(io);
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 4.0f;
    style.FrameRounding = 4.0f;
    style.WindowBorderSize = 1.0f;
    style.FrameBorderSize = 1.0f;
    if (!ImGui_ImplSDL2_InitForOpenGL(SdlGameWindow(), SdlGameGLContext()) ||
        !ImGui_ImplOpenGL2_Init()) {
        ImGui::DestroyContext();
        return false;
    }
    state.made = true;
    state.glContext = SdlGameGLContext();
    return true;
}

} // namespace

bool SdlImGuiReady() {
    return Make();
}

bool SdlImGuiBegin() {
    if (!Make())
        return false;
    if (State().runs++ == 0) {
        // Between runs nobody passes the window system's events on, so a
        // key let go then (the Return that ended the last dialog) would
        // stay held here and repeat into the next window.
        ImGui::GetIO().ClearInputKeys();
        State().downSinceFrame.clear();
        State().heldBackReleases.clear();
        SdlSetEventObserver(TakeEvent);
    }
    return true;
}

void SdlImGuiEnd() {
    auto& state = State();
    if (state.runs > 0 && --state.runs == 0)
        SdlSetEventObserver(nullptr);
}

bool SdlImGuiBeginOwnRun() {
    if (!SdlImGuiBegin())
        return false;
    PlatformKeysEnterModal();
    return true;
}

void SdlImGuiEndOwnRun() {
    SdlImGuiEnd();
    PlatformKeysLeaveModal();
    PlatformFlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask);
}

bool SdlImGuiPass(SdlImGuiBuild build, void* user, bool wait, SdlDialogPixels* pixels) {
    if (!Make())
        return false;
    auto& state = State();
    // The window service's state may have been reset since: the hooks are
    // set again on every pass.
    PlatformSetOverlayHook(DrawOverlay, nullptr);
    PlatformSetWindowClosingHook(Destroy);
    if (wait)
        SdlWaitForEvent(1000 / 60);
    SdlPumpEvents();
    if (!SdlMakeContextCurrent())
        return false;

    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    PointerFromWindowEvents();
    if (state.beforeFrame)
        state.beforeFrame(state.beforeFrameUser);
    ImGui::NewFrame();
    const int openBefore = OpenPopups();
    build(user);
    CloseTopPopupOnEscape(openBefore);
    ImGui::Render();
    TakeHeldBackReleases();

    state.pending = true;
    state.pixels = pixels;
    const uint32_t before = PlatformPresentedFrames();
    PlatformServeDialogBackdrop();
    if (PlatformPresentedFrames() == before || state.pending)
        PlatformPresentFrame();
    state.pending = false;
    state.pixels = nullptr;
    return true;
}

void SdlImGuiShowMenuBar(const std::vector<PlatformMenu>& menus, bool shown) {
    auto& state = State();
    state.barShown = shown;
    state.bar = menus;
    if (shown && Make()) {
        PlatformSetOverlayHook(DrawOverlay, nullptr);
        PlatformSetWindowClosingHook(Destroy);
    }
}

namespace {

struct MenuTracking {
    const std::vector<PlatformMenu>* menus = nullptr;
    int32_t chosen = 0;
    int32_t hovered = 0; // the enabled item under the pointer in the last pass
    bool held = true;    // the press that opened the menu is not let go yet
    int passes = 0;
    bool opened = false;
    bool done = false;
    bool cancelled = false; // a quit or the window's close ends the tracking
};

// The press that started the tracking reached the engine, not the frames:
// the first pass shows the bar under the pointer with the button up, the
// second the press, which opens the menu under it. While that press is
// held the frames see the button up, so the menus and items follow the
// pointer as after a click; letting go over an item chooses it, as a held
// menu does. Let go elsewhere (a quick click on a title), the menu stays
// open for a click.
void TrackingInput(void* user) {
    auto& tracking = *static_cast<MenuTracking*>(user);
    ImGuiIO& io = ImGui::GetIO();
    if (tracking.passes < 2) {
        io.MouseDown[0] = tracking.passes == 1;
        return;
    }
    if (!tracking.held)
        return;
    if (io.MouseDown[0]) {
        io.MouseDown[0] = false;
        return;
    }
    tracking.held = false;
    if (tracking.hovered != 0)
        tracking.chosen = tracking.hovered;
}

void BuildTracking(void* user) {
    auto& tracking = *static_cast<MenuTracking*>(user);
    // Escape closes the menu, choosing nothing, as a click outside it does;
    // so does a quit or the window's close.
    if (tracking.cancelled || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        ImGui::ClosePopupToLevel(0, true);
        tracking.done = true;
    }
    tracking.hovered = 0;
    BuildMenuBar(*tracking.menus, tracking.done ? nullptr : &tracking.chosen, &tracking.hovered);
    if (tracking.done)
        return;
    const bool open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    tracking.opened = tracking.opened || open;
    // The press opens the menu in the second pass; once none is open (an
    // item chosen, a click elsewhere) the tracking ends.
    constexpr int kPassesToOpen = 4;
    ++tracking.passes;
    tracking.done =
        tracking.chosen != 0 || (!open && (tracking.opened || tracking.passes >= kPassesToOpen));
}

} // namespace

int32_t SdlImGuiTrackMenuBar(const std::vector<PlatformMenu>& menus, Point where) {
    if (!SdlImGuiBeginOwnRun())
        return 0;
    // The pointer where the press that started the tracking was; the press
    // itself is shown to the frames by TrackingInput.
    const Rect window = PlatformWindowBounds();
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(SdlGameWindow());
    motion.motion.x = where.h - window.left;
    motion.motion.y = where.v - window.top;
    ImGui_ImplSDL2_ProcessEvent(&motion);
    MenuTracking tracking;
    tracking.menus = &menus;
    auto& state = State();
    state.beforeFrame = TrackingInput;
    state.beforeFrameUser = &tracking;
    while (!tracking.done) {
        // The pass that sees a quit closes the menu, so that no frame after
        // the tracking shows it open.
        tracking.cancelled = PlatformModalRunsCancelled();
        if (!SdlImGuiPass(BuildTracking, &tracking, !tracking.cancelled, nullptr))
            break;
    }
    state.beforeFrame = nullptr;
    state.beforeFrameUser = nullptr;
    // What was typed and clicked while the menu was open was the menu's: the
    // Escape that closed it, or the click outside it, goes nowhere else, and
    // neither does that key held on.
    SdlImGuiEndOwnRun();
    return tracking.cancelled ? 0 : tracking.chosen;
}
