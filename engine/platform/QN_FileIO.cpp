#include "engine/platform/QN_FileIO.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_GivenDescriptors.h"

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
    case EXDEV:
        return diffVolErr;
    default:
        return ioErr;
    }
}

namespace {

// Why an item of the kind is not read as a file: noErr for a regular file.
OSErr ReadableKind(mode_t mode) {
    if (S_ISREG(mode))
        return noErr;
    return S_ISDIR(mode) ? notAFileErr : notRegularFileErr;
}

} // namespace

OSErr OpenRegularFile(const std::string& path, int flags, int* fd) {
    *fd = -1;
    // The kind is settled from the path, the links followed as the open
    // follows them, before anything is opened: an open of a named pipe,
    // even one that does not wait, lets go a program waiting at its other
    // end (a writer, or a reader where it is opened for writing too), and
    // an open of a device is a request to its driver.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return ErrnoToOSErr(errno);
    if (const OSErr err = ReadableKind(info.st_mode); err != noErr)
        return err;
    // The item may be replaced before the open: O_NONBLOCK keeps a pipe put
    // there meanwhile from holding the open, and what was opened is looked
    // at again.
    *fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0) {
        // A socket cannot be opened at all, nor a device without its driver
        // (ENXIO, ENODEV): said as what it is, not as a disk that failed.
        const int error = errno;
        if ((error == ENXIO || error == ENODEV) && stat(path.c_str(), &info) == 0 &&
            !S_ISREG(info.st_mode))
            return ReadableKind(info.st_mode);
        return ErrnoToOSErr(error);
    }
    OSErr err = fstat(*fd, &info) != 0 ? ErrnoToOSErr(errno) : ReadableKind(info.st_mode);
    if (err == noErr && fcntl(*fd, F_SETFL, fcntl(*fd, F_GETFL) & ~O_NONBLOCK) != 0)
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

int MakeTemporary(char* pathTemplate) {
    return mkostemp(pathTemplate, O_CLOEXEC);
}

int RenameNoReplace(const char* from, const char* to) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

SaveCalls gCalls = SystemSaveCalls();

// The process's umask. /proc/self/status shows it (kernels from 4.7 on);
// umask() can only read it by setting it, and a file another thread makes
// in that moment takes the mask set then, so it is only the fallback, and
// sets the narrowest mask for that moment: such a file may come out too
// private, never wider than the user asked.
mode_t CurrentUmask() {
    std::vector<uint8_t> status;
    if (ReadWholeFile("/proc/self/status", status) == noErr) {
        const std::string text(status.begin(), status.end());
        const size_t line = text.find("\nUmask:");
        if (line != std::string::npos)
            return mode_t(std::strtoul(text.c_str() + line + 7, nullptr, 8) & 0777);
    }
    const mode_t mask = umask(077);
    umask(mask);
    return mask;
}

// The permissions of a new file: what the umask leaves of read and write
// for all, as for a file open() makes.
mode_t NewFileMode() {
    return 0666 & ~CurrentUmask();
}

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
// A file's name up to this room leaves its temporary within the longest
// name a file system takes; a longer one is cut (below).
constexpr size_t kNameRoom = kMaxFileNameBytes - 1 - kMarkerLength - kTemporaryLetters;
// Temporaries made for one save before it gives up: each lost one was taken
// by another program's clean-up in the moment before its lock.
constexpr int kTemporaryAttempts = 8;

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

// The whole name as 16 hexadecimal digits (64-bit FNV-1a).
std::string NameMark(const std::string& name) {
    uint64_t hash = 14695981039346656037u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211u;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

// ".NAME.qn-save~", to which mkostemp adds the letters. A name longer than
// kNameRoom bytes (80 CJK characters are 240) would make a temporary name
// the file system refuses: it is cut at the start of a UTF-8 character and
// followed by '~' and a mark of the whole name, so that the temporaries of
// two long names alike at their start stay apart.
std::string TemporaryPrefix(const std::string& name) {
    if (name.size() <= kNameRoom)
        return "." + name + kTemporaryMarker;
    const std::string mark = "~" + NameMark(name);
    size_t cut = kNameRoom - mark.size();
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return "." + name.substr(0, cut) + mark + kTemporaryMarker;
}

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    const std::string prefix = TemporaryPrefix(name);
    return IsSaveTemporaryName(entry) && entry.size() == prefix.size() + kTemporaryLetters &&
           entry.compare(0, prefix.size(), prefix) == 0;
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
        // Only a regular file is opened to see whether a save holds it: an
        // open of a pipe of this name would let go what waits at its other
        // end.
        struct stat info;
        if (lstat(stale.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const int fd = open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            StartedBefore(info.st_mtim, kProcessStart) && !InUse(fd))
            unlink(stale.c_str());
        close(fd);
    }
    closedir(dir);
}

