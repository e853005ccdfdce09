#include "engine/platform/QN_StandardStreams.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/QN_GivenDescriptors.h"

namespace {

// Opens /dev/null (with flags) on descriptor fd when it is closed: whether
// it was. The lower descriptors are open by now, so open() answers fd
// itself; another answer is moved there.
bool OpenNullIfClosed(int fd, int flags) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return false;
    const int opened = open("/dev/null", flags);
    if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
    }
    return true;
}

// Flushes stdio's standard output and answers why a write to it failed
// during the run: 0 when all of it was written. A failure stdio kept no
// reason for (an earlier write's) answers EIO.
int FlushStandardOutput() {
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    if (std::fflush(stdout) != 0)
        return errno != 0 ? errno : EIO;
    return failedBefore ? EIO : 0;
}

// Whether fd is a pipe or socket whose reader has gone. A failed write
// that stdio reported before the final flush kept no errno, so the pipe
// itself is asked: with no reader left, poll marks its writing end with an
// error (a pipe) or a hang-up (a socket).
bool ReaderGone(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)))
        return false;
    pollfd asked = {fd, POLLOUT, 0};
    return poll(&asked, 1, 0) == 1 && (asked.revents & (POLLERR | POLLHUP)) != 0;
}

} // namespace

StandardStreamsClosed PlatformOpenStandardStreams() {
    // In order: each is opened once those below it are.
    StandardStreamsClosed closed;
    closed.input = OpenNullIfClosed(STDIN_FILENO, O_RDONLY);
    closed.output = OpenNullIfClosed(STDOUT_FILENO, O_WRONLY);
    closed.error = OpenNullIfClosed(STDERR_FILENO, O_WRONLY);
    PlatformNoteGivenDescriptors(closed);
    std::signal(SIGPIPE, SIG_IGN);
    return closed;
}

int PlatformStatusAfterPrinting(const char* program, int status, bool outputClosed) {
    // A closed output is said before anything is flushed onto /dev/null.
    const int error = status == 0 && !outputClosed ? FlushStandardOutput() : 0;
    return PlatformStatusAfterPrinting(program, status, outputClosed, error);
}

int PlatformStatusAfterPrinting(const char* program, int status, bool outputClosed,
                                int writeError) {
    if (status != 0)
        return status;
    if (outputClosed) {
        std::fprintf(stderr, "%s: cannot write the output: standard output is closed\n", program);
        return 1;
    }
    if (writeError == 0)
        return status;
    if (writeError == EPIPE || ReaderGone(STDOUT_FILENO))
        return 128 + SIGPIPE;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(writeError));
    return 1;
}
