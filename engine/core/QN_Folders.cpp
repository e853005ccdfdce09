// The folder services of QN_Files.h: iteration, finding, creating, removing,
// unique names, locks, special folders and folder paths.
#include <cstring>
#include <unistd.h>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_MacRoman.h"

namespace {

// The location form of FindFile keeps the old limit on names.
constexpr size_t kShortNameLength = 31;
// PathToFSp refuses longer components.
constexpr size_t kMaxPathComponent = 32;
// Bounds the renaming loops; a folder never holds this many copies.
constexpr int kMaxNameAttempts = 10000;

bool TypeCreatorMatch(OSType wanted, OSType actual) {
    return wanted == kAnyTypeCreator || wanted == actual;
}

// Takes creator before type, the order of the finders; the create callbacks in CreateFileIn take
// type first.
bool FinderInfoMatch(const FInfo& info, OSType creator, OSType type) {
    return TypeCreatorMatch(type, info.fdType) && TypeCreatorMatch(creator, info.fdCreator);
}

// Byte-exact, so case and accents count, unlike in FileNameExists. Comparing the length bytes
// first keeps memcmp within both strings.
bool SameName(ConstStringPtr a, ConstStringPtr b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// Clamps the length so that a longer Pascal string cannot run past the Str63; the excess at the
// end is dropped.
void CopyName(ConstStringPtr from, Str63 to) {
    const size_t length = from[0] < kMaxFileNameLength ? from[0] : kMaxFileNameLength;
    to[0] = static_cast<unsigned char>(length);
    std::memcpy(to + 1, from + 1, length);
}

// The directory ID of a folder given as an item; 0 when it is not a folder.
int32_t FolderDirID(const FileClass* folder) {
    if (!folder)
        return 0;
    // An ID already filled in is used as it stands, without a catalog read; this also serves
    // special folders, whose spec is in the location form.
    if (folder->isFolder && folder->dirID != 0)
        return folder->dirID;
    FSSpec item;
    FSCatalogInfo info;
    if (folder->GetItemSpec(&item) != noErr || FSGetCatalogInfo(item, &info) != noErr)
        return 0;
    // A file gives 0 just as a null folder or a failed read does, so callers test only for 0 and
    // answer dirNFErr.
    return info.isFolder ? info.dirID : 0;
}

// Points the file at an alias's original; a folder original brings its ID.
OSErr ResolveFileAlias(FileClass* file) {
    FSSpec target;
    // The target goes into a local first, so that file keeps naming the alias when it cannot be
    // resolved.
    OSErr err = FSResolveAlias(file->spec, &target);
    if (err != noErr)
        return err;
    file->spec = target;
    FSCatalogInfo info;
    // For an original that is a file, isFolder and dirID stay as the caller left them. A failed
    // catalog read here is no error: the resolved spec is kept.
    if (FSGetCatalogInfo(target, &info) == noErr && info.isFolder) {
        file->isFolder = 1;
        file->dirID = info.dirID;
    }
    return noErr;
}

// Walks the folder for the first item of the kind named name (any file for
// an empty name) with the type and creator.
OSErr SearchFolder(FileClass* file, ConstStringPtr name, OSType creator, OSType type, int32_t dirID,
                   char kind) {
    std::vector<FSSpec> items;
    OSErr err = FSListFolder(dirID, &items);
    if (err != noErr)
        return err;
    for (const FSSpec& item : items) {
        // Each item is examined in a fresh probe, so that file stays untouched until there is a
        // match and nothing carries over from one item to the next.
        FileClass probe;
        probe.spec = item;
        err = probe.GetInfo();
        if (err != noErr)
            return err;
        // Kind 0 passes both tests. GetInfo marks an alias to a folder as a folder, so such an
        // alias is skipped for kind 1 and kept for kind 2.
        if ((kind == 1 && probe.isFolder) || (kind == 2 && !probe.isFolder))
            continue;
        // An empty name matches files only, so together with kind 2 it finds nothing.
        const bool named = name[0] == 0 ? !probe.isFolder : SameName(item.name, name);
        if (!named)
            continue;
        // Folders are exempt from the type and creator test, since they carry none of their own; a
        // folder matches by name alone.
        if (!probe.isFolder && !FinderInfoMatch(probe.finderInfo, creator, type))
            continue;
        file->spec = item;
        file->finderInfo = probe.finderInfo;
        file->catInfo = probe.catInfo;
        file->isFolder = probe.isFolder;
        file->isAlias = probe.isAlias;
        file->dirID = probe.isFolder ? probe.dirID : 0;
        file->isValid = 1;
        // isAlias stays 1 while spec moves on to the original. That flag is how a caller can tell
        // that a link was followed.
        if (probe.isAlias)
            return ResolveFileAlias(file);
        return noErr;
    }
    return kNotFoundErr;
}

// Appends the next copy suffix after StripCopyCount: " 1" after " copy", the
// next number after a count, else " 2" (numbered) or " copy". A name that
// would not fit is shortened before its suffix. False when it cannot be.
bool AppendCopySuffix(PStrDest name, uint8_t numbered) {
    // The strip removes only the digits of a count and leaves "copy", or the space before the
    // number, in place. Unnumbered, "Map" becomes "Map copy", then "Map copy 1", then "Map copy
    // 2"; numbered, "Warrior" becomes "Warrior 2", then "Warrior 3".
    const int32_t count = StripCopyCount(name.text, numbered);
    Str31 suffix = {0};
    size_t kept = 0; // characters at the end that belong to the suffix ("copy")
    if (count == -1) {
        CopyString(" 1"_p, suffix);
        kept = 5;
    } else if (count > 0) {
        // At INT32_MAX the same number is put back rather than overflowing; the attempt limit in
        // the calling loops then ends the search. The characters kept are the " copy " before the
        // number, or the one character before it when numbered.
        AddNumToString(count < INT32_MAX ? count + 1 : count, suffix);
        kept = numbered ? 1 : 6;
    } else {
        CopyString(numbered ? " 2"_p : " copy"_p, suffix);
    }
    // The limit is the smaller of the caller's buffer and the longest file name, so the result
    // fits both.
    const size_t capacity = name.capacity < kMaxFileNameLength ? name.capacity : kMaxFileNameLength;
    size_t length = name.text[0];
    // With a capacity of 31, a 31-character name ending in " copy" and the suffix " 1" give an
    // excess of 2. The cut is at 31 - 5 - 2 = 24, so characters 25 and 26 go, " copy" moves down
    // by two, and 29 + 2 makes exactly 31.
    if (length + suffix[0] > capacity) {
        const size_t excess = length + suffix[0] - capacity;
        // At least one character of the base name must survive the cut; otherwise the name would
        // consist of nothing but its copy marker.
        if (length < kept + excess + 1)
            return false;
        // Cut the end of the base name, keeping the copy marker after it.
        const size_t cut = length - kept - excess;
        // The two ranges overlap whenever more characters are kept than cut, hence memmove.
        std::memmove(name.text + 1 + cut, name.text + 1 + cut + excess, kept);
        length -= excess;
        name.text[0] = static_cast<unsigned char>(length);
    }
    AddString(suffix, name);
    return true;
}

bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Only text is folded, so pattern must be given in lower case. Letters outside ASCII compare as
// they are, and the caller must make sure that text has length characters.
bool EqualIgnoringCase(const unsigned char* text, const char* pattern, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c != static_cast<unsigned char>(pattern[i]))
            return false;
    }
    return true;
}

