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
// Forgets a signal that arrived (tests).
void PlatformForgetQuitSignal();