// Whether the path still names the open file.
bool StillNamed(int fd, const std::string& path) {
    struct stat open, named;
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Makes the save's temporary, locked: its descriptor, or -1 with errno set.
// A clean-up by another copy of the program removes only temporaries it
// finds unlocked, and older than its start: one made here can be taken in
// the moment before its lock when this process stalls that long. It is then
// made again, under a new name; once locked (a file system without locks
// aside) it is the save's until its end.
int MakeLockedTemporary(const std::string& prefix, std::string* temp) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        *temp = prefix + std::string(kTemporaryLetters, 'X');
        const int fd = gCalls.makeTemporary(temp->data());
        if (fd < 0)
            return -1;
        // A lock held already is a clean-up's, which removes the file.
        const bool lost =
            (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) || !StillNamed(fd, *temp);
        if (!lost)
            return fd;
        close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// The file system offers no rename that keeps an item of the new name.
bool NoReplaceRenameMissing(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// The file system makes no hard links.
bool HardLinksMissing(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// Puts a new file's temporary in place only where nothing has taken its
// name (EEXIST then): the rename's no-replace flag, else a hard link, which
// never replaces either. Answers 0 or the errno.
int PutNewFileInPlace(const char* temp, const char* path) {
    if (gCalls.renameNoReplace(temp, path) == 0)
        return 0;
    if (!NoReplaceRenameMissing(errno))
        return errno;
    if (gCalls.link(temp, path) == 0) {
        unlink(temp);
        return 0;
    }
    if (!HardLinksMissing(errno))
        return errno;
    // A file system with neither (some FUSE and shared-folder ones) can only
    // rename over: the name is checked first. An item another program makes
    // under it between the check and the rename is replaced; nothing
    // narrower exists on such a file system, and without this no new file
    // could be made there at all.
    struct stat item;
    if (lstat(path, &item) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return gCalls.rename(temp, path) == 0 ? 0 : errno;
}

// Links a chain may pass through before it counts as a loop, as the
// kernel counts them.
constexpr int kMaxLinks = 40;

// The folder part of a path, with its closing '/' ("" for a bare name, in
// the working folder): what a name in the same folder is added to.
std::string FolderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Replaces the path of a link with the path it leads to, taken from the
// link's folder when relative: 0, or the errno of a link that cannot be
// read (the path then left as it is).
int FollowOneLink(std::string* at) {
    std::string text(PATH_MAX, '\0');
    const ssize_t length = readlink(at->c_str(), text.data(), text.size());
    if (length < 0)
        return errno;
    text.resize(size_t(length));
    *at = text.starts_with('/') ? text : FolderPart(*at) + text;
    return 0;
}

// What a save may replace: a regular file. A folder (notAFileErr) or a
// pipe, socket or device (notRegularFileErr) never is: renaming a file over
// one would take its place, and a reader waiting on a pipe would wait for
// ever.
OSErr ReplaceableKind(mode_t mode) {
    if (S_ISREG(mode))
        return noErr;
    return S_ISDIR(mode) ? notAFileErr : notRegularFileErr;
}

// The end of a chain of links that leads to nothing: the name the last
// link gives, where a save makes the file, as the shell's ">" does. Its
// folder must be there (brokenLinkErr otherwise). Relative links are
// taken from the folder of the link.
OSErr DanglingLinkEnd(const std::string& path, std::string* end) {
    std::string at = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat item;
        if (lstat(at.c_str(), &item) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                return ErrnoToOSErr(errno);
            const std::string folder = FolderPart(at);
            struct stat above;
            if (stat(folder.empty() ? "." : folder.c_str(), &above) != 0 || !S_ISDIR(above.st_mode))
                return brokenLinkErr;
            *end = at;
            return noErr;
        }
        if (!S_ISLNK(item.st_mode)) {
            // Made by another program since the chain was found to lead
            // nowhere.
            *end = at;
            return ReplaceableKind(item.st_mode);
        }
        if (const int error = FollowOneLink(&at); error != 0)
            return ErrnoToOSErr(error);
    }
    return linkLoopErr;
}

// The file a save that replaces the path writes: the path itself, or,
// where it is a link or a chain of links (/dev/stdout, /proc/self/fd/1),
// the file the chain leads to, found by its real path, so that the link
// stays and the file it names is replaced. Nothing is opened: a pipe, a
// socket, a device or a folder, at the path or at the chain's end, is
// refused as it stands.
OSErr ReplacedFilePath(const std::string& path, std::string* target) {
    *target = path;
    struct stat item;
    if (lstat(path.c_str(), &item) != 0)
        // Nothing there: a new file, whose temporary finds its folder.
        return errno == ENOENT ? noErr : ErrnoToOSErr(errno);
    if (!S_ISLNK(item.st_mode))
        return ReplaceableKind(item.st_mode);
    struct stat file;
    if (stat(path.c_str(), &file) != 0)
        return errno == ENOENT || errno == ENOTDIR ? DanglingLinkEnd(path, target)
                                                   : ErrnoToOSErr(errno);
    if (const OSErr err = ReplaceableKind(file.st_mode); err != noErr)
        return err;
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return errno == ENOENT ? brokenLinkErr : ErrnoToOSErr(errno);
    *target = real;
    free(real);
    // A link of /proc/self/fd to a file deleted since it was opened names
    // no path that leads to that file.
    struct stat named;
    if (lstat(target->c_str(), &named) != 0 || named.st_dev != file.st_dev ||
        named.st_ino != file.st_ino)
        return brokenLinkErr;
    return noErr;
}

// A number as a descriptor folder names its entries: decimal digits only,
// as /proc shows them. -1 for anything else.
int DescriptorNumber(const std::string& name) {
    int fd = -1;
    if (name.empty() || name.size() > 9 ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    std::from_chars(name.data(), name.data() + name.size(), fd);
    return fd;
}

// Whether the folder (a path; empty for the working folder) is this
// process's own table of descriptors: /proc/PID/fd, or a thread's
// /proc/PID/task/TID/fd, PID being this process's, on a proc file system
// (/proc/self/fd, /dev/fd and /proc/thread-self/fd lead there). Another
// process's table is not: its descriptors are not this program's to
// write into.
bool OwnDescriptorFolder(const std::string& folder) {
    char* real = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (!real)
        return false;
    const std::string path = real;
    free(real);
    struct statfs kind;
    if (statfs(path.c_str(), &kind) != 0 || kind.f_type != PROC_SUPER_MAGIC)
        return false;
    const std::string pid = "/" + std::to_string(getpid());
    if (path.ends_with(pid + "/fd"))
        return true;
    const size_t task = path.rfind(pid + "/task/");
    if (task == std::string::npos)
        return false;
    const size_t tid = task + pid.size() + 6;
    return path.size() > tid + 3 && path.ends_with("/fd") &&
           DescriptorNumber(path.substr(tid, path.size() - tid - 3)) >= 0;
}

// The descriptor the item at the path is the entry of, in this process's
// table, where it is one the program was given at its start and the entry
// leads to the very file it holds: -1 otherwise. A descriptor the program
// opened for itself (a data file, the window system's socket) is no output
// a caller could have meant, whatever number it took.
int DescriptorEntry(const std::string& at) {
    const std::string folder = FolderPart(at);
    const int fd = DescriptorNumber(at.substr(folder.size()));
    if (fd < 0 || !OwnDescriptorFolder(folder) || !PlatformDescriptorGiven(fd))
        return -1;
    struct stat held, named;
    if (fstat(fd, &held) != 0 || stat(at.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino)
        return -1;
    return fd;
}

// Why an output cannot be written into the descriptor, before anything is:
// a folder (notAFileErr), a descriptor open only for reading (or only as a
// path), or a standard stream closed at the start and on /dev/null since,
// where what is written would be lost.
OSErr DescriptorRefusal(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0)
        return closedOutputErr;
    if (S_ISDIR(info.st_mode))
        return notAFileErr;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0)
        return closedOutputErr;
    if ((flags & O_PATH) != 0 || (flags & O_ACCMODE) == O_RDONLY)
        return readOnlyOutputErr;
    if (PlatformStreamClosedAtStart(fd))
        return closedOutputErr;
    return noErr;
}

// The platform error for a failed write into a descriptor.
OSErr DescriptorWriteError(int error) {
    switch (error) {
    case EPIPE:
        return readerGoneErr;
    case EBADF:
        return readOnlyOutputErr;
    case EISDIR:
        return notAFileErr;
    case EACCES:
    case EPERM:
        // The descriptor refused it, not a folder.
        return wrPermErr;
    default:
        return ErrnoToOSErr(error);
    }
}

// How often a wait for room in a descriptor looks whether a quit signal
// came, in milliseconds.
constexpr int kQuitCheckInterval = 100;

// Waits until the descriptor takes more: noErr, or quitSignalledErr once a
// quit signal came (PlatformQuitSignalled), so that a reader that stopped
// reading never holds a program asked to quit.
OSErr WaitForRoom(int fd) {
    for (;;) {
        pollfd ready{fd, POLLOUT, 0};
        const int n = poll(&ready, 1, kQuitCheckInterval);
        if (n > 0)
            return noErr;
        if (n < 0 && errno != EINTR)
            return DescriptorWriteError(errno);
        if (PlatformQuitSignalled())
            return quitSignalledErr;
    }
}

// Writes the bytes into the descriptor as it stands, as a program writes
// its standard output: at its offset, or at the end where it was opened to
// append, or into the pipe, terminal or device it is; nothing is truncated
// or replaced. What the program printed through stdio before is flushed
// first, so that it comes before the output where both go to one place.
// Into what can keep a write waiting (a pipe, socket, terminal or device,
// blocking or left non-blocking by whoever passed it) each part waits for
// room first and is at most PIPE_BUF bytes, which then go in without
// waiting: a quit signal ends the wait.
OSErr WriteIntoDescriptor(int fd, const uint8_t* bytes, size_t size) {
    std::fflush(nullptr);
    struct stat info;
    const bool mayWait = fstat(fd, &info) != 0 || !S_ISREG(info.st_mode);
    while (size > 0) {
        if (mayWait) {
            if (const OSErr err = WaitForRoom(fd); err != noErr)
                return err;
        }
        const ssize_t n = write(fd, bytes, mayWait ? std::min(size, size_t(PIPE_BUF)) : size);
        if (n > 0) {
            bytes += n;
            size -= size_t(n);
        } else if (n == 0) {
            return ioErr;
        } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            return DescriptorWriteError(errno);
        }
    }
    return noErr;
}

} // namespace

std::string SavedFilePath(const std::string& path) {
    std::string target;
    return ReplacedFilePath(path, &target) == noErr ? target : path;
}

int GivenDescriptor(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        if (const int fd = DescriptorEntry(at); fd >= 0)
            return fd;
        struct stat item;
        if (lstat(at.c_str(), &item) != 0 || !S_ISLNK(item.st_mode))
            return -1;
        if (FollowOneLink(&at) != 0)
            return -1;
    }
    return -1;
}

