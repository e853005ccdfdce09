// The file system as the engine sees it, over POSIX: items named by a folder
// and a name (FSSpec), folders named by directory IDs, volumes by reference
// numbers, and the catalog information of an item (folder or file, type and
// creator, creation date, lock). It stands in for the Mac's File Manager
// and Folder Manager. Main thread only.
//
// Directory IDs are handed out by a registry: each folder path gets a stable
// ID the first time it is seen (the root "/" is 2, its parent 1) for the life
// of the process. Existing folders are registered under their real path, so
// a folder reached through a symbolic link has the ID of its target.
//
// Names are Mac Roman inside and UTF-8 on disk. Every path built from a name
// goes through FSChildPath, which refuses names that could leave the folder.
// A folder's listing leaves out the "._NAME" AppleDouble companions, the
// temporary files of saves (".NAME.qn-save~XXXXXX", QN_FileIO.h) and the
// names that have no Mac Roman form or are longer than 63 characters, so
// every item listed can be named by an FSSpec, and no save's temporary is
// ever chosen.
//
// Type and creator come from a file's AppleSingle Finder information, else
// from its AppleDouble companion "._NAME"; plain data files have none (0, 0).
// Symbolic links play the part of alias files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

// A file or folder: its volume, the directory ID of the folder holding it,
// and its name (Mac Roman, at most 63 characters). The item need not exist.
struct FSSpec {
    int16_t vRefNum;
    int32_t parID;
    Str63 name;
};

// Finder information, the stored 16-byte record.
struct FInfo {
    OSType fdType;
    OSType fdCreator;
    uint16_t fdFlags;
    Point fdLocation;
    int16_t fdFldr;
};

// What the catalog knows of one item.
struct FSCatalogInfo {
    bool isFolder;         // a folder, or a symbolic link to one
    bool isAlias;          // a symbolic link (resolved or not)
    OSType type;           // 0 for a plain file; four blanks for a folder
    OSType creator;        // 0 for a plain file; four blanks for a folder
    uint16_t finderFlags;  // from the Finder information, else 0
    uint32_t creationDate; // seconds since 1904, local time; 0 when unknown
    bool locked;           // the user may not write the item
    int16_t vRefNum;       // the item's volume
    int32_t dirID;         // a folder's own directory ID, else 0
};

constexpr int32_t kRootParentDirID = 1;
constexpr int32_t kRootDirID = 2;
// The name the root folder "/" goes by in FSSpecs and colon paths.
constexpr const char* kRootFolderName = "Root";
constexpr OSType kFolderTypeCreator = FourCC("    ");
constexpr size_t kMaxFileNameLength = 63;
// The application's own resources, in the data folder.
constexpr const char* kHomeFileName = "Gravenhold 3.rsrc";

// ---- Names and paths -------------------------------------------------------

// Why a name cannot be an item of a folder, in words, or null when it can:
// empty, longer than 63 characters, "." or "..", starting with "._" (the
// companions that hold other files' types, which listings pass by), of the
// form of a save's temporary file (which listings pass by too) or holding a
// zero byte.
const char* FSNameRefusal(ConstStringPtr name);
// bdNamErr for a name FSNameRefusal refuses.
OSErr FSCheckName(ConstStringPtr name);
// A spelling of the name that FSCheckName takes, as close to it as can be:
// a zero byte becomes '_', a refused leading '.' becomes '_', an empty name
// "_", and a longer one is cut to 63 characters.
void FSSafeName(ConstStringPtr name, Str63 safe);
// The on-disk (UTF-8) form of a name: a '/' of the name is a ':' on disk, as
// on the classic Mac OS, and a listed ':' is a '/' again; a ':' of the name
// is U+F022 on disk, which lists as ':' again.
std::string FSDiskName(ConstStringPtr name);
// The name an item of that on-disk (UTF-8) name goes by, the inverse of
// FSDiskName: a ':' on disk is a '/' of the name, U+F022 a ':'. False when it
// has no exact Mac Roman form of at most 63 characters (no listing names it).
bool FSNameOfDiskName(const std::string& utf8Name, Str63 name);
// The UTF-8 path of the item name inside the folder path: the one place where
// names become paths. bdNamErr for a name FSCheckName refuses.
OSErr FSChildPath(const std::string& folderPath, ConstStringPtr name, std::string* path);

