/*
 * Starts programs, passes web addresses to a replaceable opener and runs the link notice; requests
 * for services absent here get fixed error codes. An address reaches gOpener through LaunchURL,
 * whether a caller passes it directly or the user clicks the link in LaunchURLDialog, where
 * URLControlHandler reads it back from the control's title. The dialog takes its layout from the
 * shared dlogPARAMS, which it resets before building the window, so callers set those values anew
 * for each notice.
 */
#include "engine/app/QN_Launch.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Launch.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Text.h"

CCrsrHandle urlCURS = nullptr;

namespace {

constexpr OSErr kNoScriptingComponent = -50;
constexpr int16_t kLinkCursorID = 1000;

// The error_code form does not throw for a failed lookup; it gives an empty path.
std::string PlatformCurrentFolder() {
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

int16_t PlatformOpener(const char* utf8) {
    return PlatformOpenURL(utf8);
}

// Never null: SetURLOpener puts the platform's opener back when given null, so LaunchURL calls it
// without a test.
URLOpenerProc gOpener = PlatformOpener;

// The address is the link's own title, so no user data is needed. The Pascal string has at most
// 255 characters, which fit url with the closing zero.
OSStatus URLControlHandler(EventHandlerCallRef, EventRef event, void*) {
    if (event->eventClass == kEventClassControl && event->kind == kEventControlHit) {
        Str255 address;
        GetControlTitle(event->control, address);
        char url[256];
        PToCStr(address, url);
        LaunchURL(url, nullptr);
    }
    // The dialog sees the control's command, 'not!', and ends.
    return eventNotHandledErr;
}

const EventHandlerUPP gURLControlUPP = NewEventHandlerUPP(URLControlHandler);

} // namespace

void LoadLinkCursor() {
    if (!urlCURS)
        urlCURS = GetCCursor(kLinkCursorID);
}

void SetURLOpener(URLOpenerProc opener) {
    gOpener = opener ? opener : PlatformOpener;
}

// ---- Programs ---------------------------------------------------------------------------------

OSErr LaunchApp(FileClass* file, ProcessSerialNumber* psn) {
    if (!file)
        return paramErr;
    std::string path;
    OSErr err = file->GetPath(&path);
    if (err != noErr)
        return err;
    int32_t pid = 0;
    err = PlatformLaunchProgram(path, &pid);
    // The process id goes into the low half of the serial number and the high half is 0. On
    // failure *psn is left as it was.
    if (err == noErr && psn)
        *psn = {0, uint32_t(pid)};
    return err;
}

OSErr LaunchLocalApp(ConstStringPtr name, uint8_t ask) {
    FileClass file;
    std::string path;
    OSErr err = FSChildPath(PlatformCurrentFolder(), name, &path);
    // A path that yields no spec counts as not found, so it can still lead to the file chooser
    // below. Any other launch error goes straight back to the caller.
    if (err == noErr)
        err = FSSpecFromPath(path, &file.spec) == noErr ? LaunchApp(&file, nullptr) : fnfErr;
    if (err != fnfErr || !ask)
        return err;
    // Input queued before the chooser opens is dropped, so that it cannot act on the chooser.
    PlatformFlushEvents(kInputEventsMask);
    const std::string chosen = PlatformChooseFile({FourCC("APPL")});
    if (chosen.empty())
        return userCanceledErr;
    FileClass picked;
    // Once the user has chosen a file the answer is noErr, whatever this launch returns.
    if (FSSpecFromPath(chosen, &picked.spec) == noErr)
        LaunchApp(&picked, nullptr);
    return noErr;
}

OSErr LaunchAppByCreator(int16_t, int32_t, OSType, OSType) {
    return kNotInDesktopDatabaseErr;
}

OSErr FindApplicationByCreator(OSType, FSSpec*) {
    return kNotInDesktopDatabaseErr;
}

// The null spec is allowed because the search does not write to it.
OSErr LaunchApplicationByCreator(OSType creator, OSType) {
    return FindApplicationByCreator(creator, nullptr);
}

OSErr GetProcessSerialNumber(OSType, ProcessSerialNumber*) {
    return procNotFound;
}

OSErr QuitApplicationByCreator(OSType creator) {
    return GetProcessSerialNumber(creator, nullptr);
}

// ---- Scripts ------------------------------------------------------------------------------------

uint8_t InitAppleScript() {
    return 0;
}

void DisposeAppleScript() {}

OSErr LowRunAppleScript(const char*, int32_t, AEDesc* result) {
    // The result is reset even though nothing ran, so the caller finds an empty descriptor and no
    // data from an earlier call.
    if (result)
        *result = AEDesc();
    return kNoScriptingComponent;
}

OSErr RunAppleScript(const char* text) {
    // A null text is passed on with length 0, since strlen must not see it.
    return LowRunAppleScript(text, text ? int32_t(std::strlen(text)) : 0, nullptr);
}

OSErr ExecuteAppleScriptEvent(const char*, int32_t, const AEDesc*, AEDesc* result) {
    if (result)
        *result = AEDesc();
    return kNoScriptingComponent;
}

OSErr MakeOpenURLEvent(const char*, AEDesc*, OSType, AEDesc*, uint8_t) {
    return kNoScriptingComponent;
}

// ---- Web addresses ------------------------------------------------------------------------------

int16_t LaunchURL(const char* url, ConstStringPtr) {
    if (!url)
        return paramErr;
    // The converted string lives only until this call ends; an opener that needs the address later
    // has to copy it.
    return gOpener(MacRomanToUtf8(url).c_str());
}

int16_t GetProtocolHelperApp(ConstStringPtr, unsigned char*, OSType*) {
    return icPrefNotFoundErr;
}

int16_t SetProtocolHelperApp(ConstStringPtr, ConstStringPtr, OSType) {
    return icPrefNotFoundErr;
}

int16_t RemoveProtocolHelper(ConstStringPtr) {
    return icPrefNotFoundErr;
}

OSType LaunchURLDialog(ConstStringPtr message, ConstStringPtr url, ConstStringPtr buttonTitle,
                       int16_t iconID) {
    // These values are read out now because the Reset below clears them before the window is
    // built.
    WindowRef parent = dlogPARAMS.parentWindow;
    const bool sheet = dlogPARAMS.useSheet != 0;
    const OSType iconCode = dlogPARAMS.iconCode;
    // The menu bar and cursor states are noted before the dialog changes them, and put back after
    // its window is gone.
    const bool menuBarWasVisible = IsMenuBarVisible();
    const uint8_t cursorWasShown = cursorVIS;

    Rect bounds =
        DlogPosition(short(500 + dlogPARAMS.extraWidth), short(128 + dlogPARAMS.extraHeight), 0);
    dlogPARAMS.Reset();
    QN_ShowMenuBar();
    WindowRef window = NewStandardDialog(&bounds, ""_p, sheet);
    if (!window) {
        Shutdown(0);
        return kCommandCancel;
    }

    Rect r = ButtonPosition_Dlog(&bounds, 0);
    // Both widths are measured with the default text settings, inside a push and pop that keep the
    // caller's own settings intact.
    PushTextParams();
    DefaultTextParams();
    const int16_t titleWidth = StringWidth(buttonTitle ? buttonTitle : ""_p);
    const int16_t addressWidth = StringWidth(url ? url : ""_p);
    PopTextParams();
    // The button grows leftward with its right edge fixed, keeping 16 pixels beyond the title. A
    // title 100 wide in a button 80 wide moves the left edge to 116 before the right one.
    if (titleWidth + 16 > r.right - r.left)
        r.left = int16_t(r.right - titleWidth - 16);
    SetDefaultControl(NewDialogControl(window, &r, kControlPushButtonProc, buttonTitle, 0, 0, 1),
                      1);

    r = TextPosition(&bounds);
    // The link is only as wide as its text, so a click beside the address misses it. It starts 64
    // below the text's top, 16 under the message, which is 48 high.
    Rect address = {int16_t(r.top + 64), r.left, int16_t(r.top + 64 + 24),
                    int16_t(r.left + addressWidth)};
    ControlRef link = NewDialogControl(window, &address, kControlLinkProc, url, 0, 0, 1);
    // The link carries the cancel command, so following it ends the dialog with that result.
    SetControlCommandID(link, kCommandCancel);
    static const EventTypeSpec kHit[] = {{kEventClassControl, kEventControlHit}};
    InstallControlEventHandler(link, gURLControlUPP, 1, kHit, nullptr, nullptr);

    Rect text = {r.top, r.left, int16_t(r.top + 48), r.right};
    NewDialogControl(window, &text, kControlStaticTextProc, message, 0, 0, 0);
    r = IconPosition();
    // Without an icon code in dlogPARAMS the icon comes from iconID; otherwise iconID is ignored.
    if (iconCode == kNoIconCode) {
        NewDialogControl(window, &r, kControlIconNoTrackProc, ""_p, iconID, 0, 0);
    } else {
        ControlRef icon = NewDialogControl(window, &r, kControlIconRefNoTrackProc, ""_p, 0, 0, 0);
        SetControlIconCode(icon, iconCode);
    }

    SetApplCursor();
    ShowInterface();
    const OSType result = RunStandardDialog(window, parent, sheet);
    SetApplCursor();
    DisposeWindow(window);
    // The bar was shown for the dialog, so it is hidden again only if it was hidden before.
    if (!menuBarWasVisible)
        QN_HideMenuBar();
    HideCursorIfHiddenBefore(cursorWasShown);
    return result;
}

// ---- Frameworks ---------------------------------------------------------------------------------

OSStatus LoadFrameworkBundle(const char*, CFBundleRef* bundle) {
    // Cleared so that a caller who skips the error does not use a stale pointer.
    if (bundle)
        *bundle = nullptr;
    return kCFBundleFailedErr;
}

void ImportLaunchServicesFramework() {}
