// What the fuzz targets share: a check that stops the run when it fails, the
// report hooks for loaders that report refused data, saves without the flush
// to disk, and a scratch folder with a resource file for the readers of
// resources.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_ResourceStore.h"

// Unlike assert, holds in every build.
inline void Require(bool condition) {
    if (!condition)
        std::abort();
}

// Reports are expected; a fatal one for outside data is a fault.
inline void RefuseFatalReports(const ErrorReport& report) {
    Require(!report.fatal);
}

// For loaders whose refusals may be fatal reports: those return to their
// caller here, which must then give up cleanly.
inline void IgnoreReports(const ErrorReport&) {}

// Before each input of a target that expects fatal reports: the first one
// would otherwise silence every later report of the run.
inline void ForgetFatalReports() {
    errorShutdown = 0;
}

// Everything a target saves is scratch data, so its saves skip the flush to
// disk that guards the user's files against a crash: with the flush a target
// that saves runs a few dozen inputs a second. Each target that saves calls
// it for every input (it costs a store).
inline void SaveWithoutFlushing() {
    SetSaveFlushing(false);
}

// The input as a scratch file the code under test reads, written in place:
// unlike a user's file it needs no temporary copy renamed over it.
inline void WriteScratchFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Require(fd >= 0);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        Require(n > 0);
        done += size_t(n);
    }
    Require(close(fd) == 0);
}

// ---- A scratch resource file for the readers that take their data from the
// open resource files. Made once per run in a folder of its own, current
// from then on, and removed at exit; each input replaces one resource.

// Where the scratch folder is made: the temporary folder the environment
// names, else the memory-backed one where the system has it. The targets
// that save write and rename files at every input, and on a disk the file
// system's bookkeeping costs more than the code under test.
inline std::string FuzzScratchRoot() {
    std::error_code error;
    if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", error))
        return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

inline const std::string& FuzzScratchFolder() {
    // Never destroyed: the removal at exit runs after static destructors.
    static const std::string* const folder = [] {
        auto* pattern = new std::string(FuzzScratchRoot() + "/qn-fuzz-XXXXXX");
        Require(mkdtemp(pattern->data()) != nullptr);
        std::atexit([] { std::filesystem::remove_all(FuzzScratchFolder()); });
        return pattern;
    }();
    return *folder;
}

// The scratch file through the engine's file layer, so that loaders which
// make the engine's current file current find it.
inline FileClass* OpenFuzzResourceFile() {
    static const unsigned char kName[] = "\x09Resources";
    const std::string& folder = FuzzScratchFolder();
    Require(ResCreateFile(folder + "/Resources", FourCC("rsrc"), FourCC("QNfz")) == noErr);
    auto* opened = new FileClass;
    Require(FSMakeSpec(FSDirIDForPath(folder), kName, &opened->spec) == noErr);
    Require(OpenFile(opened, 0, 1, 1) == noErr);
    return opened;
}

inline void UseFuzzResourceFile() {
    static FileClass* const file = OpenFuzzResourceFile();
    Require(SwitchFile(file) == noErr);
}

// The input as the resource type/id (named name) of the scratch file; an
// older one of that type and id goes first.
inline void PutFuzzResource(OSType type, int16_t id, ConstStringPtr name, const uint8_t* data,
                            size_t size) {
    UseFuzzResourceFile();
    if (StoredResource* old = ResGet(type, id, false))
        Require(ResRemove(old) == noErr);
    Require(ResAdd(type, id, name, data, size, nullptr) == noErr);
}
