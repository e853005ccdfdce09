#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/QN_GivenDescriptors.h"
#include "engine/platform/QN_StandardStreams.h"

namespace {

// What a child process found, one bit each.
constexpr int kToldInput = 1 << 0;
constexpr int kToldOutput = 1 << 1;
constexpr int kToldError = 1 << 2;
// Descriptor N is /dev/null, open for reading (0) or writing (1, 2).
constexpr int kNull0 = 1 << 3;
// Descriptor N is still the pipe end it was.
constexpr int kKept0 = 1 << 6;
// A file opened afterwards takes none of the three.
constexpr int kNextAbove = 1 << 9;
// Descriptor N still counts as closed (PlatformStreamClosedAtStart).
constexpr int kStillClosed0 = 1 << 10;
constexpr int kChildFailed = -1;

bool IsNullOpenFor(int fd, int mode) {
    struct stat opened, null;
    const int flags = fcntl(fd, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) == mode && fstat(fd, &opened) == 0 &&
           stat("/dev/null", &null) == 0 && S_ISCHR(opened.st_mode) &&
           opened.st_rdev == null.st_rdev;
}

bool IsPipe(int fd) {
    struct stat opened;
    return fstat(fd, &opened) == 0 && S_ISFIFO(opened.st_mode);
}

// The child's part: descriptors 0 to 2 made ends of a pipe, those of the
// mask (bit N for descriptor N) closed, then the call. Answers the bits
// found.
int FindInChild(int closedMask) {
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[0], 0) < 0 || dup2(ends[1], 1) < 0 || dup2(ends[1], 2) < 0)
        return kChildFailed;
    close(ends[0]);
    close(ends[1]);
    for (int fd = 0; fd < 3; ++fd)
        if (closedMask & (1 << fd))
            close(fd);
    const StandardStreamsClosed closed = PlatformOpenStandardStreams();
    int found = (closed.input ? kToldInput : 0) | (closed.output ? kToldOutput : 0) |
                (closed.error ? kToldError : 0);
    const int modes[3] = {O_RDONLY, O_WRONLY, O_WRONLY};
    for (int fd = 0; fd < 3; ++fd) {
        if (IsNullOpenFor(fd, modes[fd]))
            found |= kNull0 << fd;
        if (IsPipe(fd))
            found |= kKept0 << fd;
        if (PlatformStreamClosedAtStart(fd))
            found |= kStillClosed0 << fd;
    }
    if (open("/dev/null", O_RDONLY) > 2)
        found |= kNextAbove;
    return found;
}

// Runs FindInChild in a child process, which changes the descriptors of its
// own; the bits come back through a pipe above the three.
int RunWithClosed(int closedMask) {
    int report[2];
    if (pipe(report) != 0)
        return kChildFailed;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        const int found = FindInChild(closedMask);
        const bool sent = write(report[1], &found, sizeof found) == sizeof found;
        _exit(sent ? 0 : 1);
    }
    close(report[1]);
    int found = kChildFailed;
    if (child < 0 || read(report[0], &found, sizeof found) != sizeof found)
        found = kChildFailed;
    close(report[0]);
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return found;
}

} // namespace

// Each closed descriptor is told, opened on /dev/null for its direction and
// still counts as closed, so that no output written there is taken as
// written; each open one is left as it was; a file opened afterwards takes
// none of them, whichever were closed (the lowest free descriptor is what
// open() takes, so a gap below an open one is filled too).
TEST(StandardStreams, OpensTheClosedOnesOnDevNull) {
    const struct {
        int closedMask;
        const char* what;
    } cases[] = {{0, "none"},     {1, "input"},           {2, "output"},
                 {4, "error"},    {5, "input and error"}, {6, "output and error"},
                 {7, "all three"}};
    for (const auto& c : cases) {
        int expected = kNextAbove;
        for (int fd = 0; fd < 3; ++fd)
            expected |= c.closedMask & (1 << fd)
                            ? (1 << fd) | (kNull0 << fd) | (kStillClosed0 << fd)
                            : kKept0 << fd;
        EXPECT_EQ(RunWithClosed(c.closedMask), expected) << c.what << " closed";
    }
}

namespace {

// The child's part: standard output a pipe whose reader has gone, standard
// error the pipe given; prints more than a pipe holds (flushing it all
// before the end, or leaving the last of it for the end), marks the work
// done on the report descriptor, then ends as PlatformStatusAfterPrinting
// says.
[[noreturn]] void PrintIntoAGoneReader(bool flushedBeforeTheEnd, int error, int report) {
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[1], 1) < 0 || dup2(error, 2) < 0)
        _exit(100);
    close(ends[0]);
    close(ends[1]);
    PlatformOpenStandardStreams();
    for (int line = 0; line < 20000; ++line)
        std::printf("line %d of what the program prints\n", line);
    if (flushedBeforeTheEnd)
        std::fflush(stdout);
    const char done = 'd';
    if (write(report, &done, 1) != 1)
        _exit(101);
    _exit(PlatformStatusAfterPrinting("printer", 0, false));
}

} // namespace

// A reader of what a program prints that goes away ends the printing, not
// the program: it does its work to the end, then ends quietly with the
// status of a command a closed pipe ends (128 + SIGPIPE), whether stdio
// met the gone reader before the end or in the last flush.
TEST(StandardStreams, AReaderGoneEndsThePrintingQuietlyWithAClosedPipesStatus) {
    for (const bool flushedBeforeTheEnd : {true, false}) {
        SCOPED_TRACE(flushedBeforeTheEnd ? "flushed before the end" : "flushed at the end");
        int error[2], report[2];
        ASSERT_EQ(pipe(error), 0);
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(error[0]);
            close(report[0]);
            PrintIntoAGoneReader(flushedBeforeTheEnd, error[1], report[1]);
        }
        close(error[1]);
        close(report[1]);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        char said[256];
        const ssize_t saidBytes = read(error[0], said, sizeof said);
        char done = 0;
        const ssize_t doneBytes = read(report[0], &done, 1);
        close(error[0]);
        close(report[0]);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGPIPE);
        EXPECT_EQ(doneBytes, 1) << "the work was not done";
        EXPECT_EQ(saidBytes, 0) << std::string(said, size_t(std::max<ssize_t>(saidBytes, 0)));
    }
}
