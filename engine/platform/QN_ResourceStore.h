// The resource store: typed, numbered, named data blocks kept in the open
// resource files, with one current file. It stands in for the Mac's
// Resource Manager. Each open file is held in memory; changes are
// written back, whole and atomically, when the file is updated or closed.
//
// On disk a resource file is an AppleSingle file (its resource-fork entry),
// an AppleDouble companion "._NAME" beside a data file, or a bare resource
// fork, in the classic resource-fork layout. Files are written back in the
// form they were read in; new files are AppleSingle. An AppleSingle file
// written back keeps the data fork it has on disk at that moment, so a
// data-fork write made through the file layer while it was open here stays;
// a new file (ResOpenNewFile) holds only what it was given, whatever another
// program put at its path meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/QN_MacTypes.h"

using ResFileRef = int16_t;
constexpr ResFileRef kNoResFile = -1;

// A change the resource-fork layout cannot hold (more than 16 MB of data
// before the last resource, a map past its 16-bit offsets).
constexpr OSErr addResFailed = -194;

// One resource of an open file. Valid until it is removed or its file closed.
struct StoredResource;

// Opens a resource file by its UTF-8 path and makes it current; files opened
// later are newer. Read-only files refuse changes with wrPermErr. A file
// already open answers its existing reference (opened as it was the first
// time) and becomes current. Errors: fnfErr; permErr or wPrErr (also when a
// writable open is asked of a file that cannot be written: the caller may
// retry read-only); mapReadErr (damaged, or a plain data file without a
// resource fork); ioErr. A file opened through a link is written where the
// link points.
OSErr ResOpenFile(const std::string& utf8Path, bool readOnly, ResFileRef* outRef);
// Creates a new AppleSingle file with the given type and creator and an empty
// resource fork, put in place whole and only where nothing has the name:
// dupFNErr when the path exists, or something took it meanwhile. Does not
// open it.
OSErr ResCreateFile(const std::string& utf8Path, OSType type, OSType creator);
// The same file saved over what the path holds, as WriteFileAtomically
// saves: a regular file is replaced (through links, the file they lead
// to, the links staying); a pipe, socket, device or folder is refused.
OSErr ResWriteEmptyFile(const std::string& utf8Path, OSType type, OSType creator);
// Opens a new AppleSingle file with the type and creator and an empty
// resource fork, made current, that exists only in memory until it is
// closed: updates write nothing, and the close writes it whole, in one step,
// so that a save cut short leaves no part of it under its name. dupFNErr
// when the path exists, now or (at the close) when something took it
// meanwhile: the close never writes over it. dirNFErr, permErr or wPrErr
// when its folder cannot take it.
OSErr ResOpenNewFile(const std::string& utf8Path, OSType type, OSType creator, ResFileRef* outRef);
// Opens a new AppleSingle file with the type and creator and an empty
// resource fork, made current, that replaces what the path holds: it exists
// only in memory until it is closed (updates write nothing, and a discarded
// one leaves the old file as it is), and the close saves it whole, in one
// step, as WriteFileAtomically saves, so that a build of many resources
// cut short leaves the old file whole. What that save would refuse is
// refused now, with CheckFileSave's errors; fBsyErr when the file at the
// path is open here.
OSErr ResOpenReplacingFile(const std::string& utf8Path, OSType type, OSType creator,
                           ResFileRef* outRef);
// Moves a file ResOpenNewFile made, not written yet, to another path, which
// its close then writes: the errors of ResOpenNewFile for that path
// (dupFNErr when it is taken), paramErr for a file already on disk or one
// that replaces another.
OSErr ResRenameNewFile(ResFileRef ref, const std::string& utf8Path);
// Writes pending changes and closes the file. When the current file closes,
// the newest remaining file becomes current. When the write fails the error
// is answered and the file stays open with its changes.
OSErr ResCloseFile(ResFileRef ref);
// Writes the file back, whole and atomically, when it has changed (and its
// writes are not held, and it is not a new file waiting for its close).
OSErr ResUpdateFile(ResFileRef ref);
// Holds the file's writes: until as many releases, updates write nothing,
// so that a save of several resources reaches the disk as one whole-file
// replacement. The release writes what changed (ResUpdateFile's answer).
void ResHoldWrites(ResFileRef ref);
OSErr ResReleaseWrites(ResFileRef ref);
// False for a file ResOpenNewFile or ResOpenReplacingFile made that has not
// been written yet.
bool ResFileIsOnDisk(ResFileRef ref);

ResFileRef ResCurrentFile();
// Makes an open file current; an unknown reference leaves the current file
// and sets resFNotFound.
void ResUseFile(ResFileRef ref);
// The error of the last store call (noErr, resNotFound, memFullErr, ...).
OSErr ResLastError();

bool ResFileIsOpen(ResFileRef ref);
bool ResFileIsReadOnly(ResFileRef ref);
// The file's name (last path component) in Mac Roman, for messages.
void ResFileName(ResFileRef ref, Str255 name);
std::string ResFilePath(ResFileRef ref);

// A file's type and creator from its Finder information: the AppleSingle
// file's, or its AppleDouble companion's ("._NAME"). Both 0 when it has none.
// When the file is open in the store its pending information is answered.
OSErr GetFileTypeCreator(const std::string& utf8Path, OSType* type, OSType* creator);
// Sets them. An open file takes them with its other changes (wrPermErr when
// it is read-only); a closed AppleSingle file is rewritten; any other file
// keeps them in its AppleDouble companion, which is made when missing.
OSErr SetFileTypeCreator(const std::string& utf8Path, OSType type, OSType creator);

// Lookups. searchAll looks in the current file, then in every file opened
// before it, newest first; otherwise only the current file. Null with
// resNotFound when missing. Names match as in FindResourceByName: ASCII
// letters in either case.
StoredResource* ResGet(OSType type, int16_t id, bool searchAll);
StoredResource* ResGetNamed(OSType type, ConstStringPtr name, bool searchAll);
// The resources of a type in the current file, in index order (1-based).
int16_t ResCount(OSType type);
StoredResource* ResGetIndexed(OSType type, int16_t index);
// The same over the current file and every file opened before it, newest
// first (the current file's resources first).
int16_t ResCountAll(OSType type);
StoredResource* ResGetIndexedAll(OSType type, int16_t index);
// The number of types in the current file and the n-th (1-based).
int16_t ResCountTypes();
OSType ResGetIndexedType(int16_t index);

void ResGetInfo(const StoredResource* res, int16_t* id, OSType* type, Str255 name);
// Changes ID and name (null name keeps the name; an empty one clears it) and
// marks the file changed. paramErr when another resource of the type in the
// file has the ID.
OSErr ResSetInfo(StoredResource* res, int16_t id, ConstStringPtr name);
const uint8_t* ResData(const StoredResource* res);
size_t ResSize(const StoredResource* res);
uint8_t ResAttributes(const StoredResource* res);
ResFileRef ResHomeFile(const StoredResource* res);

// Adds a resource to the current file. An existing resource with the same
// type and ID is an error (paramErr); nothing is replaced silently.
OSErr ResAdd(OSType type, int16_t id, ConstStringPtr name, const void* data, size_t size,
             StoredResource** added);
OSErr ResSetData(StoredResource* res, const void* data, size_t size);
// Removes the resource from its file; the pointer is dead afterwards.
OSErr ResRemove(StoredResource* res);
