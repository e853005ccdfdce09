// What the room tools share: UTF-8 names made into the engine's Pascal
// strings, and the engine's reports printed to standard error and counted.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/platform/QN_MacRoman.h"

namespace tools {

inline void Pascal(const std::string& utf8, Str255 out) {
    Utf8ToPascal(utf8, 255, out);
}

// The reports printed so far.
inline int reports = 0;

inline void PrintReport(const ErrorReport& report) {
    ++reports;
    std::fprintf(stderr, "%s%s%s%s%s\n", report.alert ? "alert: " : "",
                 MacRomanToUtf8(report.text).c_str(), report.context.empty() ? "" : " (",
                 MacRomanToUtf8(report.context).c_str(), report.context.empty() ? "" : ")");
}

} // namespace tools
