// gh3sim: plays the game headless on a fake clock from a key script and
// reports each logic tick (see GameSim.h).
//
//   gh3sim [--data DIR] (--room NAME | --main) [--hero NAME | --skill N] [--seed N]
//          [--efps 0|1] [--skip 0|1] [--keys SCRIPT | --keys-file FILE]
//          [--answer BUTTON[=TEXT]]...
//          [--ticks N] [--view] [--clock] [--time HH:MM[:SS]] [--trace]
//          [--objects] [--objects-each] [--draw] [--png FILE] [--dialog-png FILE]
//          [--from ROOM --exit MARKER] [--training] [--heroes DIR] [--demos DIR]
//          [--record NAME [--custom]]
//   gh3sim [--data DIR] --play NAME [--demos DIR] [--ticks N] [--view] [--trace] ...
//   gh3sim [--data DIR] --polygon-tests [--keys SCRIPT | --keys-file FILE] [--ticks N] [--png FILE]
//   gh3sim --help
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/QN_Startup.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_StandardStreams.h"
#include "tools/gh3sim/GameSim.h"

namespace {

constexpr const char* kUsage =
    "usage: gh3sim [--data DIR] (--room NAME | --main) [--hero NAME | --skill N] [--seed N]\n"
    "              [--efps 0|1] [--skip 0|1] [--keys SCRIPT | --keys-file FILE]\n"
    "              [--answer BUTTON[=TEXT]]...\n"
    "              [--ticks N] [--view] [--clock] [--time HH:MM[:SS]] [--trace]\n"
    "              [--objects] [--objects-each] [--draw] [--png FILE] [--dialog-png FILE]\n"
    "              [--from ROOM --exit MARKER] [--training] [--ending] [--defeat]\n"
    "              [--heroes DIR] [--demos DIR] [--record NAME [--custom]]\n"
    "       gh3sim [--data DIR] --play NAME [--demos DIR] [--ticks N] [--view] [--trace] ...\n"
    "       gh3sim [--data DIR] --polygon-tests [--keys SCRIPT | --keys-file FILE] [--ticks N]\n"
    "              [--png FILE]\n"
    "       gh3sim --help\n";

// The tick lines' way to standard output. Once a write fails (its reader
// gone: EPIPE, SIGPIPE being ignored) the rest is dropped unwritten, so the
// run goes on to its end, where a recording is saved and the scratch folder
// removed, without a failing write for each line after. The failure's
// reason is kept for the end: the run flushes its lines as it goes, and
// stdio keeps no reason for a write that failed before the last flush.
struct TickOutput {
    int error = 0; // the failed write's errno; 0 while everything went out
};

ssize_t WriteTickLines(void* cookie, const char* bytes, size_t size) {
    auto* output = static_cast<TickOutput*>(cookie);
    for (size_t done = 0; output->error == 0 && done < size;) {
        const ssize_t n = write(STDOUT_FILENO, bytes + done, size - done);
        if (n > 0)
            done += size_t(n);
        else if (n == 0 || errno != EINTR)
            output->error = n == 0 ? EIO : errno;
    }
    return ssize_t(size);
}

// Line by line on a terminal, in blocks elsewhere, as standard output is.
std::FILE* OpenTickOutput(TickOutput* output) {
    std::FILE* out = fopencookie(output, "w", {nullptr, WriteTickLines, nullptr, nullptr});
    if (out)
        std::setvbuf(out, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // gh3sim's job is its output: one closed at the start is /dev/null for
    // the run, which plays to its end and then says so.
    const StandardStreamsClosed closed = PlatformOpenStandardStreams();
    SimOptions options;
    std::string error;
    if (!ParseSimArgs(argc, argv, &options, &error)) {
        std::fprintf(stderr, "gh3sim: %s\n%s", error.c_str(), kUsage);
        return kSimBadOption;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return PlatformStatusAfterPrinting("gh3sim", kSimOK, closed.output);
    }
    // SIGTERM, SIGINT and SIGHUP end the run as they end the game: whatever
    // loop runs ends as its quit does, and the run's scratch folder goes.
    PlatformInstallQuitSignals();
    TickOutput output;
    std::FILE* out = OpenTickOutput(&output);
    if (!out) {
        std::fprintf(stderr, "gh3sim: cannot open the output: %s\n", std::strerror(errno));
        return kSimFailed;
    }
    PrepareSimProcess(options.dataDir);
    StartSimGame();
    const int status = RunSimGame(options, out);
    std::fclose(out);
    Shutdown(1);
    // As a shell reports a program a signal ended.
    if (PlatformQuitSignalled())
        return 128 + PlatformQuitSignalNumber();
    return PlatformStatusAfterPrinting("gh3sim", status, closed.output, output.error);
}