// The ID of a folder path (absolute), registering it when new; 0 for a path
// that is not absolute.
int32_t FSDirIDForPath(const std::string& path);
// The path of a registered ID; false for unknown IDs and for the root's parent.
bool FSPathForDirID(int32_t dirID, std::string* path);
// The volume holding the path (or its nearest existing folder).
int16_t FSVolumeForPath(const std::string& path);

// Names the item inside the folder dirID; an empty name names the folder
// itself within its parent. noErr when the item exists, fnfErr when it does
// not (spec is filled anyway), dirNFErr for an unknown folder, bdNamErr.
OSErr FSMakeSpec(int32_t dirID, ConstStringPtr name, FSSpec* spec);
// The UTF-8 path of the item the spec names (dirNFErr, bdNamErr).
OSErr FSSpecToPath(const FSSpec& spec, std::string* path);
// The spec of an absolute path's item; bdNamErr when its name has no Mac
// Roman form of at most 63 characters. Existing items are taken by their
// real path, so the spec of a symbolic link names its target.
OSErr FSSpecFromPath(const std::string& path, FSSpec* spec);
// Why FSSpecFromPath refuses the path, in words, where the name is at
// fault: the name its item goes by (through links, its real name) has a
// character Mac Roman lacks, or more than 63 characters. Empty otherwise.
std::string FSSpecNameProblem(const std::string& path);
// The item a symbolic link leads to, through chains of links (as many as the
// system follows); the item itself when it is not a link. fnfErr for a
// dangling link or a loop.
OSErr FSResolveAlias(const FSSpec& item, FSSpec* target);

// ---- Catalog -----------------------------------------------------------------

// fnfErr when the item does not exist. A dangling link answers noErr with
// isAlias set and no type or creator.
OSErr FSGetCatalogInfo(const FSSpec& spec, FSCatalogInfo* info);
// Why a file without a type cannot be read as a resource file, for the
// messages that name it. notAFileErr for a folder, notRegularFileErr for a
// pipe, device or socket, brokenLinkErr for a link to nothing, linkLoopErr
// for links in a loop, permErr (or the open's error) when it cannot be
// read; mapReadErr when it begins as an AppleSingle or AppleDouble file (or
// is cut short within its magic number) but has no usable Finder
// information; noErr for any other file. Never waits on a named pipe.
OSErr FSCheckContainer(const FSSpec& spec);
// Why a file could not be read, in words for a message ("permission
// denied"), for the errors of FSCheckContainer and ioErr; null for others.
const char* FSReadFailureText(OSErr err);
// The items of a folder, sorted by name ignoring case (ties by bytes).
OSErr FSListFolder(int32_t dirID, std::vector<FSSpec>* items);

// ---- Creating, removing, renaming, moving ---------------------------------

// An AppleSingle file with the type and creator and an empty resource fork.
// dupFNErr when the name is taken.
OSErr FSCreateResourceFile(const FSSpec& spec, OSType type, OSType creator);
// An empty plain file. A type or creator other than 0 and '????' is kept in
// an AppleDouble companion. dupFNErr when the name is taken.
OSErr FSCreateDataFile(const FSSpec& spec, OSType type, OSType creator);
// The same new files saved over what has the name, as the save replaces
// (WriteFileAtomically): a regular file whole, through links (the file a
// link leads to; a link to nothing makes the file it names); a pipe,
// socket, device or folder is refused (notRegularFileErr, notAFileErr) and
// left as it is. A failed save leaves the old file as it was.
OSErr FSReplaceResourceFile(const FSSpec& spec, OSType type, OSType creator);
OSErr FSReplaceDataFile(const FSSpec& spec, OSType type, OSType creator);
// A data file saved whole under the name with the bytes as its data fork,
// by the same save: the new file appears only whole, a failed save leaves
// the old one (or none) as it was, a link has the file it leads to
// replaced (a link to nothing makes it), and what is no regular file is
// refused. An AppleSingle file keeps its other parts. A new file takes the
// type and creator (none for 0 or '????'); an old one keeps its own.
OSErr FSSaveDataFile(const FSSpec& spec, const uint8_t* bytes, size_t size, OSType type,
                     OSType creator);