OSErr CheckOutputFile(const std::string& path) {
    if (const int fd = GivenDescriptor(path); fd >= 0)
        return DescriptorRefusal(fd);
    return CheckFileSave(path);
}

OSErr WriteOutputFile(const std::string& path, const uint8_t* bytes, size_t size) {
    const int fd = GivenDescriptor(path);
    if (fd < 0)
        return WriteFileAtomically(path, bytes, size);
    if (const OSErr err = DescriptorRefusal(fd); err != noErr)
        return err;
    return WriteIntoDescriptor(fd, bytes, size);
}

OSErr CheckFileSave(const std::string& path) {
    if (path.empty())
        return bdNamErr;
    std::string target;
    if (const OSErr err = ReplacedFilePath(path, &target); err != noErr)
        return err;
    return CheckSaveFolder(FolderPart(target));
}

OSErr CheckSaveFolder(const std::string& folder) {
    if (gCalls.access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0)
        return noErr;
    return errno == ENOENT || errno == ENOTDIR ? dirNFErr : ErrnoToOSErr(errno);
}

SaveCalls SystemSaveCalls() {
    return SaveCalls{MakeTemporary, RenameNoReplace, link, rename, access};
}

void SetSaveCalls(const SaveCalls& calls) {
    gCalls = calls;
}

