// Application requests: what the window system, the command line and signals
// ask of the application (quit, open documents, show preferences, get a URL,
// the level editor's test run). They wait in a queue of their own; each one
// also puts a high-level event (kHighLevelEvent) in the event queue, whose
// message is the request's event class and whose where holds its event id,
// so the engine's event fetch sees it and its Apple-event dispatcher takes
// the request with PlatformTakeAppleRequest.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

constexpr OSType kCoreEventClass = FourCC("aevt");
constexpr OSType kAEOpenApplication = FourCC("oapp");
constexpr OSType kAEOpenDocuments = FourCC("odoc");
constexpr OSType kAEQuitApplication = FourCC("quit");
constexpr OSType kAEShowPreferences = FourCC("pref");
constexpr OSType kInternetEventClass = FourCC("GURL");
constexpr OSType kAEGetURL = FourCC("GURL");
// The test run's class is the application's own signature, which the
// platform does not know: the request carries 0 there and the engine puts
// its creator code in its place.
constexpr OSType kAppleRequestOwnClass = 0;
constexpr OSType kAETestRun = FourCC("GHQR");

enum class AppleRequestKind : uint8_t {
    OpenApplication,
    OpenDocuments,
    Quit,
    ShowPreferences,
    GetURL,
    TestRun,
};

struct AppleRequest {
    AppleRequestKind kind = AppleRequestKind::OpenApplication;
    OSType eventClass = kCoreEventClass;
    OSType eventID = kAEOpenApplication;
    std::vector<std::string> paths; // OpenDocuments: file paths, UTF-8
    std::string url;                // GetURL: the URL, UTF-8
    std::string testRunFile;        // TestRun: the custom level file's name, UTF-8
    std::string testRunLevel;       // TestRun: the room to start in, UTF-8
    int testRunMode = 1;            // TestRun: the mode byte, 0..255
    bool windowClose = false;       // Quit: made by a close of the game window
};

// A request of the given kind with its class and id filled in.
AppleRequest MakeAppleRequest(AppleRequestKind kind);

// Queues a request and its high-level event.
void PlatformPostAppleRequest(const AppleRequest& request);
// Takes the oldest request; false when none waits.
bool PlatformTakeAppleRequest(AppleRequest* request);
// Requests waiting.
size_t PlatformPendingAppleRequests();
// Drops every waiting request (and their high-level events).
void PlatformClearAppleRequests();

// SIGTERM, SIGINT and SIGHUP (a closed terminal, a logout) set a flag
// (nothing else is safe in a signal handler); the next event fetch turns the
// first into one quit request, and later ones add nothing. The handler stays
// installed, so a signal never ends the program before its orderly shut-down.
// The signals are unblocked; a hang-up ignored from the start (nohup) stays
// ignored.
void PlatformInstallQuitSignals();
// A quit signal arrived: the program quits from whatever screen shows.
// Stays true for the rest of the run.
bool PlatformQuitSignalled();
// The first quit signal's number (SIGTERM, SIGINT or SIGHUP); 0 before one.
int PlatformQuitSignalNumber();
// Forgets a signal that arrived, and a close that asked the program to quit
// (tests).
void PlatformForgetQuitSignal();

// ---- The window's close ----------------------------------------------------------------------
// A close of the game window (its close box, the window manager's close) is
// acted on as it comes, or dropped: never later. The application's gate,
// asked at each close, says which use it has where it is made.
enum class WindowCloseUse : uint8_t {
    // A quit request, which the screen shown answers (a game asks its quit
    // question). Until an event fetch takes it, every dialog and modal run
    // ends as cancelled (PlatformModalRunsCancelled), so that it reaches
    // the screen it was made over at once.
    Request,
    // The program quits from whatever shows, as after a quit signal
    // (PlatformQuitAsked); one quit request is posted for the screens that
    // read requests.
    Quit,
    // Nothing: the close is forgotten.
    Drop,
};
using WindowCloseGate = WindowCloseUse (*)();
// Null puts back the default gate, which makes every close a request.
void PlatformSetWindowCloseGate(WindowCloseGate gate);
// The window system closed the game window: the back end calls it as the
// close comes (the headless back end's tests in its place).
void PlatformPostWindowClose();
// A close's request waits for an event fetch to take it.
bool PlatformWindowCloseWaiting();
// The program is to quit from whatever screen shows: a quit signal came, or
// a close asked it (WindowCloseUse::Quit). Stays true for the rest of the
// run. Unlike a signal, a close leaves the quit its usual pace (fades).
bool PlatformQuitAsked();
// Every dialog and modal run is to end now, as cancelled: the program is to
// quit, or a close's request waits for the screen it was made over.
bool PlatformModalRunsCancelled();
