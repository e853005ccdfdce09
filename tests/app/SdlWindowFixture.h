// The game window on a real X server for the window tests of the engine
// (scripts/test runs them under Xvfb with SDL_VIDEODRIVER=x11); without a
// display each test skips itself. Shared by the files whose tests make the
// SdlWindow suite.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GamePads.h"
#include "engine/platform/QN_Mouse.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_PlatformMenus.h"
#include "engine/platform/QN_Window.h"
#include "tests/support/SdlWindowTests.h"

class SdlWindow : public ::testing::Test {
public:
    static constexpr const char* kTitle = "QN game window test";

protected:
    void SetUp() override {
        if (std::string reason = SelectSdlBackendForTest(); !reason.empty())
            GTEST_SKIP() << reason;
        selected_ = true;
        APPL = ApplInfo();
        CToPStr(kTitle, APPL.name);
        APPL.gameWindow = 1;
        APPL.gameDepth = 16;
        APPL.backColor = RGBColor{0, 0xFFFF, 0};
        APPL.hooks.CustomEvents = RecordEvent;
        mainPREFS.fullScreen = 0;
        mainDISPLAY.Resize(0);
        HookEvents().clear();
        keptBarInit_ = menuBarINIT;
        keptBar_ = menuBarRECT;
    }

    void TearDown() override {
        if (!selected_)
            return;
        EnableAllEvents();
        Shutdown(1);
        skipMouse = 0;
        mainDISPLAY.Resize(0);
        // SDL stays up, as it does in the game until the process ends:
        // shutting it down unloads the OpenGL driver, whose compiled
        // shaders then show as leaks of an unknown module.
        SelectHeadlessBackendAfterTest();
        APPL = ApplInfo();
        // The menu bar built over the window's top edge: left standing, a
        // headless test's click there would count as the menu bar's.
        menuBarINIT = keptBarInit_;
        menuBarRECT = keptBar_;
    }

    // The events the game's hook saw.
    static std::vector<EventRecord>& HookEvents() {
        static std::vector<EventRecord> events;
        return events;
    }
    static void RecordEvent() { HookEvents().push_back(theEVENT); }

    // Runs the event layer for up to ten seconds of real time (a busy
    // machine can be slow to pass a key through the X server), until the
    // game's hook has seen an event of the kind.
    static const EventRecord* PumpUntilHookSees(uint16_t what) {
        const uint32_t deadline = PlatformTickCount() + 600;
        while (int32_t(deadline - PlatformTickCount()) > 0) {
            GetEvent(everyEvent);
            HandleEvents();
            for (const EventRecord& event : HookEvents())
                if (event.what == what)
                    return &event;
            PlatformSleepUntilTick(PlatformTickCount() + 1);
        }
        return nullptr;
    }

    // The window system's answer to the last change, taken in.
    static void Settle() {
        EventRecord ignored;
        PlatformWaitNextEvent(0, &ignored, 6);
    }

    bool selected_ = false;
    uint8_t keptBarInit_ = 0;
    Rect keptBar_ = {0, 0, 0, 0};
};

// A wheel handler of the game's for as long as the object lives, counting
// the wheel's steps it is offered.
class WheelSteps {
public:
    WheelSteps() : handler_(PlatformInstallWheelHandler(Count, this)) {}
    ~WheelSteps() { PlatformRemoveWheelHandler(handler_); }
    WheelSteps(const WheelSteps&) = delete;
    WheelSteps& operator=(const WheelSteps&) = delete;

    int seen = 0;

    // The wheel turned over the game window through the X server, with no
    // dialog or menu open: true once the handler has its step, within ten
    // seconds of real time.
    bool ReachTheGame() {
        const int before = seen;
        const std::string command = std::string("xdotool search --sync --name '") +
                                    SdlWindow::kTitle + "' mousemove --window %1 300 300 click 5";
        if (std::system(command.c_str()) != 0)
            return false;
        const uint32_t deadline = PlatformTickCount() + 600;
        EventRecord ignored;
        while (seen == before && int32_t(deadline - PlatformTickCount()) > 0)
            PlatformWaitNextEvent(0, &ignored, 6);
        return seen > before;
    }

private:
    static OSStatus Count(const WheelEvent*, void* self) {
        ++static_cast<WheelSteps*>(self)->seen;
        return noErr;
    }
    WheelHandlerRef handler_;
};

// The game picture the dialogs are drawn over: green above, blue below.
inline void PaintGamePicture() {
    PushPort();
    SetPort_(buildPMAP, nullptr);
    const RGBColor green = {0, 0xFFFF, 0};
    const RGBColor blue = {0, 0, 0xFFFF};
    Rect half = mainRECT;
    half.bottom = int16_t(mainRECT.bottom / 2);
    RGBForeColor(&green);
    PaintRect(&half);
    half.top = half.bottom;
    half.bottom = mainRECT.bottom;
    RGBForeColor(&blue);
    PaintRect(&half);
    PopPort();
    FlushToScreen();
}

// The dialogs for the length of one test: their windows, their backdrop and
// a script; all gone again at its end.
struct DialogsOn {
    DialogsOn() {
        PlatformResetDialogScript();
        InitDialogs();
    }
    ~DialogsOn() {
        SetReportWindows(nullptr, nullptr);
        PlatformSetDialogBackdrop(nullptr);
        PlatformResetDialogScript();
    }
};

// The pad layer ready with one need declared, as the game has it once
// started: its configuration window can be shown.
inline void StartPadsWithOneNeed() {
    ASSERT_EQ(PwrtStartup(nullptr), noErr);
    std::vector<uint8_t> need(kPwrtNeedSize, 0);
    need[0] = 4;
    std::memcpy(&need[1], "Jump", 4);
    uint8_t* kind = &need[68];
    PutU32(kind, kPwrtButtonKind);
    PutU32(kind, FourCC("fire"));
    PwrtElementRef element = 0;
    ASSERT_EQ(PwrtInit(1, need.data(), &element, APPL.creator, 1, 0, 128, 0), noErr);
    ispREADY = 1;
}