FileSave::~FileSave() {
    Abandon();
}

OSErr FileSave::Begin(const std::string& path, bool replace) {
    Abandon();
    // An empty name names no file (its temporary would be made in the
    // working folder, for nothing).
    if (path.empty())
        return bdNamErr;
    // A new file is put in place only where nothing has its name, a link
    // included; that is settled by the rename.
    std::string target = path;
    if (replace) {
        if (const OSErr err = ReplacedFilePath(path, &target); err != noErr)
            return err;
    }
    // The temporary sits beside the file it replaces, so that the rename
    // stays on one file system.
    const std::string folder = FolderPart(target);
    const std::string name = target.substr(folder.size());
    RemoveStaleTemporaries(folder, name);
    const int fd = MakeLockedTemporary(folder + TemporaryPrefix(name), &temp_);
    if (fd < 0)
        return ErrnoToOSErr(errno);
    fd_ = fd;
    path_ = target;
    replace_ = replace;
    // The lock is held by a second descriptor of the same open file until
    // the temporary is in place, so the close in Finish, which can report a
    // failed write, does not let it go.
    held_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    // A file saved over keeps its own permissions.
    struct stat old;
    const mode_t mode =
        replace && stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : NewFileMode();
    if (fchmod(fd_, mode) != 0) {
        const int error = errno;
        Abandon();
        return ErrnoToOSErr(error);
    }
    return noErr;
}

