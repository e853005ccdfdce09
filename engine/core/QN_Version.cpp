/*
 * Turns version numbers into text and back, packs them into 16 bits, and reads version and string
 * resources only after checking their length bytes against the size of the data. The text
 * functions work on Pascal strings, whose first byte is the length. Parsed and system versions
 * both end in VersionValue, so they share one layout and one set of limits. The host queries
 * answer from module variables or constants, and the clipboard is a single buffer private to this
 * code.
 */
#include "engine/core/QN_Version.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/utsname.h>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_ResourceStore.h"

DateTimeRec mainDATE;
unsigned char osxMode = 0;
unsigned char osxModeInited = 0;
signed char rosetta = -1;

namespace {

// The one place the application's version is written down.
constexpr NumVersion kApplicationVersion = {1, 0x10, finalStage, 0};

// The engine's own clipboard (see CopyText).
Str255 gClipboard;

// An unknown stage gives empty text, so GetVersionString still writes the pre-release number, only
// without a label before it.
ConstStringPtr StageName(uint8_t stage, bool longForm) {
    switch (stage) {
    case developStage:
        return longForm ? "Developer"_p : "d"_p;
    case alphaStage:
        return longForm ? "Alpha"_p : "a"_p;
    case betaStage:
        return longForm ? "Beta"_p : "b"_p;
    case finalStage:
        return longForm ? "Final Candidate"_p : "fc"_p;
    default:
        return ""_p;
    }
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Record {2, 0x05, betaStage, 3} becomes "2.0.5b3": the high 4 bits of 0x05 give minor 0, the low
// 4 give revision 5. The minor number is written even when it is 0; a revision of 0 is left out,
// so 0x10 after major 1 gives "1.1".
void GetVersionString(NumVersion v, PStrDest out, unsigned char longForm) {
    if (!out.text)
        return;
    // The calls below append, so the length byte must be cleared first or old text would stay in
    // front.
    out.text[0] = 0;
    AddNumToString(v.majorRev, out);
    AddCharToString('.', out);
    AddNumToString(v.minorAndBugRev >> 4, out);
    if ((v.minorAndBugRev & 0x0F) != 0) {
        AddCharToString('.', out);
        AddNumToString(v.minorAndBugRev & 0x0F, out);
    }
    // A release ends here, whatever its stage byte says.
    if (v.nonRelRev == 0)
        return;
    if (longForm) {
        AddString(" - "_p, out);
        AddString(StageName(v.stage, true), out);
        AddCharToString(' ', out);
    } else {
        AddString(StageName(v.stage, false), out);
    }
    AddNumToString(v.nonRelRev, out);
}

void GetApplicationVersion(NumVersion* v, PStrDest out, unsigned char longForm) {
    if (v)
        *v = kApplicationVersion;
    GetVersionString(kApplicationVersion, out, longForm);
}

// Positions count from 1 because s[0] is the length: odd positions must hold digits, even ones
// dots. A null or empty string has length 0 and is refused. "2.0.5" gives 0x0205.
ShortVersion VersionOfString(ConstStringPtr s) {
    // Only single digits fit the 4-bit fields, so anything else is the wrong
    // format.
    int length = s ? s[0] : 0;
    bool ok = (length == 1 || length == 3 || length == 5);
    for (int i = 1; ok && i <= length; ++i)
        ok = (i % 2 == 1) ? IsDigit(s[i]) : s[i] == '.';
    if (!ok) {
        ErrorDialog("Version string must be in the format \"X\" or \"X.X\" or \"X.X.X\""_p, ""_p, 0,
                    1);
        return 0;
    }
    unsigned char major = s[1] - '0';
    unsigned char minor = length >= 3 ? s[3] - '0' : 0;
    unsigned char rev = length == 5 ? s[5] - '0' : 0;
    return VersionValue(major, minor, rev);
}

// Minor and rev must be 0 to 15. The mask keeps a large minor out of the major byte, but a rev of
// 16 would set the lowest bit of the minor number.
ShortVersion VersionValue(unsigned char major, unsigned char minor, unsigned char rev) {
    return ShortVersion((major << 8) | (((minor << 4) | rev) & 0xFF));
}

// The keys stand in order of weight and the first difference decides. Stage and pre-release number
// take no part, so a beta equals the release of the same number. Neither pointer may be null.
int CompareVersion(const NumVersion* a, const NumVersion* b) {
    int keysA[3] = {a->majorRev, a->minorAndBugRev >> 4, a->minorAndBugRev & 0x0F};
    int keysB[3] = {b->majorRev, b->minorAndBugRev >> 4, b->minorAndBugRev & 0x0F};
    for (int i = 0; i < 3; ++i) {
        if (keysA[i] != keysB[i])
            return keysA[i] > keysB[i] ? 1 : -1;
    }
    return 0;
}

void LoadVersionData(NumVersion* v, short id, PStrDest longText) {
    if (!v)
        return;
    void* block = nullptr;
    if (LoadData_ID(&block, FourCC("vers"), id, nullptr) != noErr)
        return;
    // Version record (4 bytes), region code (2), short and long version
    // strings, each a length byte and its characters.
    const auto* data = static_cast<const uint8_t*>(block);
    const size_t size = GetPtrSize(block);
    constexpr size_t kShortString = 6;
    // Offset of the long string's length byte. With 3 short characters it is 6 + 1 + 3 = 10; a
    // 20-byte block then leaves room for at most 9 long characters.
    const size_t longString = kShortString + 1 + (size > kShortString ? data[kShortString] : 0);
    // The order of the tests matters: the first two ensure that data[longString] lies inside the
    // block and that the unsigned subtraction cannot wrap.
    if (size <= kShortString || size <= longString || size - longString - 1 < data[longString]) {
        DisposeData(&block);
        Str31 number = {0};
        AddNumToString(id, number);
        ParamText_(number, nullptr, nullptr, nullptr);
        ErrorDialog("The 'vers' resource ^0 is damaged."_p, "LoadVersionData()"_p, 0, 1);
        return;
    }
    std::memcpy(v, data, sizeof *v);
    if (longText.text)
        CopyString(data + longString, longText);
    DisposeData(&block);
}

std::optional<std::string> CreateCFStringFromStringResource(short id) {
    const StoredResource* res = ResGet(FourCC("STR "), id, true);
    if (!res || ResSize(res) == 0)
        return std::nullopt;
    const uint8_t* data = ResData(res);
    // The length byte counts itself in the size, so 5 bytes of data hold at most 4 characters. A
    // length of 0 passes and gives an empty string, not a missing value.
    if (size_t(data[0]) >= ResSize(res))
        return std::nullopt;
    return MacRomanToUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), data[0]));
}

