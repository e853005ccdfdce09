#include "engine/core/QN_Files.h"

#include <deque>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_ResourceDiscard.h"
#include "engine/platform/QN_ResourceStore.h"

FileClass homeFILE;
FileClass homeFOLD;
FileClass qnelFILE;
uint8_t qnelMODE = 0;
FileClass prefsFILE;
FileClass prefsFOLD;
FileClass desktopFOLD;
FileClass* curFile = &homeFILE;
Stack<FileStackInfo> fileSTACK(kFileStackDepth);
LinkedList<FileClass*> fileLIST("fileLIST"_p);
uint8_t homeFileSetup = 0;

namespace {

void ParamNumber(OSErr err) {
    Str31 number = {0};
    AddNumToString(err, number);
    ParamText_(number, nullptr, nullptr, nullptr);
}

// "The file \"NAME\" could not be found." and its like.
void ReportFile(ConstStringPtr name, ConstStringPtr ending, ConstStringPtr context = ""_p) {
    Str255 message = {0};
    CopyString("The file \""_p, message);
    AddString(name, message);
    AddString(ending, message);
    ErrorDialog(message, context, 0, 1);
}

// The files OpenResFileName and SwitchFileName open: the engine keeps them
// until they are closed, and reuses a closed one. A deque keeps their
// addresses, which fileLIST and curFile hold, stable.
std::deque<FileClass>& HeldFiles() {
    static std::deque<FileClass> files;
    return files;
}

FileClass* SpareHeldFile() {
    for (FileClass& file : HeldFiles()) {
        if (!file.isOpen) {
            file.Init();
            return &file;
        }
    }
    return &HeldFiles().emplace_back();
}

// Marks a file whose fork is open on file->refNum as open, makes it current
// and lists it.
void ListOpenFile(FileClass* file, bool dataFork) {
    file->isDataFork = dataFork ? 1 : 0;
    file->isOpen = 1;
    file->isValid = 1;
    SwitchFile(file);
    fileLIST.AddItem(file);
}

// The path of the home file inside a bundle folder.
OSErr BundleHomePath(const FileClass* bundle, std::string* path) {
    if (!bundle)
        return paramErr;
    const OSErr err = bundle->GetPath(path);
    if (err == noErr)
        *path += std::string("/") + kHomeFileName;
    return err;
}

bool SameItem(const FSSpec& a, const FSSpec& b) {
    return a.parID == b.parID && EqualStr(a.name, b.name, true, true);
}

// Opens a located file held by the engine; an already open one is made
// current instead of being opened twice.
OSErr OpenHeldFile(FileClass* file) {
    for (FileClass& held : HeldFiles()) {
        if (&held != file && held.isOpen && SameItem(held.spec, file->spec))
            return SwitchFile(&held);
    }
    return OpenFile(file, 0, 1, 0);
}

FileClass* FindHeldFile(const FSSpec& spec) {
    for (FileClass& held : HeldFiles()) {
        if (held.isOpen && SameItem(held.spec, spec))
            return &held;
    }
    return nullptr;
}

} // namespace

// ---- FileClass -------------------------------------------------------------------

FileClass& FileClass::operator=(const FileClass& other) {
    if (this == &other)
        return *this;
    spec = other.spec;
    refNum = other.refNum;
    finderInfo = other.finderInfo;
    isOpen = other.isOpen;
    isDataFork = other.isDataFork;
    isFolder = other.isFolder;
    isAlias = other.isAlias;
    isValid = other.isValid;
    dirID = other.dirID;
    return *this;
}

void FileClass::Init() {
    spec = FSSpec{0, 0, {0}};
    isOpen = 0;
    isFolder = 0;
    isAlias = 0;
    isValid = 0;
    dirID = 0;
}

OSErr FileClass::GetItemSpec(FSSpec* item) const {
    if (isFolder && dirID != 0 && spec.parID == dirID)
        return FSMakeSpec(dirID, nullptr, item);
    *item = spec;
    return noErr;
}

