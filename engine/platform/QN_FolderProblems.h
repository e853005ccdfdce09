// What keeps the program's folders and the files in them from use, in
// words for the player: the files a folder's listing leaves out for their
// names, and why the preferences folder cannot be made. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

// The files of a folder that FSListFolder leaves out for their names (no
// Mac Roman form, or longer than 63 characters), hidden files and "._"
// companions aside, sorted by their bytes: each name as UTF-8 and whether
// its length is what kept it out.
struct FSUnnamedFile {
    std::string utf8Name;
    bool tooLong = false;
};
OSErr FSListUnnamedFiles(int32_t dirID, std::vector<FSUnnamedFile>* files);

// Why the preferences folder (or the user data folder) cannot be made or
// used, in words (UTF-8): the folder in the way and why ("PATH": it is a
// file, not a folder), or empty when nothing is in the way.
std::string PlatformPreferencesFolderProblem();
std::string PlatformUserDataFolderProblem();
// Why there is no desktop folder, in words (UTF-8): the home folder that is
// missing, or the user-dirs.dirs that cannot be read, and why ("PATH": it
// does not exist), or empty when there is one.
std::string PlatformDesktopFolderProblem();
// Why no file can be made in the folder at the path (UTF-8, relative to the
// working folder; empty for it), in words, where the path itself is at
// fault: the first item along it that is not a folder ("PATH": it is a
// file, not a folder), or the first folder along it that does not exist
// (the folder "PATH": it does not exist). Empty when the path leads to a
// folder, or when what is wrong is not on the path (a folder the user may
// not write, a read-only disk), which the save's own error says.
std::string PlatformFolderPathProblem(const std::string& folder);
