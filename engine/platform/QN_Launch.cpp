#include "engine/platform/QN_Launch.h"

#include <cstdio>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/QN_Platform.h"
#include "engine/platform/sdl/QN_SdlBackend.h"

extern char** environ;

OSErr PlatformOpenURL(const std::string& url) {
    if (PlatformCurrentBackend() == PlatformBackend::Headless) {
        std::fprintf(stderr, "open URL: %s\n", url.c_str());
        return noErr;
    }
    return SdlOpenURL(url) ? noErr : OSErr(-1);
}

OSErr PlatformLaunchProgram(const std::string& path, int32_t* pid) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return fnfErr;
    if (access(path.c_str(), X_OK) != 0)
        return permErr;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ) != 0)
        return permErr;
    if (pid)
        *pid = int32_t(child);
    return noErr;
}
