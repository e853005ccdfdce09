/*
 * Turns the program's arguments into a CommandLine, and that record into requests on the
 * application's queue. Parsing is one pass from left to right, followed by the checks that involve
 * several options, so options can come in any order. Paths stay as typed until the requests are
 * posted and are resolved against the working folder of that moment, so the folder must not change
 * in between.
 */
#include "engine/platform/QN_CommandLine.h"

#include <charconv>
#include <filesystem>
#include <string_view>

#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_MacRoman.h"

namespace {

// The room and file names are Str255s once in Mac Roman; the game says
// which room names it can enter.
constexpr size_t kMaxFileName = 255;
constexpr size_t kMaxRoomName = 255;

// The number must use up the whole text: "12a", an empty text and "300" are all refused, and *mode
// then keeps its value.
bool ParseMode(std::string_view text, int* mode) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 255)
        return false;
    *mode = value;
    return true;
}

// Paths typed relative to the shell's folder; the file layer takes absolute
// ones only.
std::string AbsolutePath(const std::string& path) {
    // With an error code the call reports failure by an empty path instead of throwing, and the
    // path is then passed on as typed. Normalising works on the text alone: /a/b/../c becomes /a/c
    // without a look at the disk.
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.lexically_normal().string();
}

} // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error) {
    *out = CommandLine{};
    error->clear();
    bool sawLevel = false;
    bool sawMode = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        // The test for empty comes before the look at the first character, which an empty argument
        // lacks. An empty argument and a lone "-" both count as documents.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            out->documents.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--headless") {
            out->headless = true;
            continue;
        }
        if (arg == "--dev-logos") {
            out->devLogos = true;
            continue;
        }
        if (arg == "--export-level-list") {
            out->exportLevelList = true;
            continue;
        }
        // The chain below treats whatever it has not matched as --mode, so a new option with a
        // value needs both a place in this list and a branch of its own ahead of that last case.
        bool takesValue = arg == "--data" || arg == "--test-run" || arg == "--level" ||
                          arg == "--mode" || arg == "--dev-tool";
        if (!takesValue) {
            *error = "unknown option " + std::string(arg);
            return false;
        }
        if (i + 1 >= argc || argv[i + 1] == nullptr) {
            *error = std::string(arg) + " needs a value";
            return false;
        }
        // The next argument is the value even if it begins with a dash; moving the index on keeps
        // the loop from reading it again. A repeated option overwrites the earlier value.
        std::string_view value = argv[++i];
        if (arg == "--data") {
            if (value.empty()) {
                *error = "--data needs a folder";
                return false;
            }
            out->dataFolder = value;
        } else if (arg == "--dev-tool") {
            out->devTool = value;
        } else if (arg == "--test-run") {
            out->testRun = true;
            out->testRunFile = value;
        } else if (arg == "--level") {
            sawLevel = true;
            out->testRunLevel = value;
        } else if (!ParseMode(value, &out->testRunMode)) {
            *error = "--mode needs a number from 0 to 255";
            return false;
        } else {
            sawMode = true;
        }
    }
    // Checked only after the loop, since --level may stand before --test-run.
    if ((sawLevel || sawMode) && !out->testRun) {
        *error = "--level and --mode go with --test-run";
        return false;
    }
    if (out->testRun) {
        if (!sawLevel) {
            *error = "--test-run needs --level";
            return false;
        }
        // Lengths are measured after conversion because UTF-8 can take more bytes: an accented e
        // is two there and one in Mac Roman.
        if (out->testRunFile.empty() || Utf8ToMacRoman(out->testRunFile).size() > kMaxFileName) {
            *error = "the test-run file name must have 1 to 255 characters";
            return false;
        }
        if (Utf8ToMacRoman(out->testRunLevel).size() > kMaxRoomName) {
            *error = "the test-run room name must have at most 255 characters";
            return false;
        }
    }
    return true;
}

void PostCommandLineRequests(const CommandLine& commandLine) {
    if (commandLine.documents.empty()) {
        PlatformPostAppleRequest(MakeAppleRequest(AppleRequestKind::OpenApplication));
    } else {
        AppleRequest open = MakeAppleRequest(AppleRequestKind::OpenDocuments);
        // All documents travel in one request, in the order typed.
        for (const std::string& path : commandLine.documents)
            open.paths.push_back(AbsolutePath(path));
        PlatformPostAppleRequest(open);
    }
    if (commandLine.testRun) {
        AppleRequest run = MakeAppleRequest(AppleRequestKind::TestRun);
        run.testRunFile = AbsolutePath(commandLine.testRunFile);
        run.testRunLevel = commandLine.testRunLevel;
        run.testRunMode = commandLine.testRunMode;
        PlatformPostAppleRequest(run);
    }
}
