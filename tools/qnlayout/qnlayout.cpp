// qnlayout dump DIR NAME: prints the records of layout NAME of the layouts
// folder DIR, found as the engine finds it (the file NAME, or NAME.plist).
//
// Output, one line per item: the header, then per record its number (from
// 1), its name, its array information and its frame rectangle, followed by
// its align points, hot rectangles and hot points, indented:
//
//   layout "Torches" version 1 records 8
//   1 "torchFRAME[0]" array 4 0 0 rect 2 2 34 18
//     align 0 34 10
//     hotrect 6 6 30 14
//     hotpoint 18 10
//
// Rectangles are top, left, bottom, right and points v, h, as stored.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/levels/QN_LayoutRecords.h"
#include "engine/levels/QN_Layouts.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_StandardStreams.h"
#include "tools/ToolFiles.h"
#include "tools/ToolHelp.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The engine's alerts name what went wrong; the tool says it on stderr.
void PrintReport(const ErrorReport& report) {
    std::fprintf(stderr, "qnlayout: %s", MacRomanToUtf8(report.text).c_str());
    if (!report.context.empty())
        std::fprintf(stderr, " (%s)", MacRomanToUtf8(report.context).c_str());
    std::fprintf(stderr, "\n");
}

const char* FaultText(LayoutFault fault) {
    switch (fault) {
    case LayoutFault::none:
        break;
    case LayoutFault::shortHeader:
        return "shorter than its 44-byte header";
    case LayoutFault::badName:
        return "a name longer than 31 characters";
    case LayoutFault::shortRecord:
        return "the resource ends inside the record";
    case LayoutFault::tooManyEntries:
        return "more than 127 entries";
    case LayoutFault::badAlignIndex:
        return "an align point index outside 0 to 7";
    }
    return "";
}

void PrintRect(const Rect& r) {
    std::printf("%d %d %d %d", r.top, r.left, r.bottom, r.right);
}

void PrintRecord(int number, const LayoutRecord& record) {
    std::printf("%d \"%s\"", number, PascalToUtf8(record.name).c_str());
    if (record.arrayFlag)
        std::printf(" array %d %d %d", record.arraySize, record.arrayDims[0], record.arrayDims[1]);
    std::printf(" rect ");
    PrintRect(record.frameRect);
    std::printf("\n");
    for (const LayoutAlign& align : record.align)
        std::printf("  align %d %d %d\n", align.index, align.point.v, align.point.h);
    for (const Rect& hot : record.hotRects) {
        std::printf("  hotrect ");
        PrintRect(hot);
        std::printf("\n");
    }
    for (const Point& point : record.hotPoints)
        std::printf("  hotpoint %d %d\n", point.v, point.h);
}

int Dump(const char* dir, const char* utf8Name) {
    // An empty name is no folder's (not the working folder).
    if (!*dir) {
        std::fprintf(stderr, "qnlayout: no folder \"\": its name cannot be used for a folder\n");
        return kFailed;
    }
    // A folder that is missing, or a file in its place, is named with why.
    if (const std::string problem = PlatformFolderPathProblem(dir); !problem.empty()) {
        std::fprintf(stderr, "qnlayout: no folder %s: %s\n", dir, problem.c_str());
        return kFailed;
    }
    char folder[PATH_MAX];
    if (!realpath(dir, folder)) {
        std::fprintf(stderr, "qnlayout: no folder %s: %s\n", dir,
                     tools::ReadFailure(dir, ErrnoToOSErr(errno)).c_str());
        return kFailed;
    }
    layoutsFOLD = FileClass();
    if (const OSErr err = FSSpecFromPath(folder, &layoutsFOLD.spec); err != noErr) {
        std::fprintf(stderr, "qnlayout: no folder %s: %s\n", dir,
                     tools::SpecFailure(folder, err).c_str());
        return kFailed;
    }
    const std::string macName = Utf8ToMacRoman(utf8Name);
    if (macName.empty() || macName.size() > 31) {
        std::fprintf(stderr, "qnlayout: a layout name is 1 to 31 characters\n");
        return kUsage;
    }
    Str31 name;
    name[0] = uint8_t(macName.size());
    std::copy(macName.begin(), macName.end(), name + 1);

    std::vector<uint8_t> bytes;
    if (LoadLayoutData(name, &bytes) != noErr)
        return kFailed;
    Layout header;
    std::vector<LayoutRecord> records;
    LayoutProblem problem;
    const OSErr err = ReadLayout(bytes.data(), bytes.size(), &header, &records, &problem);
    std::printf("layout \"%s\" version %d records %d\n", PascalToUtf8(header.name).c_str(),
                header.version, header.numRecords);
    for (size_t i = 0; i < records.size(); ++i)
        PrintRecord(int(i + 1), records[i]);
    if (err != noErr) {
        if (problem.record < 0)
            std::fprintf(stderr, "qnlayout: damaged header: %s\n", FaultText(problem.fault));
        else
            std::fprintf(stderr, "qnlayout: damaged record %d: %s\n", problem.record + 1,
                         FaultText(problem.fault));
        return kFailed;
    }
    return 0;
}

int RunCommand(int argc, char** argv) {
    constexpr const char* kUsageText = "usage: qnlayout dump DIR NAME\n";
    if (tools::PrintHelp(argc, argv, kUsageText))
        return 0;
    if (argc != 4 || std::string(argv[1]) != "dump") {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    SetErrorReportHook(PrintReport);
    return Dump(argv[2], argv[3]);
}

} // namespace

int main(int argc, char** argv) {
    const StandardStreamsClosed closed = PlatformOpenStandardStreams();
    // The dump and the usage are run for what they print.
    return PlatformStatusAfterPrinting("qnlayout", RunCommand(argc, argv), closed.output);
}
