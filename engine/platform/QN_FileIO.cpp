#include "engine/platform/QN_FileIO.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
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
    case ELOOP:
        return linkLoopErr;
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

// A save's temporary file is hidden: a '.', the file's name, this marker
// and six letters or digits from mkostemp (".Prefs.qn-save~a1B2c3"), a form
// no name a user types is likely to take, so the stale ones can be removed
// safely.
constexpr char kTemporaryMarker[] = ".qn-save~";
constexpr size_t kTemporaryLetters = 6;

// When this process started: a temporary older than that is what a killed
// save left; a newer one may be the save in progress of another copy of the
// program, and stays. A file's times come from the kernel's coarse clock,
// which can lag the precise one by a few milliseconds, so the start is read
// from that clock and set a second back: a file written just after the start
// must never count as older than it.
const timespec kProcessStart = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    now.tv_sec -= 1;
    return now;
}();

std::string TemporaryPrefix(const std::string& name) {
    return "." + name + kTemporaryMarker;
}

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    const std::string prefix = TemporaryPrefix(name);
    if (entry.size() != prefix.size() + kTemporaryLetters ||
        entry.compare(0, prefix.size(), prefix))
        return false;
    return std::all_of(entry.begin() + std::ptrdiff_t(prefix.size()), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool StartedBefore(const timespec& t, const timespec& start) {
    return t.tv_sec < start.tv_sec || (t.tv_sec == start.tv_sec && t.tv_nsec < start.tv_nsec);
}

// Removes what saves of this file killed part-way left behind: regular
// files of the temporaries' exact form, last written before this process
// started. The folder is a path ending in '/', or empty for the working
// folder.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, name))
            continue;
        const std::string stale = folder + entry->d_name;
        struct stat info;
        if (lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            StartedBefore(info.st_mtim, kProcessStart))
            unlink(stale.c_str());
    }
    closedir(dir);
}

// Puts the temporary in the file's place without replacing an item already
// there (EEXIST): the rename's no-replace flag, else a hard link, which
// never replaces either.
int PlaceNew(const std::string& temp, const std::string& path) {
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (link(temp.c_str(), path.c_str()) != 0)
        return errno;
    unlink(temp.c_str());
    return 0;
}

// The file's bytes into a temporary of its folder, which then takes the
// file's place: over the old file, or only where there is none.
OSErr WriteThroughTemporary(const std::string& path, const uint8_t* bytes, size_t size,
                            bool replace) {
    const size_t slash = path.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = path.substr(0, nameAt);
    const std::string name = path.substr(nameAt);
    RemoveStaleTemporaries(folder, name);
    std::string temp = folder + TemporaryPrefix(name) + std::string(kTemporaryLetters, 'X');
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
    if (ok) {
        error =
            replace ? (rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno) : PlaceNew(temp, path);
        ok = error == 0;
    }
    if (!ok) {
        unlink(temp.c_str());
        return ErrnoToOSErr(error);
    }
    return noErr;
}

} // namespace

void SetSaveFlushing(bool flush) {
    gFlushSaves.store(flush, std::memory_order_relaxed);
}

OSErr WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t size) {
    return WriteThroughTemporary(path, bytes, size, true);
}

OSErr CreateFileAtomically(const std::string& path, const uint8_t* bytes, size_t size) {
    return WriteThroughTemporary(path, bytes, size, false);
}
