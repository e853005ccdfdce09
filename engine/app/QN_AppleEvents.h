// Apple events: the requests a desktop application answers (open
// application, open documents, print, quit, show preferences, get URL) and
// the game's own (the level editor's test run). The platform queues them;
// each reaches the event fetch as a high-level event, which hands it to the
// dispatcher here. The dispatcher calls the handler installed for the
// event's class and id.
//
// The engine's handlers do the engine's part (set quitEVENT or prefsEVENT,
// pass files and URLs to the game's hooks) and then call the handler that
// was installed for the same event before them, if any. The game installs
// its own handlers from the InitLocalAppleEvents hook. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_MacTypes.h"

// An Apple event is one platform request.
using AppleEvent = AppleRequest;
using AEEventHandlerProcPtr = OSErr (*)(const AppleEvent* event, AppleEvent* reply,
                                        intptr_t refCon);

constexpr OSType kAEPrintDocuments = FourCC("pdoc");
constexpr OSErr errAEEventNotHandled = -1708;
constexpr OSErr errAEHandlerNotFound = -1717;

// The handler table. Installing replaces the handler of that class and id.
OSErr AEInstallEventHandler(OSType eventClass, OSType eventID, AEEventHandlerProcPtr handler,
                            intptr_t refCon);
// errAEHandlerNotFound when none is installed (the outputs are then null and 0).
OSErr AEGetEventHandler(OSType eventClass, OSType eventID, AEEventHandlerProcPtr* handler,
                        intptr_t* refCon);
OSErr AERemoveEventHandler(OSType eventClass, OSType eventID);
// Takes the request a high-level event stands for and calls its handler;
// errAEEventNotHandled when no request waits or no handler is installed.
// The game's own requests arrive with class 0 and are dispatched under the
// application's creator code.
OSErr AEProcessAppleEvent(const EventRecord* event);

// Installs the engine's handlers, remembering the ones installed before
// them, and then calls the InitLocalAppleEvents hook. The open-documents
// handler is installed only when the AE_OpenFile hook is set.
void InitAppleEvents();

// The handlers installed before the engine's, with their reference
// constants; null when there was none.
extern AEEventHandlerProcPtr oldAEOpenHandler;
extern intptr_t oldAEOpenHandlerRefCon;
extern AEEventHandlerProcPtr oldAEOpenDocHandler;
extern intptr_t oldAEOpenDocHandlerRefCon;
extern AEEventHandlerProcPtr oldAEPrintHandler;
extern intptr_t oldAEPrintHandlerRefCon;
extern AEEventHandlerProcPtr oldAEQuitHandler;
extern intptr_t oldAEQuitHandlerRefCon;
extern AEEventHandlerProcPtr oldAEShowPreferences;
extern intptr_t oldAEShowPreferencesRefCon;
extern AEEventHandlerProcPtr oldAEGetURL;
extern intptr_t oldAEGetURLRefCon;

// The engine's handlers. Each answers what the earlier handler answers when
// there is one; otherwise 0, except the print handler (errAEEventNotHandled).
OSErr AEOpenHandler(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
// Each document to the AE_OpenFile hook, then AE_OpenFilesDone. A document
// that cannot be named or opened is reported with an alert and the others
// still go to the hook.
OSErr AEOpenDocHandler(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
OSErr AEPrintHandler(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
// Sets quitEVENT.
OSErr AEQuitHandler(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
// Sets prefsEVENT.
OSErr AEShowPreferences(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
// The URL, cut to 1099 bytes and zero-terminated, to the AE_GetURL hook.
OSErr AEGetURL(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
