// File objects, the current file and its stack, and the folder services:
// finding, listing, creating, renaming and removing files and folders, the
// special folders, unique names, locks and folder paths. Main thread only.
//
// Resources are read from the current file (curFile), which is also the
// resource store's current file. Callers bracket every switch:
//     PushFile(); SwitchFile(file); ...resource work...; PopFile();
//
// A folder is named in one of two ways, and each operation says which it
// takes: as a location (a volume and the folder's own directory ID), or as an
// item (a FileClass whose spec names the folder within its parent, or whose
// dirID is set).
//
// On this system the application's own resources live in the file
// "Gravenhold 3.rsrc" in the data folder; that folder plays the part of the
// folder holding the application and of the application bundle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/QN_LinkedList.h"
#include "engine/core/QN_Stack.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacTypes.h"

// SwitchFile's answer for a file open on its data fork.
constexpr OSErr kDataForkFileErr = -999;
// The answer of the finders when nothing matches.
constexpr OSErr kNotFoundErr = -1;
// Any type or creator, in the finders.
constexpr OSType kAnyTypeCreator = FourCC("????");
constexpr int16_t kFileStackDepth = 128;

class FileClass {
public:
    FileClass() { Init(); }
    FileClass(const FileClass& other) { *this = other; }
    // Copies everything but catInfo.
    FileClass& operator=(const FileClass& other);

    // Forgets the item: empty spec, not open, not a folder or alias, not
    // valid, no directory ID. Closes nothing.
    void Init();

    // Refreshes what is known of the item: isAlias and isFolder; for a file
    // its Finder information (type and creator into info, or into
    // finderInfo when info is null); for a folder dirID, the name, and four
    // blanks as type and creator. A failed catalog read is fatal.
    OSErr GetInfo(FInfo* info = nullptr);
    // The name in spec becomes the name of the folder dirID. Fatal for an
    // object that is not a folder.
    OSErr GetFolderName();
    // The name in spec becomes the name of the folder that holds the item.
    OSErr GetParentFolderName();

    // The item itself: spec, or for a folder kept in the location form (its
    // own ID in spec.parID) the folder's spec within its parent.
    OSErr GetItemSpec(FSSpec* item) const;
    // The UTF-8 path of the item, for the layers below the engine.
    OSErr GetPath(std::string* path) const;
    // The whole data fork of a file open on it (fnOpnErr otherwise), and its
    // replacement, whole and atomically (wrPermErr when opened read-only).
    OSErr ReadDataFork(std::vector<uint8_t>* bytes) const;
    OSErr WriteDataFork(const uint8_t* bytes, size_t size) const;

    FSSpec spec = {0, 0, {0}};
    // The open fork's reference: the resource file's or the data fork's; -1
    // after a failed resource-fork open.
    int16_t refNum = 0;
    FInfo finderInfo = {0, 0, 0, {0, 0}, 0};
    uint8_t isOpen = 0;
    uint8_t isDataFork = 0;
    uint8_t isFolder = 0; // a folder, or an alias to one
    uint8_t isAlias = 0;
    int32_t dirID = 0; // a folder's own directory ID
    uint8_t isValid = 0;
    FSCatalogInfo catInfo = {};
};

// An entry of fileSTACK: the current file and the store's current file.
struct FileStackInfo {
    FileClass* file;
    int16_t resFile;
};

extern FileClass homeFILE;
extern FileClass homeFOLD;
extern FileClass qnelFILE;
extern uint8_t qnelMODE;
extern FileClass prefsFILE;
extern FileClass prefsFOLD;
extern FileClass desktopFOLD;
extern FileClass* curFile;
extern Stack<FileStackInfo> fileSTACK;
extern LinkedList<FileClass*> fileLIST;
extern uint8_t homeFileSetup;

// ---- The home file ----------------------------------------------------------

// Once: opens the home file (read-only; the game never writes it) from the
// data folder as homeFILE and makes it current, copies it into qnelFILE
// while qnelMODE is 0, and sets homeFOLD to the data folder. A missing or
// unreadable home file is fatal.
void SetUpHomeFile();
bool HomeFile(const FileClass* file);
// There is no system resource file here: only reference 0 counts.
bool SystemFile(const FileClass* file);
// Closes the file and makes it a copy of homeFILE, which becomes current.
void DefaultFile(FileClass* file);