OSErr FileClass::GetInfo(FInfo* info) {
    FSSpec item;
    FSCatalogInfo catalog;
    OSErr err = GetItemSpec(&item);
    if (err == noErr)
        err = FSGetCatalogInfo(item, &catalog);
    if (err != noErr) {
        ParamNumber(err);
        ErrorDialog("FSGetCatalogInfo() failed with the error ^0"_p, "GetFileInfo()"_p, 0, 1);
        return err;
    }
    catInfo = catalog;
    isAlias = catalog.isAlias;
    isFolder = catalog.isFolder;
    FInfo* target = info ? info : &finderInfo;
    if (isFolder) {
        dirID = catalog.dirID;
        // An alias keeps its own name; a folder takes its name from its ID.
        if (!isAlias && spec.parID != dirID) {
            err = GetFolderName();
            if (err != noErr) {
                ParamNumber(err);
                ErrorDialog("GetFolderName() failed with the error ^0"_p, "GetFileInfo()"_p, 0, 1);
                return err;
            }
        }
        target->fdType = kFolderTypeCreator;
        target->fdCreator = kFolderTypeCreator;
        return noErr;
    }
    target->fdType = catalog.type;
    target->fdCreator = catalog.creator;
    target->fdFlags = catalog.finderFlags;
    return noErr;
}

OSErr FileClass::GetFolderName() {
    if (!isFolder) {
        ParamText_(spec.name, nullptr, nullptr, nullptr);
        ErrorDialog("FileClass \"^0\" is not a folder."_p, "FileClass::GetFolderName()"_p, 0, 1);
        return paramErr;
    }
    return GetFolderNameFromDirID(spec.name, spec.vRefNum, dirID);
}

OSErr FileClass::GetParentFolderName() {
    return GetFolderNameFromDirID(spec.name, spec.vRefNum, spec.parID);
}

OSErr FileClass::GetPath(std::string* path) const {
    FSSpec item;
    const OSErr err = GetItemSpec(&item);
    return err != noErr ? err : FSSpecToPath(item, path);
}

OSErr FileClass::ReadDataFork(std::vector<uint8_t>* bytes) const {
    if (!isOpen || !isDataFork)
        return fnOpnErr;
    return FSReadOpenFork(refNum, bytes);
}

OSErr FileClass::WriteDataFork(const uint8_t* bytes, size_t size) const {
    if (!isOpen || !isDataFork)
        return fnOpnErr;
    return FSWriteOpenFork(refNum, bytes, size);
}

// ---- The home file ----------------------------------------------------------

void SetUpHomeFile() {
    if (homeFileSetup)
        return;
    const std::string folder = PlatformDataFolder();
    const std::string path = folder + "/" + kHomeFileName;
    FSSpec spec;
    ResFileRef ref = kNoResFile;
    OSErr err = FSSpecFromPath(path, &spec);
    if (err == noErr)
        err = ResOpenFile(path, true, &ref);
    if (err != noErr) {
        Str255 name = {0};
        Str255 where = {0};
        CToPStr(kHomeFileName, name);
        // The context names the data folder, so a user can see where it was
        // looked for, and what it is when it is no folder (a file, a pipe,
        // missing: --data naming something else).
        const std::string problem = PlatformFolderPathProblem(folder);
        CToPStr(Utf8ToMacRoman(problem.empty() ? folder : problem).c_str(), where);
        ReportFile(name, err == fnfErr ? "\" could not be found."_p : "\" could not be opened."_p,
                   where);
        return;
    }
    homeFILE.Init();
    homeFILE.spec = spec;
    homeFILE.refNum = ref;
    homeFILE.isOpen = 1;
    homeFILE.isDataFork = 0;
    homeFILE.isValid = 1;
    curFile = &homeFILE;
    if (qnelMODE == 0)
        qnelFILE = homeFILE;
    homeFileSetup = 1;

    homeFOLD.Init();
    if (GetFolderParent(&homeFILE.spec, &homeFOLD.spec) == noErr) {
        homeFOLD.isFolder = 1;
        homeFOLD.isOpen = 1;
        homeFOLD.isValid = 1;
        homeFOLD.dirID = homeFILE.spec.parID;
    }
}

