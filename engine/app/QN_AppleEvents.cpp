#include "engine/app/QN_AppleEvents.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "engine/app/QN_Events.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacRoman.h"

AEEventHandlerProcPtr oldAEOpenHandler = nullptr;
intptr_t oldAEOpenHandlerRefCon = 0;
AEEventHandlerProcPtr oldAEOpenDocHandler = nullptr;
intptr_t oldAEOpenDocHandlerRefCon = 0;
AEEventHandlerProcPtr oldAEPrintHandler = nullptr;
intptr_t oldAEPrintHandlerRefCon = 0;
AEEventHandlerProcPtr oldAEQuitHandler = nullptr;
intptr_t oldAEQuitHandlerRefCon = 0;
AEEventHandlerProcPtr oldAEShowPreferences = nullptr;
intptr_t oldAEShowPreferencesRefCon = 0;
AEEventHandlerProcPtr oldAEGetURL = nullptr;
intptr_t oldAEGetURLRefCon = 0;

namespace {

struct InstalledHandler {
    AEEventHandlerProcPtr handler;
    intptr_t refCon;
};

std::map<std::pair<OSType, OSType>, InstalledHandler>& HandlerTable() {
    static std::map<std::pair<OSType, OSType>, InstalledHandler> table;
    return table;
}

// The largest URL passed on, in bytes, before its terminating zero.
constexpr size_t kMaxURLBytes = 1099;

// Answers the earlier handler's result, or the engine's own when none.
OSErr CallOld(AEEventHandlerProcPtr old, intptr_t refCon, const AppleEvent* event,
              AppleEvent* reply, OSErr own) {
    return old ? old(event, reply, refCon) : own;
}

// Remembers what was installed for the event and installs the engine's
// handler in its place. A second call finds the engine's own handler there;
// it is not remembered, so a handler never calls itself.
void Replace(OSType eventClass, OSType eventID, AEEventHandlerProcPtr ours,
             AEEventHandlerProcPtr* old, intptr_t* oldRefCon) {
    AEEventHandlerProcPtr found = nullptr;
    intptr_t foundRefCon = 0;
    if (AEGetEventHandler(eventClass, eventID, &found, &foundRefCon) == noErr && found != ours) {
        *old = found;
        *oldRefCon = foundRefCon;
    }
    AEInstallEventHandler(eventClass, eventID, ours, 0);
}

// A document that could not be opened: an alert naming it, and the run goes on.
void ReportUnopenedDocument(const std::string& path) {
    Str255 text;
    Utf8ToPascal(path, 255, text);
    // The name goes in as a parameter, so a '^' in it is shown as it is.
    ParamText_(text, nullptr, nullptr, nullptr);
    AlertDialog("Error opening file."_p, "^0"_p, "OK"_p);
}

} // namespace

OSErr AEInstallEventHandler(OSType eventClass, OSType eventID, AEEventHandlerProcPtr handler,
                            intptr_t refCon) {
    if (!handler)
        return paramErr;
    HandlerTable()[{eventClass, eventID}] = InstalledHandler{handler, refCon};
    return noErr;
}

OSErr AEGetEventHandler(OSType eventClass, OSType eventID, AEEventHandlerProcPtr* handler,
                        intptr_t* refCon) {
    const auto found = HandlerTable().find({eventClass, eventID});
    const bool present = found != HandlerTable().end();
    if (handler)
        *handler = present ? found->second.handler : nullptr;
    if (refCon)
        *refCon = present ? found->second.refCon : 0;
    return present ? noErr : errAEHandlerNotFound;
}

OSErr AERemoveEventHandler(OSType eventClass, OSType eventID) {
    return HandlerTable().erase({eventClass, eventID}) ? noErr : errAEHandlerNotFound;
}

OSErr AEProcessAppleEvent(const EventRecord* event) {
    if (!event || event->what != kHighLevelEvent)
        return errAEEventNotHandled;
    AppleEvent request;
    if (!PlatformTakeAppleRequest(&request))
        return errAEEventNotHandled;
    if (request.eventClass == kAppleRequestOwnClass)
        request.eventClass = APPL.creator;
    AEEventHandlerProcPtr handler = nullptr;
    intptr_t refCon = 0;
    if (AEGetEventHandler(request.eventClass, request.eventID, &handler, &refCon) != noErr)
        return errAEEventNotHandled;
    AppleEvent reply;
    return handler(&request, &reply, refCon);
}

void InitAppleEvents() {
    Replace(kCoreEventClass, kAEOpenApplication, AEOpenHandler, &oldAEOpenHandler,
            &oldAEOpenHandlerRefCon);
    if (APPL.hooks.AE_OpenFile)
        Replace(kCoreEventClass, kAEOpenDocuments, AEOpenDocHandler, &oldAEOpenDocHandler,
                &oldAEOpenDocHandlerRefCon);
    Replace(kCoreEventClass, kAEPrintDocuments, AEPrintHandler, &oldAEPrintHandler,
            &oldAEPrintHandlerRefCon);
    Replace(kCoreEventClass, kAEQuitApplication, AEQuitHandler, &oldAEQuitHandler,
            &oldAEQuitHandlerRefCon);
    Replace(kCoreEventClass, kAEShowPreferences, AEShowPreferences, &oldAEShowPreferences,
            &oldAEShowPreferencesRefCon);
    Replace(kInternetEventClass, kAEGetURL, AEGetURL, &oldAEGetURL, &oldAEGetURLRefCon);
    APPL.InitLocalAppleEvents();
}

OSErr AEOpenHandler(const AppleEvent* event, AppleEvent* reply, intptr_t) {
    return CallOld(oldAEOpenHandler, oldAEOpenHandlerRefCon, event, reply, noErr);
}

OSErr AEOpenDocHandler(const AppleEvent* event, AppleEvent* reply, intptr_t) {
    for (const std::string& path : event->paths) {
        FSSpec spec = {};
        // A failed open is reported here and the other documents still go
        // to the game: a document the user named must not end the program.
        if (FSSpecFromPath(path, &spec) != noErr || APPL.AE_OpenFile(&spec) != noErr)
            ReportUnopenedDocument(path);
    }
    APPL.AE_OpenFilesDone();
    return CallOld(oldAEOpenDocHandler, oldAEOpenDocHandlerRefCon, event, reply, noErr);
}

OSErr AEPrintHandler(const AppleEvent* event, AppleEvent* reply, intptr_t) {
    return CallOld(oldAEPrintHandler, oldAEPrintHandlerRefCon, event, reply, errAEEventNotHandled);
}

OSErr AEQuitHandler(const AppleEvent* event, AppleEvent* reply, intptr_t) {
    quitEVENT = 1;
    return CallOld(oldAEQuitHandler, oldAEQuitHandlerRefCon, event, reply, noErr);
}

OSErr AEShowPreferences(const AppleEvent* event, AppleEvent* reply, intptr_t) {
    prefsEVENT = 1;
    return CallOld(oldAEShowPreferences, oldAEShowPreferencesRefCon, event, reply, noErr);
}

OSErr AEGetURL(const AppleEvent* event, AppleEvent* reply, intptr_t) {
    char url[kMaxURLBytes + 1];
    const size_t length = std::min(event->url.size(), kMaxURLBytes);
    std::memcpy(url, event->url.data(), length);
    url[length] = 0;
    APPL.AE_GetURL(url);
    return CallOld(oldAEGetURL, oldAEGetURLRefCon, event, reply, noErr);
}