// The directory ID of the folder at path, with the folder's own spec (named
// within its parent); 0 when the path names no folder.
int32_t FolderAtPath(const std::string& path, FSSpec* own) {
    // With a null name FSMakeSpec gives the folder's own item within its parent. The contents of
    // own count only when the answer is not 0.
    const int32_t id = path.empty() ? 0 : FSDirIDForPath(path);
    return id != 0 && FSMakeSpec(id, nullptr, own) == noErr ? id : 0;
}

// Sets isOpen although no fork is opened, and leaves isValid to the caller, because not every
// special folder sets it.
void MarkOpenFolder(FileClass* folder, int32_t dirID) {
    folder->dirID = dirID;
    folder->isOpen = 1;
    folder->isFolder = 1;
    folder->isAlias = 0;
}

// Fills a special folder in the location form from the path, telling
// nothing: fnfErr when no folder is there.
OSErr FillSpecialFolder(FileClass* folder, const std::string& path, bool valid) {
    FSSpec own;
    FSCatalogInfo info;
    const int32_t id = FolderAtPath(path, &own);
    // The order matters: own is read only once an ID was found. Nothing is written to folder
    // before every test has passed, so a failed attempt leaves it as it was.
    if (!folder || id == 0 || FSGetCatalogInfo(own, &info) != noErr || !info.isFolder)
        return fnfErr;
    folder->spec.vRefNum = own.vRefNum;
    // parID takes the folder's own ID, not its parent's, beside the folder's own name. Such a spec
    // must go through GetItemSpec before it can serve as an item for the catalog.
    folder->spec.parID = id;
    CopyName(own.name, folder->spec.name);
    MarkOpenFolder(folder, id);
    if (valid)
        folder->isValid = 1;
    return noErr;
}

// The same, reporting a failure (ErrorDialog's fatal form).
OSErr LocateSpecialFolder(FileClass* folder, const std::string& path, bool valid,
                          ConstStringPtr failure) {
    // The lookup itself is silent; this wrapper adds the fatal report, which is why
    // LocateDesktopFolder calls FillSpecialFolder directly.
    const OSErr err = FillSpecialFolder(folder, path, valid);
    if (err != noErr)
        ErrorDialog(failure, ""_p, 0, 1);
    return err;
}

// Fills a folder in the item form: spec names it within its parent.
OSErr LocateFolderItem(FileClass* folder, const std::string& path) {
    FSSpec own;
    const int32_t id = FolderAtPath(path, &own);
    if (!folder || id == 0)
        return fnfErr;
    // Here parID is the parent's ID and only dirID holds the folder's own, the reverse of what
    // FillSpecialFolder leaves in parID.
    folder->spec = own;
    MarkOpenFolder(folder, id);
    folder->isValid = 1;
    return noErr;
}

