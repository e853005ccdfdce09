/*
 * Keeps the open resource files in one list, oldest first, with one of them current, and serves
 * lookups and edits on their in-memory forks. Opening reads the fork from a container, an
 * AppleDouble companion or the bare file. Edits to an open file mark it changed, and its changes
 * reach the disk through an update, a release of held writes or a close. Lookups start at the
 * current file and may go on to older ones; additions go to the current file, other edits to the
 * file that holds the resource. The list and the last error are plain globals without a lock.
 */
#include "engine/platform/QN_ResourceStore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/platform/QN_AppleSingle.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_ResourceDiscard.h"
#include "engine/platform/QN_ResourceFork.h"

namespace {

constexpr OSErr tmfoErr = -42; // too many files open

// One open file. The model in fork is what lookups and edits use, while parts keeps the rest of a
// container, such as its data fork and type, to be packed around the fork again.
struct OpenResFile {
    ResFileRef ref = kNoResFile;
    std::string path;     // as the caller gave it
    std::string identity; // the resolved path, to know a file opened twice
    // The file that holds the fork, the path or its companion, with links
    // resolved: writing replaces the file a link names, not the link.
    std::string writePath;
    // False for a bare fork, which is written as it is and has no place for a type and creator.
    bool inContainer = false;
    AppleContainer kind = AppleContainer::AppleSingle;
    // A container's entries as read; its resource fork is rebuilt from `fork`
    // when the file is written.
    AppleFileParts parts;
    ResourceFork fork;
    bool readOnly = false;
    bool changed = false;
    // Writes held back (ResHoldWrites), and a new file not yet on disk
    // (ResOpenNewFile): both wait for their end, so that a save reaches
    // the disk whole, in one step.
    int holds = 0;
    bool unwritten = false;
    // An unwritten file that replaces the one at its path (ResOpenReplacingFile)
    // rather than one that must be new.
    bool replaces = false;
};

// Held by pointer, so an OpenResFile keeps its address while the list changes. The order matters:
// lookups walk from the current file towards index 0.
std::vector<std::unique_ptr<OpenResFile>> gFiles; // oldest first
ResFileRef gCurrent = kNoResFile;
OSErr gLastError = noErr;

// Records and returns a result in one step, so that a returned error and ResLastError agree.
OSErr Answer(OSErr err) {
    gLastError = err;
    return err;
}

// Answers gFiles.size() for a file that is not open, which callers test before indexing.
size_t FileIndex(ResFileRef ref) {
    for (size_t i = 0; i < gFiles.size(); ++i)
        if (gFiles[i]->ref == ref)
            return i;
    return gFiles.size();
}

OpenResFile* FindFile(ResFileRef ref) {
    const size_t i = FileIndex(ref);
    return i < gFiles.size() ? gFiles[i].get() : nullptr;
}

OpenResFile* CurrentFile() {
    return FindFile(gCurrent);
}

OpenResFile* HomeOf(const StoredResource* res) {
    return res ? FindFile(res->homeFile) : nullptr;
}

// A path that does not resolve, such as one of a file not there yet, stands for itself, so two
// spellings of it count as different.
std::string Identity(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

// Paths are compared resolved, so a link and the file it names find the same entry.
OpenResFile* FindFileByPath(const std::string& path) {
    const std::string identity = Identity(path);
    for (const auto& file : gFiles)
        if (file->identity == identity)
            return file.get();
    return nullptr;
}

// The companion lies beside the file: saves/Game gives saves/._Game.
std::string CompanionPath(const std::string& path) {
    const std::filesystem::path p(path);
    return (p.parent_path() / ("._" + p.filename().string())).string();
}

// Reads the AppleDouble companion of a plain file. fnfErr when there is none
// (a "._NAME" file that is not AppleDouble is not a companion), mapReadErr
// when it is damaged.
OSErr ReadCompanion(const std::string& companionPath, AppleFileParts* parts) {
    std::vector<uint8_t> bytes;
    const OSErr err = ReadWholeFile(companionPath, bytes);
    if (err != noErr)
        return err;
    if (!LooksLikeAppleContainer(bytes.data(), bytes.size()))
        return fnfErr;
    AppleContainer kind;
    if (ParseAppleContainer(bytes.data(), bytes.size(), &kind, parts) != noErr)
        return mapReadErr;
    // An AppleSingle file under the companion's name counts as no companion.
    return kind == AppleContainer::AppleDouble ? noErr : fnfErr;
}

// Finds the resource fork of a file: its AppleSingle entry, its AppleDouble
// companion's, or the file itself as a bare fork.
OSErr LoadResourceFile(const std::string& path, OpenResFile* file) {
    std::vector<uint8_t> bytes;
    OSErr err = ReadWholeFile(path, bytes);
    if (err != noErr)
        return err;
    file->path = path;
    file->identity = Identity(path);
    file->writePath = file->identity;

    if (LooksLikeAppleContainer(bytes.data(), bytes.size())) {
        // A container without a resource fork is an error, unlike a companion without one: its
        // bytes cannot be read as a bare fork instead.
        if (ParseAppleContainer(bytes.data(), bytes.size(), &file->kind, &file->parts) != noErr ||
            !file->parts.hasResourceFork)
            return mapReadErr;
        file->inContainer = true;
    } else {
        // A companion without a fork leaves the file to be read as a bare fork.
        const std::string companion = CompanionPath(path);
        AppleFileParts parts;
        err = ReadCompanion(companion, &parts);
        if (err == noErr && parts.hasResourceFork) {
            file->inContainer = true;
            file->kind = AppleContainer::AppleDouble;
            file->parts = std::move(parts);
            // From here on changes go to the companion, and the plain file is not written.
            file->writePath = Identity(companion);
        } else if (err != noErr && err != fnfErr) {
            // A companion that is damaged or cannot be read stops the opening, rather than letting
            // the plain file pass for a bare fork.
            return err;
        }
    }

    const std::vector<uint8_t>& forkBytes = file->inContainer ? file->parts.resourceFork : bytes;
    if (ParseResourceFork(forkBytes.data(), forkBytes.size(), &file->fork) != noErr)
        return mapReadErr;
    // The model holds the resources now, so the raw bytes are freed; WriteBack builds them anew.
    file->parts.resourceFork.clear();
    file->parts.resourceFork.shrink_to_fit();
    return noErr;
}

// The data fork of an AppleSingle file may have been rewritten through the
// file layer while the file was open here; the container on disk holds the
// current one. When it cannot be read, the data fork read at opening stays.
// A new file has never been on disk: what stands at its path is another
// program's, and none of it is taken.
void TakeDataForkFromDisk(OpenResFile* file) {
    if (file->unwritten)
        return;
    std::vector<uint8_t> bytes;
    AppleContainer kind;
    AppleFileParts disk;
    if (ReadWholeFile(file->writePath, bytes) != noErr ||
        !LooksLikeAppleContainer(bytes.data(), bytes.size()) ||
        ParseAppleContainer(bytes.data(), bytes.size(), &kind, &disk) != noErr ||
        kind != AppleContainer::AppleSingle)
        return;
    // Only the data fork is taken. The type, creator and resources in memory may carry changes the
    // disk does not have yet.
    file->parts.hasDataFork = disk.hasDataFork;
    file->parts.dataFork = std::move(disk.dataFork);
}

// Lays out the fork, packs it into its container when it has one, and writes the result in a
// single step. A failure leaves the flags as they were, so the write can be tried again.
OSErr WriteBack(OpenResFile* file) {
    std::vector<uint8_t> fork;
    OSErr err = WriteResourceFork(file->fork, &fork);
    if (err != noErr)
        return err;
    if (file->inContainer) {
        // Has to come before the container is packed, since that writes out the data fork held in
        // parts.
        if (file->kind == AppleContainer::AppleSingle)
            TakeDataForkFromDisk(file);
        file->parts.hasResourceFork = true;
        file->parts.resourceFork = std::move(fork);
        const std::vector<uint8_t> bytes = WriteAppleContainer(file->kind, file->parts);
        file->parts.resourceFork.clear();
        file->parts.resourceFork.shrink_to_fit();
        // A new file must not replace an item that has taken its name since it was opened, so its
        // first write is the one that refuses a taken name. Later writes, and those of a replacing
        // file, overwrite.
        err = file->unwritten && !file->replaces
                  ? WriteNewFileAtomically(file->writePath, bytes.data(), bytes.size())
                  : WriteFileAtomically(file->writePath, bytes.data(), bytes.size());
    } else {
        err = WriteFileAtomically(file->writePath, fork.data(), fork.size());
    }
    // The flags fall together: after its first write a new file is an ordinary one, which updates
    // may write and ResRenameNewFile refuses.
    if (err == noErr)
        file->changed = file->unwritten = file->replaces = false;
    return err;
}

// The write an update makes: none while the writes are held or the file is
// new, whose first write is its close.
OSErr UpdateFile(OpenResFile* file) {
    return file->changed && file->holds == 0 && !file->unwritten ? WriteBack(file) : noErr;
}

// Answers the lowest number not in use: with 1 and 3 open, the next is 2. Numbers of closed files
// are given out again, so a ref must not be kept past its close.
ResFileRef FreeRef() {
    ResFileRef ref = 1;
    while (FindFile(ref)) {
        if (ref == INT16_MAX)
            return kNoResFile;
        ++ref;
    }
    return ref;
}

// The files a lookup visits: the current one, then (searchAll) the older ones.
template <typename Find> StoredResource* Search(bool searchAll, Find find) {
    size_t i = FileIndex(gCurrent);
    if (i == gFiles.size()) {
        Answer(resNotFound);
        return nullptr;
    }
    // The first hit wins, so a resource in a newer file hides one with the same type and ID in an
    // older file. Files opened after the current one are not visited: with four files and index 2
    // current, the order is 2, 1, 0.
    for (;;) {
        if (StoredResource* res = find(gFiles[i]->fork)) {
            Answer(noErr);
            return res;
        }
        // The index is unsigned, so the end is tested before it is counted down.
        if (!searchAll || i == 0)
            break;
        --i;
    }
    Answer(resNotFound);
    return nullptr;
}

// The file a change goes to, or null with the error answered.
OpenResFile* WritableHome(const StoredResource* res) {
    OpenResFile* file = HomeOf(res);
    if (!file) {
        Answer(resNotFound);
        return nullptr;
    }
    if (file->readOnly) {
        Answer(wrPermErr);
        return nullptr;
    }
    return file;
}

} // namespace

OSErr ResOpenFile(const std::string& utf8Path, bool readOnly, ResFileRef* outRef) {
    *outRef = kNoResFile;
    // A file already open is made current and shared: both openers get the same ref and the same
    // model, the mode of the first opening stays whatever readOnly says now, and one close ends it
    // for both.
    if (OpenResFile* open = FindFileByPath(utf8Path)) {
        gCurrent = open->ref;
        *outRef = open->ref;
        return Answer(noErr);
    }
    auto file = std::make_unique<OpenResFile>();
    OSErr err = LoadResourceFile(utf8Path, file.get());
    if (err != noErr)
        return Answer(err);
    // Tested on the file a write would replace, which may be the companion rather than the path
    // given.
    if (!readOnly && access(file->writePath.c_str(), W_OK) != 0)
        return Answer(ErrnoToOSErr(errno));
    file->readOnly = readOnly;

    const ResFileRef ref = FreeRef();
    if (ref == kNoResFile)
        return Answer(tmfoErr);
    file->ref = ref;
    // Parsed resources have no home yet. Without this, WritableHome would find no file for them
    // and edits would fail with resNotFound.
    for (ResourceTypeEntry& t : file->fork.types)
        for (auto& res : t.resources)
            res->homeFile = ref;
    gFiles.push_back(std::move(file));
    gCurrent = ref;
    *outRef = ref;
    return Answer(noErr);
}

namespace {

// An AppleSingle file with the type and creator and an empty resource fork.
OSErr EmptyResourceFile(OSType type, OSType creator, std::vector<uint8_t>* bytes) {
    AppleFileParts parts;
    parts.hasFinderInfo = true;
    parts.type = type;
    parts.creator = creator;
    parts.hasResourceFork = true;
    // Even a fork without resources has bytes: 256 up to the map and a map of 28 + 2, so 286 in
    // all.
    const OSErr err = WriteResourceFork(ResourceFork(), &parts.resourceFork);
    if (err == noErr)
        *bytes = WriteAppleContainer(AppleContainer::AppleSingle, parts);
    return err;
}

} // namespace

OSErr ResCreateFile(const std::string& utf8Path, OSType type, OSType creator) {
    struct stat info;
    // lstat does not follow links, so a link counts as taken even when it names nothing.
    if (lstat(utf8Path.c_str(), &info) == 0)
        return Answer(dupFNErr);
    if (errno != ENOENT)
        return Answer(ErrnoToOSErr(errno));
    std::vector<uint8_t> bytes;
    OSErr err = EmptyResourceFile(type, creator, &bytes);
    // Put in place only while nothing has the name: an item another program
    // made under it since the look above is kept (dupFNErr).
    if (err == noErr)
        err = WriteNewFileAtomically(utf8Path, bytes.data(), bytes.size());
    return Answer(err);
}

// Does not look at the path first, unlike ResCreateFile: a file already there is replaced.
OSErr ResWriteEmptyFile(const std::string& utf8Path, OSType type, OSType creator) {
    std::vector<uint8_t> bytes;
    OSErr err = EmptyResourceFile(type, creator, &bytes);
    if (err == noErr)
        err = WriteFileAtomically(utf8Path, bytes.data(), bytes.size());
    return Answer(err);
}

namespace {

// Where a new file, not on disk yet, is to be written: noErr, or dupFNErr
// when the path is taken, or why its folder cannot take it (a folder the
// file could never be written into refuses it now, as a file made at once
// on disk would be refused).
OSErr PlaceNewFile(OpenResFile* file, const std::string& utf8Path) {
    struct stat info;
    if (lstat(utf8Path.c_str(), &info) == 0)
        return dupFNErr;
    // ENOENT is the outcome wanted here, as it means that nothing has the name.
    if (errno != ENOENT)
        return errno == ENOTDIR ? dirNFErr : ErrnoToOSErr(errno);
    const std::filesystem::path p(utf8Path);
    // A bare name has no parent path, so the current folder stands in for it.
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    if (const OSErr err = CheckSaveFolder(folder); err != noErr)
        return err;
    // The fields change only after the checks have passed, so a failed ResRenameNewFile leaves the
    // file with its old place.
    file->path = utf8Path;
    // A file that does not exist cannot be resolved, so its folder is resolved and the name joined
    // on. That is what Identity answers for it once it has been written.
    file->identity = (std::filesystem::path(Identity(folder)) / p.filename()).string();
    file->writePath = file->identity;
    return noErr;
}

// Opens, made current, an unwritten AppleSingle file with an empty fork
// whose place PlaceNewFile or ResOpenReplacingFile has set.
OSErr OpenUnwrittenFile(std::unique_ptr<OpenResFile> file, OSType type, OSType creator,
                        ResFileRef* outRef) {
    const ResFileRef ref = FreeRef();
    if (ref == kNoResFile)
        return Answer(tmfoErr);
    file->ref = ref;
    file->inContainer = true;
    file->kind = AppleContainer::AppleSingle;
    file->parts.hasFinderInfo = true;
    file->parts.type = type;
    file->parts.creator = creator;
    file->parts.hasResourceFork = true;
    // Being changed makes the close write the file even when nothing was added to it; being
    // unwritten keeps updates from writing it sooner.
    file->changed = file->unwritten = true;
    gFiles.push_back(std::move(file));
    gCurrent = ref;
    *outRef = ref;
    return Answer(noErr);
}

} // namespace

// Nothing is put on disk here. The name is looked at now, and again by the write at the close,
// which can still fail if the name has been taken meanwhile.
OSErr ResOpenNewFile(const std::string& utf8Path, OSType type, OSType creator, ResFileRef* outRef) {
    *outRef = kNoResFile;
    auto file = std::make_unique<OpenResFile>();
    if (const OSErr err = PlaceNewFile(file.get(), utf8Path); err != noErr)
        return Answer(err);
    return OpenUnwrittenFile(std::move(file), type, creator, outRef);
}

OSErr ResOpenReplacingFile(const std::string& utf8Path, OSType type, OSType creator,
                           ResFileRef* outRef) {
    *outRef = kNoResFile;
    if (const OSErr err = CheckFileSave(utf8Path); err != noErr)
        return Answer(err);
    // Two entries for one file would each write over the other's changes.
    if (FindFileByPath(utf8Path))
        return Answer(fBsyErr);
    auto file = std::make_unique<OpenResFile>();
    file->path = utf8Path;
    file->identity = Identity(utf8Path);
    // The save finds the file behind a link itself, and makes the file a
    // link to nothing names.
    file->writePath = utf8Path;
    // Makes WriteBack choose the overwriting write, and ResRenameNewFile refuse the file.
    file->replaces = true;
    return OpenUnwrittenFile(std::move(file), type, creator, outRef);
}

// Changes only where the first write will go and moves nothing on disk, hence paramErr for a file
// that has been written or that replaces another.
OSErr ResRenameNewFile(ResFileRef ref, const std::string& utf8Path) {
    OpenResFile* file = FindFile(ref);
    if (!file)
        return Answer(resFNotFound);
    if (!file->unwritten || file->replaces)
        return Answer(paramErr);
    return Answer(PlaceNewFile(file, utf8Path));
}

// Writes pending changes even while writes are held. When the write fails the file stays open with
// its changes, so the caller can try again or drop it with ResDiscardFile. A close that succeeds
// frees the file's resources, and pointers to them with it.
OSErr ResCloseFile(ResFileRef ref) {
    const size_t i = FileIndex(ref);
    if (i == gFiles.size())
        return Answer(resFNotFound);
    if (gFiles[i]->changed) {
        const OSErr err = WriteBack(gFiles[i].get());
        if (err != noErr)
            return Answer(err);
    }
    gFiles.erase(gFiles.begin() + std::ptrdiff_t(i));
    // Closing another file leaves the current one alone. Otherwise the newest file left takes
    // over, which need not be the one that was current before.
    if (gCurrent == ref)
        gCurrent = gFiles.empty() ? kNoResFile : gFiles.back()->ref;
    return Answer(noErr);
}

// Closes without WriteBack, so a new file that was not yet on disk leaves nothing there. Pointers
// to its resources die as they do at a close.
OSErr ResDiscardFile(ResFileRef ref) {
    const size_t i = FileIndex(ref);
    if (i == gFiles.size())
        return Answer(resFNotFound);
    gFiles.erase(gFiles.begin() + std::ptrdiff_t(i));
    if (gCurrent == ref)
        gCurrent = gFiles.empty() ? kNoResFile : gFiles.back()->ref;
    return Answer(noErr);
}

// noErr does not prove that anything was written: a file that is unchanged, held or still new is
// passed over.
OSErr ResUpdateFile(ResFileRef ref) {
    OpenResFile* file = FindFile(ref);
    if (!file)
        return Answer(resFNotFound);
    return Answer(UpdateFile(file));
}

// Holds are counted, so two of them need two releases before an update writes.
void ResHoldWrites(ResFileRef ref) {
    OpenResFile* file = FindFile(ref);
    if (!file) {
        Answer(resFNotFound);
        return;
    }
    ++file->holds;
    Answer(noErr);
}

OSErr ResReleaseWrites(ResFileRef ref) {
    OpenResFile* file = FindFile(ref);
    if (!file)
        return Answer(resFNotFound);
    // Keeps the count from going below 0; a release without a hold then acts as a plain update.
    if (file->holds > 0)
        --file->holds;
    return Answer(UpdateFile(file));
}

// Tells whether the file has a version on disk, not whether that version is up to date: later
// changes may still be in memory.
bool ResFileIsOnDisk(ResFileRef ref) {
    const OpenResFile* file = FindFile(ref);
    Answer(file ? noErr : resFNotFound);
    return file && !file->unwritten;
}

ResFileRef ResCurrentFile() {
    Answer(noErr);
    return gCurrent;
}

// An unknown ref leaves the current file as it was.
void ResUseFile(ResFileRef ref) {
    if (!FindFile(ref)) {
        Answer(resFNotFound);
        return;
    }
    gCurrent = ref;
    Answer(noErr);
}

// Does not reset the error, so it may be asked again. Other calls, plain getters included,
// overwrite it, so it has to be asked right after the call it is about.
OSErr ResLastError() {
    return gLastError;
}

bool ResFileIsOpen(ResFileRef ref) {
    Answer(noErr);
    return FindFile(ref) != nullptr;
}

bool ResFileIsReadOnly(ResFileRef ref) {
    const OpenResFile* file = FindFile(ref);
    Answer(file ? noErr : resFNotFound);
    return file && file->readOnly;
}

void ResFileName(ResFileRef ref, Str255 name) {
    // Emptied first, so a ref that is not open gives an empty name and not the caller's old bytes.
    name[0] = 0;
    const OpenResFile* file = FindFile(ref);
    if (!file) {
        Answer(resFNotFound);
        return;
    }
    Utf8ToPascal(std::filesystem::path(file->path).filename().string(), 255, name);
    Answer(noErr);
}

std::string ResFilePath(ResFileRef ref) {
    const OpenResFile* file = FindFile(ref);
    Answer(file ? noErr : resFNotFound);
    return file ? file->path : std::string();
}

OSErr GetFileTypeCreator(const std::string& utf8Path, OSType* type, OSType* creator) {
    *type = 0;
    *creator = 0;
    // An open container answers from memory, since a type set on it may not have reached the disk
    // yet. For other files the container or companion on disk is read.
    const OpenResFile* open = FindFileByPath(utf8Path);
    AppleFileParts parts;
    if (open && open->inContainer) {
        parts.hasFinderInfo = open->parts.hasFinderInfo;
        parts.type = open->parts.type;
        parts.creator = open->parts.creator;
    } else {
        std::vector<uint8_t> bytes;
        OSErr err = ReadWholeFile(utf8Path, bytes);
        if (err != noErr)
            return Answer(err);
        if (LooksLikeAppleContainer(bytes.data(), bytes.size())) {
            AppleContainer kind;
            if (ParseAppleContainer(bytes.data(), bytes.size(), &kind, &parts) != noErr)
                return Answer(mapReadErr);
        } else {
            err = ReadCompanion(CompanionPath(utf8Path), &parts);
            // A plain file without a companion has no type to give, which is no error: both
            // answers stay 0.
            if (err == fnfErr)
                return Answer(noErr);
            if (err != noErr)
                return Answer(err);
        }
    }
    if (parts.hasFinderInfo) {
        *type = parts.type;
        *creator = parts.creator;
    }
    return Answer(noErr);
}

OSErr SetFileTypeCreator(const std::string& utf8Path, OSType type, OSType creator) {
    OpenResFile* open = FindFileByPath(utf8Path);
    // An open container takes the change in memory, to go out with its next write. Writing the
    // disk here instead would be undone by that write, which packs the type and creator held in
    // memory.
    if (open && open->inContainer) {
        if (open->readOnly)
            return Answer(wrPermErr);
        open->parts.hasFinderInfo = true;
        open->parts.type = type;
        open->parts.creator = creator;
        open->changed = true;
        return Answer(noErr);
    }

    std::vector<uint8_t> bytes;
    // Tells a container from a plain file, and also stops a companion from being made for a file
    // that is not there.
    OSErr err = ReadWholeFile(utf8Path, bytes);
    if (err != noErr)
        return Answer(err);
    std::string target = utf8Path;
    // These defaults serve a plain file without a companion: a new AppleDouble file holding just
    // the type and creator.
    AppleContainer kind = AppleContainer::AppleDouble;
    AppleFileParts parts;
    if (LooksLikeAppleContainer(bytes.data(), bytes.size())) {
        if (ParseAppleContainer(bytes.data(), bytes.size(), &kind, &parts) != noErr)
            return Answer(mapReadErr);
    } else {
        target = CompanionPath(utf8Path);
        std::vector<uint8_t> companion;
        err = ReadWholeFile(target, companion);
        if (err == noErr) {
            // A damaged companion, or a "._NAME" file of another kind, is not
            // overwritten.
            if (ParseAppleContainer(companion.data(), companion.size(), &kind, &parts) != noErr ||
                kind != AppleContainer::AppleDouble)
                return Answer(mapReadErr);
        } else if (err != fnfErr) {
            return Answer(err);
        }
    }
    // What was read into parts stays, so a resource fork already in the container is written back
    // with the new type.
    parts.hasFinderInfo = true;
    parts.type = type;
    parts.creator = creator;
    bytes = WriteAppleContainer(kind, parts);
    return Answer(WriteFileAtomically(Identity(target), bytes.data(), bytes.size()));
}

// The file's fork keeps ownership: the pointer is good until the resource is removed or its file
// is closed or discarded.
StoredResource* ResGet(OSType type, int16_t id, bool searchAll) {
    return Search(searchAll, [&](ResourceFork& fork) { return FindResourceByID(fork, type, id); });
}

StoredResource* ResGetNamed(OSType type, ConstStringPtr name, bool searchAll) {
    if (!name) {
        Answer(paramErr);
        return nullptr;
    }
    // The first byte of a Pascal string is its length, so the text starts at name + 1.
    return Search(searchAll, [&](ResourceFork& fork) {
        return FindResourceByName(fork, type, name + 1, name[0]);
    });
}

int16_t ResCount(OSType type) {
    OpenResFile* file = CurrentFile();
    if (!file) {
        Answer(resFNotFound);
        return 0;
    }
    Answer(noErr);
    const ResourceTypeEntry* t = FindResourceType(file->fork, type);
    // The parser accepts up to 65536 resources of a type, more than the result can hold: 40000 is
    // answered as 32767, not as a negative number.
    return t ? int16_t(std::min<size_t>(t->resources.size(), INT16_MAX)) : 0;
}

StoredResource* ResGetIndexed(OSType type, int16_t index) {
    OpenResFile* file = CurrentFile();
    const ResourceTypeEntry* t = file ? FindResourceType(file->fork, type) : nullptr;
    // Indexes start at 1 and follow the order of the list, so removing a resource moves those
    // after it down by one. Code that removes while it walks should go from the last to the first.
    if (!t || index < 1 || size_t(index) > t->resources.size()) {
        Answer(resNotFound);
        return nullptr;
    }
    Answer(noErr);
    return t->resources[size_t(index) - 1].get();
}

int16_t ResCountAll(OSType type) {
    size_t i = FileIndex(gCurrent);
    if (i == gFiles.size()) {
        Answer(resFNotFound);
        return 0;
    }
    size_t count = 0;
    // Goes from the current file back to the oldest, the order in which ResGetIndexedAll numbers
    // them. An ID present in two files counts twice.
    for (;; --i) {
        if (const ResourceTypeEntry* t = FindResourceType(gFiles[i]->fork, type))
            count += t->resources.size();
        if (i == 0)
            break;
    }
    Answer(noErr);
    return int16_t(std::min<size_t>(count, INT16_MAX));
}

StoredResource* ResGetIndexedAll(OSType type, int16_t index) {
    size_t i = FileIndex(gCurrent);
    if (index >= 1 && i < gFiles.size()) {
        // What is left of the index after the newer files are passed over. With 3 resources in the
        // current file and 4 in the next older one, index 5 starts as 4, less 3 leaves 1: the
        // older file's second.
        size_t left = size_t(index) - 1;
        for (;; --i) {
            if (const ResourceTypeEntry* t = FindResourceType(gFiles[i]->fork, type)) {
                if (left < t->resources.size()) {
                    Answer(noErr);
                    return t->resources[left].get();
                }
                left -= t->resources.size();
            }
            if (i == 0)
                break;
        }
    }
    Answer(resNotFound);
    return nullptr;
}

int16_t ResCountTypes() {
    OpenResFile* file = CurrentFile();
    if (!file) {
        Answer(resFNotFound);
        return 0;
    }
    Answer(noErr);
    return int16_t(std::min<size_t>(file->fork.types.size(), INT16_MAX));
}

OSType ResGetIndexedType(int16_t index) {
    OpenResFile* file = CurrentFile();
    if (!file || index < 1 || size_t(index) > file->fork.types.size()) {
        Answer(resNotFound);
        return 0;
    }
    Answer(noErr);
    return file->fork.types[size_t(index) - 1].type;
}

void ResGetInfo(const StoredResource* res, int16_t* id, OSType* type, Str255 name) {
    if (!res) {
        Answer(resNotFound);
        return;
    }
    if (id)
        *id = res->id;
    if (type)
        *type = res->type;
    if (name) {
        // The length fits its byte, and the text the Str255, because names are kept to 255 bytes.
        name[0] = uint8_t(res->name.size());
        std::memcpy(name + 1, res->name.data(), res->name.size());
    }
    Answer(noErr);
}

OSErr ResSetInfo(StoredResource* res, int16_t id, ConstStringPtr name) {
    OpenResFile* file = WritableHome(res);
    // WritableHome has answered the error already, so it is passed on as it stands.
    if (!file)
        return gLastError;
    // Keeping the same ID is allowed; without the first test the resource would clash with itself.
    if (id != res->id && FindResourceByID(file->fork, res->type, id))
        return Answer(paramErr);
    // The fit can be judged only on the whole fork, so the change is made first and the old values
    // are kept to undo it.
    const int16_t oldID = res->id;
    std::string oldName = res->name;
    res->id = id;
    // A null name keeps the old one, while a name of length 0 takes it away.
    if (name)
        res->name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    if (!ResourceForkFits(file->fork)) {
        res->id = oldID;
        res->name = std::move(oldName);
        return Answer(addResFailed);
    }
    file->changed = true;
    return Answer(noErr);
}

// The pointer goes into the resource's own vector, so ResSetData ends its use, as do removal and
// closing. An empty resource may give null too; ResLastError then tells it from a missing one.
const uint8_t* ResData(const StoredResource* res) {
    Answer(res ? noErr : resNotFound);
    return res ? res->data.data() : nullptr;
}

size_t ResSize(const StoredResource* res) {
    Answer(res ? noErr : resNotFound);
    return res ? res->data.size() : 0;
}

uint8_t ResAttributes(const StoredResource* res) {
    Answer(res ? noErr : resNotFound);
    return res ? res->attributes : 0;
}

ResFileRef ResHomeFile(const StoredResource* res) {
    Answer(res ? noErr : resNotFound);
    return res ? res->homeFile : kNoResFile;
}

OSErr ResAdd(OSType type, int16_t id, ConstStringPtr name, const void* data, size_t size,
             StoredResource** added) {
    if (added)
        *added = nullptr;
    OpenResFile* file = CurrentFile();
    if (!file)
        return Answer(resFNotFound);
    if (file->readOnly)
        return Answer(wrPermErr);
    if (!data && size > 0)
        return Answer(paramErr);
    // Only the current file is searched. An ID used in an older file may be added here, and then
    // hides the older resource from lookups that start at this file.
    if (FindResourceByID(file->fork, type, id))
        return Answer(paramErr);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::string resName;
    if (name)
        resName.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    // The bytes are copied, so the caller keeps its buffer. Null data gets this far only with size
    // 0 and makes an empty resource.
    StoredResource* res =
        AddForkResource(file->fork, type, id, std::move(resName),
                        bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>());
    if (!ResourceForkFits(file->fork)) {
        // Also drops a type that was made just for this resource, which leaves the fork as it was.
        RemoveForkResource(file->fork, res);
        return Answer(addResFailed);
    }
    res->homeFile = file->ref;
    file->changed = true;
    if (added)
        *added = res;
    return Answer(noErr);
}

OSErr ResSetData(StoredResource* res, const void* data, size_t size) {
    OpenResFile* file = WritableHome(res);
    if (!file)
        return gLastError;
    if (!data && size > 0)
        return Answer(paramErr);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Copied before the old bytes are let go, so data may point into the resource itself.
    std::vector<uint8_t> newData =
        bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
    // The swap leaves the old bytes in newData, from where the second swap brings them back when
    // the fork no longer fits.
    res->data.swap(newData);
    if (!ResourceForkFits(file->fork)) {
        res->data.swap(newData);
        return Answer(addResFailed);
    }
    file->changed = true;
    return Answer(noErr);
}

OSErr ResRemove(StoredResource* res) {
    OpenResFile* file = WritableHome(res);
    if (!file)
        return gLastError;
    // Frees the resource, so the caller's pointer is dead after noErr. The file was looked up
    // beforehand because that reads the resource.
    if (!RemoveForkResource(file->fork, res))
        return Answer(resNotFound);
    file->changed = true;
    return Answer(noErr);
}
