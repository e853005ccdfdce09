// Saves that fail: the second line of the report, in words for the player,
// and letting go of a file that a failed save made.
#pragma once

#include <string>

#include "engine/core/QN_Files.h"
#include "engine/platform/QN_MacTypes.h"

// The file's name (Mac Roman) and why, as "NAME": why ("the disk is full",
// "permission denied", "its name cannot be used for a file"...).
void SaveFailureLine(ConstStringPtr name, OSErr err, StringPtr out);
// The same line for a save of the file the spec names: when its folder is
// what refused it (missing, or not writable), the line names the folder and
// why instead (the folder "GH3 Heroes": permission denied), as the file may
// never have existed.
void SaveFailureLine(const FSSpec& spec, OSErr err, StringPtr out);
// Why a save of the file at the path (UTF-8) failed, in words, a refusing
// folder named by its path (for a path that is a link, the folder of the
// file it leads to, where the save was made): for the tools' messages.
std::string SaveFailureReason(const std::string& path, OSErr err);

// Closes a resource file made for a save that failed without writing what
// it holds, and deletes it, so that no half-saved file is left; one made by
// CreateFileForSave that never reached the disk is only let go of.
OSErr DiscardNewFile(FileClass* file);
