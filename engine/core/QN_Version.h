// What the engine knows about itself and its host: the application's version
// as a record and as text, the parsing and comparison of version numbers, the
// system's version, today's date, and the few host services the engine asks
// for (running applications, the clipboard, flushing a window).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_MacTypes.h"

// A version record, four bytes in the stored 'vers' order.
struct NumVersion {
    uint8_t majorRev;       // shown as a plain decimal number
    uint8_t minorAndBugRev; // minor number in the high 4 bits, revision in the low 4
    uint8_t stage;          // one of the stages below
    uint8_t nonRelRev;      // pre-release number; 0 for a release
};

enum : uint8_t {
    developStage = 0x20,
    alphaStage = 0x40,
    betaStage = 0x60,
    finalStage = 0x80,
};

// The first two bytes of a version record, major in the high byte:
// (major << 8) | (minor << 4) | revision.
using ShortVersion = uint16_t;

// The record whose first two bytes are the given short value (stage and
// pre-release 0), so short values can be compared with CompareVersion.
constexpr NumVersion NumVersionFromShort(ShortVersion value) {
    return NumVersion{uint8_t(value >> 8), uint8_t(value & 0xFF), 0, 0};
}

// The date record: month 1-12, dayOfWeek 1 (Sunday) to 7 (Saturday); the
// clock interface hands it out as it is.
using DateTimeRec = ClockDate;

// Today's date, filled by CheckMainDate.
extern DateTimeRec mainDATE;

// The cached answers of OSXMode and InRosetta (rosetta is -1 until asked).
extern unsigned char osxMode;
extern unsigned char osxModeInited;
extern signed char rosetta;

// Writes "2.0.5b3" (short form) or "2.0.5 - Beta 3" (long form). The text is
// at most 31 characters, so a Str31 holds it. Nothing is written when out is
// null.
void GetVersionString(NumVersion v, PStrDest out, unsigned char longForm);
// Sets *v (when given) to the application's version and writes its text.
void GetApplicationVersion(NumVersion* v, PStrDest out, unsigned char longForm);

// Parses "X", "X.X" or "X.X.X" (single decimal digits). Any other text is a
// fatal report; should the report return, the answer is 0.
ShortVersion VersionOfString(ConstStringPtr s);
ShortVersion VersionValue(unsigned char major, unsigned char minor, unsigned char rev);
// Compares major, minor and revision only: 1 when a is higher, -1 when lower.
int CompareVersion(const NumVersion* a, const NumVersion* b);

// Reads the 'vers' resource id through LoadData_ID (a missing one is fatal
// unless the caller cleared reportErrors): its version record into *v and its
// long version string into longText (may be null). A 'vers' too short for its
// record, region code and two strings is a fatal report, and then *v and
// longText are left alone. Nothing is read when v is null.
void LoadVersionData(NumVersion* v, short id, PStrDest longText);

// The text of the 'STR ' resource id, found from the current file through
// every older open file, as UTF-8 (the stored text is Mac Roman). No value
// when there is none, or when its length byte runs past its data.
std::optional<std::string> CreateCFStringFromStringResource(short id);

// True on every system this program runs on: the engine's Mac OS X
// behaviour is the one it has.
unsigned char OSXMode();
// The running Linux kernel's version from uname ("6.1.0-18-amd64" gives
// major 6, minor 1, revision 0; minor and revision above 15 answer 15, the
// most their 4 bits hold). 0 when the release cannot be read.
ShortVersion SystemVersion();
// Never true: no processor translation exists here.
unsigned char InRosetta();

// Stores today's local date in mainDATE, read through the clock in use
// (PlatformLocalDate).
void CheckMainDate();

// A running process as the platform names it.
struct ProcessSerialNumber {
    uint32_t highLongOfPSN;
    uint32_t lowLongOfPSN;
};
struct FSSpec;
constexpr OSErr procNotFound = -600;
// Host processes carry no type or creator signature, so no process matches:
// always procNotFound, and *psn and *spec are left alone.
OSErr FindRunningAppBySignature(OSType type, OSType creator, ProcessSerialNumber* psn,
                                FSSpec* spec);

// Clears the engine's clipboard and, when text is not empty, puts it there.
// The clipboard belongs to this process: nothing passes it to the desktop.
void CopyText(ConstStringPtr text);
// The clipboard's text (empty when cleared).
void GetClipboardText(Str255 out);

// Windows are the window layer's; here they are only named.
struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;
// Nothing to do: the presentation shows each finished picture whole.
void FlushWindow(WindowRef window, Rect* rect);