// ---- The current file ---------------------------------------------------------

// 0; 1 for a null or closed file; kDataForkFileErr for a file open on its
// data fork; or the store's error (the current file stays).
OSErr SwitchFile(FileClass* file);
FileClass* GetCurFile();
// A full or empty stack is fatal.
void PushFile();
void PopFile();
int16_t FileStackSize();
int16_t FileListCount();

// ---- Opening and closing -----------------------------------------------------------

// 1 for a null file; an open file is made current (SwitchFile's answer).
// Otherwise opens the data fork or the resource fork (read-only when the
// volume is locked or writable is 0; a refused writable resource open is
// retried read-only unless noReadOnlyRetry), lists the file in fileLIST and
// makes it current. 0, -1 for a failed resource open, or the data fork's
// error.
OSErr OpenFile(FileClass* file, uint8_t dataFork, uint8_t writable, uint8_t noReadOnlyRetry);
// A new resource file in the folder at the location, opened for writing and
// made current, as CreateFile and OpenFile make one, except that it reaches
// the disk only at its close, whole and in one step: a save cut short leaves
// no part of it under its name. dupFNErr when the name is taken, now or at
// the close, which never writes over what took it. DiscardNewFile lets go of
// it unwritten.
OSErr CreateFileForSave(FileClass* file, ConstStringPtr name, OSType creator, OSType type,
                        int16_t vRefNum, int32_t dirID);
// Gives a file CreateFileForSave made, that has not reached the disk yet,
// another name in its folder, under which its close writes it: dupFNErr
// when that name is taken, paramErr for a file already on disk.
OSErr RenameFileForSave(FileClass* file, ConstStringPtr name);
// Between these two an open resource file's changes stay in memory, and
// WriteHeldFile writes them as one whole-file replacement: a save of several
// resources is one step on disk. WriteHeldFile answers the write's error.
void HoldFileWrites(FileClass* file);
OSErr WriteHeldFile(FileClass* file);
// 1 for a null file, 0 for a closed one. Closing the home file is fatal.
// After a resource file is closed the home file is current.
OSErr CloseFile(FileClass* file);

// The second line of a refusal: the file's name and why it was refused, as
// "NAME": why, in Mac Roman. err is the reader's answer; the file itself is
// looked at for a plainer reason (missing, a folder, unreadable, damaged).
void RefusalLine(const FSSpec& spec, OSErr err, StringPtr out);
// The same line with the reason given.
void RefusalLine(const FSSpec& spec, const char* why, StringPtr out);
// Why a file could not be read or written, from the reader's or writer's
// answer ("it is damaged", "the disk is full", "permission denied"...).
std::string FileErrorReason(OSErr err);
// The same for the file at the path (UTF-8): a name refused (bdNamErr)
// because a part of the path is longer than a file system takes (255
// bytes), or the whole path longer than the system takes, is told so.
std::string FileErrorReason(const std::string& path, OSErr err);
// Opens the named file of the data folder (any type and creator) for writing
// and answers its reference; the engine keeps its FileClass, which is then
// the current file (close it with CloseFile(GetCurFile())). Missing or
// unopenable files are fatal.
int16_t OpenResFileName(ConstStringPtr name);
// Opens the game data file "<short name> <suffix>" with the application's
// creator and the type, from the data folder; it becomes current. Missing or
// unopenable files are fatal.
OSErr OpenGameFile(FileClass* file, ConstStringPtr suffix, OSType type);
// Opens fileName (in folderName of the data folder when that is not empty)
// as the current file, as OpenResFileName does. With report, failures are
// fatal.
OSErr SwitchFileName(ConstStringPtr fileName, ConstStringPtr folderName, uint8_t report);

// The application bundle is the data folder here. OpenBundleResourceFile
// opens the home file of the bundle the file names; GetBundleResourceFile
// points the file at that home file; GetApplicationBundleLocation names in
// out the item file names, aliases resolved.
OSErr OpenBundleResourceFile(FileClass* file);
OSErr GetBundleResourceFile(FileClass* file);
OSErr GetApplicationBundleLocation(FileClass* file, FileClass* out);
// The number of files the process has open.
int32_t OpenFileCount();

// ---- Iterating a folder ------------------------------------------------------------