// The spec of a new item named name in the folder; dupFNErr when the name is
// taken.
OSErr NewItemSpec(int32_t dirID, ConstStringPtr name, FSSpec* spec) {
    // For a new item fnfErr is the good answer, and the spec is filled in all the same. It is also
    // filled when the name is taken, which CreateFolder relies on to look at what is there.
    const OSErr err = FSMakeSpec(dirID, name, spec);
    if (err == noErr)
        return dupFNErr;
    return err == fnfErr ? noErr : err;
}

// Closes a file that is to be deleted or moved and gives its item. The
// resource store writes an open file back to where it was opened, so it
// must not be open when it goes.
OSErr CloseForRemoval(FileClass* file, FSSpec* item) {
    if (!file)
        return paramErr;
    // CloseFile answers 0 for a file that is not open, so closed files pass straight through. When
    // the close fails, no item is handed out and the caller removes nothing.
    const OSErr err = CloseFile(file);
    return err != noErr ? err : file->GetItemSpec(item);
}

// Makes a new file named name in the folder with create (a resource file or
// a data file) and points file at it.
OSErr CreateFileIn(FileClass* file, ConstStringPtr name, int32_t dirID, OSType creator, OSType type,
                   OSErr (*create)(const FSSpec&, OSType type, OSType creator)) {
    FSSpec spec;
    // The name is checked before create runs, so a taken name is refused without touching the item
    // that has it.
    OSErr err = NewItemSpec(dirID, name, &spec);
    if (err == noErr)
        err = create(spec, type, creator);
    if (err != noErr)
        return err;
    // file is changed only after the item exists on disk. It is not opened here, and its
    // finderInfo is not refreshed.
    file->spec = spec;
    file->isFolder = 0;
    file->isAlias = 0;
    file->dirID = 0;
    file->isValid = 1;
    return noErr;
}

} // namespace

// ---- FolderIterator ----------------------------------------------------------------

OSErr FolderIterator::Init(const FSSpec& folderRef) {
    // The old listing goes first, so after a failed Init the iterator is closed and Next answers
    // paramErr instead of items of the earlier folder.
    Dispose();
    FSCatalogInfo info;
    OSErr err = FSGetCatalogInfo(folderRef, &info);
    if (err != noErr)
        return err;
    if (!info.isFolder)
        return dirNFErr;
    // The whole listing is taken now. Items added later are not seen, and an item removed
    // meanwhile still comes out of Next.
    err = FSListFolder(info.dirID, &items);
    open = err == noErr;
    return err;
}

OSErr FolderIterator::Init(FileClass* folder) {
    Dispose();
    // Going through FolderDirID lets this form take folders in the location form as well, which
    // the FSSpec form would not resolve. Whatever goes wrong in the lookup is reported as
    // dirNFErr.
    const int32_t id = FolderDirID(folder);
    if (id == 0)
        return dirNFErr;
    const OSErr err = FSListFolder(id, &items);
    open = err == noErr;
    return err;
}

OSErr FolderIterator::Next(FSSpec* item) {
    if (!open)
        return paramErr;
    // The iterator stays open at the end, so further calls give the same answer until Init or
    // Dispose.
    if (next >= items.size())
        return errFSNoMoreItems;
    itemRef = items[next++];
    if (item)
        *item = itemRef;
    return noErr;
}

// Other fields of file keep the values of the previous item when one object is reused in a loop,
// so isFolder and dirID mean nothing until GetInfo has run.
OSErr FolderIterator::Next(FileClass* file) {
    FSSpec item;
    const OSErr err = Next(&item);
    if (err == noErr && file)
        file->spec = item;
    return err;
}

// Makes the iterator ready for another Init; the destructor and both Init forms call it.
void FolderIterator::Dispose() {
    items.clear();
    next = 0;
    open = false;
}

// ---- Finding -------------------------------------------------------------------------

namespace {

// The item of that name in the folder given as an item: FSMakeSpec's
// answer (fnfErr for a name nothing has yet, the spec made all the same),
// dirNFErr for a folder that is none, FSCheckName's for a name no item can
// have.
OSErr FolderItemSpec(FileClass* folder, ConstStringPtr name, FSSpec* spec) {
    // The name is checked before the folder, so a bad name gives its own error even when the
    // folder is missing too.
    const OSErr err = FSCheckName(name);
    if (err != noErr)
        return err;
    const int32_t id = FolderDirID(folder);
    if (id == 0)
        return dirNFErr;
    return FSMakeSpec(id, name, spec);
}

} // namespace

OSErr FindFile(FileClass* file, ConstStringPtr name, OSType creator, OSType type, int16_t,
               int32_t dirID, char kind) {
    if (!file || !name)
        return paramErr;
    // An empty name skips FSCheckName because SearchFolder gives it a meaning: the first file that
    // matches. The volume argument is ignored; the directory ID alone picks the folder.
    if (name[0] > kShortNameLength || (name[0] > 0 && FSCheckName(name) != noErr))
        return bdNamErr;
    return SearchFolder(file, name, creator, type, dirID, kind);
}

