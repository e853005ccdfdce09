// What may stand where a save of the user's files writes, for the tables of
// the saves' tests: each target makes it at the name given (a link leads
// into "docs" beside the name), with the error the save answers and the
// file of "docs" it writes through a link (null for none); a full-disk
// target is saved with the disk full.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/platform/QN_MacTypes.h"

struct SaveTarget {
    const char* what;
    void (*make)(const std::string& name);
    OSErr err;
    const char* written; // the file of docs the save wrote, or null
    bool fullDisk;
};

inline const SaveTarget kLinkToAFile = {
    "a link to a file",
    [](const std::string& name) { std::filesystem::create_symlink("docs/old", name); }, noErr,
    "old", false};
inline const SaveTarget kLinkToNothing = {
    "a link to nothing",
    [](const std::string& name) { std::filesystem::create_symlink("docs/new", name); }, noErr,
    "new", false};
inline const SaveTarget kNamedPipe = {
    "a named pipe", [](const std::string& name) { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0); },
    notRegularFileErr, nullptr, false};
inline const SaveTarget kFolder = {
    "a folder", [](const std::string& name) { std::filesystem::create_directory(name); },
    notAFileErr, nullptr, false};
inline const SaveTarget kNothingOnAFullDisk = {"nothing, on a full disk", [](const std::string&) {},
                                               dskFulErr, nullptr, true};
