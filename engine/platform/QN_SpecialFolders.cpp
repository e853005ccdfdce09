// The special folders of QN_FileSystem.h: the XDG base directories, the
// desktop, the temporary folder, the XDG trash and the data folder.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_MacRoman.h"

#ifndef QN_INSTALL_PREFIX
// A build may define its own prefix. PlatformDataFolder falls back on it when no folder was chosen
// and none is found beside the program.
#define QN_INSTALL_PREFIX "/usr/local"
#endif

namespace {

// One name serves under the configuration base, the data base and the installed share folder, so
// changing it moves all three and leaves existing preferences and user data behind.
constexpr const char* kAppFolderName = "gravenhold3";

// The size test keeps "/" itself whole: "/a//" becomes "/a", "/" stays "/", and an empty path
// stays empty. Callers can then append "/" and a name.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsFolder(const std::string& path) {
    // stat follows links, so a link to a folder counts as one. Any failure, a missing path or a
    // refused one alike, answers false.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return WithoutTrailingSlash(home);
    // Without an absolute HOME the user database is asked. The entry's strings lie in the local
    // buffer, so the folder must be copied into a std::string before returning. getpwuid_r also
    // answers 0 when the user has no entry, which is why found is tested as well.
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return WithoutTrailingSlash(found->pw_dir);
    return {};
}

// An XDG base directory: the variable when it holds an absolute path (the
// specification has relative ones ignored), else the default under home.
std::string XdgBase(const char* variable, const char* defaultUnderHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return WithoutTrailingSlash(value);
    const std::string home = HomeFolder();
    // An unknown home gives an empty base, not a path starting at the root. The callers pass that
    // emptiness on as their own failure.
    return home.empty() ? std::string() : home + "/" + defaultUnderHome;
}

std::string XdgConfigHome() {
    return XdgBase("XDG_CONFIG_HOME", ".config");
}

std::string XdgDataHome() {
    return XdgBase("XDG_DATA_HOME", ".local/share");
}

// Creates the folder and the missing folders above it, private to the user
// as the XDG base directories ask.
bool MakeFolders(const std::string& path) {
    if (IsFolder(path))
        return true;
    // The search starts at 1 to skip the root slash. For "/h/.config/app" it makes "/h",
    // "/h/.config" and then, when find answers npos and substr takes everything, the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST was accepted above even when a file holds the name, so only this last test proves
    // that the path is a folder.
    return IsFolder(path);
}

// Why the folder cannot be made or used, as "PATH": why, naming the
// first folder of the path that is in the way.
std::string FolderProblem(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        struct stat info;
        const char* why = nullptr;
        if (stat(prefix.c_str(), &info) != 0) {
            // errno must be read right after the failed stat, before another call can change it.
            why = errno == EACCES ? "permission denied" : "it cannot be made";
            if (errno == ENOENT) {
                if (mkdir(prefix.c_str(), 0700) == 0)
                    continue;
                // errno is now mkdir's own, so EACCES here means that the folder above refuses a
                // new entry, where after stat it meant that a folder on the way could not be
                // searched.
                why = errno == EACCES   ? "permission denied"
                      : errno == EROFS  ? "the disk is read-only"
                      : errno == ENOSPC ? "the disk is full"
                                        : "it cannot be made";
            }
        } else if (S_ISREG(info.st_mode)) {
            why = "it is a file, not a folder";
        } else if (S_ISFIFO(info.st_mode)) {
            why = "it is a pipe, not a folder";
        } else if (!S_ISDIR(info.st_mode)) {
            why = "it is not a folder";
        } else if (slash == std::string::npos && access(prefix.c_str(), R_OK | W_OK | X_OK) != 0) {
            // Only the last folder needs all three rights. One above it may well be unwritable,
            // and if it cannot be searched, stat on the next prefix fails with EACCES.
            why = "permission denied";
        }
        if (why)
            return "\"" + prefix + "\": " + why;
        if (slash == std::string::npos)
            return {};
    }
}

std::string AppFolderProblem(const std::string& base) {
    if (base.empty())
        return "no home folder is known (HOME is not set)";
    return FolderProblem(base + "/" + kAppFolderName);
}

std::string AppFolder(const std::string& base) {
    if (base.empty())
        return {};
    const std::string folder = base + "/" + kAppFolderName;
    // Asking for the folder also makes it. An empty answer means that it could not be made, and
    // AppFolderProblem words the reason for the same base.
    return MakeFolders(folder) ? folder : std::string();
}

std::string TrashBase() {
    const std::string data = XdgDataHome();
    return data.empty() ? std::string() : data + "/Trash";
}