class FolderIterator {
public:
    FolderIterator() = default;
    explicit FolderIterator(FileClass* folder) { Init(folder); }
    ~FolderIterator() { Dispose(); }
    FolderIterator(const FolderIterator&) = delete;
    FolderIterator& operator=(const FolderIterator&) = delete;

    // Starts over on the folder named as an item (its spec), or on a
    // FileClass folder. The platform's error; open on success.
    OSErr Init(const FSSpec& folderRef);
    OSErr Init(FileClass* folder);
    // The next item, in name order; errFSNoMoreItems at the end. The
    // FileClass form sets only spec: callers follow with GetInfo.
    OSErr Next(FSSpec* itemRef);
    OSErr Next(FileClass* file);
    void Dispose();

private:
    std::vector<FSSpec> items;
    size_t next = 0;
    FSSpec itemRef = {0, 0, {0}};
    bool open = false;
};

// ---- Finding -------------------------------------------------------------------------

// Searches the folder at the location for the first item named name (exact
// comparison; an empty name matches any file) of the kind (0 any, 1 files,
// 2 folders) whose type and creator match ('????' for any). Aliases are
// resolved. 0, kNotFoundErr, or an error; bdNamErr for a name of more than
// 31 characters or one that cannot name a file.
OSErr FindFile(FileClass* file, ConstStringPtr name, OSType creator, OSType type, int16_t vRefNum,
               int32_t dirID, char kind);
// Looks one name (up to 63 characters) up directly in the folder given as
// an item. Kind 1 checks type and creator and resolves aliases; kind 2 takes
// the item as a folder; kind 0 only sets spec.
OSErr FindFile(FileClass* file, ConstStringPtr name, FileClass* folder, OSType creator, OSType type,
               char kind);
// As the location form of FindFile, any kind, names up to 63 characters.
OSErr FindApplicationPackage(FileClass* file, ConstStringPtr name, OSType creator, OSType type,
                             int16_t vRefNum, int32_t dirID);
// The first file of the folder with the creator and (unless 0) the type;
// fnfErr when there is none.
OSErr FindInFolderByCreator(int16_t vRefNum, int32_t dirID, OSType creator, OSType type,
                            FSSpec* spec);
// Whole volumes are not searched here: always fnfErr.
OSErr FindOnDiskByCreator(int16_t vRefNum, OSType creator, OSType type, FSSpec* spec);
// 1 when the folder holds an item of that name, ignoring case and
// diacritics; else 0.
uint8_t FileNameExists(ConstStringPtr name, int16_t vRefNum, int32_t dirID);

// ---- Creating, removing, renaming ----------------------------------------------------

// A file with an empty resource fork in the folder at the location.
OSErr CreateFile(FileClass* file, ConstStringPtr name, OSType creator, OSType type, int16_t vRefNum,
                 int32_t dirID, uint8_t flag);
// A plain data file in the folder given as an item.
OSErr CreateFile(FileClass* file, ConstStringPtr name, FileClass* folder, OSType creator,
                 OSType type, uint8_t flag);
// The item name of the folder given as an item, whether or not it exists:
// where a save that makes a file puts it. dirNFErr for a folder that is
// none, bdNamErr for a name no item can have.
OSErr ItemInFolder(FileClass* folder, ConstStringPtr name, FSSpec* spec);
// FindFile (kind 1), and CreateFile when nothing was found; *created tells
// which. The item form looks for any type and creator.
OSErr FindNewFile(FileClass* file, ConstStringPtr name, OSType creator, OSType type,
                  int16_t vRefNum, int32_t dirID, uint8_t flag, uint8_t* created = nullptr);
OSErr FindNewFile(FileClass* file, ConstStringPtr name, FileClass* folder, OSType creator,
                  OSType type, uint8_t flag, uint8_t* created = nullptr);
