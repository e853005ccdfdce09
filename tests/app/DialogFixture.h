// The dialogs on the headless back end with a fake clock and a 1024 x 768
// main screen: each dialog is answered by a queued script (or by its
// default), and what it showed is read back from the platform's record.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        PlatformSelectBackend(PlatformBackend::Headless);
        HeadlessResetEvents();
        PlatformResetDialogScript();
        InitDialogs();
        dlogPARAMS.Reset();
        mainWIND = nullptr;
        errorShutdown = 0;
    }

    void TearDown() override {
        PlatformResetDialogScript();
        SetReportWindows(nullptr, nullptr);
        PlatformSetDialogBackdrop(nullptr);
        dlogPARAMS.Reset();
        mainWIND = nullptr;
        HeadlessResetEvents();
        SetClock(nullptr);
    }

    static void Answer(const std::vector<DialogStep>& steps) { PlatformQueueDialogAnswer(steps); }

    // What the last dialog run showed when it began.
    static const DialogFrame& LastShown() { return PlatformShownDialogs().back().first; }

    // The first item of the frame whose text is the title (null when none).
    static const DialogItem* ItemTitled(const DialogFrame& frame, const std::string& title) {
        for (const DialogItem& item : frame.items)
            if (item.text == title)
                return &item;
        return nullptr;
    }

    static int Width(const Rect& r) { return r.right - r.left; }
    static int Height(const Rect& r) { return r.bottom - r.top; }

    FakeClock clock;
};

inline bool SameRect(const Rect& r, int left, int top, int right, int bottom) {
    return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}