// dupFNErr when the name is taken; *newDirID is the new folder's ID.
OSErr FSCreateFolder(const FSSpec& spec, int32_t* newDirID);
// Removes a file (with its companion), a symbolic link (not its target) or an
// empty folder (fBsyErr when it is not empty).
OSErr FSDeleteItem(const FSSpec& spec);
// Renames within the folder, never over another item (dupFNErr). The
// companion goes along.
OSErr FSRenameItem(const FSSpec& spec, ConstStringPtr newName);
// Moves into another folder under the same name, never over another item
// (dupFNErr). The companion goes along.
OSErr FSMoveItem(const FSSpec& spec, int32_t destDirID);

// ---- Data forks -----------------------------------------------------------------
// An AppleSingle file's data fork is its data-fork entry; any other file's
// is the file itself. Writes replace the fork whole and atomically.

OSErr FSReadDataFork(const std::string& path, std::vector<uint8_t>* bytes);
OSErr FSWriteDataFork(const std::string& path, const uint8_t* bytes, size_t size);

// An open data fork: the item and whether it may be written. Reads and
// writes go to the file as it is at the time. References are 16384 to
// 32767, apart from the resource store's.
OSErr FSOpenDataFork(const FSSpec& spec, bool writable, int16_t* refNum);
OSErr FSCloseDataFork(int16_t refNum);
// fnOpnErr for a reference that is not open; wrPermErr when writing a fork
// opened read-only, wPrErr when its disk is read-only.
OSErr FSReadOpenFork(int16_t refNum, std::vector<uint8_t>* bytes);
OSErr FSWriteOpenFork(int16_t refNum, const uint8_t* bytes, size_t size);

// ---- Volumes and locks ----------------------------------------------------------

// nsvErr for an unknown volume; *locked when it is mounted read-only.
OSErr FSGetVolumeLock(int16_t vRefNum, bool* locked);
// *locked when the mount the path lies on (the nearest existing folder's,
// for a path that does not exist yet) is read-only. A folder bind-mounted
// read-only shares its device, and so its volume, with a writable mount:
// only its own path tells which it is. The error of the system's query
// otherwise.
OSErr FSGetPathLock(const std::string& path, bool* locked);

// The number of files the process has open (entries of /proc/self/fd).
int32_t FSOpenFileCount();

// ---- Special folders ------------------------------------------------------------
// Paths without a trailing '/'. The preferences, user data and trash folders
// are created when missing; an empty path means the folder is unavailable.

// $XDG_CONFIG_HOME/gravenhold3 (default ~/.config/gravenhold3).
std::string PlatformPreferencesFolder();
// $XDG_DATA_HOME/gravenhold3 (default ~/.local/share/gravenhold3): the
// heroes, demos and custom levels folders live here.
std::string PlatformUserDataFolder();
// The same folder's path, whether or not it exists, never created: for a
// program that reads the user's folders and must not make them.
std::string PlatformUserDataFolderPath();
// The XDG desktop folder (user-dirs.dirs, else ~/Desktop), or the home folder
// when it does not exist; empty when neither exists (or no home folder is
// known, or user-dirs.dirs is there but cannot be read). Not created.
std::string PlatformDesktopFolder();
// $TMPDIR, else /tmp.
std::string PlatformTemporaryFolder();
// The "files" folder of the XDG trash ($XDG_DATA_HOME/Trash).
std::string PlatformTrashFolder();

// Moves an item into the trash under its own name (dupFNErr when the trash
// holds that name) and records where it came from in the trash's info file.
OSErr FSMoveToTrash(const FSSpec& spec);
// Renames an item of the trash together with its info file.
OSErr FSRenameTrashItem(const FSSpec& trashed, ConstStringPtr newName);

// ---- The data folder --------------------------------------------------------------

// The folder given by --data, for start-up and tests; an empty path goes back
// to the automatic choice.
void PlatformSetDataFolder(const std::string& path);
// The given folder when one was set; else "data" beside the executable when it
// holds the home file, else the installed share folder.
std::string PlatformDataFolder();