// The trash records the original path as a URL path: bytes other than
// unreserved characters and '/' are escaped.
std::string EscapeTrashPath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned, since a negative char would index kHex out of range. UTF-8
    // is escaped byte by byte: 0xC3 0xA9 gives "%C3%A9", and a space (0x20) gives "%20".
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

OSErr WriteTrashInfo(const std::string& utf8Name, const std::string& originalPath) {
    const time_t now = time(nullptr);
    struct tm local;
    // The date stays empty if the local time cannot be had, and the record is then written with an
    // empty DeletionDate.
    char date[32] = "";
    if (localtime_r(&now, &local))
        strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string info =
        "[Trash Info]\nPath=" + EscapeTrashPath(originalPath) + "\nDeletionDate=" + date + "\n";
    // The record is found by name alone: "files/x" belongs to "info/x.trashinfo". Whoever renames
    // an item in the trash must rename its record too, as FSRenameTrashItem does.
    const std::string infoPath = TrashBase() + "/info/" + utf8Name + ".trashinfo";
    return WriteFileAtomically(infoPath, reinterpret_cast<const uint8_t*>(info.data()),
                               info.size());
}

void RenameTrashInfo(const std::string& from, const std::string& to) {
    const std::string info = TrashBase() + "/info/";
    // The result is ignored: an item without a record, or without a "._" companion, simply has
    // nothing to rename.
    rename((info + from + ".trashinfo").c_str(), (info + to + ".trashinfo").c_str());
}

// Holds the folder given to PlatformSetDataFolder for the rest of the run; empty means that none
// was chosen. The reference lets the setter and PlatformDataFolder share one string.
std::string& ChosenDataFolder() {
    static std::string folder;
    return folder;
}

} // namespace

std::string PlatformPreferencesFolder() {
    return AppFolder(XdgConfigHome());
}

std::string PlatformPreferencesFolderProblem() {
    return AppFolderProblem(XdgConfigHome());
}

std::string PlatformUserDataFolderProblem() {
    return AppFolderProblem(XdgDataHome());
}

std::string PlatformUserDataFolder() {
    return AppFolder(XdgDataHome());
}

// Unlike PlatformUserDataFolder this touches nothing on disk, so the path it gives may not exist.
std::string PlatformUserDataFolderPath() {
    const std::string base = XdgDataHome();
    return base.empty() ? std::string() : base + "/" + kAppFolderName;
}

namespace {

// The desktop folder's path as the user's settings give it, whether or not
// it exists; empty when no home folder is known, or when the settings file
// is there but cannot be read (a pipe, which would never end the read, among
// them), and then *problem says why.
std::string ChosenDesktopFolder(std::string* problem) {
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    std::string desktop = home + "/Desktop";
    // xdg-user-dirs writes lines such as XDG_DESKTOP_DIR="$HOME/Desktop".
    const std::string settings = XdgConfigHome() + "/user-dirs.dirs";
    std::vector<uint8_t> bytes;
    // A missing settings file is no failure: bytes stays empty, the loop below finds no line, and
    // the default Desktop stands.
    if (const OSErr err = ReadWholeFile(settings, bytes); err != noErr && err != fnfErr) {
        const char* why = FSReadFailureText(err);
        *problem = "\"" + settings + "\": " + (why ? why : "it cannot be read");
        return {};
    }
    std::istringstream dirs(std::string(bytes.begin(), bytes.end()));
    const std::string key = "XDG_DESKTOP_DIR=";
    // The whole file is read, so the last usable line wins. A commented line does not match,
    // because the key must be the first thing after the blanks.
    for (std::string line; std::getline(dirs, line);) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        // A lone quote is both front and back of its string, so the length is checked before two
        // characters are taken off.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home "/home/u", "$HOME/Bureau" loses its first five characters and becomes
        // "/home/u/Bureau". A value that is neither this nor absolute is ignored.
        if (value.rfind("$HOME", 0) == 0)
            desktop = home + value.substr(5);
        else if (!value.empty() && value[0] == '/')
            desktop = value;
    }
    return WithoutTrailingSlash(desktop);
}

// Why a folder that is not made here cannot be used, as "PATH": why; empty
// when it can.
std::string ExistingFolderProblem(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return "\"" + path + "\": " + (errno == EACCES ? "permission denied" : "it does not exist");
    if (!S_ISDIR(info.st_mode))
        return "\"" + path + "\": it is not a folder";
    return {};
}

// The desktop folder the chosen path gives: it, when it is a folder, else,
// by the user-dirs convention, the home folder when that exists.
std::string DesktopFolderFrom(const std::string& chosen) {
    if (chosen.empty() || IsFolder(chosen))
        return chosen;
    const std::string home = HomeFolder();
    return IsFolder(home) ? home : std::string();
}

} // namespace

std::string PlatformDesktopFolder() {
    std::string problem;
    return DesktopFolderFrom(ChosenDesktopFolder(&problem));
}

