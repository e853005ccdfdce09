#include "engine/platform/QN_FileIO.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OSErr ErrnoToOSErr(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return fnfErr;
    case EACCES:
    case EPERM:
        return permErr;
    case EROFS:
        return wPrErr;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // past the file-size limit: no more room for it
        return dskFulErr;
    case EEXIST:
        return dupFNErr;
    case ENAMETOOLONG:
        return bdNamErr;
    case ENOMEM:
        return memFullErr;
    default:
        return ioErr;
    }
}

OSErr OpenRegularFile(const std::string& path, int flags, int* fd) {
    // Without O_NONBLOCK opening a named pipe waits for a writer forever.
    *fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0)
        return ErrnoToOSErr(errno);
    struct stat info;
    OSErr err = noErr;
    if (fstat(*fd, &info) != 0)
        err = ErrnoToOSErr(errno);
    else if (S_ISDIR(info.st_mode))
        err = notAFileErr;
    else if (!S_ISREG(info.st_mode))
        err = notRegularFileErr;
    else if (fcntl(*fd, F_SETFL, fcntl(*fd, F_GETFL) & ~O_NONBLOCK) != 0)
        err = ErrnoToOSErr(errno);
    if (err != noErr) {
        close(*fd);
        *fd = -1;
    }
    return err;
}

OSErr ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    int fd = -1;
    if (const OSErr err = OpenRegularFile(path, O_RDONLY, &fd); err != noErr)
        return err;
    uint8_t chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            OSErr err = ErrnoToOSErr(errno);
            close(fd);
            bytes.clear();
            return err;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    close(fd);
    return noErr;
}

namespace {

std::atomic<bool> gFlushSaves{true};

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// A save's temporary file is the file's name, this marker and six letters
// or digits from mkostemp: a pattern no name of the user's is likely to
// match, so the stale ones can be removed safely.
constexpr char kTemporaryMarker[] = ".saving-";
constexpr size_t kTemporaryLetters = 6;

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    const std::string prefix = name + kTemporaryMarker;
    if (entry.size() != prefix.size() + kTemporaryLetters ||
        entry.compare(0, prefix.size(), prefix))
        return false;
    return std::all_of(entry.begin() + std::ptrdiff_t(prefix.size()), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes what saves of this file killed part-way left behind.
void RemoveStaleTemporaries(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, name))
            continue;
        const std::string stale = folder + (slash == std::string::npos ? "/" : "") + entry->d_name;
        struct stat info;
        if (lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            unlink(stale.c_str());
    }
    closedir(dir);
}

} // namespace

void SetSaveFlushing(bool flush) {
    gFlushSaves.store(flush, std::memory_order_relaxed);
}

OSErr WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t size) {
    RemoveStaleTemporaries(path);
    std::string temp = path + kTemporaryMarker + std::string(kTemporaryLetters, 'X');
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return ErrnoToOSErr(errno);
    mode_t mode = 0644;
    struct stat old;
    if (stat(path.c_str(), &old) == 0)
        mode = old.st_mode & 07777;
    const bool flush = gFlushSaves.load(std::memory_order_relaxed);
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes, size) && (!flush || fsync(fd) == 0);
    int error = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        return ErrnoToOSErr(error);
    }
    return noErr;
}
