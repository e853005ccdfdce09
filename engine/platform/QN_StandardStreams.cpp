#include "engine/platform/QN_StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool IsClosed(int fd) {
    return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

// Opens /dev/null on the closed descriptor fd. The lower ones are open by
// now, so open() answers fd itself; another answer is moved there.
void OpenNullOn(int fd, int flags) {
    const int opened = open("/dev/null", flags);
    if (opened < 0 || opened == fd)
        return;
    dup2(opened, fd);
    close(opened);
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

} // namespace

StandardStreamsClosed PlatformOpenStandardStreams() {
    StandardStreamsClosed closed;
    closed.input = IsClosed(STDIN_FILENO);
    if (closed.input)
        OpenNullOn(STDIN_FILENO, O_RDONLY);
    closed.output = IsClosed(STDOUT_FILENO);
    if (closed.output)
        OpenNullOn(STDOUT_FILENO, O_WRONLY);
    closed.error = IsClosed(STDERR_FILENO);
    if (closed.error)
        OpenNullOn(STDERR_FILENO, O_WRONLY);
    return closed;
}

int PlatformStatusAfterPrinting(const char* program, int status, bool outputClosed) {
    if (status != 0)
        return status;
    if (outputClosed) {
        std::fprintf(stderr, "%s: cannot write the output: standard output is closed\n", program);
        return 1;
    }
    if (const int error = FlushStandardOutput(); error != 0) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(error));
        return 1;
    }
    return status;
}
