// The program's command line:
//   gravenhold3 [--data DIR] [--headless] [--dev-logos] [--export-level-list]
//               [--dev-tool NAME] [--test-run FILE --level ROOM [--mode M]] [DOCUMENT ...]
// "--" ends the options; everything after it is a document.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    std::string dataFolder;       // --data DIR; empty when not given
    bool headless = false;        // --headless
    bool devLogos = false;        // --dev-logos: the developer's and publisher's logos first
    bool exportLevelList = false; // --export-level-list: export the room list, then quit
    std::string devTool;          // --dev-tool NAME: run a developer tool, then quit
    bool testRun = false;         // --test-run FILE --level ROOM [--mode M]
    std::string testRunFile;
    std::string testRunLevel;
    int testRunMode = 1; // 0..255
    std::vector<std::string> documents;
};

// Parses argv[1 .. argc-1] (UTF-8). Answers false on a bad command line
// (unknown option, missing or bad value, a test-run file name over 255 or a
// room name over 31 Mac Roman characters) and leaves a one-line reason in
// *error; *out is then partly filled and should not be used.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error);

// Queues the application requests the command line stands for: open
// documents when documents were named, else open application; then the
// test run when one was asked for.
void PostCommandLineRequests(const CommandLine& commandLine);