unsigned char OSXMode() {
    if (!osxModeInited) {
        osxMode = 1;
        osxModeInited = 1;
    }
    return osxMode;
}

ShortVersion SystemVersion() {
    utsname name;
    if (uname(&name) != 0)
        return 0;
    unsigned major = 0, minor = 0, rev = 0;
    // One converted number is enough; parts that are absent stay 0.
    if (std::sscanf(name.release, "%u.%u.%u", &major, &minor, &rev) < 1)
        return 0;
    if (major > 255)
        major = 255;
    if (minor > 15)
        minor = 15;
    // Without this limit 6.12.48 would spill into the minor bits: 0xC0 | 0x30 reads as minor 15,
    // revision 0. Limited, it gives minor 12, revision 15.
    if (rev > 15)
        rev = 15;
    return VersionValue(major, minor, rev);
}

unsigned char InRosetta() {
    if (rosetta < 0)
        rosetta = 0;
    return rosetta;
}

void CheckMainDate() {
    mainDATE = PlatformLocalDate();
}

OSErr FindRunningAppBySignature(OSType, OSType, ProcessSerialNumber*, FSSpec*) {
    return procNotFound;
}

void CopyText(ConstStringPtr text) {
    gClipboard[0] = 0;
    if (text && text[0] > 0)
        CopyString(text, gClipboard);
}

void GetClipboardText(Str255 out) {
    CopyString(gClipboard, out);
}

void FlushWindow(WindowRef, Rect*) {}
