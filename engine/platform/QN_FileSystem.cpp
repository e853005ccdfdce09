#include "engine/platform/QN_FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unordered_map>

#include "engine/platform/QN_AppleSingle.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_ResourceStore.h"

namespace {

// Seconds from 1 January 1904 to 1 January 1970.
constexpr int64_t kMacEpochOffset = 2082844800;
constexpr int32_t kFirstFreeDirID = 16;
// Plenty for the AppleSingle headers this program writes and reads.
constexpr uint16_t kMaxContainerEntries = 256;
constexpr OSErr tmfoErr = -42; // too many files open
// Data forks take references the resource store does not hand out (it counts
// from 1), so a reference names one kind of fork only.
constexpr int16_t kFirstDataForkRef = 16384;

// ---- Paths -------------------------------------------------------------------

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

std::string JoinPath(const std::vector<std::string>& parts, size_t count) {
    if (count == 0)
        return "/";
    std::string path;
    for (size_t i = 0; i < count; ++i)
        path += "/" + parts[i];
    return path;
}

std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string result(real);
    free(real);
    return result;
}

// The path made absolute and plain: the longest existing leading part is
// taken by its real path, the rest joined as written.
std::string CanonicalPath(const std::string& path) {
    if (path.empty() || path[0] != '/')
        return {};
    const std::vector<std::string> parts = SplitPath(path);
    for (size_t count = parts.size() + 1; count-- > 0;) {
        std::string real = RealPath(JoinPath(parts, count));
        if (real.empty())
            continue;
        for (size_t i = count; i < parts.size(); ++i)
            real += (real == "/" ? "" : "/") + parts[i];
        return real;
    }
    return JoinPath(parts, parts.size());
}

std::string ParentPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The companion that keeps a plain file's Finder information.
std::string CompanionPath(const std::string& path) {
    return ParentPath(path) + "/._" + BaseName(path);
}

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// How a name's ':' is spelled on disk: U+F022, the private-use character
// that file servers also give the colon. It has no Mac Roman form, so no
// other name's character is spelled the same.
constexpr char kDiskColon[] = "\xEF\x80\xA2";
constexpr size_t kDiskColonBytes = sizeof kDiskColon - 1;

// The Mac Roman form of an on-disk name, when it has an exact one that fits
// an FSSpec. A ':' on disk is the '/' of the name, the classic Mac OS
// convention, and the disk's colon spelling is a ':' of the name.
bool MacNameOf(const std::string& utf8Name, Str63 name) {
    std::string swapped;
    swapped.reserve(utf8Name.size());
    for (size_t i = 0; i < utf8Name.size(); ++i) {
        if (utf8Name.compare(i, kDiskColonBytes, kDiskColon) == 0) {
            swapped += ':';
            i += kDiskColonBytes - 1;
        } else {
            swapped += utf8Name[i] == ':' ? '/' : utf8Name[i];
        }
    }
    const std::string mac = Utf8ToMacRoman(swapped);
    if (mac.empty() || mac.size() > kMaxFileNameLength || MacRomanToUtf8(mac) != swapped)
        return false;
    name[0] = static_cast<unsigned char>(mac.size());
    std::memcpy(name + 1, mac.data(), mac.size());
    return true;
}

void CopyName(ConstStringPtr from, Str63 to) {
    const size_t length = from ? std::min<size_t>(from[0], kMaxFileNameLength) : 0;
    to[0] = static_cast<unsigned char>(length);
    if (length)
        std::memcpy(to + 1, from + 1, length);
}

// Renames without replacing an item already at the destination.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: test first.
    if (Exists(to))
        return EEXIST;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// ---- The directory and volume registries ----------------------------------------