bool HomeFile(const FileClass* file) {
    return file && !file->isDataFork && file->refNum == homeFILE.refNum;
}

bool SystemFile(const FileClass* file) {
    return file && !file->isDataFork && file->refNum == 0;
}

void DefaultFile(FileClass* file) {
    CloseFile(file);
    ResUseFile(homeFILE.refNum);
    if (file)
        *file = homeFILE;
    curFile = &homeFILE;
}

// ---- The current file ---------------------------------------------------------

OSErr SwitchFile(FileClass* file) {
    if (!file || !file->isOpen)
        return 1;
    if (file->isDataFork)
        return kDataForkFileErr;
    ResUseFile(file->refNum);
    const OSErr err = ResLastError();
    if (err != noErr)
        return err;
    curFile = file;
    return noErr;
}

FileClass* GetCurFile() {
    return curFile;
}

void PushFile() {
    if (!fileSTACK.Push(FileStackInfo{curFile, ResCurrentFile()}))
        ErrorDialog("File class stack is full!"_p, "PushFile()"_p, 0, 1);
}

void PopFile() {
    FileStackInfo top;
    if (!fileSTACK.Pop(&top)) {
        ErrorDialog("File class stack is empty!"_p, "PopFile()"_p, 0, 1);
        return;
    }
    ResUseFile(top.resFile);
    curFile = top.file;
}

int16_t FileStackSize() {
    return fileSTACK.Size();
}

int16_t FileListCount() {
    return fileLIST.Count();
}

// ---- Opening and closing -----------------------------------------------------------

OSErr OpenFile(FileClass* file, uint8_t dataFork, uint8_t writable, uint8_t noReadOnlyRetry) {
    if (!file)
        return 1;
    if (file->isOpen)
        return SwitchFile(file);
    FSSpec item;
    std::string path;
    OSErr err = file->GetItemSpec(&item);
    if (err == noErr)
        err = FSSpecToPath(item, &path);
    if (err != noErr)
        return dataFork ? err : -1;
    // The lock is the path's own mount's: a spec filled by hand may carry
    // volume 0, and a read-only bind mount shares a writable volume.
    const bool readOnly = !writable || IsPathOnLockedVolume(path);
    if (dataFork) {
        int16_t ref = 0;
        err = FSOpenDataFork(item, !readOnly, &ref);
        if (err != noErr)
            return err;
        file->refNum = ref;
    } else {
        ResFileRef ref = kNoResFile;
        err = ResOpenFile(path, readOnly, &ref);
        if (err != noErr && !readOnly && !noReadOnlyRetry)
            err = ResOpenFile(path, true, &ref);
        file->refNum = err == noErr ? ref : -1;
    }
    if (file->refNum == -1)
        return -1;
    ListOpenFile(file, dataFork);
    return noErr;
}

namespace {

// The spec and path of a name of the folder that no item has: dupFNErr
// when one has it.
OSErr FreeItemPath(int32_t dirID, ConstStringPtr name, FSSpec* spec, std::string* path) {
    const OSErr err = FSMakeSpec(dirID, name, spec);
    if (err == noErr)
        return dupFNErr;
    return err == fnfErr ? FSSpecToPath(*spec, path) : err;
}

} // namespace

OSErr CreateFileForSave(FileClass* file, ConstStringPtr name, OSType creator, OSType type, int16_t,
                        int32_t dirID) {
    if (!file || !name)
        return paramErr;
    FSSpec spec;
    std::string path;
    OSErr err = FreeItemPath(dirID, name, &spec, &path);
    ResFileRef ref = kNoResFile;
    if (err == noErr)
        err = ResOpenNewFile(path, type, creator, &ref);
    if (err != noErr)
        return err;
    file->Init();
    file->spec = spec;
    file->finderInfo.fdType = type;
    file->finderInfo.fdCreator = creator;
    file->refNum = ref;
    ListOpenFile(file, false);
    return noErr;
}