OSErr FindFile(FileClass* file, ConstStringPtr name, FileClass* folder, OSType creator, OSType type,
               char kind) {
    if (!file || !name)
        return paramErr;
    FSSpec item;
    OSErr err = FolderItemSpec(folder, name, &item);
    // Turned into the finders' own answer, because FindNewFile creates the file only on
    // kNotFoundErr.
    if (err == fnfErr)
        return kNotFoundErr;
    if (err != noErr)
        return err;
    // Must come before GetInfo, which works on the item spec names. It also means that file
    // already points at the item when a later test refuses it.
    file->spec = item;
    if (kind == 1) {
        err = file->GetInfo();
        if (err != noErr)
            return err;
        // Type and creator are compared before the alias is followed, so the test uses what
        // GetInfo reported for the item found, not a fresh look at the original.
        if (!FinderInfoMatch(file->finderInfo, creator, type))
            return kNotFoundErr;
        if (file->isAlias) {
            err = ResolveFileAlias(file);
            if (err != noErr)
                return err;
        }
        file->isValid = 1;
        return noErr;
    }
    if (kind == 2) {
        FSCatalogInfo info;
        err = FSGetCatalogInfo(item, &info);
        if (err != noErr)
            return err;
        // No caller looks a file up as a folder; it is not one.
        if (!info.isFolder)
            return kNotFoundErr;
        // Unlike kind 1, an alias is not followed: spec goes on naming the item itself, isAlias
        // records it, and dirID comes from the catalog.
        file->isFolder = 1;
        file->isAlias = info.isAlias;
        file->isValid = 1;
        file->dirID = info.dirID;
        return noErr;
    }
    // Kind 0 reaches this point with only spec changed; flags such as isFolder and isValid still
    // describe whatever file held before.
    return noErr;
}

OSErr FindApplicationPackage(FileClass* file, ConstStringPtr name, OSType creator, OSType type,
                             int16_t, int32_t dirID) {
    if (!file || !name)
        return paramErr;
    if (name[0] > 0 && FSCheckName(name) != noErr)
        return bdNamErr;
    // Kind 0 lets a folder match as well as a file, and a folder matches whatever its creator and
    // type. The 31-character limit of FindFile does not apply here.
    return SearchFolder(file, name, creator, type, dirID, 0);
}

OSErr FindInFolderByCreator(int16_t, int32_t dirID, OSType creator, OSType type, FSSpec* spec) {
    std::vector<FSSpec> items;
    if (FSListFolder(dirID, &items) != noErr)
        return fnfErr;
    for (const FSSpec& item : items) {
        FSCatalogInfo info;
        // Reads the catalog directly instead of through GetInfo, where a failed read is fatal: an
        // item that cannot be read is just passed over.
        if (FSGetCatalogInfo(item, &info) != noErr || info.isFolder)
            continue;
        if (info.creator == creator && (type == 0 || info.type == type)) {
            if (spec)
                *spec = item;
            return noErr;
        }
    }
    return fnfErr;
}

OSErr FindOnDiskByCreator(int16_t, OSType, OSType, FSSpec*) {
    return fnfErr;
}

uint8_t FileNameExists(ConstStringPtr name, int16_t, int32_t dirID) {
    if (!name)
        return 0;
    std::vector<FSSpec> items;
    // A folder that cannot be listed counts as holding nothing. The folder is listed anew at each
    // call, so UniqueFileName sees its current state for every candidate.
    if (FSListFolder(dirID, &items) != noErr)
        return 0;
    for (const FSSpec& item : items) {
        if (EqualStr(item.name, name, false, false))
            return 1;
    }
    return 0;
}

// ---- Creating, removing, renaming ----------------------------------------------------

OSErr CreateFile(FileClass* file, ConstStringPtr name, OSType creator, OSType type, int16_t,
                 int32_t dirID, uint8_t) {
    if (!file || !name)
        return paramErr;
    // The item is made with an empty resource fork, whereas the folder form below makes a plain
    // data file. The volume and the flag have no effect in either.
    return CreateFileIn(file, name, dirID, creator, type, FSCreateResourceFile);
}

OSErr CreateFile(FileClass* file, ConstStringPtr name, FileClass* folder, OSType creator,
                 OSType type, uint8_t) {
    if (!file || !name)
        return paramErr;
    const int32_t id = FolderDirID(folder);
    if (id == 0)
        return dirNFErr;
    return CreateFileIn(file, name, id, creator, type, FSCreateDataFile);
}

OSErr ItemInFolder(FileClass* folder, ConstStringPtr name, FSSpec* spec) {
    if (!name || !spec)
        return paramErr;
    const OSErr err = FolderItemSpec(folder, name, spec);
    // A name that nothing has yet counts as success, because a save is about to create it. Nothing
    // is made on disk.
    return err == fnfErr ? noErr : err;
}

OSErr FindNewFile(FileClass* file, ConstStringPtr name, OSType creator, OSType type,
                  int16_t vRefNum, int32_t dirID, uint8_t flag, uint8_t* created) {
    // Cleared before anything can fail, so the caller may read it after every return.
    if (created)
        *created = 0;
    OSErr err = FindFile(file, name, creator, type, vRefNum, dirID, 1);
    // Both success and real errors end here. When the name belongs to a file of another type,
    // FindFile answers kNotFoundErr and CreateFile then refuses with dupFNErr, so the other file
    // is not replaced.
    if (err != kNotFoundErr)
        return err;
    err = CreateFile(file, name, creator, type, vRefNum, dirID, flag);
    if (err == noErr && created)
        *created = 1;
    return err;
}