OSErr FileSave::BeginOutput(const std::string& path) {
    Abandon();
    const int fd = GivenDescriptor(path);
    if (fd < 0)
        return Begin(path, true);
    if (const OSErr err = DescriptorRefusal(fd); err != noErr)
        return err;
    into_ = fd;
    return noErr;
}

OSErr FileSave::Write(const uint8_t* bytes, size_t size) {
    if (into_ >= 0)
        return WriteIntoDescriptor(into_, bytes, size);
    if (fd_ < 0)
        return paramErr;
    return WriteAll(fd_, bytes, size) ? noErr : ErrnoToOSErr(errno);
}

OSErr FileSave::Finish() {
    if (into_ >= 0) {
        // Everything is in the descriptor already; it stays open, as the
        // program holds it.
        into_ = -1;
        return noErr;
    }
    if (fd_ < 0)
        return paramErr;
    const bool flush = gFlushSaves.load(std::memory_order_relaxed);
    int error = flush && fsync(fd_) != 0 ? errno : 0;
    if (close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    if (error == 0)
        error = replace_ ? (gCalls.rename(temp_.c_str(), path_.c_str()) == 0 ? 0 : errno)
                         : PutNewFileInPlace(temp_.c_str(), path_.c_str());
    if (error == 0)
        temp_.clear();
    Abandon();
    return error == 0 ? noErr : ErrnoToOSErr(error);
}

void FileSave::Abandon() {
    if (fd_ >= 0)
        close(fd_);
    if (!temp_.empty())
        unlink(temp_.c_str());
    if (held_ >= 0)
        close(held_);
    fd_ = held_ = into_ = -1;
    temp_.clear();
    path_.clear();
}

void SetSaveFlushing(bool flush) {
    gFlushSaves.store(flush, std::memory_order_relaxed);
}

namespace {

OSErr WriteWhole(const std::string& path, const uint8_t* bytes, size_t size, bool replace) {
    FileSave save;
    OSErr err = save.Begin(path, replace);
    if (err == noErr)
        err = save.Write(bytes, size);
    return err == noErr ? save.Finish() : err;
}

} // namespace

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