struct Registry {
    std::unordered_map<std::string, int32_t> idOfPath{{"/", kRootDirID}};
    std::map<int32_t, std::string> pathOfID{{kRootDirID, "/"}};
    int32_t nextID = kFirstFreeDirID;
    std::map<dev_t, int16_t> volumeOfDevice;
    std::map<int16_t, std::string> volumePath;
    int16_t nextVolume = -1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// ---- Finder information ------------------------------------------------------------

bool ReadAt(int fd, uint8_t* buffer, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = pread(fd, buffer, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

// Reads the Finder information of an AppleSingle or AppleDouble file from its
// header alone, so large files are not read whole. False when the file is not
// such a container or has no usable Finder information.
bool ReadContainerFinderInfo(const std::string& path, OSType* type, OSType* creator,
                             uint16_t* flags) {
    int fd = -1;
    if (OpenRegularFile(path, O_RDONLY, &fd) != noErr)
        return false;
    bool found = false;
    struct stat info;
    uint8_t header[26];
    if (fstat(fd, &info) == 0 && ReadAt(fd, header, sizeof header, 0) &&
        LooksLikeAppleContainer(header, sizeof header) && GetU32(header + 4) == 0x00020000) {
        const uint16_t count = GetU16(header + 24);
        std::vector<uint8_t> entries(size_t(std::min(count, kMaxContainerEntries)) * 12);
        if (ReadAt(fd, entries.data(), entries.size(), sizeof header)) {
            for (size_t i = 0; i < entries.size(); i += 12) {
                const uint8_t* entry = entries.data() + i;
                const uint64_t offset = GetU32(entry + 4);
                const uint64_t length = GetU32(entry + 8);
                if (GetU32(entry) != kAppleFinderInfoEntry || length < 10 ||
                    offset + length > uint64_t(info.st_size))
                    continue;
                uint8_t finder[10];
                if (ReadAt(fd, finder, sizeof finder, off_t(offset))) {
                    *type = GetU32(finder);
                    *creator = GetU32(finder + 4);
                    *flags = GetU16(finder + 8);
                    found = true;
                }
                break;
            }
        }
    }
    close(fd);
    return found;
}

// Seconds since 1904 in local time, as the Mac's file catalog kept dates.
uint32_t MacDate(time_t when) {
    struct tm local;
    if (!localtime_r(&when, &local))
        return 0;
    const int64_t seconds = int64_t(when) + local.tm_gmtoff + kMacEpochOffset;
    return seconds < 0 ? 0 : seconds > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(seconds);
}

// The birth time where the file system records one, else the last change.
uint32_t CreationDate(const std::string& path, int flags) {
    struct statx info;
    if (statx(AT_FDCWD, path.c_str(), flags, STATX_BTIME | STATX_MTIME, &info) != 0)
        return 0;
    if (info.stx_mask & STATX_BTIME)
        return MacDate(time_t(info.stx_btime.tv_sec));
    return MacDate(time_t(info.stx_mtime.tv_sec));
}

// ---- Items ---------------------------------------------------------------------------

// The path of the item a spec names within its folder; bdNamErr for the spec
// of a folder itself (no name).
OSErr NamedItemPath(const FSSpec& spec, std::string* path) {
    const OSErr err = FSSpecToPath(spec, path);
    if (err != noErr)
        return err;
    return spec.name[0] == 0 ? bdNamErr : noErr;
}

// As NamedItemPath, for an item that is to be removed, renamed or moved: the
// root is none of those.
OSErr MovableItemPath(const FSSpec& spec, std::string* path) {
    const OSErr err = NamedItemPath(spec, path);
    if (err == noErr && spec.parID == kRootParentDirID)
        return bdNamErr;
    return err;
}

// Renames or moves an item without replacing one at the destination; its
// companion follows it.
OSErr RelocateItem(const FSSpec& spec, int32_t destDirID, ConstStringPtr newName) {
    std::string from;
    std::string folder;
    std::string to;
    OSErr err = MovableItemPath(spec, &from);
    if (err == noErr && !FSPathForDirID(destDirID, &folder))
        err = dirNFErr;
    if (err == noErr)
        err = FSChildPath(folder, newName, &to);
    if (err != noErr)
        return err;
    const int error = RenameNoReplace(from, to);
    if (error != 0)
        return ErrnoToOSErr(error);
    if (Exists(CompanionPath(from)))
        RenameNoReplace(CompanionPath(from), CompanionPath(to));
    return noErr;
}

// ---- Data forks and their references -------------------------------------------

// The parts of a file's bytes when they are an AppleSingle file.
bool ParseAppleSingle(const std::vector<uint8_t>& bytes, AppleFileParts* parts) {
    AppleContainer kind;
    return LooksLikeAppleContainer(bytes.data(), bytes.size()) &&
           ParseAppleContainer(bytes.data(), bytes.size(), &kind, parts) == noErr &&
           kind == AppleContainer::AppleSingle;
}

struct OpenFork {
    std::string path; // the real path, so writes through a link reach its target
    bool writable;
};

std::map<int16_t, OpenFork>& OpenForks() {
    static std::map<int16_t, OpenFork> forks;
    return forks;
}

} // namespace

// ---- Names and paths -------------------------------------------------------

const char* FSNameRefusal(ConstStringPtr name) {
    if (!name || name[0] == 0)
        return "A name cannot be empty.";
    if (name[0] > kMaxFileNameLength)
        return "A name can have at most 63 characters.";
    const unsigned char* chars = name + 1;
    const size_t length = name[0];
    if ((length == 1 && chars[0] == '.') || (length == 2 && chars[0] == '.' && chars[1] == '.'))
        return "\".\" and \"..\" name folders, not files.";
    if (length >= 2 && chars[0] == '.' && chars[1] == '_')
        return "A name that starts with \"._\" is hidden: such files hold the type of another "
               "file.";
    if (std::memchr(chars, 0, length) != nullptr)
        return "A name cannot hold a zero byte.";
    if (IsSaveTemporaryName(std::string(reinterpret_cast<const char*>(chars), length)))
        return "A name of the form \".NAME.qn-save~XXXXXX\" is hidden: such files are saves "
               "not yet finished.";
    return nullptr;
}

OSErr FSCheckName(ConstStringPtr name) {
    return FSNameRefusal(name) == nullptr ? noErr : bdNamErr;
}

void FSSafeName(ConstStringPtr name, Str63 safe) {
    const size_t length = name ? std::min<size_t>(name[0], kMaxFileNameLength) : 0;
    safe[0] = static_cast<unsigned char>(length);
    if (length)
        std::memcpy(safe + 1, name + 1, length);
    for (size_t i = 1; i <= length; ++i) {
        if (safe[i] == 0)
            safe[i] = '_';
    }
    // ".", ".." and "._x" become "_", "_." and "__x".
    if (length > 0 && safe[1] == '.' && FSCheckName(safe) != noErr)
        safe[1] = '_';
    if (length == 0) {
        safe[0] = 1;
        safe[1] = '_';
    }
}

std::string FSDiskName(ConstStringPtr name) {
    const std::string utf8 = PascalToUtf8(name);
    std::string disk;
    disk.reserve(utf8.size());
    for (char c : utf8) {
        if (c == '/')
            disk += ':';
        else if (c == ':')
            disk += kDiskColon;
        else
            disk += c;
    }
    return disk;
}

bool FSNameOfDiskName(const std::string& utf8Name, Str63 name) {
    return MacNameOf(utf8Name, name);
}

OSErr FSChildPath(const std::string& folderPath, ConstStringPtr name, std::string* path) {
    const OSErr err = FSCheckName(name);
    if (err != noErr)
        return err;
    *path = folderPath;
    if (path->empty() || path->back() != '/')
        *path += '/';
    *path += FSDiskName(name);
    return noErr;
}

int32_t FSDirIDForPath(const std::string& path) {
    const std::string canonical = CanonicalPath(path);
    if (canonical.empty())
        return 0;
    Registry& registry = TheRegistry();
    auto known = registry.idOfPath.find(canonical);
    if (known != registry.idOfPath.end())
        return known->second;
    const int32_t id = registry.nextID++;
    registry.idOfPath.emplace(canonical, id);
    registry.pathOfID.emplace(id, canonical);
    return id;
}

bool FSPathForDirID(int32_t dirID, std::string* path) {
    const Registry& registry = TheRegistry();
    auto known = registry.pathOfID.find(dirID);
    if (known == registry.pathOfID.end())
        return false;
    *path = known->second;
    return true;
}

int16_t FSVolumeForPath(const std::string& path) {
    std::string probe = CanonicalPath(path);
    if (probe.empty())
        probe.assign(1, '/');
    struct stat info;
    while (stat(probe.c_str(), &info) != 0) {
        if (probe == "/")
            return 0;
        probe = ParentPath(probe);
    }
    Registry& registry = TheRegistry();
    auto known = registry.volumeOfDevice.find(info.st_dev);
    if (known != registry.volumeOfDevice.end())
        return known->second;
    // The volume is remembered by its mount point, which outlives the
    // folders that happened to be seen first.
    std::string mountPoint = probe;
    struct stat above;
    while (mountPoint != "/" && stat(ParentPath(mountPoint).c_str(), &above) == 0 &&
           above.st_dev == info.st_dev)
        mountPoint = ParentPath(mountPoint);
    const int16_t volume = registry.nextVolume--;
    registry.volumeOfDevice.emplace(info.st_dev, volume);
    registry.volumePath.emplace(volume, mountPoint);
    return volume;
}

OSErr FSMakeSpec(int32_t dirID, ConstStringPtr name, FSSpec* spec) {
    std::string folder;
    if (!FSPathForDirID(dirID, &folder))
        return dirNFErr;
    if (!name || name[0] == 0)
        return FSSpecFromPath(folder, spec);
    std::string path;
    const OSErr err = FSChildPath(folder, name, &path);
    if (err != noErr)
        return err;
    spec->vRefNum = FSVolumeForPath(folder);
    spec->parID = dirID;
    CopyName(name, spec->name);
    if (Exists(path))
        return noErr;
    return errno == ENOENT ? fnfErr : ErrnoToOSErr(errno);
}

OSErr FSSpecToPath(const FSSpec& spec, std::string* path) {
    if (spec.parID == kRootParentDirID) {
        path->assign(1, '/');
        return noErr;
    }
    std::string folder;
    if (!FSPathForDirID(spec.parID, &folder))
        return dirNFErr;
    if (spec.name[0] == 0) {
        *path = folder;
        return noErr;
    }
    return FSChildPath(folder, spec.name, path);
}

OSErr FSSpecFromPath(const std::string& path, FSSpec* spec) {
    const std::string canonical = CanonicalPath(path);
    if (canonical.empty())
        return paramErr;
    spec->vRefNum = FSVolumeForPath(canonical);
    if (canonical == "/") {
        spec->parID = kRootParentDirID;
        const size_t length = std::strlen(kRootFolderName);
        spec->name[0] = static_cast<unsigned char>(length);
        std::memcpy(spec->name + 1, kRootFolderName, length);
        return noErr;
    }
    if (!MacNameOf(BaseName(canonical), spec->name))
        return bdNamErr;
    spec->parID = FSDirIDForPath(ParentPath(canonical));
    return noErr;
}

std::string FSSpecNameProblem(const std::string& path) {
    const std::string canonical = CanonicalPath(path);
    Str63 name;
    if (canonical.empty() || canonical == "/" || MacNameOf(BaseName(canonical), name))
        return {};
    // The name as MacNameOf reads it, to tell which of its rules it breaks.
    const std::string base = BaseName(canonical);
    const std::string mac = Utf8ToMacRoman(base);
    const std::string shown = base == BaseName(path) ? "its name" : "the name \"" + base + "\"";
    if (!mac.empty() && MacRomanToUtf8(mac) == base)
        return shown + " has more than " + std::to_string(kMaxFileNameLength) +
               " characters, more than the game's files can have";
    return shown + " has a character the game's files cannot have (they are named in Mac Roman)";
}

OSErr FSResolveAlias(const FSSpec& item, FSSpec* target) {
    std::string path;
    OSErr err = FSSpecToPath(item, &path);
    if (err != noErr)
        return err;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return ErrnoToOSErr(errno);
    if (!S_ISLNK(info.st_mode)) {
        *target = item;
        return noErr;
    }
    const std::string real = RealPath(path);
    if (real.empty())
        return fnfErr;
    return FSSpecFromPath(real, target);
}

// ---- Catalog -----------------------------------------------------------------

OSErr FSGetCatalogInfo(const FSSpec& spec, FSCatalogInfo* info) {
    *info = FSCatalogInfo{};
    std::string path;
    OSErr err = FSSpecToPath(spec, &path);
    if (err != noErr)
        return err;
    struct stat item;
    if (lstat(path.c_str(), &item) != 0)
        return ErrnoToOSErr(errno);
    info->isAlias = S_ISLNK(item.st_mode);
    info->vRefNum = FSVolumeForPath(path);
    struct stat target;
    if (stat(path.c_str(), &target) != 0) {
        // A dangling link: an alias whose original is gone.
        info->creationDate = CreationDate(path, AT_SYMLINK_NOFOLLOW);
        return noErr;
    }
    info->creationDate = CreationDate(path, 0);
    info->locked = access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
    if (S_ISDIR(target.st_mode)) {
        info->isFolder = true;
        info->type = kFolderTypeCreator;
        info->creator = kFolderTypeCreator;
        info->dirID = FSDirIDForPath(path);
        return noErr;
    }
    if (!ReadContainerFinderInfo(path, &info->type, &info->creator, &info->finderFlags))
        ReadContainerFinderInfo(CompanionPath(path), &info->type, &info->creator,
                                &info->finderFlags);
    return noErr;
}

OSErr FSCheckContainer(const FSSpec& spec) {
    std::string path;
    OSErr err = FSSpecToPath(spec, &path);
    if (err != noErr)
        return err;
    int fd = -1;
    err = OpenRegularFile(path, O_RDONLY, &fd);
    // A link that is there but leads nowhere is not a missing item.
    struct stat link;
    if (err == fnfErr && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return brokenLinkErr;
    if (err != noErr)
        return err;
    uint8_t header[26];
    size_t got = 0;
    while (got < sizeof header) {
        const ssize_t n = read(fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = ErrnoToOSErr(errno);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    close(fd);
    if (err != noErr)
        return err;
    // A file cut short within the magic number still began as a container;
    // both magic numbers start 00 05 16.
    if (got < 4) {
        static constexpr uint8_t kMagicStart[3] = {0x00, 0x05, 0x16};
        return std::memcmp(header, kMagicStart, got) == 0 ? mapReadErr : noErr;
    }
    if (!LooksLikeAppleContainer(header, got))
        return noErr;
    OSType type = 0, creator = 0;
    uint16_t flags = 0;
    return ReadContainerFinderInfo(path, &type, &creator, &flags) ? noErr : mapReadErr;
}

const char* FSReadFailureText(OSErr err) {
    switch (err) {
    case fnfErr:
        return "it does not exist";
    case notAFileErr:
        return "it is a folder";
    case notRegularFileErr:
        return "it is not a regular file (a pipe, device or socket)";
    case brokenLinkErr:
        return "it is a link to an item that does not exist";
    case linkLoopErr:
        return "it is a link that leads round in a loop";
    case permErr:
        return "permission denied";
    case mapReadErr:
        return "it is damaged";
    case ioErr:
        return "the disk could not read it";
    default:
        return nullptr;
    }
}

namespace {

// Calls take(folder path, open folder, name) for each entry of the folder
// but "." and "..": noErr, or why the folder cannot be read.
template <typename Take> OSErr ReadFolder(int32_t dirID, Take take) {
    std::string folder;
    if (!FSPathForDirID(dirID, &folder))
        return dirNFErr;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return errno == ENOTDIR ? dirNFErr : ErrnoToOSErr(errno);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            take(folder, dir, name);
    }
    closedir(dir);
    return noErr;
}

} // namespace

OSErr FSListFolder(int32_t dirID, std::vector<FSSpec>* items) {
    items->clear();
    std::vector<std::pair<std::string, FSSpec>> found;
    std::optional<int16_t> volume;
    const OSErr err =
        ReadFolder(dirID, [&](const std::string& folder, DIR*, const std::string& name) {
            if (name.rfind("._", 0) == 0 || IsSaveTemporaryName(name))
                return;
            if (!volume)
                volume = FSVolumeForPath(folder);
            FSSpec spec{*volume, dirID, {0}};
            if (!MacNameOf(name, spec.name))
                return;
            std::string key = name;
            for (char& c : key)
                c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
            found.emplace_back(key + '\0' + name, spec);
        });
    if (err != noErr)
        return err;
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& item : found)
        items->push_back(item.second);
    return noErr;
}

OSErr FSListUnnamedFiles(int32_t dirID, std::vector<FSUnnamedFile>* files) {
    files->clear();
    const OSErr err = ReadFolder(dirID, [&](const std::string&, DIR* dir, const std::string& name) {
        Str63 macName;
        if (name[0] == '.' || MacNameOf(name, macName))
            return;
        struct stat info;
        if (fstatat(dirfd(dir), name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode))
            return;
        const std::string mac = Utf8ToMacRoman(name);
        const bool tooLong = MacRomanToUtf8(mac) == name && mac.size() > kMaxFileNameLength;
        files->push_back({name, tooLong});
    });
    std::sort(files->begin(), files->end(), [](const FSUnnamedFile& a, const FSUnnamedFile& b) {
        return a.utf8Name < b.utf8Name;
    });
    return err;
}

// ---- Creating, removing, renaming, moving ---------------------------------

OSErr FSCreateResourceFile(const FSSpec& spec, OSType type, OSType creator) {
    std::string path;
    const OSErr err = NamedItemPath(spec, &path);
    if (err != noErr)
        return err;
    return ResCreateFile(path, type, creator);
}

OSErr FSCreateDataFile(const FSSpec& spec, OSType type, OSType creator) {
    std::string path;
    const OSErr err = NamedItemPath(spec, &path);
    if (err != noErr)
        return err;
    // Readable and writable by all but what the umask withholds, as every
    // new file a save makes.
    const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return ErrnoToOSErr(errno);
    close(fd);
    constexpr OSType kAnyCode = FourCC("????");
    if ((type != 0 && type != kAnyCode) || (creator != 0 && creator != kAnyCode)) {
        // The file exists whatever happens to its companion; the type and
        // creator are only a hint for later searches.
        SetFileTypeCreator(path, type, creator);
    }
    return noErr;
}

OSErr FSReplaceResourceFile(const FSSpec& spec, OSType type, OSType creator) {
    std::string path;
    const OSErr err = NamedItemPath(spec, &path);
    if (err != noErr)
        return err;
    return ResWriteEmptyFile(path, type, creator);
}

namespace {

// Gives the file at the path the type and creator, kept in its companion;
// a file given none loses what a companion the old file left would give it.
void TypeNewFile(const std::string& path, OSType type, OSType creator) {
    constexpr OSType kAnyCode = FourCC("????");
    const bool typed = (type != 0 && type != kAnyCode) || (creator != 0 && creator != kAnyCode);
    if (typed)
        SetFileTypeCreator(path, type, creator);
    else if (Exists(CompanionPath(path)))
        SetFileTypeCreator(path, 0, 0);
}

} // namespace

OSErr FSReplaceDataFile(const FSSpec& spec, OSType type, OSType creator) {
    std::string path;
    OSErr err = NamedItemPath(spec, &path);
    if (err == noErr)
        err = WriteFileAtomically(path, nullptr, 0);
    if (err != noErr)
        return err;
    TypeNewFile(path, type, creator);
    return noErr;
}

OSErr FSSaveDataFile(const FSSpec& spec, const uint8_t* bytes, size_t size, OSType type,
                     OSType creator) {
    std::string path;
    OSErr err = NamedItemPath(spec, &path);
    if (err != noErr)
        return err;
    // The save makes the file where nothing has the name, or where a link
    // there leads to nothing.
    struct stat old;
    const bool isNew = stat(path.c_str(), &old) != 0 && errno == ENOENT;
    err = FSWriteDataFork(path, bytes, size);
    if (err != noErr)
        return err;
    // The file is whole under its name already; the type is only a hint for
    // later searches.
    if (isNew)
        TypeNewFile(path, type, creator);
    return noErr;
}

OSErr FSCreateFolder(const FSSpec& spec, int32_t* newDirID) {
    std::string path;
    const OSErr err = NamedItemPath(spec, &path);
    if (err != noErr)
        return err;
    // What the umask leaves of everything, as mkdir(1) gives.
    if (mkdir(path.c_str(), 0777) != 0)
        return ErrnoToOSErr(errno);
    if (newDirID)
        *newDirID = FSDirIDForPath(path);
    return noErr;
}

OSErr FSDeleteItem(const FSSpec& spec) {
    std::string path;
    const OSErr err = MovableItemPath(spec, &path);
    if (err != noErr)
        return err;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return ErrnoToOSErr(errno);
    if (S_ISDIR(info.st_mode)) {
        if (rmdir(path.c_str()) != 0)
            return (errno == ENOTEMPTY || errno == EEXIST) ? fBsyErr : ErrnoToOSErr(errno);
        return noErr;
    }
    if (unlink(path.c_str()) != 0)
        return ErrnoToOSErr(errno);
    unlink(CompanionPath(path).c_str());
    return noErr;
}

OSErr FSRenameItem(const FSSpec& spec, ConstStringPtr newName) {
    return RelocateItem(spec, spec.parID, newName);
}

OSErr FSMoveItem(const FSSpec& spec, int32_t destDirID) {
    return RelocateItem(spec, destDirID, spec.name);
}

// ---- Data forks -----------------------------------------------------------------

OSErr FSReadDataFork(const std::string& path, std::vector<uint8_t>* bytes) {
    const OSErr err = ReadWholeFile(path, *bytes);
    if (err != noErr)
        return err;
    AppleFileParts parts;
    if (ParseAppleSingle(*bytes, &parts))
        *bytes = std::move(parts.dataFork);
    return noErr;
}

OSErr FSWriteDataFork(const std::string& path, const uint8_t* bytes, size_t size) {
    // Writing through a link writes its target; the link stays.
    std::string target = RealPath(path);
    if (target.empty())
        target = path;
    std::vector<uint8_t> old;
    AppleFileParts parts;
    if (ReadWholeFile(target, old) == noErr && ParseAppleSingle(old, &parts)) {
        parts.hasDataFork = true;
        parts.dataFork.assign(bytes, bytes + size);
        const std::vector<uint8_t> whole = WriteAppleContainer(AppleContainer::AppleSingle, parts);
        return WriteFileAtomically(target, whole.data(), whole.size());
    }
    return WriteFileAtomically(target, bytes, size);
}

OSErr FSOpenDataFork(const FSSpec& spec, bool writable, int16_t* refNum) {
    std::string path;
    const OSErr err = FSSpecToPath(spec, &path);
    if (err != noErr)
        return err;
    int fd = -1;
    if (const OSErr opened = OpenRegularFile(path, writable ? O_RDWR : O_RDONLY, &fd);
        opened != noErr)
        return opened == notAFileErr || opened == notRegularFileErr ? paramErr : opened;
    close(fd);
    std::map<int16_t, OpenFork>& forks = OpenForks();
    int16_t ref = kFirstDataForkRef;
    while (forks.count(ref)) {
        if (ref == INT16_MAX)
            return tmfoErr;
        ++ref;
    }
    const std::string real = RealPath(path);
    forks.emplace(ref, OpenFork{real.empty() ? path : real, writable});
    *refNum = ref;
    return noErr;
}

OSErr FSCloseDataFork(int16_t refNum) {
    return OpenForks().erase(refNum) ? noErr : fnOpnErr;
}

OSErr FSReadOpenFork(int16_t refNum, std::vector<uint8_t>* bytes) {
    auto fork = OpenForks().find(refNum);
    if (fork == OpenForks().end())
        return fnOpnErr;
    return FSReadDataFork(fork->second.path, bytes);
}

OSErr FSWriteOpenFork(int16_t refNum, const uint8_t* bytes, size_t size) {
    auto fork = OpenForks().find(refNum);
    if (fork == OpenForks().end())
        return fnOpnErr;
    if (!fork->second.writable) {
        // A fork opened for reading only because its disk is read-only
        // says so.
        bool locked = false;
        return FSGetPathLock(fork->second.path, &locked) == noErr && locked ? wPrErr : wrPermErr;
    }
    return FSWriteDataFork(fork->second.path, bytes, size);
}

// ---- Volumes and the process ---------------------------------------------------------

OSErr FSGetVolumeLock(int16_t vRefNum, bool* locked) {
    const Registry& registry = TheRegistry();
    auto known = registry.volumePath.find(vRefNum);
    if (known == registry.volumePath.end())
        return nsvErr;
    struct statvfs info;
    if (statvfs(known->second.c_str(), &info) != 0)
        return ErrnoToOSErr(errno);
    *locked = (info.f_flag & ST_RDONLY) != 0;
    return noErr;
}

OSErr FSGetPathLock(const std::string& path, bool* locked) {
    const std::string canonical = CanonicalPath(path);
    std::string probe = canonical.empty() ? path : canonical;
    struct statvfs info;
    while (statvfs(probe.c_str(), &info) != 0) {
        if (errno != ENOENT || canonical.empty() || probe == "/")
            return ErrnoToOSErr(errno);
        probe = ParentPath(probe);
    }
    *locked = (info.f_flag & ST_RDONLY) != 0;
    return noErr;
}

int32_t FSOpenFileCount() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return 0;
    int32_t count = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(dir);
    // The listing itself holds one descriptor.
    return count > 0 ? count - 1 : 0;
}
