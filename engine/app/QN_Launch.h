// Reaching outside the program: starting other programs, opening web
// addresses, the notice with a clickable link, and system frameworks.
//
// On this system a web address goes to the desktop's default handler
// (with or without a browser name: there is no browser script) and an
// application is an executable file started as a process of its own. What
// the system cannot give answers with the error the Mac gave when the
// service was not available: searches by creator code -5012, process lookups and quits
// -600, scripts and the open-URL event -50 (no scripting component), the
// Internet Config helper records -666 (no record), frameworks -4960 with a
// null bundle.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_Version.h"
#include "engine/platform/QN_Cursors.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacTypes.h"

// A typed block of data, as scripts and Apple events hand results over.
struct AEDesc {
    OSType descriptorType = FourCC("null");
    std::vector<uint8_t> data;
};
using CFBundleRef = void*;

constexpr OSErr kNotInDesktopDatabaseErr = -5012;
constexpr OSErr kScriptErr = -1753;
constexpr OSErr icPrefNotFoundErr = -666;
constexpr OSStatus kCFBundleFailedErr = -4960;

// The cursor shown over a link: 'crsr' 1000, loaded at start-up.
extern CCrsrHandle urlCURS;
// Loads urlCURS from the open resource files (null when missing).
void LoadLinkCursor();

// The opener of web addresses: the platform's by default; tests put a
// recorder here. It gets the address as UTF-8 and answers 0 or an error.
using URLOpenerProc = int16_t (*)(const char* utf8);
void SetURLOpener(URLOpenerProc opener);

OSErr LaunchApp(FileClass* file, ProcessSerialNumber* psn);
// The program of that name in the current folder; when it is not there and
// ask is set, the user may choose one (-128 when cancelled).
OSErr LaunchLocalApp(ConstStringPtr name, uint8_t ask);
OSErr LaunchAppByCreator(int16_t vRefNum, int32_t dirID, OSType creator, OSType type);
OSErr FindApplicationByCreator(OSType creator, FSSpec* spec);
OSErr LaunchApplicationByCreator(OSType creator, OSType type);
OSErr GetProcessSerialNumber(OSType creator, ProcessSerialNumber* psn);
OSErr QuitApplicationByCreator(OSType creator);

// No scripting component exists: InitAppleScript answers 0 and the script
// runners -50, with result set to a 'null' descriptor.
uint8_t InitAppleScript();
void DisposeAppleScript();
OSErr LowRunAppleScript(const char* text, int32_t length, AEDesc* result);
OSErr RunAppleScript(const char* text);
OSErr ExecuteAppleScriptEvent(const char* text, int32_t length, const AEDesc* event,
                              AEDesc* result);
OSErr MakeOpenURLEvent(const char* url, AEDesc* event, OSType signature, AEDesc* target,
                       uint8_t newWindow);

// Opens the zero-terminated Mac Roman address; the browser name is not
// needed here. 0, or the opener's error.
int16_t LaunchURL(const char* url, ConstStringPtr browser);
int16_t GetProtocolHelperApp(ConstStringPtr protocol, unsigned char* name, OSType* creator);
int16_t SetProtocolHelperApp(ConstStringPtr protocol, ConstStringPtr name, OSType creator);
int16_t RemoveProtocolHelper(ConstStringPtr protocol);

// The link notice: the message, the address as a link (blue, underlined,
// urlCURS over it) and one button, the default. 'ok  ' for the button,
// Return and Enter; 'not!' when the link was followed (a click, or Escape,
// which clicks the 'not!' control): the address is then opened. Reads
// extraWidth, extraHeight, iconCode, parentWindow and useSheet of
// dlogPARAMS; a window that cannot be made ends the program.
OSType LaunchURLDialog(ConstStringPtr message, ConstStringPtr url, ConstStringPtr buttonTitle,
                       int16_t iconID);

// No framework bundles exist here: *bundle = null, -4960.
OSStatus LoadFrameworkBundle(const char* name, CFBundleRef* bundle);
void ImportLaunchServicesFramework();