// A new folder of that name; a folder another program made under the name
// meanwhile is taken as made. dupFNErr when a file has the name.
OSErr CreateFolder(FileClass* folder, ConstStringPtr name, int16_t vRefNum, int32_t dirID);
OSErr FindNewFolder(FileClass* folder, ConstStringPtr name, FileClass* parent);
OSErr FindNewFolder(FileClass* folder, ConstStringPtr name, int16_t vRefNum, int32_t dirID);
// Closes the file and deletes it. Both act on the item the spec names: a
// link itself (never the file it leads to) when the spec names the link,
// the file it leads to after a finder has followed it (isAlias set), so a
// caller removing what the user chose names the link again.
OSErr DeleteFile(FileClass* file);
// Moves the item into the trash (closing it first when open); an item of the
// same name already there is renamed out of the way.
OSErr MoveToTrash(FileClass* file);
// Takes a trailing " copy" or copy number off the name, in place: -1 for
// " copy", the number, or 0.
int32_t StripCopyCount(StringPtr name, uint8_t numbered);
// Changes the name until the folder holds no item of that name: "X copy",
// "X copy 1", ... or, numbered, "X 2", "X 3", ... A name that would not fit
// the buffer is shortened before its suffix. noErr, or dupFNErr when no free
// name was found. A null name is fatal.
OSErr UniqueFileName(PStrDest name, int16_t vRefNum, int32_t dirID, uint8_t numbered);
// The same rule for names that stand for files but are kept elsewhere: the
// name changes until taken answers false for it.
OSErr UniqueName(PStrDest name, uint8_t numbered, bool (*taken)(ConstStringPtr name));
OSErr LockFileName(FileClass* file, uint8_t flag);

// ---- Locks ------------------------------------------------------------------------------

// 1 when the volume is unknown or mounted read-only.
uint8_t IsVolumeLocked(int16_t vRefNum);
// 1 when the mount the path lies on is read-only or cannot be asked: a
// folder bind-mounted read-only is locked though its volume is not.
uint8_t IsPathOnLockedVolume(const std::string& path);
// The catalog error, fLckdErr when the user may not write the item, or
// vLckdErr when the mount it lies on is read-only; else 0.
OSErr FSCheckLock(const FSSpec& fileRef);
uint8_t IsFileLocked(FileClass* file);
uint8_t CheckFileLockedVolume(FileClass* file);

// ---- Special folders ------------------------------------------------------------------
// Each fills the FileClass in the location form: spec holds the folder's
// volume, its own directory ID and its name; dirID the same ID.

OSErr FindDesktopFolder(FileClass* folder);
// Fills desktopFOLD when it is not yet filled, as FindDesktopFolder does, but
// never ends the program: the game needs the desktop only to put a file on
// it. fnfErr when there is none, after the report "Unable to locate the
// Desktop folder." whose line names the missing folder and why, when
// report is set.
OSErr LocateDesktopFolder(bool report);
// The user's preferences folder; local gives the same folder here.
OSErr FindPreferencesFolder(FileClass* folder, uint8_t local);
// No machine-wide folder is writable here: the user data folder.
OSErr FindSharedFolder(FileClass* folder);
OSErr FindTemporaryFolder(FileClass* folder);
// The user data folder; 1 on success, 0 when it cannot be had.
uint8_t FindApplicationSupportFolder(FileClass* folder);
// The folder that holds the heroes, demos and custom levels folders; fnfErr
// when it cannot be made (the caller says so: the program goes on without
// it).
OSErr FindUserDataFolder(FileClass* folder);

// ---- Folder IDs, names and paths ---------------------------------------------------------

// dirID of a folder object (fatal for one that is not a folder).
int32_t GetSubDirectory(FileClass* folder);
// The folder holding the spec's item. dirNFErr when that is not a folder.
OSErr GetFolderParent(const FSSpec* spec, FSSpec* parent);
OSErr GetFolderNameFromDirID(PStrDest name, int16_t vRefNum, int32_t dirID);
// A folder's spec in the location form: its own ID and an empty name.
OSErr FSpPromoteDir(FSSpec* spec);
// Colon paths name folders from the root ("Root:home:me:"); a path starting
// with ':' is relative to the working folder. 0 on failure, with an alert.
int32_t GetDirIDFromPath(const char* path);
// "Root:home:me:" for a folder; empty for the root's parent. bdNamErr when
// the path would not fit.
OSErr GetPathFromDirID(int32_t dirID, int16_t vRefNum, PStrDest path);
// fnfErr when the last component does not exist (spec names it); paramErr
// for a component of more than 32 characters or a path without any.
OSErr PathToFSp(const char* path, FSSpec* spec);
OSErr FSRefGetName(const FSSpec& ref, PStrDest name);
OSErr FSpecGetName(const FSSpec* spec, PStrDest name);
// Seconds since 1904, or 0 on an error.
uint32_t GetFileCreationDate(FileClass* file);
