// A dialog shown while no game window is open is the desktop's message box,
// which SDL shows through a helper program (zenity) and waits for. A stand-in
// zenity early on PATH plays the box here, so no display is needed.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/QuitSignals.h"
#include "tests/support/TempFolder.h"

namespace {

class SdlMessageBox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bin.Path().empty());
        const char* path = std::getenv("PATH");
        environment.Set("PATH", bin.Path() + ":" + (path ? path : "/usr/bin:/bin"));
        HeadlessResetEvents();
        PlatformResetDialogScript();
        PlatformSelectBackend(PlatformBackend::SDL);
        PlatformForgetQuitSignal();
    }
    void TearDown() override {
        PlatformForgetQuitSignal();
        PlatformSelectBackend(PlatformBackend::Headless);
        PlatformResetDialogScript();
        HeadlessResetEvents();
    }

    // The stand-in box: it runs the shell commands given, then answers as
    // zenity does (the button's title on its output for a button of the
    // box's own).
    void Zenity(const std::string& commands) const {
        const std::string path = bin.Path() + "/zenity";
        std::ofstream(path) << "#!/bin/sh\n" << commands << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    // A note with an OK button, run for one pass; what the pass answered.
    static std::vector<DialogAction> ShowNote() {
        DialogFrame frame;
        frame.bounds = {100, 100, 220, 420};
        frame.title = "Note";
        DialogItem text;
        text.kind = DialogItemKind::StaticText;
        text.text = "Something to say.";
        DialogItem ok;
        ok.kind = DialogItemKind::PushButton;
        ok.text = "OK";
        ok.isDefault = true;
        frame.items = {text, ok};
        PlatformDialogBegin(frame);
        std::vector<DialogAction> actions;
        PlatformDialogPass({&frame}, &actions);
        PlatformDialogEnd(frame);
        return actions;
    }

    TempFolder bin{"qn-zenity"};
    EnvironmentOverride environment;
};

} // namespace

TEST_F(SdlMessageBox, TheButtonChosenInTheBoxIsClicked) {
    Zenity("echo OK\nexit 1");
    const std::vector<DialogAction> actions = ShowNote();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, DialogActionKind::Click);
    EXPECT_EQ(actions[0].item, 1);
}

// The box waits inside SDL, where a quit signal only sets a flag: the box
// is taken down and the dialog ends as cancelled within a second, as any
// dialog does at a quit signal, so that the program's quit path runs.
TEST_F(SdlMessageBox, AQuitSignalEndsTheBoxWithinASecond) {
    const std::string shown = bin.Path() + "/shown";
    Zenity("touch '" + shown + "'\nsleep 20");
    const QuitSignalsInstalled quitSignals;
    using Clock = std::chrono::steady_clock;
    Clock::time_point signalled{};
    std::thread signaller([&] {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(shown) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        signalled = Clock::now();
        kill(getpid(), SIGTERM);
    });
    const std::vector<DialogAction> actions = ShowNote();
    const Clock::time_point ended = Clock::now();
    signaller.join();

    EXPECT_TRUE(std::filesystem::exists(shown));
    EXPECT_TRUE(PlatformQuitSignalled());
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, DialogActionKind::Abandon);
    EXPECT_LT(ended - signalled, std::chrono::seconds(1));
}
