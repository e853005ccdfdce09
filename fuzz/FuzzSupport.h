// What the fuzz targets share: a check that stops the run when it fails, and
// the report hooks for loaders that report refused data.
#pragma once

#include <cstdlib>

#include "engine/core/QN_ErrorDialog.h"

// Unlike assert, holds in every build.
inline void Require(bool condition) {
    if (!condition)
        std::abort();
}

// Reports are expected; a fatal one for outside data is a fault.
inline void RefuseFatalReports(const ErrorReport& report) {
    Require(!report.fatal);
}

// For loaders whose refusals may be fatal reports: those return to their
// caller here, which must then give up cleanly.
inline void IgnoreReports(const ErrorReport&) {}
