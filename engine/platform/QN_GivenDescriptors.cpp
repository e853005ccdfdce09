#include "engine/platform/QN_GivenDescriptors.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct GivenDescriptor {
    int fd;
    dev_t device;
    ino_t inode;
};

// Written once, at the start, before any other thread runs.
std::vector<GivenDescriptor> gGiven;
StandardStreamsClosed gClosedAtStart;

} // namespace

void PlatformNoteGivenDescriptors(const StandardStreamsClosed& closed) {
    gClosedAtStart = closed;
    gGiven.clear();
    // Without /proc no path names a descriptor either, so none is noted.
    DIR* table = opendir("/proc/self/fd");
    if (!table)
        return;
    const int own = dirfd(table);
    while (const dirent* entry = readdir(table)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat info;
        if (end == entry->d_name || *end != '\0' || fd == own || fd < 0 || fd > 0x7fffffff ||
            fstat(int(fd), &info) != 0)
            continue;
        gGiven.push_back({int(fd), info.st_dev, info.st_ino});
    }
    closedir(table);
}

bool PlatformDescriptorGiven(int fd) {
    // A number the program closed and took again for a file of its own
    // holds another file.
    struct stat info;
    if (fstat(fd, &info) != 0)
        return false;
    return std::any_of(gGiven.begin(), gGiven.end(), [&](const GivenDescriptor& given) {
        return given.fd == fd && given.device == info.st_dev && given.inode == info.st_ino;
    });
}

bool PlatformStreamClosedAtStart(int fd) {
    switch (fd) {
    case STDIN_FILENO:
        return gClosedAtStart.input;
    case STDOUT_FILENO:
        return gClosedAtStart.output;
    case STDERR_FILENO:
        return gClosedAtStart.error;
    default:
        return false;
    }
}
