// Feeds arbitrary bytes as a version resource ('vers') through its reader.
// A damaged one is reported (fatally, as the game's own data may be; the
// report returns here) and changes nothing; one that is read gives the
// version record and the long version text within its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/QN_Version.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool reported = false;

void NoteReport(const ErrorReport&) {
    reported = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int16_t kID = 1;
    PutFuzzResource(FourCC("vers"), kID, ""_p, data, size);
    ForgetFatalReports();
    SetErrorReportHook(NoteReport);
    reported = false;
    NumVersion version{};
    const NumVersion untouched{};
    Str255 text = {0xFF};
    LoadVersionData(&version, kID, text);
    SetErrorReportHook(RefuseFatalReports);
    if (reported || size == 0) {
        Require(std::memcmp(&version, &untouched, sizeof version) == 0 && text[0] == 0xFF);
        return 0;
    }
    Require(size >= sizeof version && std::memcmp(&version, data, sizeof version) == 0);
    const size_t longText = 7 + size_t(data[6]);
    Require(longText < size && text[0] == data[longText]);
    Require(std::memcmp(text + 1, data + longText + 1, text[0]) == 0);
    return 0;
}
