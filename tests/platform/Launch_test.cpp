#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/QN_Launch.h"
#include "engine/platform/QN_Platform.h"
#include "tests/support/TempFolder.h"

namespace {

// A program that writes the mask of the signals it ignores (the SigIgn
// line of its status, in hexadecimal) to the file named, as it starts.
std::string WriteReporter(const std::string& folder, const std::string& name,
                          const std::string& report) {
    const std::string path = folder + "/" + name;
    std::ofstream(path) << "#!/bin/sh\nsed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status >'"
                        << report << ".part'\nmv '" << report << ".part' '" << report << "'\n";
    chmod(path.c_str(), 0755);
    return path;
}

// 1 when the report says SIGPIPE was ignored, 0 when not, -1 while there
// is no report.
int IgnoredBrokenPipes(const std::string& report) {
    std::ifstream in(report);
    std::string hex;
    if (!(in >> hex))
        return -1;
    const uint64_t mask = std::stoull(hex, nullptr, 16);
    return (mask >> (SIGPIPE - 1)) & 1 ? 1 : 0;
}

// The program ignores SIGPIPE, as every program of the project does.
class LaunchTest : public testing::Test {
protected:
    void SetUp() override {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &before_);
    }
    void TearDown() override {
        sigaction(SIGPIPE, &before_, nullptr);
        PlatformSelectBackend(backend_);
    }

    TempFolder folder_{"qn-launch"};
    struct sigaction before_ = {};
    PlatformBackend backend_ = PlatformCurrentBackend();
};

} // namespace

// A program started from the game gets SIGPIPE's default back, so that a
// pipe whose reader went away ends it as it expects; the game's own
// disposition is left as it was.
TEST_F(LaunchTest, AStartedProgramGetsTheDefaultBrokenPipe) {
    ASSERT_FALSE(folder_.Path().empty());
    const std::string report = folder_.Path() + "/report";
    const std::string program = WriteReporter(folder_.Path(), "reporter", report);
    int32_t pid = 0;
    ASSERT_EQ(PlatformLaunchProgram(program, &pid), noErr);
    int status = 0;
    while (waitpid(pid_t(pid), &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_EQ(IgnoredBrokenPipes(report), 0);
    struct sigaction now = {};
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
}

// So does the desktop's URL handler (xdg-open), which SDL starts in a
// process of its own: here one on the PATH that reports and ends.
TEST_F(LaunchTest, TheURLHandlerGetsTheDefaultBrokenPipe) {
    ASSERT_FALSE(folder_.Path().empty());
    const std::string report = folder_.Path() + "/report";
    WriteReporter(folder_.Path(), "xdg-open", report);
    EnvironmentOverride environment;
    environment.Set("PATH", folder_.Path() + ":/usr/bin:/bin");
    PlatformSelectBackend(PlatformBackend::SDL);
    ASSERT_EQ(PlatformOpenURL("https://example.org/"), noErr);
    // SDL does not wait for the handler; it reports within moments.
    for (int tries = 0; tries < 3000 && IgnoredBrokenPipes(report) < 0; ++tries)
        usleep(10000);
    EXPECT_EQ(IgnoredBrokenPipes(report), 0);
    struct sigaction now = {};
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
}