OSErr FindNewFile(FileClass* file, ConstStringPtr name, FileClass* folder, OSType creator,
                  OSType type, uint8_t flag, uint8_t* created) {
    if (created)
        *created = 0;
    // A file of that name is taken as found whatever its type; creator and type matter only when
    // the file has to be made.
    OSErr err = FindFile(file, name, folder, kAnyTypeCreator, kAnyTypeCreator, 1);
    if (err != kNotFoundErr)
        return err;
    err = CreateFile(file, name, folder, creator, type, flag);
    if (err == noErr && created)
        *created = 1;
    return err;
}

OSErr CreateFolder(FileClass* folder, ConstStringPtr name, int16_t, int32_t dirID) {
    if (!folder || !name)
        return paramErr;
    FSSpec spec;
    OSErr err = NewItemSpec(dirID, name, &spec);
    int32_t newID = 0;
    if (err == noErr)
        err = FSCreateFolder(spec, &newID);
    // Another program (another copy of the game starting) may make it
    // between a caller's look and this: a folder is what was asked for.
    FSCatalogInfo made;
    // dupFNErr may come from the name check or from the creation itself, and both are settled here
    // by one look at the item. A folder that was there before the call is therefore accepted too,
    // while a file under the name leaves the error standing.
    if (err == dupFNErr && FSGetCatalogInfo(spec, &made) == noErr && made.isFolder) {
        err = noErr;
        newID = made.dirID;
    }
    if (err != noErr)
        return err;
    folder->spec = spec;
    folder->isFolder = 1;
    folder->isAlias = 0;
    folder->isValid = 1;
    folder->dirID = newID;
    return noErr;
}

OSErr FindNewFolder(FileClass* folder, ConstStringPtr name, FileClass* parent) {
    const int32_t id = FolderDirID(parent);
    // Also covers a null parent, for which FolderDirID gives 0, before parent is read below.
    if (id == 0)
        return dirNFErr;
    return FindNewFolder(folder, name, parent->spec.vRefNum, id);
}

OSErr FindNewFolder(FileClass* folder, ConstStringPtr name, int16_t vRefNum, int32_t dirID) {
    // The search goes through the location form of FindFile, so folder names longer than 31
    // characters are refused with bdNamErr before anything is created.
    const OSErr err = FindFile(folder, name, kAnyTypeCreator, kAnyTypeCreator, vRefNum, dirID, 2);
    if (err != kNotFoundErr)
        return err;
    return CreateFolder(folder, name, vRefNum, dirID);
}

OSErr DeleteFile(FileClass* file) {
    FSSpec item;
    const OSErr err = CloseForRemoval(file, &item);
    // Nothing is deleted when the close fails.
    return err != noErr ? err : FSDeleteItem(item);
}

OSErr MoveToTrash(FileClass* file) {
    FSSpec item;
    OSErr err = CloseForRemoval(file, &item);
    if (err != noErr)
        return err;
    const std::string trash = PlatformTrashFolder();
    if (trash.empty()) {
        ErrorDialog("Unable to locate the trash can."_p, "move to trash"_p, 0, 1);
        return dirNFErr;
    }
    err = FSMoveToTrash(item);
    // Only a name clash goes on to the renaming below; success and other errors are final.
    if (err != dupFNErr)
        return err;

    // Another item of that name is in the trash: it is renamed out of the way.
    std::vector<FSSpec> trashed;
    err = FSListFolder(FSDirIDForPath(trash), &trashed);
    if (err != noErr)
        return err;
    const FSSpec* existing = nullptr;
    for (const FSSpec& candidate : trashed) {
        // An exact match ends the search at once. Failing that, the first name that differs only
        // in case is used, since such a name can be what the trash objected to; accents still
        // count.
        if (SameName(candidate.name, item.name)) {
            existing = &candidate;
            break;
        }
        if (!existing && EqualStr(candidate.name, item.name, false, true))
            existing = &candidate;
    }
    if (!existing)
        return dupFNErr;
    Str63 newName;
    CopyName(existing->name, newName);
    // The suffix is added before the first try because the existing name is known to be taken. For
    // "Map" the tries are "Map copy", "Map copy 1", "Map copy 2" and so on, until the rename
    // succeeds.
    for (int attempt = 0;; ++attempt) {
        if (attempt == kMaxNameAttempts || !AppendCopySuffix(newName, 0))
            return dupFNErr;
        // The item already in the trash gets the new name, so the one being thrown away keeps its
        // own. existing points into trashed, which must not change during this loop.
        err = FSRenameTrashItem(*existing, newName);
        if (err == noErr)
            break;
        if (err != dupFNErr) {
            ParamText_(existing->name, nullptr, nullptr, nullptr);
            ErrorDialog("Unable to rename existing file \"^0.\""_p, "move to trash"_p, 0, 1);
            return err;
        }
    }
    // The second move is the last: if the name has been taken again meanwhile, its error goes to
    // the caller.
    return FSMoveToTrash(item);
}