OSErr RenameFileForSave(FileClass* file, ConstStringPtr name) {
    if (!file || !name || !file->isOpen || file->isDataFork)
        return paramErr;
    FSSpec spec;
    std::string path;
    OSErr err = FreeItemPath(file->spec.parID, name, &spec, &path);
    if (err == noErr)
        err = ResRenameNewFile(file->refNum, path);
    if (err == noErr)
        file->spec = spec;
    return err;
}

void HoldFileWrites(FileClass* file) {
    if (file && file->isOpen && !file->isDataFork)
        ResHoldWrites(file->refNum);
}

OSErr WriteHeldFile(FileClass* file) {
    if (!file || !file->isOpen || file->isDataFork)
        return noErr;
    return ResReleaseWrites(file->refNum);
}

std::string FileErrorReason(OSErr err) {
    if (const char* text = FSReadFailureText(err))
        return text;
    switch (err) {
    case kNotFoundErr:
    case eofErr:
    case resNotFound:
    case mapReadErr:
        return "it is damaged";
    case fsDataTooBigErr:
        return "it is far larger than such a file can be";
    case wrPermErr:
    case fLckdErr:
        return "permission denied";
    case vLckdErr:
    case wPrErr:
        return "the disk is read-only";
    case dskFulErr:
        return "the disk is full";
    case dirFulErr:
        return "its folder is full";
    case memFullErr:
        return "there is not enough memory";
    case bdNamErr:
        return "its name cannot be used for a file";
    case dupFNErr:
        return "a file or folder of that name already exists";
    case dirNFErr:
        return "its folder cannot be found";
    case nsvErr:
        return "its disk cannot be found";
    case fBsyErr:
        return "it is in use";
    case diffVolErr:
        return "it is on another disk than the folder it would be moved to";
    case readerGoneErr:
        return "its reader has closed it";
    case readOnlyOutputErr:
        return "it is open only for reading";
    case closedOutputErr:
        return "it is closed";
    case quitSignalledErr:
        return "a signal stopped the program first";
    default:
        // A code no words are known for: still said as a failure.
        return "the system reported error " + std::to_string(err);
    }
}

std::string FileErrorReason(const std::string& path, OSErr err) {
    if (err != bdNamErr)
        return FileErrorReason(err);
    const size_t lastSlash = path.rfind('/');
    const size_t nameStart = lastSlash == std::string::npos ? 0 : lastSlash + 1;
    if (path.size() - nameStart > kMaxFileNameBytes)
        return "its name is longer than the " + std::to_string(kMaxFileNameBytes) +
               " bytes a file's name can have";
    for (size_t start = 0; start < nameStart;) {
        const size_t slash = path.find('/', start);
        if (slash - start > kMaxFileNameBytes)
            return "a folder's name in its path is longer than the " +
                   std::to_string(kMaxFileNameBytes) + " bytes a name can have";
        start = slash + 1;
    }
    if (path.size() > kMaxPathBytes)
        return "its path is longer than the " + std::to_string(kMaxPathBytes) +
               " bytes a path can have";
    return FileErrorReason(err);
}

namespace {

std::string SaveFailureText(const std::string& path, OSErr err) {
    return err == ioErr ? "the disk could not write it" : FileErrorReason(path, err);
}

std::string SaveFailureText(OSErr err) {
    return SaveFailureText(std::string(), err);
}

// Why the folder refused a save that failed with err, naming it as shown:
// empty when the folder takes files, and for failures a folder cannot
// cause (a full or read-only disk, a name taken).
std::string FolderRefusal(const std::string& folder, const std::string& shown, OSErr err) {
    if (err != permErr && err != fnfErr && err != dirNFErr)
        return {};
    const OSErr refusal = CheckSaveFolder(folder);
    if (refusal == noErr)
        return {};
    return "the folder \"" + shown +
           "\": " + (refusal == dirNFErr ? "it does not exist" : FileErrorReason(refusal));
}

} // namespace

void SaveFailureLine(ConstStringPtr name, OSErr err, StringPtr out) {
    std::string line = "\"";
    if (name)
        line.append(reinterpret_cast<const char*>(name + 1), name[0]);
    line += "\": ";
    line += SaveFailureText(err);
    CToPStr(line.c_str(), out);
}

