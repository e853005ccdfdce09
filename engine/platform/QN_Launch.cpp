#include "engine/platform/QN_Launch.h"

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/QN_Platform.h"
#include "engine/platform/sdl/QN_SdlBackend.h"

extern char** environ;

namespace {

// The program ignores SIGPIPE (PlatformOpenStandardStreams), and an ignored
// signal stays ignored across exec: a program started from here gets the
// default back, so that a pipe it writes into ends it as it expects.
// SDL starts the URL handler itself: the default is put back for the call,
// on the main thread, which is the only one that writes into pipes.
class DefaultBrokenPipes {
public:
    DefaultBrokenPipes() {
        struct sigaction defaults = {};
        defaults.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &defaults, &before_);
    }
    ~DefaultBrokenPipes() { sigaction(SIGPIPE, &before_, nullptr); }
    DefaultBrokenPipes(const DefaultBrokenPipes&) = delete;
    DefaultBrokenPipes& operator=(const DefaultBrokenPipes&) = delete;

private:
    struct sigaction before_ = {};
};

} // namespace

OSErr PlatformOpenURL(const std::string& url) {
    if (PlatformCurrentBackend() == PlatformBackend::Headless) {
        std::fprintf(stderr, "open URL: %s\n", url.c_str());
        return noErr;
    }
    const DefaultBrokenPipes defaults;
    return SdlOpenURL(url) ? noErr : OSErr(-1);
}

OSErr PlatformLaunchProgram(const std::string& path, int32_t* pid) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return fnfErr;
    if (access(path.c_str(), X_OK) != 0)
        return permErr;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    // The program's ignored SIGPIPE is not handed on.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return permErr;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    pid_t child = 0;
    const bool started =
        posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF) == 0 &&
        posix_spawn(&child, path.c_str(), nullptr, &attributes, argv, environ) == 0;
    posix_spawnattr_destroy(&attributes);
    if (!started)
        return permErr;
    if (pid)
        *pid = int32_t(child);
    return noErr;
}
