// Catches the engine's failure reports in tests. While an ErrorCapture
// lives, reports are recorded instead of shown; a fatal report throws
// FatalReportRaised so that, as in the program, the failing call does not
// go on.
#pragma once

#include <vector>

#include "engine/core/QN_ErrorDialog.h"

struct FatalReportRaised {
    ErrorReport report;
};

class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    const std::vector<ErrorReport>& Reports() const;
    // The text of the only report, or a note saying there was none or several.
    std::string OnlyText() const;
};
