#include "engine/platform/QN_AppleEvents.h"

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <deque>

#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_EventQueue.h"
#include "engine/platform/QN_Events.h"

namespace {

std::deque<AppleRequest>& Requests() {
    static std::deque<AppleRequest> requests;
    return requests;
}

// The number of the first quit signal; 0 before one.
volatile std::sig_atomic_t gQuitSignal = 0;
// A close asked the program to quit.
bool gCloseQuit = false;
// The quitting program's one quit request is posted.
bool gQuitPosted = false;
WindowCloseGate gCloseGate = nullptr;

// The program's one quit request, once the program is to quit.
void PostProgramQuit() {
    if (gQuitPosted)
        return;
    gQuitPosted = true;
    PlatformPostAppleRequest(MakeAppleRequest(AppleRequestKind::Quit));
}

extern "C" void OnQuitSignal(int signal) {
    if (gQuitSignal == 0)
        gQuitSignal = signal;
}

} // namespace

AppleRequest MakeAppleRequest(AppleRequestKind kind) {
    AppleRequest request;
    request.kind = kind;
    switch (kind) {
    case AppleRequestKind::OpenApplication:
        request.eventID = kAEOpenApplication;
        break;
    case AppleRequestKind::OpenDocuments:
        request.eventID = kAEOpenDocuments;
        break;
    case AppleRequestKind::Quit:
        request.eventID = kAEQuitApplication;
        break;
    case AppleRequestKind::ShowPreferences:
        request.eventID = kAEShowPreferences;
        break;
    case AppleRequestKind::GetURL:
        request.eventClass = kInternetEventClass;
        request.eventID = kAEGetURL;
        break;
    case AppleRequestKind::TestRun:
        request.eventClass = kAppleRequestOwnClass;
        request.eventID = kAETestRun;
        break;
    }
    return request;
}

void PlatformPostAppleRequest(const AppleRequest& request) {
    Requests().push_back(request);
    Point id{int16_t(uint16_t(request.eventID >> 16)), int16_t(uint16_t(request.eventID))};
    EventQueuePost({kHighLevelEvent, request.eventClass, PlatformTickCount(), id, 0});
}

bool PlatformTakeAppleRequest(AppleRequest* request) {
    auto& requests = Requests();
    if (requests.empty())
        return false;
    *request = std::move(requests.front());
    requests.pop_front();
    return true;
}

size_t PlatformPendingAppleRequests() {
    return Requests().size();
}

void PlatformClearAppleRequests() {
    Requests().clear();
    EventQueueDropHighLevel();
}

void PlatformInstallQuitSignals() {
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // The handler stays: a second signal, while the program quits, must not
    // end it before the preferences are saved.
    action.sa_flags = SA_RESTART;
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A program started under nohup was asked to outlive the hang-up.
        struct sigaction before = {};
        if (signal == SIGHUP && sigaction(SIGHUP, nullptr, &before) == 0 &&
            before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
        sigaddset(&quitSignals, signal);
    }
    // A mask inherited from the parent would hold the signals back for the
    // whole run; one already pending is taken now, before the start-up.
    sigprocmask(SIG_UNBLOCK, &quitSignals, nullptr);
}

bool PlatformQuitSignalled() {
    return gQuitSignal != 0;
}

int PlatformQuitSignalNumber() {
    return gQuitSignal;
}

void PlatformForgetQuitSignal() {
    gQuitSignal = 0;
    gCloseQuit = false;
    gQuitPosted = false;
}

void AppleRequestsTakeSignal() {
    if (gQuitSignal != 0)
        PostProgramQuit();
}

void PlatformSetWindowCloseGate(WindowCloseGate gate) {
    gCloseGate = gate;
}

void PlatformPostWindowClose() {
    switch (gCloseGate ? gCloseGate() : WindowCloseUse::Request) {
    case WindowCloseUse::Request: {
        AppleRequest request = MakeAppleRequest(AppleRequestKind::Quit);
        request.windowClose = true;
        PlatformPostAppleRequest(request);
        break;
    }
    case WindowCloseUse::Quit:
        gCloseQuit = true;
        PostProgramQuit();
        break;
    case WindowCloseUse::Drop:
        break;
    }
}

bool PlatformWindowCloseWaiting() {
    const auto& requests = Requests();
    return std::any_of(requests.begin(), requests.end(),
                       [](const AppleRequest& request) { return request.windowClose; });
}

bool PlatformQuitAsked() {
    return gQuitSignal != 0 || gCloseQuit;
}

bool PlatformModalRunsCancelled() {
    return PlatformQuitAsked() || PlatformWindowCloseWaiting();
}
