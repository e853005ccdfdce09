/*
 * Sends Apple event requests through the headless platform and checks what the engine's handlers
 * make of them: flags set, hooks called, errors answered. Deliver posts a request and lets
 * GetEvent dispatch it; tests that need the dispatch's error code fetch the record and call
 * AEProcessAppleEvent themselves. Hooks and handlers leave their traces in the globals below,
 * which the fixture empties before each test. Hooks have to be set before InitAppleEvents, because
 * the handlers it installs depend on them.
 */
#include "engine/app/QN_AppleEvents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/ErrorCapture.h"

namespace fs = std::filesystem;

namespace {

// Serves both as the creator code set in SetUp and as the event class InstallTestRun registers
// under; the two must agree for a test run to reach its handler.
constexpr OSType kCreator = FourCC("GH3t");

std::vector<std::string> gOpened;
std::vector<std::string> gURLs;
int gDoneCalls = 0;
int gCustomEvents = 0;
std::vector<intptr_t> gOldRefCons;
AppleEvent gTestRun;

// The name is a Pascal string, with its length in byte 0 and its text from byte 1. It is recorded
// before the answer is chosen, so a refused file still shows up in gOpened.
OSErr OpenOnlyGoodFiles(FSSpec* file) {
    std::string name(reinterpret_cast<const char*>(file->name + 1), file->name[0]);
    gOpened.push_back(name);
    return name.starts_with("bad") ? fnfErr : noErr;
}

void CountDone() {
    ++gDoneCalls;
}

void RecordURL(const char* url) {
    gURLs.emplace_back(url);
}

void CountCustomEvents() {
    ++gCustomEvents;
}

// The answer -42 differs from noErr and errAEEventNotHandled, so a test can tell that an engine
// handler passed on the earlier handler's result.
OSErr OldHandler(const AppleEvent*, AppleEvent*, intptr_t refCon) {
    gOldRefCons.push_back(refCon);
    return OSErr(-42);
}

// Keeps a copy instead of the pointer, so the event can be examined after the dispatch has
// returned.
OSErr TestRunHandler(const AppleEvent* event, AppleEvent*, intptr_t) {
    gTestRun = *event;
    return noErr;
}

void InstallTestRun() {
    AEInstallEventHandler(kCreator, kAETestRun, TestRunHandler, 0);
}

// ClearHandlers removes exactly these. An event that gains a handler must be added here, or that
// handler stays in the table for the next test.
const std::pair<OSType, OSType> kEngineEvents[] = {
    {kCoreEventClass, kAEOpenApplication},
    {kCoreEventClass, kAEOpenDocuments},
    {kCoreEventClass, kAEPrintDocuments},
    {kCoreEventClass, kAEQuitApplication},
    {kCoreEventClass, kAEShowPreferences},
    {kInternetEventClass, kAEGetURL},
    {kCreator, kAETestRun},
};

// An empty handler table and request queue, no earlier handlers remembered.
class AppleEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        HeadlessResetEvents();
        ClearHandlers();
        // Replacing the whole record drops hooks left from before. AE_OpenFile stays empty, so a
        // test that opens documents has to set it.
        APPL = ApplInfo();
        APPL.SetCreatorCode(kCreator);
        APPL.hooks.AE_GetURL = RecordURL;
        APPL.hooks.CustomEvents = CountCustomEvents;
        gOpened.clear();
        gURLs.clear();
        gOldRefCons.clear();
        gDoneCalls = 0;
        gCustomEvents = 0;
        gTestRun = AppleEvent();
        quitEVENT = prefsEVENT = 0;
    }
    void TearDown() override {
        ClearHandlers();
        HeadlessResetEvents();
        APPL = ApplInfo();
        quitEVENT = prefsEVENT = 0;
        // The clock is a member of the fixture, so the global pointer to it has to go before the
        // fixture is destroyed.
        SetClock(nullptr);
    }

    static void ClearHandlers() {
        for (const auto& [eventClass, eventID] : kEngineEvents)
            AERemoveEventHandler(eventClass, eventID);
        // The remembered handlers are cleared along with the table; otherwise an engine handler
        // would go on calling one from an earlier setup.
        oldAEOpenHandler = oldAEOpenDocHandler = oldAEPrintHandler = nullptr;
        oldAEQuitHandler = oldAEShowPreferences = oldAEGetURL = nullptr;
    }

    // Posts the request and lets the event fetch dispatch it.
    void Deliver(const AppleRequest& request) {
        PlatformPostAppleRequest(request);
        // A failed ASSERT returns from this helper only, and the calling test carries on with its
        // own checks.
        ASSERT_TRUE(GetEvent(everyEvent));
        ASSERT_EQ(theEVENT.what, kHighLevelEvent);
    }

    FakeClock clock;
};

TEST_F(AppleEventsTest, QuitAndPreferencesSetOnlyTheirFlags) {
    InitAppleEvents();
    Deliver(MakeAppleRequest(AppleRequestKind::Quit));
    EXPECT_EQ(quitEVENT, 1);
    EXPECT_EQ(prefsEVENT, 0);
    EXPECT_EQ(gCustomEvents, 0);
    Deliver(MakeAppleRequest(AppleRequestKind::ShowPreferences));
    EXPECT_EQ(prefsEVENT, 1);
    Deliver(MakeAppleRequest(AppleRequestKind::OpenApplication));
    EXPECT_EQ(gOpened.size(), 0u);
}