void SaveFailureLine(const FSSpec& spec, OSErr err, StringPtr out) {
    std::string folder;
    FSSpec folderSpec;
    // A folder that is gone is still named: its spec is filled all the same.
    const OSErr seen = FSMakeSpec(spec.parID, ""_p, &folderSpec);
    if (FSPathForDirID(spec.parID, &folder) && (seen == noErr || seen == fnfErr)) {
        const std::string shown(reinterpret_cast<const char*>(folderSpec.name + 1),
                                folderSpec.name[0]);
        const std::string refusal = FolderRefusal(folder, shown, err);
        if (!refusal.empty()) {
            CToPStr(refusal.c_str(), out);
            return;
        }
    }
    SaveFailureLine(spec.name, err, out);
}

std::string SaveFailureReason(const std::string& path, OSErr err) {
    // An empty path is no file's name, whatever the call answered for it.
    if (path.empty())
        return FileErrorReason(bdNamErr);
    // A save through a link is made in the folder of the file it leads to.
    const std::string saved = SavedFilePath(path);
    const size_t slash = saved.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : saved.substr(0, slash + 1);
    // The folder as the user names it: "out", not "out/" (nor "out//").
    const size_t shownEnd = slash == std::string::npos ? 0 : saved.find_last_not_of('/', slash);
    const std::string shown = slash == std::string::npos      ? "."
                              : shownEnd == std::string::npos ? "/"
                                                              : saved.substr(0, shownEnd + 1);
    // A folder part that is no folder is named for what it is: a file in
    // the way ("out.txt/view.png"), the first folder that is missing.
    if ((err == fnfErr || err == dirNFErr) && CheckSaveFolder(folder) == dirNFErr) {
        if (std::string problem = PlatformFolderPathProblem(folder); !problem.empty())
            return problem;
    }
    const std::string refusal = FolderRefusal(folder, shown, err);
    return refusal.empty() ? SaveFailureText(path, err) : refusal;
}

void RefusalLine(const FSSpec& spec, OSErr err, StringPtr out) {
    const OSErr seen = FSCheckContainer(spec);
    RefusalLine(spec, FileErrorReason(seen != noErr ? seen : err).c_str(), out);
}

