#include "engine/platform/QN_FileIO.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
constexpr size_t kMarkerLength = sizeof kTemporaryMarker - 1;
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
    return IsSaveTemporaryName(entry) &&
           entry.size() == TemporaryPrefix(name).size() + kTemporaryLetters &&
           entry.compare(0, name.size() + 1, "." + name) == 0;
}

bool StartedBefore(const timespec& t, const timespec& start) {
    return t.tv_sec < start.tv_sec || (t.tv_sec == start.tv_sec && t.tv_nsec < start.tv_nsec);
}

// Whether a save holds the temporary: every save locks its own from its
// making to its rename. A file system without locks answers no.
bool InUse(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return false;
    return errno == EWOULDBLOCK;
}

// Removes what saves of this file killed part-way left behind: regular
// files of the temporaries' exact form, last written before this process
// started, that no save holds. The folder is a path ending in '/', or empty
// for the working folder. No listing shows a temporary, so nothing was ever
// chosen or saved into one of these.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, name))
            continue;
        const std::string stale = folder + entry->d_name;
        const int fd = open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            StartedBefore(info.st_mtim, kProcessStart) && !InUse(fd))
            unlink(stale.c_str());
        close(fd);
    }
    closedir(dir);
}

// Puts the temporary in place: over the old file, or, for a new file, only
// where nothing has taken its name (EEXIST then): the rename's no-replace
// flag, else a hard link, which never replaces either.
int PutInPlace(const std::string& temp, const std::string& path, bool replace) {
    if (replace)
        return rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (link(temp.c_str(), path.c_str()) != 0)
        return errno;
    unlink(temp.c_str());
    return 0;
}

OSErr WriteWhole(const std::string& path, const uint8_t* bytes, size_t size, bool replace) {
    const size_t slash = path.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = path.substr(0, nameAt);
    const std::string name = path.substr(nameAt);
    RemoveStaleTemporaries(folder, name);
    std::string temp = folder + TemporaryPrefix(name) + std::string(kTemporaryLetters, 'X');
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return ErrnoToOSErr(errno);
    // The lock is held by a second descriptor of the same open file until
    // the temporary is in place, so the close below, which can report a
    // failed write, does not let it go.
    flock(fd, LOCK_EX | LOCK_NB);
    const int held = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    mode_t mode = 0644;
    struct stat old;
    if (replace && stat(path.c_str(), &old) == 0)
        mode = old.st_mode & 07777;
    const bool flush = gFlushSaves.load(std::memory_order_relaxed);
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes, size) && (!flush || fsync(fd) == 0);
    int error = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        error = PutInPlace(temp, path, replace);
        ok = error == 0;
    }
    if (!ok)
        unlink(temp.c_str());
    if (held >= 0)
        close(held);
    return ok ? noErr : ErrnoToOSErr(error);
}

} // namespace

void SetSaveFlushing(bool flush) {
    gFlushSaves.store(flush, std::memory_order_relaxed);
}

OSErr WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t size) {
    return WriteWhole(path, bytes, size, true);
}

OSErr WriteNewFileAtomically(const std::string& path, const uint8_t* bytes, size_t size) {
    return WriteWhole(path, bytes, size, false);
}

bool IsSaveTemporaryName(const std::string& name) {
    // '.', a name of at least one character, the marker, the letters.
    if (name.size() < 2 + kMarkerLength + kTemporaryLetters || name[0] != '.')
        return false;
    const size_t markerAt = name.size() - kTemporaryLetters - kMarkerLength;
    if (name.compare(markerAt, kMarkerLength, kTemporaryMarker) != 0)
        return false;
    return std::all_of(name.end() - std::ptrdiff_t(kTemporaryLetters), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}