int32_t StripCopyCount(StringPtr name, uint8_t numbered) {
    // The shortest marker, " copy", has five characters, so a shorter name is left alone and the
    // index below cannot fall before the start.
    if (!name || name[0] <= 4)
        return 0;
    const size_t length = name[0];
    if (EqualIgnoringCase(name + 1 + length - 5, " copy", 5)) {
        // The word stays in the name and is only put into lower case: "Map COPY" becomes "Map
        // copy", and -1 tells the caller to add a number after it.
        std::memcpy(name + 1 + length - 4, "copy", 4);
        return -1;
    }
    size_t digits = 0;
    // Counts back from the last character. The bound stops the scan before name[0], which is the
    // length byte and not text.
    while (digits < length && IsAsciiDigit(name[length - digits]))
        ++digits;
    const size_t before = length - digits;
    // Six characters are the length of " copy ", so the comparison below stays inside the name.
    // The test applies to numbered names as well.
    if (before < 6)
        return 0;
    if (!numbered) {
        // Without numbered, digits count only after " copy ". "Level 12" is left whole with the
        // answer 0, so its copy becomes "Level 12 copy" and not "Level 13".
        if (digits == 0 || !EqualIgnoringCase(name + 1 + before - 6, " copy ", 6))
            return 0;
        std::memcpy(name + 1 + before - 5, "copy", 4);
    }
    int64_t value = 0;
    for (size_t i = before; i < length; ++i) {
        value = value * 10 + (name[1 + i] - '0');
        // Clamping at each digit keeps value within int64_t however many digits the name ends in.
        if (value > INT32_MAX)
            value = INT32_MAX;
    }
    // Drops the digits but not the space before them: "Warrior 2" becomes "Warrior " with the
    // answer 2, ready for "3" to be appended. With no digits the length does not change and the
    // answer is 0.
    name[0] = static_cast<unsigned char>(before);
    return static_cast<int32_t>(value);
}

namespace {

// Appends copy suffixes to the name while taken answers true for it.
template <class Taken> OSErr AppendUntilFree(PStrDest name, uint8_t numbered, Taken taken) {
    // The name is tested before it is changed, so a name that is already free comes back
    // untouched. After dupFNErr the buffer holds the last candidate, not the name passed in.
    for (int attempt = 0; taken(name.text); ++attempt) {
        if (attempt == kMaxNameAttempts || !AppendCopySuffix(name, numbered))
            return dupFNErr;
    }
    return noErr;
}

} // namespace

OSErr UniqueFileName(PStrDest name, int16_t vRefNum, int32_t dirID, uint8_t numbered) {
    if (!name.text) {
        ErrorDialog("The file name is nil."_p, "UniqueFileName()"_p, 0, 1);
        return paramErr;
    }
    return AppendUntilFree(name, numbered, [&](ConstStringPtr candidate) {
        // FileNameExists ignores case and diacritics, so "MAP" counts as taken beside "map" and
        // the result is also distinct on a disk that ignores case.
        return FileNameExists(candidate, vRefNum, dirID) != 0;
    });
}

OSErr UniqueName(PStrDest name, uint8_t numbered, bool (*taken)(ConstStringPtr name)) {
    return AppendUntilFree(name, numbered, taken);
}

OSErr LockFileName(FileClass*, uint8_t) {
    return noErr;
}

// ---- Locks ------------------------------------------------------------------------------

uint8_t IsVolumeLocked(int16_t vRefNum) {
    // Starts as true, and a failed query counts as locked as well, so a doubtful volume is not
    // written to.
    bool locked = true;
    return FSGetVolumeLock(vRefNum, &locked) != noErr || locked;
}

uint8_t IsPathOnLockedVolume(const std::string& path) {
    bool locked = true;
    return FSGetPathLock(path, &locked) != noErr || locked;
}

OSErr FSCheckLock(const FSSpec& fileRef) {
    FSCatalogInfo info;
    OSErr err = FSGetCatalogInfo(fileRef, &info);
    if (err != noErr)
        return err;
    // The item's own lock is tested before the mount, so an item locked in both ways gives
    // fLckdErr.
    if (info.locked)
        return fLckdErr;
    std::string path;
    // The mount's state is asked by path, because the volume number alone would miss a folder
    // mounted read-only within a writable volume.
    err = FSSpecToPath(fileRef, &path);
    bool locked = false;
    if (err == noErr)
        err = FSGetPathLock(path, &locked);
    if (err != noErr)
        return err;
    return locked ? vLckdErr : noErr;
}

uint8_t IsFileLocked(FileClass* file) {
    FSSpec item;
    // Any doubt counts as locked: a null file, an item without a spec, or one the catalog cannot
    // find. A file that does not exist yet therefore also answers 1.
    return !file || file->GetItemSpec(&item) != noErr || FSCheckLock(item) != noErr;
}

uint8_t CheckFileLockedVolume(FileClass* file) {
    // Needs no test of its own, since FSCheckLock already includes the mount the item lies on.
    return IsFileLocked(file);
}

// ---- Special folders ------------------------------------------------------------------

