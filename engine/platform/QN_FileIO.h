// Whole-file reads and crash-safe writes by UTF-8 path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

// Linux's limits, in bytes: a file's name (NAME_MAX) and a whole path
// without its terminating zero (PATH_MAX less one).
constexpr size_t kMaxFileNameBytes = 255;
constexpr size_t kMaxPathBytes = 4095;

// Opens a file for reading or writing (flags as for open) without ever
// waiting on a named pipe: notAFileErr for a folder, notRegularFileErr for a
// pipe, device or socket, else the open's error. What is not a regular file
// is refused by the path's kind before anything is opened, so a program
// waiting at a pipe's other end goes on waiting and no device is opened.
// The descriptor (close-on-exec, blocking) is the caller's to close; -1 on
// an error.
OSErr OpenRegularFile(const std::string& path, int flags, int* fd);
// Reads a whole file, opened as OpenRegularFile opens it. fnfErr when it
// does not exist, permErr when it cannot be read, notAFileErr or
// notRegularFileErr for what is not a file, ioErr otherwise.
OSErr ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// Writes a temporary file in the same folder and renames it over the old one,
// so a crash never leaves a half-written file. The temporary is the hidden
// file .NAME.qn-save~XXXXXX, locked while the save holds it; the stale ones
// killed saves left (written before this process started, held by no save)
// are removed first. The old file's permissions are kept; a new file takes
// what the umask leaves of read and write for all, as open() gives. Only a
// regular file is replaced, and nothing at the path is opened: a pipe,
// socket or device is refused (notRegularFileErr), a folder too
// (notAFileErr), before the temporary is made. A link, or a chain of links
// (/dev/stdout), to a regular file is saved through: the file it leads to
// is replaced, its temporary made in that file's folder, and the link
// stays; a link to nothing makes the file its chain names, as the shell's
// ">" does (brokenLinkErr when that file's folder is missing), and one
// that leads round in a loop is refused (linkLoopErr). Other errors:
// dskFulErr, permErr, wPrErr (a read-only disk), fnfErr (its folder is
// missing), bdNamErr (an empty path, or a name too long), ioErr.
OSErr WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t size);
// The file a save that replaces the path writes: the path itself, or,
// where it is a link or a chain of links, the file the chain leads to (or,
// for a link to nothing, the file the chain names). The path itself where
// the save would refuse it.
std::string SavedFilePath(const std::string& path);
// The same for a file that must be new: it is put in place only where no
// item has the name, never over one (dupFNErr). A file system that offers
// neither a rename that keeps the new name's item nor hard links has the
// name checked just before a plain rename.
OSErr WriteNewFileAtomically(const std::string& path, const uint8_t* bytes, size_t size);
// Whether a save that replaces the path could be made now, asked before
// long work whose result it keeps: the errors of WriteFileAtomically that
// the path and its folder alone answer (bdNamErr, notRegularFileErr,
// notAFileErr, brokenLinkErr, linkLoopErr, and CheckSaveFolder's for the
// folder of the file it would write). Nothing is opened or made.
OSErr CheckFileSave(const std::string& path);
// Whether a save can make files in the folder (a path; empty for the
// working folder): noErr, dirNFErr when it does not exist, permErr when the
// user may not write in it, wPrErr when its disk is read-only.
OSErr CheckSaveFolder(const std::string& folder);
// The descriptor the program was given at its start that the path names
// (PlatformDescriptorGiven): a path whose chain of links (none, one or
// more) reaches an entry of the process's own table of descriptors
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N
// with PID its own, a link to one) that leads to the very file that
// descriptor holds. -1 for any other path: another process's descriptors,
// and those the program opened for itself, among them.
int GivenDescriptor(const std::string& path);
// A tool's output: where the path names a descriptor the program was given,
// the bytes are written into it as the program writes its standard output
// (at its offset, appended where it was opened to append, into a pipe, a
// terminal or a device as it is), nothing being replaced or truncated;
// every other path is saved as WriteFileAtomically saves it. A descriptor
// that is a folder is refused (notAFileErr), one open only for reading
// (readOnlyOutputErr), a standard stream closed at the start
// (closedOutputErr); a write that fails answers why: readerGoneErr (the
// pipe's reader closed it, SIGPIPE being ignored), dskFulErr, ioErr, and
// quitSignalledErr when a quit signal came while it waited for a reader. The
// game's own files are saved by WriteFileAtomically, never into a
// descriptor.
OSErr WriteOutputFile(const std::string& path, const uint8_t* bytes, size_t size);
// CheckFileSave for a tool's output: noErr for a descriptor the program
// was given and may write into (a pipe or device among them), else what
// WriteOutputFile would refuse it for at once.
OSErr CheckOutputFile(const std::string& path);
// A save written in parts, for a file too large to hold in memory (a
// render): Begin refuses what the saves above refuse and makes the locked
// temporary as they do (the stale ones of that file removed first), Write
// adds to it, and Finish flushes it and puts it in place, over the old file
// (replace) or only as a new one. A save that fails, is abandoned or is
// destroyed unfinished removes its temporary and leaves the file as it was.
// BeginOutput begins a tool's output as WriteOutputFile writes it: into the
// descriptor the path names, when it names one (what Write has put there
// stays, a failed or abandoned output included), else as Begin replacing.
// The errors are the saves' above; paramErr for a save not begun.
class FileSave {
public:
    FileSave() = default;
    ~FileSave();
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;

    OSErr Begin(const std::string& path, bool replace);
    OSErr BeginOutput(const std::string& path);
    OSErr Write(const uint8_t* bytes, size_t size);
    OSErr Finish();
    void Abandon();
    // Whether the output goes into a descriptor: what was written is there
    // already, whatever comes after.
    bool WritesIntoDescriptor() const { return into_ >= 0; }

private:
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    // A second descriptor of the temporary that holds its lock until it is
    // in place, whatever the close of the first reports.
    int held_ = -1;
    // The descriptor an output is written into; the program's, never closed
    // here.
    int into_ = -1;
    bool replace_ = true;
};
// The system calls a save makes its temporary with and puts it in place by,
// and the one that asks whether a folder takes files, each answering as the
// call does (errno set on failure): mkostemp with O_CLOEXEC, renameat2 with
// RENAME_NOREPLACE, link, rename and access. Tests stand in for them to play
// a file system that lacks one, a folder the user may not write, or another
// program at work in the folder; SetSaveCalls(SystemSaveCalls()) puts them
// back.
struct SaveCalls {
    int (*makeTemporary)(char* pathTemplate);
    int (*renameNoReplace)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
    int (*rename)(const char* from, const char* to);
    int (*access)(const char* path, int mode);
};
SaveCalls SystemSaveCalls();
void SetSaveCalls(const SaveCalls& calls);
// Whether a file name (as on disk) has the form of a save's temporary:
// listings leave such files out, so none is ever chosen, opened or saved
// into, and a temporary a killed save left stays one.
bool IsSaveTemporaryName(const std::string& name);
// Whether WriteFileAtomically flushes the temporary file to the disk before
// the rename: on from the start. Only the fuzz targets turn it off, where a
// save is scratch data written thousands of times a second; the save stays
// a temporary file renamed over the old one.
void SetSaveFlushing(bool flush);
// The platform error for an errno value.
OSErr ErrnoToOSErr(int error);
