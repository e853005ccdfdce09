#include "engine/platform/QN_StandardStreams.h"

#include <cerrno>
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