void RefusalLine(const FSSpec& spec, const char* why, StringPtr out) {
    std::string line = "\"";
    line.append(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
    line += "\": ";
    line += why;
    CToPStr(line.c_str(), out);
}

OSErr DiscardNewFile(FileClass* file) {
    if (!file)
        return paramErr;
    FSSpec item;
    const OSErr err = file->GetItemSpec(&item);
    // A file made for a save that never reached the disk has nothing there
    // to delete: an item of its name is another's.
    const bool onDisk = !file->isOpen || file->isDataFork || ResFileIsOnDisk(file->refNum);
    if (file->isOpen && !file->isDataFork && !HomeFile(file) && !SystemFile(file)) {
        ResDiscardFile(file->refNum);
        ResUseFile(homeFILE.refNum);
        curFile = &homeFILE;
        file->isOpen = 0;
        file->isValid = 0;
        fileLIST.RemoveItem(file);
    } else if (file->isOpen) {
        CloseFile(file);
    }
    if (!onDisk)
        return noErr;
    return err != noErr ? err : FSDeleteItem(item);
}

OSErr CloseFile(FileClass* file) {
    if (!file)
        return 1;
    if (!file->isOpen)
        return noErr;
    if (HomeFile(file) || SystemFile(file)) {
        ErrorDialog("Tried to close the home or system file!"_p, ""_p, 0, 1);
        return paramErr;
    }
    OSErr err;
    if (file->isDataFork) {
        err = FSCloseDataFork(file->refNum);
    } else {
        err = ResCloseFile(file->refNum);
        if (err == noErr) {
            ResUseFile(homeFILE.refNum);
            curFile = &homeFILE;
        }
    }
    if (err != noErr)
        return err;
    file->isOpen = 0;
    file->isValid = 0;
    fileLIST.RemoveItem(file);
    return noErr;
}

int16_t OpenResFileName(ConstStringPtr name) {
    FileClass* file = SpareHeldFile();
    OSErr err = FindFile(file, name, kAnyTypeCreator, kAnyTypeCreator, homeFILE.spec.vRefNum,
                         homeFILE.spec.parID, 1);
    if (err != noErr) {
        ReportFile(name, "\" could not be found."_p);
        return -1;
    }
    err = OpenHeldFile(file);
    if (err != noErr) {
        ReportFile(name, "\" could not be opened."_p);
        return -1;
    }
    FileClass* open = FindHeldFile(file->spec);
    return open ? open->refNum : file->refNum;
}

OSErr OpenGameFile(FileClass* file, ConstStringPtr suffix, OSType type) {
    Str255 name = {0};
    CopyString(APPL.shortName, name);
    AddString(" "_p, name);
    AddString(suffix, name);
    OSErr err =
        FindFile(file, name, APPL.creator, type, homeFILE.spec.vRefNum, homeFILE.spec.parID, 1);
    if (err != noErr) {
        ReportFile(name, "\" could not be found."_p);
        return err;
    }
    err = OpenFile(file, 0, 1, 0);
    if (err != noErr) {
        ReportFile(name, "\" could not be opened."_p);
        return err;
    }
    return noErr;
}

OSErr SwitchFileName(ConstStringPtr fileName, ConstStringPtr folderName, uint8_t report) {
    int16_t volume = homeFILE.spec.vRefNum;
    int32_t folderID = homeFILE.spec.parID;
    OSErr err;
    if (folderName && folderName[0] > 0) {
        FileClass folder;
        err = FindFile(&folder, folderName, kAnyTypeCreator, kAnyTypeCreator, volume, folderID, 2);
        if (err != noErr) {
            if (report) {
                ParamText_(fileName, folderName, nullptr, nullptr);
                ErrorDialog("The folder \"^1\" could not be found."_p, err, 0, 1);
            }
            return err;
        }
        volume = folder.spec.vRefNum;
        folderID = folder.dirID;
    }
    FileClass* file = SpareHeldFile();
    err = FindFile(file, fileName, kAnyTypeCreator, kAnyTypeCreator, volume, folderID, 1);
    if (err != noErr) {
        if (report) {
            ParamText_(fileName, folderName, nullptr, nullptr);
            ErrorDialog("The file \"^0\" could not be found."_p, "SwitchFileName()"_p, 0, 1);
        }
        return err;
    }
    err = OpenHeldFile(file);
    if (err != noErr && report) {
        ParamText_(fileName, folderName, nullptr, nullptr);
        ErrorDialog("The file \"^0\" could not be opened."_p, "SwitchFileName()"_p, 0, 1);
    }
    return err;
}

// ---- Bundles ----------------------------------------------------------------------

OSErr OpenBundleResourceFile(FileClass* file) {
    std::string path;
    OSErr err = BundleHomePath(file, &path);
    if (err != noErr)
        return err;
    ResFileRef ref = kNoResFile;
    err = ResOpenFile(path, true, &ref);
    if (err != noErr)
        return err;
    file->refNum = ref;
    ListOpenFile(file, false);
    return noErr;
}

OSErr GetBundleResourceFile(FileClass* file) {
    std::string path;
    OSErr err = BundleHomePath(file, &path);
    if (err != noErr)
        return err;
    FSSpec home;
    err = FSSpecFromPath(path, &home);
    if (err != noErr)
        return err;
    FSCatalogInfo info;
    err = FSGetCatalogInfo(home, &info);
    if (err != noErr)
        return err;
    file->spec = home;
    file->isFolder = 0;
    file->isAlias = 0;
    file->dirID = 0;
    file->isValid = 1;
    return noErr;
}

OSErr GetApplicationBundleLocation(FileClass* file, FileClass* out) {
    if (!file || !out)
        return paramErr;
    FSSpec item;
    OSErr err = file->GetItemSpec(&item);
    if (err == noErr)
        err = FSResolveAlias(item, &out->spec);
    return err;
}

int32_t OpenFileCount() {
    return FSOpenFileCount();
}