TEST_F(AppleEventsTest, EarlierHandlersAreCalledAfterTheEnginesPart) {
    // Installed before InitAppleEvents so that it finds and remembers them; the refCons 7 and 8
    // tell the two apart.
    AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, OldHandler, 7);
    AEInstallEventHandler(kCoreEventClass, kAEPrintDocuments, OldHandler, 8);
    InitAppleEvents();
    InitAppleEvents(); // a second start does not take the engine's own handlers for earlier ones

    AppleEvent event = MakeAppleRequest(AppleRequestKind::Quit);
    AppleEvent reply;
    // Called directly with refCon 0, so the 7 and 8 recorded below prove that each earlier handler
    // got the refCon it was installed with.
    EXPECT_EQ(AEQuitHandler(&event, &reply, 0), -42);
    EXPECT_EQ(quitEVENT, 1);
    EXPECT_EQ(AEPrintHandler(&event, &reply, 0), -42);
    EXPECT_EQ(gOldRefCons, (std::vector<intptr_t>{7, 8}));

    // Without an earlier handler: print is not handled, the others answer 0.
    ClearHandlers();
    InitAppleEvents();
    EXPECT_EQ(AEPrintHandler(&event, &reply, 0), errAEEventNotHandled);
    EXPECT_EQ(AEQuitHandler(&event, &reply, 0), noErr);
    EXPECT_EQ(AEShowPreferences(&event, &reply, 0), noErr);
    EXPECT_EQ(AEOpenHandler(&event, &reply, 0), noErr);
}

TEST_F(AppleEventsTest, OpenDocumentsIsHandledOnlyWithAnOpenFileHook) {
    InitAppleEvents();
    EXPECT_EQ(AEGetEventHandler(kCoreEventClass, kAEOpenDocuments, nullptr, nullptr),
              errAEHandlerNotFound);
    AppleEvent open = MakeAppleRequest(AppleRequestKind::OpenDocuments);
    open.paths = {"/tmp/level"};
    PlatformPostAppleRequest(open);
    EventRecord record;
    ASSERT_TRUE(PlatformGetNextEvent(highLevelEventMask, &record));
    EXPECT_EQ(AEProcessAppleEvent(&record), errAEEventNotHandled);
    EXPECT_TRUE(gOpened.empty());
}

TEST_F(AppleEventsTest, ADocumentThatFailsToOpenIsReportedAndTheOthersStillOpen) {
    APPL.hooks.AE_OpenFile = OpenOnlyGoodFiles;
    APPL.hooks.AE_OpenFilesDone = CountDone;
    InitAppleEvents();
    const fs::path folder = fs::temp_directory_path();
    AppleEvent open = MakeAppleRequest(AppleRequestKind::OpenDocuments);
    // Two paths open, one is refused by the hook, and the relative one is reported without
    // reaching the hook. The ^0 looks like a ParamText placeholder and must come through in the
    // report's context unchanged.
    open.paths = {(folder / "good one").string(), (folder / "bad^0 level").string(),
                  "relative/name", (folder / "good two").string()};

    ErrorCapture capture;
    Deliver(open);
    EXPECT_EQ(gOpened, (std::vector<std::string>{"good one", "bad^0 level", "good two"}));
    // The done hook runs once for the whole request, not once per document, even when some fail.
    EXPECT_EQ(gDoneCalls, 1);
    ASSERT_EQ(capture.Reports().size(), 2u);
    for (const ErrorReport& report : capture.Reports()) {
        EXPECT_TRUE(report.alert);
        EXPECT_FALSE(report.fatal);
        EXPECT_EQ(report.text, "Error opening file.");
    }
    EXPECT_EQ(capture.Reports()[0].context, (folder / "bad^0 level").string());
    EXPECT_EQ(capture.Reports()[1].context, "relative/name");
}

TEST_F(AppleEventsTest, EachURLGoesToTheHookOnItsOwnCutTo1099Bytes) {
    InitAppleEvents();
    AppleEvent first = MakeAppleRequest(AppleRequestKind::GetURL);
    first.url = "http://example.org/" + std::string(1500, 'x');
    AppleEvent second = MakeAppleRequest(AppleRequestKind::GetURL);
    // A short address after a long one would show text left over from the first.
    second.url = "gh3://b";
    Deliver(first);
    Deliver(second);
    ASSERT_EQ(gURLs.size(), 2u);
    EXPECT_EQ(gURLs[0].size(), 1099u);
    EXPECT_EQ(gURLs[0], first.url.substr(0, 1099));
    EXPECT_EQ(gURLs[1], "gh3://b");
}

TEST_F(AppleEventsTest, TheTestRunGoesToTheGamesHandlerUnderItsCreator) {
    APPL.hooks.InitLocalAppleEvents = InstallTestRun;
    InitAppleEvents();
    AppleEvent run = MakeAppleRequest(AppleRequestKind::TestRun);
    run.testRunFile = "My Levels";
    run.testRunLevel = "Crypt";
    run.testRunMode = 2;
    Deliver(run);
    EXPECT_EQ(gTestRun.eventClass, kCreator);
    EXPECT_EQ(gTestRun.testRunFile, "My Levels");
    EXPECT_EQ(gTestRun.testRunLevel, "Crypt");
    EXPECT_EQ(gTestRun.testRunMode, 2);
}

TEST_F(AppleEventsTest, ARequestWithoutHandlerIsNotHandled) {
    // InitAppleEvents is not called here, so the table holds no handler for the quit request and
    // its flag must stay 0.
    PlatformPostAppleRequest(MakeAppleRequest(AppleRequestKind::Quit));
    EventRecord record;
    ASSERT_TRUE(PlatformGetNextEvent(highLevelEventMask, &record));
    EXPECT_EQ(AEProcessAppleEvent(&record), errAEEventNotHandled);
    EXPECT_EQ(quitEVENT, 0);
    // The request was taken, so a second dispatch finds none.
    EXPECT_EQ(AEProcessAppleEvent(&record), errAEEventNotHandled);
    EXPECT_EQ(PlatformPendingAppleRequests(), 0u);
}

} // namespace
