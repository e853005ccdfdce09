#include "tests/support/ReadOnlyBindMount.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool WriteText(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool WriteFile(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = WriteText(fd, text);
    close(fd);
    return written;
}

std::string Failed(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

// A mount namespace of the process's own; without the right to make one
// (not root), a user namespace too, in which the process may mount, its
// user and group mapped to themselves so files keep their owners.
std::string EnterOwnMountNamespace() {
    if (unshare(CLONE_NEWNS) == 0)
        return {};
    if (errno != EPERM)
        return Failed("unshare(CLONE_NEWNS)");
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return Failed("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
    if (!WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        return Failed("mapping the user into the new namespace");
    return {};
}

// The flags of the mount the folder lies on that a remount must keep: in a
// user namespace the kernel refuses to drop those it inherited.
unsigned long KeptMountFlags(const std::string& folder) {
    struct statvfs info;
    if (statvfs(folder.c_str(), &info) != 0)
        return 0;
    unsigned long flags = 0;
    const struct {
        unsigned long st;
        unsigned long ms;
    } kinds[] = {{ST_NOSUID, MS_NOSUID},         {ST_NODEV, MS_NODEV},
                 {ST_NOEXEC, MS_NOEXEC},         {ST_NOATIME, MS_NOATIME},
                 {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    for (const auto& kind : kinds)
        if (info.f_flag & kind.st)
            flags |= kind.ms;
    return flags;
}

// Empty once the folder is bind-mounted read-only over itself, else why not.
std::string MountReadOnlyOverItself(const std::string& folder) {
    if (std::string why = EnterOwnMountNamespace(); !why.empty())
        return why;
    // The mounts made here must not reach the mounts they were copied from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return Failed("making / private");
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return Failed("bind-mounting the folder");
    const unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY | KeptMountFlags(folder);
    if (mount(nullptr, folder.c_str(), nullptr, flags, nullptr) != 0)
        return Failed("remounting the folder read-only");
    return {};
}

// The child's side: "ran\n" and the body's answer, or "refused\n" and why.
[[noreturn]] void RunChild(int out, const std::string& folder,
                           const std::function<std::string()>& body) {
    const std::string refusal = MountReadOnlyOverItself(folder);
    const std::string report = refusal.empty() ? "ran\n" + body() : "refused\n" + refusal;
    _exit(WriteText(out, report) ? 0 : 1);
}

std::string ReadAll(int fd) {
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return text;
        text.append(chunk, size_t(n));
    }
}

} // namespace

BindMountRun RunOverReadOnlyBindMount(const std::string& folder,
                                      const std::function<std::string()>& body) {
    BindMountRun run;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        run.answer = Failed("pipe2");
        return run;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        RunChild(ends[1], folder, body);
    }
    close(ends[1]);
    const std::string report = child > 0 ? ReadAll(ends[0]) : std::string();
    close(ends[0]);
    if (child < 0) {
        run.answer = Failed("fork");
        return run;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const size_t line = report.find('\n');
    const std::string kind = report.substr(0, line);
    const std::string text = line == std::string::npos ? "" : report.substr(line + 1);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.answer = "the child ended with status " + std::to_string(status);
    } else if (kind == "refused") {
        run.refusal = "no read-only bind mount can be made here (" + text + ")";
    } else {
        run.ran = kind == "ran";
        run.answer = text;
    }
    return run;
}
