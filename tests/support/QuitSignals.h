// The engine's quit-signal handler for the test that holds it: SIGTERM,
// SIGINT and SIGHUP start from their default actions (a test run under
// nohup would otherwise keep hang-ups ignored), the handler is installed
// with no signal remembered, and at the end the signal it took is forgotten
// and the three get back the actions they had.
#pragma once

#include <signal.h>

#include "engine/platform/QN_AppleEvents.h"

class QuitSignalsInstalled {
public:
    QuitSignalsInstalled() {
        for (int i = 0; i < kCount; ++i) {
            sigaction(kSignals[i], nullptr, &saved_[i]);
            signal(kSignals[i], SIG_DFL);
        }
        PlatformForgetQuitSignal();
        PlatformInstallQuitSignals();
    }
    ~QuitSignalsInstalled() {
        PlatformForgetQuitSignal();
        for (int i = 0; i < kCount; ++i)
            sigaction(kSignals[i], &saved_[i], nullptr);
    }
    QuitSignalsInstalled(const QuitSignalsInstalled&) = delete;
    QuitSignalsInstalled& operator=(const QuitSignalsInstalled&) = delete;

private:
    static constexpr int kCount = 3;
    static constexpr int kSignals[kCount] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction saved_[kCount] = {};
};
