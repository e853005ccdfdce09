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

#include "engine/core/QN_SaveFailures.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_PictureCodec.h"

namespace tools {

// Why a file could not be read ("it is not a regular file (a pipe, device
// or socket)"), by the error its read or open answered.
inline std::string ReadFailure(OSErr err) {
    return FileErrorReason(err);
}

// What is in the way of a missing file's path: a folder part that is a
// file ("notes.txt/x": "notes.txt": it is a file, not a folder), or the
// first folder of it that does not exist; empty when none is.
inline std::string MissingFileCause(const std::string& path, OSErr err) {
    const size_t slash = path.rfind('/');
    if (err != fnfErr || slash == std::string::npos)
        return {};
    return PlatformFolderPathProblem(path.substr(0, slash + 1));
}

// The same for the file at the path, telling a missing one by what is in
// its way.
inline std::string ReadFailure(const std::string& path, OSErr err) {
    const std::string cause = MissingFileCause(path, err);
    return cause.empty() ? ReadFailure(err) : cause;
}

// "cannot open PATH", and why when the file itself is the cause (a pipe, a
// folder, a missing file, a path that leads through a file).
inline std::string CannotOpen(const std::string& path, const FSSpec& spec) {
    const OSErr err = FSCheckContainer(spec);
    const char* text = FSReadFailureText(err);
    const std::string cause = MissingFileCause(path, err);
    const std::string why = !cause.empty() ? cause : text ? text : "";
    return "cannot open " + path + (why.empty() ? std::string() : ": " + why);
}

// A path as a message names it: an empty one as "".
inline std::string ShownPath(const std::string& path) {
    return path.empty() ? "\"\"" : path;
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
