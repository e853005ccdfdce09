// Files named on a tool's command line: text read whole by the engine's
// reader, which refuses a pipe or a device instead of waiting on it, and
// why a file could not be opened or an output written, in words for a
// message. Outputs are written by the engine's output (WriteOutputFile,
// FileSave::BeginOutput): into the descriptor the path names where it names
// one the tool was given (/dev/stdout), else saved, never opening what it
// replaces.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_ResourceStore.h"

namespace tools {

// What is in the way of a missing file's path: a folder part that is a
// file ("notes.txt/x": "notes.txt": it is a file, not a folder), or the
// first folder of it that does not exist; empty when none is.
inline std::string MissingFileCause(const std::string& path, OSErr err) {
    const size_t slash = path.rfind('/');
    if (err != fnfErr || slash == std::string::npos)
        return {};
    return PlatformFolderPathProblem(path.substr(0, slash + 1));
}

// Why the file at the path could not be read ("it is not a regular file
// (a pipe, device or socket)"), by the error its read or open answered: a
// missing one told by what is in its way, a name too long by its length,
// an empty one as no name.
inline std::string ReadFailure(const std::string& path, OSErr err) {
    // An empty name is no file's, not a file missing.
    if (path.empty())
        return FileErrorReason(bdNamErr);
    const std::string cause = MissingFileCause(path, err);
    return cause.empty() ? FileErrorReason(path, err) : cause;
}

// Why FSSpecFromPath refused the path (the item's real path): a name the
// engine's files cannot have is told by what it holds.
inline std::string SpecFailure(const std::string& path, OSErr err) {
    const std::string problem = err == bdNamErr ? FSSpecNameProblem(path) : "";
    return problem.empty() ? FileErrorReason(err) : problem;
}

// The same for a file opened as a resource file: one that was read and
// holds no resource map (mapReadErr) is told so.
inline constexpr const char* kNotAResourceFile = "it is not a resource file, or a damaged one";
inline std::string ResourceFileFailure(const std::string& path, OSErr err) {
    return err == mapReadErr ? kNotAResourceFile : ReadFailure(path, err);
}

// A path as a message names it: an empty one as "".
inline std::string ShownPath(const std::string& path) {
    return path.empty() ? "\"\"" : path;
}

// Whether the file at the path (UTF-8, as typed) can be read as a file of
// the engine's, asked before anything else is read: noErr with its spec,
// or "cannot open PATH: why" in *message (missing, a folder, a pipe, a
// name the engine's files cannot have, a container found damaged).
inline OSErr CheckResourceFile(const std::string& path, FSSpec* spec, std::string* message) {
    std::error_code ignored;
    const std::string absolute = std::filesystem::absolute(path, ignored).string();
    OSErr err = path.empty() ? OSErr(bdNamErr) : FSSpecFromPath(absolute, spec);
    std::string why;
    if (err == bdNamErr && !path.empty())
        why = FSSpecNameProblem(absolute);
    if (err == noErr)
        err = FSCheckContainer(*spec);
    if (err == noErr)
        return noErr;
    if (why.empty())
        why = ResourceFileFailure(path, err);
    *message = "cannot open " + ShownPath(path) + ": " + why;
    return err;
}

// The same, asked before any file is open: the file is also opened and
// closed again, so that one that is no resource file is refused as such
// before the tool looks at anything else (its data folder).
inline OSErr ProbeResourceFile(const std::string& path, std::string* message) {
    FSSpec spec;
    if (const OSErr err = CheckResourceFile(path, &spec, message); err != noErr)
        return err;
    std::error_code ignored;
    ResFileRef ref = kNoResFile;
    const OSErr err = ResOpenFile(std::filesystem::absolute(path, ignored).string(), true, &ref);
    if (err != noErr) {
        *message = "cannot open " + ShownPath(path) + ": " + ResourceFileFailure(path, err);
        return err;
    }
    ResCloseFile(ref);
    return noErr;
}

// The resource file at the path opened read-only as a file of the engine's
// (OpenFile): noErr, or "cannot open PATH: why" in *message. The engine's
// open answers -1 whatever went wrong: a file that passed the check above
// and still cannot be opened holds no resource map.
inline OSErr OpenResourceFile(const std::string& path, FileClass* file, std::string* message) {
    if (const OSErr err = CheckResourceFile(path, &file->spec, message); err != noErr)
        return err;
    if (OpenFile(file, 0, 0, 1) == noErr)
        return noErr;
    *message = "cannot open " + ShownPath(path) + ": " + ResourceFileFailure(path, mapReadErr);
    return mapReadErr;
}

// "cannot write PATH: why", in the words the game's saves use ("it is not
// a regular file (a pipe, device or socket)", "the folder "out": permission
// denied").
inline std::string CannotWrite(const std::string& path, OSErr err) {
    return "cannot write " + ShownPath(path) + ": " + SaveFailureReason(path, err);
}

// Refuses, before a tool's work, an output that could not be written (a
// pipe, a device or a folder at a path, a folder the user may not write, a
// descriptor open only for reading), saying
// "TOOL: cannot write PATH: why": the work is not done only to be refused
// at its end. False when refused.
inline bool OutputSavable(const char* tool, const std::string& path) {
    const OSErr err = CheckOutputFile(path);
    if (err == noErr)
        return true;
    std::fprintf(stderr, "%s: %s\n", tool, CannotWrite(path, err).c_str());
    return false;
}

// The whole of the file, of at most limit bytes; false with why, in words
// for a message ("it is not a regular file (a pipe, device or socket)"),
// when it cannot be read or is larger. The size is asked first, so a huge
// file is not read to be refused.
inline bool ReadTextFile(const std::string& path, uintmax_t limit, std::string* text,
                         std::string* why) {
    const std::string tooLarge = "it is larger than " + std::to_string(limit) + " bytes";
    std::error_code sizeError;
    if (std::filesystem::file_size(path, sizeError) > limit && !sizeError) {
        *why = tooLarge;
        return false;
    }
    std::vector<uint8_t> bytes;
    if (const OSErr err = ReadWholeFile(path, bytes); err != noErr) {
        *why = ReadFailure(path, err);
        return false;
    }
    if (bytes.size() > limit) {
        *why = tooLarge;
        return false;
    }
    text->assign(bytes.begin(), bytes.end());
    return true;
}

// Writes RGB rows as a PNG file, as a tool writes its outputs
// (WriteOutputFile): the encoder's or the output's error.
inline OSErr WritePNGFile(const std::vector<uint8_t>& rgb, short width, short height,
                          const std::string& path) {
    std::vector<uint8_t> png;
    if (const OSErr err = EncodePNG(rgb.data(), uint32_t(width), uint32_t(height), 3, &png);
        err != noErr)
        return err;
    return WriteOutputFile(path, png.data(), png.size());
}

} // namespace tools
