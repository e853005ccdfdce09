/*
 * A hook copies reports into one list shared by the whole process, so a second capture started
 * while another lives empties the first one's list.
 */
#include "tests/support/ErrorCapture.h"

namespace {

std::vector<ErrorReport> gReports;

void RecordReport(const ErrorReport& report) {
    // Recorded before the throw, so a test that catches the exception still finds the fatal
    // report.
    gReports.push_back(report);
    if (report.fatal)
        throw FatalReportRaised{report};
}

} // namespace

ErrorCapture::ErrorCapture() {
    gReports.clear();
    errorShutdown = 0;
    SetErrorReportHook(RecordReport);
}

ErrorCapture::~ErrorCapture() {
    SetErrorReportHook(nullptr);
    errorShutdown = 0;
    gReports.clear();
}

const std::vector<ErrorReport>& ErrorCapture::Reports() const {
    return gReports;
}

std::string ErrorCapture::OnlyText() const {
    if (gReports.size() != 1)
        return "<" + std::to_string(gReports.size()) + " reports>";
    return gReports[0].text;
}