std::string PlatformDesktopFolderProblem() {
    // Checked first because ChosenDesktopFolder leaves the problem text empty when no home is
    // known.
    const std::string home = HomeFolder();
    if (home.empty())
        return "no home folder is known (HOME is not set)";
    std::string problem;
    const std::string desktop = DesktopFolderFrom(ChosenDesktopFolder(&problem));
    if (!problem.empty())
        return problem;
    // With no problem reported, an empty desktop means that neither the chosen folder nor home is
    // a folder, so home is the one to explain.
    if (desktop.empty())
        return ExistingFolderProblem(home);
    return {};
}

std::string PlatformFolderPathProblem(const std::string& folder) {
    const std::string path = WithoutTrailingSlash(folder);
    if (path.empty())
        return {};
    // Each folder along the path, from its first: "a", "a/b", "a/b/c".
    for (size_t end = path.find('/', path[0] == '/' ? 1 : 0);; end = path.find('/', end + 1)) {
        const std::string prefix = WithoutTrailingSlash(path.substr(0, end));
        struct stat info;
        if (stat(prefix.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return "the folder \"" + prefix + "\": it does not exist";
            if (errno == ELOOP)
                return "\"" + prefix + "\": it is a link that leads round in a loop";
            // Other failures, EACCES among them, get no text here, so an empty answer does not
            // prove that the folder can be used.
            return {};
        }
        if (S_ISREG(info.st_mode))
            return "\"" + prefix + "\": it is a file, not a folder";
        if (!S_ISDIR(info.st_mode))
            return "\"" + prefix + "\": it is not a folder";
        if (end == std::string::npos)
            return {};
    }
}

std::string PlatformTemporaryFolder() {
    const char* temp = std::getenv("TMPDIR");
    if (temp && temp[0] == '/' && IsFolder(temp))
        return WithoutTrailingSlash(temp);
    return "/tmp";
}

std::string PlatformTrashFolder() {
    const std::string base = TrashBase();
    // Both folders are needed before anything moves: the item goes to "files" and its record to
    // "info".
    if (base.empty() || !MakeFolders(base + "/files") || !MakeFolders(base + "/info"))
        return {};
    return base + "/files";
}

OSErr FSMoveToTrash(const FSSpec& spec) {
    std::string from;
    OSErr err = FSSpecToPath(spec, &from);
    if (err != noErr)
        return err;
    const std::string trash = PlatformTrashFolder();
    if (trash.empty())
        return dirNFErr;
    const std::string name = FSDiskName(spec.name);
    const std::string companion = from.substr(0, from.rfind('/') + 1) + "._" + name;
    struct stat info;
    // Noted before the move, so that afterwards a companion that has left its old place can be
    // told from one that was never there. lstat looks at the entry itself, even when it is a
    // dangling link.
    const bool hadCompanion = lstat(companion.c_str(), &info) == 0;
    err = FSMoveItem(spec, FSDirIDForPath(trash));
    if (err != noErr)
        return err;
    // The item is in the trash already; a missing record only makes it
    // harder to put back.
    WriteTrashInfo(name, from);
    if (hadCompanion && lstat(companion.c_str(), &info) != 0)
        WriteTrashInfo("._" + name, companion);
    return noErr;
}

OSErr FSRenameTrashItem(const FSSpec& trashed, ConstStringPtr newName) {
    // The item goes first: if its renaming fails, the records still match the old name.
    const OSErr err = FSRenameItem(trashed, newName);
    if (err != noErr)
        return err;
    const std::string from = FSDiskName(trashed.name);
    const std::string to = FSDiskName(newName);
    RenameTrashInfo(from, to);
    RenameTrashInfo("._" + from, "._" + to);
    return noErr;
}

void PlatformSetDataFolder(const std::string& path) {
    std::string& chosen = ChosenDataFolder();
    if (path.empty() || path[0] == '/') {
        chosen = WithoutTrailingSlash(path);
        return;
    }
    // A relative path is fixed against the current folder now, so a later change of folder does
    // not move it. If getcwd fails it is kept as given.
    char cwd[PATH_MAX];
    chosen = WithoutTrailingSlash(getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path);
}

std::string PlatformDataFolder() {
    if (!ChosenDataFolder().empty())
        return ChosenDataFolder();
    char exe[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the length it answers.
    // "/opt/g/bin" then gives "/opt/g/data", used only if it holds the file kHomeFileName names.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length > 0) {
        std::string beside(exe, size_t(length));
        beside = beside.substr(0, beside.rfind('/')) + "/data";
        struct stat info;
        if (stat((beside + "/" + kHomeFileName).c_str(), &info) == 0)
            return beside;
    }
    return std::string(QN_INSTALL_PREFIX) + "/share/" + kAppFolderName;
}