OSErr FindDesktopFolder(FileClass* folder) {
    return LocateSpecialFolder(folder, PlatformDesktopFolder(), true,
                               "Unable to locate the Desktop folder."_p);
}

OSErr LocateDesktopFolder(bool report) {
    // Success is remembered through isValid, so the folder is looked up only until it is found
    // once. A failure is not remembered, and the next call tries again.
    if (desktopFOLD.isValid ||
        FillSpecialFolder(&desktopFOLD, PlatformDesktopFolder(), true) == noErr)
        return noErr;
    if (report) {
        std::string problem = PlatformDesktopFolderProblem();
        if (problem.empty())
            problem = "the desktop folder cannot be used";
        Str255 why;
        // The platform describes the problem in UTF-8, while the dialog takes a Pascal string in
        // Mac Roman.
        CToPStr(Utf8ToMacRoman(problem).c_str(), why);
        // The last argument is 0 here and 1 in LocateSpecialFolder; that is what lets the program
        // go on after this report.
        ErrorDialog("Unable to locate the Desktop folder."_p, why, 0, 0);
    }
    return fnfErr;
}

OSErr FindPreferencesFolder(FileClass* folder, uint8_t) {
    return LocateSpecialFolder(folder, PlatformPreferencesFolder(), true,
                               "Unable to locate the Preferences folder."_p);
}

OSErr FindSharedFolder(FileClass* folder) {
    // This is the same folder that FindUserDataFolder gives, but in the location form, and isValid
    // is left as it was.
    return LocateSpecialFolder(folder, PlatformUserDataFolder(), false,
                               "Unable to locate the System Preferences folder."_p);
}

OSErr FindTemporaryFolder(FileClass* folder) {
    return LocateSpecialFolder(folder, PlatformTemporaryFolder(), false,
                               "Unable to locate the Temporary folder."_p);
}

uint8_t FindApplicationSupportFolder(FileClass* folder) {
    // spec names the folder within its parent here, unlike the calls above that put the folder's
    // own ID in parID. dirID holds the folder's own ID in both cases.
    return LocateFolderItem(folder, PlatformUserDataFolder()) == noErr ? 1 : 0;
}

OSErr FindUserDataFolder(FileClass* folder) {
    return LocateFolderItem(folder, PlatformUserDataFolder());
}

// ---- Folder IDs, names and paths ---------------------------------------------------------

int32_t GetSubDirectory(FileClass* folder) {
    if (!folder || !folder->isFolder) {
        ErrorDialog("The FileClass is not a folder."_p, "GetSubDirectory()"_p, 0, 1);
        return 0;
    }
    FSSpec item;
    FSCatalogInfo info;
    OSErr err = folder->GetItemSpec(&item);
    if (err == noErr)
        err = FSGetCatalogInfo(item, &info);
    if (err != noErr) {
        ErrorDialog("\"PBGetCatInfoSync()\" failed."_p, err, 0, 1);
        return 0;
    }
    // The ID is read from the catalog again rather than taken from dirID, so this also refreshes
    // the object; it becomes 0 when the item is no longer a folder.
    folder->dirID = info.isFolder ? info.dirID : 0;
    return folder->dirID;
}

OSErr GetFolderParent(const FSSpec* spec, FSSpec* parent) {
    // An empty name marks the location form, where parID is the folder itself. Its "parent" would
    // then come out as the very same folder.
    if (!spec || !parent || spec->name[0] == 0) {
        ErrorDialog(
            "Input FSSPec must have a name or GetFolderParent() returns unexpected results."_p,
            ""_p, 0, 1);
        return paramErr;
    }
    // The null name asks for the folder whose ID is parID, given as an item within its own parent.
    OSErr err = FSMakeSpec(spec->parID, nullptr, parent);
    if (err != noErr)
        return err;
    FSCatalogInfo info;
    err = FSGetCatalogInfo(*parent, &info);
    if (err != noErr)
        return err;
    return info.isFolder ? noErr : dirNFErr;
}

OSErr GetFolderNameFromDirID(PStrDest name, int16_t, int32_t dirID) {
    FSSpec own;
    OSErr err = FSMakeSpec(dirID, nullptr, &own);
    FSCatalogInfo info;
    if (err == noErr)
        err = FSGetCatalogInfo(own, &info);
    if (err != noErr)
        return err;
    // Copied only after the catalog has confirmed the folder, so on an error name keeps what it
    // held.
    CopyString(own.name, name);
    return noErr;
}

OSErr FSpPromoteDir(FSSpec* spec) {
    if (!spec)
        return paramErr;
    FSCatalogInfo info;
    const OSErr err = FSGetCatalogInfo(*spec, &info);
    if (err != noErr)
        return err;
    if (!info.isFolder)
        return dirNFErr;
    // A folder "Maps" with ID 57 inside folder 12 goes from parID 12 and name "Maps" to parID 57
    // and an empty name. A file or a failed read leaves the spec unchanged.
    spec->vRefNum = info.vRefNum;
    spec->parID = info.dirID;
    spec->name[0] = 0;
    return noErr;
}

