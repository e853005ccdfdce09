// gh3sim: plays the game headless on a fake clock from a key script and
// reports each logic tick (see GameSim.h).
//
//   gh3sim [--data DIR] (--room NAME | --main) [--hero NAME | --skill N] [--seed N]
//          [--efps 0|1] [--skip 0|1] [--keys SCRIPT | --keys-file FILE]
//          [--answer BUTTON[=TEXT]]...
//          [--ticks N] [--view] [--clock] [--time HH:MM[:SS]] [--trace]
//          [--objects] [--objects-each] [--draw] [--png FILE] [--dialog-png FILE]
//          [--from ROOM --exit MARKER] [--training] [--heroes DIR] [--demos DIR]
//          [--record NAME]
//   gh3sim [--data DIR] --play NAME [--demos DIR] [--ticks N] [--view] [--trace] ...
//   gh3sim [--data DIR] --polygon-tests [--keys SCRIPT | --keys-file FILE] [--ticks N] [--png FILE]
//   gh3sim --help
#include <cstdio>
#include <string>

#include "engine/app/QN_Startup.h"
#include "engine/platform/QN_AppleEvents.h"
#include "tools/gh3sim/GameSim.h"

namespace {

constexpr const char* kUsage =
    "usage: gh3sim [--data DIR] (--room NAME | --main) [--hero NAME | --skill N] [--seed N]\n"
    "              [--efps 0|1] [--skip 0|1] [--keys SCRIPT | --keys-file FILE]\n"
    "              [--answer BUTTON[=TEXT]]...\n"
    "              [--ticks N] [--view] [--clock] [--time HH:MM[:SS]] [--trace]\n"
    "              [--objects] [--objects-each] [--draw] [--png FILE] [--dialog-png FILE]\n"
    "              [--from ROOM --exit MARKER] [--training] [--ending] [--defeat]\n"
    "              [--heroes DIR] [--demos DIR] [--record NAME]\n"
    "       gh3sim [--data DIR] --play NAME [--demos DIR] [--ticks N] [--view] [--trace] ...\n"
    "       gh3sim [--data DIR] --polygon-tests [--keys SCRIPT | --keys-file FILE] [--ticks N]\n"
    "              [--png FILE]\n"
    "       gh3sim --help\n";

} // namespace

int main(int argc, char** argv) {
    SimOptions options;
    std::string error;
    if (!ParseSimArgs(argc, argv, &options, &error)) {
        std::fprintf(stderr, "gh3sim: %s\n%s", error.c_str(), kUsage);
        return kSimBadOption;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return kSimOK;
    }
    // SIGTERM, SIGINT and SIGHUP end the run as they end the game: whatever
    // loop runs ends as its quit does, and the run's scratch folder goes.
    PlatformInstallQuitSignals();
    PrepareSimProcess(options.dataDir);
    StartSimGame();
    const int status = RunSimGame(options, stdout);
    Shutdown(1);
    // As a shell reports a program a signal ended.
    if (PlatformQuitSignalled())
        return 128 + PlatformQuitSignalNumber();
    return status;
}
