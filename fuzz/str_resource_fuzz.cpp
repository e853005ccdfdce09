// Feeds arbitrary bytes as a string resource ('STR ') through its reader:
// a string whose length byte reaches past the resource gives none; one that
// is read is valid UTF-8 of as many characters as the length byte says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/QN_Version.h"
#include "engine/platform/QN_MacRoman.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetErrorReportHook(RefuseFatalReports);
    constexpr int16_t kID = 128;
    PutFuzzResource(FourCC("STR "), kID, ""_p, data, size);
    const auto text = CreateCFStringFromStringResource(kID);
    Require(text.has_value() == (size > 0 && size_t(data[0]) < size));
    if (text)
        Require(Utf8ToMacRoman(*text) ==
                std::string(reinterpret_cast<const char*>(data + 1), data[0]));
    return 0;
}