int32_t GetDirIDFromPath(const char* path) {
    FSSpec spec;
    FSCatalogInfo info;
    if (PathToFSp(path, &spec) == noErr && FSGetCatalogInfo(spec, &info) == noErr && info.isFolder)
        return info.dirID;
    // Reported without ending the program, so callers must be ready for 0.
    ErrorDialog("GetDirIDFromPath() failed."_p, ""_p, 0, 0);
    return 0;
}

OSErr GetPathFromDirID(int32_t dirID, int16_t, PStrDest path) {
    if (!path.text)
        return paramErr;
    // Emptied first, so every failure below leaves an empty path and not a partial one.
    path.text[0] = 0;
    if (dirID == kRootParentDirID)
        return noErr;
    std::string folder;
    if (!FSPathForDirID(dirID, &folder))
        return dirNFErr;
    std::string colonPath = std::string(kRootFolderName) + ":";
    // Starts after the leading slash. "/home/me" gives the root's name, then "home:" and "me:";
    // for "/" alone the loop does not run and only the root's name and its colon remain.
    size_t start = 1;
    while (start < folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        // Each folder by the name it goes by: a ':' of its name on disk is
        // a '/' here, so that the path splits where the disk's path does. A
        // name that holds a ':' itself has no place in a colon path.
        Str63 component;
        if (!FSNameOfDiskName(folder.substr(start, end - start), component) ||
            std::memchr(component + 1, ':', component[0]))
            return bdNamErr;
        colonPath.append(reinterpret_cast<const char*>(component + 1), component[0]);
        colonPath += ':';
        start = end + 1;
    }
    // A path that is too long is refused, not cut, because a shortened path would name another
    // folder.
    if (colonPath.size() > path.capacity)
        return bdNamErr;
    CToPStr(colonPath.c_str(), path);
    return noErr;
}

OSErr PathToFSp(const char* path, FSSpec* spec) {
    if (!path || !spec)
        return paramErr;
    *spec = FSSpec{0, 0, {0}};
    std::vector<std::string> components;
    // Empty components are dropped, so a trailing or doubled colon changes nothing: "Root:home:"
    // and "Root::home" both give "Root" and "home". A leading colon is tested separately below.
    for (size_t start = 0; path[start];) {
        const char* colon = std::strchr(path + start, ':');
        const size_t end = colon ? size_t(colon - path) : std::strlen(path);
        if (end > start)
            components.emplace_back(path + start, end - start);
        start = colon ? end + 1 : end;
    }
    if (components.empty())
        return paramErr;

    // The folder reached so far; 0 once a component does not exist.
    int32_t folder = 0;
    size_t first = 0;
    if (path[0] == ':') {
        char cwd[4096];
        // When the working folder cannot be had, folder is 0 and the loop answers dirNFErr at the
        // first component.
        folder = getcwd(cwd, sizeof cwd) ? FSDirIDForPath(cwd) : 0;
    } else {
        if (components[0].size() > kMaxPathComponent)
            return paramErr;
        Str63 volume;
        Str63 root;
        CToPStr(components[0].c_str(), volume);
        CToPStr(kRootFolderName, root);
        // The first component must be the root's name, with case ignored and accents counted; any
        // other volume gives nsvErr.
        if (!EqualStr(volume, root, false, true))
            return nsvErr;
        // Sets spec to the root before the loop, so a path of the root's name alone gives the root
        // itself.
        FSSpecFromPath("/", spec);
        folder = kRootDirID;
        first = 1;
    }
    OSErr err = noErr;
    for (size_t i = first; i < components.size(); ++i) {
        if (components[i].size() > kMaxPathComponent)
            return paramErr;
        // Reached when the component before was missing or was a file. In "Root:home:new:x" with
        // no "new", that component gives fnfErr and folder 0, and "x" then ends with dirNFErr;
        // with "new" as the last component fnfErr is the answer.
        if (folder == 0)
            return dirNFErr;
        Str63 name;
        CToPStr(components[i].c_str(), name);
        err = FSMakeSpec(folder, name, spec);
        if (err != noErr && err != fnfErr)
            return err;
        // A copy is promoted, so that spec goes on naming the component as an item. When the
        // component is a file the promotion fails and folder becomes 0, which matters only if more
        // components follow.
        FSSpec promoted = *spec;
        folder = (err == noErr && FSpPromoteDir(&promoted) == noErr) ? promoted.parID : 0;
    }
    return err;
}

OSErr FSRefGetName(const FSSpec& ref, PStrDest name) {
    FSCatalogInfo info;
    // The read only confirms that the item exists. The name is the one in ref, so a spec in the
    // location form gives an empty name.
    const OSErr err = FSGetCatalogInfo(ref, &info);
    if (err != noErr)
        return err;
    CopyString(ref.name, name);
    return noErr;
}

OSErr FSpecGetName(const FSSpec* spec, PStrDest name) {
    return spec ? FSRefGetName(*spec, name) : paramErr;
}

uint32_t GetFileCreationDate(FileClass* file) {
    FSSpec item;
    FSCatalogInfo info;
    // GetItemSpec makes this work for folders in the location form too.
    if (!file || file->GetItemSpec(&item) != noErr || FSGetCatalogInfo(item, &info) != noErr)
        return 0;
    return info.creationDate;
}
